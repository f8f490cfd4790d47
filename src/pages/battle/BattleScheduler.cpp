/*
 * Default scheduler: a Qt single-shot timer bound to the context's lifetime.
 */
#include "pages/battle/BattleScheduler.h"

#include <QTimer>

#include <utility>

void BattleScheduler::after(int ms, QObject *context, std::function<void()> step)
{
    QTimer::singleShot(ms, context, std::move(step));
}
