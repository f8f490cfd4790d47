/*
 * Scans UTF-8 JSON bytes in place with one cursor, m_at, which each token reader moves past what
 * it accepts. peek skips blanks and reports the next byte, take and expect consume punctuation,
 * string and number read tokens, and skipValue walks a whole value recursively; decode turns a
 * string token's raw bytes into text afterwards. Any rejection goes through fail, which sets
 * m_failed for good. From then on peek returns 0 and atEnd returns false, so every later call also
 * fails.
 */
#include "utils/StrictJsonScanner.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The length of the UTF-8 sequence starting at `at` when it is a valid one
// (no overlong form, no surrogate, nothing past U+10FFFF), else 0.
qsizetype utf8SequenceLength(QByteArrayView text, qsizetype at)
{
    // Bytes past the end read as 0, which is no continuation byte, so a sequence cut off by the
    // end of the text gives 0.
    const auto byte = [&](qsizetype i) { return i < text.size() ? uchar(text[i]) : uchar(0); };
    const uchar lead = byte(at);
    const auto continuation = [&](qsizetype i) { return (byte(i) & 0xC0) == 0x80; };
    // C0 and C1 could only start overlong two-byte forms, so two-byte leads start at C2; é is C3
    // A9, giving 2.
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuation(at + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const uchar second = byte(at + 1);
        // After E0 a second byte below A0 is overlong; after ED, one from A0 up encodes a
        // surrogate.
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0))
            return 0;
        return continuation(at + 1) && continuation(at + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const uchar second = byte(at + 1);
        // After F0 a second byte below 90 is overlong; after F4, one from 90 up lies past
        // U+10FFFF. Leads above F4 fall through to 0.
        if ((lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90))
            return 0;
        return continuation(at + 1) && continuation(at + 2) && continuation(at + 3) ? 4 : 0;
    }
    return 0;
}

bool matches(QByteArrayView text, qsizetype at, QByteArrayView word)
{
    return text.size() - at >= word.size() && text.sliced(at, word.size()) == word;
}

} // namespace

bool StrictJsonScanner::fail()
{
    // Returns false so callers can write return fail() and take(x) || fail().
    m_failed = true;
    return false;
}

void StrictJsonScanner::skipBlanks()
{
    while (m_at < m_text.size()) {
        const char c = m_text[m_at];
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
            return;
        ++m_at;
    }
}

char StrictJsonScanner::peek()
{
    if (m_failed)
        return 0;
    skipBlanks();
    return m_at < m_text.size() ? m_text[m_at] : 0;
}

bool StrictJsonScanner::take(char token)
{
    // Token 0 is refused, since peek also gives 0 at the end of the text or once failed.
    if (peek() != token || token == 0)
        return false;
    ++m_at;
    return true;
}

bool StrictJsonScanner::expect(char token)
{
    return take(token) || fail();
}

bool StrictJsonScanner::atEnd()
{
    if (m_failed)
        return false;
    skipBlanks();
    return m_at == m_text.size();
}

bool StrictJsonScanner::string(RawString *out)
{
    if (!expect('"'))
        return false;
    const qsizetype start = m_at;
    bool escaped = false;
    while (m_at < m_text.size()) {
        const uchar c = uchar(m_text[m_at]);
        if (c == '"') {
            *out = {m_text.sliced(start, m_at - start), escaped};
            ++m_at;
            return true;
        }
        if (c < 0x20)
            return fail();
        if (c == '\\') {
            escaped = true;
            const char kind = m_at + 1 < m_text.size() ? m_text[m_at + 1] : 0;
            if (kind == 'u') {
                for (qsizetype i = m_at + 2; i < m_at + 6; ++i) {
                    if (i >= m_text.size() || hexValue(m_text[i]) < 0)
                        return fail();
                }
                m_at += 6;
            } else if (kind == '"' || kind == '\\' || kind == '/' || kind == 'b' || kind == 'f' || kind == 'n'
                       || kind == 'r' || kind == 't') {
                m_at += 2;
            } else {
                return fail();
            }
        } else if (c < 0x80) {
            ++m_at;
        } else {
            // A byte from 0x80 up must start a valid UTF-8 sequence, which is then passed over
            // whole.
            const qsizetype length = utf8SequenceLength(m_text, m_at);
            if (length == 0)
                return fail();
            m_at += length;
        }
    }
    return fail();
}

bool StrictJsonScanner::number(double *out)
{
    if (peek() == 0)
        return fail();
    const qsizetype start = m_at;
    qsizetype at = m_at;
    const auto digitsFrom = [&](qsizetype from) {
        qsizetype end = from;
        while (end < m_text.size() && isDigit(m_text[end]))
            ++end;
        return end;
    };
    if (at < m_text.size() && m_text[at] == '-')
        ++at;
    const qsizetype integerStart = at;
    // A leading 0 stands alone; a digit after it is caught by the check below, so 01 fails.
    if (at < m_text.size() && m_text[at] == '0') {
        ++at;
    } else {
        at = digitsFrom(at);
        if (at == integerStart)
            return fail();
    }
    const qsizetype integerDigits = at - integerStart;
    bool plainInteger = true;
    if (at < m_text.size() && m_text[at] == '.') {
        const qsizetype end = digitsFrom(at + 1);
        if (end == at + 1)
            return fail();
        at = end;
        plainInteger = false;
    }
    if (at < m_text.size() && (m_text[at] == 'e' || m_text[at] == 'E')) {
        ++at;
        if (at < m_text.size() && (m_text[at] == '+' || m_text[at] == '-'))
            ++at;
        const qsizetype end = digitsFrom(at);
        if (end == at)
            return fail();
        at = end;
        plainInteger = false;
    }
    // A letter or digit right after the number ("01", "1x") is no JSON.
    if (at < m_text.size()
        && (isDigit(m_text[at]) || (m_text[at] >= 'a' && m_text[at] <= 'z') || (m_text[at] >= 'A' && m_text[at] <= 'Z')
            || m_text[at] == '.'))
        return fail();
    const QByteArrayView token = m_text.sliced(start, at - start);
    // Up to 18 digits always fit a qint64 (the largest, 999999999999999999, is below 2^63), so
    // these integers parse as one without overflow.
    if (plainInteger && integerDigits <= 18) {
        qint64 value = 0;
        const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
        if (error != std::errc() || end != token.data() + token.size())
            return fail();
        *out = double(value);
    } else {
        // Fractions, exponents and longer integers go through from_chars as a double: 1e400 is out
        // of range and fails, and 12.5e1 gives 125.
        double value = 0;
        const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
        if (error != std::errc() || end != token.data() + token.size() || !std::isfinite(value))
            return fail();
        *out = value;
    }
    // The cursor moves only on success, so a failed number leaves position() at its start.
    m_at = at;
    return true;
}

bool StrictJsonScanner::skipValue()
{
    return skipValueAt(0);
}

bool StrictJsonScanner::skipValueAt(int depth)
{
    const char next = peek();
    if (next == '{' || next == '[') {
        // The outermost container is at depth 0, so 64 nested containers pass and a 65th fails.
        if (depth >= maxDepth)
            return fail();
        ++m_at;
        const char close = next == '{' ? '}' : ']';
        // An empty container closes at once. Otherwise members are read until no comma follows, so
        // a trailing comma, as in [1,], fails on the bracket.
        if (take(close))
            return true;
        do {
            if (next == '{') {
                RawString key;
                if (!string(&key) || !expect(':'))
                    return false;
            }
            if (!skipValueAt(depth + 1))
                return false;
        } while (take(','));
        return expect(close);
    }
    if (next == '"') {
        RawString text;
        return string(&text);
    }
    if (next == '-' || isDigit(next)) {
        double value = 0;
        return number(&value);
    }
    for (const QByteArrayView word : {QByteArrayView("true"), QByteArrayView("false"), QByteArrayView("null")}) {
        if (matches(m_text, m_at, word)) {
            m_at += word.size();
            return true;
        }
    }
    return fail();
}

QString StrictJsonScanner::decode(const RawString &raw)
{
    if (!raw.escaped)
        return QString::fromUtf8(raw.bytes);
    QString text;
    text.reserve(raw.bytes.size());
    qsizetype plain = 0;
    const QByteArrayView bytes = raw.bytes;
    // raw must come from string(), which checked that each backslash has a complete escape after
    // it, so the reads below stay in range.
    for (qsizetype at = 0; at < bytes.size();) {
        if (bytes[at] != '\\') {
            ++at;
            continue;
        }
        // The unescaped run since the last escape is copied in one piece before the escape is
        // written.
        text += QString::fromUtf8(bytes.sliced(plain, at - plain));
        const char kind = bytes[at + 1];
        if (kind == 'u') {
            // Each escape is one UTF-16 unit, a surrogate of a pair among them.
            char16_t unit = 0;
            for (qsizetype i = at + 2; i < at + 6; ++i)
                unit = char16_t(unit * 16 + hexValue(bytes[i]));
            text += QChar(unit);
            at += 6;
        } else {
            // Pairs of escape letter and character; a letter not listed (the quote, the backslash,
            // the slash) stands for itself.
            constexpr char escapes[] = {'b', '\b', 'f', '\f', 'n', '\n', 'r', '\r', 't', '\t'};
            char c = kind;
            for (qsizetype i = 0; i < qsizetype(sizeof escapes); i += 2) {
                if (escapes[i] == kind)
                    c = escapes[i + 1];
            }
            text += QLatin1Char(c);
            at += 2;
        }
        plain = at;
    }
    text += QString::fromUtf8(bytes.sliced(plain));
    return text;
}
