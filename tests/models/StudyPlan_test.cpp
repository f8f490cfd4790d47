/*
 * Checks the JSON form of StudyPlan. toJsonText writes a fixed key order with createdAt as epoch
 * milliseconds, and fromJson reads it back to an equal plan. Fractional numbers are cut toward
 * zero. A missing key, or a value of the wrong JSON type, makes fromJson throw JsonRecordError.
 */
#include "models/StudyPlan.h"
#include "support/ParamName.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

StudyPlan samplePlan()
{
    StudyPlan plan;
    plan.goalId = QStringLiteral("CET6_3");
    plan.goalName = QStringLiteral("六级");
    plan.dailyNew = 40;
    plan.targetVocab = 6000;
    plan.currentVocab = 4780;
    plan.gap = 1220;
    plan.days = 31;
    plan.recommendBookId = QStringLiteral("CET4_3");
    plan.recommendBookName = QStringLiteral("四级词汇");
    plan.createdAt = QDateTime::fromMSecsSinceEpoch(Q_INT64_C(1772352000123));
    return plan;
}

// Returns an empty object when the text is not a JSON object, and that empty object would then
// fail the equality check below.
QJsonObject parse(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

} // namespace

TEST(StudyPlanTest, TextKeepsTheKeyOrderAndReadsBack)
{
    const StudyPlan plan = samplePlan();
    const QString text = plan.toJsonText();
    // The text is compact and its keys follow the field order rather than the alphabetical order
    // that a QJsonObject keeps.
    EXPECT_EQ(text,
              QStringLiteral("{\"goalId\":\"CET6_3\",\"goalName\":\"六级\",\"dailyNew\":40,\"targetVocab\":6000,"
                             "\"currentVocab\":4780,\"gap\":1220,\"days\":31,\"recommendBookId\":\"CET4_3\","
                             "\"recommendBookName\":\"四级词汇\",\"createdAt\":1772352000123}"));
    // Both ways back must give the same plan: from parsed text and from the object that toJson
    // returns.
    EXPECT_EQ(StudyPlan::fromJson(parse(text)), plan);
    EXPECT_EQ(StudyPlan::fromJson(plan.toJson()), plan);
}

TEST(StudyPlanTest, NumbersAreTruncated)
{
    QJsonObject json = samplePlan().toJson();
    // Truncation goes toward zero. 40.9 becomes 40 and -3.7 becomes -3, not -4 as flooring would
    // give, and the fractional .8 on createdAt is dropped the same way.
    json[QStringLiteral("dailyNew")] = 40.9;
    json[QStringLiteral("gap")] = -3.7;
    json[QStringLiteral("createdAt")] = 1772352000123.8;
    const StudyPlan plan = StudyPlan::fromJson(json);
    EXPECT_EQ(plan.dailyNew, 40);
    EXPECT_EQ(plan.gap, -3);
    EXPECT_EQ(plan.createdAt.toMSecsSinceEpoch(), Q_INT64_C(1772352000123));
}

struct BadPlanCase
{
    const char *name;
    const char *key;
    // Absent when the key is removed instead.
    std::optional<QJsonValue> value;
};

class StudyPlanBadInputTest : public ::testing::TestWithParam<BadPlanCase>
{
};

TEST_P(StudyPlanBadInputTest, Throws)
{
    QJsonObject json = samplePlan().toJson();
    const QString key = QString::fromLatin1(GetParam().key);
    // Replacing the value or removing the key gives one bad object per case, starting from an
    // otherwise valid plan.
    if (GetParam().value)
        json[key] = *GetParam().value;
    else
        json.remove(key);
    EXPECT_THROW(StudyPlan::fromJson(json), JsonRecordError);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, StudyPlanBadInputTest,
    ::testing::Values(BadPlanCase{"goalIdMissing", "goalId", std::nullopt},
                      BadPlanCase{"goalNameNumber", "goalName", QJsonValue(3)},
                      BadPlanCase{"dailyNewMissing", "dailyNew", std::nullopt},
                      BadPlanCase{"dailyNewText", "dailyNew", QJsonValue(QStringLiteral("40"))},
                      BadPlanCase{"targetVocabNull", "targetVocab", QJsonValue(QJsonValue::Null)},
                      BadPlanCase{"currentVocabMissing", "currentVocab", std::nullopt},
                      BadPlanCase{"gapBool", "gap", QJsonValue(true)}, BadPlanCase{"daysMissing", "days", std::nullopt},
                      BadPlanCase{"recommendBookIdNumber", "recommendBookId", QJsonValue(7)},
                      BadPlanCase{"recommendBookNameMissing", "recommendBookName", std::nullopt},
                      BadPlanCase{"createdAtText", "createdAt", QJsonValue(QStringLiteral("2026-03-01"))},
                      BadPlanCase{"createdAtHuge", "createdAt", QJsonValue(1e300)}),
    ParamName());
