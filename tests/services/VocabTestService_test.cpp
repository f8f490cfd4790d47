/*
 * Tests that VocabTestService reads its saved plan, its last test result and two hide flags from
 * Preferences. Each test writes raw text straight into Preferences under the PrefKeys entries,
 * then reads it back through the service's awaited calls. A FakeClock fixes "now", so the days
 * since the last test can be checked against local calendar dates, including in one set time zone.
 * Malformed stored text must read as no plan or no test. A shape test edits one field of a valid
 * result at a time to show which fields the reader requires.
 */
#include "core/Preferences.h"
#include "services/VocabTestService.h"
#include "support/FakeClock.h"
#include "support/ParamName.h"
#include "support/ScopedTimeZone.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// createdAt carries 123 ms, so reading the plan back compares a time that is not a whole second.
StudyPlan samplePlan()
{
    StudyPlan plan;
    plan.goalId = QStringLiteral("CET4_3");
    plan.goalName = QStringLiteral("四级");
    plan.dailyNew = 20;
    plan.targetVocab = 3000;
    plan.currentVocab = 2500;
    plan.gap = 500;
    plan.days = 25;
    plan.recommendBookId = QStringLiteral("CET4_3");
    plan.recommendBookName = QStringLiteral("四级词汇");
    plan.createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0, 123));
    return plan;
}

// createdAt goes in as a bare number of milliseconds since the epoch; the numberAsText case below
// stores it quoted and expects it to be rejected.
QString resultText(const QDateTime &createdAt)
{
    return QStringLiteral("{\"vocabulary\":4780,\"tierName\":\"中级\",\"tierDesc\":\"够用\",\"falseAlarms\":1,"
                          "\"nonwordTotal\":5,\"levels\":[{\"levelIndex\":2,\"tested\":3,\"known\":2}],"
                          "\"unknownWords\":[\"abate\"],\"createdAt\":%1}")
        .arg(createdAt.toMSecsSinceEpoch());
}

} // namespace

using VocabTestServiceTest = EnvTest;

TEST_F(VocabTestServiceTest, NothingStoredReadsAsNone)
{
    // With nothing stored, each read gives an empty optional or false rather than a default value.
    EXPECT_FALSE(await(VocabTestService::loadPlan()).has_value());
    EXPECT_FALSE(await(VocabTestService::daysSinceLastTest()).has_value());
    EXPECT_FALSE(await(VocabTestService::isNudgeHidden()));
    EXPECT_FALSE(await(VocabTestService::isPlanBannerHidden()));
}

TEST_F(VocabTestServiceTest, PlanStoredUnderItsKeyReadsBack)
{
    const StudyPlan plan = samplePlan();
    // Writes the plan text directly under the key, not through the service, so this pins both the
    // key and the text format that loadPlan reads.
    Preferences::instance().set(PrefKeys::vocabTestPlan, plan.toJsonText());
    const auto loaded = await(VocabTestService::loadPlan());
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, plan);
}

TEST_F(VocabTestServiceTest, HideFlagsPersistAcrossReopening)
{
    await(VocabTestService::setNudgeHidden());
    await(VocabTestService::setPlanBannerHidden(true));
    // Reopens the store at its own path, so the reads below go through a freshly opened store.
    Preferences::open(Preferences::instance().path());
    EXPECT_TRUE(await(VocabTestService::isNudgeHidden()));
    EXPECT_TRUE(await(VocabTestService::isPlanBannerHidden()));
    EXPECT_TRUE(Preferences::instance().contains(QStringLiteral("vocab_test_nudge_hidden")));

    // Clearing the banner flag leaves the nudge flag set; setNudgeHidden takes no argument, so
    // this test never unsets it.
    await(VocabTestService::setPlanBannerHidden(false));
    EXPECT_FALSE(await(VocabTestService::isPlanBannerHidden()));
    EXPECT_TRUE(await(VocabTestService::isNudgeHidden()));
}

struct DaysCase
{
    const char *name;
    QDateTime tested;
    QDateTime now;
    int days;
};

class VocabTestDaysTest : public ::testing::TestWithParam<DaysCase>
{
protected:
    TestEnv env;
};

// Days count by local date, not elapsed time: yesterdayEvening is 20 minutes apart but gives 1,
// while sameDay spans almost 16 hours and gives 0.
TEST_P(VocabTestDaysTest, CountsLocalCalendarDays)
{
    const DaysCase &c = GetParam();
    FakeClock clock(c.now);
    Preferences::instance().set(PrefKeys::vocabTestLastResult, resultText(c.tested));
    EXPECT_EQ(await(VocabTestService::daysSinceLastTest()), std::optional<int>(c.days));
}

INSTANTIATE_TEST_SUITE_P(Calendar, VocabTestDaysTest,
                         ::testing::Values(DaysCase{"sameDay", QDateTime(QDate(2026, 3, 1), QTime(8, 0)),
                                                    QDateTime(QDate(2026, 3, 1), QTime(23, 59)), 0},
                                           DaysCase{"yesterdayEvening", QDateTime(QDate(2026, 2, 28), QTime(23, 50)),
                                                    QDateTime(QDate(2026, 3, 1), QTime(0, 10)), 1},
                                           DaysCase{"thirtyDays", QDateTime(QDate(2026, 1, 30), QTime(12, 0)),
                                                    QDateTime(QDate(2026, 3, 1), QTime(9, 0)), 30},
                                           DaysCase{"acrossYear", QDateTime(QDate(2025, 12, 31), QTime(22, 0)),
                                                    QDateTime(QDate(2026, 1, 2), QTime(1, 0)), 2}),
                         ParamName());

TEST_F(VocabTestServiceTest, DaysFollowTheLocalZone)
{
    // The zone is set first and the test is skipped when the system has no data for it.
    ScopedTimeZone zone("Asia/Shanghai");
    if (!ScopedTimeZone::available("Asia/Shanghai"))
        GTEST_SKIP() << "no time zone data";
    // 2026-03-01 23:30 in Shanghai is still 1 March there, though 15:30 UTC.
    FakeClock clock(QDateTime(QDate(2026, 3, 2), QTime(0, 30)));
    // Stored 1 March 23:30 and now 2 March 00:30, both local: one hour apart, yet one calendar
    // day.
    Preferences::instance().set(PrefKeys::vocabTestLastResult, resultText(QDateTime(QDate(2026, 3, 1), QTime(23, 30))));
    EXPECT_EQ(await(VocabTestService::daysSinceLastTest()), std::optional<int>(1));
}

struct StoredCase
{
    const char *name;
    const char *text;
};

class VocabTestBadStoredTest : public ::testing::TestWithParam<StoredCase>
{
protected:
    TestEnv env;
};

TEST_P(VocabTestBadStoredTest, PlanReadsAsNone)
{
    Preferences::instance().set(PrefKeys::vocabTestPlan, QString::fromUtf8(GetParam().text));
    EXPECT_FALSE(await(VocabTestService::loadPlan()).has_value());
    // A plan that cannot be read is left in Preferences exactly as written.
    EXPECT_EQ(Preferences::instance().get(PrefKeys::vocabTestPlan), QString::fromUtf8(GetParam().text));
}

TEST_P(VocabTestBadStoredTest, LastResultReadsAsNoTest)
{
    Preferences::instance().set(PrefKeys::vocabTestLastResult, QString::fromUtf8(GetParam().text));
    EXPECT_FALSE(await(VocabTestService::daysSinceLastTest()).has_value());
}

// Empty text, broken JSON, an array instead of an object, an object with no fields, and createdAt
// as quoted text.
INSTANTIATE_TEST_SUITE_P(Malformed, VocabTestBadStoredTest,
                         ::testing::Values(StoredCase{"empty", ""}, StoredCase{"notJson", "{goalId:"},
                                           StoredCase{"array", "[1,2]"}, StoredCase{"emptyObject", "{}"},
                                           StoredCase{"numberAsText", "{\"createdAt\":\"1772352000123\"}"}),
                         ParamName());

struct ResultCase
{
    const char *name;
    const char *key;
    const char *replacement;
    bool readable;
};

class VocabTestResultShapeTest : public ::testing::TestWithParam<ResultCase>
{
protected:
    TestEnv env;
};

// Starts from a valid result and either deletes one field or swaps in a new value for it.
TEST_P(VocabTestResultShapeTest, DecidesWhetherATestWasTaken)
{
    const ResultCase &c = GetParam();
    FakeClock clock(QDateTime(QDate(2026, 3, 4), QTime(9, 0)));
    QString text = resultText(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    // The search string includes the quotes and the colon, so it only matches a key.
    const QString key = QStringLiteral("\"%1\":").arg(QString::fromLatin1(c.key));
    const qsizetype start = text.indexOf(key);
    ASSERT_GE(start, 0);
    // The value runs to the next top-level comma; lists are handled by the cases themselves.
    qsizetype end = start + key.size();
    int depth = 0;
    // Brackets raise the depth, so commas inside the levels list do not end its value; for
    // "levels" the depth goes 1, 2, back to 0 at ']', and the scan stops at the comma after it.
    while (end < text.size() && !(depth == 0 && (text[end] == u',' || text[end] == u'}'))) {
        if (text[end] == u'[' || text[end] == u'{')
            ++depth;
        else if (text[end] == u']' || text[end] == u'}')
            --depth;
        ++end;
    }
    const QString replacement = QString::fromUtf8(c.replacement);
    // A field followed by a comma is removed together with that comma; the last field (createdAt)
    // ends at '}', so its removal starts one character earlier and takes the comma before it.
    if (replacement.isEmpty() && text[end] == u',')
        text.remove(start, end - start + 1);
    else if (replacement.isEmpty())
        text.remove(start - 1, end - start + 1);
    else
        text.replace(start + key.size(), end - start - key.size(), replacement);
    Preferences::instance().set(PrefKeys::vocabTestLastResult, text);
    // Prints the edited text when the check fails.
    EXPECT_EQ(await(VocabTestService::daysSinceLastTest()).has_value(), c.readable) << qPrintable(text);
}

// levels and unknownWords may be missing and createdAt may be fractional; tierDesc and createdAt
// are required, vocabulary must be a number, a level needs its counts, and unknown words must be
// strings.
INSTANTIATE_TEST_SUITE_P(Fields, VocabTestResultShapeTest,
                         ::testing::Values(ResultCase{"levelsMayBeAbsent", "levels", "", true},
                                           ResultCase{"unknownWordsMayBeAbsent", "unknownWords", "", true},
                                           ResultCase{"fractionalCreatedAt", "createdAt", "1772326800000.9", true},
                                           ResultCase{"tierDescRequired", "tierDesc", "", false},
                                           ResultCase{"vocabularyMustBeNumber", "vocabulary", "\"4780\"", false},
                                           ResultCase{"createdAtRequired", "createdAt", "", false},
                                           ResultCase{"levelNeedsCounts", "levels", "[{\"levelIndex\":2}]", false},
                                           ResultCase{"unknownWordsAreTexts", "unknownWords", "[3]", false}),
                         ParamName());
