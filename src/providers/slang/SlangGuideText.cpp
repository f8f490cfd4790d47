/*
 * Builds the display strings of the slang page from show data: splitting cast lines, season and
 * episode labels, summary lines and avatar letters.
 */
#include "providers/slang/SlangGuideText.h"

namespace SlangGuideText {

CastLine castLine(const QString &entry)
{
    // Missing pieces come back empty from value(): "Alice" gives an empty description, and "A - b
    // - c" keeps "b" and drops "c".
    const QStringList pieces = entry.split(QStringLiteral(" - "));
    CastLine line;
    line.name = pieces.value(0);
    line.description = pieces.value(1);
    return line;
}

QString seasonLabel(int season)
{
    return QStringLiteral("第%1季").arg(season);
}

QString episodeLabel(int episode)
{
    // Episode 0 holds the rows that belong to no episode (the handbook's).
    if (episode == 0)
        return QStringLiteral("不分集");
    return QStringLiteral("E%1").arg(episode);
}

QString overviewLine(const ShowOverview &overview)
{
    // An empty year makes the line start with " · ".
    return overview.year + QStringLiteral(" · %1集").arg(overview.episodeCount);
}

QString graphSubtitle(const CharacterRelationData &data)
{
    return data.showName + QStringLiteral(" 第%1季 · %2个角色").arg(data.season).arg(data.characters.size());
}

QString relationHeading(int connections)
{
    return QStringLiteral("人物关系 (%1)").arg(connections);
}

QString avatarLetter(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("?");
    // A leading surrogate pair is a single character; taking one QChar would leave an unpaired
    // half.
    const int length = name.size() > 1 && name.at(0).isHighSurrogate() && name.at(1).isLowSurrogate() ? 2 : 1;
    return name.left(length);
}

} // namespace SlangGuideText
