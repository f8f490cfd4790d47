#include "models/WordKeys.h"

#include <QStringDecoder>

namespace {
// A word length of this marks a key whose lengths lie in the block.
constexpr quint16 longTexts = 0xFFFF;

struct Span
{
    qsizetype wordAt = 0;
    qsizetype wordLength = 0;
    qsizetype definitionLength = 0;
};

Span spanOf(const QString &text, const WordKeys::Key &key)
{
    if (key.wordLength != longTexts)
        return Span{key.at, key.wordLength, key.definitionLength};
    const QChar *lengths = text.constData() + key.at;
    const auto number = [lengths](int i) {
        return (qsizetype(lengths[2 * i].unicode()) << 16) | lengths[2 * i + 1].unicode();
    };
    return Span{key.at + 4, number(0), number(1)};
}

// Decodes `utf8` onto the end of `text` as QString::fromUtf8 would (a
// leading byte-order mark dropped, bad bytes replaced).
void appendDecoded(QString &text, QByteArrayView utf8)
{
    const qsizetype old = text.size();
    // UTF-16 never takes more code units than UTF-8 takes bytes.
    text.resize(old + utf8.size());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QChar *end = decoder.appendToBuffer(text.data() + old, utf8);
    text.truncate(end - text.constData());
}
} // namespace

WordKeys::Key WordKeys::append(QString &text, qint64 id, QStringView word, QStringView definition)
{
    Key key{id, static_cast<quint32>(text.size())};
    if (word.size() >= longTexts || definition.size() > longTexts) {
        key.wordLength = longTexts;
        for (const qsizetype length : {word.size(), definition.size()}) {
            text.append(QChar(static_cast<char16_t>(quint32(length) >> 16)));
            text.append(QChar(static_cast<char16_t>(quint32(length) & 0xFFFF)));
        }
    } else {
        key.wordLength = static_cast<quint16>(word.size());
        key.definitionLength = static_cast<quint16>(definition.size());
    }
    text.append(word).append(definition);
    return key;
}

WordKeys::Key WordKeys::appendUtf8(QString &text, qint64 id, QByteArrayView word, QByteArrayView definition)
{
    // A text's UTF-16 length is at most its UTF-8 length: short UTF-8 texts
    // are short keys. Longer ones take the general way.
    if (word.size() >= longTexts || definition.size() > longTexts)
        return append(text, id, QString::fromUtf8(word), QString::fromUtf8(definition));
    Key key{id, static_cast<quint32>(text.size())};
    appendDecoded(text, word);
    key.wordLength = static_cast<quint16>(text.size() - key.at);
    appendDecoded(text, definition);
    key.definitionLength = static_cast<quint16>(text.size() - key.at - key.wordLength);
    return key;
}

QStringView WordKeys::wordOf(const QString &text, const Key &key)
{
    const Span span = spanOf(text, key);
    return QStringView(text).sliced(span.wordAt, span.wordLength);
}

QStringView WordKeys::definitionOf(const QString &text, const Key &key)
{
    const Span span = spanOf(text, key);
    return QStringView(text).sliced(span.wordAt + span.wordLength, span.definitionLength);
}
