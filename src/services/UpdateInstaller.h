#pragma once

#include <QFuture>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class HttpClient;
class ProcessLauncher;
template <typename T> class QPromise;

// Installs a new version in place on Windows: downloads the archive from the
// backend, checks its SHA-256, writes a batch script that waits for the app
// to end, unpacks the archive over the installation folder and starts the new
// executable, and launches that script. Only the forced-update page uses it.
//
// The script's text is constant: the archive path and the installation folder
// reach it as environment variables, so no path is ever parsed as a command.
class UpdateInstaller : public QObject
{
    Q_OBJECT
public:
    using ProgressCallback = std::function<void(double fraction)>;
    using StatusCallback = std::function<void(const QString &text)>;

    static constexpr std::chrono::milliseconds downloadReceiveTimeout{600000};
    // The archive download as a whole, and the largest archive taken.
    static constexpr std::chrono::milliseconds downloadDeadline{60 * 60 * 1000};
    static constexpr qint64 maxArchiveBytes = 1024LL * 1024 * 1024;
    static constexpr int restartDelayMs = 500;
    static inline const QString archiveVariable = QStringLiteral("KORVANE_UPDATE_ARCHIVE");
    static inline const QString installDirVariable = QStringLiteral("KORVANE_INSTALL_DIR");
    static inline const QString scriptFileName = QStringLiteral("korvane_update.bat");

    struct Paths
    {
        // The downloaded archive: the app's temporary folder + "/update.zip".
        QString archive;
        // The script: the app's temporary folder + "/korvane_update.bat".
        QString script;
        // The folder that holds the running executable.
        QString installDir;

        static Paths defaults();
    };

    // `client` (the caller's) downloads the archive; `launcher` starts the
    // script (the real one when null). Neither is owned.
    UpdateInstaller(ProgressCallback onProgress, StatusCallback onStatus, HttpClient *client,
                    ProcessLauncher *launcher = nullptr, QObject *parent = nullptr);
    ~UpdateInstaller() override;

    Paths paths() const { return m_paths; }
    void setPaths(const Paths &paths) { m_paths = paths; }

    // True once the script has been started; false on any failure, after the
    // console line "Update install error: …" and the status "更新失败: …".
    // Only an address on the backend's own scheme, host and port is taken, and
    // only with the archive's digest (`sha256`, 64 hex digits). Never fails.
    QFuture<bool> downloadAndInstall(const QString &url, const std::optional<QString> &sha256);

    // Why an install cannot run with `launcher` (the real one when null) on
    // this system, for the user; empty when it can.
    static QString unavailableReason(const ProcessLauncher *launcher = nullptr);

    // The script, UTF-8 with line feeds, ending with one after "exit".
    static QByteArray scriptText();

private:
    struct Run;

    QString refusal(const QString &url, const std::optional<QString> &sha256) const;
    void afterDownload(const std::shared_ptr<Run> &run);
    void afterDigest(const std::shared_ptr<Run> &run, const QByteArray &digest);
    void launch(const std::shared_ptr<Run> &run);
    void fail(const std::shared_ptr<Run> &run, const QString &reason);
    void succeed(const std::shared_ptr<Run> &run);

    ProgressCallback m_onProgress;
    StatusCallback m_onStatus;
    HttpClient *m_client = nullptr;
    ProcessLauncher *m_launcher = nullptr;
    Paths m_paths;
};
