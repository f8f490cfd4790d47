/*
 * Checks how SlangImportService fills the slang database. It covers picking season files from the
 * shipped slang_data folder with a built-in fallback, parsing season JSON and the markdown
 * handbook into Slang rows, skipping a repeat import when files and stored rows match the recorded
 * one, converting between folder slugs and show titles, and walking a local tree of episode and
 * common files. Fixtures write files into a temporary assets root or local tree, await the
 * service's futures and read rows back through SlangDatabaseService, while ConsoleLog captures
 * each path's log lines.
 */
#include "services/SlangImportService.h"

#include "core/AppPaths.h"
#include "core/Preferences.h"
#include "services/SlangDatabaseService.h"
#include "support/ConsoleLog.h"
#include "support/ParamName.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Parent folders are made first. A failed open returns only from this helper, with the path in the
// message.
void writeSlangFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(text);
}

// Keeps phrases in the order the rows arrive; callers sort when order should not matter.
QStringList importedPhrases(const QList<Slang> &slangs)
{
    QStringList list;
    for (const Slang &s : slangs)
        list << s.phrase;
    return list;
}

// Of the five slang entries in the first episode, only two become rows: one lacks a phrase, one
// has an empty phrase and one is a string. The bare 7 is no episode object and is skipped. The
// last episode has no number, so its one phrase gets episode 0, giving three rows in all.
const QByteArray seasonFile = R"([
  {"episode": 1, "title": "Hello", "plot": "First day",
   "slang_and_phrases": [
     {"phrase": "what's up", "meaning": "最近怎么样", "context": "What's up? 见面打招呼", "culture_note": "随意"},
     {"meaning": "no phrase"},
     {"phrase": "", "meaning": "empty phrase"},
     "not an object",
     {"phrase": "hang out", "meaning": "闲逛"}
   ]},
  7,
  {"title": "No number", "slang_and_phrases": [{"phrase": "chill"}]}
])";

class SlangImportTest : public EnvTest
{
protected:
    // Only the assets root is created. No slang_data folder exists until a test writes one, which
    // the missing-folder test relies on.
    void SetUp() override
    {
        assets = QDir(env.root()).filePath(QStringLiteral("assets"));
        QDir().mkpath(assets);
        env.setAssetsRoot(assets);
    }

public:
    // Public so that the RepeatCase lambdas, which receive a SlangImportTest reference from
    // outside the class, can write into the assets root.
    QString asset(const QString &relative) const { return QDir(assets).filePath(relative); }

protected:
    QList<Slang> rows() { return await(SlangDatabaseService::instance().getSlangs()); }

    QString assets;
};

} // namespace

// Kept are paths inside assets/slang_data/ whose name ends in _S plus exactly two digits and
// .json. _S1 and _S001 fail on the digit count, the .bak and .md files on the ending, and the
// shows path on its folder. The three left come back sorted, with the non-Latin name last here.
TEST(SlangImportListTest, KeepsOnlySeasonFilesWithATwoDigitSuffixSorted)
{
    const QStringList listed = {
        QStringLiteral("assets/slang_data/Wednesday_S02.json"),   QStringLiteral("assets/slang_data/Wednesday_S1.json"),
        QStringLiteral("assets/slang_data/The Rookie_S001.json"), QStringLiteral("assets/slang_data/通用俚语_S01.json"),
        QStringLiteral("assets/slang_data/Bridgerton_S01.json"),  QStringLiteral("assets/slang_data/slang_handbook.md"),
        QStringLiteral("assets/slang_data/Reacher_S01.json.bak"), QStringLiteral("assets/shows/Reacher_S01.json"),
    };
    EXPECT_EQ(SlangImportService::filterSeasonFiles(listed),
              (QStringList{QStringLiteral("assets/slang_data/Bridgerton_S01.json"),
                           QStringLiteral("assets/slang_data/Wednesday_S02.json"),
                           QStringLiteral("assets/slang_data/通用俚语_S01.json")}));
}

// The fallback list names exactly the season files that ship, so it never
// promises a show or a season the folder does not hold.
TEST(SlangImportListTest, TheBuiltInListIsExactlyTheShippedSeasonFiles)
{
    // A plain TEST without the EnvTest fixture, so the folder listed is wherever AppPaths::asset
    // resolves with no temporary assets root.
    const QStringList files = SlangImportService::builtInSeasonFiles();
    QStringList shipped;
    // entryList gives bare names. Prefixing slangDataFolder puts them in the relative form the
    // built-in list uses, so the two lists compare directly.
    for (const QString &name : QDir(AppPaths::asset(SlangImportService::slangDataFolder)).entryList(QDir::Files))
        shipped << SlangImportService::slangDataFolder + name;
    shipped = SlangImportService::filterSeasonFiles(shipped);
    ASSERT_FALSE(shipped.isEmpty());
    EXPECT_EQ(files, shipped);
    EXPECT_EQ(SlangImportService::filterSeasonFiles(files), files) << "already sorted and all valid";
}

// SetUp made no slang_data folder, so listing fails and the built-in list is used, with both parts
// of the log line present.
TEST_F(SlangImportTest, AMissingFolderFallsBackToTheBuiltInListWithItsLogLine)
{
    ConsoleLog log;
    EXPECT_EQ(SlangImportService::listSeasonFiles(), SlangImportService::builtInSeasonFiles());
    EXPECT_TRUE(log.contains(QStringLiteral("AssetManifest failed: ")));
    EXPECT_TRUE(log.contains(QStringLiteral(", using hardcoded list")));
}

TEST_F(SlangImportTest, AFolderWithoutSeasonFilesAlsoTakesTheBuiltInList)
{
    // A one-digit suffix fails the filter, so the folder exists but yields zero season files,
    // which also falls back to the built-in list.
    writeSlangFile(asset(QStringLiteral("slang_data/Wednesday_S1.json")), "[]");
    ConsoleLog log;
    EXPECT_EQ(SlangImportService::listSeasonFiles(), SlangImportService::builtInSeasonFiles());
    EXPECT_TRUE(log.contains(QStringLiteral("AssetManifest found 0 slang files")));

    // With nothing shipped every built-in file is missing: each is logged
    // and the import still finishes.
    EXPECT_EQ(await(SlangImportService::importFromAssets()), 0);
    // One error line per built-in file: each is missing from this assets root, so each fails to
    // import on its own.
    EXPECT_EQ(log.count(QStringLiteral("Error importing slang asset assets/slang_data/")),
              SlangImportService::builtInSeasonFiles().size());
    EXPECT_TRUE(log.contains(QStringLiteral("MD handbook import skipped: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("Total slangs imported from assets: 0")));
}

TEST_F(SlangImportTest, ImportsTheHandbookAndEverySeasonFileAndASecondRunAddsNothing)
{
    writeSlangFile(asset(QStringLiteral("slang_data/Friends_S02.json")), seasonFile);
    writeSlangFile(asset(QStringLiteral("slang_data/Friends_S01.json")), "{\"not\": \"a list\"}");
    writeSlangFile(asset(QStringLiteral("slang_data/slang_handbook.md")),
                   "# 手册\n\n## 1. Friends《老友记》\n| 短语 | 含义 | 场景 |\n|---|---|---|\n"
                   "| **how you doin'** | 你好吗 | 搭讪 |\n");
    ConsoleLog log;
    // 4 is the three rows of Friends_S02 plus the one handbook row. Friends_S01 has an object
    // root, so it logs an error and adds nothing, and the import goes on.
    EXPECT_EQ(await(SlangImportService::importFromAssets()), 4);
    EXPECT_TRUE(log.contains(QStringLiteral("AssetManifest found 2 slang files")));
    EXPECT_TRUE(log.contains(QStringLiteral("Imported 1 slangs from MD handbook")));
    EXPECT_TRUE(log.contains(QStringLiteral("Error importing slang asset assets/slang_data/Friends_S01.json: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("Total slangs imported from assets: 4")));

    const QList<Slang> first = rows();
    ASSERT_EQ(first.size(), 4);
    EXPECT_EQ(await(SlangImportService::importFromAssets()), 4) << "the count includes skipped duplicates";
    EXPECT_EQ(rows(), first);
}

// A release that corrects a shipped note: an installation that imported the
// old file shows the new note (and finds it), under the same row id, without
// a second row.
TEST_F(SlangImportTest, ACorrectedShippedNoteReplacesTheStoredOneInPlace)
{
    writeSlangFile(asset(QStringLiteral("slang_data/Friends_S02.json")), seasonFile);
    EXPECT_EQ(await(SlangImportService::importFromAssets()), 3);
    const QList<Slang> before = rows();
    ASSERT_EQ(before.size(), 3);

    // Only the culture note of one phrase and the meaning of another change. The phrases
    // themselves stay, so rows can be matched by phrase.
    QByteArray corrected = seasonFile;
    corrected.replace("\"culture_note\": \"随意\"", "\"culture_note\": \"朋友之间见面时说\"");
    corrected.replace("\"meaning\": \"闲逛\"", "\"meaning\": \"一起消磨时间\"");
    writeSlangFile(asset(QStringLiteral("slang_data/Friends_S02.json")), corrected);
    EXPECT_EQ(await(SlangImportService::importFromAssets()), 3);

    const QList<Slang> after = rows();
    ASSERT_EQ(after.size(), 3);
    // Rows from before the update, keyed by phrase, to check that each one kept its id.
    QHash<QString, Slang> was;
    for (const Slang &row : before)
        was.insert(row.phrase, row);
    for (const Slang &row : after) {
        ASSERT_TRUE(was.contains(row.phrase)) << qPrintable(row.phrase);
        EXPECT_EQ(row.id, was.value(row.phrase).id) << qPrintable(row.phrase);
        if (row.phrase == QLatin1String("what's up"))
            EXPECT_EQ(row.cultureNote, std::optional<QString>(QStringLiteral("朋友之间见面时说")));
        else if (row.phrase == QLatin1String("hang out"))
            EXPECT_EQ(row.meaning, QStringLiteral("一起消磨时间"));
        else
            EXPECT_EQ(row, was.value(row.phrase));
    }
    // The new note text is found by search, so the search index is updated along with the row.
    const QList<Slang> found = await(SlangDatabaseService::instance().searchSlangs(QStringLiteral("见面时说")));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().phrase, QStringLiteral("what's up"));
    EXPECT_EQ(await(SlangDatabaseService::instance().refreshSlangTexts(
                  SlangImportService::parseSeasonFile(QStringLiteral("Friends"), 2, corrected))),
              0)
        << "texts already current are not written again";
}

namespace {

// One handbook row and one third-season row, so together with seasonFile a full import counts 3 +
// 1 + 1 = 5.
const QByteArray handbookFile = "# 手册\n\n## 1. Friends《老友记》\n| 短语 | 含义 | 场景 |\n|---|---|---|\n"
                                "| **how you doin'** | 你好吗 | 搭讪 |\n";
const QByteArray thirdSeasonFile =
    R"([{"episode": 2, "title": "Break", "slang_and_phrases": [{"phrase": "on a break", "meaning": "分开一段时间"}]}])";

// What a start's import does once a first one went through, by what happened
// to the shipped files or the slang file in between.
struct RepeatCase
{
    const char *name;
    // Applied between the first import and the second; `db` is the slang file.
    std::function<void(SlangImportTest &test, Database &db)> change;
    // True when the second import must run in full and log its total. False when it must report
    // the recorded count and write nothing.
    bool importsAgain;
};

class SlangRepeatImportTest : public SlangImportTest, public ::testing::WithParamInterface<RepeatCase>
{
protected:
    // The slang database file, opened below by a second SqlConnection that watches for commits
    // made by the service.
    QString slangFile() const { return QDir(env.appSupport()).filePath(SlangDatabaseService::fileName); }
    // Sorted so that comparisons ignore the order in which rows are returned.
    QStringList storedPhrases()
    {
        QStringList phrases = importedPhrases(rows());
        phrases.sort();
        return phrases;
    }
};

// A row from no shipped file. Adding it must not trigger a new import, and it must survive the
// imports that other cases trigger.
const Slang learnersRow = [] {
    Slang row;
    row.showName = QStringLiteral("My Show");
    row.season = 1;
    row.episode = 1;
    row.phrase = QStringLiteral("mine");
    row.meaning = QStringLiteral("我的");
    return row;
}();

const RepeatCase repeatCases[] = {
    {"NothingChanged", [](SlangImportTest &, Database &) {}, false},
    {"ASeasonFileChanged",
     [](SlangImportTest &test, Database &) {
         QByteArray corrected = seasonFile;
         corrected.replace("\"meaning\": \"闲逛\"", "\"meaning\": \"一起消磨时间\"");
         writeSlangFile(test.asset(QStringLiteral("slang_data/Friends_S02.json")), corrected);
     },
     true},
    {"ASeasonFileAdded",
     [](SlangImportTest &test, Database &) {
         writeSlangFile(test.asset(QStringLiteral("slang_data/Friends_S04.json")),
                        R"([{"episode": 1, "slang_and_phrases": [{"phrase": "pivot"}]}])");
     },
     true},
    {"ASeasonFileRemoved",
     [](SlangImportTest &test, Database &) {
         // Removing Friends_S03 drops it from the next listing but leaves its stored row in place.
         ASSERT_TRUE(QFile::remove(test.asset(QStringLiteral("slang_data/Friends_S03.json"))));
     },
     true},
    {"TheHandbookChanged",
     [](SlangImportTest &test, Database &) {
         writeSlangFile(test.asset(QStringLiteral("slang_data/slang_handbook.md")),
                        QByteArray(handbookFile).replace("搭讪", "打招呼"));
     },
     true},
    {"TheLearnerAddedRows",
     [](SlangImportTest &, Database &) { await(SlangDatabaseService::instance().insertSlangs({learnersRow})); }, false},
    {"AShippedRowWasLost",
     [](SlangImportTest &, Database &db) {
         // Losing a shipped row forces a full import, even though every file is unchanged.
         await(db.execute(QStringLiteral("DELETE FROM slangs WHERE phrase = 'chill'")));
     },
     true},
    {"AnImportStoppedPartWay",
     [](SlangImportTest &, Database &db) {
         // What a start closed during an import leaves: no record, and the
         // rows of the files before the stop.
         await(db.execute(QStringLiteral("DELETE FROM shipped_import")));
         await(db.execute(QStringLiteral("DELETE FROM slangs WHERE season = 3")));
     },
     true},
    {"TheRecordIsOfOtherFiles",
     [](SlangImportTest &, Database &db) {
         // A fingerprint that no longer matches the current files counts as no record for them.
         await(db.execute(QStringLiteral("UPDATE shipped_import SET fingerprint = 'other'")));
     },
     true},
    {"TheSearchIndexLostItsRows",
     [](SlangImportTest &, Database &db) {
         // The FTS5 delete-all command empties the full-text index while the slangs table keeps
         // its rows. That mismatch forces an import, which refills the index.
         await(db.execute(QStringLiteral("INSERT INTO slang_fts(slang_fts) VALUES('delete-all')")));
     },
     true},
};

} // namespace

TEST_P(SlangRepeatImportTest, ImportsAgainOnlyWhenTheFilesOrTheStoredRowsChanged)
{
    const RepeatCase &c = GetParam();
    writeSlangFile(asset(QStringLiteral("slang_data/slang_handbook.md")), handbookFile);
    writeSlangFile(asset(QStringLiteral("slang_data/Friends_S02.json")), seasonFile);
    writeSlangFile(asset(QStringLiteral("slang_data/Friends_S03.json")), thirdSeasonFile);
    EXPECT_EQ(await(SlangImportService::importFromAssets()), 5);
    const DatabasePtr db = await(SlangDatabaseService::instance().database());
    c.change(*this, *db);
    // A failed ASSERT inside change only returns from the lambda, so a fatal failure is checked
    // here before the test goes on.
    if (HasFatalFailure())
        return;
    const QStringList phrasesBefore = storedPhrases();

    // A second connection's data_version moves with every commit of another.
    SqlConnection watcher(slangFile());
    // Read before the second import, so any commit that import makes moves this value.
    const qint64 versionBefore = watcher.scalar(QStringLiteral("PRAGMA data_version")).toLongLong();
    int handed = 0;
    {
        ConsoleLog log;
        handed = await(SlangImportService::importFromAssets());
        // The two lines exclude each other: a full import logs its total, and a skipped one logs
        // the unchanged count of 5 instead.
        EXPECT_EQ(log.contains(QStringLiteral("Total slangs imported from assets: ")), c.importsAgain);
        EXPECT_NE(log.contains(QStringLiteral("Shipped slangs unchanged since their import: 5")), c.importsAgain);
    }
    if (!c.importsAgain) {
        EXPECT_EQ(handed, 5) << "the recorded import's count";
        EXPECT_EQ(watcher.scalar(QStringLiteral("PRAGMA data_version")).toLongLong(), versionBefore)
            << "nothing written";
        EXPECT_EQ(storedPhrases(), phrasesBefore);
    }

    // Every shipped row is there (a removed file's rows stay), the learner's
    // rows too, and the index finds them.
    const QStringList phrases = storedPhrases();
    // These five are every phrase the three shipped files give. "on a break" comes from
    // Friends_S03, the file one case deletes.
    for (const char *phrase : {"chill", "hang out", "how you doin'", "on a break", "what's up"})
        EXPECT_TRUE(phrases.contains(QLatin1String(phrase))) << phrase;
    for (const QString &phrase : phrasesBefore)
        EXPECT_TRUE(phrases.contains(phrase)) << qPrintable(phrase);
    // Searching for chill returns exactly that row, which must also hold after the index was
    // emptied.
    EXPECT_EQ(importedPhrases(await(SlangDatabaseService::instance().searchSlangs(QStringLiteral("chill")))),
              QStringList{QStringLiteral("chill")});

    // And the start after it finds its own files unchanged.
    ConsoleLog third;
    await(SlangImportService::importFromAssets());
    EXPECT_TRUE(third.contains(QStringLiteral("Shipped slangs unchanged since their import: ")));
    EXPECT_FALSE(third.contains(QStringLiteral("Total slangs imported from assets: ")));
}

INSTANTIATE_TEST_SUITE_P(Cases, SlangRepeatImportTest, ::testing::ValuesIn(repeatCases), ParamName());

// A file the database refuses leaves the import without a record, also when
// an earlier import of other files had one: the next start imports again,
// whichever files it then finds.
TEST_F(SlangImportTest, AnImportThatFailsPartWayIsImportedAgainByTheNextStart)
{
    writeSlangFile(asset(QStringLiteral("slang_data/slang_handbook.md")), handbookFile);
    writeSlangFile(asset(QStringLiteral("slang_data/Friends_S02.json")), seasonFile);
    writeSlangFile(asset(QStringLiteral("slang_data/Friends_S03.json")), thirdSeasonFile);
    EXPECT_EQ(await(SlangImportService::importFromAssets()), 5);

    // A release whose new texts fail to go in part way.
    const DatabasePtr db = await(SlangDatabaseService::instance().database());
    // A BEFORE INSERT trigger with RAISE(ABORT) makes the database refuse any insert of that one
    // phrase.
    await(db->execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON slangs WHEN NEW.phrase = 'on a break' "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    QByteArray corrected = seasonFile;
    corrected.replace("\"meaning\": \"闲逛\"", "\"meaning\": \"一起消磨时间\"");
    writeSlangFile(asset(QStringLiteral("slang_data/Friends_S02.json")), corrected);
    // Removing the stored row means the next import has to insert it, and so it meets the trigger.
    await(db->execute(QStringLiteral("DELETE FROM slangs WHERE phrase = 'on a break'")));
    {
        ConsoleLog log;
        // 4 is the corrected Friends_S02 rows plus the handbook row. The Friends_S03 row is
        // refused and logged, and the import still finishes.
        EXPECT_EQ(await(SlangImportService::importFromAssets()), 4);
        EXPECT_TRUE(log.contains(QStringLiteral("Error importing slang asset assets/slang_data/Friends_S03.json: ")));
    }
    await(db->execute(QStringLiteral("DROP TRIGGER refuse")));

    // Back to the first release's files: the record of their import is gone,
    // so the texts the failed one changed are put back.
    writeSlangFile(asset(QStringLiteral("slang_data/Friends_S02.json")), seasonFile);
    {
        ConsoleLog log;
        // Even with the files back as the first import had them, this run is a full one. It
        // restores the meaning the failed run changed and the row it could not insert.
        EXPECT_EQ(await(SlangImportService::importFromAssets()), 5);
        EXPECT_TRUE(log.contains(QStringLiteral("Total slangs imported from assets: 5")));
    }
    QHash<QString, QString> meanings;
    for (const Slang &row : rows())
        meanings.insert(row.phrase, row.meaning);
    EXPECT_EQ(meanings.value(QStringLiteral("hang out")), QStringLiteral("闲逛"));
    EXPECT_EQ(meanings.value(QStringLiteral("on a break")), QStringLiteral("分开一段时间"));
    ConsoleLog log;
    EXPECT_EQ(await(SlangImportService::importFromAssets()), 5);
    EXPECT_TRUE(log.contains(QStringLiteral("Shipped slangs unchanged since their import: 5")));
}

TEST(SlangSeasonFileTest, BuildsRowsInFileOrderWithDefaults)
{
    // The season comes only from the argument, since the file holds none. Skipped entries leave no
    // gap, so the third row is chill from the last episode.
    const QList<Slang> rows = SlangImportService::parseSeasonFile(QStringLiteral("Friends"), 2, seasonFile);
    EXPECT_EQ(importedPhrases(rows),
              (QStringList{QStringLiteral("what's up"), QStringLiteral("hang out"), QStringLiteral("chill")}));
    EXPECT_EQ(rows.at(0).episode, 1);
    EXPECT_EQ(rows.at(0).season, 2);
    EXPECT_EQ(rows.at(0).episodeTitle, QStringLiteral("Hello"));
    EXPECT_EQ(rows.at(0).episodePlot, QStringLiteral("First day"));
    EXPECT_EQ(rows.at(0).cultureNote, QStringLiteral("随意"));
    EXPECT_FALSE(rows.at(0).characterIntro.has_value());
    EXPECT_FALSE(rows.at(1).cultureNote.has_value());
    EXPECT_EQ(rows.at(2).episode, 0) << "an episode object without a number";
    EXPECT_TRUE(rows.at(2).episodePlot.isEmpty());
}

TEST(SlangSeasonFileTest, TextThatIsNoListOrAValueOfTheWrongTypeFailsTheFile)
{
    // Each text fails the whole file: an object root, truncated JSON, a string root, an episode
    // number given as a string, a slang list that is an object, and a phrase that is a number.
    // Entries of the wrong kind inside a list are skipped instead, as seasonFile shows.
    for (const char *text : {"{}", "[", "\"text\"", R"([{"episode": "1"}])", R"([{"slang_and_phrases": {}}])",
                             R"([{"slang_and_phrases": [{"phrase": 3}]}])"})
        EXPECT_THROW(SlangImportService::parseSeasonFile(QStringLiteral("X"), 1, text), SlangDataError) << text;
}

namespace {

struct HandbookCase
{
    const char *name;
    const char *text;
    // "show|phrase|meaning|context" per row.
    std::vector<const char *> rows;
};

// A section starts at a ## heading whose title carries a 《 or < mark, and the show name is the
// text before that mark. Only table rows whose phrase cell is bold and that end with a bar become
// slangs. Extra cells are joined into the context with " | ", and emphasis marks and quotes are
// stripped from each cell.
const HandbookCase handbookCases[] = {
    {"SectionByChineseTitle",
     "# 美剧俚语手册\n\n## 3. Friends《老友记》\n| 短语 | 含义 | 场景 |\n|------|------|------|\n"
     "| **on a break** | 暂时分开 | We were on a break! |\n",
     {"Friends|on a break|暂时分开|We were on a break!"}},
    {"AngleBracketTitle",
     "intro\n## 12. The Rookie <菜鸟老警>\n| **10-4** | 收到 | Copy that. |\n",
     {"The Rookie|10-4|收到|Copy that."}},
    {"HeadingOnTheFirstLine",
     "## 1. 通用俚语《日常速查》\n| **no cap** | 不骗你 | 真的 |\n",
     {"## 1. 通用俚语|no cap|不骗你|真的"}},
    {"FourCells",
     "x\n## 1. Friends《老友记》\n| **pivot** | 转 | 搬沙发 | 第五季 |\n",
     {"Friends|pivot|转|搬沙发 | 第五季"}},
    {"FourCellsEachCleaned",
     "x\n## 1. Friends《老友记》\n| **pivot** | 转 | \"*Pivot!*\"  |  _搬沙发_ |\n",
     {"Friends|pivot|转|Pivot! | 搬沙发"}},
    {"WindowsLineEnds",
     "# 手册\r\n\r\n## 1. Friends《老友记》\r\n| **pivot** | 转 | 搬沙发 |\r\n| **smelly cat** | 臭猫 | 歌 |\r\n",
     {"Friends|pivot|转|搬沙发", "Friends|smelly cat|臭猫|歌"}},
    {"EmphasisAndQuotesStripped",
     "x\n## 2. Wednesday《星期三》\n| **snap** | *打响指* __召唤__ | \"**Snap** twice\" _please_ |\n",
     {"Wednesday|snap|打响指 召唤|Snap twice please"}},
    {"SectionWithoutTitleMarkSkipped", "x\n## 1. Friends\n| **pivot** | 转 | 搬 |\n", {}},
    {"HeaderAndSeparatorRowsSkipped", "x\n## 1. Friends《老友记》\n| 短语 | 含义 | 场景 |\n| --- | --- | --- |\n", {}},
    {"RowWithoutClosingBar", "x\n## 1. Friends《老友记》\n| **pivot** | 转 | 搬\n", {}},
    {"TwoSectionsInOrder",
     "x\n## 1. Friends《老友记》\n| **a** | 1 | c1 |\n## 2. Bridgerton《布里奇顿》\n| **b** | 2 | c2 |\n",
     {"Friends|a|1|c1", "Bridgerton|b|2|c2"}},
};

class SlangHandbookTest : public ::testing::TestWithParam<HandbookCase>
{
};

} // namespace

TEST_P(SlangHandbookTest, ParsesSectionsAndBoldRows)
{
    // Every handbook row shares season 1, episode 0 and one fixed episode title, since the
    // markdown has no episodes.
    const QList<Slang> rows = SlangImportService::parseMarkdownSlangs(QString::fromUtf8(GetParam().text));
    QStringList got;
    for (const Slang &s : rows) {
        got << QStringList{s.showName, s.phrase, s.meaning, s.context}.join(QLatin1Char('|'));
        EXPECT_EQ(s.season, 1);
        EXPECT_EQ(s.episode, 0);
        EXPECT_EQ(s.episodeTitle, QStringLiteral("俚语手册"));
        EXPECT_TRUE(s.episodePlot.isEmpty());
        EXPECT_FALSE(s.cultureNote.has_value());
    }
    QStringList expected;
    for (const char *row : GetParam().rows)
        expected << QString::fromUtf8(row);
    EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(Handbook, SlangHandbookTest, ::testing::ValuesIn(handbookCases), ParamName());

namespace {

struct NameCase
{
    const char *name;
    const char *slug;
    const char *title;
};

// Each pair must map both ways. tbbt maps to a title that capitalising its pieces would not give.
// An unknown slug has each hyphen-separated piece capitalised and joined by spaces, and the empty
// piece in a--b leaves two spaces that map back to two hyphens.
const NameCase nameCases[] = {
    {"Tbbt", "tbbt", "The Big Bang Theory"},
    {"AbbottElementary", "abbott-elementary", "Abbott Elementary"},
    {"OffCampus", "off-campus", "Off Campus"},
    {"TheNightAgent", "the-night-agent", "The Night Agent"},
    {"UnknownShow", "modern-family", "Modern Family"},
    {"UnknownShowTitleCase", "the-office", "The Office"},
    {"EmptyPiece", "a--b", "A  B"},
};

class SlangNameTest : public ::testing::TestWithParam<NameCase>
{
};

} // namespace

TEST_P(SlangNameTest, MapsSlugsAndTitlesBothWays)
{
    EXPECT_EQ(SlangImportService::formatShowName(QString::fromUtf8(GetParam().slug)),
              QString::fromUtf8(GetParam().title));
    EXPECT_EQ(SlangImportService::formatFolderName(QString::fromUtf8(GetParam().title)),
              QString::fromUtf8(GetParam().slug));
}

INSTANTIATE_TEST_SUITE_P(Names, SlangNameTest, ::testing::ValuesIn(nameCases), ParamName());

TEST(SlangNameSafetyTest, RefusesNamesThatCouldLeaveTheFolder)
{
    // Names holding two dots anywhere, or a slash of either kind, are refused. A single dot,
    // non-Latin text and a plain folder name pass.
    for (const char *name : {"..", "a/b", "a\\b", "x..y", "../etc"})
        EXPECT_FALSE(SlangImportService::isSafeName(QString::fromUtf8(name))) << name;
    for (const char *name : {"tbbt", "Mr. Robot", "通用俚语", "season01"})
        EXPECT_TRUE(SlangImportService::isSafeName(QString::fromUtf8(name))) << name;
}

namespace {

class SlangFolderImportTest : public EnvTest
{
protected:
    // The primary local root below this test's folder. The import is handed it explicitly rather
    // than reading the preference.
    QString root() const { return QDir(env.root()).filePath(QStringLiteral("local/aword/word")); }
    QString path(const QString &relative) const { return QDir(root()).filePath(relative); }
    QList<Slang> rows() { return await(SlangDatabaseService::instance().getSlangs()); }
};

// The bare 5 in the list is skipped, so the file gives two rows. The second has a culture note but
// no meaning.
const QByteArray episodeFile = R"({"title": "Pilot", "plot": "They meet",
    "slang_and_phrases": [{"phrase": "geek out", "meaning": "着迷"}, 5, {"phrase": "nerd", "culture_note": "n"}]})";

} // namespace

// A root that does not exist and an empty path both import nothing, rather than failing.
TEST_F(SlangFolderImportTest, AMissingRootImportsNothing)
{
    EXPECT_EQ(await(SlangImportService::importFromDirectory(root())), 0);
    EXPECT_EQ(await(SlangImportService::importFromDirectory(QString())), 0);
}

TEST_F(SlangFolderImportTest, WalksShowsSeasonsAndEpisodesWithTheirNumbers)
{
    // Numbers come from the digits in the season and episode folder names, so season_x and episode
    // give 0. The episode file's title becomes each row's episode title.
    writeSlangFile(path(QStringLiteral("tbbt/season03/episode07/slang_and_phrases.json")), episodeFile);
    writeSlangFile(path(QStringLiteral("modern-family/season_x/episode/slang_and_phrases.json")),
                   R"({"slang_and_phrases": [{"phrase": "phil-osophy"}]})");
    // A season folder that has episode folders ignores its common file.
    writeSlangFile(path(QStringLiteral("tbbt/season03/common_slang.json")),
                   R"({"slang_list": [{"slang": "ignored"}]})");
    // Not a season folder: its path holds no "season".
    writeSlangFile(path(QStringLiteral("tbbt/extras/episode01/slang_and_phrases.json")), episodeFile);

    // 3 is the two rows of the season03 episode plus the one modern-family row; the extras copy
    // and the common file add none.
    EXPECT_EQ(await(SlangImportService::importFromDirectory(root())), 3);
    QStringList got;
    for (const Slang &s : rows())
        got << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(s.showName)
                   .arg(s.season)
                   .arg(s.episode)
                   .arg(s.phrase, s.episodeTitle);
    got.sort();
    EXPECT_EQ(got,
              (QStringList{QStringLiteral("Modern Family|0|0|phil-osophy|"),
                           QStringLiteral("The Big Bang Theory|3|7|geek out|Pilot"),
                           QStringLiteral("The Big Bang Theory|3|7|nerd|Pilot")}));
}

TEST_F(SlangFolderImportTest, ACommonFileNumbersEntriesByTheirPlaceSkippedOnesIncluded)
{
    // Entries are numbered by their 1-based place in slang_list, counting the skipped empty one,
    // so outcast gets episode 3. Title and description fill the episode title and plot, and
    // example fills the context.
    writeSlangFile(path(QStringLiteral("wednesday/season01/common_slang.json")),
                   R"({"title": "常用", "description": "学校里", "slang_list": [
                   {"slang": "woe", "meaning": "悲哀", "example": "Woe is me."},
                   {"slang": "", "meaning": "skipped"},
                   {"slang": "outcast", "meaning": "被排斥者"}]})");
    EXPECT_EQ(await(SlangImportService::importFromDirectory(root())), 2);
    const QList<Slang> got = rows();
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got.at(0).showName, QStringLiteral("Wednesday"));
    EXPECT_EQ(got.at(0).episode, 1);
    EXPECT_EQ(got.at(0).episodeTitle, QStringLiteral("常用"));
    EXPECT_EQ(got.at(0).episodePlot, QStringLiteral("学校里"));
    EXPECT_EQ(got.at(0).context, QStringLiteral("Woe is me."));
    EXPECT_FALSE(got.at(0).cultureNote.has_value());
    EXPECT_EQ(got.at(1).episode, 3);
}

TEST_F(SlangFolderImportTest, ABadFileIsSkippedWithALineAndAnUnsafeNameIsRefusedWithALine)
{
    // Broken JSON and a numeric title each cost only their own folder, which is logged with its
    // path. bad..show fails the name check and is logged, so only episode03's two rows go in and a
    // single show name is stored.
    writeSlangFile(path(QStringLiteral("reacher/season01/episode01/slang_and_phrases.json")), "{ broken");
    writeSlangFile(path(QStringLiteral("reacher/season01/episode02/slang_and_phrases.json")), R"({"title": 3})");
    writeSlangFile(path(QStringLiteral("reacher/season01/episode03/slang_and_phrases.json")), episodeFile);
    writeSlangFile(path(QStringLiteral("bad..show/season01/episode01/slang_and_phrases.json")), episodeFile);
    ConsoleLog log;
    EXPECT_EQ(await(SlangImportService::importFromDirectory(root())), 2);
    EXPECT_EQ(await(SlangDatabaseService::instance().getShowNames()), QStringList{QStringLiteral("Reacher")});
    EXPECT_TRUE(log.contains(QStringLiteral("bad..show")));
    EXPECT_TRUE(log.contains(QStringLiteral("reacher/season01/episode01"))) << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("reacher/season01/episode02")));
}

// Files under the expected name that are no plain JSON file: a pipe nobody
// writes to, a device, a folder and a file past the size cap. Each is skipped
// with a console line without being read, and the good file still goes in.
TEST_F(SlangFolderImportTest, HostileLocalFilesAreSkippedWithoutReadingThem)
{
    const QString fifo = path(QStringLiteral("reacher/season01/episode01/slang_and_phrases.json"));
    QDir().mkpath(QFileInfo(fifo).absolutePath());
    // A FIFO with no writer: a plain open for reading blocks until a writer appears.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString device = path(QStringLiteral("reacher/season01/episode02/slang_and_phrases.json"));
    QDir().mkpath(QFileInfo(device).absolutePath());
    // A symlink to /dev/null, so the expected path resolves to a character device.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), device));
    QDir().mkpath(path(QStringLiteral("reacher/season01/episode03/slang_and_phrases.json")));
    // The padding alone is maxSourceFileBytes long, so the whole file is over the cap whatever the
    // wrapper adds.
    const QByteArray tooLarge = QByteArray(R"({"slang_and_phrases": [{"phrase": "huge"}], "pad": ")")
        + QByteArray(SlangImportService::maxSourceFileBytes, 'x') + QByteArray("\"}");
    writeSlangFile(path(QStringLiteral("reacher/season01/episode04/slang_and_phrases.json")), tooLarge);
    writeSlangFile(path(QStringLiteral("reacher/season01/episode05/slang_and_phrases.json")), episodeFile);

    ConsoleLog log;
    QFuture<int> imported = SlangImportService::importFromDirectory(root());
    // Polls for up to 10000 ms instead of awaiting, so a reader blocked on the FIFO fails the test
    // rather than hanging it.
    const bool finished = waitUntil([&] { return imported.isFinished(); }, 10000);
    // Let a reader stuck on the pipe go, so a failing run still ends.
    if (const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK); writer >= 0)
        ::close(writer);
    ASSERT_TRUE(finished) << "the import waited on the pipe";
    EXPECT_EQ(imported.result(), 2);
    EXPECT_EQ(importedPhrases(rows()), (QStringList{QStringLiteral("geek out"), QStringLiteral("nerd")}));
    // Each of the four bad files is skipped exactly once and logged with its episode folder; only
    // episode05's two rows go in.
    for (const char *episode : {"episode01", "episode02", "episode03", "episode04"})
        EXPECT_EQ(log.count(QStringLiteral("Local slang file skipped: ")
                            + path(QStringLiteral("reacher/season01/%1").arg(QLatin1String(episode)))),
                  1)
            << episode << "\n"
            << log.lines().join(u'\n').toStdString();
}

TEST_F(SlangFolderImportTest, TheLocalRootsLieBelowTheLocalDataFolder)
{
    // With the preference empty there are no local roots. Once it is set, the roots are aword/word
    // and then word/slang below it, in that order.
    Preferences::instance().set(PrefKeys::localDataDir, QString());
    EXPECT_TRUE(SlangImportService::localSlangRoots().isEmpty());
    const QString local = QDir(env.root()).filePath(QStringLiteral("local"));
    Preferences::instance().set(PrefKeys::localDataDir, local);
    EXPECT_EQ(SlangImportService::localSlangRoots(),
              (QStringList{QDir(local).filePath(QStringLiteral("aword/word")),
                           QDir(local).filePath(QStringLiteral("word/slang"))}));
}
