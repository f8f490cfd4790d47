#include "providers/WordProvider.h"

#include "data/WordRepository.h"
#include "core/Preferences.h"
#include "utils/FutureWatch.h"

#include <QPromise>

#include <memory>

WordProvider::WordProvider(QObject *parent)
    : QObject(parent)
{
}

QFuture<void> WordProvider::initStats()
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    whenFinished(WordRepository::instance().getLearnedCount(), this, [this, promise](QFuture<int> counted) {
        if (const auto failure = futureFailure(counted)) {
            promise->setException(failure);
            promise->finish();
            return;
        }
        applyStats(counted.result());
        promise->finish();
    });
    return promise->future();
}

void WordProvider::applyStats(int learned)
{
    m_learnedCount = learned;
    if (Preferences::isOpen()) {
        const auto &prefs = Preferences::instance();
        m_testCorrectCount = prefs.get(PrefKeys::statsCorrectCount);
        m_testTotalCount = prefs.get(PrefKeys::statsTotalCount);
    }
    emit changed();
}
