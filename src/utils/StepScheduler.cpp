/*
 * The default scheduler backs each wait with a Qt single-shot timer bound to the context object.
 */
#include "utils/StepScheduler.h"

#include <QTimer>

#include <utility>

void StepScheduler::after(int ms, QObject *context, std::function<void()> step)
{
    QTimer::singleShot(ms, context, std::move(step));
}

StepScheduler &StepScheduler::standard()
{
    static StepScheduler scheduler;
    return scheduler;
}
