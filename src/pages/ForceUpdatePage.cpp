/*
 * Builds the page that demands an update and runs one of two flows, chosen once in the constructor
 * from Options::installUnavailable. Where installing is possible, a timer and the button both call
 * startUpdate, which runs Options::install, stores the progress and status the callbacks report in
 * m_progress and m_status, and calls Options::quit after quitDelayMs once the result is true.
 * Otherwise the button opens the download address through Options::opener, and m_status holds the
 * reason and the address. Every change of state goes through refresh, which sets visibility, the
 * button's label and its enabled state from m_downloading, m_progress and m_status, and
 * applyColors takes icons and colors from the theme.
 */
#include "pages/ForceUpdatePage.h"

#include "pages/UpdateCheckPage.h"
#include "services/HttpClient.h"
#include "services/UpdateService.h"
#include "services/UrlOpener.h"
#include "theme/AppTheme.h"
#include "utils/FutureWatch.h"
#include "widgets/Labels.h"
#include "widgets/MaterialIcons.h"
#include "widgets/MaxWidthContent.h"
#include "widgets/Navigator.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace {
const QString noPackageText = QStringLiteral("暂无更新包，请稍后重试");
const QString downloadFailedText = QStringLiteral("下载失败，请检查网络后重试");
// How the installer words a failure; what follows is the reason.
const QString installFailedPrefix = QStringLiteral("更新失败: ");

// A client with default settings and the real installer for each attempt;
// both go when the attempt has ended.
ForceUpdatePage::Install defaultInstall(QObject *owner)
{
    // Each call makes a new client parented to owner for this attempt alone. A missing url becomes
    // an empty address for the installer. The client is deleted later once the returned future has
    // finished, whether it succeeded or not.
    return [owner](const UpdateCheckResult &result, UpdateInstaller::ProgressCallback onProgress,
                   UpdateInstaller::StatusCallback onStatus) {
        auto *client = new HttpClient(owner);
        auto *installer = new UpdateInstaller(std::move(onProgress), std::move(onStatus), client, nullptr, client);
        const QFuture<bool> installed = installer->downloadAndInstall(result.url.value_or(QString()), result.sha256);
        whenFinished(installed, client, [client](QFuture<bool>) { client->deleteLater(); });
        return installed;
    };
}

// Adds a fixed line after the reason, telling the learner to download and install the new version
// by hand.
QString manualInstallText(const QString &reason)
{
    return reason + QStringLiteral("\n请前往下载页面下载新版本并手动安装。");
}
} // namespace

// A non-empty server message always wins. The built-in text names UpdateService::reportedVersion
// as the faulty version and result.currentVersion as the one to update to.
QString ForceUpdatePage::messageFor(const UpdateCheckResult &result)
{
    if (!result.forceMessage.isEmpty())
        return result.forceMessage;
    return QStringLiteral("检测到您的版本 v") + UpdateService::reportedVersion
        + QStringLiteral(" 存在严重问题，为确保正常使用，请立即更新到 v") + result.currentVersion
        + QStringLiteral("。");
}

ForceUpdatePage::ForceUpdatePage(const UpdateCheckResult &result, QWidget *parent)
    : ForceUpdatePage(result, Options{}, parent)
{
}

ForceUpdatePage::ForceUpdatePage(const UpdateCheckResult &result, Options options, QWidget *parent)
    : QWidget(parent)
    , m_result(result)
    , m_options(std::move(options))
{
    // The real installer's reason is asked for only when no install is supplied. A caller that
    // supplies install decides the flow through the installUnavailable it sets.
    if (!m_options.install) {
        m_options.install = defaultInstall(this);
        m_options.installUnavailable = UpdateInstaller::unavailableReason();
    }
    if (!m_options.opener)
        m_options.opener = &DesktopUrlOpener::instance();
    // Fixed for the page's life, and the same test as locksWindow. It chooses the button's slot,
    // whether m_later shows and whether the automatic start is scheduled.
    const bool canInstall = m_options.installUnavailable.isEmpty();
    // In the manual flow the reason and the address are shown from the first paint, before any
    // click.
    if (!canInstall)
        m_status = manualStatus();
    if (!m_options.quit)
        m_options.quit = [] { QCoreApplication::quit(); };

    setObjectName(QStringLiteral("forceUpdatePage"));
    setAutoFillBackground(true);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setSpacing(16);

    m_badge = new QLabel(body);
    m_badge->setObjectName(QStringLiteral("forceUpdateBadge"));
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setFixedSize(88, 88);
    column->addWidget(m_badge, 0, Qt::AlignHCenter);

    auto *title = createSizedLabel(QStringLiteral("需要更新"), 24, QFont::Bold, body);
    title->setObjectName(QStringLiteral("forceUpdateTitle"));
    column->addWidget(title, 0, Qt::AlignHCenter);

    m_message = createPlainTextLabel(messageFor(result), body);
    m_message->setObjectName(QStringLiteral("forceUpdateMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    column->addWidget(m_message);
    column->addSpacing(8);

    m_progressBox = new QWidget(body);
    auto *progressColumn = new QVBoxLayout(m_progressBox);
    progressColumn->setContentsMargins(0, 0, 0, 0);
    progressColumn->setSpacing(8);
    m_progressBar = new QProgressBar(m_progressBox);
    m_progressBar->setObjectName(QStringLiteral("updateProgressBar"));
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedHeight(6);
    progressColumn->addWidget(m_progressBar);
    auto *statusRow = new QHBoxLayout;
    m_statusText = createSizedLabel(QString(), 13, QFont::Normal, m_progressBox);
    m_statusText->setObjectName(QStringLiteral("updateStatusText"));
    m_percent = createSizedLabel(QString(), 13, QFont::DemiBold, m_progressBox);
    m_percent->setObjectName(QStringLiteral("updatePercentText"));
    statusRow->addWidget(m_statusText, 1);
    statusRow->addWidget(m_percent);
    progressColumn->addLayout(statusRow);
    column->addWidget(m_progressBox);

    // The status outside a download: no package, or the failure.
    m_standaloneStatus = createSizedLabel(QString(), 13, QFont::Normal, body, true);
    m_standaloneStatus->setObjectName(QStringLiteral("updateIdleStatusText"));
    // It may hold the download address, for the learner to copy.
    m_standaloneStatus->setTextFormat(Qt::PlainText);
    // Selectable text lets the learner copy the address shown in the manual flow.
    m_standaloneStatus->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_standaloneStatus->setAlignment(Qt::AlignCenter);
    column->addWidget(m_standaloneStatus);

    m_button = new QPushButton(body);
    m_button->setObjectName(QStringLiteral("updateButton"));
    m_button->setProperty("variant", QStringLiteral("destructive"));
    m_button->setMinimumHeight(48);
    m_button->setIconSize(QSize(20, 20));
    QFont buttonFont = m_button->font();
    buttonFont.setPixelSize(16);
    buttonFont.setBold(true);
    m_button->setFont(buttonFont);
    // The slot is chosen only here; refresh changes the label and icon but never the connection.
    if (canInstall)
        connect(m_button, &QPushButton::clicked, this, &ForceUpdatePage::startUpdate);
    else
        connect(m_button, &QPushButton::clicked, this, &ForceUpdatePage::openDownloadPage);
    column->addWidget(m_button);

    m_lockNote = createSizedLabel(QStringLiteral("更新完成前无法使用应用"), 12, QFont::Normal, body);
    m_lockNote->setObjectName(QStringLiteral("forceUpdateLockNote"));
    column->addWidget(m_lockNote, 0, Qt::AlignHCenter);

    // Where nothing here can install it, the learner may go on meanwhile.
    m_later = new QPushButton(QStringLiteral("暂不更新，继续使用"), body);
    m_later->setObjectName(QStringLiteral("forceUpdateLaterButton"));
    m_later->setFlat(true);
    // The way out is offered only where the page cannot install. In the install flow the page
    // cannot be left.
    m_later->setVisible(!canInstall);
    connect(m_later, &QPushButton::clicked, this, [this] {
        // With no Navigator above the page, the click does nothing.
        if (Navigator *navigator = Navigator::of(this))
            navigator->back();
    });
    column->addWidget(m_later, 0, Qt::AlignHCenter);
    column->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(new MaxWidthContent(body, QMargins(24, 64, 24, 24)));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    applyColors();
    refresh();
    // A click before the timer fires sets m_downloading, so the timer's own call then returns at
    // the guard and the download does not start twice.
    if (canInstall)
        QTimer::singleShot(m_options.startDelayMs, this, &ForceUpdatePage::startUpdate);
}

void ForceUpdatePage::openDownloadPage()
{
    // A missing url and one that is only whitespace both end up empty here.
    const QString address = m_result.url.value_or(QString()).trimmed();
    QString problem;
    // Checked in order: no address, an address isOpenableAddress rejects, then an opener that
    // fails. Only the first problem found is added under the manual text. On success the status
    // goes back to manualStatus.
    if (address.isEmpty())
        problem = noPackageText;
    else if (!UpdateCheckPage::isOpenableAddress(address))
        problem = QStringLiteral("下载地址无效，请到官网下载新版本");
    else if (!m_options.opener->open(QUrl(address, QUrl::StrictMode)))
        problem = QStringLiteral("无法打开浏览器，请手动访问：") + address;
    m_status = problem.isEmpty() ? manualStatus()
                                 : manualInstallText(m_options.installUnavailable) + QLatin1Char('\n') + problem;
    refresh();
}

QString ForceUpdatePage::manualStatus() const
{
    QString status = manualInstallText(m_options.installUnavailable);
    // The address to copy is there from the start: a browser that starts may
    // still show nothing.
    const QString address = m_result.url.value_or(QString()).trimmed();
    // The address is added only when it can be opened, so an empty or rejected address is never
    // offered for copying.
    if (UpdateCheckPage::isOpenableAddress(address))
        status += QLatin1Char('\n') + UpdateCheckPage::addressText(address);
    return status;
}

void ForceUpdatePage::startUpdate()
{
    // Re-entry guard: the timer and the button can both call this, and the button is only disabled
    // once refresh has run.
    if (m_downloading)
        return;
    // No download is tried without an address. The status becomes noPackageText and the button
    // keeps its install label, since that text holds no failure word.
    if (!m_result.url || m_result.url->isEmpty()) {
        m_status = noPackageText;
        refresh();
        return;
    }
    m_downloading = true;
    m_progress = 0;
    m_status = QStringLiteral("正在下载更新...");
    refresh();

    // The callbacks may fire after the page is gone; the QPointer turns them into no-ops then.
    const QPointer<ForceUpdatePage> self(this);
    const auto onProgress = [self](double fraction) {
        if (!self)
            return;
        self->m_progress = fraction;
        self->refresh();
    };
    const auto onStatus = [self](const QString &text) {
        if (!self)
            return;
        self->m_status = text;
        self->refresh();
    };
    whenFinished(m_options.install(m_result, onProgress, onStatus), this, [this](QFuture<bool> installed) {
        // Success needs three things: the future did not fail, it holds a result, and that result
        // is true. A failed or empty future counts as not handed over.
        const bool handedOver = !futureFailure(installed) && installed.resultCount() > 0 && installed.result();
        if (handedOver) {
            // The script waits for this process to end before it replaces it.
            QTimer::singleShot(m_options.quitDelayMs, this, [this] { m_options.quit(); });
            return;
        }
        m_downloading = false;
        // The installer's own reason when it gave one ("更新失败: …"), so a
        // refused or corrupt package is not blamed on the network.
        if (!m_status.startsWith(installFailedPrefix) || m_status.size() == installFailedPrefix.size())
            m_status = downloadFailedText;
        refresh();
    });
}

void ForceUpdatePage::refresh()
{
    // The progress box shows only while downloading; outside a download the status moves to
    // m_standaloneStatus.
    m_progressBox->setVisible(m_downloading);
    // Progress above zero gives a determinate bar in thousandths. For example, 0.4567 gives a
    // value of 457 and a text of 45%, because the percent is floored. Zero gives the range 0..0,
    // which shows a busy bar with no percent.
    if (m_progress > 0) {
        m_progressBar->setRange(0, 1000);
        m_progressBar->setValue(int(std::round(m_progress * 1000)));
        m_percent->setText(QString::number(int(std::floor(m_progress * 100))) + QStringLiteral("%"));
    } else {
        m_progressBar->setRange(0, 0);
        m_percent->clear();
    }
    m_statusText->setText(m_status);
    // Both labels always carry the same text; only one is visible at a time, and neither is
    // visible when the status is empty.
    m_standaloneStatus->setVisible(!m_downloading && !m_status.isEmpty());
    m_standaloneStatus->setText(m_status);

    const bool canInstall = locksWindow();
    // A failure is found by the failure word that both downloadFailedText and installFailedPrefix
    // contain. It turns the label into a retry.
    const bool failed = m_status.contains(QStringLiteral("失败"));
    const QString label = !canInstall ? QStringLiteral("前往下载页面")
        : failed                      ? QStringLiteral("重新下载")
                                      : QStringLiteral("立即更新");
    // The enabled state is stale when it equals m_downloading. The icon depends on both the label
    // choice and m_downloading, so it is redrawn only when either changes.
    const bool iconStale = m_button->text() != label || m_button->isEnabled() == m_downloading;
    m_button->setText(label);
    m_button->setEnabled(!m_downloading);
    if (iconStale)
        applyColors();
    // The lock note shows only in the install flow and only while no download runs.
    m_lockNote->setVisible(canInstall && !m_downloading);
}

void ForceUpdatePage::applyColors()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    m_badge->setPixmap(MaterialIcons::pixmap(QStringLiteral("warning"), scheme.error, 48));
    // A radius of 44 px on the 88 px badge makes it round.
    m_badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 44px;").arg(scheme.errorContainer.name()));
    m_message->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 12px; padding: 16px;")
                                 .arg(scheme.errorContainer.name(), scheme.onErrorContainer.name()));
    m_statusText->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurfaceVariant.name()));
    m_percent->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.error.name()));
    m_standaloneStatus->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.error.name()));
    m_lockNote->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurfaceVariant.name()));
    const bool failed = m_status.contains(QStringLiteral("失败"));
    // The same three-way choice as the label in refresh, so the icon always matches the text.
    const QString icon = !locksWindow() ? QStringLiteral("open_in_browser")
        : failed                        ? QStringLiteral("refresh")
                                        : QStringLiteral("download");
    // While downloading the button is disabled, and its icon takes the muted color.
    m_button->setIcon(MaterialIcons::icon(icon, m_downloading ? scheme.onSurfaceVariant : scheme.onError));
}

void ForceUpdatePage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The m_button test skips palette changes that arrive before the constructor has built the
    // widgets.
    if (event->type() == QEvent::PaletteChange && m_button)
        applyColors();
}
