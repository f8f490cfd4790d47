#pragma once

#include <QWidget>

class QKeyEvent;
class QMouseEvent;

// A painted control that acts like a button: a left click inside it, Space,
// Return or Enter emit clicked(). It takes the focus by click or Tab, shows the
// pointing hand, and repaints as the pointer comes and goes and as the focus
// moves, so its paintEvent draws the hover layer and the focus ring from
// isHovered() and hasFocus(). A locked control ignores taps and shows the arrow.
class PressableWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PressableWidget(QWidget *parent = nullptr);

    // Space, Return or Enter: the keys that press a focused control.
    static bool isActivationKey(const QKeyEvent *event);
    // The same tests for a control of another base (a label, a frame) that
    // emits its own clicked(): a left-button release inside `widget`, or an
    // activation key; the event is taken when it counts. Held keys repeat
    // unless `once`.
    static bool takeClick(QWidget *widget, QMouseEvent *event);
    static bool takeActivationKey(QKeyEvent *event, bool once = false);

    bool isHovered() const { return m_hovered; }
    bool isLocked() const { return m_locked; }
    void setLocked(bool locked);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_hovered = false;
    bool m_locked = false;
};
