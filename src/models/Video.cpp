/*
 * Reads and writes the backend's video catalogue records. The anonymous helpers turn each JSON
 * field into its member: an absent or null value takes the field's default, and a value of another
 * JSON type throws JsonRecordError. VideoCatalog::fromJsonText parses the reply body and hands the
 * object to VideoCatalog::fromJson, which reads each video and category through their own
 * fromJson. The writers work the other way through one shared OrderedJsonWriter, with each record
 * appending its object in place, so a catalogue's text is built in a single pass with keys in the
 * reply's order.
 */
#include "models/Video.h"

#include "models/StudyPlan.h"
#include "utils/JsonValues.h"
#include "utils/OrderedJsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

namespace {

// Names the key in quotes and the kind wanted; being noreturn lets the helpers below end without a
// return after calling it.
[[noreturn]] void wrongFieldType(const QString &key, const char *expected)
{
    throw JsonRecordError("\"" + key.toStdString() + "\" is not " + expected);
}

// An absent key reads as undefined and an explicit JSON null as null; both mean the caller's
// default applies.
bool isMissing(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// The fallback replaces only an absent or null value; an empty string in the reply is kept as
// empty, even for "level".
QString text(const QJsonObject &json, const QString &key, const QString &fallback = {})
{
    const QJsonValue value = json.value(key);
    if (isMissing(value))
        return fallback;
    if (!value.isString())
        wrongFieldType(key, "a string");
    return value.toString();
}

// QJsonValue holds every JSON number as a double, so an integer such as 90 passes the check and
// becomes 90.0; no value gives 0.
double number(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (isMissing(value))
        return 0;
    if (!value.isDouble())
        wrongFieldType(key, "a number");
    return value.toDouble();
}

QJsonArray array(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (isMissing(value))
        return {};
    if (!value.isArray())
        wrongFieldType(key, "a list");
    return value.toArray();
}

// Takes the list's key, since elements have none of their own; any non-object element, null
// included, fails the whole list.
QJsonObject objectAt(const QJsonValue &value, const QString &key)
{
    if (!value.isObject())
        wrongFieldType(key, "a list of objects");
    return value.toObject();
}

} // namespace

VocabWord VocabWord::fromJson(const QJsonObject &json)
{
    return {text(json, QStringLiteral("en")), text(json, QStringLiteral("cn"))};
}

void VocabWord::writeJson(OrderedJsonWriter &out) const
{
    out.beginObject().field(u"en", en).field(u"cn", cn).endObject();
}

VideoCategory VideoCategory::fromJson(const QJsonObject &json)
{
    VideoCategory category;
    category.id = text(json, QStringLiteral("id"));
    category.labelCn = text(json, QStringLiteral("label_cn"));
    category.labelEn = text(json, QStringLiteral("label_en"));
    // Unlike the other fields, level elements are not type-checked here; JsonValues::text turns
    // each one into a string.
    for (const QJsonValue &level : array(json, QStringLiteral("levels")))
        category.levels.append(JsonValues::text(level, QStringLiteral("null")));
    return category;
}

void VideoCategory::writeJson(OrderedJsonWriter &out) const
{
    out.beginObject().field(u"id", id).field(u"label_cn", labelCn).field(u"label_en", labelEn);
    out.key(u"levels").beginArray();
    for (const QString &level : levels)
        out.value(level);
    out.endArray().endObject();
}

// OrderedJsonWriter keeps the keys in the order fromJson reads them, so the text reads back as an
// equal record; a QJsonObject would sort them.
QString VideoCategory::toJson() const
{
    OrderedJsonWriter out;
    writeJson(out);
    return out.take();
}

VideoMeta VideoMeta::fromJson(const QJsonObject &json)
{
    VideoMeta video;
    video.id = text(json, QStringLiteral("id"));
    video.titleEn = text(json, QStringLiteral("title_en"));
    video.titleCn = text(json, QStringLiteral("title_cn"));
    video.category = text(json, QStringLiteral("category"));
    video.categoryCn = text(json, QStringLiteral("category_cn"));
    video.level = text(json, QStringLiteral("level"), defaultLevel);
    video.durationSec = number(json, QStringLiteral("duration_sec"));
    video.thumbnailUrl = text(json, QStringLiteral("thumbnail_url"));
    video.videoUrl = text(json, QStringLiteral("video_url"));
    video.scriptText = text(json, QStringLiteral("script_text"));
    const QString wordsKey = QStringLiteral("vocab_words");
    // A bad word element throws, so one malformed video fails the whole catalogue that holds it.
    for (const QJsonValue &word : array(json, wordsKey))
        video.vocabWords.append(VocabWord::fromJson(objectAt(word, wordsKey)));
    video.createdAt = text(json, QStringLiteral("created_at"));
    return video;
}

void VideoMeta::writeJson(OrderedJsonWriter &out) const
{
    out.beginObject()
        .field(u"id", id)
        .field(u"title_en", titleEn)
        .field(u"title_cn", titleCn)
        .field(u"category", category)
        .field(u"category_cn", categoryCn)
        .field(u"level", level)
        .field(u"duration_sec", durationSec)
        .field(u"thumbnail_url", thumbnailUrl)
        .field(u"video_url", videoUrl)
        .field(u"script_text", scriptText);
    out.key(u"vocab_words").beginArray();
    for (const VocabWord &word : vocabWords)
        word.writeJson(out);
    out.endArray().field(u"created_at", createdAt).endObject();
}

QString VideoMeta::toJson() const
{
    OrderedJsonWriter out;
    writeJson(out);
    return out.take();
}

VideoCatalog VideoCatalog::fromJson(const QJsonObject &json)
{
    VideoCatalog catalog;
    const QString videosKey = QStringLiteral("videos");
    for (const QJsonValue &video : array(json, videosKey))
        catalog.videos.append(VideoMeta::fromJson(objectAt(video, videosKey)));
    const QString categoriesKey = QStringLiteral("categories");
    for (const QJsonValue &category : array(json, categoriesKey))
        catalog.categories.append(VideoCategory::fromJson(objectAt(category, categoriesKey)));
    return catalog;
}

VideoCatalog VideoCatalog::fromJsonText(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        throw JsonRecordError("the catalogue is not JSON: " + error.errorString().toStdString());
    // Valid JSON whose top level is an array or a scalar is refused as well.
    if (!document.isObject())
        throw JsonRecordError("the catalogue is not a JSON object");
    return fromJson(document.object());
}

QString VideoCatalog::toJson() const
{
    OrderedJsonWriter out;
    // Videos are written first, the reverse of the members' order, as in the reply.
    out.beginObject().key(u"videos").beginArray();
    for (const VideoMeta &video : videos)
        video.writeJson(out);
    out.endArray().key(u"categories").beginArray();
    for (const VideoCategory &category : categories)
        category.writeJson(out);
    out.endArray().endObject();
    return out.take();
}
