#pragma once

#include "services/UpdateCheckResult.h"
#include "services/UpdateInstaller.h"

#include <QFuture>
#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class UrlOpener;

// The page the backend's demanded update opens over everything: it cannot be
// left. It tells why, downloads and installs the new version by itself 800 ms
// after it opens, and offers only a retry. Once the installer has handed over
// to its script, the app quits 1.5 s later so the script can replace it.
//
// Where the install can never run (it needs the Windows command interpreter)
// the page says so, offers the download page in the browser instead and can
// be left: locking the window there would lock the learner out for good.
class ForceUpdatePage : public QWidget
{
    Q_OBJECT
public:
    // Runs one installation of `result`'s archive, reporting through the two
    // callbacks; true once the script runs.
    using Install = std::function<QFuture<bool>(const UpdateCheckResult &result, UpdateInstaller::ProgressCallback,
                                                UpdateInstaller::StatusCallback)>;

    struct Options
    {
        // Empty: a default HTTP client and the real installer.
        Install install;
        // Empty: QCoreApplication::quit.
        std::function<void()> quit;
        int startDelayMs = 800;
        int quitDelayMs = 1500;
        // Why the install cannot run on this system; empty when it can. With
        // no `install` given it is asked of the real installer.
        QString installUnavailable;
        // Empty: the desktop's opener.
        UrlOpener *opener = nullptr;
    };

    explicit ForceUpdatePage(const UpdateCheckResult &result, QWidget *parent = nullptr);
    ForceUpdatePage(const UpdateCheckResult &result, Options options, QWidget *parent = nullptr);

    const UpdateCheckResult &result() const { return m_result; }

    // The server's message, or the built-in one naming the versions.
    static QString messageFor(const UpdateCheckResult &result);

    // The page must hold the window until the update is installed: only
    // where it can install by itself.
    bool locksWindow() const { return m_options.installUnavailable.isEmpty(); }

protected:
    void changeEvent(QEvent *event) override;

private:
    void startUpdate();
    void openDownloadPage();
    // Why the page cannot install, what to do instead and the address to copy.
    QString manualStatus() const;
    void refresh();
    void applyColors();

    UpdateCheckResult m_result;
    Options m_options;
    bool m_downloading = false;
    double m_progress = 0;
    QString m_status;

    QLabel *m_badge = nullptr;
    QLabel *m_message = nullptr;
    QWidget *m_progressBox = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_statusText = nullptr;
    QLabel *m_percent = nullptr;
    QLabel *m_standaloneStatus = nullptr;
    QPushButton *m_button = nullptr;
    QLabel *m_lockNote = nullptr;
    QPushButton *m_later = nullptr;
};
