/*
 * Shows the video catalogue of the registry's video provider in a three-page stack: a loading
 * spinner, the feed with its category bar and an empty-category notice laid over it, and an empty
 * state with "重试". The first show only schedules afterFirstFrame. That call subscribes to the
 * provider's changed signal and asks for the catalogue if none is there or loading; from then on,
 * each change runs rebuild and then onProviderUpdate. rebuild picks the stack page from the
 * provider's videos, loading flag and error text, and moves the keyboard with it. onProviderUpdate
 * shows a load error as a snack bar only while videos are on screen, and hideEvent withdraws that
 * snack when the tab is left.
 */
#include "pages/VideoPage.h"

#include "pages/video/VideoCategoryBar.h"
#include "pages/video/VideoFeed.h"
#include "providers/ProviderRegistry.h"
#include "providers/VideoProvider.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "utils/FutureWatch.h"
#include "widgets/FocusOrder.h"
#include "widgets/LoadingPane.h"
#include "widgets/MaterialIcons.h"
#include "widgets/SnackBar.h"
#include "widgets/WordListParts.h"

#include <QEvent>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

// On desktop there is no status bar to keep clear of.
constexpr int kTopInset = 0;
// The category bar sits 4 pixels below the top of the feed area.
constexpr int kBarTop = kTopInset + 4;
constexpr int kEmptyIconSize = 56;

const QString kVideoOffIcon = QStringLiteral("videocam_off");

} // namespace

VideoPage::VideoPage(QWidget *parent)
    : VideoPage(VideoPlayerCard::Options{}, parent)
{
}

VideoPage::VideoPage(const VideoPlayerCard::Options &cardOptions, QWidget *parent)
    : QWidget(parent)
    , m_provider(ProviderRegistry::instance().videoProvider())
{
    setObjectName(QStringLiteral("videoPage"));
    // Its own background under every state, in the theme's colour.
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("videoBody"));
    // rebuild selects the stack's pages by index, so this order of addWidget (loading pane, feed
    // area, empty page) is what LoadingPage, FeedPage and EmptyPage name.
    m_body->addWidget(createLoadingPane(m_body));

    m_feedArea = new QWidget(m_body);
    m_feedArea->setObjectName(QStringLiteral("videoFeedArea"));
    // The feed area has no layout. The filter catches its resizes, and placeFeedOverlays sets the
    // feed, the notice and the bar on top of one another by hand.
    m_feedArea->installEventFilter(this);
    m_feed = new VideoFeed(cardOptions, m_feedArea);
    connect(m_feed, &VideoFeed::watched, this, [this](const QString &id) { m_provider.markWatched(id); });

    m_categoryEmpty = new QWidget(m_feedArea);
    m_categoryEmpty->setObjectName(QStringLiteral("categoryEmpty"));
    // Clicks pass through the notice to the feed beneath it.
    m_categoryEmpty->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *emptyColumn = new QVBoxLayout(m_categoryEmpty);
    emptyColumn->setAlignment(Qt::AlignCenter);
    emptyColumn->setSpacing(12);
    m_categoryEmptyIcon = new QLabel(m_categoryEmpty);
    m_categoryEmptyIcon->setAlignment(Qt::AlignCenter);
    m_categoryEmptyIcon->setPixmap(MaterialIcons::pixmap(kVideoOffIcon, QColor(255, 255, 255, 138), kEmptyIconSize));
    emptyColumn->addWidget(m_categoryEmptyIcon);
    auto *categoryEmptyText = new QLabel(QStringLiteral("该分类暂无视频"), m_categoryEmpty);
    categoryEmptyText->setObjectName(QStringLiteral("categoryEmptyText"));
    categoryEmptyText->setAlignment(Qt::AlignCenter);
    QFont emptyFont = categoryEmptyText->font();
    emptyFont.setPixelSize(15);
    categoryEmptyText->setFont(emptyFont);
    categoryEmptyText->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 178);"));
    emptyColumn->addWidget(categoryEmptyText);
    m_categoryEmpty->hide();

    m_categoryBar = new VideoCategoryBar(m_feedArea);
    // A tapped pill only changes the provider's selection; rebuild sets the bar's selection and
    // the filtered feed from the provider.
    connect(m_categoryBar, &VideoCategoryBar::categoryTapped, this,
            [this](const QString &id) { m_provider.setSelectedCategory(id); });
    m_body->addWidget(m_feedArea);

    auto *emptyPage = new QWidget(m_body);
    auto *emptyPageColumn = new QVBoxLayout(emptyPage);
    emptyPageColumn->setContentsMargins(0, 0, 0, 0);
    emptyPageColumn->addStretch(1);
    m_empty = new EmptyListState(kVideoOffIcon, AccentColors::lightGrey, QStringLiteral("暂无学习视频"),
                                 QStringLiteral("精彩内容即将上线，敬请期待"), emptyPage);
    // The Maximum vertical policy keeps the empty state at its own height, so the two stretches
    // centre it together with the retry button.
    m_empty->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    emptyPageColumn->addWidget(m_empty);
    m_retry = new QPushButton(QStringLiteral("重试"), emptyPage);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    m_retry->setCursor(Qt::PointingHandCursor);
    m_retry->setFlat(true);
    connect(m_retry, &QPushButton::clicked, this, &VideoPage::retry);
    emptyPageColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    emptyPageColumn->addStretch(1);
    m_body->addWidget(emptyPage);
    column->addWidget(m_body, 1);

    // restyle runs before rebuild so the retry button has its colours before any page shows. This
    // rebuild runs before listening starts, so with no videos and no error it shows the spinner.
    restyle();
    rebuild();
}

QString VideoPage::title()
{
    return QStringLiteral("视频");
}

void VideoPage::afterFirstFrame()
{
    // m_listening makes this run once, even though each show before it runs schedules another
    // call.
    if (m_listening)
        return;
    m_listening = true;
    connect(&m_provider, &VideoProvider::changed, this, [this] {
        rebuild();
        onProviderUpdate();
    });
    // The catalogue is asked for only when no videos are held and no load is running.
    if (m_provider.videos().isEmpty() && !m_provider.isLoading())
        detachLogged(m_provider.loadCatalog(), this, "Loading the video catalogue failed:");
    // This rebuild runs with m_listening set, so an empty provider with no error and no load
    // running now gives the empty page instead of the spinner.
    rebuild();
    onProviderUpdate();
}

void VideoPage::rebuild()
{
    const QList<VideoMeta> &videos = m_provider.videos();
    const bool loading = m_provider.isLoading();
    // "重试" pressed by keys goes while the catalogue loads: the tab keeps the
    // keyboard meanwhile, and gives it to what shows once the load is over.
    const bool keyboardWaits = m_body->hasFocus();
    // A focused "重试" would vanish with the empty page, so the stack takes the keyboard first.
    // keyboardWaits was read before this move, so the keyboard leaves the stack only on a later
    // rebuild, once loading is over.
    if (m_retry->hasFocus() && (loading || !videos.isEmpty()))
        m_body->setFocus(Qt::OtherFocusReason);
    if (videos.isEmpty()) {
        const QString error = m_provider.errorText();
        m_retry->setVisible(!error.isEmpty());
        // An empty feed because loading failed says so, once: the heading
        // names the failure, the hint its cause as the error text gives it
        // (a server fault is not a network fault), and "重试" is the way on.
        if (error.isEmpty())
            m_empty->setTexts(QStringLiteral("暂无学习视频"), QStringLiteral("精彩内容即将上线，敬请期待"));
        else
            m_empty->setTexts(QStringLiteral("视频加载失败"), error);
        // Before the first load has started the spinner shows too: the load
        // follows the first paint.
        const bool waiting = loading || (!m_listening && m_provider.errorText().isEmpty());
        m_body->setCurrentIndex(waiting ? LoadingPage : EmptyPage);
        // The feed is emptied so it holds no stale cards while another page shows.
        m_feed->setVideos({});
        // isVisibleTo(this) judges the button against the page rather than the screen, so it holds
        // while the page itself is hidden.
        if (keyboardWaits && !waiting && m_retry->isVisibleTo(this))
            m_retry->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Each pill pairs a category's id with its labelCn, in the provider's order.
    QList<QPair<QString, QString>> pills;
    for (const VideoCategory &category : m_provider.categories())
        pills.append({category.id, category.labelCn});
    m_categoryBar->setCategories(pills);
    m_categoryBar->setSelected(m_provider.selectedCategory());
    const QList<VideoMeta> shown = m_provider.filteredVideos();
    m_feed->setVideos(shown);
    // The notice shows only when the filter leaves nothing and no load is running; during a load
    // the feed is simply empty.
    m_categoryEmpty->setVisible(shown.isEmpty() && !loading);
    m_body->setCurrentIndex(FeedPage);
    // The overlays are placed here as well as on resize, which also raises them over the feed.
    placeFeedOverlays();
    if (keyboardWaits && !loading) {
        if (const QList<QWidget *> stops = FocusOrder::stopsIn(m_feedArea); !stops.isEmpty())
            stops.constFirst()->setFocus(Qt::OtherFocusReason);
    }
}

void VideoPage::onProviderUpdate()
{
    const QString error = m_provider.errorText();
    // Clearing the remembered error in a state without one lets the same error be shown again if
    // it comes back later.
    if (error.isEmpty()) {
        m_lastShownError.clear();
        return;
    }
    // An error is shown once; a later change that keeps the same error adds no second snack.
    if (error == m_lastShownError)
        return;
    // Without videos the empty state says it already, with its own "重试".
    if (m_provider.videos().isEmpty())
        return;
    // A tab behind another keeps its error for when it is shown.
    if (!isVisible())
        return;
    // The error is remembered only once it will be shown, so the early returns above leave it to
    // be tried again, as showEvent does when the tab reappears.
    m_lastShownError = error;
    SnackBarHost *host = SnackBarHost::of(this);
    if (!host) {
        qWarning().noquote() << "video tab: no snack bar host for" << error;
        return;
    }
    // A snack already up, whichever page put it there, is dismissed before this one is shown.
    if (host->isShowing())
        host->dismissCurrent();
    SnackBarRequest request;
    request.text = QStringLiteral("加载失败：") + error;
    // The text is kept so hideEvent can tell this page's snack from one put up by another page.
    m_snackText = request.text;
    request.actionLabel = QStringLiteral("重试");
    // The action holds a guarded pointer: if the page is gone when the action is pressed, it does
    // nothing.
    request.onAction = [page = QPointer<VideoPage>(this)] {
        if (page)
            page->retry();
    };
    host->show(std::move(request));
}

void VideoPage::retry()
{
    // A failed load is only logged here; the page follows the outcome through rebuild when the
    // provider changes.
    detachLogged(m_provider.loadCatalog(), this, "Loading the video catalogue failed:");
}

void VideoPage::placeFeedOverlays()
{
    const QRect area = m_feedArea->rect();
    m_feed->setGeometry(area);
    m_categoryEmpty->setGeometry(area);
    // The bar spans the full width at kBarTop with its fixed height. Raising the notice and then
    // the bar keeps the bar above the notice and both above the feed.
    m_categoryBar->setGeometry(0, kBarTop, area.width(), VideoCategoryBar::barHeight);
    m_categoryEmpty->raise();
    m_categoryBar->raise();
}

bool VideoPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_feedArea && event->type() == QEvent::Resize)
        placeFeedOverlays();
    // The event is passed on, not consumed, so the feed area still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void VideoPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The home screen builds its tabs at once: the catalogue is asked for
    // after the tab's first frame, not before the learner opens it.
    if (m_listening)
        onProviderUpdate();
    else
        QTimer::singleShot(0, this, &VideoPage::afterFirstFrame);
}

void VideoPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A minimised window hides the tab too; the snack waits for it there.
    if (event->spontaneous())
        return;
    // The kept text is taken and cleared in one step. The snack is dismissed only if the host
    // still shows exactly this page's text, so another page's snack stays.
    const QString text = std::exchange(m_snackText, QString());
    SnackBarHost *host = SnackBarHost::of(this);
    if (text.isEmpty() || !host || !host->isShowing() || host->currentText() != text)
        return;
    host->dismissCurrent();
    // Shown again when the learner comes back while the error stands.
    m_lastShownError.clear();
}

void VideoPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The retry button carries scheme colours set by hand, so a palette change restyles it.
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void VideoPage::restyle()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    m_retry->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), scheme.primary));
    const QColor hover = scheme.primary;
    // The hover background is the primary colour at alpha 31 of 255. When the button's focusMark
    // property is "true", the border takes the theme's focus ring colour. The 2-pixel transparent
    // border otherwise keeps the button's size from changing when the mark appears.
    m_retry->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 2px solid transparent; border-radius: 18px;"
                                          " padding: 6px 14px; font-size: 15px; }"
                                          "QPushButton:hover { background: rgba(%2, %3, %4, 31); }"
                                          "QPushButton[focusMark=\"true\"] { border-color: %5; }")
                               .arg(scheme.primary.name())
                               .arg(hover.red())
                               .arg(hover.green())
                               .arg(hover.blue())
                               .arg(AppTheme::focusRing(scheme).name()));
}
