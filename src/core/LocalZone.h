#pragma once

// The process's local time zone, named once at start-up.
namespace LocalZone {

// With TZ unset, the C library looks at /etc/localtime again (a stat of the
// file) for every local date it works out, and Qt works one out for each
// local QDateTime it makes: a few microseconds each, on every word row read.
// Naming the same file in TZ (":/etc/localtime", which Qt reads as the
// system zone) lets the library keep the rules it read. The zone is the same;
// only a change of the system's zone while the app runs is seen at the next
// start instead. Does nothing when TZ is set or the file is missing (and
// outside Linux); returns whether it set TZ. Call first thing in main,
// before any thread starts and before any time is worked out.
bool pinSystemZone();

} // namespace LocalZone
