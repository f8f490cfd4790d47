#pragma once

#include <QByteArrayView>
#include <QString>

// Walks JSON text token by token without building a document: for replies of
// tens of megabytes whose members are read once, where a QJsonDocument and
// the values taken from it would cost more than the reading itself.
//
// It accepts only plain JSON (RFC 8259): no byte order mark, no control
// character inside a string, valid UTF-8, numbers a double holds, and at most
// maxDepth nested containers. Whatever it does not accept makes it fail (see
// failed()) and stay failed; a caller then reads the text another way, so
// being strict here never turns text away, it only takes the slower road.
class StrictJsonScanner
{
public:
    static constexpr int maxDepth = 64;

    // A string as it stands in the text: its bytes between the quotes.
    struct RawString
    {
        QByteArrayView bytes;
        // The bytes hold backslash escapes (see decode()).
        bool escaped = false;
    };

    explicit StrictJsonScanner(QByteArrayView text, qsizetype at = 0)
        : m_text(text)
        , m_at(at)
    {
    }

    bool failed() const { return m_failed; }
    // Where the next token starts (after any blanks once peek() has run).
    qsizetype position() const { return m_at; }

    // The first character of the next token, 0 at the end of the text or
    // once failed.
    char peek();
    // Takes `token` when it comes next; false (and not failed) when another does.
    bool take(char token);
    // Takes `token`, or fails.
    bool expect(char token);
    // Only blanks are left.
    bool atEnd();

    // A string token: fails unless one comes next.
    bool string(RawString *out);
    // A number token as a double, as Qt's reader gives it: an integer of up
    // to 18 digits exactly, another number correctly rounded; one too large
    // for a double fails.
    bool number(double *out);
    // Any value, checked and passed over.
    bool skipValue();

    // The text a string token stands for.
    static QString decode(const RawString &raw);

private:
    bool fail();
    bool skipValueAt(int depth);
    void skipBlanks();

    QByteArrayView m_text;
    qsizetype m_at = 0;
    bool m_failed = false;
};
