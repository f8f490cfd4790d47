#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class OrderedJsonWriter;

// Records of the backend's video catalogue. Readers take a JSON object; a
// null or absent value takes the field's default, a present value of the
// wrong JSON type throws JsonRecordError (models/StudyPlan.h), so one bad
// record fails the whole reply it came in.

// A word attached to a video.
struct VocabWord
{
    QString en;
    QString cn;

    static VocabWord fromJson(const QJsonObject &json);
    void writeJson(OrderedJsonWriter &out) const;

    bool operator==(const VocabWord &other) const = default;
};

// One category of the catalogue.
struct VideoCategory
{
    QString id;
    QString labelCn;
    QString labelEn;
    // Each element of "levels" as text, whatever its JSON type.
    QStringList levels;

    static VideoCategory fromJson(const QJsonObject &json);
    void writeJson(OrderedJsonWriter &out) const;
    // "id", "label_cn", "label_en", "levels", in that order.
    QString toJson() const;

    bool operator==(const VideoCategory &other) const = default;
};

// One learning video.
struct VideoMeta
{
    static inline const QString defaultLevel = QStringLiteral("all");

    QString id;
    QString titleEn;
    QString titleCn;
    // Matched against VideoCategory::id.
    QString category;
    QString categoryCn;
    QString level = defaultLevel;
    // An integer in the reply is accepted and converted.
    double durationSec = 0;
    QString thumbnailUrl;
    // An absolute address, or a path on the backend host.
    QString videoUrl;
    QString scriptText;
    QList<VocabWord> vocabWords;
    // Stored as received.
    QString createdAt;

    static VideoMeta fromJson(const QJsonObject &json);
    void writeJson(OrderedJsonWriter &out) const;
    // The reply's keys in their order, "duration_sec" as a floating-point
    // number and "vocab_words" as a list of {"en", "cn"} objects.
    QString toJson() const;

    bool operator==(const VideoMeta &other) const = default;
};

// A whole catalogue reply: {"videos": [...], "categories": [...]}.
struct VideoCatalog
{
    QList<VideoCategory> categories;
    QList<VideoMeta> videos;

    // Absent or null arrays are empty; every element must be an object.
    // Throws JsonRecordError otherwise.
    static VideoCatalog fromJson(const QJsonObject &json);
    // The body as it arrived: must be a JSON object. Throws JsonRecordError.
    static VideoCatalog fromJsonText(const QByteArray &text);
    // {"videos": [...], "categories": [...]}, keys in that order.
    QString toJson() const;

    bool operator==(const VideoCatalog &other) const = default;
};
