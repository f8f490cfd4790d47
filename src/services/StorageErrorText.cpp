#include "services/StorageErrorText.h"

#include "data/Database.h"
#include "services/ErrorText.h"

#include <QDir>
#include <QFileInfo>
#include <QUnhandledException>

#include <sqlite3.h>

#include <cerrno>

namespace {
const SqlError *asSqlError(const std::exception &error)
{
    return dynamic_cast<const SqlError *>(&error);
}

struct Codes
{
    int sqlite = 0;
    int system = 0;
};

// The SQLite code a failure carries, and the system's error number behind
// it; 0 when it is no database error.
Codes sqliteCodes(const std::exception_ptr &error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const QUnhandledException &wrapper) {
        return sqliteCodes(wrapper.exception());
    } catch (const std::exception &failure) {
        if (const SqlError *sql = asSqlError(failure))
            return {sql->code(), sql->systemErrno()};
    } catch (...) {
    }
    return {};
}

// A disk access that failed says more by the system's reason than by
// SQLite's code: a full disk often arrives as an I/O error (the index file
// of the write-ahead log that cannot grow).
QString causeForSystemErrno(int sqliteCode, int systemErrno)
{
    const int primary = sqliteCode & 0xff;
    if (primary != SQLITE_IOERR && primary != SQLITE_CANTOPEN)
        return {};
    switch (systemErrno) {
    case ENOSPC:
    case EDQUOT:
        return storageCauseForCode(SQLITE_FULL);
    case EACCES:
    case EPERM:
    case EROFS:
        return storageCauseForCode(SQLITE_READONLY);
    default:
        return {};
    }
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}
} // namespace

QString storageCauseForCode(int sqliteCode)
{
    switch (sqliteCode & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("磁盘空间不足");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("数据文件只读，无法写入");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据文件正被其他程序占用");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("数据文件已损坏");
    case SQLITE_IOERR:
        return QStringLiteral("读写磁盘出错");
    case SQLITE_CANTOPEN:
        return QStringLiteral("无法打开数据文件");
    case SQLITE_NOMEM:
        return QStringLiteral("内存不足");
    default:
        return {};
    }
}

QString storageFailureCause(const std::exception_ptr &error)
{
    const Codes codes = sqliteCodes(error);
    QString cause = causeForSystemErrno(codes.sqlite, codes.system);
    if (cause.isEmpty())
        cause = storageCauseForCode(codes.sqlite);
    if (!cause.isEmpty())
        return cause;
    const QString text = describeError(error);
    return text.isEmpty() ? QStringLiteral("未知错误") : text;
}

QString startupFailureText(const std::exception_ptr &error, const QString &folder, const QString &database)
{
    const QFileInfo folderInfo(folder);
    if (folderInfo.exists() && !folderInfo.isDir())
        return QStringLiteral("数据文件夹不可用：%1 是一个文件，不是文件夹").arg(native(folder));
    if (!folderInfo.exists())
        return QStringLiteral("无法创建数据文件夹：%1").arg(native(folder));
    if (QFileInfo(database).isDir())
        return QStringLiteral("无法打开词库数据库：%1 是一个文件夹，不是文件").arg(native(database));
    // SQLite tells a folder it may not write in as a file it cannot open (it
    // makes the write-ahead log's files beside the database): the permission
    // is the cause the learner can act on.
    const QFileInfo databaseInfo(database);
    if (!folderInfo.isWritable())
        return QStringLiteral("无法打开词库数据库：没有写入权限（%1）").arg(native(folder));
    if (databaseInfo.exists() && !databaseInfo.isWritable())
        return QStringLiteral("无法打开词库数据库：没有写入权限（%1）").arg(native(database));
    return QStringLiteral("无法打开词库数据库（%1）：%2").arg(storageFailureCause(error), native(database));
}

QString bookImportFailureCause(const std::exception_ptr &error)
{
    if (sqliteCodes(error).sqlite != 0)
        return storageFailureCause(error);
    return QStringLiteral("词书文件无法读取");
}
