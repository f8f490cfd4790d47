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
// With KORVANE_BENCH_STORE (a profile folder holding every book) it first
// makes later starts on copies of it, and keeps the worst stall from the
// splash's first frame ("splash: first frame shown") to the home screen's,
// where a later start builds the home screen (KORVANE_BENCH_ONLY_LATER=1
// stops after them).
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
#include "BenchHelp.h"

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
// From the splash's first frame to home, on a later start.
constexpr double laterStartStallGoalMs = 50;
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

// Starts the app on `profile` with the interface probe on and its output in
// one channel; `clock` starts as the process does.
bool startProbed(QProcess &app, const QProcessEnvironment &env, const QString &profile, QElapsedTimer &clock)
{
    QProcessEnvironment appEnv = env;
    appEnv.insert(QStringLiteral("KORVANE_INTERFACE_PROBE"), QStringLiteral("1"));
    app.setProcessEnvironment(appEnv);
    app.setProcessChannelMode(QProcess::MergedChannels);
    clock.start();
    return AppProcess::start(app, profile);
}

Round runRound(const QProcessEnvironment &env, bool idle, int idleSeconds)
{
    Round round;
    QTemporaryDir work;
    const QString profile = QDir(work.path()).filePath(QStringLiteral("profile"));
    QProcess app;
    QElapsedTimer clock;
    if (!startProbed(app, env, profile, clock))
        return round;
    const qint64 pid = app.processId();
    AppProcess::Lines lines(app);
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
    double before = AppProcess::cpuMs(processStat);
    while (clock.elapsed() < timeoutMs && app.state() == QProcess::Running) {
        lines.next(quietWindowMs);
        QThread::msleep(quietWindowMs);
        const double now = AppProcess::cpuMs(processStat);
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
        const double cpu = AppProcess::cpuMs(threadStat);
        QElapsedTimer span;
        span.start();
        QThread::msleep(idleSeconds * 1000);
        const double seconds = span.elapsed() / 1000.0;
        app.readAll();
        round.wakeups.push_back(double(interfaceThreadField(pid, "voluntary_ctxt_switches") - switches) / seconds);
        round.idleCpuPercent.push_back((AppProcess::cpuMs(threadStat) - cpu) / (seconds * 10.0));
    }
    AppProcess::stop(app);
    return round;
}

// A later start on a copy of a full store: the stalls from the splash's
// first frame until the home screen's, and over the two seconds after it.
struct LaterStart
{
    bool ok = false;
    double splashSeconds = 0;
    double homeSeconds = 0;
    double worstBeforeHomeMs = 0;
    int stallsBeforeHome = 0;
    double worstAfterHomeMs = 0;
};

LaterStart runLaterStart(const QProcessEnvironment &env, const QString &store)
{
    LaterStart start;
    QTemporaryDir work;
    const QString profile = QDir(work.path()).filePath(QStringLiteral("profile"));
    if (!AppProcess::copyStore(store, profile)) {
        std::fprintf(stderr, "no word store in %s\n", qPrintable(store));
        return start;
    }
    QProcess app;
    QElapsedTimer clock;
    if (!startProbed(app, env, profile, clock))
        return start;
    AppProcess::Lines lines(app);
    const auto stallOf = [](const QByteArray &line) { return line.mid(13).split(' ').value(0).toDouble(); };
    while (clock.elapsed() < timeoutMs) {
        const auto line = lines.next(1000);
        if (!line) {
            if (app.state() != QProcess::Running)
                break;
            continue;
        }
        if (line->contains("splash: first frame shown")) {
            start.splashSeconds = clock.elapsed() / 1000.0;
        } else if (line->contains("home: first frame shown")) {
            start.homeSeconds = clock.elapsed() / 1000.0;
            start.ok = true;
            break;
        } else if (line->startsWith("probe: stall ")) {
            // The probe starts once the window is shown, with the splash in
            // it: an app that does not name the splash's frame (an older
            // build) is counted from there.
            start.worstBeforeHomeMs = std::max(start.worstBeforeHomeMs, stallOf(*line));
            ++start.stallsBeforeHome;
        }
    }
    if (start.ok) {
        QElapsedTimer after;
        after.start();
        while (after.elapsed() < 2000) {
            const auto line = lines.next(int(2000 - after.elapsed()));
            if (line && line->startsWith("probe: stall "))
                start.worstAfterHomeMs = std::max(start.worstAfterHomeMs, stallOf(*line));
        }
    } else {
        std::fprintf(stderr, "no home frame seen\n");
    }
    AppProcess::stop(app);
    return start;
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
    if (BenchHelp::answered(
            argc, argv, "interface_bench",
            "the real executable with its probe: each interface-thread stall of 20 ms and more and each key's time to "
            "paint, from the splash's first frame to home on a later start (copies of KORVANE_BENCH_STORE) and from "
            "home until every book is in on first starts; then the idle wake-ups on each tab",
            "worst stall from the splash to home <= 50 ms (later start); from home to every book <= 100 ms quiet, <= "
            "250 ms beside load; key to paint p99 <= 100 ms; idle wake-ups <= 1 a second"))
        return 0;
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
    const QString store = qEnvironmentVariable("KORVANE_BENCH_STORE");
    if (!store.isEmpty()) {
        std::vector<double> worst, after;
        for (int i = 0; i < rounds; ++i) {
            const LaterStart start = runLaterStart(env, store);
            if (!start.ok) {
                met = false;
                continue;
            }
            const QString between = start.stallsBeforeHome == 0 ? QStringLiteral("under 20 ms")
                                                                : QStringLiteral("%1 ms (%2 of 20 ms and more)")
                                                                      .arg(start.worstBeforeHomeMs, 0, 'f', 0)
                                                                      .arg(start.stallsBeforeHome);
            const QString afterHome = start.worstAfterHomeMs > 0
                ? QStringLiteral("%1 ms").arg(start.worstAfterHomeMs, 0, 'f', 0)
                : QStringLiteral("under 20 ms");
            std::printf("  later start, round %d: splash %.2f s, home %.2f s; worst stall between %s; in the 2 s after "
                        "home %s\n",
                        i + 1, start.splashSeconds, start.homeSeconds, qPrintable(between), qPrintable(afterHome));
            std::fflush(stdout);
            worst.push_back(start.worstBeforeHomeMs);
            after.push_back(start.worstAfterHomeMs);
        }
        if (!worst.empty()) {
            const double worstStall = *std::max_element(worst.begin(), worst.end());
            std::printf("later start, %zu rounds: worst stall from the splash's first frame to home %.0f ms (median of "
                        "rounds %.0f ms, 0 being none of 20 ms or more; goal <= %.0f ms); in the 2 s after home %.0f "
                        "ms\n",
                        worst.size(), worstStall, median(worst), laterStartStallGoalMs,
                        *std::max_element(after.begin(), after.end()));
            met = met && worstStall <= laterStartStallGoalMs;
        }
        std::fflush(stdout);
        if (qEnvironmentVariable("KORVANE_BENCH_ONLY_LATER") == QLatin1String("1")) {
            std::printf("%s\n", met ? "every goal met" : "goals missed");
            return 0;
        }
    }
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
