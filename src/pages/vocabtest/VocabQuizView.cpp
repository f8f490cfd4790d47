/*
 * Builds the quiz screen and redraws it from a VocabQuiz on each call. Beyond the fade, the word's
 * base size and a focus hand-off, the view keeps no quiz state of its own. showQuestion shows the
 * word card with its countdown and re-enables the answer buttons. showFeedback disables the
 * buttons and switches to the verdict card. Both refresh the level strip, the estimate and the
 * streak through showStatus, and every card switch goes through showCard, which fades the card
 * area in from zero opacity. The answer buttons only emit answered(true) or answered(false).
 */
#include "pages/vocabtest/VocabQuizView.h"

#include "pages/vocabtest/AnswerButton.h"
#include "pages/vocabtest/CountdownRing.h"
#include "pages/vocabtest/LevelStrip.h"
#include "providers/vocabtest/VocabQuiz.h"
#include "providers/vocabtest/VocabTestText.h"
#include "widgets/Labels.h"
#include "widgets/TagChip.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// Plain-text format keeps words and verdict lines from being read as rich-text markup.
QLabel *quizTextLabel(const QString &name, int pixelSize, bool bold)
{
    QLabel *label = createSizedLabel(QString(), pixelSize, bold ? QFont::Bold : QFont::Normal, nullptr);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

VocabQuizView::VocabQuizView(int stripAnimationMs, int crossFadeMs, QWidget *parent)
    : QWidget(parent)
    , m_crossFadeMs(crossFadeMs)
{
    setObjectName(QStringLiteral("vocabQuiz"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    // The strip's animation time goes straight to the strip; the cross-fade time is kept for the
    // card fade below.
    m_strip = new LevelStrip(stripAnimationMs, this);
    column->addWidget(m_strip);

    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(6);
    statusRow->addStretch(1);
    auto *estimateTitle = quizTextLabel(QStringLiteral("estimateTitle"), 14, false);
    estimateTitle->setText(QStringLiteral("实时估测"));
    estimateTitle->setProperty("role", QStringLiteral("muted"));
    statusRow->addWidget(estimateTitle);
    m_estimate = quizTextLabel(QStringLiteral("estimateLabel"), 16, true);
    m_estimate->setStyleSheet(QStringLiteral("color: %1;").arg(VocabTestText::indigo.name()));
    statusRow->addWidget(m_estimate);
    statusRow->addSpacing(10);
    m_streakIcon = quizTextLabel(QStringLiteral("streakIcon"), 15, false);
    m_streakIcon->setText(QStringLiteral("🔥"));
    statusRow->addWidget(m_streakIcon);
    m_streak = quizTextLabel(QStringLiteral("streakLabel"), 14, false);
    m_streak->setProperty("role", QStringLiteral("muted"));
    statusRow->addWidget(m_streak);
    statusRow->addStretch(1);
    column->addLayout(statusRow);

    m_cards = new QStackedWidget(this);
    m_cards->setObjectName(QStringLiteral("quizCards"));
    m_cards->addWidget(buildWordCard());
    m_cards->addWidget(buildAnswerCard());
    m_cards->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    // The opacity effect sits on the whole stack, so the word card and the verdict card fade in
    // the same way.
    m_fade = new QGraphicsOpacityEffect(m_cards);
    m_fade->setOpacity(1.0);
    m_cards->setGraphicsEffect(m_fade);
    m_fadeAnimation = new QVariantAnimation(this);
    m_fadeAnimation->setStartValue(0.0);
    m_fadeAnimation->setEndValue(1.0);
    // Clamped to at least 1 ms, so a zero or negative cross-fade setting still gives the animation
    // a positive duration.
    m_fadeAnimation->setDuration(std::max(m_crossFadeMs, 1));
    connect(m_fadeAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { m_fade->setOpacity(value.toDouble()); });
    // Stretches above and below keep the card area vertically centred between the status row and
    // the buttons.
    column->addStretch(1);
    column->addWidget(m_cards);
    column->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    m_know = new AnswerButton(QStringLiteral("认识"), QStringLiteral("check"), VocabTestText::green, this);
    m_know->setObjectName(QStringLiteral("knowButton"));
    m_dontKnow = new AnswerButton(QStringLiteral("不认识"), QStringLiteral("close"), VocabTestText::red, this);
    m_dontKnow->setObjectName(QStringLiteral("dontKnowButton"));
    // The buttons only report the answer; they stay clickable until showFeedback disables them.
    connect(m_know, &AnswerButton::clicked, this, [this] { emit answered(true); });
    connect(m_dontKnow, &AnswerButton::clicked, this, [this] { emit answered(false); });
    buttons->addWidget(m_know, 1);
    buttons->addWidget(m_dontKnow, 1);
    column->addLayout(buttons);
}

QWidget *VocabQuizView::buildWordCard()
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("wordCard"));
    card->setMinimumHeight(260);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 28, 24, 28);
    column->setSpacing(20);
    m_ring = new CountdownRing(card);
    column->addWidget(m_ring, 0, Qt::AlignHCenter);
    m_word = quizTextLabel(QStringLiteral("quizWord"), 52, true);
    m_word->setAlignment(Qt::AlignCenter);
    column->addWidget(m_word);
    m_wordCard = card;
    return card;
}

QWidget *VocabQuizView::buildAnswerCard()
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("answerCard"));
    card->setMinimumHeight(260);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 28, 24, 28);
    column->setSpacing(14);
    column->addStretch(1);
    m_verdict = new TagChip(QString(), VocabTestText::indigo, card);
    m_verdict->setObjectName(QStringLiteral("verdictChip"));
    setSizedFont(m_verdict, 14, QFont::Bold);
    column->addWidget(m_verdict, 0, Qt::AlignHCenter);
    m_answerWord = quizTextLabel(QStringLiteral("answerWord"), 30, true);
    m_answerWord->setAlignment(Qt::AlignCenter);
    m_answerWord->setWordWrap(true);
    column->addWidget(m_answerWord);
    m_answerLine = quizTextLabel(QStringLiteral("answerLine"), 15, false);
    m_answerLine->setProperty("role", QStringLiteral("muted"));
    m_answerLine->setAlignment(Qt::AlignCenter);
    m_answerLine->setWordWrap(true);
    column->addWidget(m_answerLine);
    column->addStretch(1);
    m_answerCard = card;
    return card;
}

// The word text is set before fitWord measures it. Its base size is stored so that later resizes
// restart the shrinking from that size.
void VocabQuizView::showQuestion(const VocabQuiz &quiz)
{
    m_word->setText(quiz.question().word);
    m_wordPixelSize = VocabTestText::wordPixelSize(quiz.question().word);
    fitWord();
    showCountdown(quiz);
    showStatus(quiz);
    m_know->setEnabled(true);
    m_dontKnow->setEnabled(true);
    // Focus goes back to the held button only if the view still has it; if the learner moved focus
    // elsewhere during the feedback, it is left there. The hold is cleared either way.
    if (m_heldFrom && hasFocus())
        m_heldFrom->setFocus(Qt::OtherFocusReason);
    m_heldFrom = nullptr;
    showCard(m_wordCard);
}

// Touches only the ring, so it can refresh the countdown without redrawing the rest of the screen.
void VocabQuizView::showCountdown(const VocabQuiz &quiz)
{
    m_ring->setCountdown(quiz.ringValue(), quiz.secondsLeft());
}

void VocabQuizView::showFeedback(const VocabQuiz &quiz)
{
    // The focused button is recorded before the buttons are disabled, and the view then takes
    // focus itself, so disabling them does not push focus on to another widget.
    m_heldFrom = m_know->hasFocus() ? m_know : m_dontKnow->hasFocus() ? m_dontKnow : nullptr;
    if (m_heldFrom)
        setFocus(Qt::OtherFocusReason);
    m_know->setEnabled(false);
    m_dontKnow->setEnabled(false);
    showStatus(quiz);
    // With no feedback in the quiz, the buttons stay disabled and the status is refreshed, but the
    // card area is left as it was.
    if (!quiz.feedback())
        return;
    const VocabFeedback &feedback = *quiz.feedback();
    const VocabTestText::Verdict verdict = VocabTestText::verdict(feedback.question, feedback.knew);
    m_verdict->setText(verdict.chip);
    m_verdict->setColor(verdict.color);
    m_answerWord->setText(feedback.question.word);
    QFont font = m_answerWord->font();
    // The answer word takes its size from answerWordPixelSize rather than from the shrink loop;
    // its label wraps instead.
    font.setPixelSize(VocabTestText::answerWordPixelSize(feedback.question.word));
    m_answerWord->setFont(font);
    m_answerLine->setText(verdict.line);
    // An empty verdict line is hidden, so it takes no space under the word.
    m_answerLine->setVisible(!verdict.line.isEmpty());
    showCard(m_answerCard);
}

void VocabQuizView::showStatus(const VocabQuiz &quiz)
{
    const VocabTestSession &session = quiz.session();
    QList<std::optional<QColor>> colors;
    // One colour per bank level, taken from the closed level results and the current level; an
    // empty entry gives the segment the muted track colour.
    const QList<LevelResult> closed = session.levelResults();
    for (qsizetype i = 0; i < session.bank().levels.size(); ++i)
        colors.append(VocabTestText::stripColor(closed, i, session.currentLevel()));
    m_strip->setLevels(colors, session.currentLevel());
    m_estimate->setText(VocabTestText::estimateText(session.liveEstimate()));
    // The flame icon and the count show and hide together.
    const bool streak = VocabTestText::showsStreak(quiz.streak());
    m_streakIcon->setVisible(streak);
    m_streak->setVisible(streak);
    m_streak->setText(VocabTestText::streakText(quiz.streak()));
}

void VocabQuizView::showCard(QWidget *card)
{
    // A new fade is skipped only when the same non-word card is already shown and its fade has
    // ended. The word card always fades again, so each new word fades in even though the stack is
    // already on it. Example: a second verdict with no word in between is not faded again.
    if (m_cards->currentWidget() == card && m_fadeAnimation->state() != QAbstractAnimation::Running
        && card != m_wordCard)
        return;
    m_cards->setCurrentWidget(card);
    // Each word and each verdict comes in with a short fade.
    m_fadeAnimation->stop();
    // Opacity drops to 0 before the restart, so the first frame does not flash the card at full
    // opacity.
    m_fade->setOpacity(0.0);
    m_fadeAnimation->start();
}

void VocabQuizView::fitWord()
{
    QFont font = m_word->font();
    font.setPixelSize(m_wordPixelSize);
    // The room is the card area's width less a fixed margin, with a floor of 120 px so that a card
    // area not yet laid out still gives a usable width.
    const int room = std::max(m_cards->width() - 56, 120);
    // Shrink a long word until it fits the card's width.
    while (font.pixelSize() > 14 && QFontMetrics(font).horizontalAdvance(m_word->text()) > room)
        font.setPixelSize(font.pixelSize() - 2);
    // The 2 px steps stop at 14 px even if the word still overflows: from 52 the sizes run 52, 50,
    // 48 and so on, down to 14 at most.
    m_word->setFont(font);
}

// A change of width changes the room, so the word is fitted again from its base size on every
// resize.
void VocabQuizView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitWord();
}
