#pragma once

#include <QString>

// One entry of the slang library: a phrase as it was said in an episode of
// a show, what it means and the scene around it.
struct Slang
{
    qint64 id = 0;
    QString showName;
    int season = 0;
    int episode = 0;
    QString episodeTitle;
    QString episodePlot;
    QString phrase;
    QString meaning;
    QString context;
    QString cultureNote;
};
