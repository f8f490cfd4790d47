#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

// Writes compact JSON text with keys in the order they are given. Qt's own
// writer sorts object keys, but stored texts (a word's detail, for instance)
// have a fixed key order that readers and tests rely on.
//
//   OrderedJsonWriter w;
//   w.beginObject().key(u"pos").value(pos).key(u"words").beginArray() ... ;
//
// Calls must nest properly; the writer does not check the structure.
//
// With an indent, each member and array element stands on a line of its own,
// indented by `indent` blanks per level, and a key is followed by ": ";
// empty containers stay "{}" and "[]".
class OrderedJsonWriter
{
public:
    OrderedJsonWriter() = default;
    explicit OrderedJsonWriter(int indent)
        : m_indent(qMax(0, indent))
    {
    }

    OrderedJsonWriter &beginObject();
    OrderedJsonWriter &endObject();
    OrderedJsonWriter &beginArray();
    OrderedJsonWriter &endArray();

    OrderedJsonWriter &key(QStringView name);
    OrderedJsonWriter &value(QStringView text);
    OrderedJsonWriter &value(const QString &text) { return value(QStringView(text)); }
    OrderedJsonWriter &value(const char16_t *text) { return value(QStringView(text)); }
    OrderedJsonWriter &value(qint64 number);
    OrderedJsonWriter &value(int number) { return value(qint64(number)); }
    OrderedJsonWriter &value(bool flag);
    // A real number as its shortest text that reads back to the same double,
    // always with a fraction part (2.5, 2.0, 1.0e+21), so a reader sees a
    // real and not an integer. NaN and infinities have no JSON form: null.
    OrderedJsonWriter &value(double number);
    OrderedJsonWriter &nullValue();

    // key(name) followed by value(v).
    template <typename T> OrderedJsonWriter &field(QStringView name, const T &v)
    {
        key(name);
        return value(v);
    }

    const QString &text() const { return m_out; }
    QString take() { return std::move(m_out); }

    // Appends `text` as a JSON string literal: quotes, backslashes and control
    // characters escaped, everything else (Chinese text included) as it is.
    static void appendString(QString &out, QStringView text);
    // Appends the text value(double) writes.
    static void appendReal(QString &out, double number);

private:
    void beforeValue();
    // The separator before a new element of the open container.
    void beforeElement();
    void newLine(qsizetype depth);
    OrderedJsonWriter &endContainer(QLatin1Char close);

    QString m_out;
    // One entry per open container: whether it already holds an element.
    QVarLengthArray<bool, 8> m_hasElement;
    bool m_afterKey = false;
    int m_indent = 0;
};

// Kinds of decoded JSON values that Qt's QJsonValue does not tell apart itself.
namespace JsonKind {
// True for an integral JSON number ("2"; not "2.5"). Qt's reader keeps
// whole-valued reals such as "2.0" as integers, so they count as integers too.
bool isInteger(const QJsonValue &value);
} // namespace JsonKind
