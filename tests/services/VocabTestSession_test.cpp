#include "services/VocabTestSession.h"
#include "support/FakeClock.h"
#include "support/ParamName.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace {

// A bank of `sizes.size()` levels named L0, L1, … with `wordsPerLevel`
// sample words each ("w<level>_<n>") and `nonwords` made-up words.
VocabBank makeBank(const std::vector<qint64> &sizes, int wordsPerLevel = 12, int nonwords = 8)
{
    VocabBank bank;
    for (qsizetype i = 0; i < qsizetype(sizes.size()); ++i) {
        VocabLevel level;
        level.id = QStringLiteral("l%1").arg(i);
        level.name = QStringLiteral("L%1").arg(i);
        level.book = QStringLiteral("book%1").arg(i);
        level.size = sizes[size_t(i)];
        for (int n = 0; n < wordsPerLevel; ++n)
            level.words.append(VocabBankWord{QStringLiteral("w%1_%2").arg(i).arg(n), QStringLiteral("d%1").arg(n)});
        bank.levels.append(level);
        bank.totalUnique += level.size;
    }
    for (int n = 0; n < nonwords; ++n)
        bank.nonwords.append(QStringLiteral("fake%1").arg(n));
    return bank;
}

VocabBank fourLevels(int nonwords = 8)
{
    return makeBank({1000, 2000, 3000, 4000}, 12, nonwords);
}

VocabBank levels(int count)
{
    return makeBank(std::vector<qint64>(size_t(count), 1000));
}

// How a scripted learner answers: of each batch's real words, the first
// `knownAt(level)` are "认识"; of the made-up words, the first `falseAlarms`.
struct Learner
{
    std::function<int(qint64)> knownAt;
    int falseAlarms = 0;
};

Learner knowsAll()
{
    return Learner{[](qint64) { return 3; }, 0};
}

Learner knows(std::map<qint64, int> perLevel, int falseAlarms = 0)
{
    return Learner{[perLevel](qint64 level) {
                       const auto it = perLevel.find(level);
                       return it == perLevel.end() ? 0 : it->second;
                   },
                   falseAlarms};
}

struct Walk
{
    // The level of every batch, in the order asked.
    std::vector<qint64> batches;
    int items = 0;
    int nonwords = 0;
    VocabTestResult result;
};

Walk walk(VocabTestSession &session, const Learner &learner)
{
    Walk out;
    qsizetype closed = -1;
    qint64 level = -1;
    int realInBatch = 0;
    while (const std::optional<VocabQuestion> question = session.next()) {
        // A new batch starts when the level moves or the last one was closed.
        if (session.currentLevel() != level || session.levelResults().size() != closed) {
            level = session.currentLevel();
            closed = session.levelResults().size();
            out.batches.push_back(level);
            realInBatch = 0;
        }
        ++out.items;
        if (question->isNonword) {
            session.answer(*question, out.nonwords < learner.falseAlarms);
            ++out.nonwords;
        } else {
            session.answer(*question, realInBatch < learner.knownAt(level));
            ++realInBatch;
        }
        EXPECT_LT(out.items, 200) << "the walk does not end";
        if (out.items >= 200)
            break;
    }
    out.result = session.finish();
    return out;
}

QList<LevelResult> rs(std::initializer_list<LevelResult> list)
{
    return QList<LevelResult>(list);
}

} // namespace

// --- projection, estimate and tier ------------------------------------------

TEST(VocabProjection, PlainLearnerOverFourLevels)
{
    const VocabBank bank = fourLevels();
    const QList<LevelResult> results = rs({{1, 3, 3}, {2, 3, 1}});
    const QList<double> rates = projectRates(bank, results, 0.0);
    ASSERT_EQ(rates.size(), 4);
    EXPECT_DOUBLE_EQ(rates[0], 0.98);
    EXPECT_DOUBLE_EQ(rates[1], 1.0);
    EXPECT_NEAR(rates[2], 1.0 / 3, 1e-12);
    // decay = 0.45 × ⅓ + 0.45 = 0.6
    EXPECT_NEAR(rates[3], 0.2, 1e-12);
    const double estimate = estimateFrom(bank, results, 0, 4);
    EXPECT_NEAR(estimate, 4780, 1e-9);
    EXPECT_EQ(tierFor(estimate).first, QStringLiteral("四级"));
    EXPECT_EQ(measuredFlags(bank, results), (QList<bool>{false, true, true, false}));
}

TEST(VocabProjection, OverClaimingLearnerIsCorrected)
{
    const VocabBank bank = fourLevels();
    const QList<LevelResult> results = rs({{1, 3, 3}, {2, 3, 1}});
    // 2 of 4 made-up words claimed: g = 0.5 − 0.15 = 0.35.
    const QList<double> rates = projectRates(bank, results, 0.5);
    EXPECT_NEAR(rates[0], (0.98 - 0.35) / 0.65, 1e-12);
    EXPECT_DOUBLE_EQ(rates[1], 1.0);
    EXPECT_DOUBLE_EQ(rates[2], 0.0);
    EXPECT_DOUBLE_EQ(rates[3], 0.0);
    const double estimate = estimateFrom(bank, results, 2, 4);
    EXPECT_EQ(std::llround(estimate), 2969);
    EXPECT_EQ(tierFor(estimate).first, QStringLiteral("初中"));
}

TEST(VocabProjection, EdgesOfTheProjection)
{
    const VocabBank bank = makeBank({100, 100, 100, 100, 100, 100});
    EXPECT_EQ(projectRates(bank, {}, 0.0), QList<double>(6, 0.0));
    EXPECT_EQ(estimateFrom(bank, {}, 3, 3), 0.0);

    // Below the lowest measured level the rate rises by 0.08 a level up to 0.98;
    // in between two measured levels it is the highest one's rate.
    const QList<double> rates = projectRates(bank, rs({{3, 3, 2}, {5, 3, 1}}), 0.0);
    EXPECT_NEAR(rates[2], 2.0 / 3 + 0.08, 1e-12);
    EXPECT_NEAR(rates[0], std::min(2.0 / 3 + 0.24, 0.98), 1e-12);
    EXPECT_NEAR(rates[4], 1.0 / 3, 1e-12);

    // Of two results for one level the later one counts; the order of the
    // results does not matter otherwise.
    const QList<double> twice = projectRates(bank, rs({{4, 3, 0}, {2, 3, 3}, {4, 3, 3}}), 0.0);
    EXPECT_DOUBLE_EQ(twice[4], 1.0);
    EXPECT_DOUBLE_EQ(twice[5], 0.9);

    // A false-alarm rate up to 0.15 changes nothing; the estimate never
    // exceeds totalUnique.
    EXPECT_EQ(projectRates(bank, rs({{0, 3, 3}}), 0.15), projectRates(bank, rs({{0, 3, 3}}), 0.0));
    VocabBank capped = bank;
    capped.totalUnique = 250;
    EXPECT_DOUBLE_EQ(estimateFrom(capped, rs({{0, 3, 3}}), 0, 0), 250.0);
}

struct TierCase
{
    const char *name;
    double estimate;
    const char16_t *tier;
};

class TierTest : public ::testing::TestWithParam<TierCase>
{
};

TEST_P(TierTest, TakesTheFirstRowTheEstimateIsBelow)
{
    const auto [name, description] = tierFor(GetParam().estimate);
    EXPECT_EQ(name, QString::fromUtf16(GetParam().tier));
    EXPECT_FALSE(description.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(VocabProjection, TierTest,
                         ::testing::Values(TierCase{"Zero", 0, u"启蒙"}, TierCase{"JustBelow800", 799.6, u"启蒙"},
                                           TierCase{"At800", 800, u"小学"}, TierCase{"At4500", 4500, u"四级"},
                                           TierCase{"At7500", 7500, u"考研 / 雅思"},
                                           TierCase{"JustBelow15000", 14999.9, u"SAT / GRE 入门"},
                                           TierCase{"At15000", 15000, u"GRE 以上"},
                                           TierCase{"Total", 18309, u"GRE 以上"}),
                         ParamName());

TEST(VocabSession, RoundsTheVocabularyButTiersTheUnroundedEstimate)
{
    FakeClock clock(QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
    QRandomGenerator random(7);
    // One level of 2399 words, one of three known: 799.67.
    VocabTestSession session(makeBank({2399}), 0, random);
    const Walk w = walk(session, knows({{0, 1}}));
    EXPECT_EQ(w.result.vocabulary, 800);
    EXPECT_EQ(w.result.tierName, QStringLiteral("启蒙"));
    EXPECT_EQ(w.result.tierDesc, QStringLiteral("还在起步阶段，先打牢最基础的几百个高频词"));
    EXPECT_EQ(w.result.createdAt, clock.now());
}

// --- scripted walks ---------------------------------------------------------

struct WalkCase
{
    const char *name;
    std::function<VocabBank()> bank;
    qint64 startLevel;
    std::function<Learner()> learner;
    std::vector<qint64> batches;
    int items;
    // The levels of the closed results, in order.
    std::vector<qint64> results;
};

class WalkTest : public ::testing::TestWithParam<WalkCase>
{
};

TEST_P(WalkTest, VisitsTheLevelsInOrder)
{
    const WalkCase &c = GetParam();
    FakeClock clock;
    for (quint32 seed : {1u, 2u, 99u}) {
        SCOPED_TRACE(seed);
        QRandomGenerator random(seed);
        VocabTestSession session(c.bank(), c.startLevel, random);
        const Walk w = walk(session, c.learner());
        EXPECT_EQ(w.batches, c.batches);
        EXPECT_EQ(w.items, c.items);
        std::vector<qint64> closed;
        for (const LevelResult &r : w.result.levels)
            closed.push_back(r.levelIndex);
        EXPECT_EQ(closed, c.results);
        EXPECT_TRUE(session.isFinished());
        EXPECT_FALSE(session.next().has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(
    VocabSession, WalkTest,
    ::testing::Values(
        // Level 1 known, level 2 weak: turn, ask level 0 once, end at the bottom.
        WalkCase{"ClimbTurnAndBottom",
                 [] { return fourLevels(); },
                 1,
                 [] {
                     return knows({{1, 3}, {2, 1}});
                 },
                 {1, 2, 0},
                 13,
                 {1, 2, 0}},
        // Start 0 and weak: the descent would start at level 0, not below the start.
        WalkCase{"WeakAtTheBottom",
                 [] { return fourLevels(); },
                 0,
                 [] {
                     return knows({{0, 1}});
                 },
                 {0},
                 5,
                 {0}},
        // Two of three climbs, one of three turns; while descending two of three
        // goes on and three of three ends.
        WalkCase{"ClimbsOnTwoThirdsDescendsToWellKnown",
                 [] { return levels(12); },
                 5,
                 [] {
                     return knows({{5, 2}, {6, 1}, {4, 2}, {3, 2}, {2, 3}});
                 },
                 {5, 6, 4, 3, 2},
                 21,
                 {5, 6, 4, 3, 2}},
        // The top stops the climb, then one level below the start is asked.
        WalkCase{"KnowsEverythingFromSeven",
                 [] { return levels(12); },
                 7,
                 knowsAll,
                 {7, 8, 9, 10, 11, 6},
                 25,
                 {7, 8, 9, 10, 11, 6}},
        // At most six climbs, even when every level is known.
        WalkCase{
            "SixClimbCap", [] { return levels(12); }, 0, knowsAll, {0, 1, 2, 3, 4, 5, 6}, 29, {0, 1, 2, 3, 4, 5, 6}},
        // At most ten steps down after the first level below the start.
        WalkCase{"TenStepCap",
                 [] { return levels(14); },
                 12,
                 [] { return knows({}); },
                 {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1},
                 49,
                 {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        // A start above the top: the top level is asked climbing and again as
        // the first level of the descent.
        WalkCase{"StartAboveTheTop", [] { return fourLevels(); }, 9, knowsAll, {3, 3}, 9, {3, 3}},
        WalkCase{"StartAboveTheTopThenDown",
                 [] { return fourLevels(); },
                 9,
                 [] {
                     return knows({{2, 2}});
                 },
                 {3, 3, 2, 1, 0},
                 21,
                 {3, 3, 2, 1, 0}},
        // Without made-up words every batch holds only its three real words.
        WalkCase{"NoMadeUpWords",
                 [] { return fourLevels(0); },
                 1,
                 [] {
                     return knows({{1, 3}, {2, 1}});
                 },
                 {1, 2, 0},
                 9,
                 {1, 2, 0}},
        // A level without words asks only its made-up word and leaves no result;
        // the rate of the level before it decides the next move.
        WalkCase{"LevelWithoutWords",
                 [] {
                     VocabBank bank = fourLevels();
                     bank.levels[2].words.clear();
                     return bank;
                 },
                 1,
                 knowsAll,
                 {1, 2, 3, 0},
                 14,
                 {1, 3, 0}},
        // With no made-up words either, that level is skipped within one next().
        WalkCase{"LevelWithoutWordsOrMadeUpWords",
                 [] {
                     VocabBank bank = fourLevels(0);
                     bank.levels[2].words.clear();
                     return bank;
                 },
                 1,
                 knowsAll,
                 {1, 3, 0},
                 9,
                 {1, 3, 0}}),
    ParamName());

TEST(VocabSession, WalkResultCarriesTheAnswers)
{
    FakeClock clock(QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0, 123)));
    QRandomGenerator random(42);
    VocabTestSession session(fourLevels(), 1, random);
    // Level 0 fully known this time; two of the four made-up words claimed.
    const Walk w = walk(session, knows({{0, 3}, {1, 3}, {2, 1}}, 2));
    EXPECT_EQ(w.nonwords, 4);
    EXPECT_EQ(w.result.falseAlarms, 2);
    EXPECT_EQ(w.result.nonwordTotal, 4);
    EXPECT_TRUE(w.result.isOverclaimed());
    EXPECT_EQ(w.result.levels, rs({{1, 3, 3}, {2, 3, 1}, {0, 3, 3}}));
    // (1 − 0.35) / 0.65 × 1000 + 2000, level 2 and 3 corrected to 0: exactly
    // on the bound, so the next tier.
    EXPECT_EQ(w.result.vocabulary, 3000);
    EXPECT_EQ(w.result.tierName, QStringLiteral("高中"));
    // The two unknown words of level 2, in the order asked.
    ASSERT_EQ(w.result.unknownWords.size(), 2);
    EXPECT_TRUE(w.result.unknownWords[0].startsWith(QStringLiteral("w2_")));
    EXPECT_TRUE(w.result.unknownWords[1].startsWith(QStringLiteral("w2_")));
    EXPECT_NE(w.result.unknownWords[0], w.result.unknownWords[1]);
    EXPECT_EQ(session.answered(), 13);
    EXPECT_EQ(w.result.createdAt, clock.now());
}

TEST(VocabSession, BatchesMixMadeUpWordsAndRepeatNoneWhileThereAreFresh)
{
    QRandomGenerator random(3);
    // An all-known learner from level 0 climbs six times: seven batches, the
    // first of 3 + 2 items, the others of 3 + 1, so 8 made-up items of 7.
    VocabTestSession session(makeBank(std::vector<qint64>(12, 1000), 12, 7), 0, random);
    QSet<QString> seenWords;
    QStringList madeUp;
    for (int batch = 0; batch < 7; ++batch) {
        // The first next() of a batch moves the walk to its level.
        qint64 level = -1;
        int real = 0;
        int fake = 0;
        for (int i = 0; i < (batch == 0 ? 5 : 4); ++i) {
            const std::optional<VocabQuestion> q = session.next();
            ASSERT_TRUE(q.has_value());
            if (i == 0)
                level = session.currentLevel();
            ASSERT_EQ(session.currentLevel(), level);
            ASSERT_EQ(level, batch);
            if (q->isNonword) {
                ++fake;
                EXPECT_FALSE(q->definition.has_value());
                madeUp.append(q->word);
            } else {
                ++real;
                EXPECT_TRUE(q->word.startsWith(QStringLiteral("w%1_").arg(level)));
                EXPECT_EQ(q->definition, std::optional<QString>(QStringLiteral("d") + q->word.section(u'_', 1)));
                EXPECT_FALSE(seenWords.contains(q->word));
                seenWords.insert(q->word);
            }
            session.answer(*q, !q->isNonword);
        }
        EXPECT_EQ(real, 3);
        EXPECT_EQ(fake, batch == 0 ? 2 : 1);
    }
    EXPECT_FALSE(session.next().has_value());
    ASSERT_EQ(madeUp.size(), 8);
    // The first seven are all different; only the eighth repeats one.
    EXPECT_EQ(QSet<QString>(madeUp.begin(), madeUp.begin() + 7).size(), 7);
    EXPECT_TRUE(madeUp.mid(0, 7).contains(madeUp[7]));
}

TEST(VocabSession, ALevelWithFewWordsRepeatsThemToFillItsBatch)
{
    QRandomGenerator random(5);
    VocabBank bank = makeBank({500}, 2, 0);
    VocabTestSession session(bank, 0, random);
    QStringList asked;
    while (const std::optional<VocabQuestion> q = session.next()) {
        asked.append(q->word);
        session.answer(*q, true);
    }
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(QSet<QString>(asked.begin(), asked.end()), (QSet<QString>{"w0_0", "w0_1"}));
}

TEST(VocabSession, ABankWithoutLevelsHasNoFirstItem)
{
    FakeClock clock;
    QRandomGenerator random(1);
    VocabBank bank;
    bank.totalUnique = 100;
    bank.nonwords = {QStringLiteral("blorent")};
    VocabTestSession session(bank, 3, random);
    EXPECT_TRUE(session.isFinished());
    EXPECT_FALSE(session.next().has_value());
    EXPECT_FALSE(session.liveEstimate().has_value());
    EXPECT_TRUE(session.levelResults().isEmpty());
    const VocabTestResult result = session.finish();
    EXPECT_EQ(result.vocabulary, 0);
    EXPECT_EQ(result.tierName, QStringLiteral("启蒙"));
    EXPECT_TRUE(result.levels.isEmpty());
}

TEST(VocabSession, LiveEstimateWaitsForTheFirstBatchThenFollowsTheAnswers)
{
    QRandomGenerator random(11);
    const VocabBank bank = fourLevels();
    VocabTestSession session(bank, 1, random);
    for (int i = 0; i < 5; ++i) {
        const std::optional<VocabQuestion> q = session.next();
        ASSERT_TRUE(q.has_value());
        session.answer(*q, !q->isNonword);
        EXPECT_FALSE(session.liveEstimate().has_value()) << "after answer " << i + 1;
    }
    // The next item closes level 1 (3 of 3) and opens level 2.
    std::optional<VocabQuestion> q = session.next();
    ASSERT_TRUE(q.has_value());
    EXPECT_EQ(session.levelResults(), rs({{1, 3, 3}}));
    EXPECT_EQ(session.liveEstimate(), std::llround(estimateFrom(bank, rs({{1, 3, 3}}), 0, 2)));
    // The first real word of level 2 counts at once.
    while (q->isNonword) {
        session.answer(*q, false);
        q = session.next();
        ASSERT_TRUE(q.has_value());
    }
    session.answer(*q, false);
    EXPECT_EQ(session.liveEstimate(),
              std::llround(estimateFrom(bank, rs({{1, 3, 3}, {2, 1, 0}}), 0, session.nonwordsShown())));
    EXPECT_EQ(session.levelResults().size(), 1);
}
