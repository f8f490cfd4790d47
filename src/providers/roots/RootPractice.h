#pragma once

#include "models/WordRoot.h"

#include <QList>
#include <QString>

class QRandomGenerator;

// The learning page's state of one root: the chosen tab and the shuffled
// words that the flash cards and the quiz share with their position, typed
// answer and flags. Shuffles take the generator they are given.
class RootPractice
{
public:
    enum Tab { TreeTab = 0, CardsTab = 1, QuizTab = 2 };

    explicit RootPractice(QList<RootWord> words);

    int tab = TreeTab;
    QList<RootWord> practiceWords;
    int position = 0;
    QString typedAnswer;
    bool answered = false;
    bool correct = false;

    const QList<RootWord> &words() const { return m_words; }
    const RootWord *current() const;
    bool isLast() const { return position + 1 >= practiceWords.size(); }

    // Shuffles the root's words into the practice words when there are none.
    void ensureCards(QRandomGenerator &random);
    // A new shuffled run from the first word, on the quiz tab.
    void startQuiz(QRandomGenerator &random);
    // Marks the typed answer against the current word's root part.
    void submit();
    // The next word, or the tree tab after the last one.
    void next();

    // Right when `typed`, trimmed and lower-cased, equals the word's root part
    // lower-cased; a word without a root part is never answered right.
    static bool isRightAnswer(const QString &typed, const RootWord &word);

private:
    QList<RootWord> m_words;
};
