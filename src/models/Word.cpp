/*
 * Converts word rows and maps into Word values and back. fromRow reads a QVariantMap key by key
 * through the RowValues helpers. It accepts several kinds for the time fields, decodes the
 * JSON-text fields and checks every element. Word::fromMap turns a wrong-kind report from those
 * helpers into WordMapError, so callers see one error type. toMap writes back only table columns,
 * as an ordered list of column and value pairs, and toVariantMap copies that list into a map. The
 * part-of-speech helpers share one table mapping English tags to Chinese names.
 */
#include "models/Word.h"

#include "core/Clock.h"
#include "models/RowValues.h"
#include "models/Schema.h"
#include "utils/JsonValues.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

namespace {

// Table columns come from the schema; the rest are keys only maps from
// outside the table carry.
namespace Col {
// Aliases of the Schema names follow the table's columns; the locally spelled keys are read by
// fromRow but never written by toMap.
const QString &id = Schema::Word::id;
const QString &word = Schema::Word::word;
const QString phonetic = QStringLiteral("phonetic");
const QString &definition = Schema::Word::definition;
const QString partOfSpeech = QStringLiteral("part_of_speech");
const QString example = QStringLiteral("example");
const QString &createdAt = Schema::Word::createdAt;
const QString &lastReviewedAt = Schema::Word::lastReviewedAt;
const QString &reviewCount = Schema::Word::reviewCount;
const QString &memoryLevel = Schema::Word::memoryLevel;
const QString &isInWordBook = Schema::Word::isInWordbook;
const QString &isRemembered = Schema::Word::isRemembered;
const QString &isMastered = Schema::Word::isMastered;
const QString &source = Schema::Word::source;
const QString &bookId = Schema::Word::bookId;
const QString &originalBookId = Schema::Word::originalBookId;
const QString updatedAt = QStringLiteral("updated_at");
const QString &dataVersion = Schema::Word::dataVersion;
const QString mnemonic = QStringLiteral("mnemonic");
const QString etymology = QStringLiteral("etymology");
const QString synonyms = QStringLiteral("synonyms");
const QString antonyms = QStringLiteral("antonyms");
const QString collocations = QStringLiteral("collocations");
const QString wordForms = QStringLiteral("word_forms");
const QString examples = QStringLiteral("examples");
const QString nearWords = QStringLiteral("near_words");
const QString &usPhonetic = Schema::Word::usPhonetic;
const QString &ukPhonetic = Schema::Word::ukPhonetic;
const QString &usSpeech = Schema::Word::usSpeech;
const QString &ukSpeech = Schema::Word::ukSpeech;
const QString &detailJson = Schema::Word::detailJson;
} // namespace Col

using RowValues::flag;
using RowValues::intOr;
using RowValues::isAbsent;
using RowValues::isInteger;
using RowValues::isText;
using RowValues::nonNull;
using RowValues::optionalInteger;
using RowValues::optionalText;

// The message names the key and the QVariant's type name, so a row holding text where a number
// belongs reports which column and which kind.
[[noreturn]] void wrongKind(const QString &key, const QVariant &v)
{
    throw WordMapError(QStringLiteral("word: \"%1\" holds a %2 where another kind is expected")
                           .arg(key, QString::fromLatin1(v.typeName()))
                           .toStdString());
}

// An unparsable text gives nullopt, leaving it to each caller whether that fails the word or is
// dropped.
std::optional<QDateTime> parseIso(const QString &text)
{
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid())
        return std::nullopt;
    return dt;
}

// Only the first 40 characters of the bad text go into the message, which keeps it short for a
// long value.
QDateTime requiredIso(const QString &key, const QString &text)
{
    std::optional<QDateTime> dt = parseIso(text);
    if (!dt)
        throw WordMapError(QStringLiteral("word: \"%1\" is not a date-time: %2").arg(key, text.left(40)).toStdString());
    return *dt;
}

QJsonValue decodeJsonText(const QString &key, const QString &text)
{
    const std::optional<QJsonValue> value = JsonValues::decode(text.toUtf8());
    if (!value)
        throw WordMapError(QStringLiteral("word: \"%1\" is not JSON").arg(key).toStdString());
    return *value;
}

// Absent gives nullopt, not an empty list, so a word with no stored synonyms stays distinct from
// one with an empty list; present text must decode to an array of strings such as ["big","large"].
std::optional<QStringList> jsonTextList(const QVariantMap &map, const QString &key)
{
    const std::optional<QString> text = optionalText(map, key);
    if (!text)
        return std::nullopt;
    const QJsonValue decoded = decodeJsonText(key, *text);
    if (!decoded.isArray())
        throw WordMapError(QStringLiteral("word: \"%1\" is not a JSON array").arg(key).toStdString());
    QStringList out;
    for (const QJsonValue element : decoded.toArray()) {
        if (!element.isString())
            throw WordMapError(QStringLiteral("word: \"%1\" holds a non-text element").arg(key).toStdString());
        out.append(element.toString());
    }
    return out;
}

// Built once, on first call, as a function-local static. Most tags appear with and without the
// dot, so "adj" and "adj." both give 形容词; "modal" and "linking" have only the bare form.
const QHash<QString, QString> &posTable()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("n"), QStringLiteral("名词")},         {QStringLiteral("n."), QStringLiteral("名词")},
        {QStringLiteral("vt"), QStringLiteral("及物动词")},    {QStringLiteral("vt."), QStringLiteral("及物动词")},
        {QStringLiteral("vi"), QStringLiteral("不及物动词")},  {QStringLiteral("vi."), QStringLiteral("不及物动词")},
        {QStringLiteral("v"), QStringLiteral("动词")},         {QStringLiteral("v."), QStringLiteral("动词")},
        {QStringLiteral("adj"), QStringLiteral("形容词")},     {QStringLiteral("adj."), QStringLiteral("形容词")},
        {QStringLiteral("adv"), QStringLiteral("副词")},       {QStringLiteral("adv."), QStringLiteral("副词")},
        {QStringLiteral("prep"), QStringLiteral("介词")},      {QStringLiteral("prep."), QStringLiteral("介词")},
        {QStringLiteral("conj"), QStringLiteral("连词")},      {QStringLiteral("conj."), QStringLiteral("连词")},
        {QStringLiteral("pron"), QStringLiteral("代词")},      {QStringLiteral("pron."), QStringLiteral("代词")},
        {QStringLiteral("num"), QStringLiteral("数词")},       {QStringLiteral("num."), QStringLiteral("数词")},
        {QStringLiteral("art"), QStringLiteral("冠词")},       {QStringLiteral("art."), QStringLiteral("冠词")},
        {QStringLiteral("interj"), QStringLiteral("感叹词")},  {QStringLiteral("interj."), QStringLiteral("感叹词")},
        {QStringLiteral("aux"), QStringLiteral("助动词")},     {QStringLiteral("aux."), QStringLiteral("助动词")},
        {QStringLiteral("modal"), QStringLiteral("情态动词")}, {QStringLiteral("linking"), QStringLiteral("连系动词")},
    };
    return table;
}

// An unknown tag comes back unchanged, so "abbr." stays "abbr."; an empty tag stays empty, which
// the callers use to drop it.
QString translatePos(const QString &pos)
{
    return posTable().value(pos, pos);
}

} // namespace

// Both texts must be present text values; otherwise the result is nullopt, which fromRow turns
// into an error.
std::optional<Example> Example::fromMap(const QVariantMap &map)
{
    const QVariant english = map.value(QStringLiteral("english"));
    const QVariant chinese = map.value(QStringLiteral("chinese"));
    if (!isText(english) || !isText(chinese))
        return std::nullopt;
    return Example{english.toString(), chinese.toString()};
}

namespace {

Word fromRow(const QVariantMap &map)
{
    Word w;
    w.id = optionalInteger(map, Col::id);
    w.word = optionalText(map, Col::word).value_or(QString());
    // The first present value among phonetic, us_phonetic and uk_phonetic wins; with none,
    // phonetic keeps its default.
    for (const QString *key : {&Col::phonetic, &Col::usPhonetic, &Col::ukPhonetic}) {
        if (std::optional<QString> text = optionalText(map, *key)) {
            w.phonetic = *text;
            break;
        }
    }
    w.definition = optionalText(map, Col::definition).value_or(QString());
    w.partOfSpeech = optionalText(map, Col::partOfSpeech);
    w.example = optionalText(map, Col::example);

    // An absent creation time takes the clock's present. An integer is milliseconds since the
    // epoch, the form toMap writes. Text must be ISO or it throws, and any other kind throws.
    const QVariant created = map.value(Col::createdAt);
    if (isAbsent(created))
        w.createdAt = Clock::current().now();
    else if (isInteger(created))
        w.createdAt = QDateTime::fromMSecsSinceEpoch(created.toLongLong());
    else if (isText(created))
        w.createdAt = requiredIso(Col::createdAt, created.toString());
    else
        wrongKind(Col::createdAt, created);

    // Here an integer is whole seconds, unlike created_at's milliseconds, matching floorSeconds in
    // toMap. An unreadable date text is dropped to none instead of failing, and an absent value
    // also leaves none.
    const QVariant reviewed = map.value(Col::lastReviewedAt);
    if (isInteger(reviewed))
        w.lastReviewedAt = QDateTime::fromSecsSinceEpoch(reviewed.toLongLong());
    else if (isText(reviewed))
        w.lastReviewedAt = parseIso(reviewed.toString());
    else if (!isAbsent(reviewed))
        wrongKind(Col::lastReviewedAt, reviewed);

    w.reviewCount = intOr(map, Col::reviewCount, 0);
    w.memoryLevel = intOr(map, Col::memoryLevel, 0);
    w.isInWordBook = flag(map, Col::isInWordBook);
    w.isRemembered = flag(map, Col::isRemembered);
    w.isMastered = flag(map, Col::isMastered);
    // Without a source the word counts as "builtin"; without a data version it gets 1.
    w.source = optionalText(map, Col::source).value_or(QStringLiteral("builtin"));
    w.bookId = optionalText(map, Col::bookId);
    w.originalBookId = optionalText(map, Col::originalBookId);
    // updated_at is optional, but text that is present must parse as ISO or the whole word fails.
    if (std::optional<QString> updated = optionalText(map, Col::updatedAt))
        w.updatedAt = requiredIso(Col::updatedAt, *updated);
    w.dataVersion = intOr(map, Col::dataVersion, 1);
    w.mnemonic = optionalText(map, Col::mnemonic);
    w.etymology = optionalText(map, Col::etymology);
    w.synonyms = jsonTextList(map, Col::synonyms);
    w.antonyms = jsonTextList(map, Col::antonyms);
    w.collocations = jsonTextList(map, Col::collocations);

    // Must decode to a JSON object whose values are all strings, such as {"past":"went"}; the QMap
    // keeps the forms sorted by key.
    if (std::optional<QString> text = optionalText(map, Col::wordForms)) {
        const QJsonValue decoded = decodeJsonText(Col::wordForms, *text);
        if (!decoded.isObject())
            throw WordMapError("word: \"word_forms\" is not a JSON object");
        QMap<QString, QString> forms;
        const QJsonObject object = decoded.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!it.value().isString())
                throw WordMapError("word: \"word_forms\" holds a non-text value");
            forms.insert(it.key(), it.value().toString());
        }
        w.wordForms = forms;
    }

    if (std::optional<QString> text = optionalText(map, Col::examples)) {
        const QJsonValue decoded = decodeJsonText(Col::examples, *text);
        if (!decoded.isArray())
            throw WordMapError("word: \"examples\" is not a JSON array");
        QList<Example> list;
        // An element that is not an object, or that lacks either text, fails the word rather than
        // being skipped.
        for (const QJsonValue element : decoded.toArray()) {
            std::optional<Example> example = element.isObject() ? Example::fromMap(element.toObject().toVariantMap())
                                                                : std::nullopt;
            if (!example)
                throw WordMapError("word: an example lacks its two texts");
            list.append(*example);
        }
        w.examples = list;
    }

    w.nearWords = jsonTextList(map, Col::nearWords);
    w.usPhonetic = optionalText(map, Col::usPhonetic);
    w.ukPhonetic = optionalText(map, Col::ukPhonetic);

    // The detail column never fails the word: anything unreadable is empty.
    const QVariant detail = map.value(Col::detailJson);
    // A non-text value, or text that WordDetail::fromJson reads as empty, leaves detail unset. A
    // parsed detail is held through a shared pointer to const, so copies of the word share one
    // detail.
    if (isText(detail)) {
        WordDetail parsed = WordDetail::fromJson(detail.toString());
        if (!parsed.isEmpty())
            w.detail = std::make_shared<const WordDetail>(std::move(parsed));
    }
    return w;
}

} // namespace

Word Word::fromMap(const QVariantMap &map)
{
    // A RowValues::WrongKind raised while reading is rethrown as WordMapError; wrongKind never
    // returns, so no return follows the catch.
    try {
        return fromRow(map);
    } catch (const RowValues::WrongKind &e) {
        wrongKind(e.key, e.value);
    }
}

Word::Columns Word::toMap() const
{
    Columns out;
    // 19 is every pair the function can append: id, word, definition, book, original book, source,
    // two times, two counts, three flags, data version, two phonetics, two speech columns and the
    // detail.
    out.reserve(19);
    // id, original_book_id, last_reviewed_at and detail_json are left out when unset. The
    // phonetics are written as null when absent, and the speech columns are always null.
    if (id)
        out.append({Col::id, *id});
    out.append({Col::word, nonNull(word)});
    out.append({Col::definition, nonNull(definition)});
    // An absent book id is written as empty text rather than left out.
    out.append({Col::bookId, nonNull(bookId.value_or(QString()))});
    if (originalBookId)
        out.append({Col::originalBookId, *originalBookId});
    out.append({Col::source, nonNull(source)});
    // created_at is written in milliseconds and last_reviewed_at in whole seconds, the integer
    // forms fromRow reads back.
    out.append({Col::createdAt, createdAt.toMSecsSinceEpoch()});
    if (lastReviewedAt)
        out.append({Col::lastReviewedAt, RowValues::floorSeconds(*lastReviewedAt)});
    out.append({Col::reviewCount, reviewCount});
    out.append({Col::memoryLevel, memoryLevel});
    out.append({Col::isInWordBook, isInWordBook ? 1 : 0});
    out.append({Col::isRemembered, isRemembered ? 1 : 0});
    out.append({Col::isMastered, isMastered ? 1 : 0});
    out.append({Col::dataVersion, dataVersion});
    out.append({Col::usPhonetic, usPhonetic ? QVariant(*usPhonetic) : QVariant()});
    out.append({Col::ukPhonetic, ukPhonetic ? QVariant(*ukPhonetic) : QVariant()});
    out.append({Col::usSpeech, QVariant()});
    out.append({Col::ukSpeech, QVariant()});
    if (hasDetail)
        out.append({Col::detailJson, detailToJson(*detail)});
    return out;
}

QVariantMap Word::toVariantMap() const
{
    QVariantMap map;
    // A QVariantMap orders the columns by name, so the pair order of toMap is not kept here.
    for (const auto &[column, value] : toMap())
        map.insert(column, value);
    return map;
}

// Only the changes that carry a value replace the copy's field; every other field stays as in this
// word.
Word Word::copyWith(const WordChanges &changes) const
{
    Word copy = *this;
    if (changes.isInWordBook)
        copy.isInWordBook = *changes.isInWordBook;
    if (changes.isMastered)
        copy.isMastered = *changes.isMastered;
    if (changes.isRemembered)
        copy.isRemembered = *changes.isRemembered;
    if (changes.lastReviewedAt)
        copy.lastReviewedAt = *changes.lastReviewedAt;
    if (changes.memoryLevel)
        copy.memoryLevel = *changes.memoryLevel;
    if (changes.originalBookId)
        copy.originalBookId = *changes.originalBookId;
    if (changes.reviewCount)
        copy.reviewCount = *changes.reviewCount;
    return copy;
}

QString Word::partOfSpeechChinese() const
{
    // A stored tag list such as "n., vt" is split on commas, trimmed and translated piece by
    // piece, giving 名词、及物动词; duplicates and unknown tags are kept on this path.
    if (partOfSpeech && !partOfSpeech->isEmpty()) {
        QStringList pieces = partOfSpeech->split(QLatin1Char(','));
        for (QString &piece : pieces)
            piece = translatePos(piece.trimmed());
        return pieces.join(QStringLiteral("、"));
    }
    // Without stored tags the Chinese names come from the detail's definitions, each kept once in
    // first-seen order, so tags n, n. and adj give 名词、形容词.
    QStringList seen;
    for (const DefinitionEntry &d : detail->definitions) {
        const QString chinese = translatePos(d.pos);
        if (!chinese.isEmpty() && !seen.contains(chinese))
            seen.append(chinese);
    }
    return seen.join(QStringLiteral("、"));
}

QString Word::partOfSpeechOfDetail(const QStringList &detailPos)
{
    QStringList kept;
    QStringList seen;
    // Tags are deduplicated by their Chinese meaning, but the first original spelling is kept,
    // trimmed: ["n", "n.", "vt"] gives "n,vt". An empty tag translates to empty and is dropped.
    for (const QString &pos : detailPos) {
        const QString chinese = translatePos(pos);
        if (chinese.isEmpty() || seen.contains(chinese))
            continue;
        seen.append(chinese);
        kept.append(pos.trimmed());
    }
    return kept.join(QLatin1Char(','));
}

// Static so toMap can encode the detail it points to; it only forwards to WordDetail::toJson.
QString Word::detailToJson(const WordDetail &detail)
{
    return detail.toJson();
}
