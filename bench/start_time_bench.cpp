// The start as a learner sees it, on the real executable (build/korvane_words,
// offscreen): from starting the process until the home screen has painted its
// first frame (the app prints "home: first frame shown" at that moment).
//
// Later starts run on copies of a full store (KORVANE_BENCH_STORE, a profile
// folder holding every shipped book) and print the median of
// KORVANE_BENCH_ROUNDS starts (5 by default). The first start runs on an empty
// profile: its splash imports the quick-start books before the home screen
// comes (the other books follow behind it; start_memory_bench times those), so
// its time is the first start's import as the learner waits for it.
// KORVANE_BENCH_SKIP_FIRST=1 skips the first start.

#include "AppProcess.h"
#include "BenchHelp.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

constexpr double laterStartGoalMs = 1000;
constexpr int timeoutMs = 10 * 60 * 1000;
const QByteArray firstFrameLine = "home: first frame shown";

// Starts the app on `profile` and gives the milliseconds until it reports the
// home screen's first frame; nothing when it exits or times out first.
std::optional<double> timeToHome(const QString &profile)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    if (!AppProcess::start(process, profile))
        return std::nullopt;
    std::optional<double> result;
    QByteArray seen;
    while (!result && timer.elapsed() < timeoutMs) {
        if (!process.waitForReadyRead(1000) && process.state() != QProcess::Running)
            break;
        seen += process.readAll();
        if (seen.contains(firstFrameLine))
            result = double(timer.nsecsElapsed()) / 1e6;
        // Keep only the tail, where a line cut between two reads ends.
        if (seen.size() > 4096)
            seen = seen.right(256);
    }
    if (!result)
        std::fprintf(stderr, "the home screen did not show (exit code %d)\n", process.exitCode());
    AppProcess::stop(process);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchHelp::answered(
            argc, argv, "start_time_bench",
            "the real executable from the process start to the home screen's first frame: later starts on copies of "
            "KORVANE_BENCH_STORE (median of KORVANE_BENCH_ROUNDS, 5) and a first start on an empty profile",
            "later start < 1 s"))
        return 0;
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    int missed = 0;

    if (qEnvironmentVariable("KORVANE_BENCH_SKIP_FIRST") != QLatin1String("1")) {
        const std::optional<double> first = timeToHome(QDir(dir.path()).filePath(QStringLiteral("first")));
        if (!first)
            return 1;
        std::printf(
            "first start on an empty profile: home screen after %.1f s (the splash imports the quick-start books)\n",
            *first / 1000.0);
    }

    const QString store = qEnvironmentVariable("KORVANE_BENCH_STORE");
    if (store.isEmpty()) {
        std::printf("later starts skipped: KORVANE_BENCH_STORE names no full store\n");
        return 0;
    }
    const int rounds = std::max(1, qEnvironmentVariableIntValue("KORVANE_BENCH_ROUNDS") ?: 5);
    QList<double> millis;
    for (int i = 0; i < rounds; ++i) {
        const QString profile = QDir(dir.path()).filePath(QStringLiteral("later"));
        if (!AppProcess::copyStore(store, profile)) {
            std::fprintf(stderr, "no full store at %s\n", qPrintable(store));
            return 1;
        }
        const std::optional<double> ms = timeToHome(profile);
        if (!ms)
            return 1;
        millis << *ms;
    }
    std::sort(millis.begin(), millis.end());
    const double median = millis.at(millis.size() / 2);
    std::printf("later start on a full store, process start to the home screen's first frame over %d starts: "
                "median %.0f ms, fastest %.0f ms, slowest %.0f ms (goal < %.0f ms)\n",
                rounds, median, millis.first(), millis.last(), laterStartGoalMs);
    missed += median >= laterStartGoalMs;
    std::printf("%s\n", missed == 0 ? "every goal met" : "goals missed");
    return 0;
}
