/*
 * Checks LoopQuizSession, which loads a word-book pass through the providers, reads card windows
 * when the pass asks, and retries failed card reads on a ManualScheduler with doubling waits.
 * After cardReadTries failures it stalls and shows a shortened error until retryCards. The fixture
 * fills 100 word-book words and can break card reads alone by renaming the detail_json column,
 * while id reads keep working. Tests fire scheduled retries by hand and use waitUntil for the
 * queued database work.
 */
#include "providers/HolderTest.h"
#include "providers/ReviewProvider.h"
#include "providers/WordProvider.h"
#include "providers/loopquiz/LoopQuizSession.h"
#include "support/ConsoleLog.h"
#include "support/FakeClock.h"
#include "support/ManualScheduler.h"
#include "support/ParamName.h"
#include "support/QueuedWork.h"
#include "support/TestEnv.h"

#include <QRandomGenerator>
#include <QSignalSpy>

#include <ostream>

namespace {

class LoopQuizSessionTest : public HolderTest
{
protected:
    void SetUp() override
    {
        HolderTest::SetUp();
        execute(QStringLiteral("INSERT INTO book (id, name) VALUES ('CET4_3', 'CET4')"));
        // The 100 inserts run as one transaction.
        execute(QStringLiteral("BEGIN"));
        for (int i = 0; i < wordCount; ++i)
            insertWord(QStringLiteral("w%1").arg(i), QStringLiteral("n. 词%1").arg(i), QStringLiteral("CET4_3"),
                       {{QStringLiteral("is_in_wordbook"), 1}});
        execute(QStringLiteral("COMMIT"));
        // The holder's own marks would fail too while the cards cannot be read.
        session.setAutoMark(false);
    }

    // The cards cannot be read while the ids still can: only the card read
    // takes the detail column.
    void breakCardReads() { execute(QStringLiteral("ALTER TABLE word RENAME COLUMN detail_json TO detail_away")); }
    // Undoes breakCardReads; the column must carry the renamed name for this to work.
    void mendCardReads() { execute(QStringLiteral("ALTER TABLE word RENAME COLUMN detail_away TO detail_json")); }

    // Rates every word whose card is held.
    int rateWhileCardsLast()
    {
        // Stops as soon as the head's card is not held, so with reads broken it rates exactly the
        // held window.
        int rated = 0;
        while (session.pass().currentWord()) {
            session.reveal();
            session.rate(LoopRating::known);
            ++rated;
        }
        return rated;
    }

    static constexpr int wordCount = 100;
    FakeClock clock;
    WordProvider words;
    ReviewProvider reviews;
    QRandomGenerator random{7};
    ManualScheduler scheduler;
    // Declared last because members are built in declaration order, and the session's constructor
    // takes the providers, generator and scheduler above it.
    LoopQuizSession session{LoopSource::wordBook, words, reviews, random, scheduler};
};

TEST_F(LoopQuizSessionTest, ALoadShowsThePassOnceTheFirstCardIsIn)
{
    QSignalSpy changed(&session, &LoopQuizSession::changed);
    session.load();
    EXPECT_TRUE(session.isLoading());
    // load signals changed once right away and stays loading until the first card is in.
    EXPECT_EQ(changed.size(), 1);
    ASSERT_TRUE(waitUntil([&] { return !session.isLoading(); }));
    EXPECT_EQ(session.pass().total(), wordCount);
    ASSERT_TRUE(session.pass().currentWord().has_value());
    EXPECT_FALSE(session.cardError().has_value());
    EXPECT_FALSE(session.isStalled());
    // A clean load leaves no retry scheduled.
    EXPECT_TRUE(scheduler.pending().isEmpty());
}

TEST_F(LoopQuizSessionTest, TheWaitDoublesFromAQuarterOfASecondUpToEightSeconds)
{
    // The wait is 250 ms doubled per failure, capped at 8000: tries 1, 2 and 3 give 250, 500 and
    // 1000, try 6 reaches 8000, and try 9 stays at 8000.
    const QList<int> waits{LoopQuizSession::retryDelayMs(1), LoopQuizSession::retryDelayMs(2),
                           LoopQuizSession::retryDelayMs(3), LoopQuizSession::retryDelayMs(6),
                           LoopQuizSession::retryDelayMs(9)};
    EXPECT_EQ(waits, (QList<int>{250, 500, 1000, 8000, 8000}));
}

TEST_F(LoopQuizSessionTest, TheLearnerIsToldTheCauseWithoutTheStatement)
{
    const QString longCause(200, u'x');
    // The SQL statement after the cause is cut off, whether it starts with SELECT or WITH. A
    // 200-character cause is shortened to 159 characters plus an ellipsis after the prefix.
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("no such table: word: SELECT id FROM word"),
         QStringLiteral("读取单词失败：no such table: word")},
        {QStringLiteral("database is locked: WITH w AS (SELECT 1) SELECT * FROM w"),
         QStringLiteral("读取单词失败：database is locked")},
        {QStringLiteral("cancelled"), QStringLiteral("读取单词失败：cancelled")},
        {longCause, QStringLiteral("读取单词失败：") + QString(159, u'x') + u'…'},
    };
    for (const auto &[cause, shown] : cases)
        EXPECT_EQ(LoopQuizSession::cardErrorText(cause), shown) << cause.toStdString();
}

struct StallCase
{
    const char *name;
    // Whether the reads fail from the start or once the pass is under way.
    bool duringThePass;
};

void PrintTo(const StallCase &c, std::ostream *out)
{
    *out << c.name;
}

class LoopQuizStallTest : public LoopQuizSessionTest, public ::testing::WithParamInterface<StallCase>
{
};

// Card reads that keep failing are tried a bounded number of times, each
// after a longer wait; then the holder stops, keeps the cause and loses no
// word, until the learner retries.
TEST_P(LoopQuizStallTest, CardReadsStopAfterTheBoundAndSayWhyUntilRetried)
{
    const StallCase &c = GetParam();
    const ConsoleLog log;
    int rated = 0;
    if (c.duringThePass) {
        session.load();
        ASSERT_TRUE(waitUntil([&] { return !session.isLoading(); }));
        breakCardReads();
        rated = rateWhileCardsLast();
        // With reads broken, rating stops after exactly one window of cards.
        EXPECT_EQ(rated, LoopPass::cardWindow);
    } else {
        breakCardReads();
        session.load();
    }

    QList<int> waits;
    // Every failure before the last schedules exactly one retry and shows no error yet. The five
    // expected waits imply that cardReadTries is 6.
    for (int failure = 1; failure < LoopQuizSession::cardReadTries; ++failure) {
        ASSERT_TRUE(waitUntil([&] { return !scheduler.pending().isEmpty(); })) << failure;
        EXPECT_EQ(scheduler.pending().size(), 1);
        waits.append(scheduler.pending().first());
        EXPECT_FALSE(session.cardError().has_value()) << failure;
        // The session stays loading only when the very first read fails.
        EXPECT_EQ(session.isLoading(), !c.duringThePass);
        scheduler.fireAll();
    }
    EXPECT_EQ(waits, (QList<int>{250, 500, 1000, 2000, 4000}));

    QSignalSpy changed(&session, &LoopQuizSession::changed);
    // The failure at the bound sets the error and signals changed once.
    ASSERT_TRUE(waitUntil([&] { return session.cardError().has_value(); }));
    EXPECT_EQ(changed.size(), 1);
    const QString error = *session.cardError();
    EXPECT_TRUE(error.startsWith(QStringLiteral("读取单词失败："))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("detail_json"))) << error.toStdString();
    // The full statement goes only to the log, once per failed try.
    EXPECT_FALSE(error.contains(QStringLiteral("SELECT"))) << "the statement stays on the console";
    EXPECT_TRUE(session.isStalled());
    EXPECT_FALSE(session.isLoading());
    // Nothing waits and nothing reads any more; every word is still there.
    finishDatabaseWork();
    EXPECT_TRUE(scheduler.pending().isEmpty());
    EXPECT_EQ(log.count(QStringLiteral("Reading the loop quiz cards failed")), LoopQuizSession::cardReadTries);
    // A stalled session refuses ratings and keeps every word, including the ones still unrated.
    EXPECT_FALSE(session.rate(LoopRating::forgot).has_value());
    EXPECT_EQ(session.pass().total(), wordCount);
    EXPECT_EQ(session.pass().remaining(), wordCount - rated);

    mendCardReads();
    // retryCards clears the error and stall at once and starts reading the head's card again.
    session.retryCards();
    EXPECT_FALSE(session.cardError().has_value());
    EXPECT_FALSE(session.isStalled());
    EXPECT_TRUE(session.isLoading()) << "the head's card is read again";
    ASSERT_TRUE(waitUntil([&] { return session.pass().currentWord().has_value(); }));
    EXPECT_FALSE(session.isLoading());
    EXPECT_EQ(session.pass().known(), rated);
    EXPECT_EQ(session.pass().remaining(), wordCount - rated);
    EXPECT_TRUE(session.reveal());
    EXPECT_TRUE(session.rate(LoopRating::known).has_value());
    EXPECT_EQ(session.pass().known(), rated + 1);
}

const StallCase stallCases[] = {
    {"FromTheStart", false},
    {"DuringThePass", true},
};
INSTANTIATE_TEST_SUITE_P(Reads, LoopQuizStallTest, ::testing::ValuesIn(stallCases), ParamName());

// A read that succeeds between failures starts the count again.
TEST_F(LoopQuizSessionTest, ASuccessfulReadStartsTheCountAgain)
{
    session.load();
    ASSERT_TRUE(waitUntil([&] { return !session.isLoading(); }));
    breakCardReads();
    rateWhileCardsLast();
    // Only cardReadTries - 2 scheduled retries are fired, so the next one is the last try before
    // the bound.
    for (int failure = 1; failure < LoopQuizSession::cardReadTries - 1; ++failure) {
        ASSERT_TRUE(waitUntil([&] { return !scheduler.pending().isEmpty(); })) << failure;
        scheduler.fireAll();
    }
    // The last try before the bound reads well.
    ASSERT_TRUE(waitUntil([&] { return !scheduler.pending().isEmpty(); }));
    mendCardReads();
    scheduler.fireAll();
    ASSERT_TRUE(waitUntil([&] { return session.pass().currentWord().has_value(); }));
    breakCardReads();
    rateWhileCardsLast();
    ASSERT_TRUE(waitUntil([&] { return !scheduler.pending().isEmpty(); }));
    // After the good read, the next failure waits 250 ms again instead of continuing the doubling.
    EXPECT_EQ(scheduler.pending(), (QList<int>{250}));
    EXPECT_FALSE(session.cardError().has_value());
    mendCardReads();
}

TEST_F(LoopQuizSessionTest, ThePassEndsWhenTheLastWordIsKnown)
{
    // Only w0 and w1 remain in the word book, so the pass has two words.
    execute(QStringLiteral("UPDATE word SET is_in_wordbook = 0 WHERE word NOT IN ('w0', 'w1')"));
    session.load();
    ASSERT_TRUE(waitUntil([&] { return !session.isLoading(); }));
    QSignalSpy ended(&session, &LoopQuizSession::passEnded);
    session.reveal();
    session.rate(LoopRating::known);
    EXPECT_EQ(ended.size(), 0);
    session.reveal();
    session.rate(LoopRating::known);
    // passEnded fires only once the last word is rated known.
    EXPECT_EQ(ended.size(), 1);
    EXPECT_EQ(session.pass().known(), 2);
}

TEST_F(LoopQuizSessionTest, SwitchingToTheActiveSourceOrWhileLoadingChangesNothing)
{
    session.load();
    // A switch is refused during a load and when it names the active source. The fixture has
    // nothing under the mastered source, so that pass has no words.
    EXPECT_FALSE(session.switchSource(LoopSource::mastered)) << "a load is under way";
    ASSERT_TRUE(waitUntil([&] { return !session.isLoading(); }));
    EXPECT_FALSE(session.switchSource(LoopSource::wordBook));
    EXPECT_FALSE(session.isLoading());
    EXPECT_TRUE(session.switchSource(LoopSource::mastered));
    EXPECT_EQ(session.source(), LoopSource::mastered);
    ASSERT_TRUE(waitUntil([&] { return !session.isLoading(); }));
    EXPECT_EQ(session.pass().total(), 0);
}

} // namespace
