/*
 * Tests the slang page, pushed onto a Navigator inside a plain window. Searches are answered by
 * ScriptedSlang, installed as the SlangDatabaseService instance, and the show metadata comes from
 * a small JSON file written into the test's assets folder. The page's state comes from the
 * SlangProvider in ProviderRegistry, so the tests wait for the provider to settle and process
 * events before reading the body stack's index, the tab buttons, the chips and the cards by object
 * name. The SlangGuideTabs tests build each tab body directly under a bare parent. The
 * shipped-data fixture opens the page over the real assets and walks every show and season in the
 * shipped catalog.
 */
#include "pages/SlangPage.h"

#include "pages/PageFakes.h"
#include "pages/slang/SlangControls.h"
#include "pages/slang/SlangGuideTabs.h"
#include "providers/ProviderRegistry.h"
#include "providers/SlangProvider.h"
#include "providers/slang/SlangGuideText.h"
#include "services/SlangDatabaseService.h"
#include "services/SlangImportService.h"
#include "utils/FutureWatch.h"
#include "widgets/LazyColumn.h"
#include "widgets/MaxWidthContent.h"
#include "widgets/Navigator.h"
#include "widgets/SlangCard.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A slang row whose title is derived from its episode, e.g. episode 2 gives "Title 2", with a
// fixed meaning. Rows of the same episode therefore share a title.
Slang row(const QString &show, int season, int episode, const QString &phrase)
{
    Slang slang;
    slang.showName = show;
    slang.season = season;
    slang.episode = episode;
    slang.episodeTitle = QStringLiteral("Title %1").arg(episode);
    slang.phrase = phrase;
    slang.meaning = QStringLiteral("释义");
    return slang;
}

// Searches answer as the test scripts them: at once, failing, or held until
// the test releases that query; everything else is the real library file.
class ScriptedSlang : public SlangDatabaseService
{
public:
    // Every query is recorded, even one that then fails. A failure takes precedence over holding,
    // and a held query takes precedence over a scripted answer. A query with no scripted answer
    // gets an empty list at once, which the page shows as no hits.
    QFuture<QList<Slang>> searchSlangs(const QString &query) override
    {
        queries.append(query);
        if (fails)
            return failedFuture<QList<Slang>>(QStringLiteral("slang database missing"));
        if (hold) {
            // QPromise cannot be copied, so it is shared and kept in `pending` under its query. It
            // is started so the future it returns is running. Holding the same query twice
            // replaces the earlier promise.
            auto promise = std::make_shared<QPromise<QList<Slang>>>();
            promise->start();
            pending.insert(query, promise);
            return promise->future();
        }
        return QtFuture::makeReadyFuture(answers.value(query));
    }
    // Delivers the rows for one held query and finishes it. The assertion fails the test if that
    // query was never held or was already released.
    void release(const QString &query, const QList<Slang> &rows)
    {
        // take() removes the entry, so each held query can be released only once.
        const auto promise = pending.take(query);
        ASSERT_TRUE(promise) << qPrintable(query);
        promise->addResult(rows);
        promise->finish();
    }

    QStringList queries;
    QHash<QString, QList<Slang>> answers;
    bool fails = false;
    bool hold = false;
    // Promises still waiting for release, keyed by query text.
    QHash<QString, std::shared_ptr<QPromise<QList<Slang>>>> pending;
};

// Texts of all labels with this object name anywhere under `body`, in the order findChildren
// returns them.
QStringList labelTexts(QWidget *body, const QString &name)
{
    QStringList texts;
    for (const QLabel *label : body->findChildren<QLabel *>(name))
        texts.append(label->text());
    return texts;
}

// The index of each page in the page's QStackedWidget, as the tests expect it.
enum SlangBody { ResultsBody = 0, NoHitsBody = 1, LoadingBody = 2, NoDataBody = 3, BrowserBody = 4 };

// One show, Alpha, with one quote and two seasons: season 1 has an overview, and season 3 has an
// overview and one theme. It has no character relations, and no guide covers Beta.
const QByteArray metadata = R"({"shows": [
  {"name": "Alpha", "quotes": [{"text_en": "Hello there.", "text_cn": "你好。", "speaker": "Ann"}],
   "seasons": [{"season": 1, "overview": {"year": "2001", "episode_count": 10}},
               {"season": 3, "overview": {"year": "2003", "episode_count": 8},
                "themes": [{"theme": "友情", "details": "细节"}]}]}
]})";

class SlangPageTest : public PageTest
{
protected:
    // The metadata is written under the environment root and the assets root points there. A fresh
    // registry is installed and the scripted service is set before any page exists.
    void SetUp() override
    {
        PageTest::SetUp();
        const QString assets = QDir(env.root()).filePath(QStringLiteral("assets"));
        QDir().mkpath(assets + QStringLiteral("/shows"));
        QFile file(assets + QStringLiteral("/shows/shows_metadata.json"));
        // The file must be writable, or every later check would run against missing metadata.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(metadata);
        file.close();
        env.setAssetsRoot(assets);
        ProviderRegistry::install({});
        SlangDatabaseService::setInstance(&slang);
    }
    void TearDown() override
    {
        // Deferred deletions are flushed after the window is gone and before the scripted service
        // is uninstalled.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SlangDatabaseService::setInstance(nullptr);
        PageTest::TearDown();
    }

    // Goes through the real insertSlangs, which ScriptedSlang does not override. Alpha gets two
    // rows in season 1 episode 1 and one in episode 2; Beta gets one row in season 2 episode 4.
    void insertRows()
    {
        await(slang.insertSlangs({row(QStringLiteral("Alpha"), 1, 1, QStringLiteral("chill")),
                                  row(QStringLiteral("Alpha"), 1, 1, QStringLiteral("vibe")),
                                  row(QStringLiteral("Alpha"), 1, 2, QStringLiteral("no cap")),
                                  row(QStringLiteral("Beta"), 2, 4, QStringLiteral("salty"))}));
    }
    SlangProvider &provider() { return ProviderRegistry::instance().slangProvider(); }

    // The window and navigator are built only once per test. Each call pushes a new SlangPage, so
    // close() followed by open() shows a fresh page over the same provider.
    void open()
    {
        if (!window) {
            window = std::make_unique<QWidget>();
            auto *column = new QVBoxLayout(window.get());
            column->setContentsMargins(0, 0, 0, 0);
            navigator = new Navigator(new QWidget, window.get());
            column->addWidget(navigator);
            window->resize(800, 900);
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        }
        page = new SlangPage;
        navigator->push(page);
    }
    void openAndWait()
    {
        open();
        // Wait until the provider has finished its first load, then let the page apply it.
        ASSERT_TRUE(waitUntil([this] { return provider().isInitialized() && !provider().isLoading(); }));
        QCoreApplication::processEvents();
    }
    // Pops the page and flushes its deferred deletion, so findChild on the next page cannot find
    // widgets of the old one.
    void close()
    {
        navigator->back();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        page = nullptr;
    }

    // The index of the first QStackedWidget under the page, compared against SlangBody.
    int body() const { return page->findChild<QStackedWidget *>()->currentIndex(); }
    QLineEdit *field() const { return page->findChild<QLineEdit *>(QStringLiteral("searchEdit")); }
    QAction *clearAction() const { return page->findChild<QAction *>(QStringLiteral("clearSearchAction")); }
    // Commits `text` through an input-method event, which is added at the cursor, so typing "s"
    // and then "a" leaves "sa" in the field.
    void type(const QString &text)
    {
        field()->setFocus();
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(field(), &event);
        QCoreApplication::processEvents();
    }
    void clickTab(int index)
    {
        QTest::mouseClick(page->findChild<QAbstractButton *>(QStringLiteral("tabButton%1").arg(index)), Qt::LeftButton);
    }
    QWidget *browser() const { return page->findChild<QWidget *>(QStringLiteral("browserContent")); }
    // Only items the lazy column has built so far are read.
    QStringList resultPhrases() const
    {
        QStringList phrases;
        auto *results = page->findChild<LazyColumn *>(QStringLiteral("searchResults"));
        for (int i = 0; i < results->builtCount(); ++i)
            phrases.append(static_cast<SlangCard *>(results->itemWidget(i))->slang().phrase);
        return phrases;
    }
    // False when the tab's button is not offered at all.
    bool selectedTab(int index) const
    {
        auto *button = browser()->findChild<SlangTabButton *>(QStringLiteral("tabButton%1").arg(index));
        return button && button->isSelected();
    }

    ScriptedSlang slang;
    std::unique_ptr<QWidget> window;
    Navigator *navigator = nullptr;
    SlangPage *page = nullptr;
};

} // namespace

// With rows inserted, the first frame shows no data. The body then moves to loading and, once the
// provider has initialized, to the browser.
TEST_F(SlangPageTest, TheBodyFollowsSearchThenLoadingThenNoDataThenTheBrowser)
{
    insertRows();
    open();
    EXPECT_EQ(body(), NoDataBody) << "the first frame, before the library starts";
    ASSERT_TRUE(waitUntil([this] { return body() == LoadingBody; }));
    ASSERT_TRUE(waitUntil([this] { return provider().isInitialized(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(body(), BrowserBody);
    EXPECT_EQ(page->findChild<QComboBox *>(QStringLiteral("showPicker"))->currentText(), QStringLiteral("Alpha"));

    // Selecting another show shows the loading body at once. Typing a scripted query while that
    // load runs must switch to the results, and the finished load must not take them away.
    const QFuture<void> selecting = provider().selectShow(QStringLiteral("Beta"));
    EXPECT_EQ(body(), LoadingBody);
    slang.answers.insert(QStringLiteral("salty"), {row(QStringLiteral("Beta"), 2, 4, QStringLiteral("salty"))});
    type(QStringLiteral("salty"));
    EXPECT_EQ(body(), ResultsBody) << "results come before the spinner";
    await(selecting);
    EXPECT_EQ(body(), ResultsBody);
}

// Picks episode 2 and the third tab, searches, then clears the search. The browser must come back
// with the same show, episode and tab. Episode 2 holds only "no cap".
TEST_F(SlangPageTest, ClearingASearchReturnsToTheSameSelectionAndTab)
{
    insertRows();
    openAndWait();
    QTest::mouseClick(browser()->findChild<QAbstractButton *>(QStringLiteral("episodeChip2")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return provider().selectedEpisode() == 2 && !provider().isLoading(); }));
    clickTab(2);
    EXPECT_EQ(page->tabIndex(), 2);

    slang.answers.insert(QStringLiteral("chill"), {row(QStringLiteral("Alpha"), 1, 1, QStringLiteral("chill"))});
    type(QStringLiteral("chill"));
    EXPECT_EQ(body(), ResultsBody);
    EXPECT_TRUE(page->isSearching());
    EXPECT_EQ(resultPhrases(), QStringList{QStringLiteral("chill")});
    EXPECT_TRUE(clearAction()->isVisible());

    clearAction()->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(field()->text().isEmpty());
    EXPECT_FALSE(clearAction()->isVisible());
    EXPECT_EQ(body(), BrowserBody);
    EXPECT_EQ(provider().selectedShow(), QStringLiteral("Alpha"));
    EXPECT_EQ(provider().selectedEpisode(), 2);
    EXPECT_TRUE(selectedTab(2));
    const QList<SlangCard *> cards = browser()->findChildren<SlangCard *>();
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards.first()->slang().phrase, QStringLiteral("no cap"));
}

// Spaces alone show the clear action but never count as a search, so the database is not queried.
TEST_F(SlangPageTest, BlanksOnlyShowTheBrowserWithTheClearButton)
{
    insertRows();
    openAndWait();
    type(QStringLiteral("   "));
    EXPECT_EQ(body(), BrowserBody);
    EXPECT_TRUE(clearAction()->isVisible());
    EXPECT_FALSE(page->isSearching());
    EXPECT_TRUE(slang.queries.isEmpty()) << "a blank text is never searched";
}

// The query reaches the service without its surrounding spaces. With no scripted answer the
// service returns an empty list, which gives the no-hits body.
TEST_F(SlangPageTest, ASearchWithoutHitsSaysSoAndAChineseQueryIsTrimmed)
{
    insertRows();
    openAndWait();
    type(QStringLiteral(" 没有 "));
    EXPECT_EQ(slang.queries, QStringList{QStringLiteral("没有")});
    EXPECT_EQ(body(), NoHitsBody);
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("noHitsNoteText"))->text(), QStringLiteral("未找到匹配的俚语"));
}

// Both hits get their show name in the title's tooltip, so identical titles stay apart.
TEST_F(SlangPageTest, EachHitNamesItsShow)
{
    insertRows();
    openAndWait();
    // Handbook rows of two shows share season, no episode and the title.
    Slang alpha = row(QStringLiteral("Alpha"), 1, 0, QStringLiteral("good call"));
    alpha.episodeTitle = QStringLiteral("俚语手册");
    Slang beta = row(QStringLiteral("Beta"), 1, 0, QStringLiteral("good to go"));
    beta.episodeTitle = QStringLiteral("俚语手册");
    slang.answers.insert(QStringLiteral("好"), {alpha, beta});
    type(QStringLiteral("好"));
    ASSERT_EQ(body(), ResultsBody);
    auto *results = page->findChild<LazyColumn *>(QStringLiteral("searchResults"));
    ASSERT_EQ(results->builtCount(), 2);
    QStringList titles;
    for (int i = 0; i < results->builtCount(); ++i) {
        const auto *title = results->itemWidget(i)->findChild<QLabel *>(QStringLiteral("slangEpisodeTitle"));
        ASSERT_NE(title, nullptr);
        titles.append(title->toolTip());
    }
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Alpha · 俚语手册"), QStringLiteral("Beta · 俚语手册")}));
}

// A failed search drops back to the browser and leaves the typed text in the field.
TEST_F(SlangPageTest, AFailedSearchGoesBackToTheBrowserUnderTheText)
{
    insertRows();
    openAndWait();
    slang.fails = true;
    type(QStringLiteral("x"));
    EXPECT_EQ(body(), BrowserBody);
    EXPECT_EQ(field()->text(), QStringLiteral("x"));
    EXPECT_FALSE(page->isSearching());
}

// Both searches are held. The newer one ("sa") is answered first and shown; the older one's late
// answer must then leave the results unchanged. Events are processed twice so any continuation
// queued by the first pass also runs before the checks.
TEST_F(SlangPageTest, ALateAnswerOfAnOlderSearchIsIgnored)
{
    insertRows();
    openAndWait();
    slang.hold = true;
    type(QStringLiteral("s"));
    type(QStringLiteral("a"));
    ASSERT_EQ(slang.queries, (QStringList{QStringLiteral("s"), QStringLiteral("sa")}));
    slang.release(QStringLiteral("sa"), {row(QStringLiteral("Beta"), 2, 4, QStringLiteral("salty"))});
    QCoreApplication::processEvents();
    ASSERT_TRUE(waitUntil([this] { return resultPhrases() == QStringList{QStringLiteral("salty")}; }));
    slang.release(QStringLiteral("s"), {row(QStringLiteral("Alpha"), 1, 1, QStringLiteral("stale"))});
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(resultPhrases(), QStringList{QStringLiteral("salty")});
    EXPECT_EQ(body(), ResultsBody);
}

// setCurrentIndex does not emit activated, so the signal is emitted by hand as a user's pick would
// be. Beta's only row puts the selection on season 2, episode 4.
TEST_F(SlangPageTest, ChoosingAnotherShowKeepsTheTab)
{
    insertRows();
    openAndWait();
    clickTab(2);
    auto *picker = browser()->findChild<QComboBox *>(QStringLiteral("showPicker"));
    ASSERT_EQ(picker->count(), 2);
    picker->setCurrentIndex(1);
    emit picker->activated(1);
    EXPECT_EQ(body(), LoadingBody);
    ASSERT_TRUE(
        waitUntil([this] { return provider().selectedShow() == QStringLiteral("Beta") && !provider().isLoading(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(body(), BrowserBody);
    EXPECT_EQ(provider().selectedSeason(), 2);
    EXPECT_EQ(provider().selectedEpisode(), 4);
    EXPECT_EQ(page->tabIndex(), 2);
    EXPECT_TRUE(selectedTab(2));
    EXPECT_NE(browser()->findChild<QWidget *>(QStringLiteral("seasonChip2")), nullptr);
}

// A tab with nothing for the selection is not offered; the learner's choice
// comes back with a show that has it.
TEST_F(SlangPageTest, TabsWithoutDataAreLeftOutAndTheChoiceComesBack)
{
    insertRows();
    openAndWait();
    // The tabs offered, 0 to 3, judged by whether each tab's button exists.
    const auto offered = [this] {
        QList<int> tabs;
        for (int i = 0; i < 4; ++i) {
            if (browser()->findChild<QWidget *>(QStringLiteral("tabButton%1").arg(i)))
                tabs.append(i);
        }
        return tabs;
    };
    // Alpha has an overview, rows and quotes, but no character relations.
    EXPECT_EQ(offered(), (QList<int>{0, 2, 3}));
    // Choosing the quotes tab is the choice that must come back later.
    clickTab(3);
    EXPECT_TRUE(selectedTab(3));

    auto *picker = browser()->findChild<QComboBox *>(QStringLiteral("showPicker"));
    emit picker->activated(1);
    ASSERT_TRUE(
        waitUntil([this] { return provider().selectedShow() == QStringLiteral("Beta") && !provider().isLoading(); }));
    QCoreApplication::processEvents();
    // Beta has rows only: the slang tab alone, shown in place of the quotes.
    EXPECT_EQ(offered(), QList<int>{2});
    EXPECT_EQ(page->tabIndex(), 2);
    EXPECT_TRUE(selectedTab(2));
    EXPECT_EQ(page->findChild<QWidget *>(QStringLiteral("quotesEmpty")), nullptr);

    picker = browser()->findChild<QComboBox *>(QStringLiteral("showPicker"));
    // Back on Alpha, which has quotes, the earlier choice of tab 3 returns.
    emit picker->activated(0);
    ASSERT_TRUE(
        waitUntil([this] { return provider().selectedShow() == QStringLiteral("Alpha") && !provider().isLoading(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(page->tabIndex(), 3);
    EXPECT_TRUE(selectedTab(3));
}

// A season the guides know without slang rows is offered and opens on its
// guide, even after the learner chose the slang tab elsewhere; its slang tab
// says plainly that the season has none. The choice comes back with rows.
TEST_F(SlangPageTest, ASeasonWithoutRowsOpensOnItsGuideAndItsSlangTabSaysSo)
{
    insertRows();
    openAndWait();
    clickTab(2);
    ASSERT_TRUE(selectedTab(2));
    // Season 3 has no slang rows, but the guide lists it.
    auto *chip = browser()->findChild<QAbstractButton *>(QStringLiteral("seasonChip3"));
    ASSERT_NE(chip, nullptr) << "the guides' season 3 is offered";
    chip->click();
    ASSERT_TRUE(waitUntil([this] { return provider().selectedSeason() == 3 && !provider().isLoading(); }));
    QCoreApplication::processEvents();

    EXPECT_EQ(page->tabIndex(), 0);
    EXPECT_TRUE(selectedTab(0));
    // The guide shows season 3's summary heading and its one theme, and offers no episode chips.
    EXPECT_EQ(labelTexts(browser(), QStringLiteral("summaryCardHeading")), QStringList{QStringLiteral("第3季")});
    EXPECT_EQ(labelTexts(browser(), QStringLiteral("themeTitle")), QStringList{QStringLiteral("友情")});
    EXPECT_EQ(browser()->findChild<QWidget *>(QStringLiteral("episodeChips")), nullptr);

    clickTab(2);
    EXPECT_EQ(page->tabIndex(), 2);
    EXPECT_TRUE(selectedTab(2));
    // The season's own note for having no rows appears, not the generic per-episode empty note.
    EXPECT_EQ(labelTexts(browser(), QStringLiteral("seasonSlangEmptyText")),
              QStringList{QStringLiteral("本季暂无俚语条目")});
    EXPECT_EQ(browser()->findChild<QWidget *>(QStringLiteral("slangEmpty")), nullptr);
    EXPECT_TRUE(browser()->findChildren<SlangCard *>().isEmpty());

    // Season 1 has rows, so the slang tab chosen earlier returns and shows its two episode-1
    // cards.
    browser()->findChild<QAbstractButton *>(QStringLiteral("seasonChip1"))->click();
    ASSERT_TRUE(waitUntil([this] { return provider().selectedSeason() == 1 && !provider().isLoading(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(page->tabIndex(), 2);
    EXPECT_EQ(browser()->findChildren<SlangCard *>().size(), 2);
}

// In a wide window the picker, the season row, the tab switch, the cards
// and the search hits stand in one column under the search field, no wider
// than a readable line.
TEST_F(SlangPageTest, AWideWindowKeepsOneReadableColumn)
{
    insertRows();
    openAndWait();
    // A window wider than the content limit, with the slang tab showing; posted layout requests
    // are flushed so the checks see the final geometry.
    window->resize(1600, 1000);
    clickTab(2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    // A widget's rectangle in the window's coordinates.
    const auto box = [this](const QWidget *widget) {
        return QRect(widget->mapTo(window.get(), QPoint()), widget->size());
    };
    const QRect search = box(page->findChild<QWidget *>(QStringLiteral("searchBox")));
    // The search box is the reference column, and it must itself stay within
    // MaxWidthContent::maxContentWidth.
    ASSERT_LE(search.width(), MaxWidthContent::maxContentWidth);
    QList<const QWidget *> column{browser()->findChild<QWidget *>(QStringLiteral("showPickerBox")),
                                  browser()->findChild<QWidget *>(QStringLiteral("tabSwitch"))};
    for (const SlangCard *card : browser()->findChildren<SlangCard *>())
        column.append(card);
    // The picker, the tab switch and the two cards of episode 1. The season row is added only
    // after this count.
    ASSERT_EQ(column.size(), 4);
    const QWidget *seasons = browser()->findChild<QWidget *>(QStringLiteral("seasonEpisodeRow"));
    ASSERT_NE(seasons, nullptr);
    column.append(seasons);
    for (const QWidget *widget : std::as_const(column)) {
        ASSERT_NE(widget, nullptr);
        SCOPED_TRACE(widget->objectName().toStdString());
        const QRect rect = box(widget);
        EXPECT_LE(rect.width(), search.width());
        EXPECT_GE(rect.left(), search.left());
        EXPECT_LE(rect.right(), search.right());
    }
    // The picker's edges are the search field's.
    EXPECT_EQ(box(column.first()).left(), search.left());
    EXPECT_EQ(box(column.first()).right(), search.right());

    slang.answers.insert(QStringLiteral("chill"), {row(QStringLiteral("Alpha"), 1, 1, QStringLiteral("chill"))});
    // The search hits must fall inside the same column as the browser.
    type(QStringLiteral("chill"));
    ASSERT_EQ(body(), ResultsBody);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    auto *results = page->findChild<LazyColumn *>(QStringLiteral("searchResults"));
    ASSERT_EQ(results->builtCount(), 1);
    const QRect hit = box(results->itemWidget(0));
    EXPECT_GE(hit.left(), search.left());
    EXPECT_LE(hit.right(), search.right());
}

// Leaving and reopening the page discards the chosen tab and the typed text, while the provider
// and window stay the same.
TEST_F(SlangPageTest, ANewOpeningStartsOnTheFirstTabWithAnEmptySearch)
{
    insertRows();
    openAndWait();
    clickTab(2);
    type(QStringLiteral("zzz"));
    close();
    openAndWait();
    EXPECT_EQ(page->tabIndex(), 0);
    EXPECT_TRUE(field()->text().isEmpty());
    EXPECT_EQ(body(), BrowserBody);
    EXPECT_TRUE(selectedTab(0));
}

// No rows are inserted, yet the provider still lists a sample show first.
TEST_F(SlangPageTest, AnEmptyLibraryStillGetsTheSampleShow)
{
    openAndWait();
    EXPECT_EQ(body(), BrowserBody);
    EXPECT_EQ(provider().showNames().first(), QStringLiteral("The Big Bang Theory"));
}

// ----- the tab bodies -----

namespace {

// Reads a note label named after its body plus "Text"; returns an empty string when the label is
// missing.
QString noteText(QWidget *body)
{
    const auto *label = body->findChild<QLabel *>(body->objectName() + QStringLiteral("Text"));
    return label ? label->text() : QString();
}

} // namespace

// Each tab body factory is given nothing to show and must show its own empty note. Relation data
// with a show name but no characters counts as empty.
TEST(SlangGuideTabsTest, EachTabHasItsEmptyText)
{
    QWidget host;
    EXPECT_EQ(noteText(SlangGuideTabs::overviewBody(std::nullopt, {}, &host)), QStringLiteral("暂无故事介绍"));
    EXPECT_EQ(noteText(SlangGuideTabs::relationsView(std::nullopt, 300, &host)), QStringLiteral("暂无角色关系数据"));
    CharacterRelationData noCharacters;
    noCharacters.showName = QStringLiteral("Alpha");
    EXPECT_EQ(noteText(SlangGuideTabs::relationsView(noCharacters, 300, &host)), QStringLiteral("暂无角色关系数据"));
    EXPECT_EQ(noteText(SlangGuideTabs::slangView({}, &host)), QStringLiteral("当前集数暂无俚语"));
    EXPECT_EQ(noteText(SlangGuideTabs::quotesView({}, &host)), QStringLiteral("暂无金句数据"));
}

// Without a year the summary line starts with its separator. Cards whose texts are empty are not
// created, and themes alone produce no summary card.
TEST(SlangGuideTabsTest, AnOverviewWithoutYearOrTextsShowsOnlyTheSummaryHeading)
{
    QWidget host;
    ShowOverview overview;
    overview.season = 2;
    overview.episodeCount = 17;
    QWidget *body = SlangGuideTabs::overviewBody(overview, {}, &host);
    EXPECT_EQ(labelTexts(body, QStringLiteral("summaryCardHeading")), QStringList{QStringLiteral("第2季")});
    EXPECT_EQ(labelTexts(body, QStringLiteral("summaryLine")), QStringList{QStringLiteral(" · 17集")});
    EXPECT_TRUE(labelTexts(body, QStringLiteral("summaryText")).isEmpty());
    EXPECT_EQ(body->findChild<QWidget *>(QStringLiteral("settingCard")), nullptr);
    EXPECT_EQ(body->findChild<QWidget *>(QStringLiteral("castCard")), nullptr);
    EXPECT_EQ(body->findChild<QWidget *>(QStringLiteral("themesCard")), nullptr);

    QWidget *themesOnly = SlangGuideTabs::overviewBody(std::nullopt, {{QStringLiteral("友情"), QStringLiteral("细节")}},
                                                       &host);
    EXPECT_EQ(themesOnly->findChild<QWidget *>(QStringLiteral("summaryCard")), nullptr);
    EXPECT_EQ(labelTexts(themesOnly, QStringLiteral("themeTitle")), QStringList{QStringLiteral("友情")});
}

// Each cast entry is split on " - ". The first part is the name and the second the description,
// and any further part is dropped. An entry without a separator, or with an empty second part,
// gets no description. The summary is shown as plain text, so its markup is not rendered.
TEST(SlangGuideTabsTest, TheCastListSplitsEachEntryAndTextsArePlain)
{
    QWidget host;
    ShowOverview overview;
    overview.season = 1;
    overview.year = QStringLiteral("2007");
    overview.summary = QStringLiteral("<b>两位物理学家</b>");
    overview.setting = QStringLiteral("帕萨迪纳");
    overview.mainCast = QStringList{QStringLiteral("Sheldon - 物理学家 - 多余"), QStringLiteral("Penny"),
                                    QStringLiteral("Raj - ")};
    QWidget *body = SlangGuideTabs::overviewBody(overview, {}, &host);
    EXPECT_EQ(labelTexts(body, QStringLiteral("castName")),
              (QStringList{QStringLiteral("Sheldon"), QStringLiteral("Penny"), QStringLiteral("Raj")}));
    EXPECT_EQ(labelTexts(body, QStringLiteral("castDescription")), QStringList{QStringLiteral("物理学家")});
    const auto *summary = body->findChild<QLabel *>(QStringLiteral("summaryText"));
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->textFormat(), Qt::PlainText);
    EXPECT_EQ(labelTexts(body, QStringLiteral("settingText")), QStringList{QStringLiteral("帕萨迪纳")});
}

// A quote with no episode set still shows "E1". The listener label is empty when no listener is
// given, and the context and tags widgets are not created at all.
TEST(SlangGuideTabsTest, AQuoteWithoutListenerContextAndTagsShowsItsThreeLines)
{
    QWidget host;
    ShowQuote bare;
    bare.textEn = QStringLiteral("Bazinga!");
    bare.textCn = QStringLiteral("逗你玩！");
    bare.speaker = QStringLiteral("Sheldon");
    ShowQuote full = bare;
    full.listener = QStringLiteral("Leonard");
    full.episode = 12;
    full.context = QStringLiteral("恶作剧之后");
    full.tags = {QStringLiteral("口头禅"), QStringLiteral("幽默")};
    QWidget *body = SlangGuideTabs::quotesView({bare, full}, &host);
    const QList<QWidget *> cards = body->findChildren<QWidget *>(QStringLiteral("quoteCard"));
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(labelTexts(cards.at(0), QStringLiteral("quoteEnglish")), QStringList{QStringLiteral("Bazinga!")});
    EXPECT_EQ(labelTexts(cards.at(0), QStringLiteral("quoteChinese")), QStringList{QStringLiteral("逗你玩！")});
    EXPECT_EQ(labelTexts(cards.at(0), QStringLiteral("quoteSpeaker")), QStringList{QStringLiteral("Sheldon")});
    EXPECT_EQ(labelTexts(cards.at(0), QStringLiteral("quoteEpisode")), QStringList{QStringLiteral("E1")});
    EXPECT_TRUE(labelTexts(cards.at(0), QStringLiteral("quoteListener")).isEmpty());
    EXPECT_EQ(cards.at(0)->findChild<QWidget *>(QStringLiteral("quoteContext")), nullptr);
    EXPECT_EQ(cards.at(0)->findChild<QWidget *>(QStringLiteral("quoteTags")), nullptr);

    EXPECT_EQ(labelTexts(cards.at(1), QStringLiteral("quoteListener")), QStringList{QStringLiteral("Leonard")});
    EXPECT_EQ(labelTexts(cards.at(1), QStringLiteral("quoteEpisode")), QStringList{QStringLiteral("E12")});
    EXPECT_NE(cards.at(1)->findChild<QWidget *>(QStringLiteral("quoteContext")), nullptr);
    EXPECT_EQ(labelTexts(cards.at(1), QStringLiteral("quoteTag")),
              (QStringList{QStringLiteral("口头禅"), QStringLiteral("幽默")}));
}

// The height passed in is both the box's height and its minimum height. Relation data with one
// character still gets a graph widget.
TEST(SlangGuideTabsTest, TheRelationsBoxHasTheGivenHeightAndANewGraph)
{
    QWidget host;
    CharacterRelationData data;
    data.showName = QStringLiteral("Alpha");
    data.season = 1;
    data.characters.append(CharacterRelation{QStringLiteral("Ann"), QStringLiteral("主角"), {}, {}});
    QWidget *box = SlangGuideTabs::relationsView(data, 420, &host);
    EXPECT_EQ(box->height(), 420);
    EXPECT_EQ(box->minimumHeight(), 420);
    EXPECT_NE(box->findChild<QWidget *>(QStringLiteral("characterRelationGraph")), nullptr);
}

namespace {

// Whether `widget` is one of the items of `layout` or of a layout nested in it.
bool laysOut(QLayout *layout, QWidget *widget)
{
    // Walks the layout's items and recurses into nested layouts; spacer items match neither
    // branch.
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == widget || (item->layout() && laysOut(item->layout(), widget)))
            return true;
    }
    return false;
}

} // namespace

// A tab's body leaves the browser the moment another takes its place: until
// its deferred deletion it stayed shown, outside the layout, at its old
// width (past the browser's edge once the window had narrowed).
TEST_F(SlangPageTest, ASwitchedTabLeavesNoOldBodyShown)
{
    insertRows();
    openAndWait();
    // Switches to tab 2 and then back to tab 0, each time recording the browser's visible direct
    // children before the switch.
    for (const int tab : {2, 0}) {
        SCOPED_TRACE(tab);
        // QPointer turns to null if a child is deleted, so deleted bodies are skipped.
        QList<QPointer<QWidget>> before;
        for (QWidget *child : browser()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisible())
                before.append(child);
        }
        clickTab(tab);
        ASSERT_EQ(page->tabIndex(), tab);
        // No deferred deletion has run yet.
        for (const QPointer<QWidget> &child : std::as_const(before)) {
            // Every earlier child that is still shown must be in the browser's layout; a body left
            // outside it fails here.
            if (child && child->isVisible()) {
                EXPECT_TRUE(laysOut(browser()->layout(), child)) << child->objectName().toStdString();
            }
        }
    }
}

// ----- the shipped show guides -----

namespace {

// The page over the shipped slang and show metadata, as a learner first opens it.
class ShippedSlangPageTest : public PageTest
{
protected:
    // No assets override and no scripted service are installed, so the page reads the shipped
    // library and metadata. The first load is given up to 60 s.
    void SetUp() override
    {
        PageTest::SetUp();
        ProviderRegistry::install({});
        window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(new QWidget, window.get());
        column->addWidget(navigator);
        window->resize(1280, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        page = new SlangPage;
        navigator->push(page);
        ASSERT_TRUE(waitUntil([this] { return provider().isInitialized() && !provider().isLoading(); }, 60000));
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PageTest::TearDown();
    }
    SlangProvider &provider() { return ProviderRegistry::instance().slangProvider(); }
    QWidget *browser() const { return page->findChild<QWidget *>(QStringLiteral("browserContent")); }
    // Presses `name` in the browser and waits for the library to settle.
    void press(const QString &name, const std::function<bool()> &selected)
    {
        // The assertion names the button that the browser does not offer.
        auto *button = browser()->findChild<QAbstractButton *>(name);
        ASSERT_NE(button, nullptr) << name.toStdString() << " is not offered";
        button->click();
        // `selected` says the click took effect; the provider must also be done loading.
        ASSERT_TRUE(waitUntil([&] { return selected() && !provider().isLoading(); }, 20000));
        QCoreApplication::processEvents();
    }

    std::unique_ptr<QWidget> window;
    Navigator *navigator = nullptr;
    SlangPage *page = nullptr;
};

} // namespace

// Every show and season the shipped metadata lists is offered and opens on
// its guide; a season without slang rows says so on its slang tab.
TEST_F(ShippedSlangPageTest, EveryShippedSeasonIsOfferedAndOpensOnItsGuide)
{
    // The catalog is loaded straight from the import service so it can be compared with what the
    // page offers. Without a shipped catalog the test is skipped.
    const ShowSeasonCatalog catalog = await(SlangImportService::loadShowSeasonCatalog());
    if (catalog.isEmpty())
        GTEST_SKIP() << "no shows_metadata.json shipped under assets/shows";
    for (const QString &show : catalog.shows()) {
        SCOPED_TRACE(show.toStdString());
        auto *picker = browser()->findChild<QComboBox *>(QStringLiteral("showPicker"));
        const int index = picker->findText(show);
        ASSERT_GE(index, 0) << "the show is not offered";
        // Emitted by hand because picking an index in code does not emit activated.
        emit picker->activated(index);
        ASSERT_TRUE(waitUntil([&] { return provider().selectedShow() == show && !provider().isLoading(); }, 20000));
        QCoreApplication::processEvents();
        for (const int season : catalog.seasons(show)) {
            SCOPED_TRACE(season);
            press(QStringLiteral("seasonChip%1").arg(season), [&] { return provider().selectedSeason() == season; });
            const std::optional<ShowOverview> overview = await(SlangImportService::loadSeasonOverview(show, season));
            const QList<ShowTheme> themes = await(SlangImportService::loadSeasonThemes(show, season));
            // Every listed season must have an overview, at least one theme, or both.
            ASSERT_TRUE(overview || !themes.isEmpty()) << "a listed season without a guide";
            EXPECT_EQ(page->tabIndex(), 0) << "it opens on its guide";
            EXPECT_EQ(browser()->findChild<QWidget *>(QStringLiteral("overviewEmpty")), nullptr);
            if (overview) {
                EXPECT_EQ(labelTexts(browser(), QStringLiteral("summaryCardHeading")),
                          QStringList{SlangGuideText::seasonLabel(season)});
            }
            EXPECT_EQ(labelTexts(browser(), QStringLiteral("themeTitle")).size(), themes.size());

            press(QStringLiteral("tabButton2"), [this] { return page->tabIndex() == 2; });
            // A season whose provider has no episode numbers has no rows, so its slang tab must
            // show the season's empty note; otherwise it must show cards.
            if (provider().episodeNumbers().isEmpty()) {
                EXPECT_EQ(labelTexts(browser(), QStringLiteral("seasonSlangEmptyText")),
                          QStringList{QStringLiteral("本季暂无俚语条目")});
            } else {
                EXPECT_FALSE(browser()->findChildren<SlangCard *>().isEmpty());
            }
            press(QStringLiteral("tabButton0"), [this] { return page->tabIndex() == 0; });
        }
    }
}
