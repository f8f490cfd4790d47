#pragma once

#include "models/Word.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

enum class BattleMode { simple, hard };

// One question of a battle. With `optionsAreWords` the prompt is the word's
// cleaned definition and the options are English words; otherwise the prompt
// is the word and the options are cleaned definitions.
struct BattleQuestion
{
    // Holds only id, word and definition.
    Word word;
    QString correctAnswer;
    // At most four; fewer when the store has too few other words.
    QStringList options;
    // The first option equal to the answer.
    int correctIndex = 0;
    bool optionsAreWords = false;
};

struct QuestionResult
{
    QString correctAnswer;
    // None when the time ran out.
    std::optional<QString> chosenAnswer;
    bool isCorrect = false;
    // The time the learner used.
    double seconds = 0;
};

struct BattleResult
{
    int playerScore = 0;
    int opponentScore = 0;
    int playerCorrect = 0;
    int opponentCorrect = 0;
    QString opponentName;
    bool playerWon = false;
    bool isDraw = false;
    QString modeLabel;
    // One per question, in order.
    QList<QuestionResult> details;
};
