/*
 * Checks BookKeys, which maps book keys to display names and colours and decides which keys are
 * importable. Also checks BookCatalogue, which builds the grouped book cards and their count
 * texts. categories takes a BookCounts and returns four named groups holding sixteen cards. A
 * parameterised suite then checks each card's name, description and colour against BookKeys.
 */
#include "providers/bookselector/BookCatalogue.h"

#include "data/ShippedBooks.h"

#include <gtest/gtest.h>

namespace {

QStringList namesOf(const QList<BookCategory> &categories)
{
    QStringList names;
    for (const BookCategory &category : categories)
        names << category.name;
    return names;
}

// Returns the card whose id equals key, searching groups and then cards in order, or nullptr when
// no card has it.
const BookItem *findItem(const QList<BookCategory> &categories, const QString &key)
{
    for (const BookCategory &category : categories) {
        for (const BookItem &item : category.books) {
            if (item.id == key)
                return &item;
        }
    }
    return nullptr;
}

TEST(BookKeysTest, KnownKeysHaveTheirNameAndColourUnknownOnesFallBack)
{
    EXPECT_EQ(BookKeys::displayName(QStringLiteral("CET4_3")), QStringLiteral("四级词汇"));
    EXPECT_EQ(BookKeys::displayName(QStringLiteral("__mastered__")), QStringLiteral("熟记本"));
    EXPECT_EQ(BookKeys::bookColor(QStringLiteral("KaoYan_2")), QColor(0xEF, 0x44, 0x44));
    EXPECT_EQ(BookKeys::bookColor(QStringLiteral("wordbook")), QColor(0xEC, 0x48, 0x99));

    // An unknown key is shown as itself, and an empty key gives an empty name.
    EXPECT_EQ(BookKeys::displayName(QStringLiteral("proper_nouns")), QStringLiteral("proper_nouns"));
    EXPECT_EQ(BookKeys::displayName(QString()), QString());
    // Any unknown key gets a grey colour, with equal red, green and blue.
    const QColor grey = BookKeys::bookColor(QStringLiteral("no_such_book"));
    EXPECT_EQ(grey.red(), grey.green());
    EXPECT_EQ(grey.green(), grey.blue());
}

TEST(BookKeysTest, OnlyTheShippedBooksAreImportable)
{
    for (const QString &id : ShippedBooks::allBookIds())
        EXPECT_TRUE(BookKeys::isImportable(id)) << id.toStdString();
    // There are exactly 14 shipped ids. The "all" card, the word book and the double-underscore
    // pseudo books are not importable, and neither is an empty key.
    EXPECT_EQ(ShippedBooks::allBookIds().size(), 14);
    for (const QString &key : {QStringLiteral("all"), QStringLiteral("wordbook"), QStringLiteral("__review__"),
                               QStringLiteral("__mastered__"), QStringLiteral("__long_sentence__"), QString()})
        EXPECT_FALSE(BookKeys::isImportable(key)) << key.toStdString();
}

TEST(BookCatalogueTest, InitialsTakeTwoCharactersOfLongerNamesAndOneOfShorterOnes)
{
    // Names of three or more characters give two characters, and shorter names give one. For
    // example "SAT" gives "SA" and "考研" gives "考".
    EXPECT_EQ(BookCatalogue::initials(QStringLiteral("CET4")), QStringLiteral("CE"));
    EXPECT_EQ(BookCatalogue::initials(QStringLiteral("考研")), QStringLiteral("考"));
    EXPECT_EQ(BookCatalogue::initials(QStringLiteral("生词本")), QStringLiteral("生词"));
    EXPECT_EQ(BookCatalogue::initials(QStringLiteral("SAT")), QStringLiteral("SA"));
    EXPECT_EQ(BookCatalogue::initials(QStringLiteral("A")), QStringLiteral("A"));
    EXPECT_EQ(BookCatalogue::initials(QString()), QString());
}

TEST(BookCatalogueTest, CountsBelowOneShowDashes)
{
    // Counts of zero or below show dashes rather than a number.
    EXPECT_EQ(BookCatalogue::countText(0), QStringLiteral("--"));
    EXPECT_EQ(BookCatalogue::countText(-3), QStringLiteral("--"));
    EXPECT_EQ(BookCatalogue::countText(1), QStringLiteral("1词"));
    EXPECT_EQ(BookCatalogue::countText(2607), QStringLiteral("2607词"));
    EXPECT_EQ(BookCatalogue::groupCountText(5), QStringLiteral("5个词库"));
}

TEST(BookCatalogueTest, FourGroupsInOrderWithSixteenCards)
{
    // Empty counts are enough here, because only the group names and card order are checked.
    const QList<BookCategory> categories = BookCatalogue::categories({});
    EXPECT_EQ(namesOf(categories),
              (QStringList{QStringLiteral("中小学"), QStringLiteral("大学英语"), QStringLiteral("出国留学"),
                           QStringLiteral("其他")}));
    QStringList keys;
    for (const BookCategory &category : categories) {
        for (const BookItem &item : category.books)
            keys << item.id;
    }
    EXPECT_EQ(keys,
              (QStringList{QStringLiteral("primary_school"), QStringLiteral("middle_school"),
                           QStringLiteral("high_school"), QStringLiteral("CET4_3"), QStringLiteral("CET6_3"),
                           QStringLiteral("KaoYan_2"), QStringLiteral("TOEFL_2"), QStringLiteral("IELTS_2"),
                           QStringLiteral("SAT_2"), QStringLiteral("GRE_2"), QStringLiteral("GMAT_2"),
                           QStringLiteral("all"), QStringLiteral("wordbook"), QStringLiteral("__review__"),
                           QStringLiteral("__mastered__"), QStringLiteral("__long_sentence__")}));
}

// One card expectation. name becomes the gtest parameter name. key is the card id, and the other
// two fields are the expected UTF-8 texts.
struct CardCase
{
    const char *name;
    const char *key;
    const char *cardName;
    const char *description;
};

// gtest calls this to print the parameter in failure messages instead of dumping the struct's raw
// bytes.
void PrintTo(const CardCase &c, std::ostream *out)
{
    *out << c.name;
}

class BookCardTextTest : public ::testing::TestWithParam<CardCase>
{
};

TEST_P(BookCardTextTest, CardShowsItsNameAndDescription)
{
    const CardCase &c = GetParam();
    const BookItem *item = findItem(BookCatalogue::categories({}), QString::fromUtf8(c.key));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->name, QString::fromUtf8(c.cardName));
    EXPECT_EQ(item->description, QString::fromUtf8(c.description));
    // A card's colour must come from BookKeys::bookColor, so the two never drift apart.
    EXPECT_EQ(item->color, BookKeys::bookColor(item->id));
}

const CardCase cardCases[] = {
    {"PrimarySchool", "primary_school", "小学英语", "3-6年级基础词汇"},
    {"HighSchool", "high_school", "高中英语", "高考大纲词汇"},
    {"Cet4", "CET4_3", "CET4", "四级词汇"},
    {"KaoYan", "KaoYan_2", "考研", "考研词汇"},
    {"Toefl", "TOEFL_2", "TOEFL", "托福考试词汇"},
    {"Sat", "SAT_2", "SAT", "SAT考试词汇"},
    {"Gmat", "GMAT_2", "GMAT", "GMAT考试词汇"},
    {"All", "all", "全部词库", "包含所有词库的单词"},
    {"WordBook", "wordbook", "生词本", "自己添加的生词"},
    {"Review", "__review__", "复习本", "待复习的单词"},
    {"Mastered", "__mastered__", "熟记本", "已掌握的单词"},
    {"LongSentence", "__long_sentence__", "长句记忆", "长文长句收藏"},
};

// Parameter names come from CardCase::name, so every name must be unique and a valid gtest
// identifier.
INSTANTIATE_TEST_SUITE_P(Catalogue, BookCardTextTest, ::testing::ValuesIn(cardCases),
                         [](const ::testing::TestParamInfo<CardCase> &info) { return std::string(info.param.name); });

TEST(BookCatalogueTest, CardsCarryTheCountsOfTheirKeys)
{
    BookCounts counts;
    // Per-book counts fill the shipped cards by key. A book missing from byBook, such as CET6_3,
    // shows 0.
    counts.byBook = {{QStringLiteral("CET4_3"), 2607}, {QStringLiteral("GRE_2"), 7}};
    counts.all = 2614;
    counts.wordBook = 3;
    counts.remembered = 4;
    counts.mastered = 5;
    counts.longSentences = 6;
    const QList<BookCategory> categories = BookCatalogue::categories(counts);
    const auto countOf = [&](const char *key) { return findItem(categories, QString::fromUtf8(key))->wordCount; };
    EXPECT_EQ(countOf("CET4_3"), 2607);
    EXPECT_EQ(countOf("GRE_2"), 7);
    EXPECT_EQ(countOf("CET6_3"), 0);
    EXPECT_EQ(countOf("all"), 2614);
    EXPECT_EQ(countOf("wordbook"), 3);
    // The pseudo cards take their own fields: remembered fills __review__, mastered fills
    // __mastered__ and longSentences fills __long_sentence__.
    EXPECT_EQ(countOf("__review__"), 4);
    EXPECT_EQ(countOf("__mastered__"), 5);
    EXPECT_EQ(countOf("__long_sentence__"), 6);
}

} // namespace
