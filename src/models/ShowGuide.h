#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The season guides of the slang library, read from the show metadata or
// from local season files. Every reader takes the defaults for missing or
// null keys and throws JsonRecordError (models/StudyPlan.h) for a value of
// the wrong type, which fails the whole object.

// A season's overview: year, number of episodes, cast, setting, summary.
struct ShowOverview
{
    int season = 0; // the season that was asked for
    QString year;
    int episodeCount = 0;
    std::optional<QStringList> mainCast;
    std::optional<QString> setting;
    std::optional<QString> summary;

    static ShowOverview fromJson(const QJsonObject &json, int season);

    bool operator==(const ShowOverview &other) const = default;
};

// A recurring theme; the note, when there is one, follows the details after
// an empty line.
struct ShowTheme
{
    QString theme;
    QString details;

    static ShowTheme fromJson(const QJsonObject &json);
    // Elements that are not objects give a theme with both texts empty.
    static QList<ShowTheme> listFromJson(const QJsonArray &array);

    bool operator==(const ShowTheme &other) const = default;
};

// A memorable line of a show, with its translation.
struct ShowQuote
{
    QString textEn;
    QString textCn;
    QString speaker;
    std::optional<QString> listener;
    int episode = 1;
    std::optional<QString> context;
    QStringList tags;

    static ShowQuote fromJson(const QJsonObject &json);
    // The same seven keys, absent values as null.
    QJsonObject toJson() const;

    bool operator==(const ShowQuote &other) const = default;
};

struct CharacterConnection
{
    QString targetCharacter;
    QString relationship;
    QString description;

    static CharacterConnection fromMap(const QJsonObject &json);

    bool operator==(const CharacterConnection &other) const = default;
};

struct CharacterRelation
{
    QString characterName;
    QString role;
    QString description;
    QList<CharacterConnection> connections;

    // Every element of "connections" must be an object.
    static CharacterRelation fromMap(const QJsonObject &json);

    bool operator==(const CharacterRelation &other) const = default;
};

// The characters of one show season and how they are connected.
struct CharacterRelationData
{
    QString showName;
    int season = 0;
    QList<CharacterRelation> characters;

    // Every element of "characters" must be an object.
    static CharacterRelationData fromMap(const QJsonObject &json);

    bool operator==(const CharacterRelationData &other) const = default;
};

// The shows the metadata knows, in its order, each with its season numbers.
// A show inserted again keeps its place and takes the new seasons.
class ShowSeasonCatalog
{
public:
    void insert(const QString &show, const QList<int> &seasons);

    const QStringList &shows() const { return m_shows; }
    QList<int> seasons(const QString &show) const { return m_seasons.value(show); }
    bool contains(const QString &show) const { return m_seasons.contains(show); }
    bool isEmpty() const { return m_shows.isEmpty(); }
    qsizetype size() const { return m_shows.size(); }

    bool operator==(const ShowSeasonCatalog &other) const = default;

private:
    QStringList m_shows;
    QHash<QString, QList<int>> m_seasons;
};
