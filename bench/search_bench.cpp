// Word search on a store holding every shipped book: searchAll over a fixed
// mix of queries, spelling suggestions over misspellings, and the rebuild of
// the full-text index. Prints p50 and p99 of each call against its goal.

#include "BenchHelp.h"
#include "BenchSupport.h"
#include "PastedTexts.h"
#include "core/AppPaths.h"
#include "core/LocalZone.h"
#include "core/Preferences.h"
#include "data/AppDatabase.h"
#include "data/BookImporter.h"
#include "data/LemmaService.h"
#include "data/WordSearch.h"
#include "utils/EditDistance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

// English prefixes, full words, inflected forms, Chinese words, misspellings
// and phrases, as the search page and its type-ahead send them.
const QStringList searchMix = {
    // prefixes
    QStringLiteral("a"),
    QStringLiteral("ab"),
    QStringLiteral("app"),
    QStringLiteral("inter"),
    QStringLiteral("con"),
    QStringLiteral("pre"),
    QStringLiteral("st"),
    QStringLiteral("tr"),
    QStringLiteral("un"),
    QStringLiteral("ex"),
    // full words
    QStringLiteral("apple"),
    QStringLiteral("run"),
    QStringLiteral("computer"),
    QStringLiteral("government"),
    QStringLiteral("beautiful"),
    QStringLiteral("book"),
    QStringLiteral("water"),
    QStringLiteral("decide"),
    // inflected forms
    QStringLiteral("running"),
    QStringLiteral("studies"),
    QStringLiteral("went"),
    QStringLiteral("stopped"),
    QStringLiteral("happiness"),
    QStringLiteral("quickly"),
    QStringLiteral("children"),
    QStringLiteral("better"),
    // Chinese
    QStringLiteral("苹果"),
    QStringLiteral("学习"),
    QStringLiteral("电脑"),
    QStringLiteral("政府"),
    QStringLiteral("美丽"),
    QStringLiteral("跑"),
    QStringLiteral("经济"),
    QStringLiteral("国家"),
    // misspellings
    QStringLiteral("aple"),
    QStringLiteral("recieve"),
    QStringLiteral("goverment"),
    QStringLiteral("beautifull"),
    QStringLiteral("definately"),
    QStringLiteral("occurence"),
    QStringLiteral("seperate"),
    QStringLiteral("untill"),
    // phrases
    QStringLiteral("take off"),
    QStringLiteral("look forward to"),
    QStringLiteral("in spite of"),
    QStringLiteral("give up"),
    QStringLiteral("as well as"),
    QStringLiteral("by the way"),
};

// Wrong and cut-short spellings for the suggestion benchmark, the samples and the check. The first
// eight also appear in searchMix. With 18 entries and 20 rounds, BM_SpellingSuggestions makes 360
// calls, each input 20 times.
const QStringList misspellings = {
    QStringLiteral("aple"),       QStringLiteral("recieve"),    QStringLiteral("goverment"),
    QStringLiteral("beautifull"), QStringLiteral("definately"), QStringLiteral("occurence"),
    QStringLiteral("seperate"),   QStringLiteral("untill"),     QStringLiteral("accomodate"),
    QStringLiteral("wierd"),      QStringLiteral("tommorow"),   QStringLiteral("neccessary"),
    QStringLiteral("enviroment"), QStringLiteral("begining"),   QStringLiteral("calender"),
    QStringLiteral("freind"),     QStringLiteral("xylophon"),   QStringLiteral("zebr"),
};

// Each fixed-count benchmark multiplies its list length by this, so every entry runs exactly this
// many times. The 48 queries of searchMix give 960 calls per limit.
constexpr int rounds = 20;

// The store with every shipped book (imported, or copied from
// KORVANE_BENCH_STORE), its index checked as a start does and the lemma map
// read; made once for the whole run. Its word count.
int storeWords()
{
    // A function-local static is set up once, on the first call, and later calls return the stored
    // count. Every benchmark calls storeWords before its timed loop, so importing, checking the
    // index and loading the lemma map are never timed. The index is ensured before the lemmas are
    // loaded.
    static const int words = [] {
        const int count = sharedStoreWordCount();
        wait(WordSearch::instance().ensureFtsIndex());
        wait(LemmaService::instance().load());
        return count;
    }();
    return words;
}

// Percentiles of the first runs at limit 50, wall clock. BM_SearchAll writes it and main prints it
// after the benchmarks. It keeps its default if that benchmark is filtered out.
Percentiles s_searchFirst;
// The same first runs in processor time of the whole process (the search
// runs on the database thread): what the machine's load does not change.
Percentiles s_searchFirstCpu;

// Processor time of every thread of the process in milliseconds. A reading of 2 s and 500,000,000
// ns gives 2500 ms. The difference of two readings includes work on the database thread, which the
// main thread only waits for.
double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}
// The slowest first runs, with their queries.
std::vector<std::pair<double, QString>> s_slowestFirst;
// Each query's repeats at limit 50, to tell a first run's own cost from the
// query's.
QHash<QString, std::vector<double>> s_repeatsOf;
// The results below are written at the end of their benchmark and read only by main's summary.
Percentiles s_searchRepeated;
Percentiles s_pasted;
Percentiles s_suggest;
Percentiles s_duringRebuild;
double s_rebuildSeconds = 0;
double s_rebuildWithSearchesSeconds = 0;
// Searches whose answer came back while the rebuild was still running. This is counted against
// s_searchesDuringRebuild.
int s_answeredBeforeRebuild = 0;
int s_searchesDuringRebuild = 0;

// Each query's first run in the process is timed apart from its repeats: the
// first pays for the pages and statements no earlier call has brought in, as
// a learner's search does.
void BM_SearchAll(benchmark::State &state)
{
    // Called before the loop so that building the store stays out of every timing.
    storeWords();
    // Static, so it outlives the limit-50 run and is shared with the limit-8 run. Arg(50) is
    // registered first and takes all 48 first runs. At limit 8 every call counts as a repeat, and
    // `first` stays empty.
    static QSet<QString> seen;
    const int limit = int(state.range(0));
    std::vector<double> first;
    std::vector<double> firstCpu;
    std::vector<double> repeated;
    qsizetype next = 0;
    qsizetype found = 0;
    for (auto _ : state) {
        // Cycles through the mix in order. Over 960 iterations each query comes round 20 times,
        // first at positions 0 to 47.
        const QString &query = searchMix.at(next++ % searchMix.size());
        // Tested before the insert, so only the query's first appearance in the whole process
        // counts as first.
        const bool isFirst = !seen.contains(query);
        seen.insert(query);
        // Read before the wall timer starts, so the processor reading covers at least the
        // wall-timed call.
        const double cpuBefore = processCpuMs();
        QElapsedTimer timer;
        timer.start();
        // wait blocks this thread until the search's future is done, so the elapsed time runs up
        // to the answer.
        const QList<Word> words = wait(WordSearch::instance().searchAll(query, limit));
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        (isFirst ? first : repeated).push_back(elapsed);
        // Only limit-50 repeats are kept per query. Main looks them up to compare a slow first run
        // with the same query's usual cost.
        if (!isFirst && limit == 50)
            s_repeatsOf[query].push_back(elapsed);
        if (isFirst)
            firstCpu.push_back(processCpuMs() - cpuBefore);
        // Collected across every first run; main sorts the list and prints the slowest four.
        if (isFirst)
            s_slowestFirst.emplace_back(elapsed, query);
        found += words.size();
    }
    const Percentiles p = percentiles(repeated);
    state.counters["p50_ms"] = p.p50;
    state.counters["p99_ms"] = p.p99;
    // The mean result count over every call of this run, first runs included.
    state.counters["words_per_query"] = double(found) / double(first.size() + repeated.size());
    // Only the limit-50 run publishes to the summary. The limit-8 run shows up only in the
    // benchmark's own counters.
    if (limit == 50) {
        s_searchFirst = percentiles(first);
        s_searchFirstCpu = percentiles(firstCpu);
        s_searchRepeated = p;
    }
}
// Fixed iterations make every query run exactly `rounds` times per limit. UseRealTime reports wall
// time, because the search runs on the database thread while this thread only waits, so this
// thread's processor time would miss it.
BENCHMARK(BM_SearchAll)
    ->Arg(50)
    ->Arg(8)
    ->Iterations(searchMix.size() * rounds)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SearchPastedText(benchmark::State &state)
{
    storeWords();
    // Read once and kept for every later call of this benchmark.
    static const QStringList texts = pastedTexts();
    std::vector<double> ms;
    qsizetype next = 0;
    for (auto _ : state) {
        const QString &text = texts.at(next++ % texts.size());
        QElapsedTimer timer;
        timer.start();
        // One measured call covers both steps, the search at limit 50 and then the suggestions for
        // the same text. The pasted-text goal applies to their sum.
        wait(WordSearch::instance().searchAll(text, 50));
        wait(WordSearch::instance().getSpellingSuggestions(text));
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    s_pasted = percentiles(ms);
    state.counters["p50_ms"] = s_pasted.p50;
    state.counters["p99_ms"] = s_pasted.p99;
}
// A fixed 160 calls, cycling through the pasted texts in order.
BENCHMARK(BM_SearchPastedText)->Iterations(8 * rounds)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SpellingSuggestions(benchmark::State &state)
{
    storeWords();
    std::vector<double> ms;
    qsizetype next = 0;
    qsizetype found = 0;
    for (auto _ : state) {
        const QString &input = misspellings.at(next++ % misspellings.size());
        QElapsedTimer timer;
        timer.start();
        // Each suggestion call is timed to its answer. The result count feeds
        // suggestions_per_input.
        const QStringList suggestions = wait(WordSearch::instance().getSpellingSuggestions(input));
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        found += suggestions.size();
    }
    s_suggest = percentiles(ms);
    state.counters["p50_ms"] = s_suggest.p50;
    state.counters["p99_ms"] = s_suggest.p99;
    // The mean number of suggestions returned per input, over all 360 calls.
    state.counters["suggestions_per_input"] = double(found) / double(ms.size());
}
BENCHMARK(BM_SpellingSuggestions)
    ->Iterations(misspellings.size() * rounds)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_RebuildIndex(benchmark::State &state)
{
    storeWords();
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Timed in seconds to the end of the rebuild, each of the 3 iterations over the same full
        // store.
        wait(WordSearch::instance().rebuildFtsAfterImport());
        total += double(timer.nsecsElapsed()) / 1e9;
    }
    // The mean rebuild time per iteration, compared with the 3 s goal in main.
    s_rebuildSeconds = total / double(state.iterations());
    // Reports the store's word count beside the time, so a rebuild time can be read against the
    // store size.
    state.counters["words"] = storeWords();
}
BENCHMARK(BM_RebuildIndex)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Searches typed while the index is rebuilt: one every 20 ms from the
// request of the rebuild to its end, each timed to its answer.
void BM_SearchDuringRebuild(benchmark::State &state)
{
    storeWords();
    std::vector<double> ms;
    double total = 0;
    qsizetype next = 0;
    for (auto _ : state) {
        QElapsedTimer rebuildTimer;
        rebuildTimer.start();
        // Kept as a future and not waited on, so searches can be issued while the rebuild runs.
        const QFuture<void> rebuild = WordSearch::instance().rebuildFtsAfterImport();
        while (!rebuild.isFinished()) {
            const QString &query = searchMix.at(next++ % searchMix.size());
            QElapsedTimer timer;
            timer.start();
            // Each search is waited for in turn, so at most one search is in flight beside the
            // rebuild.
            wait(WordSearch::instance().searchAll(query, 50));
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
            ++s_searchesDuringRebuild;
            // Checked after the answer arrives, so a search counts only if its answer came back
            // before the rebuild ended. If the rebuild ends before the first check of the loop, no
            // search is made at all.
            if (!rebuild.isFinished())
                ++s_answeredBeforeRebuild;
            // Paces the searches at roughly one per 20 ms plus the search's own time, like a
            // person typing.
            QThread::msleep(20);
        }
        // Waiting again on a finished future returns at once. It makes sure the rebuild is done
        // before its time is read.
        wait(rebuild);
        // This time includes the searches' load, so main prints it beside the plain rebuild time.
        total += double(rebuildTimer.nsecsElapsed()) / 1e9;
    }
    s_rebuildWithSearchesSeconds = total / double(state.iterations());
    s_duringRebuild = percentiles(ms);
    state.counters["p50_ms"] = s_duringRebuild.p50;
    state.counters["max_ms"] = s_duringRebuild.max;
}
BENCHMARK(BM_SearchDuringRebuild)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// What each query of the mix returns first, to see the ranking at a glance.
void printSamples()
{
    // Runs after the benchmarks, so every statement and page is already warm. Each time printed is
    // of that single call.
    std::printf("\nfirst hits (limit 50, time of that call):\n");
    for (const QString &query : searchMix) {
        QStringList first;
        QElapsedTimer timer;
        timer.start();
        const QList<Word> found = wait(WordSearch::instance().searchAll(query, 50));
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        // At most the first five hits; mid returns fewer when the search found fewer.
        for (const Word &word : found.mid(0, 5))
            first << word.word;
        std::printf("  %-16s %7.2f ms  %s\n", qPrintable(query), ms, qPrintable(first.join(QStringLiteral(" | "))));
    }
    std::printf("pasted texts (limit 50, time of that call):\n");
    for (const QString &text : pastedTexts()) {
        QElapsedTimer timer;
        timer.start();
        const QList<Word> found = wait(WordSearch::instance().searchAll(text, 50));
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        // The label is the text's first 24 characters with runs of whitespace collapsed, so line
        // breaks don't split the row.
        std::printf("  %-24s %6lld chars %7.2f ms  %lld words\n", qPrintable(text.left(24).simplified()),
                    qlonglong(text.size()), ms, qlonglong(found.size()));
    }
    std::printf("suggestions:\n");
    for (const QString &input : misspellings) {
        const QStringList suggestions = wait(WordSearch::instance().getSpellingSuggestions(input));
        std::printf("  %-16s %s\n", qPrintable(input), qPrintable(suggestions.join(QStringLiteral(", "))));
    }
}

// ----- --verify: the search against the plain statements -----

// The ranked statements without any shortcut: the full-text statement over
// every match, the LIKE statement over every word, the lemma lookup by
// LOWER(word). Ties beyond the ranking keys go by id, as in the repository.
const QString plainFtsSql = QStringLiteral(
    "SELECT w.* FROM word_fts fts JOIN word w ON w.id = fts.rowid WHERE word_fts MATCH ?1 "
    "ORDER BY CASE WHEN w.word = ?2 COLLATE NOCASE THEN 0 WHEN w.word LIKE ?3 ESCAPE '\\' THEN 1 "
    "WHEN w.word LIKE ?4 ESCAPE '\\' THEN 2 ELSE 3 END, "
    "CASE WHEN w.word LIKE '% %' THEN 1 ELSE 0 END, LENGTH(w.word), rank, w.id LIMIT ?5");
// Its parameters are: ?1 the query, ?2 its LIKE prefix pattern, ?3 its LIKE infix pattern, ?4 its
// length in code points, ?5 to ?7 GLOB patterns, ?8 the limit, ?9 the separator characters and ?10
// a LIKE prefix pattern for the definition. plainLike supplies them in that order.
const QString plainLikeSql = QStringLiteral(
    "WITH cand AS ( SELECT w.*, CASE WHEN INSTR(w.definition, '. ') BETWEEN 1 AND 9 "
    "THEN SUBSTR(w.definition, INSTR(w.definition, '. ') + 2) ELSE w.definition END AS gloss FROM word w ) "
    "SELECT DISTINCT w.* FROM cand c JOIN word w ON w.id = c.id LEFT JOIN word_definition d ON d.word_id = c.id "
    "WHERE w.word LIKE ?2 ESCAPE '\\' OR w.word LIKE ?3 ESCAPE '\\' OR w.definition LIKE ?3 ESCAPE '\\' "
    "OR d.tran_cn LIKE ?3 ESCAPE '\\' "
    "ORDER BY CASE WHEN w.word = ?1 COLLATE NOCASE THEN 0 WHEN w.word LIKE ?2 ESCAPE '\\' THEN 1 "
    "WHEN w.word LIKE ?3 ESCAPE '\\' THEN 2 "
    "WHEN SUBSTR(c.gloss, 1, ?4) = ?1 AND (LENGTH(c.gloss) = ?4 OR INSTR(?9, SUBSTR(c.gloss, ?4 + 1, 1)) > 0) THEN 3 "
    "WHEN ?4 >= 2 AND (c.definition GLOB ?5 OR c.definition GLOB ?6 OR c.definition GLOB ?7) THEN 4 "
    "WHEN SUBSTR(c.gloss, 1, ?4) = ?1 THEN 5 WHEN w.definition LIKE ?10 ESCAPE '\\' THEN 6 ELSE 7 END, "
    "CASE WHEN w.word LIKE '% %' THEN 1 ELSE 0 END, INSTR(w.definition, ?1), LENGTH(w.word), w.word, w.id LIMIT ?8");

// The query taken literally in a LIKE pattern (ESCAPE '\') and in a GLOB pattern.
QString likeText(const QString &q)
{
    // A backslash goes before each of backslash, percent and underscore. For example, "100%"
    // becomes "100\%" and "a_b" becomes "a\_b", which match only themselves under ESCAPE '\'.
    QString out;
    for (const QChar ch : q) {
        if (ch == u'\\' || ch == u'%' || ch == u'_')
            out += u'\\';
        out += ch;
    }
    return out;
}

// GLOB has no escape character, so each of star, question mark and open bracket is wrapped in a
// one-character class. For example, "a*b" becomes "a[*]b".
QString globText(const QString &q)
{
    QString out;
    for (const QChar ch : q) {
        if (ch == u'*' || ch == u'?' || ch == u'[')
            out += u'[' + QString(ch) + u']';
        else
            out += ch;
    }
    return out;
}

QList<Word> plainLike(SqlConnection &c, const QString &q, int limit)
{
    // A GLOB character class of the separators between items of a definition. Wrapped around the
    // query, it finds the query as a whole item: in the middle (?5), at the start (?6) or at the
    // end (?7).
    const QString sep = QStringLiteral("[；;，,、/ ]");
    const QString like = likeText(q);
    const QString glob = globText(q);
    // The length is taken in UCS-4 code points, because SQLite's SUBSTR and LENGTH count
    // characters. A lone Chinese character gives 1, so ?4 >= 2 leaves it out of the GLOB rank.
    const Rows rows = c.query(plainLikeSql,
                              {q, QString(like + u'%'), QString(u'%' + like + u'%'), q.toUcs4().size(),
                               QString(u'*' + sep + glob + sep + u'*'), QString(glob + sep + u'*'),
                               QString(u'*' + sep + glob), limit, QStringLiteral("；;，,、/ "), QString(like + u'%')});
    QList<Word> words;
    for (const Row &row : rows)
        words << Word::fromMap(row);
    return words;
}

QList<Word> plainSearch(SqlConnection &c, const QString &typed, int limit)
{
    // The search reads the first words of a pasted text (see capSearchInput).
    const QString query = WordSearch::capSearchInput(typed);
    // The ranking and the LIKE fallback use the trimmed text. The full-text query is built from
    // the capped but untrimmed text.
    const QString t = query.trimmed();
    // Every matching row: the same word of several books is merged before
    // the limit is applied.
    const int fetch = -1;
    QList<Word> found;
    // Queries with CJK characters skip the full-text statement and go straight to the LIKE scan.
    if (WordSearch::hasCjk(t)) {
        found = plainLike(c, t, fetch);
    } else {
        try {
            for (const Row &row : c.query(plainFtsSql,
                                          {WordSearch::buildFtsQuery(query), t, QString(likeText(t) + u'%'),
                                           QString(u'%' + likeText(t) + u'%'), fetch}))
                found << Word::fromMap(row);
        } catch (const SqlError &) {
            found.clear();
        }
        // The LIKE statement runs only when the full-text step found nothing or failed.
        if (found.isEmpty())
            found = plainLike(c, t, fetch);
    }
    // Duplicates are merged over every fetched row before the cut to `limit`. Cutting first could
    // let a duplicate take a place in the top rows.
    found = WordSearch::dedupKeepRichest(found).mid(0, limit);
    if (!WordSearch::hasCjk(t)) {
        // Table bases, then the word as typed, then rule bases; five rows at
        // most, the table's first.
        const LemmaService::Bases bases = LemmaService::instance().bases(t);
        // Builds one placeholder per candidate and puts the row cap into the statement text.
        // Returns nothing when there are no candidates or no rows left.
        const auto lookUp = [&c](const QStringList &candidates, int rows) {
            QList<Word> words;
            if (candidates.isEmpty() || rows <= 0)
                return words;
            QStringList marks;
            QVariantList params;
            for (const QString &candidate : candidates) {
                marks << QStringLiteral("?");
                params << candidate;
            }
            for (const Row &row : c.query(QStringLiteral("SELECT * FROM word WHERE LOWER(word) IN (%1) LIMIT %2")
                                              .arg(marks.join(u','))
                                              .arg(rows),
                                          params))
                words << Word::fromMap(row);
            return words;
        };
        const QList<Word> fromTable = lookUp(bases.fromTable, 5);
        // The rule bases get only the places the table left. With 2 table rows they get 3, and
        // with 5 none, because lookUp returns empty for zero rows.
        const QList<Word> fromRules = lookUp(bases.fromRules, 5 - int(fromTable.size()));
        if (!fromTable.isEmpty() || !fromRules.isEmpty()) {
            QList<Word> typed;
            // Rows already found whose word equals the query, ignoring case. They are placed
            // between the table bases and the rule bases.
            for (const Word &word : std::as_const(found)) {
                if (word.word.toLower() == t.toLower())
                    typed << word;
            }
            // Merges again, so a base that was also in the search results keeps its new place and
            // appears only once, then cuts to `limit`.
            found = WordSearch::dedupKeepRichest(fromTable + typed + fromRules + found).mid(0, limit);
        }
    }
    return found;
}

// A word without an id maps to -1, so two id-less rows at the same place compare equal.
QList<qint64> idsOf(const QList<Word> &words)
{
    QList<qint64> ids;
    for (const Word &word : words)
        ids << word.id.value_or(-1);
    return ids;
}

// Compares searchAll with the plain statements for every one- and two-letter
// prefix, the mix, and the Chinese characters of some definitions.
int verify()
{
    // Besides the mix come every single letter and every two-letter pair: 26 plus 676 prefixes.
    QStringList queries = searchMix;
    for (char a = 'a'; a <= 'z'; ++a) {
        queries << QString(QLatin1Char(a));
        for (char b = 'a'; b <= 'z'; ++b)
            queries << QString(QLatin1Char(a)) + QLatin1Char(b);
    }
    queries << QStringLiteral("n") << QStringLiteral("adj") << QStringLiteral("vt") << QStringLiteral("A")
            << QStringLiteral("New Y") << QStringLiteral("o'") << QStringLiteral("e-m") << QStringLiteral("的")
            << QStringLiteral("人") << QStringLiteral("使") << QStringLiteral("不可") << QStringLiteral("一种")
            << QStringLiteral("T恤") << QStringLiteral("维生素") << QStringLiteral("ing") << QStringLiteral("tion");
    // Pasted texts, and queries without a piece for the candidate index that
    // the full-text step finds nothing for: symbols, LIKE wildcards, single
    // letters between symbols.
    queries << pastedTexts();
    queries << QStringLiteral("%") << QStringLiteral("%%") << QStringLiteral("_") << QStringLiteral("a_b")
            << QStringLiteral("100%") << QStringLiteral("0% o") << QStringLiteral("...") << QStringLiteral(". (")
            << QStringLiteral("(") << QStringLiteral("&") << QStringLiteral("--") << QStringLiteral("k 'n' r")
            << QStringLiteral("o'c") << QStringLiteral("a.m.") << QStringLiteral("e.g.") << QStringLiteral("t-sh")
            << QStringLiteral("x-r") << QStringLiteral("s' ") << QStringLiteral("d. v") << QStringLiteral("n. a")
            << QStringLiteral("sb. s") << QStringLiteral("(a b") << QStringLiteral("[a]") << QStringLiteral("\\");
    const DatabasePtr db = wait(AppDatabase::instance().database());
    int mismatches = 0;
    // Every query runs at both limits. Each differing pair of query and limit counts as one
    // mismatch.
    for (const int limit : {50, 8}) {
        for (const QString &query : std::as_const(queries)) {
            const QList<Word> fast = wait(WordSearch::instance().searchAll(query, limit));
            // The plain statements run on the database's own connection through run, and the call
            // waits for their result.
            const QList<Word> plain = wait(
                db->run([query, limit](SqlConnection &c) { return plainSearch(c, query, limit); }));
            // Compared in order, so a difference in ranking alone counts as a mismatch.
            if (idsOf(fast) != idsOf(plain)) {
                ++mismatches;
                std::printf("MISMATCH %s (limit %d)\n", qPrintable(query), limit);
            }
        }
    }
    // Besides the misspellings come three forms per letter: a four-letter nonsense word, a
    // capitalised stem and a word differing in its first letter. That gives 78 inputs, plus four
    // more below.
    QStringList inputs = misspellings;
    for (char a = 'a'; a <= 'z'; ++a) {
        inputs << QString(QLatin1Char(a)) + QStringLiteral("bcd")
               << QString(QLatin1Char(a)).toUpper() + QStringLiteral("nter")
               << QString(QLatin1Char(a)) + QStringLiteral("eautiful");
    }
    inputs << QStringLiteral("1st") << QStringLiteral("éclair") << QStringLiteral("-ing") << QStringLiteral("o'clok");
    for (const QString &input : std::as_const(inputs)) {
        const QStringList fast = wait(WordSearch::instance().getSpellingSuggestions(input));
        const QStringList plain = wait(db->run([input](SqlConnection &c) {
            // n counts the input's UTF-16 units. The length window and the nearest-length key both
            // use it.
            const qsizetype n = input.size();
            // Closest words first: the run of the input's first three letters
            // the word starts with, matching positions among them, nearest
            // length (longer first), text.
            const QString closest = QStringLiteral(
                "ORDER BY (LOWER(SUBSTR(word, 1, 1)) = LOWER(SUBSTR(?3, 1, 1))) * (1 + (LOWER(SUBSTR(word, 2, 1)) = "
                "LOWER(SUBSTR(?3, 2, 1))) * (1 + (LOWER(SUBSTR(word, 3, 1)) = LOWER(SUBSTR(?3, 3, 1))))) DESC, "
                "(LOWER(SUBSTR(word, 1, 1)) = LOWER(SUBSTR(?3, 1, 1))) + (LOWER(SUBSTR(word, 2, 1)) = LOWER(SUBSTR(?3, "
                "2, 1))) "
                "+ (LOWER(SUBSTR(word, 3, 1)) = LOWER(SUBSTR(?3, 3, 1))) DESC, "
                "ABS(LENGTH(word) - ?4), LENGTH(word) < ?4, word ");
            // Candidates share the input's first letter, ignoring case, and have a length within
            // two of n. For "zebr" (n = 4) that is lengths 2 to 6. The max with 0 keeps the lower
            // bound at zero for one-letter input. At most 300 rows are taken, closest first.
            Rows rows = c.query(QStringLiteral("SELECT DISTINCT word FROM word WHERE LOWER(SUBSTR(word, 1, 1)) = ?5 "
                                               "AND LENGTH(word) BETWEEN ?1 AND ?2 ")
                                    + closest + QStringLiteral("LIMIT 300"),
                                {std::max<qsizetype>(0, n - 2), n + 2, input, n, input.left(1).toLower()});
            // With fewer than 10 close candidates, up to 500 words of a fitting length are taken
            // instead, with any first letter and in no set order.
            if (rows.size() < 10)
                rows = c.query(
                    QStringLiteral("SELECT DISTINCT word FROM word WHERE LENGTH(word) BETWEEN ? AND ? LIMIT 500"),
                    {std::max<qsizetype>(0, n - 2), n + 2});
            QStringList words;
            for (const Row &row : rows)
                words << row.value(QStringLiteral("word")).toString();
            // The shared ranking turns the candidate words into suggestions, so only the candidate
            // statements differ from the fast path.
            return findSpellingCandidates(input, words);
        }));
        // The suggestion lists must match exactly, order included.
        if (fast != plain) {
            ++mismatches;
            std::printf("MISMATCH suggestions %s: %s / %s\n", qPrintable(input), qPrintable(fast.join(u',')),
                        qPrintable(plain.join(u',')));
        }
    }
    // The search count is doubled because every query ran at both limits.
    std::printf("verify: %lld searches, %lld suggestion inputs, %d mismatches\n", qlonglong(queries.size() * 2),
                qlonglong(inputs.size()), mismatches);
    // A nonzero exit code when any comparison differed, so a script can test the result.
    return mismatches == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchHelp::answered(
            argc, argv, "search_bench",
            "searchAll over a mix of queries (first runs apart from repeats), pasted texts, spelling suggestions, the "
            "index rebuild, searches during a rebuild; --samples, --verify (KORVANE_BENCH_STORE)",
            "first-run p99 <= 5 ms; pasted text max <= 50 ms; suggestions p99 <= 20 ms; rebuild <= 3 s; a search "
            "during a rebuild <= 50 ms; 0 mismatches"))
        return 0;
    // As the app starts: every word row read makes local dates.
    LocalZone::pinSystemZone();
    QCoreApplication app(argc, argv);
    bool samples = false;
    bool verifyOnly = false;
    // The two flags are read before benchmark::Initialize sees the arguments, and any other
    // argument is left to it.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--samples") == 0)
            samples = true;
        if (qstrcmp(argv[i], "--verify") == 0)
            verifyOnly = true;
    }
    // The check builds the store but runs none of the benchmarks, and its result is the exit code.
    if (verifyOnly) {
        std::printf("store: %d words\n", storeWords());
        return verify();
    }
    benchmark::Initialize(&argc, argv);
    std::printf("store: %d words\n", storeWords());
    // Runs the registered benchmarks in registration order, filling the summary values printed
    // below.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nsearchAll (limit 50), first run of each query: p50 %.2f ms, p99 %.2f ms, max %.2f ms "
                "(goal: p99 <= 5 ms)\n",
                s_searchFirst.p50, s_searchFirst.p99, s_searchFirst.max);
    std::printf("  the same in processor time: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", s_searchFirstCpu.p50,
                s_searchFirstCpu.p99, s_searchFirstCpu.max);
    // Sorts the pairs descending, by time and then by query text, so the slowest first runs come
    // first.
    std::sort(s_slowestFirst.begin(), s_slowestFirst.end(), std::greater<>());
    std::printf("  slowest first runs:");
    for (std::size_t i = 0; i < std::min<std::size_t>(4, s_slowestFirst.size()); ++i)
        std::printf(" %s %.2f ms (repeats p50 %.2f ms);", qPrintable(s_slowestFirst[i].second), s_slowestFirst[i].first,
                    percentiles(s_repeatsOf.value(s_slowestFirst[i].second, {0})).p50);
    std::printf("\n");
    std::printf("searchAll (limit 50), repeated runs:         p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                s_searchRepeated.p50, s_searchRepeated.p99, s_searchRepeated.max);
    std::printf("pasted text:          p50 %.2f ms, p99 %.2f ms, max %.2f ms "
                "(goal: max <= 50 ms, no scan of the word table)\n",
                s_pasted.p50, s_pasted.p99, s_pasted.max);
    std::printf("suggestions:          p50 %.2f ms, p99 %.2f ms, max %.2f ms (goal: p99 <= 20 ms)\n", s_suggest.p50,
                s_suggest.p99, s_suggest.max);
    std::printf("index rebuild:        %.3f s (goal: <= 3 s)\n", s_rebuildSeconds);
    std::printf("search during a rebuild: p50 %.2f ms, max %.2f ms; %d of %d answered before the rebuild ended "
                "(%.3f s with them) (goal: max <= 50 ms)\n",
                s_duringRebuild.p50, s_duringRebuild.max, s_answeredBeforeRebuild, s_searchesDuringRebuild,
                s_rebuildWithSearchesSeconds);
    // Printed after the benchmarks, on the index left by the last rebuild.
    if (samples)
        printSamples();
    // SEARCH_BENCH_KEEP names a file to receive a copy of the store as it stands after the
    // benchmarks.
    if (qEnvironmentVariableIsSet("SEARCH_BENCH_KEEP")) {
        const QString kept = qEnvironmentVariable("SEARCH_BENCH_KEEP");
        // The old file is removed first, because VACUUM INTO needs a target that does not exist or
        // is empty.
        QFile::remove(kept);
        // The copy is made on the database thread, and main waits for it before returning.
        waitServingEvents(wait(AppDatabase::instance().database()).get()->run([kept](SqlConnection &c) {
            c.execute(QStringLiteral("VACUUM INTO ?"), {kept});
        }));
    }
    return 0;
}
