/*
 * Checks the shipped word books and the lemma map against the catalogue. Each book's file must
 * parse to the catalogue's expected entry count with non-empty, unrepeated head words, and those
 * counts must add up to a fixed total. Importing every book into a test database must record that
 * count per book. Each ladder book must keep at least a tenth of its words after de-duplication,
 * and the kept words must match the ladder's distinct words. Tests that read generated files skip
 * when those files are absent.
 */
#include "ShippedBookLines.h"

#include "core/AppPaths.h"
#include "data/BookImporter.h"
#include "data/NdjsonWordParser.h"
#include "data/WordLists.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

// Checks the word data that ships with the app against the catalogue.

namespace {

// Turns the catalogue's relative shipped path into a file path through AppPaths::asset.
QString shippedFile(const BookInfo &book)
{
    return AppPaths::asset(book.shippedPath);
}

class ShippedBookTest : public ::testing::TestWithParam<BookInfo>
{
};

// Repeats are found by exact, case-sensitive comparison, so "Run" and "run" both pass. A head word
// made only of blanks fails the emptiness check because it is trimmed first.
TEST_P(ShippedBookTest, HasItsExpectedEntriesWithDistinctHeadWords)
{
    const BookInfo &book = GetParam();
    QFile file(shippedFile(book));
    if (!file.exists())
        GTEST_SKIP() << "shipped book not generated yet: " << book.shippedPath.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<ParsedWordEntry> entries = NdjsonWordParser::parse(file.readAll());
    EXPECT_EQ(entries.size(), book.expectedEntries);

    QSet<QString> seen;
    for (const ParsedWordEntry &entry : entries) {
        EXPECT_FALSE(entry.headWord.trimmed().isEmpty()) << "empty head word in " << book.id.toStdString();
        EXPECT_FALSE(seen.contains(entry.headWord)) << "repeated head word " << entry.headWord.toStdString();
        seen.insert(entry.headWord);
    }
}

// Each test is named by its book id, so ids must be unique and made only of letters, digits and
// underscores, as in "CET4_3".
INSTANTIATE_TEST_SUITE_P(Catalogue, ShippedBookTest, ::testing::ValuesIn(ShippedBooks::catalogue()),
                         [](const auto &info) { return info.param.id.toStdString(); });

// The 54358 total appears again in the import test's done count, so a change to any book's
// expectedEntries needs both constants updated.
TEST(ShippedBooksTest, ExpectedEntriesAddUpToTheReportTotal)
{
    int total = 0;
    for (const BookInfo &book : ShippedBooks::catalogue())
        total += book.expectedEntries;
    EXPECT_EQ(total, 54358);
    EXPECT_EQ(ShippedBooks::totalWordCount(), total);
}

using ShippedBooksImportTest = DatabaseTest;

TEST_F(ShippedBooksImportTest, EveryBookImportsWithItsExpectedCount)
{
    if (!allShippedBooksPresent())
        GTEST_SKIP() << "shipped books not generated yet";
    BookImporter importer(db);
    // All catalogue books are imported in one call and awaited with a limit of 120000. failedIds,
    // joined with commas, names the books that failed.
    const ImportOutcome outcome = await(importer.importBookIds(ShippedBooks::allBookIds()), 120000);
    EXPECT_TRUE(outcome.allSucceeded()) << outcome.failedIds.join(QLatin1Char(',')).toStdString();
    // done must equal the catalogue total, one count per imported word across all books.
    EXPECT_EQ(outcome.done, 54358);
    for (const BookInfo &book : ShippedBooks::catalogue()) {
        EXPECT_EQ(scalar(QStringLiteral("SELECT word_count FROM book WHERE id = ?"), {book.id}).toInt(),
                  book.expectedEntries)
            << book.id.toStdString();
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM word WHERE book_id = ?"), {book.id}).toInt(),
                  book.expectedEntries)
            << book.id.toStdString();
    }
}

// The books of the study level ladder, lowest first.
const char *const ladderBooks[] = {"primary_school", "middle_school", "high_school", "CET4_3", "CET6_3", "KaoYan_2",
                                   "TOEFL_2",        "IELTS_2",       "SAT_2",       "GRE_2",  "GMAT_2"};

// With de-duplication a book may lose words found in lower books, but it must keep at least a
// tenth of them: own * 10 >= all, so a book of 300 words must keep at least 30.
TEST_F(ShippedBooksImportTest, EveryLadderBookKeepsATenthOfItsWordsWithDeduplication)
{
    if (!allShippedBooksPresent())
        GTEST_SKIP() << "shipped books not generated yet";
    BookImporter importer(db);
    ASSERT_TRUE(await(importer.importBookIds(ShippedBooks::allBookIds()), 120000).allSucceeded());

    QStringList placeholders;
    QVariantList ladder;
    int kept = 0;
    for (const char *key : ladderBooks) {
        const QString id = QString::fromLatin1(key);
        const qsizetype all = await(WordLists::getWordsByBook(id, false)).size();
        const qsizetype own = await(WordLists::getWordsByBook(id, true)).size();
        ASSERT_GT(all, 0) << key;
        EXPECT_GE(own * 10, all) << key << ": " << own << " of " << all << " words left with de-duplication";
        // kept adds up the de-duplicated counts, and placeholders and ladder grow in step to build
        // the IN clause below.
        kept += static_cast<int>(own);
        placeholders << QStringLiteral("?");
        ladder << id;
    }
    // Each word of the ladder is studied once, in the lowest book that has it.
    const int distinct = scalar(QStringLiteral("SELECT COUNT(DISTINCT LOWER(word)) FROM word WHERE book_id IN (%1)")
                                    .arg(placeholders.join(u',')),
                                ladder)
                             .toInt();
    // If "apple" is in both primary_school and CET4_3, it adds one to kept and one to distinct. A
    // word kept in two books, or kept in none, makes the two counts differ.
    EXPECT_EQ(kept, distinct);
}

// The first four rules must be the suffixes ing, ed, ness and ly in that order, each with an empty
// replace string, so each rule only strips its suffix.
TEST(ShippedLemmaMapTest, StartsWithTheFourSuffixRulesAndKnowsWent)
{
    QFile file(AppPaths::asset(QStringLiteral("assets/dict/lemma_map.json")));
    if (!file.exists())
        GTEST_SKIP() << "lemma map not shipped yet";
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    ASSERT_TRUE(doc.isObject());
    const QJsonArray rules = doc.object().value(QStringLiteral("rules")).toArray();
    // Checking that there are at least four rules keeps rules.at(i) within range in the loop
    // below.
    ASSERT_GE(rules.size(), 4);
    const char *suffixes[] = {"ing", "ed", "ness", "ly"};
    for (int i = 0; i < 4; ++i) {
        const QJsonObject rule = rules.at(i).toObject();
        EXPECT_EQ(rule.value(QStringLiteral("suffix")).toString(), QString::fromLatin1(suffixes[i])) << "rule " << i;
        EXPECT_TRUE(rule.value(QStringLiteral("replace")).isString()) << "rule " << i;
        // isString is checked separately because a missing replace would also give an empty string
        // from toString.
        EXPECT_EQ(rule.value(QStringLiteral("replace")).toString(), QString()) << "rule " << i;
    }
    EXPECT_EQ(doc.object().value(QStringLiteral("irregular")).toObject().value(QStringLiteral("went")).toString(),
              QStringLiteral("go"));
}

// The search shows a table base in front of the word itself, so the table
// must lead forms to their base and leave alone words that only look like one.
TEST(ShippedLemmaMapTest, LeadsFormsToTheirBaseAndLeavesLookAlikesOut)
{
    QFile file(AppPaths::asset(QStringLiteral("assets/dict/lemma_map.json")));
    if (!file.exists())
        GTEST_SKIP() << "lemma map not shipped yet";
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The parse error is not checked here: a malformed file gives an empty object and fails the
    // isEmpty assertion instead.
    const QJsonObject irregular =
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("irregular")).toObject();
    ASSERT_FALSE(irregular.isEmpty());

    const std::pair<const char *, const char *> forms[] = {
        {"running", "run"}, {"apples", "apple"}, {"studies", "study"},  {"women", "woman"},
        {"went", "go"},     {"larger", "large"}, {"children", "child"},
    };
    // A form that is missing from the table reads as an empty string, which fails the comparison.
    for (const auto &[form, base] : forms)
        EXPECT_EQ(irregular.value(QLatin1String(form)).toString(), QLatin1String(base)) << form;

    // These words end like inflected forms (-s, -ing, -er, -ed) but are base words themselves, so
    // none of them may appear as a key.
    const char *const lookAlikes[] = {"news",   "his",    "its",     "as",        "number", "station", "mother",
                                      "corner", "flower", "evening", "apartment", "bed",    "seed",    "offer"};
    for (const char *word : lookAlikes)
        EXPECT_FALSE(irregular.contains(QLatin1String(word)))
            << word << " -> " << irregular.value(QLatin1String(word)).toString().toStdString();
}

} // namespace
