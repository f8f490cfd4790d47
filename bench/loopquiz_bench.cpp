// Loading a loop-quiz pass over every word (the current book unset) on a
// store holding every shipped book, as the page does: a random sample starts
// the pass (timed to here: the first question), then the light word list is
// read and shuffled in behind it. Prints p50 and max against the goal.

#include "BenchSupport.h"
#include "providers/ReviewProvider.h"
#include "providers/WordProvider.h"
#include "providers/loopquiz/LoopPass.h"
#include "providers/loopquiz/LoopWords.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double s_p50 = 0;
double s_max = 0;
double s_shuffleP50 = 0;
double s_wholeP50 = 0;
qsizetype s_passWords = 0;

void BM_LoadLoopPassOverAllWords(benchmark::State &state)
{
    sharedStoreWordCount();
    WordProvider words;
    ReviewProvider reviews;
    words.setCurrentBook(std::nullopt);
    QRandomGenerator random(20240501);
    std::vector<double> ms;
    std::vector<double> shuffleMs;
    std::vector<double> wholeMs;
    for (auto _ : state) {
        // As the page does: the sample starts the pass, the whole list completes it.
        QElapsedTimer timer;
        timer.start();
        const QFuture<WordSample> sampled = *LoopWords::sample(LoopSource::currentBook, words, LoopPass::sampleLimit);
        const QFuture<QList<Word>> whole = LoopWords::fetch(LoopSource::currentBook, words, reviews);
        WordSample sample = wait(sampled);
        LoopPass pass;
        pass.startSample(std::move(sample.words), sample.total, random, QDateTime());
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        QList<Word> list = wait(whole);
        const qint64 readNs = timer.nsecsElapsed();
        pass.completeSample(std::move(list), random);
        wholeMs.push_back(double(readNs) / 1e6);
        shuffleMs.push_back(double(timer.nsecsElapsed() - readNs) / 1e6);
        s_passWords = pass.total();
    }
    std::sort(ms.begin(), ms.end());
    s_p50 = ms[ms.size() / 2];
    s_max = ms.back();
    std::sort(shuffleMs.begin(), shuffleMs.end());
    s_shuffleP50 = shuffleMs[shuffleMs.size() / 2];
    std::sort(wholeMs.begin(), wholeMs.end());
    s_wholeP50 = wholeMs[wholeMs.size() / 2];
    state.counters["p50_ms"] = s_p50;
    state.counters["words"] = double(s_passWords);
}
BENCHMARK(BM_LoadLoopPassOverAllWords)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::printf("store: %d words\n", sharedStoreWordCount());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nloop pass over all words (%lld words), to the first question: p50 %.1f ms, max %.1f ms "
                "(goal: <= 500 ms); the whole list read p50 %.1f ms, its shuffle into the pass p50 %.1f ms\n",
                qlonglong(s_passWords), s_p50, s_max, s_wholeP50, s_shuffleP50);
    return 0;
}
