// Word-book import: parsing, row building, the full import of the fourteen
// shipped books into a fresh database, and, for comparison, inserting the same
// prebuilt rows with the same batching straight through the SQLite C API.
// The full import and the bare insert alternate round by round, so a change
// of machine load touches both alike; the min and median of each and of
// their per-round ratio are printed at the end. KORVANE_BENCH_ROUNDS sets the
// number of rounds (5 by default).

#include "BenchHelp.h"
#include "BenchSupport.h"
#include "core/AppPaths.h"
#include "core/Preferences.h"
#include "data/AppDatabase.h"
#include "data/BookImporter.h"
#include "data/NdjsonWordParser.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Times each stage of the word-book import and sets the whole import beside a plain SQLite insert
// of the same rows. The shipped books are read from the assets once and cached; Google Benchmark
// cases time parsing them and building their rows. The main lambda runs the full BookImporter
// import and the bare C-API insert in turn each round, each into its own FreshDatabase, and prints
// each round's ratio and then the min and median of all three series. Both inserts get their
// schema from AppDatabase, so only the write path differs.
struct ShippedBook
{
    QString id;
    QByteArray text;
};

// Reads every catalogue book once, on the first call, and keeps the bytes in a function-local
// static; a missing asset ends the whole process with exit code 1 instead of timing a partial set.
const QList<ShippedBook> &shippedBooks()
{
    static const QList<ShippedBook> books = [] {
        QList<ShippedBook> out;
        for (const BookInfo &book : ShippedBooks::catalogue()) {
            QFile file(AppPaths::asset(book.shippedPath));
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "missing shipped book %s\n", qPrintable(file.fileName()));
                std::exit(1);
            }
            out.append({book.id, file.readAll()});
        }
        return out;
    }();
    return books;
}

// Parses and builds the rows of every book in catalogue order, so each book's rows are contiguous;
// bareInsertOnce relies on that to find book boundaries.
QList<ParsedWordRow> buildAllRows()
{
    QList<ParsedWordRow> rows;
    for (const ShippedBook &book : shippedBooks()) {
        for (const ParsedWordEntry &entry : NdjsonWordParser::parse(book.text))
            rows.append(WordRowBuilder::build(entry, book.id, 1714550400000));
    }
    return rows;
}

// A fresh app-support folder with an empty preference store and a new main
// database created at the current schema.
class FreshDatabase
{
public:
    // The profile folder must be redirected and the singleton reset before database() is awaited,
    // so the new file is created inside the temporary folder at the current schema.
    FreshDatabase()
    {
        useProfileFolder(QDir(m_dir.path()));
        AppDatabase::resetForTests();
        database = wait(AppDatabase::instance().database());
    }
    // Teardown runs in reverse: the connection is closed and released before the singleton is
    // reset, and preferences and path overrides are cleared before m_dir deletes the folder.
    ~FreshDatabase()
    {
        wait(database->close());
        database.reset();
        AppDatabase::resetForTests();
        Preferences::close();
        AppPaths::clearOverrides();
    }
    QString path() const { return database->path(); }

    DatabasePtr database;

private:
    QTemporaryDir m_dir;
};

void BM_Parse(benchmark::State &state)
{
    qint64 entries = 0;
    for (auto _ : state) {
        // Reset on each iteration, so the counter reports one pass over all books rather than a
        // sum over the three iterations.
        entries = 0;
        for (const ShippedBook &book : shippedBooks()) {
            const QList<ParsedWordEntry> parsed = NdjsonWordParser::parse(book.text);
            entries += parsed.size();
            benchmark::DoNotOptimize(parsed.data());
        }
    }
    state.counters["entries"] = double(entries);
}
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond)->Iterations(3);

// Parsing happens once, outside the timed loop, so only WordRowBuilder::build is measured.
void BM_BuildRows(benchmark::State &state)
{
    QList<QList<ParsedWordEntry>> parsed;
    for (const ShippedBook &book : shippedBooks())
        parsed.append(NdjsonWordParser::parse(book.text));
    for (auto _ : state) {
        qsizetype bytes = 0;
        for (qsizetype b = 0; b < parsed.size(); ++b) {
            for (const ParsedWordEntry &entry : parsed[b]) {
                // Index b of parsed matches shippedBooks() because both lists were filled by the
                // same loop in the same order.
                const ParsedWordRow row = WordRowBuilder::build(entry, shippedBooks()[b].id, 1714550400000);
                // Summing the JSON sizes and handing the total to DoNotOptimize keeps the built
                // rows from being discarded unused.
                bytes += row.detailJson.size();
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_BuildRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// One full import of every book into a fresh database; its seconds.
double fullImportOnce()
{
    auto fresh = std::make_unique<FreshDatabase>();
    BookImporter importer(fresh->database);
    QElapsedTimer timer;
    timer.start();
    const ImportOutcome outcome = wait(importer.importBookIds(ShippedBooks::allBookIds()));
    const double seconds = timer.nsecsElapsed() / 1e9;
    // A run counts only if every book succeeded and the number of imported words equals the
    // catalogue total; otherwise the process exits before any timing is printed.
    if (outcome.done != ShippedBooks::totalWordCount() || !outcome.allSucceeded()) {
        std::fprintf(stderr, "import incomplete\n");
        std::exit(1);
    }
    return seconds;
}

// SQLITE_DONE and SQLITE_ROW are step results, not errors, so they pass alongside SQLITE_OK; any
// other code prints the connection's message and exits.
void check(int rc, sqlite3 *db, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

// SQLITE_TRANSIENT makes SQLite copy the text during the bind, so the same buffer can be reused
// for the next column without corrupting this one.
void bindOptional(sqlite3_stmt *stmt, int index, const std::optional<QString> &text, QByteArray &buffer)
{
    if (!text) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    buffer = text->toUtf8();
    sqlite3_bind_text(stmt, index, buffer.constData(), int(buffer.size()), SQLITE_TRANSIENT);
}

void bindText(sqlite3_stmt *stmt, int index, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    sqlite3_bind_text(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

// The same rows, the same schema and pragmas, the same 100-row transactions,
// through a prepared statement of the C API and nothing else; its seconds.
double bareInsertOnce(const QList<ParsedWordRow> &rows)
{
    // The app's own database code creates the file and schema; its connection is then closed so
    // the raw handle is the only writer.
    auto fresh = std::make_unique<FreshDatabase>();
    const QByteArray path = fresh->path().toUtf8();
    wait(fresh->database->close());
    sqlite3 *db = nullptr;
    check(sqlite3_open(path.constData(), &db), db, "open");
    check(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;", nullptr, nullptr, nullptr), db,
          "pragmas");

    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt *insertBook = nullptr;
    // Books are inserted with word_count 0 and corrected by the update statement once all of a
    // book's rows are written.
    check(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO book (id, name, word_count) VALUES (?, ?, 0)", -1, &insertBook,
                             nullptr),
          db, "prepare book");
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db, "begin");
    for (const BookInfo &book : ShippedBooks::catalogue()) {
        bindText(insertBook, 1, book.id);
        bindText(insertBook, 2, book.name);
        check(sqlite3_step(insertBook), db, "insert book");
        sqlite3_reset(insertBook);
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_finalize(insertBook);

    sqlite3_stmt *insert = nullptr;
    check(sqlite3_prepare_v2(db, WordRowBuilder::insertSql, -1, &insert, nullptr), db, "prepare");
    sqlite3_stmt *update = nullptr;
    check(sqlite3_prepare_v2(db, "UPDATE book SET word_count = ? WHERE id = ?", -1, &update, nullptr), db,
          "prepare update");
    QByteArray buffer;
    qsizetype bookStart = 0;
    for (qsizetype i = 0; i < rows.size();) {
        // Each batch holds at most BookImporter::batchSize rows and is cut short at a change of
        // book; with batches of 100, a 250-row book followed by a 30-row book gives 100, 100, 50
        // and then 30.
        const qsizetype end = std::min(i + BookImporter::batchSize, rows.size());
        // Batches never span two books.
        qsizetype batchEnd = i;
        while (batchEnd < end && rows[batchEnd].bookId == rows[i].bookId)
            ++batchEnd;
        check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db, "begin");
        for (qsizetype r = i; r < batchEnd; ++r) {
            const ParsedWordRow &row = rows[r];
            bindText(insert, 1, row.word);
            bindOptional(insert, 2, row.usPhonetic, buffer);
            bindOptional(insert, 3, row.ukPhonetic, buffer);
            bindOptional(insert, 4, row.usSpeech, buffer);
            bindOptional(insert, 5, row.ukSpeech, buffer);
            bindText(insert, 6, row.definition);
            bindText(insert, 7, row.bookId);
            sqlite3_bind_int64(insert, 8, row.createdAt);
            bindText(insert, 9, row.detailJson);
            check(sqlite3_step(insert), db, "insert");
            sqlite3_reset(insert);
        }
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
        i = batchEnd;
        // Runs once per book, after the commit of its last batch: i - bookStart is that book's row
        // count, 250 in the example above, and bookStart moves to the next book's first row.
        if (i == rows.size() || rows[i].bookId != rows[bookStart].bookId) {
            sqlite3_bind_int64(update, 1, i - bookStart);
            bindText(update, 2, rows[bookStart].bookId);
            check(sqlite3_step(update), db, "update");
            sqlite3_reset(update);
            bookStart = i;
        }
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(update);
    // The clock stops before sqlite3_close, so the work done while closing is not counted.
    const double seconds = timer.nsecsElapsed() / 1e9;
    sqlite3_close(db);
    return seconds;
}

struct Spread
{
    double min = 0;
    double median = 0;
};

// Takes the values by copy, so sorting leaves the caller's series in round order; an even count
// averages the middle pair, e.g. 1, 2, 3, 4 gives a median of 2.5.
Spread spreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {values.front(), median};
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchHelp::answered(argc, argv, "import_bench",
                            "the full import of the fourteen books into a fresh file against a bare insert of the same "
                            "rows, alternating round by round (KORVANE_BENCH_ROUNDS, 5)",
                            "ratio <= 1.5x"))
        return 0;
    return runBenchmarks<QCoreApplication>(
        argc, argv,
        [] {
            // Unset, zero or negative values fall back to 5 rounds, so each series holds at least
            // one value.
            const int rounds = std::max(1,
                                        qEnvironmentVariableIntValue("KORVANE_BENCH_ROUNDS") > 0
                                            ? qEnvironmentVariableIntValue("KORVANE_BENCH_ROUNDS")
                                            : 5);
            const QList<ParsedWordRow> rows = buildAllRows();
            std::vector<double> full;
            std::vector<double> bare;
            std::vector<double> ratios;
            // The two measurements alternate within each round, so a change of machine load
            // between rounds affects both, and the ratio compares runs taken close together.
            for (int round = 1; round <= rounds; ++round) {
                full.push_back(fullImportOnce());
                bare.push_back(bareInsertOnce(rows));
                ratios.push_back(full.back() / bare.back());
                std::printf("round %d: full import %.3f s, bare insert %.3f s, ratio %.2fx\n", round, full.back(),
                            bare.back(), ratios.back());
                std::fflush(stdout);
            }
            const Spread f = spreadOf(full);
            const Spread b = spreadOf(bare);
            const Spread r = spreadOf(ratios);
            std::printf("full import min %.3f s, median %.3f s; bare insert min %.3f s, median %.3f s\n", f.min,
                        f.median, b.min, b.median);
            std::printf("ratio min %.2fx, median %.2fx (goal: within 1.5x)\n", r.min, r.median);
        },
        [] { shippedBooks(); });
}
