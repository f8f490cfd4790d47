#pragma once

#include <QList>

class QWidget;

// Tab order by regions. Qt chains a window's controls in the order they were
// made, so a control made late (a banner that appears after a load, a snack
// bar of the window) lands wherever its creation put it. A screen that knows
// its reading order lists its regions and lets Tab walk them in that order.
namespace FocusOrder {

// The controls Tab stops at in `region` (itself included), shown and
// enabled, in the order of the window's focus chain.
QList<QWidget *> stopsIn(const QWidget *region);

// Whether Tab stops at `widget` now.
bool isStop(const QWidget *widget);

// Moves the focus from the focused control to the next (or the previous)
// entry of `stops`, coming round at the ends, and scrolls it into view.
// False, with the focus left alone, when the focused control is not listed.
bool move(const QList<QWidget *> &stops, bool forward);

} // namespace FocusOrder
