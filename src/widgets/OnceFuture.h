#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QObject>
#include <QPromise>

#include <memory>
#include <type_traits>
#include <utility>

// The future a sheet or a scene hands its caller. Copies share one promise,
// which the first complete() finishes and later ones leave alone, so every
// way of closing (a button, the scrim, Escape, the host going away) may call
// it without counting the others.
template <typename T> class OnceFuture
{
public:
    OnceFuture()
        : m_state(std::make_shared<State>())
    {
        m_state->promise.start();
    }

    QFuture<T> future() const { return m_state->promise.future(); }
    bool isDone() const { return m_state->done; }

    template <typename... Value> void complete(Value &&...value) const
    {
        if (m_state->done)
            return;
        m_state->done = true;
        if constexpr (!std::is_void_v<T>)
            m_state->promise.addResult(std::forward<Value>(value)...);
        m_state->promise.finish();
    }

    // Completes with `value...` when `object` is destroyed before anything
    // else completed it (its host went away with it).
    template <typename... Value> void completeWhenDestroyed(QObject *object, Value... value) const
    {
        OnceFuture self = *this;
        QObject::connect(object, &QObject::destroyed, QCoreApplication::instance(),
                         [self, value...] { self.complete(value...); });
    }

private:
    struct State
    {
        QPromise<T> promise;
        bool done = false;
    };
    std::shared_ptr<State> m_state;
};
