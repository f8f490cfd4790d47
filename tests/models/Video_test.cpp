/*
 * Checks the JSON models behind the video list: VideoMeta, VocabWord, VideoCategory and the
 * VideoCatalog that holds the videos and categories. Decoding a parsed reply is lenient about
 * absent or null keys, which fall back to defaults. It is strict about the JSON type of any value
 * that is present and throws JsonRecordError on a mismatch. Writing uses a fixed key order,
 * checked against literal text, and reading that text back must give the same record.
 * VideoCatalog::fromJsonText also parses raw bytes, so its tests add malformed text and a
 * non-object top level.
 */
#include "models/StudyPlan.h"
#include "models/Video.h"
#include "support/ParamName.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// A reply-shaped video with every key set to a value other than its default, so each field read
// can be told apart from the fallback. The fractional duration would expose a read that keeps only
// an integer.
QJsonObject fullVideo()
{
    return QJsonObject{
        {QStringLiteral("id"), QStringLiteral("v1")},
        {QStringLiteral("title_en"), QStringLiteral("Ordering coffee")},
        {QStringLiteral("title_cn"), QStringLiteral("点咖啡")},
        {QStringLiteral("category"), QStringLiteral("daily")},
        {QStringLiteral("category_cn"), QStringLiteral("日常")},
        {QStringLiteral("level"), QStringLiteral("A2")},
        {QStringLiteral("duration_sec"), 42.5},
        {QStringLiteral("thumbnail_url"), QStringLiteral("/thumbs/v1.jpg")},
        {QStringLiteral("video_url"), QStringLiteral("/videos/v1.mp4")},
        {QStringLiteral("script_text"), QStringLiteral("A latte, please.")},
        {QStringLiteral("vocab_words"),
         QJsonArray{QJsonObject{{QStringLiteral("en"), QStringLiteral("latte")},
                                {QStringLiteral("cn"), QStringLiteral("拿铁")}}}},
        {QStringLiteral("created_at"), QStringLiteral("2024-05-01T10:00:00Z")},
    };
}

} // namespace

TEST(VideoMeta, ReadsEveryField)
{
    const VideoMeta video = VideoMeta::fromJson(fullVideo());
    EXPECT_EQ(video.id, QStringLiteral("v1"));
    EXPECT_EQ(video.titleEn, QStringLiteral("Ordering coffee"));
    EXPECT_EQ(video.titleCn, QStringLiteral("点咖啡"));
    EXPECT_EQ(video.category, QStringLiteral("daily"));
    EXPECT_EQ(video.categoryCn, QStringLiteral("日常"));
    EXPECT_EQ(video.level, QStringLiteral("A2"));
    EXPECT_DOUBLE_EQ(video.durationSec, 42.5);
    EXPECT_EQ(video.thumbnailUrl, QStringLiteral("/thumbs/v1.jpg"));
    EXPECT_EQ(video.videoUrl, QStringLiteral("/videos/v1.mp4"));
    EXPECT_EQ(video.scriptText, QStringLiteral("A latte, please."));
    ASSERT_EQ(video.vocabWords.size(), 1);
    EXPECT_EQ(video.vocabWords.first(), (VocabWord{QStringLiteral("latte"), QStringLiteral("拿铁")}));
    EXPECT_EQ(video.createdAt, QStringLiteral("2024-05-01T10:00:00Z"));
}

TEST(VideoMeta, AbsentAndNullValuesTakeTheDefaults)
{
    // Builds the same key set with every value null, so the loop below checks that absent keys and
    // null values are treated alike.
    QJsonObject nulls;
    for (const QString &key : fullVideo().keys())
        nulls.insert(key, QJsonValue::Null);
    for (const QJsonObject &json : {QJsonObject{}, nulls}) {
        const VideoMeta video = VideoMeta::fromJson(json);
        EXPECT_EQ(video.id, QString());
        // level is the one text shown here whose default is not empty.
        EXPECT_EQ(video.level, QStringLiteral("all"));
        EXPECT_EQ(video.durationSec, 0.0);
        EXPECT_TRUE(video.vocabWords.isEmpty());
        EXPECT_EQ(video.createdAt, QString());
    }
}

TEST(VideoMeta, AnIntegerDurationReadsAsFloatingPoint)
{
    QJsonObject json = fullVideo();
    // A JSON integer in a field held as a double must be accepted rather than refused as the wrong
    // type.
    json.insert(QStringLiteral("duration_sec"), 90);
    EXPECT_DOUBLE_EQ(VideoMeta::fromJson(json).durationSec, 90.0);
}

TEST(VideoMeta, WritesTheReplyKeysInOrderWithAFloatingPointDuration)
{
    QJsonObject json = fullVideo();
    json.insert(QStringLiteral("duration_sec"), 90);
    const QString text = VideoMeta::fromJson(json).toJson();
    // The duration read in as the integer 90 is written as 90.0. The keys follow the reply's
    // order, not the sorted order of a QJsonObject.
    EXPECT_EQ(text,
              QStringLiteral("{\"id\":\"v1\",\"title_en\":\"Ordering coffee\",\"title_cn\":\"点咖啡\","
                             "\"category\":\"daily\",\"category_cn\":\"日常\",\"level\":\"A2\","
                             "\"duration_sec\":90.0,\"thumbnail_url\":\"/thumbs/v1.jpg\","
                             "\"video_url\":\"/videos/v1.mp4\",\"script_text\":\"A latte, please.\","
                             "\"vocab_words\":[{\"en\":\"latte\",\"cn\":\"拿铁\"}],"
                             "\"created_at\":\"2024-05-01T10:00:00Z\"}"));
    // Reading the written text back equals decoding the input, because 90 and 90.0 give the same
    // double.
    EXPECT_EQ(VideoMeta::fromJson(QJsonDocument::fromJson(text.toUtf8()).object()), VideoMeta::fromJson(json));
}

namespace {
struct WrongTypeCase
{
    const char *name;
    const char *key;
    QJsonValue value;
};

class VideoMetaWrongType : public ::testing::TestWithParam<WrongTypeCase>
{
};
} // namespace

TEST_P(VideoMetaWrongType, FailsTheRecord)
{
    QJsonObject json = fullVideo();
    // insert replaces the valid value under that key, so each case differs from fullVideo in one
    // key only.
    json.insert(QString::fromLatin1(GetParam().key), GetParam().value);
    EXPECT_THROW(VideoMeta::fromJson(json), JsonRecordError);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, VideoMetaWrongType,
    ::testing::Values(WrongTypeCase{"titleAsNumber", "title_en", 3}, WrongTypeCase{"levelAsBool", "level", true},
                      WrongTypeCase{"durationAsText", "duration_sec", QStringLiteral("90")},
                      WrongTypeCase{"vocabAsObject", "vocab_words", QJsonObject{}},
                      WrongTypeCase{"vocabElementAsText", "vocab_words", QJsonArray{QStringLiteral("latte")}},
                      WrongTypeCase{"vocabWordWithNumber", "vocab_words",
                                    QJsonArray{QJsonObject{{QStringLiteral("en"), 1}}}},
                      WrongTypeCase{"urlAsArray", "video_url", QJsonArray{}}),
    ParamName());

TEST(VideoCategory, ReadsLevelsOfAnyTypeAsTextAndWritesInOrder)
{
    // Levels mix text, integer, real and bool. Unlike VideoMeta fields, these are turned into text
    // instead of refused, giving A1, 2, 2.5 and true. The null label_cn takes the empty default
    // and is written as an empty string.
    const VideoCategory category = VideoCategory::fromJson(QJsonObject{
        {QStringLiteral("levels"), QJsonArray{QStringLiteral("A1"), 2, 2.5, true}},
        {QStringLiteral("label_en"), QStringLiteral("Daily")},
        {QStringLiteral("id"), QStringLiteral("daily")},
        {QStringLiteral("label_cn"), QJsonValue::Null},
    });
    EXPECT_EQ(category.levels,
              (QStringList{QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("2.5"), QStringLiteral("true")}));
    // The output orders the keys id, label_cn, label_en, levels, whatever order the input had.
    EXPECT_EQ(
        category.toJson(),
        QStringLiteral(
            "{\"id\":\"daily\",\"label_cn\":\"\",\"label_en\":\"Daily\",\"levels\":[\"A1\",\"2\",\"2.5\",\"true\"]}"));
    // levels must be an array, and a lone text is not taken as a one-element list.
    EXPECT_THROW(VideoCategory::fromJson(QJsonObject{{QStringLiteral("levels"), QStringLiteral("A1")}}),
                 JsonRecordError);
}

TEST(VideoCatalog, ReadsTheReplyAndRejectsWhatIsNotAnObjectOfObjects)
{
    // QJsonDocument::toJson gives indented text by default, so fromJsonText is shown to accept
    // more than the compact form it writes.
    const QByteArray reply = QJsonDocument(
                                 QJsonObject{
                                     {QStringLiteral("videos"), QJsonArray{fullVideo()}},
                                     {QStringLiteral("categories"),
                                      QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("daily")}}}},
                                 })
                                 .toJson();
    const VideoCatalog catalog = VideoCatalog::fromJsonText(reply);
    ASSERT_EQ(catalog.videos.size(), 1);
    ASSERT_EQ(catalog.categories.size(), 1);
    // A catalog reads back equal from its own text, and its output starts with the videos key.
    EXPECT_EQ(VideoCatalog::fromJsonText(catalog.toJson().toUtf8()), catalog);
    EXPECT_TRUE(catalog.toJson().startsWith(QStringLiteral("{\"videos\":[")));

    // A null videos value and an absent categories key both give the empty catalog.
    EXPECT_EQ(VideoCatalog::fromJsonText("{\"videos\":null}"), VideoCatalog{});
    // Refused: a top-level array, text that is not JSON, a non-object inside videos, and
    // categories given as an object instead of an array.
    EXPECT_THROW(VideoCatalog::fromJsonText("[]"), JsonRecordError);
    EXPECT_THROW(VideoCatalog::fromJsonText("not json"), JsonRecordError);
    EXPECT_THROW(VideoCatalog::fromJsonText("{\"videos\":[1]}"), JsonRecordError);
    EXPECT_THROW(VideoCatalog::fromJsonText("{\"categories\":{}}"), JsonRecordError);
}
