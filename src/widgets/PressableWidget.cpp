#include "widgets/PressableWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>

// Base for a focusable pressable widget. It emits clicked() for a left release inside it or an
// activation key, but never while locked. Hover and focus changes trigger a repaint, and m_hovered
// is kept for subclasses. The static takeClick and takeActivationKey let other widgets apply the
// same tests and accept the event.
PressableWidget::PressableWidget(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void PressableWidget::setLocked(bool locked)
{
    if (locked == m_locked)
        return;
    m_locked = locked;
    // The arrow cursor shows that a locked widget will not respond to clicks.
    setCursor(locked ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
}

void PressableWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_locked && takeClick(this, event))
        emit clicked();
    // The base handler still runs after a click is emitted.
    QWidget::mouseReleaseEvent(event);
}

bool PressableWidget::isActivationKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

bool PressableWidget::takeClick(QWidget *widget, QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !widget->rect().contains(event->position().toPoint()))
        return false;
    event->accept();
    return true;
}

bool PressableWidget::takeActivationKey(QKeyEvent *event, bool once)
{
    // With once set, auto-repeated presses from a held key are refused.
    if (!isActivationKey(event) || (once && event->isAutoRepeat()))
        return false;
    event->accept();
    return true;
}

void PressableWidget::keyPressEvent(QKeyEvent *event)
{
    if (isActivationKey(event)) {
        // Taken even while locked, so the key does not reach the page behind.
        if (!m_locked)
            emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PressableWidget::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void PressableWidget::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void PressableWidget::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Focus changes repaint so that painting which reads hasFocus() updates.
    update();
}

void PressableWidget::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}
