/*
 * Builds JSON text in a QString in exactly the order of the calls, with one flag per open
 * container on a stack. Every value and begin call goes through beforeValue, which skips the
 * separator right after a key and otherwise lets beforeElement add the comma, mark the container
 * filled and break the line. endContainer pops the flag and breaks the line only for a filled
 * container. With indent 2, beginObject, key(u"a"), value(1), endObject gives "{", then the line "
 * \"a\": 1", then "}". The static helpers are public and work without a writer.
 */
#include "utils/OrderedJsonWriter.h"

#include <QLocale>
#include <QVariant>

#include <cmath>

OrderedJsonWriter &OrderedJsonWriter::beginObject()
{
    beforeValue();
    m_out.append(QLatin1Char('{'));
    // false: the new container has no element yet, so its first element gets no comma.
    m_hasElement.append(false);
    return *this;
}

OrderedJsonWriter &OrderedJsonWriter::endObject()
{
    return endContainer(QLatin1Char('}'));
}

OrderedJsonWriter &OrderedJsonWriter::beginArray()
{
    beforeValue();
    m_out.append(QLatin1Char('['));
    m_hasElement.append(false);
    return *this;
}

OrderedJsonWriter &OrderedJsonWriter::endArray()
{
    return endContainer(QLatin1Char(']'));
}

OrderedJsonWriter &OrderedJsonWriter::endContainer(QLatin1Char close)
{
    if (!m_hasElement.isEmpty()) {
        const bool filled = m_hasElement.last();
        m_hasElement.removeLast();
        // Only a filled container gets a line break before its bracket, at the parent's depth (the
        // size after the pop), so empty ones stay {} and [].
        if (filled)
            newLine(m_hasElement.size());
    }
    m_out.append(close);
    return *this;
}

void OrderedJsonWriter::newLine(qsizetype depth)
{
    // Indent 0, the default and what a negative indent is clamped to, writes compact text with no
    // line breaks.
    if (m_indent <= 0)
        return;
    m_out.append(QLatin1Char('\n'));
    m_out.append(QString(depth * m_indent, QLatin1Char(' ')));
}

void OrderedJsonWriter::beforeElement()
{
    // A top-level value has no container around it and so no separator.
    if (m_hasElement.isEmpty())
        return;
    if (m_hasElement.last())
        m_out.append(QLatin1Char(','));
    m_hasElement.last() = true;
    // Depth is the number of open containers, so a member of the outermost object is indented
    // once.
    newLine(m_hasElement.size());
}

OrderedJsonWriter &OrderedJsonWriter::key(QStringView name)
{
    beforeElement();
    appendString(m_out, name);
    m_out.append(m_indent > 0 ? QLatin1String(": ") : QLatin1String(":"));
    m_afterKey = true;
    return *this;
}

OrderedJsonWriter &OrderedJsonWriter::value(QStringView text)
{
    beforeValue();
    appendString(m_out, text);
    return *this;
}

OrderedJsonWriter &OrderedJsonWriter::value(qint64 number)
{
    beforeValue();
    m_out.append(QString::number(number));
    return *this;
}

OrderedJsonWriter &OrderedJsonWriter::value(bool flag)
{
    beforeValue();
    m_out.append(flag ? QLatin1String("true") : QLatin1String("false"));
    return *this;
}

OrderedJsonWriter &OrderedJsonWriter::value(double number)
{
    beforeValue();
    appendReal(m_out, number);
    return *this;
}

void OrderedJsonWriter::appendReal(QString &out, double number)
{
    if (!std::isfinite(number)) {
        out.append(QLatin1String("null"));
        return;
    }
    QString text = QString::number(number, 'g', QLocale::FloatingPointShortest);
    // The shortest form can look like an integer, so ".0" goes before any exponent: 2 gives "2"
    // then "2.0", and 1e21 gives "1e+21" then "1.0e+21".
    if (!text.contains(QLatin1Char('.'))) {
        const qsizetype exponent = text.indexOf(QLatin1Char('e'));
        text.insert(exponent < 0 ? text.size() : exponent, QLatin1String(".0"));
    }
    out.append(text);
}

OrderedJsonWriter &OrderedJsonWriter::nullValue()
{
    beforeValue();
    m_out.append(QLatin1String("null"));
    return *this;
}

void OrderedJsonWriter::beforeValue()
{
    if (m_afterKey) {
        // The key already placed the separator.
        m_afterKey = false;
        return;
    }
    beforeElement();
}

void OrderedJsonWriter::appendString(QString &out, QStringView text)
{
    static constexpr char16_t hex[] = u"0123456789abcdef";
    out.reserve(out.size() + text.size() + 2);
    out.append(QLatin1Char('"'));
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
        case u'"':
            out.append(QLatin1String("\\\""));
            continue;
        case u'\\':
            out.append(QLatin1String("\\\\"));
            continue;
        case u'\b':
            out.append(QLatin1String("\\b"));
            continue;
        case u'\f':
            out.append(QLatin1String("\\f"));
            continue;
        case u'\n':
            out.append(QLatin1String("\\n"));
            continue;
        case u'\r':
            out.append(QLatin1String("\\r"));
            continue;
        case u'\t':
            out.append(QLatin1String("\\t"));
            continue;
        default:
            break;
        }
        bool escape = c < 0x20;
        // A surrogate without its partner is not valid UTF-8 once stored;
        // keep it as an escape so the text round-trips.
        if (QChar::isHighSurrogate(c)) {
            // A high surrogate followed by a low one is a valid pair, so both units are copied and
            // the second is skipped.
            if (i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
                out.append(text[i]);
                out.append(text[i + 1]);
                ++i;
                continue;
            }
            escape = true;
        } else if (QChar::isLowSurrogate(c)) {
            escape = true;
        }
        if (escape) {
            const char16_t digits[6] = {
                u'\\', u'u', hex[(c >> 12) & 0xF], hex[(c >> 8) & 0xF], hex[(c >> 4) & 0xF], hex[c & 0xF]};
            out.append(QStringView(digits, 6));
        } else {
            out.append(QChar(c));
        }
    }
    out.append(QLatin1Char('"'));
}

namespace JsonKind {
bool isInteger(const QJsonValue &value)
{
    // Qt keeps integers apart from reals internally and shows it through
    // the variant type.
    return value.isDouble() && value.toVariant().typeId() == QMetaType::LongLong;
}
} // namespace JsonKind
