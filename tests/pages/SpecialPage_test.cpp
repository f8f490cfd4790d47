/*
 * Tests the feature grid page: which cards it builds from the hidden-features preference, the
 * order they keep, how the column count and cell size follow the window width, what a failed read
 * of hidden features leaves on screen, and that each card pushes its own page. The fixture puts a
 * SpecialPage inside a NavigatorWindow and waits for isLoaded before it inspects cards, which
 * helpers look up by feature id. Shared global state (the provider registry, the FeatureManager
 * instance, preferences and the slang library instance) is reset around each test. The host window
 * is destroyed before the base fixture tears down. A parameterised suite opens every card once.
 */
#include "pages/SpecialPage.h"

#include "NavigatorWindow.h"
#include "PageFakes.h"
#include "core/Preferences.h"
#include "pages/BattlePage.h"
#include "pages/CareerVocabPage.h"
#include "pages/CetEssayPage.h"
#include "pages/CultureHubPage.h"
#include "pages/DailyExpressionPage.h"
#include "pages/GrammarPage.h"
#include "pages/LongSentencePage.h"
#include "pages/LongTextsPage.h"
#include "pages/MahjongPage.h"
#include "pages/ObjectDetectionPage.h"
#include "pages/PhonicsPage.h"
#include "pages/PrepositionPage.h"
#include "pages/ReviewPage.h"
#include "pages/RootsBrowsePage.h"
#include "pages/RussianPage.h"
#include "pages/SlangPage.h"
#include "pages/SleepModePage.h"
#include "pages/StatsPage.h"
#include "pages/TestPage.h"
#include "pages/VocabTestPage.h"
#include "pages/special/FeatureCard.h"
#include "providers/ProviderRegistry.h"
#include "providers/SlangProvider.h"
#include "services/FeatureManager.h"
#include "services/SlangDatabaseService.h"
#include "support/FakeSlangSource.h"
#include "support/ParamName.h"
#include "support/QueuedWork.h"
#include "utils/FutureWatch.h"
#include "widgets/AppBar.h"
#include "widgets/WordListParts.h"

#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>

#include <QToolButton>

#include <gtest/gtest.h>

#include <string_view>

namespace {

// The twenty feature ids in the order the grid is expected to show them with nothing hidden; tests
// that hide cards derive their expected list by removing ids from this one, so its order must
// match the page's.
const QStringList kGridOrder{
    QStringLiteral("review"),        QStringLiteral("slang"),       QStringLiteral("object_detection"),
    QStringLiteral("career_vocab"),  QStringLiteral("long_texts"),  QStringLiteral("battle"),
    QStringLiteral("culture_hub"),   QStringLiteral("stats"),       QStringLiteral("vocab_test"),
    QStringLiteral("test"),          QStringLiteral("sleep_mode"),  QStringLiteral("cet_essay"),
    QStringLiteral("long_sentence"), QStringLiteral("roots"),       QStringLiteral("grammar"),
    QStringLiteral("phonics"),       QStringLiteral("preposition"), QStringLiteral("daily_expression"),
    QStringLiteral("mahjong"),       QStringLiteral("russian"),
};

// Fails every read, as a broken store would.
class FailingReadFeatureManager : public FeatureManager
{
public:
    // Hands back an already failed future, so the page's load of hidden features never succeeds; a
    // test installs it through setInstance after SetUp has cleared the instance.
    QFuture<QStringList> hiddenFeatures() override { return failedFuture<QStringList>(QStringLiteral("store broken")); }
};

// Fixture that keeps the host window in a unique_ptr and the page as a plain pointer; only host is
// reset by the fixture.
class SpecialPageTest : public PageTest
{
protected:
    // An empty provider registry and no FeatureManager instance give every test the same defaults;
    // a test that needs a failing manager installs it after this runs.
    void SetUp() override
    {
        PageTest::SetUp();
        ProviderRegistry::install({});
        FeatureManager::setInstance(nullptr);
    }
    void TearDown() override
    {
        // The window, and with it the page, goes before the FeatureManager instance is cleared and
        // before the base fixture tears its environment down.
        host.reset();
        FeatureManager::setInstance(nullptr);
        PageTest::TearDown();
    }

    // Writes the hidden-features preference; tests call it before start(), since the page reads it
    // while loading.
    void hide(const QStringList &ids) { Preferences::instance().set(PrefKeys::hiddenFeatures, ids); }

    // Builds the page in a default-sized host and waits until it reports loaded; the EXPECTs
    // record a failure but still return the page, so later lookups fail with their own messages.
    SpecialPage *start()
    {
        page = new SpecialPage;
        host = std::make_unique<NavigatorWindow>(page);
        EXPECT_TRUE(host->active);
        EXPECT_TRUE(waitUntil([this] { return page->isLoaded(); }));
        return page;
    }

    // Ids in the order cards() returns them, which the tests treat as grid order.
    QStringList shownIds() const
    {
        QStringList ids;
        for (const FeatureCard *card : page->cards())
            ids.append(card->feature().id);
        return ids;
    }

    // Linear search by feature id; an absent id adds a non-fatal failure naming it and returns
    // nullptr.
    FeatureCard *card(const QString &id) const
    {
        for (FeatureCard *card : page->cards()) {
            if (card->feature().id == id)
                return card;
        }
        ADD_FAILURE() << "no card " << id.toStdString();
        return nullptr;
    }

    std::unique_ptr<NavigatorWindow> host;
    SpecialPage *page = nullptr;
};

} // namespace

// With nothing hidden, every id appears once in grid order; the first card's text and subtitle and
// one card's colour are compared with the catalogue's literals.
TEST_F(SpecialPageTest, ShowsAllTwentyCardsInGridOrderWithNothingHidden)
{
    start();
    EXPECT_EQ(shownIds(), kGridOrder);
    const FeatureCard *first = card(QStringLiteral("review"));
    EXPECT_EQ(first->text(), QStringLiteral("复习"));
    EXPECT_EQ(first->feature().subtitle, QStringLiteral("间隔重复记忆"));
    EXPECT_EQ(card(QStringLiteral("sleep_mode"))->feature().color.rgba(), 0xB36366F1u);
}

TEST_F(SpecialPageTest, HiddenIdsAreLeftOutAndUnknownOnesIgnored)
{
    // teleport matches no feature: it must be ignored rather than break the load, while the two
    // real ids drop out of an otherwise unchanged order.
    hide({QStringLiteral("battle"), QStringLiteral("stats"), QStringLiteral("teleport")});
    start();
    QStringList expected = kGridOrder;
    expected.removeAll(QStringLiteral("battle"));
    expected.removeAll(QStringLiteral("stats"));
    EXPECT_EQ(shownIds(), expected);
}

TEST_F(SpecialPageTest, EverythingHiddenLeavesAnEmptyGrid)
{
    // Besides an empty cards() list, findChildren shows that no card widgets were created and
    // merely hidden.
    hide(kGridOrder);
    start();
    EXPECT_TRUE(page->cards().isEmpty());
    EXPECT_TRUE(page->findChildren<FeatureCard *>().isEmpty());
}

// Two columns in a narrow window, more as the width allows (a cell stays
// between minCellWidth and maxCellWidth wide); the cells keep their proportion.
TEST_F(SpecialPageTest, CardsKeepTheirProportionInColumnsTheWidthAllows)
{
    struct Case
    {
        int windowWidth;
        int columns;
    };
    // Widths picked to land on 2, 4 and 6 columns; each pass builds a fresh page and host in the
    // fixture's members and drops the host at the end.
    for (const Case c : {Case{640, 2}, Case{1000, 4}, Case{1500, 6}}) {
        SCOPED_TRACE(c.windowWidth);
        page = new SpecialPage;
        host = std::make_unique<NavigatorWindow>(page, QSize(c.windowWidth, 760));
        // A review card wider than 100 pixels shows that layout has run before the column count is
        // read.
        ASSERT_TRUE(waitUntil([this] { return page->isLoaded() && card(QStringLiteral("review"))->width() > 100; }));
        // The column count can change as later resizes arrive, so it is polled as well.
        ASSERT_TRUE(waitUntil([&] { return page->columns() == c.columns; })) << page->columns();
        const QList<FeatureCard *> cards = page->cards();
        const FeatureCard *first = cards.first();
        // Cards 1 to columns-1 share the first card's row, each to the right of the one before it.
        for (int i = 1; i < c.columns; ++i) {
            EXPECT_EQ(cards[i]->y(), first->y()) << i;
            EXPECT_GT(cards[i]->x(), cards[i - 1]->x()) << i;
        }
        // The next row starts under the first card.
        EXPECT_EQ(cards[c.columns]->x(), first->x());
        EXPECT_GT(cards[c.columns]->y(), first->y());
        EXPECT_GE(first->width(), SpecialPage::minCellWidth);
        EXPECT_LE(first->width(), SpecialPage::maxCellWidth);
        // Width over height must lie within 0.02 of cellAspect, which leaves room for whole-pixel
        // rounding.
        EXPECT_NEAR(double(first->width()) / first->height(), SpecialPage::cellAspect, 0.02);
        host.reset();
    }
}

// A manager whose read fails leaves the page unloaded and its body stack on index 0, the spinner,
// even after all queued database work has run.
TEST_F(SpecialPageTest, AFailedReadKeepsTheSpinner)
{
    FeatureManager::setInstance(std::make_unique<FailingReadFeatureManager>());
    page = new SpecialPage;
    host = std::make_unique<NavigatorWindow>(page);
    // Running the pending work delivers the failed read before the checks.
    finishDatabaseWork();
    EXPECT_FALSE(page->isLoaded());
    EXPECT_EQ(page->findChild<QStackedWidget *>(QStringLiteral("specialBody"))->currentIndex(), 0);
}

TEST_F(SpecialPageTest, BackKeepsTheScrollPosition)
{
    page = new SpecialPage;
    // A window only 420 pixels high, so the grid scrolls far enough for a 200-pixel offset.
    host = std::make_unique<NavigatorWindow>(page, QSize(700, 420));
    ASSERT_TRUE(waitUntil([this] { return page->isLoaded(); }));
    auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("featureGridScroll"));
    // The range must exceed 200 first, or setValue(200) would be clamped.
    ASSERT_TRUE(waitUntil([scroll] { return scroll->verticalScrollBar()->maximum() > 200; }));
    scroll->verticalScrollBar()->setValue(200);
    // The test card pushes the test page over the grid.
    QTest::mouseClick(card(QStringLiteral("test")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return host->top() != page; }));
    EXPECT_EQ(host->top()->objectName(), QStringLiteral("testPage"));
    // Going back shows the same page and scroll area again, so the offset has to survive the round
    // trip.
    host->navigator->back();
    ASSERT_TRUE(waitUntil([this] { return host->top() == page; }));
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 200);
}

namespace {

// name labels the instantiation through ParamName, id picks the card, and title points at the
// target page's static title function, compared with the title on the pushed page's AppBar.
struct OpenCase
{
    const char *name;
    const char *id;
    QString (*title)();
};

class SpecialPageOpenTest : public SpecialPageTest, public ::testing::WithParamInterface<OpenCase>
{
};

} // namespace

TEST_P(SpecialPageOpenTest, CardOpensItsPage)
{
    start();
    const OpenCase &c = GetParam();
    QTest::mouseClick(card(QString::fromUtf8(c.id)), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return host->top() != page; }));
    const AppBar *bar = host->top()->findChild<AppBar *>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->title(), c.title());
    // Depth 2 is the grid plus the one pushed page, so a card must push exactly one page.
    EXPECT_EQ(host->navigator->depth(), 2);
    // The slang page starts the library's first import; it ends within the
    // test, not on the database's worker while the process exits.
    if (std::string_view(c.id) == "slang") {
        // Up to 60 seconds, since this waits for the library's first import to finish.
        EXPECT_TRUE(waitUntil(
            [] {
                const SlangProvider &slang = ProviderRegistry::instance().slangProvider();
                return slang.isInitialized() && !slang.isLoading();
            },
            60000));
    }
}

// One case for each of the twenty ids in kGridOrder; name and id are the same in every case.
INSTANTIATE_TEST_SUITE_P(
    Cards, SpecialPageOpenTest,
    ::testing::Values(
        OpenCase{"review", "review", &ReviewPage::title}, OpenCase{"slang", "slang", &SlangPage::title},
        OpenCase{"object_detection", "object_detection", &ObjectDetectionPage::title},
        OpenCase{"career_vocab", "career_vocab", &CareerVocabPage::title},
        OpenCase{"long_texts", "long_texts", &LongTextsPage::title}, OpenCase{"battle", "battle", &BattlePage::title},
        OpenCase{"culture_hub", "culture_hub", &CultureHubPage::title}, OpenCase{"stats", "stats", &StatsPage::title},
        OpenCase{"vocab_test", "vocab_test", &VocabTestPage::title}, OpenCase{"test", "test", &TestPage::title},
        OpenCase{"sleep_mode", "sleep_mode", &SleepModePage::title},
        OpenCase{"cet_essay", "cet_essay", &CetEssayPage::title},
        OpenCase{"long_sentence", "long_sentence", &LongSentencePage::title},
        OpenCase{"roots", "roots", &RootsBrowsePage::title}, OpenCase{"grammar", "grammar", &GrammarPage::title},
        OpenCase{"phonics", "phonics", &PhonicsPage::title},
        OpenCase{"preposition", "preposition", &PrepositionPage::title},
        OpenCase{"daily_expression", "daily_expression", &DailyExpressionPage::title},
        OpenCase{"mahjong", "mahjong", &MahjongPage::title}, OpenCase{"russian", "russian", &RussianPage::title}),
    ParamName());

// The mahjong card's subtitle, an unavailability notice on its page, a refresh button that changes
// nothing, and a back button that returns to the grid.
TEST_F(SpecialPageTest, MahjongSaysItCannotRunHereAndCanBeLeft)
{
    start();
    // The card promises no game its page cannot run.
    EXPECT_EQ(card(QStringLiteral("mahjong"))->feature().subtitle, QStringLiteral("字母麻将·桌面版暂不可玩"));
    QTest::mouseClick(card(QStringLiteral("mahjong")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return host->top() != page; }));
    QWidget *mahjong = host->top();
    // The notice is found by object name and must be visible as soon as the page is on top.
    auto *notice = mahjong->findChild<EmptyListState *>(QStringLiteral("mahjongUnavailable"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->title(), MahjongPage::unavailableTitle());
    const AppBar *bar = mahjong->findChild<AppBar *>();
    ASSERT_NE(bar, nullptr);
    // Refreshing reloads nothing and keeps the page.
    auto *refresh = bar->findChild<QToolButton *>(QStringLiteral("mahjongRefresh"));
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->toolTip(), QStringLiteral("刷新"));
    // After the click the same page stays on top and the notice stays visible.
    QTest::mouseClick(refresh, Qt::LeftButton);
    EXPECT_EQ(host->top(), mahjong);
    EXPECT_TRUE(notice->isVisible());
    // The AppBar's own back button pops the page and returns to the grid.
    QTest::mouseClick(bar->backButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([this] { return host->top() == page; }));
}

// Four page titles compared directly with literal card titles, with no grid or window involved.
TEST(FeatureStandInTitles, StandInsCarryTheirCardsTitle)
{
    EXPECT_EQ(SlangPage::title(), QStringLiteral("美剧俚语"));
    EXPECT_EQ(ObjectDetectionPage::title(), QStringLiteral("拍照识物"));
    EXPECT_EQ(MahjongPage::title(), QStringLiteral("麻将英语"));
    EXPECT_EQ(RussianPage::title(), QStringLiteral("俄语入门"));
}

// The slang card names the show its page opens on: the library's first show
// by name; before the library holds any, a show that ships with the app.
TEST_F(SpecialPageTest, TheSlangCardNamesTheShowItsPageOpensOn)
{
    // No slang library instance is set yet, so the subtitle settles on the catalogue default.
    start();
    EXPECT_TRUE(waitUntil(
        [this] { return card(QStringLiteral("slang"))->feature().subtitle == FeatureCatalog::slangSubtitle; }));
    // The first host is dropped so that the second start builds a new page against the seeded
    // library.
    host.reset();

    SlangDatabaseService library;
    SlangDatabaseService::setInstance(&library);
    // A shared_ptr holding null with a custom deleter serves as a scope guard: however the test
    // ends, even through a failed ASSERT, the deleter clears the service instance so no later test
    // sees this local object.
    const std::shared_ptr<void> restore(nullptr, [](void *) { SlangDatabaseService::setInstance(nullptr); });
    // Two shows inserted out of name order; the card must pick Abbey Road, the first by name, not
    // Zoo Days, the first inserted.
    await(library.insertSlangs({FakeSlangSource::row(QStringLiteral("Zoo Days"), 1, 1, QStringLiteral("chill")),
                                FakeSlangSource::row(QStringLiteral("Abbey Road"), 1, 1, QStringLiteral("salty"))}));
    start();
    EXPECT_TRUE(waitUntil([this] { return card(QStringLiteral("slang"))->feature().subtitle == u"Abbey Road"; }))
        << card(QStringLiteral("slang"))->feature().subtitle.toStdString();
}

// A first start fills the slang library after the grid was built: the card
// follows the import instead of naming a show the library does not open on.
TEST_F(SpecialPageTest, TheSlangCardFollowsAnImportAfterTheGridWasBuilt)
{
    // The library is installed but empty when the grid is built, so the card starts on the default
    // subtitle.
    SlangDatabaseService library;
    SlangDatabaseService::setInstance(&library);
    const std::shared_ptr<void> restore(nullptr, [](void *) { SlangDatabaseService::setInstance(nullptr); });
    start();
    ASSERT_TRUE(waitUntil(
        [this] { return card(QStringLiteral("slang"))->feature().subtitle == FeatureCatalog::slangSubtitle; }));
    // The import comes after the grid exists, so the card has to update in place without the page
    // being rebuilt.
    await(library.insertSlangs({FakeSlangSource::row(QStringLiteral("Zoo Days"), 1, 1, QStringLiteral("chill")),
                                FakeSlangSource::row(QStringLiteral("Abbey Road"), 1, 1, QStringLiteral("salty"))}));
    EXPECT_TRUE(waitUntil([this] { return card(QStringLiteral("slang"))->feature().subtitle == u"Abbey Road"; }))
        << card(QStringLiteral("slang"))->feature().subtitle.toStdString();
    // The host goes before the scope guard clears the library instance and before library itself
    // is destroyed, since locals are destroyed after this line in reverse order.
    host.reset();
}
