#include "core/AppPaths.h"
#include "models/StudyPlan.h"
#include "models/WordRoot.h"
#include "support/ParamName.h"

#include <QFile>
#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

#include <optional>

namespace {

struct MorphCase
{
    const char *name;
    const char *morphology;
    std::optional<const char *> prefix;
    std::optional<const char *> root;
    std::optional<const char *> suffix;
};

std::optional<QString> opt(const std::optional<const char *> &text)
{
    return text ? std::optional<QString>(QString::fromUtf8(*text)) : std::nullopt;
}

class MorphologyTable : public ::testing::TestWithParam<MorphCase>
{
};

TEST_P(MorphologyTable, GivesTheParts)
{
    const MorphCase &c = GetParam();
    const RootWord word(QStringLiteral("w"), QStringLiteral("t"), QString::fromUtf8(c.morphology));
    const auto parts = word.getParts();
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts.value(QStringLiteral("prefix")), opt(c.prefix));
    EXPECT_EQ(parts.value(QStringLiteral("root")), opt(c.root));
    EXPECT_EQ(parts.value(QStringLiteral("suffix")), opt(c.suffix));
}

const MorphCase kMorphCases[] = {
    {"Empty", "", std::nullopt, std::nullopt, std::nullopt},
    {"FullAnalysis", "in-(向内) + spect + -(名词后缀)ion", "in", "spect", "ion"},
    {"SpacesAroundPlus", "  re-(回)+port  +   -(表示人)er ", "re", "port", "er"},
    {"FirstRootWins", "spect + port", std::nullopt, "spect", std::nullopt},
    {"RootLosesBracketsDashesDots", "spect(看).-", std::nullopt, "spect看", std::nullopt},
    {"EqualsNeverGivesRoot", "dict = 说 + ion", std::nullopt, "ion", std::nullopt},
    {"OnlyEqualsPiece", "dict=说", std::nullopt, std::nullopt, std::nullopt},
    {"MultiLetterPrefix", "contra-(相反) + dict", "contra", "dict", std::nullopt},
    {"LaterPrefixReplaces", "in-(向内) + pro-(向前) + duct", "pro", "duct", std::nullopt},
    {"PrefixWithoutBracketClears", "in-(向内) + ex-x-(出) + dict", std::nullopt, "dict", std::nullopt},
    {"SuffixEndingInBracketDash", "port + -(名词后缀)-", std::nullopt, "port", ""},
    {"SuffixWithDashRun", "port + -(形容词)-able", std::nullopt, "port", "able"},
    {"SuffixIonWithoutBracketClears", "port + -(名)ion + -(名) zion", std::nullopt, "port", std::nullopt},
    {"SuffixWithoutEndingIgnored", "port + -(名词后缀)ence", std::nullopt, "port", std::nullopt},
    {"LaterSuffixReplaces", "port + -(a)able + -(b)ment", std::nullopt, "port", "ment"},
    {"UpperCasePrefixIsSuffixCandidate", "IN-(向内)er + port", std::nullopt, "port", "er"},
    {"UpperCaseWithoutEndingIgnored", "IN-(向内) + port", std::nullopt, "port", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(RootWord, MorphologyTable, ::testing::ValuesIn(kMorphCases), ParamName{});

TEST(RootWord, MissingOrNullOptionalKeysGiveEmptyText)
{
    const RootWord word = RootWord::fromJson(
        QJsonObject{{"word", "port"}, {"trans", "港口"}, {"example", QJsonValue()}});
    EXPECT_EQ(word.morphology(), QString());
    EXPECT_EQ(word.example(), QString());
    EXPECT_FALSE(word.root().has_value());
}

TEST(RootWord, MorphologyHeadStopsAtEquals)
{
    const RootWord word(QStringLiteral("report"), QStringLiteral("报告"), QStringLiteral(" re-(回) + port = 带回 "));
    EXPECT_EQ(word.morphologyHead(), QStringLiteral("re-(回) + port"));
}

struct BadRootCase
{
    const char *name;
    const char *json;
};

class BadDictionary : public ::testing::TestWithParam<BadRootCase>
{
};

TEST_P(BadDictionary, FailsTheWholeLoad)
{
    EXPECT_THROW(WordRootModel::listFromJson(GetParam().json), JsonRecordError);
}

const BadRootCase kBadCases[] = {
    {"NotJson", "[{"},
    {"NotArray", R"({"root":"x"})"},
    {"ElementNotObject", R"([1])"},
    {"MissingWord",
     R"([{"root":"port","root_meaning":["搬运"],"words":[{"word":"port","trans":"港口"},{"trans":"x"}]}])"},
    {"MissingTrans", R"([{"root":"port","root_meaning":["搬运"],"words":[{"word":"port"}]}])"},
    {"MeaningNotString", R"([{"root":"port","root_meaning":[1],"words":[]}])"},
    {"WordNotObject", R"([{"root":"port","root_meaning":[],"words":["port"]}])"},
    {"RootNotString", R"([{"root":1,"root_meaning":[],"words":[]}])"},
    {"MorphologyNotString", R"([{"root":"p","root_meaning":[],"words":[{"word":"p","trans":"t","morphology":3}]}])"},
};

INSTANTIATE_TEST_SUITE_P(WordRootModel, BadDictionary, ::testing::ValuesIn(kBadCases), ParamName{});

TEST(WordRootModel, MainAndVariantRoot)
{
    const WordRootModel three(QStringLiteral("cept/cap/ceiv"), {}, {});
    EXPECT_EQ(three.mainRoot(), QStringLiteral("cept"));
    EXPECT_EQ(three.variantRoot(), QStringLiteral("/cap"));
    const WordRootModel one(QStringLiteral("port"), {}, {});
    EXPECT_EQ(one.mainRoot(), QStringLiteral("port"));
    EXPECT_EQ(one.variantRoot(), QString());
    EXPECT_EQ(one.firstMeaning(), QString());
}

TEST(ShippedRootsDictionary, LoadsWithStoryRootsAndSoundTexts)
{
    QFile file(AppPaths::asset(QStringLiteral("word/bword/word_roots_dictionary.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<WordRootModel> roots = WordRootModel::listFromJson(file.readAll());
    EXPECT_GE(roots.size(), 200);

    QSet<QString> texts;
    for (const WordRootModel &root : roots) {
        EXPECT_FALSE(root.root().isEmpty());
        EXPECT_FALSE(texts.contains(root.root())) << root.root().toStdString();
        texts.insert(root.root());
        ASSERT_FALSE(root.meanings().isEmpty()) << root.root().toStdString();
        EXPECT_FALSE(root.firstMeaning().isEmpty());
        EXPECT_GE(root.words().size(), 3) << root.root().toStdString();
        for (const RootWord &word : root.words()) {
            EXPECT_FALSE(word.word().isEmpty());
            EXPECT_FALSE(word.trans().isEmpty()) << word.word().toStdString();
            ASSERT_TRUE(word.root().has_value()) << word.word().toStdString();
            EXPECT_TRUE(word.word().contains(*word.root())) << word.word().toStdString();
        }
    }
    for (const char *story :
         {"dict", "port", "form", "press", "mit/miss", "vis/vid", "aud/audi", "spect/spic", "cept/cap/ceiv",
          "fac/fic/fact", "scrib/script", "struct", "duc/duct", "ven/vent", "pel/puls", "pend/pens", "pos/pon"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(story))) << story;
}

} // namespace
