#pragma once

#include <QList>
#include <QString>

// One example sentence of a grammar section; `note` is empty when the sentence has no label.
struct GrammarExample
{
    QString english;
    QString chinese;
    QString note;
};

// A multiple-choice question: `question` holds "___" for the gap and
// `answerIndex` is the zero-based position of the right option.
struct GrammarExercise
{
    QString question;
    QList<QString> options;
    int answerIndex = 0;
    QString explanation;
};

struct GrammarSection
{
    QString title;
    // The rule in Chinese; lines are separated by '\n'.
    QString explanation;
    QList<GrammarExample> examples;
    // Empty for the sections that have no exercises.
    QList<GrammarExercise> exercises;
};

struct GrammarTopic
{
    QString id;
    QString title;
    // The topic's key words, joined by " · ".
    QString subtitle;
    QList<GrammarSection> sections;
};

// The grammar lessons in display order; built once and never changed.
const QList<GrammarTopic> &grammarTopics();
