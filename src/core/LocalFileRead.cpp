#include "core/LocalFileRead.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace LocalFileRead {

namespace {

Result refused(const QString &why, Refusal refusal = Refusal::Unreadable)
{
    Result result;
    result.error = why;
    result.refusal = refusal;
    return result;
}

QString tooLarge(qint64 maxBytes)
{
    return QStringLiteral("larger than %1 bytes").arg(maxBytes);
}

// Reads at most `maxBytes` + 1 from an open regular file: a file that grew
// past the cap since it was measured is refused too.
Result readCapped(QFile &file, qint64 maxBytes)
{
    Result result;
    result.bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return refused(file.errorString());
    if (result.bytes.size() > maxBytes)
        return refused(tooLarge(maxBytes), Refusal::TooLarge);
    return result;
}

} // namespace

Result readRegular(const QString &path, qint64 maxBytes)
{
#ifdef Q_OS_UNIX
    // Non-blocking, so a pipe without a writer does not hold the open; the
    // type is then checked on what was actually opened.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return refused(QString::fromLocal8Bit(std::strerror(error)),
                       error == ENOENT || error == ENOTDIR ? Refusal::Missing : Refusal::Unreadable);
    }
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return refused(QStringLiteral("not a regular file"), Refusal::NotRegular);
    }
    if (status.st_size > maxBytes) {
        ::close(fd);
        return refused(tooLarge(maxBytes), Refusal::TooLarge);
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refused(file.errorString());
    }
    return readCapped(file, maxBytes);
#else
    const QFileInfo info(path);
    if (!info.exists())
        return refused(QStringLiteral("no such file"), Refusal::Missing);
    if (!info.isFile())
        return refused(QStringLiteral("not a regular file"), Refusal::NotRegular);
    if (info.size() > maxBytes)
        return refused(tooLarge(maxBytes), Refusal::TooLarge);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(file.errorString());
    return readCapped(file, maxBytes);
#endif
}

} // namespace LocalFileRead
