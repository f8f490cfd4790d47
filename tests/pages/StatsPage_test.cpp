/*
 * Tests the statistics page against a seeded database and a fake clock: the tiles, today panel,
 * progress bar and weekly chart it fills, how it keeps old values when a query fails, how holder
 * values reach it while it is open, the refresh that syncs before reloading, and the achievement
 * sheets it shows for pending unlocks. The fixture waits for the check-in holder to settle, and
 * start() opens the page and blocks until statsLoaded fires. Helpers read labels by object name
 * and collect the window's visible AchievementUnlockSheet children.
 */
#include "pages/StatsPage.h"

#include "core/Preferences.h"
#include "data/WordLists.h"
#include "pages/AchievementPage.h"
#include "pages/PageWindow.h"
#include "pages/stats/StatsParts.h"
#include "pages/stats/StatsProgressBar.h"
#include "pages/stats/WeeklyActivityChart.h"
#include "providers/CheckinProvider.h"
#include "providers/ReviewProvider.h"
#include "support/FakeClock.h"
#include "support/QueuedWork.h"
#include "widgets/AchievementUnlockSheet.h"

#include <QProgressBar>
#include <QPromise>

namespace {

class StatsPageTest : public PageWindowTest
{
protected:
    void SetUp() override
    {
        PageWindowTest::SetUp();
        // The check-in holder stores today's check-in when it is made; let it
        // finish first, so the page's first load sees a settled store.
        CheckinProvider &checkins = ProviderRegistry::instance().checkinProvider();
        ASSERT_TRUE(waitUntil([&] { return checkins.initialized(); }));
    }

    // The spy is connected before open() so that a statsLoaded emitted while the page first shows
    // is not missed.
    void start()
    {
        page = new StatsPage;
        QSignalSpy loaded(page, &StatsPage::statsLoaded);
        open(page);
        ASSERT_TRUE(waitUntil([&] { return loaded.count() >= 1; }));
    }
    // A tile's value sits in a label named after the key plus Count, such as learnedCount.
    QString tile(const QString &key) const { return text(key + QStringLiteral("Count")); }
    WeeklyActivityChart *chart() const { return find<WeeklyActivityChart>(QStringLiteral("weeklyChart")); }
    StatsProgressBar *progressBar() const { return find<StatsProgressBar>(QStringLiteral("statsProgressBar")); }
    // Only direct, visible children of the window count, so dismissed sheets that still exist drop
    // out.
    QList<AchievementUnlockSheet *> sheets() const
    {
        QList<AchievementUnlockSheet *> shown;
        for (QObject *child : window->children()) {
            if (auto *sheet = qobject_cast<AchievementUnlockSheet *>(child); sheet && sheet->isVisible())
                shown << sheet;
        }
        return shown;
    }
    // Inserts a word into the CET4_3 list with a definition built from its text; extra sets
    // further columns such as is_mastered or review_count, and the returned id is what getWordById
    // takes.
    qint64 addWord(const QString &text, const QVariantMap &extra = {})
    {
        return insertWord(text, QStringLiteral("n. %1").arg(text), QStringLiteral("CET4_3"), extra);
    }

    // Sunday, 5 May 2024: the week on the chart runs Monday to Sunday.
    FakeClock clock{QDateTime(QDate(2024, 5, 5), QTime(10, 0))};
    StatsPage *page = nullptr;
};

// An empty store: every count is 0, accuracy has one decimal place, and the streak is 1 because
// SetUp let today's check-in be stored.
TEST_F(StatsPageTest, ANewLearnerSeesZerosAndSevenStubs)
{
    start();
    EXPECT_EQ(tile(QStringLiteral("learned")), QStringLiteral("0"));
    EXPECT_EQ(tile(QStringLiteral("mastered")), QStringLiteral("0"));
    EXPECT_EQ(tile(QStringLiteral("accuracy")), QStringLiteral("0.0%"));
    EXPECT_EQ(tile(QStringLiteral("reviews")), QStringLiteral("0"));
    EXPECT_EQ(tile(QStringLiteral("streak")), QStringLiteral("1 天")) << "opening the app checked in today";
    EXPECT_EQ(tile(QStringLiteral("collection")), QStringLiteral("0"));
    EXPECT_EQ(text(QStringLiteral("masteredLabel")), QStringLiteral("已掌握"));
    EXPECT_EQ(text(QStringLiteral("todayTotal")), QStringLiteral("共 0 次"));
    for (const QString &box :
         {QStringLiteral("todayLearned"), QStringLiteral("todayMastered"), QStringLiteral("todayReviewed")})
        EXPECT_EQ(text(box), QStringLiteral("0")) << box.toStdString();
    EXPECT_EQ(text(QStringLiteral("progressCount")), QStringLiteral("0/0"));
    EXPECT_EQ(progressBar()->percentText(), QStringLiteral("0%"));
    EXPECT_EQ(text(QStringLiteral("miniToday")), QStringLiteral("0 词"));
    EXPECT_EQ(text(QStringLiteral("miniTests")), QStringLiteral("0 次"));
    EXPECT_EQ(text(QStringLiteral("miniTotal")), QStringLiteral("0 词"));

    // Seven days, each with value 0 drawn at the stub height of 4 so empty days still show a bar;
    // only the last day, today, is active.
    const QList<WeekDayActivity> &days = chart()->days();
    ASSERT_EQ(days.size(), 7);
    for (const WeekDayActivity &day : days) {
        EXPECT_EQ(day.value, 0);
        EXPECT_DOUBLE_EQ(day.barHeight, 4);
        EXPECT_EQ(day.active, day.today) << "only today is checked in";
    }
    EXPECT_TRUE(days.last().today);
    // Bar 6 is today's, drawn at the same stub height.
    EXPECT_DOUBLE_EQ(chart()->barRect(6).height(), 4);
    EXPECT_TRUE(sheets().isEmpty());
    EXPECT_FALSE(page->isRefreshing());
    EXPECT_FALSE(find(QStringLiteral("refreshIndicator"))->isVisible());
}

TEST_F(StatsPageTest, AWeekOfActivityFillsTheTodayPanelProgressAndChart)
{
    // Five words, one mastered with 7 reviews; daily stats for Wednesday (10, 0, 0), Saturday (2,
    // 1, 2) and today (3, 1, 4); and a check-in alone on Thursday.
    for (int i = 0; i < 4; ++i)
        addWord(QStringLiteral("w%1").arg(i));
    addWord(QStringLiteral("kept"), {{QStringLiteral("is_mastered"), 1}, {QStringLiteral("review_count"), 7}});
    await(DailyRecords::upsertDailyStat(QStringLiteral("2024-05-01"), 10, 0, 0));
    await(DailyRecords::upsertDailyStat(QStringLiteral("2024-05-04"), 2, 1, 2));
    await(DailyRecords::upsertDailyStat(QStringLiteral("2024-05-05"), 3, 1, 4));
    await(DailyRecords::upsertCheckin(QStringLiteral("2024-05-02"), 1));
    start();

    EXPECT_EQ(tile(QStringLiteral("mastered")), QStringLiteral("1"));
    EXPECT_EQ(tile(QStringLiteral("reviews")), QStringLiteral("7"));
    // Today's total is 3 + 1 + 4 = 8, the sum of today's three stat columns.
    EXPECT_EQ(text(QStringLiteral("todayTotal")), QStringLiteral("共 8 次"));
    EXPECT_EQ(text(QStringLiteral("todayLearned")), QStringLiteral("3"));
    EXPECT_EQ(text(QStringLiteral("todayMastered")), QStringLiteral("1"));
    EXPECT_EQ(text(QStringLiteral("todayReviewed")), QStringLiteral("4"));
    EXPECT_EQ(text(QStringLiteral("miniToday")), QStringLiteral("3 词")) << "the same count as 新学";
    EXPECT_EQ(text(QStringLiteral("miniTotal")), QStringLiteral("5 词"));
    EXPECT_EQ(text(QStringLiteral("progressCount")), QStringLiteral("0/5"));

    const QList<WeekDayActivity> &days = chart()->days();
    // Mon 29 Apr … Sun 5 May.
    EXPECT_EQ(days.at(2).value, 10);
    // Heights follow the values: Wednesday's 10 gives 40 and Saturday's 2 + 1 + 2 = 5 gives 20, so
    // 4 pixels per unit with this data.
    EXPECT_DOUBLE_EQ(chart()->barRect(2).height(), 40);
    EXPECT_DOUBLE_EQ(chart()->barRect(5).height(), 20);
    // Thursday has a check-in but no stats, so it is active at the stub height.
    EXPECT_TRUE(days.at(3).active) << "a check-in without activity";
    EXPECT_DOUBLE_EQ(days.at(3).barHeight, 4);
    // Monday has neither stats nor a check-in.
    EXPECT_FALSE(days.at(0).active);
    // Today's value is the 8 from the today panel.
    EXPECT_EQ(days.at(6).value, 8);
}

// After a first load another mastered word is added and daily_stats is dropped, so the next load
// fails; the labels and the snapshot must still show the first load's totals.
TEST_F(StatsPageTest, AFailingQueryKeepsThePreviousValues)
{
    addWord(QStringLiteral("apple"), {{QStringLiteral("is_mastered"), 1}});
    start();
    ASSERT_EQ(text(QStringLiteral("miniTotal")), QStringLiteral("1 词"));
    addWord(QStringLiteral("pear"), {{QStringLiteral("is_mastered"), 1}});
    execute(QStringLiteral("DROP TABLE daily_stats"));

    // loadStats is awaited directly, without going through a refresh.
    await(page->loadStats());
    EXPECT_EQ(text(QStringLiteral("miniTotal")), QStringLiteral("1 词"));
    EXPECT_EQ(tile(QStringLiteral("mastered")), QStringLiteral("1"));
    EXPECT_EQ(page->snapshot().wordTotal, 1);
}

TEST_F(StatsPageTest, TodaysWordsAgreeWithTodaysNewWords)
{
    await(words().initStats());
    // Five words learned on the study page today, none reviewed yet.
    for (int i = 0; i < 5; ++i) {
        const std::optional<Word> word = await(WordLists::getWordById(addWord(QStringLiteral("new%1").arg(i))));
        ASSERT_TRUE(word);
        await(words().markAsRemembered(*word));
    }
    // The holder's write of today's stats can lag behind, so the page is opened only once today's
    // learned count reads 5.
    ASSERT_TRUE(waitUntil([] { return await(DailyRecords::getTodayStats()).learned == 5; }));
    start();
    EXPECT_EQ(text(QStringLiteral("todayLearned")), QStringLiteral("5"));
    EXPECT_EQ(text(QStringLiteral("miniToday")), QStringLiteral("5 词"));
}

// Reviewing remembers words behind the study holder's back; the page counts
// them all the same, mastered words among the learned ones.
TEST_F(StatsPageTest, TheLearnedTileCountsWordsRememberedElsewhereAndMasteredOnes)
{
    await(words().initStats());
    ReviewProvider review;
    for (const QString &text : {QStringLiteral("apple"), QStringLiteral("pear")})
        await(review.addWordToReview(*await(WordLists::getWordById(addWord(text)))));
    await(words().markAsMastered(*await(WordLists::getWordById(addWord(QStringLiteral("plum"))))));
    // The holder itself counts one learned word here, so the tile's 3 cannot come from the holder
    // alone.
    ASSERT_EQ(words().learnedCount(), 1);

    start();
    ASSERT_TRUE(waitUntil([&] { return tile(QStringLiteral("learned")) == QStringLiteral("3"); }))
        << tile(QStringLiteral("learned")).toStdString();
    EXPECT_EQ(tile(QStringLiteral("mastered")), QStringLiteral("1"));
    EXPECT_EQ(text(QStringLiteral("progressCount")), QStringLiteral("3/3"));
    EXPECT_EQ(progressBar()->percentText(), QStringLiteral("100%"));
    EXPECT_EQ(text(QStringLiteral("todayMastered")), QStringLiteral("1"));
    EXPECT_EQ(text(QStringLiteral("todayLearned")), QStringLiteral("0")) << "mastering is not learning today";
}

// An achievement earned outside the counted actions is stored when the page
// opens and announced once: at this opening when the check is done before the
// first paint, else at the next, as any unlock made while the page is open.
TEST_F(StatsPageTest, AnAchievementEarnedElsewhereIsStoredAndAnnouncedOnce)
{
    await(words().initStats());
    ReviewProvider review;
    await(review.addWordToReview(*await(WordLists::getWordById(addWord(QStringLiteral("apple"))))));
    ASSERT_TRUE(Preferences::instance().get(PrefKeys::achievementsUnlocked).isEmpty());

    QStringList announced;
    // Records and dismisses each visible sheet, so every announcement is counted exactly once.
    auto takeSheets = [&] {
        for (AchievementUnlockSheet *sheet : sheets()) {
            announced << sheet->definition().id;
            sheet->dismiss();
        }
    };
    start();
    // The check ends either before the first paint (announced now) or after
    // it (kept for the next opening).
    ASSERT_TRUE(waitUntil([&] {
        takeSheets();
        // Ends once the unlock is either announced or waiting in the holder's newlyUnlocked list.
        return !announced.isEmpty() || !words().newlyUnlocked().isEmpty();
    }));
    // Whichever way the check ended, the unlock is already stored in the preferences.
    EXPECT_EQ(Preferences::instance().get(PrefKeys::achievementsUnlocked), QStringList{QStringLiteral("first_word")});

    // Pops the page, pushes a fresh one and waits until it is visible.
    auto reopen = [&] {
        navigator->back();
        page = new StatsPage;
        navigator->push(page);
        return waitUntil([&] { return page->isVisible(); });
    };
    // Not announced at the first opening, so the second opening must show exactly one sheet.
    if (announced.isEmpty()) {
        ASSERT_TRUE(reopen());
        ASSERT_TRUE(waitUntil([&] { return sheets().size() == 1; }));
        takeSheets();
    }
    ASSERT_TRUE(reopen());
    finishDatabaseWork();
    // A last opening, after all database work has run, must show no sheet within 500 ms.
    EXPECT_FALSE(waitUntil([&] { return !sheets().isEmpty(); }, 500)) << "announced again";
    takeSheets();
    EXPECT_EQ(announced, QStringList{QStringLiteral("first_word")});
    EXPECT_TRUE(words().newlyUnlocked().isEmpty());
}

TEST_F(StatsPageTest, HolderValuesFollowLive)
{
    await(words().initStats());
    const qint64 apple = addWord(QStringLiteral("apple"));
    start();

    words().recordTestResult(true);
    words().recordTestResult(false);
    words().recordTestResult(true);
    // Two right out of three gives 2/3 = 66.7%, shown straight away with no reload.
    EXPECT_EQ(tile(QStringLiteral("accuracy")), QStringLiteral("66.7%"));
    EXPECT_EQ(text(QStringLiteral("miniTests")), QStringLiteral("3 次"));

    const std::optional<Word> word = await(WordLists::getWordById(apple));
    ASSERT_TRUE(word);
    await(words().addToWordBook(*word));
    EXPECT_EQ(tile(QStringLiteral("collection")), QStringLiteral("1"));
    await(words().markAsRemembered(*word));
    EXPECT_EQ(tile(QStringLiteral("learned")), QStringLiteral("1"));
    EXPECT_EQ(text(QStringLiteral("progressCount")), QStringLiteral("1/1"));
    EXPECT_EQ(progressBar()->percentText(), QStringLiteral("100%"));

    // A stored streak of 6 reaches the tile once the check-in holder is initialised again.
    await(DailyRecords::upsertCheckin(QStringLiteral("2024-05-05"), 6));
    await(ProviderRegistry::instance().checkinProvider().init());
    EXPECT_EQ(tile(QStringLiteral("streak")), QStringLiteral("6 天"));
}

TEST_F(StatsPageTest, RefreshSyncsFirstThenReloadsWithTheIndicatorUntilBoth)
{
    addWord(QStringLiteral("apple"));
    start();
    QList<QString> steps;
    // The sync action returns the future of a promise the test finishes by hand, which holds the
    // reload back until then.
    auto sync = std::make_shared<QPromise<void>>();
    page->setSyncAction([&steps, sync] {
        steps << QStringLiteral("sync");
        sync->start();
        return sync->future();
    });
    QObject::connect(page, &StatsPage::statsLoaded, page, [&steps] { steps << QStringLiteral("loaded"); });

    page->setFocus();
    // F5 starts a refresh: the sync runs at once and the indicator appears.
    QTest::keyClick(page, Qt::Key_F5);
    EXPECT_EQ(steps, QList<QString>{QStringLiteral("sync")});
    EXPECT_TRUE(page->isRefreshing());
    EXPECT_TRUE(find(QStringLiteral("refreshIndicator"))->isVisible());
    // A word added while the sync is pending must stay off the page, even after the database work
    // has run.
    addWord(QStringLiteral("pear"));
    finishDatabaseWork();
    EXPECT_EQ(text(QStringLiteral("miniTotal")), QStringLiteral("1 词")) << "no reload before the sync is done";

    // Finishing the sync lets the reload run; refreshing ends only after statsLoaded, which is why
    // loaded follows sync in steps.
    sync->finish();
    ASSERT_TRUE(waitUntil([&] { return !page->isRefreshing(); }));
    EXPECT_EQ(steps, (QList<QString>{QStringLiteral("sync"), QStringLiteral("loaded")}));
    EXPECT_EQ(text(QStringLiteral("miniTotal")), QStringLiteral("2 词"));
    EXPECT_FALSE(find(QStringLiteral("refreshIndicator"))->isVisible());
}

TEST_F(StatsPageTest, TheRefreshButtonRunsTheSkippedSyncAndReloads)
{
    // No sync action is set here; the button still reloads and emits refreshFinished once, and the
    // word added after the first load then shows.
    start();
    addWord(QStringLiteral("apple"));
    QSignalSpy finished(page, &StatsPage::refreshFinished);
    click(QStringLiteral("refreshButton"));
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(text(QStringLiteral("miniTotal")), QStringLiteral("1 词"));
}

TEST_F(StatsPageTest, PendingUnlocksOpenOneSheetEachOnceTheLaterOnTop)
{
    // Remembering a word and then passing a test leave first_word and then first_test pending,
    // each waited for in turn.
    await(words().initStats());
    const qint64 apple = addWord(QStringLiteral("apple"));
    const std::optional<Word> word = await(WordLists::getWordById(apple));
    await(words().markAsRemembered(*word));
    ASSERT_TRUE(waitUntil([&] { return words().newlyUnlocked().size() == 1; }));
    words().recordTestResult(true);
    ASSERT_TRUE(waitUntil([&] { return words().newlyUnlocked().size() == 2; }));

    start();
    ASSERT_TRUE(waitUntil([&] { return sheets().size() == 2; }));
    // One sheet per unlock, in unlock order, so the later one is the window's last child.
    EXPECT_EQ(sheets().at(0)->definition().id, QStringLiteral("first_word"));
    EXPECT_EQ(sheets().at(1)->definition().id, QStringLiteral("first_test"));
    // Showing the sheets clears the pending list, so opening the page again must show none.
    EXPECT_TRUE(words().newlyUnlocked().isEmpty());
    for (AchievementUnlockSheet *sheet : sheets())
        sheet->dismiss();

    navigator->back();
    page = new StatsPage;
    navigator->push(page);
    ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }));
    finishDatabaseWork();
    EXPECT_TRUE(sheets().isEmpty()) << "announced again on reopening";
}

// The cards belong to the page: leaving it does not leave them over the next one.
TEST_F(StatsPageTest, LeavingThePageTakesItsUnlockCardsAlong)
{
    // The sheet is a child of the window rather than the page, so the test waits for it to go once
    // the page is popped.
    await(words().initStats());
    words().recordTestResult(true);
    ASSERT_TRUE(waitUntil([&] { return words().newlyUnlocked().size() == 1; }));
    start();
    ASSERT_TRUE(waitUntil([&] { return sheets().size() == 1; }));
    navigator->back();
    ASSERT_NE(navigator->currentPage(), page);
    EXPECT_TRUE(waitUntil([&] { return sheets().isEmpty(); }, 1000));
}

TEST_F(StatsPageTest, TheBannerOpensTheAchievementsAndTheMasteredTileItsList)
{
    start();
    // The banner pushes an AchievementPage.
    click(QStringLiteral("achievementBanner"));
    EXPECT_NE(qobject_cast<AchievementPage *>(navigator->currentPage()), nullptr);
    navigator->back();
    ASSERT_TRUE(waitUntil([&] { return navigator->currentPage() == page; }));
    // Only the mastered tile reacts.
    click(QStringLiteral("learnedTile"));
    EXPECT_EQ(navigator->currentPage(), page);
    click(QStringLiteral("masteredTile"));
    EXPECT_NE(navigator->currentPage(), page);
}

TEST_F(StatsPageTest, TheTipsAreShown)
{
    // Only two tips are checked, each by a substring of its label.
    start();
    EXPECT_TRUE(text(QStringLiteral("tip0")).contains(QStringLiteral("分散学习：")));
    EXPECT_TRUE(text(QStringLiteral("tip3")).contains(QStringLiteral("连续签到可获得额外成就奖励")));
}

} // namespace
