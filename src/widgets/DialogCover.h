#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QTimer;
class QWidget;

// Which windows an open dialog covers. Every question asked through Dialogs
// covers its parent's window until it is answered, whichever provider answers
// it, so a page can stand its clocks still meanwhile (DialogHold).
class DialogCover : public QObject
{
    Q_OBJECT
public:
    static DialogCover &instance();

    // True while a dialog asked for through Dialogs is open over `widget`'s window.
    bool covers(const QWidget *widget) const;

    // Covers `parent`'s window for its lifetime.
    class Scope
    {
    public:
        explicit Scope(QWidget *parent);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        QPointer<QWidget> m_window;
    };

signals:
    // A dialog came or went.
    void changed();

private:
    using QObject::QObject;

    QHash<const QWidget *, int> m_open;
};

// Stands a page's clocks still while a dialog covers it: `hold` runs when the
// first dialog comes over the page's window, `release` once the last one has
// gone. Owned by the page.
class DialogHold : public QObject
{
    Q_OBJECT
public:
    DialogHold(QWidget *page, std::function<void()> hold, std::function<void()> release);

    bool isHolding() const { return m_holding; }

private:
    void follow();

    QWidget *m_page;
    std::function<void()> m_hold;
    std::function<void()> m_release;
    bool m_holding = false;
};

// Stops timers and starts them again where they were: a single-shot timer
// with the time it had left, a repeating one with a whole period (the tick
// under way starts over). A single-shot timer comes back with what it had left
// as its interval, so its owner starts it with an explicit one.
class HeldTimers
{
public:
    // Stops those of `timers` that run and notes where each one was.
    void hold(const QList<QTimer *> &timers);
    // Starts the held timers again; one its owner started again meanwhile
    // is left as it is.
    void release();
    // Forgets the held timers without starting them.
    void drop() { m_held.clear(); }

private:
    struct Held
    {
        QPointer<QTimer> timer;
        int left = 0;
    };
    QList<Held> m_held;
};
