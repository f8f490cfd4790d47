#include "HolderTest.h"
#include "core/SecretStore.h"
#include "data/DailyRecords.h"
#include "data/ReviewRecords.h"
#include "data/WordLists.h"
#include "providers/ReviewProvider.h"
#include "services/SyncService.h"
#include "support/FakeClock.h"
#include "support/TestDatabase.h"

#include <QSignalSpy>

#include <ostream>

namespace {

constexpr qint64 day = 24 * 60 * 60;

class ReviewProviderTest : public HolderTest
{
protected:
    qint64 addWord(const char *text)
    {
        return insertWord(QString::fromUtf8(text), QStringLiteral("x"), QStringLiteral("CET4_3"));
    }
    // A review record due `dueInSecs` from now (negative: overdue).
    void addRecord(qint64 wordId, qint64 dueInSecs, int interval = 1, double ease = 2.5, int repetitions = 0)
    {
        execute(QStringLiteral(
                    "INSERT INTO review_item (word_id, next_review_date, interval_days, ease_factor, repetitions) "
                    "VALUES (?, ?, ?, ?, ?)"),
                {wordId, clock.nowSecs() + dueInSecs, interval, ease, repetitions});
    }
    // A record whose word no longer exists, as an older file may hold.
    void addOrphanRecord(qint64 wordId)
    {
        const qint64 due = clock.nowSecs() - 60;
        await(db->run([wordId, due](SqlConnection &c) {
            c.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
            c.execute(
                QStringLiteral(
                    "INSERT INTO review_item (word_id, next_review_date, interval_days, ease_factor, repetitions) "
                    "VALUES (?, ?, 1, 2.5, 0)"),
                {wordId, due});
            c.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        }));
    }
    Word stored(qint64 id) { return await(WordLists::getWordById(id)).value(); }
    ReviewItem record(qint64 wordId) { return await(ReviewRecords::getReviewItemByWordId(wordId)).value(); }
    int recordCount() { return scalar(QStringLiteral("SELECT COUNT(*) FROM review_item")).toInt(); }
    // A long queue: `count` words (w0000, w0001 ...) whose records were made
    // in an order of their own (every third word first, then the others
    // backwards), a tenth of them not due yet and records whose word is gone
    // among them. Gives the words the queue is to show, as a look-up of each
    // due record's word in record order gives them.
    QStringList fillLongQueue(int count)
    {
        execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                               "INSERT INTO word (word, definition, book_id, created_at) "
                               "SELECT printf('w%04d', i), 'x', 'CET4_3', 1714557600000 FROM n"),
                {count});
        const QList<qint64> ids = [&] {
            QList<qint64> all;
            for (const Row &row : query(QStringLiteral("SELECT id FROM word ORDER BY id")))
                all << row.value(QStringLiteral("id")).toLongLong();
            return all;
        }();
        QList<qint64> order;
        for (qsizetype i = 0; i < ids.size(); i += 3)
            order << ids.at(i);
        for (qsizetype i = ids.size() - 1; i >= 0; --i) {
            if (i % 3 != 0)
                order << ids.at(i);
        }
        for (qsizetype i = 0; i < order.size(); ++i) {
            addRecord(order.at(i), i % 10 == 7 ? day : -60 - i);
            if (i % 400 == 5)
                addOrphanRecord(900000 + i);
        }
        QStringList expected;
        for (const ReviewItem &item : await(ReviewRecords::getDueReviewItems())) {
            if (const auto word = await(WordLists::getWordById(item.wordId)))
                expected << word->word;
        }
        return expected;
    }
    bool settle()
    {
        return waitUntil([&] { return !provider.isLoading(); });
    }

    FakeClock clock;
    ReviewProvider provider;
    QSignalSpy changed{&provider, &ReviewProvider::changed};
    QSignalSpy syncs{&SyncService::instance(), &SyncService::uploadScheduled};
};

} // namespace

TEST_F(ReviewProviderTest, LoadSkipsRecordsWhoseWordIsGoneButTheCountKeepsThem)
{
    const qint64 apple = addWord("apple");
    const qint64 bear = addWord("bear");
    const qint64 later = addWord("later");
    addRecord(apple, -day);
    addOrphanRecord(9999);
    addRecord(bear, 0);
    addRecord(later, 60);

    QList<bool> loadingSeen;
    QObject::connect(&provider, &ReviewProvider::changed, &provider, [&] { loadingSeen.append(provider.isLoading()); });
    await(provider.loadDueReviews());
    EXPECT_EQ(textsOf(provider.dueWords()), texts({"apple", "bear"}));
    EXPECT_EQ(provider.currentIndex(), 0);
    EXPECT_EQ(provider.currentWord()->word, QStringLiteral("apple"));
    EXPECT_EQ(loadingSeen, (QList<bool>{true, false}));
    EXPECT_EQ(provider.dueCount(), 2);
    EXPECT_EQ(await(provider.pendingReviewCount()), 3);
}

namespace {

// Events delivered through the interface thread's queue (a future's
// continuation, a queued call) while installed.
class QueuedCalls : public QObject
{
public:
    QueuedCalls() { QCoreApplication::instance()->installEventFilter(this); }
    ~QueuedCalls() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MetaCall)
            ++count;
        return false;
    }
};

} // namespace

// The queue as the records give it, however long: the same words in the same
// order as a look-up of each due record's word; it comes in a few trips
// through the interface thread, not one per word, and the first card shows
// before the rest is read.
TEST_F(ReviewProviderTest, ALongQueueIsTheDueRecordsWordsInRecordOrderReadInAFewTrips)
{
    const QStringList expected = fillLongQueue(2300);
    ASSERT_GT(expected.size(), 2050);

    QList<qsizetype> shownFirst;
    QObject::connect(&provider, &ReviewProvider::changed, &provider, [&] {
        if (!provider.isLoading() && shownFirst.isEmpty())
            shownFirst.append(provider.dueWords().size());
    });
    QueuedCalls trips;
    await(provider.loadDueReviews());
    EXPECT_LE(trips.count, 12) << "a trip through the interface thread per word";
    EXPECT_EQ(textsOf(provider.dueWords()), expected);
    EXPECT_EQ(provider.currentIndex(), 0);
    EXPECT_EQ(provider.dueCount(), expected.size());
    ASSERT_EQ(shownFirst.size(), 1);
    EXPECT_LT(shownFirst.first(), 100) << "the first card waited for every word";

    // The loop quiz's list: the same words.
    EXPECT_EQ(textsOf(await(provider.fetchDueWords())), expected);
}

// A long queue shows its first card before it is counted; the count comes
// next, before the rest of the words, and is never a number but the whole
// queue's.
TEST_F(ReviewProviderTest, ALongQueuesFirstCardComesBeforeItsCountAndTheCountBeforeTheRest)
{
    const QStringList expected = fillLongQueue(2300);
    struct Seen
    {
        qsizetype read;
        int count;
        bool hasWord;
    };
    QList<Seen> seen;
    QObject::connect(&provider, &ReviewProvider::changed, &provider, [&] {
        if (!provider.isLoading())
            seen.append({provider.dueWords().size(), provider.dueCount(), provider.currentWord().has_value()});
    });
    await(provider.loadDueReviews());
    ASSERT_GE(seen.size(), 2);
    EXPECT_TRUE(seen.at(0).hasWord);
    EXPECT_LT(seen.at(0).read, expected.size());
    EXPECT_EQ(seen.at(0).count, -1) << "the first card waited for the count";
    EXPECT_EQ(seen.at(1).read, seen.at(0).read) << "the count came after a later page";
    EXPECT_EQ(seen.at(1).count, expected.size());
    for (const Seen &each : seen.mid(1))
        EXPECT_EQ(each.count, expected.size());
    EXPECT_EQ(provider.dueCount(), expected.size());
    EXPECT_EQ(textsOf(provider.dueWords()), expected);
}

// Moving past the last word read while the rest is on its way waits for it,
// and counts it among the whole queue meanwhile.
TEST_F(ReviewProviderTest, MovingPastTheWordsReadSoFarWaitsForTheRest)
{
    const QStringList expected = fillLongQueue(300);
    bool moved = false;
    QObject::connect(&provider, &ReviewProvider::changed, &provider, [&] {
        if (provider.isLoading() || moved || provider.dueCount() < 0)
            return;
        moved = true;
        const qsizetype read = provider.dueWords().size();
        ASSERT_LT(read, expected.size());
        EXPECT_EQ(provider.dueCount(), expected.size());
        for (qsizetype i = 0; i < read; ++i)
            provider.skipWord();
        EXPECT_EQ(provider.currentIndex(), read - 1);
        EXPECT_FALSE(provider.isLoading()) << "the list was read again";
    });
    auto loaded = provider.loadDueReviews();
    await(loaded);
    ASSERT_TRUE(moved);
    ASSERT_TRUE(provider.currentWord());
    EXPECT_EQ(provider.currentIndex(), 50);
    EXPECT_EQ(provider.currentWord()->word, expected.at(50));
    EXPECT_EQ(textsOf(provider.dueWords()), expected);
}

// Past the last word read, while the next page is read, no word is current:
// the word answered cannot be answered again, and a second press does not
// move twice. The move is made as soon as the next page is in.
TEST_F(ReviewProviderTest, AMovePastTheWordsReadLeavesNoWordToAnswerUntilTheNextPage)
{
    const QStringList expected = fillLongQueue(2300);
    qsizetype firstPage = -1;
    std::optional<Word> whileWaiting;
    QObject::connect(&provider, &ReviewProvider::changed, &provider, [&] {
        if (provider.isLoading() || firstPage >= 0)
            return;
        firstPage = provider.dueWords().size();
        ASSERT_LT(firstPage, expected.size());
        while (provider.currentIndex() < firstPage - 1)
            provider.skipWord();
        provider.skipWord();
        whileWaiting = provider.currentWord();
        EXPECT_TRUE(provider.waitsForNextWord());
        provider.skipWord();
    });
    auto loaded = provider.loadDueReviews();
    ASSERT_TRUE(waitUntil([&] { return firstPage >= 0; }));
    EXPECT_FALSE(whileWaiting) << "the word already answered is still there to be answered";
    ASSERT_TRUE(waitUntil([&] { return provider.currentWord().has_value(); }));
    EXPECT_FALSE(provider.waitsForNextWord());
    EXPECT_EQ(provider.currentIndex(), firstPage);
    EXPECT_EQ(provider.currentWord()->word, expected.at(firstPage));
    await(loaded);
    EXPECT_EQ(textsOf(provider.dueWords()), expected);
}

// A whole session over a long queue: every due word comes once, in record
// order, across the pages, while the first words are rated as the later
// pages are read; the rated words leave the queue and every other stays.
TEST_F(ReviewProviderTest, ASessionOverALongQueueShowsEveryDueWordOnceAndRatingsLoseNothing)
{
    const QStringList expected = fillLongQueue(2300);
    constexpr int rated = 100;
    ASSERT_GT(expected.size(), 2050);
    provider.loadDueReviews();
    QStringList shown;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // The first word shows before the queue is counted.
        ASSERT_TRUE(waitUntil([&] { return provider.currentWord().has_value() && provider.dueCount() >= 0; }))
            << "at word " << i;
        const Word word = *provider.currentWord();
        shown << word.word;
        EXPECT_EQ(provider.dueCount(), expected.size()) << "at word " << i;
        if (i == expected.size() - 1)
            break;
        if (i < rated)
            await(provider.markAsRemembered(word, 4));
        else
            provider.skipWord();
    }
    EXPECT_EQ(shown, expected);
    ASSERT_TRUE(settle());

    // Past the last word the queue is read again: the skipped words are
    // still due, the rated ones are not.
    provider.skipWord();
    EXPECT_TRUE(provider.isLoading());
    await(provider.loadDueReviews());
    EXPECT_EQ(textsOf(provider.dueWords()), expected.mid(rated));
}

TEST_F(ReviewProviderTest, FailedLoadLeavesAnEmptyList)
{
    const qint64 apple = addWord("apple");
    addRecord(apple, -60);
    await(provider.loadDueReviews());
    ASSERT_EQ(provider.dueWords().size(), 1);
    execute(QStringLiteral("ALTER TABLE review_item RENAME TO review_gone"));

    auto loaded = provider.loadDueReviews();
    await(loaded);
    EXPECT_FALSE(loaded.isCanceled());
    EXPECT_TRUE(provider.dueWords().isEmpty());
    EXPECT_FALSE(provider.currentWord());
    EXPECT_FALSE(provider.isLoading());
    EXPECT_TRUE(await(provider.fetchDueWords()).isEmpty());
}

// ----- ratings -----

namespace {

struct RatingCase
{
    const char *name;
    // The record before the rating; none: the word has no record yet.
    std::optional<ReviewItem> before;
    int quality;
    int interval;
    double ease;
    int repetitions;
    int memoryLevel;
};

void PrintTo(const RatingCase &c, std::ostream *os)
{
    *os << c.name;
}

ReviewItem scheduled(int interval, double ease, int repetitions)
{
    ReviewItem item;
    item.interval = interval;
    item.easeFactor = ease;
    item.repetitions = repetitions;
    return item;
}

class ReviewRatingTest : public ReviewProviderTest, public ::testing::WithParamInterface<RatingCase>
{
};

const RatingCase ratingCases[] = {
    {"WordWithoutRecordRatedGood", std::nullopt, 4, 1, 2.5, 1, 1},
    {"SecondSuccessWaitsSixDays", scheduled(1, 2.5, 1), 5, 6, 2.5, 2, 2},
    {"ThirdSuccessGrowsByTheEase", scheduled(6, 2.5, 2), 3, 15, 2.36, 3, 3},
    {"LapseStartsOver", scheduled(15, 2.36, 3), 2, 1, 2.04, 0, 0},
    {"MemoryLevelStopsAtFour", scheduled(15, 2.5, 4), 5, 38, 2.5, 5, 4},
};

} // namespace

TEST_P(ReviewRatingTest, RatingStoresTheSchedulersAnswer)
{
    const RatingCase &c = GetParam();
    const qint64 id = addWord("apple");
    if (c.before)
        addRecord(id, -60, c.before->interval, c.before->easeFactor, c.before->repetitions);
    const Word loaded = stored(id);

    await(provider.markAsRemembered(loaded, c.quality));
    const ReviewItem after = record(id);
    EXPECT_EQ(after.interval, c.interval);
    EXPECT_NEAR(after.easeFactor, c.ease, 1e-9);
    EXPECT_EQ(after.repetitions, c.repetitions);
    EXPECT_EQ(after.nextReviewDate.toSecsSinceEpoch(), clock.nowSecs() + c.interval * day);
    EXPECT_EQ(recordCount(), 1);

    const Word word = stored(id);
    EXPECT_EQ(word.memoryLevel, c.memoryLevel);
    EXPECT_EQ(word.reviewCount, 1);
    EXPECT_TRUE(word.isRemembered);
    EXPECT_EQ(word.originalBookId, QStringLiteral("CET4_3"));
    ASSERT_TRUE(word.lastReviewedAt);
    EXPECT_EQ(word.lastReviewedAt->toSecsSinceEpoch(), clock.nowSecs());
    EXPECT_EQ(await(DailyRecords::getTodayStats()).reviewed, 1);
    // A rating asks for an upload, like every other progress change.
    EXPECT_EQ(syncs.count(), 1);
    settle();
}

INSTANTIATE_TEST_SUITE_P(Ratings, ReviewRatingTest, ::testing::ValuesIn(ratingCases),
                         [](const ::testing::TestParamInfo<RatingCase> &info) { return std::string(info.param.name); });

TEST_F(ReviewProviderTest, RatingsAndSkipsMoveOnAndTheLastOneReloads)
{
    const qint64 apple = addWord("apple");
    const qint64 bear = addWord("bear");
    const qint64 cat = addWord("cat");
    for (qint64 id : {apple, bear, cat})
        addRecord(id, -60);
    await(provider.loadDueReviews());
    ASSERT_EQ(textsOf(provider.dueWords()), texts({"apple", "bear", "cat"}));

    changed.clear();
    await(provider.markAsRemembered(*provider.currentWord(), 4));
    EXPECT_EQ(provider.currentIndex(), 1);
    EXPECT_EQ(changed.count(), 1);
    provider.skipWord();
    EXPECT_EQ(provider.currentWord()->word, QStringLiteral("cat"));

    // The last word: the list is read again; the skipped word is still due.
    await(provider.markAsRemembered(*provider.currentWord(), 4));
    ASSERT_TRUE(settle());
    EXPECT_EQ(textsOf(provider.dueWords()), texts({"bear"}));
    EXPECT_EQ(provider.currentIndex(), 0);

    await(provider.markAsRemembered(*provider.currentWord(), 5));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(provider.dueWords().isEmpty());
    EXPECT_FALSE(provider.currentWord());
}

TEST_F(ReviewProviderTest, SkippingTheLastWordStartsAgainAtTheFirst)
{
    const qint64 apple = addWord("apple");
    const qint64 bear = addWord("bear");
    addRecord(apple, -60);
    addRecord(bear, -30);
    await(provider.loadDueReviews());
    provider.skipWord();
    EXPECT_EQ(provider.currentIndex(), 1);
    provider.skipWord();
    EXPECT_TRUE(provider.isLoading());
    ASSERT_TRUE(settle());
    EXPECT_EQ(textsOf(provider.dueWords()), texts({"apple", "bear"}));
    EXPECT_EQ(provider.currentIndex(), 0);
}

TEST_F(ReviewProviderTest, RatingAWordWithoutIdFailsAndStays)
{
    const qint64 apple = addWord("apple");
    const qint64 bear = addWord("bear");
    addRecord(apple, -60);
    addRecord(bear, -60);
    await(provider.loadDueReviews());
    changed.clear();
    auto rated = provider.markAsRemembered(Word(), 4);
    EXPECT_TRUE(waitUntil([&] { return rated.isFinished(); }));
    EXPECT_THROW(rated.waitForFinished(), std::exception);
    EXPECT_EQ(provider.currentIndex(), 0);
    EXPECT_EQ(changed.count(), 0);
}

// ----- adding to review -----

TEST_F(ReviewProviderTest, AddingANewWordMakesItDueNow)
{
    const qint64 apple = addWord("apple");
    await(provider.addWordToReview(stored(apple)));
    const ReviewItem item = record(apple);
    EXPECT_EQ(item.nextReviewDate.toSecsSinceEpoch(), clock.nowSecs());
    EXPECT_EQ(item.interval, 1);
    EXPECT_EQ(item.easeFactor, 2.5);
    EXPECT_EQ(item.repetitions, 0);

    const Word word = stored(apple);
    EXPECT_TRUE(word.isRemembered);
    EXPECT_EQ(word.reviewCount, 1);
    EXPECT_EQ(word.originalBookId, QStringLiteral("CET4_3"));
    EXPECT_EQ(await(DailyRecords::getTodayStats()).reviewed, 1);
    EXPECT_EQ(syncs.count(), 1);
    // The queue changes at the next load only.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(provider.dueWords().isEmpty());
    await(provider.loadDueReviews());
    EXPECT_EQ(textsOf(provider.dueWords()), texts({"apple"}));
}

TEST_F(ReviewProviderTest, AddingAWordWithARecordKeepsItsSchedule)
{
    const qint64 apple = addWord("apple");
    addRecord(apple, 6 * day, 6, 2.2, 2);
    await(provider.addWordToReview(stored(apple)));
    const ReviewItem item = record(apple);
    EXPECT_EQ(item.nextReviewDate.toSecsSinceEpoch(), clock.nowSecs());
    EXPECT_EQ(item.interval, 6);
    EXPECT_DOUBLE_EQ(item.easeFactor, 2.2);
    EXPECT_EQ(item.repetitions, 2);
    EXPECT_EQ(recordCount(), 1);
    await(provider.addWordToReview(stored(apple)));
    EXPECT_EQ(stored(apple).reviewCount, 2);
    EXPECT_EQ(recordCount(), 1);
}

TEST_F(ReviewProviderTest, FetchingDueWordsLeavesTheQueue)
{
    const qint64 apple = addWord("apple");
    const qint64 bear = addWord("bear");
    addRecord(apple, -60);
    addRecord(bear, -60);
    await(provider.loadDueReviews());
    provider.skipWord();
    const qint64 cat = addWord("cat");
    addRecord(cat, -60);
    changed.clear();

    EXPECT_EQ(textsOf(await(provider.fetchDueWords())), texts({"apple", "bear", "cat"}));
    EXPECT_EQ(textsOf(provider.dueWords()), texts({"apple", "bear"}));
    EXPECT_EQ(provider.currentIndex(), 1);
    EXPECT_EQ(changed.count(), 0);
}
