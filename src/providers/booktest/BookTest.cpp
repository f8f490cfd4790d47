/*
 * Runs one vocabulary test over a list of words: it draws a shuffled set of questions, builds four
 * definition options for each, judges answers and keeps the running counts. start() resets
 * everything and draws; each question then goes through select() for choice tests, submit() and
 * next(), which regenerates options from the whole pool rather than only from the drawn questions.
 * reopen() clears the answer without touching the counts. The static helpers for names, phonetics,
 * options, answer checks and accuracy text hold no state.
 */
#include "providers/booktest/BookTest.h"

#include "data/ShippedBooks.h"

#include <QHash>
#include <QRandomGenerator>

#include <utility>

namespace {

// Fisher–Yates: every order equally likely for a uniform generator.
template <typename T> void shuffle(QList<T> &items, QRandomGenerator &random)
{
    for (qsizetype i = items.size() - 1; i > 0; --i) {
        // j is uniform in 0…i, so the element at i may also stay where it is.
        const auto j = static_cast<qsizetype>(random.bounded(static_cast<quint64>(i) + 1));
        std::swap(items[i], items[j]);
    }
}

} // namespace

const QList<int> &BookTest::questionCounts()
{
    static const QList<int> counts{5, 10, 20, 50};
    return counts;
}

QString BookTest::bookDisplayName(const QString &key)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("wordbook"), QStringLiteral("生词本")},
        {QStringLiteral("__review__"), QStringLiteral("复习本")},
        {QStringLiteral("__mastered__"), QStringLiteral("熟记本")},
        {QStringLiteral("CET4_3"), QStringLiteral("CET-4 四级词库")},
        {QStringLiteral("CET6_3"), QStringLiteral("CET-6 六级词库")},
        {QStringLiteral("KaoYan_2"), QStringLiteral("考研词库")},
        {QStringLiteral("TOEFL_2"), QStringLiteral("TOEFL 词库")},
        {QStringLiteral("GRE_2"), QStringLiteral("GRE 词库")},
        {QStringLiteral("IELTS_2"), QStringLiteral("IELTS 词库")},
        {QStringLiteral("SAT_2"), QStringLiteral("SAT 词库")},
        {QStringLiteral("GMAT_2"), QStringLiteral("GMAT 词库")},
        {QStringLiteral("primary_school"), QStringLiteral("小学英语词库")},
        {QStringLiteral("middle_school"), QStringLiteral("初中英语词库")},
        {QStringLiteral("high_school"), QStringLiteral("高中英语词库")},
    };
    // A single hash lookup; the catalogue name is consulted only on a miss.
    if (const auto found = names.constFind(key); found != names.constEnd())
        return *found;
    // The shipped books without a card of their own ("common_supplement" …)
    // go by the importer's catalogue name; only a key nobody knows stays raw.
    return ShippedBooks::catalogueName(key).value_or(key);
}

QString BookTest::phoneticLine(const Word &word)
{
    if (!word.phonetic.isEmpty())
        return word.phonetic;
    // e.g. the word "apple" with no stored phonetic shows "/apple/".
    return QStringLiteral("/") + word.word + QStringLiteral("/");
}

QStringList BookTest::generateOptions(const std::optional<Word> &current, const QList<Word> &pool,
                                      QRandomGenerator &random)
{
    // No current word (an empty test or an index out of range) gives no options at all, not
    // fillers.
    if (!current)
        return {};
    QStringList options{current->definition};
    QStringList candidates;
    for (const Word &word : pool) {
        // Skips the right word itself, words without a definition and words sharing the right
        // definition, so no wrong option reads the same as the answer.
        if (word.id == current->id || word.definition.isEmpty() || word.definition == current->definition)
            continue;
        candidates << word.definition;
    }
    // Shuffling before taking the first three picks a random three.
    shuffle(candidates, random);
    // Three real options or none: a mix of real ones and fillers would give the answer away.
    const int wrongOptions = optionCount - 1;
    if (candidates.size() >= wrongOptions)
        options << candidates.mid(0, wrongOptions);
    // Fillers are numbered by their slot: with only the right answer kept they are "选项 2", "选项 3"
    // and "选项 4". e.g. a pool of three words gives two candidates, fewer than three, so all three
    // wrong options are fillers.
    while (options.size() < optionCount)
        options << QStringLiteral("选项 %1").arg(options.size() + 1);
    // Shuffled a second time so the right definition is not always first.
    shuffle(options, random);
    return options;
}

bool BookTest::isRightChoice(const Word &word, const std::optional<QString> &selected)
{
    // No selection counts as wrong.
    return selected && *selected == word.definition;
}

bool BookTest::isRightInput(const Word &word, const QString &input)
{
    // Only the input is trimmed; the stored word is compared as stored, apart from lower-casing.
    return input.toLower().trimmed() == word.word.toLower();
}

QString BookTest::accuracyText(int correct, int answered)
{
    // Guards the division; with no answers the text is "0.0".
    if (answered <= 0)
        return QStringLiteral("0.0");
    // e.g. 7 of 10 gives "70.0", and 2 of 3 gives "66.7".
    return QString::number(100.0 * correct / answered, 'f', 1);
}

void BookTest::start(const QList<Word> &pool, int count, QRandomGenerator &random)
{
    // The full pool is kept for drawing wrong options later, even after the questions are cut down
    // to count.
    m_pool = pool;
    QList<Word> drawn = pool;
    shuffle(drawn, random);
    // A count above the pool size keeps the whole shuffled pool.
    if (drawn.size() > count)
        drawn.resize(count);
    m_questions = drawn;
    m_index = 0;
    m_correctCount = 0;
    m_answeredCount = 0;
    m_selected.reset();
    m_answered = false;
    m_lastCorrect = false;
    // Options for the first question; empty when the pool is empty.
    m_options = generateOptions(currentWord(), m_pool, random);
}

void BookTest::reopen()
{
    m_selected.reset();
    m_answered = false;
}

bool BookTest::submit(TestType type, const QString &input)
{
    const std::optional<Word> word = currentWord();
    if (!word)
        return false;
    // For choice tests the answer is the earlier select() and input is ignored; for fill-blank it
    // is the typed input.
    const bool correct = type == TestType::choice ? isRightChoice(*word, m_selected) : isRightInput(*word, input);
    m_lastCorrect = correct;
    ++m_answeredCount;
    if (correct)
        ++m_correctCount;
    m_answered = true;
    return correct;
}

bool BookTest::next(QRandomGenerator &random)
{
    // With no questions isLastQuestion() is also true (0 ≥ -1), so next() returns false.
    if (isLastQuestion())
        return false;
    ++m_index;
    m_selected.reset();
    m_answered = false;
    // New wrong options for the new question; the selection was cleared just before, so the
    // question starts open.
    m_options = generateOptions(currentWord(), m_pool, random);
    return true;
}

std::optional<Word> BookTest::currentWord() const
{
    if (m_index < 0 || m_index >= m_questions.size())
        return std::nullopt;
    // Returns a copy of the word, so callers keep it even if start() replaces the list.
    return m_questions.at(m_index);
}

QString BookTest::counterText() const
{
    // No test yet (or an empty one): no question to count, so no "1/0".
    if (m_questions.isEmpty())
        return {};
    // The index is zero-based, so the first of ten questions shows "1/10".
    return QStringLiteral("%1/%2").arg(m_index + 1).arg(m_questions.size());
}
