// The loop quiz over every word (the current book unset) on a store holding
// every shipped book, as a learner meets it (see LoopQuizRun.h): the first
// question, the resident memory while the page is open, its peak and what
// stays after leaving, over KORVANE_BENCH_ROUNDS rounds (5 by default).
// Goals: first question <= 100 ms; open and peak <= 10 MB over the memory
// before the page; nothing kept after leaving (<= 2 MB, the allocator's and
// SQLite's own noise).

#include "BenchHelp.h"
#include "BenchSupport.h"
#include "LoopQuizRun.h"
#include "NavigatorHost.h"
#include "data/WordCounts.h"
#include "providers/ProviderRegistry.h"
#include "providers/WordProvider.h"
#include "theme/AppTheme.h"
#include "widgets/Navigator.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

using LoopQuizRun::median;

int main(int argc, char **argv)
{
    if (BenchHelp::answered(argc, argv, "loopquiz_bench",
                            "the loop-quiz page over every word: first question, 60 words rated, the page left; "
                            "resident memory before, open, peak and after (KORVANE_BENCH_ROUNDS, 5)",
                            "first question <= 100 ms; open and peak <= +10 MB; <= +2 MB kept after leaving"))
        return 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const ImportedStore store;
    AppTheme::apply(app, Brightness::Light, QStringLiteral("system"));
    wait(AppDatabase::instance().database());
    const int words = wait(WordCounts::getWordCount());
    ProviderRegistry::install({});
    ProviderRegistry::instance().wordProvider().setCurrentBook(std::nullopt);

    const NavigatorHost host;
    Navigator *navigator = host.navigator();

    const int rounds = std::max(1,
                                qEnvironmentVariableIntValue("KORVANE_BENCH_ROUNDS") > 0
                                    ? qEnvironmentVariableIntValue("KORVANE_BENCH_ROUNDS")
                                    : 5);
    std::printf("store: %d words\n", words);
    std::printf("round  first question ms  RSS before  open (+)  peak (+)  after leaving (+)\n");
    std::vector<double> firstMs;
    std::vector<double> openGrowth;
    std::vector<double> peakGrowth;
    std::vector<double> kept;
    for (int i = 0; i < rounds; ++i) {
        const LoopQuizRun::Round round = LoopQuizRun::run(navigator);
        std::printf("%5d  %17.1f  %10.1f  %5.1f (%+.1f)  %5.1f (%+.1f)  %5.1f (%+.1f)\n", i + 1, round.firstMs,
                    round.before, round.open, round.open - round.before, round.peak, round.peak - round.before,
                    round.after, round.after - round.before);
        firstMs.push_back(round.firstMs);
        openGrowth.push_back(round.open - round.before);
        peakGrowth.push_back(round.peak - round.before);
        kept.push_back(round.after - round.before);
    }
    std::printf("\nloop quiz over every word (%d words), %d rounds: first question median %.1f ms, max %.1f ms "
                "(goal: <= 100 ms); open median %+.1f MB, peak median %+.1f MB over the page before "
                "(goal: <= +10 MB); kept after leaving median %+.1f MB, max %+.1f MB (goal: nothing, <= +2 MB)\n",
                words, rounds, median(firstMs), *std::max_element(firstMs.begin(), firstMs.end()), median(openGrowth),
                median(peakGrowth), median(kept), *std::max_element(kept.begin(), kept.end()));
    ProviderRegistry::uninstall();
    return 0;
}
