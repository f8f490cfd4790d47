#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <stdexcept>

// A stored JSON record that lacks a required key or has one of the wrong type.
class JsonRecordError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The daily study plan the vocabulary test saves: the goal, the daily target
// of new words and the days still needed at that pace.
struct StudyPlan
{
    // Identity of the goal: the book id of the goal level.
    QString goalId;
    QString goalName;
    // New words per day of the chosen intensity.
    qint64 dailyNew = 0;
    // Vocabulary needed to reach the goal.
    qint64 targetVocab = 0;
    // Vocabulary measured when the plan was made.
    qint64 currentVocab = 0;
    // targetVocab − currentVocab, never below 0.
    qint64 gap = 0;
    // Days needed at dailyNew words a day; 0 when the gap is 0.
    qint64 days = 0;
    QString recommendBookId;
    QString recommendBookName;
    // Local time; stored as whole milliseconds since the epoch.
    QDateTime createdAt;

    // Every key is required; strings must be strings and numbers are
    // truncated to integers. Throws JsonRecordError otherwise.
    static StudyPlan fromJson(const QJsonObject &json);
    // The stored keys, in their stored order when written by toJsonText().
    QJsonObject toJson() const;
    QString toJsonText() const;

    bool operator==(const StudyPlan &other) const = default;
};

namespace JsonRecord {
// The field `key` of `json` as a string; throws JsonRecordError when it is
// absent or not a string.
QString requiredString(const QJsonObject &json, const QString &key);
// The field `key` of `json` as a number truncated toward zero; throws
// JsonRecordError when it is absent, not a number or out of range.
qint64 requiredInteger(const QJsonObject &json, const QString &key);
// Milliseconds since the epoch, rounded toward minus infinity.
qint64 toEpochMs(const QDateTime &when);
} // namespace JsonRecord
