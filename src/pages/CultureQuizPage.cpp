/*
 * Runs the timed culture quiz: a CultureQuizGame holds the questions, answers, time and score, and
 * the page drives it with a repeating tick timer and a single-shot pause timer. showQuestion
 * builds fresh option tiles and plays a scale-and-fade pop on the question card; an answer or a
 * timeout reaches markAnswer, which marks the tiles and starts the pause, and afterPause then
 * either shows the next question or the result view. Both timers are held while a dialog is open.
 * An empty bank shows only the failure note.
 */
#include "pages/CultureQuizPage.h"

#include "models/CultureTables.h"
#include "pages/culturequiz/QuizCountdown.h"
#include "pages/culturequiz/QuizOptionTile.h"
#include "pages/culturequiz/QuizResultView.h"
#include "pages/culturequiz/ScaleEffect.h"
#include "providers/culturequiz/CultureQuizGame.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/ColorScheme.h"
#include "theme/FillColors.h"
#include "widgets/Labels.h"
#include "widgets/LessonKit.h"
#include "widgets/Navigator.h"
#include "widgets/PageFrame.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr int kQuestionAnimMs = 300;

const QMargins kScrollPadding(20, 16, 20, 24);

} // namespace

// No seed means a securely seeded generator, so each run draws differently; passing a seed through
// Options makes the draw repeatable.
CultureQuizPage::CultureQuizPage(QWidget *parent)
    : CultureQuizPage(Options{cultureQuizBank(), std::nullopt}, parent)
{
}

CultureQuizPage::CultureQuizPage(Options options, QWidget *parent)
    : QWidget(parent)
    , m_random(options.seed ? QRandomGenerator(*options.seed) : QRandomGenerator::securelySeeded())
{
    setObjectName(QStringLiteral("cultureQuizPage"));
    auto *column = createPageColumn(this, title(), PageTitle::centred);

    m_tick = new QTimer(this);
    m_tick->setObjectName(QStringLiteral("countdownTimer"));
    m_tick->setInterval(options.tickMs);
    // tick returns true when time runs out; the display is refreshed first, then the question is
    // marked as if answered.
    connect(m_tick, &QTimer::timeout, this, [this] {
        const bool timedOut = m_game->tick();
        updateCountdown();
        if (timedOut)
            markAnswer();
    });
    m_pause = new QTimer(this);
    m_pause->setObjectName(QStringLiteral("pauseTimer"));
    m_pause->setSingleShot(true);
    m_pause->setInterval(options.pauseMs);
    connect(m_pause, &QTimer::timeout, this, &CultureQuizPage::afterPause);
    // Kept so markAnswer can restart the pause with an explicit interval.
    m_pauseMs = options.pauseMs;
    // The countdown and the pause after an answer stand still under a dialog.
    new DialogHold(
        this,
        [this] {
            m_heldTimers.hold({m_tick, m_pause});
        },
        [this] { m_heldTimers.release(); });

    // Pages are added in the order quiz, result, empty; the QuizBody, ResultBody and EmptyBody
    // indexes used below pick them by that position.
    m_body = new QStackedWidget(this);
    // The quiz.
    auto *quiz = new QWidget;
    auto *quizColumn = new QVBoxLayout(quiz);
    quizColumn->setContentsMargins(0, 0, 0, 0);
    quizColumn->setSpacing(16);
    auto *top = new QHBoxLayout;
    m_badge = createSizedLabel(QString(), 14, QFont::Bold, quiz);
    m_badge->setObjectName(QStringLiteral("questionBadge"));
    m_badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 14px;"
                                          " padding: 5px 14px; }")
                               .arg(FillColors::behind(AccentColors::violet, Qt::white).name()));
    top->addWidget(m_badge, 0, Qt::AlignVCenter);
    top->addStretch(1);
    m_countdown = new QuizCountdown(quiz);
    top->addWidget(m_countdown);
    quizColumn->addLayout(top);

    auto *card = new TintBox(quiz);
    card->setObjectName(QStringLiteral("questionCard"));
    card->setFill(SchemeColors::cardFill());
    card->setBorder(AppColors::withOpacity(AccentColors::violet, 0.3));
    card->setRadius(20);
    // The card is both the parent of the option tiles and the widget the pop effect is set on.
    m_card = card;
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(20, 22, 20, 20);
    cardColumn->setSpacing(14);
    cardColumn->addWidget(new IconGlyph(QStringLiteral("public"), SchemeColors::fixed(AccentColors::violet), 40, card),
                          0, Qt::AlignHCenter);
    m_question = new SchemeLabel(QString(), 20, QFont::Bold, card);
    m_question->setObjectName(QStringLiteral("questionText"));
    m_question->setAlignment(Qt::AlignCenter);
    cardColumn->addWidget(m_question);
    cardColumn->addSpacing(4);
    m_optionColumn = new QVBoxLayout;
    m_optionColumn->setSpacing(10);
    cardColumn->addLayout(m_optionColumn);

    auto *explanation = new TintBox(card);
    explanation->setObjectName(QStringLiteral("explanationBox"));
    explanation->setFill(
        [](const ColorScheme &scheme) { return AppColors::tag(scheme, AccentColors::blue).background; });
    explanation->setBorder(AppColors::withOpacity(AccentColors::blue, 0.35));
    explanation->setRadius(12);
    auto *explanationRow = new QHBoxLayout(explanation);
    explanationRow->setContentsMargins(12, 10, 12, 10);
    explanationRow->setSpacing(10);
    explanationRow->addWidget(
        new IconGlyph(QStringLiteral("lightbulb"), SchemeColors::fixed(AccentColors::amber), 22, explanation), 0,
        Qt::AlignTop);
    auto *explanationText = new SchemeLabel(QString(), 14, QFont::Normal, explanation);
    explanationText->setObjectName(QStringLiteral("explanationText"));
    explanationText->setColor(
        [](const ColorScheme &scheme) { return AppColors::tag(scheme, AccentColors::blue).text; });
    m_explanationText = explanationText;
    explanationRow->addWidget(explanationText, 1);
    m_explanation = explanation;
    cardColumn->addWidget(explanation);
    quizColumn->addWidget(card);
    quizColumn->addStretch(1);

    // Progress runs from 0 to 1 and is mapped through two curves: OutBack for scale, which
    // overshoots past 1 before settling, and OutQuad for opacity; at t = 1 both give 1.
    m_questionAnim = new QVariantAnimation(this);
    m_questionAnim->setDuration(kQuestionAnimMs);
    m_questionAnim->setStartValue(0.0);
    m_questionAnim->setEndValue(1.0);
    connect(m_questionAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const qreal t = value.toReal();
        // After finished clears m_pop, any late value is ignored.
        if (!m_pop)
            return;
        m_pop->setScale(QEasingCurve(QEasingCurve::OutBack).valueForProgress(t));
        m_pop->setOpacity(QEasingCurve(QEasingCurve::OutQuad).valueForProgress(t));
    });
    // The pop's effect is removed when it ends, so the option tiles can carry
    // their own press effect (effects do not nest).
    connect(m_questionAnim, &QVariantAnimation::finished, this, [this] {
        // Setting a null effect deletes the current one, so m_pop must be cleared with it.
        m_card->setGraphicsEffect(nullptr);
        m_pop = nullptr;
    });
    m_body->addWidget(createPageScroll(quiz, kScrollPadding, m_body));

    auto *result = new QWidget;
    auto *resultColumn = new QVBoxLayout(result);
    resultColumn->setContentsMargins(0, 0, 0, 0);
    m_result = new QuizResultView(result);
    resultColumn->addWidget(m_result);
    connect(m_result, &QuizResultView::backRequested, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->back();
    });
    connect(m_result, &QuizResultView::retryRequested, this, &CultureQuizPage::retry);
    m_body->addWidget(createPageScroll(result, kScrollPadding, m_body));

    auto *empty = new QWidget(m_body);
    auto *emptyColumn = new QVBoxLayout(empty);
    auto *emptyText = new SchemeLabel(QStringLiteral("题库加载失败"), 15, QFont::Normal, empty);
    emptyText->setObjectName(QStringLiteral("emptyNote"));
    emptyText->setColor(SchemeColors::onSurfaceVariant());
    emptyText->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyText, 0, Qt::AlignCenter);
    m_body->addWidget(empty);
    column->addWidget(m_body, 1);

    // The game is made after the widgets so hasQuestions can choose between the empty note and the
    // first question; the bank is moved in.
    m_game = std::make_unique<CultureQuizGame>(std::move(options.bank), m_random);
    // With no questions neither timer is ever started.
    if (!m_game->hasQuestions()) {
        m_body->setCurrentIndex(EmptyBody);
        return;
    }
    showQuestion();
}

CultureQuizPage::~CultureQuizPage() = default;

QString CultureQuizPage::title()
{
    return QStringLiteral("文化考察");
}

void CultureQuizPage::showQuestion()
{
    m_body->setCurrentIndex(QuizBody);
    const CultureQuestion &question = m_game->current();
    // The badge shows a 1-based position; at index 2 it reads 3/questionCount.
    m_badge->setText(QString::number(m_game->index() + 1) + u'/' + QString::number(CultureQuizGame::questionCount));
    m_question->setText(question.question);
    // Fresh tiles for every question, so no press or mark carries over.
    qDeleteAll(m_tiles);
    m_tiles.clear();
    static const QString letters = QStringLiteral("ABCD");
    for (int i = 0; i < question.options.size(); ++i) {
        auto *tile = new QuizOptionTile(letters.mid(i, 1), question.options[i], m_card);
        tile->setObjectName(QStringLiteral("option%1_%2").arg(m_game->index()).arg(i));
        // Each tile's lambda captures its own index i, which submit passes to the game.
        connect(tile, &QuizOptionTile::chosen, this, [this, i] { submit(i); });
        m_optionColumn->addWidget(tile);
        m_tiles.append(tile);
    }
    m_explanationText->setText(question.explanation);
    m_explanation->hide();
    updateCountdown();
    // stop() does not emit finished, so a pop still running keeps its effect and is reused below
    // rather than stacked.
    m_questionAnim->stop();
    if (!m_pop) {
        m_pop = new ScaleEffect(m_card);
        m_card->setGraphicsEffect(m_pop);
    }
    m_questionAnim->start();
    // The countdown starts only after the tiles, texts and pop are ready.
    m_tick->start();
}

void CultureQuizPage::submit(int index)
{
    // Only an answer the game accepts leads to marking; otherwise the tap changes nothing.
    if (m_game->submit(index))
        markAnswer();
}

void CultureQuizPage::markAnswer()
{
    m_tick->stop();
    const int right = m_game->current().answerIndex;
    const int chosen = m_game->selected();
    // For right = 2 and chosen = 0, tile 0 is marked wrong, tile 2 right and tiles 1 and 3 left
    // plain; every tile is disabled either way.
    for (int i = 0; i < m_tiles.size(); ++i) {
        if (i == right)
            m_tiles[i]->setMark(QuizOptionTile::Mark::right);
        else if (i == chosen)
            m_tiles[i]->setMark(QuizOptionTile::Mark::wrong);
        m_tiles[i]->setEnabled(false);
    }
    m_explanation->show();
    updateCountdown();
    // Passing the interval restarts the pause from the full length.
    m_pause->start(m_pauseMs);
}

void CultureQuizPage::afterPause()
{
    // The game advances first, so finished() tells whether the last question was the one just
    // marked.
    m_game->advance();
    if (m_game->finished()) {
        m_result->showResult(*m_game);
        m_body->setCurrentIndex(ResultBody);
        return;
    }
    showQuestion();
}

void CultureQuizPage::retry()
{
    // A pause still pending would otherwise call afterPause on the new game.
    m_pause->stop();
    m_game->newGame();
    showQuestion();
}

void CultureQuizPage::updateCountdown()
{
    // The per-question total goes with the seconds left so the countdown can show the share
    // remaining.
    m_countdown->setSeconds(m_game->secondsLeft(), CultureQuizGame::secondsPerQuestion);
}
