#pragma once

#include "services/UpdateCheckResult.h"

#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;
class UrlOpener;

// "版本更新": checks for a newer version as soon as it opens and shows one of
// four views: checking, no answer (with its reason), a new version with its
// notes and the way to the download page (and the address to copy when no
// browser opens it), or up to date. Installing in place is the forced page's
// business; this page only opens the archive's address in the browser.
class UpdateCheckPage : public QWidget
{
    Q_OBJECT
public:
    // `opener` opens the download address (the desktop's when null); not owned.
    explicit UpdateCheckPage(UrlOpener *opener = nullptr, QWidget *parent = nullptr);

    // Only absolute http and https addresses with a host are opened.
    static bool isOpenableAddress(const QString &address);
    // The line under "前往下载页面" that gives the address to copy.
    static QString addressText(const QString &address);

protected:
    void changeEvent(QEvent *event) override;

private:
    void doCheck();
    void startDownload();
    void rebuild();
    QWidget *buildChecking();
    QWidget *buildNoResult();
    QWidget *buildNewVersion(const UpdateCheckResult &result);
    QWidget *buildUpToDate();

    UrlOpener *m_opener = nullptr;
    std::optional<UpdateCheckResult> m_result;
    // Why the last check gave no answer.
    QString m_failure;
    // Under the download button: why the page did not open, with the address to copy.
    QLabel *m_downloadProblem = nullptr;
    // The address to copy, shown with the button: a browser that starts
    // may still show nothing.
    QLabel *m_downloadAddress = nullptr;
    bool m_checking = true;
    int m_checkSerial = 0;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_view = nullptr;
};
