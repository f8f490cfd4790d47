// Start-up on a store where every shipped book is already imported: the time
// from creating the root view until the home screen has painted its first
// frame. Prints the median at the end (goal: under one second).

#include "BenchHelp.h"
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
    if (BenchHelp::answered(argc, argv, "startup_bench",
                            "the root view to the home screen's first frame on an imported store", "< 1 s"))
        return 0;
    return runBenchmarks<QApplication>(argc, argv, [] {
        if (!s_millis.isEmpty()) {
            std::sort(s_millis.begin(), s_millis.end());
            std::printf("root view to home shown: median %.0f ms, worst %.0f ms over %lld starts (goal < 1000 ms)\n",
                        s_millis.at(s_millis.size() / 2), s_millis.last(), static_cast<long long>(s_millis.size()));
        }
        ProviderRegistry::uninstall();
        s_store.reset();
    });
}
