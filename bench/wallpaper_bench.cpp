// The wallpaper card's words mode on a store holding every shipped book:
// every word read on the database worker, then shuffled. Goal: under 300 ms.

#include "BenchSupport.h"
#include "providers/ProviderRegistry.h"
#include "providers/WordProvider.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<ImportedStore> s_store;
QList<double> s_ms;
qsizetype s_words = 0;

void ensureStore()
{
    if (s_store)
        return;
    s_store = std::make_unique<ImportedStore>();
    ProviderRegistry::install({});
}

void BM_WallpaperLoadAndShuffle(benchmark::State &state)
{
    ensureStore();
    QRandomGenerator random(2);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QList<Word> words = wait(ProviderRegistry::instance().wordProvider().getAllWords());
        std::shuffle(words.begin(), words.end(), random);
        const double ms = timer.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000.0);
        s_ms.append(ms);
        s_words = words.size();
    }
}
BENCHMARK(BM_WallpaperLoadAndShuffle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!s_ms.isEmpty())
        std::printf("wallpaper load and shuffle (%lld words): median %.0f ms, worst %.0f ms (goal < 300 ms)\n",
                    static_cast<long long>(s_words), median(s_ms), *std::max_element(s_ms.begin(), s_ms.end()));
    ProviderRegistry::uninstall();
    s_store.reset();
    return 0;
}
