// The search page on a store holding every shipped book: the time from a
// submitted query (Enter in the field) to the settled paint: the word list
// (or the no-result view) standing, the slang search beside it answered and
// its cards in the list, and the last paint of the results area that the
// window made on its own after that (the end of the window's update that
// painted it, backing store flushed), found once nothing in the results area
// has painted for a while. Nothing is repainted by force: what is timed is
// what the learner sees. Run it on a real display (Xvfb with
// QT_QPA_PLATFORM=xcb) or offscreen (the default when no platform is set).
// Common words first (good, make, inter, str: long lists, slang beside
// them), then English words, Chinese words and misspellings. Prints p50 and
// p99 against the goals, and where the time goes. The store is imported
// first, or copied from the profile folder KORVANE_BENCH_STORE names.

#include "BenchHelp.h"
#include "BenchSupport.h"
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
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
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

// How long the results area must stay unpainted before the last paint counts as the settled one.
constexpr int quietMs = 150;

// The app's main window as the benches hold it: a navigator of pages. It
// notes when each of its updates ends (the paint of its widgets and the
// flush of the backing store) that painted a widget of the results area.
class PaintedHost : public QWidget
{
public:
    PaintedHost()
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        m_navigator = new Navigator(new QWidget, this);
        column->addWidget(m_navigator);
        qApp->installEventFilter(this);
    }
    ~PaintedHost() override { qApp->removeEventFilter(this); }

    Navigator *navigator() const { return m_navigator; }
    // The results area to watch, and whether the page has settled.
    void watch(QWidget *area, std::function<bool()> settled)
    {
        m_area = area;
        m_settled = std::move(settled);
    }
    // Forgets the paints so far; the clock counts from `timer`'s start.
    void reset(const QElapsedTimer *timer)
    {
        m_timer = timer;
        m_lastPaintEndNs = -1;
        m_settledPaintEndNs = -1;
        m_pending = false;
    }
    // The end of the last update that painted the results area; -1 for none.
    qint64 lastPaintEndNs() const { return m_lastPaintEndNs; }
    // The same, of the last such update made once the page had settled.
    qint64 settledPaintEndNs() const { return m_settledPaintEndNs; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_area && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget == m_area || m_area->isAncestorOf(widget))
                m_pending = true;
        }
        return false;
    }
    bool event(QEvent *event) override
    {
        const bool done = QWidget::event(event);
        if (event->type() == QEvent::UpdateRequest && m_pending && m_timer) {
            m_pending = false;
            m_lastPaintEndNs = m_timer->nsecsElapsed();
            if (m_settled && m_settled())
                m_settledPaintEndNs = m_lastPaintEndNs;
        }
        return done;
    }

private:
    Navigator *m_navigator = nullptr;
    QWidget *m_area = nullptr;
    std::function<bool()> m_settled;
    const QElapsedTimer *m_timer = nullptr;
    bool m_pending = false;
    qint64 m_lastPaintEndNs = -1;
    qint64 m_settledPaintEndNs = -1;
};

// Lets the window paint as it would on its own until the results area has
// stayed unpainted for a while after its last paint (ten seconds at most);
// the end of that last paint, never before `listedAt`, on `timer`. A page
// whose last paint came before it settled (its final look painted, then the
// slang search's end changing nothing on screen) is settled at `listedAt`.
qint64 settledPaintNs(PaintedHost &host, const QElapsedTimer &timer, qint64 listedAt, const QString &query)
{
    QElapsedTimer quiet;
    quiet.start();
    qint64 seen = host.lastPaintEndNs();
    while (quiet.elapsed() < quietMs || (host.settledPaintEndNs() < 0 && host.lastPaintEndNs() < 0)) {
        waitForEvents();
        if (host.lastPaintEndNs() != seen) {
            seen = host.lastPaintEndNs();
            quiet.restart();
        }
        if (timer.elapsed() > 10000) {
            std::fprintf(stderr, "no settled paint for \"%s\"\n", qPrintable(query));
            break;
        }
    }
    return std::max(host.settledPaintEndNs(), listedAt);
}

// Where each submit's time goes: until the word search has answered (the
// provider's last change), until the page has settled, and from there to
// the settled paint.
struct Phases
{
    std::vector<double> answered;
    std::vector<double> listed;
    std::vector<double> painted;
};
Phases s_phases;

double submitOnce(WordSearchPage &page, PaintedHost &host, const QString &query)
{
    auto *field = page.findChild<QLineEdit *>(QStringLiteral("searchField"));
    field->setText(query);
    // What the last submit left to paint is painted before the clock starts.
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    host.reset(&timer);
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
        waitForEvents();
    const qint64 listedAt = timer.nsecsElapsed();
    QObject::disconnect(answered);
    // Then the window paints as it would on its own, until the results area
    // has stayed unpainted for a while after its last paint.
    const qint64 paintedAt = settledPaintNs(host, timer, listedAt, query);
    s_phases.answered.push_back(double(std::max<qint64>(answeredAt, 0)) / 1e6);
    s_phases.listed.push_back(double(listedAt - std::max<qint64>(answeredAt, 0)) / 1e6);
    s_phases.painted.push_back(double(paintedAt - listedAt) / 1e6);
    return double(paintedAt) / 1e6;
}

// The page opened with `query` (as the study page opens it from its search
// box): from making the page to its settled paint, the page pushed over
// `base`; then it is left again.
double openOnce(PaintedHost &host, WordSearchPage &base, const QString &query)
{
    QElapsedTimer timer;
    timer.start();
    host.reset(&timer);
    auto *page = new WordSearchPage(query, host.navigator());
    host.watch(page->findChild<QWidget *>(QStringLiteral("resultsArea")), [page] { return settled(*page); });
    host.navigator()->push(page);
    while (!settled(*page))
        waitForEvents();
    const qint64 listedAt = timer.nsecsElapsed();
    const qint64 paintedAt = settledPaintNs(host, timer, listedAt, query);
    host.navigator()->back();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    host.watch(base.findChild<QWidget *>(QStringLiteral("resultsArea")), [&base] { return settled(base); });
    QCoreApplication::processEvents();
    return double(paintedAt) / 1e6;
}

// Sends a key press and its release to the focused widget, as the keyboard would.
void pressKey(Qt::Key key)
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : target, &release);
    QCoreApplication::processEvents();
}

// Saves pictures of the page into `folder` instead of timing it: in both
// themes at three window sizes, the results of a long list (its top, a row
// reached by keys, its end), of one word with slang beside it and of a
// misspelling.
void saveShots(PaintedHost &host, WordSearchPage &page, const QString &folder)
{
    QDir().mkpath(folder);
    const auto save = [&](const QString &name) {
        QCoreApplication::processEvents();
        host.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    };
    const QList<QSize> sizes = {QSize(720, 520), QSize(1280, 800), QSize(1600, 1000)};
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        AppTheme::apply(*qApp, brightness, QStringLiteral("system"));
        const QString theme = brightness == Brightness::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const QSize &size : sizes) {
            host.resize(size);
            const QString stem = QStringLiteral("%1-%2x%3-").arg(theme).arg(size.width()).arg(size.height());
            for (const QString &query : {QStringLiteral("good"), QStringLiteral("apple"), QStringLiteral("aple")}) {
                submitOnce(page, host, query);
                save(stem + query);
            }
            submitOnce(page, host, QStringLiteral("good"));
            page.findChild<QLineEdit *>(QStringLiteral("searchField"))->setFocus();
            pressKey(Qt::Key_Tab);
            pressKey(Qt::Key_Down);
            pressKey(Qt::Key_Down);
            save(stem + QStringLiteral("good-keys"));
            if (auto *list = page.findChild<QScrollArea *>(QStringLiteral("resultList"))) {
                for (int i = 0; i < 50; ++i) {
                    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
                    QCoreApplication::processEvents();
                }
            }
            save(stem + QStringLiteral("good-end"));
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchHelp::answered(
            argc, argv, "word_search_page_bench",
            "the search page on the 14-book store in a 1280 x 800 window: from Enter in the field to the "
            "settled paint (the end of the window's last update that painted the results area, once "
            "the words and the slang are in; no forced repaint), for the common words good, make, "
            "inter, str, then English, Chinese and misspelt queries; p50 and p99. Offscreen unless "
            "QT_QPA_PLATFORM says otherwise (xcb under Xvfb for a real display)",
            "settled <= 50 ms after Enter for the common words; p99 <= 100 ms over the mix. With --shots DIR it "
            "times nothing and saves pictures of the page in both themes at 720 x 520, 1280 x 800 and 1600 x 1000; "
            "with "
            "--opens it times only the page opened with a common word"))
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

    PaintedHost host;
    host.resize(1280, 800);
    host.show();
    auto *page = new WordSearchPage(QString());
    host.navigator()->push(page);
    QCoreApplication::processEvents();
    host.watch(page->findChild<QWidget *>(QStringLiteral("resultsArea")), [page] { return settled(*page); });
    if (const int at = QCoreApplication::arguments().indexOf(QStringLiteral("--shots")); at > 0) {
        saveShots(host, *page, QCoreApplication::arguments().value(at + 1, QStringLiteral("shots")));
        ProviderRegistry::uninstall();
        return 0;
    }
    std::printf("platform: %s, window %d x %d\n", qPrintable(QGuiApplication::platformName()), host.width(),
                host.height());

    // One warm-up pass, so the first figures do not carry the first reads of the file.
    for (const QString &query : commonQueries + englishQueries + chineseQueries + misspelt)
        submitOnce(*page, host, query);

    std::printf("store: %d words\n", words);
    // With --opens only the page opened with a common word is timed.
    const bool opensOnly = QCoreApplication::arguments().contains(QStringLiteral("--opens"));
    std::vector<double> all;
    const auto run = [&](const char *name, const QStringList &queries) {
        std::vector<double> ms;
        for (int round = 0; round < rounds; ++round) {
            for (const QString &query : queries)
                ms.push_back(submitOnce(*page, host, query));
        }
        all.insert(all.end(), ms.begin(), ms.end());
        const Percentiles p = percentiles(ms);
        std::printf("%-10s %4zu submits  p50 %7.2f ms  p99 %7.2f ms  max %7.2f ms\n", name, ms.size(), p.p50, p.p99,
                    p.max);
    };
    s_phases = {};
    if (!opensOnly) {
        run("common", commonQueries);
        const Percentiles c = percentiles(all);
        std::printf("common     %4zu submits  settled paint p50 %7.2f ms  p99 %7.2f ms  (goal p99 <= %.0f ms: %s)\n",
                    all.size(), c.p50, c.p99, commonGoalMs, c.p99 <= commonGoalMs ? "met" : "MISSED");
    }
    for (const QString &query : opensOnly ? QStringList() : commonQueries) {
        std::vector<double> ms;
        for (int round = 0; round < rounds; ++round)
            ms.push_back(submitOnce(*page, host, query));
        const Percentiles q = percentiles(ms);
        std::printf("  %-8s %4zu submits  p50 %7.2f ms  p99 %7.2f ms\n", qPrintable(query), ms.size(), q.p50, q.p99);
    }
    {
        std::vector<double> ms;
        for (int round = 0; round < rounds; ++round) {
            for (const QString &query : commonQueries)
                ms.push_back(openOnce(host, *page, query));
        }
        const Percentiles o = percentiles(ms);
        std::printf("opened with a common word (page made, pushed, searched after its first frame): %zu opens  "
                    "p50 %7.2f ms  p99 %7.2f ms\n",
                    ms.size(), o.p50, o.p99);
    }
    if (opensOnly) {
        ProviderRegistry::uninstall();
        return 0;
    }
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
    phase("settled to the settled paint", s_phases.painted);
    ProviderRegistry::uninstall();
    return 0;
}
