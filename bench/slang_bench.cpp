// The slang library: the shipped corpus imported into a fresh file, the same
// import again (every row a duplicate), and searchSlangs over a query mix
// (English prefixes, single Chinese characters, phrases, text that looks
// like FTS syntax) on the shipped corpus and on 20,000 generated rows.
// Prints first import, repeat import and search p50/p99 against the goals.
// --verify also compares every search of the mix (and a few more) with the
// plain statements (searchSlangsPlain) on both tables and prints the
// mismatches.

#include "BenchHelp.h"
#include "BenchSupport.h"
#include "core/AppPaths.h"
#include "services/SlangDatabaseService.h"
#include "services/SlangImportService.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

// The thirty queries timed by timeSearches and checked by verifySearches, in four groups: ten
// English prefixes, six Chinese, five phrases and nine FTS-like strings. main prints their count
// times searchRounds as the number of searches, so 30 × 20 = 600 per table.
const QStringList queryMix = {
    // English prefixes, as typed key by key
    QStringLiteral("b"),
    QStringLiteral("br"),
    QStringLiteral("bre"),
    QStringLiteral("hang"),
    QStringLiteral("no c"),
    QStringLiteral("s"),
    QStringLiteral("chill"),
    QStringLiteral("what"),
    QStringLiteral("get"),
    QStringLiteral("on"),
    // single Chinese characters and short Chinese words
    QStringLiteral("好"),
    QStringLiteral("的"),
    QStringLiteral("吧"),
    QStringLiteral("人"),
    QStringLiteral("开心"),
    QStringLiteral("朋友"),
    // phrases
    QStringLiteral("break a leg"),
    QStringLiteral("what's up"),
    QStringLiteral("hang out with"),
    QStringLiteral("spill the tea"),
    QStringLiteral("ok吧 kidding"),
    // text that looks like FTS syntax
    QStringLiteral("NEAR(a b)"),
    QStringLiteral("phrase:leg"),
    QStringLiteral("a OR b"),
    QStringLiteral("-x"),
    QStringLiteral("^x"),
    QStringLiteral("\""),
    QStringLiteral("50%"),
    QStringLiteral("a_b"),
    QStringLiteral("zzzz nothing here"),
};

// More queries for --verify: folded letters, hot prefixes, wildcards alone.
const QStringList verifyExtra = {
    QStringLiteral("S"),      QStringLiteral("Sho"),   QStringLiteral("show"), QStringLiteral("BR"),
    QStringLiteral("e"),      QStringLiteral("1"),     QStringLiteral("%"),    QStringLiteral("_"),
    QStringLiteral("e_i"),    QStringLiteral("a%b"),   QStringLiteral(" "),    QStringLiteral("okay?"),
    QStringLiteral("朋友们"), QStringLiteral("好 "),   QStringLiteral("在"),   QStringLiteral("OKAY"),
    QStringLiteral("y"),      QStringLiteral("it, o"), QStringLiteral("1_"),   QStringLiteral("%的%"),
};

// Each round runs the whole mix once. That gives 600 samples for the overall p50/p99 and 20
// samples per query for the per-query medians that name the slowest queries.
constexpr int searchRounds = 20;
// How many rows generateRows builds; main also prints it beside the generated-rows figures.
constexpr int generatedRows = 20000;

// Results that the two benchmark functions leave for main to print after RunSpecifiedBenchmarks.
// The timings start at -1 until a run sets them.
struct Figures
{
    double firstImportMs = -1;
    double repeatImportMs = -1;
    int importedRows = 0;
    int storedRows = 0;
    Percentiles shipped;
    Percentiles generated;
    // Set only at the end of a completed shipped iteration. main prints the shipped figures only
    // when it is set, and otherwise prints the skip line.
    bool haveShipped = false;
    double shippedFirstSearchMs = -1;
    double generatedFirstSearchMs = -1;
    double generatedInsertMs = -1;
    QString shippedSlowest;
    QString generatedSlowest;
    // Summed over both tables when --verify is given: 50 queries per table, so 100 when both
    // benchmarks run.
    int queriesVerified = 0;
    int mismatches = 0;
};
Figures s_figures;
bool s_verify = false;

// Joins the ids in result order with commas, and a row without an id shows as -1. For example, ids
// 3, none and 7 give "3,-1,7".
QString describe(const QList<Slang> &slangs)
{
    QStringList ids;
    for (const Slang &s : slangs)
        ids << QString::number(s.id.value_or(-1));
    return ids.join(QLatin1Char(','));
}

// Every query of the mix and the extras through searchSlangs and through
// the plain statements; whole rows compared, order included.
void verifySearches(const char *table)
{
    SlangDatabaseService &db = SlangDatabaseService::instance();
    // The mix plus the extras, 30 + 20 = 50 queries, each sent once through each statement.
    for (const QString &query : queryMix + verifyExtra) {
        const QList<Slang> fast = wait(db.searchSlangs(query));
        const QList<Slang> plain = wait(db.searchSlangsPlain(query));
        ++s_figures.queriesVerified;
        // QList equality compares element by element, so the same rows in a different order also
        // count as a mismatch.
        if (fast != plain) {
            ++s_figures.mismatches;
            std::printf("MISMATCH on %s for \"%s\": fast [%s] plain [%s]\n", table, qPrintable(query),
                        qPrintable(describe(fast)), qPrintable(describe(plain)));
        }
    }
}

// Points the app-support folder at a fresh folder, so the slang service opens a new file.
void useFreshSupport(QTemporaryDir &dir)
{
    // Both the support and the temp folder go under the temporary directory. Each benchmark passes
    // its own directory, so each one starts on an empty slang file.
    AppPaths::Overrides overrides;
    overrides.appSupport = QDir(dir.path()).filePath(QStringLiteral("support"));
    overrides.temp = QDir(dir.path()).filePath(QStringLiteral("tmp"));
    AppPaths::setOverrides(overrides);
}

bool shippedCorpusPresent()
{
    // Lists the plain files of the asset folder and prefixes each name with slangDataFolder. The
    // corpus counts as present when filterSeasonFiles keeps at least one of them.
    const QDir folder(AppPaths::asset(SlangImportService::slangDataFolder));
    // The lambda is called at once, so the list of paths is built only for this one filter call.
    return !SlangImportService::filterSeasonFiles([&] {
                QStringList paths;
                for (const QString &name : folder.entryList(QDir::Files))
                    paths << SlangImportService::slangDataFolder + name;
                return paths;
            }())
                .isEmpty();
}

// The first search that reaches the LIKE step reads the table into the scan;
// its time is returned in `firstMs`.
Percentiles timeSearches(double &firstMs, QString &slowest)
{
    // ms holds every sample in the order taken. perQuery holds the same samples grouped by query,
    // for the medians below.
    std::vector<double> ms;
    QMap<QString, std::vector<double>> perQuery;
    SlangDatabaseService &db = SlangDatabaseService::instance();
    QElapsedTimer first;
    first.start();
    // This query is not in the mix, so its one timed run stays out of the percentiles. It pays for
    // the first read of the table, which the rounds then do not see.
    wait(db.searchSlangs(QStringLiteral("zzzz nothing")));
    firstMs = double(first.nsecsElapsed()) / 1e6;
    for (int round = 0; round < searchRounds; ++round) {
        for (const QString &query : queryMix) {
            QElapsedTimer timer;
            timer.start();
            wait(db.searchSlangs(query));
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
            perQuery[query].push_back(ms.back());
        }
    }
    // The three queries with the largest median, to say where the time goes.
    QList<QPair<double, QString>> medians;
    // QMap iterates in key order. The sort below then orders the entries by median, largest first,
    // and leaves the order of equal medians unspecified.
    for (auto it = perQuery.cbegin(); it != perQuery.cend(); ++it)
        medians.append({percentiles(it.value()).p50, it.key()});
    std::sort(medians.begin(), medians.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList named;
    // The bound guards a map with fewer than three entries. Each entry reads, for example, "\"b\"
    // 0.42 ms".
    for (qsizetype i = 0; i < std::min<qsizetype>(3, medians.size()); ++i)
        named << QStringLiteral("\"%1\" %2 ms").arg(medians.at(i).second).arg(medians.at(i).first, 0, 'f', 2);
    slowest = named.join(QStringLiteral(", "));
    // The percentiles cover all queries of all rounds together, not per query.
    return percentiles(ms);
}

// Each call overwrites importedRows. After the repeat import it therefore holds the repeat's
// count, which main prints as the rows handed in.
double timeImport()
{
    QElapsedTimer timer;
    timer.start();
    s_figures.importedRows = wait(SlangImportService::importFromAssets());
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_ShippedCorpus(benchmark::State &state)
{
    for (auto _ : state) {
        // The check sits inside the loop so that SkipWithError marks this one iteration. The
        // return also leaves the counters below unset.
        if (!shippedCorpusPresent()) {
            state.SkipWithError("no season files under assets/slang_data");
            return;
        }
        // A fresh file means the first import meets an empty table and the second meets every row
        // already stored. storedRows is read after both.
        QTemporaryDir dir;
        useFreshSupport(dir);
        s_figures.firstImportMs = timeImport();
        s_figures.repeatImportMs = timeImport();
        s_figures.storedRows = wait(SlangDatabaseService::instance().getSlangCount());
        s_figures.shipped = timeSearches(s_figures.shippedFirstSearchMs, s_figures.shippedSlowest);
        // Verification runs after the timings, so its extra searches add nothing to the measured
        // figures.
        if (s_verify)
            verifySearches("the shipped corpus");
        s_figures.haveShipped = true;
    }
    state.counters["first_import_ms"] = s_figures.firstImportMs;
    state.counters["repeat_import_ms"] = s_figures.repeatImportMs;
}
// One iteration is enough because the figures come from inside the loop. UseRealTime reports
// wall-clock time for that iteration.
BENCHMARK(BM_ShippedCorpus)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Rows shaped like the shipped ones: English phrases, Chinese meanings and
// scenes, an English example sentence.
QList<Slang> generateRows()
{
    // Twenty words and twelve meanings cycle at different rates, so rows differ while sharing
    // tokens with the mix. For i = 45: showName "Show 5", season 1 + (45/40)%10 = 2, episode 1 +
    // (45/400)%25 = 1, and phrase words[5], words[2] and the number, giving "tea hang 45".
    const QStringList words = {
        QStringLiteral("break"), QStringLiteral("leg"),  QStringLiteral("hang"),  QStringLiteral("out"),
        QStringLiteral("spill"), QStringLiteral("tea"),  QStringLiteral("chill"), QStringLiteral("vibe"),
        QStringLiteral("ghost"), QStringLiteral("cap"),  QStringLiteral("salty"), QStringLiteral("lit"),
        QStringLiteral("get"),   QStringLiteral("over"), QStringLiteral("on"),    QStringLiteral("what"),
        QStringLiteral("up"),    QStringLiteral("flex"), QStringLiteral("shade"), QStringLiteral("sus"),
    };
    const QStringList meanings = {
        QStringLiteral("祝你好运"), QStringLiteral("出去玩"),   QStringLiteral("说八卦"), QStringLiteral("放松一下"),
        QStringLiteral("不回消息"), QStringLiteral("不骗你"),   QStringLiteral("生气的"), QStringLiteral("很棒的"),
        QStringLiteral("克服困难"), QStringLiteral("朋友之间"), QStringLiteral("开心吧"), QStringLiteral("可疑的人"),
    };
    QList<Slang> rows;
    rows.reserve(generatedRows);
    for (int i = 0; i < generatedRows; ++i) {
        Slang s;
        s.showName = QStringLiteral("Show %1").arg(i % 40);
        // The season advances every 40 rows and cycles through 1 to 10. The episode advances every
        // 400 rows and cycles through 1 to 25.
        s.season = 1 + (i / 40) % 10;
        s.episode = 1 + (i / 400) % 25;
        s.episodeTitle = QStringLiteral("Episode %1").arg(s.episode);
        s.episodePlot = QStringLiteral("剧情：%1 和朋友们的一天").arg(words.at(i % words.size()));
        // The two-argument arg fills %1 and %2, and the following arg(i) fills %3. The row number
        // makes every phrase distinct.
        s.phrase = QStringLiteral("%1 %2 %3").arg(words.at(i % words.size()), words.at((i / 20) % words.size())).arg(i);
        s.meaning = meanings.at(i % meanings.size());
        s.context = QStringLiteral("You need to %1 it, okay? 在%2时说")
                        .arg(words.at((i / 7) % words.size()), meanings.at((i / 3) % meanings.size()));
        // Only rows whose index is a multiple of three get a culture note; the rest leave it
        // unset.
        if (i % 3 == 0)
            s.cultureNote = QStringLiteral("美国年轻人常用的说法");
        rows.append(s);
    }
    return rows;
}

void BM_GeneratedRows(benchmark::State &state)
{
    for (auto _ : state) {
        // This benchmark uses a new folder, so the generated rows are the only rows searched. Only
        // insertSlangs falls inside the insert timer, not building the rows.
        QTemporaryDir dir;
        useFreshSupport(dir);
        const QList<Slang> rows = generateRows();
        QElapsedTimer insert;
        insert.start();
        wait(SlangDatabaseService::instance().insertSlangs(rows));
        s_figures.generatedInsertMs = double(insert.nsecsElapsed()) / 1e6;
        s_figures.generated = timeSearches(s_figures.generatedFirstSearchMs, s_figures.generatedSlowest);
        if (s_verify)
            verifySearches("the generated rows");
    }
    // p99 is reported as the counter because the goal printed by main is on p99.
    state.counters["p99_ms"] = s_figures.generated.p99;
}
BENCHMARK(BM_GeneratedRows)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (BenchHelp::answered(argc, argv, "slang_bench",
                            "the slang corpus imported into a fresh file and again; searchSlangs over a query mix on "
                            "the shipped corpus and 20,000 generated rows; --verify",
                            "first import <= 1 s; repeat <= 0.5 s; search p99 <= 10 ms; 0 mismatches"))
        return 0;
    QCoreApplication app(argc, argv);
    // Only the first --verify is taken. The arguments after it shift down one place, so Initialize
    // sees only the rest. For example, argc 3 with {prog, --verify, --benchmark_filter=x} becomes
    // argc 2 with {prog, --benchmark_filter=x}.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--verify") == 0) {
            s_verify = true;
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            break;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (s_figures.haveShipped) {
        std::printf("\nshipped corpus: %d rows handed in, %d stored\n", s_figures.importedRows, s_figures.storedRows);
        std::printf("first import %.0f ms (goal: <= 1000 ms), repeat import %.0f ms (goal: <= 500 ms)\n",
                    s_figures.firstImportMs, s_figures.repeatImportMs);
        // The printed query count is queryMix.size() × searchRounds, the number of timed searches,
        // without the first search.
        std::printf("searchSlangs on the shipped corpus (%lld queries): p50 %.2f ms, p99 %.2f ms, max %.2f ms "
                    "(goal: p99 <= 10 ms)\n",
                    qlonglong(queryMix.size()) * searchRounds, s_figures.shipped.p50, s_figures.shipped.p99,
                    s_figures.shipped.max);
        std::printf("first search on the shipped corpus (reads the LIKE scan): %.2f ms; slowest medians: %s\n",
                    s_figures.shippedFirstSearchMs, qPrintable(s_figures.shippedSlowest));
    } else {
        std::printf("\nshipped corpus: no season files under assets/slang_data, skipped\n");
    }
    // These lines print even when the generated benchmark did not run; the figures then keep their
    // initial values.
    std::printf("searchSlangs on %d generated rows (%lld queries): p50 %.2f ms, p99 %.2f ms, max %.2f ms "
                "(goal: p99 <= 10 ms)\n",
                generatedRows, qlonglong(queryMix.size()) * searchRounds, s_figures.generated.p50,
                s_figures.generated.p99, s_figures.generated.max);
    std::printf("first search on the generated rows (reads the LIKE scan): %.2f ms; their insert, index rebuild "
                "and kept prefix ranks: %.0f ms; slowest medians: %s\n",
                s_figures.generatedFirstSearchMs, s_figures.generatedInsertMs, qPrintable(s_figures.generatedSlowest));
    // The mismatch total covers both tables; each mismatch was already printed as it was found.
    if (s_verify)
        std::printf("verify: %d searches compared with the plain statements, %d mismatches\n",
                    s_figures.queriesVerified, s_figures.mismatches);
    return 0;
}
