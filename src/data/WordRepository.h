#pragma once

#include "data/AppDatabase.h"
#include "data/Database.h"
#include "data/WordSearchIndex.h"
#include "models/ReviewItem.h"
#include "models/SyncEntries.h"
#include "models/Word.h"

#include <QDate>
#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// Today's three counters of table daily_stats.
struct DailyCounts
{
    int learned = 0;
    int mastered = 0;
    int reviewed = 0;
};

// The stored word after a progress change, and whether it was remembered
// just before that change (read in the same database job).
struct WordProgressChange
{
    Word word;
    bool wasRemembered = false;
};

// Word counts of the book selector, read in one database job.
struct BookWordCounts
{
    // Rows per book id (every word of the book, studied or not).
    QHash<QString, int> byBook;
    // Every word row, so a word that two books share counts twice.
    int all = 0;
    int wordBook = 0;
    // Remembered and not mastered.
    int remembered = 0;
    int mastered = 0;
};

// The one access object for the main database's words, progress, review
// records, check-ins and daily counters. Every operation runs as one job on
// the database worker with bound parameters and returns a future; failures
// (database errors, unreadable rows) come out of the future and are left to
// the caller. Nothing is cached: each call reads the file as it is now.
//
// Days are local calendar days: "today", "yesterday" and "N days back" are
// steps of QDate, and stored times are turned into local dates, so a
// daylight-saving change or a learner just past midnight east of UTC lands on
// the right day. "Now" is read from Clock::current() when an operation is
// called.
class WordRepository
{
public:
    static WordRepository &instance();

    // ----- word lists (each ordered by word text, binary collation) -----

    // Words of `bookId` that are neither in the word book, remembered nor
    // mastered. With `dedup`, a book on the level ladder also leaves out every
    // word (compared without case) that a lower book holds.
    // Every list reads whole rows unless asked for WordColumns::Card or Text.
    QFuture<QList<Word>> getWordsByBook(const QString &bookId, bool dedup = false,
                                        WordColumns columns = WordColumns::All);
    QFuture<QList<Word>> getMasteredWords(WordColumns columns = WordColumns::All);
    // Remembered and not mastered.
    QFuture<QList<Word>> getRememberedWords(WordColumns columns = WordColumns::All);
    QFuture<QList<Word>> getWordBookWords(WordColumns columns = WordColumns::All);
    QFuture<QList<Word>> getAllWords(WordColumns columns = WordColumns::All);
    // How many words are not mastered, and up to `limit` of them as cards:
    // drawn at random, or the first by lower-cased text. A long list can show
    // its first words from this while the whole list is still being read.
    QFuture<WordSample> sampleUnmasteredWords(int limit, bool alphabetical);
    // The same over every word, mastered ones too, drawn at random.
    QFuture<WordSample> sampleAllWords(int limit);

    // ----- several lists read as texts at once -----
    // One list of getWordTextsOfLists: the words getWordsByBook(bookId)
    // (without dedup), getWordBookWords, getRememberedWords, getMasteredWords
    // or getAllWords would give.
    struct WordListSpec
    {
        enum class Kind { Book, WordBook, Remembered, Mastered, All };
        Kind kind = Kind::All;
        QString bookId;
    };
    // The id, word and definition of each list's words, in the lists' order,
    // each ordered by word, all from one pass over the table (a list read on
    // its own scans the whole table too). Light values, not Words: a long list
    // built as Words costs most of its time in building and moving them.
    QFuture<QList<QList<WordText>>> getWordTextsOfLists(const QList<WordListSpec> &lists);

    // ----- light reads for random draws -----
    // Every word id in id order, nothing else, so a draw over the whole store
    // holds a few hundred KB instead of every row.
    QFuture<QList<qint64>> getAllWordIds();
    // id, word and definition of the rows with these ids, in id order, with
    // no progress and no detail (`hasDetail` false); ids without a row are
    // left out.
    QFuture<QList<Word>> getWordTexts(const QList<qint64> &ids);

    // ----- single words -----

    QFuture<std::optional<Word>> getWordById(qint64 id);
    // Case-insensitive (ASCII) across all books; the lowest id wins.
    QFuture<std::optional<Word>> getWordByText(const QString &text);
    // Writes every column of `word.toMap()` into its row: a whole-row write for
    // the sync merge. Does nothing for a word without id. Progress actions use
    // the targeted operations below instead, which cannot undo a change made
    // from another screen meanwhile.
    QFuture<void> updateWord(const Word &word);

    // ----- targeted progress changes -----
    // Each changes only its own columns of the stored row in one job and
    // returns the row as stored afterwards. The first progress action on a
    // word records its book as original_book_id (an existing one is kept).
    // An id without a row fails the future.

    // Sets is_remembered.
    QFuture<WordProgressChange> markRemembered(qint64 wordId);
    // Sets is_mastered and is_remembered.
    QFuture<WordProgressChange> markMastered(qint64 wordId);
    // Clears is_mastered; the word stays remembered.
    QFuture<Word> unmarkMastered(qint64 wordId);
    // Sets or clears is_in_wordbook (only putting it in records the book).
    QFuture<Word> setInWordBook(qint64 wordId, bool inWordBook);
    // A rating in review: last_reviewed_at = `reviewedAt` (whole seconds),
    // memory_level, review_count + 1, is_remembered.
    QFuture<Word> recordReview(qint64 wordId, const QDateTime &reviewedAt, int memoryLevel);
    // Adding the word to review: review_count + 1, is_remembered.
    QFuture<Word> markAddedToReview(qint64 wordId);

    // ----- books and counts -----

    // Keys of the imported books, in the order they were written.
    QFuture<QStringList> getAvailableBooks();
    QFuture<int> getWordCount();
    QFuture<int> getWordCountByBook(const QString &bookId);
    // Remembered words, mastered ones included.
    QFuture<int> getLearnedCount();
    QFuture<int> getMasteredCount();
    QFuture<int> getTotalReviewCount();
    // Remembered words whose last review falls on today's local date.
    QFuture<int> getTodayLearnedCount();
    // The selector's counts as COUNT queries (one GROUP BY for the books), so
    // no word row is loaded.
    QFuture<BookWordCounts> getBookWordCounts();

    // The learner's choice to leave out words of lower books (no database).
    static bool getStudyDedupEnabled();
    static void setStudyDedupEnabled(bool value);

    // ----- review records -----

    // Records due now or earlier, in stored order.
    QFuture<QList<ReviewItem>> getDueReviewItems();
    QFuture<QList<ReviewItem>> getAllReviewItems();
    QFuture<std::optional<ReviewItem>> getReviewItemByWordId(qint64 wordId);
    // Inserts, replacing the word's existing record; gives the new row id.
    QFuture<qint64> insertReviewItem(const ReviewItem &item);
    // Updates the record with the item's id; nothing for an item without id.
    QFuture<void> updateReviewItem(const ReviewItem &item);
    QFuture<int> getPendingReviewCount();
    // Inserts the word's record or updates the four scheduling columns of it.
    QFuture<void> upsertReviewItemRaw(qint64 wordId, const QDateTime &nextReviewDate, int interval, double easeFactor,
                                      int repetitions);

    // ----- daily counters -----

    // Adds to today's counters in one upsert statement (safe to overlap).
    QFuture<void> recordDailyStat(int learned = 0, int mastered = 0, int reviewed = 0);
    QFuture<DailyCounts> getTodayStats();
    // Rows of today and the six days before that have counters, oldest first.
    QFuture<Rows> getDailyStatsForDays();
    QFuture<Rows> getAllDailyStats();
    // Merges downloaded counters: each column keeps the larger number.
    QFuture<void> upsertDailyStat(const QString &date, int learned, int mastered, int reviewed);

    // ----- check-ins -----

    // Stores today's check-in with yesterday's streak + 1 (or 1).
    QFuture<void> checkin();
    QFuture<bool> hasCheckedInToday();
    // Calendar days from the newest check-in to today; -1 without any.
    QFuture<int> daysSinceLastCheckin();
    // Streak of the newest check-in, however old; 0 without any.
    QFuture<int> getCheckinStreak();
    // {date, streak} of today and the six days before, oldest first.
    QFuture<Rows> getCheckinsForDays();
    QFuture<Rows> getAllCheckins();
    QFuture<void> upsertCheckin(const QString &date, int streak);
    // Recounts today's streak from the stored days; writes only when today
    // has a check-in.
    QFuture<void> recalculateCheckinStreak();

    // ----- sync -----

    // id, progress columns, modified_at and the field groups' change times,
    // word and book_id of every word with
    // a progress flag set or a change time (a change that cleared every flag
    // still has to reach the other installations), in id order.
    QFuture<Rows> getAllWordsWithProgress();
    // Every review record's scheduling columns and modified_at with its word's
    // text and book ("word", "book_id"), in record order.
    QFuture<Rows> getAllReviewItemsForSync();
    // The downloaded kinds, each merged in one transaction of one job (see
    // SyncEntries.h for the rules); entries whose word is not here are skipped.
    QFuture<MergeTally> mergeWordProgress(const QList<WordProgressEntry> &entries);
    QFuture<MergeTally> mergeReviewItems(const QList<ReviewEntry> &entries);
    // Each counter keeps the larger number.
    QFuture<void> mergeDailyStats(const QList<DailyStatEntry> &entries);
    // Stores the days (replacing a local row of the same day), then gives
    // every stored day the streak of the consecutive stored days ending on
    // it, so today's check-in builds on the run actually stored.
    QFuture<void> mergeCheckins(const QList<CheckinEntry> &entries);

    // The day key of a local date ("2024-05-01").
    static QString dayKey(const QDate &date);

    // ----- search (WordRepositorySearch.cpp; index upkeep in WordSearchIndex.cpp) -----
    // The user's text reaches SQLite only as bound values and as quoted
    // full-text terms, so nothing typed can change a statement or use the
    // index's query operators.

    // Up to `limit` words for `query`, each word text once (the entry with
    // the longest definition, at the place its text first ranked). English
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
    static QString _buildFtsQuery(const QString &query);
    // Keeps the first word of each lower-cased text in place, replaced by a
    // later one of the same text only when that one's definition is longer.
    static QList<Word> _dedupKeepRichest(const QList<Word> &words);
    // Whether the text has a CJK ideograph (code points, surrogates combined).
    static bool _hasCjk(const QString &text);
    // Whether one UTF-16 unit is a CJK ideograph.
    static bool _isCjk(QChar ch);

    // Forgets that the index was found filled (each test uses its own file).
    void resetSearchStateForTests();

private:
    // The index upkeep works out the kept answers with the search's own steps.
    friend class WordSearchIndex;

    WordRepository() = default;

    // Awaits the main database and runs `job` on its worker.
    template <typename F> static auto inDatabase(F &&job);
    // Runs a one-number query; NULL or no row counts as 0.
    static QFuture<int> count(const QString &sql, const QVariantList &params = {});

    // Search steps; each runs inside the caller's database job and gives
    // ranked hits holding only id, word and definition.
    // With `useGrams` the LIKE search first narrows the words through the
    // candidate index (only when it is in step with table word).
    // With `unread`, hits whose text no other hit has may come without their
    // definition (the whole rows read at the end hold it); their ids are
    // added to `unread`.
    static QList<Word> _ftsSearch(SqlConnection &db, const QString &query, int limit, bool useGrams,
                                  QSet<qint64> *unread = nullptr);
    static QList<Word> _likeSearch(SqlConnection &db, const QString &query, int limit, bool useGrams);
    // The full-text step's ranked hits (no LIKE fallback); with `useKept`
    // a prefix's kept answer when it applies. Throws SqlError.
    static QList<Word> _rankedFtsHits(SqlConnection &db, const QString &query, int limit, bool useKept,
                                      QSet<qint64> *unread = nullptr);
    // Prepares the search's statements and reads its indexes' pages on `db` before the first search.
    static void _warmSearchStatements(SqlConnection &db);
    // Stored words whose text is a base form of the query, at most five
    // rows, split by where the base came from (see LemmaService::Bases).
    struct LemmaHits
    {
        QList<Word> fromTable;
        QList<Word> fromRules;
    };
    static LemmaHits _searchByLemma(SqlConnection &db, const QString &query);

    // The full-text and candidate indexes (WordSearchIndex.cpp).
    WordSearchIndex m_searchIndex;
};

template <typename F> auto WordRepository::inDatabase(F &&job)
{
    return AppDatabase::instance().run(std::forward<F>(job));
}
