/*
 * Speaks text in English, Chinese or Russian, each first through an audio source and, on failure,
 * through the system speech engine. Every speak call goes through runCall, which gives the body a
 * per-call QObject owned by m_calls and a one-shot done callback that finishes the returned
 * future; timers and reply connections are parented to that object, so they go away with it.
 * Player and engine signals settle whichever TtsWait is current in m_pendingAudio or
 * m_pendingSpeech, and waitFor races that wait against a time limit. Russian audio is fetched from
 * a configured server, written to a per-user private temp folder and played from that file.
 */
#include "services/TtsService.h"

#include "core/AppPaths.h"
#include "core/Preferences.h"
#include "services/AudioPlayer.h"
#include "services/QtAudioPlayer.h"
#include "services/QtSpeechEngine.h"
#include "services/SpeechEngine.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPromise>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>
#include <QtEndian>

#include <stdexcept>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

// A one-shot completion signal that speak calls wait on. A newer call of the
// same kind replaces it; the old one then stays open unless stop() came first.
class TtsWait
{
public:
    using Listener = std::function<void(bool failed, const QString &error)>;

    bool isDone() const { return m_done; }
    void complete() { settle(false, {}); }
    void fail(const QString &error) { settle(true, error); }

    // Calls `listener` once the wait settles (at once when it has), unless
    // `context` is gone by then.
    void listen(QObject *context, const Listener &listener)
    {
        // An already settled wait answers at once with its stored outcome, so a listener added
        // after a playback failed while starting still hears the failure.
        if (m_done) {
            listener(m_failed, m_error);
            return;
        }
        // The QPointer lets settle skip a listener whose context (the per-call object) was deleted
        // in the meantime.
        m_listeners.push_back({QPointer<QObject>(context), listener});
    }

private:
    void settle(bool failed, const QString &error)
    {
        // Only the first complete or fail counts; a later one, such as a finished signal after
        // stop() completed the wait, does nothing.
        if (m_done)
            return;
        m_done = true;
        m_failed = failed;
        m_error = error;
        // The listeners are moved out before they run, so each runs at most once; a listener that
        // calls listen() again is answered at once because m_done is already set.
        const auto listeners = std::move(m_listeners);
        for (const auto &[context, listener] : listeners) {
            if (context)
                listener(failed, error);
        }
    }

    bool m_done = false;
    bool m_failed = false;
    QString m_error;
    std::vector<std::pair<QPointer<QObject>, Listener>> m_listeners;
};

namespace {
// When set, instance() returns this service instead of the real one; as a QPointer it reads null
// again once that object is deleted.
QPointer<TtsService> s_serviceOverride;
// The lazily created real service; endInstance deletes it, and the QPointer then reads null so the
// next instance() builds a new one.
QPointer<TtsService> s_real;

QFuture<void> finishedFuture()
{
    QPromise<void> promise;
    promise.start();
    promise.finish();
    return promise.future();
}

// The text as a URI component: UTF-8, with letters, digits and - _ . ! ~ * ' ( )
// left as they are (Qt leaves only - . _ ~ by default).
QString uriComponent(const QString &text)
{
    // The second argument lists characters kept unencoded, so "don't stop" becomes "don't%20stop".
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!~*'()")));
}

QUrl httpsAddress(const QString &host, const QString &path, const QString &query)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    // StrictMode rejects a host containing a path, port or invalid characters, leaving the host
    // empty; surrounding spaces are trimmed first.
    url.setHost(host.trimmed(), QUrl::StrictMode);
    if (url.host().isEmpty())
        return {};
    url.setPath(path);
    url.setQuery(query, QUrl::StrictMode);
    return url;
}

QString hostSetting(const PrefKey<QString> &key)
{
    // Uses the key's default value whenever the preferences store is not open.
    return Preferences::isOpen() ? Preferences::instance().get(key) : key.defaultValue;
}

// A stable hash of the text (the first 64 bits of its SHA-1), in decimal.
QString stableHash(const QString &text)
{
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1);
    // The first 8 of SHA-1's 20 bytes, read big-endian; the same text always yields the same
    // number, so repeating a phrase rewrites the same file.
    return QString::number(qFromBigEndian<quint64>(digest.constData()));
}

QString privateAudioFolder()
{
    QString name = QStringLiteral("speech");
#ifdef Q_OS_UNIX
    // With the effective user id appended, for example "speech-1000", users sharing the temporary
    // folder get separate folders.
    name += QLatin1Char('-') + QString::number(::geteuid());
#endif
    return QDir(AppPaths::tempDir()).filePath(name);
}

// Makes sure `path` is a real folder that only this user can reach, since the
// temporary folder is shared with other users.
bool ensurePrivateFolder(const QString &path, QString *error)
{
    constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    constexpr QFile::Permissions groupOrOther = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QFileInfo existing(path);
    // A dangling link reports exists() as false but isSymLink() as true, so mkdir is skipped and
    // the check below rejects the path.
    if (!existing.exists() && !existing.isSymLink() && !QDir().mkdir(path, ownerOnly)) {
        *error = QStringLiteral("cannot create %1").arg(path);
        return false;
    }
    // Read again so the checks see the folder mkdir may just have created.
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isDir()) {
        *error = QStringLiteral("%1 is not a plain folder").arg(path);
        return false;
    }
#ifdef Q_OS_UNIX
    const QFileInfo parent(info.absolutePath());
    // Both the folder and its parent must belong to the effective user.
    if (info.ownerId() != ::geteuid() || parent.ownerId() != ::geteuid()) {
        *error = QStringLiteral("%1 belongs to another user").arg(path);
        return false;
    }
#endif
    // Group or other permission bits on an existing folder are stripped rather than rejected.
    if ((info.permissions() & groupOrOther) && !QFile::setPermissions(path, ownerOnly)) {
        *error = QStringLiteral("cannot make %1 private").arg(path);
        return false;
    }
    return true;
}

bool writeRussianAudio(const QString &text, const QByteArray &body, QString *path, QString *error)
{
    if (!ensurePrivateFolder(privateAudioFolder(), error))
        return false;
    *path = TtsService::russianAudioPath(text);
    // Replace a link rather than write through it.
    if (QFileInfo(*path).isSymLink() && !QFile::remove(*path)) {
        *error = QStringLiteral("cannot replace %1").arg(*path);
        return false;
    }
    // QSaveFile writes a temporary file and renames it on commit, so a partly written body never
    // appears at the path.
    QSaveFile file(*path);
    // A short write counts as a failure just as a failed open or commit does.
    if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size() || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(*path, file.errorString());
        return false;
    }
    return true;
}
} // namespace

TtsService::TtsService(std::unique_ptr<AudioPlayer> player, SpeechEngineThread::Factory makeEngine,
                       const Options &options, QObject *parent)
    : QObject(parent)
    , m_player(std::move(player))
    , m_speech(std::make_unique<SpeechEngineThread>(std::move(makeEngine), options.speechDeadlines))
    , m_options(options)
    , m_calls(std::make_unique<QObject>())
{
    // A playback that cannot start counts as failed whether or not init() ran;
    // only the completion events wait for init().
    connect(m_player.get(), &AudioPlayer::failed, this, &TtsService::onPlayerFailed);
}

TtsService::~TtsService() = default;

void TtsService::endInstance()
{
    // Deleting a null pointer does nothing, so calling this twice is harmless.
    delete s_real.data();
}

TtsService &TtsService::instance()
{
    if (s_serviceOverride)
        return *s_serviceOverride;
    if (!s_real) {
        TtsService::Options options;
        const auto makeEngine = []() -> std::unique_ptr<SpeechEngine> { return std::make_unique<QtSpeechEngine>(); };
        // Parented to the application object, so it is deleted along with it.
        s_real = new TtsService(std::make_unique<QtAudioPlayer>(), makeEngine, options, QCoreApplication::instance());
    }
    return *s_real;
}

void TtsService::setInstance(TtsService *service)
{
    s_serviceOverride = service;
}

// Idempotent. Until it runs, the completion signals are not connected, so waits end only by
// failure, stop() or their time limit.
void TtsService::init()
{
    if (m_initialised)
        return;
    m_speech->setRate(0.45);
    m_speech->setVolume(0.9);
    m_speech->setPitch(1.0);
    connect(m_speech.get(), &SpeechEngineThread::finished, this, &TtsService::onEngineFinished);
    connect(m_speech.get(), &SpeechEngineThread::failed, this, &TtsService::onEngineFailed);
    connect(m_player.get(), &AudioPlayer::finished, this, &TtsService::onPlayerFinished);
    m_initialised = true;
}

QFuture<void> TtsService::speakEnglish(const QString &text, bool usAccent)
{
    if (text.isEmpty())
        return finishedFuture();
    // Example: "apple (n.)" becomes "apple".
    const QString cleaned = sanitizeTtsText(text);
    if (cleaned.isEmpty())
        return finishedFuture();
    const QUrl url = englishAudioUrl(hostSetting(PrefKeys::wordAudioHost), cleaned, usAccent);
    return runCall([this, url, cleaned](QObject *call, const Done &done) {
        const auto fallback = [this, cleaned, call, done](const QString &why) {
            qWarning().noquote() << QStringLiteral("tts: word audio failed (%1); using system speech").arg(why);
            speakWithSystemTts(cleaned, QStringLiteral("en-US"), call, done);
        };
        if (!url.isValid()) {
            fallback(QStringLiteral("the word-audio host setting is not a host name"));
            return;
        }
        playAndWait(url, m_options.limits.englishPlayback, call,
                    [fallback, done](Outcome outcome, const QString &error) {
                        // Only a failure falls back to system speech; a timed-out playback counts
                        // as done.
                        if (outcome == Outcome::Failed)
                            fallback(error);
                        else
                            done({});
                    });
    });
}

QFuture<void> TtsService::speak(const QString &text, bool usAccent)
{
    return speakEnglish(text, usAccent);
}

QFuture<void> TtsService::speakChinese(const QString &text)
{
    if (text.isEmpty())
        return finishedFuture();
    return runCall([this, text](QObject *call, const Done &done) {
        speakWithBaiduTts(text, call, [this, text, call, done](Outcome outcome, const QString &error) {
            // Timed-out audio counts as success; only a failure goes on to system speech.
            if (outcome != Outcome::Failed) {
                done({});
                return;
            }
            qWarning().noquote()
                << QStringLiteral("tts: Chinese speech audio failed (%1); using system speech").arg(error);
            speakWithSystemTts(text, QStringLiteral("zh-CN"), call, done);
        });
    });
}

QFuture<void> TtsService::speakRussian(const QString &text)
{
    if (text.isEmpty())
        return finishedFuture();
    return runCall([this, text](QObject *call, const Done &done) {
        const auto fallback = [this, text, call, done](const QString &why) {
            qWarning().noquote()
                << QStringLiteral("tts: Russian speech server failed (%1); using system speech").arg(why);
            speakWithSystemTts(text, QStringLiteral("ru-RU"), call, done);
        };
        fetchRussianAudio(text, call, [this, text, call, done, fallback](const QByteArray &body, const QString &error) {
            if (!error.isEmpty()) {
                fallback(error);
                return;
            }
            QString path;
            QString writeError;
            // The fetched body is written to a file and the file played; any write or playback
            // failure falls back to system speech.
            if (!writeRussianAudio(text, body, &path, &writeError)) {
                fallback(writeError);
                return;
            }
            playAndWait(QUrl::fromLocalFile(path), m_options.limits.russianPlayback, call,
                        [fallback, done](Outcome outcome, const QString &playError) {
                            if (outcome == Outcome::Failed)
                                fallback(playError);
                            else
                                done({});
                        });
        });
    });
}

// Completing, rather than failing, both current waits makes waiting calls finish successfully
// without falling back to system speech.
void TtsService::stop()
{
    m_speech->stop();
    m_player->stop();
    if (m_pendingSpeech)
        m_pendingSpeech->complete();
    if (m_pendingAudio)
        m_pendingAudio->complete();
}

QString TtsService::sanitizeTtsText(const QString &text)
{
    // Example: "run (跑)" loses the bracketed part and becomes "run".
    static const QRegularExpression brackets(QStringLiteral("[（(][^）)]*[）)]"));
    // Letters are ASCII only, so any other script is removed; the Unicode option makes \s match
    // Unicode spaces.
    static const QRegularExpression others(QStringLiteral("[^A-Za-z0-9\\s'\\-]"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression spaces(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    QString cleaned = text;
    cleaned.replace(brackets, QStringLiteral(" "));
    cleaned.replace(others, QStringLiteral(" "));
    cleaned.replace(spaces, QStringLiteral(" "));
    cleaned = cleaned.trimmed();
    if (!cleaned.isEmpty())
        return cleaned;
    // When cleaning removed everything, only the bracket characters are blanked: "（你好）" becomes
    // "你好".
    QString unbracketed = text;
    for (const QChar bracket : {QChar(u'\uFF08'), QChar(u'\uFF09'), QChar(u'('), QChar(u')')})
        unbracketed.replace(bracket, QLatin1Char(' '));
    return unbracketed.trimmed();
}

QUrl TtsService::englishAudioUrl(const QString &host, const QString &text, bool usAccent)
{
    // usAccent selects type "2", otherwise "1".
    return httpsAddress(host, QStringLiteral("/dictvoice"),
                        QStringLiteral("audio=") + uriComponent(text) + QStringLiteral("&type=")
                            + QLatin1String(usAccent ? "2" : "1"));
}

QUrl TtsService::chineseSpeechUrl(const QString &host, const QString &text)
{
    return httpsAddress(host, QStringLiteral("/gettts"),
                        QStringLiteral("text=") + uriComponent(text) + QStringLiteral("&lan=zh&spd=3&source=web"));
}

QUrl TtsService::russianSpeechUrl(const QUrl &server, const QString &text)
{
    // Only the path and query are replaced; the configured server's scheme, host and port are
    // kept.
    QUrl url = server;
    url.setPath(QStringLiteral("/tts"));
    url.setQuery(QStringLiteral("text=") + uriComponent(text), QUrl::StrictMode);
    return url;
}

QString TtsService::russianAudioPath(const QString &text)
{
    // Gives "<private folder>/ru_tts_<hash>.mp3", one file per distinct text.
    return QDir(privateAudioFolder()).filePath(QStringLiteral("ru_tts_") + stableHash(text) + QStringLiteral(".mp3"));
}

QFuture<void> TtsService::runCall(const std::function<void(QObject *call, const Done &done)> &body)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    QObject *call = new QObject(m_calls.get());
    auto finished = std::make_shared<bool>(false);
    // The shared flag makes done one-shot, because a fallback path and a timer could both report.
    const Done done = [promise, call, finished](const QString &error) {
        if (*finished)
            return;
        *finished = true;
        if (!error.isEmpty())
            promise->setException(std::make_exception_ptr(std::runtime_error(error.toStdString())));
        promise->finish();
        // Deleting the call object drops the timers and connections parented to it.
        call->deleteLater();
    };
    // The body may call done before returning, for instance after a failed fallback, which is why
    // the future is taken out first.
    body(call, done);
    return future;
}

void TtsService::waitFor(const std::shared_ptr<TtsWait> &wait, std::chrono::milliseconds limit, QObject *call,
                         const WaitDone &done)
{
    // The first of the wait's listener and the timer decides the outcome; the other is ignored.
    auto settled = std::make_shared<bool>(false);
    const auto settle = [settled, done](Outcome outcome, const QString &error) {
        if (*settled)
            return;
        *settled = true;
        done(outcome, error);
    };
    wait->listen(call, [settle](bool failed, const QString &error) {
        settle(failed ? Outcome::Failed : Outcome::Completed, error);
    });
    // A wait that was already settled answered synchronously inside listen(), so no timer is
    // started.
    if (!*settled)
        QTimer::singleShot(limit, call, [settle] { settle(Outcome::TimedOut, {}); });
}

void TtsService::playAndWait(const QUrl &source, std::chrono::milliseconds limit, QObject *call, const WaitDone &done)
{
    // A new wait replaces the previous one; a call still waiting on the old wait ends only by
    // stop() or its time limit.
    m_pendingAudio = std::make_shared<TtsWait>();
    m_player->stop();
    m_player->play(source);
    // Waits on the wait that is current now; a playback that failed while
    // starting has already settled it.
    waitFor(m_pendingAudio, limit, call, done);
}

void TtsService::speakWithSystemTts(const QString &text, const QString &languageTag, QObject *call, const Done &done)
{
    // Replaced before speaking so engine signals for this text settle this call's wait.
    m_pendingSpeech = std::make_shared<TtsWait>();
    m_speech->speak(languageTag, text, call, [this, call, done](const QString &error) {
        if (!error.isEmpty()) {
            done(error);
            return;
        }
        // Waits on the wait that is current now: a newer call may have
        // replaced it, or stop() completed it, while the engine took the text.
        waitFor(m_pendingSpeech, m_options.limits.systemSpeech, call,
                [done](Outcome outcome, const QString &waitError) {
                    // A timeout is reported as success; a failure without a message gets a default
                    // text.
                    done(outcome == Outcome::Failed
                             ? (waitError.isEmpty() ? QStringLiteral("system speech failed") : waitError)
                             : QString());
                });
    });
}

void TtsService::speakWithBaiduTts(const QString &text, QObject *call, const WaitDone &done)
{
    const QUrl url = chineseSpeechUrl(hostSetting(PrefKeys::chineseSpeechHost), text);
    if (!url.isValid()) {
        done(Outcome::Failed, QStringLiteral("the Chinese speech host setting is not a host name"));
        return;
    }
    playAndWait(url, m_options.limits.chinesePlayback, call, done);
}

void TtsService::fetchRussianAudio(const QString &text, QObject *call,
                                   const std::function<void(const QByteArray &body, const QString &error)> &done)
{
    // Created on first use and kept for later fetches.
    if (!m_network) {
        m_network = std::make_unique<QNetworkAccessManager>();
        // The server is on loopback; never route it through a proxy.
        m_network->setProxy(QNetworkProxy::NoProxy);
    }
    QNetworkRequest request(russianSpeechUrl(m_options.russianServer, text));
    // With manual redirects a redirect reply finishes with its 3xx status, which the status check
    // below reports as failure.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = m_network->get(request);
    const qint64 cap = m_options.maxRussianAudioBytes;
    auto settled = std::make_shared<bool>(false);
    // Aborts a reply that is still running and schedules its deletion, whichever of progress,
    // finish or timer settles first.
    const auto settle = [reply, settled, done](const QByteArray &body, const QString &error) {
        if (*settled)
            return;
        *settled = true;
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater();
        done(body, error);
    };
    connect(reply, &QNetworkReply::downloadProgress, call, [settle, cap](qint64 received, qint64 total) {
        // An unknown total is reported as -1, so only the bytes actually received trigger the
        // check then.
        if (received > cap || total > cap)
            settle({}, QStringLiteral("the reply is larger than %1 bytes").arg(cap));
    });
    connect(reply, &QNetworkReply::finished, call, [reply, settle, cap] {
        if (reply->error() != QNetworkReply::NoError) {
            settle({}, reply->errorString());
            return;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 200) {
            settle({}, QStringLiteral("status %1").arg(status));
            return;
        }
        // Reading at most cap + 1 bytes detects an oversized body without reading all of it: with
        // a cap of 1000, getting 1001 bytes means too large.
        const QByteArray body = reply->read(cap + 1);
        if (body.size() > cap)
            settle({}, QStringLiteral("the reply is larger than %1 bytes").arg(cap));
        else if (body.isEmpty())
            settle({}, QStringLiteral("empty reply"));
        else
            settle(body, {});
    });
    // The timer is parented to the call object, so it is dropped once the call has finished.
    QTimer::singleShot(m_options.limits.russianReply, call,
                       [settle] { settle({}, QStringLiteral("no reply in time")); });
}

void TtsService::onPlayerFinished()
{
    // Settles whichever audio wait is current; an older replaced wait is not touched.
    if (m_pendingAudio)
        m_pendingAudio->complete();
}

void TtsService::onPlayerFailed(const QString &message)
{
    if (m_pendingAudio)
        m_pendingAudio->fail(message.isEmpty() ? QStringLiteral("playback failed") : message);
}

void TtsService::onEngineFinished()
{
    if (m_pendingSpeech)
        m_pendingSpeech->complete();
}

void TtsService::onEngineFailed(const QString &message)
{
    // An empty engine message is replaced by the same default text speakWithSystemTts uses.
    if (m_pendingSpeech)
        m_pendingSpeech->fail(message.isEmpty() ? QStringLiteral("system speech failed") : message);
}
