#pragma once

#include "data/Database.h"
#include "models/SyncEntries.h"
#include "services/SyncDataTypes.h"

#include <QByteArray>
#include <QException>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <limits>
#include <optional>
#include <utility>

// Everything an upload carries, as read from the local stores.
struct SyncSnapshot
{
    // WordSyncMerge::getAllWordsWithProgress
    RowTable words;
    // WordSyncMerge::getAllReviewItemsForSync
    RowTable reviewItems;
    // DailyRecords::getAllDailyStats
    Rows dailyStats;
    // LongSentenceRepository::getAllWithTimestamps
    QList<QVariantMap> longSentences;
    // DailyRecords::getAllCheckins
    Rows checkins;
    int correctCount = 0;
    int totalTestCount = 0;
    QStringList achievementIds;
    // Rows (table, id) whose change time is still provisional: left out.
    QSet<std::pair<QString, qint64>> heldBack;
};

// The two test counters of a download; one out of its range is dropped.
struct SyncCounters
{
    std::optional<int> correctCount;
    std::optional<int> totalTestCount;
};

// What a download may store, whatever it holds: every count to its range,
// dates between firstDay and tomorrow, and at most maxEntriesPerKind entries
// of each kind. A value outside is dropped with a console line.
namespace SyncBounds {
inline constexpr int maxEntriesPerKind = 200000;
// A day's learned, mastered or reviewed count, a check-in streak.
inline constexpr int maxDayCount = 100000;
// Each test counter.
inline constexpr int maxTestCount = 100000000;
inline constexpr int firstYear = 2000;
// A long sentence's "last reviewed" time as text.
inline constexpr int maxTimeTextLength = 40;
} // namespace SyncBounds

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

    // The newest change time the reply holds, as sent; none without any.
    std::optional<qint64> newestChangeMs;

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
// at `presentMs` (SyncMergeRule::asOfPresent). Whatever SyncBounds keeps out
// is dropped with a console line: a word's memory level and review count,
// a sentence's review count and a last review out of range, a day's count or
// a test counter out of range, dates before the first year or after
// tomorrow (by `presentMs`), a "last reviewed" text that is not a time, and
// entries past the cap; achievement ids only as far as the table knows
// them, each once.
//
// A reply of plain JSON is read straight from its text (the large kinds
// without a QJsonDocument); any other goes through readDownloadThroughDocument,
// with the same result.
SyncDownload readDownload(const QByteArray &body, qint64 presentMs = std::numeric_limits<qint64>::max());
// readDownload through a QJsonDocument of the whole reply.
SyncDownload readDownloadThroughDocument(const QByteArray &body, qint64 presentMs = std::numeric_limits<qint64>::max());
// Whether readDownload reads `body` straight from its text.
bool readsDirectly(const QByteArray &body);

// The server's clock as its reply's Date header gives it (an HTTP date, or
// RFC 2822), in milliseconds since the epoch; none when absent or unreadable.
std::optional<qint64> serverClockMs(const QByteArray &dateHeader);

// The present a download's change times are read against: the server's
// clock (its Date header), or without one `localEstimateMs`, this
// installation's reading of it (ServerTime::nowMs()).
qint64 serverPresentMs(const QByteArray &dateHeader, qint64 localEstimateMs);

} // namespace SyncPayload
