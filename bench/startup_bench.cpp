// Start-up on a store where every shipped book is already imported: the time
// from creating the root view until the home screen has painted its first
// frame. Prints the median at the end (goal: under one second).

#include "BenchSupport.h"
#include "core/AppPaths.h"
#include "core/Preferences.h"
#include "core/SecretStore.h"
#include "data/AppDatabase.h"
#include "data/BookImporter.h"
#include "pages/HomePage.h"
#include "pages/RootView.h"
#include "providers/ProviderRegistry.h"
#include "services/ApiConfig.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

template <typename Pred> void spinUntil(Pred done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(20);
    }
}

// An app-support folder holding every shipped book, imported once.
class ImportedStore
{
public:
    ImportedStore()
    {
        useProfileFolder(QDir(m_dir.path()));
        SecretStore::setInstance(std::make_unique<SecretStore>());
        // Background calls go to a closed local port, never to the internet.
        ApiConfig::setBaseUrlOverride(QUrl(QStringLiteral("http://127.0.0.1:9/api")));

        QElapsedTimer timer;
        timer.start();
        const DatabasePtr db = wait(AppDatabase::instance().database());
        BookImporter importer(db);
        const ImportOutcome outcome = wait(importer.importBookIds(BookImporter::allBookIds()));
        std::fprintf(stderr, "store: %d entries of %lld books imported in %.1f s\n", outcome.done,
                     static_cast<long long>(outcome.importedIds.size()), timer.elapsed() / 1000.0);
    }

private:
    QTemporaryDir m_dir;
};

QList<double> s_millis;
std::unique_ptr<ImportedStore> s_store;

// One start: a fresh database handle and state holders, a new root view,
// until the home screen's first frame. Returns the milliseconds taken.
double startOnce()
{
    AppDatabase::resetForTests();
    ProviderRegistry::uninstall();

    QElapsedTimer timer;
    timer.start();
    auto root = std::make_unique<RootView>(StartupSeams::real());
    bool painted = false;
    QObject::connect(root.get(), &RootView::screenChanged, root.get(), [&](RootView::Screen screen) {
        if (screen == RootView::Screen::Home)
            QObject::connect(root->homePage(), &HomePage::firstFrameShown, root.get(), [&] { painted = true; });
    });
    root->resize(1100, 720);
    root->show();
    spinUntil([&] { return painted; });
    const double ms = timer.nsecsElapsed() / 1e6;
    root.reset();
    // Let the background work of this start settle before the next one.
    spinUntil([start = QElapsedTimer()]() mutable {
        if (!start.isValid())
            start.start();
        return start.elapsed() > 1500;
    });
    return ms;
}

void BM_RootViewToHome(benchmark::State &state)
{
    if (!s_store) {
        s_store = std::make_unique<ImportedStore>();
        // The first start after the import also pays for the work the import
        // left behind on the database; it is not timed.
        std::fprintf(stderr, "warm-up start: %.0f ms\n", startOnce());
    }
    for (auto _ : state) {
        const double ms = startOnce();
        state.SetIterationTime(ms / 1000.0);
        s_millis.append(ms);
    }
}
BENCHMARK(BM_RootViewToHome)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!s_millis.isEmpty()) {
        std::sort(s_millis.begin(), s_millis.end());
        std::printf("root view to home shown: median %.0f ms, worst %.0f ms over %lld starts (goal < 1000 ms)\n",
                    s_millis.at(s_millis.size() / 2), s_millis.last(), static_cast<long long>(s_millis.size()));
    }
    ProviderRegistry::uninstall();
    s_store.reset();
    return 0;
}
