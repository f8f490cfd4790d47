/*
 * Reads and writes the word store through SQLite statements built from the Schema names. It covers
 * word lists, single words, targeted progress changes, counts, review records, daily counters,
 * check-ins and the merge of entries from a sync. Most public methods hand a value-capturing
 * lambda to inDatabase, or to AppDatabase::instance().run for WordListKeys, and return a QFuture
 * of its result. List reads go through readWords, which reserves room, streams rows through a
 * RowReader on a typed fast path and falls back to Word::fromMap. Progress changes stamp per-group
 * change times and modified_at inside one transaction, and the merge methods compare those times
 * against the server's group by group. Check-in streaks follow from runs of consecutive stored
 * days.
 */
#include "data/WordRepository.h"

#include "core/Clock.h"
#include "core/Preferences.h"
#include "data/WordListKeys.h"
#include "data/WordRows.h"
#include "models/Schema.h"

#include <QDebug>
#include <QSet>

#include <algorithm>
#include <optional>
#include <utility>

namespace W = Schema::Word;
namespace B = Schema::Book;
namespace R = Schema::ReviewItem;
namespace C = Schema::Checkin;
namespace D = Schema::DailyStats;

namespace {

// `ids` as one JSON array ("[3,5,8]"): any number of ids binds to one
// prepared statement as a single value (read back with json_each).
QString jsonIdArray(const QList<qint64> &ids)
{
    QStringList numbers;
    // Reserving the count spares regrowth. An empty `ids` gives "[]", for which json_each yields
    // no rows, so an IN over it picks nothing.
    numbers.reserve(ids.size());
    for (const qint64 id : ids)
        numbers << QString::number(id);
    return u'[' % numbers.join(u',') % u']';
}

// The shipped books that form a ladder of difficulty, easiest first. With the
// study de-duplication on, a book leaves out the words of every lower book.
const QList<std::pair<QString, int>> bookLevels = {
    {QStringLiteral("primary_school"), 0}, {QStringLiteral("middle_school"), 1}, {QStringLiteral("high_school"), 2},
    {QStringLiteral("CET4_3"), 3},         {QStringLiteral("CET6_3"), 4},        {QStringLiteral("KaoYan_2"), 5},
    {QStringLiteral("TOEFL_2"), 6},        {QStringLiteral("IELTS_2"), 7},       {QStringLiteral("SAT_2"), 8},
    {QStringLiteral("GRE_2"), 9},          {QStringLiteral("GMAT_2"), 10},
};

// Finds `bookId`'s level, then lists every book with a lower level, in ladder order. For example,
// "KaoYan_2" (level 5) gives the five books of levels 0 to 4. A book not on the ladder keeps level
// -1, so nothing counts as lower and no de-duplication happens.
QStringList booksBelow(const QString &bookId)
{
    // -1 stands for a book not on the ladder. The second loop's level >= 0 test then keeps `lower`
    // empty instead of taking every book.
    int level = -1;
    for (const auto &[key, value] : bookLevels) {
        if (key == bookId)
            level = value;
    }
    QStringList lower;
    for (const auto &[key, value] : bookLevels) {
        if (level >= 0 && value < level)
            lower << key;
    }
    return lower;
}

// Every column an update may write; anything else in a word map is a bug.
const QSet<QString> writableWordColumns = {
    W::word,         W::usPhonetic,   W::ukPhonetic, W::usSpeech,       W::ukSpeech,    W::definition,
    W::bookId,       W::source,       W::createdAt,  W::lastReviewedAt, W::reviewCount, W::memoryLevel,
    W::isInWordbook, W::isRemembered, W::isMastered, W::dataVersion,    W::detailJson,  W::originalBookId,
};

// Every column, for reads that go through Word::fromMap: single words by id or text, and the All
// case of selectFor.
const QString selectWords = QStringLiteral("SELECT * FROM ") % W::table;
// Alias of the card query's extra column. readListWord looks it up by this name when the typed
// card reader declines a row.
const QString posListColumn = QStringLiteral("pos_list");
// Every column but the detail text, and the detail's parts of speech in their
// order, split by a unit separator, read in one pass over the detail; an
// unreadable detail gives none (as it gives an empty detail when read whole).
const QString selectCardWords = QStringLiteral("SELECT ") % WordRows::leadingColumns()
    % QStringLiteral(", (SELECT group_concat(t.value, char(31)) FROM json_tree(CASE WHEN json_valid(") % W::detailJson
    % QStringLiteral(") THEN ") % W::detailJson
    % QStringLiteral(" ELSE '{}' END, '$.definitions') AS t WHERE t.key = 'pos' AND t.type = 'text'"
                     " AND t.path GLOB '$.definitions[[][0-9]*]') AS ")
    % posListColumn % QStringLiteral(" FROM ") % W::table;

// Only what a list keeps of every word while it reads cards by the chunk.
const QString selectKeyWords = QStringLiteral("SELECT ") % W::id % u',' % W::word % u',' % W::definition % u','
    % W::isMastered % QStringLiteral(" FROM ") % W::table;

// id, word and definition only: no progress columns and no detail.
const QString selectTextWords = QStringLiteral("SELECT ") % W::id % u',' % W::word % u',' % W::definition
    % QStringLiteral(" FROM ") % W::table;

// How much of each row a list read takes: the three kinds of WordColumns, or
// only the keys (WordListKeys).
enum class ListRead { All, Card, Text, Key };

// Maps the public column choice onto a read. Key has no WordColumns counterpart and is chosen only
// by WordListKeys::keys.
ListRead readOf(WordColumns columns)
{
    switch (columns) {
    case WordColumns::Card:
        return ListRead::Card;
    case WordColumns::Text:
        return ListRead::Text;
    case WordColumns::All:
        break;
    }
    return ListRead::All;
}

// readWords handles the All and Text cases in their own branches, so from there only Card and Key
// reach this.
const QString &selectFor(ListRead read)
{
    switch (read) {
    case ListRead::Card:
        return selectCardWords;
    case ListRead::Key:
        return selectKeyWords;
    case ListRead::Text:
        return selectTextWords;
    case ListRead::All:
        break;
    }
    return selectWords;
}
// Appended after each list read's WHERE, so every list comes back sorted by the word column.
const QString byWord = QStringLiteral(" ORDER BY ") % W::word;
const QString selectWordById = selectWords % QStringLiteral(" WHERE ") % W::id % QStringLiteral(" = ?");
// Recorded at a word's first progress action; later actions keep it.
const QString recordOriginalBook = W::originalBookId % QStringLiteral(" = COALESCE(") % W::originalBookId
    % QStringLiteral(", ") % W::bookId % u')';

// Binds seven values: the day and three counts for a new row, then the same three counts again as
// increments for a day already stored. For example, a day at 4 learned that receives learned = 2
// ends at 6.
const QString todayStatsUpsert = QStringLiteral("INSERT INTO ") % D::table % u'(' % D::date % u',' % D::wordsLearned
    % u',' % D::wordsMastered % u',' % D::wordsReviewed % QStringLiteral(") VALUES (?, ?, ?, ?) ON CONFLICT(") % D::date
    % QStringLiteral(") DO UPDATE SET ") % D::wordsLearned % u'=' % D::wordsLearned % QStringLiteral(" + ?, ")
    % D::wordsMastered % u'=' % D::wordsMastered % QStringLiteral(" + ?, ") % D::wordsReviewed % u'=' % D::wordsReviewed
    % QStringLiteral(" + ?");

// Builds one SET item for mergeStatsUpsert. Stored 5 with incoming 3 keeps 5, and stored NULL with
// incoming 3 takes 3. Replaying the same day's entry therefore leaves it unchanged instead of
// adding it twice.
QString largerOf(const QString &column)
{
    // A stored NULL counts as 0 and is kept unless the new number is larger.
    return column % QStringLiteral(" = CASE WHEN COALESCE(") % column % QStringLiteral(", 0) < excluded.") % column
        % QStringLiteral(" THEN excluded.") % column % QStringLiteral(" ELSE ") % column % QStringLiteral(" END");
}

// Binds four values only. Unlike todayStatsUpsert, a day already stored is raised to the larger
// numbers rather than added to.
const QString mergeStatsUpsert = QStringLiteral("INSERT INTO ") % D::table % u'(' % D::date % u',' % D::wordsLearned
    % u',' % D::wordsMastered % u',' % D::wordsReviewed % QStringLiteral(") VALUES (?, ?, ?, ?) ON CONFLICT(") % D::date
    % QStringLiteral(") DO UPDATE SET ") % largerOf(D::wordsLearned) % QStringLiteral(", ") % largerOf(D::wordsMastered)
    % QStringLiteral(", ") % largerOf(D::wordsReviewed);

// Shared by a local check-in, a merged check-in and a recalculated streak. The day's row is
// replaced whole with the given streak.
const QString replaceCheckin = QStringLiteral("INSERT OR REPLACE INTO ") % C::table % u'(' % C::date % u',' % C::streak
    % QStringLiteral(") VALUES (?, ?)");

// Rounds toward negative infinity rather than toward zero. -1500 ms gives -2 s where plain
// division gives -1, -1000 gives -1, and 1500 gives 1.
qint64 floorSecs(const QDateTime &when)
{
    const qint64 ms = when.toMSecsSinceEpoch();
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

// An invalid or NULL result, such as SUM over no rows or a missing value, counts as 0. Anything
// else converts with toInt.
int countValue(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? value.toInt() : 0;
}

// Only a value the connection reports as a 64-bit integer counts. Text, a real number or NULL in a
// streak column fails the test, and the callers then refuse or rewrite it instead of converting
// it.
bool holdsInteger(const QVariant &value)
{
    return value.typeId() == QMetaType::LongLong;
}

// Position of selectCardWords' own column.
constexpr int cPosList = WordRows::leadingColumnCount;

// A card row never carries the detail text, so hasDetail is cleared. The separated pos values go
// to Word::partOfSpeechOfDetail. An empty list, from no detail or an unreadable one, leaves
// partOfSpeech as it was.
void takePartsOfSpeech(Word &word, const QString &posList)
{
    word.hasDetail = false;
    if (!posList.isEmpty())
        word.partOfSpeech = Word::partOfSpeechOfDetail(posList.split(QChar(31)));
}

// Fills a fresh `word` with a card row straight from the statement, as
// Word::fromMap reads it, when every column holds the kind the table
// declares; false otherwise (`word` untouched), and the row then goes
// through Word::fromMap.
bool readPlainCardRow(const RowReader &row, Word &word)
{
    if (!WordRows::readLeading(row, word))
        return false;
    takePartsOfSpeech(word, row.text(cPosList));
    return true;
}

// The path for rows the typed readers decline. It builds the full map, lets Word::fromMap convert
// loose values, then adds what the read leaves out: the parts of speech for cards, and no detail
// for keys. Text rows never get here, because readWords reads them in its own branch.
Word readListWord(const RowReader &row, ListRead read)
{
    const Row map = row.toRow();
    Word word = Word::fromMap(map);
    if (read == ListRead::Card)
        takePartsOfSpeech(word, map.value(posListColumn).toString());
    if (read == ListRead::Key)
        word.hasDetail = false;
    return word;
}

// Fills a fresh `word` with a key row (selectKeyWords) when its columns hold
// the kinds the table declares; false otherwise, and Word::fromMap reads it.
bool readPlainKeyRow(const RowReader &row, Word &word)
{
    using Kind = RowReader::Kind;
    // Columns by position, as selectKeyWords lists them: id, word, definition and the mastered
    // flag. Any other kind sends the row to the map path.
    if (row.kind(0) != Kind::Integer || row.kind(1) != Kind::Text || row.kind(2) != Kind::Text)
        return false;
    // A NULL mastered flag is accepted and read as not mastered. Any other kind, such as text,
    // goes to Word::fromMap instead.
    const Kind mastered = row.kind(3);
    if (mastered != Kind::Integer && mastered != Kind::Null)
        return false;
    word.id = row.integer(0);
    word.word = row.text(1);
    word.definition = row.text(2);
    // Only the integer 1 counts as mastered, matching the "= 1" test of masteredWhere.
    word.isMastered = mastered == Kind::Integer && row.integer(3) == 1;
    word.hasDetail = false;
    return true;
}

// Text and All have no typed path here. readWords handles both before its generic loop, so this
// false is never reached for them from there.
bool readPlainRow(const RowReader &row, ListRead read, Word &word)
{
    switch (read) {
    case ListRead::Card:
        return readPlainCardRow(row, word);
    case ListRead::Key:
        return readPlainKeyRow(row, word);
    case ListRead::Text:
    case ListRead::All:
        break;
    }
    return false;
}

// Reads the rows `where` picks, ordered by word, one by one, so they are
// never all held as maps at once. Counting first (unless the caller knows
// at most how many come) spares the list the moves of its growth: a word
// has many fields.
QList<Word> readWords(SqlConnection &db, const QString &where, const QVariantList &params, ListRead read,
                      std::optional<qsizetype> atMost = std::nullopt)
{
    QList<Word> words;
    // With `atMost`, given by sampleWords and WordListKeys::cards, the extra COUNT query is
    // skipped. The COUNT binds the same params as the read, so both see the same WHERE.
    words.reserve(atMost ? *atMost
                         : db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") % W::table % where, params).toLongLong());
    // Text rows take their three columns straight from the reader, with no map and no
    // Word::fromMap, in the same word order.
    if (read == ListRead::Text) {
        db.forEachRowReader(selectTextWords % where % byWord, params, [&words](const RowReader &row) {
            Word &word = words.emplaceBack();
            word.id = row.integer(0);
            word.word = row.text(1);
            word.definition = row.text(2);
            word.hasDetail = false;
        });
        return words;
    }
    // Whole rows use WordRows' own select and reader rather than selectWords and the generic loop.
    if (read == ListRead::All) {
        db.forEachRowReader(WordRows::selectWhole() % where % byWord, params,
                            [&words](const RowReader &row) { words << WordRows::readWhole(row); });
        return words;
    }
    db.forEachRowReader(selectFor(read) % where % byWord, params, [&words, read](const RowReader &row) {
        // Built in place: moving a word costs as much as filling it.
        Word &word = words.emplaceBack();
        // When the typed reader declines, the slot just made by emplaceBack is overwritten by the
        // map-based read, so each row yields exactly one word.
        if (!readPlainRow(row, read, word))
            word = readListWord(row, read);
    });
    return words;
}

// An empty result gives nullopt. Otherwise only the first row is read, so a query's ORDER BY and
// LIMIT decide which row that is.
std::optional<Word> firstWord(const Rows &rows)
{
    if (rows.isEmpty())
        return std::nullopt;
    return Word::fromMap(rows.first());
}

// A row ReviewItem::fromMap cannot read becomes an SqlError with its message. The whole read then
// fails instead of dropping that row silently.
ReviewItem readReviewItem(const Row &row)
{
    QString error;
    std::optional<ReviewItem> item = ReviewItem::fromMap(row, &error);
    if (!item)
        throw SqlError(error);
    return *item;
}

QList<ReviewItem> readReviewItems(const Rows &rows)
{
    QList<ReviewItem> items;
    items.reserve(rows.size());
    for (const Row &row : rows)
        items << readReviewItem(row);
    return items;
}

// Runs one targeted update of a word's progress columns: reads the remembered
// flag as it was, applies `assignments`, and reads the row back, all inside
// one transaction of one job, so no other write can fall in between.
// Every local progress change also moves the row's change time forward, to
// now or, when a merged copy from a faster clock left a later time, just past
// it, so the sync sees this change as the newest.
QString stampModified(const QString &column)
{
    // For now = 1000 and a stored 1500 left by a faster clock, the column becomes MAX(1000, 1501)
    // = 1501. With a stored 900 it becomes 1000, and NULL counts as 0.
    return column % QStringLiteral(" = MAX(?, COALESCE(") % column % QStringLiteral(", 0) + 1)");
}

// A field group's change time as the row holds it: its own column; a row
// from before the groups had times has only modified_at (or, older still,
// its last review) standing for all of them. Written out whenever a group
// of the row changes, so modified_at can move on without speaking for the
// groups that did not change.
QString groupTimeAsStored(const QString &column)
{
    // For example, with the group column NULL, modified_at NULL and a last review at 1700 s, the
    // result is 1700000 ms; all three NULL gives 0. Assigning this to the column itself fixes the
    // inherited time before modified_at changes.
    return QStringLiteral("COALESCE(") % column % QStringLiteral(", ") % W::modifiedAt % QStringLiteral(", ")
        % W::lastReviewedAt % QStringLiteral(" * 1000, 0)");
}

// The field groups a progress change touches; each gets its own change time
// (see Schema::Word), stamped like modified_at.
enum class Touches : unsigned {
    // Distinct bits, so stampFields can test each group with a mask and a change can touch several
    // groups.
    wordBook = 1,
    remembered = 2,
    mastered = 4,
    review = 8,
};

// Lets a change name two groups at once; review | remembered is 8 | 2 = 10.
constexpr Touches operator|(Touches a, Touches b)
{
    return Touches(unsigned(a) | unsigned(b));
}

// Returns one SET item ending in ", " for each of the four group columns. It appends one nowMs to
// `params` per touched group, in the same order as the SQL text, so the placeholders stay aligned.
// Touched groups are stamped past modified_at, the newest time the row has seen, rather than past
// their own column.
QString stampFields(Touches touched, QVariantList &params, qint64 nowMs)
{
    QString sql;
    const std::pair<Touches, QString> groups[] = {
        {Touches::wordBook, W::wordBookModifiedAt},
        {Touches::remembered, W::rememberedModifiedAt},
        {Touches::mastered, W::masteredModifiedAt},
        {Touches::review, W::reviewModifiedAt},
    };
    for (const auto &[group, column] : groups) {
        // An untouched group keeps its effective time written out, so the modified_at stamp below
        // does not come to stand for it.
        if ((unsigned(touched) & unsigned(group)) == 0) {
            sql += column % QStringLiteral(" = ") % groupTimeAsStored(column) % QStringLiteral(", ");
            continue;
        }
        // Past the newest time this row has seen, from here or the server.
        sql += column % QStringLiteral(" = MAX(?, COALESCE(") % W::modifiedAt % QStringLiteral(", 0) + 1), ");
        params << nowMs;
    }
    return sql;
}

WordProgressChange changeProgress(SqlConnection &db, qint64 wordId, qint64 nowMs, Touches touched,
                                  const QString &assignments, QVariantList params = {})
{
    WordProgressChange change;
    db.transaction([&] {
        // Read inside the transaction, so wasRemembered describes the row just before this update.
        // A missing id throws, the future fails and no UPDATE runs.
        const Rows before = db.query(QStringLiteral("SELECT ") % W::isRemembered % QStringLiteral(" FROM ") % W::table
                                         % QStringLiteral(" WHERE ") % W::id % QStringLiteral(" = ?"),
                                     {wordId});
        if (before.isEmpty())
            throw SqlError(QStringLiteral("no word with id %1").arg(wordId));
        change.wasRemembered = before.first().value(W::isRemembered).toLongLong() == 1;
        // Placeholders bind in text order. The caller's assignment params are already first in
        // `params`, then stampFields adds one per touched group, then come nowMs for modified_at
        // and wordId for the WHERE.
        const QString stamps = stampFields(touched, params, nowMs);
        params << nowMs << wordId;
        db.execute(QStringLiteral("UPDATE ") % W::table % QStringLiteral(" SET ") % assignments % QStringLiteral(", ")
                       % stamps % stampModified(W::modifiedAt) % QStringLiteral(" WHERE ") % W::id
                       % QStringLiteral(" = ?"),
                   params);
        // The row read back includes every SQL-side effect (COALESCE, MAX, the review count
        // increment), so callers get stored values rather than the ones they asked for.
        change.word = Word::fromMap(db.query(selectWordById, {wordId}).first());
    });
    return change;
}

// Drops wasRemembered for callers that only need the updated word.
QFuture<Word> wordOnly(QFuture<WordProgressChange> future)
{
    return future.then([](const WordProgressChange &change) { return change.word; });
}

} // namespace

// A function-local static, built on first use; C++ makes that initialization thread-safe.
WordRepository &WordRepository::instance()
{
    static WordRepository repository;
    return repository;
}

// ISO yyyy-MM-dd keys sort as text in calendar order. The daily stats and check-in queries compare
// and order by them as text.
QString WordRepository::dayKey(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

// ----- word lists -----

namespace {

// Words of `bookId` not yet studied, without those of lower books with `dedup`.
QList<Word> wordsByBook(SqlConnection &db, const QString &bookId, bool dedup, ListRead read)
{
    // "Not yet studied" means all three flags are 0. A NULL flag fails "= 0", which leaves the
    // word out.
    QList<Word> words = readWords(db,
                                  QStringLiteral(" WHERE ") % W::bookId % QStringLiteral(" = ? AND ") % W::isInWordbook
                                      % QStringLiteral(" = 0 AND ") % W::isRemembered % QStringLiteral(" = 0 AND ")
                                      % W::isMastered % QStringLiteral(" = 0"),
                                  {bookId}, read);
    // Without dedup, or for a book at the bottom of the ladder or not on it, no second query runs.
    const QStringList lower = dedup ? booksBelow(bookId) : QStringList();
    if (lower.isEmpty())
        return words;

    // One placeholder per lower book. For example, "KaoYan_2" binds five book keys.
    QStringList placeholders;
    QVariantList params;
    for (const QString &key : lower) {
        placeholders << QStringLiteral("?");
        params << key;
    }
    const Rows known = db.query(QStringLiteral("SELECT DISTINCT LOWER(") % W::word % QStringLiteral(") AS w FROM ")
                                    % W::table % QStringLiteral(" WHERE ") % W::bookId % QStringLiteral(" IN (")
                                    % placeholders.join(u',') % u')',
                                params);
    // SQLite's LOWER folds ASCII letters only, so fold its values again:
    // "Éclair" and "éclair" then meet whichever book holds which.
    QSet<QString> seen;
    seen.reserve(known.size());
    for (const Row &row : known)
        seen.insert(row.value(QStringLiteral("w")).toString().toLower());

    // Compares the full Unicode lowercase of both sides, so a word stays only if no lower book
    // holds it in any case form.
    words.removeIf([&seen](const Word &word) { return seen.contains(word.word.toLower()); });
    return words;
}

const QString masteredWhere = QStringLiteral(" WHERE ") % W::isMastered % QStringLiteral(" = 1");
// The remembered list leaves out mastered words. Marking a word mastered also sets remembered, so
// a mastered word shows only in the mastered list.
const QString rememberedWhere = QStringLiteral(" WHERE ") % W::isRemembered % QStringLiteral(" = 1 AND ")
    % W::isMastered % QStringLiteral(" = 0");
const QString wordBookWhere = QStringLiteral(" WHERE ") % W::isInWordbook % QStringLiteral(" = 1");

} // namespace

QFuture<QList<Word>> WordRepository::getWordsByBook(const QString &bookId, bool dedup, WordColumns columns)
{
    // The lambda may run on the database's side after the caller has returned, so it captures
    // copies rather than references.
    return inDatabase(
        [bookId, dedup, columns](SqlConnection &db) { return wordsByBook(db, bookId, dedup, readOf(columns)); });
}

QFuture<QList<Word>> WordRepository::getMasteredWords(WordColumns columns)
{
    return inDatabase([columns](SqlConnection &db) { return readWords(db, masteredWhere, {}, readOf(columns)); });
}

QFuture<QList<Word>> WordRepository::getRememberedWords(WordColumns columns)
{
    return inDatabase([columns](SqlConnection &db) { return readWords(db, rememberedWhere, {}, readOf(columns)); });
}

QFuture<QList<Word>> WordRepository::getWordBookWords(WordColumns columns)
{
    return inDatabase([columns](SqlConnection &db) { return readWords(db, wordBookWhere, {}, readOf(columns)); });
}

QFuture<QList<Word>> WordRepository::getAllWords(WordColumns columns)
{
    return inDatabase([columns](SqlConnection &db) { return readWords(db, QString(), {}, readOf(columns)); });
}

namespace {

// How many rows `where` picks and up to `limit` of them as cards, by `order`.
WordSample sampleWords(SqlConnection &db, const QString &where, const QString &order, int limit)
{
    WordSample sample;
    // The total counts every match, not just the sample, so a caller can show, for example, 30 of
    // 1200.
    sample.total = countValue(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") % W::table % where));
    // Only the ids are ordered, so no detail is read for the rows left out.
    const QString picked = QStringLiteral(" WHERE ") % W::id % QStringLiteral(" IN (SELECT ") % W::id
        % QStringLiteral(" FROM ") % W::table % where % QStringLiteral(" ORDER BY ") % order
        % QStringLiteral(" LIMIT ?)");
    // Clamped to 0..total because a negative LIMIT means no limit in SQLite. It also keeps the
    // reserve within the matches: a limit of 50 with 12 matches reads 12.
    const int wanted = std::clamp(limit, 0, sample.total);
    // The subquery chooses the ids by `order`, but readWords sorts the chosen rows by word. A
    // random sample therefore still comes back in word order.
    sample.words = readWords(db, picked, {wanted}, ListRead::Card, wanted);
    return sample;
}

} // namespace

QFuture<WordSample> WordRepository::sampleUnmasteredWords(int limit, bool alphabetical)
{
    // Alphabetical order uses LOWER(word), so case does not split the alphabet. RANDOM() draws a
    // fresh sample on each call.
    return inDatabase([limit, alphabetical](SqlConnection &db) {
        // As a list reads the flag: only 1 counts as set.
        return sampleWords(db, QStringLiteral(" WHERE ") % W::isMastered % QStringLiteral(" IS NOT 1"),
                           alphabetical ? QStringLiteral("LOWER(") % W::word % u')' : QStringLiteral("RANDOM()"),
                           limit);
    });
}

QFuture<WordSample> WordRepository::sampleAllWords(int limit)
{
    return inDatabase(
        [limit](SqlConnection &db) { return sampleWords(db, QString(), QStringLiteral("RANDOM()"), limit); });
}

// ----- several lists read as texts at once -----

QFuture<QList<QList<WordText>>> WordRepository::getWordTextsOfLists(const QList<WordListSpec> &lists)
{
    // One scan of the table in word order fills all requested lists. Each row is tested against
    // every spec and appended to the lists it belongs to, so N lists cost one pass instead of N
    // queries.
    return inDatabase([lists](SqlConnection &db) {
        using Kind = WordListSpec::Kind;
        // One result list per spec, in the specs' order. A spec given twice gets its own full
        // copy.
        QList<QList<WordText>> found(lists.size());
        // With no specs, the scan is skipped.
        if (lists.isEmpty())
            return found;
        db.forEachRowReader(QStringLiteral("SELECT ") % W::id % u',' % W::word % u',' % W::definition % u',' % W::bookId
                                % u',' % W::isInWordbook % u',' % W::isRemembered % u',' % W::isMastered
                                % QStringLiteral(" FROM ") % W::table % byWord,
                            {}, [&](const RowReader &row) {
                                // As the lists' own statements compare: only the stored integer matches.
                                const auto is = [&row](int column, qint64 value) {
                                    return row.kind(column) == RowReader::Kind::Integer && row.integer(column) == value;
                                };
                                // Columns 4, 5 and 6 are the wordbook, remembered and mastered
                                // flags. `untouched` mirrors wordsByBook's three "= 0" tests.
                                const bool inWordBook = is(4, 1);
                                const bool remembered = is(5, 1);
                                const bool mastered = is(6, 1);
                                const bool untouched = is(4, 0) && is(5, 0) && is(6, 0);
                                QString bookId;
                                bool bookRead = false;
                                std::optional<WordText> text;
                                for (qsizetype i = 0; i < lists.size(); ++i) {
                                    const WordListSpec &list = lists.at(i);
                                    bool wanted = false;
                                    switch (list.kind) {
                                    case Kind::Book:
                                        if (untouched) {
                                            // The book id is read only for untouched rows, and at
                                            // most once per row however many Book specs there are.
                                            if (!bookRead) {
                                                bookId = row.text(3);
                                                bookRead = true;
                                            }
                                            wanted = bookId == list.bookId;
                                        }
                                        break;
                                    case Kind::WordBook:
                                        wanted = inWordBook;
                                        break;
                                    case Kind::Remembered:
                                        // As rememberedWhere selects: remembered and not mastered.
                                        wanted = remembered && is(6, 0);
                                        break;
                                    case Kind::Mastered:
                                        wanted = mastered;
                                        break;
                                    case Kind::All:
                                        wanted = true;
                                        break;
                                    }
                                    if (!wanted)
                                        continue;
                                    // Read once; a row in several lists shares its texts.
                                    if (!text)
                                        text = WordText{row.integer(0), row.text(1), row.text(2)};
                                    found[i].append(*text);
                                }
                            });
        return found;
    });
}

// ----- light reads for random draws -----

QFuture<QList<qint64>> WordRepository::getAllWordIds()
{
    return inDatabase([](SqlConnection &db) {
        QList<qint64> ids;
        // One aggregate query gives the id span and the row count. For example, low 1, high 5000
        // and 5000 rows means ids 1..5000 without gaps, produced without reading the table.
        const Rows span = db.query(QStringLiteral("SELECT MIN(") % W::id % QStringLiteral(") AS low, MAX(") % W::id
                                   % QStringLiteral(") AS high, COUNT(*) AS rows FROM ") % W::table);
        // An empty table gives NULL for MIN and MAX, read as 0, and 0 rows. The rows > 0 test
        // sends it to the scan, which yields no ids.
        const qint64 low = span.value(0).value(QStringLiteral("low")).toLongLong();
        const qint64 high = span.value(0).value(QStringLiteral("high")).toLongLong();
        const qint64 rows = span.value(0).value(QStringLiteral("rows")).toLongLong();
        // Imported ids run without gaps; then they need not be read, which
        // would walk every page of the table.
        if (rows > 0 && high - low + 1 == rows) {
            ids.reserve(rows);
            for (qint64 id = low; id <= high; ++id)
                ids << id;
            return ids;
        }
        // With gaps, every id is read in ascending order, the same order as the gap-free case.
        ids.reserve(rows);
        db.forEachRowReader(QStringLiteral("SELECT ") % W::id % QStringLiteral(" FROM ") % W::table
                                % QStringLiteral(" ORDER BY ") % W::id,
                            {}, [&ids](const RowReader &row) { ids << row.integer(0); });
        return ids;
    });
}

QFuture<QList<Word>> WordRepository::getWordTexts(const QList<qint64> &ids)
{
    // The JSON text is built on the calling thread, so the lambda captures one string.
    const QString idArray = jsonIdArray(ids);
    return inDatabase([idArray](SqlConnection &db) {
        QList<Word> words;
        // Rows come back by id, not in the order of `ids`. An id with no row is absent, and an id
        // given twice still yields one row.
        db.forEachRowReader(QStringLiteral("SELECT ") % W::id % u',' % W::word % u',' % W::definition
                                % QStringLiteral(" FROM ") % W::table % QStringLiteral(" WHERE ") % W::id
                                % QStringLiteral(" IN (SELECT value FROM json_each(?)) ORDER BY ") % W::id,
                            {idArray}, [&words](const RowReader &row) {
                                Word &word = words.emplaceBack();
                                word.id = row.integer(0);
                                word.word = row.text(1);
                                word.definition = row.text(2);
                                word.hasDetail = false;
                            });
        return words;
    });
}

// ----- single words -----

QFuture<std::optional<Word>> WordRepository::getWordById(qint64 id)
{
    return inDatabase([id](SqlConnection &db) { return firstWord(db.query(selectWordById, {id})); });
}

QFuture<std::optional<Word>> WordRepository::getWordByText(const QString &text)
{
    return inDatabase([text](SqlConnection &db) {
        // COLLATE NOCASE folds ASCII letters only. Among several matches, the lowest id wins.
        return firstWord(db.query(selectWords % QStringLiteral(" WHERE ") % W::word
                                      % QStringLiteral(" = ? COLLATE NOCASE ORDER BY ") % W::id
                                      % QStringLiteral(" LIMIT 1"),
                                  {text}));
    });
}

QFuture<void> WordRepository::updateWord(const Word &word)
{
    // A word without an id has no row to update, so this returns an already finished future and
    // writes nothing.
    if (!word.id)
        return QtFuture::makeReadyFuture();
    QStringList assignments;
    QVariantList params;
    // Writes every column toMap gives except id, changed or not. Keys outside writableWordColumns
    // are logged and left out rather than spliced into the SQL.
    for (const auto &[column, value] : word.toMap()) {
        if (column == W::id)
            continue;
        if (!writableWordColumns.contains(column)) {
            qWarning().noquote() << "word repository: not writing unknown column" << column;
            continue;
        }
        assignments << column % QStringLiteral(" = ?");
        params << value;
    }
    // The id goes last, to bind the WHERE placeholder after all the SET values.
    params << *word.id;
    const QString sql = QStringLiteral("UPDATE ") % W::table % QStringLiteral(" SET ")
        % assignments.join(QStringLiteral(", ")) % QStringLiteral(" WHERE ") % W::id % QStringLiteral(" = ?");
    // The statement is built on the caller's thread; only the SQL string and the values cross into
    // the lambda.
    return inDatabase([sql, params](SqlConnection &db) { db.execute(sql, params); });
}

// ----- targeted progress changes -----

QFuture<WordProgressChange> WordRepository::markRemembered(qint64 wordId)
{
    // Now is read when the call is made, before the job runs. The stamp can still be raised past a
    // later stored modified_at by stampModified.
    const qint64 now = Clock::current().nowMs();
    return inDatabase([wordId, now](SqlConnection &db) {
        // Touches only the remembered group. recordOriginalBook pins the book on the word's first
        // progress action.
        return changeProgress(db, wordId, now, Touches::remembered,
                              W::isRemembered % QStringLiteral(" = 1, ") % recordOriginalBook);
    });
}

QFuture<WordProgressChange> WordRepository::markMastered(qint64 wordId)
{
    const qint64 now = Clock::current().nowMs();
    return inDatabase([wordId, now](SqlConnection &db) {
        // Mastering also sets remembered, so both groups get fresh change times.
        return changeProgress(db, wordId, now, Touches::mastered | Touches::remembered,
                              W::isMastered % QStringLiteral(" = 1, ") % W::isRemembered % QStringLiteral(" = 1, ")
                                  % recordOriginalBook);
    });
}

QFuture<Word> WordRepository::unmarkMastered(qint64 wordId)
{
    const qint64 now = Clock::current().nowMs();
    return wordOnly(inDatabase([wordId, now](SqlConnection &db) {
        // The remembered flag is left as it is, so a word mastered earlier goes back to the
        // remembered list.
        return changeProgress(db, wordId, now, Touches::mastered, W::isMastered % QStringLiteral(" = 0"));
    }));
}

QFuture<Word> WordRepository::setInWordBook(qint64 wordId, bool inWordBook)
{
    const qint64 now = Clock::current().nowMs();
    return wordOnly(inDatabase([wordId, inWordBook, now](SqlConnection &db) {
        // Adding pins the original book. Removing leaves original_book_id untouched, so it still
        // records the word's first book.
        const QString assignments = inWordBook
            ? QString(W::isInWordbook % QStringLiteral(" = 1, ") % recordOriginalBook)
            : QString(W::isInWordbook % QStringLiteral(" = 0"));
        return changeProgress(db, wordId, now, Touches::wordBook, assignments);
    }));
}

QFuture<Word> WordRepository::recordReview(qint64 wordId, const QDateTime &reviewedAt, int memoryLevel)
{
    // Whole seconds, rounded down as last_reviewed_at stores them. getTodayLearnedCount compares
    // those seconds against day bounds.
    const qint64 reviewedSecs = floorSecs(reviewedAt);
    const qint64 now = Clock::current().nowMs();
    return wordOnly(inDatabase([wordId, reviewedSecs, memoryLevel, now](SqlConnection &db) {
        // Bind order: reviewedSecs and memoryLevel fill the assignments' two placeholders before
        // stampFields appends its times.
        return changeProgress(db, wordId, now, Touches::review | Touches::remembered,
                              W::lastReviewedAt % QStringLiteral(" = ?, ") % W::memoryLevel % QStringLiteral(" = ?, ")
                                  % W::reviewCount % QStringLiteral(" = COALESCE(") % W::reviewCount
                                  % QStringLiteral(", 0) + 1, ") % W::isRemembered % QStringLiteral(" = 1, ")
                                  % recordOriginalBook,
                              {reviewedSecs, memoryLevel});
    }));
}

QFuture<Word> WordRepository::markAddedToReview(qint64 wordId)
{
    const qint64 now = Clock::current().nowMs();
    return wordOnly(inDatabase([wordId, now](SqlConnection &db) {
        // Counts as a review (review_count + 1) and sets remembered, without touching the last
        // review time or the memory level.
        return changeProgress(db, wordId, now, Touches::review | Touches::remembered,
                              W::reviewCount % QStringLiteral(" = COALESCE(") % W::reviewCount
                                  % QStringLiteral(", 0) + 1, ") % W::isRemembered % QStringLiteral(" = 1, ")
                                  % recordOriginalBook);
    }));
}

// ----- books and counts -----

QFuture<QStringList> WordRepository::getAvailableBooks()
{
    return inDatabase([](SqlConnection &db) {
        QStringList books;
        // Ordered by rowid rather than by id or name.
        for (const Row &row : db.query(QStringLiteral("SELECT ") % B::id % QStringLiteral(" FROM ") % B::table
                                       % QStringLiteral(" ORDER BY rowid")))
            books << row.value(B::id).toString();
        return books;
    });
}

// Shared by the counters. countValue turns an invalid or NULL result into 0.
QFuture<int> WordRepository::count(const QString &sql, const QVariantList &params)
{
    return inDatabase([sql, params](SqlConnection &db) { return countValue(db.scalar(sql, params)); });
}

namespace {
const QString countWords = QStringLiteral("SELECT COUNT(*) as cnt FROM ") % W::table;
} // namespace

QFuture<int> WordRepository::getWordCount()
{
    return count(countWords);
}

QFuture<int> WordRepository::getWordCountByBook(const QString &bookId)
{
    return count(countWords % QStringLiteral(" WHERE ") % W::bookId % QStringLiteral(" = ?"), {bookId});
}

QFuture<int> WordRepository::getLearnedCount()
{
    // Counts remembered words including mastered ones, unlike the remembered list, because
    // mastering also sets remembered.
    return count(countWords % QStringLiteral(" WHERE ") % W::isRemembered % QStringLiteral(" = 1"));
}

QFuture<int> WordRepository::getMasteredCount()
{
    return count(countWords % QStringLiteral(" WHERE ") % W::isMastered % QStringLiteral(" = 1"));
}

QFuture<int> WordRepository::getTotalReviewCount()
{
    // COALESCE makes an empty table give 0 rather than NULL.
    return count(QStringLiteral("SELECT COALESCE(SUM(") % W::reviewCount % QStringLiteral("), 0) as cnt FROM ")
                 % W::table);
}

QFuture<int> WordRepository::getTodayLearnedCount()
{
    // Today's local day as a span of stored seconds, so the count follows the
    // learner's calendar rather than the UTC date.
    const QDate today = Clock::current().today();
    // Both bounds come from startOfDay, so a 23- or 25-hour day across a daylight-saving change is
    // counted whole.
    const qint64 from = today.startOfDay().toSecsSinceEpoch();
    const qint64 until = today.addDays(1).startOfDay().toSecsSinceEpoch();
    // Counts words that are remembered and whose last review falls within today's span: from >=
    // start and < the next day's start.
    return count(countWords % QStringLiteral(" WHERE ") % W::isRemembered % QStringLiteral(" = 1 AND ")
                     % W::lastReviewedAt % QStringLiteral(" >= ? AND ") % W::lastReviewedAt % QStringLiteral(" < ?"),
                 {from, until});
}

QFuture<BookWordCounts> WordRepository::getBookWordCounts()
{
    return inDatabase([](SqlConnection &db) {
        BookWordCounts counts;
        // A NULL book forms its own GROUP BY group, which is left out of byBook; its words still
        // count in `all`.
        for (const Row &row : db.query(QStringLiteral("SELECT ") % W::bookId % QStringLiteral(", COUNT(*) as cnt FROM ")
                                       % W::table % QStringLiteral(" GROUP BY ") % W::bookId)) {
            const QVariant book = row.value(W::bookId);
            if (book.isValid() && !book.isNull())
                counts.byBook.insert(book.toString(), countValue(row.value(QStringLiteral("cnt"))));
        }
        // The progress flags have no index: one pass over the table counts all three.
        const auto countIf = [](const QString &condition) -> QString {
            return QStringLiteral("SUM(CASE WHEN ") % condition % QStringLiteral(" THEN 1 ELSE 0 END)");
        };
        const Rows totals = db.query(
            QStringLiteral("SELECT COUNT(*) as cnt, ") % countIf(W::isInWordbook % QStringLiteral(" = 1"))
            % QStringLiteral(" as in_word_book, ")
            % countIf(W::isRemembered % QStringLiteral(" = 1 AND ") % W::isMastered % QStringLiteral(" = 0"))
            % QStringLiteral(" as remembered, ") % countIf(W::isMastered % QStringLiteral(" = 1"))
            % QStringLiteral(" as mastered FROM ") % W::table);
        // An aggregate without GROUP BY returns one row even for an empty table. The guard only
        // keeps the defaults if none comes.
        if (!totals.isEmpty()) {
            const Row &row = totals.first();
            counts.all = countValue(row.value(QStringLiteral("cnt")));
            counts.wordBook = countValue(row.value(QStringLiteral("in_word_book")));
            counts.remembered = countValue(row.value(QStringLiteral("remembered")));
            counts.mastered = countValue(row.value(QStringLiteral("mastered")));
        }
        return counts;
    });
}

bool WordRepository::getStudyDedupEnabled()
{
    // Read from preferences on the calling thread, not from the database.
    return Preferences::instance().get(PrefKeys::studyDedupEnabled);
}

void WordRepository::setStudyDedupEnabled(bool value)
{
    Preferences::instance().set(PrefKeys::studyDedupEnabled, value);
}

// ----- review records -----

namespace {
const QString selectReviewItems = QStringLiteral("SELECT * FROM ") % R::table;
const QString byId = QStringLiteral(" ORDER BY ") % R::id;
} // namespace

QFuture<QList<ReviewItem>> WordRepository::getDueReviewItems()
{
    // Due means next_review_date at or before now, both in seconds, with now taken when the call
    // is made. Results are ordered by id.
    const qint64 now = Clock::current().nowSecs();
    return inDatabase([now](SqlConnection &db) {
        return readReviewItems(db.query(
            selectReviewItems % QStringLiteral(" WHERE ") % R::nextReviewDate % QStringLiteral(" <= ?") % byId, {now}));
    });
}

QFuture<QList<ReviewItem>> WordRepository::getAllReviewItems()
{
    return inDatabase([](SqlConnection &db) { return readReviewItems(db.query(selectReviewItems % byId)); });
}

QFuture<std::optional<ReviewItem>> WordRepository::getReviewItemByWordId(qint64 wordId)
{
    return inDatabase([wordId](SqlConnection &db) -> std::optional<ReviewItem> {
        // If a word has several records, the lowest id wins.
        const Rows rows = db.query(selectReviewItems % QStringLiteral(" WHERE ") % R::wordId % QStringLiteral(" = ?")
                                       % byId % QStringLiteral(" LIMIT 1"),
                                   {wordId});
        if (rows.isEmpty())
            return std::nullopt;
        return readReviewItem(rows.first());
    });
}

QFuture<qint64> WordRepository::insertReviewItem(const ReviewItem &item)
{
    const QVariantMap map = item.toMap();
    // Eight binds in SQL order: the six columns, then now and the word id for the change-time
    // subquery.
    const QVariantList params = {map.value(R::id),           map.value(R::wordId),     map.value(R::nextReviewDate),
                                 map.value(R::intervalDays), map.value(R::easeFactor), map.value(R::repetitions),
                                 Clock::current().nowMs(),   map.value(R::wordId)};
    // The subquery takes the newest modified_at among this word's records. A stored 2000 with now
    // 1500 stamps 2001; with no records, MAX gives NULL, COALESCE gives 0 + 1, and now wins.
    return inDatabase([params](SqlConnection &db) {
        // The replaced record's change time still counts for the new one.
        db.execute(QStringLiteral("INSERT OR REPLACE INTO ") % R::table % u'(' % R::id % u',' % R::wordId % u','
                       % R::nextReviewDate % u',' % R::intervalDays % u',' % R::easeFactor % u',' % R::repetitions
                       % u',' % R::modifiedAt
                       % QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, (SELECT MAX(?, COALESCE(MAX(") % R::modifiedAt
                       % QStringLiteral("), 0) + 1) FROM ") % R::table % QStringLiteral(" WHERE ") % R::wordId
                       % QStringLiteral(" = ?))"),
                   params);
        return db.lastInsertId();
    });
}

QFuture<void> WordRepository::updateReviewItem(const ReviewItem &item)
{
    // With no id there is nothing to update, so this returns an already finished future.
    if (!item.id)
        return QtFuture::makeReadyFuture();
    const QVariantMap map = item.toMap();
    // Seven binds: five columns, now for stampModified, and the id for the WHERE.
    const QVariantList params = {map.value(R::wordId),     map.value(R::nextReviewDate), map.value(R::intervalDays),
                                 map.value(R::easeFactor), map.value(R::repetitions),    Clock::current().nowMs(),
                                 map.value(R::id)};
    return inDatabase([params](SqlConnection &db) {
        db.execute(QStringLiteral("UPDATE ") % R::table % QStringLiteral(" SET ") % R::wordId % QStringLiteral(" = ?, ")
                       % R::nextReviewDate % QStringLiteral(" = ?, ") % R::intervalDays % QStringLiteral(" = ?, ")
                       % R::easeFactor % QStringLiteral(" = ?, ") % R::repetitions % QStringLiteral(" = ?, ")
                       % stampModified(R::modifiedAt) % QStringLiteral(" WHERE ") % R::id % QStringLiteral(" = ?"),
                   params);
    });
}

QFuture<int> WordRepository::getPendingReviewCount()
{
    // Uses the same due test as getDueReviewItems, with now taken when the call is made.
    return count(QStringLiteral("SELECT COUNT(*) as cnt FROM ") % R::table % QStringLiteral(" WHERE ")
                     % R::nextReviewDate % QStringLiteral(" <= ?"),
                 {Clock::current().nowSecs()});
}

QFuture<void> WordRepository::upsertReviewItemRaw(qint64 wordId, const QDateTime &nextReviewDate, int interval,
                                                  double easeFactor, int repetitions)
{
    // The due time is stored in whole seconds, rounded down.
    const qint64 due = floorSecs(nextReviewDate);
    return inDatabase([=](SqlConnection &db) {
        db.transaction([&] {
            // Updates first and inserts only when no record exists for the word, both inside one
            // transaction. Unlike the other review writes, neither statement sets modified_at.
            const qint64 changed = db.execute(QStringLiteral("UPDATE ") % R::table % QStringLiteral(" SET ")
                                                  % R::nextReviewDate % QStringLiteral(" = ?, ") % R::intervalDays
                                                  % QStringLiteral(" = ?, ") % R::easeFactor % QStringLiteral(" = ?, ")
                                                  % R::repetitions % QStringLiteral(" = ? WHERE ") % R::wordId
                                                  % QStringLiteral(" = ?"),
                                              {due, interval, easeFactor, repetitions, wordId});
            // An update that changed no row means the word has no record yet.
            if (changed == 0) {
                db.execute(QStringLiteral("INSERT INTO ") % R::table % u'(' % R::wordId % u',' % R::nextReviewDate
                               % u',' % R::intervalDays % u',' % R::easeFactor % u',' % R::repetitions
                               % QStringLiteral(") VALUES (?, ?, ?, ?, ?)"),
                           {wordId, due, interval, easeFactor, repetitions});
            }
        });
    });
}

// ----- daily counters -----

QFuture<void> WordRepository::recordDailyStat(int learned, int mastered, int reviewed)
{
    // Adds to today's counters through todayStatsUpsert; for example, (1, 0, 0) after each new
    // word raises learned by one.
    const QString today = dayKey(Clock::current().today());
    return inDatabase([=](SqlConnection &db) {
        db.execute(todayStatsUpsert, {today, learned, mastered, reviewed, learned, mastered, reviewed});
    });
}

QFuture<DailyCounts> WordRepository::getTodayStats()
{
    const QString today = dayKey(Clock::current().today());
    return inDatabase([today](SqlConnection &db) {
        DailyCounts counts;
        const Rows rows = db.query(QStringLiteral("SELECT * FROM ") % D::table % QStringLiteral(" WHERE ") % D::date
                                       % QStringLiteral(" = ?"),
                                   {today});
        // With no row for today, the counts keep their defaults.
        if (!rows.isEmpty()) {
            counts.learned = countValue(rows.first().value(D::wordsLearned));
            counts.mastered = countValue(rows.first().value(D::wordsMastered));
            counts.reviewed = countValue(rows.first().value(D::wordsReviewed));
        }
        return counts;
    });
}

QFuture<Rows> WordRepository::getDailyStatsForDays()
{
    // Today and the six days before it, seven days in all, compared as ISO text, which sorts like
    // the dates.
    const QString since = dayKey(Clock::current().today().addDays(-6));
    return inDatabase([since](SqlConnection &db) {
        return db.query(QStringLiteral("SELECT * FROM ") % D::table % QStringLiteral(" WHERE ") % D::date
                            % QStringLiteral(" >= ? ORDER BY ") % D::date % QStringLiteral(" ASC"),
                        {since});
    });
}

QFuture<Rows> WordRepository::getAllDailyStats()
{
    return inDatabase([](SqlConnection &db) {
        return db.query(QStringLiteral("SELECT * FROM ") % D::table % QStringLiteral(" ORDER BY ") % D::date
                        % QStringLiteral(" ASC"));
    });
}

QFuture<void> WordRepository::upsertDailyStat(const QString &date, int learned, int mastered, int reviewed)
{
    // Merge semantics: each count ends at the larger of the stored and the given value.
    return inDatabase([=](SqlConnection &db) { db.execute(mergeStatsUpsert, {date, learned, mastered, reviewed}); });
}

// ----- check-ins -----

QFuture<void> WordRepository::checkin()
{
    // Both keys come from the local calendar at call time, so a check-in made before midnight
    // counts for that day even if the job runs after.
    const QDate today = Clock::current().today();
    const QString todayKey = dayKey(today);
    const QString yesterdayKey = dayKey(today.addDays(-1));
    return inDatabase([todayKey, yesterdayKey](SqlConnection &db) {
        db.transaction([&] {
            const Rows yesterday = db.query(QStringLiteral("SELECT ") % C::streak % QStringLiteral(" FROM ") % C::table
                                                % QStringLiteral(" WHERE ") % C::date % QStringLiteral(" = ?"),
                                            {yesterdayKey});
            // 1 starts a new run when yesterday has no check-in. Yesterday at 4 makes today 5.
            // Checking in twice on one day recomputes from yesterday and writes the same number
            // again.
            qint64 streak = 1;
            if (!yesterday.isEmpty()) {
                const QVariant previous = yesterday.first().value(C::streak);
                // A streak not stored as an integer stops the check-in rather than restarting the
                // run at 1.
                if (!holdsInteger(previous))
                    throw SqlError(QStringLiteral("check-in of %1 holds an unreadable streak").arg(yesterdayKey));
                streak = previous.toLongLong() + 1;
            }
            db.execute(replaceCheckin, {todayKey, streak});
        });
    });
}

QFuture<bool> WordRepository::hasCheckedInToday()
{
    const QString today = dayKey(Clock::current().today());
    return inDatabase([today](SqlConnection &db) {
        return !db.query(QStringLiteral("SELECT 1 FROM ") % C::table % QStringLiteral(" WHERE ") % C::date
                             % QStringLiteral(" = ? LIMIT 1"),
                         {today})
                    .isEmpty();
    });
}

QFuture<int> WordRepository::daysSinceLastCheckin()
{
    // Local time, so now.date() is the learner's calendar day to compare with the stored keys.
    const QDateTime now = Clock::current().now().toLocalTime();
    return inDatabase([now](SqlConnection &db) {
        const Rows rows = db.query(QStringLiteral("SELECT ") % C::date % QStringLiteral(" FROM ") % C::table
                                   % QStringLiteral(" ORDER BY ") % C::date % QStringLiteral(" DESC"));
        // Newest key first. Rows with unreadable dates are skipped, so the newest readable day
        // decides.
        for (const Row &row : rows) {
            const QString key = row.value(C::date).toString();
            const QDate last = QDate::fromString(key, Qt::ISODate);
            if (!last.isValid()) {
                qWarning().noquote() << "word repository: skipping check-in with unreadable date" << key;
                continue;
            }
            // Whole days from that day's midnight to now, counted toward zero:
            // the calendar distance, except that a day still ahead only counts
            // once its midnight has passed.
            qint64 days = last.daysTo(now.date());
            // For example, a last check-in dated tomorrow with now at 10:00 gives daysTo -1,
            // raised to 0. At exactly midnight it stays -1.
            if (days < 0 && now.time() != QTime(0, 0))
                ++days;
            return static_cast<int>(days);
        }
        // With no readable check-in, the result is -1.
        return -1;
    });
}

QFuture<int> WordRepository::getCheckinStreak()
{
    // The streak stored on the latest day, not checked against today.
    return count(QStringLiteral("SELECT ") % C::streak % QStringLiteral(" FROM ") % C::table
                 % QStringLiteral(" ORDER BY ") % C::date % QStringLiteral(" DESC LIMIT 1"));
}

QFuture<Rows> WordRepository::getCheckinsForDays()
{
    const QString since = dayKey(Clock::current().today().addDays(-6));
    return inDatabase([since](SqlConnection &db) {
        return db.query(QStringLiteral("SELECT ") % C::date % QStringLiteral(", ") % C::streak
                            % QStringLiteral(" FROM ") % C::table % QStringLiteral(" WHERE ") % C::date
                            % QStringLiteral(" >= ? ORDER BY ") % C::date % QStringLiteral(" ASC"),
                        {since});
    });
}

QFuture<Rows> WordRepository::getAllCheckins()
{
    return inDatabase([](SqlConnection &db) {
        return db.query(QStringLiteral("SELECT ") % C::id % QStringLiteral(", ") % C::date % QStringLiteral(", ")
                        % C::streak % QStringLiteral(" FROM ") % C::table % QStringLiteral(" ORDER BY ") % C::date
                        % QStringLiteral(" ASC"));
    });
}

QFuture<void> WordRepository::upsertCheckin(const QString &date, int streak)
{
    // Writes the given streak as it is; unlike mergeCheckins, no streak is recomputed.
    return inDatabase([date, streak](SqlConnection &db) { db.execute(replaceCheckin, {date, streak}); });
}

QFuture<void> WordRepository::recalculateCheckinStreak()
{
    const QDate today = Clock::current().today();
    return inDatabase([today](SqlConnection &db) {
        db.transaction([&] {
            QSet<QString> days;
            for (const Row &row : db.query(QStringLiteral("SELECT ") % C::date % QStringLiteral(" FROM ") % C::table
                                           % QStringLiteral(" ORDER BY ") % C::date % QStringLiteral(" DESC")))
                days.insert(row.value(C::date).toString());
            int streak = 0;
            // Walks back from today while each day is stored. Today, yesterday and the day before
            // all stored gives 3.
            for (QDate day = today; days.contains(dayKey(day)); day = day.addDays(-1))
                ++streak;
            // Without a check-in today the streak is 0 and nothing is written, so no row for today
            // is created.
            if (streak >= 1)
                db.execute(replaceCheckin, {dayKey(today), streak});
        });
    });
}

// ----- sync -----

QFuture<Rows> WordRepository::getAllWordsWithProgress()
{
    return inDatabase([](SqlConnection &db) {
        // Rows worth syncing: any flag set, or a modified_at, which every targeted change here
        // stamps, even one that clears a flag. Word and book let the other side find its own row
        // for the word.
        return db.query(QStringLiteral("SELECT ") % W::id % QStringLiteral(", ") % W::isInWordbook
                        % QStringLiteral(", ") % W::isRemembered % QStringLiteral(", ") % W::isMastered
                        % QStringLiteral(", ") % W::lastReviewedAt % QStringLiteral(", ") % W::reviewCount
                        % QStringLiteral(", ") % W::memoryLevel % QStringLiteral(", ") % W::modifiedAt
                        % QStringLiteral(", ") % W::wordBookModifiedAt % QStringLiteral(", ")
                        % W::rememberedModifiedAt % QStringLiteral(", ") % W::masteredModifiedAt
                        % QStringLiteral(", ") % W::reviewModifiedAt % QStringLiteral(", ") % W::word
                        % QStringLiteral(", ") % W::bookId % QStringLiteral(" FROM ")
                        % W::table % QStringLiteral(" WHERE ") % W::isInWordbook % QStringLiteral(" = 1 OR ")
                        % W::isRemembered % QStringLiteral(" = 1 OR ") % W::isMastered % QStringLiteral(" = 1 OR ")
                        % W::modifiedAt % QStringLiteral(" IS NOT NULL ORDER BY ") % W::id);
    });
}

QFuture<Rows> WordRepository::getAllReviewItemsForSync()
{
    return inDatabase([](SqlConnection &db) {
        // LEFT JOIN keeps a record whose word row is gone, with NULL word and book. Word and book
        // let the receiver resolve its own id.
        return db.query(QStringLiteral("SELECT r.") % R::wordId % QStringLiteral(", r.") % R::nextReviewDate
                        % QStringLiteral(", r.") % R::intervalDays % QStringLiteral(", r.") % R::easeFactor
                        % QStringLiteral(", r.") % R::repetitions % QStringLiteral(", r.") % R::modifiedAt
                        % QStringLiteral(", w.") % W::word % QStringLiteral(", w.") % W::bookId
                        % QStringLiteral(" FROM ") % R::table % QStringLiteral(" r LEFT JOIN ") % W::table
                        % QStringLiteral(" w ON w.") % W::id % QStringLiteral(" = r.") % R::wordId
                        % QStringLiteral(" ORDER BY r.") % R::id);
    });
}

namespace {

// NULL or absent means no value, which stays distinct from 0. Any other value converts with
// toLongLong.
std::optional<qint64> optionalInteger(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toLongLong();
}

// Only the columns the merge compares: identity (id, word, book), the legacy times, and the three
// flags with the four group times.
const QString selectWordForMerge = QStringLiteral("SELECT ") % W::id % QStringLiteral(", ") % W::word
    % QStringLiteral(", ") % W::bookId % QStringLiteral(", ") % W::lastReviewedAt % QStringLiteral(", ") % W::modifiedAt
    % QStringLiteral(", ") % W::isInWordbook % QStringLiteral(", ") % W::isRemembered % QStringLiteral(", ")
    % W::isMastered % QStringLiteral(", ") % W::wordBookModifiedAt % QStringLiteral(", ") % W::rememberedModifiedAt
    % QStringLiteral(", ") % W::masteredModifiedAt % QStringLiteral(", ") % W::reviewModifiedAt
    % QStringLiteral(" FROM ") % W::table;

// The local row an entry means: the row with its id, unless the entry names
// another word (ids differ between installations); then the row with that
// text and book, or with that text when the entry gives no book.
std::optional<Row> resolveWordRow(SqlConnection &db, qint64 id, const QString &text, const std::optional<QString> &book)
{
    // With no text to check, the id alone decides.
    const Rows byId = db.query(selectWordForMerge % QStringLiteral(" WHERE ") % W::id % QStringLiteral(" = ?"), {id});
    if (text.isEmpty())
        return byId.isEmpty() ? std::nullopt : std::optional<Row>(byId.first());
    // The id match holds when the text agrees exactly and, if a book is given, the book agrees
    // too.
    if (!byId.isEmpty() && byId.first().value(W::word).toString() == text
        && (!book || byId.first().value(W::bookId).toString() == *book))
        return byId.first();
    // Exact text match, with no NOCASE here. Without a book, the lowest id wins.
    const Rows byText = book ? db.query(selectWordForMerge % QStringLiteral(" WHERE ") % W::word
                                            % QStringLiteral(" = ? AND ") % W::bookId % QStringLiteral(" = ? LIMIT 1"),
                                        {text, *book})
                             : db.query(selectWordForMerge % QStringLiteral(" WHERE ") % W::word
                                            % QStringLiteral(" = ? ORDER BY ") % W::id % QStringLiteral(" LIMIT 1"),
                                        {text});
    if (byText.isEmpty())
        return std::nullopt;
    return byText.first();
}

// nullopt binds as SQL NULL.
QVariant orNull(const std::optional<qint64> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// Gives every stored day the streak the stored days make: the length of the
// run of consecutive days that ends on it. The other installation's numbers
// count for nothing here: it may have known fewer days than this store (a
// day's streak of 1 from there would otherwise cut the run this side holds,
// and the next check-in builds on yesterday's number).
void restreakStoredDays(SqlConnection &db)
{
    QDate previous;
    qint64 run = 0;
    for (const Row &row : db.query(QStringLiteral("SELECT ") % C::date % QStringLiteral(", ") % C::streak
                                   % QStringLiteral(" FROM ") % C::table % QStringLiteral(" ORDER BY ") % C::date
                                   % QStringLiteral(" ASC"))) {
        const QString key = row.value(C::date).toString();
        const QDate day = QDate::fromString(key, Qt::ISODate);
        // Only keys in dayKey's exact form take part, since the run relies on ascending text order
        // being day order.
        if (!day.isValid() || WordRepository::dayKey(day) != key) {
            qWarning().noquote() << "word repository: check-in with unreadable date left as it is:" << key;
            continue;
        }
        // Three consecutive days get runs 1, 2 and 3; a gap restarts at 1.
        run = previous.isValid() && previous.addDays(1) == day ? run + 1 : 1;
        previous = day;
        const QVariant stored = row.value(C::streak);
        // Rewrites only rows whose stored streak differs or is not an integer.
        if (!holdsInteger(stored) || stored.toLongLong() != run)
            db.execute(QStringLiteral("UPDATE ") % C::table % QStringLiteral(" SET ") % C::streak
                           % QStringLiteral(" = ? WHERE ") % C::date % QStringLiteral(" = ?"),
                       {run, key});
    }
}

} // namespace

namespace {

// One field group of a word entry against the local row: the decision and
// the change time the row keeps for the group afterwards.
struct FieldMerge
{
    // When set, the server's value for this group replaces the row's.
    bool take = false;
    // The server's time when it is taken; none keeps the row's column.
    std::optional<qint64> takenMs;
    // This store changed the group after the server copy's change.
    bool localNewer = false;
};

// `serverMs` is the entry's time for the group (its own, else "mt"); none
// means an entry without change times, decided by `legacyTake`. `localMs` is
// the row's time for the group (its own, else modified_at, else its last
// review). Flags compare their values on equal times.
FieldMerge mergeField(std::optional<qint64> serverMs, qint64 localMs, bool legacyTake, int serverValue = 0,
                      int localValue = 0, bool compareValues = false)
{
    FieldMerge merge;
    // An entry without any time for this group gets the all-or-nothing legacy decision. No time is
    // taken, so the row's group column is kept.
    if (!serverMs) {
        merge.take = legacyTake;
        return merge;
    }
    // Flags are decided by SyncMergeRule::serverFieldWins from both times and values. The review
    // group takes the server only when its time is strictly later.
    merge.take = compareValues ? SyncMergeRule::serverFieldWins(*serverMs, localMs, serverValue, localValue)
                               : *serverMs > localMs;
    if (merge.take)
        merge.takenMs = *serverMs;
    else
        merge.localNewer = localMs > *serverMs && (!compareValues || serverValue != localValue);
    return merge;
}

} // namespace

QFuture<MergeTally> WordRepository::mergeWordProgress(const QList<WordProgressEntry> &entries)
{
    return inDatabase([entries](SqlConnection &db) {
        MergeTally tally;
        // Each entry resolves to a local row, is compared group by group, and leads to at most one
        // UPDATE. The tally counts applied, skipped and local-newer entries.
        db.transaction([&] {
            for (const WordProgressEntry &entry : entries) {
                const std::optional<Row> row = resolveWordRow(db, entry.wordId, entry.word, entry.book);
                if (!row) {
                    ++tally.skipped;
                    continue;
                }
                // localTime falls back from the group column to modified_at, then to the last
                // review times 1000, as groupTimeAsStored does in SQL.
                const qint64 localSecs = optionalInteger(row->value(W::lastReviewedAt)).value_or(0);
                const std::optional<qint64> rowMs = optionalInteger(row->value(W::modifiedAt));
                const auto localTime = [&](const QString &column) {
                    return optionalInteger(row->value(column)).value_or(rowMs.value_or(localSecs * 1000));
                };
                // An entry's group time falls back to its overall modifiedMs, which may itself be
                // none.
                const auto serverTime = [&](const std::optional<qint64> &group) {
                    return group ? group : entry.modifiedMs;
                };
                // Only a stored 1 counts as set.
                const auto flagOf = [&](const QString &column) { return row->value(column).toLongLong() == 1 ? 1 : 0; };
                // An entry without any change time: the newer last review takes it all.
                const bool legacyTake = entry.lastReviewedSecs > localSecs;

                const FieldMerge book = mergeField(serverTime(entry.wordBookMs), localTime(W::wordBookModifiedAt),
                                                   legacyTake, entry.inWordBook ? 1 : 0, flagOf(W::isInWordbook), true);
                const FieldMerge remembered =
                    mergeField(serverTime(entry.rememberedMs), localTime(W::rememberedModifiedAt), legacyTake,
                               entry.remembered ? 1 : 0, flagOf(W::isRemembered), true);
                const FieldMerge mastered =
                    mergeField(serverTime(entry.masteredMs), localTime(W::masteredModifiedAt), legacyTake,
                               entry.mastered ? 1 : 0, flagOf(W::isMastered), true);
                // Review compares times only; it has no flag value.
                const FieldMerge review =
                    mergeField(serverTime(entry.reviewMs), localTime(W::reviewModifiedAt), legacyTake);

                const bool localNewer =
                    book.localNewer || remembered.localNewer || mastered.localNewer || review.localNewer;
                if (localNewer)
                    ++tally.localNewer;
                // This row holds changes the server copy lacks: its entry goes
                // up stamped past the server's, so a server keeping the newer
                // entry keeps this one, which holds both sides' changes.
                qint64 newest = rowMs.value_or(0);
                // For example, entry times 4000 and 4200 with the row's modified_at at 3000 make
                // `newest` 4201.
                if (localNewer) {
                    for (const std::optional<qint64> &time : {entry.modifiedMs, entry.wordBookMs, entry.rememberedMs,
                                                               entry.masteredMs, entry.reviewMs}) {
                        if (time)
                            newest = std::max(newest, *time + 1);
                    }
                }
                const bool taken = book.take || remembered.take || mastered.take || review.take;
                // With nothing taken and nothing to restamp, the row is left alone.
                if (!taken && newest == rowMs.value_or(0)) {
                    ++tally.skipped;
                    continue;
                }

                QStringList assignments;
                QVariantList params;
                // Adds the flag and, when the server time is known, its group time. `newest`
                // follows the taken time, so modified_at never falls behind a group.
                const auto takeFlag = [&](const FieldMerge &merge, const QString &column, const QString &timeColumn,
                                          bool value) {
                    if (!merge.take)
                        return;
                    assignments << column % QStringLiteral(" = ?");
                    params << (value ? 1 : 0);
                    if (merge.takenMs) {
                        assignments << timeColumn % QStringLiteral(" = ?");
                        params << *merge.takenMs;
                        newest = std::max(newest, *merge.takenMs);
                    }
                };
                takeFlag(book, W::isInWordbook, W::wordBookModifiedAt, entry.inWordBook);
                takeFlag(remembered, W::isRemembered, W::rememberedModifiedAt, entry.remembered);
                takeFlag(mastered, W::isMastered, W::masteredModifiedAt, entry.mastered);
                const bool timed = book.takenMs || remembered.takenMs || mastered.takenMs || review.takenMs;
                // The groups not taken keep their own times, written out
                // before modified_at moves on without them.
                if (timed || newest > rowMs.value_or(0)) {
                    const std::pair<const FieldMerge *, QString> untaken[] = {
                        {&book, W::wordBookModifiedAt},
                        {&remembered, W::rememberedModifiedAt},
                        {&mastered, W::masteredModifiedAt},
                        {&review, W::reviewModifiedAt},
                    };
                    for (const auto &[merge, column] : untaken) {
                        if (!merge->takenMs)
                            assignments << column % QStringLiteral(" = ") % groupTimeAsStored(column);
                    }
                }
                if (review.take) {
                    // A last review of 0 or less is treated as none and not written. Count and
                    // level are written only when the entry has them.
                    if (entry.lastReviewedSecs >= 1) {
                        assignments << W::lastReviewedAt % QStringLiteral(" = ?");
                        params << entry.lastReviewedSecs;
                    }
                    if (entry.reviewCount) {
                        assignments << W::reviewCount % QStringLiteral(" = ?");
                        params << *entry.reviewCount;
                    }
                    if (entry.memoryLevel) {
                        assignments << W::memoryLevel % QStringLiteral(" = ?");
                        params << *entry.memoryLevel;
                    }
                    if (review.takenMs) {
                        assignments << W::reviewModifiedAt % QStringLiteral(" = ?");
                        params << *review.takenMs;
                        newest = std::max(newest, *review.takenMs);
                    }
                }
                // modified_at stays the newest change time the row has seen,
                // so a later change here is stamped past it.
                if (newest > rowMs.value_or(0)) {
                    assignments << W::modifiedAt % QStringLiteral(" = ?");
                    params << newest;
                }
                // The resolved row's own id, which may differ from entry.wordId.
                params << row->value(W::id);
                db.execute(QStringLiteral("UPDATE ") % W::table % QStringLiteral(" SET ")
                               % assignments.join(QStringLiteral(", ")) % QStringLiteral(" WHERE ") % W::id
                               % QStringLiteral(" = ?"),
                           params);
                // A row updated only to restamp its local-newer changes counts as skipped, not
                // applied.
                if (taken)
                    ++tally.applied;
                else
                    ++tally.skipped;
            }
        });
        return tally;
    });
}

QFuture<MergeTally> WordRepository::mergeReviewItems(const QList<ReviewEntry> &entries)
{
    return inDatabase([entries](SqlConnection &db) {
        MergeTally tally;
        db.transaction([&] {
            for (const ReviewEntry &entry : entries) {
                const std::optional<Row> word = resolveWordRow(db, entry.wordId, entry.word, entry.book);
                if (!word) {
                    ++tally.skipped;
                    continue;
                }
                // Records key on the local word id, found through the word's text when the ids
                // differ between installations.
                const qint64 wordId = word->value(W::id).toLongLong();
                const Rows local = db.query(QStringLiteral("SELECT ") % R::nextReviewDate % QStringLiteral(", ")
                                                % R::intervalDays % QStringLiteral(", ") % R::easeFactor
                                                % QStringLiteral(", ") % R::repetitions % QStringLiteral(", ")
                                                % R::modifiedAt % QStringLiteral(" FROM ") % R::table
                                                % QStringLiteral(" WHERE ") % R::wordId % QStringLiteral(" = ?"),
                                            {wordId});
                // With no local record, the entry is inserted with defaults for missing fields (1
                // day, ease 2.5, 0 repetitions), keeping its change time or NULL.
                if (local.isEmpty()) {
                    db.execute(QStringLiteral("INSERT INTO ") % R::table % u'(' % R::wordId % u',' % R::nextReviewDate
                                   % u',' % R::intervalDays % u',' % R::easeFactor % u',' % R::repetitions % u','
                                   % R::modifiedAt % QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?)"),
                               {wordId, entry.nextReviewSecs, entry.interval.value_or(1),
                                entry.easeFactor.value_or(2.5), entry.repetitions.value_or(0),
                                orNull(entry.modifiedMs)});
                    ++tally.applied;
                    continue;
                }
                const Row &item = local.first();
                // For example, times 7000 against 6000 take the entry. With a time missing on
                // either side, a next review of 1500 s against 1200 s takes it.
                const std::optional<qint64> localMs = optionalInteger(item.value(R::modifiedAt));
                // Without change times on both sides, the later next review wins.
                const bool take = entry.modifiedMs && localMs
                    ? *entry.modifiedMs > *localMs
                    : entry.nextReviewSecs > optionalInteger(item.value(R::nextReviewDate)).value_or(0);
                if (!take) {
                    ++tally.skipped;
                    continue;
                }
                // Fields the entry lacks keep their local values, and modified_at keeps the local
                // time when the entry has none.
                db.execute(QStringLiteral("UPDATE ") % R::table % QStringLiteral(" SET ") % R::nextReviewDate
                               % QStringLiteral(" = ?, ") % R::intervalDays % QStringLiteral(" = ?, ") % R::easeFactor
                               % QStringLiteral(" = ?, ") % R::repetitions % QStringLiteral(" = ?, ") % R::modifiedAt
                               % QStringLiteral(" = COALESCE(?, ") % R::modifiedAt % QStringLiteral(") WHERE ")
                               % R::wordId % QStringLiteral(" = ?"),
                           {entry.nextReviewSecs,
                            entry.interval ? QVariant(*entry.interval) : item.value(R::intervalDays),
                            entry.easeFactor ? QVariant(*entry.easeFactor) : item.value(R::easeFactor),
                            entry.repetitions ? QVariant(*entry.repetitions) : item.value(R::repetitions),
                            orNull(entry.modifiedMs), wordId});
                ++tally.applied;
            }
        });
        return tally;
    });
}

QFuture<void> WordRepository::mergeDailyStats(const QList<DailyStatEntry> &entries)
{
    return inDatabase([entries](SqlConnection &db) {
        db.transaction([&] {
            // Each day ends at the larger count per field, so repeating a sync changes nothing.
            for (const DailyStatEntry &entry : entries)
                db.execute(mergeStatsUpsert, {entry.date, entry.learned, entry.mastered, entry.reviewed});
        });
    });
}

QFuture<void> WordRepository::mergeCheckins(const QList<CheckinEntry> &entries)
{
    return inDatabase([entries](SqlConnection &db) {
        db.transaction([&] {
            // Days are written with the server's streaks first, then restreakStoredDays recomputes
            // every streak from the stored days in the same transaction.
            for (const CheckinEntry &entry : entries)
                db.execute(replaceCheckin, {entry.date, entry.streak});
            restreakStoredDays(db);
        });
    });
}

// ----- keys and cards of long lists -----

QFuture<QList<Word>> WordListKeys::keys(List list, const QString &bookId, bool dedup)
{
    // Every list reads only the id, word, definition and mastered flag, in word order, through
    // AppDatabase directly.
    return AppDatabase::instance().run([list, bookId, dedup](SqlConnection &db) {
        switch (list) {
        case List::book:
            return wordsByBook(db, bookId, dedup, ListRead::Key);
        case List::wordBook:
            return readWords(db, wordBookWhere, {}, ListRead::Key);
        case List::remembered:
            return readWords(db, rememberedWhere, {}, ListRead::Key);
        case List::mastered:
            return readWords(db, masteredWhere, {}, ListRead::Key);
        case List::all:
            break;
        }
        return readWords(db, QString(), {}, ListRead::Key);
    });
}

QFuture<QList<Word>> WordListKeys::cards(const QList<qint64> &ids)
{
    const QString idArray = jsonIdArray(ids);
    return AppDatabase::instance().run([ids, idArray](SqlConnection &db) {
        // atMost is ids.size(), so no COUNT runs. Duplicate or unknown ids only leave unused
        // capacity.
        const QList<Word> read = readWords(
            db, QStringLiteral(" WHERE ") % W::id % QStringLiteral(" IN (SELECT value FROM json_each(?))"), {idArray},
            ListRead::Card, ids.size());
        // readWords returns rows in word order, and this map restores the caller's id order. A
        // word without an id maps to -1.
        QHash<qint64, qsizetype> positions;
        positions.reserve(read.size());
        for (qsizetype i = 0; i < read.size(); ++i)
            positions.insert(read.at(i).id.value_or(-1), i);
        QList<Word> words;
        words.reserve(read.size());
        // Ids with no row are dropped. An id repeated in `ids` yields its card once per
        // repetition.
        for (const qint64 id : ids) {
            const auto found = positions.constFind(id);
            if (found != positions.constEnd())
                words.append(read.at(*found));
        }
        return words;
    });
}
