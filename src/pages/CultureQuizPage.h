#pragma once

#include "models/Culture.h"
#include "widgets/DialogCover.h"

#include <QList>
#include <QRandomGenerator>
#include <QWidget>

#include <memory>
#include <optional>

class CultureQuizGame;
class QLabel;
class QStackedWidget;
class QTimer;
class QVariantAnimation;
class QVBoxLayout;
class QuizCountdown;
class QuizOptionTile;
class QuizResultView;
class ScaleEffect;

// The culture quiz: five questions of the bank, 20 seconds each, one answer
// per question, the explanation, the next question two seconds later and the
// result with a review. The countdown and the pause are children of the page,
// so they end with it.
class CultureQuizPage : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QList<CultureQuestion> bank;
        // The generator that draws the questions; seeded by the system when unset.
        std::optional<quint32> seed;
        int tickMs = 1000;
        int pauseMs = 2000;
    };

    explicit CultureQuizPage(QWidget *parent = nullptr);
    explicit CultureQuizPage(Options options, QWidget *parent = nullptr);
    ~CultureQuizPage() override;

    static QString title();

    const CultureQuizGame &game() const { return *m_game; }
    QList<QuizOptionTile *> optionTiles() const { return m_tiles; }

private:
    // The pages of the body stack, by index.
    enum BodyPage { QuizBody = 0, ResultBody = 1, EmptyBody = 2 };

    void showQuestion();
    void submit(int index);
    void markAnswer();
    void afterPause();
    void retry();
    void updateCountdown();

    QRandomGenerator m_random;
    std::unique_ptr<CultureQuizGame> m_game;
    QStackedWidget *m_body = nullptr;
    QLabel *m_badge = nullptr;
    QuizCountdown *m_countdown = nullptr;
    QWidget *m_card = nullptr;
    ScaleEffect *m_pop = nullptr;
    QVariantAnimation *m_questionAnim = nullptr;
    QLabel *m_question = nullptr;
    QVBoxLayout *m_optionColumn = nullptr;
    QList<QuizOptionTile *> m_tiles;
    QWidget *m_explanation = nullptr;
    QLabel *m_explanationText = nullptr;
    QuizResultView *m_result = nullptr;
    QTimer *m_tick = nullptr;
    QTimer *m_pause = nullptr;
    int m_pauseMs = 0;
    HeldTimers m_heldTimers;
};
