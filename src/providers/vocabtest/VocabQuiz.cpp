/*
 * Wraps a VocabTestSession in a per-word countdown. The page calls start, then tick on its timer
 * and submit on its buttons, and reads feedback. It calls advance for each next word until that
 * returns false, then calls finish.
 */
#include "providers/vocabtest/VocabQuiz.h"

#include <algorithm>

// m_random is declared before m_session, so it is seeded before the session is built with it.
VocabQuiz::VocabQuiz(const VocabBank &bank, qint64 startLevel, quint32 seed)
    : m_random(seed)
    , m_session(std::make_unique<VocabTestSession>(bank, startLevel, m_random))
{
}

std::unique_ptr<VocabQuiz> VocabQuiz::start(const VocabBank &bank, qint64 startLevel, quint32 seed)
{
    std::unique_ptr<VocabQuiz> quiz(new VocabQuiz(bank, startLevel, seed));
    if (!quiz->advance())
        return nullptr;
    return quiz;
}

VocabQuiz::Tick VocabQuiz::tick()
{
    if (m_answered)
        return Tick::Ignored;
    m_remainingMs -= tickMs;
    // With 8000 ms and 100 ms ticks, the 80th tick leaves 0, which is below 1, so the word is
    // answered as not known.
    if (m_remainingMs >= 1)
        return Tick::Counted;
    submit(false);
    return Tick::TimedOut;
}

bool VocabQuiz::submit(bool know)
{
    if (m_number == 0 || m_answered)
        return false;
    m_answered = true;
    m_session->answer(m_question, know);
    m_streak = isCorrect(m_question, know) ? m_streak + 1 : 0;
    m_feedback = VocabFeedback{m_question, know};
    return true;
}

bool VocabQuiz::advance()
{
    const std::optional<VocabQuestion> next = m_session->next();
    if (!next)
        return false;
    m_question = *next;
    ++m_number;
    m_answered = false;
    m_feedback.reset();
    m_remainingMs = questionMs;
    return true;
}

VocabTestResult VocabQuiz::finish()
{
    return m_session->finish();
}

double VocabQuiz::ringValue() const
{
    return std::clamp(double(m_remainingMs) / questionMs, 0.0, 1.0);
}

int VocabQuiz::secondsLeft() const
{
    // Adding 999 before dividing rounds up: 7001 ms gives 8 and 7000 gives 7.
    return std::max(0, (m_remainingMs + 999) / 1000);
}
