#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A multiple-choice comprehension question on a built-in text.
struct TextExercise
{
    QString question;
    QStringList options;
    int answerIndex = 0; // zero-based position of the right option
    QString explanation; // Chinese
};

// A built-in English reading text; paragraphs are separated by blank lines.
struct LongText
{
    QString id;
    QString title;
    QString english;
    QString chinese; // empty when the text has no translation
    QString category; // also the filter key
    QString source;
    QString note; // a one- or two-sentence Chinese summary
    QList<TextExercise> exercises;
};
