/*
 * Checks LoopPass, the queue behind the loop quiz. start shuffles the words with a given
 * generator, reveal then rate moves the head word according to the rating, and counters track
 * known words and attempts; LoopSummary turns a pass into counts, a one-decimal average and
 * minutes and seconds elapsed. The later tests start passes from bare ids. Such a pass holds only
 * a window of cards and asks for more through cardRequest and supplyCards, whose request carries a
 * generation that lets a stale answer be refused. Helpers give id n the text "w<n-1>", so queue
 * order is compared as text.
 */
#include "providers/loopquiz/LoopPass.h"
#include "support/ParamName.h"

#include <QRandomGenerator>
#include <QSet>

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

namespace {

// Fixed start time, so each summary's elapsed time is an exact offset from it.
const QDateTime kStart(QDate(2024, 5, 1), QTime(10, 0));

// Ids start at 1, so the word with id n is "w<n-1>", matching queueTexts.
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

// The queue's words by name: the word with id n is "w<n-1>".
QStringList queueTexts(const LoopPass &pass)
{
    QStringList texts;
    for (const qint64 id : pass.queue())
        texts.append(QStringLiteral("w%1").arg(id - 1));
    return texts;
}

// A started pass over `count` words; `order` receives the shuffled queue.
LoopPass startedPass(int count, QStringList &order, quint32 seed = 7)
{
    // A seeded generator makes the shuffle repeatable, so cases can name words by their position
    // after the shuffle.
    QRandomGenerator random(seed);
    LoopPass pass;
    pass.start(wordsNamed(count), random, kStart);
    order = queueTexts(pass);
    return pass;
}

// One queue scenario: the ratings are applied in order to the head word, expected lists the
// remaining queue as positions in the shuffled start order, and known is the count of words rated
// known.
struct QueueCase
{
    const char *name;
    int words;
    std::vector<LoopRating> ratings;
    // Positions in the queue as it stood after the shuffle.
    std::vector<int> expected;
    int known;
};

// gtest prints the case by its name instead of its raw bytes.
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
        // rate returns the rated word and hides the answer again for the next head.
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
// Fuzzy sends the head behind the next two words, or to the end if fewer follow; forgot keeps it
// at the head; known removes it. MixedRatings traced: [0,1,2], fuzzy gives [1,2,0], known gives
// [2,0], forgot leaves [2,0], fuzzy with one behind gives [0,2], and known is 1.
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

// The first pass is left with one word known and a rating made, so the restart must clear both.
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
    // Sorting ignores the shuffle and checks that each of the six words is queued exactly once.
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
    // 600 seeds over the six orders of three words average 100 each; every order must come out
    // more than 60 times.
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
    // The id-list overload of start, given no ids.
    pass.start(QList<qint64>(), random, kStart);
    EXPECT_FALSE(pass.currentWord().has_value());
    EXPECT_FALSE(pass.reveal());
    EXPECT_FALSE(pass.rate(LoopRating::known).has_value());
    EXPECT_EQ(pass.attempts(), 0);
    EXPECT_EQ(pass.total(), 0);
}

// reveal succeeds only while the answer is hidden. Forgot leaves the same word current, so both
// the rated word and the new current word are order[0].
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

// elapsedMs is added to kStart to give the summary time; average is the expected one-decimal text.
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
    // No reveal here; the expected attempt counts show that rate is taken without one.
    for (const LoopRating rating : c.ratings)
        pass.rate(rating);
    const LoopSummary summary = LoopSummary::of(pass, kStart.addMSecs(c.elapsedMs));
    EXPECT_EQ(summary.words, c.words);
    EXPECT_EQ(summary.attempts, c.attempts);
    EXPECT_EQ(summary.average, QString::fromLatin1(c.average));
    EXPECT_EQ(summary.minutes, c.minutes);
    EXPECT_EQ(summary.seconds, c.seconds);
}

// The average is attempts divided by words, to one decimal: 3/2 gives "1.5", 4/3 gives "1.3", and
// 5/4 = 1.25 rounds up to "1.3". The time is truncated to whole seconds, so 59999 ms gives 0:59.
// Minutes are not folded into hours: 3725000 ms gives 62 min 5 s.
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

// Ids 1..count in order; start does the shuffling.
QList<qint64> idsUpTo(int count)
{
    QList<qint64> ids;
    for (int i = 1; i <= count; ++i)
        ids.append(i);
    return ids;
}

// The card of the word with this id, its texts telling the id.
Word cardOf(qint64 id)
{
    Word word;
    word.id = id;
    word.word = QStringLiteral("w%1").arg(id - 1);
    word.definition = QStringLiteral("n. 词%1").arg(id - 1);
    return word;
}

// Reads what the pass asks for, as the page does, the cards in reverse order;
// `missing` ids have no row.
void serve(LoopPass &pass, const QSet<qint64> &missing = {})
{
    // Answers until the pass stops asking. The cards go back reversed and without the missing ids,
    // so the pass must match cards by id, not by position.
    while (const std::optional<LoopPass::CardRequest> request = pass.cardRequest()) {
        QList<Word> cards;
        for (auto it = request->ids.crbegin(); it != request->ids.crend(); ++it) {
            if (!missing.contains(*it))
                cards.append(cardOf(*it));
        }
        // supplyCards accepts an answer to the current generation's request.
        ASSERT_TRUE(pass.supplyCards(*request, cards));
    }
}

// A pass over every word of a large store holds the ids and a window of
// cards; each question shows the card of the word at the head, whatever order
// the cards came in, and a read is asked only every readAhead or so words.
TEST(LoopPassTest, APassOverManyWordsHoldsItsIdsAndAWindowOfCards)
{
    // An id-only pass holds no card yet, so showing, revealing and rating all fail until the first
    // read is served.
    QRandomGenerator random(7);
    LoopPass pass;
    pass.start(idsUpTo(5000), random, kStart);
    EXPECT_EQ(pass.total(), 5000);
    EXPECT_EQ(pass.heldCards(), 0);
    EXPECT_TRUE(pass.awaitsCard());
    EXPECT_FALSE(pass.currentWord().has_value());
    EXPECT_FALSE(pass.reveal());
    EXPECT_FALSE(pass.rate(LoopRating::known).has_value());

    const std::optional<LoopPass::CardRequest> first = pass.cardRequest();
    ASSERT_TRUE(first.has_value());
    // The first read asks for the first cardWindow ids of the queue.
    EXPECT_EQ(first->ids, pass.queue().mid(0, LoopPass::cardWindow));

    QSet<qint64> seen;
    int reads = 0;
    for (int i = 0; i < 600; ++i) {
        if (pass.cardRequest()) {
            ++reads;
            serve(pass);
        }
        // Serving never leaves more than cardWindow cards held.
        ASSERT_LE(pass.heldCards(), LoopPass::cardWindow);
        const std::optional<Word> shown = pass.currentWord();
        ASSERT_TRUE(shown.has_value()) << i;
        EXPECT_EQ(shown->id, pass.currentId());
        EXPECT_EQ(shown->definition, QStringLiteral("n. 词%1").arg(*shown->id - 1));
        ASSERT_TRUE(pass.reveal());
        // Every fourth word is fuzzy first, every seventh forgotten.
        const LoopRating rating = i % 4 == 1 ? LoopRating::fuzzy : i % 7 == 3 ? LoopRating::forgot : LoopRating::known;
        const std::optional<Word> rated = pass.rate(rating);
        ASSERT_TRUE(rated.has_value());
        EXPECT_EQ(rated->id, shown->id);
        if (rating == LoopRating::known) {
            // A known word has left: it never comes again.
            EXPECT_FALSE(seen.contains(*rated->id));
            seen.insert(*rated->id);
        }
    }
    EXPECT_EQ(pass.known(), int(seen.size()));
    EXPECT_EQ(pass.remaining(), 5000 - int(seen.size()));
    EXPECT_EQ(pass.attempts(), 600);
    // About one read per readAhead words known, not one per rating.
    EXPECT_LE(reads, 600 / (LoopPass::cardWindow - LoopPass::readAhead) + 2);
    for (const qint64 id : std::as_const(seen))
        EXPECT_FALSE(pass.queue().contains(id)) << id;
}

// A pass started from words already read keeps the cards of its window only.
TEST(LoopPassTest, StartingFromReadWordsKeepsTheWindowsCards)
{
    QRandomGenerator random(5);
    LoopPass pass;
    QList<Word> words;
    for (const qint64 id : idsUpTo(300))
        words.append(cardOf(id));
    // Starting from full Word rows keeps only cardWindow of them and needs no read before the
    // first question.
    pass.start(words, random, kStart);
    EXPECT_EQ(pass.total(), 300);
    EXPECT_EQ(pass.heldCards(), LoopPass::cardWindow);
    EXPECT_FALSE(pass.cardRequest().has_value());
    ASSERT_TRUE(pass.currentWord().has_value());
    EXPECT_EQ(pass.currentWord()->id, pass.currentId());
}

// A word deleted after the ids were read leaves the pass and its count; an
// answer for an earlier pass is dropped.
TEST(LoopPassTest, WordsWithoutARowLeaveThePassAndOldAnswersAreDropped)
{
    QRandomGenerator random(11);
    LoopPass pass;
    // Restarting bumps the generation, so the earlier request's cards are refused and nothing is
    // held.
    pass.start(idsUpTo(40), random, kStart);
    const std::optional<LoopPass::CardRequest> old = pass.cardRequest();
    ASSERT_TRUE(old.has_value());
    pass.start(idsUpTo(40), random, kStart);
    EXPECT_FALSE(pass.supplyCards(*old, {cardOf(1), cardOf(2)}));
    EXPECT_EQ(pass.heldCards(), 0);
    EXPECT_EQ(pass.total(), 40);

    // The head and the third word get no rows. The pass drops them from its queue and from total,
    // so 40 becomes 38.
    const qint64 head = *pass.currentId();
    const qint64 third = pass.queue().at(2);
    serve(pass, {head, third});
    EXPECT_EQ(pass.total(), 38);
    EXPECT_EQ(pass.remaining(), 38);
    EXPECT_FALSE(pass.queue().contains(head));
    EXPECT_FALSE(pass.queue().contains(third));
    ASSERT_TRUE(pass.currentWord().has_value());
    EXPECT_EQ(pass.currentWord()->id, pass.currentId());
}

// A read that fails hands nothing over: the pass keeps its words and asks
// for the same cards again.
TEST(LoopPassTest, AFailedReadLeavesThePassAskingForTheSameCards)
{
    // Asking twice without supplying gives the same ids and generation; a failed read just never
    // calls supplyCards, so nothing is lost.
    QRandomGenerator random(13);
    LoopPass pass;
    pass.start(idsUpTo(50), random, kStart);
    const std::optional<LoopPass::CardRequest> request = pass.cardRequest();
    ASSERT_TRUE(request.has_value());
    const std::optional<LoopPass::CardRequest> again = pass.cardRequest();
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->ids, request->ids);
    EXPECT_EQ(again->generation, request->generation);
    EXPECT_EQ(pass.total(), 50);
    EXPECT_EQ(pass.remaining(), 50);
    serve(pass);
    EXPECT_EQ(pass.heldCards(), LoopPass::cardWindow);
    EXPECT_TRUE(pass.currentWord().has_value());
}

} // namespace
