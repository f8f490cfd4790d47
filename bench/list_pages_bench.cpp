// Opening the word book and the mastered words with 5,000 entries each: the
// time from creating the page until its list has rows and has painted them.
// Prints the median per page at the end (goal: under 300 ms).

#include "BenchHelp.h"
#include "BenchSupport.h"
#include "core/SecretStore.h"
#include "data/AppDatabase.h"
#include "data/Database.h"
#include "pages/MasteredWordsPage.h"
#include "pages/WordBookPage.h"
#include "providers/ProviderRegistry.h"
#include "widgets/WordListView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kWords = 5000;

// A store of 5,000 words, each in the word book and mastered.
class ListStore
{
public:
    // Fills a fresh profile with kWords rows in a single transaction; each word is zero-padded to
    // five digits (i = 42 gives "word00042"), so the words sort as text in the order they were
    // inserted.
    ListStore()
    {
        useProfileFolder(QDir(m_dir.path()));
        SecretStore::setInstance(std::make_unique<SecretStore>());
        const DatabasePtr db = wait(AppDatabase::instance().database());
        wait(db->run([](SqlConnection &c) {
            c.transaction([&c] {
                for (int i = 0; i < kWords; ++i) {
                    c.execute(QStringLiteral("INSERT INTO word (word, definition, book_id, created_at, is_in_wordbook,"
                                             " is_remembered, is_mastered) VALUES (?, ?, 'CET4_3', 0, 1, 1, 1)"),
                              {QStringLiteral("word%1").arg(i, 5, 10, QLatin1Char('0')),
                               QStringLiteral("n. 第 %1 个词的释义；较长的一行文字").arg(i)});
                }
            });
        }));
    }

private:
    // The temporary profile folder lives exactly as long as the store, so resetting s_store
    // removes it.
    QTemporaryDir m_dir;
};

// Built by whichever benchmark runs first and shared by both, so the 5,000 rows are inserted only
// once per run.
std::unique_ptr<ListStore> s_store;
// Milliseconds for each iteration, read by report() once every benchmark has finished.
QList<double> s_wordBook;
QList<double> s_mastered;

// A fresh holder each time, so the word book is loaded from the store again.
template <typename Page> double openOnce()
{
    ProviderRegistry::uninstall();
    ProviderRegistry::install({});
    QElapsedTimer timer;
    timer.start();
    auto page = std::make_unique<Page>();
    page->resize(900, 760);
    page->show();
    auto *list = page->template findChild<WordListView *>();
    // The timed span ends only once the list holds at least one row and is visible; repaint() then
    // paints the viewport synchronously, so the first painted rows fall inside the measurement.
    spinUntil([&] { return list->count() > 0 && list->isVisible(); });
    list->viewport()->repaint();
    const double ms = timer.nsecsElapsed() / 1e6;
    // The page is destroyed after the clock is read, so tearing it down is not counted.
    page.reset();
    return ms;
}

void BM_OpenWordBook(benchmark::State &state)
{
    if (!s_store)
        s_store = std::make_unique<ListStore>();
    for (auto _ : state) {
        const double ms = openOnce<WordBookPage>();
        // With UseManualTime the library reports this value rather than its own timing; for
        // example, 120 ms is passed as 0.12 s.
        state.SetIterationTime(ms / 1000.0);
        s_wordBook.append(ms);
    }
}
BENCHMARK(BM_OpenWordBook)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_OpenMasteredWords(benchmark::State &state)
{
    if (!s_store)
        s_store = std::make_unique<ListStore>();
    for (auto _ : state) {
        const double ms = openOnce<MasteredWordsPage>();
        state.SetIterationTime(ms / 1000.0);
        s_mastered.append(ms);
    }
}
BENCHMARK(BM_OpenMasteredWords)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The list is taken by value, so sorting it leaves the global samples unchanged; with 10 samples,
// index size()/2 = 5 is the upper of the two middle values.
void report(const char *name, QList<double> millis)
{
    if (millis.isEmpty())
        return;
    std::sort(millis.begin(), millis.end());
    std::printf("%s with %d words, first rows shown: median %.0f ms, worst %.0f ms (goal < 300 ms)\n", name, kWords,
                millis.at(millis.size() / 2), millis.last());
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchHelp::answered(argc, argv, "list_pages_bench",
                            "the word book and the mastered words with 5,000 entries, to their first painted rows",
                            "< 300 ms"))
        return 0;
    // Runs after the benchmarks: the results are printed first, then the providers are uninstalled
    // before the store and its folder go.
    return runBenchmarks<QApplication>(argc, argv, [] {
        report("word book", s_wordBook);
        report("mastered words", s_mastered);
        ProviderRegistry::uninstall();
        s_store.reset();
    });
}
