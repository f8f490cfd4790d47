// Whether the app, idle on the home screen, makes the disk wait: the real
// executable on a copy of a full store (KORVANE_BENCH_STORE; without it a
// first start on an empty profile, waited for until every book is in) is left
// alone on the home screen until it is quiet, then watched for
// KORVANE_BENCH_IDLE_SECONDS (60 by default) with strace attached to all its
// threads: every fsync, fdatasync, sync_file_range, syncfs and msync it makes,
// with the file each one names. Before that, over 20 s without strace (whose
// stops would count), each thread's wake-ups (its voluntary context switches
// in /proc) are counted, the whole process's and the busiest threads' a second. KORVANE_BENCH_ROUNDS starts (1 by
// default). Pin it to two cores (`taskset -c 0,1`): the app and strace inherit them.

#include "AppProcess.h"
#include "BenchHelp.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int timeoutMs = 5 * 60 * 1000;
constexpr int quietWindowMs = 3000;
constexpr double quietCpuMs = 60;
const char *const syncCalls = "fsync,fdatasync,sync_file_range,syncfs,msync,sync";

bool booksIn(const QString &profile)
{
    QFile prefs(QDir(profile).filePath(QStringLiteral("preferences.ini")));
    return prefs.open(QIODevice::ReadOnly) && prefs.readAll().contains("books_imported_v8=true");
}

struct ThreadCount
{
    QString name;
    long long switches = 0;
};

// Voluntary context switches of each thread of `pid`, by thread id.
QMap<QString, ThreadCount> threadSwitches(qint64 pid)
{
    QMap<QString, ThreadCount> counts;
    QDirIterator tasks(QStringLiteral("/proc/%1/task").arg(pid), QDir::Dirs | QDir::NoDotAndDotDot);
    while (tasks.hasNext()) {
        const QString task = tasks.next();
        QFile status(task + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        ThreadCount count;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Name:"))
                count.name = QString::fromUtf8(line.mid(5).trimmed());
            else if (line.startsWith("voluntary_ctxt_switches:"))
                count.switches = line.mid(24).trimmed().toLongLong();
        }
        counts.insert(QDir(task).dirName(), count);
    }
    return counts;
}

struct Round
{
    bool ok = false;
    int syncs = 0;
    QStringList syncLines;
    double wakeupsPerSecond = 0;
    // The busiest threads: name and wake-ups a second.
    std::vector<std::pair<QString, double>> threads;
};

Round runRound(int idleSeconds)
{
    Round round;
    QTemporaryDir work;
    const QString profile = QDir(work.path()).filePath(QStringLiteral("profile"));
    const QString store = qEnvironmentVariable("KORVANE_BENCH_STORE");
    if (!store.isEmpty() && !AppProcess::copyStore(store, profile)) {
        std::fprintf(stderr, "no word store in %s\n", qPrintable(store));
        return round;
    }
    QProcess app;
    app.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    if (!AppProcess::start(app, profile))
        return round;
    const qint64 pid = app.processId();
    AppProcess::Lines lines(app);
    if (!lines.waitFor("home: first frame shown", timeoutMs)) {
        std::fprintf(stderr, "no home screen\n");
        AppProcess::stop(app);
        return round;
    }
    while (!booksIn(profile) && clock.elapsed() < timeoutMs && app.state() == QProcess::Running)
        lines.next(200);
    // Quiet: the start-up's loads and index checks are over.
    const QString processStat = QStringLiteral("/proc/%1/stat").arg(pid);
    double before = AppProcess::cpuMs(processStat);
    while (clock.elapsed() < timeoutMs && app.state() == QProcess::Running) {
        lines.next(quietWindowMs);
        const double now = AppProcess::cpuMs(processStat);
        if (now - before < quietCpuMs)
            break;
        before = now;
    }
    if (app.state() != QProcess::Running) {
        std::fprintf(stderr, "the app ended\n");
        return round;
    }

    // The wake-ups first, on their own: strace stops every thread at each of
    // its system calls, which would count as wake-ups.
    const auto first = threadSwitches(pid);
    QElapsedTimer span;
    span.start();
    const qint64 wakeupSpanMs = std::min(idleSeconds, 20) * 1000LL;
    while (span.elapsed() < wakeupSpanMs)
        lines.next(int(std::min<qint64>(1000, wakeupSpanMs - span.elapsed())));
    const double seconds = span.elapsed() / 1000.0;
    const auto last = threadSwitches(pid);

    const QString trace = QDir(work.path()).filePath(QStringLiteral("syncs.txt"));
    QProcess strace;
    strace.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    strace.start(QStringLiteral("strace"),
                 {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-y"), QStringLiteral("-ttt"),
                  QStringLiteral("-e"), QStringLiteral("trace=") + QLatin1String(syncCalls), QStringLiteral("-o"),
                  trace, QStringLiteral("-p"), QString::number(pid)});
    if (!strace.waitForStarted()) {
        std::fprintf(stderr, "could not start strace\n");
        AppProcess::stop(app);
        return round;
    }
    // strace names each thread it attached to; give it a moment.
    QThread::msleep(500);
    span.restart();
    while (span.elapsed() < idleSeconds * 1000LL)
        lines.next(int(std::min<qint64>(1000, idleSeconds * 1000LL - span.elapsed())));
    strace.terminate();
    strace.waitForFinished(5000);
    AppProcess::stop(app);

    QFile traced(trace);
    if (!traced.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "strace wrote nothing\n");
        return round;
    }
    for (const QByteArray &line : traced.readAll().split('\n')) {
        if (line.trimmed().isEmpty() || line.contains("resumed>") || line.contains("+++") || line.contains("---"))
            continue;
        ++round.syncs;
        round.syncLines << QString::fromUtf8(line.trimmed());
    }
    long long total = 0;
    for (auto it = last.cbegin(); it != last.cend(); ++it) {
        const long long woke = it->switches - first.value(it.key()).switches;
        total += woke;
        if (woke > 0)
            round.threads.emplace_back(it->name, double(woke) / seconds);
    }
    std::sort(round.threads.begin(), round.threads.end(),
              [](const auto &a, const auto &b) { return a.second > b.second; });
    round.wakeupsPerSecond = double(total) / seconds;
    round.ok = true;
    return round;
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchHelp::answered(argc, argv, "idle_sync_bench",
                            "the real app left idle on the home screen (a later start on a copy of "
                            "KORVANE_BENCH_STORE, else a first start once every book is in), after it is quiet: "
                            "the disk syncs (fsync, fdatasync, sync_file_range, syncfs, msync) of all its threads "
                            "over KORVANE_BENCH_IDLE_SECONDS (60), through strace, and its threads' wake-ups a "
                            "second (over 20 s before, without strace); KORVANE_BENCH_ROUNDS starts (1)",
                            "no disk sync in 60 s of idle"))
        return 0;
    QCoreApplication app(argc, argv);
    const int rounds = std::max(1, qEnvironmentVariableIntValue("KORVANE_BENCH_ROUNDS"));
    const int idleSeconds = std::max(5, qEnvironmentVariableIntValue("KORVANE_BENCH_IDLE_SECONDS") ?: 60);
    std::printf("idle_sync_bench: %d round(s) of %d s idle, app %s\n", rounds, idleSeconds,
                qPrintable(AppProcess::executable()));
    bool met = true;
    int measured = 0;
    for (int i = 0; i < rounds; ++i) {
        const Round round = runRound(idleSeconds);
        if (!round.ok) {
            met = false;
            continue;
        }
        ++measured;
        std::printf("  round %d: %d disk syncs in %d s; wake-ups %.2f a second, the busiest threads:", i + 1,
                    round.syncs, idleSeconds, round.wakeupsPerSecond);
        for (size_t t = 0; t < std::min<size_t>(4, round.threads.size()); ++t)
            std::printf(" %s %.2f", qPrintable(round.threads[t].first), round.threads[t].second);
        std::printf("\n");
        for (const QString &line : round.syncLines.mid(0, 12))
            std::printf("    %s\n", qPrintable(line));
        std::fflush(stdout);
        met = met && round.syncs == 0;
    }
    met = met && measured > 0;
    std::printf("disk syncs in %d s idle: goal 0; %s\n", idleSeconds, met ? "every goal met" : "goals missed");
    return 0;
}
