#pragma once

#include "models/VocabTest.h"
#include "services/VocabTestSession.h"

#include <QRandomGenerator>

#include <memory>
#include <optional>

// The answer on screen after a word was answered.
struct VocabFeedback
{
    VocabQuestion question;
    bool knew = false;
};

// The running yes/no quiz of the test page without widgets: the word on
// screen, its countdown, the answered lock, the streak and the verdict. The
// page drives it with its timer and buttons and paints what it reports.
class VocabQuiz
{
public:
    // Time for one word, and what one tick takes off it.
    static constexpr int questionMs = 8000;
    static constexpr int tickMs = 100;

    // Starts a session at `startLevel`, drawing with a generator seeded by
    // `seed`; no quiz when the bank gives no first word.
    static std::unique_ptr<VocabQuiz> start(const VocabBank &bank, qint64 startLevel, quint32 seed);

    enum class Tick { Ignored, Counted, TimedOut };
    // One countdown step: nothing once the word is answered; the last step
    // answers it "不认识".
    Tick tick();
    // Records the answer to the word on screen; false when there is no word
    // or it is already answered (a late tick, a second click).
    bool submit(bool know);
    // Takes the next word with a fresh countdown; false when the test is over.
    bool advance();
    VocabTestResult finish();

    const VocabQuestion &question() const { return m_question; }
    // The word on screen counted from 1.
    int number() const { return m_number; }
    int remainingMs() const { return m_remainingMs; }
    bool isAnswered() const { return m_answered; }
    int streak() const { return m_streak; }
    const std::optional<VocabFeedback> &feedback() const { return m_feedback; }
    const VocabTestSession &session() const { return *m_session; }

    // remaining / questionMs within 0 .. 1, for the countdown ring.
    double ringValue() const;
    // Whole seconds left, rounded up.
    int secondsLeft() const;

    // A real word answered "认识" or a made-up one "不认识".
    static bool isCorrect(const VocabQuestion &question, bool know) { return question.isNonword != know; }

private:
    VocabQuiz(const VocabBank &bank, qint64 startLevel, quint32 seed);

    QRandomGenerator m_random;
    std::unique_ptr<VocabTestSession> m_session;
    VocabQuestion m_question;
    int m_number = 0;
    int m_remainingMs = questionMs;
    bool m_answered = false;
    int m_streak = 0;
    std::optional<VocabFeedback> m_feedback;
};
