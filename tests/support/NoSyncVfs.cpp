#include "support/NoSyncVfs.h"

#include <QtGlobal>

#include <sqlite3.h>

#include <list>
#include <mutex>

namespace {

sqlite3_vfs *s_real = nullptr;
sqlite3_vfs s_vfs{};

// A copy of one of the real layer's method tables (it has one per locking
// style) whose sync does nothing. The file stays the real layer's own file.
struct Methods
{
    const sqlite3_io_methods *real;
    sqlite3_io_methods withoutSync;
};
std::mutex s_lock;
// A list: its entries stay where they are while it grows.
std::list<Methods> s_methods;

int skipSync(sqlite3_file *, int)
{
    return SQLITE_OK;
}

const sqlite3_io_methods *withoutSync(const sqlite3_io_methods *real)
{
    const std::lock_guard<std::mutex> locked(s_lock);
    for (const Methods &methods : s_methods) {
        if (methods.real == real)
            return &methods.withoutSync;
    }
    Methods &added = s_methods.emplace_back(Methods{real, *real});
    added.withoutSync.xSync = skipSync;
    return &added.withoutSync;
}

int openFile(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    const int rc = s_real->xOpen(s_real, name, file, flags, outFlags);
    // A failed open leaves no methods, and SQLite then closes nothing.
    if (file->pMethods)
        file->pMethods = withoutSync(file->pMethods);
    return rc;
}

} // namespace

void NoSyncVfs::install()
{
    if (s_real || qEnvironmentVariableIntValue("KORVANE_TEST_DISK_SYNC") == 1)
        return;
    sqlite3_initialize();
    s_real = sqlite3_vfs_find(nullptr);
    if (!s_real)
        return;
    s_vfs = *s_real;
    s_vfs.pNext = nullptr;
    s_vfs.zName = "korvane_no_sync";
    s_vfs.xOpen = openFile;
    sqlite3_vfs_register(&s_vfs, 1);
}
