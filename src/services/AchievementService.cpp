/*
 * Decides which achievements are unlocked by comparing each one's measured value with its target,
 * and keeps the unlocked ids in the preference store. checkForNewUnlocks queues its checks in
 * m_checks, and only the front one runs. A check walks the definition table through checkFrom, one
 * continuation per step. Within one check, each measure is read at most once. getAllWithStatus
 * walks the same table through statusFrom. The unlocked list is shared with other instances only
 * through storeUnion, which merges the stored list with this instance's ids. Storing starts
 * working only once init() has taken the store.
 */
#include "services/AchievementService.h"

#include "core/Preferences.h"
#include "data/DailyRecords.h"
#include "data/WordCounts.h"
#include "data/WordLists.h"
#include "utils/FutureWatch.h"

#include <QDebug>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// What an achievement is measured by.
enum class Measure { learned, streak, accuracy, reviews, collection, firstTest, mastered, none };

// Ids missing from the table map to Measure::none, for which currentValue returns a ready 0.0.
Measure measureOf(const QString &id)
{
    static const QHash<QString, Measure> measures{
        {QStringLiteral("first_word"), Measure::learned},
        {QStringLiteral("fifty_words"), Measure::learned},
        {QStringLiteral("hundred_words"), Measure::learned},
        {QStringLiteral("three_hundred_words"), Measure::learned},
        {QStringLiteral("five_hundred_words"), Measure::learned},
        {QStringLiteral("thousand_words"), Measure::learned},
        {QStringLiteral("streak_3"), Measure::streak},
        {QStringLiteral("streak_7"), Measure::streak},
        {QStringLiteral("streak_30"), Measure::streak},
        {QStringLiteral("streak_60"), Measure::streak},
        {QStringLiteral("streak_90"), Measure::streak},
        {QStringLiteral("streak_180"), Measure::streak},
        {QStringLiteral("streak_360"), Measure::streak},
        {QStringLiteral("accuracy_80"), Measure::accuracy},
        {QStringLiteral("accuracy_90"), Measure::accuracy},
        {QStringLiteral("accuracy_100"), Measure::accuracy},
        {QStringLiteral("review_10"), Measure::reviews},
        {QStringLiteral("review_50"), Measure::reviews},
        {QStringLiteral("review_200"), Measure::reviews},
        {QStringLiteral("collection_10"), Measure::collection},
        {QStringLiteral("collection_50"), Measure::collection},
        {QStringLiteral("first_test"), Measure::firstTest},
        {QStringLiteral("mastery_50"), Measure::mastered},
    };
    return measures.value(id, Measure::none);
}

QFuture<double> asValue(QFuture<int> count)
{
    // The counts come as int futures, and the continuation converts them so that every measure
    // shares one double comparison against the target.
    return count.then([](int value) { return double(value); });
}

// Measures whose value is one count of the store for every achievement of
// theirs (the accuracy's depends on the achievement's minimum sample).
bool sharedByItsAchievements(Measure measure)
{
    return measure != Measure::accuracy && measure != Measure::none;
}

double clampedProgress(double value, double target)
{
    // A target of zero or below counts as complete and avoids a division by zero; otherwise a
    // value of 30 against a target of 50 gives 0.6, and 80 against 50 is clamped to 1.0.
    if (target <= 0)
        return 1.0;
    return std::clamp(value / target, 0.0, 1.0);
}

} // namespace

// Held through std::shared_ptr so the continuations of a running check keep its promise, its
// unlocked list and its measure cache alive between steps.
struct AchievementService::Check
{
    std::shared_ptr<CheckPromise> promise;
    QList<AchievementDefinition> unlocked;
    // Each measure is read once a check: the review total, for one, is a
    // pass over every word, and three achievements ask for it.
    QHash<int, double> measured;
};

AchievementService::AchievementService(QObject *parent)
    : QObject(parent)
{
}

AchievementService::~AchievementService() = default;

QFuture<void> AchievementService::init()
{
    if (!Preferences::isOpen())
        return failedFuture(QStringLiteral("achievements: no preference store is open"));
    m_prefs = &Preferences::instance();
    const QStringList stored = m_prefs->get(PrefKeys::achievementsUnlocked);
    m_unlocked = AchievementDefinition::knownIdsOnce(stored);
    // A list an older release let grow (unknown or repeated ids) is stored
    // compact again, so it is neither read nor uploaded at that size again.
    if (m_unlocked.size() != stored.size()) {
        // The difference is the number dropped: a stored list of five entries with one unknown id
        // and one repeat keeps three and logs 2.
        qInfo().noquote() << "achievements: dropping" << stored.size() - m_unlocked.size()
                          << "unknown or repeated ids from the stored list";
        m_prefs->set(PrefKeys::achievementsUnlocked, m_unlocked);
    }
    return QtFuture::makeReadyFuture();
}

QFuture<void> AchievementService::unlock(const QString &id)
{
    // The future is always ready: the append and the store write finish before the call returns.
    if (m_unlocked.contains(id) || !AchievementDefinition::find(id))
        return QtFuture::makeReadyFuture();
    m_unlocked.append(id);
    storeUnion();
    return QtFuture::makeReadyFuture();
}

QFuture<void> AchievementService::mergeServerIds(const QStringList &ids)
{
    bool added = false;
    // The set is built once, before the loop: knownIdsOnce yields each id once, so an id appended
    // in this loop cannot come up again in the same call.
    const QSet<QString> held(m_unlocked.cbegin(), m_unlocked.cend());
    for (const QString &id : AchievementDefinition::knownIdsOnce(ids)) {
        if (held.contains(id))
            continue;
        m_unlocked.append(id);
        added = true;
    }
    if (added)
        storeUnion();
    return QtFuture::makeReadyFuture();
}

void AchievementService::storeUnion()
{
    // Before init() the change stays in memory; init() replaces it.
    if (!m_prefs)
        return;
    // The stored list goes first, so its order survives. For example, stored [a, c] and this
    // instance's [a, b] give [a, c, b], and m_unlocked then also holds ids that another instance
    // stored.
    QStringList merged = AchievementDefinition::knownIdsOnce(m_prefs->get(PrefKeys::achievementsUnlocked));
    QSet<QString> held(merged.cbegin(), merged.cend());
    for (const QString &id : std::as_const(m_unlocked)) {
        if (!held.contains(id)) {
            held.insert(id);
            merged.append(id);
        }
    }
    m_unlocked = merged;
    m_prefs->set(PrefKeys::achievementsUnlocked, merged);
}

int AchievementService::storedTotal() const
{
    // Before init() the total reads as 0, so the accuracy and first-test measures are 0 as well.
    return m_prefs ? m_prefs->get(PrefKeys::statsTotalCount) : 0;
}

double AchievementService::testAccuracy(const AchievementDefinition &definition) const
{
    if (!m_prefs)
        return 0;
    const int total = storedTotal();
    // With a minSample of 20 and only 10 tests taken, the value is 0 whatever the answers. The
    // zero-total guard below prevents a division by zero. For example, 45 correct out of 50 gives
    // 90.0.
    if (definition.minSample && total < *definition.minSample)
        return 0;
    if (total == 0)
        return 0;
    const int correct = m_prefs->get(PrefKeys::statsCorrectCount);
    return double(correct) / double(total) * 100.0;
}

QFuture<double> AchievementService::currentValue(const AchievementDefinition &definition)
{
    switch (measureOf(definition.id)) {
    case Measure::learned:
        return asValue(WordCounts::getLearnedCount());
    case Measure::streak:
        return asValue(DailyRecords::getCheckinStreak());
    case Measure::accuracy:
        return QtFuture::makeReadyFuture(testAccuracy(definition));
    case Measure::reviews:
        return asValue(WordCounts::getTotalReviewCount());
    case Measure::collection:
        // Counts the words in the word book list.
        return WordLists::getWordBookWords().then([](const QList<Word> &words) { return double(words.size()); });
    case Measure::firstTest:
        return QtFuture::makeReadyFuture(storedTotal() >= 1 ? 1.0 : 0.0);
    case Measure::mastered:
        return asValue(WordCounts::getMasteredCount());
    case Measure::none:
        break;
    }
    return QtFuture::makeReadyFuture(0.0);
}

QFuture<double> AchievementService::getProgress(const AchievementDefinition &definition)
{
    const double target = definition.target;
    // Only the target is copied into the continuation, so the continuation does not depend on
    // `definition` once this call has returned.
    return currentValue(definition).then([target](double value) { return clampedProgress(value, target); });
}

QFuture<QList<AchievementDefinition>> AchievementService::checkForNewUnlocks()
{
    auto promise = std::make_shared<CheckPromise>();
    // The promise is started before it is queued, so a caller waiting behind another check already
    // holds a running future.
    promise->start();
    m_checks.push_back(promise);
    // A check that overlapped a running one would see the same ids still
    // locked and report their unlock twice; so they queue.
    if (m_checks.size() == 1)
        startNextCheck();
    return promise->future();
}

void AchievementService::startNextCheck()
{
    // Each check gets a fresh Check, so cached measures live for one check only, and the next
    // check reads current counts.
    auto check = std::make_shared<Check>();
    check->promise = m_checks.front();
    checkFrom(check, 0);
}

void AchievementService::checkFrom(const std::shared_ptr<Check> &check, qsizetype index)
{
    const QList<AchievementDefinition> &all = AchievementDefinition::all();
    // This also skips ids unlocked earlier in the same check, because unlock appends to
    // m_unlocked.
    while (index < all.size() && m_unlocked.contains(all.at(index).id))
        ++index;
    if (index >= all.size()) {
        finishCheck(check, nullptr);
        return;
    }
    const AchievementDefinition definition = all.at(index);
    const Measure measure = measureOf(definition.id);
    // compare moves on to the next index when the value is below the target; otherwise it unlocks
    // the definition and records it. The steps are chained through continuations, so the next
    // definition is examined only after the previous measurement or store write has finished.
    const auto compare = [this, check, index, definition](double value) {
        if (value < definition.target) {
            checkFrom(check, index + 1);
            return;
        }
        whenFinished(unlock(definition.id), this, [this, check, index, definition](QFuture<void> stored) {
            // A failed unlock ends the whole check with that failure. Ids already unlocked in this
            // check stay in m_unlocked, but the caller receives the failure instead of the list.
            if (const auto failure = futureFailure(stored)) {
                finishCheck(check, failure);
                return;
            }
            check->unlocked.append(definition);
            checkFrom(check, index + 1);
        });
    };
    // The cache is keyed by the measure, so review_50 and review_200 reuse the total read for
    // review_10 instead of passing over every word again.
    if (const auto known = check->measured.constFind(int(measure)); known != check->measured.cend()) {
        compare(*known);
        return;
    }
    whenFinished(currentValue(definition), this, [this, check, measure, compare](QFuture<double> measured) {
        if (const auto failure = futureFailure(measured)) {
            finishCheck(check, failure);
            return;
        }
        // Accuracy is left out of the cache because its value depends on each achievement's
        // minSample.
        if (sharedByItsAchievements(measure))
            check->measured.insert(int(measure), measured.result());
        compare(measured.result());
    });
}

void AchievementService::finishCheck(const std::shared_ptr<Check> &check, const std::exception_ptr &failure)
{
    if (failure) {
        failPromise(*check->promise, failure);
    } else {
        check->promise->addResult(check->unlocked);
        check->promise->finish();
    }
    // The front is popped only after its promise is resolved, and a failed check still lets the
    // queued checks run.
    m_checks.pop_front();
    if (!m_checks.empty())
        startNextCheck();
}

QFuture<QList<AchievementStatus>> AchievementService::getAllWithStatus()
{
    // This is not queued with the checks; it starts at once.
    auto promise = std::make_shared<QPromise<QList<AchievementStatus>>>();
    promise->start();
    statusFrom(promise, std::make_shared<QList<AchievementStatus>>(), 0);
    return promise->future();
}

void AchievementService::statusFrom(const std::shared_ptr<QPromise<QList<AchievementStatus>>> &promise,
                                    const std::shared_ptr<QList<AchievementStatus>> &done, qsizetype index)
{
    const QList<AchievementDefinition> &all = AchievementDefinition::all();
    while (index < all.size() && m_unlocked.contains(all.at(index).id)) {
        // Unlocked entries get a progress of 1.0 without being measured.
        done->append({all.at(index), true, 1.0});
        ++index;
    }
    if (index >= all.size()) {
        promise->addResult(*done);
        promise->finish();
        return;
    }
    const AchievementDefinition definition = all.at(index);
    // Every locked definition is measured afresh, without any cache, one after another.
    thenStep(getProgress(definition), this, promise, [this, promise, done, index, definition](double progress) {
        done->append({definition, false, progress});
        statusFrom(promise, done, index + 1);
    });
}
