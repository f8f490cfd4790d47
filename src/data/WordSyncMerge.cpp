#include "data/WordSyncMerge.h"

#include "core/ServerTime.h"
#include "data/DailyRecords.h"
#include "data/WordJobs.h"
#include "models/Schema.h"
#include "utils/EbbinghausAlgorithm.h"

#include <QAnyStringView>
#include <QDate>
#include <QDebug>
#include <QHash>
#include <QStringList>
#include <QUtf8StringView>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace W = Schema::Word;
namespace R = Schema::ReviewItem;
namespace C = Schema::Checkin;
namespace L = Schema::LongSentence;

using WordJobs::groupTimeAsStored;
using WordJobs::holdsInteger;
using WordJobs::inDatabase;

QFuture<RowTable> WordSyncMerge::getAllWordsWithProgress()
{
    return inDatabase([](SqlConnection &db) {
        return db.queryByPosition(
            QStringLiteral("SELECT ") % W::id % QStringLiteral(", ") % W::isInWordbook % QStringLiteral(", ")
            % W::isRemembered % QStringLiteral(", ") % W::isMastered % QStringLiteral(", ") % W::lastReviewedAt
            % QStringLiteral(", ") % W::reviewCount % QStringLiteral(", ") % W::memoryLevel % QStringLiteral(", ")
            % W::modifiedAt % QStringLiteral(", ") % W::wordBookModifiedAt % QStringLiteral(", ")
            % W::rememberedModifiedAt % QStringLiteral(", ") % W::masteredModifiedAt % QStringLiteral(", ")
            % W::reviewModifiedAt % QStringLiteral(", ") % W::word % QStringLiteral(", ") % W::bookId
            % QStringLiteral(" FROM ") % W::table % QStringLiteral(" WHERE ") % W::isInWordbook
            % QStringLiteral(" = 1 OR ") % W::isRemembered % QStringLiteral(" = 1 OR ") % W::isMastered
            % QStringLiteral(" = 1 OR ") % W::modifiedAt % QStringLiteral(" IS NOT NULL ORDER BY ") % W::id);
    });
}

QFuture<RowTable> WordSyncMerge::getAllReviewItemsForSync()
{
    return inDatabase([](SqlConnection &db) {
        return db.queryByPosition(QStringLiteral("SELECT r.") % R::id % QStringLiteral(", r.") % R::wordId
                                  % QStringLiteral(", r.") % R::nextReviewDate % QStringLiteral(", r.")
                                  % R::intervalDays % QStringLiteral(", r.") % R::easeFactor % QStringLiteral(", r.")
                                  % R::repetitions % QStringLiteral(", r.") % R::modifiedAt % QStringLiteral(", w.")
                                  % W::word % QStringLiteral(", w.") % W::bookId % QStringLiteral(" FROM ") % R::table
                                  % QStringLiteral(" r LEFT JOIN ") % W::table % QStringLiteral(" w ON w.") % W::id
                                  % QStringLiteral(" = r.") % R::wordId % QStringLiteral(" ORDER BY r.") % R::id);
    });
}
namespace {

// A column of a merge's read as the merge compares it: an integer as stored,
// none for NULL; any other kind (which the app's own writes never leave) as
// its QVariant converts.
std::optional<qint64> integerAt(const RowReader &row, int column)
{
    switch (row.kind(column)) {
    case RowReader::Kind::Null:
        return std::nullopt;
    case RowReader::Kind::Integer:
        return row.integer(column);
    default:
        return row.value(column).toLongLong();
    }
}

std::optional<double> realAt(const RowReader &row, int column)
{
    if (row.kind(column) == RowReader::Kind::Null)
        return std::nullopt;
    return row.value(column).toDouble();
}

// Whether a column holds `text`, compared without a QString of the column.
bool holdsText(const RowReader &row, int column, const QString &text)
{
    if (row.kind(column) == RowReader::Kind::Text)
        return QAnyStringView::equal(QUtf8StringView(row.utf8(column)), text);
    return row.value(column).toString() == text;
}

// The columns every read of a word starts with (see resolveWordRows).
enum WordKey : int { keyId, keyText, keyBook, keyColumnCount };

// A word entry's read.
enum WordColumn : int {
    wordLastReviewed = keyColumnCount,
    wordModified,
    wordInWordbook,
    wordRemembered,
    wordMastered,
    wordBookStamp,
    wordRememberedStamp,
    wordMasteredStamp,
    wordReviewStamp,
    wordReviewCount,
    wordMemoryLevel,
};

// A review entry's word with its record (NULL columns without one).
enum ReviewColumn : int {
    reviewNext = keyColumnCount,
    reviewInterval,
    reviewEase,
    reviewRepetitions,
    reviewModified,
    reviewRecordId,
};

// A word's progress as a word entry's merge reads it: the values as stored,
// none for NULL.
struct LocalWord
{
    std::optional<qint64> lastReviewed;
    std::optional<qint64> modified;
    std::optional<qint64> inWordbook;
    std::optional<qint64> remembered;
    std::optional<qint64> mastered;
    std::optional<qint64> bookStamp;
    std::optional<qint64> rememberedStamp;
    std::optional<qint64> masteredStamp;
    std::optional<qint64> reviewStamp;
    std::optional<qint64> reviewCount;
    std::optional<qint64> memoryLevel;

    static LocalWord read(const RowReader &row)
    {
        return {integerAt(row, wordLastReviewed),    integerAt(row, wordModified),      integerAt(row, wordInWordbook),
                integerAt(row, wordRemembered),      integerAt(row, wordMastered),      integerAt(row, wordBookStamp),
                integerAt(row, wordRememberedStamp), integerAt(row, wordMasteredStamp), integerAt(row, wordReviewStamp),
                integerAt(row, wordReviewCount),     integerAt(row, wordMemoryLevel)};
    }
};

// A word's review record as a review entry's merge reads it; no `id` for a
// word without one.
struct LocalRecord
{
    std::optional<qint64> id;
    std::optional<qint64> next;
    std::optional<qint64> interval;
    std::optional<double> ease;
    std::optional<qint64> repetitions;
    std::optional<qint64> modified;

    static LocalRecord read(const RowReader &row)
    {
        return {integerAt(row, reviewRecordId), integerAt(row, reviewNext),        integerAt(row, reviewInterval),
                realAt(row, reviewEase),        integerAt(row, reviewRepetitions), integerAt(row, reviewModified)};
    }
};

// How many ids one read of a merge's words asks for.
constexpr qsizetype idsPerRead = 500;

// The reads that find an entry's local word (see resolveWordRows).
struct WordReads
{
    QString byId;
    // idsPerRead ids at once.
    QString byIds;
    QString byTextAndBook;
    QString byText;

    // `selected` names the columns in their order (WordKey's first), `from`
    // the tables; `idColumn`, `textColumn` and `bookColumn` are the word's own.
    WordReads(const QStringList &selected, const QString &from, const QString &idColumn, const QString &textColumn,
              const QString &bookColumn)
    {
        const QString select = QStringLiteral("SELECT ") % selected.join(QStringLiteral(", "))
            % QStringLiteral(" FROM ") % from % QStringLiteral(" WHERE ");
        byId = select % idColumn % QStringLiteral(" = ?");
        byIds = select % idColumn % QStringLiteral(" IN (")
            % QStringList(idsPerRead, QStringLiteral("?")).join(QStringLiteral(", ")) % u')';
        byTextAndBook = select % textColumn % QStringLiteral(" = ? AND ") % bookColumn % QStringLiteral(" = ? LIMIT 1");
        byText = select % textColumn % QStringLiteral(" = ? ORDER BY ") % idColumn % QStringLiteral(" LIMIT 1");
    }
};

// In the order of WordColumn.
const WordReads wordProgressReads({W::id, W::word, W::bookId, W::lastReviewedAt, W::modifiedAt, W::isInWordbook,
                                   W::isRemembered, W::isMastered, W::wordBookModifiedAt, W::rememberedModifiedAt,
                                   W::masteredModifiedAt, W::reviewModifiedAt, W::reviewCount, W::memoryLevel},
                                  W::table, W::id, W::word, W::bookId);

// In the order of ReviewColumn.
const WordReads
    reviewReads({QStringLiteral("w.") % W::id, QStringLiteral("w.") % W::word, QStringLiteral("w.") % W::bookId,
                 QStringLiteral("r.") % R::nextReviewDate, QStringLiteral("r.") % R::intervalDays,
                 QStringLiteral("r.") % R::easeFactor, QStringLiteral("r.") % R::repetitions,
                 QStringLiteral("r.") % R::modifiedAt, QStringLiteral("r.") % R::id},
                W::table % QStringLiteral(" w LEFT JOIN ") % R::table % QStringLiteral(" r ON r.") % R::wordId
                    % QStringLiteral(" = w.") % W::id,
                QStringLiteral("w.") % W::id, QStringLiteral("w.") % W::word, QStringLiteral("w.") % W::bookId);

// The first row of one of `reads`' statements, none without one.
template <typename Local>
std::optional<std::pair<qint64, Local>> readLocal(SqlConnection &db, const QString &sql, const QVariantList &params)
{
    std::optional<std::pair<qint64, Local>> found;
    db.forEachRowReader(sql, params, [&](const RowReader &row) {
        if (!found)
            found.emplace(row.integer(keyId), Local::read(row));
    });
    return found;
}

// An entry with its local word: the word's id and what the merge reads of it.
template <typename Local> struct Resolved
{
    qint64 wordId = 0;
    qsizetype entry = 0;
    Local local;
};

// The local word each entry means: the row with its id, unless the entry
// names another word (ids differ between installations); then the row with
// that text and book, or with that text when the entry gives no book.
// Entries without a word here are left out. The rows with the entries' ids
// are read idsPerRead at a time, in id order; the answer is in the order of
// the words' ids (an entry's place breaks ties), so the writes that follow
// go through the table in its order too.
template <typename Local, typename Entry>
QList<Resolved<Local>> resolveWordRows(SqlConnection &db, const WordReads &reads, const QList<Entry> &entries)
{
    QList<std::pair<qint64, qsizetype>> wanted;
    wanted.reserve(entries.size());
    for (qsizetype index = 0; index < entries.size(); ++index)
        wanted.append({entries.at(index).wordId, index});
    std::sort(wanted.begin(), wanted.end());

    QList<Resolved<Local>> resolved;
    resolved.reserve(entries.size());
    // Entries whose word the reads by id found.
    std::vector<bool> matched(entries.size(), false);
    const auto byIdOnly = [](const std::pair<qint64, qsizetype> &one, const std::pair<qint64, qsizetype> &other) {
        return one.first < other.first;
    };
    const auto readBatch = [&](QVariantList &ids) {
        // Every read takes as many ids; the last id fills the rest.
        while (ids.size() < idsPerRead)
            ids.append(ids.constLast());
        db.forEachRowReader(reads.byIds, ids, [&](const RowReader &row) {
            const qint64 id = row.integer(keyId);
            const auto [first, last] = std::equal_range(wanted.cbegin(), wanted.cend(), std::pair{id, qsizetype(0)},
                                                        byIdOnly);
            std::optional<Local> local;
            for (auto it = first; it != last; ++it) {
                const Entry &entry = entries.at(it->second);
                // An id given twice in a read (the filling) counts once.
                if (matched[it->second])
                    continue;
                // Another word at this id is looked for by its text below.
                if (!entry.word.isEmpty()
                    && !(holdsText(row, keyText, entry.word) && (!entry.book || holdsText(row, keyBook, *entry.book))))
                    continue;
                if (!local)
                    local = Local::read(row);
                resolved.append({id, it->second, *local});
                matched[it->second] = true;
            }
        });
        ids.clear();
    };
    QVariantList ids;
    ids.reserve(idsPerRead);
    for (qsizetype index = 0; index < wanted.size(); ++index) {
        if (index > 0 && wanted.at(index).first == wanted.at(index - 1).first)
            continue;
        ids.append(wanted.at(index).first);
        if (ids.size() == idsPerRead)
            readBatch(ids);
    }
    if (!ids.isEmpty())
        readBatch(ids);

    for (qsizetype index = 0; index < entries.size(); ++index) {
        const Entry &entry = entries.at(index);
        if (matched[index] || entry.word.isEmpty())
            continue;
        const auto found = entry.book ? readLocal<Local>(db, reads.byTextAndBook, {entry.word, *entry.book})
                                      : readLocal<Local>(db, reads.byText, {entry.word});
        if (found)
            resolved.append({found->first, index, found->second});
    }
    std::sort(resolved.begin(), resolved.end(), [](const Resolved<Local> &one, const Resolved<Local> &other) {
        return std::pair{one.wordId, one.entry} < std::pair{other.wordId, other.entry};
    });
    return resolved;
}

// What the merge of `resolved` reads of its word: as first read, or read
// again when the merge wrote that word for an earlier entry.
template <typename Local>
Local currentLocal(SqlConnection &db, const WordReads &reads, const Resolved<Local> &resolved,
                   std::optional<qint64> writtenWord)
{
    if (writtenWord != resolved.wordId)
        return resolved.local;
    return readLocal<Local>(db, reads.byId, {resolved.wordId}).value().second;
}

template <typename T> QVariant orNull(const std::optional<T> &value)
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
    for (const Row &row :
         db.query(QStringLiteral("SELECT ") % C::date % QStringLiteral(", ") % C::streak % QStringLiteral(" FROM ")
                  % C::table % QStringLiteral(" ORDER BY ") % C::date % QStringLiteral(" ASC"))) {
        const QString key = row.value(C::date).toString();
        const QDate day = QDate::fromString(key, Qt::ISODate);
        if (!day.isValid() || DailyRecords::dayKey(day) != key) {
            qWarning().noquote() << "word repository: check-in with unreadable date left as it is:" << key;
            continue;
        }
        run = previous.isValid() && previous.addDays(1) == day ? run + 1 : 1;
        previous = day;
        const QVariant stored = row.value(C::streak);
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
    bool take = false;
    // The server's time when it is taken; none keeps the row's column.
    std::optional<qint64> takenMs;
    // The row keeps a value the server copy does not hold.
    bool serverLacks = false;
};

// `serverMs` is the entry's time for the group (its own, else "mt"); none
// means an entry without change times, decided by `legacyTake`. `localMs` is
// the row's time for the group (its own, else modified_at, else its last
// review). `valueOrder` compares the server's values of the group with the
// row's (above 0: the server's are larger); on equal times the larger
// values win, so both installations settle on the same ones.
FieldMerge mergeField(std::optional<qint64> serverMs, qint64 localMs, bool legacyTake, int valueOrder)
{
    FieldMerge merge;
    if (!serverMs) {
        merge.take = legacyTake;
        return merge;
    }
    merge.take = SyncMergeRule::serverFieldWins(*serverMs, localMs, valueOrder);
    if (merge.take)
        merge.takenMs = *serverMs;
    else
        merge.serverLacks = valueOrder != 0;
    return merge;
}

// Compares two lists of values in order: above 0 when `server` is larger.
int compareValues(std::initializer_list<std::pair<qint64, qint64>> serverAndLocal)
{
    for (const auto &[server, local] : serverAndLocal) {
        if (server != local)
            return server > local ? 1 : -1;
    }
    return 0;
}

} // namespace

namespace {

// The UPDATE of one word in the merge: the assignments it makes, each at
// most once and always in the order of Assignment, so their set alone gives
// the statement's text, made once per set in a merge.
class WordUpdate
{
public:
    enum Assignment {
        inWordbook,
        wordBookTime,
        remembered,
        rememberedTime,
        mastered,
        masteredTime,
        // A group not taken keeps its own time as stored.
        wordBookTimeKept,
        rememberedTimeKept,
        masteredTimeKept,
        reviewTimeKept,
        lastReviewed,
        reviewCount,
        memoryLevel,
        reviewTime,
        modified,
        assignmentCount
    };
    using Statements = QHash<quint32, QString>;

    // Called in the order of Assignment, once each at most.
    void assign(Assignment assignment) { m_set |= 1u << assignment; }
    bool isEmpty() const { return m_set == 0; }

    const QString &sql(Statements &made) const
    {
        const auto found = made.constFind(m_set);
        if (found != made.constEnd())
            return *found;
        QStringList assignments;
        for (int assignment = 0; assignment < assignmentCount; ++assignment) {
            if (m_set & (1u << assignment))
                assignments << texts().at(assignment);
        }
        return *made.insert(m_set,
                            QStringLiteral("UPDATE ") % W::table % QStringLiteral(" SET ")
                                % assignments.join(QStringLiteral(", ")) % QStringLiteral(" WHERE ") % W::id
                                % QStringLiteral(" = ?"));
    }

private:
    static const QStringList &texts()
    {
        static const QStringList texts = [] {
            // In the order of Assignment: the flags with their times, the
            // times kept as stored, the review's columns, modified_at.
            QStringList made;
            const auto bound = [&made](std::initializer_list<QString> columns) {
                for (const QString &column : columns)
                    made << column % QStringLiteral(" = ?");
            };
            bound({W::isInWordbook, W::wordBookModifiedAt, W::isRemembered, W::rememberedModifiedAt, W::isMastered,
                   W::masteredModifiedAt});
            for (const QString &column :
                 {W::wordBookModifiedAt, W::rememberedModifiedAt, W::masteredModifiedAt, W::reviewModifiedAt})
                made << column % QStringLiteral(" = ") % groupTimeAsStored(column);
            bound({W::lastReviewedAt, W::reviewCount, W::memoryLevel, W::reviewModifiedAt, W::modifiedAt});
            Q_ASSERT(made.size() == assignmentCount);
            return made;
        }();
        return texts;
    }

    quint32 m_set = 0;
};

} // namespace

QFuture<MergeTally> WordSyncMerge::mergeWordProgress(const QList<WordProgressEntry> &entries)
{
    return inDatabase([entries](SqlConnection &db) {
        MergeTally tally;
        WordUpdate::Statements updateStatements;
        db.transaction([&] {
            const QList<Resolved<LocalWord>> words = resolveWordRows<LocalWord>(db, wordProgressReads, entries);
            tally.skipped += int(entries.size() - words.size());
            std::optional<qint64> writtenWord;
            for (const Resolved<LocalWord> &resolved : words) {
                const WordProgressEntry &entry = entries.at(resolved.entry);
                const LocalWord row = currentLocal(db, wordProgressReads, resolved, writtenWord);
                const qint64 localSecs = row.lastReviewed.value_or(0);
                const std::optional<qint64> rowMs = row.modified;
                const auto localTime = [&](const std::optional<qint64> &stamp) {
                    return stamp.value_or(rowMs.value_or(localSecs * 1000));
                };
                const auto serverTime = [&](const std::optional<qint64> &group) {
                    return group ? group : entry.modifiedMs;
                };
                const auto flagOf = [](const std::optional<qint64> &flag) -> qint64 { return flag == 1 ? 1 : 0; };
                const qint64 localCount = row.reviewCount.value_or(0);
                const qint64 localLevel = row.memoryLevel.value_or(0);
                // An entry without any change time: the newer last review takes it all.
                const bool legacyTake = entry.lastReviewedSecs > localSecs;

                const FieldMerge book = mergeField(serverTime(entry.wordBookMs), localTime(row.bookStamp), legacyTake,
                                                   compareValues({{entry.inWordBook ? 1 : 0, flagOf(row.inWordbook)}}));
                const FieldMerge remembered = mergeField(
                    serverTime(entry.rememberedMs), localTime(row.rememberedStamp), legacyTake,
                    compareValues({{entry.remembered ? 1 : 0, flagOf(row.remembered)}}));
                const FieldMerge mastered = mergeField(serverTime(entry.masteredMs), localTime(row.masteredStamp),
                                                       legacyTake,
                                                       compareValues({{entry.mastered ? 1 : 0, flagOf(row.mastered)}}));
                // What the entry leaves out keeps the local value, so it does
                // not count as a difference.
                const FieldMerge review = mergeField(
                    serverTime(entry.reviewMs), localTime(row.reviewStamp), legacyTake,
                    compareValues({{entry.lastReviewedSecs >= 1 ? entry.lastReviewedSecs : localSecs, localSecs},
                                   {entry.reviewCount.value_or(localCount), localCount},
                                   {entry.memoryLevel.value_or(localLevel), localLevel}}));

                const bool serverLacks = book.serverLacks || remembered.serverLacks || mastered.serverLacks
                    || review.serverLacks;
                if (serverLacks)
                    ++tally.localNewer;
                // This row holds values the server copy lacks: its entry goes
                // up stamped past the server's, so a server keeping the newer
                // entry keeps this one, which holds both sides' changes, and
                // so does one that keeps the first of two equal times.
                qint64 newest = rowMs.value_or(0);
                if (serverLacks) {
                    for (const std::optional<qint64> &time :
                         {entry.modifiedMs, entry.wordBookMs, entry.rememberedMs, entry.masteredMs, entry.reviewMs}) {
                        if (time)
                            newest = std::max(newest, *time + 1);
                    }
                }
                const bool taken = book.take || remembered.take || mastered.take || review.take;
                if (!taken && newest == rowMs.value_or(0)) {
                    ++tally.skipped;
                    continue;
                }

                WordUpdate update;
                QVariantList params;
                // A column is written only when its value changes: each
                // flag is in indexes, which an assignment rewrites even when
                // it gives the same value.
                const auto set = [&](WordUpdate::Assignment assignment, const std::optional<qint64> &stored,
                                     qint64 value) {
                    if (stored == value)
                        return;
                    update.assign(assignment);
                    params << value;
                };
                const auto takeFlag = [&](const FieldMerge &merge, WordUpdate::Assignment flag,
                                          const std::optional<qint64> &storedFlag, WordUpdate::Assignment time,
                                          const std::optional<qint64> &storedTime, bool value) {
                    if (!merge.take)
                        return;
                    set(flag, storedFlag, value ? 1 : 0);
                    if (merge.takenMs) {
                        set(time, storedTime, *merge.takenMs);
                        newest = std::max(newest, *merge.takenMs);
                    }
                };
                takeFlag(book, WordUpdate::inWordbook, row.inWordbook, WordUpdate::wordBookTime, row.bookStamp,
                         entry.inWordBook);
                takeFlag(remembered, WordUpdate::remembered, row.remembered, WordUpdate::rememberedTime,
                         row.rememberedStamp, entry.remembered);
                takeFlag(mastered, WordUpdate::mastered, row.mastered, WordUpdate::masteredTime, row.masteredStamp,
                         entry.mastered);
                const bool timed = book.takenMs || remembered.takenMs || mastered.takenMs || review.takenMs;
                // The groups not taken keep their own times, written out
                // before modified_at moves on without them.
                if (timed || newest > rowMs.value_or(0)) {
                    const std::pair<const FieldMerge *, WordUpdate::Assignment> untaken[] = {
                        {&book, WordUpdate::wordBookTimeKept},
                        {&remembered, WordUpdate::rememberedTimeKept},
                        {&mastered, WordUpdate::masteredTimeKept},
                        {&review, WordUpdate::reviewTimeKept},
                    };
                    for (const auto &[merge, kept] : untaken) {
                        if (!merge->takenMs)
                            update.assign(kept);
                    }
                }
                if (review.take) {
                    if (entry.lastReviewedSecs >= 1)
                        set(WordUpdate::lastReviewed, row.lastReviewed, entry.lastReviewedSecs);
                    if (entry.reviewCount)
                        set(WordUpdate::reviewCount, row.reviewCount, *entry.reviewCount);
                    if (entry.memoryLevel)
                        set(WordUpdate::memoryLevel, row.memoryLevel, *entry.memoryLevel);
                    if (review.takenMs) {
                        set(WordUpdate::reviewTime, row.reviewStamp, *review.takenMs);
                        newest = std::max(newest, *review.takenMs);
                    }
                }
                // modified_at stays the newest change time the row has seen,
                // so a later change here is stamped past it.
                if (newest > rowMs.value_or(0)) {
                    update.assign(WordUpdate::modified);
                    params << newest;
                }
                if (!update.isEmpty()) {
                    params << resolved.wordId;
                    db.execute(update.sql(updateStatements), params);
                    writtenWord = resolved.wordId;
                }
                if (taken)
                    ++tally.applied;
                else
                    ++tally.skipped;
            }
        });
        return tally;
    });
}

namespace {

// A downloaded schedule bounded to what the scheduler makes here: the
// interval and repetitions within a century of days, the ease factor within
// the scheduler's range, and the next review no later than now plus the
// interval the record will have. A hostile or broken reply could otherwise
// put a word out of reach for good. `localInterval` is the interval the
// record keeps when the entry gives none (none for a new record).
ReviewEntry boundSchedule(const ReviewEntry &entry, std::optional<qint64> localInterval, qint64 nowSecs)
{
    constexpr qint64 maxDays = SyncMergeRule::maxIntervalDays;
    ReviewEntry bounded = entry;
    if (bounded.interval)
        bounded.interval = int(std::clamp<qint64>(*bounded.interval, 1, maxDays));
    if (bounded.repetitions)
        bounded.repetitions = int(std::clamp<qint64>(*bounded.repetitions, 0, maxDays));
    if (bounded.easeFactor)
        bounded.easeFactor = std::clamp(*bounded.easeFactor, EbbinghausAlgorithm::minEaseFactor,
                                        EbbinghausAlgorithm::maxEaseFactor);
    const qint64 days = std::clamp<qint64>(bounded.interval.value_or(localInterval.value_or(1)), 1, maxDays);
    bounded.nextReviewSecs = std::min(bounded.nextReviewSecs, nowSecs + days * 24 * 3600);
    if (bounded.interval != entry.interval || bounded.repetitions != entry.repetitions
        || bounded.easeFactor != entry.easeFactor || bounded.nextReviewSecs != entry.nextReviewSecs) {
        const auto schedule = [](const ReviewEntry &e) {
            const auto given = [](const auto &value) { return value ? QString::number(*value) : QStringLiteral("-"); };
            return QStringLiteral("nrd %1 int %2 ef %3 rep %4")
                .arg(e.nextReviewSecs)
                .arg(given(e.interval), given(e.easeFactor), given(e.repetitions));
        };
        qWarning().noquote() << "sync: review entry word_" % QString::number(entry.wordId)
                % QStringLiteral(" holds a schedule the scheduler never makes (") % schedule(entry)
                % QStringLiteral("); stored as ") % schedule(bounded);
    }
    return bounded;
}

const QString insertReviewSql = QStringLiteral("INSERT INTO ") % R::table % u'(' % R::wordId % u',' % R::nextReviewDate
    % u',' % R::intervalDays % u',' % R::easeFactor % u',' % R::repetitions % u',' % R::modifiedAt
    % QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?)");
// Both by the record's id.
const QString stampReviewSql = QStringLiteral("UPDATE ") % R::table % QStringLiteral(" SET ") % R::modifiedAt
    % QStringLiteral(" = ? WHERE ") % R::id % QStringLiteral(" = ?");
// A NULL bound for a column keeps what the record holds.
const QString updateReviewSql = QStringLiteral("UPDATE ") % R::table % QStringLiteral(" SET ") % R::nextReviewDate
    % QStringLiteral(" = ?, ") % R::intervalDays % QStringLiteral(" = COALESCE(?, ") % R::intervalDays
    % QStringLiteral("), ") % R::easeFactor % QStringLiteral(" = COALESCE(?, ") % R::easeFactor % QStringLiteral("), ")
    % R::repetitions % QStringLiteral(" = COALESCE(?, ") % R::repetitions % QStringLiteral("), ") % R::modifiedAt
    % QStringLiteral(" = COALESCE(?, ") % R::modifiedAt % QStringLiteral(") WHERE ") % R::id % QStringLiteral(" = ?");

// Compares a downloaded schedule with the stored one, the server's first:
// above 0 when the server's is larger (a later next review, then a longer
// interval, more repetitions, a larger ease factor).
int compareSchedules(const ReviewEntry &server, const LocalRecord &local)
{
    const qint64 localNext = local.next.value_or(0);
    const qint64 localInterval = local.interval.value_or(1);
    const qint64 localRepetitions = local.repetitions.value_or(0);
    const double localEase = local.ease.value_or(2.5);
    const std::pair<qint64, qint64> integers[] = {
        {server.nextReviewSecs, localNext},
        {server.interval.value_or(localInterval), localInterval},
        {server.repetitions.value_or(localRepetitions), localRepetitions},
    };
    for (const auto &[ours, theirs] : integers) {
        if (ours != theirs)
            return ours > theirs ? 1 : -1;
    }
    const double ease = server.easeFactor.value_or(localEase);
    return ease > localEase ? 1 : ease < localEase ? -1 : 0;
}

} // namespace

QFuture<MergeTally> WordSyncMerge::mergeReviewItems(const QList<ReviewEntry> &entries, qint64 lastUploadedMs)
{
    const qint64 nowSecs = ServerTime::nowMs() / 1000;
    return inDatabase([entries, nowSecs, lastUploadedMs](SqlConnection &db) {
        MergeTally tally;
        db.transaction([&] {
            const QList<Resolved<LocalRecord>> words = resolveWordRows<LocalRecord>(db, reviewReads, entries);
            tally.skipped += int(entries.size() - words.size());
            std::optional<qint64> writtenWord;
            for (const Resolved<LocalRecord> &resolved : words) {
                const ReviewEntry &received = entries.at(resolved.entry);
                const qint64 wordId = resolved.wordId;
                const LocalRecord item = currentLocal(db, reviewReads, resolved, writtenWord);
                const ReviewEntry entry = boundSchedule(received, item.id ? item.interval : std::nullopt, nowSecs);
                if (!item.id) {
                    db.execute(insertReviewSql,
                               {wordId, entry.nextReviewSecs, entry.interval.value_or(1),
                                entry.easeFactor.value_or(2.5), entry.repetitions.value_or(0),
                                orNull(entry.modifiedMs)});
                    writtenWord = wordId;
                    ++tally.applied;
                    continue;
                }
                const std::optional<qint64> localMs = item.modified;
                const int valueOrder = compareSchedules(entry, item);
                // Without change times on both sides, the later next review
                // wins, unless the record changed here since the last upload:
                // a server copy without a change time does not know of that
                // change (a lapse moves the next review earlier).
                const bool timed = entry.modifiedMs && localMs;
                const bool changedSinceUpload = !entry.modifiedMs && localMs && *localMs >= lastUploadedMs;
                const bool take = timed  ? SyncMergeRule::serverFieldWins(*entry.modifiedMs, *localMs, valueOrder)
                    : changedSinceUpload ? false
                                         : entry.nextReviewSecs > item.next.value_or(0);
                if (!take) {
                    if (changedSinceUpload && valueOrder != 0)
                        ++tally.localNewer;
                    // The record kept here is not the server's: it goes up
                    // stamped past the server's, so any server keeps it.
                    if (timed && valueOrder != 0) {
                        ++tally.localNewer;
                        if (*localMs <= *entry.modifiedMs) {
                            db.execute(stampReviewSql, {*entry.modifiedMs + 1, *item.id});
                            writtenWord = wordId;
                        }
                    }
                    ++tally.skipped;
                    continue;
                }
                // What the entry leaves out keeps the stored value (NULL binds keep it).
                db.execute(updateReviewSql,
                           {entry.nextReviewSecs, orNull(entry.interval), orNull(entry.easeFactor),
                            orNull(entry.repetitions), orNull(entry.modifiedMs), *item.id});
                writtenWord = wordId;
                ++tally.applied;
            }
        });
        return tally;
    });
}

QFuture<void> WordSyncMerge::mergeDailyStats(const QList<DailyStatEntry> &entries)
{
    return inDatabase([entries](SqlConnection &db) {
        db.transaction([&] {
            for (const DailyStatEntry &entry : entries)
                db.execute(WordJobs::keepLargerDailyStats(),
                           {entry.date, entry.learned, entry.mastered, entry.reviewed});
        });
    });
}

QFuture<void> WordSyncMerge::mergeCheckins(const QList<CheckinEntry> &entries)
{
    return inDatabase([entries](SqlConnection &db) {
        db.transaction([&] {
            for (const CheckinEntry &entry : entries)
                db.execute(WordJobs::replaceCheckin(), {entry.date, entry.streak});
            restreakStoredDays(db);
        });
    });
}

namespace {

// The tables whose rows carry change times, and their time columns.
struct TimedTable
{
    QString table;
    QStringList columns;
};

const QList<TimedTable> &timedTables()
{
    static const QList<TimedTable> tables{
        {W::table,
         {W::modifiedAt, W::wordBookModifiedAt, W::rememberedModifiedAt, W::masteredModifiedAt, W::reviewModifiedAt}},
        {R::table, {R::modifiedAt}},
        {L::table, {L::modifiedAt}},
    };
    return tables;
}

// Runs `body` for each timed table; a table the store lacks (an upgrade step
// that failed) is passed over with a console line.
bool hasTable(SqlConnection &db, const QString &table)
{
    return !db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"), {table})
                .isEmpty();
}

void forEachTimedTable(SqlConnection &db, const std::function<void(const TimedTable &)> &body)
{
    for (const TimedTable &timed : timedTables()) {
        if (!hasTable(db, timed.table)) {
            qWarning().noquote() << "sync: no table" << timed.table << "to move change times in";
            continue;
        }
        body(timed);
    }
}

// Moves every marked column that still holds its provisional stamp to where
// the settlement puts it, and drops every mark.
int settleStamps(SqlConnection &db, const ServerTime::Settlement &settlement)
{
    namespace P = Schema::ProvisionalStamp;
    const Rows marks = db.query(QStringLiteral("SELECT ") % P::tableName % QStringLiteral(", ") % P::rowId
                                % QStringLiteral(", ") % P::columnName % QStringLiteral(", ") % P::stampMs
                                % QStringLiteral(", ") % P::run % QStringLiteral(", ") % P::monotonicMs
                                % QStringLiteral(", ") % P::wallOffsetMs % QStringLiteral(" FROM ") % P::table);
    for (const Row &mark : marks) {
        const QString table = mark.value(P::tableName).toString();
        const QString column = mark.value(P::columnName).toString();
        // Names from the file are used only when they are the ones written.
        const auto known = std::find_if(timedTables().begin(), timedTables().end(), [&](const TimedTable &timed) {
            return timed.table == table && timed.columns.contains(column);
        });
        if (known == timedTables().end()) {
            qWarning().noquote() << "sync: a provisional change time names an unknown column; dropped";
            continue;
        }
        const qint64 stamped = mark.value(P::stampMs).toLongLong();
        const qint64 target = ServerTime::settled(settlement, stamped, mark.value(P::run).toString(),
                                                  mark.value(P::monotonicMs).toLongLong(),
                                                  mark.value(P::wallOffsetMs).toLongLong());
        db.execute(QStringLiteral("UPDATE ") % known->table % QStringLiteral(" SET ") % column
                       % QStringLiteral(" = ? WHERE id = ? AND ") % column % QStringLiteral(" = ?"),
                   {target, mark.value(P::rowId), stamped});
    }
    db.execute(QStringLiteral("DELETE FROM ") % P::table);
    return int(marks.size());
}

void boundStamps(SqlConnection &db, qint64 presentMs)
{
    namespace P = Schema::ProvisionalStamp;
    const qint64 limit = presentMs + SyncMergeRule::clockAllowanceMs;
    // A provisional time waits for its settlement, which moves only a column
    // that still holds it.
    const bool marks = hasTable(db, P::table);
    forEachTimedTable(db, [&](const TimedTable &timed) {
        QStringList sets;
        QStringList past;
        QVariantList params;
        for (const QString &column : timed.columns) {
            sets << column % QStringLiteral(" = CASE WHEN ") % column % QStringLiteral(" > ? THEN ? ELSE ") % column
                    % QStringLiteral(" END");
            params << limit << presentMs;
        }
        for (const QString &column : timed.columns) {
            past << column % QStringLiteral(" > ?");
            params << limit;
        }
        QString unmarked;
        if (marks) {
            unmarked = QStringLiteral(" AND id NOT IN (SELECT ") % P::rowId % QStringLiteral(" FROM ") % P::table
                % QStringLiteral(" WHERE ") % P::tableName % QStringLiteral(" = ?)");
            params << timed.table;
        }
        db.execute(QStringLiteral("UPDATE ") % timed.table % QStringLiteral(" SET ") % sets.join(QStringLiteral(", "))
                       % QStringLiteral(" WHERE (") % past.join(QStringLiteral(" OR ")) % u')' % unmarked,
                   params);
    });
    // A word's modified_at stays the newest time its groups have, so a later
    // change here is stamped past each of them.
    QStringList newest{W::modifiedAt};
    QStringList later;
    for (const QString &column :
         {W::wordBookModifiedAt, W::rememberedModifiedAt, W::masteredModifiedAt, W::reviewModifiedAt}) {
        newest << QStringLiteral("COALESCE(") % column % QStringLiteral(", ") % W::modifiedAt % u')';
        later << column % QStringLiteral(" > ") % W::modifiedAt;
    }
    db.execute(QStringLiteral("UPDATE ") % W::table % QStringLiteral(" SET ") % W::modifiedAt
               % QStringLiteral(" = MAX(") % newest.join(QStringLiteral(", ")) % QStringLiteral(") WHERE ")
               % W::modifiedAt % QStringLiteral(" IS NOT NULL AND (") % later.join(QStringLiteral(" OR ")) % u')');
}

} // namespace

QFuture<int> WordSyncMerge::settleProvisionalStamps(const ServerTime::Settlement &settlement, qint64 presentMs)
{
    return inDatabase([settlement, presentMs](SqlConnection &db) {
        int settled = 0;
        db.transaction([&] {
            if (hasTable(db, Schema::ProvisionalStamp::table))
                settled = settleStamps(db, settlement);
            boundStamps(db, presentMs);
        });
        return settled;
    });
}

QFuture<QSet<std::pair<QString, qint64>>> WordSyncMerge::provisionalRows()
{
    return inDatabase([](SqlConnection &db) {
        namespace P = Schema::ProvisionalStamp;
        QSet<std::pair<QString, qint64>> rows;
        if (!hasTable(db, P::table))
            return rows;
        for (const Row &row : db.query(QStringLiteral("SELECT DISTINCT ") % P::tableName % QStringLiteral(", ")
                                       % P::rowId % QStringLiteral(" FROM ") % P::table))
            rows.insert({row.value(P::tableName).toString(), row.value(P::rowId).toLongLong()});
        return rows;
    });
}

QFuture<void> WordSyncMerge::boundChangeTimes(qint64 presentMs)
{
    return inDatabase([presentMs](SqlConnection &db) { db.transaction([&] { boundStamps(db, presentMs); }); });
}
