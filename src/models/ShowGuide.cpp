/*
 * Turns the JSON of the show guides into the structs of ShowGuide.h and writes quotes back out.
 * All the local readers share one rule: a missing or null key yields the caller's default, and a
 * present value of the wrong JSON type throws JsonRecordError through wrongType, which abandons
 * the object being read. The nested readers (CharacterRelationData into CharacterRelation into
 * CharacterConnection) go through objectList, so one bad element anywhere fails the outermost
 * call. ShowSeasonCatalog keeps its insertion order beside a hash of seasons.
 */
#include "models/ShowGuide.h"

#include "models/StudyPlan.h"
#include "utils/OrderedJsonWriter.h"

#include <QJsonValue>

namespace {

// The message names the key and the expected kind, for example "episode" is not an integer.
[[noreturn]] void wrongType(const QString &key, const char *expected)
{
    throw JsonRecordError("\"" + key.toStdString() + "\" is not " + expected);
}

// A missing key reads as undefined and an explicit JSON null reads as null. Both count as absent,
// so either one falls back to the default.
bool absent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

std::optional<QString> guideOptionalText(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (absent(value))
        return std::nullopt;
    if (!value.isString())
        wrongType(key, "a text");
    return value.toString();
}

QString textOr(const QJsonObject &json, const QString &key)
{
    return guideOptionalText(json, key).value_or(QString());
}

// An absent value gives the fallback. Any value that JsonKind::isInteger rejects throws, and an
// accepted one is read with toInteger and narrowed to int.
int guideIntOr(const QJsonObject &json, const QString &key, int fallback)
{
    const QJsonValue value = json.value(key);
    if (absent(value))
        return fallback;
    if (!JsonKind::isInteger(value))
        wrongType(key, "an integer");
    return int(value.toInteger());
}

// An empty array gives an empty list, not nullopt, so [] stays distinct from a missing key. A
// single non-text element fails the whole list.
std::optional<QStringList> optionalTextList(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (absent(value))
        return std::nullopt;
    if (!value.isArray())
        wrongType(key, "a list");
    QStringList texts;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isString())
            wrongType(key, "a list of texts");
        texts.append(element.toString());
    }
    return texts;
}

// The objects of the array under `key`; any other element fails.
QList<QJsonObject> objectList(const QJsonObject &json, const QString &key)
{
    // A missing or null key gives an empty list, so absent connections or characters read the same
    // as an empty array.
    const QJsonValue value = json.value(key);
    if (absent(value))
        return {};
    if (!value.isArray())
        wrongType(key, "a list");
    QList<QJsonObject> objects;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isObject())
            wrongType(key, "a list of objects");
        objects.append(element.toObject());
    }
    return objects;
}

// Lets toJson write an absent optional as JSON null rather than leaving the key out.
QJsonValue guideOrNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

} // namespace

ShowOverview ShowOverview::fromJson(const QJsonObject &json, int season)
{
    ShowOverview overview;
    // The season comes from the caller, not the JSON, so it stays what was asked for even when the
    // object is empty.
    overview.season = season;
    overview.year = textOr(json, QStringLiteral("year"));
    overview.episodeCount = guideIntOr(json, QStringLiteral("episode_count"), 0);
    overview.mainCast = optionalTextList(json, QStringLiteral("main_cast"));
    overview.setting = guideOptionalText(json, QStringLiteral("setting"));
    overview.summary = guideOptionalText(json, QStringLiteral("summary"));
    return overview;
}

ShowTheme ShowTheme::fromJson(const QJsonObject &json)
{
    ShowTheme theme;
    theme.theme = textOr(json, QStringLiteral("theme"));
    theme.details = textOr(json, QStringLiteral("details"));
    // An empty or absent note adds nothing. Otherwise details "A" with note "B" gives "A\n\nB".
    const QString note = textOr(json, QStringLiteral("note"));
    if (!note.isEmpty())
        theme.details += QStringLiteral("\n\n") + note;
    return theme;
}

QList<ShowTheme> ShowTheme::listFromJson(const QJsonArray &array)
{
    QList<ShowTheme> themes;
    // Keeps one theme per array element so positions line up. A wrong-typed key inside an object
    // element still throws.
    for (const QJsonValue &element : array)
        themes.append(element.isObject() ? fromJson(element.toObject()) : ShowTheme{});
    return themes;
}

ShowQuote ShowQuote::fromJson(const QJsonObject &json)
{
    ShowQuote quote;
    quote.textEn = textOr(json, QStringLiteral("text_en"));
    quote.textCn = textOr(json, QStringLiteral("text_cn"));
    quote.speaker = textOr(json, QStringLiteral("speaker"));
    quote.listener = guideOptionalText(json, QStringLiteral("listener"));
    quote.episode = guideIntOr(json, QStringLiteral("episode"), 1);
    quote.context = guideOptionalText(json, QStringLiteral("context"));
    // Absent tags become an empty list, so toJson writes [] for them rather than null.
    quote.tags = optionalTextList(json, QStringLiteral("tags")).value_or(QStringList());
    return quote;
}

QJsonObject ShowQuote::toJson() const
{
    // Always writes all seven keys. A quote read without listener or context writes both back as
    // null.
    return QJsonObject{
        {QStringLiteral("text_en"), textEn},
        {QStringLiteral("text_cn"), textCn},
        {QStringLiteral("speaker"), speaker},
        {QStringLiteral("listener"), guideOrNull(listener)},
        {QStringLiteral("episode"), episode},
        {QStringLiteral("context"), guideOrNull(context)},
        {QStringLiteral("tags"), QJsonArray::fromStringList(tags)},
    };
}

CharacterConnection CharacterConnection::fromMap(const QJsonObject &json)
{
    CharacterConnection connection;
    connection.targetCharacter = textOr(json, QStringLiteral("target_character"));
    connection.relationship = textOr(json, QStringLiteral("relationship"));
    connection.description = textOr(json, QStringLiteral("description"));
    return connection;
}

CharacterRelation CharacterRelation::fromMap(const QJsonObject &json)
{
    CharacterRelation relation;
    relation.characterName = textOr(json, QStringLiteral("character_name"));
    relation.role = textOr(json, QStringLiteral("role"));
    relation.description = textOr(json, QStringLiteral("description"));
    for (const QJsonObject &connection : objectList(json, QStringLiteral("connections")))
        relation.connections.append(CharacterConnection::fromMap(connection));
    return relation;
}

CharacterRelationData CharacterRelationData::fromMap(const QJsonObject &json)
{
    CharacterRelationData data;
    data.showName = textOr(json, QStringLiteral("show_name"));
    data.season = guideIntOr(json, QStringLiteral("season"), 0);
    for (const QJsonObject &character : objectList(json, QStringLiteral("characters")))
        data.characters.append(CharacterRelation::fromMap(character));
    return data;
}

void ShowSeasonCatalog::insert(const QString &show, const QList<int> &seasons)
{
    // Only a new show is appended. Inserting A, then B, then A again leaves the order A, B, with A
    // holding the seasons from the second insert.
    if (!m_seasons.contains(show))
        m_shows.append(show);
    m_seasons.insert(show, seasons);
}
