// The study page's word list on a store holding every shipped book, with no
// book chosen (every word): the time from creating the page until its first
// card shows, on the process's first load (cold) and on later ones (warm),
// and the memory the list holds. Goals: warm ≤ 500 ms, list ≤ 100 MB.
// The first card comes from a sample while the whole list is still read; the
// next round starts once it has been read.
// The whole-row read the page used before is timed alongside for reference.
// The page itself holds only each word's key and a chunk or two of cards.

#include "BenchHelp.h"
#include "BenchSupport.h"
#include "data/WordCounts.h"
#include "data/WordListKeys.h"
#include "data/WordLists.h"
#include "pages/StudyPage.h"
#include "providers/ProviderRegistry.h"
#include "providers/WordProvider.h"
#include "providers/study/StudyDeck.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <memory>

namespace {

std::unique_ptr<ImportedStore> s_store;
double s_coldMs = -1;
double s_coldCpuMs = -1;
QList<double> s_warmMs;
QList<double> s_warmCpuMs;

// CPU time of the whole process (every thread), in milliseconds. On a busy
// machine it tells more than the wall clock about what a quiet one would see.
double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

void ensureStore()
{
    if (s_store)
        return;
    s_store = std::make_unique<ImportedStore>();
    ProviderRegistry::install({});
    ProviderRegistry::instance().wordProvider().setCurrentBook(QStringLiteral("all"));
}

// Creates the study page and waits for its first card; returns milliseconds
// and adds the CPU time taken to `cpuMs`.
double pageToFirstCard(double *cpuMs)
{
    const double cpuStart = processCpuMs();
    QElapsedTimer timer;
    timer.start();
    auto page = std::make_unique<StudyPage>();
    page->resize(900, 700);
    page->show();
    auto *word = page->findChild<QLabel *>(QStringLiteral("wordLabel"));
    auto *cardArea = page->findChild<QWidget *>(QStringLiteral("cardArea"));
    spinUntil([&] { return cardArea->isVisible() && !word->text().isEmpty(); });
    const double ms = timer.nsecsElapsed() / 1e6;
    *cpuMs = processCpuMs() - cpuStart;
    // A large list shows a sample first and goes on reading the rest: let it
    // finish outside the timing, as it does in the app, where the page stays.
    wait(WordCounts::getWordCount());
    QCoreApplication::processEvents();
    page.reset();
    QCoreApplication::processEvents();
    return ms;
}

void BM_StudyPageToFirstCard(benchmark::State &state)
{
    ensureStore();
    if (s_coldMs < 0)
        s_coldMs = pageToFirstCard(&s_coldCpuMs);
    for (auto _ : state) {
        double cpuMs = 0;
        const double ms = pageToFirstCard(&cpuMs);
        state.SetIterationTime(ms / 1000.0);
        s_warmMs.append(ms);
        s_warmCpuMs.append(cpuMs);
    }
}
BENCHMARK(BM_StudyPageToFirstCard)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// The memory a list of every word holds, read one way or the other.
double listMegabytes(WordColumns columns, qsizetype *count)
{
    malloc_trim(0);
    const double before = residentMb();
    const QList<Word> words = wait(WordLists::getAllWords(columns));
    malloc_trim(0);
    const double after = residentMb();
    *count = words.size();
    return after - before;
}

// The memory the study page's deck holds for every word: the keys of the
// list, one chunk of cards shown and the next one read ahead.
double deckMegabytes(qsizetype *count)
{
    malloc_trim(0);
    const double before = residentMb();
    StudyDeck deck;
    deck.load(wait(WordListKeys::keys(WordListKeys::List::all)));
    for (int chunk = 0; chunk < 2; ++chunk) {
        const std::optional<StudyDeck::ChunkRequest> request = deck.chunkRequest();
        if (request)
            deck.supplyChunk(*request, wait(WordListKeys::cards(request->ids)));
    }
    malloc_trim(0);
    const double after = residentMb();
    *count = deck.keys().size();
    return after - before;
}

void BM_AllWords(benchmark::State &state)
{
    ensureStore();
    const auto columns = static_cast<WordColumns>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(wait(WordLists::getAllWords(columns)).size());
}
BENCHMARK(BM_AllWords)
    ->ArgName("card")
    ->Arg(static_cast<int>(WordColumns::All))
    ->Arg(static_cast<int>(WordColumns::Card))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (BenchHelp::answered(argc, argv, "study_list_bench",
                            "the study page from creation to its first card on every word (cold and warm); memory of "
                            "the list and the deck",
                            "warm <= 500 ms; list <= 100 MB"))
        return 0;
    return runBenchmarks<QApplication>(argc, argv, [] {
        if (s_coldMs >= 0 && !s_warmMs.isEmpty()) {
            std::sort(s_warmMs.begin(), s_warmMs.end());
            std::sort(s_warmCpuMs.begin(), s_warmCpuMs.end());
            std::printf("study page to first card: cold %.0f ms (%.0f ms CPU); warm median %.0f ms (%.0f ms CPU), "
                        "worst %.0f ms (goal warm <= 500 ms)\n",
                        s_coldMs, s_coldCpuMs, s_warmMs.at(s_warmMs.size() / 2), s_warmCpuMs.at(s_warmCpuMs.size() / 2),
                        s_warmMs.last());
        }
        if (s_store) {
            qsizetype count = 0;
            const double card = listMegabytes(WordColumns::Card, &count);
            const double whole = listMegabytes(WordColumns::All, &count);
            std::printf("list of all %lld words held: %.0f MB as cards (goal <= 100 MB), %.0f MB as whole rows\n",
                        static_cast<long long>(count), card, whole);
            const double deck = deckMegabytes(&count);
            std::printf("the study page's deck of %lld words (keys, a chunk of cards shown, one read ahead): %.1f MB\n",
                        static_cast<long long>(count), deck);
        }
        ProviderRegistry::uninstall();
        s_store.reset();
    });
}
