/*
 * Tests the video tab and its player cards in a real window, against a fake backend serving the
 * catalogue and fake players that the tests drive by hand. The page fixture points ApiConfig at
 * the backend and opens a VideoPage. It reads load state from the VideoProvider held by the
 * ProviderRegistry singleton, and reads the screen through object names: the videoBody stack, the
 * category pills, and the cards the feed has built. Card tests build a lone VideoPlayerCard in a
 * host widget, then call becomeReady, fail and setPosition on the last fake player to step it
 * through loading, playing, failing and reporting watched time.
 */
#include "pages/VideoPage.h"

#include "pages/PageWindow.h"
#include "pages/video/VideoCategoryBar.h"
#include "pages/video/VideoFeed.h"
#include "pages/video/VideoPlayerCard.h"
#include "providers/VideoProvider.h"
#include "services/ApiConfig.h"
#include "services/MediaModule.h"
#include "services/MediaNotices.h"
#include "services/VideoService.h"
#include "services/media/QtMedia.h"
#include "support/FakeBackend.h"
#include "support/FakeVideoPlayer.h"
#include "support/QueuedWork.h"
#include "theme/AppTheme.h"
#include "utils/FutureWatch.h"
#include "widgets/FocusMarks.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QPalette>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>

namespace {

const QString catalogPath = QStringLiteral("/api/video/catalog");

// The video_url is relative, so a card must resolve it against the backend host. For example,
// video("a", "daily") points at /videos/a.mp4.
QJsonObject video(const char *id, const char *category)
{
    return QJsonObject{{QStringLiteral("id"), QString::fromLatin1(id)},
                       {QStringLiteral("title_cn"), QString(QStringLiteral("标题 ") + QString::fromLatin1(id))},
                       {QStringLiteral("title_en"), QString(QStringLiteral("Title ") + QString::fromLatin1(id))},
                       {QStringLiteral("category"), QString::fromLatin1(category)},
                       {QStringLiteral("video_url"), QStringLiteral("/videos/%1.mp4").arg(QString::fromLatin1(id))}};
}

QJsonObject category(const char *id, const QString &label)
{
    return QJsonObject{{QStringLiteral("id"), QString::fromLatin1(id)}, {QStringLiteral("label_cn"), label}};
}

// a and c are daily and b is a movie. The news category has no videos, which the filter test uses
// to reach the empty-category message.
QJsonObject catalog()
{
    return QJsonObject{
        {QStringLiteral("videos"), QJsonArray{video("a", "daily"), video("b", "movie"), video("c", "daily")}},
        {QStringLiteral("categories"),
         QJsonArray{category("daily", QStringLiteral("日常")), category("movie", QStringLiteral("电影")),
                    category("news", QStringLiteral("新闻"))}},
    };
}

class VideoPageTest : public PageWindowTest
{
protected:
    void SetUp() override
    {
        PageWindowTest::SetUp();
        ApiConfig::setBaseUrlOverride(backend.baseUrl());
    }
    void TearDown() override
    {
        PageWindowTest::TearDown();
        // The override is cleared only after the base teardown.
        ApiConfig::setBaseUrlOverride({});
    }

    void start()
    {
        page = new VideoPage;
        open(page, false);
    }
    // Opens the page and waits until its first load has ended.
    void startAndLoad()
    {
        start();
        // The request count guards the wait, because isLoading is already false before the load
        // has begun. The timeout is 20 s.
        ASSERT_TRUE(waitUntil([&] { return backend.requestCount() >= 1 && !provider().isLoading(); }, 20000));
    }

    VideoProvider &provider() const { return ProviderRegistry::instance().videoProvider(); }
    // As these tests use it, index 0 is the spinner, 1 the feed, and 2 the empty or failure state.
    int bodyIndex() const { return find<QStackedWidget>(QStringLiteral("videoBody"))->currentIndex(); }
    bool shows(const QString &name) const
    {
        QWidget *widget = window->findChild<QWidget *>(name);
        // A missing widget counts as not shown. Visibility is judged relative to the window, not
        // the screen.
        return widget && widget->isVisibleTo(window.get());
    }
    VideoFeed *feed() const { return page->feed(); }
    VideoCategoryBar *bar() const { return find<VideoCategoryBar>(QStringLiteral("videoCategoryBar")); }
    QStringList pillTexts() const
    {
        QStringList texts;
        // The pills come back in child order, which the tests expect to be all first, then the
        // catalogue's order.
        for (QPushButton *pill : bar()->findChildren<QPushButton *>(QStringLiteral("categoryPill")))
            texts << pill->text();
        return texts;
    }
    // Lists only the cards that exist, which are the current page and its neighbours. They are
    // sorted so that child order does not matter.
    QStringList cardIds() const
    {
        QStringList ids;
        for (VideoPlayerCard *card : feed()->findChildren<VideoPlayerCard *>())
            ids << card->video().id;
        ids.sort();
        return ids;
    }

    FakeBackend backend;
    FakeVideoPlayers players;
    VideoPage *page = nullptr;
};

} // namespace

TEST_F(VideoPageTest, ShowsTheSpinnerThenTheFeedWithThePills)
{
    // The 300 ms delay keeps the spinner up while the tests look at it.
    backend.on("GET", catalogPath, FakeReply::json(catalog()).after(300));
    start();
    EXPECT_EQ(bodyIndex(), 0);
    EXPECT_TRUE(shows(QStringLiteral("loadingIndicator")));
    // The body stays on the spinner once the load has begun, not only before.
    ASSERT_TRUE(waitUntil([&] { return provider().isLoading(); }));
    EXPECT_EQ(bodyIndex(), 0);
    ASSERT_TRUE(waitUntil([&] { return !provider().isLoading(); }, 20000));

    EXPECT_EQ(bodyIndex(), 1);
    // The all pill comes first, and news gets a pill even though it holds no video.
    EXPECT_EQ(pillTexts(), (QStringList{"全部", "日常", "电影", "新闻"}));
    EXPECT_TRUE(bar()->pill(QStringLiteral("all"))->isChecked());
    EXPECT_EQ(bar()->height(), 40);
    EXPECT_EQ(feed()->count(), 3);
    EXPECT_EQ(feed()->currentIndex(), 0);
    // The current page and its neighbour have cards; only the current one is active.
    EXPECT_EQ(cardIds(), (QStringList{"a", "b"}));
    EXPECT_TRUE(feed()->cardFor(QStringLiteral("a"))->isActive());
    EXPECT_FALSE(feed()->cardFor(QStringLiteral("b"))->isActive());
    EXPECT_FALSE(shows(QStringLiteral("categoryEmpty")));
    // The feed fills its area exactly.
    EXPECT_EQ(feed()->size(), find(QStringLiteral("videoFeedArea"))->size());
}

TEST_F(VideoPageTest, PillsFilterTheFeedAndAnEmptyCategorySaysSo)
{
    backend.on("GET", catalogPath, FakeReply::json(catalog()));
    startAndLoad();
    // Counts the provider's changed signals from here on, so only the clicks below are counted.
    QSignalSpy changes(&provider(), &VideoProvider::changed);

    QTest::mouseClick(bar()->pill(QStringLiteral("daily")), Qt::LeftButton);
    EXPECT_EQ(provider().selectedCategory(), QStringLiteral("daily"));
    EXPECT_TRUE(bar()->pill(QStringLiteral("daily"))->isChecked());
    EXPECT_FALSE(bar()->pill(QStringLiteral("all"))->isChecked());
    EXPECT_EQ(feed()->count(), 2);
    EXPECT_EQ(cardIds(), (QStringList{"a", "c"}));

    QTest::mouseClick(bar()->pill(QStringLiteral("daily")), Qt::LeftButton);
    // Clicking the pill that is already selected emits nothing more, so the count stays at the 1
    // from the first click.
    EXPECT_EQ(changes.count(), 1);

    QTest::mouseClick(bar()->pill(QStringLiteral("news")), Qt::LeftButton);
    // An empty category keeps the body on the feed page with the bar shown, so the pills stay
    // reachable, and puts a message in place of the cards.
    EXPECT_EQ(feed()->count(), 0);
    EXPECT_TRUE(shows(QStringLiteral("categoryEmpty")));
    EXPECT_EQ(text(QStringLiteral("categoryEmptyText")), QStringLiteral("该分类暂无视频"));
    EXPECT_TRUE(shows(QStringLiteral("videoCategoryBar")));
    EXPECT_EQ(bodyIndex(), 1);

    QTest::mouseClick(bar()->pill(QStringLiteral("all")), Qt::LeftButton);
    EXPECT_EQ(feed()->count(), 3);
    EXPECT_FALSE(shows(QStringLiteral("categoryEmpty")));
}

TEST_F(VideoPageTest, AnEmptyCatalogueShowsTheEmptyStateWithoutRetry)
{
    // No route: the backend answers 404, which means no videos yet.
    startAndLoad();
    // An empty catalogue is the empty state, with neither a retry button nor a snack.
    EXPECT_EQ(bodyIndex(), 2);
    EXPECT_EQ(text(QStringLiteral("emptyTitle")), QStringLiteral("暂无学习视频"));
    EXPECT_EQ(text(QStringLiteral("emptyHint")), QStringLiteral("精彩内容即将上线，敬请期待"));
    EXPECT_FALSE(shows(QStringLiteral("retryButton")));
    EXPECT_FALSE(snacks->isShowing());
}

// The failure is told once, in the empty state, with its cause as the error
// text gives it: a server error says nothing of the learner's network.
TEST_F(VideoPageTest, AFailedLoadSaysSoOnceWithRetry)
{
    backend.on("GET", catalogPath, FakeReply::empty(500));
    // Counts snacks from before the load. The failure must be told only in the empty state, never
    // by a snack.
    QSignalSpy shown(snacks, &SnackBarHost::shown);
    startAndLoad();
    // Lets anything the failed load queued run before the checks.
    processQueuedEvents();
    EXPECT_EQ(bodyIndex(), 2);
    EXPECT_TRUE(shows(QStringLiteral("retryButton")));
    EXPECT_EQ(text(QStringLiteral("emptyTitle")), QStringLiteral("视频加载失败"));
    EXPECT_EQ(text(QStringLiteral("emptyHint")), QStringLiteral("服务器繁忙，请稍后重试"));
    EXPECT_EQ(shown.count(), 0);

    // Another notification, or a retry that fails the same way, adds nothing.
    provider().setSelectedCategory(QStringLiteral("daily"));
    click(QStringLiteral("retryButton"));
    // Two requests means the first load plus this retry.
    ASSERT_TRUE(waitUntil([&] { return backend.requestCount() == 2 && !provider().isLoading(); }, 20000));
    processQueuedEvents();
    EXPECT_EQ(bodyIndex(), 2);
    EXPECT_EQ(text(QStringLiteral("emptyHint")), QStringLiteral("服务器繁忙，请稍后重试"));
    EXPECT_EQ(shown.count(), 0);

    // "重试" brings the feed once the backend answers.
    backend.on("GET", catalogPath, FakeReply::json(catalog()));
    click(QStringLiteral("retryButton"));
    ASSERT_TRUE(waitUntil([&] { return backend.requestCount() == 3 && !provider().isLoading(); }, 20000));
    EXPECT_EQ(bodyIndex(), 1);
    // A successful load clears the error text.
    EXPECT_TRUE(provider().errorText().isEmpty());
    EXPECT_EQ(shown.count(), 0);
}

// "重试" reached by keys shows the ring, and pressing it keeps the keyboard on
// the tab: on "重试" again when the load fails, on the feed when it comes.
TEST_F(VideoPageTest, RetryByKeysShowsItsRingAndKeepsTheKeyboard)
{
    backend.on("GET", catalogPath, FakeReply::empty(500));
    startAndLoad();
    processQueuedEvents();
    auto *retry = find<QPushButton>(QStringLiteral("retryButton"));
    ASSERT_TRUE(retry->isVisible());
    // The tab reason makes the button count as reached by keys.
    retry->setFocus(Qt::TabFocusReason);
    // The button is grabbed with keyboard marking off and then on. The two images must differ, and
    // only the second should carry the ring.
    FocusMarks::instance().setKeyboardNavigation(false);
    QCoreApplication::processEvents();
    const QImage unmarked = retry->grab().toImage();
    FocusMarks::instance().setKeyboardNavigation(true);
    QCoreApplication::processEvents();
    const QImage marked = retry->grab().toImage();
    ASSERT_TRUE(retry->property(FocusMarks::property).toBool());
    // The ring runs along the button's left edge.
    const QColor ring = AppTheme::focusRing(AppTheme::schemeFor(retry));
    // Samples one pixel in from the left edge at mid-height. The point is scaled by the device
    // pixel ratio so that high-DPI grabs are read at the same spot.
    const QColor edge = marked.pixelColor(QPoint(1, retry->height() / 2) * marked.devicePixelRatio());
    // Allows a summed RGB difference of up to 48 from the theme's ring colour, for example 16 on
    // each channel.
    EXPECT_LE(std::abs(edge.red() - ring.red()) + std::abs(edge.green() - ring.green())
                  + std::abs(edge.blue() - ring.blue()),
              48)
        << edge.name().toStdString();
    EXPECT_NE(marked, unmarked);

    // Space presses the focused button, just as a click would.
    QTest::keyClick(retry, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return backend.requestCount() == 2 && !provider().isLoading(); }, 20000));
    processQueuedEvents();
    // After the same failure, focus must come back to the retry button.
    EXPECT_TRUE(waitUntil([&] { return retry->hasFocus(); }))
        << "the focus went to "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                        : std::string("nothing"));

    backend.on("GET", catalogPath, FakeReply::json(catalog()));
    QTest::keyClick(retry, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return backend.requestCount() == 3 && !provider().isLoading(); }, 20000));
    processQueuedEvents();
    EXPECT_EQ(bodyIndex(), 1);
    // With the feed shown the retry button is gone, so any visible widget inside the page counts
    // as keeping the keyboard.
    EXPECT_TRUE(waitUntil([&] {
        QWidget *focused = QApplication::focusWidget();
        return focused && focused->isVisible() && page->isAncestorOf(focused);
    })) << "the keyboard left the tab";
}

// The home screen builds the tab behind the others: nothing is asked for
// until the learner opens it. Then it paints all of itself, the band behind
// the pills included, over whatever the window showed there before.
TEST_F(VideoPageTest, NothingIsFetchedBeforeTheTabIsShownAndItPaintsItsOwnBackground)
{
    backend.on("GET", catalogPath, FakeReply::json(catalog()));
    auto *tabs = new QStackedWidget;
    // The other tab is added first and so is current. Its magenta fill marks every pixel the video
    // tab fails to repaint.
    auto *otherTab = new QWidget(tabs);
    otherTab->setAutoFillBackground(true);
    QPalette loud = otherTab->palette();
    loud.setColor(QPalette::Window, Qt::magenta);
    otherTab->setPalette(loud);
    tabs->addWidget(otherTab);
    page = new VideoPage(tabs);
    tabs->addWidget(page);
    open(tabs, false);
    // The condition never holds, so this simply waits 1.5 s to give an early load the chance to
    // show up.
    waitUntil([] { return false; }, 1500);
    EXPECT_EQ(backend.requestCount(), 0);
    EXPECT_FALSE(provider().isLoading());

    // Showing the tab is what starts the one load.
    tabs->setCurrentWidget(page);
    ASSERT_TRUE(waitUntil([&] { return backend.requestCount() == 1 && !provider().isLoading(); }, 20000));
    ASSERT_EQ(bodyIndex(), 1);
    // The window's own buffer, as the screen shows it: the other tab was
    // painted there first, then the video tab over it.
    const QPoint topLeft = page->mapTo(window.get(), QPoint(0, 0));
    // Counts magenta pixels inside the page's rectangle in a screen grab, sampling every second
    // pixel in each direction.
    const auto leftOver = [&] {
        const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
        int pixels = 0;
        for (int y = topLeft.y(); y < topLeft.y() + page->height(); y += 2) {
            for (int x = topLeft.x(); x < topLeft.x() + page->width(); x += 2)
                pixels += shown.pixelColor(x, y) == QColor(Qt::magenta) ? 1 : 0;
        }
        return pixels;
    };
    // Gives the repaint up to a second. The result is ignored here and checked on the next line.
    waitUntil([&] { return leftOver() == 0; }, 1000);
    EXPECT_EQ(leftOver(), 0);
}

// With videos held the feed stays, so a failed reload is told by a snack,
// once per error text and only while the tab is the one on screen.
TEST_F(VideoPageTest, AFailedReloadBehindAnotherTabShowsItsSnackOnlyWhileTheTabIsShown)
{
    backend.on("GET", catalogPath, FakeReply::json(catalog()));
    auto *tabs = new QStackedWidget;
    auto *otherTab = new QWidget(tabs);
    tabs->addWidget(otherTab);
    page = new VideoPage(tabs);
    tabs->addWidget(page);
    open(tabs, false);
    // Opened once, then left for the other tab.
    tabs->setCurrentWidget(page);
    ASSERT_TRUE(waitUntil([&] { return backend.requestCount() >= 1 && !provider().isLoading(); }, 20000));
    ASSERT_EQ(provider().videos().size(), 3);
    // The catalogue is held, so after this the feed stays and a failure can only be told by a
    // snack.
    tabs->setCurrentWidget(otherTab);
    // No stored copy to fall back on: the reload fails.
    QFile::remove(VideoService::cacheFilePath());
    backend.on("GET", catalogPath, FakeReply::empty(500));
    const int before = backend.requestCount();
    // Starts the reload through the provider while the page is hidden.
    detachLogged(provider().loadCatalog(), page, "test reload:");
    ASSERT_TRUE(waitUntil([&] { return backend.requestCount() > before && !provider().isLoading(); }, 20000));
    processQueuedEvents();
    EXPECT_FALSE(provider().errorText().isEmpty());
    // The error is recorded, but no snack appears while another tab is on screen.
    EXPECT_FALSE(snacks->isShowing());

    // This spy counts only the showings after the return to the tab.
    QSignalSpy shown(snacks, &SnackBarHost::shown);
    tabs->setCurrentWidget(page);
    ASSERT_TRUE(waitUntil([&] { return snacks->isShowing(); }));
    EXPECT_EQ(snacks->currentText(), QStringLiteral("加载失败：服务器繁忙，请稍后重试"));
    EXPECT_EQ(snacks->currentDurationMs(), 0);
    EXPECT_EQ(bodyIndex(), 1);

    // Leaving the tab takes the snack along; coming back brings it again.
    tabs->setCurrentWidget(otherTab);
    EXPECT_FALSE(snacks->isShowing());
    tabs->setCurrentWidget(page);
    ASSERT_TRUE(waitUntil([&] { return snacks->isShowing(); }));
    // Two showings: one for each return to the tab.
    EXPECT_EQ(shown.count(), 2);

    // Once the learner has closed it, it stays closed for that error.
    snacks->dismissCurrent();
    tabs->setCurrentWidget(otherTab);
    tabs->setCurrentWidget(page);
    processQueuedEvents();
    // After dismissal, returning to the tab shows nothing for the same error.
    EXPECT_FALSE(snacks->isShowing());
    EXPECT_EQ(shown.count(), 2);
}

TEST_F(VideoPageTest, KeysWheelAndDragTurnThePages)
{
    backend.on("GET", catalogPath, FakeReply::json(catalog()));
    startAndLoad();
    feed()->setFocus();

    QTest::keyClick(feed(), Qt::Key_Down);
    EXPECT_EQ(feed()->currentIndex(), 1);
    EXPECT_TRUE(feed()->cardFor(QStringLiteral("b"))->isActive());
    EXPECT_FALSE(feed()->cardFor(QStringLiteral("a"))->isActive());
    // At index 1 both neighbours are in range, so all three cards exist.
    EXPECT_EQ(cardIds(), (QStringList{"a", "b", "c"}));
    QTest::keyClick(feed(), Qt::Key_Down);
    QTest::keyClick(feed(), Qt::Key_Down);
    // The second Down stops at the last index, 2, because there are only three videos. Then only b
    // and c keep cards.
    EXPECT_EQ(feed()->currentIndex(), 2);
    EXPECT_EQ(cardIds(), (QStringList{"b", "c"}));
    QTest::keyClick(feed(), Qt::Key_Up);
    EXPECT_EQ(feed()->currentIndex(), 1);

    // Once the slide has settled, one wheel notch turns one page.
    auto *slide = feed()->findChild<QVariantAnimation *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(slide, nullptr);
    const auto settled = [slide] { return slide->state() == QAbstractAnimation::Stopped; };
    ASSERT_TRUE(waitUntil(settled));
    const QPointF centre = QRectF(feed()->rect()).center();
    // An angle delta of -120 is one standard notch scrolled down, which moves to the next page,
    // from 1 to 2.
    QWheelEvent wheel(centre, feed()->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(feed(), &wheel);
    EXPECT_EQ(feed()->currentIndex(), 2);

    // Dragging down by a third of the page goes back one.
    ASSERT_TRUE(waitUntil(settled));
    const QPoint from = feed()->rect().center();
    // Press, move and release travel down by a third of the page. A downward drag goes back one
    // page, from 2 to 1.
    QTest::mousePress(feed(), Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(0, feed()->height() / 3)),
                     feed()->mapToGlobal(QPointF(from + QPoint(0, feed()->height() / 3))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(feed(), &move);
    QTest::mouseRelease(feed(), Qt::LeftButton, {}, from + QPoint(0, feed()->height() / 3));
    EXPECT_EQ(feed()->currentIndex(), 1);
}

TEST_F(VideoPageTest, CardsPlayFromTheBackendHostAndReportWatchedVideos)
{
    backend.on("GET", catalogPath, FakeReply::json(catalog()));
    startAndLoad();
    VideoPlayerCard *card = feed()->cardFor(QStringLiteral("a"));
    ASSERT_NE(card, nullptr);
    FakeVideoPlayer *player = nullptr;
    // Some entries in made can be null, so each is checked before its loaded path is compared.
    for (const auto &made : players.made)
        if (made && made->loaded.path() == QStringLiteral("/videos/a.mp4"))
            player = made;
    ASSERT_NE(player, nullptr);
    // The relative video_url was resolved against the backend's host.
    EXPECT_EQ(player->loaded.toString(), backend.url(QStringLiteral("/videos/a.mp4")));

    // Becoming ready starts the active card exactly once.
    player->becomeReady();
    EXPECT_EQ(player->plays, 1);
    // 1200 ms is past the one-second mark, so a is reported to the provider as watched.
    player->setPosition(1200);
    EXPECT_TRUE(provider().watchedIds().contains(QStringLiteral("a")));

    // Turning away pauses it.
    feed()->setFocus();
    QTest::keyClick(feed(), Qt::Key_Down);
    EXPECT_EQ(player->pauses, 1);
    EXPECT_FALSE(player->isPlaying());
}

namespace {

class VideoPlayerCardTest : public VideoPageTest
{
protected:
    // Each call replaces host, and that deletes the previous host and, as its child, the previous
    // card. The English title carries markup so that plain-text display can be checked. Each
    // watched report increments watched.
    VideoPlayerCard *makeCard(const QString &address, bool active, VideoPlayerCard::Options options = {})
    {
        VideoMeta meta;
        meta.id = QStringLiteral("v");
        meta.titleCn = QStringLiteral("点咖啡");
        meta.titleEn = QStringLiteral("Ordering <b>coffee</b>");
        meta.categoryCn = QStringLiteral("日常");
        meta.durationSec = 75;
        meta.vocabWords = {{QStringLiteral("latte"), QStringLiteral("拿铁")}};
        meta.videoUrl = address;
        host = std::make_unique<QWidget>();
        host->resize(480, 640);
        auto *card = new VideoPlayerCard(
            meta, active, [this] { ++watched; }, options, host.get());
        card->resize(host->size());
        host->show();
        return card;
    }
    bool failureShown(VideoPlayerCard *card) const
    {
        auto *label = card->findChild<QLabel *>(QStringLiteral("videoFailureText"));
        // The label must be visible and say the failure text. A label that exists but is hidden
        // does not count.
        return label && label->isVisibleTo(card) && label->text() == QStringLiteral("视频加载失败");
    }
    bool overlayShown(VideoPlayerCard *card) const
    {
        // Assumes the overlay child exists.
        return card->findChild<QWidget *>(QStringLiteral("videoOverlay"))->isVisibleTo(card);
    }

    std::unique_ptr<QWidget> host;
    int watched = 0;
};

} // namespace

TEST_F(VideoPlayerCardTest, AFailingPlayerTurnsTheSpinnerIntoTheFailureView)
{
    VideoPlayerCard *card = makeCard(QStringLiteral("https://cdn.example.org/a.mp4"), true);
    EXPECT_EQ(card->view(), VideoPlayerCard::View::Loading);
    EXPECT_FALSE(failureShown(card));
    ASSERT_NE(players.last(), nullptr);
    EXPECT_EQ(players.last()->loaded, QUrl(QStringLiteral("https://cdn.example.org/a.mp4")));

    // The player's failure switches the card straight to the failure view and hides the overlay.
    players.last()->fail(QStringLiteral("no decoder"));
    EXPECT_EQ(card->view(), VideoPlayerCard::View::Failed);
    EXPECT_TRUE(failureShown(card));
    EXPECT_FALSE(overlayShown(card));
}

TEST_F(VideoPlayerCardTest, APlayerThatNeverGetsReadyFailsAtTheTimeLimit)
{
    EXPECT_EQ(VideoPlayerCard::Options{}.loadTimeoutMs, 15000);
    // Options is given in the order load timeout, then overlay hide time, which matches the two
    // defaults checked in these tests. Here the load gives up after 200 ms.
    VideoPlayerCard *card = makeCard(QStringLiteral("/videos/a.mp4"), true, {200, 3000});
    processQueuedEvents();
    EXPECT_EQ(card->view(), VideoPlayerCard::View::Loading);
    ASSERT_TRUE(waitUntil([&] { return card->view() == VideoPlayerCard::View::Failed; }));
    EXPECT_TRUE(failureShown(card));
    // The player that never answered is let go.
    ASSERT_TRUE(waitUntil([&] { return players.last() == nullptr; }));
}

TEST_F(VideoPlayerCardTest, AnAddressThatIsNotHttpIsNeverLoaded)
{
    // None of these addresses is http or https. Each card fails at once, and the count of made
    // players does not change.
    for (const QString &address : {QStringLiteral("file:///etc/hosts"), QStringLiteral("rtsp://cam/1"), QString()}) {
        const qsizetype before = players.made.size();
        VideoPlayerCard *card = makeCard(address, true);
        EXPECT_EQ(card->view(), VideoPlayerCard::View::Failed) << address.toStdString();
        EXPECT_TRUE(failureShown(card));
        EXPECT_EQ(players.made.size(), before);
    }
}

TEST_F(VideoPlayerCardTest, PlaysWhenReadyAndActiveAndHidesTheOverlayAfterPlaybackStarts)
{
    EXPECT_EQ(VideoPlayerCard::Options{}.overlayHideMs, 3000);
    // The overlay hides 150 ms after playback starts.
    VideoPlayerCard *card = makeCard(QStringLiteral("/videos/a.mp4"), true, {15000, 150});
    FakeVideoPlayer *player = players.last();
    player->becomeReady();
    EXPECT_EQ(card->view(), VideoPlayerCard::View::Playing);
    EXPECT_EQ(player->plays, 1);
    EXPECT_TRUE(card->isPlaying());
    EXPECT_TRUE(overlayShown(card));
    EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("videoTitleCn"))->text(), QStringLiteral("点咖啡"));
    auto *titleEn = card->findChild<QLabel *>(QStringLiteral("videoTitleEn"));
    // Plain text makes the markup in the English title show literally.
    EXPECT_EQ(titleEn->textFormat(), Qt::PlainText);
    EXPECT_EQ(titleEn->text(), QStringLiteral("Ordering <b>coffee</b>"));
    EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("videoMeta"))->text(),
              QStringLiteral("日常  ·  全部级别  ·  1:15"));
    EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("vocabChip"))->text(), QStringLiteral("latte  拿铁"));
    ASSERT_TRUE(waitUntil([&] { return !overlayShown(card); }));

    // A tap pauses and shows the overlay, which then stays while paused.
    card->togglePlayback();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(overlayShown(card));
    // Nothing is left to hide it: its timer stopped with the pause.
    processQueuedEvents();
    EXPECT_FALSE(card->findChild<QTimer *>(QStringLiteral("videoOverlayTimer"))->isActive());
    EXPECT_TRUE(overlayShown(card));
    // Another tap plays again and hides it once more.
    card->togglePlayback();
    EXPECT_TRUE(player->isPlaying());
    ASSERT_TRUE(waitUntil([&] { return !overlayShown(card); }));
}

TEST_F(VideoPlayerCardTest, AnInactiveCardWaitsAndACardThatStopsBeingActivePauses)
{
    // A ready card that is inactive does not play. Activating it plays once, and deactivating it
    // pauses.
    VideoPlayerCard *card = makeCard(QStringLiteral("/videos/a.mp4"), false);
    FakeVideoPlayer *player = players.last();
    player->becomeReady();
    EXPECT_EQ(player->plays, 0);
    card->setActive(true);
    EXPECT_EQ(player->plays, 1);
    card->setActive(false);
    EXPECT_EQ(player->pauses, 1);
    EXPECT_FALSE(card->isPlaying());
}

TEST_F(VideoPlayerCardTest, ReportsWatchedOnceWhenPlaybackFirstReachesOneSecond)
{
    makeCard(QStringLiteral("/videos/a.mp4"), true);
    FakeVideoPlayer *player = players.last();
    player->becomeReady();
    // 999 ms is below the one-second threshold and 1000 ms meets it. Later positions, including a
    // rewind and a second pass over one second, report nothing more.
    player->setPosition(999);
    EXPECT_EQ(watched, 0);
    player->setPosition(1000);
    EXPECT_EQ(watched, 1);
    player->setPosition(5000);
    player->setPosition(0);
    player->setPosition(1500);
    EXPECT_EQ(watched, 1);
}

TEST_F(VideoPlayerCardTest, TheRealPlayerEndsInTheFailureViewWhenTheAddressAnswers404)
{
    // Clearing the factory stops the fake players from being used. The missing path has no route
    // on the fake backend.
    VideoPlayer::setFactory({});
    VideoPlayerCard *card = makeCard(QStringLiteral("/videos/missing.mp4"), true);
    // The test waits up to 20 s for the card to leave the loading view.
    ASSERT_TRUE(waitUntil([&] { return card->view() != VideoPlayerCard::View::Loading; }, 20000));
    EXPECT_EQ(card->view(), VideoPlayerCard::View::Failed);
    EXPECT_TRUE(failureShown(card));
}

// Without the media module no card pretends it could play: each says why at
// once, without a spinner and without making a player.
TEST_F(VideoPlayerCardTest, WithoutTheMediaModuleACardSaysSoAtOnce)
{
    QTemporaryDir empty;
    // An empty directory as the place to look makes the check report the module as missing.
    MediaModule::lookIn(empty.path());
    ASSERT_EQ(MediaModule::check(), MediaModule::Status::Missing);
    VideoPlayerCard *card = makeCard(QStringLiteral("https://cdn.example.org/a.mp4"), true);
    // The results are captured first so that the module and the shown notices can be restored
    // before any expectation is checked.
    const bool madePlayer = players.last() != nullptr;
    const QString shown = card->findChild<QLabel *>(QStringLiteral("videoFailureText"))->text();
    const VideoPlayerCard::View view = card->view();
    // The notice the check raised is not this test's business; it goes before the next test.
    processQueuedEvents();
    MediaModule::use(&QtMedia::factory());
    MediaNotices::instance().forgetShown();
    EXPECT_EQ(view, VideoPlayerCard::View::Failed);
    EXPECT_FALSE(madePlayer);
    EXPECT_EQ(shown, QStringLiteral("此安装缺少媒体组件，无法播放视频"));
}

// A module found unusable only when the player asks for it says the same.
TEST_F(VideoPlayerCardTest, APlayerWithoutTheMediaModuleNamesTheMissingModule)
{
    VideoPlayerCard *card = makeCard(QStringLiteral("https://cdn.example.org/a.mp4"), true);
    ASSERT_NE(players.last(), nullptr);
    // Fails the player with the module's own missing text, and the card shows the same wording as
    // when the check fails up front.
    players.last()->fail(MediaModule::missingText());
    EXPECT_EQ(card->view(), VideoPlayerCard::View::Failed);
    EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("videoFailureText"))->text(),
              QStringLiteral("此安装缺少媒体组件，无法播放视频"));
}
