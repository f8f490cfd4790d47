#include "providers/loopquiz/LoopPass.h"
#include "support/ParamName.h"

#include <QRandomGenerator>
#include <QSet>

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

namespace {

const QDateTime kStart(QDate(2024, 5, 1), QTime(10, 0));

QList<Word> wordsNamed(int count)
{
    QList<Word> words;
    for (int i = 0; i < count; ++i) {
        Word word;
        word.id = i + 1;
        word.word = QStringLiteral("w%1").arg(i);
        words.append(word);
    }
    return words;
}

QStringList queueTexts(const LoopPass &pass)
{
    QStringList texts;
    for (const Word &word : pass.queue())
        texts.append(word.word);
    return texts;
}

// A started pass over `count` words; `order` receives the shuffled queue.
LoopPass startedPass(int count, QStringList &order, quint32 seed = 7)
{
    QRandomGenerator random(seed);
    LoopPass pass;
    pass.start(wordsNamed(count), random, kStart);
    order = queueTexts(pass);
    return pass;
}

struct QueueCase
{
    const char *name;
    int words;
    std::vector<LoopRating> ratings;
    // Positions in the queue as it stood after the shuffle.
    std::vector<int> expected;
    int known;
};

void PrintTo(const QueueCase &c, std::ostream *out)
{
    *out << c.name;
}

class LoopPassQueueTest : public ::testing::TestWithParam<QueueCase>
{
};

TEST_P(LoopPassQueueTest, RatingsMoveTheHeadWord)
{
    const QueueCase &c = GetParam();
    QStringList start;
    LoopPass pass = startedPass(c.words, start);
    for (const LoopRating rating : c.ratings) {
        pass.reveal();
        ASSERT_TRUE(pass.rate(rating).has_value());
        EXPECT_FALSE(pass.isRevealed());
    }
    QStringList expected;
    for (const int position : c.expected)
        expected.append(start[position]);
    EXPECT_EQ(queueTexts(pass), expected);
    EXPECT_EQ(pass.known(), c.known);
    EXPECT_EQ(pass.attempts(), int(c.ratings.size()));
    EXPECT_EQ(pass.total(), c.words);
    EXPECT_EQ(pass.remaining(), int(c.expected.size()));
}

using R = LoopRating;
const QueueCase queueCases[] = {
    {"FuzzyGoesBehindTheNextTwo", 4, {R::fuzzy}, {1, 2, 0, 3}, 0},
    {"FuzzyWithOneBehindGoesToTheEnd", 2, {R::fuzzy}, {1, 0}, 0},
    {"FuzzyAloneComesBackAtOnce", 1, {R::fuzzy}, {0}, 0},
    {"ForgotStaysTheCurrentWord", 3, {R::forgot}, {0, 1, 2}, 0},
    {"ForgotAloneComesBackAtOnce", 1, {R::forgot}, {0}, 0},
    {"KnownLeavesThePass", 3, {R::known}, {1, 2}, 1},
    {"LastKnownEmptiesTheQueue", 1, {R::known}, {}, 1},
    {"MixedRatings", 3, {R::fuzzy, R::known, R::forgot, R::fuzzy}, {0, 2}, 1},
    {"EveryWordKnownEndsWithKnownEqualToTotal", 3, {R::fuzzy, R::known, R::known, R::known}, {}, 3},
};
INSTANTIATE_TEST_SUITE_P(Rules, LoopPassQueueTest, ::testing::ValuesIn(queueCases), ParamName());

TEST(LoopPassTest, StartShufflesEveryWordIntoTheQueueAndResetsTheCounts)
{
    QStringList order;
    LoopPass pass = startedPass(5, order);
    pass.reveal();
    pass.rate(LoopRating::known);

    QRandomGenerator random(99);
    pass.start(wordsNamed(6), random, kStart.addSecs(30));
    EXPECT_EQ(pass.total(), 6);
    EXPECT_EQ(pass.known(), 0);
    EXPECT_EQ(pass.attempts(), 0);
    EXPECT_FALSE(pass.isRevealed());
    EXPECT_EQ(pass.startedAt(), kStart.addSecs(30));
    QStringList sorted = queueTexts(pass);
    sorted.sort();
    EXPECT_EQ(sorted, QStringList({"w0", "w1", "w2", "w3", "w4", "w5"}));
}

TEST(LoopPassTest, TheShuffleFollowsTheGeneratorAndReachesEveryOrder)
{
    QStringList first;
    QStringList again;
    startedPass(8, first, 1234);
    startedPass(8, again, 1234);
    EXPECT_EQ(first, again);

    // All six orders of three words come out of a few hundred seeds, each often.
    QHash<QString, int> seen;
    for (quint32 seed = 0; seed < 600; ++seed) {
        QStringList order;
        startedPass(3, order, seed);
        ++seen[order.join(u',')];
    }
    EXPECT_EQ(seen.size(), 6);
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        EXPECT_GT(it.value(), 60) << it.key().toStdString();
}

TEST(LoopPassTest, RevealAndRateDoNothingOnAnEmptyQueue)
{
    LoopPass pass;
    QRandomGenerator random(1);
    pass.start({}, random, kStart);
    EXPECT_FALSE(pass.currentWord().has_value());
    EXPECT_FALSE(pass.reveal());
    EXPECT_FALSE(pass.rate(LoopRating::known).has_value());
    EXPECT_EQ(pass.attempts(), 0);
    EXPECT_EQ(pass.total(), 0);
}

TEST(LoopPassTest, RevealShowsTheAnswerOnce)
{
    QStringList order;
    LoopPass pass = startedPass(2, order);
    EXPECT_TRUE(pass.reveal());
    EXPECT_TRUE(pass.isRevealed());
    EXPECT_FALSE(pass.reveal());
    const std::optional<Word> rated = pass.rate(LoopRating::forgot);
    ASSERT_TRUE(rated.has_value());
    EXPECT_EQ(rated->word, order[0]);
    EXPECT_EQ(pass.currentWord()->word, order[0]);
    EXPECT_FALSE(pass.isRevealed());
}

struct SummaryCase
{
    const char *name;
    int words;
    std::vector<LoopRating> ratings;
    qint64 elapsedMs;
    int attempts;
    const char *average;
    int minutes;
    int seconds;
};

void PrintTo(const SummaryCase &c, std::ostream *out)
{
    *out << c.name;
}

class LoopSummaryTest : public ::testing::TestWithParam<SummaryCase>
{
};

TEST_P(LoopSummaryTest, CountsAverageAndTime)
{
    const SummaryCase &c = GetParam();
    QStringList order;
    LoopPass pass = startedPass(c.words, order);
    for (const LoopRating rating : c.ratings)
        pass.rate(rating);
    const LoopSummary summary = LoopSummary::of(pass, kStart.addMSecs(c.elapsedMs));
    EXPECT_EQ(summary.words, c.words);
    EXPECT_EQ(summary.attempts, c.attempts);
    EXPECT_EQ(summary.average, QString::fromLatin1(c.average));
    EXPECT_EQ(summary.minutes, c.minutes);
    EXPECT_EQ(summary.seconds, c.seconds);
}

const SummaryCase summaryCases[] = {
    {"FourKnownAtFirstSight", 4, {R::known, R::known, R::known, R::known}, 20000, 4, "1.0", 0, 20},
    {"OneFuzzyAmongTwoWords", 2, {R::fuzzy, R::known, R::known}, 61000, 3, "1.5", 1, 1},
    {"TwoMinutesFiveSeconds", 1, {R::known}, 125000, 1, "1.0", 2, 5},
    {"SecondsAreTruncated", 1, {R::known}, 59999, 1, "1.0", 0, 59},
    {"AverageRoundsToOneDecimal", 3, {R::forgot, R::known, R::known, R::known}, 3600000, 4, "1.3", 60, 0},
    {"HalfwayRoundsUp", 4, {R::fuzzy, R::known, R::known, R::known, R::known}, 0, 5, "1.3", 0, 0},
    {"AnHourAndMore", 2, {R::known, R::forgot, R::fuzzy, R::known}, 3725000, 4, "2.0", 62, 5},
};
INSTANTIATE_TEST_SUITE_P(Numbers, LoopSummaryTest, ::testing::ValuesIn(summaryCases), ParamName());

} // namespace

namespace {

QList<Word> storedWords(int count)
{
    QList<Word> words;
    for (int i = 0; i < count; ++i) {
        Word word;
        word.id = i + 1;
        word.word = QStringLiteral("w%1").arg(i);
        words.append(word);
    }
    return words;
}

} // namespace

// A pass over every word starts from a sample; the list then adds each word
// the sample did not hold exactly once, behind the queue, and the pass goes on.
TEST(LoopPassTest, ASampleCountsTheWholeListAndTheListAddsTheRestOnce)
{
    QRandomGenerator random(7);
    const QList<Word> all = storedWords(2000);
    LoopPass pass;
    pass.startSample(all.mid(300, 200), 2000, random, QDateTime());
    EXPECT_TRUE(pass.showsSample());
    EXPECT_EQ(pass.total(), 2000);
    EXPECT_EQ(pass.remaining(), 2000);

    const std::optional<Word> first = pass.rate(LoopRating::known);
    pass.rate(LoopRating::forgot);
    const std::optional<Word> head = pass.currentWord();
    EXPECT_EQ(pass.remaining(), 1999);

    pass.completeSample(all, random);
    EXPECT_FALSE(pass.showsSample());
    EXPECT_EQ(pass.total(), 2000);
    EXPECT_EQ(pass.remaining(), 1999);
    EXPECT_EQ(pass.known(), 1);
    EXPECT_EQ(pass.attempts(), 2);
    ASSERT_TRUE(head);
    EXPECT_EQ(pass.currentWord()->id, head->id);
    QSet<qint64> queued;
    for (const Word &word : pass.queue())
        queued.insert(*word.id);
    EXPECT_EQ(queued.size(), 1999);
    EXPECT_FALSE(queued.contains(*first->id));
    // The sample's words still ahead stay in front of the rest.
    for (int i = 0; i < 199; ++i)
        EXPECT_TRUE(*pass.queue().at(i).id > 300 && *pass.queue().at(i).id <= 500) << i;
}

TEST(LoopPassTest, ASampleWhoseListFailsBecomesThePass)
{
    QRandomGenerator random(3);
    LoopPass pass;
    pass.startSample(storedWords(200), 5000, random, QDateTime());
    pass.endSample();
    EXPECT_EQ(pass.total(), 200);
    EXPECT_EQ(pass.remaining(), 200);
    // A later start is a plain one.
    pass.start(storedWords(3), random, QDateTime());
    EXPECT_FALSE(pass.showsSample());
    EXPECT_EQ(pass.total(), 3);
}
