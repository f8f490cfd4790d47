#include "core/ServerTime.h"

#include "core/Clock.h"
#include "core/Preferences.h"

#include <QDebug>
#include <QHash>
#include <QMutex>
#include <QUuid>

#include <algorithm>
#include <cstdlib>

namespace ServerTime {

namespace {

// Readings before this are no clock of a live server.
constexpr qint64 earliestReadingMs = 946684800000; // 2000-01-01
// Without a Date, how far the copy's newest change may lie from this clock
// and still be followed.
constexpr qint64 copyReachMs = 30LL * 24 * 3600 * 1000;

// What one run knows about the backend's clock: stamps are base + the
// monotonic time.
struct Run
{
    QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    qint64 baseMs = 0;
    bool anchored = false;
    // Anchored by a reply's Date, not by a copy's change times.
    bool dated = false;
    // A reading that disagreed, waiting for a second one.
    std::optional<qint64> heldBaseMs;
};

QMutex &runLock()
{
    static QMutex lock;
    return lock;
}

// One run per preferences file: each profile learns its own reading.
QHash<QString, Run> &runs()
{
    static QHash<QString, Run> all;
    return all;
}

QString profileKey()
{
    return Preferences::isOpen() ? Preferences::instance().path() : QString();
}

// The run of the open profile; begun by the wall clock and the kept offset.
Run &currentRun()
{
    QHash<QString, Run> &all = runs();
    const QString key = profileKey();
    auto found = all.find(key);
    if (found == all.end()) {
        Run run;
        const Clock &clock = Clock::current();
        run.baseMs = clock.nowMs() + offsetMs() - clock.monotonicMs();
        found = all.insert(key, run);
    }
    return *found;
}

bool everLearned()
{
    return Preferences::isOpen() && Preferences::instance().contains(PrefKeys::serverClockOffsetMs);
}

// Keeps `serverMs` as a time the backend's clock has passed, unless a later
// one is kept.
void notePassed(qint64 serverMs)
{
    if (Preferences::isOpen() && serverMs > Preferences::instance().get(PrefKeys::serverClockPassedMs))
        Preferences::instance().set(PrefKeys::serverClockPassedMs, serverMs);
}

} // namespace

qint64 offsetMs()
{
    if (!Preferences::isOpen())
        return 0;
    // Bounded on reading too: the file may have been edited by hand.
    return std::clamp(Preferences::instance().get(PrefKeys::serverClockOffsetMs), -maxOffsetMs, maxOffsetMs);
}

qint64 nowMs()
{
    const QMutexLocker locker(&runLock());
    return currentRun().baseMs + Clock::current().monotonicMs();
}

bool anchored()
{
    const QMutexLocker locker(&runLock());
    return currentRun().anchored;
}

qint64 boundingPresentMs()
{
    const QMutexLocker locker(&runLock());
    const Run &run = currentRun();
    const qint64 estimate = run.baseMs + Clock::current().monotonicMs();
    if (run.anchored) {
        notePassed(estimate);
        return estimate;
    }
    if (!Preferences::isOpen())
        return estimate;
    // A kept time past the estimate by more than the longest offset is no
    // reading of this backend: the file was edited by hand.
    const qint64 passed = Preferences::instance().get(PrefKeys::serverClockPassedMs);
    return passed - estimate > maxOffsetMs ? estimate : std::max(estimate, passed);
}

Stamp stamp()
{
    const QMutexLocker locker(&runLock());
    const Run &run = currentRun();
    const Clock &clock = Clock::current();
    Stamp made;
    made.monotonicMs = clock.monotonicMs();
    made.ms = run.baseMs + made.monotonicMs;
    made.provisional = !run.anchored;
    made.run = run.id;
    made.wallOffsetMs = made.ms - clock.nowMs();
    return made;
}

qint64 stampMs()
{
    return stamp().ms;
}

std::optional<Settlement> learn(const Reading &reading)
{
    const QMutexLocker locker(&runLock());
    if (reading.serverMs < earliestReadingMs || std::abs(reading.serverMs - reading.wallMs) > maxOffsetMs) {
        qWarning().noquote() << "server time: a reply dated" << reading.serverMs / 1000
                             << "s since 1970 is no clock reading; ignored";
        return std::nullopt;
    }
    Run &run = currentRun();
    const qint64 measuredBase = reading.serverMs - reading.monotonicMs;
    const bool agrees = std::abs(measuredBase - run.baseMs) <= toleranceMs;
    const bool confirmed = run.heldBaseMs && std::abs(measuredBase - *run.heldBaseMs) <= toleranceMs;
    if (!agrees && !confirmed && (run.anchored || everLearned())) {
        qWarning().noquote() << "server time: a reply's Date is" << (measuredBase - run.baseMs) / 1000
                             << "s off this installation's reading; held until another reply agrees";
        run.heldBaseMs = measuredBase;
        return std::nullopt;
    }
    run.heldBaseMs.reset();
    notePassed(reading.serverMs);
    const bool wasAnchored = run.anchored;
    // A reading that agrees leaves an accepted base alone: stamps never step back.
    if (!(wasAnchored && agrees))
        run.baseMs = measuredBase;
    run.anchored = true;
    run.dated = true;
    const qint64 wallOffset = reading.serverMs - reading.wallMs;
    if (Preferences::isOpen() && (!everLearned() || offsetMs() != wallOffset)) {
        if (!agrees)
            qInfo().noquote() << "server time: this clock is" << wallOffset / 1000 << "s off the backend's";
        Preferences::instance().set(PrefKeys::serverClockOffsetMs, wallOffset);
    }
    if (wasAnchored)
        return std::nullopt;
    return Settlement{run.id, reading.serverMs, reading.monotonicMs, wallOffset};
}

std::optional<Settlement> learnWithoutDate(qint64 newestSeenMs, qint64 monotonicMs, qint64 wallMs)
{
    const QMutexLocker locker(&runLock());
    Run &run = currentRun();
    if (run.dated)
        return std::nullopt;
    const qint64 estimate = run.baseMs + monotonicMs;
    // A change time further off than a month is no clock's error to follow.
    const bool reachable = newestSeenMs >= earliestReadingMs && std::abs(newestSeenMs - estimate) <= copyReachMs;
    // The first copy ever calibrates; after that a copy only moves this clock
    // forward, so an edit made here after a download is later than every
    // change that download brought.
    const bool follow = reachable && (!everLearned() || newestSeenMs > estimate);
    const qint64 reading = follow ? newestSeenMs : estimate;
    if (std::abs(reading - estimate) > toleranceMs)
        qWarning().noquote() << "server time: no Date from the backend; stamping by the newest change on the server,"
                             << (reading - estimate) / 1000 << "s off this clock";
    if (Preferences::isOpen() && (follow || !everLearned()))
        Preferences::instance().set(PrefKeys::serverClockOffsetMs, reading - wallMs);
    run.baseMs = reading - monotonicMs;
    // A Date held for confirmation stays held: a copy's change times are no
    // second reading of the clock.
    if (run.anchored)
        return std::nullopt;
    run.anchored = true;
    run.heldBaseMs.reset();
    return Settlement{run.id, reading, monotonicMs, reading - wallMs};
}

qint64 settled(const Settlement &settlement, qint64 stampMs, const QString &run, qint64 monotonicMs,
               qint64 wallOffsetMs)
{
    if (run == settlement.run)
        return settlement.serverMs - (settlement.monotonicMs - monotonicMs);
    return stampMs + std::clamp(settlement.wallOffsetMs - wallOffsetMs, -2 * maxOffsetMs, 2 * maxOffsetMs);
}

void endRun()
{
    const QMutexLocker locker(&runLock());
    runs().remove(profileKey());
}

} // namespace ServerTime
