/*
 * Downloads an update archive from the backend, checks its SHA-256 on the work pool, writes a
 * fixed batch script and starts it detached through the command interpreter; the script waits
 * until the app has exited, unpacks the archive over the install folder and starts the new
 * executable. downloadAndInstall runs refusal first, then chains the download, afterDownload,
 * afterDigest, a timer and launch. Each step shares one Run holding the promise and a snapshot of
 * the paths. fail and succeed each finish that promise only if no earlier call has, and fail
 * deletes the archive and script.
 */
#include "services/UpdateInstaller.h"

#include "core/AppPaths.h"
#include "core/WorkPool.h"
#include "data/Database.h"
#include "services/ApiConfig.h"
#include "services/ErrorText.h"
#include "services/HttpClient.h"
#include "services/ProcessLauncher.h"
#include "utils/FutureWatch.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace {
// Both the availability check in refusal and the detached start in launch use this interpreter,
// and the script runs under it with /c.
const QString commandInterpreter = QStringLiteral("cmd");

int defaultPort(const QString &scheme)
{
    return scheme == QLatin1String("https") ? 443 : 80;
}

// Same scheme, host and port as the backend root, and nothing hidden in a
// user part.
bool isBackendAddress(const QString &address)
{
    const QUrl base = ApiConfig::baseUrl();
    const QUrl url(address, QUrl::StrictMode);
    // Any user part is refused, even on the right host; relative or host-less addresses never
    // match.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    return url.scheme() == base.scheme() && url.host() == base.host()
        && url.port(defaultPort(url.scheme())) == base.port(defaultPort(base.scheme()));
}

// A path the script and the command line can carry: no quote that would end
// a quoted batch argument, no control character.
bool isSafePath(const QString &path)
{
    if (path.isEmpty())
        return false;
    for (const QChar c : path) {
        // A double quote would end the quoted "%KORVANE_…%" arguments in the script.
        if (c == QLatin1Char('"') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

// The file's SHA-256 in lower-case hex; empty when it cannot be read or
// the app closes meanwhile (a large archive takes seconds on a busy
// machine, and the exit waits for the pool that hashes it).
QByteArray fileSha256(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Reading in 1 MiB blocks keeps memory bounded whatever the archive size.
    constexpr qint64 block = 1024 * 1024;
    QByteArray buffer(block, Qt::Uninitialized);
    for (;;) {
        // Checked before every block, so hashing stops within one block once the app starts to
        // close.
        if (Database::isAbandoningLongWork())
            return {};
        const qint64 read = file.read(buffer.data(), block);
        // A read error yields empty, which afterDigest reports as an unreadable archive.
        if (read < 0)
            return {};
        if (read == 0)
            break;
        hash.addData(QByteArrayView(buffer.constData(), read));
    }
    // Lower-case hex, the same form as the digest stored in Run.
    return hash.result().toHex();
}
} // namespace

// State of one install attempt, shared by every continuation; done ensures the promise gets
// exactly one result.
struct UpdateInstaller::Run
{
    QPromise<bool> promise;
    QString url;
    QString sha256;
    // Copied from m_paths at the start, so the steps of one attempt all use the same files.
    Paths paths;
    bool done = false;
};

UpdateInstaller::Paths UpdateInstaller::Paths::defaults()
{
    Paths paths;
    paths.archive = QDir(AppPaths::tempDir()).filePath(QStringLiteral("update.zip"));
    paths.script = QDir(AppPaths::tempDir()).filePath(scriptFileName);
    // The canonical path resolves links, so installDir is the folder the running executable really
    // lies in.
    const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    paths.installDir = QFileInfo(executable).absolutePath();
    return paths;
}

UpdateInstaller::UpdateInstaller(ProgressCallback onProgress, StatusCallback onStatus, HttpClient *client,
                                 ProcessLauncher *launcher, QObject *parent)
    : QObject(parent)
    , m_onProgress(std::move(onProgress))
    , m_onStatus(std::move(onStatus))
    , m_client(client)
    , m_launcher(launcher ? launcher : &DetachedProcessLauncher::instance())
    , m_paths(Paths::defaults())
{
}

UpdateInstaller::~UpdateInstaller() = default;

// The script polls the task list once a second until the executable's image is gone, unpacks with
// Expand-Archive -Force, then on success deletes the archive and itself and starts the new
// executable; on failure it shows a message and pauses.
QByteArray UpdateInstaller::scriptText()
{
    // Paths come only through %KORVANE_…% (quoted) and $env:KORVANE_…, so
    // this text never changes. The new executable starts from the
    // installation folder, not from whatever folder the script runs in.
    static const QByteArray text = QStringLiteral(
                                       "@echo off\n"
                                       "chcp 65001 >nul\n"
                                       "title 岚序单词 - 更新中...\n"
                                       "echo 正在等待程序关闭...\n"
                                       ":waitloop\n"
                                       "tasklist /fi \"IMAGENAME eq korvane_words.exe\" 2>NUL | find /i "
                                       "\"korvane_words\" >NUL\n"
                                       "if %ERRORLEVEL% EQU 0 ( timeout /t 1 /nobreak >NUL & goto waitloop )\n"
                                       "echo 正在解压更新文件...\n"
                                       "powershell -NoProfile -Command \"Expand-Archive -LiteralPath "
                                       "$env:KORVANE_UPDATE_ARCHIVE -DestinationPath $env:KORVANE_INSTALL_DIR "
                                       "-Force -ErrorAction Stop\"\n"
                                       "if %ERRORLEVEL% EQU 0 (\n"
                                       "  echo 更新完成，正在启动...\n"
                                       "  del /q \"%KORVANE_UPDATE_ARCHIVE%\" 2>NUL & del /q \"%~f0\" 2>NUL\n"
                                       "  cd /d \"%KORVANE_INSTALL_DIR%\"\n"
                                       "  start \"\" \"%KORVANE_INSTALL_DIR%\\korvane_words.exe\"\n"
                                       ") else (\n"
                                       "  echo 更新失败！请手动解压更新包。\n"
                                       "  pause\n"
                                       ")\n"
                                       "exit\n")
                                       .toUtf8();
    // Built once on first call, so every call returns the same bytes and afterDigest's length
    // check compares like with like.
    return text;
}

QString UpdateInstaller::unavailableReason(const ProcessLauncher *launcher)
{
    // The same fallback to the process-wide detached launcher as the constructor uses.
    const ProcessLauncher &used = launcher ? *launcher : DetachedProcessLauncher::instance();
    return used.unavailableReason(commandInterpreter);
}

// Empty means allowed; checks run in this order, so the first failing one names the reason.
QString UpdateInstaller::refusal(const QString &url, const std::optional<QString> &sha256) const
{
    // Asked before anything is downloaded: without the command interpreter
    // the archive could never be installed.
    const QString unavailable = m_launcher->unavailableReason(commandInterpreter);
    if (!unavailable.isEmpty())
        return unavailable;
    if (!isBackendAddress(url))
        return QStringLiteral("更新包地址不是本应用的服务器");
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    // The same 64-hex-digit rule as UpdateCheckResult, and a missing digest is refused too.
    if (!sha256 || !hex.match(*sha256).hasMatch())
        return QStringLiteral("更新信息缺少更新包的校验值");
    if (!isSafePath(m_paths.archive) || !isSafePath(m_paths.script) || !isSafePath(m_paths.installDir))
        return QStringLiteral("安装路径含有不支持的字符");
    if (!m_client)
        return QStringLiteral("没有可用的网络连接");
    return {};
}

QFuture<bool> UpdateInstaller::downloadAndInstall(const QString &url, const std::optional<QString> &sha256)
{
    auto run = std::make_shared<Run>();
    // Started before any check, so even an immediate refusal returns a future that finishes with
    // false.
    run->promise.start();
    run->url = url;
    run->paths = m_paths;
    const QFuture<bool> future = run->promise.future();

    // Shown even when the attempt is refused at once; fail then replaces it with the failure
    // status.
    if (m_onStatus)
        m_onStatus(QStringLiteral("正在下载更新..."));
    const QString refused = refusal(url, sha256);
    if (!refused.isEmpty()) {
        fail(run, refused);
        return future;
    }
    // sha256 holds a value here because refusal turns away a missing one; lowered to match
    // fileSha256's output.
    run->sha256 = sha256->toLower();

    HttpRequestOptions options;
    options.receiveTimeout = downloadReceiveTimeout;
    options.deadline = downloadDeadline;
    options.maxReplyBytes = maxArchiveBytes;
    // For example 2 MiB received of 8 MiB total reports 0.25.
    const HttpProgress progress = [this](qint64 received, qint64 total) {
        // Without a known size there is no fraction to show.
        if (total > 0 && m_onProgress)
            m_onProgress(double(received) / double(total));
    };
    whenFinished(m_client->download(url, run->paths.archive, progress, options), this,
                 [this, run](QFuture<HttpResponse> reply) {
                     // Transport errors and replies over maxArchiveBytes become a user-facing
                     // message, and fail removes any partial archive.
                     if (const auto failure = futureFailure(reply)) {
                         fail(run, friendlyError(failure, describeError(failure)));
                         return;
                     }
                     afterDownload(run);
                 });
    return future;
}

void UpdateInstaller::afterDownload(const std::shared_ptr<Run> &run)
{
    // Hashing a large archive takes a while; keep it off the UI thread.
    const QString archive = run->paths.archive;
    // Only the archive path is handed to the worker thread; Run stays on this object's thread.
    whenFinished(QtConcurrent::run(&WorkPool::instance(), [archive] { return fileSha256(archive); }), this,
                 [this, run](QFuture<QByteArray> digest) { afterDigest(run, digest.result()); });
}

void UpdateInstaller::afterDigest(const std::shared_ptr<Run> &run, const QByteArray &digest)
{
    // Empty covers both an unreadable file and hashing cut short by the app closing.
    if (digest.isEmpty()) {
        fail(run, QStringLiteral("无法读取下载的更新包"));
        return;
    }
    if (QString::fromLatin1(digest) != run->sha256) {
        fail(run, QStringLiteral("更新包校验失败，文件可能已损坏或被篡改"));
        return;
    }
    if (m_onStatus)
        m_onStatus(QStringLiteral("正在准备更新..."));

    // QSaveFile replaces the script only on commit, so a failed or short write leaves no partial
    // script behind.
    QSaveFile script(run->paths.script);
    if (!script.open(QIODevice::WriteOnly) || script.write(scriptText()) != scriptText().size() || !script.commit()) {
        fail(run, QStringLiteral("无法写入更新脚本: ") + script.errorString());
        return;
    }
    if (m_onStatus)
        m_onStatus(QStringLiteral("即将重启应用..."));
    // launch runs after restartDelayMs on this object's event loop.
    QTimer::singleShot(restartDelayMs, this, [this, run] { launch(run); });
}

void UpdateInstaller::launch(const std::shared_ptr<Run> &run)
{
    // The script reads these variables both as %…% and as $env:…, so paths never appear in its
    // text; native separators suit cmd and PowerShell.
    const QMap<QString, QString> environment{
        {archiveVariable, QDir::toNativeSeparators(run->paths.archive)},
        {installDirVariable, QDir::toNativeSeparators(run->paths.installDir)},
    };
    QString error;
    const QStringList arguments{QStringLiteral("/c"), QDir::toNativeSeparators(run->paths.script)};
    // Success here only means the interpreter started; the script itself waits for this app to
    // exit before unpacking.
    if (!m_launcher->startDetached(commandInterpreter, arguments, environment, &error)) {
        fail(run, error.isEmpty() ? QStringLiteral("无法启动更新程序") : error);
        return;
    }
    succeed(run);
}

void UpdateInstaller::fail(const std::shared_ptr<Run> &run, const QString &reason)
{
    // A second failure, or one after success, changes nothing.
    if (run->done)
        return;
    run->done = true;
    qWarning().noquote() << "Update install error:" << reason;
    // Nothing half-done stays behind: the next attempt downloads afresh.
    QFile::remove(run->paths.archive);
    QFile::remove(run->paths.script);
    if (m_onStatus)
        m_onStatus(QStringLiteral("更新失败: ") + reason);
    // False means the installer was never started; true comes only from succeed after a detached
    // start.
    run->promise.addResult(false);
    run->promise.finish();
}

void UpdateInstaller::succeed(const std::shared_ptr<Run> &run)
{
    if (run->done)
        return;
    run->done = true;
    run->promise.addResult(true);
    run->promise.finish();
}
