/*
 * Hands out owed burger layers as a chain of asynchronous steps. check reads the owed count and
 * the owned fillings from the service. offerNext then asks for one filling, plays its drop, adds
 * it and calls itself again, until the count is spent or the selector closes. end closes the run.
 * A check that arrives mid-run only sets a flag, which end honours if the learned count has moved
 * in the meantime.
 */
#include "providers/profile/BurgerUnlockFlow.h"

#include "providers/BurgerService.h"
#include "utils/FutureWatch.h"

#include <QPointer>

BurgerUnlockFlow::BurgerUnlockFlow(BurgerService &service, Steps steps, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_steps(std::move(steps))
{
    connect(&m_service, &BurgerService::changed, this, &BurgerUnlockFlow::onServiceChanged);
}

void BurgerUnlockFlow::check()
{
    // Starting a second run now would offer the same owed layers twice, so the request is kept for
    // end instead.
    if (m_running) {
        m_checkAgain = true;
        return;
    }
    m_checkedCount = m_service.learnedCount();
    if (!m_service.hasUnclaimedLayer()) {
        emit finished();
        return;
    }
    m_running = true;
    m_remaining = m_service.pendingUnlocks();
    m_owned = m_service.state().fillings;
    offerNext();
}

void BurgerUnlockFlow::offerNext()
{
    if (m_remaining <= 0) {
        end();
        return;
    }
    --m_remaining;
    whenFinished(m_steps.chooseFilling(m_owned), this, [this](QFuture<std::optional<FillingType>> answer) {
        // A failed future or one with no result counts as a closed selector and ends the run.
        const std::optional<FillingType> chosen = !futureFailure(answer) && answer.resultCount() > 0 ? answer.result()
                                                                                                     : std::nullopt;
        if (!chosen) {
            end();
            return;
        }
        const FillingType type = *chosen;
        // The layer's number is taken before the layer is added.
        const int layerNo = int(m_service.state().fillings.size()) + 1;
        // From here on the service carries the steps: a scene that is already
        // playing gets its layer even when the page closes meanwhile.
        BurgerService *service = &m_service;
        // self turns null once the flow is destroyed. The final continuation still adds the layer
        // through the service, but then neither touches the flow nor offers another layer.
        QPointer<BurgerUnlockFlow> self(this);
        whenFinished(m_steps.playDrop(type, layerNo), service, [service, self, type](QFuture<void>) {
            whenFinished(service->addFilling(type), service, [self, type](QFuture<void>) {
                if (!self)
                    return;
                self->m_owned.append(type);
                emit self->layerAdded();
                self->offerNext();
            });
        });
    });
}

void BurgerUnlockFlow::end()
{
    m_running = false;
    m_remaining = 0;
    emit finished();
    // The check is repeated only when the learned count differs from the one the last check
    // started from; otherwise it would just reopen the same owed layers.
    if (m_checkAgain) {
        m_checkAgain = false;
        if (m_service.learnedCount() != m_checkedCount)
            check();
    }
}

void BurgerUnlockFlow::onServiceChanged()
{
    // With m_checkedCount still -1, service changes alone never start a run; check must have been
    // called once. Changes during loading are ignored too.
    if (m_checkedCount < 0 || m_service.isLoading())
        return;
    if (m_service.learnedCount() == m_checkedCount)
        return;
    check();
}
