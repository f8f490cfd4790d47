// Loading a loop-quiz pass over every word (the current book unset) on a
// store holding every shipped book: the word list read, then the shuffle
// into the pass. Prints p50 and max against the goal.

#include "BenchSupport.h"
#include "data/AppDatabase.h"
#include "data/BookImporter.h"
#include "data/WordRepository.h"
#include "providers/ReviewProvider.h"
#include "providers/WordProvider.h"
#include "providers/loopquiz/LoopPass.h"
#include "providers/loopquiz/LoopWords.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// A temporary app-support folder whose main database holds every shipped
// book; made once for the whole run.
class Store
{
public:
    Store()
    {
        useProfileFolder(QDir(m_dir.path()));
        AppDatabase::resetForTests();
        m_database = wait(AppDatabase::instance().database());
        BookImporter importer(m_database);
        const ImportOutcome outcome = wait(importer.importBookIds(BookImporter::allBookIds()));
        if (!outcome.allSucceeded()) {
            std::fprintf(stderr, "import failed: %s\n", qPrintable(outcome.failedIds.join(u',')));
            std::exit(1);
        }
        words = wait(WordRepository::instance().getWordCount());
    }

    int words = 0;

private:
    QTemporaryDir m_dir;
    DatabasePtr m_database;
};

Store &store()
{
    static Store instance;
    return instance;
}

double s_p50 = 0;
double s_max = 0;
qsizetype s_passWords = 0;

void BM_LoadLoopPassOverAllWords(benchmark::State &state)
{
    store();
    WordProvider words;
    ReviewProvider reviews;
    words.setCurrentBook(std::nullopt);
    QRandomGenerator random(20240501);
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        LoopPass pass;
        pass.start(wait(LoopWords::fetch(LoopSource::currentBook, words, reviews)), random, QDateTime());
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        s_passWords = pass.total();
    }
    std::sort(ms.begin(), ms.end());
    s_p50 = ms[ms.size() / 2];
    s_max = ms.back();
    state.counters["p50_ms"] = s_p50;
    state.counters["words"] = double(s_passWords);
}
BENCHMARK(BM_LoadLoopPassOverAllWords)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::printf("store: %d words\n", store().words);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nloop pass over all words (%lld words): p50 %.1f ms, max %.1f ms (goal: <= 500 ms)\n",
                qlonglong(s_passWords), s_p50, s_max);
    return 0;
}
