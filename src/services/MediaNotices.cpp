/*
 * Turns media failures into learner notices on the application's thread: a missing or unusable
 * module arrives through MediaModule's listener or checkModule(), and speech failures through
 * watchSpeech() or speechFailed(). raise() keys each notice by a cause in m_shown, so the module
 * notice and the system-speech notice each appear once until forgetShown(), and mediaUnusable is
 * emitted once in that span.
 */
#include "services/MediaNotices.h"

#include "services/MediaBackends.h"
#include "utils/FutureWatch.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QThread>

#include <utility>

namespace {
const QString moduleCause = QStringLiteral("media module");
// Every failure of system speech is one engine's: it is told once a run,
// whichever way it fails next.
const QString systemSpeechCause = QStringLiteral("system speech");
const QString speechPrefix = QStringLiteral("朗读不可用：");
} // namespace

MediaNotices::MediaNotices(QObject *parent)
    : QObject(parent)
{
}

MediaNotices::~MediaNotices() = default;

MediaNotices &MediaNotices::instance()
{
    // Never deleted: MediaModule may call it from another thread until the
    // process ends.
    static MediaNotices *const notices = [] {
        auto *made = new MediaNotices();
        // The listener can run on the check thread or on any thread calling factory(), so it only
        // queues moduleUnusable(); moving the object to the application's thread first makes the
        // queued call land there.
        if (QCoreApplication::instance())
            made->moveToThread(QCoreApplication::instance()->thread());
        MediaModule::setUnusableListener([made](MediaModule::Status status) {
            QMetaObject::invokeMethod(
                made, [made, status] { made->moduleUnusable(status); }, Qt::QueuedConnection);
        });
        return made;
    }();
    return *notices;
}

void MediaNotices::watchSpeech(const QFuture<void> &speech, QObject *context, const char *what)
{
    // Only a failed future leads on. Only the `what` pointer is captured, so the text it points to
    // must outlive the callback.
    whenFinished(speech, context, [what](QFuture<void> done) {
        const auto failure = futureFailure(done);
        if (!failure)
            return;
        const QString reason = failureText(failure);
        qWarning().noquote() << what << reason;
        instance().speechFailed(reason);
    });
}

QString MediaNotices::speechCause(const QString &reason)
{
    // The speech service's and the engines' texts, by their start.
    static const QList<QPair<QString, QString>> known{
        {QStringLiteral("system speech did not start"), QStringLiteral("系统语音没有响应")},
        {QStringLiteral("system speech has not started"), QStringLiteral("系统语音没有响应")},
        {QStringLiteral("system speech did not take the text"), QStringLiteral("系统语音没有响应")},
        {QStringLiteral("no system speech engine"), QStringLiteral("本机没有可用的系统语音")},
        {MediaBackends::speechEngineUnavailable, QStringLiteral("本机没有可用的系统语音")},
        {MediaBackends::speechServiceUnreachable, QStringLiteral("无法连接系统语音服务")},
        {MediaBackends::noVoicePrefix.trimmed(), QStringLiteral("系统语音没有这种语言的声音")},
        {QStringLiteral("no voice for"), QStringLiteral("系统语音没有这种语言的声音")},
        {QStringLiteral("system speech failed"), QStringLiteral("系统语音朗读失败")},
    };
    const QString trimmed = reason.trimmed();
    // Prefixes are tried in order, ignoring case, and the first match wins; an unknown reason
    // gives empty, so speechText() falls back to a general cause.
    for (const auto &[start, text] : known) {
        if (trimmed.startsWith(start, Qt::CaseInsensitive))
            return text;
    }
    return {};
}

QString MediaNotices::speechText(const QString &reason)
{
    if (MediaModule::isMissingText(reason))
        return MediaModule::learnerText(MediaModule::status());
    const QString cause = speechCause(reason);
    return speechPrefix + (cause.isEmpty() ? QStringLiteral("系统语音出错") : cause);
}

void MediaNotices::speechFailed(const QString &reason)
{
    // The module's missing text is not a speech fault; it goes to the module notice, so the
    // learner gets one message about the module instead of a speech one.
    if (MediaModule::isMissingText(reason)) {
        moduleUnusable(MediaModule::status());
        return;
    }
    raise(systemSpeechCause, speechText(reason));
}

void MediaNotices::moduleUnusable(MediaModule::Status status)
{
    // std::exchange returns the old flag, so mediaUnusable fires only on the first call since
    // construction or forgetShown(), while raise() limits the notice text separately.
    if (!std::exchange(m_moduleUnusable, true))
        emit mediaUnusable();
    raise(moduleCause, MediaModule::learnerText(status));
}

void MediaNotices::checkModule()
{
    // Known already (loaded, or found missing): nothing to look at.
    if (MediaModule::status() != MediaModule::Status::Unknown) {
        if (MediaModule::isUnusable(MediaModule::status()))
            moduleUnusable(MediaModule::status());
        return;
    }
    // A few file reads; MediaModule's listener brings a bad verdict back here.
    if (m_check)
        return;
    // The thread deletes itself when it finishes; a bad result comes back only through
    // MediaModule's listener, not from this thread.
    QThread *thread = QThread::create([] { MediaModule::check(); });
    thread->setObjectName(QStringLiteral("media check"));
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_check = thread;
    thread->start();
}

void MediaNotices::waitForCheck()
{
    if (m_check)
        m_check->wait();
}

void MediaNotices::forgetShown()
{
    m_shown.clear();
    m_moduleUnusable = false;
}

void MediaNotices::raise(const QString &cause, const QString &text)
{
    // The key is the cause, not the text, so a later speech failure with another reason stays
    // silent too.
    if (m_shown.contains(cause))
        return;
    m_shown.insert(cause);
    qInfo().noquote() << "media notice:" << text;
    emit notice(text);
}
