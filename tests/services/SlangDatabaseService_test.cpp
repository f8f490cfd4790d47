/*
 * Tests SlangDatabaseService in two layers: the static helpers that turn a query into a quoted
 * full-text expression and split out CJK characters, and the singleton service working on its
 * database file under the test's app-support folder. Most tests fill rows through insertSlangs and
 * then check searchSlangs, which the tests' own comments describe as answering from the full-text
 * index first and from a LIKE scan when the index finds nothing. Other tests cover the schema at
 * version four, upgrades from version one and two files, duplicate rows, listing order, a failing
 * open, and overlapping first calls. The last tests check that the fast search answers exactly as
 * searchSlangsPlain does.
 */
#include "services/SlangDatabaseService.h"

#include "core/AppPaths.h"
#include "support/ParamName.h"
#include "support/TestDatabase.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Builds a row with only the fields the tests vary; episodeTitle follows from the episode, so
// episode 3 gets "Episode 3", and meaning and context default to empty strings.
Slang slang(const QString &show, int season, int episode, const QString &phrase, const QString &meaning = {},
            const QString &context = {})
{
    Slang s;
    s.showName = show;
    s.season = season;
    s.episode = episode;
    s.episodeTitle = QStringLiteral("Episode %1").arg(episode);
    s.phrase = phrase;
    s.meaning = meaning;
    s.context = context;
    return s;
}

// Reduces results to their phrases so an EXPECT_EQ checks both which rows came back and their
// order, without comparing every other field.
QStringList phrases(const QList<Slang> &slangs)
{
    QStringList list;
    for (const Slang &s : slangs)
        list << s.phrase;
    return list;
}

// Every test here shares the one service instance; the first test case relies on each test
// starting without a database file.
class SlangDatabaseTest : public EnvTest
{
protected:
    SlangDatabaseService &service = SlangDatabaseService::instance();

    // Tests open this path directly, through SqlConnection or QFile, to write or read past the
    // service.
    QString file() const { return AppPaths::appSupportFile(SlangDatabaseService::fileName); }

    // await blocks until the future finishes and rethrows its failure, which is what lets
    // EXPECT_THROW in the unusable-folder test see a SqlError.
    void insert(const QList<Slang> &rows) { await(service.insertSlangs(rows)); }

    QList<Slang> search(const QString &query) { return await(service.searchSlangs(query)); }

    // A small corpus: English phrases, a Chinese meaning that stands alone
    // between blanks, and text that looks like FTS syntax.
    void fillCorpus()
    {
        // Five rows over two shows; sorted by show, season and episode they come out as break a
        // leg, hit the books, ok 吧, spill the tea, no cap, which the blank-query test depends on.
        insert({
            slang(QStringLiteral("Friends"), 1, 1, QStringLiteral("break a leg"), QStringLiteral("祝你好运"),
                  QStringLiteral("Said before a show. 演出前")),
            slang(QStringLiteral("Friends"), 1, 2, QStringLiteral("hit the books"), QStringLiteral("用功 读书"),
                  QStringLiteral("Exams are near.")),
            slang(QStringLiteral("Friends"), 2, 1, QStringLiteral("ok 吧"), QStringLiteral("好 吧"),
                  QStringLiteral("kidding aside")),
            slang(QStringLiteral("通用俚语"), 1, 3, QStringLiteral("spill the tea"), QStringLiteral("八卦"),
                  QStringLiteral("50 people knew it")),
            slang(QStringLiteral("通用俚语"), 1, 4, QStringLiteral("no cap"), QStringLiteral("不骗你"),
                  QStringLiteral("He is 5 0 feet away")),
        });
    }
};

// Every start imports the shipped files again, all repeats then: the index
// is left as it is, but rows an earlier run added without indexing them (it
// ended in between) are indexed by the next import, repeats or not.
TEST_F(SlangDatabaseTest, AnImportOfRepeatsIndexesRowsLeftUnindexed)
{
    fillCorpus();
    {
        // The scope closes this connection before the service reads the file again; the row goes
        // into slangs only, so the full-text index does not hold it.
        SqlConnection raw(file());
        raw.execute(QStringLiteral("INSERT INTO slangs (show_name, season, episode, phrase, meaning) "
                                   "VALUES ('Friends', 3, 1, 'on a break', '分手期')"));
    }
    // The index finds "break a leg", so the LIKE step never runs and the unindexed "on a break"
    // stays out of the answer.
    EXPECT_TRUE(search(QStringLiteral("break")).size() == 1);
    fillCorpus();
    EXPECT_EQ(phrases(search(QStringLiteral("on a break"))), QStringList{QStringLiteral("on a break")});
    // Repeats alone keep every answer.
    fillCorpus();
    EXPECT_EQ(phrases(search(QStringLiteral("spill"))), QStringList{QStringLiteral("spill the tea")});
    // Both break rows are now indexed, so the index answers with two.
    EXPECT_EQ(search(QStringLiteral("break")).size(), 2);
}

// name labels the instantiated case, text is the raw query and match is the exact expression
// buildSlangFtsQuery must return.
struct FtsCase
{
    const char *name;
    const char *text;
    const char *match;
};

// Latin runs become quoted prefix terms ending in *, each CJK character becomes its own quoted
// term with no *, and all terms join with AND; inner quotes are doubled, so a lone quote becomes
// """"*, and words such as OR or NEAR stay literal inside their quotes. A blank query yields an
// empty string.
const FtsCase ftsCases[] = {
    {"Blank", "   ", ""},
    {"OneWord", "leg", R"("leg"*)"},
    {"MixedTokens", "ok吧 kidding", R"("ok"* AND "吧" AND "kidding"*)"},
    {"LettersGathered", "a中b", R"("ab"* AND "中")"},
    {"OnlyChinese", "好运", R"("好" AND "运")"},
    {"Quote", R"(say "hi)", R"("say"* AND """hi"*)"},
    {"LoneQuote", R"(")", R"(""""*)"},
    {"Emoji", "cool 😀", "\"cool\"* AND \"😀\"*"},
    {"Operators", "a OR b NOT c", R"("a"* AND "OR"* AND "b"* AND "NOT"* AND "c"*)"},
    {"ColumnFilter", "phrase:leg", R"("phrase:leg"*)"},
    {"Near", "NEAR(a b)", R"x("NEAR(a"* AND "b)"*)x"},
    {"MinusAndCaret", "-leg ^break", R"("-leg"* AND "^break"*)"},
    {"TabsAndNewlines", "\tleg\n break ", R"("leg"* AND "break"*)"},
    {"ExtensionA", "\u3400", "\"\u3400\""},
    {"Compatibility", "\uF900", "\"\uF900\""},
};

class SlangFtsQueryTest : public ::testing::TestWithParam<FtsCase>
{
};

} // namespace

TEST_P(SlangFtsQueryTest, BuildsQuotedTerms)
{
    // Compares the whole string, so spacing and term order matter as much as the terms.
    EXPECT_EQ(SlangDatabaseService::buildSlangFtsQuery(QString::fromUtf8(GetParam().text)),
              QString::fromUtf8(GetParam().match));
}

INSTANTIATE_TEST_SUITE_P(Queries, SlangFtsQueryTest, ::testing::ValuesIn(ftsCases), ParamName());

TEST(SlangCjkTest, CountsTheThreeBlocksWithTheirBounds)
{
    // Each pair is the first and last unit of one block: 4E00–9FFF, 3400–4DBF and F900–FAFF.
    for (char16_t unit : {u'\u4E00', u'\u9FFF', u'\u3400', u'\u4DBF', u'\uF900', u'\uFAFF'})
        EXPECT_TRUE(SlangDatabaseService::isCjk(unit)) << int(unit);
    // Units just outside each block fail, as do a CJK comma, a Latin letter and 0xD83D, the first
    // half of the emoji's surrogate pair.
    for (char16_t unit : {u'\u4DC0', u'\u33FF', u'\uFB00', u'\u3001', u'a', char16_t(0xD83D)})
        EXPECT_FALSE(SlangDatabaseService::isCjk(unit)) << int(unit);
    // Each part keeps its characters in their original order: "a中b文" gives "中文" and "ab".
    const auto parts = SlangDatabaseService::splitCjk(QStringLiteral("a中b文"));
    EXPECT_EQ(parts.cjk, QStringLiteral("中文"));
    EXPECT_EQ(parts.other, QStringLiteral("ab"));
}

TEST_F(SlangDatabaseTest, TheEmptyQueryAnswersNothingWithoutOpeningTheFile)
{
    EXPECT_TRUE(search(QString()).isEmpty());
    // The empty query returns before the service opens or creates the file.
    EXPECT_FALSE(QFileInfo::exists(file()));
}

// The first call on a fresh folder creates the file, so the count of a new file is zero.
TEST_F(SlangDatabaseTest, ANewFileHasVersionFourAndItsTables)
{
    EXPECT_EQ(await(service.getSlangCount()), 0);
    const DatabasePtr db = await(service.database());
    EXPECT_EQ(await(db->scalar(QStringLiteral("PRAGMA user_version"))).toInt(), 4);
    const QStringList names = [&] {
        QStringList list;
        for (const Row &row : await(db->query(QStringLiteral("SELECT name FROM sqlite_master"))))
            list << row.value(QStringLiteral("name")).toString();
        return list;
    }();
    EXPECT_TRUE(names.contains(QStringLiteral("slangs")));
    EXPECT_TRUE(names.contains(QStringLiteral("idx_show_season_episode")));
    EXPECT_TRUE(names.contains(QStringLiteral("slang_fts")));
    EXPECT_TRUE(names.contains(QStringLiteral("shipped_import")));
}

TEST_F(SlangDatabaseTest, FindsEnglishPrefixesThroughTheIndex)
{
    fillCorpus();
    // "brea" becomes "brea"*, a prefix of the token "break".
    EXPECT_EQ(phrases(search(QStringLiteral("brea"))), QStringList{QStringLiteral("break a leg")});
    // Extra blanks are dropped and capitals fold, giving "HIT"* AND "books"*.
    EXPECT_EQ(phrases(search(QStringLiteral("  HIT   books "))), QStringList{QStringLiteral("hit the books")});
}

TEST_F(SlangDatabaseTest, AMixedQueryMatchesTheStandaloneCharacter)
{
    fillCorpus();
    // "吧" stands alone between blanks in the phrase "ok 吧", so it is a token of its own and the
    // index matches it alongside "kidding" from the context.
    EXPECT_EQ(phrases(search(QStringLiteral("ok吧 kidding"))), QStringList{QStringLiteral("ok 吧")});
}

TEST_F(SlangDatabaseTest, ALoneChineseCharacterInsideAWordIsFoundByTheLikeStep)
{
    fillCorpus();
    // "卦" stands inside the token "八卦", so only the LIKE scan finds it.
    EXPECT_EQ(phrases(search(QStringLiteral("卦"))), QStringList{QStringLiteral("spill the tea")});
    // "演出" sits inside the context token "演出前", so this too needs the LIKE step.
    EXPECT_EQ(phrases(search(QStringLiteral("演出"))), QStringList{QStringLiteral("break a leg")});
}

TEST_F(SlangDatabaseTest, BlanksOnlySearchForTheBlanksThemselves)
{
    fillCorpus();
    // Every context with a blank matches "% %"; ordered by show, season, episode.
    EXPECT_EQ(phrases(search(QStringLiteral(" "))),
              (QStringList{QStringLiteral("break a leg"), QStringLiteral("hit the books"), QStringLiteral("ok 吧"),
                           QStringLiteral("spill the tea"), QStringLiteral("no cap")}));
    // No column holds four blanks in a row, so "%    %" matches nothing.
    EXPECT_TRUE(search(QStringLiteral("    ")).isEmpty());
}

TEST_F(SlangDatabaseTest, PercentAndUnderscoreInTheQueryActAsWildcardsInTheLikeStep)
{
    fillCorpus();
    // Neither finds a row through the index, so the LIKE step answers:
    // "%5%e%" matches "50 people" and "5 0 feet", "%s_ill%" matches "spill".
    EXPECT_EQ(phrases(search(QStringLiteral("5%e"))),
              (QStringList{QStringLiteral("spill the tea"), QStringLiteral("no cap")}));
    // The LIKE pattern is built from the raw query, so "_" stands for any one character.
    EXPECT_EQ(phrases(search(QStringLiteral("s_ill"))), QStringList{QStringLiteral("spill the tea")});
}

TEST_F(SlangDatabaseTest, HostileQueriesNeverFailAndNeverWidenTheMatch)
{
    fillCorpus();
    // Every entry would be syntax if passed through unquoted; quoting keeps each one a plain term.
    const char *hostile[] = {"leg OR books",
                             "phrase:leg",
                             "NEAR(break leg)",
                             "-leg",
                             "^break",
                             "\"",
                             "leg\" OR \"books",
                             "break*",
                             "(leg",
                             "leg)",
                             "*",
                             "NOT leg",
                             "😀",
                             "{phrase}: leg",
                             "leg AND"};
    for (const char *text : hostile) {
        const QString query = QString::fromUtf8(text);
        const QList<Slang> hits = search(query);
        // At most the single row containing "leg" may come back: no operator may add "hit the
        // books" or anything else.
        EXPECT_LE(hits.size(), 1) << text;
        for (const Slang &hit : hits)
            EXPECT_EQ(hit.phrase, QStringLiteral("break a leg")) << text;
    }
    EXPECT_EQ(phrases(search(QStringLiteral("-leg"))), QStringList{QStringLiteral("break a leg")})
        << "a leading minus is a literal character, not an exclusion";
}

TEST_F(SlangDatabaseTest, AtMostFiftyRowsComeBackFromEitherStep)
{
    QList<Slang> rows;
    // Seventy rows all match "phrase" and all hold 意思 in their meaning.
    for (int i = 0; i < 70; ++i)
        rows << slang(QStringLiteral("Friends"), 1, i, QStringLiteral("phrase %1").arg(i), QStringLiteral("意思"));
    insert(rows);
    // "phrase" is answered by the index and "思" by the LIKE step, as it sits inside 意思; both stop
    // at searchLimit.
    EXPECT_EQ(search(QStringLiteral("phrase")).size(), SlangDatabaseService::searchLimit);
    EXPECT_EQ(search(QStringLiteral("思")).size(), SlangDatabaseService::searchLimit);
}

TEST_F(SlangDatabaseTest, ADuplicateInsertChangesNothing)
{
    fillCorpus();
    const QList<Slang> before = await(service.getSlangs());
    // Same show, season, episode and phrase as an existing row, with a different meaning; the
    // stored row keeps its first meaning.
    Slang again = slang(QStringLiteral("Friends"), 1, 1, QStringLiteral("break a leg"), QStringLiteral("另一个意思"));
    insert({again});
    EXPECT_EQ(await(service.getSlangs()), before);
    EXPECT_EQ(await(service.getSlangCount()), 5);
}

// Every start imports the shipped files again: a batch of rows that are all
// in already writes nothing to the file (its change counter, which every
// committed write moves, stays), while a batch with one new row adds just it.
TEST_F(SlangDatabaseTest, ABatchOfRepeatsWritesNothingToTheFile)
{
    fillCorpus();
    const auto changeCounter = [this] {
        QFile db(file());
        EXPECT_TRUE(db.open(QIODevice::ReadOnly));
        // Bytes 24 to 27 of an SQLite database header hold the file change counter.
        return db.read(28).mid(24, 4);
    };
    const QList<Slang> before = await(service.getSlangs());
    const QByteArray counter = changeCounter();
    QList<Slang> repeats;
    for (const Slang &row : before) {
        Slang again = row;
        // Clears the stored id so each row comes in as fresh input, as it would from a season
        // file.
        again.id.reset();
        repeats.append(again);
    }
    insert(repeats);
    EXPECT_EQ(changeCounter(), counter);
    EXPECT_EQ(await(service.getSlangs()), before);

    repeats.append(slang(QStringLiteral("Friends"), 1, 1, QStringLiteral("how you doin")));
    insert(repeats);
    // The one new row moves the counter, and the count grows by exactly one.
    EXPECT_NE(changeCounter(), counter);
    EXPECT_EQ(await(service.getSlangCount()), before.size() + 1);
}

TEST_F(SlangDatabaseTest, ListingsFilterInOrderAndTellShowsSeasonsAndEpisodes)
{
    fillCorpus();
    EXPECT_EQ(await(service.getShowNames()), (QStringList{QStringLiteral("Friends"), QStringLiteral("通用俚语")}));
    // Friends holds seasons 1 and 2; 通用俚语 season 1 holds episodes 3 and 4.
    EXPECT_EQ(await(service.getSeasons(QStringLiteral("Friends"))), (QList<int>{1, 2}));
    EXPECT_EQ(await(service.getEpisodes(QStringLiteral("通用俚语"), 1)), (QList<int>{3, 4}));
    EXPECT_EQ(phrases(await(service.getSlangs(QStringLiteral("Friends"), 1, 2))),
              QStringList{QStringLiteral("hit the books")});
    // No filter: season and episode only, so the shows interleave.
    const QList<Slang> all = await(service.getSlangs());
    // Sorted on season then episode only: (1,1) break a leg, (1,2) hit the books, (1,3) spill the
    // tea, (1,4) no cap, then (2,1) ok 吧.
    EXPECT_EQ(phrases(all),
              (QStringList{QStringLiteral("break a leg"), QStringLiteral("hit the books"),
                           QStringLiteral("spill the tea"), QStringLiteral("no cap"), QStringLiteral("ok 吧")}));
    // Rows read back from the file carry their row id.
    EXPECT_TRUE(all.first().id.has_value());
}

TEST_F(SlangDatabaseTest, WithoutTheFullTextIndexTheLikeStepAnswers)
{
    fillCorpus();
    const DatabasePtr db = await(service.database());
    await(db->execute(QStringLiteral("DROP TABLE slang_fts")));
    // With the index gone, "brea" is found by the LIKE pattern "%brea%".
    EXPECT_EQ(phrases(search(QStringLiteral("brea"))), QStringList{QStringLiteral("break a leg")});
    // As a LIKE pattern "leg OR books" must appear literally, and no column holds it.
    EXPECT_TRUE(search(QStringLiteral("leg OR books")).isEmpty());
    // The rebuild after an insert fails quietly; the rows still go in.
    insert({slang(QStringLiteral("Friends"), 3, 1, QStringLiteral("on a break"))});
    EXPECT_EQ(await(service.getSlangCount()), 6);
}

TEST_F(SlangDatabaseTest, AnUnusableFolderFailsEveryCallAndTheNextCallTriesAgain)
{
    // A folder where the file should be: the open fails.
    QDir().mkpath(QDir(env.appSupport()).filePath(SlangDatabaseService::fileName));
    // A directory stands at the file path, so the open throws.
    EXPECT_THROW(await(service.getSlangCount()), SqlError);
    QDir(QDir(env.appSupport()).filePath(SlangDatabaseService::fileName)).removeRecursively();
    // With the directory gone the next call opens the file, so a failed open is not kept as the
    // answer.
    EXPECT_EQ(await(service.getSlangCount()), 0);
}

TEST_F(SlangDatabaseTest, AVersionOneFileIsEmptiedAndIndexed)
{
    runSqlScript(file(),
                 QStringLiteral("CREATE TABLE slangs (id INTEGER PRIMARY KEY, show_name TEXT, phrase TEXT);"
                                "INSERT INTO slangs (show_name, phrase) VALUES ('Friends', 'old row');"
                                "PRAGMA user_version = 1;"));
    // The version one file's old row is gone after the upgrade.
    EXPECT_EQ(await(service.getSlangCount()), 0);
    fillCorpus();
    EXPECT_EQ(phrases(search(QStringLiteral("brea"))), QStringList{QStringLiteral("break a leg")});
    const DatabasePtr db = await(service.database());
    EXPECT_EQ(await(db->scalar(QStringLiteral("PRAGMA user_version"))).toInt(), 4);
}

TEST_F(SlangDatabaseTest, AVersionTwoFileKeepsItsRowsAndGetsTheIndexOverThem)
{
    runSqlScript(file(),
                 QStringLiteral("CREATE TABLE slangs (id INTEGER PRIMARY KEY AUTOINCREMENT, show_name TEXT NOT NULL, "
                                "season INTEGER NOT NULL, episode INTEGER NOT NULL, episode_title TEXT, "
                                "episode_plot TEXT, phrase TEXT NOT NULL, meaning TEXT, context TEXT, "
                                "culture_note TEXT, character_intro TEXT, "
                                "UNIQUE(show_name, season, episode, phrase));"
                                "CREATE INDEX idx_show_season_episode ON slangs(show_name, season, episode);"
                                "INSERT INTO slangs (show_name, season, episode, phrase, meaning) "
                                "VALUES ('Friends', 1, 1, 'we were on a break', '我们当时分手了');"
                                "PRAGMA user_version = 2;"));
    // The version two row survives the upgrade.
    EXPECT_EQ(await(service.getSlangCount()), 1);
    const QList<Slang> hits = search(QStringLiteral("break"));
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits.first().meaning, QStringLiteral("我们当时分手了"));
    const DatabasePtr db = await(service.database());
    EXPECT_EQ(await(db->scalar(QStringLiteral("SELECT COUNT(*) FROM slang_fts WHERE slang_fts MATCH 'break'"))).toInt(),
              1)
        << "the index was built over the kept rows";
    EXPECT_EQ(await(db->scalar(QStringLiteral("PRAGMA user_version"))).toInt(), 4);
    // The table exists but starts empty after the upgrade.
    EXPECT_EQ(await(db->scalar(QStringLiteral("SELECT COUNT(*) FROM shipped_import"))).toInt(), 0)
        << "an upgraded file has no import record: the shipped files are imported again";
}

TEST_F(SlangDatabaseTest, OverlappingFirstCallsShareOneOpen)
{
    // All five counts and the insert are started before any of them is awaited.
    QList<QFuture<int>> counts;
    for (int i = 0; i < 5; ++i)
        counts << service.getSlangCount();
    QFuture<void> insert = service.insertSlangs({slang(QStringLiteral("Friends"), 1, 1, QStringLiteral("x"))});
    for (QFuture<int> &count : counts)
        EXPECT_EQ(await(count), 0);
    await(insert);
    EXPECT_EQ(await(service.getSlangCount()), 1);
}

TEST_F(SlangDatabaseTest, TheLikeStepIgnoresTheCaseOfLatinLetters)
{
    insert({slang(QStringLiteral("Friends"), 1, 1, QStringLiteral("OMG WOW"), QStringLiteral("天哪")),
            slang(QStringLiteral("Friends"), 1, 2, QStringLiteral("CAFÉ RUN"), QStringLiteral("买咖啡"))});
    // No token starts with "g", so the LIKE step answers "%g w%".
    EXPECT_EQ(phrases(search(QStringLiteral("G w"))), QStringList{QStringLiteral("OMG WOW")});
    // "café" prefixes the indexed token, so the index answers.
    EXPECT_EQ(phrases(search(QStringLiteral("café"))), QStringList{QStringLiteral("CAFÉ RUN")})
        << "the index folds the accented capital";
    // No token starts with é, and the LIKE step does not fold É to é, so nothing matches.
    EXPECT_TRUE(search(QStringLiteral("é r")).isEmpty()) << "the LIKE step folds Latin letters only";
}

TEST_F(SlangDatabaseTest, FastSearchesAnswerAsThePlainStatementsDo)
{
    // Enough rows that prefixes such as "s" match thousands of them and get
    // their ranks kept; Chinese text inside words for the LIKE step.
    const QStringList words = {QStringLiteral("spill"), QStringLiteral("shade"), QStringLiteral("sus"),
                               QStringLiteral("break"), QStringLiteral("chill"), QStringLiteral("cap"),
                               QStringLiteral("vibe"),  QStringLiteral("ghost")};
    // For i = 10 the row is show "Show 3", season 2, episode 0, phrase "sus 10", meaning "开心 吧"
    // (10 is a multiple of 5) and context "You break it, OK? 在家".
    auto corpus = [&](int from, int count) {
        QList<Slang> rows;
        for (int i = from; i < from + count; ++i)
            rows << slang(QStringLiteral("Show %1").arg(i % 7), 1 + i % 3, i / 21,
                          QStringLiteral("%1 %2").arg(words.at(i % words.size())).arg(i),
                          i % 5 == 0 ? QStringLiteral("开心 吧") : QStringLiteral("好的"),
                          QStringLiteral("You %1 it, OK? 在家").arg(words.at((i / 3) % words.size())));
        return rows;
    };
    insert(corpus(0, 2400));
    const DatabasePtr db = await(service.database());
    // With 2400 rows, far more than searchLimit match the prefix "s", and the service keeps one
    // row for it in slang_fts_top.
    EXPECT_EQ(await(db->scalar(QStringLiteral("SELECT COUNT(*) FROM slang_fts_top WHERE prefix = 's'"))).toInt(), 1)
        << "a prefix of thousands of rows has its ranks kept";

    const QStringList queries = {
        QStringLiteral("s"),      QStringLiteral("S"),     QStringLiteral("sh"), QStringLiteral("show"),
        QStringLiteral("y"),      QStringLiteral("b"),     QStringLiteral("ok"), QStringLiteral("chill 1"),
        QStringLiteral("家"),     QStringLiteral("的"),    QStringLiteral("吧"), QStringLiteral("在家"),
        QStringLiteral("-x"),     QStringLiteral("it, o"), QStringLiteral("\""), QStringLiteral("a_b"),
        QStringLiteral("1%9"),    QStringLiteral("_"),     QStringLiteral(" "),  QStringLiteral("zzzz nothing"),
        QStringLiteral("OK? 在"), QStringLiteral("99"),
    };
    // Compares the fast answer with searchSlangsPlain for every query, order included.
    auto expectSameAsPlain = [&](const char *when) {
        for (const QString &query : queries) {
            const QList<Slang> plain = await(service.searchSlangsPlain(query));
            EXPECT_EQ(search(query), plain) << when << ": " << qPrintable(query);
        }
    };
    expectSameAsPlain("first import");

    // More rows: the kept ranks belong to the old index, the scan to the old table.
    insert(corpus(2400, 300));
    expectSameAsPlain("second import");

    // A row written past the service is seen by the LIKE step all the same.
    await(db->execute(QStringLiteral("INSERT INTO slangs (show_name, season, episode, phrase, meaning) "
                                     "VALUES ('Aardvark', 1, 1, 'quirky -xylophone', '怪')")));
    // The raw row is not in the index, but the LIKE step still finds it.
    EXPECT_EQ(phrases(search(QStringLiteral("-xy"))), QStringList{QStringLiteral("quirky -xylophone")});
    expectSameAsPlain("row written past the service");

    await(db->execute(QStringLiteral("DROP TABLE slang_fts")));
    // With the index gone, both paths must still agree on every query.
    expectSameAsPlain("without the full-text index");
}

TEST_F(SlangDatabaseTest, KeptRanksStoredAsAnArrayByEarlierVersionsAreRead)
{
    QList<Slang> rows;
    // 2100 rows whose phrases all start with "spill", enough for "sp" to have kept ranks.
    for (int i = 0; i < 2100; ++i)
        rows << slang(QStringLiteral("Show %1").arg(i % 5), 1, i / 20, QStringLiteral("spill %1").arg(i),
                      QStringLiteral("说出来"), QStringLiteral("Spill it %1").arg(i % 13));
    insert(rows);
    const DatabasePtr db = await(service.database());
    const QList<Slang> plain = await(service.searchSlangsPlain(QStringLiteral("sp")));
    ASSERT_GE(plain.size(), 2);
    EXPECT_EQ(search(QStringLiteral("sp")), plain);

    // Earlier versions kept each answer as a JSON array of ids. A kept answer
    // of two rows, last first, shows the search answered from it.
    const QList<Slang> kept = {plain.last(), plain.first()};
    // Replaces the kept answer for "sp" with a JSON array of two ids in reverse order.
    await(db->execute(QStringLiteral("UPDATE slang_fts_top SET ids = ? WHERE prefix = 'sp'"),
                      {QStringLiteral("[%1, %2]").arg(*kept.at(0).id).arg(*kept.at(1).id)}));
    // Only those two rows come back, last first, so the search read the array and not a fresh
    // ranking.
    EXPECT_EQ(search(QStringLiteral("sp")), kept);
    // The upper-case query answers from the same kept entry as "sp".
    EXPECT_EQ(search(QStringLiteral("SP")), kept);
}
