// How long the interface keeps a learner waiting on a first start, and how
// often it wakes when nothing moves. The real executable on an empty
// profile, with its probe (KORVANE_INTERFACE_PROBE=1, src/app/InterfaceProbe):
// a thread of the app posts a call to the interface thread every 10 ms and
// a key to the study tab's search box every 200 ms, and prints each stall of
// 20 ms and more and each key's time to the box's next paint. From the home
// screen's first frame until every book is imported the bench keeps the
// worst stall and the keys' times; then it stops the probe, waits until the
// process is quiet and shows each of the four tabs in turn, counting the
// interface thread's wake-ups (its voluntary context switches in /proc) over
// KORVANE_BENCH_IDLE_SECONDS (10 by default) on each.
//
// Pin it to two cores (`taskset -c 0,1`): the app inherits them. Each case
// runs KORVANE_BENCH_ROUNDS first starts (3 by default). With
// KORVANE_BENCH_STRESS_CORES set (such as "2,3") every case runs again
// beside `stress-ng --cpu 2` on those cores. KORVANE_BENCH_APP runs another
// executable (a build from before a change). The app runs in a virtual X
// display of the bench's own (Xvfb, QT_QPA_PLATFORM=xcb) unless DISPLAY is
// set, offscreen when there is no Xvfb. KORVANE_BENCH_SKIP_IDLE=1 leaves
// out the wake-ups.

#include "AppProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr double stallGoalQuietMs = 100;
constexpr double stallGoalLoadedMs = 250;
constexpr double keyGoalP99Ms = 100;
constexpr double idleGoalPerSecond = 1;
constexpr int timeoutMs = 5 * 60 * 1000;
constexpr int quietWindowMs = 3000;
constexpr double quietCpuMs = 60;
const char *const tabNames[] = {"学习", "特殊", "视频", "我的"};

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t rank = size_t(std::ceil(p * double(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

double median(std::vector<double> values)
{
    return percentile(std::move(values), 0.5);
}

bool booksIn(const QString &profile)
{
    QFile prefs(QDir(profile).filePath(QStringLiteral("preferences.ini")));
    return prefs.open(QIODevice::ReadOnly) && prefs.readAll().contains("books_imported_v8=true");
}

// A field of /proc/<pid>/task/<pid>/status (the interface thread is the
// process's first), or -1.
long long interfaceThreadField(qint64 pid, const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/%1/task/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(name).append(':')))
            return line.mid(name.size() + 1).trimmed().toLongLong();
    }
    return -1;
}

// User plus system processor time of a process or thread so far, in ms.
double cpuMs(const QString &statPath)
{
    QFile stat(statPath);
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// Reads the app's lines as they come.
class Lines
{
public:
    explicit Lines(QProcess &process)
        : m_process(process)
    {
    }
    // Waits up to `ms` for a line; std::nullopt when none came.
    std::optional<QByteArray> next(int ms)
    {
        QElapsedTimer waited;
        waited.start();
        while (true) {
            const qsizetype end = m_buffer.indexOf('\n');
            if (end >= 0) {
                const QByteArray line = m_buffer.left(end);
                m_buffer.remove(0, end + 1);
                return line;
            }
            const int left = ms - int(waited.elapsed());
            if (left <= 0 || m_process.state() != QProcess::Running)
                return std::nullopt;
            if (m_process.waitForReadyRead(std::min(left, 50)))
                m_buffer += m_process.readAll();
        }
    }
    // Reads lines until one holds `text`, at most `ms`.
    bool waitFor(const QByteArray &text, int ms)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ms) {
            const auto line = next(int(ms - waited.elapsed()));
            if (line && line->contains(text))
                return true;
        }
        return false;
    }

private:
    QProcess &m_process;
    QByteArray m_buffer;
};

struct Round
{
    bool ok = false;
    double homeSeconds = 0;
    double booksSeconds = 0;
    double worstStallMs = 0;
    int stalls = 0;
    std::vector<double> keysMs;
    // Wake-ups a second on each tab; empty when not measured.
    std::vector<double> wakeups;
    std::vector<double> idleCpuPercent;
};

Round runRound(const QProcessEnvironment &env, bool idle, int idleSeconds)
{
    Round round;
    QTemporaryDir work;
    const QString profile = QDir(work.path()).filePath(QStringLiteral("profile"));
    QProcess app;
    QProcessEnvironment appEnv = env;
    appEnv.insert(QStringLiteral("KORVANE_INTERFACE_PROBE"), QStringLiteral("1"));
    app.setProcessEnvironment(appEnv);
    app.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    if (!AppProcess::start(app, profile))
        return round;
    const qint64 pid = app.processId();
    Lines lines(app);
    if (!lines.waitFor("home: first frame shown", timeoutMs)) {
        std::fprintf(stderr, "no home screen\n");
        AppProcess::stop(app);
        return round;
    }
    round.homeSeconds = clock.elapsed() / 1000.0;
    // From the home screen's first frame until every book is in.
    QElapsedTimer sinceCheck;
    sinceCheck.start();
    while (clock.elapsed() < timeoutMs && app.state() == QProcess::Running) {
        if (sinceCheck.elapsed() >= 100) {
            sinceCheck.restart();
            if (booksIn(profile))
                break;
        }
        const auto line = lines.next(100);
        if (!line)
            continue;
        if (line->startsWith("probe: stall ")) {
            const double ms = line->mid(13).split(' ').value(0).toDouble();
            round.worstStallMs = std::max(round.worstStallMs, ms);
            ++round.stalls;
        } else if (line->startsWith("probe: key ")) {
            round.keysMs.push_back(line->mid(11).split(' ').value(0).toDouble());
        }
    }
    round.booksSeconds = clock.elapsed() / 1000.0;
    if (!booksIn(profile)) {
        std::fprintf(stderr, "the books were not all imported in time\n");
        AppProcess::stop(app);
        return round;
    }
    round.ok = true;
    app.write("quiet\n");
    if (!lines.waitFor("probe: quiet", 10000)) {
        std::fprintf(stderr, "the probe did not stop\n");
        round.ok = false;
    }
    if (!idle || !round.ok) {
        AppProcess::stop(app);
        return round;
    }

    // Quiet: the index work after the import is over.
    const QString processStat = QStringLiteral("/proc/%1/stat").arg(pid);
    double before = cpuMs(processStat);
    while (clock.elapsed() < timeoutMs && app.state() == QProcess::Running) {
        lines.next(quietWindowMs);
        QThread::msleep(quietWindowMs);
        const double now = cpuMs(processStat);
        if (now - before < quietCpuMs)
            break;
        before = now;
    }
    const QString threadStat = QStringLiteral("/proc/%1/task/%1/stat").arg(pid);
    for (int tab = 0; tab < 4; ++tab) {
        app.write(QByteArray("tab ") + QByteArray::number(tab) + '\n');
        lines.waitFor("probe: tab", 5000);
        // Let the tab's first loads and paints pass.
        QThread::msleep(3000);
        app.readAll();
        const long long switches = interfaceThreadField(pid, "voluntary_ctxt_switches");
        const double cpu = cpuMs(threadStat);
        QElapsedTimer span;
        span.start();
        QThread::msleep(idleSeconds * 1000);
        const double seconds = span.elapsed() / 1000.0;
        app.readAll();
        round.wakeups.push_back(double(interfaceThreadField(pid, "voluntary_ctxt_switches") - switches) / seconds);
        round.idleCpuPercent.push_back((cpuMs(threadStat) - cpu) / (seconds * 10.0));
    }
    AppProcess::stop(app);
    return round;
}

// A virtual X display of the bench's own, when none is given.
class VirtualDisplay
{
public:
    ~VirtualDisplay()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            m_server.waitForFinished(5000);
        }
    }
    // The environment the app runs in.
    QProcessEnvironment start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (env.contains(QStringLiteral("QT_QPA_PLATFORM")) || env.contains(QStringLiteral("DISPLAY")))
            return env;
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            return env;
        }
        for (int number = 240 + int(::getpid() % 50); number < 340; ++number) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
                || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                continue;
            const QString name = QStringLiteral(":%1").arg(number);
            m_server.start(QStringLiteral("Xvfb"),
                           {name, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x800x24"),
                            QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!m_server.waitForStarted())
                break;
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 10000 && !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
                QThread::msleep(50);
            env.insert(QStringLiteral("DISPLAY"), name);
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            return env;
        }
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

private:
    QProcess m_server;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = std::max(1, qEnvironmentVariableIntValue("KORVANE_BENCH_ROUNDS") ?: 3);
    const int idleSeconds = std::max(2, qEnvironmentVariableIntValue("KORVANE_BENCH_IDLE_SECONDS") ?: 10);
    const bool idle = qEnvironmentVariable("KORVANE_BENCH_SKIP_IDLE") != QLatin1String("1");
    const QString stressCores = qEnvironmentVariable("KORVANE_BENCH_STRESS_CORES");
    VirtualDisplay display;
    const QProcessEnvironment env = display.start();
    std::printf("interface_bench: %d first starts per case, platform %s, app %s\n", rounds,
                qPrintable(env.value(QStringLiteral("QT_QPA_PLATFORM"))), qPrintable(AppProcess::executable()));
    std::fflush(stdout);

    bool met = true;
    for (const bool loaded : {false, true}) {
        if (loaded && stressCores.isEmpty())
            break;
        QProcess stress;
        if (loaded) {
            stress.start(QStringLiteral("stress-ng"),
                         {QStringLiteral("--cpu"), QStringLiteral("2"), QStringLiteral("--taskset"), stressCores,
                          QStringLiteral("--timeout"), QStringLiteral("3600")});
            if (!stress.waitForStarted()) {
                std::fprintf(stderr, "could not start stress-ng\n");
                return 1;
            }
            QThread::msleep(500);
        }
        const char *label = loaded ? "beside stress-ng --cpu 2" : "quiet";
        const double stallGoal = loaded ? stallGoalLoadedMs : stallGoalQuietMs;
        std::vector<double> worst, keys, home, books;
        std::vector<std::vector<double>> wakeups(4), idleCpu(4);
        int failed = 0;
        for (int i = 0; i < rounds; ++i) {
            const Round round = runRound(env, idle, idleSeconds);
            if (!round.ok) {
                ++failed;
                continue;
            }
            const QString stall = round.stalls == 0
                ? QStringLiteral("under 20 ms")
                : QStringLiteral("%1 ms (%2 of 20 ms and more)").arg(round.worstStallMs, 0, 'f', 0).arg(round.stalls);
            std::printf("  %s, round %d: home %.2f s, books in %.1f s; worst stall %s; "
                        "key to paint p50 %.1f ms, p99 %.1f ms, max %.1f ms over %zu keys\n",
                        label, i + 1, round.homeSeconds, round.booksSeconds, qPrintable(stall),
                        percentile(round.keysMs, 0.5), percentile(round.keysMs, 0.99), percentile(round.keysMs, 1.0),
                        round.keysMs.size());
            if (!round.wakeups.empty()) {
                std::printf("    idle wake-ups of the interface thread a second:");
                for (int tab = 0; tab < 4; ++tab) {
                    std::printf(" %s %.2f (%.2f %% of a core)", tabNames[tab], round.wakeups[size_t(tab)],
                                round.idleCpuPercent[size_t(tab)]);
                    wakeups[size_t(tab)].push_back(round.wakeups[size_t(tab)]);
                    idleCpu[size_t(tab)].push_back(round.idleCpuPercent[size_t(tab)]);
                }
                std::printf("\n");
            }
            std::fflush(stdout);
            worst.push_back(round.worstStallMs);
            keys.insert(keys.end(), round.keysMs.begin(), round.keysMs.end());
            home.push_back(round.homeSeconds);
            books.push_back(round.booksSeconds);
        }
        if (loaded) {
            stress.terminate();
            stress.waitForFinished(5000);
        }
        if (worst.empty()) {
            std::printf("%s: no round measured\n", label);
            met = false;
            continue;
        }
        const double worstStall = *std::max_element(worst.begin(), worst.end());
        const double keyP99 = percentile(keys, 0.99);
        // A round without a stall of 20 ms or more counts as 0 here.
        std::printf("%s, %zu rounds%s: worst stall from home to every book %.0f ms (median of rounds %.0f ms, 0 being "
                    "none of 20 ms or more; goal <= %.0f ms); key to paint p50 %.1f ms, p99 %.1f ms, max %.1f ms over "
                    "%zu keys (goal p99 <= %.0f ms); "
                    "home %.2f s, every book %.1f s (medians)\n",
                    label, worst.size(), failed ? qPrintable(QStringLiteral(", %1 failed").arg(failed)) : "",
                    worstStall, median(worst), stallGoal, percentile(keys, 0.5), keyP99, percentile(keys, 1.0),
                    keys.size(), keyGoalP99Ms, median(home), median(books));
        met = met && failed == 0 && worstStall <= stallGoal && keyP99 <= keyGoalP99Ms;
        if (!wakeups[0].empty()) {
            std::printf("%s: idle wake-ups a second, medians (goal <= %.0f where nothing moves):", label,
                        idleGoalPerSecond);
            for (int tab = 0; tab < 4; ++tab) {
                std::printf(" %s %.2f (%.2f %% of a core)", tabNames[tab], median(wakeups[size_t(tab)]),
                            median(idleCpu[size_t(tab)]));
                met = met && median(wakeups[size_t(tab)]) <= idleGoalPerSecond;
            }
            std::printf("\n");
        }
        std::fflush(stdout);
    }
    std::printf("%s\n", met ? "every goal met" : "goals missed");
    return 0;
}
