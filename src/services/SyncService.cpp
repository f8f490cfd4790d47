#include "services/SyncService.h"

#include "core/Clock.h"
#include "core/Preferences.h"
#include "core/ServerTime.h"
#include "core/WorkPool.h"
#include "data/DailyRecords.h"
#include "data/WordSyncMerge.h"
#include "services/ApiConfig.h"
#include "services/ErrorText.h"
#include "utils/FutureWatch.h"

#include <QDebug>
#include <QException>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <limits>

namespace {

// An upload larger than a download takes.
class SyncTooLargeError : public QException
{
public:
    const char *what() const noexcept override { return "sync upload over the download limit"; }
    SyncTooLargeError *clone() const override { return new SyncTooLargeError(*this); }
    void raise() const override { throw *this; }
};

bool isTooLarge(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const SyncTooLargeError &) {
        return true;
    } catch (...) {
        return false;
    }
}

template <typename T> QFuture<void> discardResult(QFuture<T> future)
{
    return future.then([](const T &) {});
}

} // namespace

SyncService &SyncService::instance()
{
    static SyncService service;
    return service;
}

SyncService::SyncService(QObject *parent)
    : QObject(parent)
    , m_http(ApiConfig::baseUrl())
{
    m_http.setConnectTimeout(HttpClient::defaultTimeout);
    m_http.setReceiveTimeout(HttpClient::defaultTimeout);
    m_http.setDeadline(exchangeDeadline);
    m_http.setMaxReplyBytes(maxDownloadBytes);
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(defaultUploadDelay);
    connect(&m_debounce, &QTimer::timeout, this, [this] {
        // The token is read now, not when the change was reported.
        if (m_token)
            detachLogged(uploadAll(UploadFailures::ignore), this, "sync: the upload could not be gathered:");
    });
}

SyncService::~SyncService() = default;

void SyncService::setToken(const std::optional<QString> &token)
{
    m_token = token && !token->isEmpty() ? token : std::nullopt;
}

void SyncService::onDataChanged()
{
    // A burst of changes (a learner clicking through cards) becomes one upload.
    m_debounce.start();
    emit uploadScheduled();
}

void SyncService::cancelPendingUpload()
{
    m_debounce.stop();
}

HttpRequestOptions SyncService::authorized() const
{
    HttpRequestOptions options;
    if (m_token)
        options.headers.append({QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + m_token->toUtf8()});
    return options;
}

void SyncService::postStatus(SyncStatus status, std::function<void()> after)
{
    QMetaObject::invokeMethod(
        this,
        [this, status, after = std::move(after)] {
            emit statusChanged(status);
            if (after)
                after();
        },
        Qt::QueuedConnection);
}

// ----- gathering and upload -----

QFuture<QByteArray> SyncService::gatherUploadBody()
{
    auto snapshot = std::make_shared<SyncSnapshot>();
    auto promise = std::make_shared<QPromise<QByteArray>>();
    promise->start();
    // No change time goes up past this installation's reading of the server's
    // clock, and none that is still provisional; then one kind after the
    // other, in registry order.
    // Before this run read the server's clock, its estimate may lag (a clock
    // set back since the last run): the bound is then never below a time the
    // server's clock is known to have passed, and provisional times wait for
    // their settlement.
    thenStep(WordSyncMerge::boundChangeTimes(ServerTime::boundingPresentMs()), this, promise, [=, this] {
        thenStep(
            WordSyncMerge::provisionalRows(), this, promise, [=, this](const QSet<std::pair<QString, qint64>> &held) {
                snapshot->heldBack = held;
                thenStep(WordSyncMerge::getAllWordsWithProgress(), this, promise, [=, this](const RowTable &rows) {
                    snapshot->words = rows;
                    thenStep(WordSyncMerge::getAllReviewItemsForSync(), this, promise, [=, this](const RowTable &rows) {
                        snapshot->reviewItems = rows;
                        thenStep(DailyRecords::getAllDailyStats(), this, promise, [=, this](const Rows &rows) {
                            snapshot->dailyStats = rows;
                            thenStep(m_sentences.getAllWithTimestamps(), this, promise,
                                     [=, this](const QList<QVariantMap> &rows) {
                                         snapshot->longSentences = rows;
                                         thenStep(DailyRecords::getAllCheckins(), this, promise,
                                                  [=, this](const Rows &rows) {
                                                      snapshot->checkins = rows;
                                                      Preferences &prefs = Preferences::instance();
                                                      snapshot->correctCount = prefs.get(PrefKeys::statsCorrectCount);
                                                      snapshot->totalTestCount = prefs.get(PrefKeys::statsTotalCount);
                                                      thenStep(m_achievements.init(), this, promise, [=, this] {
                                                          snapshot->achievementIds = m_achievements.unlockedIds();
                                                          // 20,000 words make a few megabytes of text: not on the UI
                                                          // thread.
                                                          thenStep(QtConcurrent::run(&WorkPool::instance(),
                                                                                     [snapshot] {
                                                                                         return SyncPayload::uploadBody(
                                                                                             *snapshot);
                                                                                     }),
                                                                   this, promise, [promise](const QByteArray &body) {
                                                                       promise->addResult(body);
                                                                       promise->finish();
                                                                   });
                                                      });
                                                  });
                                     });
                        });
                    });
                });
            });
    });
    return promise->future();
}

QFuture<void> SyncService::uploadAll(UploadFailures failures)
{
    if (!m_token)
        return QtFuture::makeReadyFuture();
    emit uploadStarted();
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    const std::optional<QString> asked = m_token;
    const qint64 gatheredAtMs = ServerTime::nowMs();
    thenStep(gatherUploadBody(), this, promise, [this, promise, failures, asked, gatheredAtMs](const QByteArray &body) {
        // Signed out, or in as someone else, while gathering: nothing goes up.
        if (m_token != asked) {
            promise->finish();
            return;
        }
        // The server could not hand a larger copy back: a download takes at
        // most maxDownloadBytes.
        if (body.size() > maxDownloadBytes) {
            qWarning().noquote() << "sync: the upload would be" << body.size() << "bytes, over the" << maxDownloadBytes
                                 << "a download takes; not sent";
            if (failures == UploadFailures::raise) {
                failPromise(*promise, std::make_exception_ptr(SyncTooLargeError()));
                return;
            }
            promise->finish();
            return;
        }
        m_http.setBaseUrl(ApiConfig::baseUrl());
        // The reply is not read; a large one is no answer of this backend.
        HttpRequestOptions options = authorized();
        options.maxReplyBytes = maxUploadReplyBytes;
        const qint64 sentMs = Clock::current().monotonicMs();
        const QFuture<HttpResponse> sent = m_http.sendRaw(QByteArrayLiteral("POST"), ApiPaths::syncUpload, body,
                                                          QByteArrayLiteral("application/json"), options);
        whenFinished(sent, this, [this, promise, failures, sentMs, asked, gatheredAtMs](QFuture<HttpResponse> done) {
            if (m_token != asked) {
                qInfo().noquote() << "sync: an upload reply for an earlier session is dropped";
                promise->finish();
                return;
            }
            if (const auto failure = futureFailure(done)) {
                // Nothing is retried: the next upload carries every kind in full.
                qInfo().noquote() << "sync: upload failed:" << describeError(failure);
                if (failures == UploadFailures::raise) {
                    failPromise(*promise, failure);
                    return;
                }
            } else {
                learnServerClock(done.result(), sentMs, true);
                Preferences::instance().set(PrefKeys::syncLastUploadedMs, gatheredAtMs);
            }
            promise->finish();
        });
    });
    return promise->future();
}

QFuture<void> SyncService::syncAll()
{
    if (m_isSyncing || !m_token)
        return QtFuture::makeReadyFuture();
    m_isSyncing = true;
    postStatus(SyncStatus::syncing);
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    // The server copy is merged first and the merged state goes up: an upload
    // made first would replace the other installation's entry wherever the
    // server keeps the latest of two equal change times, and each side would
    // only ever get its own copy back.
    whenFinished(downloadAllReportingFailure(), this, [this, promise](QFuture<bool> downloaded) {
        // The download reports its failure in its result and never fails itself.
        if (downloaded.result()) {
            finishManualSync(SyncStatus::error, promise);
            return;
        }
        whenFinished(uploadAll(UploadFailures::raise), this, [this, promise](QFuture<void> uploaded) {
            if (const auto failure = futureFailure(uploaded)) {
                m_lastError = isTooLarge(failure) ? uploadTooLargeText : friendlyError(failure, manualSyncFallback);
                finishManualSync(SyncStatus::error, promise);
                return;
            }
            m_lastSyncTime = Clock::current().now().toLocalTime();
            m_lastError.reset();
            finishManualSync(SyncStatus::upToDate, promise);
        });
    });
    return promise->future();
}

void SyncService::finishManualSync(SyncStatus status, const std::shared_ptr<QPromise<void>> &promise)
{
    // Cleared before the event reaches anyone, so listeners see the sync over.
    m_isSyncing = false;
    postStatus(status, [promise] { promise->finish(); });
}

// ----- download and merge -----

QFuture<void> SyncService::downloadAll()
{
    return discardResult(downloadAllReportingFailure());
}

QFuture<bool> SyncService::downloadAllReportingFailure()
{
    if (!m_token)
        return QtFuture::makeReadyFuture(false);
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    // The future finishes only once the final status event has reached the
    // listeners: a caller that awaits it and then reads a state holder fed by
    // those events sees this download's outcome, not the one before.
    const auto fail = [this, promise](const std::exception_ptr &failure) {
        qWarning().noquote() << "sync: download failed:" << describeError(failure);
        m_lastError = friendlyError(failure, downloadFallback);
        postStatus(SyncStatus::error, [promise] {
            promise->addResult(true);
            promise->finish();
        });
    };
    const auto succeed = [promise](bool) {
        promise->addResult(false);
        promise->finish();
    };

    m_http.setBaseUrl(ApiConfig::baseUrl());
    HttpRequestOptions options = authorized();
    options.query = {{QStringLiteral("types"), QStringLiteral("all")}};
    const qint64 sentMs = Clock::current().monotonicMs();
    const std::optional<QString> asked = m_token;
    // A reply that reaches another session than the one that asked is none
    // of its business: dropped unread.
    const auto stale = [this, asked, succeed] {
        if (m_token == asked)
            return false;
        qInfo().noquote() << "sync: a download reply for an earlier session is dropped";
        succeed(false);
        return true;
    };
    // The local changes since the last upload outrank a server entry without
    // a change time (see WordSyncMerge::mergeReviewItems).
    const qint64 lastUploadedMs = Preferences::instance().get(PrefKeys::syncLastUploadedMs);
    whenFinished(m_http.get(ApiPaths::syncDownload, options), this, [=, this](QFuture<HttpResponse> got) {
        if (stale())
            return;
        if (const auto failure = futureFailure(got)) {
            fail(failure);
            return;
        }
        const HttpResponse response = got.result();
        learnServerClock(response, sentMs, false);
        // Only 200 is a success; another 2xx applies nothing.
        if (response.status != 200) {
            succeed(false);
            return;
        }
        // Read against this installation's estimate of the server's clock: a
        // reply's Date counts only once it was accepted.
        const std::optional<qint64> dateMs = SyncPayload::serverClockMs(response.header(QByteArrayLiteral("Date")));
        const bool dated = dateMs.has_value();
        const qint64 receivedMs = Clock::current().monotonicMs();
        const qint64 receivedWallMs = Clock::current().nowMs();
        const auto readBody = [body = response.body](qint64 present) {
            return QtConcurrent::run(&WorkPool::instance(), [body, present] {
                try {
                    return SyncPayload::readDownload(body, present);
                } catch (const FormatError &error) {
                    // Half a reply reads as no JSON: that is the wrong shape too.
                    throw SyncShapeError(error.message());
                }
            });
        };
        const auto mergeRead = [=, this](QFuture<SyncDownload> done) {
            if (stale())
                return;
            if (const auto failure = futureFailure(done)) {
                fail(failure);
                return;
            }
            const auto download = std::make_shared<const SyncDownload>(done.result());
            if (!download->hasData) {
                succeed(false);
                return;
            }
            auto applied = std::make_shared<QPromise<void>>();
            applied->start();
            whenFinished(applied->future(), this, [=, this](QFuture<void> merged) {
                if (stale())
                    return;
                if (const auto failure = futureFailure(merged)) {
                    fail(failure);
                    return;
                }
                // The kinds before a malformed one stay merged.
                if (download->failedKind) {
                    fail(std::make_exception_ptr(SyncShapeError(download->failure)));
                    return;
                }
                m_lastSyncTime = Clock::current().now().toLocalTime();
                postStatus(SyncStatus::upToDate, [succeed] { succeed(false); });
            });
            applyFrom(download, 0, applied, asked, lastUploadedMs);
        };
        if (dated) {
            // Not yet accepted, the estimate may lag: no time the reply's Date
            // does not pass is read as past the present.
            const qint64 present = ServerTime::anchored() ? ServerTime::nowMs()
                                                          : std::max(ServerTime::nowMs(), *dateMs);
            whenFinished(readBody(present), this, mergeRead);
            return;
        }
        // Without a Date, the copy's newest change stands in for the server's
        // clock (see ServerTime::learnWithoutDate): read once for it, settle,
        // then read against the estimate that gives.
        whenFinished(readBody(std::numeric_limits<qint64>::max()), this, [=, this](QFuture<SyncDownload> first) {
            if (stale())
                return;
            if (const auto failure = futureFailure(first)) {
                fail(failure);
                return;
            }
            if (const auto settlement = ServerTime::learnWithoutDate(first.result().newestChangeMs.value_or(0),
                                                                     receivedMs, receivedWallMs))
                settle(*settlement, false);
            whenFinished(readBody(ServerTime::nowMs()), this, mergeRead);
        });
    });
    return promise->future();
}

void SyncService::applyFrom(const std::shared_ptr<const SyncDownload> &download, int index,
                            const std::shared_ptr<QPromise<void>> &promise, const std::optional<QString> &asked,
                            qint64 lastUploadedMs)
{
    const QList<SyncTypeInfo> &kinds = SyncDataRegistry::all();
    // The session changed: nothing more of this reply is merged.
    if (index >= kinds.size() || !download->readable(kinds.at(index).type) || m_token != asked) {
        promise->finish();
        return;
    }
    // Each kind is merged before the next one starts.
    thenStep(applyKind(*download, kinds.at(index).type, lastUploadedMs), this, promise,
             [this, download, index, promise, asked, lastUploadedMs] {
                 applyFrom(download, index + 1, promise, asked, lastUploadedMs);
             });
}

QFuture<void> SyncService::applyKind(const SyncDownload &download, SyncDataType type, qint64 lastUploadedMs)
{
    switch (type) {
    case SyncDataType::wordProgress:
        if (download.wordProgress) {
            return WordSyncMerge::mergeWordProgress(*download.wordProgress).then(this, [this](const MergeTally &tally) {
                uploadWhenServerLacks(tally);
            });
        }
        break;
    case SyncDataType::reviewItems:
        if (download.reviewItems) {
            return WordSyncMerge::mergeReviewItems(*download.reviewItems, lastUploadedMs)
                .then(this, [this](const MergeTally &tally) { uploadWhenServerLacks(tally); });
        }
        break;
    case SyncDataType::dailyStats:
        if (download.dailyStats)
            return WordSyncMerge::mergeDailyStats(*download.dailyStats);
        break;
    case SyncDataType::longSentences:
        if (download.longSentences) {
            return m_sentences.mergeStates(*download.longSentences).then(this, [this](const MergeTally &tally) {
                uploadWhenServerLacks(tally);
            });
        }
        break;
    case SyncDataType::checkins:
        if (download.checkins)
            return WordSyncMerge::mergeCheckins(*download.checkins);
        break;
    case SyncDataType::statsCounters:
        if (download.counters)
            applyCounters(*download.counters);
        break;
    case SyncDataType::achievements:
        if (download.achievementIds)
            return applyAchievements(*download.achievementIds);
        break;
    }
    return QtFuture::makeReadyFuture();
}

void SyncService::uploadWhenServerLacks(const MergeTally &tally)
{
    // The server copy lacks a change kept here (another installation's upload
    // replaced the entry, or both changed it at the same time): send ours.
    if (tally.localNewer > 0 && m_token)
        onDataChanged();
}

void SyncService::learnServerClock(const HttpResponse &response, qint64 sentMs, bool afterUpload)
{
    const std::optional<qint64> serverMs = SyncPayload::serverClockMs(response.header(QByteArrayLiteral("Date")));
    if (!serverMs)
        return;
    // The server read its clock between the request leaving and the reply
    // arriving; a slow exchange says too little about when.
    const Clock &clock = Clock::current();
    const qint64 receivedMs = clock.monotonicMs();
    if (receivedMs - sentMs > maxClockReadingSpanMs || receivedMs < sentMs)
        return;
    const qint64 midpoint = sentMs + (receivedMs - sentMs) / 2;
    const std::optional<ServerTime::Settlement> settlement = ServerTime::learn(
        {*serverMs, midpoint, clock.nowMs() - (receivedMs - midpoint)});
    if (settlement)
        settle(*settlement, afterUpload);
}

void SyncService::settle(const ServerTime::Settlement &settlement, bool afterUpload)
{
    // Queued on the database worker ahead of any merge of this reply; the
    // rows it settles were held back from uploads until now.
    const QFuture<int> settled = WordSyncMerge::settleProvisionalStamps(settlement, ServerTime::nowMs());
    whenFinished(settled, this, [this, afterUpload](QFuture<int> done) {
        if (const auto failure = futureFailure(done)) {
            qWarning().noquote() << "sync: the provisional change times could not be settled:"
                                 << describeError(failure);
            return;
        }
        // The rows held back go up now, unless a manual sync's upload follows.
        if (done.result() > 0 && m_token && (afterUpload || !m_isSyncing))
            onDataChanged();
    });
}

void SyncService::applyCounters(const SyncCounters &counters)
{
    // Each counter only grows: the larger of the two sides wins, as long as
    // no more tests are counted right than were taken.
    Preferences &prefs = Preferences::instance();
    const int total = std::max(counters.totalTestCount.value_or(0), prefs.get(PrefKeys::statsTotalCount));
    if (counters.totalTestCount && *counters.totalTestCount > prefs.get(PrefKeys::statsTotalCount))
        prefs.set(PrefKeys::statsTotalCount, *counters.totalTestCount);
    if (counters.correctCount && *counters.correctCount > prefs.get(PrefKeys::statsCorrectCount)) {
        if (*counters.correctCount <= total)
            prefs.set(PrefKeys::statsCorrectCount, *counters.correctCount);
        else
            qWarning().noquote() << "sync: \"correctCount\"" << *counters.correctCount << "is more than the" << total
                                 << "tests taken; dropped";
    }
}

QFuture<void> SyncService::applyAchievements(const QStringList &ids)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    // Reload first: another checker may have unlocked something since.
    thenStep(m_achievements.init(), this, promise, [this, promise, ids] {
        thenStep(m_achievements.mergeServerIds(ids), this, promise, [promise] { promise->finish(); });
    });
    return promise->future();
}
