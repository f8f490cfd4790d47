/*
 * Wraps SQLite's default VFS in a layer that can act out a full disk. While the flag is set, every
 * file write answers SQLITE_FULL, and a shared-memory map that would have to grow answers
 * SQLITE_IOERR_SHMSIZE with errno set to ENOSPC; each such refusal is counted. Every other call
 * goes straight to the real layer. The state lives in file-scope statics, so all FullDiskVfs
 * objects share one flag and one count. The constructor makes the shim the default VFS, fill() and
 * free() turn the full disk on and off, and the destructor makes the real layer the default again.
 */
#include "support/FullDiskVfs.h"

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {
// Atomics, because SQLite may call the shim from any thread that holds a connection.
std::atomic<bool> s_full{false};
std::atomic<int> s_refused{0};
// The VFS that was the default when prepare() first ran. Every call that is not refused is
// forwarded to it.
sqlite3_vfs *s_real = nullptr;
sqlite3_vfs s_vfs{};
sqlite3_io_methods s_methods{};

// Our file: SQLite's own file record of the real layer follows it.
struct ShimFile
{
    // `base` must come first so that SQLite's sqlite3_file pointer can be cast to ShimFile. The
    // real layer's own file record sits right after this struct, in the extra space that szOsFile
    // asks for.
    sqlite3_file base;
    sqlite3_file *real;
};

sqlite3_file *realOf(sqlite3_file *file)
{
    return reinterpret_cast<ShimFile *>(file)->real;
}

int shimClose(sqlite3_file *file)
{
    sqlite3_file *real = realOf(file);
    // A file whose real open left no methods behind has nothing to close and reports success.
    const int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    return rc;
}
int shimRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xRead(real, buffer, amount, offset);
}
int shimWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    // While the disk is full, every write is refused, whatever the file (database, journal or
    // WAL), and each refusal is counted.
    if (s_full.load()) {
        ++s_refused;
        return SQLITE_FULL;
    }
    sqlite3_file *real = realOf(file);
    return real->pMethods->xWrite(real, buffer, amount, offset);
}
int shimTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xTruncate(real, size);
}
int shimSync(sqlite3_file *file, int flags)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xSync(real, flags);
}
int shimFileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xFileSize(real, size);
}
int shimLock(sqlite3_file *file, int level)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xLock(real, level);
}
int shimUnlock(sqlite3_file *file, int level)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xUnlock(real, level);
}
int shimCheckReservedLock(sqlite3_file *file, int *out)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xCheckReservedLock(real, out);
}
int shimFileControl(sqlite3_file *file, int op, void *arg)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xFileControl(real, op, arg);
}
int shimSectorSize(sqlite3_file *file)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xSectorSize(real);
}
int shimDeviceCharacteristics(sqlite3_file *file)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xDeviceCharacteristics(real);
}
int shimShmMap(sqlite3_file *file, int page, int size, int extend, void volatile **out)
{
    sqlite3_file *real = realOf(file);
    // A disk that is not full, or a map that does not ask to grow, is passed straight through.
    if (!s_full.load() || !extend)
        return real->pMethods->xShmMap(real, page, size, extend, out);
    // The shared-memory file grows by writing to it: on a full disk the
    // system says ENOSPC and the unix layer reports SQLITE_IOERR_SHMSIZE, as
    // a start on a full disk meets it (the database opens, its first read
    // needs the index file).
    const int rc = real->pMethods->xShmMap(real, page, size, 0, out);
    if (rc != SQLITE_OK || *out)
        return rc;
    ++s_refused;
    // errno is set so that code reading the system error afterwards sees ENOSPC.
    errno = ENOSPC;
    return SQLITE_IOERR_SHMSIZE;
}
int shimShmLock(sqlite3_file *file, int offset, int n, int flags)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xShmLock(real, offset, n, flags);
}
void shimShmBarrier(sqlite3_file *file)
{
    sqlite3_file *real = realOf(file);
    real->pMethods->xShmBarrier(real);
}
int shimShmUnmap(sqlite3_file *file, int deleteFlag)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xShmUnmap(real, deleteFlag);
}
int shimFetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **out)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xFetch(real, offset, amount, out);
}
int shimUnfetch(sqlite3_file *file, sqlite3_int64 offset, void *page)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xUnfetch(real, offset, page);
}

int shimOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *shim = reinterpret_cast<ShimFile *>(file);
    // `shim + 1` is the first byte after ShimFile, inside the space SQLite allocated from
    // szOsFile.
    shim->real = reinterpret_cast<sqlite3_file *>(shim + 1);
    // The real layer gets a zeroed record, as SQLite gives a VFS before xOpen.
    std::memset(shim->real, 0, static_cast<size_t>(s_real->szOsFile));
    const int rc = s_real->xOpen(s_real, name, shim->real, flags, outFlags);
    // SQLite calls xClose only on a file whose methods are set.
    shim->base.pMethods = shim->real->pMethods ? &s_methods : nullptr;
    return rc;
}
int shimDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    return s_real->xDelete(s_real, name, syncDir);
}
int shimAccess(sqlite3_vfs *, const char *name, int flags, int *out)
{
    return s_real->xAccess(s_real, name, flags, out);
}
int shimFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return s_real->xFullPathname(s_real, name, size, out);
}
void *shimDlOpen(sqlite3_vfs *, const char *name)
{
    return s_real->xDlOpen(s_real, name);
}
void shimDlError(sqlite3_vfs *, int size, char *out)
{
    s_real->xDlError(s_real, size, out);
}
void (*shimDlSym(sqlite3_vfs *, void *handle, const char *symbol))(void)
{
    return s_real->xDlSym(s_real, handle, symbol);
}
void shimDlClose(sqlite3_vfs *, void *handle)
{
    s_real->xDlClose(s_real, handle);
}
int shimRandomness(sqlite3_vfs *, int size, char *out)
{
    return s_real->xRandomness(s_real, size, out);
}
int shimSleep(sqlite3_vfs *, int micros)
{
    return s_real->xSleep(s_real, micros);
}
int shimCurrentTime(sqlite3_vfs *, double *out)
{
    return s_real->xCurrentTime(s_real, out);
}
int shimGetLastError(sqlite3_vfs *, int size, char *out)
{
    // What the system said last: no room, while the disk is full.
    if (s_full.load())
        return ENOSPC;
    // Forwarded only when the real layer has this method; otherwise 0.
    return s_real->xGetLastError ? s_real->xGetLastError(s_real, size, out) : 0;
}
int shimCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *out)
{
    return s_real->xCurrentTimeInt64(s_real, out);
}

void prepare()
{
    // Runs only once. A later construction happens while the shim is already the default, and the
    // guard keeps s_real from ever pointing at the shim.
    if (s_real)
        return;
    sqlite3_initialize();
    s_real = sqlite3_vfs_find(nullptr);
    // Version 3 tells SQLite that the shared-memory and fetch methods are present.
    s_methods.iVersion = 3;
    s_methods.xClose = shimClose;
    s_methods.xRead = shimRead;
    s_methods.xWrite = shimWrite;
    s_methods.xTruncate = shimTruncate;
    s_methods.xSync = shimSync;
    s_methods.xFileSize = shimFileSize;
    s_methods.xLock = shimLock;
    s_methods.xUnlock = shimUnlock;
    s_methods.xCheckReservedLock = shimCheckReservedLock;
    s_methods.xFileControl = shimFileControl;
    s_methods.xSectorSize = shimSectorSize;
    s_methods.xDeviceCharacteristics = shimDeviceCharacteristics;
    s_methods.xShmMap = shimShmMap;
    s_methods.xShmLock = shimShmLock;
    s_methods.xShmBarrier = shimShmBarrier;
    s_methods.xShmUnmap = shimShmUnmap;
    s_methods.xFetch = shimFetch;
    s_methods.xUnfetch = shimUnfetch;

    // Version 2 covers xCurrentTimeInt64 and has no system-call override slots.
    s_vfs.iVersion = 2;
    // SQLite allocates this many bytes for each file, enough for the shim's record and the real
    // layer's after it.
    s_vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + s_real->szOsFile;
    s_vfs.mxPathname = s_real->mxPathname;
    s_vfs.zName = "korvane_full_disk";
    s_vfs.xOpen = shimOpen;
    s_vfs.xDelete = shimDelete;
    s_vfs.xAccess = shimAccess;
    s_vfs.xFullPathname = shimFullPathname;
    s_vfs.xDlOpen = shimDlOpen;
    s_vfs.xDlError = shimDlError;
    s_vfs.xDlSym = shimDlSym;
    s_vfs.xDlClose = shimDlClose;
    s_vfs.xRandomness = shimRandomness;
    s_vfs.xSleep = shimSleep;
    s_vfs.xCurrentTime = shimCurrentTime;
    s_vfs.xGetLastError = shimGetLastError;
    s_vfs.xCurrentTimeInt64 = shimCurrentTimeInt64;
}
} // namespace

FullDiskVfs::FullDiskVfs()
{
    prepare();
    // Each new instance starts with the disk not full and the count at zero.
    s_full = false;
    s_refused = 0;
    // The final argument 1 makes the shim the default, so new connections opened without a VFS
    // name go through it.
    sqlite3_vfs_register(&s_vfs, 1);
}

FullDiskVfs::~FullDiskVfs()
{
    // New connections after this get the real layer again.
    s_full = false;
    // Connections still open on it keep working (the layer itself stays);
    // new ones get the real layer again.
    sqlite3_vfs_register(s_real, 1);
}

void FullDiskVfs::fill()
{
    // The count is reset, so refusedWrites() counts only refusals since this fill.
    s_refused = 0;
    s_full = true;
}

void FullDiskVfs::free()
{
    // The count is kept, so a test can still read it after freeing the disk.
    s_full = false;
}

bool FullDiskVfs::isFull() const
{
    return s_full.load();
}

int FullDiskVfs::refusedWrites() const
{
    // Counts both refused writes and refused shared-memory growth.
    return s_refused.load();
}
