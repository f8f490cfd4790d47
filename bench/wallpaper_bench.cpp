// The wallpaper card's words mode on a store holding every shipped book:
// every word's id, word and definition read on the database worker, then
// shuffled, then the first card's whole word read by id. Goal: under 300 ms.
// The old way, every word read as a whole row, is timed alongside.

#include "BenchHelp.h"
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

// Shared by both benchmarks: each calls ensure() before its loop, and main's closing callback
// releases it once every figure has printed.
StoreWithHolders s_store;
QList<double> s_ms;
// Per iteration, the time of the first card's getWordById alone, taken from the same timer after
// the load-and-shuffle figure stops.
QList<double> s_cardMs;
QList<double> s_wholeRowsMs;
// Set on every iteration, so it holds the word count of the last run.
qsizetype s_words = 0;

void BM_WallpaperLoadAndShuffle(benchmark::State &state)
{
    s_store.ensure();
    // A fixed seed, the same in both benchmarks, so every run shuffles the same list into the same
    // order.
    QRandomGenerator random(2);
    for (auto _ : state) {
        WordProvider &provider = ProviderRegistry::instance().wordProvider();
        QElapsedTimer timer;
        timer.start();
        QList<WordText> words = wait(provider.getAllWordTexts());
        std::shuffle(words.begin(), words.end(), random);
        // The clock is read before the card read, so SetIterationTime and s_ms cover only the load
        // and shuffle.
        const double ms = timer.nsecsElapsed() / 1e6;
        // On an empty store no card is read, and cardMs is only the gap between two clock reads.
        if (!words.isEmpty())
            wait(provider.getWordById(words.first().id));
        // For example, if the timer shows 241 ms here and ms was 230, the card read took 11 ms.
        const double cardMs = timer.nsecsElapsed() / 1e6 - ms;
        state.SetIterationTime(ms / 1000.0);
        s_ms.append(ms);
        s_cardMs.append(cardMs);
        s_words = words.size();
    }
}
// Manual time: the reported figure is the ms passed to SetIterationTime, not the loop's wall time.
BENCHMARK(BM_WallpaperLoadAndShuffle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_WallpaperWholeRows(benchmark::State &state)
{
    s_store.ensure();
    QRandomGenerator random(2);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QList<Word> words = wait(ProviderRegistry::instance().wordProvider().getAllWords());
        std::shuffle(words.begin(), words.end(), random);
        const double ms = timer.nsecsElapsed() / 1e6;
        state.SetIterationTime(ms / 1000.0);
        s_wholeRowsMs.append(ms);
    }
}
// Two iterations only for the slower whole-row read.
BENCHMARK(BM_WallpaperWholeRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    if (BenchHelp::answered(argc, argv, "wallpaper_bench",
                            "the wallpaper card's words mode: every word's id, word and definition read and shuffled, "
                            "then the first card's whole word",
                            "< 300 ms"))
        return 0;
    return runBenchmarks<QApplication>(argc, argv, [] {
        // Each line prints only if its benchmark ran, so a filtered run leaves it out.
        if (!s_ms.isEmpty())
            std::printf("wallpaper load and shuffle (%lld words): median %.0f ms, worst %.0f ms (goal < 300 ms); "
                        "first card's whole word by id: median %.1f ms\n",
                        static_cast<long long>(s_words), median(s_ms), *std::max_element(s_ms.begin(), s_ms.end()),
                        median(s_cardMs));
        if (!s_wholeRowsMs.isEmpty())
            std::printf("for comparison, every word as a whole row and shuffled: median %.0f ms\n",
                        median(s_wholeRowsMs));
        s_store.release();
    });
}
