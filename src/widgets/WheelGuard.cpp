#include "widgets/WheelGuard.h"

#include <QEvent>
#include <QWidget>

void WheelGuard::onlyWhenFocused(QWidget *control)
{
    if (!control)
        return;
    // A wheel turn must not hand the control the focus (Qt::WheelFocus would).
    if (control->focusPolicy() == Qt::WheelFocus)
        control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new WheelGuard(control));
}

bool WheelGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return false;
    auto *control = qobject_cast<QWidget *>(watched);
    if (!control || control->hasFocus())
        return false;
    // Ignored and filtered: the application hands the turn to the parents,
    // up to the scroll area.
    event->ignore();
    return true;
}
