#pragma once

#include <QtGlobal>

#include <optional>

// The backend's clock as this machine reckons it: the local clock moved by
// the offset learned from the backend's replies (their Date header). Local
// changes of the records that sync are stamped with it, so an installation
// whose clock is wrong, by hours or by days, still orders its changes rightly
// against another's. The offset is kept in the preferences, so it holds from
// the first change after a start, and the whole offset applies however far
// the clock is off (maxOffsetMs only keeps a hand-edited file from making
// nonsense of the arithmetic).
//
// A change stamped before the offset was known, or after this clock was set
// to another time, carries this clock's error. So the stamps handed out
// since the offset was last learned or confirmed are remembered as a window
// (kept in the preferences too, so it holds across starts); when a reply
// shows another offset, learn() says which stamps to move and by how much.
namespace ServerTime {

inline constexpr qint64 maxOffsetMs = 100LL * 365 * 24 * 3600 * 1000;
// A reading closer than this to the kept offset leaves it alone: the Date
// header has whole seconds, and the reply took some time to arrive.
inline constexpr qint64 toleranceMs = 2000;
// The window's upper end is written at most once a minute (a write of the
// preferences file per change would cost the interface thread); the window
// reaches this far past it.
inline constexpr qint64 windowSlackMs = 60 * 1000;

// The kept offset, bounded; 0 while the preferences are closed.
qint64 offsetMs();
// Clock::current().nowMs() + offsetMs().
qint64 nowMs();
// nowMs(), for stamping a local change: the stamp joins the window of
// stamps made under the kept offset.
qint64 stampMs();

// Stamps made here under the offset a reply has just replaced.
struct Rebase
{
    // The new offset minus the old: what to add to those stamps.
    qint64 shiftMs = 0;
    // The stamps handed out under the old offset since it was last learned
    // or confirmed lie within [fromMs, toMs]; none when there were none.
    std::optional<qint64> fromMs;
    std::optional<qint64> toMs;
};

// The backend's clock read `serverMs` when this one read `localMs`. A reading
// within the tolerance of the kept offset confirms it (the window starts
// afresh); otherwise the new offset is kept (with a console line) and the
// stamps to move are returned.
std::optional<Rebase> learn(qint64 serverMs, qint64 localMs);

} // namespace ServerTime
