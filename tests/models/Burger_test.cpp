/*
 * Checks the burger model: its metadata tables and lookups, calorie totals and grade bands, the
 * default state and copyWith, and the JSON read and write path of BurgerState. Calorie and parsing
 * cases run as parameterized suites whose rows hold inputs and expected results. Reading JSON
 * accepts a bad bun value by falling back to the classic bun, but rejects a bad eye, nose, mouth,
 * filling or word count with a typed BurgerJsonError.
 */
#include "models/Burger.h"
#include "support/ParamName.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Casts each index below kFillingTypeCount to a filling; this relies on filling values running
// from 0 without gaps, which the next test checks.
QList<FillingType> allFillings()
{
    QList<FillingType> all;
    for (int i = 0; i < kFillingTypeCount; ++i)
        all.append(static_cast<FillingType>(i));
    return all;
}

} // namespace

TEST(BurgerTablesTest, EveryRowSitsAtItsOwnIndex)
{
    qint64 sum = 0;
    for (int i = 0; i < kFillingTypeCount; ++i) {
        // Each table row's own enum value must equal its position, so lookups by enum land on the
        // right row.
        EXPECT_EQ(static_cast<int>(kFillingMeta[i].type), i);
        sum += kFillingMeta[i].kcal;
    }
    // This is the sum of all 34 fillings; the AllThirtyFour case below adds 230 to it, giving
    // 2434.
    EXPECT_EQ(sum, 2204);
    for (int i = 0; i < kBunStyleCount; ++i)
        EXPECT_EQ(static_cast<int>(kBunStyleMeta[i].style), i);
    EXPECT_EQ(fillingMeta(FillingType::jalapeno).nameEn, QStringView(u"jalape\u00f1o"));
    // The emoji expectations include the variation selector U+FE0F and must match exactly.
    EXPECT_EQ(fillingMeta(FillingType::jalapeno).emoji, QStringView(u"\U0001F336\uFE0F"));
    EXPECT_EQ(fillingMeta(FillingType::blackOlive).nameZh, QStringView(u"黑橄榄"));
    EXPECT_EQ(eyeStyleMeta(EyeStyle::sunglasses).emoji, QStringView(u"\U0001F576\uFE0F"));
    EXPECT_EQ(mouthStyleMeta(MouthStyle::catMouth).label, QStringView(u"猫嘴"));
    EXPECT_EQ(noseStyleMeta(NoseStyle::none).label, QStringView(u"没有鼻"));
    // Only the first three buns carry sesame seeds.
    for (int i = 0; i < kBunStyleCount; ++i)
        EXPECT_EQ(kBunStyleMeta[i].hasSesame, i < 3) << i;
}

struct CalorieCase
{
    const char *name;
    QList<FillingType> fillings;
    // When this is empty, burgerCalories is called without a bun argument.
    std::optional<BunStyle> bun;
    qint64 kcal;
    const char16_t *grade;
};

class BurgerCaloriesTest : public ::testing::TestWithParam<CalorieCase>
{
};

TEST_P(BurgerCaloriesTest, TotalAndGrade)
{
    const CalorieCase &c = GetParam();
    const qint64 total = c.bun ? burgerCalories(c.fillings, *c.bun) : burgerCalories(c.fillings);
    EXPECT_EQ(total, c.kcal);
    EXPECT_EQ(calorieGradeLabel(total), QString::fromUtf16(c.grade));
}

// Worked numbers: the fillingless one-argument call gives 230, so two beef patties at 730 cost 250
// each, and BeefCheeseLettuceTomato at 558 on the classic bun puts its four fillings at 328.
INSTANTIATE_TEST_SUITE_P(
    Burgers, BurgerCaloriesTest,
    ::testing::Values(
        CalorieCase{"DefaultBurger", {}, std::nullopt, 230, u"轻食"},
        CalorieCase{"WholeWheatBun", {}, BunStyle::wholeWheat, 240, u"轻食"},
        CalorieCase{"CharcoalBun", {}, BunStyle::charcoal, 235, u"轻食"},
        CalorieCase{"BeefCheeseLettuceTomato",
                    {FillingType::beefPatty, FillingType::cheese, FillingType::lettuce, FillingType::tomato},
                    BunStyle::classic,
                    558,
                    u"标准"},
        CalorieCase{
            "RepeatsCountEachTime", {FillingType::beefPatty, FillingType::beefPatty}, std::nullopt, 730, u"扎实"},
        CalorieCase{"AllThirtyFour", allFillings(), std::nullopt, 2434, u"巨无霸"}),
    ParamName());

struct GradeCase
{
    const char *name;
    qint64 kcal;
    const char16_t *grade;
};

class CalorieGradeTest : public ::testing::TestWithParam<GradeCase>
{
};

TEST_P(CalorieGradeTest, Boundary)
{
    EXPECT_EQ(calorieGradeLabel(GetParam().kcal), QString::fromUtf16(GetParam().grade));
}

// The grade bands are below 400, 400 to 699, 700 to 999, and 1000 and up; each case sits on a band
// edge.
INSTANTIATE_TEST_SUITE_P(Boundaries, CalorieGradeTest,
                         ::testing::Values(GradeCase{"At0", 0, u"轻食"}, GradeCase{"At399", 399, u"轻食"},
                                           GradeCase{"At400", 400, u"标准"}, GradeCase{"At699", 699, u"标准"},
                                           GradeCase{"At700", 700, u"扎实"}, GradeCase{"At999", 999, u"扎实"},
                                           GradeCase{"At1000", 1000, u"巨无霸"}, GradeCase{"At5000", 5000, u"巨无霸"}),
                         ParamName());

TEST(BurgerCaloriesTest, CalorieParts)
{
    EXPECT_EQ(fillingsCalories({}), 0);
    // Fillings alone, without a bun: an empty list sums to 0, and egg plus mayo sums to 180.
    EXPECT_EQ(fillingsCalories({FillingType::egg, FillingType::mayo}), 180);
    EXPECT_EQ(bunCaloriesOf(BunStyle::spinach), 225);
    EXPECT_EQ(bunCaloriesOf(BunStyle::purpleRice), 235);
}

TEST(BurgerStateTest, DefaultBurgerAndCopyWith)
{
    EXPECT_TRUE(kDefaultBurger.fillings.isEmpty());
    EXPECT_EQ(kDefaultBurger.wordsAtLastCheck, 0);
    EXPECT_EQ(kDefaultBurger.eyeStyle, EyeStyle::round);
    EXPECT_EQ(kDefaultBurger.noseStyle, NoseStyle::dot);
    EXPECT_EQ(kDefaultBurger.mouthStyle, MouthStyle::smile);
    EXPECT_EQ(kDefaultBurger.bunStyle, BunStyle::classic);

    // Designated fields set only what they name; every other field keeps the source's value.
    const BurgerState worn = kDefaultBurger.copyWith({.eyeStyle = EyeStyle::wink, .bunStyle = BunStyle::beetroot});
    EXPECT_EQ(worn.eyeStyle, EyeStyle::wink);
    EXPECT_EQ(worn.bunStyle, BunStyle::beetroot);
    EXPECT_EQ(worn.noseStyle, NoseStyle::dot);
    // Passing an empty change set returns an equal state, and the source object itself is left
    // unchanged.
    EXPECT_EQ(worn.copyWith({}), worn);
    EXPECT_EQ(kDefaultBurger.eyeStyle, EyeStyle::round);
}

TEST(BurgerStateTest, StoredTextHasTheFixedKeyOrder)
{
    const BurgerState state{.fillings = {FillingType::beefPatty, FillingType::cheese}, .wordsAtLastCheck = 600};
    // The key order is fixed, and enums are written as integers; for example beefPatty is written
    // as 0 and cheese as 5.
    EXPECT_EQ(state.toJsonText(),
              QStringLiteral("{\"fillings\":[0,5],\"wordsAtLastCheck\":600,\"eyeStyle\":0,"
                             "\"noseStyle\":0,\"mouthStyle\":0,\"bunStyle\":0}"));
    const QJsonObject json = state.toJson();
    EXPECT_EQ(json.size(), 6);
    EXPECT_EQ(json.value(QStringLiteral("wordsAtLastCheck")).toInteger(), 600);
}

TEST(BurgerStateTest, RoundTripsKeepOrderAndRepeats)
{
    const BurgerState state{
        .fillings = {FillingType::blackOlive, FillingType::egg, FillingType::blackOlive, FillingType::beefPatty},
        .wordsAtLastCheck = 1234,
        .eyeStyle = EyeStyle::wide,
        .noseStyle = NoseStyle::none,
        .mouthStyle = MouthStyle::catMouth,
        .bunStyle = BunStyle::purpleRice};
    // Repeated and reordered fillings must survive both the object path and the text path.
    EXPECT_EQ(BurgerState::fromJson(state.toJson()), state);
    EXPECT_EQ(BurgerState::fromJsonText(state.toJsonText()), state);
}

struct FromJsonCase
{
    const char *name;
    const char *text;
    // Set when reading must fail with this kind of error.
    std::optional<BurgerJsonError::Kind> error;
    // Only compared when error is unset.
    BurgerState expected;
};

class BurgerFromJsonTest : public ::testing::TestWithParam<FromJsonCase>
{
};

// The integer checks are literal: 600.0 and 6e2 are rejected as Type errors even though their
// values are whole numbers.
TEST_P(BurgerFromJsonTest, Reads)
{
    const FromJsonCase &c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    if (c.error) {
        try {
            BurgerState::fromJsonText(text);
            // Reached only when no exception is thrown; an exception of another type escapes the
            // catch and also fails the test.
            FAIL() << "read without an error";
        } catch (const BurgerJsonError &e) {
            EXPECT_EQ(e.kind(), *c.error) << e.what();
        }
    } else {
        EXPECT_EQ(BurgerState::fromJsonText(text), c.expected);
    }
}

using Kind = BurgerJsonError::Kind;

// The bun falls back to classic for 7, -1, a string or a real number. Eye, nose and mouth values
// outside their ranges are Range errors, and a string for them is a Type error. Fillings accept
// indices 0 to 33 and repeats. Nulls, absent keys and unknown keys such as "note" leave the
// defaults. Text that is not JSON is a Syntax error, and a top-level array is NotObject.
INSTANTIATE_TEST_SUITE_P(
    Fields, BurgerFromJsonTest,
    ::testing::Values(
        FromJsonCase{"EmptyObjectIsTheDefaultBurger", "{}", std::nullopt, {}},
        FromJsonCase{"NullsAreDefaults",
                     R"({"fillings":null,"wordsAtLastCheck":null,"eyeStyle":null,"bunStyle":null})",
                     std::nullopt,
                     {}},
        FromJsonCase{
            "FullRecord",
            R"({"fillings":[3,3,33],"wordsAtLastCheck":900,"eyeStyle":6,"noseStyle":2,"mouthStyle":5,"bunStyle":5})",
            std::nullopt,
            {{FillingType::lettuce, FillingType::lettuce, FillingType::blackOlive},
             900,
             EyeStyle::wide,
             NoseStyle::none,
             MouthStyle::catMouth,
             BunStyle::purpleRice}},
        FromJsonCase{
            "BunSevenIsClassic", R"({"eyeStyle":1,"bunStyle":7})", std::nullopt, {.eyeStyle = EyeStyle::sparkle}},
        FromJsonCase{"BunMinusOneIsClassic", R"({"bunStyle":-1})", std::nullopt, {}},
        FromJsonCase{"BunStringIsClassic", R"({"bunStyle":"2"})", std::nullopt, {}},
        FromJsonCase{"BunRealIsClassic", R"({"bunStyle":2.0})", std::nullopt, {}},
        FromJsonCase{"BunAbsentIsClassic", R"({"mouthStyle":3})", std::nullopt, {.mouthStyle = MouthStyle::straight}},
        FromJsonCase{"BunTwoIsCharcoal", R"({"bunStyle":2})", std::nullopt, {.bunStyle = BunStyle::charcoal}},
        FromJsonCase{"EyeSevenIsOutOfRange", R"({"eyeStyle":7})", Kind::Range, {}},
        FromJsonCase{"NoseThreeIsOutOfRange", R"({"noseStyle":3})", Kind::Range, {}},
        FromJsonCase{"MouthMinusOneIsOutOfRange", R"({"mouthStyle":-1})", Kind::Range, {}},
        FromJsonCase{"EyeStringIsATypeError", R"({"eyeStyle":"1"})", Kind::Type, {}},
        FromJsonCase{"FillingThirtyFourIsOutOfRange", R"({"fillings":[34]})", Kind::Range, {}},
        FromJsonCase{"FillingsNotAList", R"({"fillings":5})", Kind::Type, {}},
        FromJsonCase{"FillingNotAnInteger", R"({"fillings":[1,"2"]})", Kind::Type, {}},
        FromJsonCase{"FillingWithAFraction", R"({"fillings":[1.0]})", Kind::Type, {}},
        FromJsonCase{"WordsWithAFraction", R"({"wordsAtLastCheck":600.0})", Kind::Type, {}},
        FromJsonCase{"WordsWithAnExponent", R"({"wordsAtLastCheck":6e2})", Kind::Type, {}},
        FromJsonCase{"WordsAsText", R"({"wordsAtLastCheck":"600"})", Kind::Type, {}},
        FromJsonCase{"FractionInsideTextIsText",
                     R"({"fillings":[2],"note":"600.0 \" 1.5"})",
                     std::nullopt,
                     {.fillings = {FillingType::egg}}},
        FromJsonCase{"NotJson", "burger", Kind::Syntax, {}}, FromJsonCase{"AnArray", "[0,5]", Kind::NotObject, {}}),
    ParamName());
