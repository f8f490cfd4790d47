/*
 * Reads and writes the JSON detail text of a word. fromJson parses the text, reads the top-level
 * mnemonic itself, and passes each list key to readEntries. readEntries calls the entry type's
 * fromMap, which uses the small readers above it. Any false result along that path makes fromJson
 * return the empty detail. toJson writes the same fields back through OrderedJsonWriter in a fixed
 * key order, leaving out empty lists and unset optionals. emptyShared hands out one static empty
 * instance.
 */
#include "models/WordDetail.h"

#include "utils/OrderedJsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <limits>

namespace {

bool detailValueAbsent(const QJsonValue &v)
{
    // QJsonObject::value gives Undefined for a missing key, so this test makes a missing key and
    // an explicit null behave the same in every reader.
    return v.isUndefined() || v.isNull();
}

// Each reader leaves `out` at its default for a missing key or null and
// returns false when the value is of another kind.
bool readText(const QJsonObject &map, QLatin1StringView key, QString &out)
{
    const QJsonValue v = map.value(key);
    if (detailValueAbsent(v))
        return true;
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

// Unlike readText, absence leaves `out` as nullopt rather than an empty string, so a stored ""
// stays distinct from no key and is written back by toJson.
bool readOptionalText(const QJsonObject &map, QLatin1StringView key, std::optional<QString> &out)
{
    const QJsonValue v = map.value(key);
    if (detailValueAbsent(v))
        return true;
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

bool toInt(const QJsonValue &v, int &out)
{
    // A fractional or non-numeric value fails here. A whole number outside int range also fails
    // rather than being narrowed: 3000000000 is above 2147483647, so it gives false.
    if (!JsonKind::isInteger(v))
        return false;
    const qint64 n = v.toInteger();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return false;
    out = int(n);
    return true;
}

bool readInt(const QJsonObject &map, QLatin1StringView key, int &out)
{
    const QJsonValue v = map.value(key);
    // Short-circuit: for an absent value toInt is never called and `out` keeps its default, e.g.
    // ExamEntry::correct stays 0.
    return detailValueAbsent(v) || toInt(v, out);
}

bool readOptionalInt(const QJsonObject &map, QLatin1StringView key, std::optional<int> &out)
{
    const QJsonValue v = map.value(key);
    if (detailValueAbsent(v))
        return true;
    int n = 0;
    if (!toInt(v, n))
        return false;
    out = n;
    return true;
}

bool readTextList(const QJsonObject &map, QLatin1StringView key, QStringList &out)
{
    const QJsonValue v = map.value(key);
    if (detailValueAbsent(v))
        return true;
    if (!v.isArray())
        return false;
    const QJsonArray array = v.toArray();
    // On a non-string element `out` is left partly filled, but the caller then returns nullopt and
    // the whole record is dropped.
    out.reserve(array.size());
    for (const QJsonValue element : array) {
        if (!element.isString())
            return false;
        out.append(element.toString());
    }
    return true;
}

// One list key of the detail: missing or null gives an empty list, anything
// but an array of objects that all read fails.
template <typename Entry> bool readEntries(const QJsonObject &root, QLatin1StringView key, QList<Entry> &out)
{
    const QJsonValue v = root.value(key);
    if (detailValueAbsent(v))
        return true;
    if (!v.isArray())
        return false;
    const QJsonArray array = v.toArray();
    out.reserve(array.size());
    for (const QJsonValue element : array) {
        if (!element.isObject())
            return false;
        // One entry that fails its own fromMap fails the whole list, and through fromJson the
        // whole detail.
        std::optional<Entry> entry = Entry::fromMap(element.toObject());
        if (!entry)
            return false;
        out.append(std::move(*entry));
    }
    return true;
}

void writeTextList(OrderedJsonWriter &w, const QStringList &texts)
{
    w.beginArray();
    for (const QString &t : texts)
        w.value(t);
    w.endArray();
}

} // namespace

std::optional<DefinitionEntry> DefinitionEntry::fromMap(const QJsonObject &map)
{
    DefinitionEntry e;
    // The || chain stops at the first key of the wrong kind, so later keys are not read once a
    // record is already lost.
    if (!readText(map, QLatin1StringView("pos"), e.pos) || !readText(map, QLatin1StringView("tranCn"), e.tranCn)
        || !readOptionalText(map, QLatin1StringView("tranOther"), e.tranOther))
        return std::nullopt;
    return e;
}

std::optional<BilingualSentence> BilingualSentence::fromMap(const QJsonObject &map)
{
    BilingualSentence e;
    if (!readText(map, QLatin1StringView("en"), e.en) || !readText(map, QLatin1StringView("cn"), e.cn))
        return std::nullopt;
    return e;
}

std::optional<SynonymGroup> SynonymGroup::fromMap(const QJsonObject &map)
{
    SynonymGroup e;
    if (!readText(map, QLatin1StringView("pos"), e.pos) || !readText(map, QLatin1StringView("tran"), e.tran)
        || !readTextList(map, QLatin1StringView("words"), e.words))
        return std::nullopt;
    return e;
}

std::optional<PhraseEntry> PhraseEntry::fromMap(const QJsonObject &map)
{
    PhraseEntry e;
    if (!readText(map, QLatin1StringView("en"), e.en) || !readText(map, QLatin1StringView("cn"), e.cn))
        return std::nullopt;
    return e;
}

std::optional<RelWordEntry> RelWordEntry::fromMap(const QJsonObject &map)
{
    RelWordEntry e;
    if (!readText(map, QLatin1StringView("pos"), e.pos) || !readText(map, QLatin1StringView("word"), e.word)
        || !readText(map, QLatin1StringView("tran"), e.tran))
        return std::nullopt;
    return e;
}

std::optional<ExamEntry> ExamEntry::fromMap(const QJsonObject &map)
{
    ExamEntry e;
    // `correct` goes through readInt, so a value like 2.5 or "2" makes this exam entry fail, and
    // with it the whole detail.
    if (!readText(map, QLatin1StringView("question"), e.question)
        || !readTextList(map, QLatin1StringView("choices"), e.choices)
        || !readInt(map, QLatin1StringView("correct"), e.correct)
        || !readText(map, QLatin1StringView("explain"), e.explain))
        return std::nullopt;
    return e;
}

std::optional<RealExamEntry> RealExamEntry::fromMap(const QJsonObject &map)
{
    RealExamEntry e;
    if (!readText(map, QLatin1StringView("en"), e.en) || !readText(map, QLatin1StringView("cn"), e.cn)
        || !readOptionalText(map, QLatin1StringView("level"), e.level)
        || !readOptionalInt(map, QLatin1StringView("year"), e.year)
        || !readOptionalText(map, QLatin1StringView("type"), e.type))
        return std::nullopt;
    return e;
}

WordDetail WordDetail::fromJson(const QString &text)
{
    // A null QString is also empty, so a NULL column and an empty text both give the empty detail
    // without calling the parser.
    if (text.isEmpty())
        return {};
    return fromJson(text.toUtf8());
}

WordDetail WordDetail::fromJson(const QByteArray &utf8)
{
    if (utf8.isEmpty())
        return {};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
    // A parse error, or a valid document whose top level is an array, gives the empty detail.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    const QJsonObject root = doc.object();

    WordDetail d;
    const QJsonValue mnemonic = root.value(QLatin1StringView("mnemonic"));
    // mnemonic is the only top-level text; a value that is neither a string nor absent, such as a
    // number, rejects the detail.
    if (mnemonic.isString())
        d.mnemonic = mnemonic.toString();
    else if (!detailValueAbsent(mnemonic))
        return {};
    // && evaluates the lists in order and stops at the first failure; `d` is then discarded, so
    // lists already filled never leave this function.
    const bool ok = readEntries(root, QLatin1StringView("definitions"), d.definitions)
        && readEntries(root, QLatin1StringView("sentences"), d.sentences)
        && readEntries(root, QLatin1StringView("synonyms"), d.synonyms)
        && readEntries(root, QLatin1StringView("phrases"), d.phrases)
        && readEntries(root, QLatin1StringView("relWords"), d.relWords)
        && readEntries(root, QLatin1StringView("exams"), d.exams)
        && readEntries(root, QLatin1StringView("realExamSentences"), d.realExamSentences);
    if (!ok)
        return {};
    return d;
}

QString WordDetail::toJson(MissingYear missingYear) const
{
    OrderedJsonWriter w;
    w.beginObject();
    // Each list key is written only when non-empty. fromJson reads a missing key as an empty list,
    // so the content survives a round trip either way.
    if (!definitions.isEmpty()) {
        w.key(u"definitions").beginArray();
        for (const DefinitionEntry &e : definitions) {
            w.beginObject().field(u"pos", e.pos).field(u"tranCn", e.tranCn);
            if (e.tranOther)
                w.field(u"tranOther", *e.tranOther);
            w.endObject();
        }
        w.endArray();
    }
    if (!sentences.isEmpty()) {
        w.key(u"sentences").beginArray();
        for (const BilingualSentence &e : sentences)
            w.beginObject().field(u"en", e.en).field(u"cn", e.cn).endObject();
        w.endArray();
    }
    if (!synonyms.isEmpty()) {
        w.key(u"synonyms").beginArray();
        for (const SynonymGroup &e : synonyms) {
            w.beginObject().field(u"pos", e.pos).field(u"tran", e.tran).key(u"words");
            writeTextList(w, e.words);
            w.endObject();
        }
        w.endArray();
    }
    if (!phrases.isEmpty()) {
        w.key(u"phrases").beginArray();
        for (const PhraseEntry &e : phrases)
            w.beginObject().field(u"en", e.en).field(u"cn", e.cn).endObject();
        w.endArray();
    }
    if (!relWords.isEmpty()) {
        w.key(u"relWords").beginArray();
        for (const RelWordEntry &e : relWords)
            w.beginObject().field(u"pos", e.pos).field(u"word", e.word).field(u"tran", e.tran).endObject();
        w.endArray();
    }
    if (!exams.isEmpty()) {
        w.key(u"exams").beginArray();
        for (const ExamEntry &e : exams) {
            w.beginObject().field(u"question", e.question).key(u"choices");
            writeTextList(w, e.choices);
            w.field(u"correct", e.correct).field(u"explain", e.explain).endObject();
        }
        w.endArray();
    }
    // mnemonic is written between exams and realExamSentences; this position is part of the fixed
    // key order, so moving it changes the stored text of every word.
    if (mnemonic)
        w.field(u"mnemonic", *mnemonic);
    if (!realExamSentences.isEmpty()) {
        w.key(u"realExamSentences").beginArray();
        for (const RealExamEntry &e : realExamSentences) {
            w.beginObject().field(u"en", e.en).field(u"cn", e.cn);
            if (e.level)
                w.field(u"level", *e.level);
            // A set year is always written. With MissingYear::Null a null year is added only when
            // the entry has a level or a type. An entry with just en and cn never gets a year key
            // in either mode.
            if (e.year)
                w.field(u"year", *e.year);
            else if (missingYear == MissingYear::Null && (e.level || e.type))
                w.key(u"year").nullValue();
            if (e.type)
                w.field(u"type", *e.type);
            w.endObject();
        }
        w.endArray();
    }
    w.endObject();
    // The writer's buffer becomes the result; for a detail with nothing set this is "{}".
    return w.take();
}

bool WordDetail::isEmpty() const
{
    // Only emptiness of the lists and presence of mnemonic count: a detail holding one definition
    // with empty pos and tranCn is not empty.
    return definitions.isEmpty() && sentences.isEmpty() && synonyms.isEmpty() && phrases.isEmpty() && relWords.isEmpty()
        && exams.isEmpty() && !mnemonic && realExamSentences.isEmpty();
}

const std::shared_ptr<const WordDetail> &WordDetail::emptyShared()
{
    // A function-local static is built once, on the first call, with initialization the language
    // makes thread-safe. Every caller gets the same pointer, so words without detail share this
    // one object.
    static const std::shared_ptr<const WordDetail> empty = std::make_shared<const WordDetail>();
    return empty;
}
