/*
 * Builds a pressable answer tile with a letter badge, the option text and a hidden mark icon in
 * one row, painted as a rounded card. Mouse press and release drive a QVariantAnimation whose
 * values go to setPressScale, which adds a ScaleEffect only while the scale is not 1. A release
 * inside a pressed, enabled tile emits chosen, and so does Space or Enter. setMark and applyColors
 * switch the badge, text, fill and border from the violet rest look to green or red.
 */
#include "pages/culturequiz/QuizOptionTile.h"

#include "pages/culturequiz/ScaleEffect.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/ColorScheme.h"
#include "widgets/FocusMarks.h"
#include "widgets/Labels.h"
#include "widgets/LessonKit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

constexpr qreal kPressedScale = 0.94;

QColor markColor(QuizOptionTile::Mark mark)
{
    return mark == QuizOptionTile::Mark::right ? AccentColors::green : AccentColors::red;
}

} // namespace

QuizOptionTile::QuizOptionTile(const QString &letter, const QString &text, QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(56);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 12);
    row->setSpacing(12);
    m_letter = createSizedLabel(letter, 14, QFont::Bold, this);
    m_letter->setObjectName(QStringLiteral("optionLetter"));
    m_letter->setAlignment(Qt::AlignCenter);
    m_letter->setFixedSize(32, 32);
    row->addWidget(m_letter);
    m_text = createPlainTextLabel(text, this);
    m_text->setObjectName(QStringLiteral("optionText"));
    QFont textFont = m_text->font();
    textFont.setPixelSize(15);
    m_text->setFont(textFont);
    row->addWidget(m_text, 1);
    m_markIcon = new IconGlyph(QStringLiteral("check_circle"), SchemeColors::fixed(AccentColors::green), 24, this);
    m_markIcon->hide();
    row->addWidget(m_markIcon);
    // This runs after every child is created, so the labels and icon let the mouse through and
    // press and release reach the tile itself.
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);

    // These start and end values are only used until the first runPress, which replaces both on
    // each press or release.
    m_ctrl = new QVariantAnimation(this);
    m_ctrl->setDuration(100);
    m_ctrl->setStartValue(1.0);
    m_ctrl->setEndValue(kPressedScale);
    m_ctrl->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_ctrl, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setPressScale(value.toReal()); });
    // The labels must exist before this call, because applyColors styles m_letter and m_text.
    applyColors();
}

QString QuizOptionTile::text() const
{
    return m_text->text();
}

qreal QuizOptionTile::pressScale() const
{
    return m_pressScale;
}

void QuizOptionTile::setPressScale(qreal scale)
{
    m_pressScale = scale;
    // The effect lives only while the tile is scaled: Qt cannot paint a widget
    // effect inside another one (the question card pops in with its own), so a
    // tile at rest carries none, and a press during the pop shows no scale.
    if (qFuzzyCompare(scale, 1.0)) {
        if (m_scale) {
            setGraphicsEffect(nullptr);
            m_scale = nullptr;
        }
        return;
    }
    if (!m_scale) {
        // If any ancestor already has an effect, m_pressScale still changes but no effect is made.
        // m_scale stays null, so the next value tries again once the ancestor's effect is gone.
        for (const QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
            if (ancestor->graphicsEffect())
                return;
        }
        m_scale = new ScaleEffect(this);
        setGraphicsEffect(m_scale);
    }
    m_scale->setScale(scale);
}

void QuizOptionTile::setMark(Mark mark)
{
    // Setting the same mark again is skipped, so there is no restyle or repaint.
    if (m_mark == mark)
        return;
    m_mark = mark;
    // With no mark, the glyph keeps its last name and colour and is only hidden.
    if (mark != Mark::none) {
        m_markIcon->setName(mark == Mark::right ? QStringLiteral("check_circle") : QStringLiteral("cancel"));
        m_markIcon->setColor(SchemeColors::fixed(markColor(mark)));
    }
    m_markIcon->setVisible(mark != Mark::none);
    applyColors();
    update();
}

void QuizOptionTile::applyColors()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    const QColor accent = m_mark == Mark::none ? AccentColors::violet : markColor(m_mark);
    const TagColors tag = AppColors::tag(scheme, accent);
    // With no mark, the badge uses the violet tag's background and text colours. With a mark, it
    // is a solid green or red circle with a white letter; the 16px radius on the 32-pixel label
    // makes it round.
    m_letter->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 16px; }")
                                .arg(m_mark == Mark::none ? tag.background.name() : accent.name(),
                                     m_mark == Mark::none ? tag.text.name() : QStringLiteral("white")));
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, m_mark == Mark::none ? scheme.onSurface : tag.text);
    m_text->setPalette(palette);
}

void QuizOptionTile::runPress(bool down)
{
    m_pressed = down;
    // Each run restarts from the current scale. A release halfway through the press, at about
    // 0.97, grows back from there and does not jump. Every run lasts 100 ms, however short the
    // distance.
    m_ctrl->stop();
    m_ctrl->setStartValue(m_pressScale);
    m_ctrl->setEndValue(down ? kPressedScale : 1.0);
    m_ctrl->start();
    // Repaint now, because paintEvent drops the shadow while pressed.
    update();
}

void QuizOptionTile::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && isEnabled())
        runPress(true);
    // The press is accepted even when the tile is disabled, so it does not reach the parent.
    event->accept();
}

void QuizOptionTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // m_pressed is read before runPress(false) clears it; only a release that follows a press on
    // this tile can choose it.
    const bool wasPressed = m_pressed;
    if (wasPressed)
        runPress(false);
    // A release outside the tile only cancels the press.
    if (wasPressed && isEnabled() && rect().contains(event->position().toPoint()))
        emit chosen();
}

void QuizOptionTile::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A palette change re-reads the scheme through schemeFor.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange)
        applyColors();
}

void QuizOptionTile::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Leaving 3 pixels at the bottom but 1 on the other sides makes room for the shadow, which is
    // shifted 2 pixels down.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -3);
    // The shadow only shows at rest and unmarked, so a pressed tile looks pushed flat.
    if (!m_pressed && m_mark == Mark::none) {
        QPainterPath shadow;
        shadow.addRoundedRect(box.translated(0, 2), 14, 14);
        painter.fillPath(shadow, AppColors::withOpacity(scheme.shadow, 0.10));
    }
    QPainterPath path;
    path.addRoundedRect(box, 14, 14);
    QColor fill = scheme.surfaceContainerLow;
    QColor border = AppColors::withOpacity(scheme.outlineVariant, 0.9);
    if (m_mark != Mark::none) {
        fill = AppColors::tag(scheme, markColor(m_mark)).background;
        border = markColor(m_mark);
    }
    painter.fillPath(path, fill);
    painter.setPen(QPen(border, m_mark == Mark::none ? 1.0 : 2.0));
    painter.drawPath(path);
    if (FocusMarks::shows(this)) {
        painter.setPen(QPen(AppTheme::focusRing(scheme), 1.5, Qt::DashLine));
        painter.drawRoundedRect(box.adjusted(3, 3, -3, -3), 11, 11);
    }
}

void QuizOptionTile::keyPressEvent(QKeyEvent *event)
{
    // Space or Enter answers like a click, so the quiz can be played from the keyboard.
    const int key = event->key();
    // Auto-repeat is ignored, so holding the key does not answer again and again. The key is
    // accepted even when disabled, so it does not reach the parent.
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && !event->isAutoRepeat()) {
        if (isEnabled())
            emit chosen();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void QuizOptionTile::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Repaint so paintEvent checks again whether the dashed focus ring is drawn.
    update();
}

void QuizOptionTile::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // Repaint so the focus ring is checked again when focus leaves.
    update();
}
