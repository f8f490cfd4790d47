#pragma once

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QPropertyAnimation;
class QScrollArea;

// Round arrow buttons at the two ends of a row that scrolls sideways, in place
// of its scroll bar: each one shows while the row goes on past its end, and
// pressing it glides most of a view's width that way. The keyboard focus
// brings a control into view as before; the wheel is the area's own business.
class SideScrollArrows : public QObject
{
    Q_OBJECT
public:
    // Hides the area's horizontal scroll bar and puts the arrows over it.
    // The arrows live as long as the area does.
    static SideScrollArrows *attach(QScrollArea *area);

    QAbstractButton *backArrow() const { return m_back; }
    QAbstractButton *forwardArrow() const { return m_forward; }

    // Scrolls by most of a view's width; `direction` -1 goes back, +1 on.
    void step(int direction);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit SideScrollArrows(QScrollArea *area);
    void place();
    void updateShown();

    QScrollArea *m_area = nullptr;
    QAbstractButton *m_back = nullptr;
    QAbstractButton *m_forward = nullptr;
    QPointer<QPropertyAnimation> m_glide;
};
