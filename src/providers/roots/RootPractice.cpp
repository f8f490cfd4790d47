/*
 * Holds one root's practice session. The original word list stays unchanged, and a shuffled copy
 * feeds both the flash cards and the quiz, indexed by the position. ensureCards shuffles only when
 * the copy is empty, so returning to the cards keeps their order, while startQuiz always
 * reshuffles and resets. submit marks the current word and next steps on until the last word sends
 * the page back to the tree tab.
 */
#include "providers/roots/RootPractice.h"

#include <QRandomGenerator>

#include <algorithm>

RootPractice::RootPractice(QList<RootWord> words)
    : m_words(std::move(words))
{
}

const RootWord *RootPractice::current() const
{
    // Null whenever the practice list is empty, as before ensureCards or startQuiz or for a root
    // without words, so callers must check it.
    return m_position >= 0 && m_position < m_practiceWords.size() ? &m_practiceWords.at(m_position) : nullptr;
}

void RootPractice::showTab(Tab tab)
{
    m_tab = tab;
}

void RootPractice::ensureCards(QRandomGenerator &random)
{
    // A list already filled by the cards or a quiz is kept with its position, so the cards
    // continue where that run stood.
    if (!m_practiceWords.isEmpty())
        return;
    m_practiceWords = m_words;
    std::shuffle(m_practiceWords.begin(), m_practiceWords.end(), random);
}

void RootPractice::startQuiz(QRandomGenerator &random)
{
    m_practiceWords = m_words;
    std::shuffle(m_practiceWords.begin(), m_practiceWords.end(), random);
    m_position = 0;
    m_typedAnswer.clear();
    m_answered = false;
    m_tab = QuizTab;
}

void RootPractice::submit()
{
    const RootWord *word = current();
    // With no current word the answer counts as wrong.
    m_correct = word && isRightAnswer(m_typedAnswer, *word);
    m_answered = true;
}

void RootPractice::next()
{
    // With 5 words, position 4 is the last one: 4 + 1 < 5 fails, so the tree tab opens and the
    // position stays at 4.
    if (m_position + 1 < m_practiceWords.size()) {
        ++m_position;
        m_typedAnswer.clear();
        m_answered = false;
    } else {
        m_tab = TreeTab;
    }
}

bool RootPractice::isRightAnswer(const QString &typed, const RootWord &word)
{
    // A typed " Spect " matches a root part "spect"; the root part itself is not trimmed.
    return word.root().has_value() && typed.trimmed().toLower() == word.root()->toLower();
}
