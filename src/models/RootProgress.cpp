/*
 * Reads and writes the JSON object for one root's progress. fromJson checks all three keys and
 * throws JsonRecordError on the first one that is missing or wrong. toJsonText uses
 * OrderedJsonWriter so the keys come out in a fixed order. timeText writes the same local,
 * zone-less millisecond format as LongSentence::formatTime.
 */
#include "models/RootProgress.h"

#include "models/StudyPlan.h"
#include "utils/OrderedJsonWriter.h"

RootProgress RootProgress::fromJson(const QJsonObject &json)
{
    const QJsonValue level = json.value(QStringLiteral("masteryLevel"));
    // QJsonValue holds every JSON number as a double, so isDouble is the type test; a text "1"
    // fails it.
    if (!level.isDouble() || !JsonKind::isInteger(level))
        throw JsonRecordError("\"masteryLevel\" is missing or not an integer");
    const qint64 index = level.toInteger();
    // The range matches the three MasteryLevel values, so the cast further down always gives a
    // named level.
    if (index < 0 || index > 2)
        throw JsonRecordError("\"masteryLevel\" is not a level index");
    const QString timeText = JsonRecord::requiredString(json, QStringLiteral("lastStudied"));
    // A time text without a zone, as timeText writes it, is read as local time, so written values
    // read back.
    const QDateTime studied = QDateTime::fromString(timeText, Qt::ISODateWithMs);
    if (!studied.isValid())
        throw JsonRecordError("\"lastStudied\" is not an ISO-8601 time");
    const QJsonValue count = json.value(QStringLiteral("studyCount"));
    if (!count.isDouble() || !JsonKind::isInteger(count))
        throw JsonRecordError("\"studyCount\" is missing or not an integer");
    RootProgress progress;
    progress.masteryLevel = static_cast<MasteryLevel>(index);
    progress.lastStudied = studied;
    progress.studyCount = static_cast<int>(count.toInteger());
    return progress;
}

QString RootProgress::toJsonText() const
{
    OrderedJsonWriter writer;
    writer.beginObject()
        .field(u"masteryLevel", static_cast<int>(masteryLevel))
        .field(u"lastStudied", timeText(lastStudied))
        .field(u"studyCount", studyCount)
        .endObject();
    return writer.take();
}

QString RootProgress::timeText(const QDateTime &when)
{
    return when.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}
