/*
 * Runs the start-up check-in as a chain of DailyRecords futures tied to one promise; each thenStep
 * continues only on success. Whether the chain finishes or stops, the handler on the promise's
 * future marks init as done and logs any failure. Today's check-in is stored locally before any
 * post. The post is fire-and-forget, and m_pendingUploads tracks it.
 */
#include "providers/CheckinProvider.h"

#include "core/SecretStore.h"
#include "data/DailyRecords.h"
#include "services/ApiConfig.h"
#include "services/HttpClient.h"
#include "utils/FutureWatch.h"

#include <QDebug>
#include <QPromise>

#include <memory>

CheckinProvider::CheckinProvider(QObject *parent)
    : QObject(parent)
{
}

void CheckinProvider::setUploadTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds receive)
{
    m_connectTimeout = connect;
    m_receiveTimeout = receive;
}

QFuture<void> CheckinProvider::init()
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    const QFuture<void> done = promise->future();
    // Watching the promise's own future sets m_initialized whether the chain finished or failed.
    whenFinished(done, this, [this](QFuture<void> finished) {
        m_initialized = true;
        if (const auto failure = futureFailure(finished))
            qWarning().noquote() << "check-in: stopped:" << failureText(failure);
    });

    // The gap is read before today's check-in, so it says how long the
    // learner was away.
    thenStep(DailyRecords::daysSinceLastCheckin(), this, promise, [this, promise](int days) {
        m_daysSinceLastCheckin = days;
        thenStep(DailyRecords::hasCheckedInToday(), this, promise, [this, promise](bool checkedIn) {
            m_checkedInToday = checkedIn;
            // Both branches share this step, so the streak is read only after today's check-in is
            // stored, and changed() fires once, at the end.
            const auto readStreak = [this, promise] {
                thenStep(DailyRecords::getCheckinStreak(), this, promise, [this, promise](int streak) {
                    m_streak = streak;
                    emit changed();
                    promise->finish();
                });
            };
            if (checkedIn) {
                readStreak();
                return;
            }
            // The post starts only after the local check-in succeeded. Its outcome never touches
            // the promise, which finishes once the streak is read.
            thenStep(DailyRecords::checkin(), this, promise, [this, readStreak] {
                m_checkedInToday = true;
                uploadCheckin();
                readStreak();
            });
        });
    });
    return done;
}

void CheckinProvider::uploadCheckin()
{
    // Without a saved session token nothing is posted, and m_pendingUploads stays unchanged.
    const QString token = SecretStore::instance().value(SecretKeys::authToken);
    if (token.isEmpty())
        return;
    // A client of its own per post; it goes once the reply is in. No retry:
    // the check-in also travels with the next sync upload.
    auto *client = new HttpClient(ApiConfig::baseUrl(), this);
    client->setConnectTimeout(m_connectTimeout);
    client->setReceiveTimeout(m_receiveTimeout);
    // The reply is not read.
    client->setDeadline(std::chrono::seconds(30));
    client->setMaxReplyBytes(64 * 1024);
    client->setHeader(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token.toUtf8());
    // Incremented before posting and decremented in the handler whatever the reply, so the count
    // falls back once the reply settles.
    ++m_pendingUploads;
    whenFinished(client->post(ApiPaths::checkin), this, [this, client](QFuture<HttpResponse> reply) {
        if (const auto failure = futureFailure(reply))
            qDebug().noquote() << "check-in: not posted:" << failureText(failure);
        --m_pendingUploads;
        client->deleteLater();
    });
}
