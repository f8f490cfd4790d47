/*
 * Turns a career word-list JSON object into a CareerVocab, reading top-down: CareerVocab::fromJson
 * walks "categories", each CareerCategory::fromJson walks "words", and CareerWord::fromJson reads
 * the leaf fields. The helpers below treat an absent or null key as empty and throw
 * JsonRecordError on any other wrong type, so one bad value anywhere in the tree stops the whole
 * read. Keys such as "career_en" and "desc" are checked for type and then dropped.
 */
#include "models/CareerVocab.h"

#include "models/StudyPlan.h"

#include <QJsonArray>

namespace {

// Text of `key`: absent or null gives nullopt, text its value; anything else throws.
std::optional<QString> careerOptionalText(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw JsonRecordError("\"" + key.toStdString() + "\" is not text");
    return value.toString();
}

QString careerText(const QJsonObject &json, const QString &key)
{
    // Absent or null collapses to an empty QString, so callers cannot tell a missing key from an
    // empty text here.
    return careerOptionalText(json, key).value_or(QString());
}

// The objects of the array `key`: absent or null gives none.
QList<QJsonObject> objects(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isArray())
        throw JsonRecordError("\"" + key.toStdString() + "\" is not an array");
    QList<QJsonObject> out;
    const QJsonArray array = value.toArray();
    out.reserve(array.size());
    // One non-object item throws and discards the items already gathered; the array order is kept
    // in the result.
    for (const QJsonValue &item : array) {
        if (!item.isObject())
            throw JsonRecordError("an item of \"" + key.toStdString() + "\" is not an object");
        out.append(item.toObject());
    }
    return out;
}

} // namespace

CareerWord CareerWord::fromJson(const QJsonObject &json)
{
    return CareerWord{careerText(json, QStringLiteral("en")), careerText(json, QStringLiteral("cn")),
                      careerText(json, QStringLiteral("phonetic")),
                      careerOptionalText(json, QStringLiteral("example"))};
}

CareerCategory CareerCategory::fromJson(const QJsonObject &json)
{
    CareerCategory category;
    category.name = careerText(json, QStringLiteral("name"));
    // The value is thrown away; the call only enforces that "name_en" is text, null or absent.
    careerOptionalText(json, QStringLiteral("name_en"));
    for (const QJsonObject &word : objects(json, QStringLiteral("words")))
        category.words.append(CareerWord::fromJson(word));
    return category;
}

int CareerVocab::totalWords() const
{
    int total = 0;
    for (const CareerCategory &category : categories)
        total += int(category.words.size());
    return total;
}

CareerVocab CareerVocab::fromJson(const QJsonObject &json)
{
    CareerVocab vocab;
    vocab.career = careerText(json, QStringLiteral("career"));
    careerOptionalText(json, QStringLiteral("career_en"));
    vocab.icon = careerText(json, QStringLiteral("icon"));
    careerOptionalText(json, QStringLiteral("desc"));
    for (const QJsonObject &category : objects(json, QStringLiteral("categories")))
        vocab.categories.append(CareerCategory::fromJson(category));
    return vocab;
}
