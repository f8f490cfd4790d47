#pragma once

// Things that sit under a file's expected name in a folder the app reads and
// are no plain file: a pipe nobody writes to (an open for reading waits for a
// writer for ever), a link to an endless device and a folder. For the tests
// of each reader of such folders; a reader that hangs must be caught by a
// bounded wait, so `releasePipe` lets a stuck reader go after it, and
// `AddressSpaceCap` turns an endless read into a failed allocation instead
// of a machine out of memory.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace HostileFiles {

enum class Kind { Pipe, LinkToZero, Folder };

struct Case
{
    const char *name;
    Kind kind;
};

inline const Case kCases[] = {
    {"Pipe", Kind::Pipe},
    {"LinkToZero", Kind::LinkToZero},
    {"Folder", Kind::Folder},
};

// Puts `kind` at `path` (its folder is created); false when it could not.
inline bool make(Kind kind, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    switch (kind) {
    case Kind::Pipe:
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    case Kind::LinkToZero:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    case Kind::Folder:
        return QDir().mkpath(path);
    }
    return false;
}

// A reader stuck opening the pipe at `path` gets a writer that goes at once,
// so it reads an end of file and the test run goes on.
inline void releasePipe(const QString &path)
{
    const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0)
        ::close(writer);
}

// While it lives, the process may map at most `extraBytes` more than it has
// mapped now: an endless read fails its allocation instead of taking the
// machine's memory.
class AddressSpaceCap
{
public:
    explicit AddressSpaceCap(rlim_t extraBytes)
    {
        m_active = ::getrlimit(RLIMIT_AS, &m_previous) == 0;
        if (!m_active)
            return;
        rlimit capped = m_previous;
        capped.rlim_cur = mappedBytes() + extraBytes;
        if (m_previous.rlim_max != RLIM_INFINITY && capped.rlim_cur > m_previous.rlim_max)
            capped.rlim_cur = m_previous.rlim_max;
        m_active = ::setrlimit(RLIMIT_AS, &capped) == 0;
    }
    ~AddressSpaceCap()
    {
        if (m_active)
            ::setrlimit(RLIMIT_AS, &m_previous);
    }
    AddressSpaceCap(const AddressSpaceCap &) = delete;
    AddressSpaceCap &operator=(const AddressSpaceCap &) = delete;

private:
    static rlim_t mappedBytes()
    {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmSize:", 0) == 0)
                return rlim_t(std::stoull(line.substr(7))) * 1024;
        }
        return 0;
    }

    rlimit m_previous{};
    bool m_active = false;
};

} // namespace HostileFiles
