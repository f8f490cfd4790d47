/*
 * Tests Word's reading of a database row through fromMap, its writing back through toMap as an
 * ordered column list, and copyWith and partOfSpeechChinese. baseRow supplies a full valid row
 * that each test edits, and columnsOf and valueOf read the Word::Columns that toMap returns as
 * name and value pairs in order. FakeClock fixes the time that defaults take. Values of the wrong
 * kind must raise WordMapError naming the key, while unreadable optional texts fall back quietly.
 */
#include "models/Word.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Holds created_at in milliseconds and last_reviewed_at and original_book_id as null QVariants;
// flags are integers 0 or 1, and detail_json holds one definition.
QVariantMap baseRow()
{
    return {
        {QStringLiteral("id"), qint64(7)},
        {QStringLiteral("word"), QStringLiteral("apple")},
        {QStringLiteral("us_phonetic"), QStringLiteral("ˈæpl")},
        {QStringLiteral("uk_phonetic"), QStringLiteral("ˈæpəl")},
        {QStringLiteral("us_speech"), QStringLiteral("apple&type=2")},
        {QStringLiteral("definition"), QStringLiteral("n. 苹果")},
        {QStringLiteral("book_id"), QStringLiteral("CET4_3")},
        {QStringLiteral("source"), QStringLiteral("builtin")},
        {QStringLiteral("created_at"), qint64(1714550400123)},
        {QStringLiteral("last_reviewed_at"), QVariant()},
        {QStringLiteral("review_count"), qint64(3)},
        {QStringLiteral("memory_level"), qint64(2)},
        {QStringLiteral("is_in_wordbook"), qint64(1)},
        {QStringLiteral("is_remembered"), qint64(0)},
        {QStringLiteral("is_mastered"), qint64(0)},
        {QStringLiteral("data_version"), qint64(1)},
        {QStringLiteral("detail_json"), QStringLiteral(R"({"definitions":[{"pos":"n.","tranCn":"苹果"}]})")},
        {QStringLiteral("original_book_id"), QVariant()},
    };
}

// Keeps the order of toMap's columns, which ToMapKeyOrderAndValues compares exactly.
QStringList columnsOf(const Word::Columns &columns)
{
    QStringList names;
    for (const auto &[name, value] : columns)
        names.append(name);
    return names;
}

// Takes the first column with the name; a missing one adds a non-fatal failure and returns an
// invalid QVariant so the test goes on.
QVariant valueOf(const Word::Columns &columns, const QString &name)
{
    for (const auto &[column, value] : columns) {
        if (column == name)
            return value;
    }
    ADD_FAILURE() << "no column " << name.toStdString();
    return {};
}

// The US phonetic wins over the UK one when both are present, and keys absent from the row, such
// as synonyms and part_of_speech, read as nullopt.
TEST(WordTest, ReadsARow)
{
    const Word w = Word::fromMap(baseRow());
    EXPECT_EQ(w.id, 7);
    EXPECT_EQ(w.word, QStringLiteral("apple"));
    EXPECT_EQ(w.phonetic, QStringLiteral("ˈæpl"));
    EXPECT_EQ(w.createdAt.toMSecsSinceEpoch(), 1714550400123);
    EXPECT_FALSE(w.lastReviewedAt.has_value());
    EXPECT_EQ(w.reviewCount, 3);
    EXPECT_EQ(w.memoryLevel, 2);
    EXPECT_TRUE(w.isInWordBook);
    EXPECT_FALSE(w.isRemembered);
    EXPECT_EQ(w.bookId, QStringLiteral("CET4_3"));
    EXPECT_FALSE(w.originalBookId.has_value());
    EXPECT_FALSE(w.partOfSpeech.has_value());
    EXPECT_FALSE(w.synonyms.has_value());
    ASSERT_EQ(w.detail->definitions.size(), 1);
}

// The clock must exist before fromMap runs, since createdAt is expected to equal its now(). An
// empty map gives no id, source "builtin", data version 1 and an empty detail.
TEST(WordTest, EmptyMapTakesDefaultsAndTheCurrentTime)
{
    FakeClock clock(QDateTime(QDate(2024, 3, 2), QTime(8, 30)));
    const Word w = Word::fromMap({});
    EXPECT_FALSE(w.id.has_value());
    EXPECT_EQ(w.word, QString());
    EXPECT_EQ(w.phonetic, QString());
    EXPECT_EQ(w.createdAt, clock.now());
    EXPECT_EQ(w.source, QStringLiteral("builtin"));
    EXPECT_EQ(w.dataVersion, 1);
    EXPECT_FALSE(w.bookId.has_value());
    EXPECT_TRUE(w.detail->isEmpty());
}

// 1714550400000 read as milliseconds and 1714550400 read as seconds must both give the same
// instant.
TEST(WordTest, SecondsAndMillisecondsGiveTheSameInstant)
{
    QVariantMap row = baseRow();
    row[QStringLiteral("created_at")] = qint64(1714550400) * 1000;
    row[QStringLiteral("last_reviewed_at")] = qint64(1714550400);
    const Word w = Word::fromMap(row);
    ASSERT_TRUE(w.lastReviewedAt.has_value());
    EXPECT_EQ(*w.lastReviewedAt, w.createdAt);
}

// toMap writes last_reviewed_at in whole seconds, so 1714550461999 ms becomes 1714550461 and reads
// back as 1714550461000, while created_at keeps its milliseconds, 1714550400123, through the round
// trip.
TEST(WordTest, WritesWholeSecondsAndKeepsMilliseconds)
{
    Word w = Word::fromMap(baseRow());
    w = w.copyWith({.lastReviewedAt = QDateTime::fromMSecsSinceEpoch(1714550461999)});
    const Word::Columns columns = w.toMap();
    EXPECT_EQ(valueOf(columns, QStringLiteral("last_reviewed_at")).toLongLong(), 1714550461);
    EXPECT_EQ(valueOf(columns, QStringLiteral("created_at")).toLongLong(), 1714550400123);

    QVariantMap back;
    for (const auto &[column, value] : columns)
        back.insert(column, value);
    const Word again = Word::fromMap(back);
    EXPECT_EQ(again.lastReviewedAt->toMSecsSinceEpoch(), 1714550461000);
    EXPECT_EQ(again.createdAt.toMSecsSinceEpoch(), 1714550400123);
}

// An unreadable last_reviewed_at reads as nullopt instead of throwing; updated_at with +08:00 is
// the same instant as midnight UTC.
TEST(WordTest, IsoTextTimes)
{
    QVariantMap row = baseRow();
    row[QStringLiteral("created_at")] = QStringLiteral("2024-05-01T10:00:00.250Z");
    row[QStringLiteral("last_reviewed_at")] = QStringLiteral("not a date");
    row[QStringLiteral("updated_at")] = QStringLiteral("2024-05-02T08:00:00+08:00");
    const Word w = Word::fromMap(row);
    EXPECT_EQ(w.createdAt, QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0, 250), Qt::UTC));
    EXPECT_FALSE(w.lastReviewedAt.has_value());
    ASSERT_TRUE(w.updatedAt.has_value());
    EXPECT_EQ(w.updatedAt->toUTC(), QDateTime(QDate(2024, 5, 2), QTime(0, 0), Qt::UTC));
}

// Only the integer 1 is true: 2 and the text "1" both read as false.
TEST(WordTest, FlagsAreTrueOnlyForOne)
{
    QVariantMap row = baseRow();
    row[QStringLiteral("is_remembered")] = qint64(2);
    row[QStringLiteral("is_mastered")] = QStringLiteral("1");
    row[QStringLiteral("is_in_wordbook")] = qint64(1);
    const Word w = Word::fromMap(row);
    EXPECT_FALSE(w.isRemembered);
    EXPECT_FALSE(w.isMastered);
    EXPECT_TRUE(w.isInWordBook);
}

// The UK text is used only when the US value is null; an empty US text is kept, so "uk" is not
// taken.
TEST(WordTest, PhoneticFallsBackToUkThenEmpty)
{
    QVariantMap row = baseRow();
    row[QStringLiteral("us_phonetic")] = QVariant();
    EXPECT_EQ(Word::fromMap(row).phonetic, QStringLiteral("ˈæpəl"));
    row[QStringLiteral("uk_phonetic")] = QVariant();
    EXPECT_EQ(Word::fromMap(row).phonetic, QString());
    row[QStringLiteral("us_phonetic")] = QStringLiteral("");
    row[QStringLiteral("uk_phonetic")] = QStringLiteral("uk");
    EXPECT_EQ(Word::fromMap(row).phonetic, QString()) << "an empty text counts as present";
}

// JSON texts under synonyms, word_forms and examples are decoded into lists, maps and example
// records.
TEST(WordTest, ExtraKeysAreDecoded)
{
    QVariantMap row = baseRow();
    row[QStringLiteral("synonyms")] = QStringLiteral(R"(["fruit","pome"])");
    row[QStringLiteral("word_forms")] = QStringLiteral(R"({"plural":"apples"})");
    row[QStringLiteral("examples")] = QStringLiteral(R"([{"english":"An apple.","chinese":"一个苹果。"}])");
    row[QStringLiteral("part_of_speech")] = QStringLiteral("n.");
    const Word w = Word::fromMap(row);
    EXPECT_EQ(w.synonyms, (QStringList{QStringLiteral("fruit"), QStringLiteral("pome")}));
    ASSERT_TRUE(w.wordForms.has_value());
    EXPECT_EQ(w.wordForms->value(QStringLiteral("plural")), QStringLiteral("apples"));
    ASSERT_TRUE(w.examples.has_value());
    ASSERT_EQ(w.examples->size(), 1);
    EXPECT_EQ(w.examples->at(0).chinese, QStringLiteral("一个苹果。"));
}

struct BadMapCase
{
    const char *name;
    const char *key;
    QVariant value;
};

// Test names show the case name, not the bytes of the struct.
void PrintTo(const BadMapCase &c, std::ostream *os)
{
    *os << c.name;
}

class WordBadMapTest : public ::testing::TestWithParam<BadMapCase>
{
};

// Each case changes one key of a valid row, so the thrown error can only come from that key.
TEST_P(WordBadMapTest, Throws)
{
    QVariantMap row = baseRow();
    row[QString::fromLatin1(GetParam().key)] = GetParam().value;
    EXPECT_THROW(Word::fromMap(row), WordMapError);
}

// The lambda names each instance by its case name, which must hold only letters and digits to be a
// valid test name.
INSTANTIATE_TEST_SUITE_P(WrongKinds, WordBadMapTest,
                         ::testing::Values(BadMapCase{"NumberUnderWord", "word", qint64(5)},
                                           BadMapCase{"TextUnderReviewCount", "review_count", QStringLiteral("3")},
                                           BadMapCase{"SynonymsNotArray", "synonyms", QStringLiteral(R"({"a":1})")},
                                           BadMapCase{"SynonymsNotJson", "synonyms", QStringLiteral("[oops")},
                                           BadMapCase{"ExampleWithoutTexts", "examples",
                                                      QStringLiteral(R"([{"english":"x"}])")},
                                           BadMapCase{"CreatedAtNotDate", "created_at", QStringLiteral("yesterday")},
                                           BadMapCase{"UpdatedAtNotDate", "updated_at", QStringLiteral("soon")}),
                         [](const auto &info) { return std::string(info.param.name); });

// The message quotes the key and the Qt type name found under it.
TEST(WordTest, WrongKindErrorNamesTheKey)
{
    QVariantMap row = baseRow();
    row[QStringLiteral("review_count")] = QStringLiteral("3");
    try {
        Word::fromMap(row);
        FAIL() << "a text under review_count was read";
    } catch (const WordMapError &e) {
        EXPECT_STREQ(e.what(), "word: \"review_count\" holds a QString where another kind is expected");
    }
}

// A broken detail_json does not throw: it reads as an empty detail and is written back as "{}".
TEST(WordTest, BrokenDetailReadsEmptyAndWritesBraces)
{
    QVariantMap row = baseRow();
    row[QStringLiteral("detail_json")] = QStringLiteral("{not json");
    const Word w = Word::fromMap(row);
    EXPECT_TRUE(w.detail->isEmpty());
    EXPECT_EQ(valueOf(w.toMap(), QStringLiteral("detail_json")).toString(), QStringLiteral("{}"));
}

// Flags are written as integers 1 and 0, and the column list holds no updated_at.
TEST(WordTest, ToMapKeyOrderAndValues)
{
    Word w = Word::fromMap(baseRow());
    w = w.copyWith(
        {.lastReviewedAt = QDateTime::fromSecsSinceEpoch(1714550500), .originalBookId = QStringLiteral("CET4_3")});
    const Word::Columns columns = w.toMap();
    EXPECT_EQ(columnsOf(columns),
              (QStringList{"id", "word", "definition", "book_id", "original_book_id", "source", "created_at",
                           "last_reviewed_at", "review_count", "memory_level", "is_in_wordbook", "is_remembered",
                           "is_mastered", "data_version", "us_phonetic", "uk_phonetic", "us_speech", "uk_speech",
                           "detail_json"}));
    EXPECT_EQ(valueOf(columns, QStringLiteral("is_in_wordbook")), QVariant(1));
    EXPECT_EQ(valueOf(columns, QStringLiteral("is_mastered")), QVariant(0));
    EXPECT_FALSE(valueOf(columns, QStringLiteral("us_speech")).isValid());
    EXPECT_EQ(valueOf(columns, QStringLiteral("detail_json")).toString(),
              QStringLiteral(R"({"definitions":[{"pos":"n.","tranCn":"苹果"}]})"));
}

// A default Word writes no id, original_book_id or last_reviewed_at column at all, but book_id is
// an empty non-null text.
TEST(WordTest, ToMapLeavesOutAbsentIdAndGivesEmptyBook)
{
    Word w;
    w.word = QStringLiteral("new");
    const Word::Columns columns = w.toMap();
    const QStringList names = columnsOf(columns);
    EXPECT_FALSE(names.contains(QStringLiteral("id")));
    EXPECT_FALSE(names.contains(QStringLiteral("original_book_id")));
    EXPECT_FALSE(names.contains(QStringLiteral("last_reviewed_at")));
    const QVariant book = valueOf(columns, QStringLiteral("book_id"));
    EXPECT_EQ(book.toString(), QStringLiteral(""));
    EXPECT_FALSE(book.toString().isNull()) << "must bind as text, not NULL";
    EXPECT_FALSE(valueOf(columns, QStringLiteral("us_phonetic")).isValid());
}

// A nullopt in the update means keep, so it cannot clear lastReviewedAt; the copy shares the same
// detail object rather than a new one.
TEST(WordTest, CopyWithReplacesOnlyGivenValuesAndSharesDetail)
{
    const Word w = Word::fromMap(baseRow()).copyWith({.lastReviewedAt = QDateTime::fromSecsSinceEpoch(100)});
    const Word copy = w.copyWith({.isRemembered = true});
    EXPECT_TRUE(copy.isRemembered);
    EXPECT_EQ(copy.detail.get(), w.detail.get());
    EXPECT_EQ(copy.word, w.word);
    EXPECT_EQ(copy.reviewCount, w.reviewCount);
    EXPECT_EQ(copy.lastReviewedAt, w.lastReviewedAt);
    const Word unchanged = copy.copyWith({.lastReviewedAt = std::nullopt, .originalBookId = std::nullopt});
    EXPECT_EQ(unchanged.lastReviewedAt, w.lastReviewedAt);
}

struct PosCase
{
    const char *name;
    std::optional<QString> partOfSpeech;
    QStringList definitionPos;
    QString expected;
};

void PrintTo(const PosCase &c, std::ostream *os)
{
    *os << c.name;
}

class PartOfSpeechTest : public ::testing::TestWithParam<PosCase>
{
};

// Each given part of speech becomes one definition of a fresh detail, so the fallback path reads
// them in order.
TEST_P(PartOfSpeechTest, Translates)
{
    Word w;
    w.partOfSpeech = GetParam().partOfSpeech;
    auto detail = std::make_shared<WordDetail>();
    for (const QString &pos : GetParam().definitionPos)
        detail->definitions.append({pos, QStringLiteral("义"), std::nullopt});
    w.detail = detail;
    EXPECT_EQ(w.partOfSpeechChinese(), GetParam().expected);
}

// A comma list is split, trimmed and mapped part by part, with unknown parts kept as written and
// matching case-sensitive; a non-empty field wins over the definitions; an empty or absent field
// falls back to them, where "n." and "n" both give 名词 once and an empty part of speech is skipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, PartOfSpeechTest,
    ::testing::Values(
        PosCase{"CommaList", QStringLiteral("n., vt"), {}, QStringLiteral("名词、及物动词")},
        PosCase{"UnknownStays", QStringLiteral("adj.,abbr."), {}, QStringLiteral("形容词、abbr.")},
        PosCase{"CaseSensitive", QStringLiteral("N."), {}, QStringLiteral("N.")},
        PosCase{"FieldWinsOverDetail", QStringLiteral("modal"), {QStringLiteral("n.")}, QStringLiteral("情态动词")},
        PosCase{"FromDefinitionsDeduplicated",
                std::nullopt,
                {QStringLiteral("n."), QStringLiteral("n"), QStringLiteral("vt."), QStringLiteral("")},
                QStringLiteral("名词、及物动词")},
        PosCase{
            "EmptyFieldUsesDefinitions", QStringLiteral(""), {QStringLiteral("linking")}, QStringLiteral("连系动词")},
        PosCase{"Nothing", std::nullopt, {}, QString()}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
