/*
 * Lists the controls Tab can land on within one region of a window, and moves the focus round such
 * a list. stopsIn walks the window's focus chain once and keeps what isStop accepts inside the
 * region. move steps from the focused entry and scrolls the enclosing scroll areas to show the new
 * one.
 */
#include "widgets/FocusOrder.h"

#include <QApplication>
#include <QScrollArea>
#include <QWidget>

namespace FocusOrder {

bool isStop(const QWidget *widget)
{
    return widget && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy()
        && widget->isVisible() && widget->isEnabled();
}

QList<QWidget *> stopsIn(const QWidget *region)
{
    QList<QWidget *> stops;
    if (!region)
        return stops;
    QWidget *window = region->window();
    QWidget *widget = window;
    do {
        if ((widget == region || region->isAncestorOf(widget)) && isStop(widget))
            stops.append(widget);
        // The chain is circular, so the walk ends on coming back round to the window, or at a null
        // link.
        widget = widget->nextInFocusChain();
    } while (widget && widget != window);
    return stops;
}

bool move(const QList<QWidget *> &stops, bool forward)
{
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    if (at < 0)
        return false;
    const qsizetype count = stops.size();
    // Adding count - 1 steps back without a negative index: with 4 stops and the focus at 0,
    // backward gives (0 + 3) % 4 = 3.
    QWidget *next = stops.at((at + (forward ? 1 : count - 1)) % count);
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    for (QWidget *w = next->parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w); area && area->widget() && area->widget()->isAncestorOf(next))
            area->ensureWidgetVisible(next);
    }
    return true;
}

} // namespace FocusOrder
