#pragma once

#include "models/Culture.h"

#include <QList>

class QRandomGenerator;

// One culture quiz: five questions drawn from the bank, a countdown per
// question, one answer each and the score. The page owns the timers and calls
// tick() each second; everything it shows is read from here.
class CultureQuizGame
{
public:
    static constexpr int questionCount = 5;
    static constexpr int secondsPerQuestion = 20;
    // The countdown turns red from this many seconds down.
    static constexpr int warningSeconds = 5;

    // The look of the result banner by the number of right answers.
    enum class Tier { high, middle, low };

    // `random` must outlive the game; it draws every set of questions.
    CultureQuizGame(QList<CultureQuestion> bank, QRandomGenerator &random);

    // Draws a new set and resets position, answers, score and countdown.
    void newGame();
    // Puts the countdown back to its full length.
    void restartCountdown();
    // One second passed. Returns true when it ran out the time of an open
    // question, which then counts as unanswered (-1).
    bool tick();
    // Answers the current question with an option index, or -1 for a
    // time-out. Returns false, changing nothing, when it is already answered.
    bool submit(int index);
    // Moves to the next question, or finishes after the last one.
    void advance();

    bool hasQuestions() const { return !m_questions.isEmpty(); }
    const QList<CultureQuestion> &questions() const { return m_questions; }
    const CultureQuestion &current() const { return m_questions.at(m_index); }
    int index() const { return m_index; }
    // The chosen option of the current question; -1 after a time-out, -2 before an answer.
    int selected() const { return m_selected; }
    bool answered() const { return m_answered; }
    bool finished() const { return m_finished; }
    bool isLast() const { return m_index + 1 >= m_questions.size(); }
    int secondsLeft() const { return m_secondsLeft; }
    int score() const { return m_score; }
    int correctCount() const { return m_correct; }
    // The submitted option of each question asked so far, -1 for a time-out.
    const QList<int> &answers() const { return m_answers; }

    // secondsLeft ÷ 20 × 10 rounded half away from zero, kept within 0…10:
    // 10 with all 20 s left, 0 at the buzzer.
    static int timeBonus(int secondsLeft);
    // 20 plus the time bonus: what a right answer earns.
    static int pointsFor(int secondsLeft);
    static Tier tierFor(int correctCount);
    // Five of `bank` in random order (the whole bank when it is smaller).
    static QList<CultureQuestion> draw(const QList<CultureQuestion> &bank, QRandomGenerator &random);

private:
    QList<CultureQuestion> m_bank;
    QRandomGenerator *m_random;
    QList<CultureQuestion> m_questions;
    QList<int> m_answers;
    int m_index = 0;
    int m_selected = -2;
    bool m_answered = false;
    bool m_finished = false;
    int m_secondsLeft = secondsPerQuestion;
    int m_score = 0;
    int m_correct = 0;
};
