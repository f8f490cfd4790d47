#include "providers/roots/RootPractice.h"

#include <QRandomGenerator>

#include <algorithm>

RootPractice::RootPractice(QList<RootWord> words)
    : m_words(std::move(words))
{
}

const RootWord *RootPractice::current() const
{
    return position >= 0 && position < practiceWords.size() ? &practiceWords.at(position) : nullptr;
}

void RootPractice::ensureCards(QRandomGenerator &random)
{
    if (!practiceWords.isEmpty())
        return;
    practiceWords = m_words;
    std::shuffle(practiceWords.begin(), practiceWords.end(), random);
}

void RootPractice::startQuiz(QRandomGenerator &random)
{
    practiceWords = m_words;
    std::shuffle(practiceWords.begin(), practiceWords.end(), random);
    position = 0;
    typedAnswer.clear();
    answered = false;
    tab = QuizTab;
}

void RootPractice::submit()
{
    const RootWord *word = current();
    correct = word && isRightAnswer(typedAnswer, *word);
    answered = true;
}

void RootPractice::next()
{
    if (position + 1 < practiceWords.size()) {
        ++position;
        typedAnswer.clear();
        answered = false;
    } else {
        tab = TreeTab;
    }
}

bool RootPractice::isRightAnswer(const QString &typed, const RootWord &word)
{
    return word.root().has_value() && typed.trimmed().toLower() == word.root()->toLower();
}
