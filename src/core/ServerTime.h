#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The backend's clock as this installation reckons it, for stamping the
// changes that sync. Within a run, a stamp is the last accepted reading of
// the backend's clock (a reply's Date header) plus the monotonic time since
// it, so setting the wall clock, by hand or by the network time service,
// moves no stamp. Before this run's first accepted reading, a stamp is the
// wall clock plus the offset kept in the preferences (learned in an earlier
// run), plus the monotonic time since the run began; such a stamp is
// provisional: its writer marks it on its own row (WordJobs::markProvisional),
// and the first accepted reading settles every mark in one transaction
// (WordSyncMerge::settleProvisionalStamps).
//
// A reading is evidence, not truth: one that disagrees with the estimate by
// more than the tolerance is held, and changes nothing until a second reply
// agrees with it (a caching proxy or one server node with a wrong clock).
// The first reading a profile ever gets has nothing to disagree with and is
// taken.
namespace ServerTime {

inline constexpr qint64 maxOffsetMs = 100LL * 365 * 24 * 3600 * 1000;
// A reading this close to the estimate agrees with it: the Date header has
// whole seconds, and the reply took some time to arrive.
inline constexpr qint64 toleranceMs = 5000;

// The kept offset of the backend's clock to the wall clock, bounded; 0 while
// the preferences are closed or none was ever learned.
qint64 offsetMs();
// The estimate of the backend's clock now.
qint64 nowMs();
// This run has accepted a reading: stamps are not provisional.
bool anchored();

// The present that no change time may pass before it goes up (see
// WordSyncMerge::boundChangeTimes). Once this run accepted a reading, the
// estimate; it is kept as a time the backend's clock has passed. Before, the
// estimate may lag (the wall clock set back since the last run): the later
// of it and the latest time the backend's clock is known to have passed, so
// a time an earlier run stamped by the backend's clock is not brought back.
qint64 boundingPresentMs();

// A stamp for a local change, and what settling it later needs.
struct Stamp
{
    qint64 ms = 0;
    bool provisional = false;
    // The run it was made in, the monotonic time then, and its offset to the
    // wall clock then.
    QString run;
    qint64 monotonicMs = 0;
    qint64 wallOffsetMs = 0;
};
Stamp stamp();
qint64 stampMs();

// One reading: the backend's clock read `serverMs` when the monotonic clock
// read `monotonicMs` and the wall clock `wallMs`.
struct Reading
{
    qint64 serverMs = 0;
    qint64 monotonicMs = 0;
    qint64 wallMs = 0;
};

// What the first accepted reading of a run says about the provisional stamps.
struct Settlement
{
    QString run;
    qint64 serverMs = 0;
    qint64 monotonicMs = 0;
    // serverMs minus the wall clock at the reading.
    qint64 wallOffsetMs = 0;
};

// Weighs a reading (see above). Returns the settlement when this run has just
// accepted its first reading; the accepted offset is kept in the preferences.
std::optional<Settlement> learn(const Reading &reading);

// A download without a Date header, whose copy showed `newestSeenMs` as its
// newest change time (0 for none). The run's first such reply stands in for
// a reading. The profile's first ever one calibrates: the copy's newest
// change (when within a month of this clock) is taken as now, and that
// offset is kept, so every installation stamps on the copy's clock and a
// clock days off wins nothing for days. Every later copy whose newest change
// lies ahead of this clock moves it forward to that change, never back, so
// an edit made after a download is later than all it brought (see the
// README's sync section). Once this run accepted a Date, nothing changes.
std::optional<Settlement> learnWithoutDate(qint64 newestSeenMs, qint64 monotonicMs, qint64 wallMs);

// Where a provisional stamp belongs by a settlement: by the monotonic time
// when it was made in the same run, else by the wall clock's offset.
qint64 settled(const Settlement &settlement, qint64 stampMs, const QString &run, qint64 monotonicMs,
               qint64 wallOffsetMs);

// The run ends here, as at an exit: the next use begins a new one (tests
// start an installation again with it).
void endRun();

} // namespace ServerTime
