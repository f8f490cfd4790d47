// How the store's costs grow with its size: the import, the index rebuild,
// searchAll p99 and spelling suggestions p99 on fresh stores of the first 1,
// 4 and 14 shipped books, and on the 14-book store doubled (every word row
// copied with the suffix "q", with its definitions). Printed as one table.
// Goals on the doubled store: rebuild <= 3 s, suggestions p99 <= 20 ms.
// A second table gives, on the 14-book store, the doubled one and the
// doubled one doubled again (suffix "z": every word four times), the search
// of pasted texts (searchAll and suggestions, as search_bench times them)
// and the loop quiz over every word (LoopQuizRun.h: its first question and
// the memory it holds); goals: pasted text max <= 50 ms on the 14 books and
// growing less than the store; loop quiz first question <= 100 ms, <= 10 MB.
// KORVANE_BENCH_ROUNDS sets the rounds of each query mix (5 by default);
// KORVANE_BENCH_ONLY_DOUBLED=1 imports the 14 books and measures only the
// doubled store.

#include "BenchHelp.h"
#include "BenchSupport.h"
#include "LoopQuizRun.h"
#include "NavigatorHost.h"
#include "PastedTexts.h"
#include "core/AppPaths.h"
#include "core/Preferences.h"
#include "data/AppDatabase.h"
#include "data/BookImporter.h"
#include "data/LemmaService.h"
#include "data/WordCounts.h"
#include "data/WordSearch.h"
#include "providers/ProviderRegistry.h"
#include "providers/WordProvider.h"
#include "widgets/Navigator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Prefixes, words, inflections, Chinese and phrases, as the search page sends them.
const QStringList searchMix = {
    QStringLiteral("a"),       QStringLiteral("ab"),       QStringLiteral("app"),     QStringLiteral("con"),
    QStringLiteral("st"),      QStringLiteral("un"),       QStringLiteral("apple"),   QStringLiteral("computer"),
    QStringLiteral("book"),    QStringLiteral("running"),  QStringLiteral("studies"), QStringLiteral("went"),
    QStringLiteral("苹果"),    QStringLiteral("学习"),     QStringLiteral("跑"),      QStringLiteral("国家"),
    QStringLiteral("recieve"), QStringLiteral("take off"), QStringLiteral("give up"), QStringLiteral("as well as"),
};

const QStringList misspellings = {
    QStringLiteral("aple"),       QStringLiteral("recieve"),    QStringLiteral("goverment"),
    QStringLiteral("beautifull"), QStringLiteral("definately"), QStringLiteral("occurence"),
    QStringLiteral("seperate"),   QStringLiteral("untill"),     QStringLiteral("accomodate"),
    QStringLiteral("wierd"),      QStringLiteral("tommorow"),   QStringLiteral("neccessary"),
    QStringLiteral("enviroment"), QStringLiteral("begining"),   QStringLiteral("calender"),
    QStringLiteral("freind"),     QStringLiteral("xylophon"),   QStringLiteral("zebr"),
};

struct Figures
{
    QString store;
    int words = 0;
    double importSeconds = -1;
    double rebuildSeconds = 0;
    Percentiles search;
    Percentiles suggest;
};

int rounds()
{
    bool ok = false;
    const int given = qEnvironmentVariableIntValue("KORVANE_BENCH_ROUNDS", &ok);
    return ok && given > 0 ? given : 5;
}

// A fresh app-support folder with a new main database at the current schema.
class FreshStore
{
public:
    FreshStore()
    {
        useProfileFolder(QDir(m_dir.path()));
        AppDatabase::resetForTests();
        database = wait(AppDatabase::instance().database());
    }
    ~FreshStore()
    {
        wait(database->close());
        database.reset();
        AppDatabase::resetForTests();
        Preferences::close();
        AppPaths::clearOverrides();
    }

    DatabasePtr database;

private:
    QTemporaryDir m_dir;
};

// Copies every word row with the suffix (by default "q") and its
// definitions, so each first letter holds twice the words; the copies' ids
// follow the originals'.
void doubleStore(const DatabasePtr &db, const QString &suffix = QStringLiteral("q"))
{
    wait(db->run([suffix](SqlConnection &c) {
        c.transaction([&c, &suffix] {
            const qint64 offset = c.scalar(QStringLiteral("SELECT MAX(id) FROM word")).toLongLong();
            const QString columns = QStringLiteral(
                "us_phonetic, uk_phonetic, us_speech, uk_speech, definition, book_id, source, created_at, "
                "last_reviewed_at, review_count, memory_level, is_in_wordbook, is_remembered, is_mastered, "
                "data_version, detail_json, original_book_id");
            c.execute(
                QStringLiteral("INSERT INTO word (id, word, %1) SELECT id + ?, word || ?, %1 FROM word").arg(columns),
                {offset, suffix});
            c.execute(QStringLiteral("INSERT INTO word_definition (word_id, pos, tran_cn, tran_other, sort_order) "
                                     "SELECT word_id + ?, pos, tran_cn, tran_other, sort_order FROM word_definition"),
                      {offset});
        });
    }));
}

// Pasted texts and the loop quiz on one store.
struct ScaleFigures
{
    QString store;
    int words = 0;
    Percentiles pasted;
    double loopFirstMs = 0;
    double loopOpenMb = 0;
    double loopPeakMb = 0;
    double loopKeptMb = 0;
};

ScaleFigures measureScale(const QString &name)
{
    ScaleFigures row;
    row.store = name;
    row.words = wait(WordCounts::getWordCount());
    wait(LemmaService::instance().load());
    const QStringList texts = pastedTexts();
    std::vector<double> pasted;
    for (int round = 0; round < rounds() + 1; ++round) {
        for (const QString &text : texts) {
            QElapsedTimer timer;
            timer.start();
            wait(WordSearch::instance().searchAll(text, 50));
            wait(WordSearch::instance().getSpellingSuggestions(text));
            // The first round reads the pages of the file into the cache.
            if (round > 0)
                pasted.push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    row.pasted = percentiles(pasted);

    ProviderRegistry::install({});
    ProviderRegistry::instance().wordProvider().setCurrentBook(std::nullopt);
    std::vector<double> first;
    std::vector<double> open;
    std::vector<double> peak;
    std::vector<double> kept;
    {
        const NavigatorHost host;
        Navigator *navigator = host.navigator();
        for (int round = 0; round < 3; ++round) {
            const LoopQuizRun::Round loop = LoopQuizRun::run(navigator);
            first.push_back(loop.firstMs);
            open.push_back(loop.open - loop.before);
            peak.push_back(loop.peak - loop.before);
            kept.push_back(loop.after - loop.before);
        }
    }
    LoopQuizRun::settle();
    ProviderRegistry::uninstall();
    row.loopFirstMs = LoopQuizRun::median(first);
    row.loopOpenMb = LoopQuizRun::median(open);
    row.loopPeakMb = LoopQuizRun::median(peak);
    row.loopKeptMb = LoopQuizRun::median(kept);
    std::fprintf(stderr, "%s: pasted texts and loop quiz measured\n", qPrintable(name));
    return row;
}

Figures measure(const QString &name, double importSeconds)
{
    Figures row;
    row.store = name;
    row.importSeconds = importSeconds;
    row.words = wait(WordCounts::getWordCount());
    double best = -1;
    for (int i = 0; i < 2; ++i) {
        QElapsedTimer timer;
        timer.start();
        wait(WordSearch::instance().rebuildFtsAfterImport());
        const double seconds = timer.nsecsElapsed() / 1e9;
        best = best < 0 ? seconds : std::min(best, seconds);
    }
    row.rebuildSeconds = best;
    wait(LemmaService::instance().load());

    std::vector<double> search;
    std::vector<double> suggest;
    for (int round = 0; round < rounds(); ++round) {
        for (const QString &query : searchMix) {
            QElapsedTimer timer;
            timer.start();
            wait(WordSearch::instance().searchAll(query, 50));
            search.push_back(timer.nsecsElapsed() / 1e6);
        }
        for (const QString &input : misspellings) {
            QElapsedTimer timer;
            timer.start();
            wait(WordSearch::instance().getSpellingSuggestions(input));
            suggest.push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    row.search = percentiles(search);
    row.suggest = percentiles(suggest);
    std::fprintf(stderr, "%s: %d words measured\n", qPrintable(name), row.words);
    return row;
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchHelp::answered(argc, argv, "growth_bench",
                            "fresh stores of 1, 4 and 14 shipped books and the 14 doubled: import, index rebuild, "
                            "searchAll p99, suggestions p99; then pasted texts and the loop quiz at 1x, 2x and 4x",
                            "on the doubled store: rebuild <= 3 s; suggestions p99 <= 20 ms; pasted text max <= 50 ms "
                            "at 1x, growing less than the store; loop quiz as loopquiz_bench at every size"))
        return 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList books = ShippedBooks::allBookIds();
    std::vector<Figures> rows;
    std::vector<ScaleFigures> scaleRows;
    const bool onlyDoubled = qEnvironmentVariable("KORVANE_BENCH_ONLY_DOUBLED") == QLatin1String("1");
    const std::vector<int> counts = onlyDoubled ? std::vector<int>{14} : std::vector<int>{1, 4, 14};
    for (const int count : counts) {
        FreshStore store;
        BookImporter importer(store.database);
        QElapsedTimer timer;
        timer.start();
        const ImportOutcome outcome = wait(importer.importBookIds(books.mid(0, count)));
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (!outcome.allSucceeded()) {
            std::fprintf(stderr, "import failed: %s\n", qPrintable(outcome.failedIds.join(u',')));
            return 1;
        }
        if (!onlyDoubled) {
            rows.push_back(measure(
                QStringLiteral("%1 book%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s")), seconds));
        }
        if (count == 14) {
            scaleRows.push_back(measureScale(QStringLiteral("14 books (1x)")));
            doubleStore(store.database);
            rows.push_back(measure(QStringLiteral("14 books doubled"), -1));
            scaleRows.push_back(measureScale(QStringLiteral("doubled (2x)")));
            doubleStore(store.database, QStringLiteral("z"));
            wait(WordSearch::instance().rebuildFtsAfterImport());
            scaleRows.push_back(measureScale(QStringLiteral("doubled twice (4x)")));
        }
    }

    std::printf("\n%-18s %8s %10s %11s %15s %18s\n", "store", "words", "import s", "rebuild s", "search p99 ms",
                "suggestions p99 ms");
    for (const Figures &row : rows) {
        const QString import = row.importSeconds < 0 ? QStringLiteral("-") : QString::number(row.importSeconds, 'f', 1);
        std::printf("%-18s %8d %10s %11.2f %15.2f %18.2f\n", qPrintable(row.store), row.words, qPrintable(import),
                    row.rebuildSeconds, row.search.p99, row.suggest.p99);
    }
    std::printf("\n%-20s %8s %14s %14s %16s %12s %12s %14s\n", "store", "words", "pasted p50 ms", "pasted max ms",
                "loop first ms", "loop open MB", "loop peak MB", "loop kept MB");
    for (const ScaleFigures &row : scaleRows) {
        std::printf("%-20s %8d %14.2f %14.2f %16.1f %+12.1f %+12.1f %+14.1f\n", qPrintable(row.store), row.words,
                    row.pasted.p50, row.pasted.max, row.loopFirstMs, row.loopOpenMb, row.loopPeakMb, row.loopKeptMb);
    }
    const Figures &doubled = rows.back();
    std::printf("doubled store: rebuild %.2f s (goal <= 3 s), suggestions p99 %.2f ms (goal <= 20 ms)\n",
                doubled.rebuildSeconds, doubled.suggest.p99);
    return 0;
}
