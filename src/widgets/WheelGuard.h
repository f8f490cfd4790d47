#pragma once

#include <QObject>

class QWidget;

// Keeps a value control (a slider, a drop-down) inside a scrolling pane from
// taking the mouse wheel while it has no keyboard focus: the turn goes on to
// the pane, which scrolls, instead of changing a value the pointer merely
// passed over. Once the control has the focus (a click, Tab) the wheel
// changes it as usual; a turn never gives it the focus.
class WheelGuard : public QObject
{
    Q_OBJECT
public:
    // Guards `control` for as long as it lives.
    static void onlyWhenFocused(QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
