#pragma once

#include <QDateTime>
#include <QJsonObject>

// How well the learner knows a word root; the index is what is stored.
enum class MasteryLevel { newRoot = 0, learning = 1, mastered = 2 };

// The learner's progress on one root. Replaced, never changed in place.
struct RootProgress
{
    MasteryLevel masteryLevel = MasteryLevel::newRoot;
    // Local time of the last rating; the start of the epoch when never rated.
    QDateTime lastStudied = QDateTime::fromMSecsSinceEpoch(0);
    int studyCount = 0;

    // Every key required: "masteryLevel" an integer 0–2, "lastStudied"
    // ISO-8601 text, "studyCount" an integer. Throws JsonRecordError otherwise.
    static RootProgress fromJson(const QJsonObject &json);
    // The object text with the keys in the order masteryLevel, lastStudied,
    // studyCount.
    QString toJsonText() const;
    // Local time without zone, milliseconds always written.
    static QString timeText(const QDateTime &when);

    bool operator==(const RootProgress &other) const = default;
};
