#pragma once

#include "data/Database.h"
#include "data/WordSearchIndex.h"
#include "models/Word.h"

#include <QChar>
#include <QFuture>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The word search over the main database: searches, spelling suggestions and
// homophones; WordSearchIndex keeps the indexes they read. The user's text reaches SQLite only as bound values
// and as quoted full-text terms, so nothing typed can change a statement or
// use the index's query operators.
class WordSearch
{
public:
    static WordSearch &instance();

    // Up to `limit` words for `query`, each word text once (the entry with
    // the longest definition among all that match, at the place its text
    // first ranked): the same word in several books takes one place of the
    // limit, so fewer than `limit` words come back only when fewer match. English
    // goes through the full-text index (exact word, then words beginning
    // with the query, then words containing it, then the rest) and falls back
    // to the LIKE search when the index gives nothing or fails. The base
    // forms of an English query are put in front: first those the lemma
    // map's table lists for it ("went" gives go), then the word as typed
    // when it is stored, then those the suffix rules make of it ("mother"
    // gives moth, which follows mother). A query with Chinese goes straight
    // to the LIKE search. A blank query gives an empty list at once.
    // Only the part capSearchInput keeps of `query` is read.
    QFuture<QList<Word>> searchAll(const QString &query, int limit);
    // Up to three stored words one or two edits away from `input`, for a
    // search that found nothing; none for inputs under 3 or over 15 letters
    // or with Chinese.
    QFuture<QStringList> getSpellingSuggestions(const QString &input);
    // Up to 8 other words that share the word's US or UK phonetic, one entry
    // per word text, ordered by word.
    QFuture<QList<Word>> findHomophones(qint64 wordId);
    // Fills the full-text index when it is not whole (empty, missing, or
    // without an entry for every word), once per process; waits for a
    // rebuild that is running instead of starting one. Never fails: a
    // failure leaves the index to be checked again by the next call.
    QFuture<void> ensureFtsIndex();
    // Refills the full-text index from table word. Rebuilds run one at a
    // time: one requested while another runs makes one more run afterwards
    // (shared by every request made meanwhile). Fails with the database error.
    QFuture<void> rebuildFtsAfterImport();

    // Text helpers of the search.
    // The part of a typed or pasted text that every search reads: at most
    // its first 8 blank-separated words and 100 characters (UTF-16 units, a
    // surrogate pair kept whole). A text within both comes back unchanged,
    // blanks included.
    static QString capSearchInput(const QString &text);
    // The MATCH text: each whitespace-separated token as a quoted prefix
    // term (inner quotes doubled), joined by " AND ".
    static QString buildFtsQuery(const QString &query);
    // The MATCH text of the full-text index for the words that may hold the
    // trimmed `query` in their text, definition or a translation, as the LIKE
    // search compares them: each run of ASCII letters and digits that stands
    // between ASCII symbols as a whole token, the last run after a symbol as
    // a prefix, joined by " AND ". Empty when the query has no such run.
    static QString tokenCandidateMatch(const QString &query);
    // Keeps the first word of each lower-cased text in place, replaced by a
    // later one of the same text only when that one's definition is longer.
    static QList<Word> dedupKeepRichest(const QList<Word> &words);
    // Whether the text has a CJK ideograph (code points, surrogates combined).
    static bool hasCjk(const QString &text);
    // Whether one UTF-16 unit is a CJK ideograph.
    static bool isCjk(QChar ch);

    // Forgets that the index was found filled (each test uses its own file).
    void resetSearchStateForTests();

private:
    WordSearch();

    // Search steps; each runs inside the caller's database job and gives
    // ranked hits holding only id, word and definition, each word text once
    // (see mergeRanked), at most `limit`.
    // With `useGrams` the LIKE search first narrows the words through the
    // candidate index (only when it is in step with table word).
    // With `unread`, hits whose text no other hit has may come without their
    // definition (the whole rows read at the end hold it); their ids are
    // added to `unread`.
    static QList<Word> ftsSearch(SqlConnection &db, const QString &query, int limit, bool useGrams,
                                 QSet<qint64> *unread = nullptr);
    static QList<Word> likeSearch(SqlConnection &db, const QString &query, int limit, bool useGrams);
    // The full-text step's merged hits (no LIKE fallback); with `useKept`
    // a prefix's kept answer when it applies. Throws SqlError.
    static QList<Word> mergedFtsHits(SqlConnection &db, const QString &query, int limit, bool useKept,
                                     QSet<qint64> *unread = nullptr);
    // The full-text step's first `rows` rows, before merging. Throws SqlError.
    static QList<Word> rankedFtsHits(SqlConnection &db, const QString &query, int rows, QSet<qint64> *unread);
    // The LIKE step's first `rows` rows, before merging.
    static QList<Word> rankedLikeHits(SqlConnection &db, const QString &q, int rows, bool useGrams);
    // Prepares the search's statements and reads its indexes' pages on `db` before the first search.
    static void warmSearchStatements(SqlConnection &db);
    // Stored words whose text is a base form of the query, at most five
    // rows, split by where the base came from (see LemmaService::Bases).
    struct LemmaHits
    {
        QList<Word> fromTable;
        QList<Word> fromRules;
    };
    static LemmaHits searchByLemma(SqlConnection &db, const QString &query);

    // The full-text and candidate indexes.
    WordSearchIndex m_searchIndex;
};
