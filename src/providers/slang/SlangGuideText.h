#pragma once

#include "models/ShowGuide.h"

#include <QString>

// The texts the slang page and its guide cards build from show data.
namespace SlangGuideText {

// One entry of a season's main cast, "name - description": the first piece is
// the name, a non-empty second piece the description; later pieces are
// dropped. An entry without the separator is all name.
struct CastLine
{
    QString name;
    QString description;

    bool operator==(const CastLine &other) const = default;
};
CastLine castLine(const QString &entry);

// "第3季"
QString seasonLabel(int season);
// "E7": no leading zeros; "不分集" for episode 0, the rows of no episode.
QString episodeLabel(int episode);
// "2007 · 17集"; without a year " · 17集".
QString overviewLine(const ShowOverview &overview);
// "The Big Bang Theory 第1季 · 6个角色"
QString graphSubtitle(const CharacterRelationData &data);
// "人物关系 (3)"
QString relationHeading(int connections);
// The first character of a name (a whole surrogate pair), "?" for an empty one.
QString avatarLetter(const QString &name);

} // namespace SlangGuideText
