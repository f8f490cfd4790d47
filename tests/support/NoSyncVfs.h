#pragma once

// The tests' SQLite file layer: the system's own, except that a sync (the
// fsync SQLite asks for at each commit, and for the folder of a journal it
// made) returns at once. The tests check what the app asks of SQLite (its
// "PRAGMA synchronous" levels among it), never what survives a power cut; on
// a busy disk each of those waits took up to a quarter of a second, and a
// page test that imports its fixtures made hundreds of them. Installed by the
// test executables' main as SQLite's default layer, before any database
// opens. KORVANE_TEST_DISK_SYNC=1 in the environment keeps the syncs.
namespace NoSyncVfs {

void install();

} // namespace NoSyncVfs
