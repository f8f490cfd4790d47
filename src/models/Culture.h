#pragma once

#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>

// One culture topic of an era: a short Chinese title, an English term with a
// Chinese tagline or a span of years, a Chinese paragraph and English keywords.
struct CultureEntry
{
    QString title;
    QString subtitle;
    QString detail;
    QStringList keywords;
};

// One era of the culture overview; `color` tints everything drawn for it.
struct CultureEra
{
    QString name;
    QString period;
    // A Material icon name.
    QString icon;
    QRgb color = 0;
    QList<CultureEntry> entries;
};

// A culture quiz question: four options shown in stored order, the position of
// the right one and a short Chinese explanation.
struct CultureQuestion
{
    QString question;
    QStringList options;
    int answerIndex = 0;
    QString explanation;
};
