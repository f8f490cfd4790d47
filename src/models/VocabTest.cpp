/*
 * Decodes and encodes the vocabulary-size test records. Required fields go through
 * JsonRecord::requiredString and requiredInteger. Optional texts and lists default to empty when
 * absent or null, and any other kind throws JsonRecordError. Each record has two writers: toJson
 * builds a QJsonObject, whose keys Qt keeps sorted, while writeTo or toJsonString emits the same
 * keys through OrderedJsonWriter in the stored order, passing the same writer down to nested
 * records.
 */
#include "models/VocabTest.h"

#include "utils/OrderedJsonWriter.h"

#include <QJsonArray>
#include <QJsonValue>

namespace {

namespace Key {
// Every key text is defined once here, so a record's reader and both of its writers cannot drift
// apart.
const QString version = QStringLiteral("version");
const QString totalUnique = QStringLiteral("totalUnique");
const QString levels = QStringLiteral("levels");
const QString nonwords = QStringLiteral("nonwords");
const QString id = QStringLiteral("id");
const QString name = QStringLiteral("name");
const QString book = QStringLiteral("book");
const QString size = QStringLiteral("size");
const QString words = QStringLiteral("words");
const QString w = QStringLiteral("w");
const QString d = QStringLiteral("d");
const QString levelIndex = QStringLiteral("levelIndex");
const QString tested = QStringLiteral("tested");
const QString known = QStringLiteral("known");
const QString vocabulary = QStringLiteral("vocabulary");
const QString tierName = QStringLiteral("tierName");
const QString tierDesc = QStringLiteral("tierDesc");
const QString falseAlarms = QStringLiteral("falseAlarms");
const QString nonwordTotal = QStringLiteral("nonwordTotal");
const QString unknownWords = QStringLiteral("unknownWords");
const QString createdAt = QStringLiteral("createdAt");
} // namespace Key

[[noreturn]] void fail(const QString &what)
{
    throw JsonRecordError(what.toStdString());
}

// Absent and JSON null both mean no value for the optional readers below.
bool testValueAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// A text that defaults to empty when absent; any other kind fails.
QString optionalString(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (testValueAbsent(value))
        return {};
    if (!value.isString())
        fail(QStringLiteral("\"%1\" is not a string").arg(key));
    return value.toString();
}

// A list that defaults to empty when absent; any other kind fails.
QJsonArray optionalArray(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (testValueAbsent(value))
        return {};
    if (!value.isArray())
        fail(QStringLiteral("\"%1\" is not a list").arg(key));
    return value.toArray();
}

// Record must supply a static fromJson taking a QJsonObject. An element that is not an object
// fails the list, and an element's own JsonRecordError passes through unchanged, so one bad level
// fails the whole bank.
template <typename Record> QList<Record> optionalRecords(const QJsonObject &json, const QString &key)
{
    QList<Record> out;
    const QJsonArray array = optionalArray(json, key);
    out.reserve(array.size());
    for (const QJsonValue element : array) {
        if (!element.isObject())
            fail(QStringLiteral("an element of \"%1\" is not an object").arg(key));
        out.append(Record::fromJson(element.toObject()));
    }
    return out;
}

// Every element must be a string; a number or null inside "nonwords" or "unknownWords" throws
// rather than being skipped.
QStringList optionalStrings(const QJsonObject &json, const QString &key)
{
    QStringList out;
    const QJsonArray array = optionalArray(json, key);
    out.reserve(array.size());
    for (const QJsonValue element : array) {
        if (!element.isString())
            fail(QStringLiteral("an element of \"%1\" is not a string").arg(key));
        out.append(element.toString());
    }
    return out;
}

// QDateTime::fromMSecsSinceEpoch gives a local-time value, which is how createdAt is kept.
QDateTime fromEpochMs(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms);
}

} // namespace

VocabBankWord VocabBankWord::fromJson(const QJsonObject &json)
{
    return VocabBankWord{optionalString(json, Key::w), optionalString(json, Key::d)};
}

QJsonObject VocabBankWord::toJson() const
{
    // The QJsonObject orders the keys itself; writeTo below is the writer that keeps w before d.
    return QJsonObject{{Key::w, w}, {Key::d, d}};
}

void VocabBankWord::writeTo(OrderedJsonWriter &writer) const
{
    writer.beginObject().field(Key::w, w).field(Key::d, d).endObject();
}

VocabLevel VocabLevel::fromJson(const QJsonObject &json)
{
    using namespace JsonRecord;
    VocabLevel level;
    level.id = requiredString(json, Key::id);
    level.name = requiredString(json, Key::name);
    level.book = requiredString(json, Key::book);
    // requiredInteger truncates toward zero, so a stored size of 250.9 reads as 250.
    level.size = requiredInteger(json, Key::size);
    level.words = optionalRecords<VocabBankWord>(json, Key::words);
    return level;
}

QJsonObject VocabLevel::toJson() const
{
    QJsonArray wordArray;
    for (const VocabBankWord &word : words)
        wordArray.append(word.toJson());
    return QJsonObject{
        {Key::id, id}, {Key::name, name}, {Key::book, book}, {Key::size, size}, {Key::words, wordArray},
    };
}

void VocabLevel::writeTo(OrderedJsonWriter &writer) const
{
    writer.beginObject().field(Key::id, id).field(Key::name, name).field(Key::book, book).field(Key::size, size);
    writer.key(Key::words).beginArray();
    for (const VocabBankWord &word : words)
        word.writeTo(writer);
    writer.endArray().endObject();
}

QString VocabLevel::toJsonText() const
{
    OrderedJsonWriter writer;
    writeTo(writer);
    return writer.take();
}

VocabBank VocabBank::fromJson(const QJsonObject &json)
{
    using namespace JsonRecord;
    // The format version must be there, but nothing depends on it yet.
    requiredInteger(json, Key::version);
    VocabBank bank;
    bank.totalUnique = requiredInteger(json, Key::totalUnique);
    bank.levels = optionalRecords<VocabLevel>(json, Key::levels);
    bank.nonwords = optionalStrings(json, Key::nonwords);
    return bank;
}

double LevelResult::knownRate() const
{
    // The tested == 0 guard avoids a division by zero: 6 known of 8 tested gives 0.75, and 0 of 0
    // gives 0 rather than NaN.
    return tested == 0 ? 0.0 : double(known) / double(tested);
}

LevelResult LevelResult::fromJson(const QJsonObject &json)
{
    using namespace JsonRecord;
    return LevelResult{requiredInteger(json, Key::levelIndex), requiredInteger(json, Key::tested),
                       requiredInteger(json, Key::known)};
}

QJsonObject LevelResult::toJson() const
{
    return QJsonObject{{Key::levelIndex, levelIndex}, {Key::tested, tested}, {Key::known, known}};
}

void LevelResult::writeTo(OrderedJsonWriter &writer) const
{
    writer.beginObject()
        .field(Key::levelIndex, levelIndex)
        .field(Key::tested, tested)
        .field(Key::known, known)
        .endObject();
}

bool VocabTestResult::isOverclaimed() const
{
    // With no made-up words answered the ratio is 0, so a test without nonwords is never
    // overclaimed. For example, 3 false alarms of 8 give 0.375, at or above 0.35, so the result is
    // true; 2 of 8 give 0.25, so it is false.
    const double ratio = nonwordTotal == 0 ? 0.0 : double(falseAlarms) / double(nonwordTotal);
    return ratio >= 0.35;
}

VocabTestResult VocabTestResult::fromJson(const QJsonObject &json)
{
    using namespace JsonRecord;
    VocabTestResult result;
    // Keys are checked in this order, so the error names the first one that is missing or of the
    // wrong kind.
    result.vocabulary = requiredInteger(json, Key::vocabulary);
    result.tierName = requiredString(json, Key::tierName);
    result.tierDesc = requiredString(json, Key::tierDesc);
    result.falseAlarms = requiredInteger(json, Key::falseAlarms);
    result.nonwordTotal = requiredInteger(json, Key::nonwordTotal);
    result.levels = optionalRecords<LevelResult>(json, Key::levels);
    result.unknownWords = optionalStrings(json, Key::unknownWords);
    // The writers store this time with JsonRecord::toEpochMs, so reading back what they wrote
    // gives the same millisecond count.
    result.createdAt = fromEpochMs(requiredInteger(json, Key::createdAt));
    return result;
}

QJsonObject VocabTestResult::toJson() const
{
    QJsonArray levelArray;
    for (const LevelResult &level : levels)
        levelArray.append(level.toJson());
    return QJsonObject{
        {Key::vocabulary, vocabulary},
        {Key::tierName, tierName},
        {Key::tierDesc, tierDesc},
        {Key::falseAlarms, falseAlarms},
        {Key::nonwordTotal, nonwordTotal},
        {Key::levels, levelArray},
        {Key::unknownWords, QJsonArray::fromStringList(unknownWords)},
        {Key::createdAt, JsonRecord::toEpochMs(createdAt)},
    };
}

// Writes the same keys and values as toJson, but in the stored order rather than Qt's sorted one;
// each level is emitted by LevelResult::writeTo on this same writer.
QString VocabTestResult::toJsonString() const
{
    OrderedJsonWriter writer;
    writer.beginObject()
        .field(Key::vocabulary, vocabulary)
        .field(Key::tierName, tierName)
        .field(Key::tierDesc, tierDesc)
        .field(Key::falseAlarms, falseAlarms)
        .field(Key::nonwordTotal, nonwordTotal);
    writer.key(Key::levels).beginArray();
    for (const LevelResult &level : levels)
        level.writeTo(writer);
    writer.endArray().key(Key::unknownWords).beginArray();
    for (const QString &word : unknownWords)
        writer.value(word);
    // createdAt closes the object, after both lists.
    writer.endArray().field(Key::createdAt, JsonRecord::toEpochMs(createdAt)).endObject();
    return writer.take();
}
