/*
 * Reads and writes a StudyPlan as a JSON object with ten camelCase keys, with createdAt stored as
 * milliseconds since the epoch. The JsonRecord helpers are strict: every key is required, and a
 * missing or mistyped one throws JsonRecordError, so fromJson either fills every field or fails.
 * toJson builds a QJsonObject, whose keys Qt keeps sorted. toJsonText goes through
 * OrderedJsonWriter and keeps the field order written there.
 */
#include "models/StudyPlan.h"

#include "utils/OrderedJsonWriter.h"

#include <QJsonValue>

#include <cmath>

namespace {
const QString kGoalId = QStringLiteral("goalId");
const QString kGoalName = QStringLiteral("goalName");
const QString kDailyNew = QStringLiteral("dailyNew");
const QString kTargetVocab = QStringLiteral("targetVocab");
const QString kCurrentVocab = QStringLiteral("currentVocab");
const QString kGap = QStringLiteral("gap");
const QString kDays = QStringLiteral("days");
const QString kRecommendBookId = QStringLiteral("recommendBookId");
const QString kRecommendBookName = QStringLiteral("recommendBookName");
const QString kCreatedAt = QStringLiteral("createdAt");
} // namespace

namespace JsonRecord {

// A null value fails just like a missing one, since neither is a string.
QString requiredString(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (!value.isString())
        throw JsonRecordError("\"" + key.toStdString() + "\" is missing or not a string");
    return value.toString();
}

qint64 requiredInteger(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (!value.isDouble())
        throw JsonRecordError("\"" + key.toStdString() + "\" is missing or not a number");
    // Whole numbers keep their full 64-bit value; Qt reads them exactly.
    if (JsonKind::isInteger(value))
        return value.toInteger();
    // Fractional numbers are cut toward zero, so 7.9 reads as 7 and -7.9 as -7.
    const double truncated = std::trunc(value.toDouble());
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    // Rejects any value the cast could not hold, such as 1e19, as well as infinities and NaN.
    if (!std::isfinite(truncated) || truncated >= limit || truncated < -limit)
        throw JsonRecordError("\"" + key.toStdString() + "\" is out of range");
    return static_cast<qint64>(truncated);
}

qint64 toEpochMs(const QDateTime &when)
{
    return when.toMSecsSinceEpoch();
}

} // namespace JsonRecord

StudyPlan StudyPlan::fromJson(const QJsonObject &json)
{
    using namespace JsonRecord;
    StudyPlan plan;
    plan.goalId = requiredString(json, kGoalId);
    plan.goalName = requiredString(json, kGoalName);
    plan.dailyNew = requiredInteger(json, kDailyNew);
    plan.targetVocab = requiredInteger(json, kTargetVocab);
    plan.currentVocab = requiredInteger(json, kCurrentVocab);
    plan.gap = requiredInteger(json, kGap);
    plan.days = requiredInteger(json, kDays);
    plan.recommendBookId = requiredString(json, kRecommendBookId);
    plan.recommendBookName = requiredString(json, kRecommendBookName);
    // The stored milliseconds become the QDateTime, and toJson turns it back into the same count,
    // so the instant round-trips.
    plan.createdAt = QDateTime::fromMSecsSinceEpoch(requiredInteger(json, kCreatedAt));
    return plan;
}

QJsonObject StudyPlan::toJson() const
{
    return QJsonObject{
        {kGoalId, goalId},
        {kGoalName, goalName},
        {kDailyNew, dailyNew},
        {kTargetVocab, targetVocab},
        {kCurrentVocab, currentVocab},
        {kGap, gap},
        {kDays, days},
        {kRecommendBookId, recommendBookId},
        {kRecommendBookName, recommendBookName},
        {kCreatedAt, JsonRecord::toEpochMs(createdAt)},
    };
}

QString StudyPlan::toJsonText() const
{
    // Keys go out in exactly this order, which QJsonObject cannot keep. When adding a field, add
    // it here and in toJson together.
    OrderedJsonWriter w;
    w.beginObject()
        .field(kGoalId, goalId)
        .field(kGoalName, goalName)
        .field(kDailyNew, dailyNew)
        .field(kTargetVocab, targetVocab)
        .field(kCurrentVocab, currentVocab)
        .field(kGap, gap)
        .field(kDays, days)
        .field(kRecommendBookId, recommendBookId)
        .field(kRecommendBookName, recommendBookName)
        .field(kCreatedAt, JsonRecord::toEpochMs(createdAt))
        .endObject();
    return w.take();
}
