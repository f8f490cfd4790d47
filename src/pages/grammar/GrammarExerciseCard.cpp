/*
 * Draws a one-attempt multiple-choice exercise and the option chips inside it. The card builds a
 * question label, a flow of GrammarOptionChip objects whose clicked signals pass their index to
 * choose(), and a hidden feedback strip holding the explanation. choose() records the first index,
 * marks only that chip, recolours and shows the strip, and emits answered(). Any later click
 * returns early because m_chosen is no longer -1. Both paint methods read the scheme and the mark
 * or answer state at paint time, so a palette change needs only a repaint.
 */
#include "pages/grammar/GrammarExerciseCard.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/FocusMarks.h"
#include "widgets/Labels.h"
#include "widgets/LessonKit.h"
#include "widgets/wordcard/FlowLayout.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// Verdict text colours, shared by a marked chip's label and the feedback explanation.
const QColor kRightText(0xFF388E3C);
const QColor kWrongText(0xFFD32F2F);
// Space around a chip's text: 14 px on each side and 7 px above and below.
constexpr int kExerciseChipPadX = 14;
constexpr int kExerciseChipPadY = 7;
constexpr qreal kRadius = 12;
} // namespace

GrammarOptionChip::GrammarOptionChip(const QString &text, QWidget *parent)
    : PressableChip(text, parent)
{
    setObjectName(QStringLiteral("exerciseOption"));
}

void GrammarOptionChip::setMark(Mark mark)
{
    // Skipping an unchanged mark avoids a needless relayout and repaint.
    if (mark == m_mark)
        return;
    m_mark = mark;
    updateGeometry();
    update();
}

QFont GrammarOptionChip::chipFont() const
{
    // Labels are 14 px: normal weight while unmarked, bold once marked right or wrong.
    return sizedFont(font(), 14, m_mark == Mark::None ? QFont::Normal : QFont::Bold);
}

QSize GrammarOptionChip::sizeHint() const
{
    // The hint always measures the bold weight, so the chip's size does not change when marking
    // turns its label bold. For example, a bold advance of 40 px and a line height of 17 px give a
    // 68×31 hint.
    QFont bold = chipFont();
    bold.setWeight(QFont::Bold);
    const QFontMetrics metrics(bold);
    return {metrics.horizontalAdvance(text()) + 2 * kExerciseChipPadX, metrics.height() + 2 * kExerciseChipPadY};
}

void GrammarOptionChip::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 0.75 px inset keeps the 1.5 px pen of a marked chip inside the widget's rect.
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    QColor fill = scheme.surfaceContainerHigh;
    QColor border = scheme.outlineVariant;
    qreal width = 1;
    if (m_mark != Mark::None) {
        const bool right = m_mark == Mark::Right;
        fill = AppColors::withOpacity(right ? AccentColors::green : AccentColors::red, 0.12);
        border = right ? AccentColors::materialGreen : AccentColors::materialRed;
        width = 1.5;
    }
    painter.setPen(QPen(border, width));
    painter.setBrush(fill);
    // A radius of half the height makes both ends fully round.
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    // The keyboard focus ring is dashed and drawn 3 px inside the border, with the radius reduced
    // by the same amount so it stays concentric.
    if (FocusMarks::shows(this)) {
        painter.setPen(QPen(AppTheme::focusRing(scheme), 1.2, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(3, 3, -3, -3), box.height() / 2 - 3, box.height() / 2 - 3);
    }
    painter.setFont(chipFont());
    // Unmarked chips use the scheme's text colour; marked chips use the fixed verdict colours.
    painter.setPen(m_mark == Mark::None ? scheme.onSurface : (m_mark == Mark::Right ? kRightText : kWrongText));
    painter.drawText(box, Qt::AlignCenter, text());
}

GrammarExerciseCard::GrammarExerciseCard(const GrammarExercise &exercise, QWidget *parent)
    : QWidget(parent)
    , m_exercise(exercise)
{
    setObjectName(QStringLiteral("exerciseCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(10);

    auto *question = new SchemeLabel(exercise.question, 15, QFont::DemiBold, this);
    question->setObjectName(QStringLiteral("exerciseQuestion"));
    column->addWidget(question);

    auto *options = new QWidget(this);
    auto *flow = new FlowLayout(options, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    // Each lambda captures its own i, which is also the chip's position in m_chips, so choose()
    // can index m_chips directly.
    for (int i = 0; i < exercise.options.size(); ++i) {
        auto *chip = new GrammarOptionChip(exercise.options[i], options);
        flow->addWidget(chip);
        m_chips.append(chip);
        connect(chip, &GrammarOptionChip::clicked, this, [this, i] { choose(i); });
    }
    column->addWidget(options);

    // The strip starts with the right-answer icon and stays hidden; choose() restyles it for the
    // actual verdict before showing it.
    m_feedback = new TintBox(this);
    m_feedback->setObjectName(QStringLiteral("exerciseFeedback"));
    m_feedback->setRadius(8);
    auto *feedbackRow = new QHBoxLayout(m_feedback);
    feedbackRow->setContentsMargins(10, 8, 10, 8);
    feedbackRow->setSpacing(8);
    m_feedbackIcon = new IconGlyph(QStringLiteral("check_circle"), SchemeColors::fixed(AccentColors::materialGreen), 20,
                                   m_feedback);
    // The icon sits at the top, so a long explanation wraps beside it rather than centring the
    // icon.
    feedbackRow->addWidget(m_feedbackIcon, 0, Qt::AlignTop);
    m_feedbackText = new SchemeLabel(exercise.explanation, 13, QFont::Normal, m_feedback);
    m_feedbackText->setObjectName(QStringLiteral("exerciseExplanation"));
    feedbackRow->addWidget(m_feedbackText, 1);
    m_feedback->hide();
    column->addWidget(m_feedback);
}

void GrammarExerciseCard::choose(int index)
{
    // One attempt: once answered, the chips no longer react.
    if (isAnswered())
        return;
    // m_chosen is set first because isRight() compares it with the exercise's answerIndex.
    m_chosen = index;
    const bool right = isRight();
    // Only the chosen chip is marked. The other chips stay None, so a wrong answer never points to
    // the right option.
    m_chips[index]->setMark(right ? GrammarOptionChip::Mark::Right : GrammarOptionChip::Mark::Wrong);
    m_feedback->setFill(AppColors::withOpacity(right ? AccentColors::green : AccentColors::red, 0.12));
    m_feedbackIcon->setName(right ? QStringLiteral("check_circle") : QStringLiteral("cancel"));
    m_feedbackIcon->setColor(SchemeColors::fixed(right ? AccentColors::materialGreen : AccentColors::materialRed));
    m_feedbackText->setColor(right ? kRightText : kWrongText);
    m_feedback->show();
    // Repaints the card so its border takes the verdict colour.
    update();
    emit answered(right);
}

void GrammarExerciseCard::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor border = scheme.outlineVariant;
    qreal width = 1;
    if (isAnswered()) {
        border = isRight() ? AccentColors::materialGreen : AccentColors::materialRed;
        width = 1.5;
    }
    // Insets by half the pen width so the stroke is not clipped: 0.5 px unanswered, 0.75 px
    // answered.
    const QRectF box = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    painter.setPen(QPen(border, width));
    painter.setBrush(scheme.surface);
    painter.drawRoundedRect(box, kRadius, kRadius);
}

void GrammarExerciseCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Colours are read from the scheme at paint time, so a palette change only needs a repaint.
    if (event->type() == QEvent::PaletteChange)
        update();
}
