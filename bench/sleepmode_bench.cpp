// The bedtime setup's word load with every source selected on a store holding
// every shipped book: the reads on the database worker, then the dedup by id
// and the shuffle. Goal: under 300 ms.

#include "BenchHelp.h"
#include "BenchSupport.h"
#include "providers/ProviderRegistry.h"
#include "providers/SlangSource.h"
#include "providers/WordProvider.h"
#include "providers/sleepmode/SleepLibrary.h"
#include "utils/StepScheduler.h"

#include <QApplication>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

StoreWithHolders s_store;
QList<double> s_sleepMs;
qsizetype s_sleepWords = 0;

void BM_SleepModeAllSources(benchmark::State &state)
{
    // ensure sets up the store before any work, and the callback passed to runBenchmarks releases
    // it after the run.
    s_store.ensure();
    // A fixed seed makes the shuffle the same in every run.
    QRandomGenerator random(1);
    SleepLibrary library(SleepLibrary::WordSource::fromProvider(ProviderRegistry::instance().wordProvider()),
                         SlangSource::providerSource(), StepScheduler::standard(), random);
    // Books and an initial word list are loaded before timing, so the iterations measure only the
    // load with every source selected.
    library.loadBooks();
    spinUntil([&] { return !library.selectedBooks().isEmpty(); });
    spinUntil([&] { return !library.words().isEmpty() || library.books().size() > 3; });
    for (auto _ : state) {
        bool changed = false;
        const QMetaObject::Connection done = QObject::connect(&library, &SleepLibrary::changed, &library,
                                                              [&] { changed = true; });
        QElapsedTimer timer;
        timer.start();
        // The first iteration selects every book. If the toggle leaves every book selected, later
        // iterations take the loadWords branch and reload the same selection.
        if (!library.allBooksSelected())
            library.toggleAllBooks();
        else
            library.loadWords();
        // The selection change redraws at once; the list itself comes later.
        changed = false;
        spinUntil([&] { return changed; });
        const double ms = timer.nsecsElapsed() / 1e6;
        // The lambda holds a reference to the local flag, so it is disconnected before the flag
        // goes out of scope.
        QObject::disconnect(done);
        state.SetIterationTime(ms / 1000.0);
        s_sleepMs.append(ms);
        // Only the last iteration's word count is kept; main prints it beside the median.
        s_sleepWords = library.words().size();
    }
}
BENCHMARK(BM_SleepModeAllSources)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    if (BenchHelp::answered(
            argc, argv, "sleepmode_bench",
            "the bedtime setup's word load with every source selected, to the shuffled list (KORVANE_BENCH_STORE)",
            "< 300 ms"))
        return 0;
    return runBenchmarks<QApplication>(argc, argv, [] {
        if (!s_sleepMs.isEmpty())
            std::printf("bedtime word load, every source (%lld words): median %.0f ms (goal < 300 ms)\n",
                        static_cast<long long>(s_sleepWords), median(s_sleepMs));
        s_store.release();
    });
}
