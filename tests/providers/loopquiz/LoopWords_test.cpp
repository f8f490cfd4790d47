/*
 * Tests LoopWords against a small seeded database. Each source is read in two steps:
 * LoopWords::fetchIds gets the word ids for a LoopSource from the word and review providers, then
 * LoopWords::cards turns those ids into Word cards. The parameterised cases pair a source with the
 * providers' current book and list the sorted words expected. The other tests cover three things:
 * the due-review key is not read as a book, a failed read cancels the fetch, and cards keep the
 * order of the ids asked for.
 */
#include "providers/HolderTest.h"
#include "providers/ReviewProvider.h"
#include "providers/WordProvider.h"
#include "providers/loopquiz/LoopWords.h"
#include "support/FakeClock.h"
#include "support/ParamName.h"

#include <algorithm>
#include <optional>
#include <ostream>

namespace {

// Two books, one word book entry, one remembered, one mastered and one due review.
class LoopWordsTest : public HolderTest
{
protected:
    void SetUp() override
    {
        // The base setup runs before any row is written.
        HolderTest::SetUp();
        execute(QStringLiteral("INSERT INTO book (id, name) VALUES ('CET4_3', 'CET4'), ('CET6_3', 'CET6')"));
        insertWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"), QStringLiteral("CET4_3"),
                   {{QStringLiteral("is_in_wordbook"), 1}});
        insertWord(QStringLiteral("bread"), QStringLiteral("n. 面包"), QStringLiteral("CET4_3"),
                   {{QStringLiteral("is_remembered"), 1}});
        // cloud has both the remembered and the mastered flag, yet the Remembered case expects
        // only bread. So a mastered word stays out of the remembered list.
        insertWord(QStringLiteral("cloud"), QStringLiteral("n. 云"), QStringLiteral("CET4_3"),
                   {{QStringLiteral("is_remembered"), 1}, {QStringLiteral("is_mastered"), 1}});
        insertWord(QStringLiteral("dune"), QStringLiteral("n. 沙丘"), QStringLiteral("CET6_3"));
        // The next review date is 60 seconds before the fake clock's now. That makes eagle's
        // review item due.
        const qint64 due = insertWord(QStringLiteral("eagle"), QStringLiteral("n. 鹰"), QStringLiteral("CET6_3"));
        execute(QStringLiteral("INSERT INTO review_item (word_id, next_review_date) VALUES (?, ?)"),
                {due, clock.nowSecs() - 60});
    }

    // Awaits fetchIds, then cards, and sorts the texts. Only membership is compared here; the
    // order is checked by CardsFollowTheIdsAndLeaveOutRowsThatAreGone.
    QStringList fetched(LoopSource source)
    {
        QStringList texts = textsOf(await(LoopWords::cards(await(LoopWords::fetchIds(source, words, reviews)), words)));
        texts.sort();
        return texts;
    }

    FakeClock clock;
    WordProvider words;
    ReviewProvider reviews;
};

struct SourceCase
{
    const char *name;
    LoopSource source;
    std::optional<QString> currentBook;
    QStringList expected;
};

// gtest calls this to print a parameter, so reports show the case name rather than the struct's
// bytes.
void PrintTo(const SourceCase &c, std::ostream *out)
{
    *out << c.name;
}

class LoopWordsSourceTest : public LoopWordsTest, public ::testing::WithParamInterface<SourceCase>
{
};

TEST_P(LoopWordsSourceTest, SourceReadsItsList)
{
    const SourceCase &c = GetParam();
    words.setCurrentBook(c.currentBook);
    EXPECT_EQ(fetched(c.source), c.expected);
}

const QStringList everyWord = {"apple", "bread", "cloud", "dune", "eagle"};
// An unset book, an empty string and "all" all give every word. CET4_3 gives nothing because each
// of its three words carries a study flag. CET6_3 keeps dune and also eagle, since a review item
// is not a flag. The special keys read the matching lists.
const SourceCase sourceCases[] = {
    {"WordBook", LoopSource::wordBook, std::nullopt, {"apple"}},
    {"DueReviews", LoopSource::review, std::nullopt, {"eagle"}},
    {"Remembered", LoopSource::remembered, std::nullopt, {"bread"}},
    {"Mastered", LoopSource::mastered, std::nullopt, {"cloud"}},
    {"CurrentBookUnset", LoopSource::currentBook, std::nullopt, everyWord},
    {"CurrentBookEmpty", LoopSource::currentBook, QString(), everyWord},
    {"CurrentBookAll", LoopSource::currentBook, QStringLiteral("all"), everyWord},
    {"CurrentBookCatalogueLeavesStudiedOut", LoopSource::currentBook, QStringLiteral("CET4_3"), {}},
    {"CurrentBookOtherCatalogue", LoopSource::currentBook, QStringLiteral("CET6_3"), {"dune", "eagle"}},
    {"CurrentBookWordBook", LoopSource::currentBook, QStringLiteral("wordbook"), {"apple"}},
    {"CurrentBookRemembered", LoopSource::currentBook, QStringLiteral("__review__"), {"bread"}},
    {"CurrentBookMastered", LoopSource::currentBook, QStringLiteral("__mastered__"), {"cloud"}},
};
INSTANTIATE_TEST_SUITE_P(Sources, LoopWordsSourceTest, ::testing::ValuesIn(sourceCases), ParamName());

TEST_F(LoopWordsTest, TheDueReviewKeyIsNeverReadAsABook)
{
    // This word sits in a book whose id equals the due-review key. The review source still returns
    // only eagle.
    insertWord(QStringLiteral("fjord"), QStringLiteral("n. 峡湾"), QStringLiteral("__due_review__"));
    EXPECT_EQ(fetched(LoopSource::review), QStringList({"eagle"}));
}

TEST_F(LoopWordsTest, AFailedReadFailsTheFetch)
{
    // Renaming the table makes the read fail. The fetch reports this by cancelling its future, not
    // by giving an empty list.
    execute(QStringLiteral("ALTER TABLE word RENAME TO word_gone"));
    const QFuture<QList<qint64>> loaded = LoopWords::fetchIds(LoopSource::wordBook, words, reviews);
    ASSERT_TRUE(waitUntil([&] { return loaded.isFinished(); }));
    EXPECT_TRUE(loaded.isCanceled());
}

} // namespace

namespace {

TEST_F(LoopWordsTest, CardsComeLightWithTheirPartsOfSpeech)
{
    // A second word-book entry whose row carries definition JSON with part of speech "n".
    insertWord(QStringLiteral("glade"), QStringLiteral("n. 林间空地"), QStringLiteral("CET6_3"),
               {{QStringLiteral("is_in_wordbook"), 1},
                {QStringLiteral("detail_json"),
                 QStringLiteral("{\"definitions\":[{\"pos\":\"n\",\"tranCn\":\"林间空地\"}]}")}});
    const QList<Word> listed = await(
        LoopWords::cards(await(LoopWords::fetchIds(LoopSource::wordBook, words, reviews)), words));
    ASSERT_EQ(listed.size(), 2);
    // Cards are light: hasDetail stays false even for glade, whose row holds detail JSON. The part
    // of speech is still read from that JSON.
    for (const Word &word : listed)
        EXPECT_FALSE(word.hasDetail) << word.word.toStdString();
    const auto glade = std::find_if(listed.cbegin(), listed.cend(),
                                    [](const Word &word) { return word.word == QStringLiteral("glade"); });
    ASSERT_NE(glade, listed.cend());
    EXPECT_EQ(glade->partOfSpeechChinese(), QStringLiteral("名词"));
}

} // namespace

namespace {

// The cards come in the order of the ids asked for; an id without a row is left out.
TEST_F(LoopWordsTest, CardsFollowTheIdsAndLeaveOutRowsThatAreGone)
{
    words.setCurrentBook(std::nullopt);
    QList<qint64> ids = await(LoopWords::fetchIds(LoopSource::currentBook, words, reviews));
    ASSERT_EQ(ids.size(), 5);
    // The ids are reversed so the requested order differs from the fetched order. Then 999999, an
    // id with no row, goes in at index 2. The cards must skip that id and otherwise follow the
    // list, so it is removed before comparing one by one.
    std::reverse(ids.begin(), ids.end());
    ids.insert(2, 999999);
    const QList<Word> cards = await(LoopWords::cards(ids, words));
    ASSERT_EQ(cards.size(), 5);
    ids.removeAt(2);
    for (qsizetype i = 0; i < cards.size(); ++i)
        EXPECT_EQ(cards.at(i).id, ids.at(i)) << i;
}

} // namespace
