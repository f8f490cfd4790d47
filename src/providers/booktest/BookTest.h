#pragma once

#include "models/Word.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QRandomGenerator;

enum class TestType { choice, fillBlank };

// One run of the book test: the questions drawn from a book, the current one
// with its four options, the learner's choice and the counts of the run. The
// page shows it and counts each submission in the learner's test counters;
// nothing here writes a word's progress.
class BookTest
{
public:
    static constexpr int optionCount = 4;
    static constexpr int defaultQuestionCount = 10;
    static const QList<int> &questionCounts();

    // "CET4_3" → "CET-4 四级词库"; a key the table lacks is shown as it is.
    static QString bookDisplayName(const QString &key);
    // The stored phonetic, or the word between slashes when there is none.
    static QString phoneticLine(const Word &word);
    // The right definition and three definitions of other words of `pool`
    // (not empty, not equal to the right one), or the numbered fillers when
    // fewer than three exist; in random order. Empty without a word.
    static QStringList generateOptions(const std::optional<Word> &current, const QList<Word> &pool,
                                       QRandomGenerator &random);
    static bool isRightChoice(const Word &word, const std::optional<QString> &selected);
    // Lower-cased and then trimmed input against the lower-cased stored word.
    static bool isRightInput(const Word &word, const QString &input);
    // Correct answers of all answered, in per cent with one decimal ("70.0").
    static QString accuracyText(int correct, int answered);

    // A new run over `pool` shuffled: at most `count` questions, counters at 0.
    void start(const QList<Word> &pool, int count, QRandomGenerator &random);
    // Leaves the current question open again (a switch of the question type);
    // the counters and the options stay.
    void reopen();
    void select(const QString &option) { m_selected = option; }
    // Judges the answer of `type`, counts it and shows the result.
    bool submit(TestType type, const QString &input);
    // The next question; false (and nothing changes) after the last one.
    bool next(QRandomGenerator &random);

    const QList<Word> &pool() const { return m_pool; }
    const QList<Word> &questions() const { return m_questions; }
    bool hasQuestions() const { return !m_questions.isEmpty(); }
    int index() const { return m_index; }
    bool isLastQuestion() const { return m_index >= m_questions.size() - 1; }
    std::optional<Word> currentWord() const;
    const QStringList &options() const { return m_options; }
    const std::optional<QString> &selected() const { return m_selected; }
    bool isAnswered() const { return m_answered; }
    bool lastCorrect() const { return m_lastCorrect; }
    int correctCount() const { return m_correctCount; }
    int answeredCount() const { return m_answeredCount; }
    // "i/n" of the app bar: the question's number and the number of
    // questions; empty while there is no question.
    QString counterText() const;

private:
    QList<Word> m_pool;
    QList<Word> m_questions;
    int m_index = 0;
    QStringList m_options;
    std::optional<QString> m_selected;
    bool m_answered = false;
    bool m_lastCorrect = false;
    int m_correctCount = 0;
    int m_answeredCount = 0;
};
