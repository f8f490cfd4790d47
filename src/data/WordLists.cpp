#include "data/WordLists.h"

#include "data/WordJobs.h"
#include "data/WordListKeys.h"
#include "data/WordRows.h"
#include "data/WriteAheadLog.h"
#include "models/Schema.h"

#include <QDebug>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <utility>

namespace W = Schema::Word;

using WordJobs::countValue;
using WordJobs::inDatabase;

namespace {

// `ids` as one JSON array ("[3,5,8]"): any number of ids binds to one
// prepared statement as a single value (read back with json_each).
QString jsonIdArray(const QList<qint64> &ids)
{
    QStringList numbers;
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

QStringList booksBelow(const QString &bookId)
{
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

const QString selectWords = QStringLiteral("SELECT * FROM ") % W::table;
// Every column but the detail's fields: the detail text comes along only
// for its parts of speech (partsOfSpeechOfDetail), read in C++ rather than
// walked as a JSON tree in the statement, which took about a millisecond a
// row.
const QString selectCardWords = QStringLiteral("SELECT ") % WordRows::leadingColumns() % u',' % W::detailJson
    % QStringLiteral(" FROM ") % W::table;

// Only what a list keeps of every word while it reads cards by the chunk.
const QString selectKeyWords = QStringLiteral("SELECT ") % W::id % u',' % W::word % u',' % W::definition % u','
    % W::isMastered % QStringLiteral(" FROM ") % W::table;

// id, word and definition only: no progress columns and no detail.
const QString selectTextWords = QStringLiteral("SELECT ") % W::id % u',' % W::word % u',' % W::definition
    % QStringLiteral(" FROM ") % W::table;

// How much of each row a list read takes: the three kinds of WordColumns, or
// only the keys (WordListKeys).
enum class ListRead { All, Card, Text, Key };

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
const QString byWord = QStringLiteral(" ORDER BY ") % W::word;

// Position of selectCardWords' detail column.
constexpr int cDetail = WordRows::leadingColumnCount;

// The detail's parts of speech in their order: the "pos" texts of the
// objects in its "definitions" list. A detail that is not a JSON object
// gives none (as it gives an empty detail when read whole).
QStringList partsOfSpeechOfDetail(QByteArrayView json)
{
    QStringList parts;
    if (json.isEmpty())
        return parts;
    const QJsonDocument document = QJsonDocument::fromJson(json.toByteArray());
    if (!document.isObject())
        return parts;
    for (const QJsonValue &definition : document.object().value(QStringLiteral("definitions")).toArray()) {
        const QJsonValue pos = definition.toObject().value(QStringLiteral("pos"));
        if (pos.isString())
            parts.append(pos.toString());
    }
    return parts;
}

void takePartsOfSpeech(Word &word, QByteArrayView detailJson)
{
    word.hasDetail = false;
    const QStringList parts = partsOfSpeechOfDetail(detailJson);
    if (!parts.isEmpty())
        word.partOfSpeech = Word::partOfSpeechOfDetail(parts);
}

// Fills a fresh `word` with a card row straight from the statement, as
// Word::fromMap reads it, when every column holds the kind the table
// declares; false otherwise (`word` untouched), and the row then goes
// through Word::fromMap.
bool readPlainCardRow(const RowReader &row, Word &word)
{
    if (!WordRows::readLeading(row, word))
        return false;
    takePartsOfSpeech(word, row.utf8(cDetail));
    return true;
}

Word readListWord(const RowReader &row, ListRead read)
{
    Row map = row.toRow();
    // A card never holds the detail itself, only its parts of speech.
    const QVariant detail = read == ListRead::Card ? map.take(W::detailJson) : QVariant();
    Word word = Word::fromMap(map);
    if (read == ListRead::Card)
        takePartsOfSpeech(word, detail.toString().toUtf8());
    if (read == ListRead::Key)
        word.hasDetail = false;
    return word;
}

// Fills a fresh `word` with a key row (selectKeyWords) when its columns hold
// the kinds the table declares; false otherwise, and Word::fromMap reads it.
bool readPlainKeyRow(const RowReader &row, Word &word)
{
    using Kind = RowReader::Kind;
    if (row.kind(0) != Kind::Integer || row.kind(1) != Kind::Text || row.kind(2) != Kind::Text)
        return false;
    const Kind mastered = row.kind(3);
    if (mastered != Kind::Integer && mastered != Kind::Null)
        return false;
    word.id = row.integer(0);
    word.word = row.text(1);
    word.definition = row.text(2);
    word.isMastered = mastered == Kind::Integer && row.integer(3) == 1;
    word.hasDetail = false;
    return true;
}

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
    words.reserve(atMost ? *atMost
                         : db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") % W::table % where, params).toLongLong());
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
    if (read == ListRead::All) {
        db.forEachRowReader(WordRows::selectWhole() % where % byWord, params,
                            [&words](const RowReader &row) { words << WordRows::readWhole(row); });
        return words;
    }
    db.forEachRowReader(selectFor(read) % where % byWord, params, [&words, read](const RowReader &row) {
        // Built in place: moving a word costs as much as filling it.
        Word &word = words.emplaceBack();
        if (!readPlainRow(row, read, word))
            word = readListWord(row, read);
    });
    return words;
}

std::optional<Word> firstWord(const Rows &rows)
{
    if (rows.isEmpty())
        return std::nullopt;
    return Word::fromMap(rows.first());
}

// The words (lower-cased) of the books below `bookId` that its study list
// leaves out with `dedup`; empty without it or for a book off the ladder.
QSet<QString> lowerBooksWords(SqlConnection &db, const QString &bookId, bool dedup)
{
    const QStringList lower = dedup ? booksBelow(bookId) : QStringList();
    if (lower.isEmpty())
        return {};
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
    return seen;
}

const QString notStudiedOfBook = QStringLiteral(" WHERE ") % W::bookId % QStringLiteral(" = ? AND ") % W::isInWordbook
    % QStringLiteral(" = 0 AND ") % W::isRemembered % QStringLiteral(" = 0 AND ") % W::isMastered
    % QStringLiteral(" = 0");

// Words of `bookId` not yet studied, without those of lower books with `dedup`.
QList<Word> wordsByBook(SqlConnection &db, const QString &bookId, bool dedup, ListRead read)
{
    QList<Word> words = readWords(db, notStudiedOfBook, {bookId}, read);
    const QSet<QString> seen = lowerBooksWords(db, bookId, dedup);
    if (seen.isEmpty())
        return words;
    words.removeIf([&seen](const Word &word) { return seen.contains(word.word.toLower()); });
    return words;
}

// About the code units of a word and its definition line in the shipped books.
constexpr qsizetype typicalKeyLength = 40;

// The rows `where` picks as readWords gives them with ListRead::Key, but
// as keys in one text block, without the mastered words and those whose
// lower-cased text `skip` holds. No `Word` is built per row: on every word
// of the store that would take tens of MB and most of the read's time.
WordKeys readKeyBlock(SqlConnection &db, const QString &where, const QVariantList &params,
                      const QSet<QString> &skip = {})
{
    WordKeys keys;
    // The count reads an index; the texts' length would read the table once more.
    const qsizetype count = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") % W::table % where, params).toLongLong();
    keys.keys.reserve(count);
    keys.text.reserve(count * typicalKeyLength);
    db.forEachRowReader(selectKeyWords % where % byWord, params, [&keys, &skip](const RowReader &row) {
        const qsizetype textBefore = keys.text.size();
        using Kind = RowReader::Kind;
        const Kind mastered = row.kind(3);
        if (row.kind(0) == Kind::Integer && row.kind(1) == Kind::Text && row.kind(2) == Kind::Text
            && (mastered == Kind::Integer || mastered == Kind::Null)) {
            if (mastered == Kind::Integer && row.integer(3) == 1)
                return;
            keys.keys.append(WordKeys::appendUtf8(keys.text, row.integer(0), row.utf8(1), row.utf8(2)));
        } else {
            // Values of unexpected kinds are read as a whole word reads them.
            const Word word = readListWord(row, ListRead::Key);
            if (word.isMastered || !word.id)
                return;
            keys.append(*word.id, word.word, word.definition);
        }
        if (!skip.isEmpty() && skip.contains(keys.wordOf(keys.keys.constLast()).toString().toLower())) {
            keys.keys.removeLast();
            keys.text.truncate(textBefore);
        }
    });
    // The reserve counted the mastered words too, and guessed the texts' length.
    if (keys.text.capacity() - keys.text.size() > keys.text.size() / 8)
        keys.text.squeeze();
    if (keys.keys.capacity() - keys.keys.size() > keys.keys.size() / 8)
        keys.keys.squeeze();
    return keys;
}

const QString masteredWhere = QStringLiteral(" WHERE ") % W::isMastered % QStringLiteral(" = 1");
const QString notMasteredWhere = QStringLiteral(" WHERE ") % W::id % QStringLiteral(" NOT IN (SELECT ") % W::id
    % QStringLiteral(" FROM ") % W::table % masteredWhere % u')';
const QString rememberedWhere = QStringLiteral(" WHERE ") % W::isRemembered % QStringLiteral(" = 1 AND ")
    % W::isMastered % QStringLiteral(" = 0");
const QString wordBookWhere = QStringLiteral(" WHERE ") % W::isInWordbook % QStringLiteral(" = 1");

} // namespace

QFuture<QList<Word>> WordLists::getWordsByBook(const QString &bookId, bool dedup, WordColumns columns)
{
    return inDatabase(
        [bookId, dedup, columns](SqlConnection &db) { return wordsByBook(db, bookId, dedup, readOf(columns)); });
}

QFuture<QList<Word>> WordLists::getMasteredWords(WordColumns columns)
{
    return inDatabase([columns](SqlConnection &db) { return readWords(db, masteredWhere, {}, readOf(columns)); });
}

QFuture<QList<Word>> WordLists::getRememberedWords(WordColumns columns)
{
    return inDatabase([columns](SqlConnection &db) { return readWords(db, rememberedWhere, {}, readOf(columns)); });
}

QFuture<QList<Word>> WordLists::getWordBookWords(WordColumns columns)
{
    return inDatabase([columns](SqlConnection &db) { return readWords(db, wordBookWhere, {}, readOf(columns)); });
}

QFuture<QList<Word>> WordLists::getAllWords(WordColumns columns)
{
    return inDatabase([columns](SqlConnection &db) { return readWords(db, QString(), {}, readOf(columns)); });
}

namespace {

// The first `wanted` rows `where` picks by `order`, as cards. Only the ids
// are ordered, so no detail is read for the rows left out.
QList<Word> pickWords(SqlConnection &db, const QString &where, const QString &order, int wanted)
{
    const QString picked = QStringLiteral(" WHERE ") % W::id % QStringLiteral(" IN (SELECT ") % W::id
        % QStringLiteral(" FROM ") % W::table % where % QStringLiteral(" ORDER BY ") % order
        % QStringLiteral(" LIMIT ?)");
    return readWords(db, picked, {wanted}, ListRead::Card, wanted);
}

// How many rows `where` picks and up to `limit` of them as cards, by `order`.
WordSample sampleWords(SqlConnection &db, const QString &where, const QString &order, int limit)
{
    WordSample sample;
    sample.total = countValue(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") % W::table % where));
    sample.words = pickWords(db, where, order, std::clamp(limit, 0, sample.total));
    return sample;
}

// The ids of up to `wanted` unmastered words, drawn at random without
// repeats; nothing when drawing would not pay. Where the ids run without
// gaps and most words are not mastered, drawing random ids and passing over
// the mastered ones (held from their small index) is as uniform as ordering
// every id by a random number, which costs a pass over the whole store.
std::optional<QList<qint64>> drawUnmastered(qint64 low, qint64 high, qint64 rows, const QSet<qint64> &mastered,
                                            int wanted)
{
    const qint64 unmastered = rows - mastered.size();
    if (rows <= 0 || high - low + 1 != rows || unmastered < qint64(wanted) * 4 || mastered.size() * 2 > rows)
        return std::nullopt;
    QSet<qint64> drawn;
    QList<qint64> ids;
    ids.reserve(wanted);
    QRandomGenerator *random = QRandomGenerator::global();
    // With at most half the words mastered and a quarter of the rest wanted,
    // a draw finds a new word at least three times in eight.
    for (int attempt = 0; ids.size() < wanted && attempt < wanted * 16; ++attempt) {
        const qint64 id = low + qint64(random->bounded(quint64(rows)));
        if (mastered.contains(id) || drawn.contains(id))
            continue;
        drawn.insert(id);
        ids.append(id);
    }
    if (ids.size() < wanted)
        return std::nullopt;
    return ids;
}

} // namespace

QFuture<WordSample> WordLists::sampleUnmasteredWords(int limit, bool alphabetical)
{
    return inDatabase([limit, alphabetical](SqlConnection &db) {
        // As a list reads the flag: only 1 counts as set. The count and the
        // pick go through the mastered words' index and the smaller indexes
        // of every word, never every row of the table.
        const Row extent = db.query(QStringLiteral("SELECT MIN(") % W::id % QStringLiteral(") AS low, MAX(") % W::id
                                    % QStringLiteral(") AS high, COUNT(*) AS rows FROM ") % W::table)
                               .value(0);
        QSet<qint64> mastered;
        db.forEachRowReader(QStringLiteral("SELECT ") % W::id % QStringLiteral(" FROM ") % W::table % masteredWhere, {},
                            [&mastered](const RowReader &row) { mastered.insert(row.integer(0)); });
        const qint64 rows = extent.value(QStringLiteral("rows")).toLongLong();
        WordSample sample;
        sample.total = countValue(rows - mastered.size());
        const int wanted = std::clamp(limit, 0, sample.total);
        if (alphabetical) {
            // The word index is already in this order (its case folding is
            // the same as LOWER's, ties by id): read until enough are found.
            sample.words = pickWords(db, notMasteredWhere, W::word % QStringLiteral(" COLLATE NOCASE"), wanted);
            return sample;
        }
        const std::optional<QList<qint64>> drawn = drawUnmastered(extent.value(QStringLiteral("low")).toLongLong(),
                                                                  extent.value(QStringLiteral("high")).toLongLong(),
                                                                  rows, mastered, wanted);
        if (drawn) {
            sample.words = readWords(
                db, QStringLiteral(" WHERE ") % W::id % QStringLiteral(" IN (SELECT value FROM json_each(?))"),
                {jsonIdArray(*drawn)}, ListRead::Card, wanted);
            return sample;
        }
        sample.words = pickWords(db, notMasteredWhere, QStringLiteral("RANDOM()"), wanted);
        return sample;
    });
}

QFuture<WordSample> WordLists::sampleAllWords(int limit)
{
    return inDatabase(
        [limit](SqlConnection &db) { return sampleWords(db, QString(), QStringLiteral("RANDOM()"), limit); });
}

// ----- several lists read as texts at once -----

QFuture<QList<QList<WordText>>> WordLists::getWordTextsOfLists(const QList<WordListSpec> &lists)
{
    return inDatabase([lists](SqlConnection &db) {
        using Kind = WordListSpec::Kind;
        QList<QList<WordText>> found(lists.size());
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

QFuture<QList<qint64>> WordLists::getAllWordIds()
{
    return inDatabase([](SqlConnection &db) {
        QList<qint64> ids;
        const Rows span = db.query(QStringLiteral("SELECT MIN(") % W::id % QStringLiteral(") AS low, MAX(") % W::id
                                   % QStringLiteral(") AS high, COUNT(*) AS rows FROM ") % W::table);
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
        ids.reserve(rows);
        db.forEachRowReader(QStringLiteral("SELECT ") % W::id % QStringLiteral(" FROM ") % W::table
                                % QStringLiteral(" ORDER BY ") % W::id,
                            {}, [&ids](const RowReader &row) { ids << row.integer(0); });
        return ids;
    });
}

QFuture<QList<Word>> WordLists::getWordTexts(const QList<qint64> &ids)
{
    const QString idArray = jsonIdArray(ids);
    return inDatabase([idArray](SqlConnection &db) {
        QList<Word> words;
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

QFuture<std::optional<Word>> WordLists::getWordById(qint64 id)
{
    return inDatabase([id](SqlConnection &db) { return firstWord(db.query(WordJobs::selectWordById(), {id})); });
}

QFuture<std::optional<Word>> WordLists::getWordByText(const QString &text)
{
    return inDatabase([text](SqlConnection &db) {
        return firstWord(db.query(selectWords % QStringLiteral(" WHERE ") % W::word
                                      % QStringLiteral(" = ? COLLATE NOCASE ORDER BY ") % W::id
                                      % QStringLiteral(" LIMIT 1"),
                                  {text}));
    });
}

// ----- keys and cards of long lists -----

QFuture<QList<Word>> WordListKeys::keys(List list, const QString &bookId, bool dedup)
{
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

QFuture<WordKeys> WordListKeys::studyKeys(List list, const QString &bookId, bool dedup)
{
    return AppDatabase::instance().run([list, bookId, dedup](SqlConnection &db) {
        switch (list) {
        case List::book:
            return readKeyBlock(db, notStudiedOfBook, {bookId}, lowerBooksWords(db, bookId, dedup));
        case List::wordBook:
            return readKeyBlock(db, wordBookWhere, {});
        case List::remembered:
            return readKeyBlock(db, rememberedWhere, {});
        case List::mastered:
            return readKeyBlock(db, masteredWhere, {});
        case List::all:
            break;
        }
        return readKeyBlock(db, QString(), {});
    });
}

QFuture<void> WordListKeys::ensureStudyIndex()
{
    return AppDatabase::instance().run([](SqlConnection &db) {
        // Led by the columns of the word table's own unique key, so words
        // that tie come in the same order whichever index a read goes through.
        try {
            if (db.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"),
                          {W::indexForStudy})
                    .isValid())
                return;
            db.execute(QStringLiteral("CREATE INDEX ") % W::indexForStudy % QStringLiteral(" ON ") % W::table % u'('
                       % W::word % u',' % W::bookId % u',' % W::definition % u',' % W::isMastered % u')');
            // Its pages went through the write-ahead log: empty it rather
            // than keep that size on disk.
            WriteAheadLog::truncate(db);
        } catch (const SqlError &error) {
            qWarning().noquote() << "Study list index not built:" << error.message();
        }
    });
}

QFuture<QList<Word>> WordListKeys::cards(const QList<qint64> &ids)
{
    const QString idArray = jsonIdArray(ids);
    return AppDatabase::instance().run([ids, idArray](SqlConnection &db) {
        const QList<Word> read = readWords(
            db, QStringLiteral(" WHERE ") % W::id % QStringLiteral(" IN (SELECT value FROM json_each(?))"), {idArray},
            ListRead::Card, ids.size());
        QHash<qint64, qsizetype> positions;
        positions.reserve(read.size());
        for (qsizetype i = 0; i < read.size(); ++i)
            positions.insert(read.at(i).id.value_or(-1), i);
        QList<Word> words;
        words.reserve(read.size());
        for (const qint64 id : ids) {
            const auto found = positions.constFind(id);
            if (found != positions.constEnd())
                words.append(read.at(*found));
        }
        return words;
    });
}
