// Upkeep of the word search's indexes: the full-text index, the LIKE
// search's candidate index, and the one-at-a-time rebuild of both.

#include "data/WordSearchIndex.h"

#include "core/MemoryRelease.h"
#include "data/AppDatabase.h"
#include "data/KeptPrefixAnswers.h"
#include "data/WordSearchReads.h"
#include "data/WordSearchSql.h"
#include "data/WriteAheadLog.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QStringView>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using WordSearchSql::asciiLower;
using WordSearchSql::isAsciiAlnum;
using WordSearchSql::isCjk;
using WordSearchSql::withNames;

namespace {

const QString dropFtsSql = withNames("DROP TABLE IF EXISTS {fts}");
// Contentless, with the columns and tokenizer of a new file. The prefix
// indexes for one and two characters only speed up the short prefixes the
// search's type-ahead sends; they change no match.
const QString createFtsSql = withNames(
    "CREATE VIRTUAL TABLE {fts} USING fts5({ftsWord}, {ftsDefinition}, {ftsTranslations}, "
    "content='', prefix='1 2', tokenize='unicode61 remove_diacritics 0')");
const QString fillFtsSql = withNames(
    "INSERT INTO {fts}(rowid, {ftsWord}, {ftsDefinition}, {ftsTranslations}) "
    "SELECT w.{id}, COALESCE(w.{text}, ''), COALESCE(w.{definition}, ''), COALESCE(GROUP_CONCAT(d.{tranCn}, ' '), '') "
    "FROM {word} w LEFT JOIN {wordDefinition} d ON d.{wordId} = w.{id} GROUP BY w.{id}");
// How much of a fill an index gathers in memory before it writes it out as a
// segment: enough for a whole fill of twice the fourteen books (word_fts
// takes about 30 MB of it there), which is then written once, as a single
// segment. With the default of 1 MB a fill writes dozens of segments and
// merges them again as it goes and at its 'optimize', which makes a quarter
// of its time; the merged index holds the same entries. Only fills write to
// these indexes, so the setting kept in their config table affects nothing else.
constexpr int fillHashBytes = 64 * 1024 * 1024;
const QString ftsHashSizeSql = withNames("INSERT INTO {fts}({fts}, rank) VALUES ('hashsize', ?)");
// Merges the index into one segment, which keeps prefix queries fast.
const QString optimizeFtsSql = withNames("INSERT INTO {fts}({fts}) VALUES ('optimize')");
// Whether the full-text index holds one entry per word: as many entries as
// table word has rows, up to the same largest id. Words are only ever added
// (ids grow), so an index that missed an import (the app ended between the
// import and its rebuild, a book added from the shelf) fails it, and so does
// an empty one. A missing index fails the statement.
const QString ftsWholeSql = withNames("SELECT (SELECT COUNT(*) FROM {fts}_docsize) = (SELECT COUNT(*) FROM {word}) "
                                      "AND (SELECT MAX(id) FROM {fts}_docsize) IS (SELECT MAX({id}) FROM {word})");

// Candidate index for the LIKE search, kept beside the full-text index and
// rebuilt with it: per word, the lower-cased three-letter pieces of the ASCII
// letter-and-digit runs and the single and paired CJK characters of its text,
// definition and translations. A text that holds the query holds every piece
// of the query, so the words that have all of them include every LIKE hit;
// the LIKE statement then checks and ranks just those words instead of the
// whole table. Queries without such pieces (one or two letters, symbols
// only) narrow through the full-text index's tokens where they can (see
// WordSearch::likeSearch), else scan the table.
//
// One more entry of the index, at row symbolPairsRow, holds which pairs of
// adjacent ASCII symbols (any ASCII character but a letter or a digit, the
// blank included) the texts of every word hold, each as a token "sp" and the
// two characters' codes in hex, after the token symbolPairsMark. A text that
// holds the query holds each such pair of the query, so a query with a pair
// no text holds (a pasted run of quotes and wildcards) has no LIKE hit, and
// the search answers without scanning the table. An index filled before the
// entry was added lacks the mark; the start-up check fills it again.
constexpr qint64 symbolPairsRow = -1;
const QString symbolPairsMark = QStringLiteral("symbolpairs1");
const QString dropGramsSql = withNames("DROP TABLE IF EXISTS {grams}");
const QString createGramsSql = withNames("CREATE VIRTUAL TABLE {grams} USING fts5(pieces, content='', detail='none', "
                                         "tokenize='unicode61 remove_diacritics 0')");
const QString gramsHashSizeSql = withNames("INSERT INTO {grams}({grams}, rank) VALUES ('hashsize', ?)");
const QString insertGramsSql = withNames("INSERT INTO {grams}(rowid, pieces) VALUES (?, ?)");
const QString optimizeGramsSql = withNames("INSERT INTO {grams}({grams}) VALUES ('optimize')");
const QString wordTextsSql = withNames(
    "SELECT w.{id} AS id, w.{text} AS word, w.{definition} AS definition, "
    "GROUP_CONCAT(d.{tranCn}, ' ') AS translations "
    "FROM {word} w LEFT JOIN {wordDefinition} d ON d.{wordId} = w.{id} GROUP BY w.{id}");
// The candidate index's own tables in the database in memory of GramsAside,
// which holds nothing else.
const QString gramsTablesSql = withNames(
    "SELECT name FROM main.sqlite_schema WHERE type = 'table' AND name GLOB '{grams}_*' ORDER BY name");
const QString attachStoreSql = QStringLiteral("ATTACH DATABASE ? AS store");
const QString gramsExtentSql = withNames(
    "SELECT MAX(rowid) AS last, COUNT(*) AS entries, "
    "(SELECT COUNT(*) FROM {grams} WHERE {grams} MATCH '\"symbolpairs1\"') AS marked "
    "FROM {grams} WHERE rowid <> -1");
const QString gramsMatchSql = withNames("SELECT rowid FROM {grams} WHERE {grams} MATCH ? LIMIT 1");
const QString wordsExtentSql = withNames("SELECT MAX({id}) AS last, COUNT(*) AS entries FROM {word}");
const QString lastWordIdSql = withNames("SELECT MAX({id}) FROM {word}");

// Kept answers are worked out for the prefixes with at least this many
// matches (a one-letter query matches most of the index: the part-of-speech
// marks of the definitions begin with a, v and n). Ranking fewer matches
// than this, with the same word of several books merged, takes a millisecond
// or two; from a few hundred ("app", "ab" and "inter" on the shipped books)
// it takes 4-6 ms, more than a keystroke may. Lowering the bar renames
// WordSearchSql::keptAnswersLayout, so a file's answers are worked out again.
constexpr qint64 defaultHotPrefixMatches = 200;
std::atomic<qint64> hotPrefixMatches{defaultHotPrefixMatches};
// Connections that rank kept answers beside the worker's.
constexpr int rankHelpers = 3;

// Any ASCII character but a letter or a digit: the full-text tokenizer cuts
// its tokens at each, and LIKE compares each as it is.
bool isAsciiSymbol(QChar ch)
{
    return ch.unicode() < 0x80 && !isAsciiAlnum(ch);
}

// The token of the symbol pairs' entry for two adjacent ASCII symbols.
QString symbolPairToken(char16_t first, char16_t second)
{
    return QStringLiteral("sp%1%2")
        .arg(uint(first), 2, 16, QLatin1Char('0'))
        .arg(uint(second), 2, 16, QLatin1Char('0'));
}

// Calls `onPiece(piece)` for the pieces of `text`: three-letter pieces of ASCII
// runs of at least three, and for CJK runs the pairs and, when `singles`,
// every character. (A query of one CJK character looks that character up by
// itself; longer queries need only their pairs.)
template <typename OnPiece> void forEachGram(QStringView text, bool singles, OnPiece &&onPiece)
{
    const qsizetype size = text.size();
    const QChar *chars = text.data();
    qsizetype i = 0;
    while (i < size) {
        qsizetype end = i;
        if (isAsciiAlnum(chars[i])) {
            while (end < size && isAsciiAlnum(chars[end]))
                ++end;
            for (qsizetype k = i; k + 3 <= end; ++k)
                onPiece(QStringView(chars + k, 3));
        } else if (isCjk(chars[i])) {
            while (end < size && isCjk(chars[end]))
                ++end;
            if (singles || end - i == 1) {
                for (qsizetype k = i; k < end; ++k)
                    onPiece(QStringView(chars + k, 1));
            }
            for (qsizetype k = i; k + 2 <= end; ++k)
                onPiece(QStringView(chars + k, 2));
        } else {
            end = i + 1;
        }
        i = end;
    }
}

// Appends the UTF-16 units of the UTF-8 `text` that matter to the pieces:
// every character of the basic plane as itself, anything else (a character
// beyond it, a broken sequence) as one U+FFFD, which like any other
// character outside the pieces only ends a run.
void appendUtf16(std::vector<QChar> &out, const unsigned char *text, int bytes)
{
    constexpr QChar other(0xFFFD);
    const auto continues = [text, bytes](int at) { return at < bytes && (text[at] & 0xC0) == 0x80; };
    int i = 0;
    while (i < bytes) {
        const unsigned char lead = text[i];
        if (lead < 0x80) {
            out.emplace_back(char16_t(lead));
            ++i;
        } else if (lead >= 0xC2 && lead < 0xE0 && continues(i + 1)) {
            out.emplace_back(char16_t(((lead & 0x1F) << 6) | (text[i + 1] & 0x3F)));
            i += 2;
        } else if ((lead & 0xF0) == 0xE0 && continues(i + 1) && continues(i + 2)
                   && (lead > 0xE0 || text[i + 1] >= 0xA0)) {
            out.emplace_back(char16_t(((lead & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F)));
            i += 3;
        } else {
            out.push_back(other);
            ++i;
            while (continues(i))
                ++i;
        }
    }
}

// Appends the UTF-8 bytes of one unit of the basic plane.
void appendUtf8(std::string &out, char16_t unit)
{
    if (unit < 0x80) {
        out += char(unit);
    } else if (unit < 0x800) {
        out += char(0xC0 | (unit >> 6));
        out += char(0x80 | (unit & 0x3F));
    } else {
        out += char(0xE0 | (unit >> 12));
        out += char(0x80 | ((unit >> 6) & 0x3F));
        out += char(0x80 | (unit & 0x3F));
    }
}

// The indexed text of one word, in UTF-8 in `out`: each of its pieces once,
// blank-separated, ASCII folded. The index keeps only which words hold a
// piece (not how often or where), so repeats would only give the tokenizer
// more to read. A piece (at most three UTF-16 units) packs into one number,
// its units from the top and its length in the lowest 16 bits, so the pieces
// are sorted and thinned without a string each. `keys` is the caller's, so a
// fill of many words reuses its memory.
void indexGrams(QStringView text, std::vector<quint64> &keys, std::string &out)
{
    keys.clear();
    forEachGram(text, true, [&keys](QStringView piece) {
        quint64 key = 0;
        int shift = 48;
        for (const QChar ch : piece) {
            char16_t unit = ch.unicode();
            if (unit >= u'A' && unit <= u'Z')
                unit += u'a' - u'A';
            key |= quint64(unit) << shift;
            shift -= 16;
        }
        keys.push_back(key | quint64(piece.size()));
    });
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    out.clear();
    for (const quint64 key : keys) {
        const auto length = int(key & 0xffff);
        for (int i = 0; i < length; ++i)
            appendUtf8(out, char16_t(key >> (48 - 16 * i)));
        out += ' ';
    }
}

// A statement of the fill's own, prepared on the raw handle: the fill binds
// and reads its columns in place instead of through a QVariant each.
class FillStatement
{
public:
    FillStatement(SqlConnection &db, const QString &sql)
        : m_db(db.raw())
    {
        const QByteArray utf8 = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr);
        if (rc != SQLITE_OK)
            fail(rc);
    }
    ~FillStatement() { sqlite3_finalize(m_stmt); }
    FillStatement(const FillStatement &) = delete;
    FillStatement &operator=(const FillStatement &) = delete;

    sqlite3_stmt *get() const { return m_stmt; }
    // The next row; false at the end. Throws a failure.
    bool next()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail(rc);
        return false;
    }
    // Runs a statement that returns no rows, then makes it ready for the next.
    void run()
    {
        const int rc = sqlite3_step(m_stmt);
        sqlite3_reset(m_stmt);
        if (rc != SQLITE_DONE)
            fail(rc);
    }

private:
    [[noreturn]] void fail(int rc) const { throw SqlError(QString::fromUtf8(sqlite3_errmsg(m_db)), rc); }

    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

// Creates the candidate index, ready for a fill.
void createGrams(SqlConnection &db)
{
    db.execute(createGramsSql);
    db.execute(gramsHashSizeSql, {fillHashBytes});
}

// Fills the candidate index that `db` has just created from table word;
// gives the largest word id it covers (0 for no words).
qint64 writeGrams(SqlConnection &db)
{
    qint64 last = 0;
    // Word by word as they are read: the texts of every word would take tens
    // of megabytes, kept by the allocator long after the fill. One set of
    // buffers serves every word, so the fill asks the allocator for next to
    // nothing of its own while SQLite, on this thread and the worker's,
    // allocates as it goes.
    FillStatement words(db, wordTextsSql);
    FillStatement insert(db, insertGramsSql);
    std::vector<QChar> text;
    std::vector<quint64> keys;
    std::string pieces;
    std::vector<bool> symbolPairs(128 * 128, false);
    while (words.next()) {
        sqlite3_stmt *row = words.get();
        const qint64 id = sqlite3_column_int64(row, 0);
        text.clear();
        for (int column = 1; column <= 3; ++column) {
            if (column > 1)
                text.emplace_back(u'\n');
            appendUtf16(text, sqlite3_column_text(row, column), sqlite3_column_bytes(row, column));
        }
        indexGrams(QStringView(text.data(), qsizetype(text.size())), keys, pieces);
        sqlite3_bind_int64(insert.get(), 1, id);
        sqlite3_bind_text(insert.get(), 2, pieces.data(), int(pieces.size()), SQLITE_STATIC);
        insert.run();
        last = std::max(last, id);
        // The line breaks between the texts add pairs no text holds: a few
        // more pairs only make the entry answer "maybe" more often.
        for (std::size_t i = 1; i < text.size(); ++i) {
            if (isAsciiSymbol(text[i - 1]) && isAsciiSymbol(text[i]))
                symbolPairs[std::size_t(text[i - 1].unicode()) * 128 + text[i].unicode()] = true;
        }
    }
    pieces = symbolPairsMark.toStdString();
    for (std::size_t pair = 0; pair < symbolPairs.size(); ++pair) {
        if (symbolPairs[pair])
            pieces += ' ' + symbolPairToken(char16_t(pair / 128), char16_t(pair % 128)).toStdString();
    }
    sqlite3_bind_int64(insert.get(), 1, symbolPairsRow);
    sqlite3_bind_text(insert.get(), 2, pieces.data(), int(pieces.size()), SQLITE_STATIC);
    insert.run();
    db.execute(optimizeGramsSql);
    return last;
}

// Recreates and fills the candidate index (inside the caller's transaction).
qint64 fillGrams(SqlConnection &db)
{
    db.execute(dropGramsSql);
    createGrams(db);
    return writeGrams(db);
}

// The candidate index filled beside the worker's fill of the full-text index:
// both spend their time in the tokenizer, so on two cores the rebuild takes
// about as long as the longer of them. It is built on a connection of its own
// into a database in memory, reading table word through the store attached
// (write-ahead logging lets it read while the worker writes; the worker's
// job holds every other writer back, so both read the same words). The
// worker then copies the index's own tables into the store inside its
// transaction, so the store's index is the same as one filled in place.
class GramsAside
{
public:
    explicit GramsAside(const QString &storePath)
        : m_built(std::async(std::launch::async, [this, storePath] {
            const AbandonableWork abandonable(m_side);
            m_side.execute(attachStoreSql, {storePath});
            // One transaction, as the worker's, so the index is flushed once
            // and its segments come out the same. A deferred one: it only
            // reads the store, which the worker holds for writing.
            m_side.execute(QStringLiteral("BEGIN"));
            createGrams(m_side);
            const qint64 last = writeGrams(m_side);
            m_side.execute(QStringLiteral("COMMIT"));
            return last;
        }))
    {
    }
    GramsAside(const GramsAside &) = delete;
    GramsAside &operator=(const GramsAside &) = delete;

    // Waits for the fill: the largest word id it covers. Throws its failure.
    qint64 wait() { return m_built.get(); }

    // After wait(): copies the filled index, settings included, into the
    // candidate index that `db` has just created. Nothing may use that one
    // before: the index module would keep the empty index's layout it read
    // and never see the copied one.
    void copyInto(SqlConnection &db)
    {
        for (const Row &table : m_side.query(gramsTablesSql)) {
            const QString name = table.value(QStringLiteral("name")).toString();
            db.execute(QStringLiteral("DELETE FROM main.%1").arg(name));
            FillStatement rows(m_side, QStringLiteral("SELECT * FROM main.%1").arg(name));
            const int columns = sqlite3_column_count(rows.get());
            QStringList marks(columns, QStringLiteral("?"));
            FillStatement insert(db, QStringLiteral("INSERT INTO main.%1 VALUES (%2)").arg(name, marks.join(u',')));
            // Each value goes over as SQLite holds it, bytes and type alike.
            while (rows.next()) {
                for (int i = 0; i < columns; ++i)
                    sqlite3_bind_value(insert.get(), i + 1, sqlite3_column_value(rows.get(), i));
                insert.run();
            }
        }
    }

private:
    SqlConnection m_side{QStringLiteral(":memory:")};
    // Declared last: its end waits for the fill before the connection closes.
    std::future<qint64> m_built;
};

// False for an index that misses words, is empty or cannot be read (a
// missing table): the start-up check then rebuilds it, as a rebuild also
// recreates the table.
bool ftsWhole(SqlConnection &db)
{
    try {
        return db.scalar(ftsWholeSql).toLongLong() == 1;
    } catch (const SqlError &error) {
        qWarning().noquote() << "Search index unreadable, rebuilt:" << error.message();
        return false;
    }
}

void settle(QPromise<void> &promise, QFuture<void> done)
{
    try {
        done.waitForFinished();
    } catch (...) {
        promise.setException(std::current_exception());
    }
    promise.finish();
}

} // namespace

// ----- index upkeep state -----

struct WordSearchIndex::State
{
    explicit State(KeptPrefixAnswers::RankOf rank)
        : rankOf(std::move(rank))
    {
    }

    // The search's own ranking, for the kept answers.
    const KeptPrefixAnswers::RankOf rankOf;
    QMutex mutex;
    // The index is known to be filled in this process.
    bool ready = false;
    // A rebuild (or the check of ensureFilled) is on its way.
    bool running = false;
    // The rebuild requested while one runs; every such request shares it.
    std::shared_ptr<QPromise<void>> queued;
    // Finishes with the last rebuild requested so far.
    QFuture<void> tail;
    // The largest word id the candidate index covers, once known. Words are
    // only ever added (ids grow) and their texts are not rewritten, so the
    // index is in step with table word while its largest id is this one.
    std::optional<qint64> gramsCover;
};

WordSearchIndex::WordSearchIndex(KeptPrefixAnswers::RankOf rankOf)
    : m_state(std::make_shared<State>(std::move(rankOf)))
{
}

void WordSearchIndex::resetForTests()
{
    QFuture<void> tail;
    {
        QMutexLocker lock(&m_state->mutex);
        tail = m_state->tail;
    }
    try {
        waitServingEvents(tail);
    } catch (...) {
        // Its caller has been told; only the end of the run matters here.
    }
    m_state = std::make_shared<State>(m_state->rankOf);
}

// Runs one job on the worker. When it ends, the rebuild queued meanwhile (if
// any) starts at once, still marked running, so a request made in between
// joins it instead of starting a run of its own; then this run's callers hear
// how it went.
void WordSearchIndex::runRebuild(const std::shared_ptr<State> &state, const DatabasePtr &db, bool onlyIfNotWhole,
                                 const std::shared_ptr<QPromise<void>> &promise)
{
    db->run([state, onlyIfNotWhole](SqlConnection &connection) {
          // Closing the app stops it; the index is filled again next time.
          const AbandonableWork abandonable(connection);
          // The check of ensureFilled refills only an index that is not whole.
          if (!onlyIfNotWhole || !ftsWhole(connection)) {
              const std::optional<qint64> cover = rebuildFtsIndex(connection);
              {
                  QMutexLocker lock(&state->mutex);
                  state->gramsCover = cover;
              }
              keepPrefixAnswers(connection, true, state->rankOf);
              // The fill leaves the index's write buffer (2 MB of hash slots on
              // the shipped store) with the table's object on this connection
              // until the schema is read again. Its statements are prepared
              // anew after a fill in any case, as the fill changed the schema.
              connection.reloadSchema();
              // The fill wrote the whole of both indexes through the log.
              WriteAheadLog::truncate(connection);
          } else {
              checkGrams(connection, state);
              keepPrefixAnswers(connection, false, state->rankOf);
          }
          // A fill leaves its transient memory with the allocator otherwise.
          MemoryRelease::trim();
      }).then([state, db, promise](QFuture<void> done) {
        std::shared_ptr<QPromise<void>> next;
        {
            QMutexLocker lock(&state->mutex);
            next = std::exchange(state->queued, nullptr);
            if (!next) {
                state->running = false;
                WordSearchReads::rebuildEnded(*db);
            }
        }
        if (next)
            runRebuild(state, db, false, next);
        settle(*promise, done);
    });
}

QFuture<void> WordSearchIndex::requestRebuild(const std::shared_ptr<State> &state, const DatabasePtr &db,
                                              bool onlyIfNotWhole)
{
    auto promise = std::make_shared<QPromise<void>>();
    {
        QMutexLocker lock(&state->mutex);
        if (state->running) {
            // The check only waits; a rebuild joins (or becomes) the one queued.
            if (onlyIfNotWhole)
                return state->tail;
            if (!state->queued) {
                state->queued = promise;
                state->queued->start();
                state->tail = state->queued->future();
            }
            return state->queued->future();
        }
        state->running = true;
        WordSearchReads::rebuildRequested(*db);
        promise->start();
        state->tail = promise->future();
    }
    runRebuild(state, db, onlyIfNotWhole, promise);
    return promise->future();
}

QFuture<void> WordSearchIndex::ensureFilled()
{
    const std::shared_ptr<State> state = m_state;
    {
        QMutexLocker lock(&state->mutex);
        if (state->ready)
            return QtFuture::makeReadyFuture();
    }
    return AppDatabase::instance()
        .whenOpen([state](DatabasePtr db) { return requestRebuild(state, db, true); })
        .then([state] {
            QMutexLocker lock(&state->mutex);
            state->ready = true;
        })
        .onFailed([](const SqlError &error) {
            qWarning().noquote() << "Search index check failed, tried again next time:" << error.message();
        })
        .onFailed([] { qWarning() << "Search index check failed, tried again next time"; });
}

QFuture<void> WordSearchIndex::rebuildAfterImport()
{
    const std::shared_ptr<State> state = m_state;
    {
        QMutexLocker lock(&state->mutex);
        state->ready = false;
    }
    return AppDatabase::instance()
        .whenOpen([state](DatabasePtr db) { return requestRebuild(state, db, false); })
        .then([state] {
            QMutexLocker lock(&state->mutex);
            state->ready = true;
        });
}

std::optional<qint64> WordSearchIndex::rebuildFtsIndex(SqlConnection &db)
{
    std::optional<qint64> cover;
    // One transaction: searches never see a half-filled index, and a failed
    // fill leaves the previous index as it was.
    // The candidate index is filled aside only where a second connection
    // sees the same words: a database file, with no writes of a caller's
    // transaction still pending.
    const QString path = db.path();
    const bool fillAside = !db.inTransaction() && !path.isEmpty() && path != QLatin1String(":memory:")
        && !path.startsWith(QLatin1String("file:"));
    db.transaction([&db, &cover, &path, fillAside] {
        std::optional<GramsAside> aside;
        if (fillAside)
            aside.emplace(path);
        try {
            db.transaction([&db] {
                db.execute(dropFtsSql);
                db.execute(createFtsSql);
                db.execute(ftsHashSizeSql, {fillHashBytes});
            });
        } catch (const SqlError &error) {
            qWarning().noquote() << "Search index not recreated:" << error.message();
        }
        db.execute(fillFtsSql);
        db.execute(optimizeFtsSql);
        std::optional<qint64> built;
        try {
            if (aside)
                built = aside->wait();
        } catch (const SqlError &error) {
            qWarning().noquote() << "Search candidate index not built aside, filled here:" << error.message();
        }
        // Without the candidate index the LIKE search only gets slower.
        try {
            db.transaction([&db, &cover, &aside, built] {
                db.execute(dropGramsSql);
                if (built) {
                    db.execute(createGramsSql);
                    aside->copyInto(db);
                    cover = *built;
                } else {
                    createGrams(db);
                    cover = writeGrams(db);
                }
            });
        } catch (const SqlError &error) {
            qWarning().noquote() << "Search candidate index not built:" << error.message();
        }
    });
    return cover;
}

void WordSearchIndex::checkGrams(SqlConnection &db, const std::shared_ptr<State> &state)
{
    {
        QMutexLocker lock(&state->mutex);
        if (state->gramsCover)
            return;
    }
    std::optional<qint64> cover;
    try {
        const Row words = db.query(wordsExtentSql).value(0);
        Rows grams;
        try {
            grams = db.query(gramsExtentSql);
        } catch (const SqlError &) {
            // Not built yet in this file.
        }
        const Row extent = grams.value(0);
        if (!grams.isEmpty() && extent.value(QStringLiteral("entries")) == words.value(QStringLiteral("entries"))
            && extent.value(QStringLiteral("last")).toLongLong() == words.value(QStringLiteral("last")).toLongLong()
            && extent.value(QStringLiteral("marked")).toLongLong() == 1) {
            cover = words.value(QStringLiteral("last")).toLongLong();
        } else {
            db.transaction([&db, &cover] { cover = fillGrams(db); });
        }
    } catch (const SqlError &error) {
        qWarning().noquote() << "Search candidate index not built:" << error.message();
        return;
    }
    QMutexLocker lock(&state->mutex);
    state->gramsCover = cover;
}

void WordSearchIndex::setHotPrefixMatchesForTests(qint64 matches)
{
    hotPrefixMatches.store(matches > 0 ? matches : defaultHotPrefixMatches);
}

void WordSearchIndex::keepPrefixAnswers(SqlConnection &db, bool afterRebuild, const KeptPrefixAnswers::RankOf &rankOf)
{
    try {
        // A rebuild may keep the counts while words change: it always works
        // the answers out afresh.
        WordSearchSql::keptAnswers().keep(db, hotPrefixMatches.load(), afterRebuild, rankHelpers, rankOf);
    } catch (const SqlError &error) {
        qWarning().noquote() << "Search prefix answers not kept:" << error.message();
    }
}

bool WordSearchIndex::candidatesInStep(SqlConnection &db) const
{
    std::optional<qint64> cover;
    {
        QMutexLocker lock(&m_state->mutex);
        cover = m_state->gramsCover;
    }
    return cover && db.scalar(lastWordIdSql).toLongLong() == *cover;
}

QString WordSearchIndex::candidateMatch(const QString &query)
{
    QStringList pieces;
    forEachGram(query, false, [&pieces](QStringView piece) { pieces << asciiLower(piece.toString()); });
    pieces.removeDuplicates();
    for (QString &piece : pieces)
        piece = u'"' + piece + u'"';
    return pieces.join(QStringLiteral(" AND "));
}

std::optional<bool> WordSearchIndex::mayHoldSymbolPairs(SqlConnection &db, const QString &query)
{
    QStringList tokens;
    for (qsizetype i = 1; i < query.size(); ++i) {
        if (isAsciiSymbol(query.at(i - 1)) && isAsciiSymbol(query.at(i)))
            tokens << symbolPairToken(query.at(i - 1).unicode(), query.at(i).unicode());
    }
    if (tokens.isEmpty())
        return std::nullopt;
    tokens.removeDuplicates();
    const QString all = symbolPairsMark + QStringLiteral(" AND ") + tokens.join(QStringLiteral(" AND "));
    if (!db.query(gramsMatchSql, {all}).isEmpty())
        return true;
    // Without the entry (an index of an earlier fill) nothing is known.
    if (db.query(gramsMatchSql, {QVariant(symbolPairsMark)}).isEmpty())
        return std::nullopt;
    return false;
}
