#pragma once

#include "models/VocabTest.h"
#include "services/VocabTestService.h"
#include "widgets/DialogCover.h"
#include "widgets/Navigator.h"

#include <QFuture>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppBar;
class QLabel;
class QStackedWidget;
class QTimer;
class VocabIntroView;
class VocabQuiz;
class VocabQuizView;
class VocabResultView;

// The vocabulary-size test: a self-assessed starting level, the timed yes/no
// quiz over the shipped word bank, then the result with a recommended book,
// a study plan and the unknown words for the word book. It opens no other
// page; the learner leaves it with the back button, which asks first once a
// word of the running quiz has been answered.
class VocabTestPage : public QWidget, public LeaveGuard
{
    Q_OBJECT
public:
    // The page's timings; tests shorten them.
    struct Timings
    {
        // Period of the countdown tick (each tick takes 100 ms off the word's 8 s).
        int tickIntervalMs = 100;
        // How long a verdict stays before the next word.
        int verdictPauseMs = 950;
        int crossFadeMs = 180;
        int stripMs = 200;
        // 0 shows the score at once.
        int countUpMs = 1100;
    };
    struct Options
    {
        Timings timings{};
        // Stores a finished result; VocabTestService::saveResult unless set.
        std::function<QFuture<void>(const VocabTestResult &)> saveResult{};
        // Seeds each test's shuffles; a random seed per test unless set.
        std::optional<quint32> seed{};
    };

    enum class Phase { Loading, Intro, Quiz, Result };

    explicit VocabTestPage(QWidget *parent = nullptr);
    explicit VocabTestPage(Options options, QWidget *parent = nullptr);
    ~VocabTestPage() override;

    static QString title();

    Phase phase() const { return m_phase; }

    bool mayLeave() override;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void build();
    void bootstrap();
    void showError(const QString &text);
    void showIntro();
    void startTest();
    void showQuiz();
    void startTimer();
    void tick();
    void submit(bool know);
    void afterAnswer();
    void nextQuestion();
    void finish();
    void showResult();
    void retest();
    void applyBook();
    void applyPlan();
    void addUnknownWords();
    void setImporting(bool importing);
    void setAdding(bool adding);
    void toast(const QString &text);
    void replaceBody(QWidget *&slot, QWidget *fresh, bool scrolling);
    void refreshCounter();
    void restyle();

    Options m_options;

    // ----- state -----
    Phase m_phase = Phase::Loading;
    std::optional<VocabBank> m_bank;
    std::optional<SelfAssessLevel> m_level;
    std::unique_ptr<VocabQuiz> m_quiz;
    std::optional<VocabTestResult> m_result;
    std::optional<VocabTestResult> m_previous;
    std::optional<VocabRecommendation> m_recommendation;
    std::optional<StudyGoal> m_goal;
    StudyIntensity m_intensity = StudyIntensity::standard();
    bool m_saving = false;
    bool m_adding = false;
    bool m_importing = false;
    // Popped from its navigator: no step of the test goes on.
    bool m_closed = false;
    bool m_navigatorWatched = false;

    // ----- widgets -----
    AppBar *m_bar = nullptr;
    QLabel *m_counter = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_loading = nullptr;
    QLabel *m_error = nullptr;
    QWidget *m_introSlot = nullptr;
    QWidget *m_quizSlot = nullptr;
    QWidget *m_resultSlot = nullptr;
    VocabQuizView *m_quizView = nullptr;
    VocabResultView *m_resultView = nullptr;
    QTimer *m_timer = nullptr;
    QTimer *m_pause = nullptr;
    HeldTimers m_heldTimers;
};
