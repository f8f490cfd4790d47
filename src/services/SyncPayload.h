#pragma once

#include "data/Database.h"
#include "models/SyncEntries.h"
#include "services/SyncDataTypes.h"

#include <QByteArray>
#include <QException>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <limits>
#include <optional>

// Everything an upload carries, as read from the local stores.
struct SyncSnapshot
{
    // WordSyncMerge::getAllWordsWithProgress
    Rows words;
    // WordSyncMerge::getAllReviewItemsForSync
    Rows reviewItems;
    // DailyRecords::getAllDailyStats
    Rows dailyStats;
    // LongSentenceRepository::getAllWithTimestamps
    QList<QVariantMap> longSentences;
    // DailyRecords::getAllCheckins
    Rows checkins;
    int correctCount = 0;
    int totalTestCount = 0;
    QStringList achievementIds;
};

struct SyncCounters
{
    int correctCount = 0;
    int totalTestCount = 0;
};

// A download reply, read and checked kind by kind in registry order. A kind
// that is absent, null or empty stays unset and is left alone.
struct SyncDownload
{
    // False for a reply without "data" (or with null): nothing is applied.
    bool hasData = false;
    std::optional<QList<WordProgressEntry>> wordProgress;
    std::optional<QList<ReviewEntry>> reviewItems;
    std::optional<QList<DailyStatEntry>> dailyStats;
    std::optional<QList<LongSentenceEntry>> longSentences;
    std::optional<QList<CheckinEntry>> checkins;
    std::optional<SyncCounters> counters;
    std::optional<QStringList> achievementIds;

    // The first kind that has the wrong shape: it and the kinds after it are
    // not read, the ones before it are merged, then the download fails.
    std::optional<SyncDataType> failedKind;
    // What was wrong, naming the kind and the entry key (for the console).
    QString failure;

    // Whether `type` was read (it comes before any failure).
    bool readable(SyncDataType type) const { return !failedKind || int(type) < int(*failedKind); }
};

// A reply that is JSON but not of the sync shape.
class SyncShapeError : public QException
{
public:
    explicit SyncShapeError(const QString &message);
    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }
    SyncShapeError *clone() const override { return new SyncShapeError(*this); }
    void raise() const override { throw *this; }

private:
    QString m_message;
    QByteArray m_what;
};

namespace SyncPayload {

// The upload body {"data": {...}} as compact UTF-8 JSON: the seven kinds in
// registry order, members in a fixed order, the ease factor as a real.
// Throws SqlError (SQLITE_INTERRUPT) when the app closes while it writes.
QByteArray uploadBody(const SyncSnapshot &snapshot);

// Reads a download reply body. Throws FormatError when the body is not JSON
// and SyncShapeError when it is not an object; a kind of the wrong shape is
// reported in the result (see SyncDownload). Keys that do not name an entry
// of their kind, and daily-statistics and check-in keys that are not real
// YYYY-MM-DD dates, are skipped with a console line. Change times further
// past `presentMs` (the server's clock) than the allowance are read as made
// at `presentMs` (SyncMergeRule::asOfPresent); a word's memory level and
// review count, and a sentence's review count, are bounded to their range
// (SyncMergeRule::maxMemoryLevel, maxReviewCount), with a console line;
// achievement ids only as far as the table knows them, each once.
SyncDownload readDownload(const QByteArray &body, qint64 presentMs = std::numeric_limits<qint64>::max());

// The server's clock as its reply's Date header gives it (an HTTP date, or
// RFC 2822), in milliseconds since the epoch; none when absent or unreadable.
std::optional<qint64> serverClockMs(const QByteArray &dateHeader);

// The present a download's change times are read against: the server's
// clock (its Date header), or without one `localEstimateMs`, this
// installation's reading of it (ServerTime::nowMs()).
qint64 serverPresentMs(const QByteArray &dateHeader, qint64 localEstimateMs);

} // namespace SyncPayload
