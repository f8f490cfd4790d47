#pragma once

#include "models/StudyPlan.h"
#include "models/VocabTest.h"

#include <QByteArray>
#include <QException>
#include <QFuture>
#include <QList>
#include <QString>

#include <exception>
#include <optional>

// Why the word bank could not be loaded: the file, the JSON or a record. A
// QException, so it travels through the bank's future unchanged. `message`
// is for the console (with the path); `learnerText` says it in Chinese,
// without the path.
class VocabBankError : public QException
{
public:
    explicit VocabBankError(const QString &message, const QString &learnerText = QString())
        : m_message(message)
        , m_learnerText(learnerText)
        , m_what(message.toUtf8())
    {
    }

    QString message() const { return m_message; }
    QString learnerText() const { return m_learnerText; }
    const char *what() const noexcept override { return m_what.constData(); }
    void raise() const override { throw *this; }
    VocabBankError *clone() const override { return new VocabBankError(*this); }

private:
    QString m_message;
    QString m_learnerText;
    QByteArray m_what;
};

// What the vocabulary test keeps in the preference store: its last result,
// the history of results, the saved study plan and the study page's two hide
// flags; and the shipped word bank. Static operations only; every stored
// value is read and written here.
class VocabTestService
{
public:
    VocabTestService() = delete;

    // The asset the word bank is read from.
    static const QString bankAsset;
    // The most results the history keeps.
    static constexpr int historyLimit = 20;

    // The shipped word bank, read and decoded off the UI thread. Kept for the
    // process once it decoded; a failure (missing file, bad JSON, a missing
    // or mistyped required key) fails the future with a VocabBankError and
    // caches nothing, so the next call reads again.
    static QFuture<VocabBank> loadBank();
    // The page's line for a failed loadBank: "题库加载失败：" and the cause
    // in Chinese, never a path.
    static QString bankFailureText(const std::exception_ptr &failure);

    // The last finished result; none when absent, empty or undecodable.
    static QFuture<std::optional<VocabTestResult>> loadLastResult();
    // Stores `result` as the last result and at the head of the history.
    static QFuture<void> saveResult(const VocabTestResult &result);
    // Stored results, newest first; entries that do not decode are skipped.
    static QFuture<QList<VocabTestResult>> loadHistory();

    static QFuture<void> savePlan(const StudyPlan &plan);
    // The saved plan; none when it is absent, empty or does not decode.
    static QFuture<std::optional<StudyPlan>> loadPlan();
    // Whole local calendar days from the day of the last stored result to
    // today (0 on the day of the test); none when no readable result is stored.
    static QFuture<std::optional<int>> daysSinceLastTest();

    static QFuture<bool> isNudgeHidden();
    // The study page's test invitation stays away for good: nothing clears it.
    static QFuture<void> setNudgeHidden();
    static QFuture<bool> isPlanBannerHidden();
    static QFuture<void> setPlanBannerHidden(bool hidden);

    // When the stored last result was made; none when it is absent, empty or
    // does not decode as a result.
    static std::optional<QDateTime> lastResultCreatedAt();

    // One goal per bank level, in bank order.
    static QList<StudyGoal> goalsFor(const VocabBank &bank);
};

// The word book to study after `result`: the lowest measured level known
// below 60 %, else the level after the highest well-known one, with the
// reason in Chinese.
VocabRecommendation recommendBook(const VocabBank &bank, const VocabTestResult &result);

// The self-assessment the test starts from; one card per row on the test page.
struct SelfAssessLevel
{
    QString id;
    QString name;
    QString tag;
    QString description;
    // The bank level the walk starts at.
    qint64 startLevel = 0;

    // The six rows, easiest first.
    static const QList<SelfAssessLevel> &all();
};

// How many new words a day a study plan asks for.
struct StudyIntensity
{
    QString id;
    QString label;
    qint64 dailyNew = 0;
    QString note;

    // The four rows, lightest first.
    static const QList<StudyIntensity> &all();
    // "normal".
    static const StudyIntensity &standard();
};

// The arithmetic of a study plan, shared by the result screen and the plan it saves.
namespace VocabPlan {
// Vocabulary needed to reach `goal`: the sizes of the levels up to and including it.
qint64 target(const VocabBank &bank, const StudyGoal &goal);
// The first goal whose target exceeds the vocabulary by more than 5 %, else
// the last goal; none without goals.
std::optional<StudyGoal> defaultGoal(const VocabBank &bank, const QList<StudyGoal> &goals, qint64 vocabulary);
// target − vocabulary, never below 0.
qint64 gap(qint64 target, qint64 vocabulary);
// Days to close `gap` at `dailyNew` words a day, rounded up; 0 without a gap.
qint64 days(qint64 gap, qint64 dailyNew);
// Reviews a day to expect alongside `dailyNew` new words.
qint64 reviewsPerDay(qint64 dailyNew);
// The plan to save for `goal` at `intensity` after `result`; made now.
StudyPlan build(const VocabBank &bank, const StudyGoal &goal, const StudyIntensity &intensity,
                const VocabTestResult &result, const VocabRecommendation &recommendation,
                const QString &recommendBookName);
} // namespace VocabPlan
