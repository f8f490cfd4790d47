#include "data/LemmaService.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Irregular forms and rules as the shipped file lays them out, with the odd
// entries a hand-edited file may hold.
const char *fixtureMap = R"({
  "irregular": {"went": "go", " Mice ": " MOUSE ", "same": "same", "gone": null, "seven": 7, "tied": "tie"},
  "rules": [
    {"suffix": "ing", "replace": ""},
    {"suffix": "ed", "replace": ""},
    {"suffix": "ness", "replace": ""},
    {"suffix": "ly", "replace": ""},
    {"suffix": "", "replace": "x"},
    "not a rule",
    {"replace": "y"},
    {"suffix": "ied", "replace": "y"},
    {"suffix": "xx", "replace": null},
    {"suffix": "ise", "replace": "ise"}
  ]
})";

class LemmaServiceTest : public EnvTest
{
protected:
    void SetUp() override { LemmaService::resetForTests(); }
    void TearDown() override { LemmaService::resetForTests(); }

    // Points the shipped data at a temporary folder whose lemma map holds `text`
    // (no file at all for a null text).
    void useLemmaMap(const char *text)
    {
        const QString root = QDir(env.root()).filePath(QStringLiteral("assets"));
        QDir().mkpath(root + QStringLiteral("/dict"));
        if (text) {
            QFile file(root + QStringLiteral("/dict/lemma_map.json"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        env.setAssetsRoot(root);
    }

    static QStringList candidates(const char *word)
    {
        return LemmaService::instance().candidates(QString::fromUtf8(word));
    }
};

struct CandidateCase
{
    const char *name;
    const char *word;
    // The bases the table lists, then those the rules make.
    QStringList fromTable;
    QStringList fromRules;
};

std::ostream &operator<<(std::ostream &out, const CandidateCase &c)
{
    return out << '"' << c.word << '"';
}

class LemmaCandidatesTest : public LemmaServiceTest, public ::testing::WithParamInterface<CandidateCase>
{
};

TEST_P(LemmaCandidatesTest, GivesTheBaseFormsInOrder)
{
    useLemmaMap(fixtureMap);
    await(LemmaService::instance().load());
    const LemmaService::Bases bases = LemmaService::instance().bases(QString::fromUtf8(GetParam().word));
    EXPECT_EQ(bases.fromTable, GetParam().fromTable);
    EXPECT_EQ(bases.fromRules, GetParam().fromRules);
    EXPECT_EQ(candidates(GetParam().word), GetParam().fromTable + GetParam().fromRules);
}

QStringList list(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *item : items)
        out << QString::fromUtf8(item);
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LemmaCandidatesTest,
    ::testing::Values(CandidateCase{"IngDoubledConsonant", "running", {}, list({"runn", "run", "runne"})},
                      CandidateCase{"EdDoubledConsonant", "stopped", {}, list({"stopp", "stop", "stoppe"})},
                      CandidateCase{"IngDroppedE", "making", {}, list({"mak", "make"})},
                      CandidateCase{"NessAfterI", "happiness", {}, list({"happi", "happy"})},
                      CandidateCase{"Ly", "quickly", {}, list({"quick", "quicke"})},
                      // Table bases come first, trimmed and lower-cased.
                      CandidateCase{"TableEntry", " Went ", list({"go"}), {}},
                      CandidateCase{"TableEntryTrimmedAndLowered", "MICE", list({"mouse"}), {}},
                      CandidateCase{"TableNumberAsText", "seven", list({"7"}), {}},
                      CandidateCase{"NullReplacement", "boxx", {}, list({"bo"})},
                      // A base both give counts as the table's.
                      CandidateCase{"TableBaseNotRepeatedByRules", "tied", list({"tie"}), list({"ti", "ty"})},
                      // A vowel is never de-doubled.
                      CandidateCase{"DoubledVowelKept", "seeing", {}, list({"see", "seee"})},
                      // Later rules add after earlier ones; repeats are dropped.
                      CandidateCase{"LaterRulesAfterEarlier", "tried", {}, list({"tri", "trie", "try"})},
                      // Forms that give nothing: no rule fits, the map gives the
                      // word itself, a null entry, a rule giving the word back,
                      // blank input.
                      CandidateCase{"NoRuleFits", "cat", {}, {}}, CandidateCase{"TableGivesTheWord", "same", {}, {}},
                      CandidateCase{"NullTableEntry", "gone", {}, {}},
                      CandidateCase{"RuleGivesTheWord", "wise", {}, {}}, CandidateCase{"Empty", "", {}, {}},
                      CandidateCase{"Blank", "   ", {}, {}},
                      // A suffix that is the whole word leaves an empty base;
                      // its "e" form still counts.
                      CandidateCase{"SuffixIsTheWholeWord", "ing", {}, list({"e"})}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LemmaServiceTest, NothingBeforeTheMapIsLoaded)
{
    useLemmaMap(fixtureMap);
    EXPECT_FALSE(LemmaService::instance().isLoaded());
    EXPECT_TRUE(candidates("running").isEmpty());
}

TEST_F(LemmaServiceTest, ReadsTheFileOnlyOnce)
{
    useLemmaMap(fixtureMap);
    await(LemmaService::instance().load());
    useLemmaMap(R"({"irregular": {"went": "walk"}, "rules": []})");
    await(LemmaService::instance().load());
    LemmaService::instance().ensureLoaded();
    EXPECT_EQ(candidates("went"), list({"go"}));
}

TEST_F(LemmaServiceTest, ConcurrentReadersAllSeeTheLoadedMap)
{
    useLemmaMap(fixtureMap);
    QList<QFuture<QStringList>> runs;
    for (int i = 0; i < 8; ++i) {
        runs << QtConcurrent::run([] {
            LemmaService::instance().ensureLoaded();
            return LemmaService::instance().candidates(QStringLiteral("happiness"));
        });
    }
    for (QFuture<QStringList> &run : runs)
        EXPECT_EQ(await(run), list({"happi", "happy"}));
}

struct BrokenCase
{
    const char *name;
    const char *text;
};

std::ostream &operator<<(std::ostream &out, const BrokenCase &c)
{
    return out << c.name;
}

class BrokenLemmaMapTest : public LemmaServiceTest, public ::testing::WithParamInterface<BrokenCase>
{
};

TEST_P(BrokenLemmaMapTest, LeavesNoCandidatesAndIsNotRetried)
{
    useLemmaMap(GetParam().text);
    await(LemmaService::instance().load());
    EXPECT_TRUE(LemmaService::instance().isLoaded());
    EXPECT_TRUE(candidates("running").isEmpty());
    EXPECT_TRUE(candidates("went").isEmpty());

    useLemmaMap(fixtureMap);
    await(LemmaService::instance().load());
    EXPECT_TRUE(candidates("went").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenLemmaMapTest,
                         ::testing::Values(BrokenCase{"missing", nullptr}, BrokenCase{"not_json", "{\"irregular\": {"},
                                           BrokenCase{"array", "[{\"suffix\": \"ing\"}]"},
                                           BrokenCase{"wrong_shapes", R"({"irregular": [], "rules": {}})"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(LemmaServiceTest, ShippedMapFindsCommonBaseForms)
{
    await(LemmaService::instance().load());
    EXPECT_EQ(candidates("Went").value(0), QStringLiteral("go"));
    EXPECT_TRUE(candidates("running").contains(QStringLiteral("run")));
    EXPECT_TRUE(candidates("stopped").contains(QStringLiteral("stop")));
    EXPECT_TRUE(candidates("making").contains(QStringLiteral("make")));
    EXPECT_TRUE(candidates("happiness").contains(QStringLiteral("happy")));
    EXPECT_TRUE(candidates("quickly").contains(QStringLiteral("quick")));
    EXPECT_TRUE(candidates("studies").contains(QStringLiteral("study")));
    // Regular forms that the exception lists leave to the rules.
    EXPECT_TRUE(candidates("women").contains(QStringLiteral("woman")));
    EXPECT_TRUE(candidates("policemen").contains(QStringLiteral("policeman")));
    EXPECT_TRUE(candidates("larger").contains(QStringLiteral("large")));
    EXPECT_TRUE(candidates("safest").contains(QStringLiteral("safe")));
    EXPECT_FALSE(candidates("running").contains(QStringLiteral("running")));
}

} // namespace
