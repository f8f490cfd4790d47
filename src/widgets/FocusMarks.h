#pragma once

#include <QObject>
#include <QPointer>

struct ColorScheme;
class QPainter;
class QRectF;
class QWidget;

// Decides where a focus mark shows: only on the focused control, and only
// while the learner drives the app by keyboard. A key that moves the focus
// (Tab, Shift+Tab, an arrow between buttons, a shortcut) switches keyboard
// navigation on; a key that only acts (a study key, typing, an arrow that
// nothing takes) leaves it as it was; a mouse press switches it off, so a
// click never leaves a mark behind, not even after keys that act elsewhere. The focused control carries the
// dynamic property `focusMark` (true while its mark shows): the style sheet
// draws the ring of styled controls from it, and painted controls ask
// shows(). The window's Qt::WA_KeyboardFocusChange follows the same rule,
// so what the widget style draws for focus does too. A control the keyboard
// moves the focus to is scrolled into view in every scrolling pane around it,
// so the learner always sees what Return would press.
class FocusMarks : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *property = "focusMark";

    // The one tracker; watches the application's input from its first use.
    static FocusMarks &instance();
    // Starts watching (the app and test mains call it before any window shows).
    static void install() { instance(); }
    // Whether `widget` has the focus and shows its mark now.
    static bool shows(const QWidget *widget);
    // Whether `widget` has the focus and the learner moved it there by
    // keyboard (Tab, Shift+Tab, a shortcut), not by a click.
    static bool reachedByKeyboard(const QWidget *widget);
    // Draws the mark of a painted control: a 2px ring in the focus colour of
    // the widget's window around `rect`, while shows(widget).
    static void paintRing(QPainter &painter, const QWidget *widget, const QRectF &rect, double radius);
    // Shows the mark of `focusable` on `shownOn` (through the same property):
    // for a focus holder that draws nothing itself, such as an area whose card
    // is what the learner looks at.
    static void mirror(QWidget *focusable, QWidget *shownOn);
    // Scrolls every scroll area around `widget`, innermost first, until it is in view.
    static void bringIntoView(QWidget *widget);
    // The style sheet of a flat icon button (the QToolButton named
    // `objectName`) on a card of `scheme`: no face, a light tint under the
    // pointer, and the app's ring while its focus mark shows.
    static QString flatIconButtonSheet(const QString &objectName, const ColorScheme &scheme);

    bool keyboardNavigation() const { return m_keyboard; }
    // Switches keyboard navigation on or off as a key or mouse press would.
    void setKeyboardNavigation(bool on);
    // The control that shows its mark now; nullptr when none does.
    QWidget *marked() const { return m_marked; }

signals:
    // The control showing its mark changed (nullptr: none shows one).
    void markMoved(QWidget *marked);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FocusMarks();
    void remark();

    bool m_keyboard = false;
    QPointer<QWidget> m_marked;
    QPointer<QWidget> m_reached;
    // The last key press was Tab or Shift+Tab, and its focus move is still to come.
    bool m_tabPressed = false;
    // A key press is being handled: a focus move now is the keyboard's.
    bool m_keyPending = false;
    bool m_remarkQueued = false;
};
