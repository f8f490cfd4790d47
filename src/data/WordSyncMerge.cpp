#include "data/WordSyncMerge.h"

#include "core/ServerTime.h"
#include "data/DailyRecords.h"
#include "data/WordJobs.h"
#include "models/Schema.h"
#include "utils/EbbinghausAlgorithm.h"

#include <QDate>
#include <QDebug>
#include <QHash>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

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

std::optional<qint64> optionalInteger(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toLongLong();
}

// One row of the merge's reads, its values by position: WordColumn or
// ReviewColumn. A merge reads one or two rows for each of up to 200,000
// entries, where a map of each row (a node and a key per column) or a look-up
// of each value by its column's name would cost more than the statements.
struct MergeRow
{
    QVarLengthArray<QVariant, 16> values;

    const QVariant &at(int column) const { return values.at(column); }
};

// The columns every read of a word starts with (see resolveWordRow).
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

// The first row of a statement that gives at most one, read as a MergeRow
// of its first `columns` columns.
std::optional<MergeRow> readMergeRow(SqlConnection &db, const QString &sql, const QVariantList &params, int columns)
{
    std::optional<MergeRow> row;
    db.forEachRowReader(sql, params, [&](const RowReader &reader) {
        if (row)
            return;
        row.emplace();
        row->values.reserve(columns);
        for (int column = 0; column < columns; ++column)
            row->values.append(reader.value(column));
    });
    return row;
}

// The three reads that find an entry's local word (see resolveWordRow), and
// how many columns they give.
struct WordReads
{
    int columns = 0;
    QString byId;
    QString byTextAndBook;
    QString byText;

    // `selected` names the columns in their order (WordKey's first), `from`
    // the tables; `idColumn`, `textColumn` and `bookColumn` are the word's own.
    WordReads(const QStringList &selected, const QString &from, const QString &idColumn, const QString &textColumn,
              const QString &bookColumn)
        : columns(int(selected.size()))
    {
        const QString select = QStringLiteral("SELECT ") % selected.join(QStringLiteral(", "))
            % QStringLiteral(" FROM ") % from % QStringLiteral(" WHERE ");
        byId = select % idColumn % QStringLiteral(" = ?");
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

// The local row an entry means: the row with its id, unless the entry names
// another word (ids differ between installations); then the row with that
// text and book, or with that text when the entry gives no book.
std::optional<MergeRow> resolveWordRow(SqlConnection &db, const WordReads &reads, qint64 id, const QString &text,
                                       const std::optional<QString> &book)
{
    std::optional<MergeRow> byId = readMergeRow(db, reads.byId, {id}, reads.columns);
    if (text.isEmpty())
        return byId;
    if (byId && byId->at(keyText).toString() == text && (!book || byId->at(keyBook).toString() == *book))
        return byId;
    return book ? readMergeRow(db, reads.byTextAndBook, {text, *book}, reads.columns)
                : readMergeRow(db, reads.byText, {text}, reads.columns);
}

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
            for (const WordProgressEntry &entry : entries) {
                const std::optional<MergeRow> row = resolveWordRow(db, wordProgressReads, entry.wordId, entry.word,
                                                                   entry.book);
                if (!row) {
                    ++tally.skipped;
                    continue;
                }
                const qint64 localSecs = optionalInteger(row->at(wordLastReviewed)).value_or(0);
                const std::optional<qint64> rowMs = optionalInteger(row->at(wordModified));
                const auto localTime = [&](int column) {
                    return optionalInteger(row->at(column)).value_or(rowMs.value_or(localSecs * 1000));
                };
                const auto serverTime = [&](const std::optional<qint64> &group) {
                    return group ? group : entry.modifiedMs;
                };
                const auto flagOf = [&](int column) -> qint64 { return row->at(column).toLongLong() == 1 ? 1 : 0; };
                const auto countOf = [&](int column) { return optionalInteger(row->at(column)).value_or(0); };
                // An entry without any change time: the newer last review takes it all.
                const bool legacyTake = entry.lastReviewedSecs > localSecs;

                const FieldMerge book = mergeField(serverTime(entry.wordBookMs), localTime(wordBookStamp), legacyTake,
                                                   compareValues({{entry.inWordBook ? 1 : 0, flagOf(wordInWordbook)}}));
                const FieldMerge remembered = mergeField(
                    serverTime(entry.rememberedMs), localTime(wordRememberedStamp), legacyTake,
                    compareValues({{entry.remembered ? 1 : 0, flagOf(wordRemembered)}}));
                const FieldMerge mastered = mergeField(serverTime(entry.masteredMs), localTime(wordMasteredStamp),
                                                       legacyTake,
                                                       compareValues({{entry.mastered ? 1 : 0, flagOf(wordMastered)}}));
                // What the entry leaves out keeps the local value, so it does
                // not count as a difference.
                const FieldMerge review = mergeField(
                    serverTime(entry.reviewMs), localTime(wordReviewStamp), legacyTake,
                    compareValues({{entry.lastReviewedSecs >= 1 ? entry.lastReviewedSecs : localSecs, localSecs},
                                   {entry.reviewCount.value_or(countOf(wordReviewCount)), countOf(wordReviewCount)},
                                   {entry.memoryLevel.value_or(countOf(wordMemoryLevel)), countOf(wordMemoryLevel)}}));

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
                const auto takeFlag = [&](const FieldMerge &merge, WordUpdate::Assignment flag,
                                          WordUpdate::Assignment time, bool value) {
                    if (!merge.take)
                        return;
                    update.assign(flag);
                    params << (value ? 1 : 0);
                    if (merge.takenMs) {
                        update.assign(time);
                        params << *merge.takenMs;
                        newest = std::max(newest, *merge.takenMs);
                    }
                };
                takeFlag(book, WordUpdate::inWordbook, WordUpdate::wordBookTime, entry.inWordBook);
                takeFlag(remembered, WordUpdate::remembered, WordUpdate::rememberedTime, entry.remembered);
                takeFlag(mastered, WordUpdate::mastered, WordUpdate::masteredTime, entry.mastered);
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
                    if (entry.lastReviewedSecs >= 1) {
                        update.assign(WordUpdate::lastReviewed);
                        params << entry.lastReviewedSecs;
                    }
                    if (entry.reviewCount) {
                        update.assign(WordUpdate::reviewCount);
                        params << *entry.reviewCount;
                    }
                    if (entry.memoryLevel) {
                        update.assign(WordUpdate::memoryLevel);
                        params << *entry.memoryLevel;
                    }
                    if (review.takenMs) {
                        update.assign(WordUpdate::reviewTime);
                        params << *review.takenMs;
                        newest = std::max(newest, *review.takenMs);
                    }
                }
                // modified_at stays the newest change time the row has seen,
                // so a later change here is stamped past it.
                if (newest > rowMs.value_or(0)) {
                    update.assign(WordUpdate::modified);
                    params << newest;
                }
                params << row->at(keyId);
                db.execute(update.sql(updateStatements), params);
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
const QString stampReviewSql = QStringLiteral("UPDATE ") % R::table % QStringLiteral(" SET ") % R::modifiedAt
    % QStringLiteral(" = ? WHERE ") % R::wordId % QStringLiteral(" = ?");
const QString updateReviewSql = QStringLiteral("UPDATE ") % R::table % QStringLiteral(" SET ") % R::nextReviewDate
    % QStringLiteral(" = ?, ") % R::intervalDays % QStringLiteral(" = ?, ") % R::easeFactor % QStringLiteral(" = ?, ")
    % R::repetitions % QStringLiteral(" = ?, ") % R::modifiedAt % QStringLiteral(" = COALESCE(?, ") % R::modifiedAt
    % QStringLiteral(") WHERE ") % R::wordId % QStringLiteral(" = ?");

// Compares a downloaded schedule with the stored one, the server's first:
// above 0 when the server's is larger (a later next review, then a longer
// interval, more repetitions, a larger ease factor).
int compareSchedules(const ReviewEntry &server, const MergeRow &local)
{
    const qint64 localNext = optionalInteger(local.at(reviewNext)).value_or(0);
    const qint64 localInterval = optionalInteger(local.at(reviewInterval)).value_or(1);
    const qint64 localRepetitions = optionalInteger(local.at(reviewRepetitions)).value_or(0);
    const double localEase = local.at(reviewEase).isNull() ? 2.5 : local.at(reviewEase).toDouble();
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
            for (const ReviewEntry &received : entries) {
                const std::optional<MergeRow> word = resolveWordRow(db, reviewReads, received.wordId, received.word,
                                                                    received.book);
                if (!word) {
                    ++tally.skipped;
                    continue;
                }
                const qint64 wordId = word->at(keyId).toLongLong();
                const std::optional<MergeRow> local = word->at(reviewRecordId).isNull() ? std::nullopt : word;
                const std::optional<qint64> localInterval = local ? optionalInteger(local->at(reviewInterval))
                                                                  : std::nullopt;
                const ReviewEntry entry = boundSchedule(received, localInterval, nowSecs);
                if (!local) {
                    db.execute(insertReviewSql,
                               {wordId, entry.nextReviewSecs, entry.interval.value_or(1),
                                entry.easeFactor.value_or(2.5), entry.repetitions.value_or(0),
                                orNull(entry.modifiedMs)});
                    ++tally.applied;
                    continue;
                }
                const MergeRow &item = *local;
                const std::optional<qint64> localMs = optionalInteger(item.at(reviewModified));
                const int valueOrder = compareSchedules(entry, item);
                // Without change times on both sides, the later next review
                // wins, unless the record changed here since the last upload:
                // a server copy without a change time does not know of that
                // change (a lapse moves the next review earlier).
                const bool timed = entry.modifiedMs && localMs;
                const bool changedSinceUpload = !entry.modifiedMs && localMs && *localMs >= lastUploadedMs;
                const bool take = timed  ? SyncMergeRule::serverFieldWins(*entry.modifiedMs, *localMs, valueOrder)
                    : changedSinceUpload ? false
                                         : entry.nextReviewSecs > optionalInteger(item.at(reviewNext)).value_or(0);
                if (!take) {
                    if (changedSinceUpload && valueOrder != 0)
                        ++tally.localNewer;
                    // The record kept here is not the server's: it goes up
                    // stamped past the server's, so any server keeps it.
                    if (timed && valueOrder != 0) {
                        ++tally.localNewer;
                        if (*localMs <= *entry.modifiedMs)
                            db.execute(stampReviewSql, {*entry.modifiedMs + 1, wordId});
                    }
                    ++tally.skipped;
                    continue;
                }
                db.execute(updateReviewSql,
                           {entry.nextReviewSecs, entry.interval ? QVariant(*entry.interval) : item.at(reviewInterval),
                            entry.easeFactor ? QVariant(*entry.easeFactor) : item.at(reviewEase),
                            entry.repetitions ? QVariant(*entry.repetitions) : item.at(reviewRepetitions),
                            orNull(entry.modifiedMs), wordId});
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
