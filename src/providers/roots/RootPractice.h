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

    int tab() const { return m_tab; }
    const QList<RootWord> &words() const { return m_words; }
    const QList<RootWord> &practiceWords() const { return m_practiceWords; }
    int position() const { return m_position; }
    const QString &typedAnswer() const { return m_typedAnswer; }
    // On the cards the back of the card is shown; on the quiz the current
    // word has been answered.
    bool answered() const { return m_answered; }
    bool correct() const { return m_correct; }
    const RootWord *current() const;
    bool isLast() const { return m_position + 1 >= m_practiceWords.size(); }

    // Opens the tree or the cards; the quiz starts with startQuiz().
    void showTab(Tab tab);
    // Shuffles the root's words into the practice words when there are none.
    void ensureCards(QRandomGenerator &random);
    // Turns the current card over.
    void flipCard() { m_answered = !m_answered; }
    // A new shuffled run from the first word, on the quiz tab.
    void startQuiz(QRandomGenerator &random);
    void setTypedAnswer(const QString &typed) { m_typedAnswer = typed; }
    // Marks the typed answer against the current word's root part.
    void submit();
    // The next word, or the tree tab after the last one.
    void next();

    // Right when `typed`, trimmed and lower-cased, equals the word's root part
    // lower-cased; a word without a root part is never answered right.
    static bool isRightAnswer(const QString &typed, const RootWord &word);

private:
    QList<RootWord> m_words;
    int m_tab = TreeTab;
    QList<RootWord> m_practiceWords;
    int m_position = 0;
    QString m_typedAnswer;
    bool m_answered = false;
    bool m_correct = false;
};
