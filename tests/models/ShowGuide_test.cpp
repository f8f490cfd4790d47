/*
 * Tests the JSON readers and writers of the show guide records and the ShowSeasonCatalog
 * container. guideObject turns JSON text into an object. Missing or null fields fall back to
 * defaults, while a value of the wrong type throws JsonRecordError. The tests also check that a
 * quote round-trips through toJson and that the catalogue orders and replaces entries.
 */
#include "models/ShowGuide.h"

#include "models/StudyPlan.h"
#include "support/ParamName.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Text that is not valid JSON, or that is not an object, gives an empty object.
QJsonObject guideObject(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

struct ThemeCase
{
    const char *name;
    const char *json;
    const char *details;
};

// A non-empty note is appended after "\n\n". An empty, null or missing note adds nothing. Without
// details, the result starts with the separator.
const ThemeCase themeCases[] = {
    {"WithNote", R"({"theme":"友谊","details":"四个朋友","note":"注意称呼"})", "四个朋友\n\n注意称呼"},
    {"WithoutNote", R"({"theme":"友谊","details":"四个朋友"})", "四个朋友"},
    {"EmptyNote", R"({"theme":"友谊","details":"四个朋友","note":""})", "四个朋友"},
    {"NullNote", R"({"theme":"友谊","details":"四个朋友","note":null})", "四个朋友"},
    {"NoteWithoutDetails", R"({"theme":"友谊","note":"只有备注"})", "\n\n只有备注"},
};

class ShowThemeTest : public ::testing::TestWithParam<ThemeCase>
{
};

} // namespace

TEST_P(ShowThemeTest, JoinsTheNoteAfterAnEmptyLine)
{
    const ShowTheme theme = ShowTheme::fromJson(guideObject(GetParam().json));
    EXPECT_EQ(theme.details, QString::fromUtf8(GetParam().details));
}

INSTANTIATE_TEST_SUITE_P(Notes, ShowThemeTest, ::testing::ValuesIn(themeCases), ParamName());

// Elements that are not objects do not fail the list. Each becomes a default ShowTheme, so the
// list keeps its length of 3.
TEST(ShowGuideTest, AThemeListElementThatIsNoObjectGivesAnEmptyTheme)
{
    const QJsonArray array = QJsonDocument::fromJson(R"([{"theme":"a","details":"b"}, 3, "x"])").array();
    const QList<ShowTheme> themes = ShowTheme::listFromJson(array);
    ASSERT_EQ(themes.size(), 3);
    EXPECT_EQ(themes.at(0).theme, QStringLiteral("a"));
    EXPECT_EQ(themes.at(1), ShowTheme{});
    EXPECT_EQ(themes.at(2), ShowTheme{});
}

// A quote without episode reads as episode 1. toJson writes all seven keys and uses null for the
// absent listener and context, so reading it back gives an equal quote.
TEST(ShowGuideTest, AQuoteTakesItsDefaultsAndWritesAllSevenKeys)
{
    const ShowQuote quote = ShowQuote::fromJson(guideObject(R"({"text_en":"Bazinga!","speaker":"Sheldon"})"));
    EXPECT_EQ(quote.episode, 1);
    EXPECT_TRUE(quote.tags.isEmpty());
    EXPECT_FALSE(quote.listener.has_value());
    EXPECT_FALSE(quote.context.has_value());
    EXPECT_TRUE(quote.textCn.isEmpty());

    const QJsonObject json = quote.toJson();
    EXPECT_EQ(json.size(), 7);
    EXPECT_TRUE(json.value(QStringLiteral("listener")).isNull());
    EXPECT_TRUE(json.value(QStringLiteral("context")).isNull());
    EXPECT_EQ(ShowQuote::fromJson(json), quote);
}

// The season comes from the argument, not from the JSON. Missing fields give an empty year, an
// episode count of 0 and absent optional lists.
TEST(ShowGuideTest, AnOverviewKeepsTheAskedSeasonAndItsAbsentFields)
{
    const ShowOverview overview = ShowOverview::fromJson(guideObject(R"({"summary":"概要"})"), 4);
    EXPECT_EQ(overview.season, 4);
    EXPECT_TRUE(overview.year.isEmpty());
    EXPECT_EQ(overview.episodeCount, 0);
    EXPECT_FALSE(overview.mainCast.has_value());
    EXPECT_FALSE(overview.setting.has_value());
    EXPECT_EQ(overview.summary, QStringLiteral("概要"));
}

// Each case fails its whole object: a year given as a number, a cast entry that is not text, an
// episode count given as text, and a null tag.
TEST(ShowGuideTest, AValueOfTheWrongTypeFailsItsObject)
{
    EXPECT_THROW(ShowOverview::fromJson(guideObject(R"({"year":2007})"), 1), JsonRecordError);
    EXPECT_THROW(ShowOverview::fromJson(guideObject(R"({"main_cast":["A", 2]})"), 1), JsonRecordError);
    EXPECT_THROW(ShowOverview::fromJson(guideObject(R"({"episode_count":"17"})"), 1), JsonRecordError);
    EXPECT_THROW(ShowQuote::fromJson(guideObject(R"({"tags":["a", null]})")), JsonRecordError);
}

// A character without connections or role reads them as empty.
TEST(ShowGuideTest, RelationsReadCharactersAndConnections)
{
    const CharacterRelationData data = CharacterRelationData::fromMap(guideObject(R"({
        "show_name":"Wednesday","season":1,
        "characters":[{"character_name":"Wednesday Addams","role":"学生",
                       "connections":[{"target_character":"Enid Sinclair","relationship":"室友"}]},
                      {"character_name":"Enid Sinclair"}]})"));
    EXPECT_EQ(data.showName, QStringLiteral("Wednesday"));
    EXPECT_EQ(data.season, 1);
    ASSERT_EQ(data.characters.size(), 2);
    ASSERT_EQ(data.characters.at(0).connections.size(), 1);
    EXPECT_EQ(data.characters.at(0).connections.at(0).relationship, QStringLiteral("室友"));
    EXPECT_TRUE(data.characters.at(1).connections.isEmpty());
    EXPECT_TRUE(data.characters.at(1).role.isEmpty());
}

// A single element that is not an object, whether a character or a connection, throws for the
// whole record. An empty object gives the default record.
TEST(ShowGuideTest, AnyCharacterOrConnectionThatIsNoObjectFailsTheWholeRelations)
{
    EXPECT_THROW(CharacterRelationData::fromMap(guideObject(R"({"characters":[{"character_name":"A"}, "B"]})")),
                 JsonRecordError);
    EXPECT_THROW(CharacterRelationData::fromMap(guideObject(R"({"characters":[{"connections":[1]}]})")),
                 JsonRecordError);
    EXPECT_EQ(CharacterRelationData::fromMap(QJsonObject()), CharacterRelationData{});
}

// Inserting a show again keeps its first position, so B stays ahead of A, but the later season
// list {3} replaces {1, 2}.
TEST(ShowGuideTest, TheCatalogueKeepsFirstPlacesAndTheLaterSeasons)
{
    ShowSeasonCatalog catalog;
    catalog.insert(QStringLiteral("B"), {1, 2});
    catalog.insert(QStringLiteral("A"), {1});
    catalog.insert(QStringLiteral("B"), {3});
    EXPECT_EQ(catalog.shows(), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_EQ(catalog.seasons(QStringLiteral("B")), QList<int>{3});
}
