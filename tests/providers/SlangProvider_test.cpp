/*
 * Tests for SlangProvider, driven through its futures with await, on a fresh environment per test
 * whose asset and local data folders the tests fill with season files, show guides, a handbook and
 * nested local episode files. Each test checks what initialize leaves selected and stored, then
 * how selectShow, selectSeason and selectEpisode cascade, which changed signals they emit and when
 * isLoading clears. HoldingSlangDatabase replaces the database singleton so a test can hold chosen
 * listings open and release them in a chosen order, or make counts and show lists fail. The
 * fixture's TearDown resets that singleton, so a swap only lasts one test.
 */
#include "providers/SlangProvider.h"

#include "core/Preferences.h"
#include "services/SlangDatabaseService.h"
#include "services/SlangImportService.h"
#include "support/ConsoleLog.h"
#include "support/ParamName.h"
#include "support/TestEnv.h"
#include "utils/FutureWatch.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPromise>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Parent folders are made first because QFile will not create missing directories. ASSERT_TRUE
// here only returns from this helper, but it still marks the calling test as failed.
void writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(text);
}

// Only the fields the tests compare are set; the fixed non-empty meaning keeps each row a filled
// entry.
Slang row(const QString &show, int season, int episode, const QString &phrase)
{
    Slang slang;
    slang.showName = show;
    slang.season = season;
    slang.episode = episode;
    slang.phrase = phrase;
    slang.meaning = QStringLiteral("释义");
    return slang;
}

// Sorted so that checks ignore the order in which the provider hands rows back.
QStringList phrases(const QList<Slang> &slangs)
{
    QStringList list;
    for (const Slang &slang : slangs)
        list.append(slang.phrase);
    list.sort();
    return list;
}

// The show of the built-in sample rows, as SlangSampleRowsTest asserts.
const QString tbbt = QStringLiteral("The Big Bang Theory");

// Two shows the table lacks and one it shares; seasons 1 and 2 of "Alpha".
const QByteArray metadata = R"({"shows": [
  {"name": "Wednesday", "quotes": [{"text_en": "I act as if I don't care.", "episode": 2}],
   "seasons": [{"season": 1, "overview": {"year": "2022", "summary": "寄宿学校"},
                "themes": [{"theme": "孤独", "details": "局外人"}]}]},
  {"name": "Alpha", "seasons": [{"season": 2, "overview": {"year": "2002"}},
                                {"season": 1, "overview": {"year": "2001"},
                                 "character_relations": {"show_name": "Alpha", "season": 1,
                                   "characters": [{"character_name": "Ann", "role": "主角"}]}}]},
  {"name": "Bones", "seasons": [{"season": 4, "overview": {"year": "2008"}}]}
]})";

// The real database, except for the listings a test holds back: a held call
// answers once the test releases it.
class HoldingSlangDatabase : public SlangDatabaseService
{
public:
    QFuture<QList<int>> getSeasons(const QString &showName) override
    {
        // Held listings are keyed by show name, so a later releaseSeasons must pass the same name.
        if (heldShows.contains(showName))
            return hold(m_seasons, showName);
        return SlangDatabaseService::getSeasons(showName);
    }
    QFuture<QList<Slang>> getSlangs(const std::optional<QString> &showName, std::optional<int> season,
                                    std::optional<int> episode) override
    {
        // Only calls with an episode can be held, keyed by the episode as a decimal string; show
        // and season play no part in the key.
        if (episode && heldEpisodes.contains(*episode))
            return hold(m_slangs, QString::number(*episode));
        return SlangDatabaseService::getSlangs(showName, season, episode);
    }
    QFuture<int> getSlangCount() override
    {
        // Fails the next failingCounts calls, then delegates: with 2, the first two calls fail
        // with "disk gone", which the tests look for in the log, and the third reads the table.
        if (failingCounts > 0) {
            --failingCounts;
            return failedFuture<int>(QStringLiteral("disk gone"));
        }
        return SlangDatabaseService::getSlangCount();
    }
    QFuture<QStringList> getShowNames() override
    {
        // Fails every call for as long as the flag is set.
        if (failShowNames)
            return failedFuture<QStringList>(QStringLiteral("no show list"));
        return SlangDatabaseService::getShowNames();
    }

    // Each release must match an earlier hold with the same key, or the test fails.
    void releaseSeasons(const QString &show, const QList<int> &seasons) { release(m_seasons, show, seasons); }
    void releaseSlangs(int episode, const QList<Slang> &rows) { release(m_slangs, QString::number(episode), rows); }

    QStringList heldShows;
    QList<int> heldEpisodes;
    int failingCounts = 0;
    bool failShowNames = false;

private:
    // The shared pointer keeps each promise alive from hold until release, since the QHash holds
    // only copies of the pointer.
    template <typename T> using Held = QHash<QString, std::shared_ptr<QPromise<T>>>;

    template <typename T> static QFuture<T> hold(Held<T> &held, const QString &key)
    {
        auto promise = std::make_shared<QPromise<T>>();
        // Started, so the future counts as running until it is released. Holding the same key
        // twice drops the earlier promise from the table, and it can no longer be released.
        promise->start();
        held.insert(key, promise);
        return promise->future();
    }
    template <typename T> static void release(Held<T> &held, const QString &key, const T &value)
    {
        // take removes the entry, so a key is released at most once; finish after addResult
        // completes the future and lets the provider's continuations run.
        const auto promise = held.take(key);
        ASSERT_TRUE(promise) << "nothing held for " << qPrintable(key);
        promise->addResult(value);
        promise->finish();
    }

    Held<QList<int>> m_seasons;
    Held<QList<Slang>> m_slangs;
};

class SlangProviderTest : public EnvTest
{
protected:
    void SetUp() override
    {
        assets = QDir(env.root()).filePath(QStringLiteral("assets"));
        // One unrelated file keeps the import from falling back to the built-in list.
        writeFile(asset(QStringLiteral("slang_data/readme.txt")), "");
        env.setAssetsRoot(assets);
        local = QDir(env.root()).filePath(QStringLiteral("local"));
        // The local folder starts empty; tests add nested show, season and episode folders under
        // it.
        Preferences::instance().set(PrefKeys::localDataDir, local);
    }
    // Drops the pointer to the holding database, which m_holding destroys along with the fixture
    // after this runs.
    void TearDown() override { SlangDatabaseService::setInstance(nullptr); }

    QString asset(const QString &relative) const { return QDir(assets).filePath(relative); }
    void writeSeasonFile(const QString &show, int season, const QByteArray &text)
    {
        // For example ("Friends", 2) writes slang_data/Friends_S02.json; the season is padded to
        // two digits.
        writeFile(asset(QStringLiteral("slang_data/%1_S%2.json").arg(show).arg(season, 2, 10, QLatin1Char('0'))), text);
    }
    void writeMetadata(const QByteArray &text) { writeFile(asset(QStringLiteral("shows/shows_metadata.json")), text); }
    // Both helpers go through the current instance, so after useHoldingDatabase they pass through
    // the holding one.
    void insert(const QList<Slang> &rows) { await(SlangDatabaseService::instance().insertSlangs(rows)); }
    QList<Slang> stored() { return await(SlangDatabaseService::instance().getSlangs()); }
    // Rows inserted before the swap stay readable through the new instance, which the
    // stale-selection tests rely on.
    HoldingSlangDatabase &useHoldingDatabase()
    {
        m_holding = std::make_unique<HoldingSlangDatabase>();
        SlangDatabaseService::setInstance(m_holding.get());
        return *m_holding;
    }

    QString assets;
    QString local;
    SlangProvider provider;

private:
    std::unique_ptr<HoldingSlangDatabase> m_holding;
};

// Episodes 1 and 3 with no 2, so the tests can see that episode numbers come from the file and
// keep the gap.
const QByteArray twoEpisodes = R"([
  {"episode": 1, "title": "One", "slang_and_phrases": [{"phrase": "chill"}, {"phrase": "vibe"}]},
  {"episode": 3, "title": "Three", "slang_and_phrases": [{"phrase": "no cap"}]}
])";

} // namespace

// With no id set, the rows stay unsaved values until the provider stores them.
TEST(SlangSampleRowsTest, ThreeFilledRowsOfOneShowInTwoEpisodes)
{
    const QList<Slang> rows = SlangProvider::sampleRows();
    ASSERT_EQ(rows.size(), 3);
    for (const Slang &slang : rows) {
        EXPECT_EQ(slang.showName, tbbt);
        EXPECT_EQ(slang.season, 1);
        EXPECT_FALSE(slang.id.has_value());
        // Optional notes count as empty when absent, so they must be present as well as non-blank.
        for (const QString &text : {slang.episodeTitle, slang.episodePlot, slang.phrase, slang.meaning, slang.context,
                                    slang.cultureNote.value_or(QString()), slang.characterIntro.value_or(QString())})
            EXPECT_FALSE(text.trimmed().isEmpty()) << qPrintable(slang.phrase);
    }
    EXPECT_EQ(rows.at(0).episode, 1);
    EXPECT_EQ(rows.at(1).episode, 1);
    EXPECT_EQ(rows.at(2).episode, 2);
    // The first two rows share episode 1, so they must share its title and plot while differing in
    // phrase.
    EXPECT_EQ(rows.at(0).episodeTitle, rows.at(1).episodeTitle);
    EXPECT_EQ(rows.at(0).episodePlot, rows.at(1).episodePlot);
    EXPECT_NE(rows.at(0).phrase, rows.at(1).phrase);
}

TEST_F(SlangProviderTest, AnEmptyWorldEndsWithTheSampleRowsAndTheFirstSelection)
{
    ConsoleLog log;
    QSignalSpy spy(&provider, &SlangProvider::changed);
    await(provider.initialize());

    EXPECT_TRUE(log.contains(QStringLiteral("Added test data: 3 slangs")));
    EXPECT_TRUE(provider.isInitialized());
    EXPECT_FALSE(provider.isLoading());
    // At least two, as the provider notifies several times during a run.
    EXPECT_GE(spy.count(), 2);
    EXPECT_EQ(provider.showNames(), QStringList{tbbt});
    EXPECT_EQ(provider.selectedShow(), tbbt);
    EXPECT_EQ(provider.seasonNumbers(), QList<int>{1});
    EXPECT_EQ(provider.selectedSeason(), 1);
    // Episodes 1 and 2 come from the sample rows; episode 1 is selected, so its two rows are
    // current.
    EXPECT_EQ(provider.episodeNumbers(), (QList<int>{1, 2}));
    EXPECT_EQ(provider.selectedEpisode(), 1);
    ASSERT_EQ(provider.currentSlangs().size(), 2);
    EXPECT_EQ(stored().size(), 3);
    // The first run sets the local-import flag even though it found no local folder.
    EXPECT_TRUE(Preferences::instance().get(PrefKeys::slangDirImportV1));

    // Once done, a later call does nothing.
    spy.clear();
    // The provider is already initialized: no signal and no second sample insert.
    await(provider.initialize());
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(log.count(QStringLiteral("Added test data")), 1);
}

TEST_F(SlangProviderTest, ShippedRowsKeepTheSampleRowsOut)
{
    // One shipped season file is enough to keep the sample rows out; season 2 comes from the file
    // name and the episodes from its JSON.
    writeSeasonFile(QStringLiteral("Friends"), 2, twoEpisodes);
    ConsoleLog log;
    await(provider.initialize());
    EXPECT_FALSE(log.contains(QStringLiteral("Added test data")));
    EXPECT_EQ(provider.showNames(), QStringList{QStringLiteral("Friends")});
    EXPECT_EQ(provider.selectedSeason(), 2);
    EXPECT_EQ(provider.episodeNumbers(), (QList<int>{1, 3}));
    EXPECT_EQ(phrases(provider.currentSlangs()), (QStringList{QStringLiteral("chill"), QStringLiteral("vibe")}));
}

namespace {

struct LocalImportCase
{
    // flag is the preference before initialize, rowsBefore the rows stored before it, and imports
    // whether "Reacher" should then be offered.
    const char *name;
    bool flag;
    int rowsBefore;
    bool imports;
};

// The local folder is skipped only when the flag is set and the table holds at least 20 rows; 19
// rows with the flag still import, and no flag always imports.
const LocalImportCase localImportCases[] = {
    {"FlagAndTwentyRowsSkip", true, 20, false},
    {"FlagAndNineteenRowsImport", true, 19, true},
    {"NoFlagAndTwentyRowsImport", false, 20, true},
    {"NoFlagAndEmptyTableImport", false, 0, true},
};

class SlangLocalImportTest : public SlangProviderTest, public ::testing::WithParamInterface<LocalImportCase>
{
};

} // namespace

TEST_P(SlangLocalImportTest, TheLocalFolderIsSkippedOnlyWithTheFlagAndTwentyRows)
{
    const LocalImportCase &c = GetParam();
    QList<Slang> before;
    for (int i = 0; i < c.rowsBefore; ++i)
        before.append(row(QStringLiteral("Pre"), 1, 1, QStringLiteral("phrase %1").arg(i)));
    insert(before);
    Preferences::instance().set(PrefKeys::slangDirImportV1, c.flag);
    // The lower-case "reacher" folder is expected to show up as the show "Reacher".
    writeFile(QDir(local).filePath(QStringLiteral("aword/word/reacher/season01/episode02/slang_and_phrases.json")),
              R"({"title": "Local", "slang_and_phrases": [{"phrase": "local one"}]})");

    await(provider.initialize());
    EXPECT_EQ(provider.showNames().contains(QStringLiteral("Reacher")), c.imports);
    // Whether or not it imported, the run leaves the flag set.
    EXPECT_TRUE(Preferences::instance().get(PrefKeys::slangDirImportV1));
}

INSTANTIATE_TEST_SUITE_P(Rule, SlangLocalImportTest, ::testing::ValuesIn(localImportCases), ParamName());

TEST_F(SlangProviderTest, TheSecondaryFolderIsReadOnlyWhenThePrimaryGaveNothing)
{
    const QByteArray episode = R"({"slang_and_phrases": [{"phrase": "from here"}]})";
    // The first run finds only the word/slang folder, so it imports Bones and adds no sample rows.
    writeFile(QDir(local).filePath(QStringLiteral("word/slang/bones/season01/episode01/slang_and_phrases.json")),
              episode);
    await(provider.initialize());
    EXPECT_EQ(provider.showNames(), QStringList{QStringLiteral("Bones")}) << "no sample rows either";

    SlangProvider second;
    writeFile(QDir(local).filePath(QStringLiteral("aword/word/reacher/season01/episode01/slang_and_phrases.json")),
              episode);
    writeFile(QDir(local).filePath(QStringLiteral("word/slang/landman/season01/episode01/slang_and_phrases.json")),
              episode);
    // This time the aword/word folder holds Reacher, so Landman under word/slang is not read. The
    // flag set by the first run does not stop the import, as the table holds just one row, below
    // 20.
    await(second.initialize());
    EXPECT_EQ(second.showNames(), (QStringList{QStringLiteral("Bones"), QStringLiteral("Reacher")}));
}

// Every show and season the show guides know is offered, also without rows:
// table shows first (ascending), then the guides' other shows in their order.
TEST_F(SlangProviderTest, TableShowsComeSortedThenCatalogueOnlyShowsInCatalogueOrder)
{
    // Alpha has rows only in seasons 3 and 2; the catalogue lists Alpha seasons 2 and 1.
    insert({row(QStringLiteral("Zeta"), 1, 1, QStringLiteral("z")),
            row(QStringLiteral("Alpha"), 3, 1, QStringLiteral("a")),
            row(QStringLiteral("Alpha"), 2, 5, QStringLiteral("b"))});
    writeMetadata(metadata);
    await(provider.initialize());

    // Alpha, already in the table, is not listed again among the catalogue shows.
    EXPECT_EQ(provider.showNames(),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("Zeta"), QStringLiteral("Wednesday"),
                           QStringLiteral("Bones")}));
    // Seasons 2 and 3 from the table, 2 and 1 from the catalogue: merged,
    // sorted and without the duplicate; the catalogue-only season comes first.
    EXPECT_EQ(provider.seasonNumbers(), (QList<int>{1, 2, 3}));
    // Season 1 is selected though no rows exist for it, so no episode is chosen and the guides
    // come from catalogue season 1.
    EXPECT_EQ(provider.selectedSeason(), 1);
    EXPECT_TRUE(provider.episodeNumbers().isEmpty());
    EXPECT_FALSE(provider.selectedEpisode().has_value());
    EXPECT_TRUE(provider.currentSlangs().isEmpty());
    ASSERT_TRUE(provider.seasonOverview().has_value());
    EXPECT_EQ(provider.seasonOverview()->year, QStringLiteral("2001"));
    ASSERT_TRUE(provider.seasonRelations().has_value());
    EXPECT_EQ(provider.seasonRelations()->characters.first().characterName, QStringLiteral("Ann"));

    await(provider.selectSeason(2));
    // The single episode of season 2 is selected on its own.
    EXPECT_EQ(provider.episodeNumbers(), QList<int>{5});
    EXPECT_EQ(provider.selectedEpisode(), 5);
    EXPECT_EQ(phrases(provider.currentSlangs()), QStringList{QStringLiteral("b")});
    EXPECT_EQ(provider.seasonOverview()->year, QStringLiteral("2002"));
    EXPECT_FALSE(provider.seasonRelations().has_value()) << "season 2 has none";

    await(provider.selectSeason(3));
    EXPECT_EQ(provider.episodeNumbers(), QList<int>{1});
    EXPECT_EQ(phrases(provider.currentSlangs()), QStringList{QStringLiteral("a")});
    // Rows without a guide still load; the overview is simply absent.
    EXPECT_FALSE(provider.seasonOverview().has_value()) << "season 3 has no guide";
}

TEST_F(SlangProviderTest, AShowKnownOnlyToTheCatalogueHasGuidesButNoRows)
{
    writeMetadata(metadata);
    insert({row(tbbt, 1, 1, QStringLiteral("x"))});
    await(provider.initialize());
    EXPECT_EQ(provider.showNames(),
              (QStringList{tbbt, QStringLiteral("Wednesday"), QStringLiteral("Alpha"), QStringLiteral("Bones")}));
    await(provider.selectShow(QStringLiteral("Wednesday")));

    EXPECT_EQ(provider.selectedShow(), QStringLiteral("Wednesday"));
    EXPECT_EQ(provider.seasonNumbers(), QList<int>{1});
    EXPECT_EQ(provider.selectedSeason(), 1);
    EXPECT_TRUE(provider.episodeNumbers().isEmpty());
    EXPECT_TRUE(provider.currentSlangs().isEmpty());
    ASSERT_TRUE(provider.seasonOverview().has_value());
    EXPECT_EQ(provider.seasonOverview()->summary, QStringLiteral("寄宿学校"));
    ASSERT_EQ(provider.seasonThemes().size(), 1);
    EXPECT_EQ(provider.seasonThemes().first().theme, QStringLiteral("孤独"));
    ASSERT_EQ(provider.seasonQuotes().size(), 1);
    // The quote is kept at show level in the catalogue and still appears among the season's
    // quotes, keeping its episode 2.
    EXPECT_EQ(provider.seasonQuotes().first().episode, 2);
    EXPECT_FALSE(provider.isLoading());
}

TEST_F(SlangProviderTest, AHandbookOnlyShowSelectsSeasonOneAndEpisodeZero)
{
    // The handbook's bold phrases are expected without their ** markers, under season 1 and
    // episode 0.
    writeFile(asset(QStringLiteral("slang_data/slang_handbook.md")),
              "# 手册\n\n## 1. Friends《老友记》\n| 短语 | 含义 | 场景 |\n|---|---|---|\n"
              "| **how you doin'** | 你好吗 | 搭讪 |\n| **my bad** | 我的错 | 道歉 |\n");
    await(provider.initialize());
    ASSERT_FALSE(provider.showNames().isEmpty());
    EXPECT_EQ(provider.selectedShow(), provider.showNames().first());
    EXPECT_EQ(provider.seasonNumbers(), QList<int>{1});
    EXPECT_EQ(provider.episodeNumbers(), QList<int>{0});
    EXPECT_EQ(provider.selectedEpisode(), 0);
    EXPECT_EQ(phrases(provider.currentSlangs()),
              (QStringList{QStringLiteral("how you doin'"), QStringLiteral("my bad")}));
}

TEST_F(SlangProviderTest, OneShowSelectionNotifiesSixTimesAndEndsNotLoading)
{
    writeSeasonFile(QStringLiteral("Friends"), 2, twoEpisodes);
    await(provider.initialize());
    QList<bool> loading;
    QObject::connect(&provider, &SlangProvider::changed, &provider, [&] { loading.append(provider.isLoading()); });
    await(provider.selectShow(QStringLiteral("Friends")));
    // A show change emits six signals: three while loading, then three after loading clears.
    EXPECT_EQ(loading, (QList<bool>{true, true, true, false, false, false}));

    loading.clear();
    await(provider.selectEpisode(3));
    // An episode change emits one signal as loading starts and one as it ends.
    EXPECT_EQ(loading, (QList<bool>{true, false}));
    EXPECT_EQ(phrases(provider.currentSlangs()), QStringList{QStringLiteral("no cap")});

    loading.clear();
    // An episode with no rows is still selected, and the list comes back empty.
    await(provider.selectEpisode(9));
    EXPECT_EQ(provider.selectedEpisode(), 9);
    EXPECT_TRUE(provider.currentSlangs().isEmpty());
}

TEST_F(SlangProviderTest, ASeasonWithoutASelectedShowOnlyClearsTheEpisode)
{
    QSignalSpy spy(&provider, &SlangProvider::changed);
    // With no show selected, nothing is listed: two signals, the season is stored and the episode
    // cleared.
    await(provider.selectSeason(4));
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(provider.selectedSeason(), 4);
    EXPECT_FALSE(provider.selectedEpisode().has_value());
    EXPECT_FALSE(provider.isLoading());
}

TEST_F(SlangProviderTest, AFailingGuideIsLoggedAndTheOthersStillLoad)
{
    // The text "many" for episode_count makes only the overview fail; the themes, the quote and
    // the rows still load.
    writeMetadata(R"({"shows": [{"name": "Friends", "quotes": [{"text_en": "Pivot!"}],
        "seasons": [{"season": 2, "overview": {"episode_count": "many"}, "themes": [{"theme": "友情"}]}]}]})");
    writeSeasonFile(QStringLiteral("Friends"), 2, twoEpisodes);
    ConsoleLog log;
    await(provider.initialize());
    EXPECT_TRUE(log.contains(QStringLiteral("Error loading overview: ")));
    EXPECT_FALSE(provider.seasonOverview().has_value());
    EXPECT_EQ(provider.seasonThemes().size(), 1);
    EXPECT_EQ(provider.seasonQuotes().size(), 1);
    EXPECT_EQ(provider.currentSlangs().size(), 2);
}

TEST_F(SlangProviderTest, ASlowEarlierShowSelectionChangesNothingWhenItEndsLate)
{
    insert({row(QStringLiteral("Fast"), 1, 1, QStringLiteral("quick")),
            row(QStringLiteral("Slow"), 7, 1, QStringLiteral("late"))});
    HoldingSlangDatabase &db = useHoldingDatabase();
    // Listing the seasons of "Slow" is held, so its selection waits while the later "Fast"
    // selection completes.
    db.heldShows = {QStringLiteral("Slow")};

    const QFuture<void> slow = provider.selectShow(QStringLiteral("Slow"));
    const QFuture<void> fast = provider.selectShow(QStringLiteral("Fast"));
    await(fast);
    EXPECT_FALSE(provider.isLoading());
    EXPECT_FALSE(slow.isFinished());

    QSignalSpy spy(&provider, &SlangProvider::changed);
    // Releasing the earlier selection late must not emit a signal or touch what "Fast" set up.
    db.releaseSeasons(QStringLiteral("Slow"), {7});
    await(slow);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(provider.selectedShow(), QStringLiteral("Fast"));
    EXPECT_EQ(provider.seasonNumbers(), QList<int>{1});
    EXPECT_EQ(provider.selectedSeason(), 1);
    EXPECT_EQ(phrases(provider.currentSlangs()), QStringList{QStringLiteral("quick")});
    EXPECT_FALSE(provider.isLoading());
}

TEST_F(SlangProviderTest, OnlyTheNewestEpisodeLoadClearsLoadingAndSetsTheRows)
{
    insert({row(QStringLiteral("Show"), 1, 1, QStringLiteral("first")),
            row(QStringLiteral("Show"), 1, 2, QStringLiteral("second"))});
    // Loaded through the real database before the swap, so episode 1's row "first" is current
    // before the held loads start.
    await(provider.selectShow(QStringLiteral("Show")));
    HoldingSlangDatabase &db = useHoldingDatabase();
    db.heldEpisodes = {1, 2};

    const QFuture<void> older = provider.selectEpisode(1);
    const QFuture<void> newer = provider.selectEpisode(2);
    // The older load ends first: its "stale" row is dropped and loading stays on, because a newer
    // load is still running.
    db.releaseSlangs(1, {row(QStringLiteral("Show"), 1, 1, QStringLiteral("stale"))});
    await(older);
    EXPECT_TRUE(provider.isLoading()) << "the newer load still runs";
    EXPECT_EQ(phrases(provider.currentSlangs()), QStringList{QStringLiteral("first")}) << "still the rows from before";

    db.releaseSlangs(2, {row(QStringLiteral("Show"), 1, 2, QStringLiteral("second"))});
    await(newer);
    EXPECT_FALSE(provider.isLoading());
    EXPECT_EQ(provider.selectedEpisode(), 2);
    EXPECT_EQ(phrases(provider.currentSlangs()), QStringList{QStringLiteral("second")});
}

TEST_F(SlangProviderTest, AFailingMainBlockFallsBackToTheRecoveryStep)
{
    writeMetadata(metadata);
    HoldingSlangDatabase &db = useHoldingDatabase();
    // Only the first count fails, so the recovery step succeeds and adds the sample rows.
    db.failingCounts = 1;
    ConsoleLog log;
    await(provider.initialize());
    EXPECT_TRUE(log.contains(QStringLiteral("SlangProvider init error: disk gone")));
    EXPECT_TRUE(log.contains(QStringLiteral("Added test data: 3 slangs")));
    // The catalogue written above is not merged by the recovery step.
    EXPECT_EQ(provider.showNames(), QStringList{tbbt}) << "the recovery step does not merge the catalogue";
    EXPECT_EQ(provider.currentSlangs().size(), 2);
    EXPECT_TRUE(provider.isInitialized());
    EXPECT_FALSE(provider.isLoading());
}

TEST_F(SlangProviderTest, AFailingRecoveryNeitherThrowsNorLeavesLoadingAndTheNextCallTriesAgain)
{
    HoldingSlangDatabase &db = useHoldingDatabase();
    // Both the main block and the recovery fail; the third count succeeds on the retry below.
    db.failingCounts = 2;
    ConsoleLog log;
    QSignalSpy spy(&provider, &SlangProvider::changed);
    const QFuture<void> run = provider.initialize();
    await(run);
    // The returned future carries no failure even though both steps failed.
    EXPECT_FALSE(static_cast<bool>(futureFailure(run)));
    EXPECT_TRUE(log.contains(QStringLiteral("SlangProvider init error: disk gone")));
    EXPECT_TRUE(log.contains(QStringLiteral("SlangProvider init recovery failed: disk gone")));
    EXPECT_FALSE(provider.isInitialized());
    EXPECT_FALSE(provider.isLoading());
    ASSERT_GE(spy.count(), 2);

    // A failed run leaves the provider uninitialized, so this call runs again and now succeeds.
    await(provider.initialize());
    EXPECT_TRUE(provider.isInitialized());
    EXPECT_EQ(provider.selectedShow(), tbbt);
}

TEST_F(SlangProviderTest, ACallWhileInitializingWaitsForTheSameRun)
{
    ConsoleLog log;
    const QFuture<void> first = provider.initialize();
    // Issued while the first run is still going, it waits for that run: one sample insert, three
    // stored rows.
    const QFuture<void> second = provider.initialize();
    await(second);
    EXPECT_TRUE(first.isFinished());
    EXPECT_TRUE(provider.isInitialized());
    EXPECT_EQ(log.count(QStringLiteral("Added test data")), 1);
    EXPECT_EQ(stored().size(), 3);
}
