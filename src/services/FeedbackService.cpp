/*
 * Builds feedback entries, posts them to the backend and keeps unsent ones in the preference list
 * "feedbacks" as compact JSON texts. submit and resendKept each create a heap FeedbackService with
 * its own HttpClient, which deletes itself through deleteLater once its promise is finished. send
 * turns the HTTP outcome into accepted, refused or unreachable. submit keeps the entry unless it
 * is accepted, while resendNext walks a queue one post at a time, removing accepted entries from
 * the stored list and stopping at the first unreachable answer. s_resendPass allows one resend
 * pass at a time.
 */
#include "services/FeedbackService.h"

#include "core/Preferences.h"
#include "services/ApiConfig.h"
#include "services/HttpClient.h"
#include "utils/FutureWatch.h"

#include <QDebug>
#include <QJsonDocument>
#include <QPointer>
#include <QPromise>

namespace {
const QString anonymous = QStringLiteral("匿名用户");
// Points at the service of the running resend pass. QPointer clears itself if that object is
// destroyed, and resendNext resets it when the pass ends.
QPointer<QObject> s_resendPass;

QString entryText(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}
} // namespace

FeedbackEntry FeedbackEntry::make(const QString &nickname, const QString &email, const QString &type,
                                  const QString &content, const QDateTime &now)
{
    FeedbackEntry entry;
    // Two entries made in the same millisecond get the same id.
    entry.id = QString::number(now.toMSecsSinceEpoch());
    const QString name = nickname.trimmed();
    entry.name = name.isEmpty() ? anonymous : name;
    entry.email = email.trimmed();
    entry.type = type;
    entry.content = content.trimmed();
    entry.createdAt = now.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    return entry;
}

QJsonObject FeedbackEntry::toJson() const
{
    QJsonObject object{
        {QStringLiteral("id"), id},     {QStringLiteral("name"), name},       {QStringLiteral("email"), email},
        {QStringLiteral("type"), type}, {QStringLiteral("content"), content}, {QStringLiteral("createdAt"), createdAt},
    };
    // An empty account is left out, so fromJsonText reads it back as empty and resendKept, whose
    // account is never empty, never picks it up.
    if (!account.isEmpty())
        object.insert(QStringLiteral("account"), account);
    return object;
}

std::optional<FeedbackEntry> FeedbackEntry::fromJsonText(const QString &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // Only type and content must be strings; any other member that is missing or of another type
    // reads as an empty text.
    if (!object.value(QLatin1String("type")).isString() || !object.value(QLatin1String("content")).isString())
        return std::nullopt;
    FeedbackEntry entry;
    entry.id = entryText(object, "id");
    entry.name = entryText(object, "name");
    entry.email = entryText(object, "email");
    entry.type = entryText(object, "type");
    entry.content = entryText(object, "content");
    entry.createdAt = entryText(object, "createdAt");
    entry.account = entryText(object, "account");
    return entry;
}

FeedbackService::FeedbackService(QObject *parent)
    : QObject(parent)
    , m_client(new HttpClient(this))
{
    m_client->setConnectTimeout(timeout);
    m_client->setReceiveTimeout(timeout);
    m_client->setDeadline(std::chrono::seconds(30));
    m_client->setMaxReplyBytes(64 * 1024);
}

FeedbackService::Check FeedbackService::check(const QString &content)
{
    if (content.trimmed().isEmpty())
        return Check::blank;
    // QString::size() counts UTF-16 units, so a surrogate pair counts twice.
    if (content.size() > maxContentLength)
        return Check::tooLong;
    return Check::ok;
}

void FeedbackService::keep(const FeedbackEntry &entry)
{
    if (!Preferences::isOpen()) {
        qWarning() << "feedback: the preference store is not open; the feedback is not kept";
        return;
    }
    Preferences &preferences = Preferences::instance();
    QStringList list = preferences.get(PrefKeys::feedbacks);
    // Newest first: the new text goes to index 0, and the cut to maxKept drops from the end, so a
    // 51st entry pushes out the oldest one.
    list.prepend(QString::fromUtf8(QJsonDocument(entry.toJson()).toJson(QJsonDocument::Compact)));
    if (list.size() > maxKept)
        list = list.mid(0, maxKept);
    preferences.set(PrefKeys::feedbacks, list);
}

QStringList FeedbackService::kept()
{
    return Preferences::isOpen() ? Preferences::instance().get(PrefKeys::feedbacks) : QStringList();
}

QFuture<FeedbackService::Answer> FeedbackService::send(const QString &token, const FeedbackEntry &entry)
{
    auto promise = std::make_shared<QPromise<Answer>>();
    promise->start();
    const QJsonObject body{
        {QStringLiteral("type"), entry.type},
        {QStringLiteral("content"), entry.content},
        {QStringLiteral("contact"), entry.email},
    };
    HttpRequestOptions options;
    options.headers = {{QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token.toUtf8()}};
    whenFinished(m_client->post(ApiConfig::feedback(), body, options), this, [promise](QFuture<HttpResponse> reply) {
        Answer answer = Answer::refused;
        if (const auto failure = futureFailure(reply)) {
            // A status outside 2xx is still an answer; only a missing one
            // (no connection, a time-out) means the server is out of reach.
            bool answered = false;
            // Rethrowing is how an HttpError is recognised; any other exception leaves answered
            // false and so counts as unreachable.
            try {
                std::rethrow_exception(failure);
            } catch (const HttpError &error) {
                answered = error.hasResponse();
            } catch (...) {
            }
            qDebug().noquote() << "feedback: sending failed:" << failureText(failure);
            answer = answered ? Answer::refused : Answer::unreachable;
        } else {
            const HttpResponse response = reply.result();
            const QJsonDocument document = QJsonDocument::fromJson(response.body);
            // Anything but status 200 with "success" exactly true, such as a 201 or "success":
            // "yes", stays refused.
            if (response.status == 200 && document.isObject()
                && document.object().value(QLatin1String("success")) == QJsonValue(true))
                answer = Answer::accepted;
        }
        promise->addResult(answer);
        promise->finish();
    });
    return promise->future();
}

QFuture<bool> FeedbackService::submit(const std::optional<QString> &token, const FeedbackEntry &entry)
{
    // An absent or empty token means there is no session: the entry is kept and the future reports
    // false at once.
    if (!token || token->isEmpty()) {
        keep(entry);
        return QtFuture::makeReadyFuture(false);
    }
    // The parentless service is also the callback's context, so it lives until the reply arrives
    // and frees itself there.
    auto *service = new FeedbackService();
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    whenFinished(service->send(*token, entry), service, [service, promise, entry](QFuture<Answer> answer) {
        // A future without a result counts as not sent, so the entry is kept.
        const bool sent = answer.resultCount() > 0 && answer.result() == Answer::accepted;
        if (!sent)
            keep(entry);
        promise->addResult(sent);
        promise->finish();
        service->deleteLater();
    });
    return promise->future();
}

QFuture<int> FeedbackService::resendKept(const QString &token, const QString &account)
{
    // A live s_resendPass means another pass is running; this call answers 0 without touching the
    // list.
    if (token.isEmpty() || account.isEmpty() || s_resendPass)
        return QtFuture::makeReadyFuture(0);
    QStringList queue;
    const QStringList list = kept();
    // Walking from the end gives the oldest entries first, since keep prepends. With 15 matching
    // entries, only the 10 oldest are queued.
    for (qsizetype i = list.size() - 1; i >= 0 && queue.size() < resendBatch; --i) {
        // Another account's feedback, or one written signed out, never goes
        // out under this session. An entry that cannot be read is skipped.
        const auto entry = FeedbackEntry::fromJsonText(list.at(i));
        if (!entry) {
            qWarning().noquote() << "feedback: skipping a kept entry that is not a feedback:" << list.at(i).left(80);
            continue;
        }
        if (entry->account == account)
            queue.append(list.at(i));
    }
    if (queue.isEmpty())
        return QtFuture::makeReadyFuture(0);
    auto *service = new FeedbackService();
    // The guard is set before the first send, so a call arriving meanwhile sees a pass as running.
    s_resendPass = service;
    auto promise = std::make_shared<QPromise<int>>();
    promise->start();
    service->resendNext(token, queue, 0, promise);
    return promise->future();
}

void FeedbackService::resendNext(const QString &token, QStringList queue, int sent,
                                 const std::shared_ptr<QPromise<int>> &promise)
{
    std::optional<FeedbackEntry> entry;
    QString json;
    // Unreadable texts are skipped; the loop ends with either an entry to send or an empty queue.
    while (!queue.isEmpty() && !entry) {
        json = queue.takeFirst();
        entry = FeedbackEntry::fromJsonText(json);
        if (!entry)
            qWarning().noquote() << "feedback: skipping a kept entry that is not a feedback:" << json.left(80);
    }
    // Queue exhausted: report the count, release the guard and let the service delete itself after
    // the callback returns.
    if (!entry) {
        promise->addResult(sent);
        promise->finish();
        s_resendPass = nullptr;
        deleteLater();
        return;
    }
    // The callback captures a copy of the remaining queue and makes the next call itself, so the
    // posts go out strictly one after another.
    whenFinished(send(token, *entry), this, [this, token, queue, sent, promise, json](QFuture<Answer> answer) {
        // A send without a result is treated as unreachable and ends the pass.
        const Answer result = answer.resultCount() > 0 ? answer.result() : Answer::unreachable;
        int count = sent;
        QStringList rest = queue;
        if (result == Answer::accepted) {
            // Read the list again: a new feedback may have been kept meanwhile.
            QStringList list = kept();
            // removeOne takes out one equal text. If that text is no longer stored, for example
            // because it was pushed out past 50, nothing is written, yet the count still grows.
            if (list.removeOne(json) && Preferences::isOpen())
                Preferences::instance().set(PrefKeys::feedbacks, list);
            ++count;
        } else if (result == Answer::unreachable) {
            // With no server, the remaining entries stay kept for a later pass; a refused entry
            // simply stays and the pass moves on.
            rest.clear();
        }
        resendNext(token, rest, count, promise);
    });
}
