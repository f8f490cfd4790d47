/*
 * Decodes newline-delimited JSON word-book text into ParsedWordEntry records and turns them into
 * database rows. forEachEntry splits the bytes at '\n', trims each line, parses it with
 * QJsonDocument and passes each object line to ParsedWordEntry::fromJson. The helpers used by
 * fromJson throw BadLine on a value of the wrong kind, which drops the whole line, while a wrong
 * container for an optional part only empties that part. The parse overloads collect the same
 * entries into a list. WordRowBuilder then maps one entry to a WordDetail and a ParsedWordRow
 * whose detail text comes from WordDetail::toJson.
 */
#include "data/NdjsonWordParser.h"

#include "models/RowValues.h"
#include "utils/OrderedJsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <limits>
#include <type_traits>

namespace {

// A line fails as a whole by throwing this inside fromJson; it never leaves
// this file.
struct BadLine
{
};

// A missing key (undefined) and an explicit JSON null are treated alike by every reader below.
bool isAbsent(const QJsonValue &v)
{
    return v.isUndefined() || v.isNull();
}

// A string gives its text and a missing or null value gives nullopt. Any other kind, such as a
// number, throws BadLine and fails the whole line.
std::optional<QString> optionalText(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue v = object.value(key);
    if (isAbsent(v))
        return std::nullopt;
    if (!v.isString())
        throw BadLine{};
    return v.toString();
}

// Applies the same kind check as optionalText, but a missing or null value becomes an empty
// QString; a wrong kind still fails the line.
QString text(const QJsonObject &object, QLatin1StringView key)
{
    std::optional<QString> t = optionalText(object, key);
    return t ? std::move(*t) : QString();
}

// An object under `key`, or nullopt when it is missing; another kind fails the line.
std::optional<QJsonObject> requiredObjectOrMissing(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue v = object.value(key);
    if (isAbsent(v))
        return std::nullopt;
    if (!v.isObject())
        throw BadLine{};
    return v.toObject();
}

// An array under `key` (empty when missing); another kind fails the line.
QJsonArray requiredArrayOrMissing(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue v = object.value(key);
    if (isAbsent(v))
        return {};
    if (!v.isArray())
        throw BadLine{};
    return v.toArray();
}

// Every element of an array the parser reads must be an object.
QJsonObject element(const QJsonValue &v)
{
    if (!v.isObject())
        throw BadLine{};
    return v.toObject();
}

// The optional parts: a container of the wrong kind gives an empty list.
std::optional<QJsonObject> objectElseEmpty(const QJsonObject &body, QLatin1StringView key)
{
    const QJsonValue v = body.value(key);
    if (!v.isObject())
        return std::nullopt;
    return v.toObject();
}

// "trans" sits directly in the body, unlike the parts read by parseSection. A non-array gives no
// definitions, but a non-object element fails the line. pos and tranOther stay unset when missing,
// so definitionLine can leave the "pos. " prefix out.
QList<ParsedTrans> parseTrans(const QJsonObject &body)
{
    QList<ParsedTrans> out;
    const QJsonValue v = body.value(QLatin1StringView("trans"));
    if (!v.isArray())
        return out;
    const QJsonArray array = v.toArray();
    out.reserve(array.size());
    for (const QJsonValue item : array) {
        const QJsonObject o = element(item);
        ParsedTrans t;
        t.tranCn = text(o, QLatin1StringView("tranCn"));
        t.tranOther = optionalText(o, QLatin1StringView("tranOther"));
        t.pos = optionalText(o, QLatin1StringView("pos"));
        out.append(std::move(t));
    }
    return out;
}

// The parts that hold one list in an object, such as "sentence" holding
// "sentences": a part of another kind gives an empty list; the list must be
// an array (or missing) whose every element is an object read by `read`.
template <typename Read>
auto parseSection(const QJsonObject &body, QLatin1StringView part, QLatin1StringView list, Read read)
{
    // The element type is whatever `read` returns, so one template serves sentences, synonym
    // groups, phrases and real-exam sentences.
    QList<std::invoke_result_t<Read, const QJsonObject &>> out;
    const std::optional<QJsonObject> section = objectElseEmpty(body, part);
    if (!section)
        return out;
    // The inner list is checked more strictly than its part: a "sentence" that is a number only
    // empties the list, but a "sentences" that is a number fails the line.
    const QJsonArray array = requiredArrayOrMissing(*section, list);
    out.reserve(array.size());
    for (const QJsonValue item : array)
        out.append(read(element(item)));
    return out;
}

QList<ParsedSentence> parseSentences(const QJsonObject &body)
{
    return parseSection(body, QLatin1StringView("sentence"), QLatin1StringView("sentences"), [](const QJsonObject &o) {
        return ParsedSentence{text(o, QLatin1StringView("sContent")), text(o, QLatin1StringView("sCn"))};
    });
}

QList<ParsedSynoGroup> parseSynoGroups(const QJsonObject &body)
{
    return parseSection(body, QLatin1StringView("syno"), QLatin1StringView("synos"), [](const QJsonObject &o) {
        ParsedSynoGroup g;
        g.pos = text(o, QLatin1StringView("pos"));
        g.tran = text(o, QLatin1StringView("tran"));
        // A missing "hwds" adds no words. Each hwd must still be an object, and a hwd whose "w" is
        // empty or missing is skipped rather than kept as a blank synonym.
        for (const QJsonValue hwd : requiredArrayOrMissing(o, QLatin1StringView("hwds"))) {
            QString w = text(element(hwd), QLatin1StringView("w"));
            if (!w.isEmpty())
                g.words.append(std::move(w));
        }
        return g;
    });
}

QList<ParsedPhrase> parsePhrases(const QJsonObject &body)
{
    return parseSection(body, QLatin1StringView("phrase"), QLatin1StringView("phrases"), [](const QJsonObject &o) {
        return ParsedPhrase{text(o, QLatin1StringView("pContent")), text(o, QLatin1StringView("pCn"))};
    });
}

// Flattens the nested groups by copying each rel's pos onto every word under it. For example,
// {"pos":"n","words":[{"hwd":"a"},{"hwd":"b"}]} yields two records, ("n","a",…) and ("n","b",…).
QList<ParsedRelWord> parseRelWords(const QJsonObject &body)
{
    QList<ParsedRelWord> out;
    const std::optional<QJsonObject> relWord = objectElseEmpty(body, QLatin1StringView("relWord"));
    if (!relWord)
        return out;
    for (const QJsonValue item : requiredArrayOrMissing(*relWord, QLatin1StringView("rels"))) {
        const QJsonObject rel = element(item);
        const QString pos = text(rel, QLatin1StringView("pos"));
        for (const QJsonValue wordItem : requiredArrayOrMissing(rel, QLatin1StringView("words"))) {
            const QJsonObject w = element(wordItem);
            out.append({pos, text(w, QLatin1StringView("hwd")), text(w, QLatin1StringView("tran"))});
        }
    }
    return out;
}

// A text choice is kept as is. An object gives its "choice" text, or its plainText form when that
// key is missing or null; a non-text "choice" fails the line. Numbers, booleans, arrays and null
// become plainText, so 3 becomes "3".
QStringList parseChoices(const QJsonObject &exam)
{
    QStringList out;
    const QJsonValue v = exam.value(QLatin1StringView("choices"));
    if (!v.isArray())
        return out;
    const QJsonArray array = v.toArray();
    out.reserve(array.size());
    for (const QJsonValue choice : array) {
        if (choice.isString()) {
            out.append(choice.toString());
        } else if (choice.isObject()) {
            const QJsonObject o = choice.toObject();
            std::optional<QString> t = optionalText(o, QLatin1StringView("choice"));
            out.append(t ? std::move(*t) : NdjsonWordParser::plainText(choice));
        } else {
            out.append(NdjsonWordParser::plainText(choice));
        }
    }
    return out;
}

QList<ParsedExam> parseExams(const QJsonObject &body)
{
    QList<ParsedExam> out;
    const QJsonValue v = body.value(QLatin1StringView("exam"));
    if (!v.isArray())
        return out;
    const QJsonArray array = v.toArray();
    out.reserve(array.size());
    for (const QJsonValue item : array) {
        const QJsonObject o = element(item);
        ParsedExam e;
        e.question = text(o, QLatin1StringView("question"));
        e.choices = parseChoices(o);
        // A non-object "answer" fails the line. With no answer, rightIndex stays 0 and explain
        // stays unset.
        if (const std::optional<QJsonObject> answer = requiredObjectOrMissing(o, QLatin1StringView("answer"))) {
            const QJsonValue right = answer->value(QLatin1StringView("rightIndex"));
            if (!isAbsent(right)) {
                // rightIndex must be an integer that fits int. 2 is kept, while 2.5 or 3000000000
                // fails the line; missing or null leaves 0.
                if (!JsonKind::isInteger(right))
                    throw BadLine{};
                const qint64 n = right.toInteger();
                if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                    throw BadLine{};
                e.rightIndex = int(n);
            }
            e.explain = optionalText(*answer, QLatin1StringView("explain"));
        }
        out.append(std::move(e));
    }
    return out;
}

// A "remMethod" of another kind gives no mnemonic, but a non-text "val" inside it still fails the
// line.
std::optional<QString> parseRemMethod(const QJsonObject &body)
{
    const std::optional<QJsonObject> rem = objectElseEmpty(body, QLatin1StringView("remMethod"));
    if (!rem)
        return std::nullopt;
    return optionalText(*rem, QLatin1StringView("val"));
}

QList<ParsedRealExamSentence> parseRealExamSentences(const QJsonObject &body)
{
    return parseSection(
        body, QLatin1StringView("realExamSentence"), QLatin1StringView("sentences"), [](const QJsonObject &o) {
            ParsedRealExamSentence s;
            s.sContent = text(o, QLatin1StringView("sContent"));
            s.sCn = text(o, QLatin1StringView("sCn"));
            // sourceInfo must be an object when present. Its year goes through parseYear, which
            // never fails the line: "2019.6" gives 2019 and an unreadable year gives none.
            if (const std::optional<QJsonObject> info = requiredObjectOrMissing(o, QLatin1StringView("sourceInfo"))) {
                ExamSourceInfo source;
                source.level = optionalText(*info, QLatin1StringView("level"));
                source.year = NdjsonWordParser::parseYear(info->value(QLatin1StringView("year")));
                source.type = optionalText(*info, QLatin1StringView("type"));
                s.sourceInfo = source;
            }
            return s;
        });
}

bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The line without surrounding white space. Bytes are trimmed directly; a
// line that still starts or ends with a non-ASCII byte goes through QString
// so Unicode blanks (and a byte-order mark) are trimmed as well.
QByteArray trimmedLine(QByteArrayView line)
{
    // A CRLF line such as "  {…}\r" is trimmed on the bytes with no conversion. A line starting
    // with the UTF-8 byte-order mark has a first byte ≥ 0x80, so it is decoded, loses U+FEFF and
    // is re-encoded.
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && isAsciiSpace(line[begin]))
        ++begin;
    while (end > begin && isAsciiSpace(line[end - 1]))
        --end;
    const QByteArrayView core = line.sliced(begin, end - begin);
    // When both ends are ASCII after byte trimming, no Unicode blank can remain at either end, so
    // the byte slice is final.
    if (core.isEmpty() || (uchar(core.front()) < 0x80 && uchar(core.back()) < 0x80))
        return core.toByteArray();
    QString s = QString::fromUtf8(core);
    const auto isBlank = [](QChar c) { return c.isSpace() || c == QChar(0xFEFF); };
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.sliced(b, e - b).toUtf8();
}

void appendDouble(QString &out, double d)
{
    // A whole finite value below 1e21 in magnitude is written in fixed notation with ".0" added,
    // so 5e6 gives "5000000.0" rather than "5e+06". Fractions, larger values, infinities and NaN
    // use the shortest round-trip 'g' form.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e21)
        out.append(QString::number(d, 'f', 0) + QStringLiteral(".0"));
    else
        out.append(QString::number(d, 'g', QLocale::FloatingPointShortest));
}

// Builds the recursive text form used by plainText. Strings are written without quotes, elements
// and members are separated by ", ", and object members come out in QJsonObject's iteration order
// as "key: value".
void appendPlain(QString &out, const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        out.append(value.toString());
        break;
    case QJsonValue::Double:
        if (JsonKind::isInteger(value))
            out.append(QString::number(value.toInteger()));
        else
            appendDouble(out, value.toDouble());
        break;
    case QJsonValue::Bool:
        out.append(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        break;
    case QJsonValue::Array: {
        out.append(QLatin1Char('['));
        bool first = true;
        for (const QJsonValue element : value.toArray()) {
            if (!first)
                out.append(QStringLiteral(", "));
            first = false;
            appendPlain(out, element);
        }
        out.append(QLatin1Char(']'));
        break;
    }
    case QJsonValue::Object: {
        out.append(QLatin1Char('{'));
        const QJsonObject o = value.toObject();
        bool first = true;
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!first)
                out.append(QStringLiteral(", "));
            first = false;
            out.append(it.key() + QStringLiteral(": "));
            appendPlain(out, it.value());
        }
        out.append(QLatin1Char('}'));
        break;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out.append(QStringLiteral("null"));
        break;
    }
}

} // namespace

std::optional<ParsedWordEntry> ParsedWordEntry::fromJson(const QJsonObject &line)
{
    try {
        ParsedWordEntry e;
        std::optional<QJsonObject> body;
        // The body is content.word.content. If any level is missing, the entry keeps only
        // headWord; a level of the wrong kind fails the line.
        if (const std::optional<QJsonObject> content = requiredObjectOrMissing(line, QLatin1StringView("content"))) {
            if (const std::optional<QJsonObject> word = requiredObjectOrMissing(*content, QLatin1StringView("word")))
                body = requiredObjectOrMissing(*word, QLatin1StringView("content"));
        }
        e.headWord = text(line, QLatin1StringView("headWord"));
        // Read only for its kind check: a non-text bookId (or phone below) fails the line, though
        // its value is not kept.
        optionalText(line, QLatin1StringView("bookId"));
        if (!body)
            return e;
        e.usphone = optionalText(*body, QLatin1StringView("usphone"));
        e.ukphone = optionalText(*body, QLatin1StringView("ukphone"));
        e.usspeech = optionalText(*body, QLatin1StringView("usspeech"));
        e.ukspeech = optionalText(*body, QLatin1StringView("ukspeech"));
        optionalText(*body, QLatin1StringView("phone"));
        e.trans = parseTrans(*body);
        e.sentences = parseSentences(*body);
        e.synoGroups = parseSynoGroups(*body);
        e.phrases = parsePhrases(*body);
        e.relWords = parseRelWords(*body);
        e.exams = parseExams(*body);
        e.remMethod = parseRemMethod(*body);
        e.realExamSentences = parseRealExamSentences(*body);
        return e;
    } catch (const BadLine &) {
        return std::nullopt;
    }
}

QList<ParsedWordEntry> NdjsonWordParser::parse(const QString &text)
{
    // Encodes to UTF-8 so both overloads share one byte-level reader.
    return parse(text.toUtf8());
}

QList<ParsedWordEntry> NdjsonWordParser::parse(const QByteArray &utf8)
{
    QList<ParsedWordEntry> out;
    forEachEntry(utf8, [&out](ParsedWordEntry &&entry) { out.append(std::move(entry)); });
    return out;
}

void NdjsonWordParser::forEachEntry(const QByteArray &utf8, const std::function<void(ParsedWordEntry &&)> &onEntry)
{
    const QByteArrayView all(utf8);
    qsizetype start = 0;
    // The loop runs while start ≤ size, so the last line is read even without a trailing '\n'. For
    // "a\nb" the pieces are "a" then "b"; a final '\n' only adds an empty piece, which is skipped.
    while (start <= all.size()) {
        qsizetype end = all.indexOf('\n', start);
        if (end < 0)
            end = all.size();
        const QByteArray line = trimmedLine(all.sliced(start, end - start));
        start = end + 1;
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        // Invalid JSON, arrays and scalars are skipped without any report. An object still goes
        // through fromJson, which may drop it.
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            continue;
        if (std::optional<ParsedWordEntry> entry = ParsedWordEntry::fromJson(doc.object()))
            onEntry(std::move(*entry));
    }
}

std::optional<int> NdjsonWordParser::parseYear(const QJsonValue &value)
{
    if (JsonKind::isInteger(value)) {
        const qint64 n = value.toInteger();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return std::nullopt;
        return int(n);
    }
    if (!value.isString())
        return std::nullopt;
    QString t = value.toString();
    // A dot at index 0 is not a cut point, so ".5" stays whole and fails the digit test below,
    // while "2019.0" becomes "2019".
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    if (dot > 0)
        t.truncate(dot);
    // Decimal digits with an optional sign; surrounding blanks are tolerated.
    t = t.trimmed();
    // Only an optional sign followed by digits passes, so "20a9" or a lone "-" gives none. toInt
    // then rejects digit strings beyond int, such as "99999999999".
    const qsizetype digitsFrom = (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-'))) ? 1 : 0;
    if (t.size() == digitsFrom)
        return std::nullopt;
    for (qsizetype i = digitsFrom; i < t.size(); ++i) {
        if (t[i] < QLatin1Char('0') || t[i] > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const int year = t.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return year;
}

QString NdjsonWordParser::plainText(const QJsonValue &value)
{
    QString out;
    appendPlain(out, value);
    return out;
}

namespace WordRowBuilder {

// For example, trans [{pos "n", tranCn "苹果"}, {tranCn "果树"}] gives "n. 苹果；果树". An entry with no
// trans gives an empty line.
QString definitionLine(const ParsedWordEntry &entry)
{
    QString line;
    bool first = true;
    for (const ParsedTrans &t : entry.trans) {
        if (!first)
            line.append(QStringLiteral("；"));
        first = false;
        if (t.pos)
            line.append(*t.pos + QStringLiteral(". "));
        line.append(t.tranCn);
    }
    return line;
}

WordDetail detail(const ParsedWordEntry &entry)
{
    // An empty tranOther or mnemonic of a book line counts as missing, while
    // a sentence with a source always gets its level and type (empty texts
    // when the line has none).
    const auto nonEmpty = [](const std::optional<QString> &t) { return t && !t->isEmpty() ? t : std::nullopt; };
    WordDetail d;
    d.definitions.reserve(entry.trans.size());
    for (const ParsedTrans &t : entry.trans)
        d.definitions.append({t.pos.value_or(QString()), t.tranCn, nonEmpty(t.tranOther)});
    d.sentences.reserve(entry.sentences.size());
    for (const ParsedSentence &s : entry.sentences)
        d.sentences.append({s.sContent, s.sCn});
    d.synonyms.reserve(entry.synoGroups.size());
    for (const ParsedSynoGroup &g : entry.synoGroups)
        d.synonyms.append({g.pos, g.tran, g.words});
    d.phrases.reserve(entry.phrases.size());
    for (const ParsedPhrase &p : entry.phrases)
        d.phrases.append({p.pContent, p.pCn});
    d.relWords.reserve(entry.relWords.size());
    for (const ParsedRelWord &r : entry.relWords)
        d.relWords.append({r.pos, r.hwd, r.tran});
    d.exams.reserve(entry.exams.size());
    for (const ParsedExam &e : entry.exams)
        d.exams.append({e.question, e.choices, e.rightIndex, e.explain.value_or(QString())});
    d.mnemonic = nonEmpty(entry.remMethod);
    d.realExamSentences.reserve(entry.realExamSentences.size());
    for (const ParsedRealExamSentence &s : entry.realExamSentences) {
        // Without sourceInfo, level, year and type all stay unset. With it, a missing level or
        // type becomes empty text, while year stays optional so toJson can write it as null.
        RealExamEntry r{s.sContent, s.sCn, std::nullopt, std::nullopt, std::nullopt};
        if (s.sourceInfo) {
            r.level = s.sourceInfo->level.value_or(QString());
            r.year = s.sourceInfo->year;
            r.type = s.sourceInfo->type.value_or(QString());
        }
        d.realExamSentences.append(std::move(r));
    }
    return d;
}

QString detailJson(const ParsedWordEntry &entry)
{
    return detail(entry).toJson(WordDetail::MissingYear::Null);
}

ParsedWordRow build(const ParsedWordEntry &entry, const QString &bookId, qint64 createdAtMs)
{
    using RowValues::nonNull;
    ParsedWordRow row;
    // word, definition and bookId go through RowValues::nonNull. The phonetic and speech columns
    // keep their optionals, and createdAtMs is stored as given.
    row.word = nonNull(entry.headWord);
    row.usPhonetic = entry.usphone;
    row.ukPhonetic = entry.ukphone;
    row.usSpeech = entry.usspeech;
    row.ukSpeech = entry.ukspeech;
    row.definition = nonNull(definitionLine(entry));
    row.bookId = nonNull(bookId);
    row.createdAt = createdAtMs;
    row.detailJson = detailJson(entry);
    return row;
}

} // namespace WordRowBuilder
