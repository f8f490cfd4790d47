// Upkeep of the word search's indexes: the full-text index, the LIKE
// search's candidate index, and the one-at-a-time rebuild of both.

#include "data/WordSearchIndex.h"

#include "core/MemoryRelease.h"
#include "data/AppDatabase.h"
#include "data/WordRepository.h"
#include "data/WordSearchReads.h"
#include "data/WordSearchSql.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <atomic>
#include <exception>
#include <utility>
#include <vector>

using WordSearchSql::asciiLower;
using WordSearchSql::isAsciiAlnum;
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
// Merges the index into one segment, which keeps prefix queries fast.
const QString optimizeFtsSql = withNames("INSERT INTO {fts}({fts}) VALUES ('optimize')");
const QString ftsHasEntriesSql = withNames("SELECT 1 FROM {fts} LIMIT 1");

// Candidate index for the LIKE search, kept beside the full-text index and
// rebuilt with it: per word, the lower-cased three-letter pieces of the ASCII
// letter-and-digit runs and the single and paired CJK characters of its text,
// definition and translations. A text that holds the query holds every piece
// of the query, so the words that have all of them include every LIKE hit;
// the LIKE statement then checks and ranks just those words instead of the
// whole table. Queries without such pieces (one or two letters, symbols
// only) still scan the table.
const QString dropGramsSql = withNames("DROP TABLE IF EXISTS {grams}");
const QString createGramsSql = withNames("CREATE VIRTUAL TABLE {grams} USING fts5(pieces, content='', detail='none', "
                                         "tokenize='unicode61 remove_diacritics 0')");
const QString insertGramsSql = withNames("INSERT INTO {grams}(rowid, pieces) VALUES (?, ?)");
const QString optimizeGramsSql = withNames("INSERT INTO {grams}({grams}) VALUES ('optimize')");
const QString wordTextsSql = withNames(
    "SELECT w.{id} AS id, w.{text} AS word, w.{definition} AS definition, "
    "GROUP_CONCAT(d.{tranCn}, ' ') AS translations "
    "FROM {word} w LEFT JOIN {wordDefinition} d ON d.{wordId} = w.{id} GROUP BY w.{id}");
const QString gramsExtentSql = withNames("SELECT MAX(rowid) AS last, COUNT(*) AS entries FROM {grams}");
const QString wordsExtentSql = withNames("SELECT MAX({id}) AS last, COUNT(*) AS entries FROM {word}");
const QString lastWordIdSql = withNames("SELECT MAX({id}) FROM {word}");

// Kept answers of the prefixes that match most words. A one-letter query
// matches most of the index (the part-of-speech marks of the definitions
// begin with a, v and n), and ranking every match takes longer than a
// keystroke may; so after each rebuild the full-text step's first ids for
// every prefix with that many matches are worked out once and kept, with
// the index's averages record (row and token counts) they belong to. An
// index changed since has another record, and the search ranks afresh.
const QString createTopSql = withNames("CREATE TABLE IF NOT EXISTS {top} (prefix TEXT PRIMARY KEY, "
                                       "stamp BLOB NOT NULL, ids TEXT NOT NULL) WITHOUT ROWID");
const QString clearTopSql = withNames("DELETE FROM {top}");
const QString insertTopSql = withNames("INSERT INTO {top} (prefix, stamp, ids) VALUES (?, ?, ?)");
const QString ftsStampSql = withNames("SELECT block FROM {ftsData} WHERE id = 1");
// The row of the empty prefix marks a complete set for its stamp.
const QString keptStampSql = withNames("SELECT stamp FROM {top} WHERE prefix = ''");
const QString createTermsSql = withNames(
    "CREATE VIRTUAL TABLE IF NOT EXISTS temp.{fts}_terms USING fts5vocab(main, {fts}, row)");
const QString termsSql = withNames("SELECT term, doc FROM temp.{fts}_terms");
// Ranking fewer matches than this takes about a millisecond.
constexpr qint64 defaultHotPrefixMatches = 1000;
std::atomic<qint64> hotPrefixMatches{defaultHotPrefixMatches};

// The prefixes of ASCII letters and digits that the index's terms give at
// least `least` matches (a word counted once per term it has). The terms
// come in order, so each prefix's terms follow one another.
QStringList hotPrefixes(SqlConnection &db, qint64 least)
{
    QStringList hot;
    QString current;
    std::vector<qint64> counts;
    const auto flushTo = [&](qsizetype kept) {
        for (auto i = qsizetype(counts.size()) - 1; i >= kept; --i) {
            if (counts[std::size_t(i)] >= least)
                hot << current.left(i + 1);
        }
        counts.resize(std::size_t(kept));
    };
    db.forEachRowReader(termsSql, {}, [&](const RowReader &row) {
        const QString term = row.text(0);
        qsizetype run = 0;
        while (run < term.size() && isAsciiAlnum(term.at(run)) && !term.at(run).isUpper())
            ++run;
        qsizetype common = 0;
        while (common < run && common < qsizetype(counts.size()) && current.at(common) == term.at(common))
            ++common;
        flushTo(common);
        current = term.left(run);
        counts.resize(std::size_t(run), 0);
        for (qint64 &count : counts)
            count += row.integer(1);
    });
    flushTo(0);
    return hot;
}

// Calls `onPiece(piece)` for the pieces of `text`: three-letter pieces of ASCII
// runs of at least three, and for CJK runs the pairs and, when `singles`,
// every character. (A query of one CJK character looks that character up by
// itself; longer queries need only their pairs.)
template <typename OnPiece> void forEachGram(const QString &text, bool singles, OnPiece &&onPiece)
{
    const qsizetype size = text.size();
    const QChar *chars = text.constData();
    qsizetype i = 0;
    while (i < size) {
        qsizetype end = i;
        if (isAsciiAlnum(chars[i])) {
            while (end < size && isAsciiAlnum(chars[end]))
                ++end;
            for (qsizetype k = i; k + 3 <= end; ++k)
                onPiece(QStringView(chars + k, 3));
        } else if (WordRepository::_isCjk(chars[i])) {
            while (end < size && WordRepository::_isCjk(chars[end]))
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

// The indexed text of one word: its pieces, blank-separated, ASCII folded.
QString indexGrams(const QString &text)
{
    QString out;
    out.reserve(text.size() * 4);
    forEachGram(text, true, [&out](QStringView piece) {
        out += piece;
        out += u' ';
    });
    return asciiLower(out);
}

// Fills the candidate index from table word (inside the caller's
// transaction); gives the largest word id it covers (0 for no words).
qint64 fillGrams(SqlConnection &db)
{
    db.execute(dropGramsSql);
    db.execute(createGramsSql);
    qint64 last = 0;
    // Word by word as they are read: the texts of every word would take tens
    // of megabytes, kept by the allocator long after the fill.
    db.forEachRowReader(wordTextsSql, {}, [&db, &last](const RowReader &row) {
        const qint64 id = row.integer(0);
        const QString text = row.text(1) + u'\n' + row.text(2) + u'\n' + row.text(3);
        db.execute(insertGramsSql, {id, indexGrams(text)});
        last = std::max(last, id);
    });
    db.execute(optimizeGramsSql);
    return last;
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

WordSearchIndex::WordSearchIndex()
    : m_state(std::make_shared<State>())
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
        tail.waitForFinished();
    } catch (...) {
        // Its caller has been told; only the end of the run matters here.
    }
    m_state = std::make_shared<State>();
}

// Runs one job on the worker. When it ends, the rebuild queued meanwhile (if
// any) starts at once, still marked running, so a request made in between
// joins it instead of starting a run of its own; then this run's callers hear
// how it went.
void WordSearchIndex::runRebuild(const std::shared_ptr<State> &state, const DatabasePtr &db, bool onlyIfEmpty,
                                 const std::shared_ptr<QPromise<void>> &promise)
{
    db->run([state, onlyIfEmpty](SqlConnection &connection) {
          // The check of ensureFilled fills only an empty index; a failed
          // check (a missing index, say) leaves it to the next call.
          if (!onlyIfEmpty || connection.query(ftsHasEntriesSql).isEmpty()) {
              const std::optional<qint64> cover = _rebuildFtsIndex(connection);
              {
                  QMutexLocker lock(&state->mutex);
                  state->gramsCover = cover;
              }
              keepPrefixAnswers(connection, true);
          } else {
              checkGrams(connection, state);
              keepPrefixAnswers(connection, false);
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
                                              bool onlyIfEmpty)
{
    auto promise = std::make_shared<QPromise<void>>();
    {
        QMutexLocker lock(&state->mutex);
        if (state->running) {
            // The check only waits; a rebuild joins (or becomes) the one queued.
            if (onlyIfEmpty)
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
    runRebuild(state, db, onlyIfEmpty, promise);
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
        .database()
        .then([state](DatabasePtr db) { return requestRebuild(state, db, true); })
        .unwrap()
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
        .database()
        .then([state](DatabasePtr db) { return requestRebuild(state, db, false); })
        .unwrap()
        .then([state] {
            QMutexLocker lock(&state->mutex);
            state->ready = true;
        });
}

std::optional<qint64> WordSearchIndex::_rebuildFtsIndex(SqlConnection &db)
{
    std::optional<qint64> cover;
    // One transaction: searches never see a half-filled index, and a failed
    // fill leaves the previous index as it was.
    db.transaction([&db, &cover] {
        try {
            db.transaction([&db] {
                db.execute(dropFtsSql);
                db.execute(createFtsSql);
            });
        } catch (const SqlError &error) {
            qWarning().noquote() << "Search index not recreated:" << error.message();
        }
        db.execute(fillFtsSql);
        db.execute(optimizeFtsSql);
        // Without the candidate index the LIKE search only gets slower.
        try {
            db.transaction([&db, &cover] { cover = fillGrams(db); });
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
            && extent.value(QStringLiteral("last")).toLongLong() == words.value(QStringLiteral("last")).toLongLong()) {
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

void WordSearchIndex::keepPrefixAnswers(SqlConnection &db, bool afterRebuild)
{
    try {
        db.execute(createTopSql);
        const QByteArray stamp = db.scalar(ftsStampSql).toByteArray();
        if (stamp.isEmpty()) {
            db.execute(clearTopSql);
            return;
        }
        // A rebuild may keep the counts while words change: it always works
        // the answers out afresh.
        if (!afterRebuild && db.scalar(keptStampSql).toByteArray() == stamp)
            return;
        db.execute(createTermsSql);
        const QStringList prefixes = hotPrefixes(db, hotPrefixMatches.load());
        db.transaction([&] {
            db.execute(clearTopSql);
            for (const QString &prefix : prefixes) {
                QStringList ids;
                for (const Word &hit : WordRepository::_rankedFtsHits(db, prefix, WordSearchSql::keptAnswerIds, false))
                    ids << QString::number(*hit.id);
                db.execute(insertTopSql, {prefix, stamp, ids.join(u',')});
            }
            const QString none = QStringLiteral("");
            db.execute(insertTopSql, {none, stamp, none});
        });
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

// ----- the repository's side -----

QFuture<void> WordRepository::ensureFtsIndex()
{
    // Once the index is known, the first search of the session finds its
    // statements ready and the page cache filled with the indexes' pages.
    return m_searchIndex.ensureFilled()
        .then([] { return inDatabase([](SqlConnection &db) { _warmSearchStatements(db); }); })
        .unwrap()
        .onFailed([](const SqlError &error) {
            qWarning().noquote() << "Search statements not prepared ahead:" << error.message();
        });
}

QFuture<void> WordRepository::rebuildFtsAfterImport()
{
    return m_searchIndex.rebuildAfterImport();
}

void WordRepository::resetSearchStateForTests()
{
    m_searchIndex.resetForTests();
}
