/*
 * Checks the SlangImportService guide loaders (show catalogue, season overview, themes, character
 * relations and quotes) against a shows_metadata.json in a temporary assets root and against
 * per-season JSON files under two local roots. SetUp writes the shared fixture, so every test
 * starts from the same metadata and may then overwrite it or add local files before awaiting the
 * returned futures. The fixture mixes valid objects with strings, numbers and a repeated show
 * name, which pins what is skipped, what fails a call with SlangDataError and which object wins.
 */
#include "services/SlangImportService.h"

#include "core/Preferences.h"
#include "support/ConsoleLog.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Creates any missing parent folders first, so a nested season path needs only one call. A failed
// ASSERT_TRUE here returns only from this helper, so the calling test goes on with its failure
// recorded.
void writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(text);
}

// The tbbt name appears in two objects: the first holds seasons 1 and 2 and an empty quote list,
// and the second holds the quotes and seasons 5 and 2. The last show's numeric year is the shape
// the overview loader rejects.
const QByteArray metadata = R"({"shows": [
  "not a show",
  {"name": "The Big Bang Theory",
   "quotes": [],
   "seasons": [
     {"season": 1,
      "overview": {"year": "2007", "episode_count": 17, "main_cast": ["Sheldon Cooper - 物理学家"],
                   "setting": "帕萨迪纳", "summary": "两位物理学家和新邻居"},
      "themes": [{"theme": "友谊", "details": "室友", "note": "合租协议"}, 5],
      "character_relations": {"show_name": "The Big Bang Theory", "season": 1,
                              "characters": [{"character_name": "Sheldon Cooper", "role": "物理学家",
                                              "connections": [{"target_character": "Leonard Hofstadter",
                                                               "relationship": "室友"}]}]}},
     "skipped",
     {"season": 2, "overview": {"year": "2008"}}]},
  {"name": "The Big Bang Theory",
   "quotes": [{"text_en": "Knock knock.", "speaker": "Sheldon", "episode": 3}, 7, {"text_en": "Bazinga!"}],
   "seasons": [{"season": 5, "overview": {"year": "2011"}}, {"season": 2, "overview": {"year": "later"}}]},
  {"name": "Wednesday",
   "seasons": [{"season": 1, "overview": {"year": 2022}, "themes": "not a list"}]}
]})";

class SlangGuideTest : public EnvTest
{
protected:
    // The assets root is registered before the metadata is written. The local data folder
    // preference is set so that the local roots resolve below this test's own folder.
    void SetUp() override
    {
        assets = QDir(env.root()).filePath(QStringLiteral("assets"));
        QDir().mkpath(assets);
        env.setAssetsRoot(assets);
        local = QDir(env.root()).filePath(QStringLiteral("local"));
        Preferences::instance().set(PrefKeys::localDataDir, local);
        writeMetadata(metadata);
    }

    void writeMetadata(const QByteArray &text)
    {
        writeFile(QDir(assets).filePath(QStringLiteral("shows/shows_metadata.json")), text);
    }
    // The two local roots, in the order the lookup tries them: primary below aword/word, then
    // secondary below word/slang.
    QString primary(const QString &relative) const
    {
        return QDir(local).filePath(QStringLiteral("aword/word/") + relative);
    }
    QString secondary(const QString &relative) const
    {
        return QDir(local).filePath(QStringLiteral("word/slang/") + relative);
    }

    std::optional<ShowOverview> overview(const QString &show, int season)
    {
        return await(SlangImportService::loadSeasonOverview(show, season));
    }

    QString assets;
    QString local;
};

const QString tbbt = QStringLiteral("The Big Bang Theory");

} // namespace

// The non-object first entry is skipped. For the repeated name, the later object's season list
// replaces the earlier one, so seasons 1 and 2 vanish and 5, 2 keep their unsorted file order.
TEST_F(SlangGuideTest, TheCatalogueListsShowsInOrderAndTheLaterObjectOfANameWins)
{
    const ShowSeasonCatalog catalog = await(SlangImportService::loadShowSeasonCatalog());
    EXPECT_EQ(catalog.shows(), (QStringList{tbbt, QStringLiteral("Wednesday")}));
    EXPECT_EQ(catalog.seasons(tbbt), (QList<int>{5, 2}));
    EXPECT_EQ(catalog.seasons(QStringLiteral("Wednesday")), QList<int>{1});
}

// Unlike the catalogue, the overview searches every object of the name in array order, so season 2
// takes the first object's 2008 rather than "later".
TEST_F(SlangGuideTest, ASeasonIsFoundInEitherObjectOfTheSameName)
{
    EXPECT_EQ(overview(tbbt, 1)->year, QStringLiteral("2007"));
    EXPECT_EQ(overview(tbbt, 2)->year, QStringLiteral("2008")) << "the first match in array order";
    EXPECT_EQ(overview(tbbt, 5)->year, QStringLiteral("2011"));
    EXPECT_FALSE(overview(tbbt, 9).has_value());
    EXPECT_FALSE(overview(QStringLiteral("Friends"), 1).has_value());
}

TEST_F(SlangGuideTest, MetadataGuidesCarryTheirFieldsThemesAndRelations)
{
    const std::optional<ShowOverview> first = overview(tbbt, 1);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->season, 1);
    EXPECT_EQ(first->episodeCount, 17);
    EXPECT_EQ(first->mainCast, QStringList{QStringLiteral("Sheldon Cooper - 物理学家")});

    const QList<ShowTheme> themes = await(SlangImportService::loadSeasonThemes(tbbt, 1));
    ASSERT_EQ(themes.size(), 2);
    EXPECT_EQ(themes.at(0).details, QStringLiteral("室友\n\n合租协议"));
    // The non-object theme entry 5 is kept as a default ShowTheme rather than dropped, which is
    // why the size is 2.
    EXPECT_EQ(themes.at(1), ShowTheme{});

    const auto relations = await(SlangImportService::loadCharacterRelations(tbbt, 1));
    ASSERT_TRUE(relations.has_value());
    ASSERT_EQ(relations->characters.size(), 1);
    EXPECT_EQ(relations->characters.first().connections.first().relationship, QStringLiteral("室友"));
    EXPECT_FALSE(await(SlangImportService::loadCharacterRelations(tbbt, 2)).has_value());
    EXPECT_TRUE(await(SlangImportService::loadSeasonThemes(QStringLiteral("Wednesday"), 1)).isEmpty());
}

// The first object's empty quote list does not count, so the second object answers. The season
// does not filter, so 1 and 7 both give the same two quotes once the bare 7 is dropped.
TEST_F(SlangGuideTest, QuotesComeFromTheFirstObjectOfTheShowThatHasAnyWhateverTheSeason)
{
    for (int season : {1, 7}) {
        const QList<ShowQuote> quotes = await(SlangImportService::loadSeasonQuotes(tbbt, season));
        ASSERT_EQ(quotes.size(), 2) << season;
        EXPECT_EQ(quotes.at(0).episode, 3);
        EXPECT_EQ(quotes.at(1).textEn, QStringLiteral("Bazinga!"));
        EXPECT_EQ(quotes.at(1).episode, 1);
        EXPECT_TRUE(quotes.at(1).tags.isEmpty());
    }
    EXPECT_TRUE(await(SlangImportService::loadSeasonQuotes(QStringLiteral("Wednesday"), 1)).isEmpty());
}

TEST_F(SlangGuideTest, AMetadataEntryOfTheWrongShapeFailsTheLoader)
{
    // The call returns its future without throwing; the SlangDataError from the numeric year
    // surfaces only when the result is awaited.
    QFuture<std::optional<ShowOverview>> failing = SlangImportService::loadSeasonOverview(QStringLiteral("Wednesday"),
                                                                                          1);
    EXPECT_THROW(await(failing), SlangDataError);
}

TEST_F(SlangGuideTest, ACatalogueSeasonWithoutAWholeNumberFailsTheCall)
{
    writeMetadata(R"({"shows": [{"name": "A", "seasons": [{"season": 1}, {"season": "2"}]}]})");
    EXPECT_THROW(await(SlangImportService::loadShowSeasonCatalog()), SlangDataError);
}

// An array root gives an empty catalogue and a log line. The failure is not kept, so the next call
// reads the rewritten file.
TEST_F(SlangGuideTest, AMetadataRootThatIsAnArrayIsLoggedAndReadAgainOnTheNextCall)
{
    writeMetadata("[1, 2]");
    {
        ConsoleLog log;
        EXPECT_TRUE(await(SlangImportService::loadShowSeasonCatalog()).isEmpty());
        EXPECT_TRUE(log.contains(QStringLiteral("Metadata is not a Map: List")));
    }
    writeMetadata(R"({"shows": [{"name": "A", "seasons": [{"season": 3}]}]})");
    EXPECT_EQ(await(SlangImportService::loadShowSeasonCatalog()).seasons(QStringLiteral("A")), QList<int>{3});
}

TEST_F(SlangGuideTest, MissingOrBrokenMetadataGivesEmptyGuidesWithALine)
{
    writeMetadata("{ broken");
    ConsoleLog log;
    EXPECT_TRUE(await(SlangImportService::loadShowSeasonCatalog()).isEmpty());
    EXPECT_FALSE(overview(tbbt, 1).has_value());
    EXPECT_TRUE(await(SlangImportService::loadSeasonThemes(tbbt, 1)).isEmpty());
    EXPECT_FALSE(await(SlangImportService::loadCharacterRelations(tbbt, 1)).has_value());
    EXPECT_TRUE(await(SlangImportService::loadSeasonQuotes(tbbt, 1)).isEmpty());
    EXPECT_EQ(log.count(QStringLiteral("Failed to load shows_metadata.json: ")), 5);
}

// The show name becomes a folder slug, and the season becomes "season" plus at least two digits: 3
// gives season03 and 100 gives season100. Either root may hold the file, and a local file answers
// before the metadata.
TEST_F(SlangGuideTest, LocalFilesComeFirstInPaddedSeasonFoldersOfEitherRoot)
{
    writeFile(secondary(QStringLiteral("tbbt/season03/season_overview.json")),
              R"({"year": "2009", "episode_count": 23})");
    writeFile(primary(QStringLiteral("modern-family/season100/season_overview.json")), R"({"year": "2109"})");
    writeFile(primary(QStringLiteral("tbbt/season01/season_overview.json")), R"({"year": "local"})");
    EXPECT_EQ(overview(tbbt, 3)->episodeCount, 23);
    EXPECT_EQ(overview(QStringLiteral("Modern Family"), 100)->year, QStringLiteral("2109"));
    EXPECT_EQ(overview(tbbt, 1)->year, QStringLiteral("local")) << "the local file wins over the metadata";
}

TEST_F(SlangGuideTest, ABrokenLocalFileIsLoggedAndTheNextCandidateAnswers)
{
    // A broken primary overview is logged and the metadata answers. A primary relations file whose
    // characters hold a number also counts as a parse error, so the secondary root's file answers.
    writeFile(primary(QStringLiteral("tbbt/season01/season_overview.json")), "{ broken");
    writeFile(primary(QStringLiteral("tbbt/season01/character_relations.json")), R"({"characters": [1]})");
    writeFile(secondary(QStringLiteral("tbbt/season01/character_relations.json")),
              R"({"show_name": "local", "characters": []})");
    ConsoleLog log;
    EXPECT_EQ(overview(tbbt, 1)->year, QStringLiteral("2007")) << "fell through to the metadata";
    EXPECT_TRUE(log.contains(QStringLiteral("Error parsing season_overview.json for The Big Bang Theory: ")));
    EXPECT_EQ(await(SlangImportService::loadCharacterRelations(tbbt, 1))->showName, QStringLiteral("local"));
    EXPECT_TRUE(log.contains(QStringLiteral("Error parsing character_relations.json for The Big Bang Theory: ")));
}

TEST_F(SlangGuideTest, ALocalThemesFileHoldingANumberGivesNoThemesAndEndsTheSearch)
{
    // A themes file that parses to a number yields no themes, and the metadata's two themes are
    // not consulted. Both an array root and an object with a themes key are accepted.
    writeFile(primary(QStringLiteral("tbbt/season01/recurring_themes.json")), "42");
    EXPECT_TRUE(await(SlangImportService::loadSeasonThemes(tbbt, 1)).isEmpty());
    writeFile(primary(QStringLiteral("tbbt/season01/recurring_themes.json")), R"([{"theme": "本地"}])");
    EXPECT_EQ(await(SlangImportService::loadSeasonThemes(tbbt, 1)).first().theme, QStringLiteral("本地"));
    writeFile(primary(QStringLiteral("tbbt/season01/recurring_themes.json")), R"({"themes": [{"theme": "对象"}]})");
    EXPECT_EQ(await(SlangImportService::loadSeasonThemes(tbbt, 1)).first().theme, QStringLiteral("对象"));
}

TEST_F(SlangGuideTest, LocalQuotesTrySeasonThenShowFolderPerRoot)
{
    // With no season04 folder, the show-level quotes file answers. Once a season04 quotes file
    // exists, it is tried first and, lacking a quotes key, ends the search with an empty list.
    writeFile(primary(QStringLiteral("tbbt/quotes.json")), R"({"quotes": [{"text_en": "show level"}]})");
    EXPECT_EQ(await(SlangImportService::loadSeasonQuotes(tbbt, 4)).first().textEn, QStringLiteral("show level"));
    writeFile(primary(QStringLiteral("tbbt/season04/quotes.json")), R"({"other": 1})");
    EXPECT_TRUE(await(SlangImportService::loadSeasonQuotes(tbbt, 4)).isEmpty())
        << "an existing file without quotes ends the search";
}

TEST_F(SlangGuideTest, AShowNameThatCouldLeaveTheFolderSkipsLocalFilesWithALine)
{
    // Both names fail the name check, so no local path is built from them and the file placed
    // directly under the primary root stays unread. The metadata holds neither name, so nothing is
    // found.
    writeFile(primary(QStringLiteral("season01/season_overview.json")), R"({"year": "escaped"})");
    ConsoleLog log;
    EXPECT_FALSE(overview(QStringLiteral(".."), 1).has_value());
    EXPECT_FALSE(overview(QStringLiteral("a/b"), 1).has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("Local season files not read for ..")));
    EXPECT_TRUE(log.contains(QStringLiteral("Local season files not read for a/b")));
}
