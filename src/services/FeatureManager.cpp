/*
 * Keeps the learner's hidden feature ids in the preference store, behind a replaceable
 * process-wide manager. Both calls read the stored list anew and drop repeats. They answer with
 * ready futures, or with a failed one while the store is closed.
 */
#include "services/FeatureManager.h"

#include "core/Preferences.h"
#include "utils/FutureWatch.h"

#include <QPromise>

namespace {

std::unique_ptr<FeatureManager> &slot()
{
    static std::unique_ptr<FeatureManager> manager = std::make_unique<FeatureManager>();
    return manager;
}

QStringList readSet()
{
    QStringList set;
    // Repeated ids in the stored list are dropped, and each id keeps the position of its first
    // occurrence.
    for (const QString &id : Preferences::instance().get(PrefKeys::hiddenFeatures)) {
        if (!set.contains(id))
            set.append(id);
    }
    return set;
}

} // namespace

FeatureManager &FeatureManager::instance()
{
    return *slot();
}

void FeatureManager::setInstance(std::unique_ptr<FeatureManager> manager)
{
    // A null argument puts a default manager back, so instance() never dereferences an empty slot.
    slot() = manager ? std::move(manager) : std::make_unique<FeatureManager>();
}

QFuture<QStringList> FeatureManager::hiddenFeatures()
{
    if (!Preferences::isOpen())
        return failedFuture<QStringList>(QStringLiteral("the preference store is not open"));
    // Built through a promise: makeReadyFuture would take a list as many results.
    QPromise<QStringList> promise;
    QFuture<QStringList> future = promise.future();
    promise.start();
    promise.addResult(readSet());
    promise.finish();
    return future;
}

QFuture<void> FeatureManager::setHidden(const QString &id, bool hidden)
{
    if (!Preferences::isOpen())
        return failedFuture(QStringLiteral("the preference store is not open"));
    QStringList set = readSet();
    // Hiding an id already present, or showing one that is absent, still writes the list back
    // unchanged.
    if (hidden && !set.contains(id))
        set.append(id);
    else if (!hidden)
        set.removeAll(id);
    Preferences::instance().set(PrefKeys::hiddenFeatures, set);
    return QtFuture::makeReadyFuture();
}
