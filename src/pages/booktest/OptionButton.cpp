/*
 * Draws one answer option as a rounded box around a wrapped, centred label. It emits clicked on a
 * left-button release inside the box, or on Space, Return or Enter. Three states feed the paint:
 * m_selected (filled blue with a shadow), m_hovered (a faint tint on an unselected box) and focus
 * (an extra ring). The label's colour sits in a style sheet that restyle rewrites when the
 * selection or the palette changes, while the box is painted from the scheme on every paint.
 */
#include "pages/booktest/OptionButton.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// Corner radius shared by the box, its shadow and the focus ring.
constexpr qreal kOptionRadius = 12;
} // namespace

OptionButton::OptionButton(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(leastHeight);
    // Takes all the width offered, but only as much height as it needs.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 16, 12);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("optionText"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    // Plain text, so option text is never read as markup.
    m_label->setTextFormat(Qt::PlainText);
    // The label passes mouse events through, so clicks and hover reach the button itself.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = m_label->font();
    font.setPixelSize(16);
    m_label->setFont(font);
    column->addWidget(m_label);
    // Sets the label's first colour before any selection change.
    restyle();
}

QString OptionButton::text() const
{
    return m_label->text();
}

void OptionButton::setText(const QString &text)
{
    m_label->setText(text);
}

void OptionButton::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    restyle();
    update();
}

void OptionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    // Insets 1 at the top and sides and 3 at the bottom, leaving room for the shadow drawn 2
    // lower.
    QRectF box = QRectF(rect()).adjusted(1, 1, -1, -3);
    if (m_selected) {
        // Raised: a soft shadow under the filled box.
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::withOpacity(AccentColors::blue, 0.28));
        painter.drawRoundedRect(box.translated(0, 2), kOptionRadius, kOptionRadius);
        painter.setBrush(AccentColors::blue);
        painter.setPen(QPen(AccentColors::blue, 1.5));
    } else {
        // Unselected boxes use a higher container in a dark scheme and the lowest one in a light
        // scheme.
        const QColor base = scheme.isDark() ? scheme.surfaceContainerHigh : scheme.surfaceContainerLowest;
        // Hover adds onSurface at 5% over the base colour.
        painter.setBrush(m_hovered ? AppColors::composite(scheme.onSurface, 0.05, base) : base);
        painter.setPen(QPen(scheme.outlineVariant, 1));
    }
    painter.drawRoundedRect(box, kOptionRadius, kOptionRadius);
    if (hasFocus()) {
        painter.setPen(QPen(AppTheme::focusRing(scheme), 2));
        painter.setBrush(Qt::NoBrush);
        // The focus ring is grown half a pixel beyond the box so it covers the border.
        painter.drawRoundedRect(box.adjusted(-0.5, -0.5, 0.5, 0.5), kOptionRadius, kOptionRadius);
    }
}

void OptionButton::mouseReleaseEvent(QMouseEvent *event)
{
    // A click counts only when released inside the button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

void OptionButton::keyPressEvent(QKeyEvent *event)
{
    // Activation keys emit clicked and are not passed on to QWidget.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OptionButton::enterEvent(QEnterEvent *event)
{
    // Hover only changes the unselected fill, so it only needs a repaint.
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void OptionButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void OptionButton::focusInEvent(QFocusEvent *event)
{
    // Repaints so the focus ring appears or goes.
    QWidget::focusInEvent(event);
    update();
}

void OptionButton::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void OptionButton::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A palette change can switch the scheme's text colour, so the label's style sheet is rebuilt.
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void OptionButton::restyle()
{
    // White on the filled blue in both themes, as on every filled button.
    const QColor text = m_selected ? QColor(Qt::white) : AppTheme::schemeFor(this).onSurface;
    m_label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(text.name()));
}
