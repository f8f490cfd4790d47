// Word search, spelling suggestions and homophones. The upkeep of the
// indexes they read is in WordSearchIndex.cpp.

#include "data/WordSearch.h"

#include "data/AppDatabase.h"
#include "data/KeptPrefixAnswers.h"
#include "data/LemmaService.h"
#include "data/WordJobs.h"
#include "data/WordRows.h"
#include "data/WordSearchReads.h"
#include "data/WordSearchSql.h"
#include "models/Schema.h"
#include "utils/EditDistance.h"

#include <QDebug>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

namespace W = Schema::Word;

using WordSearchSql::asciiLower;
using WordSearchSql::isAsciiAlnum;
using WordSearchSql::withNames;

namespace {

// What a person means by a search: a word, a phrase (the longest stored
// entry has 6 words and 26 letters) or a short Chinese meaning. Every
// blank-separated word of the query becomes a term of the full-text match
// and the whole text a LIKE pattern, so a pasted paragraph of a thousand
// words would hold the database worker, and every job queued behind it, for
// tens of seconds. The search reads at most this much of what it is given:
// 8 words leave room beyond the longest phrase, 100 characters hold any
// stored entry and a Chinese meaning of a sentence or two. At worst such a
// text costs one LIKE scan of the word table, as a query that the index
// cannot answer does anyway.
constexpr int maxSearchWords = 8;
constexpr qsizetype maxSearchLength = 100;

// Separator characters between the items of a definition.
const QString separators = QStringLiteral("；;，,、/ ");
const QString separatorClass = QStringLiteral("[；;，,、/ ]");

// The ranked queries below read only id, text and definition; the whole rows
// (with their detail) are read once the list is final, for at most `limit`
// words. The result is what a single statement selecting w.* would give.
// Every ORDER BY ends with the id, so words that tie on every other key keep
// their stored order.
//
// A parameter standing bare as the pattern of a LIKE or GLOB in a WHERE
// clause makes SQLite prepare the statement again at each new value (it may
// plan the pattern's fixed start as an index range), which costs more than
// running it. Those patterns go through CAST(? AS TEXT): the same text, a
// plan made once. The ranges the index can use are given as their own terms.

// Exact word, then words beginning with the query, then words containing it,
// then the rest; single words before phrases, shorter words first, then the
// index's relevance.
const QString ftsSearchSql = withNames(
    "SELECT w.{id} AS id, w.{text} AS word, w.{definition} AS definition "
    "FROM {fts} fts JOIN {word} w ON w.{id} = fts.rowid "
    "WHERE {fts} MATCH ?1 "
    "ORDER BY CASE WHEN w.{text} = ?2 COLLATE NOCASE THEN 0 "
    "WHEN w.{text} LIKE ?3 ESCAPE '\\' THEN 1 "
    "WHEN w.{text} LIKE ?4 ESCAPE '\\' THEN 2 ELSE 3 END, "
    "CASE WHEN w.{text} LIKE '% %' THEN 1 ELSE 0 END, LENGTH(w.{text}), fts.rank, w.{id} "
    "LIMIT ?5");
// The same rows, each in the same order, for the words spelled as one of
// the texts of the JSON array ?5 (letter case aside): the rest of each
// word's rows, beyond those the statement above read (see mergeRanked). The
// filter on the rowid is kept out of the index (unary +) so the match runs
// once.
const QString ftsRowsOfTextsSql = withNames(
    "SELECT w.{id} AS id, w.{text} AS word, w.{definition} AS definition "
    "FROM {fts} fts JOIN {word} w ON w.{id} = fts.rowid "
    "WHERE {fts} MATCH ?1 AND +fts.rowid IN (SELECT {id} FROM {word} "
    "WHERE {text} COLLATE NOCASE IN (SELECT value FROM json_each(?5))) "
    "ORDER BY CASE WHEN w.{text} = ?2 COLLATE NOCASE THEN 0 "
    "WHEN w.{text} LIKE ?3 ESCAPE '\\' THEN 1 "
    "WHEN w.{text} LIKE ?4 ESCAPE '\\' THEN 2 ELSE 3 END, "
    "CASE WHEN w.{text} LIKE '% %' THEN 1 ELSE 0 END, LENGTH(w.{text}), fts.rank, w.{id}");

// Words beginning with the query (all of them match it in the index: see
// leadingWordHits), keyed as the statement above orders them.
const char *leadingWordsTemplate =
    "SELECT {id} AS id, {text} AS word, CASE WHEN {text} = ?1 COLLATE NOCASE THEN 0 ELSE 1 END AS cat, "
    "CASE WHEN {text} LIKE '% %' THEN 1 ELSE 0 END AS phrase, LENGTH({text}) AS len FROM {word} "
    "WHERE {text} >= ?2 COLLATE NOCASE AND {text} < ?3 COLLATE NOCASE AND {text} LIKE CAST(?4 AS TEXT) ESCAPE '\\' ";
// The key of the limit-th of them (none when there are fewer).
const QString leadingBoundarySql = withNames(leadingWordsTemplate)
    + QStringLiteral("ORDER BY cat, phrase, len LIMIT 1 OFFSET ?5");
// Those up to and including the boundary key.
const QString leadingWordsSql = QStringLiteral("SELECT * FROM (") + withNames(leadingWordsTemplate)
    + QStringLiteral(") WHERE (cat, phrase, len) <= (?5, ?6, ?7)");
// The index's relevance of just these words; the filter on the rowid is kept
// out of the index (unary +) so the match runs once.
const QString ftsRankOfSql = withNames("SELECT fts.rowid AS id, fts.rank AS rank FROM {fts} fts "
                                       "WHERE {fts} MATCH ?1 AND +fts.rowid IN (SELECT value FROM json_each(?2))");
const QString definitionsOfSql = withNames("SELECT {id} AS id, {text} AS word, {definition} AS definition FROM {word} "
                                           "WHERE {id} IN (SELECT value FROM json_each(?1))");
// The gloss is the definition without its part-of-speech mark ("n. 苹果"
// gives "苹果"). Ranks: 0 the word is the query; 1 it begins with it; 2 it
// contains it; 3 the gloss is the query or begins with it and a separator;
// 4 the definition holds the query as a whole item; 5 the gloss begins with
// it; 6 the definition does; 7 any other hit.
const char *likeSearchTemplate =
    "SELECT c.id AS id, c.word AS word, c.definition AS definition FROM ("
    "SELECT {id} AS id, {text} AS word, {definition} AS definition, "
    "CASE WHEN INSTR({definition}, '. ') BETWEEN 1 AND 9 "
    "THEN SUBSTR({definition}, INSTR({definition}, '. ') + 2) ELSE {definition} END AS gloss "
    "FROM {word} {candidates}) c "
    "WHERE c.word LIKE CAST(?2 AS TEXT) ESCAPE '\\' OR c.word LIKE CAST(?3 AS TEXT) ESCAPE '\\' "
    "OR c.definition LIKE CAST(?3 AS TEXT) ESCAPE '\\' OR EXISTS (SELECT 1 FROM {wordDefinition} d "
    "WHERE d.{wordId} = c.id AND d.{tranCn} LIKE CAST(?3 AS TEXT) ESCAPE '\\') "
    "ORDER BY CASE WHEN c.word = ?1 COLLATE NOCASE THEN 0 "
    "WHEN c.word LIKE ?2 ESCAPE '\\' THEN 1 "
    "WHEN c.word LIKE ?3 ESCAPE '\\' THEN 2 "
    "WHEN SUBSTR(c.gloss, 1, ?4) = ?1 AND (LENGTH(c.gloss) = ?4 OR INSTR(?9, SUBSTR(c.gloss, ?4 + 1, 1)) > 0) THEN 3 "
    "WHEN ?4 >= 2 AND (c.definition GLOB ?5 OR c.definition GLOB ?6 OR c.definition GLOB ?7) THEN 4 "
    "WHEN SUBSTR(c.gloss, 1, ?4) = ?1 THEN 5 "
    "WHEN c.definition LIKE ?10 ESCAPE '\\' THEN 6 ELSE 7 END, "
    "CASE WHEN c.word LIKE '% %' THEN 1 ELSE 0 END, INSTR(c.definition, ?1), LENGTH(c.word), c.word, c.id "
    "LIMIT ?8";

const QString likeSearchSql = withNames(likeSearchTemplate).replace(QStringLiteral("{candidates}"), QString());
// The same over the words that the candidate index gives (see WordSearchIndex).
const QString likeSearchByGramsSql = withNames(likeSearchTemplate)
                                         .replace(
                                             QStringLiteral("{candidates}"),
                                             withNames(
                                                 "WHERE {id} IN (SELECT rowid FROM {grams} WHERE {grams} MATCH ?11)"));

// The same over the words spelled as one of the texts of the JSON array ?11
// (letter case aside), with ?8 = -1: every row of those words (see mergeRanked).
const QString likeSearchOfTextsSql = withNames(likeSearchTemplate)
                                         .replace(QStringLiteral("{candidates}"),
                                                  withNames("WHERE {text} COLLATE NOCASE IN "
                                                            "(SELECT value FROM json_each(?11))"));

// The same over the words that hold the query's whole tokens in the
// full-text index (see tokenCandidateMatch).
const QString likeSearchByTokensSql = withNames(likeSearchTemplate)
                                          .replace(QStringLiteral("{candidates}"),
                                                   withNames("WHERE {id} IN (SELECT rowid FROM {fts} WHERE {fts} "
                                                             "MATCH ?11)"));
// Whether the full-text index has an entry up to the last word (words are
// only ever added, so one added since the last fill is missing).
const QString ftsReachesLastWordSql = withNames(
    "SELECT (SELECT MAX(id) FROM {fts}_docsize) IS (SELECT MAX({id}) FROM {word})");

// The candidates are lower-case, so comparing without (ASCII) case is the same
// as comparing LOWER(word), and it can use the word index.
constexpr int maxLemmaHits = 5;
QString lemmaSearchSql(qsizetype candidates)
{
    QStringList marks;
    for (qsizetype i = 0; i < candidates; ++i)
        marks << QStringLiteral("?");
    return withNames("SELECT {id} AS id, {text} AS word, {definition} AS definition FROM {word} "
                     "WHERE {text} COLLATE NOCASE IN (%1) ORDER BY {id} LIMIT ?")
        .arg(marks.join(u','));
}

// Every page of the indexes a search walks, read once by the start-up
// check: the full-text index, its row sizes, the word index and the kept
// answers (the last ones read stay in the page cache). Nothing of it is
// kept but the pages. On a fresh connection each page a search reads needs
// new memory for the cache, whose first touch (on a virtual machine) costs
// more than reading the page; after this read the cache is full, and a
// search's pages reuse its memory.
const QStringList warmPagesSql = {
    withNames("SELECT SUM(LENGTH(block)) FROM {ftsData}"),
    withNames("SELECT SUM(LENGTH(sz)) FROM {fts}_docsize"),
    withNames("SELECT SUM(LENGTH({text})) FROM {word} WHERE {text} >= '' COLLATE NOCASE"),
    withNames("SELECT SUM(LENGTH(ids)) FROM {top}"),
};

const QString wordByIdSql = withNames("SELECT * FROM {word} WHERE {id} = ?");
const QString wordsByIdSql = WordRows::selectWhole() + withNames(" WHERE {id} IN (SELECT value FROM json_each(?1))");

// Spelling suggestions compare only words within two letters of the input's
// length; LENGTH counts characters, which for the books' words equals the
// UTF-16 length the comparison uses.
constexpr int suggestionLengthWindow = 2;
constexpr int minSuggestionInput = 3;
constexpr int maxSuggestionInput = 15;
constexpr int minSameInitialWords = 10;
// Which words fill the limited read decides which ones are compared at all:
// with thousands of words of one initial, text order fills it with the
// alphabet's early words and leaves the meant word out. So the rows are read
// closest first: the longest run of the input's first three letters the word
// starts with, then how many of those three positions agree, then the
// nearest length (a longer word first, as a typed word more often lacks a
// letter than has one too many), then the text. `inputParam` is the number of
// the parameter holding the input; the next one holds its length.
QString closestFirst(int inputParam)
{
    const QString input = QStringLiteral("?%1").arg(inputParam);
    const QString length = QStringLiteral("?%1").arg(inputParam + 1);
    const auto same = [&input](int at) {
        return withNames("(LOWER(SUBSTR({text}, %1, 1)) = LOWER(SUBSTR(%2, %1, 1)))").arg(at).arg(input);
    };
    return withNames(" ORDER BY %1 * (1 + %2 * (1 + %3)) DESC, %1 + %2 + %3 DESC, "
                     "ABS(LENGTH({text}) - %4), LENGTH({text}) < %4, {text} ")
        .arg(same(1), same(2), same(3), length);
}

const QString sameInitialWordsSql = withNames(
                                        "SELECT DISTINCT {text} FROM {word} WHERE LOWER(SUBSTR({text}, 1, 1)) = ?1 "
                                        "AND LENGTH({text}) BETWEEN ?2 AND ?3")
    + closestFirst(4) + QStringLiteral("LIMIT 300");
// The same words in the same order, taken from the word/book index's ranges
// of the initial's two cases instead of a scan of the whole index.
const QString sameInitialWordsInRangeSql =
    withNames("SELECT DISTINCT {text} FROM ("
              "SELECT {text} FROM {word} WHERE {text} >= ?1 AND {text} < ?2 "
              "UNION ALL SELECT {text} FROM {word} WHERE {text} >= ?3 AND {text} < ?4) "
              "WHERE LOWER(SUBSTR({text}, 1, 1)) = ?5 AND LENGTH({text}) BETWEEN ?6 AND ?7")
    + closestFirst(8) + QStringLiteral("LIMIT 300");
// The same words in the same order, read group by group as that order ranks
// them, each from a range of the word index: the words that share the input's
// first three letters, then its first two, then the rest of the initial's
// (those with the input's third letter first). Most inputs are done after
// the first two groups, which hold a few hundred words however large the
// store grows; the initial's scan, when it comes to it, sorts only the words
// the first two groups left out. ?1 and ?2 bound the group's range, ?3 and ?4
// a range it leaves out; ?7 ranks words by their third letter (NULL ranks
// them all alike). Case is folded as in the statement above (ASCII only).
const QString closestInRangeSql = withNames(
    "SELECT DISTINCT {text} FROM {word} WHERE {text} >= ?1 COLLATE NOCASE AND {text} < ?2 COLLATE NOCASE "
    "AND NOT ({text} >= ?3 COLLATE NOCASE AND {text} < ?4 COLLATE NOCASE) AND LENGTH({text}) BETWEEN ?5 AND ?6 "
    "ORDER BY LOWER(SUBSTR({text}, 3, 1)) = ?7 DESC, ABS(LENGTH({text}) - ?8), LENGTH({text}) < ?8, {text} "
    "LIMIT ?9");
constexpr int maxSameInitialWords = 300;
// The fallback for initials with few words stays unordered: ordering it
// would rank every word of the store on each call.
const QString anyWordsSql = withNames(
    "SELECT DISTINCT {text} FROM {word} WHERE LENGTH({text}) BETWEEN ? AND ? LIMIT 500");

constexpr int maxHomophoneRows = 20;
constexpr int maxHomophones = 8;

// The user's text taken literally inside a LIKE pattern (ESCAPE '\').
QString likeLiteral(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        if (ch == u'\\' || ch == u'%' || ch == u'_')
            out += u'\\';
        out += ch;
    }
    return out;
}

// The user's text taken literally inside a GLOB pattern.
QString globLiteral(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        if (ch == u'*' || ch == u'?' || ch == u'[')
            out += u'[' + QString(ch) + u']';
        else
            out += ch;
    }
    return out;
}

qsizetype codePointCount(const QString &text)
{
    return text.toUcs4().size();
}

QString idsJson(const QList<qint64> &ids)
{
    QStringList texts;
    texts.reserve(ids.size());
    for (const qint64 id : ids)
        texts << QString::number(id);
    return u'[' + texts.join(u',') + u']';
}

// The text just above every text that begins with `text` (in the word
// index's order): the last code point raised by one; none where that is not
// a plain character.
std::optional<QString> prefixEnd(const QString &text)
{
    std::u32string points = text.toStdU32String();
    if (points.empty())
        return std::nullopt;
    const char32_t last = points.back() + 1;
    if ((last >= 0xD800 && last <= 0xDFFF) || last > 0x10FFFF)
        return std::nullopt;
    points.back() = last;
    return QString::fromStdU32String(points);
}

// The ranked hits of a statement whose first columns are id, word and
// definition: only what ranking and merging need.
QList<Word> readHits(SqlConnection &db, const QString &sql, const QVariantList &params)
{
    QList<Word> hits;
    db.forEachRowReader(sql, params, [&hits](const RowReader &row) {
        Word &hit = hits.emplaceBack();
        hit.id = row.integer(0);
        hit.word = row.text(1);
        hit.definition = row.text(2);
    });
    return hits;
}

// The stored words of `hits`, in the same order, read in one statement.
QList<Word> readFullWords(SqlConnection &db, const QList<Word> &hits)
{
    QList<qint64> ids;
    ids.reserve(hits.size());
    for (const Word &hit : hits)
        ids << *hit.id;
    QList<Word> read;
    read.reserve(ids.size());
    QHash<qint64, qsizetype> placeOf;
    placeOf.reserve(ids.size());
    db.forEachRowReader(wordsByIdSql, {idsJson(ids)}, [&](const RowReader &row) {
        Word word = WordRows::readWhole(row);
        placeOf.insert(word.id.value_or(-1), read.size());
        read << std::move(word);
    });
    QList<Word> words;
    words.reserve(hits.size());
    for (const qint64 id : std::as_const(ids)) {
        const auto place = placeOf.constFind(id);
        if (place != placeOf.constEnd())
            words << std::move(read[*place]);
    }
    return words;
}

// Reads the definitions left out of `hits` (their ids in `unread`) where
// one of `others` has the same text: merging them keeps the richer one.
void readDefinitionsShared(SqlConnection &db, QList<Word> &hits, const QSet<qint64> &unread, const QList<Word> &others)
{
    QSet<QString> texts;
    for (const Word &other : others)
        texts.insert(other.word.toLower());
    QList<qint64> ids;
    for (const Word &hit : std::as_const(hits)) {
        if (hit.id && unread.contains(*hit.id) && texts.contains(hit.word.toLower()))
            ids << *hit.id;
    }
    if (ids.isEmpty())
        return;
    QHash<qint64, QString> definitionOf;
    for (const Word &read : readHits(db, definitionsOfSql, {idsJson(ids)}))
        definitionOf.insert(*read.id, read.definition);
    for (Word &hit : hits) {
        if (hit.id && definitionOf.contains(*hit.id))
            hit.definition = definitionOf.value(*hit.id);
    }
}

QList<Word> firstOf(QList<Word> words, int limit)
{
    if (words.size() > limit)
        words.resize(limit);
    return words;
}

// The keys the full-text statement orders a word by before the index's
// relevance, for the query `folded` (trimmed, ASCII letters folded): exact
// word, beginning with it, holding it, other (compared without ASCII case,
// as = COLLATE NOCASE and LIKE compare); then phrase or single word; then
// the length in characters.
std::tuple<int, bool, qsizetype> ftsOrderKeys(const QString &word, const QString &folded)
{
    const QString text = WordSearchSql::asciiLower(word);
    const int kind = text == folded ? 0 : text.startsWith(folded) ? 1 : text.contains(folded) ? 2 : 3;
    return {kind, word.contains(u' '), word.toUcs4().size()};
}

// A JSON array of texts, bound as one value for json_each.
QString textsJson(const QStringList &texts)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
}

// The first `limit` words of a ranked step with each word text once, as
// dedupKeepRichest gives them from every row of the step: the same word in
// several books takes one place, so a limit on rows would leave out words
// that match. `firstRows(n)` gives the step's first n rows; `rowsOfTexts(texts)`
// every row of the step spelled as one of `texts` (letter case aside), in the
// step's order. `mayRankBeyond(row, last)` tells whether rows of `row`'s text
// can rank after `last`, the last row read.
//
// The rows are read in runs until `limit` texts have shown up (or the step
// has no more); a run that falls short asks for as many more rows as the
// repeats seen so far suggest. The merge keeps a text's entry with the
// longest definition, which may lie beyond the rows read, so the rows of the
// texts that may have more are read once more in full.
template <typename FirstRows, typename RowsOfTexts, typename MayRankBeyond>
QList<Word> mergeRanked(int limit, const FirstRows &firstRows, const RowsOfTexts &rowsOfTexts,
                        const MayRankBeyond &mayRankBeyond)
{
    constexpr qint64 maxRows = std::numeric_limits<int>::max();
    // A word stands in two or three books on average: most queries reach
    // `limit` texts within three times as many rows.
    qint64 rows = std::min<qint64>(3 * qint64(limit), maxRows);
    QList<Word> read;
    QList<Word> merged;
    for (;;) {
        read = firstRows(int(rows));
        merged = WordSearch::dedupKeepRichest(read);
        if (read.size() < rows || rows >= maxRows)
            return firstOf(std::move(merged), limit);
        if (merged.size() >= limit)
            break;
        // Rows per text so far, with a margin; at least twice as many rows.
        const qint64 wanted = qint64(limit) * rows * 5 / (4 * std::max<qsizetype>(merged.size(), 1));
        rows = std::min(std::max(wanted, 2 * rows), maxRows);
    }
    merged.resize(limit);
    QSet<QString> keys;
    for (const Word &word : std::as_const(merged))
        keys.insert(word.word.toLower());
    const Word &last = read.constLast();
    QSet<QString> open;
    for (const Word &row : std::as_const(read)) {
        const QString key = row.word.toLower();
        if (keys.contains(key) && !open.contains(key) && mayRankBeyond(row, last))
            open.insert(key);
    }
    QStringList spellings;
    for (const Word &row : std::as_const(read)) {
        if (open.contains(row.word.toLower()))
            spellings << row.word;
    }
    if (spellings.isEmpty())
        return merged;
    spellings.removeDuplicates();
    QHash<QString, Word> richest;
    for (const Word &word : WordSearch::dedupKeepRichest(rowsOfTexts(spellings)))
        richest.insert(word.word.toLower(), word);
    for (Word &word : merged) {
        const auto found = richest.constFind(word.word.toLower());
        if (found != richest.constEnd())
            word = *found;
    }
    return merged;
}

QString inMarks(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(u',');
}

// Awaits the main database and runs the search `job` there; see
// WordSearchReads for where it runs.
template <typename F> auto inSearchDatabase(F &&job)
{
    return AppDatabase::instance().whenOpen(
        [job = std::forward<F>(job)](DatabasePtr db) mutable { return WordSearchReads::run(db, std::move(job)); });
}

} // namespace

// ----- search -----

WordSearch::WordSearch()
    : m_searchIndex([](SqlConnection &db, const QString &prefix) {
        // The answer as the search lists it: each word once.
        std::vector<qint64> ids;
        for (const Word &hit : mergedFtsHits(db, prefix, WordSearchSql::keptAnswerWords, false))
            ids.push_back(*hit.id);
        return ids;
    })
{
}

WordSearch &WordSearch::instance()
{
    static WordSearch search;
    return search;
}

QFuture<void> WordSearch::ensureFtsIndex()
{
    // Once the index is known, the first search of the session finds its
    // statements ready and the page cache filled with the indexes' pages.
    return m_searchIndex.ensureFilled()
        .then([] { return WordJobs::inDatabase([](SqlConnection &db) { warmSearchStatements(db); }); })
        .unwrap()
        .onFailed([](const SqlError &error) {
            qWarning().noquote() << "Search statements not prepared ahead:" << error.message();
        });
}

QFuture<void> WordSearch::rebuildFtsAfterImport()
{
    return m_searchIndex.rebuildAfterImport();
}

void WordSearch::resetSearchStateForTests()
{
    m_searchIndex.resetForTests();
}

QString WordSearch::capSearchInput(const QString &text)
{
    QStringView kept(text);
    if (kept.size() > maxSearchLength) {
        qsizetype end = maxSearchLength;
        // A character outside the basic plane stays whole or goes.
        if (kept.at(end - 1).isHighSurrogate() && kept.at(end).isLowSurrogate())
            --end;
        kept = kept.first(end);
    }
    // Cut where the word after the last one kept begins.
    int words = 0;
    bool inWord = false;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const bool blank = kept.at(i).isSpace();
        if (!blank && !inWord && ++words > maxSearchWords) {
            kept = kept.first(i);
            break;
        }
        inWord = !blank;
    }
    return kept.size() == text.size() ? text : kept.toString();
}

QFuture<QList<Word>> WordSearch::searchAll(const QString &typed, int limit)
{
    const QString query = capSearchInput(typed);
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty() || limit <= 0)
        return QtFuture::makeReadyFuture(QList<Word>());
    const bool cjk = hasCjk(trimmed);
    // Starts reading the lemma map while the job waits for its turn.
    if (!cjk)
        LemmaService::instance().load();
    return inSearchDatabase([index = m_searchIndex, query, trimmed, limit, cjk](SqlConnection &db) {
        const bool useGrams = index.candidatesInStep(db);
        QSet<qint64> unread;
        QList<Word> hits = ftsSearch(db, query, limit, useGrams, &unread);
        if (!cjk) {
            const LemmaHits lemma = searchByLemma(db, trimmed);
            if (!lemma.fromTable.isEmpty() || !lemma.fromRules.isEmpty()) {
                readDefinitionsShared(db, hits, unread, lemma.fromTable + lemma.fromRules);
                // A base the lemma table lists is the word's own base ("went"
                // gives go); one a suffix rule made is a guess that often
                // hits another word ("mother" gives moth), so the word as
                // typed, when stored, comes before it.
                const QString typed = trimmed.toLower();
                QList<Word> asTyped;
                for (const Word &hit : std::as_const(hits)) {
                    if (hit.word.toLower() == typed)
                        asTyped << hit;
                }
                hits = firstOf(dedupKeepRichest(lemma.fromTable + asTyped + lemma.fromRules + hits), limit);
            }
        }
        return readFullWords(db, hits);
    });
}

namespace {

// The full-text statement's first `limit` rows when at least that many words
// begin with the query, read without ranking every match of the index: for
// a one-letter query that is most of the table.
//
// Every word that begins with the query matches it in the index: each
// whitespace-separated piece of the query sits in the word at a token start
// with the same tokens, its last one a prefix of the word's token, which is
// what the piece's prefix phrase asks for (case folded on both sides). Those
// words rank before all others (exact word, then beginning with the query),
// so the first `limit` rows are among them, ordered by phrase, length, index
// relevance and id. Only the words whose keys reach the limit-th word's key
// need their relevance. A word the index does not match after all (which
// the reasoning above rules out) sends the caller to the full statement.
std::optional<QList<Word>> leadingWordHits(SqlConnection &db, const QString &t, const QString &match, int limit,
                                           QSet<qint64> *unread)
{
    // Each piece needs a character the index keeps as part of a token.
    for (const QString &piece : t.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        if (!std::any_of(piece.cbegin(), piece.cend(),
                         [](QChar ch) { return isAsciiAlnum(ch) || WordSearch::isCjk(ch); }))
            return std::nullopt;
    }
    const QString low = asciiLower(t);
    const std::optional<QString> high = prefixEnd(low);
    if (!high)
        return std::nullopt;
    const QString pattern = likeLiteral(t) + u'%';

    const Rows boundary = db.query(leadingBoundarySql, {t, low, *high, pattern, limit - 1});
    if (boundary.isEmpty())
        return std::nullopt;
    const Row &key = boundary.first();
    const Rows leading = db.query(leadingWordsSql,
                                  {t, low, *high, pattern, key.value(QStringLiteral("cat")),
                                   key.value(QStringLiteral("phrase")), key.value(QStringLiteral("len"))});

    struct Candidate
    {
        qint64 id;
        QString text;
        qint64 cat;
        qint64 phrase;
        qint64 len;
        double rank;
    };
    QList<Candidate> candidates;
    QList<qint64> ids;
    candidates.reserve(leading.size());
    for (const Row &row : leading) {
        const qint64 id = row.value(QStringLiteral("id")).toLongLong();
        candidates.append(
            {id, row.value(QStringLiteral("word")).toString(), row.value(QStringLiteral("cat")).toLongLong(),
             row.value(QStringLiteral("phrase")).toLongLong(), row.value(QStringLiteral("len")).toLongLong(), 0.0});
        ids << id;
    }
    QHash<qint64, double> rankOf;
    for (const Row &row : db.query(ftsRankOfSql, {match, idsJson(ids)}))
        rankOf.insert(row.value(QStringLiteral("id")).toLongLong(), row.value(QStringLiteral("rank")).toDouble());
    for (Candidate &candidate : candidates) {
        const auto rank = rankOf.constFind(candidate.id);
        if (rank == rankOf.constEnd())
            return std::nullopt;
        candidate.rank = *rank;
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
        return std::tie(a.cat, a.phrase, a.len, a.rank, a.id) < std::tie(b.cat, b.phrase, b.len, b.rank, b.id);
    });
    if (candidates.size() > limit)
        candidates.resize(limit);

    // Merging duplicates keeps the richest definition of a text, so only the
    // words that share their text with another need theirs now; with
    // `unread`, the others' come with the whole rows read at the end.
    QHash<QString, int> sameText;
    if (unread) {
        for (const Candidate &candidate : std::as_const(candidates))
            ++sameText[candidate.text.toLower()];
    }
    const auto unique = [&](const Candidate &candidate) {
        return unread && sameText.value(candidate.text.toLower()) == 1;
    };
    QList<qint64> toRead;
    for (const Candidate &candidate : std::as_const(candidates)) {
        if (!unique(candidate))
            toRead << candidate.id;
    }
    QHash<qint64, Word> byId;
    if (!toRead.isEmpty()) {
        for (const Word &hit : readHits(db, definitionsOfSql, {idsJson(toRead)}))
            byId.insert(*hit.id, hit);
    }
    QList<Word> hits;
    hits.reserve(candidates.size());
    for (const Candidate &candidate : std::as_const(candidates)) {
        if (unique(candidate)) {
            Word hit;
            hit.id = candidate.id;
            hit.word = candidate.text;
            hits << hit;
            unread->insert(candidate.id);
        } else {
            hits << byId.value(candidate.id);
        }
    }
    return hits;
}

// The kept answer of a query that is one term of ASCII letters and digits
// (the index folds their case, and the ranking compares without it): its
// first `limit` words, merged. None when the prefix is not kept for the index
// as it is, when fewer words are kept than asked for (a list shorter than
// keptAnswerWords holds every word), or when a kept word is gone: its place
// would have gone to another.
std::optional<QList<Word>> keptPrefixHits(SqlConnection &db, const QString &t, int limit)
{
    if (t.isEmpty() || !std::all_of(t.cbegin(), t.cend(), isAsciiAlnum))
        return std::nullopt;
    const std::optional<std::vector<qint64>> kept = WordSearchSql::keptAnswers().answer(db, asciiLower(t));
    if (!kept)
        return std::nullopt;
    QList<qint64> ids(kept->cbegin(), kept->cend());
    if (ids.size() < limit && ids.size() >= WordSearchSql::keptAnswerWords)
        return std::nullopt;
    if (ids.size() > limit)
        ids.resize(limit);
    QHash<qint64, Word> byId;
    for (const Word &hit : readHits(db, definitionsOfSql, {idsJson(ids)}))
        byId.insert(*hit.id, hit);
    QList<Word> hits;
    hits.reserve(ids.size());
    for (const qint64 id : std::as_const(ids)) {
        const auto hit = byId.constFind(id);
        if (hit == byId.constEnd())
            return std::nullopt;
        hits << *hit;
    }
    return hits;
}

} // namespace

QList<Word> WordSearch::ftsSearch(SqlConnection &db, const QString &query, int limit, bool useGrams,
                                  QSet<qint64> *unread)
{
    if (hasCjk(query))
        return likeSearch(db, query, limit, useGrams);
    QList<Word> hits;
    try {
        hits = mergedFtsHits(db, query, limit, true, unread);
    } catch (const SqlError &) {
        // A missing or broken index, or a query it cannot parse: the LIKE
        // search answers instead.
        hits.clear();
    }
    if (hits.isEmpty())
        return likeSearch(db, query, limit, useGrams);
    return hits;
}

QList<Word> WordSearch::mergedFtsHits(SqlConnection &db, const QString &query, int limit, bool useKept,
                                      QSet<qint64> *unread)
{
    const QString t = query.trimmed();
    if (useKept) {
        if (std::optional<QList<Word>> kept = keptPrefixHits(db, t, limit))
            return *kept;
    }
    const QString match = buildFtsQuery(query);
    const QString literal = likeLiteral(t);
    // The rows of one text share the keys the statement orders by before
    // the index's relevance, so they can rank after the last row read only
    // when their keys are that row's.
    const QString folded = asciiLower(t);
    return mergeRanked(
        limit, [&](int rows) { return rankedFtsHits(db, query, rows, unread); },
        [&](const QStringList &spellings) {
            return readHits(db, ftsRowsOfTextsSql,
                            {match, t, QString(literal + u'%'), QString(u'%' + literal + u'%'), textsJson(spellings)});
        },
        [&folded](const Word &row, const Word &last) {
            return ftsOrderKeys(row.word, folded) == ftsOrderKeys(last.word, folded);
        });
}

QList<Word> WordSearch::rankedFtsHits(SqlConnection &db, const QString &query, int rows, QSet<qint64> *unread)
{
    const QString t = query.trimmed();
    if (std::optional<QList<Word>> leading = leadingWordHits(db, t, buildFtsQuery(query), rows, unread))
        return *leading;
    const QString literal = likeLiteral(t);
    return readHits(db, ftsSearchSql,
                    {buildFtsQuery(query), t, QString(literal + u'%'), QString(u'%' + literal + u'%'), rows});
}

QString WordSearch::buildFtsQuery(const QString &query)
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        return {};
    QStringList terms;
    for (const QString &token : trimmed.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        QString escaped = token;
        escaped.replace(u'"', QStringLiteral("\"\""));
        terms << u'"' + escaped + QStringLiteral("\"*");
    }
    return terms.join(QStringLiteral(" AND "));
}

namespace {

// The parameters ?1 to ?10 of the LIKE statements for the trimmed query `q`.
QVariantList likeParams(const QString &q, int limit)
{
    const QString like = likeLiteral(q);
    const QString glob = globLiteral(q);
    return {
        q,
        QString(like + u'%'),
        QString(u'%' + like + u'%'),
        codePointCount(q),
        QString(u'*' + separatorClass + glob + separatorClass + u'*'),
        QString(glob + separatorClass + u'*'),
        QString(u'*' + separatorClass + glob),
        limit,
        separators,
        QString(like + u'%'),
    };
}

} // namespace

QString WordSearch::tokenCandidateMatch(const QString &query)
{
    // The tokenizer cuts at every ASCII symbol, and LIKE compares symbols as
    // they are: where a text holds the query, a run of ASCII letters and
    // digits with an ASCII symbol on each side in the query stands there
    // with the same symbols around it, a whole token (its letters folded);
    // the query's last run, after a symbol, begins one. A run at the
    // query's start may be the end of a longer token, and one next to any
    // other character may be part of one: those say nothing.
    const auto isAsciiSymbol = [](QChar ch) { return ch.unicode() < 0x80 && !isAsciiAlnum(ch); };
    QStringList terms;
    const qsizetype size = query.size();
    qsizetype i = 0;
    while (i < size) {
        if (!isAsciiAlnum(query.at(i))) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < size && isAsciiAlnum(query.at(end)))
            ++end;
        if (i > 0 && isAsciiSymbol(query.at(i - 1))) {
            const QString token = asciiLower(query.mid(i, end - i));
            if (end == size)
                terms << u'"' + token + QStringLiteral("\"*");
            else if (isAsciiSymbol(query.at(end)))
                terms << u'"' + token + u'"';
        }
        i = end;
    }
    terms.removeDuplicates();
    return terms.join(QStringLiteral(" AND "));
}

QList<Word> WordSearch::likeSearch(SqlConnection &db, const QString &query, int limit, bool useGrams)
{
    const QString q = capSearchInput(query).trimmed();
    return mergeRanked(
        limit, [&](int rows) { return rankedLikeHits(db, q, rows, useGrams); },
        [&](const QStringList &spellings) {
            return readHits(db, likeSearchOfTextsSql, likeParams(q, -1) + QVariantList{textsJson(spellings)});
        },
        // Its ranks read the definition, which differs from book to book.
        [](const Word &, const Word &) { return true; });
}

QList<Word> WordSearch::rankedLikeHits(SqlConnection &db, const QString &q, int rows, bool useGrams)
{
    const QVariantList params = likeParams(q, rows);
    const QString pieces = useGrams ? WordSearchIndex::candidateMatch(q) : QString();
    try {
        // A pair of symbols that no text holds: no text holds the query.
        if (useGrams && WordSearchIndex::mayHoldSymbolPairs(db, q) == false)
            return {};
        if (!pieces.isEmpty())
            return readHits(db, likeSearchByGramsSql, params + QVariantList{pieces});
        // Without pieces, the query's whole tokens narrow the words instead,
        // where the full-text index has every word.
        const QString tokens = useGrams ? tokenCandidateMatch(q) : QString();
        if (!tokens.isEmpty() && db.scalar(ftsReachesLastWordSql).toLongLong() == 1)
            return readHits(db, likeSearchByTokensSql, params + QVariantList{tokens});
    } catch (const SqlError &error) {
        qWarning().noquote() << "Search candidate index failed, scanning the words:" << error.message();
    }
    return readHits(db, likeSearchSql, params);
}

void WordSearch::warmSearchStatements(SqlConnection &db)
{
    // A text no word holds: every statement runs over an empty range or an
    // empty match, which prepares it and reads only the indexes' first pages.
    const QString none = QStringLiteral("qqzqqzq");
    const QString match = buildFtsQuery(none);
    const QString pattern = none + u'%';
    const QString noIds = QStringLiteral("[]");
    const auto quietly = [](const auto &step) {
        try {
            step();
        } catch (const SqlError &error) {
            // Only speed is lost; the search reports its own failures.
            qWarning().noquote() << "Search statement not prepared ahead:" << error.message();
        }
    };
    WordSearchSql::keptAnswers().answer(db, none);
    quietly([&] { db.query(leadingBoundarySql, {none, none, none, pattern, 0}); });
    quietly([&] { db.query(leadingWordsSql, {none, none, none, pattern, 0, 0, 0}); });
    quietly([&] { db.query(ftsRankOfSql, {match, noIds}); });
    quietly([&] { db.query(definitionsOfSql, {noIds}); });
    quietly([&] { db.query(ftsSearchSql, {match, none, pattern, pattern, 1}); });
    quietly([&] { db.query(ftsRowsOfTextsSql, {match, none, pattern, pattern, textsJson({none})}); });
    quietly([&] { db.query(likeSearchOfTextsSql, likeParams(none, -1) + QVariantList{textsJson({none})}); });
    quietly([&] { db.query(wordsByIdSql, {noIds}); });
    // The scan without candidates would read every word: it stays cold.
    quietly([&] {
        db.query(likeSearchByGramsSql, likeParams(none, 1) + QVariantList{WordSearchIndex::candidateMatch(none)});
    });
    for (qsizetype bases = 1; bases <= 2; ++bases) {
        QVariantList params(bases, none);
        params << 1;
        quietly([&] { db.query(lemmaSearchSql(bases), params); });
    }
    for (const QString &sql : warmPagesSql)
        quietly([&] { db.query(sql); });
}

WordSearch::LemmaHits WordSearch::searchByLemma(SqlConnection &db, const QString &query)
{
    LemmaService &lemmas = LemmaService::instance();
    lemmas.ensureLoaded();
    const LemmaService::Bases bases = lemmas.bases(query);
    // The table's bases take the rows first; the rules' get what is left.
    const auto lookUp = [&db](const QStringList &candidates, int rows) {
        if (candidates.isEmpty() || rows <= 0)
            return QList<Word>();
        QVariantList params;
        for (const QString &candidate : candidates)
            params << candidate;
        params << rows;
        return readHits(db, lemmaSearchSql(candidates.size()), params);
    };
    LemmaHits hits;
    hits.fromTable = lookUp(bases.fromTable, maxLemmaHits);
    hits.fromRules = lookUp(bases.fromRules, maxLemmaHits - int(hits.fromTable.size()));
    return hits;
}

QList<Word> WordSearch::dedupKeepRichest(const QList<Word> &words)
{
    QList<Word> kept;
    QHash<QString, qsizetype> placeOf;
    for (const Word &word : words) {
        const QString key = word.word.toLower();
        const auto place = placeOf.constFind(key);
        if (place == placeOf.constEnd()) {
            placeOf.insert(key, kept.size());
            kept << word;
        } else if (word.definition.size() > kept.at(*place).definition.size()) {
            kept[*place] = word;
        }
    }
    return kept;
}

bool WordSearch::isCjk(QChar ch)
{
    return WordSearchSql::isCjk(ch);
}

bool WordSearch::hasCjk(const QString &text)
{
    // Every CJK range lies in the basic plane and outside the surrogates, so
    // looking at single units gives the same answer as whole code points.
    return std::any_of(text.cbegin(), text.cend(), [](QChar ch) { return isCjk(ch); });
}

// ----- spelling suggestions and homophones -----

namespace {

// The rows of sameInitialWordsInRangeSql read group by group (see
// closestInRangeSql); none when the input's first three characters are not
// plain ASCII, whose folded ranges the word index holds as they are.
std::optional<Rows> closestSameInitialWords(SqlConnection &db, const QString &input, qsizetype shortest,
                                            qsizetype longest)
{
    if (input.size() < 3)
        return std::nullopt;
    const QString lead = asciiLower(input.left(3));
    // '@' is the one character whose successor is folded ('A' to 'a'), which
    // would move a range's upper end.
    if (std::any_of(lead.cbegin(), lead.cend(), [](QChar ch) { return ch.unicode() >= 0x80 || ch == u'@'; }))
        return std::nullopt;
    const auto upTo = [](const QString &prefix) { return *prefixEnd(prefix); };
    const QString first = lead.left(1);
    const QString two = lead.left(2);
    Rows rows;
    const auto readGroup = [&](const QString &from, const QString &exceptFrom, const QString &exceptTo,
                               const QVariant &third) {
        const qsizetype wanted = maxSameInitialWords - rows.size();
        if (wanted <= 0)
            return;
        rows += db.query(closestInRangeSql,
                         {from, upTo(from), exceptFrom, exceptTo, shortest, longest, third, input.size(), wanted});
    };
    // An empty range to leave out: nothing is both at least and below `lead`.
    readGroup(lead, lead, lead, QVariant());
    readGroup(two, lead, upTo(lead), QVariant());
    readGroup(first, two, upTo(two), QString(lead.at(2)));
    return rows;
}

} // namespace

QFuture<QStringList> WordSearch::getSpellingSuggestions(const QString &typed)
{
    // Within the length suggestions take, the cap changes nothing; it only
    // spares a pasted text the scan for Chinese.
    const QString input = capSearchInput(typed);
    if (input.size() < minSuggestionInput || input.size() > maxSuggestionInput || hasCjk(input))
        return QtFuture::makeReadyFuture(QStringList());
    return inSearchDatabase([input](SqlConnection &db) {
        const bool pair = input.at(0).isHighSurrogate() && input.at(1).isLowSurrogate();
        const QString initial = input.left(pair ? 2 : 1).toLower();
        const qsizetype shortest = std::max<qsizetype>(0, input.size() - suggestionLengthWindow);
        const qsizetype longest = input.size() + suggestionLengthWindow;
        Rows rows;
        const std::optional<QString> next = prefixEnd(initial);
        if (std::optional<Rows> closest = closestSameInitialWords(db, input, shortest, longest)) {
            rows = std::move(*closest);
        } else if (next) {
            // LOWER folds only ASCII letters: the upper-case range is the
            // letter's, or an empty one.
            const bool letter = initial.size() == 1 && initial.at(0) >= u'a' && initial.at(0) <= u'z';
            const QString upper = letter ? initial.toUpper() : initial;
            const QString upperNext = letter ? QString(QChar(upper.at(0).unicode() + 1)) : initial;
            rows = db.query(sameInitialWordsInRangeSql,
                            {initial, *next, upper, upperNext, initial, shortest, longest, input, input.size()});
        } else {
            rows = db.query(sameInitialWordsSql, {initial, shortest, longest, input, input.size()});
        }
        if (rows.size() < minSameInitialWords)
            rows = db.query(anyWordsSql, {shortest, longest});
        QStringList words;
        words.reserve(rows.size());
        for (const Row &row : rows)
            words << row.value(W::word).toString();
        return findSpellingCandidates(input, words);
    });
}

QFuture<QList<Word>> WordSearch::findHomophones(qint64 wordId)
{
    return WordJobs::inDatabase([wordId](SqlConnection &db) {
        const Rows own = db.query(wordByIdSql, {wordId});
        if (own.isEmpty())
            return QList<Word>();
        const Row &row = own.first();
        const QString text = row.value(W::word).toString();
        const QString us = row.value(W::usPhonetic).toString();
        const QString uk = row.value(W::ukPhonetic).toString();
        QVariantList values;
        if (!us.isEmpty())
            values << us;
        if (!uk.isEmpty() && uk != us)
            values << uk;
        if (values.isEmpty())
            return QList<Word>();

        const QString marks = inMarks(values.size());
        const QString sql = withNames("SELECT * FROM {word} WHERE ({usPhonetic} IN (%1) OR {ukPhonetic} IN (%1)) "
                                      "AND {id} <> ? AND {text} <> ? ORDER BY {text} LIMIT %2")
                                .arg(marks)
                                .arg(maxHomophoneRows);
        const Rows rows = db.query(sql, values + values + QVariantList{wordId, text});
        QList<Word> homophones;
        QSet<QString> seen;
        for (const Row &match : rows) {
            if (homophones.size() >= maxHomophones)
                break;
            const QString key = match.value(W::word).toString().toLower();
            if (seen.contains(key))
                continue;
            seen.insert(key);
            homophones << Word::fromMap(match);
        }
        return homophones;
    });
}
