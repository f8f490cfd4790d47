// Opening the book selector on a store holding every shipped book: the time
// from creating the page until its cards are on screen (the counts read and
// the catalogue laid out and painted). Prints the median against its goal
// (200 ms), and for comparison the time of loading every word row, which is
// what the counts would cost without count queries.

#include "BenchHelp.h"
#include "BenchSupport.h"
#include "core/SecretStore.h"
#include "data/AppDatabase.h"
#include "data/BookImporter.h"
#include "data/WordCounts.h"
#include "data/WordLists.h"
#include "pages/BookSelectorPage.h"
#include "providers/ProviderRegistry.h"
#include "services/ApiConfig.h"
#include "widgets/Navigator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Every shipped book, with the state holders the selector reads.
struct SelectorStore
{
    SelectorStore()
    {
        words = wait(WordCounts::getWordCount());
        ProviderRegistry::install({});
    }

    ImportedStore store;
    int words = 0;
};

std::unique_ptr<SelectorStore> s_store;
QList<double> s_millis;

// One opening: a window with a navigator, the selector pushed, until its
// cards have been painted. Returns the milliseconds taken.
double openOnce()
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto *navigator = new Navigator(new QWidget, &window);
    column->addWidget(navigator);
    window.resize(1100, 800);
    window.show();
    spinUntil([&] { return window.isVisible(); });

    QElapsedTimer timer;
    timer.start();
    auto *page = new BookSelectorPage;
    navigator->push(page);
    spinUntil([&] { return page->isShowingBooks(); });
    window.repaint();
    return timer.nsecsElapsed() / 1e6;
}

void BM_OpenSelector(benchmark::State &state)
{
    if (!s_store) {
        s_store = std::make_unique<SelectorStore>();
        std::fprintf(stderr, "warm-up opening: %.0f ms\n", openOnce());
    }
    for (auto _ : state) {
        const double ms = openOnce();
        state.SetIterationTime(ms / 1000.0);
        s_millis.append(ms);
    }
    state.counters["words"] = s_store->words;
}
BENCHMARK(BM_OpenSelector)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    if (BenchHelp::answered(argc, argv, "selector_bench", "the book selector from creation to its cards on screen",
                            "<= 200 ms"))
        return 0;
    return runBenchmarks<QApplication>(argc, argv, [] {
        if (!s_millis.isEmpty()) {
            std::sort(s_millis.begin(), s_millis.end());
            std::printf("book selector open until the cards show: median %.1f ms, worst %.1f ms over %lld openings "
                        "(goal <= 200 ms)\n",
                        s_millis.at(s_millis.size() / 2), s_millis.last(), static_cast<long long>(s_millis.size()));
            QList<double> counts;
            for (int i = 0; i < 20; ++i) {
                QElapsedTimer timer;
                timer.start();
                wait(WordCounts::getBookWordCounts());
                counts.append(timer.nsecsElapsed() / 1e6);
            }
            std::sort(counts.begin(), counts.end());
            std::printf("of which the count queries alone: median %.1f ms\n", counts.at(counts.size() / 2));
            QElapsedTimer timer;
            timer.start();
            const qsizetype rows = wait(WordLists::getAllWords()).size();
            std::printf("for comparison, loading all %lld word rows: %.0f ms\n", static_cast<long long>(rows),
                        timer.nsecsElapsed() / 1e6);
        }
        ProviderRegistry::uninstall();
        s_store.reset();
    });
}
