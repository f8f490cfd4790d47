/*
 * Counts, per window, the questions open over it and emits changed on each change. A Scope raises
 * its parent window's count when made and lowers it when destroyed, dropping the entry at zero.
 * DialogHold checks covers() for its page on each changed and calls hold or release only when the
 * answer flips. HeldTimers stops running timers and later restarts them, single-shot ones with the
 * time they had left.
 */
#include "widgets/DialogCover.h"

#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>

DialogCover &DialogCover::instance()
{
    static DialogCover *const cover = new DialogCover();
    return *cover;
}

bool DialogCover::covers(const QWidget *widget) const
{
    return widget && m_open.value(widget->window()) > 0;
}

DialogCover::Scope::Scope(QWidget *parent)
    : m_window(parent ? parent->window() : nullptr)
{
    if (!m_window)
        return;
    DialogCover &cover = instance();
    // Nested questions stack: two dialogs over one window count 2, and the window stays covered
    // until both scopes end.
    ++cover.m_open[m_window.data()];
    emit cover.changed();
}

DialogCover::Scope::~Scope()
{
    if (!m_window)
        return;
    DialogCover &cover = instance();
    const auto found = cover.m_open.find(m_window.data());
    if (found == cover.m_open.end())
        return;
    if (--found.value() <= 0)
        cover.m_open.erase(found);
    emit cover.changed();
}

DialogHold::DialogHold(QWidget *page, std::function<void()> hold, std::function<void()> release)
    : QObject(page)
    , m_page(page)
    , m_hold(std::move(hold))
    , m_release(std::move(release))
{
    connect(&DialogCover::instance(), &DialogCover::changed, this, &DialogHold::follow);
}

void DialogHold::follow()
{
    const bool covered = DialogCover::instance().covers(m_page);
    // changed fires for a dialog over any window, so only a flip of this page's own state calls a
    // callback.
    if (covered == m_holding)
        return;
    m_holding = covered;
    if (covered) {
        if (m_hold)
            m_hold();
    } else if (m_release) {
        m_release();
    }
}

void HeldTimers::hold(const QList<QTimer *> &timers)
{
    for (QTimer *timer : timers) {
        if (!timer || !timer->isActive())
            continue;
        m_held.append({timer, timer->isSingleShot() ? std::max(timer->remainingTime(), 0) : timer->interval()});
        timer->stop();
    }
}

void HeldTimers::release()
{
    for (const Held &held : std::exchange(m_held, {})) {
        if (!held.timer || held.timer->isActive())
            continue;
        if (held.timer->isSingleShot())
            held.timer->start(held.left);
        else
            held.timer->start();
    }
}
