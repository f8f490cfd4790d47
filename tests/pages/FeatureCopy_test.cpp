// The feature cards promise only what ships: every number in a subtitle is
// the number the data holds, and a named show is one whose slang is there.

#include "core/AppPaths.h"
#include "models/GrammarLesson.h"
#include "providers/preposition/PrepositionGuide.h"
#include "providers/special/FeatureCatalog.h"
#include "services/SlangImportService.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Looks the feature up by id in grid order. An unknown id records a non-fatal failure and returns
// an empty subtitle, which copyLeadingNumber turns into -1, so the comparison fails as well.
QString copySubtitle(const QString &id)
{
    for (const Feature &feature : FeatureCatalog::gridOrder()) {
        if (feature.id == id)
            return feature.subtitle;
    }
    ADD_FAILURE() << "no feature " << id.toStdString();
    return {};
}

// The first number written in `text`, or -1.
int copyLeadingNumber(const QString &text)
{
    // Static so the pattern is compiled once. The match takes the first run of digits: a subtitle
    // containing 12 and later 3 yields 12.
    static const QRegularExpression digits(QStringLiteral("(\\d+)"));
    const QRegularExpressionMatch match = digits.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace

TEST(FeatureCopy, CareerCardCountsTheShippedCareerLists)
{
    const QDir careers(AppPaths::asset(QStringLiteral("assets/careers")));
    // Counts only .json files directly inside the careers asset folder. Subfolders and other file
    // types are not counted.
    const int shipped = int(careers.entryList({QStringLiteral("*.json")}, QDir::Files).size());
    ASSERT_GT(shipped, 0);
    EXPECT_EQ(copyLeadingNumber(copySubtitle(QStringLiteral("career_vocab"))), shipped);
}

TEST(FeatureCopy, PrepositionCardCountsThePrepositionsTheGuideExplains)
{
    QSet<QString> explained;
    for (const PrepositionBlock &block : PrepositionGuide::blocks()) {
        // Lower-cased into a set, so a preposition explained by two cards, or spelt with different
        // case, counts once.
        if (block.kind == PrepositionBlock::Kind::Card)
            explained.insert(block.card.preposition.toLower());
    }
    ASSERT_FALSE(explained.isEmpty());
    EXPECT_EQ(copyLeadingNumber(copySubtitle(QStringLiteral("preposition"))), explained.size());
}

TEST(FeatureCopy, GrammarCardAndTenseTopicCountTheirLessons)
{
    // The grammar subtitle's number must equal the topic count. The tense topic must come first
    // and must state its own section count.
    EXPECT_EQ(copyLeadingNumber(copySubtitle(QStringLiteral("grammar"))), grammarTopics().size());
    const GrammarTopic &tenses = grammarTopics().first();
    ASSERT_EQ(tenses.id, QStringLiteral("tenses"));
    EXPECT_EQ(copyLeadingNumber(tenses.subtitle), tenses.sections.size());
}

// The battle is against a simulated opponent and the long-sentence page keeps
// saved sentences without taking them apart: the cards say so.
TEST(FeatureCopy, BattleAndLongSentenceCardsPromiseNoMoreThanThePagesDo)
{
    const QString battle = copySubtitle(QStringLiteral("battle"));
    EXPECT_FALSE(battle.contains(QStringLiteral("真人"))) << battle.toStdString();
    EXPECT_FALSE(battle.contains(QStringLiteral("实时"))) << battle.toStdString();
    EXPECT_TRUE(battle.contains(QStringLiteral("机器人"))) << battle.toStdString();
    const QString sentences = copySubtitle(QStringLiteral("long_sentence"));
    EXPECT_FALSE(sentences.contains(QStringLiteral("拆解"))) << sentences.toStdString();
}

TEST(FeatureCopy, SlangCardNamesAShowWhoseSlangShips)
{
    QFile handbook(AppPaths::asset(SlangImportService::handbookAsset));
    ASSERT_TRUE(handbook.open(QIODevice::ReadOnly));
    QSet<QString> shows;
    for (const Slang &row : SlangImportService::parseMarkdownSlangs(QString::fromUtf8(handbook.readAll())))
        shows.insert(row.showName);
    // Season files end in _S<number>.json. The capture is the show name after the last slash; a
    // path that doesn't fit the pattern adds an empty name.
    static const QRegularExpression seasonFile(QStringLiteral("([^/]+)_S\\d+\\.json$"));
    for (const QString &path : SlangImportService::listSeasonFiles())
        shows.insert(seasonFile.match(path).captured(1));
    const QString subtitle = copySubtitle(QStringLiteral("slang"));
    // The subtitle must be exactly one show name, taken from either the handbook or a season file.
    EXPECT_TRUE(shows.contains(subtitle)) << subtitle.toStdString();
}
