#pragma once

#include "core/AppPaths.h"
#include "core/Preferences.h"
#include "core/SecretStore.h"
#include "data/AppDatabase.h"
#include "data/BookImporter.h"
#include "data/WordCounts.h"
#include "providers/ProviderRegistry.h"
#include "services/ApiConfig.h"
#include "utils/PromiseFinisher.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFuture>
#include <QList>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

// Waits for `future` in an event loop that ends with it, so continuations on
// the main thread run (and a finish that comes through the main thread's
// events arrives) with no polling delay in the figures.
template <typename T> T wait(QFuture<T> future)
{
    waitServingEvents(future);
    // Taken, not copied: a copy shares the list with the future, and the first
    // change to it would then copy every element.
    if constexpr (!std::is_void_v<T>)
        return future.takeResult();
    else
        future.waitForFinished();
}

// The shared start of a benchmark program: the application (off screen when
// no platform is set, for the benchmarks that show widgets), `prepare`, the
// registered cases, then `report` for the summary lines.
template <typename App>
int runBenchmarks(int argc, char **argv, const std::function<void()> &report, const std::function<void()> &prepare = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (prepare)
        prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    report();
    return 0;
}

// Points the app folders at `root` and opens an empty preference store there.
inline void useProfileFolder(const QDir &root)
{
    AppPaths::Overrides overrides;
    overrides.appSupport = root.filePath(QStringLiteral("support"));
    overrides.temp = root.filePath(QStringLiteral("tmp"));
    AppPaths::setOverrides(overrides);
    Preferences::open(AppPaths::appSupportFile(QStringLiteral("preferences.ini")));
}

// Runs the event loop until `done` holds.
template <typename Pred> void spinUntil(Pred done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(20);
    }
}

// Sleeps in the event loop until an event comes, `ms` at most, then handles
// what came. QCoreApplication::processEvents with a time limit never sleeps:
// a bench that polled with it took a core from the app's own threads (the
// database worker, the work pool) while it waited for them, most of all
// beside other load on two cores. The app's event loop sleeps likewise.
inline void waitForEvents(int ms = 5)
{
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(ms);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// The process's resident memory in MB, from /proc (0 where there is none).
inline double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// An app-support folder holding every shipped book. The import takes a
// minute; KORVANE_BENCH_STORE names a profile folder holding such a store
// (korvane_words.db and preferences.ini, and slang_words.db when it is
// there) to copy instead.
class ImportedStore
{
public:
    ImportedStore()
    {
        const QString given = qEnvironmentVariable("KORVANE_BENCH_STORE");
        bool copied = false;
        if (!given.isEmpty()) {
            const QDir support(QDir(m_dir.path()).filePath(QStringLiteral("support")));
            support.mkpath(QStringLiteral("."));
            copied = true;
            for (const char *name : {"korvane_words.db", "preferences.ini"})
                copied = QFile::copy(QDir(given).filePath(QString::fromLatin1(name)),
                                     support.filePath(QString::fromLatin1(name)))
                    && copied;
            // The slang store too, where the profile has one: the search page
            // searches slang beside the words.
            const QString slang = QDir(given).filePath(QStringLiteral("slang_words.db"));
            if (QFile::exists(slang))
                QFile::copy(slang, support.filePath(QStringLiteral("slang_words.db")));
        }
        useProfileFolder(QDir(m_dir.path()));
        SecretStore::setInstance(std::make_unique<SecretStore>());
        // Background calls go to a closed local port, never to the internet.
        ApiConfig::setBaseUrlOverride(QUrl(QStringLiteral("http://127.0.0.1:9/api")));
        if (copied) {
            std::fprintf(stderr, "store: copied from %s\n", qPrintable(given));
            return;
        }

        QElapsedTimer timer;
        timer.start();
        const DatabasePtr db = wait(AppDatabase::instance().database());
        BookImporter importer(db);
        const ImportOutcome outcome = wait(importer.importBookIds(ShippedBooks::allBookIds()));
        // Figures on a partial store would mislead.
        if (!outcome.allSucceeded()) {
            std::fprintf(stderr, "import failed: %s\n", qPrintable(outcome.failedIds.join(u',')));
            std::exit(1);
        }
        std::fprintf(stderr, "store: %d entries of %lld books imported in %.1f s\n", outcome.done,
                     static_cast<long long>(outcome.importedIds.size()), timer.elapsed() / 1000.0);
    }

private:
    QTemporaryDir m_dir;
};

// Every shipped book and the state holders over it, made on first use and kept
// for the process; release() drops both before the application goes.
class StoreWithHolders
{
public:
    void ensure()
    {
        if (m_store)
            return;
        m_store = std::make_unique<ImportedStore>();
        ProviderRegistry::install({});
    }

    void release()
    {
        ProviderRegistry::uninstall();
        m_store.reset();
    }

private:
    std::unique_ptr<ImportedStore> m_store;
};

// One store with every shipped book for the whole process, made on first use;
// its word count.
inline int sharedStoreWordCount()
{
    static ImportedStore store;
    static const int words = wait(WordCounts::getWordCount());
    return words;
}

struct Percentiles
{
    double p50 = 0;
    double p99 = 0;
    double max = 0;
};

// The 50th and 99th percentile (nearest rank) and the largest of `ms`, which
// must not be empty.
inline Percentiles percentiles(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, std::size_t(q * double(ms.size())))]; };
    return {at(0.50), at(0.99), ms.back()};
}

// The middle value of `values` (the upper one of an even count); -1 when empty.
inline double median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}
