// The review page's start on a store holding every shipped book with 2,700
// and with 27,000 due review records (the first words by id made due, every
// other record gone): from pushing the page onto a navigator, as the special
// tab does, until its first card is painted, and until the whole queue is
// read. KORVANE_BENCH_ROUNDS rounds per size (5 by default), each a fresh
// page. The store is imported first, or copied from KORVANE_BENCH_STORE.

#include "BenchHelp.h"
#include "BenchSupport.h"
#include "NavigatorHost.h"
#include "core/Clock.h"
#include "data/AppDatabase.h"
#include "pages/ReviewPage.h"
#include "providers/ProviderRegistry.h"
#include "providers/ReviewProvider.h"
#include "theme/AppTheme.h"
#include "widgets/Navigator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStackedWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double goalMs = 100;
const int dueSizes[] = {2700, 27000};

// Makes the first `count` words by id due a minute ago; the store keeps no other record.
int makeDue(int count)
{
    const qint64 now = Clock::current().nowSecs();
    return wait(AppDatabase::instance().run([count, now](SqlConnection &db) {
        db.transaction([&] {
            db.execute(QStringLiteral("DELETE FROM review_item"));
            db.execute(QStringLiteral("INSERT INTO review_item (word_id, next_review_date, interval_days, ease_factor, "
                                      "repetitions) SELECT id, ?, 1, 2.5, 0 FROM word ORDER BY id LIMIT ?"),
                       {now - 60, count});
        });
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM review_item")).toInt();
    }));
}

struct Start
{
    double firstCardMs = 0;
    double wholeQueueMs = 0;
    // Where the first card's time goes: the page made and pushed, then its
    // first words read; the card made and painted is the rest.
    double pushedMs = 0;
    double shownMs = 0;
};

Start startOnce(Navigator &navigator, QWidget &window, int due)
{
    ReviewProvider &queue = ProviderRegistry::instance().reviewProvider();
    QElapsedTimer timer;
    timer.start();
    bool loadSeen = false;
    qint64 shownAt = -1;
    const QMetaObject::Connection watch = QObject::connect(&queue, &ReviewProvider::changed, &window, [&] {
        if (queue.isLoading())
            loadSeen = true;
        else if (loadSeen && shownAt < 0)
            shownAt = timer.nsecsElapsed();
    });
    // Made in the navigator, as the special tab makes the pages it opens.
    auto *page = new ReviewPage(&navigator);
    navigator.push(page);
    const qint64 pushedAt = timer.nsecsElapsed();
    auto *body = page->findChild<QStackedWidget *>(QStringLiteral("reviewBody"));
    while (shownAt < 0)
        waitForEvents();
    // The card, as the page shows it once the queue's first words are in.
    window.repaint();
    Start start;
    start.firstCardMs = double(timer.nsecsElapsed()) / 1e6;
    start.pushedMs = double(pushedAt) / 1e6;
    start.shownMs = double(shownAt - pushedAt) / 1e6;
    if (body->currentIndex() != 1)
        std::fprintf(stderr, "the page shows no card (%d due words read)\n", int(queue.dueWords().size()));
    while (queue.dueWords().size() < due)
        waitForEvents();
    start.wholeQueueMs = double(timer.nsecsElapsed()) / 1e6;
    QObject::disconnect(watch);
    navigator.pop();
    QCoreApplication::processEvents();
    return start;
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchHelp::answered(argc, argv, "review_start_bench",
                            "the review page on the 14-book store with 2,700 and with 27,000 due records: from "
                            "pushing the page to its first card painted, and to the whole queue read "
                            "(KORVANE_BENCH_ROUNDS, 5, per size; KORVANE_BENCH_STORE)",
                            "first card <= 100 ms at both sizes"))
        return 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const ImportedStore store;
    AppTheme::apply(app, Brightness::Light, QStringLiteral("system"));
    wait(AppDatabase::instance().database());
    ProviderRegistry::install({});
    const int rounds = std::max(1, qEnvironmentVariableIntValue("KORVANE_BENCH_ROUNDS") ?: 5);

    NavigatorHost host;
    bool met = true;
    for (const int size : dueSizes) {
        const int due = makeDue(size);
        // A first start of the page reads the file's pages in; not counted.
        startOnce(*host.navigator(), host.window(), due);
        std::vector<double> first, whole, pushed, shown;
        for (int round = 0; round < rounds; ++round) {
            const Start start = startOnce(*host.navigator(), host.window(), due);
            first.push_back(start.firstCardMs);
            whole.push_back(start.wholeQueueMs);
            pushed.push_back(start.pushedMs);
            shown.push_back(start.shownMs);
        }
        const Percentiles f = percentiles(first);
        const Percentiles w = percentiles(whole);
        std::printf("%6d due: first card p50 %7.1f ms, max %7.1f ms (goal <= %.0f ms: %s); whole queue p50 %7.1f ms, "
                    "max %7.1f ms\n",
                    due, f.p50, f.max, goalMs, f.max <= goalMs ? "met" : "MISSED", w.p50, w.max);
        const Percentiles p = percentiles(pushed);
        const Percentiles s = percentiles(shown);
        std::printf("        of the first card (p50, max): page made and pushed %5.1f, %5.1f ms; then its first words "
                    "read %5.1f, %5.1f ms; the card made and painted the rest\n",
                    p.p50, p.max, s.p50, s.max);
        std::fflush(stdout);
        met = met && f.max <= goalMs;
    }
    std::printf("%s\n", met ? "every goal met" : "goals missed");
    ProviderRegistry::uninstall();
    return 0;
}
