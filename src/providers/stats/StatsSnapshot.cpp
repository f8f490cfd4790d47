/*
 * Loads the statistics page's figures by starting six repository queries at once and collecting
 * their answers into one StatsSnapshot held in a shared Gathering. Each query goes through
 * gather(), which counts it as outstanding and, when it completes, either stores its result
 * through a per-field lambda or records a failure. Every completion callback holds a share of the
 * Gathering, so it outlives load(). The promise is settled only once the count of outstanding
 * answers reaches zero.
 */
#include "providers/stats/StatsSnapshot.h"

#include "data/WordCounts.h"
#include "models/Schema.h"
#include "utils/FutureWatch.h"

#include <QPromise>

#include <exception>
#include <memory>

namespace {

// Collects the answers; the promise is finished when the last one arrives.
struct Gathering
{
    QPromise<StatsSnapshot> promise;
    StatsSnapshot snapshot;
    std::exception_ptr failure;
    // Outstanding answers, plus one held by load() itself; the promise settles when this reaches
    // 0.
    int waiting = 0;

    void answered()
    {
        if (--waiting > 0)
            return;
        // A failure wins: fields already stored by queries that succeeded are not delivered.
        if (failure) {
            failPromise(promise, failure);
            return;
        }
        promise.addResult(snapshot);
        promise.finish();
    }
};

template <typename T, typename Store>
void gather(const QFuture<T> &future, QObject *context, const std::shared_ptr<Gathering> &gathering, Store store)
{
    ++gathering->waiting;
    // The callback captures the shared pointer, so the Gathering stays alive until the last answer
    // arrives, after load() has returned.
    whenFinished(future, context, [gathering, store](QFuture<T> done) {
        if (const auto failure = futureFailure(done)) {
            // Only the first failure to arrive is kept; later ones are dropped.
            if (!gathering->failure)
                gathering->failure = failure;
        } else {
            store(gathering->snapshot, done.result());
        }
        gathering->answered();
    });
}

} // namespace

QFuture<StatsSnapshot> StatsSnapshot::load(QObject *context)
{
    auto gathering = std::make_shared<Gathering>();
    gathering->promise.start();
    QFuture<StatsSnapshot> result = gathering->promise.future();
    // All six are asked before the first answer can be counted.
    ++gathering->waiting;
    gather(WordCounts::getWordCount(), context, gathering, [](StatsSnapshot &s, int value) { s.wordTotal = value; });
    gather(WordCounts::getTotalReviewCount(), context, gathering,
           [](StatsSnapshot &s, int value) { s.reviewTotal = value; });
    gather(WordCounts::getMasteredCount(), context, gathering,
           [](StatsSnapshot &s, int value) { s.masteredTotal = value; });
    gather(DailyRecords::getCheckinsForDays(), context, gathering, [](StatsSnapshot &s, const Rows &rows) {
        for (const QVariantMap &row : rows)
            s.checkinDays.insert(row.value(Schema::Checkin::date).toString());
    });
    // Today's words come from today's counters, the same figure as the
    // today panel's "新学", so the two never disagree on one screen.
    gather(DailyRecords::getTodayStats(), context, gathering, [](StatsSnapshot &s, const DailyCounts &counts) {
        s.today = counts;
        s.learnedToday = counts.learned;
    });
    gather(DailyRecords::getDailyStatsForDays(), context, gathering,
           [](StatsSnapshot &s, const Rows &rows) { s.dailyRows = rows; });
    // Releases load()'s own count. For example, six queries raise waiting to 7; six answers bring
    // it to 1, and this call brings it to 0 and settles the promise. If answers are still out, the
    // last of them settles it instead.
    gathering->answered();
    return result;
}
