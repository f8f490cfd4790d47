#pragma once

#include <QtGlobal>

// The backend's clock as this machine reckons it: the local clock moved by
// the offset learned from the backend's replies (their Date header). Local
// changes of the records that sync are stamped with it, so an installation
// whose clock is wrong still orders its changes rightly against another's.
// The offset is kept in the preferences, so it holds from the first change
// after a start, and it is bounded: a reply cannot move the stamps by more
// than maxOffsetMs, and a clock further off is corrected by that much only.
namespace ServerTime {

inline constexpr qint64 maxOffsetMs = 3LL * 24 * 3600 * 1000;
// A reading closer than this to the kept offset leaves it alone: the Date
// header has whole seconds, and the reply took some time to arrive.
inline constexpr qint64 toleranceMs = 2000;

// The kept offset, bounded; 0 while the preferences are closed.
qint64 offsetMs();
// Clock::current().nowMs() + offsetMs().
qint64 nowMs();
// The backend's clock read `serverMs` when this one read `localMs`: keeps
// the new offset (bounded, with a console line when it had to be) when it
// differs from the kept one by more than the tolerance. True when it did.
bool learn(qint64 serverMs, qint64 localMs);

} // namespace ServerTime
