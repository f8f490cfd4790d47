/*
 * Tests VocabTestText, a set of functions that turn quiz questions, results, a VocabBank and plans
 * into display strings, colours and pixel sizes for the vocabulary test pages. Each case calls one
 * function with fixed inputs and compares the exact text or colour, so any change of wording must
 * be matched here. fourLevels supplies a bank whose running totals are 1000, 3000, 6000 and 10000,
 * and the goal and plan expectations are computed from those totals.
 */
#include "providers/vocabtest/VocabTestText.h"
#include "support/ParamName.h"

#include <gtest/gtest.h>

namespace VT = VocabTestText;

namespace {

// Four levels of 1000, 2000, 3000 and 4000 words.
VocabBank fourLevels()
{
    VocabBank bank;
    const QStringList names{QStringLiteral("小学"), QStringLiteral("初中"), QStringLiteral("高中"),
                            QStringLiteral("四级")};
    const QStringList books{QStringLiteral("primary_school"), QStringLiteral("middle_school"),
                            QStringLiteral("high_school"), QStringLiteral("CET4_3")};
    for (int i = 0; i < 4; ++i) {
        VocabLevel level;
        level.id = QStringLiteral("l%1").arg(i);
        level.name = names.at(i);
        level.book = books.at(i);
        // Sizes of 1000 to 4000 give running totals of 1000, 3000, 6000 and 10000, and a
        // totalUnique of 10000.
        level.size = (i + 1) * 1000;
        bank.levels.append(level);
        bank.totalUnique += level.size;
    }
    return bank;
}

// Only the vocabulary and the tier name are set; every other field keeps its default.
VocabTestResult resultOf(qint64 vocabulary)
{
    VocabTestResult result;
    result.vocabulary = vocabulary;
    result.tierName = QStringLiteral("高中");
    return result;
}

} // namespace

TEST(VocabTestTextTest, QuizLines)
{
    EXPECT_EQ(VT::counterText(5), QStringLiteral("第 5 题"));
    // The streak is shown from three correct answers on.
    EXPECT_FALSE(VT::showsStreak(2));
    EXPECT_TRUE(VT::showsStreak(3));
    EXPECT_EQ(VT::streakText(4), QStringLiteral("连击 4"));
    // When there is no estimate yet, the text is two dashes.
    EXPECT_EQ(VT::estimateText(std::nullopt), QStringLiteral("--"));
    EXPECT_EQ(VT::estimateText(3120), QStringLiteral("3120"));
    EXPECT_EQ(VT::lastResultText(resultOf(4780)), QStringLiteral("上次测得 4780 词（高中）"));
}

TEST(VocabTestTextTest, WordSizesFollowTheLength)
{
    // Sizes step down with length: up to 9 characters gives 52 px, 10 to 13 gives 40, and 14 or
    // more gives 30. The answer view switches from 30 to 24 past 12 characters.
    EXPECT_EQ(VT::wordPixelSize(QStringLiteral("abcdefghi")), 52);
    EXPECT_EQ(VT::wordPixelSize(QStringLiteral("abcdefghij")), 40);
    EXPECT_EQ(VT::wordPixelSize(QStringLiteral("abcdefghijklm")), 40);
    EXPECT_EQ(VT::wordPixelSize(QStringLiteral("abcdefghijklmn")), 30);
    EXPECT_EQ(VT::answerWordPixelSize(QStringLiteral("abcdefghijkl")), 30);
    EXPECT_EQ(VT::answerWordPixelSize(QStringLiteral("abcdefghijklm")), 24);
}

struct VerdictCase
{
    const char *name;
    bool nonword;
    bool knew;
    const char16_t *chip;
    const char16_t *line;
    QRgb color;
};

class VerdictTest : public ::testing::TestWithParam<VerdictCase>
{
};

TEST_P(VerdictTest, ChipLineAndColour)
{
    const VerdictCase &c = GetParam();
    // A made-up word carries no meaning, and a real word carries one; for a real word, the verdict
    // line is that meaning whatever the answer.
    const VocabQuestion question{QStringLiteral("blorent"),
                                 c.nonword ? std::nullopt : std::optional<QString>(QStringLiteral("n. 词义")),
                                 c.nonword};
    const VT::Verdict verdict = VT::verdict(question, c.knew);
    EXPECT_EQ(verdict.chip, QString::fromUtf16(c.chip));
    EXPECT_EQ(verdict.line, QString::fromUtf16(c.line));
    EXPECT_EQ(verdict.color.rgb(), c.color);
}

INSTANTIATE_TEST_SUITE_P(Table, VerdictTest,
                         ::testing::Values(VerdictCase{"FakeClaimed", true, true, u"🎣 这是个假词，你上钩了",
                                                       u"英语里没有「blorent」这个词", 0xFFF59E0B},
                                           VerdictCase{"FakeRejected", true, false, u"✅ 好眼力，这个词不存在",
                                                       u"你成功识破了假词", 0xFF22C55E},
                                           VerdictCase{"RealKnown", false, true, u"👍 认识", u"n. 词义", 0xFF22C55E},
                                           VerdictCase{"RealUnknown", false, false, u"📌 记一下", u"n. 词义",
                                                       0xFF6366F1}),
                         ParamName{});

TEST(VocabTestTextTest, StripColoursByClosedRate)
{
    const QList<LevelResult> closed{{0, 3, 3}, {1, 3, 1}, {2, 3, 0}};
    // The second and third numbers of each entry form the rate: 3/3, 1/3 and 0/3 give green, amber
    // and red at their own opacities. With a count of 3, index 3 gives plain indigo, and index 4
    // gives no colour.
    EXPECT_EQ(VT::stripColor(closed, 0, 3)->rgb(), VT::green.rgb());
    EXPECT_NEAR(VT::stripColor(closed, 0, 3)->alphaF(), 0.85, 0.01);
    EXPECT_EQ(VT::stripColor(closed, 1, 3)->rgb(), VT::amber.rgb());
    EXPECT_EQ(VT::stripColor(closed, 2, 3)->rgb(), VT::red.rgb());
    EXPECT_NEAR(VT::stripColor(closed, 2, 3)->alphaF(), 0.8, 0.01);
    EXPECT_EQ(VT::stripColor(closed, 3, 3), VT::indigo);
    EXPECT_FALSE(VT::stripColor(closed, 4, 3));
}

TEST(VocabTestTextTest, DiffChipUpDownOrNone)
{
    // The first argument is the new result and the second the earlier one, so 4000 after 4350 is
    // 350 down, shown in red. Equal values, or no earlier result, give no chip.
    const auto down = VT::diffChip(resultOf(4000), resultOf(4350));
    ASSERT_TRUE(down);
    EXPECT_FALSE(down->up);
    EXPECT_EQ(down->text, QStringLiteral("↓ 350 词（较上次）"));
    EXPECT_EQ(down->color, VT::red);
    const auto up = VT::diffChip(resultOf(4350), resultOf(4000));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->text, QStringLiteral("↑ 350 词（较上次）"));
    EXPECT_EQ(up->color, VT::green);
    EXPECT_FALSE(VT::diffChip(resultOf(4000), resultOf(4000)));
    EXPECT_FALSE(VT::diffChip(resultOf(4000), std::nullopt));
}

TEST(VocabTestTextTest, NoticeOnlyPastTheOverclaimRatio)
{
    // 1 of 3 stays silent and 2 of 5 (0.4) shows the notice, so the overclaim threshold lies
    // between a third and 0.4.
    VocabTestResult result = resultOf(3000);
    result.falseAlarms = 1;
    result.nonwordTotal = 3;
    EXPECT_FALSE(VT::overclaimNotice(result));
    result.falseAlarms = 2;
    result.nonwordTotal = 5;
    EXPECT_EQ(VT::overclaimNotice(result),
              QStringLiteral("你把 2/5 个假词认成了真词，结果已经按虚报率打折；想要更准就再来一次。"));
}

TEST(VocabTestTextTest, MeasuredBarsAreOpaqueProjectedOnesTranslucent)
{
    VocabTestResult result = resultOf(3000);
    // Only level 1 is measured, at 2 of 3, shown as 67%. The other levels are projected and drawn
    // in their rate colour at 0.45 alpha.
    result.levels = {{1, 3, 2}};
    const QList<VT::LevelBar> bars = VT::levelBars(fourLevels(), result);
    ASSERT_EQ(bars.size(), 4);
    EXPECT_TRUE(bars[1].measured);
    EXPECT_EQ(bars[1].percent, QStringLiteral("67%"));
    EXPECT_EQ(bars[1].color, VT::green);
    for (const int i : {0, 2, 3}) {
        EXPECT_FALSE(bars[i].measured) << i;
        EXPECT_NEAR(bars[i].color.alphaF(), 0.45, 0.01) << i;
        EXPECT_EQ(bars[i].color.rgb(), VT::rateColor(bars[i].rate).rgb()) << i;
    }
    // Rates of 0.2, 0.3 and 0.6 fall into the red, amber and green bands.
    EXPECT_EQ(VT::rateColor(0.2), VT::red);
    EXPECT_EQ(VT::rateColor(0.3), VT::amber);
    EXPECT_EQ(VT::rateColor(0.6), VT::green);
}

TEST(VocabTestTextTest, GoalRowsAgainstTheCumulativeTargets)
{
    // Against 4780, the 1000 and 3000 totals are reached, 6000 is 1220 short, and 10000 is 5220
    // short.
    const QList<VT::GoalRow> rows = VT::goalRows(fourLevels(), 4780);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].text, QStringLiteral("已达成（1000 词）"));
    EXPECT_EQ(rows[1].text, QStringLiteral("已达成（3000 词）"));
    EXPECT_EQ(rows[2].text, QStringLiteral("还差 1220 词（6000）"));
    EXPECT_EQ(rows[3].text, QStringLiteral("还差 5220 词（10000）"));
    EXPECT_TRUE(rows[1].reached);
    EXPECT_FALSE(rows[2].reached);
}

struct PlanCase
{
    const char *name;
    int goalLevel;
    int intensity;
    const char16_t *summary;
};

class PlanSummaryTest : public ::testing::TestWithParam<PlanCase>
{
};

TEST_P(PlanSummaryTest, ReadsTheDailyLoadAndDays)
{
    const PlanCase &c = GetParam();
    const VocabBank bank = fourLevels();
    // goalsFor gives one goal per level, indexed in bank order.
    const StudyGoal goal = VocabTestService::goalsFor(bank).at(c.goalLevel);
    EXPECT_EQ(VT::planSummary(bank, 4780, goal, StudyIntensity::all().at(c.intensity)), QString::fromUtf16(c.summary));
}

// Days are the remaining words over the daily new words, rounded up. For 6000 − 4780 = 1220: 20 a
// day gives 61, 40 gives 30.5 → 31, 80 gives 15.25 → 16, and 120 gives 10.2 → 11. For the 10000
// goal, 5220/40 = 130.5 → 131 and 5220/120 = 43.5 → 44. Reviews are one and a half times the new
// words, and goals already passed ignore the intensity.
INSTANTIATE_TEST_SUITE_P(
    GoalsByIntensities, PlanSummaryTest,
    ::testing::Values(PlanCase{"ReachedEasy", 1, 0, u"已经达到「初中」水平，保持复习即可"},
                      PlanCase{"ReachedInsane", 0, 3, u"已经达到「小学」水平，保持复习即可"},
                      PlanCase{"HighEasy", 2, 0, u"每天 20 个新词 + 30 个复习，约 61 天达到「高中」"},
                      PlanCase{"HighStandard", 2, 1, u"每天 40 个新词 + 60 个复习，约 31 天达到「高中」"},
                      PlanCase{"HighHard", 2, 2, u"每天 80 个新词 + 120 个复习，约 16 天达到「高中」"},
                      PlanCase{"HighInsane", 2, 3, u"每天 120 个新词 + 180 个复习，约 11 天达到「高中」"},
                      PlanCase{"Cet4Standard", 3, 1, u"每天 40 个新词 + 60 个复习，约 131 天达到「四级」"},
                      PlanCase{"Cet4Insane", 3, 3, u"每天 120 个新词 + 180 个复习，约 44 天达到「四级」"}),
    ParamName{});

TEST(VocabTestTextTest, PlanSummaryWithoutAGoal)
{
    // Without a goal, the summary takes the reached form with an empty name.
    EXPECT_EQ(VT::planSummary(fourLevels(), 4780, std::nullopt, StudyIntensity::standard()),
              QStringLiteral("已经达到「」水平，保持复习即可"));
}

TEST(VocabTestTextTest, BookNamesAndToasts)
{
    // A known book id maps to a short name; an unknown id comes back unchanged.
    EXPECT_EQ(VT::bookDisplayName(QStringLiteral("CET4_3")), QStringLiteral("CET4"));
    EXPECT_EQ(VT::bookDisplayName(QStringLiteral("nope")), QStringLiteral("nope"));
    StudyPlan plan;
    plan.dailyNew = 40;
    plan.days = 31;
    EXPECT_EQ(VT::planSavedToast(plan, QStringLiteral("CET4")),
              QStringLiteral("计划已保存：每天 40 个新词，约 31 天达成"));
    // Zero days means the goal is already met, which gives the keep-practising toast with the book
    // name.
    plan.days = 0;
    EXPECT_EQ(VT::planSavedToast(plan, QStringLiteral("CET4")), QStringLiteral("已达标，开始用「CET4」保持手感"));
    EXPECT_EQ(VT::wordsAddedToast(5, 5), QStringLiteral("已把 5 个陌生词加入生词本"));
    // When fewer words are added than asked for, the toast states the gap: 3 of 5 reports 2 not
    // found in the imported books.
    EXPECT_EQ(VT::wordsAddedToast(3, 5), QStringLiteral("已加入 3 个（2 个不在本机已导入的词库里）"));
    EXPECT_EQ(VT::wordsAddFailedToast(2, QStringLiteral("disk full")),
              QStringLiteral("已加入 2 个，其余未能加入：disk full"));
    EXPECT_EQ(VT::unknownWordsButtonText(4), QStringLiteral("把 4 个陌生词加入生词本"));
}
