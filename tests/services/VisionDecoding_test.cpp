/*
 * Exercises the lenient reading of a vision model's answers, from raw text to a list of
 * RecognizedObject values. decodeJson turns answer text into one QJsonValue. That text may be
 * fenced, wrapped in prose or cut off, so complete entries sometimes have to be salvaged, and
 * salvageObjects is also called directly. buildObjects reads the entries of that value against a
 * picture size, and sortedAndLimited orders and trims the list. imageMime and isRefusal are
 * checked on their own. Most suites are gtest parameter tables named through ParamName.
 */
#include "services/VisionDecoding.h"
#include "support/ParamName.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>

using namespace VisionDecoding;

namespace {

// Collects each object's cn in order, so one QStringList comparison checks both which names came
// out and their order.
QStringList names(const QList<RecognizedObject> &objects)
{
    QStringList cn;
    for (const RecognizedObject &object : objects)
        cn.append(object.cn);
    return cn;
}

QJsonValue json(const char *text)
{
    // A QJsonDocument holds only an array or an object, so wrapping the text in brackets lets a
    // scalar such as 3, null or a bare string come out as the first element. On a parse failure
    // the text is reported, and at(0) on the empty array gives an undefined value.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + text + "]");
    EXPECT_TRUE(document.isArray()) << text;
    return document.array().at(0);
}

} // namespace

// --- Picture types -----------------------------------------------------------

struct MimeCase
{
    // Case label used for the generated test name.
    const char *name;
    const char *path;
    const char *mime;
};

class ImageMimeTest : public ::testing::TestWithParam<MimeCase>
{
};

// The type comes from the ending of the last path component, compared without case. An unknown
// ending, a missing one and heic all give image/jpeg.
TEST_P(ImageMimeTest, ByLowerCasedEnding)
{
    EXPECT_EQ(imageMime(QString::fromUtf8(GetParam().path)), QString::fromUtf8(GetParam().mime));
}

// PngInFolderName shows that only the file name's ending counts: the ".png" folder is ignored, and
// the unlisted ".tiff" falls back to image/jpeg. "a.PNG" and "f.Bmp" cover upper and mixed case.
INSTANTIATE_TEST_SUITE_P(
    Endings, ImageMimeTest,
    ::testing::Values(MimeCase{"UpperPng", "/pics/a.PNG", "image/png"}, MimeCase{"Jpg", "b.jpg", "image/jpeg"},
                      MimeCase{"UpperJpeg", "c.JPEG", "image/jpeg"}, MimeCase{"Gif", "d.gif", "image/gif"},
                      MimeCase{"Webp", "e.webp", "image/webp"}, MimeCase{"Bmp", "f.Bmp", "image/bmp"},
                      MimeCase{"HeicIsJpeg", "g.heic", "image/jpeg"},
                      MimeCase{"NoEndingIsJpeg", "/tmp/photo", "image/jpeg"},
                      MimeCase{"PngInFolderName", "/x.png/photo.tiff", "image/jpeg"}),
    ParamName());

// --- Lenient decoding --------------------------------------------------------

struct DecodeCase
{
    const char *name;
    const char *answer;
    // Chinese names expected from buildObjects, in order; empty when nothing readable is left.
    QStringList expected;
};

class DecodeJsonTest : public ::testing::TestWithParam<DecodeCase>
{
};

// Runs decodeJson and then buildObjects on a 100 by 100 picture, comparing names only; boxes and
// English names are covered by BuildObjectTest.
TEST_P(DecodeJsonTest, YieldsTheReadableObjects)
{
    const QJsonValue decoded = decodeJson(QString::fromUtf8(GetParam().answer));
    EXPECT_EQ(names(buildObjects(decoded, QSize(100, 100))), GetParam().expected);
}

// Wrappers must be peeled: fences with or without a language, a fence never closed, blanks around
// it, and prose on both sides. Cut-off answers keep only complete entries: CutAfterTwoEntries ends
// inside "confi", so only 猫 and 狗 remain. Braces, brackets and escaped quotes inside strings must
// not count. Salvage must read the "objects" list, not the earlier "meta" one. Text without
// readable entries gives nothing, including an unclosed quote that swallows the rest.
const DecodeCase decodeCases[] = {
    {"PlainJson", R"({"objects": [{"name_cn": "猫"}, {"name_cn": "狗"}]})", {"猫", "狗"}},
    {"FencedWithJson", "```json\n{\"objects\": [{\"name_cn\": \"猫\"}]}\n```", {"猫"}},
    {"FencedWithoutLanguage", "```\n{\"objects\": [{\"name_cn\": \"杯子\"}]}\n```", {"杯子"}},
    {"FenceNeverClosed", "```json\n{\"objects\": [{\"name_cn\": \"杯子\"}]}", {"杯子"}},
    {"SpacesAroundFence", "  \n```json\n[{\"zh\": \"书\"}]\n```  \n", {"书"}},
    {"ProseAround", "好的，结果如下：{\"objects\": [{\"name_cn\": \"椅子\"}]} 希望有帮助！", {"椅子"}},
    {"BareList", R"([{"name_cn": "桌子"}, {"name_cn": "床"}])", {"桌子", "床"}},
    {"CutAfterTwoEntries",
     R"({"objects": [{"name_cn": "猫", "box": {"left": 0.1, "top": 0.1, "width": 0.2, "height": 0.2}}, {"name_cn": "狗"}, {"name_cn": "鸟", "confi)",
     {"猫", "狗"}},
    {"CutInsideNestedBox",
     R"({"objects": [{"name_cn": "猫"}, {"name_cn": "狗"}, {"name_cn": "鱼", "box": {"left": 0.1,)",
     {"猫", "狗"}},
    {"QuotesAndBracesInStrings",
     R"({"objects": [{"name_cn": "说\"}{\"的牌子", "name_en": "Sign {x}"}, {"name_cn": "门[", "name_en": "]Door"}, {"name_cn": "窗)",
     {"说\"}{\"的牌子", "门["}},
    {"ObjectsAfterTheListEnd",
     R"(note [ ] then {"name_cn": "灯"} and {"name_cn": "门"} trailing } ]] }})",
     {"灯", "门"}},
    {"SalvageStartsAtObjectsList",
     R"({"meta": [{"name_cn": "不该要"}], "objects": [{"name_cn": "要"}, {"name_cn": "也要"}, {"x": )",
     {"要", "也要"}},
    {"Garbage", "I cannot see anything useful here.", {}},
    {"Empty", "", {}},
    {"OnlyBlanks", "   \n\t ", {}},
    {"ScalarNumber", "42", {}},
    {"UnbalancedQuote", R"({"objects": [{"name_cn": "猫}, {"name_cn": "狗"}])", {}},
    {"ClosingBeforeOpening", "] nothing [", {}},
};

INSTANTIATE_TEST_SUITE_P(Answers, DecodeJsonTest, ::testing::ValuesIn(decodeCases), ParamName());

// Text with no JSON, and a list cut before any object entry, both decode to a null value rather
// than an empty array.
TEST(DecodeJson, NothingReadableIsNull)
{
    EXPECT_TRUE(decodeJson(QStringLiteral("no json at all")).isNull());
    EXPECT_TRUE(decodeJson(QStringLiteral("[1, 2")).isNull());
}

// Text that already parses comes back as that value once surrounding blanks are ignored, so a bare
// string stays a string.
TEST(DecodeJson, ValidJsonIsReturnedAsItIs)
{
    EXPECT_EQ(decodeJson(QStringLiteral(" {\"a\": [1, 2]} ")), json(R"({"a": [1, 2]})"));
    EXPECT_EQ(decodeJson(QStringLiteral("\"text\"")), QJsonValue(QStringLiteral("text")));
}

struct HostileCase
{
    const char *name;
    // A QString rather than a char pointer, because these texts are built at run time from
    // millions of repeated characters.
    QString text;
};

class HostileTextTest : public ::testing::TestWithParam<HostileCase>
{
};

// Each text must decode and build to an empty list, and every call must return at all; a crash on
// deep nesting ends the run instead of failing one case.
TEST_P(HostileTextTest, GivesNothingWithoutCrashing)
{
    EXPECT_TRUE(buildObjects(decodeJson(GetParam().text), QSize(10, 10)).isEmpty());
}

// Sizes reach 3,000,000 lone braces, 200,000 nested lists inside "objects" and 100,000 nested
// objects. OpenStringForever and BackslashesOnly open a string that never closes; the 1,000,001
// backslashes pair off as escapes and leave one with nothing after it. BracesInsideOneString
// closes its string, so its 500,000 braces are text.
INSTANTIATE_TEST_SUITE_P(
    Texts, HostileTextTest,
    ::testing::Values(
        HostileCase{"MegabytesOfOpeningBraces", QString(3'000'000, QLatin1Char('{'))},
        HostileCase{"MegabytesOfClosingBraces", QStringLiteral("[") + QString(3'000'000, QLatin1Char('}'))},
        HostileCase{"DeepNesting",
                    QStringLiteral("{\"objects\": ") + QString(200'000, QLatin1Char('['))
                        + QString(200'000, QLatin1Char(']')) + QStringLiteral("}")},
        HostileCase{"DeepObjectNesting",
                    QStringLiteral("[") + QString(100'000, QLatin1Char('{')) + QString(100'000, QLatin1Char('}'))},
        HostileCase{"OpenStringForever", QStringLiteral("[{\"name_cn\": \"") + QString(1'000'000, QLatin1Char('x'))},
        HostileCase{"BackslashesOnly", QStringLiteral("[\"") + QString(1'000'001, QLatin1Char('\\'))},
        HostileCase{"BracesInsideOneString",
                    QStringLiteral("[\"") + QString(500'000, QLatin1Char('{')) + QStringLiteral("\"")}),
    ParamName());

// 50,000 one-name entries, each with a trailing comma, sit in a list that never closes; salvage
// must return every one of them exactly once.
TEST(SalvageObjects, CollectsManySmallObjectsOnce)
{
    QString text = QStringLiteral("{\"objects\": [");
    for (int i = 0; i < 50'000; ++i)
        text += QStringLiteral("{\"name_cn\": \"猫\"},");
    // Counted straight from salvageObjects, before buildObjects could filter anything.
    const QList<QJsonValue> found = salvageObjects(text);
    EXPECT_EQ(found.size(), 50'000);
}

// Salvage looks for entries only inside a list, so one complete object with no '[' gives nothing
// here, though decodeJson would read this text as valid JSON.
TEST(SalvageObjects, NoBracketGivesNothing)
{
    EXPECT_TRUE(salvageObjects(QStringLiteral("{\"name_cn\": \"猫\"}")).isEmpty());
}

// --- Refusal test ------------------------------------------------------------

struct VisionRefusalCase
{
    const char *name;
    const char *answer;
    bool refused;
};

class RefusalTest : public ::testing::TestWithParam<VisionRefusalCase>
{
};

// A refusal is matched in the raw text, not in decoded JSON. A "refused" key set to true counts
// whatever its case and the blanks around the colon; false does not. Certain Chinese phrases count
// anywhere, even inside an object name, as ViolationWordAnywhere shows. Plain objects and empty
// text are not refusals.
TEST_P(RefusalTest, MatchesOnTheRawAnswer)
{
    EXPECT_EQ(isRefusal(QString::fromUtf8(GetParam().answer)), GetParam().refused);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RefusalTest,
    ::testing::Values(VisionRefusalCase{"RefusedFlag",
                                        R"({"objects": [], "refused": true, "reason": "包含不适宜内容"})", true},
                      VisionRefusalCase{"RefusedFlagSpacedUpperCase", "{\"REFUSED\" \n:\t TRUE}", true},
                      VisionRefusalCase{"RefusedFalse", R"({"objects": [], "refused": false})", false},
                      VisionRefusalCase{"ViolationWordAnywhere", R"({"objects": [{"name_cn": "违规停车标志"}]})", true},
                      VisionRefusalCase{"CannotRecognise", "抱歉，我无法识别这张图片。", true},
                      VisionRefusalCase{"CannotHandle", "这个我不能处理", true},
                      VisionRefusalCase{"Sensitive", "图片含有敏感内容", true},
                      VisionRefusalCase{"Minors", "涉及未成年人", true},
                      VisionRefusalCase{"PlainObjects", R"({"objects": [{"name_cn": "猫", "name_en": "Cat"}]})", false},
                      VisionRefusalCase{"Empty", "", false}),
    ParamName());

// --- Building the objects ----------------------------------------------------

struct BuildCase
{
    const char *name;
    // One entry object, parsed with the json helper and wrapped in a one-element array.
    const char *entry;
    // Pixel size that box fractions are scaled by; 0 by 0 stands for an unknown size.
    QSize pictureSize;
    const char *cn;
    const char *en;
    double confidence;
    // Expected box in pixels, or nullopt when the entry's box must be dropped.
    std::optional<BBox> box;
};

class BuildObjectTest : public ::testing::TestWithParam<BuildCase>
{
};

// Every case must give exactly one object, so each table entry keeps a usable Chinese name; at
// most its box is dropped.
TEST_P(BuildObjectTest, ReadsOneEntry)
{
    const BuildCase &c = GetParam();
    const QList<RecognizedObject> objects = buildObjects(QJsonArray{json(c.entry)}, c.pictureSize);
    ASSERT_EQ(objects.size(), 1);
    const RecognizedObject &object = objects.first();
    EXPECT_EQ(object.cn, QString::fromUtf8(c.cn));
    EXPECT_EQ(object.en, QString::fromUtf8(c.en));
    EXPECT_DOUBLE_EQ(object.confidence, c.confidence);
    // Every built object carries the same fixed source label, whatever the entry holds.
    EXPECT_EQ(object.source, QStringLiteral("DeepSeek"));
    // Presence is compared first, so a missing or extra box fails plainly before any side is read.
    ASSERT_EQ(object.box.has_value(), c.box.has_value());
    if (c.box) {
        EXPECT_DOUBLE_EQ(object.box->left, c.box->left);
        EXPECT_DOUBLE_EQ(object.box->top, c.box->top);
        EXPECT_DOUBLE_EQ(object.box->width, c.box->width);
        EXPECT_DOUBLE_EQ(object.box->height, c.box->height);
    }
}

const QSize picture(1000, 800);

// Name aliases are tried in turn; a null one falls to the next, and a number is taken as its text.
// A given English name wins. A blank one is looked up in the dictionary, then the keyword table,
// where the first listed fragment wins (小花猫 gives Flower). Confidence, also "score" or numeric
// text, is clamped to 0..1 and defaults to 1. Boxes are clipped: left 0.75, width 0.5 reaches
// 1250, cut to 250. Non-finite, incomplete, zero-width, wholly outside or non-object boxes, or an
// unknown picture size, drop it.
const BuildCase buildCases[] = {
    {"ZhAliasFromDictionary", R"({"zh": "猫"})", picture, "猫", "Cat", 1.0, std::nullopt},
    {"CamelCaseAliases", R"({"nameCn": " 书包 ", "nameEn": " School Bag "})", picture, "书包", "School Bag", 1.0,
     std::nullopt},
    {"ChineseKeyAliases", R"({"中文": "杯子", "英文": "Mug"})", picture, "杯子", "Mug", 1.0, std::nullopt},
    {"NullNameFallsToNextAlias", R"({"name_cn": null, "zh": "床", "name_en": null})", picture, "床", "Bed", 1.0,
     std::nullopt},
    {"NumberAsName", R"({"name_cn": 110, "name_en": "Number"})", picture, "110", "Number", 1.0, std::nullopt},
    {"GivenEnglishWins", R"({"name_cn": "猫", "name_en": "Kitten"})", picture, "猫", "Kitten", 1.0, std::nullopt},
    {"BlankEnglishUsesDictionary", R"({"name_cn": "苹果", "name_en": "  "})", picture, "苹果", "Apple", 1.0,
     std::nullopt},
    {"ConfidenceText", R"({"name_cn": "猫", "confidence": "0.8"})", picture, "猫", "Cat", 0.8, std::nullopt},
    {"ConfidenceAboveOne", R"({"name_cn": "猫", "confidence": 3})", picture, "猫", "Cat", 1.0, std::nullopt},
    {"ConfidenceNegative", R"({"name_cn": "猫", "confidence": -1})", picture, "猫", "Cat", 0.0, std::nullopt},
    {"ConfidenceAbsent", R"({"name_cn": "猫"})", picture, "猫", "Cat", 1.0, std::nullopt},
    {"ConfidenceNotANumber", R"({"name_cn": "猫", "confidence": "high"})", picture, "猫", "Cat", 1.0, std::nullopt},
    {"ConfidenceWrongType", R"({"name_cn": "猫", "confidence": [0.3]})", picture, "猫", "Cat", 1.0, std::nullopt},
    {"ConfidenceNanText", R"({"name_cn": "猫", "confidence": "nan"})", picture, "猫", "Cat", 1.0, std::nullopt},
    {"ScoreAlias", R"({"name_cn": "猫", "score": 0.35})", picture, "猫", "Cat", 0.35, std::nullopt},
    {"BoxOnKnownPicture", R"({"name_cn": "猫", "box": {"left": 0.5, "top": 0.5, "width": 0.2, "height": 0.1}})",
     picture, "猫", "Cat", 1.0, BBox{500, 400, 200, 80}},
    {"BoxAsNumericTexts", R"({"name_cn": "猫", "box": {"left": "0.5", "top": "0.5", "width": "0.2", "height": "0.1"}})",
     picture, "猫", "Cat", 1.0, BBox{500, 400, 200, 80}},
    {"BoxAboveOneClampedToThePicture", R"({"name_cn": "猫", "box": {"left": 0, "top": 0, "width": 1.5, "height": 1}})",
     picture, "猫", "Cat", 1.0, BBox{0, 0, 1000, 800}},
    {"BoxReachingPastTheCornerIsCut",
     R"({"name_cn": "猫", "box": {"left": 0.75, "top": 0.5, "width": 0.5, "height": 2}})", picture, "猫", "Cat", 1.0,
     BBox{750, 400, 250, 400}},
    {"BoxWhollyOutsideDropped", R"({"name_cn": "猫", "box": {"left": 1.2, "top": 0.5, "width": 0.2, "height": 0.1}})",
     picture, "猫", "Cat", 1.0, std::nullopt},
    {"HugeFiniteSidesStayFinite",
     R"({"name_cn": "猫", "box": {"left": 0.5, "top": 0.5, "width": 1e308, "height": 1.7e308}})", picture, "猫", "Cat",
     1.0, BBox{500, 400, 500, 400}},
    {"OverflowingNumberTextDropsTheBox",
     R"({"name_cn": "猫", "box": {"left": "1e999", "top": 0.5, "width": 0.2, "height": 0.1}})", picture, "猫", "Cat",
     1.0, std::nullopt},
    {"InfinityTextDropsTheBox", R"({"name_cn": "猫", "box": {"left": 0.1, "top": 0.5, "width": "inf", "height": 0.1}})",
     picture, "猫", "Cat", 1.0, std::nullopt},
    {"NanTextDropsTheBox", R"({"name_cn": "猫", "box": {"left": 0.1, "top": "NaN", "width": 0.2, "height": 0.1}})",
     picture, "猫", "Cat", 1.0, std::nullopt},
    {"BoxWidthZeroDropped", R"({"name_cn": "猫", "box": {"left": 0.5, "top": 0.5, "width": 0, "height": 0.1}})",
     picture, "猫", "Cat", 1.0, std::nullopt},
    {"BoxNegativeLeftClamped", R"({"name_cn": "猫", "box": {"left": -0.1, "top": 0.5, "width": 0.2, "height": 0.1}})",
     picture, "猫", "Cat", 1.0, BBox{0, 400, 100, 80}},
    {"BoxMissingSideDropped", R"({"name_cn": "猫", "box": {"left": 0.1, "top": 0.5, "width": 0.2}})", picture, "猫",
     "Cat", 1.0, std::nullopt},
    {"BoxNotAnObject", R"({"name_cn": "猫", "box": [0.1, 0.1, 0.2, 0.2]})", picture, "猫", "Cat", 1.0, std::nullopt},
    {"BoxOnUnknownPictureSize", R"({"name_cn": "猫", "box": {"left": 0.5, "top": 0.5, "width": 0.2, "height": 0.1}})",
     QSize(0, 0), "猫", "Cat", 1.0, std::nullopt},
    {"DictionaryBeforeKeywords", R"({"name_cn": "金鱼"})", picture, "金鱼", "Goldfish", 1.0, std::nullopt},
    {"KeywordDog", R"({"name_cn": "金毛狗"})", picture, "金毛狗", "Dog", 1.0, std::nullopt},
    {"KeywordOrderFlowerBeforeCat", R"({"name_cn": "小花猫"})", picture, "小花猫", "Flower", 1.0, std::nullopt},
    {"KeywordCelebrityBeforePerson", R"({"name_cn": "公众人物"})", picture, "公众人物", "Celebrity", 1.0, std::nullopt},
    {"KeywordPerson", R"({"name_cn": "路边人物"})", picture, "路边人物", "Person", 1.0, std::nullopt},
    {"KeywordWithEmptyEnglish", R"({"name_cn": "非植物装饰"})", picture, "非植物装饰", "", 1.0, std::nullopt},
    {"NoMatchLeavesEnglishEmpty", R"({"name_cn": "鼠标垫"})", picture, "鼠标垫", "", 1.0, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Entries, BuildObjectTest, ::testing::ValuesIn(buildCases), ParamName());

struct FormCase
{
    const char *name;
    const char *decoded;
    QStringList expected;
};

class TopLevelFormTest : public ::testing::TestWithParam<FormCase>
{
};

// A list is read as entries directly. An object gives its "objects" list, else "items", else
// "results", with a null or missing member falling to the next. An object with none of these as a
// list is itself one entry, and a scalar gives nothing. Inside the list, non-object items and
// entries without a non-blank Chinese name are skipped.
TEST_P(TopLevelFormTest, FindsTheEntries)
{
    EXPECT_EQ(names(buildObjects(json(GetParam().decoded), picture)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, TopLevelFormTest,
    ::testing::Values(FormCase{"Null", "null", {}}, FormCase{"Number", "3", {}}, FormCase{"Text", R"("猫")", {}},
                      FormCase{"List", R"([{"zh": "猫"}, {"zh": "狗"}])", {"猫", "狗"}},
                      FormCase{"ObjectsMember", R"({"objects": [{"zh": "猫"}], "items": [{"zh": "狗"}]})", {"猫"}},
                      FormCase{"ItemsMember", R"({"items": [{"zh": "狗"}], "results": [{"zh": "猫"}]})", {"狗"}},
                      FormCase{"ResultsMember", R"({"results": [{"zh": "鸟"}]})", {"鸟"}},
                      FormCase{"NullObjectsFallsToItems", R"({"objects": null, "items": [{"zh": "狗"}]})", {"狗"}},
                      FormCase{"SingleEntry", R"({"name_cn": "杯子", "confidence": 0.4})", {"杯子"}},
                      FormCase{"ObjectsNotAList", R"({"objects": "猫", "name_cn": "盘子"})", {"盘子"}},
                      FormCase{"EmptyList", R"({"objects": []})", {}},
                      FormCase{"NonObjectEntriesSkipped", R"([1, "猫", null, [{"zh": "狗"}], {"zh": "鱼"}])", {"鱼"}},
                      FormCase{"NoChineseNameDropped",
                               R"([{"name_en": "Cat", "confidence": 0.9}, {"name_cn": "  ", "name_en": "Dog"},
                                   {"name_cn": "狗"}])",
                               {"狗"}}),
    ParamName());

// Twenty-five objects go in and twenty come out. Boxed objects come first despite lower
// confidence, each group runs in falling confidence, and the lowest unboxed ones are cut.
TEST(SortedAndLimited, KeepsTwentyWithTheBoxedFirst)
{
    QJsonArray entries;
    // Five boxed entries with low confidence, twenty unboxed ones with high.
    for (int i = 0; i < 5; ++i) {
        // Boxed confidences run 0.10 to 0.14, all below every unboxed one.
        entries.append(QJsonObject{{QStringLiteral("name_cn"), QStringLiteral("框%1").arg(i)},
                                   {QStringLiteral("confidence"), 0.1 + i * 0.01},
                                   {QStringLiteral("box"),
                                    QJsonObject{{QStringLiteral("left"), 0.1},
                                                {QStringLiteral("top"), 0.1},
                                                {QStringLiteral("width"), 0.1},
                                                {QStringLiteral("height"), 0.1}}}});
    }
    // Unboxed confidences run 0.50 to 0.88 in steps of 0.02, so 物19 ranks highest.
    for (int i = 0; i < 20; ++i)
        entries.append(QJsonObject{{QStringLiteral("name_cn"), QStringLiteral("物%1").arg(i)},
                                   {QStringLiteral("confidence"), 0.5 + i * 0.02}});

    const QList<RecognizedObject> result = sortedAndLimited(buildObjects(entries, picture));
    ASSERT_EQ(result.size(), 20);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(result[i].box.has_value()) << i;
        // Highest first: position 0 holds 框4 at 0.14, position 4 holds 框0.
        EXPECT_EQ(result[i].cn, QStringLiteral("框%1").arg(4 - i));
    }
    for (int i = 5; i < 20; ++i) {
        EXPECT_FALSE(result[i].box.has_value()) << i;
        // Position 5 holds 物19 and position 19 holds 物5; 物0 to 物4, the five lowest, are the ones
        // cut.
        EXPECT_EQ(result[i].cn, QStringLiteral("物%1").arg(24 - i));
    }
}
