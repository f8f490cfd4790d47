/*
 * Runs an update check as soon as the page is built and shows one of four views for its state:
 * checking, no answer, a new version, or up to date. doCheck sets the checking flag, rebuilds, and
 * starts the check. Its answer fills m_result and m_failure and rebuilds again, but only if no
 * later check has started since, which the serial number tells. Every state change goes through
 * rebuild, which throws the old view away and picks the next one from m_checking and m_result. The
 * new-version view owns the two labels startDownload writes to, and rebuild clears those pointers
 * first, so startDownload only ever writes to the labels of the view now shown.
 */
#include "pages/UpdateCheckPage.h"

#include "services/UpdateService.h"
#include "services/UrlOpener.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "utils/FutureWatch.h"
#include "widgets/Card.h"
#include "widgets/Labels.h"
#include "widgets/LoadingPane.h"
#include "widgets/MaterialIcons.h"
#include "widgets/PageFrame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A centred label carrying a Material icon drawn in `color` at `size` pixels; it gets no fixed
// size here, so a caller that wants a round badge sets one itself.
QLabel *updateIconLabel(const QString &icon, const QColor &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(MaterialIcons::pixmap(icon, color, size));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Sets the text colour through a style sheet, which replaces any style sheet the label had, and
// hands the label back so the call can sit inside addWidget.
QLabel *coloured(QLabel *label, const QColor &color)
{
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    return label;
}
} // namespace

UpdateCheckPage::UpdateCheckPage(UrlOpener *opener, QWidget *parent)
    : QWidget(parent)
    , m_opener(opener ? opener : &DesktopUrlOpener::instance())
{
    setObjectName(QStringLiteral("updateCheckPage"));
    auto *column = createPageColumn(this, QStringLiteral("版本更新"));

    // The views are added later into m_body inside a scroll area, so a tall new-version view with
    // many notes scrolls within the page under its title.
    auto *content = new QWidget;
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(0, 0, 0, 0);
    column->addWidget(createPageScroll(content, QMargins(16, 24, 16, 24), this), 1);

    // The page checks at once; m_checking already starts true, so the checking view is the first
    // one built.
    doCheck();
}

QString UpdateCheckPage::addressText(const QString &address)
{
    // The address is appended as it is; an empty one yields the prefix alone, but buildNewVersion
    // hides the label then, since an empty address is not openable.
    return QStringLiteral("如果浏览器没有打开，请复制下载地址：") + address;
}

bool UpdateCheckPage::isOpenableAddress(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    return url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
}

void UpdateCheckPage::doCheck()
{
    m_checking = true;
    rebuild();
    // Each check gets a new serial. Should doCheck run again before an earlier answer arrives,
    // that answer finds its serial behind m_checkSerial and is dropped. Example: check 1 starts,
    // then check 2; when check 1 answers, 1 differs from 2 and nothing changes.
    const int serial = ++m_checkSerial;
    // The page is the context: once it has gone, the answer is dropped.
    whenFinished(UpdateService::checkOnceWithReason(), this, [this, serial](QFuture<UpdateCheckOutcome> checked) {
        if (serial != m_checkSerial)
            return;
        // A failed future, or one without a result, falls back to a default-constructed outcome
        // rather than reading a result that is not there.
        const UpdateCheckOutcome outcome = !futureFailure(checked) && checked.resultCount() > 0 ? checked.result()
                                                                                                : UpdateCheckOutcome{};
        m_result = outcome.result;
        m_failure = outcome.failure;
        // m_checking is cleared before rebuild so that rebuild picks a result view instead of the
        // checking one.
        m_checking = false;
        rebuild();
    });
}

void UpdateCheckPage::startDownload()
{
    // Only the new-version view has a download button, and it is built only when m_result holds a
    // value; the guard covers a call with no result.
    if (!m_result)
        return;
    // A missing url and a blank one are the same case: both end as an empty address.
    const QString address = m_result->url.value_or(QString()).trimmed();
    // An empty problem means the opener accepted the address. That hides the problem line and
    // leaves the copy line as it is.
    QString problem;
    if (address.isEmpty()) {
        problem = QStringLiteral("服务器没有给出下载地址，请稍后点“重新检查”。");
    } else if (!isOpenableAddress(address)) {
        // Only the first 80 characters of the address go to the log.
        qWarning().noquote() << "update page: not opening" << address.left(80) << "(not an http(s) address)";
        problem = QStringLiteral("下载地址无效，请到官网下载新版本");
    } else if (!m_opener->open(QUrl(address, QUrl::StrictMode))) {
        // No browser: the learner can still copy the address.
        problem = QStringLiteral("无法打开浏览器，请手动访问：") + address;
    }
    // The labels belong to the new-version view; without them there is nowhere to show the
    // outcome, and the press has done all it can.
    if (!m_downloadProblem)
        return;
    m_downloadProblem->setText(problem);
    m_downloadProblem->setVisible(!problem.isEmpty());
    // The problem names the address itself when the browser could not start.
    if (m_downloadAddress)
        m_downloadAddress->setVisible(problem.isEmpty() && isOpenableAddress(address));
}

void UpdateCheckPage::rebuild()
{
    // Hiding the old view takes it off screen at once, and deleteLater defers its deletion.
    // rebuild can run from a click inside that view, such as "重新检查", and that button must outlive
    // its own clicked signal.
    if (m_view) {
        m_view->hide();
        m_view->deleteLater();
    }
    // The label pointers are cleared before the next view is built, and only buildNewVersion sets
    // them again, so in any other view startDownload finds them null.
    m_downloadProblem = nullptr;
    m_downloadAddress = nullptr;
    // The order matters: a running check wins over any earlier result, and a result without an
    // update falls through to the up-to-date view.
    if (m_checking)
        m_view = buildChecking();
    else if (!m_result)
        m_view = buildNoResult();
    else if (m_result->hasUpdate)
        m_view = buildNewVersion(*m_result);
    else
        m_view = buildUpToDate();
    // Each view is appended to m_body. The old view stays in the layout until its deferred delete,
    // but it is hidden, so only the new view takes space.
    m_body->addWidget(m_view);
}

QWidget *UpdateCheckPage::buildChecking()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("checkingView"));
    auto *column = new QVBoxLayout(view);
    // Fixed spacing above and a stretch below hold the spinner and its text near the top of the
    // scroll area rather than centred in it.
    column->addSpacing(120);
    column->addWidget(createLoadingBar(view), 0, Qt::AlignHCenter);
    column->addSpacing(12);
    column->addWidget(
        coloured(createSizedLabel(QStringLiteral("正在检查更新..."), 14, QFont::Normal, view), scheme.onSurfaceVariant),
        0, Qt::AlignHCenter);
    column->addStretch(1);
    return view;
}

QWidget *UpdateCheckPage::buildNoResult()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("noResultView"));
    auto *column = new QVBoxLayout(view);
    column->setSpacing(20);
    column->addSpacing(100);
    column->addWidget(updateIconLabel(QStringLiteral("cloud_off"), scheme.onSurfaceVariant, 72, view), 0,
                      Qt::AlignHCenter);
    // What happened and what to do, in words: the icon alone says neither.
    auto *title = createSizedLabel(QStringLiteral("检查更新失败"), 18, QFont::DemiBold, view);
    title->setObjectName(QStringLiteral("noResultTitle"));
    column->addWidget(coloured(title, scheme.onSurface), 0, Qt::AlignHCenter);
    // A failure text from the check is shown as it is; only an empty one is replaced by the
    // generic network hint.
    const QString reason = m_failure.isEmpty() ? QStringLiteral("没有连上更新服务器。请检查网络连接后点“重新检查”。")
                                               : m_failure;
    auto *hint = createSizedLabel(reason, 14, QFont::Normal, view, true);
    hint->setObjectName(QStringLiteral("noResultHint"));
    hint->setAlignment(Qt::AlignCenter);
    column->addWidget(coloured(hint, scheme.onSurfaceVariant));
    auto *retry = new QPushButton(MaterialIcons::icon(QStringLiteral("refresh"), scheme.onPrimary),
                                  QStringLiteral("重新检查"), view);
    retry->setObjectName(QStringLiteral("retryButton"));
    // Retry runs doCheck directly, which swaps this view for the checking one.
    connect(retry, &QPushButton::clicked, this, &UpdateCheckPage::doCheck);
    column->addWidget(retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return view;
}

QWidget *UpdateCheckPage::buildNewVersion(const UpdateCheckResult &result)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("newVersionView"));
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *banner = new QFrame(view);
    banner->setObjectName(QStringLiteral("newVersionBanner"));
    banner->setStyleSheet(QStringLiteral("QFrame#newVersionBanner { background: %1; border-radius: 16px; }")
                              .arg(scheme.primaryContainer.name()));
    auto *bannerColumn = new QVBoxLayout(banner);
    bannerColumn->setContentsMargins(24, 28, 24, 28);
    bannerColumn->setSpacing(12);
    bannerColumn->addWidget(updateIconLabel(QStringLiteral("update"), scheme.onPrimaryContainer, 56, banner), 0,
                            Qt::AlignHCenter);
    bannerColumn->addWidget(
        coloured(createSizedLabel(QStringLiteral("发现新版本"), 22, QFont::Bold, banner), scheme.onPrimaryContainer), 0,
        Qt::AlignHCenter);
    // The chip reads from UpdateService::reportedVersion to result.currentVersion, for example
    // "v1.2.0  →  v1.3.0". Plain text format keeps a string from the server from being read as
    // rich text.
    auto *chip = createSizedLabel(QStringLiteral("v") + UpdateService::reportedVersion + QStringLiteral("  →  v")
                                      + result.currentVersion,
                                  14, QFont::DemiBold, banner);
    chip->setObjectName(QStringLiteral("versionChip"));
    chip->setTextFormat(Qt::PlainText);
    chip->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 14px; padding: 6px 14px;")
                            .arg(scheme.surface.name(), scheme.primary.name()));
    bannerColumn->addWidget(chip, 0, Qt::AlignHCenter);
    column->addWidget(banner);

    // The notes card is left out when the result has no notes, so the download button follows the
    // banner directly.
    if (!result.notes.isEmpty()) {
        auto *card = new Card(view);
        card->setObjectName(QStringLiteral("notesCard"));
        auto *notes = new QVBoxLayout(card);
        notes->setContentsMargins(Card::margin + 16, Card::margin + 14, Card::margin + 16, Card::margin + 14);
        notes->setSpacing(8);
        notes->addWidget(
            coloured(createSizedLabel(QStringLiteral("更新内容"), 16, QFont::Bold, card), scheme.onSurface));
        for (const QString &note : result.notes) {
            auto *line = createPlainTextLabel(QStringLiteral("•  ") + note, card);
            line->setObjectName(QStringLiteral("noteLine"));
            notes->addWidget(coloured(line, scheme.onSurfaceVariant));
        }
        column->addWidget(card);
    }

    auto *download = new QPushButton(MaterialIcons::icon(QStringLiteral("open_in_browser"), scheme.onPrimary),
                                     QStringLiteral("前往下载页面"), view);
    download->setObjectName(QStringLiteral("downloadPageButton"));
    download->setMinimumHeight(48);
    download->setIconSize(QSize(20, 20));
    connect(download, &QPushButton::clicked, this, &UpdateCheckPage::startDownload);
    column->addWidget(download);
    // The address is trimmed here exactly as in startDownload, so the copy line and the address
    // that is opened are the same string.
    const QString address = result.url.value_or(QString()).trimmed();
    m_downloadAddress = createPlainTextLabel(UpdateCheckPage::addressText(address), view);
    m_downloadAddress->setObjectName(QStringLiteral("downloadAddressText"));
    m_downloadAddress->setWordWrap(true);
    m_downloadAddress->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The copy line shows from the start only for an openable address; startDownload may hide it
    // later.
    m_downloadAddress->setVisible(isOpenableAddress(address));
    column->addWidget(coloured(m_downloadAddress, scheme.onSurfaceVariant));
    m_downloadProblem = createPlainTextLabel(QString(), view);
    m_downloadProblem->setObjectName(QStringLiteral("downloadProblemText"));
    m_downloadProblem->setWordWrap(true);
    m_downloadProblem->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The problem line stays hidden until a press of the download button gives it a problem.
    m_downloadProblem->hide();
    column->addWidget(coloured(m_downloadProblem, scheme.error));
    column->addStretch(1);
    return view;
}

QWidget *UpdateCheckPage::buildUpToDate()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    const TagColors green = AppColors::tag(scheme, AccentColors::materialGreen);
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("upToDateView"));
    auto *column = new QVBoxLayout(view);
    column->setSpacing(14);
    column->addSpacing(80);
    auto *badge = updateIconLabel(QStringLiteral("check_circle"), AccentColors::materialGreen, 56, view);
    // A 96-pixel square with a 48-pixel radius makes a round badge behind the 56-pixel icon.
    badge->setFixedSize(96, 96);
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 48px;").arg(green.background.name()));
    column->addWidget(badge, 0, Qt::AlignHCenter);
    column->addWidget(
        coloured(createSizedLabel(QStringLiteral("已是最新版本"), 22, QFont::Bold, view), scheme.onSurface), 0,
        Qt::AlignHCenter);
    // Example: "v1.2.0  ·  Build 42".
    auto *build = createSizedLabel(QStringLiteral("v") + UpdateService::reportedVersion + QStringLiteral("  ·  Build ")
                                       + QString::number(UpdateService::reportedBuild),
                                   14, QFont::Normal, view);
    build->setObjectName(QStringLiteral("buildLine"));
    column->addWidget(coloured(build, scheme.onSurfaceVariant), 0, Qt::AlignHCenter);
    column->addSpacing(8);
    auto *recheck = new QPushButton(MaterialIcons::icon(QStringLiteral("refresh"), scheme.primary),
                                    QStringLiteral("重新检查"), view);
    recheck->setObjectName(QStringLiteral("recheckButton"));
    recheck->setProperty("variant", QStringLiteral("outlined"));
    connect(recheck, &QPushButton::clicked, this, &UpdateCheckPage::doCheck);
    column->addWidget(recheck, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return view;
}

void UpdateCheckPage::changeEvent(QEvent *event)
{
    // A palette change during a check rebuilds the checking view without starting another check,
    // so the running answer still arrives and is kept.
    QWidget::changeEvent(event);
    // The views take their colours when built.
    if (event->type() == QEvent::PaletteChange && m_view)
        rebuild();
}
