// Memory of the real executable as a user starts it: the first start on an
// empty profile (every book imported, then the search indexes built), and
// later starts on a full store. Each start runs until its work is done and
// the process has been quiet for a few seconds (a later start for 10 s at
// least); then its peak (VmHWM) and idle (VmRSS) resident memory are read
// from /proc and the process is ended. A later start also gives its
// processor time over its first 10 s: with every book in, it has no index
// work to do. Each start also gives the time to the home screen's first
// frame (the app prints "home: first frame shown") and the size of the
// write-ahead log it leaves; the first start the time until every book was
// imported.
//
// The later starts use copies of KORVANE_BENCH_STORE when it is given,
// otherwise of the profile the first start filled; KORVANE_BENCH_ROUNDS of
// them (3 by default), with the medians printed. KORVANE_BENCH_SCALES (such
// as "1,2,4") also runs them on that store doubled once or twice (every word
// row and its definitions copied with a suffix), after one start on the
// doubled copy has built its indexes. KORVANE_BENCH_SKIP_FIRST=1 skips the
// first start; KORVANE_BENCH_FIRST_ROUNDS runs it that many times (1 by
// default), each on an empty folder, with the medians printed. KORVANE_BENCH_APP runs another
// executable (a build from before a change) under the same bench.
//
// Idle memory is given three ways: resident (RSS, which counts every page
// of the shared libraries, the fonts and the executable that the process
// touched), proportional (PSS, shared pages split among the processes that
// map them) and private (USS, the pages only this process holds: what it
// costs the machine on top of what other programs share). The goal is on
// USS; the libraries' and fonts' pages are most of RSS and are not the
// app's to shrink.
//
// Pages run offscreen unless QT_QPA_PLATFORM says otherwise; the idle goal
// is for a real display (xvfb-run with QT_QPA_PLATFORM=xcb).

#include "AppProcess.h"
#include "BenchHelp.h"
#include "data/WriteAheadLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr double firstStartPeakGoalMb = 250;
constexpr double idleUssGoalMb = 20;
constexpr double laterCpuGoalSeconds = 0.5;
constexpr double laterPeakGoalMb = 80;
constexpr double laterPeakGoalMbAt4 = 150;
// A later start is watched at least this long: its processor time over it
// is the figure of the index work it should not do.
constexpr int laterStartMinMs = 10000;
// The process counts as idle once it used less processor time than this
// over the quiet window.
constexpr double quietCpuMs = 60;
constexpr int quietWindowMs = 3000;
constexpr int timeoutMs = 10 * 60 * 1000;
constexpr double firstHomeGoalSeconds = 1.5;
constexpr double firstBooksGoalSeconds = 5;
const QByteArray firstFrameLine = "home: first frame shown";

struct Memory
{
    double peakMb = 0;
    double residentMb = 0;
    // The resident memory's anonymous part (heaps) and file-backed part
    // (libraries, fonts, mapped files).
    double anonMb = 0;
    double fileMb = 0;
    // Proportional and private (unique) set sizes, from smaps_rollup; USS
    // split into its dirty pages (the heaps and what the process wrote) and
    // its clean ones (file pages that no other process maps at the moment,
    // such as the executable's code: another instance would share them).
    double pssMb = 0;
    double ussMb = 0;
    double privateDirtyMb = 0;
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
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (rollup.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : rollup.readAll().split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = line.left(colon);
            const double mb = line.mid(colon + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
            if (name == "Pss")
                memory.pssMb = mb;
            else if (name == "Private_Clean" || name == "Private_Dirty" || name == "Private_Hugetlb")
                memory.ussMb += mb;
            if (name == "Private_Dirty")
                memory.privateDirtyMb = mb;
        }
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

// The write-ahead log's size beside the profile's word store, in bytes (0
// when there is none).
qint64 walBytes(const QString &profile)
{
    return QFileInfo(QDir(profile).filePath(QStringLiteral("korvane_words.db-wal"))).size();
}

struct StartResult
{
    Memory memory;
    double seconds = 0;
    // Processor time over the first `minMs` of the run, in seconds.
    double cpuSeconds = 0;
    // From the process's start to the home screen's first frame; negative
    // when it did not say so.
    double homeSeconds = -1;
    // The write-ahead log once the process is quiet.
    qint64 walBytes = 0;
};

// Waits up to `ms` for output of `process`, reading what it prints (so it
// never blocks on a full pipe); notes in `homeAt` the moment the home
// screen's first frame is announced.
void pump(QProcess &process, int ms, QByteArray &seen, const QElapsedTimer &timer, double &homeAt)
{
    QElapsedTimer waited;
    waited.start();
    while (process.state() == QProcess::Running) {
        const int left = ms - int(waited.elapsed());
        if (left <= 0)
            break;
        if (!process.waitForReadyRead(left))
            continue;
        seen += process.readAll();
        if (homeAt < 0 && seen.contains(firstFrameLine))
            homeAt = timer.elapsed() / 1000.0;
        // Keep only the tail, where a line cut between two reads ends.
        if (seen.size() > 4096)
            seen = seen.right(256);
    }
}

// Starts the app on `profile` and waits until `done` holds, at least `minMs`
// have passed and the process has gone quiet.
template <typename Done> std::optional<StartResult> measureStart(const QString &profile, Done done, int minMs = 0)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray seen;
    double homeAt = -1;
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
    double cpuAtMin = -1;
    while (timer.elapsed() < timeoutMs && process.state() == QProcess::Running) {
        const int untilMin = minMs - int(timer.elapsed());
        pump(process, untilMin > 0 ? std::min(untilMin, 250) : 250, seen, timer, homeAt);
        if (cpuAtMin < 0 && timer.elapsed() >= minMs)
            cpuAtMin = cpuMs(pid);
        if (doneAt < 0 && done()) {
            doneAt = timer.elapsed() / 1000.0;
            windowCpu = cpuMs(pid);
            window.restart();
            continue;
        }
        if (window.elapsed() < quietWindowMs)
            continue;
        const double cpu = cpuMs(pid);
        if (doneAt >= 0 && cpuAtMin >= 0 && cpu - windowCpu < quietCpuMs) {
            if (const auto memory = memoryOf(pid))
                result = StartResult{*memory, doneAt, cpuAtMin / 1000.0, homeAt, walBytes(profile)};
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

// Doubles the word store of `profile` `times` times: every word row copied
// with a suffix ("q", then "q1", "q2" ...: a letter would meet a word of
// the same book that ends in it, "bake" and "baker") and its definitions, the copies'
// ids following the originals'. Its search indexes then miss the copies.
bool scaleStore(const QString &profile, int times)
{
    try {
        SqlConnection c(QDir(profile).filePath(QStringLiteral("korvane_words.db")));
        for (int k = 0; k < times; ++k) {
            c.transaction([&c, k] {
                const qint64 offset = c.scalar(QStringLiteral("SELECT MAX(id) FROM word")).toLongLong();
                const QString columns = QStringLiteral(
                    "us_phonetic, uk_phonetic, us_speech, uk_speech, definition, book_id, source, created_at, "
                    "last_reviewed_at, review_count, memory_level, is_in_wordbook, is_remembered, is_mastered, "
                    "data_version, detail_json, original_book_id");
                c.execute(QStringLiteral("INSERT INTO word (id, word, %1) SELECT id + ?, word || ?, %1 FROM word")
                              .arg(columns),
                          {offset, k == 0 ? QStringLiteral("q") : QStringLiteral("q%1").arg(k)});
                c.execute(
                    QStringLiteral("INSERT INTO word_definition (word_id, pos, tran_cn, tran_other, sort_order) "
                                   "SELECT word_id + ?, pos, tran_cn, tran_other, sort_order FROM word_definition"),
                    {offset});
            });
        }
        WriteAheadLog::truncate(c);
        return true;
    } catch (const SqlError &error) {
        std::fprintf(stderr, "could not double the store: %s\n", qPrintable(error.message()));
        return false;
    }
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchHelp::answered(argc, argv, "start_memory_bench",
                            "the real executable from /proc: a first start (home, every book, peak RSS) and later "
                            "starts (CPU over the first 10 s, peak RSS, idle RSS, PSS and USS)",
                            "first start: home <= 1.5 s, every book <= 5 s, peak <= 250 MB; later start: CPU <= 0.5 s, "
                            "peak <= 80 MB, idle USS <= 20 MB"))
        return 0;
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString first = QDir(dir.path()).filePath(QStringLiteral("first"));
    const QString second = QDir(dir.path()).filePath(QStringLiteral("second"));
    int missed = 0;

    if (qEnvironmentVariable("KORVANE_BENCH_SKIP_FIRST") != QLatin1String("1")) {
        // Each round on an empty folder; the last one's store serves the
        // later starts when no store is given.
        const int firstRounds = std::max(1, qEnvironmentVariableIntValue("KORVANE_BENCH_FIRST_ROUNDS"));
        std::vector<double> home, books, peak;
        for (int round = 0; round < firstRounds; ++round) {
            QDir(first).removeRecursively();
            const std::optional<StartResult> firstStart = measureStart(first,
                                                                       [&first] { return firstStartDone(first); });
            if (!firstStart)
                return 1;
            std::printf("first start, round %d: home screen after %.2f s, every book imported after %.1f s (read "
                        "every 250 ms); peak RSS %.0f MB, idle RSS after it %.0f MB; write-ahead log %lld bytes\n",
                        round + 1, firstStart->homeSeconds, firstStart->seconds, firstStart->memory.peakMb,
                        firstStart->memory.residentMb, static_cast<long long>(firstStart->walBytes));
            std::fflush(stdout);
            home.push_back(firstStart->homeSeconds < 0 ? 1e9 : firstStart->homeSeconds);
            books.push_back(firstStart->seconds);
            peak.push_back(firstStart->memory.peakMb);
        }
        std::printf("first start, medians of %d: home screen after %.2f s (goal <= %.1f s), every book imported after "
                    "%.1f s (goal <= %.0f s), peak RSS %.0f MB (goal <= %.0f MB)\n",
                    firstRounds, median(home), firstHomeGoalSeconds, median(books), firstBooksGoalSeconds, median(peak),
                    firstStartPeakGoalMb);
        missed += median(peak) > firstStartPeakGoalMb;
        missed += median(home) > firstHomeGoalSeconds;
        missed += median(books) > firstBooksGoalSeconds;
    }

    const QString given = qEnvironmentVariable("KORVANE_BENCH_STORE");
    const QString source = given.isEmpty() ? first : given;
    if (!QFileInfo::exists(QDir(source).filePath(QStringLiteral("korvane_words.db")))) {
        std::fprintf(stderr, "no full store at %s\n", qPrintable(source));
        return 1;
    }
    const int rounds = std::max(1, qEnvironmentVariableIntValue("KORVANE_BENCH_ROUNDS") ?: 3);
    QList<int> scales;
    for (const QString &part : qEnvironmentVariable("KORVANE_BENCH_SCALES", QStringLiteral("1")).split(u','))
        if (const int scale = part.trimmed().toInt(); scale >= 1 && (scale & (scale - 1)) == 0)
            scales << scale;
    for (const int scale : scales) {
        QString store = source;
        if (scale > 1) {
            // A start on the doubled copy builds its indexes; the starts
            // measured then copy that.
            store = QDir(dir.path()).filePath(QStringLiteral("scaled%1").arg(scale));
            int times = 0;
            while ((1 << times) < scale)
                ++times;
            if (!AppProcess::copyStore(source, store) || !scaleStore(store, times)
                || !measureStart(
                    store, [] { return true; }, laterStartMinMs))
                return 1;
        }
        std::vector<double> cpu, peak, idle, anon, file, pss, uss, dirty;
        for (int round = 0; round < rounds; ++round) {
            if (!AppProcess::copyStore(store, second)) {
                std::fprintf(stderr, "could not copy the store %s\n", qPrintable(store));
                return 1;
            }
            const std::optional<StartResult> later = measureStart(
                second, [] { return true; }, laterStartMinMs);
            if (!later)
                return 1;
            std::printf("later start %dx, round %d: processor time over the first 10 s %.2f s, peak RSS %.0f MB, "
                        "idle RSS %.0f MB (%.0f MB anonymous, %.0f MB file-backed), PSS %.1f MB, USS %.1f MB "
                        "(%.1f MB of it dirty), home after %.2f s, write-ahead log %lld bytes\n",
                        scale, round + 1, later->cpuSeconds, later->memory.peakMb, later->memory.residentMb,
                        later->memory.anonMb, later->memory.fileMb, later->memory.pssMb, later->memory.ussMb,
                        later->memory.privateDirtyMb, later->homeSeconds, static_cast<long long>(later->walBytes));
            std::fflush(stdout);
            cpu.push_back(later->cpuSeconds);
            peak.push_back(later->memory.peakMb);
            idle.push_back(later->memory.residentMb);
            anon.push_back(later->memory.anonMb);
            file.push_back(later->memory.fileMb);
            pss.push_back(later->memory.pssMb);
            uss.push_back(later->memory.ussMb);
            dirty.push_back(later->memory.privateDirtyMb);
        }
        const double peakGoal = scale >= 4 ? laterPeakGoalMbAt4 : laterPeakGoalMb;
        std::printf("later start on the full store %dx, medians of %d: processor time over the first 10 s %.2f s "
                    "(goal <= %.1f s), peak RSS %.0f MB (goal <= %.0f MB); idle after the start-up checks: USS %.1f MB "
                    "(goal <= %.0f MB on a real display; %.1f MB of it dirty, the rest clean file pages no other "
                    "process maps now), PSS %.1f MB, RSS %.0f MB (%.0f MB anonymous, %.0f MB file-backed)\n",
                    scale, rounds, median(cpu), laterCpuGoalSeconds, median(peak), peakGoal, median(uss), idleUssGoalMb,
                    median(dirty), median(pss), median(idle), median(anon), median(file));
        missed += median(cpu) > laterCpuGoalSeconds;
        if (scale == 1 || scale == 4)
            missed += median(peak) > peakGoal;
        if (scale == 1)
            missed += median(uss) > idleUssGoalMb;
    }
    std::printf("%s\n", missed == 0 ? "every goal met" : "goals missed");
    return 0;
}
