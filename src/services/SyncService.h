#pragma once

#include "core/ServerTime.h"
#include "data/LongSentenceRepository.h"
#include "services/AchievementService.h"
#include "services/HttpClient.h"
#include "services/SyncDataTypes.h"
#include "services/SyncPayload.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Cloud sync of the learning progress. Holds the session token it is given,
// uploads every kind of learning data shortly after each local change, and
// downloads the server copy and merges it so that no local progress is lost.
//
// Runs on the UI thread; the database work runs on the database worker and
// building or reading the JSON bodies on the thread pool. Status events are
// delivered queued: a listener runs after the step that emitted the event, so
// it sees the service's state as that step left it.
class SyncService : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultUploadDelay{3000};
    inline static const QString manualSyncFallback = QStringLiteral("同步失败，请稍后重试");
    inline static const QString downloadFallback = QStringLiteral("下载同步失败，请稍后重试");
    // The manual sync's text when the learning data is too large to upload.
    inline static const QString uploadTooLargeText = QStringLiteral("学习数据超过 32 MB，无法上传同步");
    // Bounds of each exchange with the backend: the whole exchange, the
    // download reply (every kind of a large study history fits many times
    // over) and the upload reply, which is not read.
    static constexpr std::chrono::milliseconds exchangeDeadline{120000};
    static constexpr qint64 maxDownloadBytes = 32LL * 1024 * 1024;
    static constexpr qint64 maxUploadReplyBytes = 64LL * 1024;
    // A reply whose exchange took longer says too little about when the
    // server read its clock to correct this one by it.
    static constexpr qint64 maxClockReadingSpanMs = 10000;

    // The app's service, created on first use and kept until exit.
    static SyncService &instance();
    // Tests make their own services.
    explicit SyncService(QObject *parent = nullptr);
    ~SyncService() override;

    // The session token; none while signed out, and nothing is sent then.
    // Never written to the console.
    std::optional<QString> token() const { return m_token; }
    void setToken(const std::optional<QString> &token);

    bool isSyncing() const { return m_isSyncing; }
    std::optional<QString> lastError() const { return m_lastError; }
    std::optional<QDateTime> lastSyncTime() const { return m_lastSyncTime; }

    // Learning state changed: cancels a pending upload and schedules a new
    // one after the upload delay; the token is looked at when it runs out.
    // Never fails towards the caller.
    void onDataChanged();
    bool isUploadPending() const { return m_debounce.isActive(); }
    // Drops a scheduled upload without sending it.
    void cancelPendingUpload();
    std::chrono::milliseconds uploadDelay() const { return m_debounce.intervalAsDuration(); }
    void setUploadDelay(std::chrono::milliseconds delay) { m_debounce.setInterval(delay); }

    // The manual sync: download and merge, then upload the merged state (no
    // upload when the download failed). Returns at once (no event) while one
    // runs or without a token. Completes after its final status event.
    QFuture<void> syncAll();
    // Fetches the server copy and merges it. Never fails: the outcome is in
    // lastError, lastSyncTime and the status events. Leaves isSyncing alone.
    // Completes after its status event (if any) has reached the listeners.
    QFuture<void> downloadAll();

    // Reads every kind from the local stores and builds the upload body.
    QFuture<QByteArray> gatherUploadBody();

    // The client of every sync call (tests shorten its deadline).
    HttpClient &client() { return m_http; }

signals:
    void statusChanged(SyncStatus status);
    // onDataChanged() (re)started the timer.
    void uploadScheduled();
    // An upload began (the timer ran out with a token, or a manual sync).
    void uploadStarted();

private:
    enum class UploadFailures { ignore, raise };

    QFuture<void> uploadAll(UploadFailures failures);
    // The download; its result says whether it ended in failure.
    QFuture<bool> downloadAllReportingFailure();
    // Applies the readable kinds from registry position `index` on.
    // Stops when the session is no longer the one that asked (`asked`).
    void applyFrom(const std::shared_ptr<const SyncDownload> &download, int index,
                   const std::shared_ptr<QPromise<void>> &promise, const std::optional<QString> &asked,
                   qint64 lastUploadedMs);
    QFuture<void> applyKind(const SyncDownload &download, SyncDataType type, qint64 lastUploadedMs);
    QFuture<void> applyAchievements(const QStringList &ids);
    void applyCounters(const SyncCounters &counters);
    void uploadWhenServerLacks(const MergeTally &tally);
    // Weighs the reading of the server's clock a reply's Date header gives
    // (see ServerTime); `sentMs` is the monotonic time the request left. The
    // run's first accepted reading settles the provisional change times, on
    // the database worker ahead of any merge of the reply, and asks for an
    // upload of the rows held back until then (unless a manual sync, whose
    // upload follows, asked).
    void learnServerClock(const HttpResponse &response, qint64 sentMs, bool afterUpload);
    // Settles the provisional change times by the run's first reading.
    void settle(const ServerTime::Settlement &settlement, bool afterUpload);
    HttpRequestOptions authorized() const;
    // Emits `status` once the current step is done; then runs `after`.
    void postStatus(SyncStatus status, std::function<void()> after = {});
    void finishManualSync(SyncStatus status, const std::shared_ptr<QPromise<void>> &promise);

    HttpClient m_http;
    QTimer m_debounce;
    LongSentenceRepository m_sentences;
    AchievementService m_achievements;
    std::optional<QString> m_token;
    bool m_isSyncing = false;
    std::optional<QString> m_lastError;
    std::optional<QDateTime> m_lastSyncTime;
};
