// Drawing the battle's questions on a store holding every shipped book: the
// ids read, the draw, and the rows of the drawn words. Prints p50 and max per
// mode against the goal.

#include "BenchHelp.h"
#include "BenchSupport.h"
#include "services/BattleService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Figures for one mode: drawQuestions fills them after its timed loop, and main's report prints
// them once every case has run.
struct Figures
{
    double p50 = 0;
    double max = 0;
    qsizetype questions = 0;
};
Figures s_simple;
Figures s_hard;

void drawQuestions(benchmark::State &state, BattleMode mode, Figures &figures)
{
    // The prepare step in main has already built the shared store, so this call returns at once;
    // it keeps the case from timing an import if run alone.
    sharedStoreWordCount();
    // A fixed seed, so each run of the bench starts the draws from the same generator state.
    QRandomGenerator random(20240501);
    BattleService service(random);
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QList<BattleQuestion> questions = wait(service.generateQuestions(mode));
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        // Only the last draw's question count is kept; the report shows it beside the mode.
        figures.questions = questions.size();
    }
    // With the 20 iterations set below, ms[10] is the upper of the two middle values and ms.back()
    // the slowest draw.
    std::sort(ms.begin(), ms.end());
    figures.p50 = ms[ms.size() / 2];
    figures.max = ms.back();
    state.counters["p50_ms"] = figures.p50;
}

void BM_BattleQuestionsSimple(benchmark::State &state)
{
    drawQuestions(state, BattleMode::simple, s_simple);
}
void BM_BattleQuestionsHard(benchmark::State &state)
{
    drawQuestions(state, BattleMode::hard, s_hard);
}
// Exactly 20 draws per mode, timed on the wall clock, since wait serves the event loop while the
// draw runs.
BENCHMARK(BM_BattleQuestionsSimple)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BattleQuestionsHard)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (BenchHelp::answered(argc, argv, "battle_bench",
                            "drawing the battle's questions on a store holding every shipped book: the ids read, the "
                            "draw and the rows of the drawn words, simple and hard mode (KORVANE_BENCH_STORE)",
                            "p50 and max < 50 ms per mode"))
        return 0;
    return runBenchmarks<QCoreApplication>(
        argc, argv,
        [] {
            std::printf("\nbattle questions, simple (%lld): p50 %.1f ms, max %.1f ms (goal: < 50 ms)\n",
                        qlonglong(s_simple.questions), s_simple.p50, s_simple.max);
            std::printf("battle questions, hard (%lld): p50 %.1f ms, max %.1f ms (goal: < 50 ms)\n",
                        qlonglong(s_hard.questions), s_hard.p50, s_hard.max);
        },
        [] { std::printf("store: %d words\n", sharedStoreWordCount()); });
}
