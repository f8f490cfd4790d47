// The search page on a store holding every shipped book: the time from a
// submitted query (Enter in the field) to the page settled and painted: the
// word list (or the no-result view) standing, the slang search beside it
// answered and its cards in the list, then one paint of the window. Common
// words first (good, make, inter, str: long lists, slang beside them), then
// English words, Chinese words and misspellings. Prints p50 and p99 against
// the goals, and where the time goes. The store is imported first, or copied
// from the profile folder KORVANE_BENCH_STORE names.

#include "BenchHelp.h"
#include "BenchSupport.h"
#include "NavigatorHost.h"
#include "core/AppPaths.h"
#include "core/Preferences.h"
#include "data/AppDatabase.h"
#include "data/LemmaService.h"
#include "data/WordCounts.h"
#include "data/WordSearch.h"
#include "pages/WordSearchPage.h"
#include "providers/ProviderRegistry.h"
#include "providers/WordProvider.h"
#include "providers/wordsearch/WordSearchState.h"
#include "theme/AppTheme.h"
#include "widgets/Navigator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QStringList englishQueries = {
    QStringLiteral("apple"),     QStringLiteral("run"),
    QStringLiteral("computer"),  QStringLiteral("government"),
    QStringLiteral("beautiful"), QStringLiteral("book"),
    QStringLiteral("water"),     QStringLiteral("decide"),
    QStringLiteral("running"),   QStringLiteral("went"),
    QStringLiteral("ab"),        QStringLiteral("inter"),
    QStringLiteral("give up"),   QStringLiteral("look forward to"),
};
const QStringList chineseQueries = {
    QStringLiteral("苹果"), QStringLiteral("学习"), QStringLiteral("电脑"), QStringLiteral("政府"),
    QStringLiteral("美丽"), QStringLiteral("跑"),   QStringLiteral("经济"), QStringLiteral("国家"),
};
const QStringList misspelt = {
    QStringLiteral("aple"),       QStringLiteral("recieve"),  QStringLiteral("goverment"), QStringLiteral("beautifull"),
    QStringLiteral("definately"), QStringLiteral("seperate"), QStringLiteral("untill"),    QStringLiteral("wierd"),
};

const QStringList commonQueries = {
    QStringLiteral("good"),
    QStringLiteral("make"),
    QStringLiteral("inter"),
    QStringLiteral("str"),
};

constexpr int rounds = 10;
constexpr double goalMs = 100;
constexpr double commonGoalMs = 50;

// Done once the word search has answered, the slang beside it too, and the
// list (or the no-result view) stands.
bool settled(const WordSearchPage &page)
{
    const auto *area = page.findChild<QStackedWidget *>(QStringLiteral("resultsArea"));
    const auto *state = page.findChild<WordSearchState *>();
    return area && area->isVisible() && area->currentIndex() != 0 && state && !state->searching()
        && !state->slangLoading();
}

// Where each submit's time goes: until the word search has answered (the
// provider's last change), until the page has settled, and the paint.
struct Phases
{
    std::vector<double> answered;
    std::vector<double> listed;
    std::vector<double> painted;
};
Phases s_phases;

double submitOnce(WordSearchPage &page, QWidget &window, const QString &query)
{
    auto *field = page.findChild<QLineEdit *>(QStringLiteral("searchField"));
    field->setText(query);
    QElapsedTimer timer;
    timer.start();
    qint64 answeredAt = -1;
    const WordProvider &words = ProviderRegistry::instance().wordProvider();
    // The last change before the list stands publishes the answer.
    const QMetaObject::Connection answered = QObject::connect(&words, &WordProvider::changed, &page,
                                                              [&] { answeredAt = timer.nsecsElapsed(); });
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &press);
    // The paints the app makes on the way (the word list before the slang
    // came) happen here too, as they would on screen.
    while (!settled(page))
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    const qint64 listedAt = timer.nsecsElapsed();
    QObject::disconnect(answered);
    window.repaint();
    const qint64 paintedAt = timer.nsecsElapsed();
    s_phases.answered.push_back(double(std::max<qint64>(answeredAt, 0)) / 1e6);
    s_phases.listed.push_back(double(listedAt - std::max<qint64>(answeredAt, 0)) / 1e6);
    s_phases.painted.push_back(double(paintedAt - listedAt) / 1e6);
    return double(paintedAt) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchHelp::answered(argc, argv, "word_search_page_bench",
                            "the search page on the 14-book store: from Enter in the field to the settled paint of the "
                            "results (English, Chinese, misspelt, and the common words good, make, inter, str)",
                            "settled <= 50 ms after Enter for the common words; p99 <= 100 ms over the mix"))
        return 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const ImportedStore store;
    AppTheme::apply(app, Brightness::Light, QStringLiteral("system"));
    wait(AppDatabase::instance().database());
    wait(WordSearch::instance().ensureFtsIndex());
    wait(LemmaService::instance().load());
    const int words = wait(WordCounts::getWordCount());
    ProviderRegistry::install({});

    NavigatorHost host;
    Navigator *navigator = host.navigator();
    auto *page = new WordSearchPage(QString());
    navigator->push(page);
    QCoreApplication::processEvents();

    // One warm-up pass, so the first figures do not carry the first reads of the file.
    for (const QString &query : commonQueries + englishQueries + chineseQueries + misspelt)
        submitOnce(*page, host.window(), query);

    std::printf("store: %d words\n", words);
    std::vector<double> all;
    const auto run = [&](const char *name, const QStringList &queries) {
        std::vector<double> ms;
        for (int round = 0; round < rounds; ++round) {
            for (const QString &query : queries)
                ms.push_back(submitOnce(*page, host.window(), query));
        }
        all.insert(all.end(), ms.begin(), ms.end());
        const Percentiles p = percentiles(ms);
        std::printf("%-10s %4zu submits  p50 %7.2f ms  p99 %7.2f ms  max %7.2f ms\n", name, ms.size(), p.p50, p.p99,
                    p.max);
    };
    s_phases = {};
    run("common", commonQueries);
    const std::vector<double> common = all;
    const Percentiles c = percentiles(common);
    std::printf("common     %4zu submits  settled p50 %7.2f ms  max %7.2f ms  (goal <= %.0f ms: %s)\n", common.size(),
                c.p50, c.max, commonGoalMs, c.p99 <= commonGoalMs ? "met" : "MISSED");
    run("english", englishQueries);
    run("chinese", chineseQueries);
    run("misspelt", misspelt);
    const Percentiles p = percentiles(all);
    std::printf("all        %4zu submits  p50 %7.2f ms  p99 %7.2f ms  (goal p99 <= %.0f ms: %s)\n", all.size(), p.p50,
                p.p99, goalMs, p.p99 <= goalMs ? "met" : "MISSED");
    const auto phase = [](const char *name, const std::vector<double> &ms) {
        const Percentiles p = percentiles(ms);
        std::printf("  %-34s p50 %7.2f ms  p99 %7.2f ms  max %7.2f ms\n", name, p.p50, p.p99, p.max);
    };
    std::printf("where the time goes (all submits):\n");
    phase("Enter to the search's answer", s_phases.answered);
    phase("answer to the page settled", s_phases.listed);
    phase("painting the window", s_phases.painted);
    ProviderRegistry::uninstall();
    return 0;
}
