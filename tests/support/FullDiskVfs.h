#pragma once

// Stands for a disk that fills up under the app's databases: while it is
// full, every write SQLite makes to a file (the database, its write-ahead
// log, a journal) fails with SQLITE_FULL, as on a real full disk, and the
// statement that wrote ("COMMIT") reports "database or disk is full". Reads
// go on, unless they need the write-ahead log's index file made or grown:
// that fails as the unix layer tells it, SQLITE_IOERR_SHMSIZE with the
// system's ENOSPC. Installed as SQLite's default file layer for the fixture's life, so
// only databases opened after it is made use it; the default layer comes back
// when it goes.
class FullDiskVfs
{
public:
    FullDiskVfs();
    ~FullDiskVfs();
    FullDiskVfs(const FullDiskVfs &) = delete;
    FullDiskVfs &operator=(const FullDiskVfs &) = delete;

    void fill();
    // The space came back.
    void free();
    bool isFull() const;
    // Writes refused since the disk filled.
    int refusedWrites() const;
};
