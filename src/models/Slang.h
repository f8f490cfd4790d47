#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>
#include <stdexcept>

// A row of table slangs that cannot be read (a required column missing or of
// another kind).
class SlangMapError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One entry of the slang library: a phrase as it was said in an episode of
// a show (or a collection such as "通用俚语"), what it means and the scene
// around it. One row of table slangs.
struct Slang
{
    std::optional<qint64> id; // absent until the row is stored
    QString showName;
    int season = 0;
    // 0 for handbook entries and where the source gives none.
    int episode = 0;
    QString episodeTitle;
    QString episodePlot;
    QString phrase;
    QString meaning;
    // The scene around the phrase. The shipped collections write it as an
    // example sentence, " | " and the situation it is said in; contextParts()
    // takes the two apart for display.
    QString context;
    std::optional<QString> cultureNote;
    std::optional<QString> characterIntro;

    // Reads a row keyed by column name. show_name, season, episode and phrase
    // are required; the other texts read NULL as empty (culture_note and
    // character_intro as absent). Throws SlangMapError otherwise.
    static Slang fromMap(const QVariantMap &row);
    // All eleven columns, id and the optional texts null when absent, so a
    // new row gets the next id.
    QVariantMap toMap() const;

    bool operator==(const Slang &other) const = default;

    // The context cut at its first "|": the example sentence and the
    // situation, each trimmed. Without a "|" the whole context is the scene
    // and `example` is empty.
    struct ContextParts
    {
        QString example;
        QString scene;
    };
    ContextParts contextParts() const;
    // The context as a learner reads it: the example, a line break and
    // "场景：" with the situation; a context without "|" as it is.
    QString contextForDisplay() const;
};
