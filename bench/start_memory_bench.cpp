// Memory of the real executable as a user starts it: the first start on an
// empty profile (every book imported, then the search indexes built), and a
// later start on a full store once its start-up checks have run. Each start
// runs until its work is done and the process has been quiet for a few
// seconds; then its peak (VmHWM) and idle (VmRSS) resident memory are read
// from /proc and the process is ended.
//
// The second start uses a copy of KORVANE_BENCH_STORE when it is given,
// otherwise the profile the first start filled. KORVANE_BENCH_SKIP_FIRST=1
// skips the first start (it takes a minute or more).

#include "AppProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include <cstdio>
#include <optional>

namespace {

constexpr double firstStartPeakGoalMb = 250;
constexpr double idleGoalMb = 70;
// The process counts as idle once it used less processor time than this
// over the quiet window.
constexpr double quietCpuMs = 60;
constexpr int quietWindowMs = 3000;
constexpr int timeoutMs = 10 * 60 * 1000;

struct Memory
{
    double peakMb = 0;
    double residentMb = 0;
    // The resident memory's anonymous part (heaps) and file-backed part
    // (libraries, fonts, mapped files).
    double anonMb = 0;
    double fileMb = 0;
};

std::optional<Memory> memoryOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    Memory memory;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const double mb = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        if (line.startsWith("VmHWM:"))
            memory.peakMb = mb;
        else if (line.startsWith("VmRSS:"))
            memory.residentMb = mb;
        else if (line.startsWith("RssAnon:"))
            memory.anonMb = line.mid(8).trimmed().split(' ').value(0).toDouble() / 1024.0;
        else if (line.startsWith("RssFile:"))
            memory.fileMb = line.mid(8).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return memory;
}

// User plus system processor time of the process so far, in milliseconds.
double cpuMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // Fields after the command name, which is in parentheses and may hold blanks.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

bool firstStartDone(const QString &profile)
{
    QFile prefs(QDir(profile).filePath(QStringLiteral("preferences.ini")));
    return prefs.open(QIODevice::ReadOnly) && prefs.readAll().contains("books_imported_v8=true");
}

struct StartResult
{
    Memory memory;
    double seconds = 0;
};

// Starts the app on `profile` and waits until `done` holds and the process
// has gone quiet.
template <typename Done> std::optional<StartResult> measureStart(const QString &profile, Done done)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    if (!AppProcess::start(process, profile))
        return std::nullopt;
    const qint64 pid = process.processId();
    std::optional<StartResult> result;
    double windowCpu = cpuMs(pid);
    QElapsedTimer window;
    window.start();
    double doneAt = -1;
    while (timer.elapsed() < timeoutMs && process.state() == QProcess::Running) {
        QThread::msleep(250);
        if (doneAt < 0 && done()) {
            doneAt = timer.elapsed() / 1000.0;
            windowCpu = cpuMs(pid);
            window.restart();
            continue;
        }
        if (window.elapsed() < quietWindowMs)
            continue;
        const double cpu = cpuMs(pid);
        if (doneAt >= 0 && cpu - windowCpu < quietCpuMs) {
            if (const auto memory = memoryOf(pid))
                result = StartResult{*memory, doneAt};
            break;
        }
        windowCpu = cpu;
        window.restart();
    }
    if (!result)
        std::fprintf(stderr, "the start did not settle within %d s\n", timeoutMs / 1000);
    AppProcess::stop(process);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString first = QDir(dir.path()).filePath(QStringLiteral("first"));
    const QString second = QDir(dir.path()).filePath(QStringLiteral("second"));
    int missed = 0;

    std::optional<StartResult> firstStart;
    if (qEnvironmentVariable("KORVANE_BENCH_SKIP_FIRST") != QLatin1String("1")) {
        firstStart = measureStart(first, [&first] { return firstStartDone(first); });
        if (!firstStart)
            return 1;
        std::printf("first start: import done after %.1f s; peak RSS %.0f MB (goal <= %.0f MB), idle RSS after it "
                    "%.0f MB\n",
                    firstStart->seconds, firstStart->memory.peakMb, firstStartPeakGoalMb,
                    firstStart->memory.residentMb);
        missed += firstStart->memory.peakMb > firstStartPeakGoalMb;
    }

    const QString given = qEnvironmentVariable("KORVANE_BENCH_STORE");
    const QString source = given.isEmpty() ? first : given;
    if (!AppProcess::copyStore(source, second)) {
        std::fprintf(stderr, "no full store at %s\n", qPrintable(source));
        return 1;
    }
    const std::optional<StartResult> later = measureStart(second, [] { return true; });
    if (!later)
        return 1;
    std::printf("later start on a full store: idle RSS after the start-up checks %.0f MB (goal <= %.0f MB; %.0f MB "
                "anonymous, %.0f MB file-backed), peak %.0f MB\n",
                later->memory.residentMb, idleGoalMb, later->memory.anonMb, later->memory.fileMb, later->memory.peakMb);
    missed += later->memory.residentMb > idleGoalMb;
    std::printf("%s\n", missed == 0 ? "every goal met" : "goals missed");
    return 0;
}
