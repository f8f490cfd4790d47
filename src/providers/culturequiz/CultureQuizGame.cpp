/*
 * Keeps the state of one culture quiz: a drawn set of questions, the current index, a countdown
 * per question, the answers given and the score. The page drives it by calling tick() once a
 * second, submit() on a choice, advance() to move on and newGame() to restart. submit() and
 * advance() change nothing once the quiz is finished or has no questions.
 */
#include "providers/culturequiz/CultureQuizGame.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

CultureQuizGame::CultureQuizGame(QList<CultureQuestion> bank, QRandomGenerator &random)
    : m_bank(std::move(bank))
    , m_random(&random)
{
    // Draws at once, so a new game has its questions before the page reads it.
    newGame();
}

void CultureQuizGame::newGame()
{
    m_questions = draw(m_bank, *m_random);
    m_answers.clear();
    m_index = 0;
    // -2 marks that no answer has been given yet, distinct from -1 for a time-out.
    m_selected = -2;
    m_answered = false;
    m_finished = false;
    m_score = 0;
    m_correct = 0;
    restartCountdown();
}

void CultureQuizGame::restartCountdown()
{
    m_secondsLeft = secondsPerQuestion;
}

bool CultureQuizGame::tick()
{
    --m_secondsLeft;
    // Fires only once per question: after submit m_answered is set, so later ticks just keep
    // counting down.
    if (m_secondsLeft <= 0 && !m_answered && !m_finished && hasQuestions())
        return submit(-1);
    return false;
}

bool CultureQuizGame::submit(int index)
{
    if (m_answered || m_finished || !hasQuestions())
        return false;
    m_answered = true;
    m_selected = index;
    m_answers.append(index);
    if (index == current().answerIndex) {
        ++m_correct;
        // Scored by the seconds left at submission, e.g. 13 seconds left gives 20 + 7 = 27.
        m_score += pointsFor(m_secondsLeft);
    }
    return true;
}

void CultureQuizGame::advance()
{
    if (m_finished || !hasQuestions())
        return;
    if (isLast()) {
        // The index stays on the last question, so current() remains valid for the result view.
        m_finished = true;
        return;
    }
    ++m_index;
    m_selected = -2;
    m_answered = false;
    restartCountdown();
}

int CultureQuizGame::timeBonus(int secondsLeft)
{
    // The bonus follows the seconds still left, so a quicker right answer
    // never scores less than a slower one (as the quiz card promises).
    const double raw = double(secondsLeft) / secondsPerQuestion * 10.0;
    // std::lround rounds halves away from zero.
    return int(std::clamp<long>(std::lround(raw), 0L, 10L));
}

int CultureQuizGame::pointsFor(int secondsLeft)
{
    return 20 + timeBonus(secondsLeft);
}

// 4 or more right answers give high, 2 or 3 give middle, and 0 or 1 give low.
CultureQuizGame::Tier CultureQuizGame::tierFor(int correctCount)
{
    if (correctCount >= 4)
        return Tier::high;
    if (correctCount >= 2)
        return Tier::middle;
    return Tier::low;
}

QList<CultureQuestion> CultureQuizGame::draw(const QList<CultureQuestion> &bank, QRandomGenerator &random)
{
    QList<CultureQuestion> copy = bank;
    std::shuffle(copy.begin(), copy.end(), random);
    // Cut to questionCount after shuffling; a smaller bank is kept whole.
    copy.resize(std::min<qsizetype>(copy.size(), questionCount));
    return copy;
}
