/*
 * Writes a word's progress in the word table, either as a whole-row update built from the word's
 * map or as targeted changes that each run through changeProgress inside one database job. Each
 * targeted method reads a server stamp when it is called, captures it into the job, and passes SQL
 * assignment fragments plus the set of field groups it touches. changeProgress reads the old
 * remembered flag, runs one UPDATE that writes the assignments, all four group change times and
 * modified_at, marks the row provisional with the same stamp, and reads the row back. Methods that
 * return a plain Word drop the remembered flag through wordOnly.
 */
#include "data/WordProgress.h"

#include "core/ServerTime.h"
#include "data/WordJobs.h"
#include "models/Schema.h"

#include <QDebug>
#include <QSet>
#include <QStringList>

#include <utility>

namespace W = Schema::Word;

using WordJobs::floorSecs;
using WordJobs::groupTimeAsStored;
using WordJobs::inDatabase;
using WordJobs::stampModified;

namespace {

// Every column an update may write; anything else in a word map is a bug.
const QSet<QString> writableWordColumns = {
    W::word,         W::usPhonetic,   W::ukPhonetic, W::usSpeech,       W::ukSpeech,    W::definition,
    W::bookId,       W::source,       W::createdAt,  W::lastReviewedAt, W::reviewCount, W::memoryLevel,
    W::isInWordbook, W::isRemembered, W::isMastered, W::dataVersion,    W::detailJson,  W::originalBookId,
};

// Recorded at a word's first progress action; later actions keep it.
const QString recordOriginalBook = W::originalBookId % QStringLiteral(" = COALESCE(") % W::originalBookId
    % QStringLiteral(", ") % W::bookId % u')';

// Runs one targeted update of a word's progress columns: reads the remembered
// flag as it was, applies `assignments`, and reads the row back, all inside
// one transaction of one job, so no other write can fall in between.
// The field groups a progress change touches; each gets its own change time
// (see Schema::Word), stamped like modified_at.
enum class Touches : unsigned {
    // Bit values, so groups combine with operator| and stampFields can test each one.
    wordBook = 1,
    remembered = 2,
    mastered = 4,
    review = 8,
};

// An enum class has no built-in |, so one is defined here. The result can hold several bits, e.g.
// mastered | remembered is 6, which matches no named value.
constexpr Touches operator|(Touches a, Touches b)
{
    return Touches(unsigned(a) | unsigned(b));
}

// Always writes all four group columns, each ending in ", ", so the caller can append
// stampModified directly. It adds one parameter per touched group, in the order of the array,
// after the parameters of the assignments that come before it in the SET.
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
        // An untouched group still gets an assignment, from groupTimeAsStored, and takes no
        // parameter.
        if ((unsigned(touched) & unsigned(group)) == 0) {
            sql += column % QStringLiteral(" = ") % groupTimeAsStored(column) % QStringLiteral(", ");
            continue;
        }
        // Past the newest time this row has seen, from here or the server.
        sql += column % QStringLiteral(" = MAX(?, COALESCE(") % W::modifiedAt % QStringLiteral(", 0) + 1), ");
        // This fills the MAX's placeholder. With nowMs 1000 and modified_at 1500 the group stamps
        // 1501; with nowMs 2000 it stamps 2000; a null modified_at gives MAX(nowMs, 1).
        params << nowMs;
    }
    return sql;
}

// `params` holds the values for the placeholders in `assignments` and is taken by value so the
// stamps can be appended to it.
WordProgressChange changeProgress(SqlConnection &db, qint64 wordId, const ServerTime::Stamp &stamp, Touches touched,
                                  const QString &assignments, QVariantList params = {})
{
    const qint64 nowMs = stamp.ms;
    WordProgressChange change;
    db.transaction([&] {
        // Read before the UPDATE in the same transaction, so the flag is the value as it was
        // before this change.
        const Rows before = db.query(QStringLiteral("SELECT ") % W::isRemembered % QStringLiteral(" FROM ") % W::table
                                         % QStringLiteral(" WHERE ") % W::id % QStringLiteral(" = ?"),
                                     {wordId});
        if (before.isEmpty())
            throw SqlError(QStringLiteral("no word with id %1").arg(wordId));
        // A null or any value other than 1 counts as not remembered.
        change.wasRemembered = before.first().value(W::isRemembered).toLongLong() == 1;
        const QString stamps = stampFields(touched, params, nowMs);
        // Order must match the SQL: assignment values, then touched-group stamps, then nowMs for
        // the stampModified fragment, then wordId for the WHERE.
        params << nowMs << wordId;
        db.execute(QStringLiteral("UPDATE ") % W::table % QStringLiteral(" SET ") % assignments % QStringLiteral(", ")
                       % stamps % stampModified(W::modifiedAt) % QStringLiteral(" WHERE ") % W::id
                       % QStringLiteral(" = ?"),
                   params);
        // Runs in the same transaction, after the update, with the stamp the times were written
        // from.
        WordJobs::markProvisional(
            db, W::table, wordId,
            {W::modifiedAt, W::wordBookModifiedAt, W::rememberedModifiedAt, W::masteredModifiedAt, W::reviewModifiedAt},
            stamp);
        // The row was found at the start of this transaction, so first() has a row, and it already
        // shows this change.
        change.word = Word::fromMap(db.query(WordJobs::selectWordById(), {wordId}).first());
    });
    return change;
}

// A failed future skips the continuation and passes its exception on.
QFuture<Word> wordOnly(QFuture<WordProgressChange> future)
{
    return future.then([](const WordProgressChange &change) { return change.word; });
}

} // namespace

// Writes no change times, no modified_at and no provisional mark, unlike the targeted changes.
QFuture<void> WordProgress::updateWord(const Word &word)
{
    // A word without an id gives a ready future, not a failure.
    if (!word.id)
        return QtFuture::makeReadyFuture();
    QStringList assignments;
    QVariantList params;
    for (const auto &[column, value] : word.toMap()) {
        // The id is the WHERE key, not a SET column.
        if (column == W::id)
            continue;
        if (!writableWordColumns.contains(column)) {
            qWarning().noquote() << "word repository: not writing unknown column" << column;
            continue;
        }
        assignments << column % QStringLiteral(" = ?");
        params << value;
    }
    // Appended last to match the WHERE placeholder.
    params << *word.id;
    const QString sql = QStringLiteral("UPDATE ") % W::table % QStringLiteral(" SET ")
        % assignments.join(QStringLiteral(", ")) % QStringLiteral(" WHERE ") % W::id % QStringLiteral(" = ?");
    return inDatabase([sql, params](SqlConnection &db) { db.execute(sql, params); });
}

// ----- targeted progress changes -----

QFuture<WordProgressChange> WordProgress::markRemembered(qint64 wordId)
{
    // Stamped when called, not when the job runs, so a queued job keeps the time of the action.
    const ServerTime::Stamp now = ServerTime::stamp();
    return inDatabase([wordId, now](SqlConnection &db) {
        return changeProgress(db, wordId, now, Touches::remembered,
                              W::isRemembered % QStringLiteral(" = 1, ") % recordOriginalBook);
    });
}

QFuture<WordProgressChange> WordProgress::markMastered(qint64 wordId)
{
    const ServerTime::Stamp now = ServerTime::stamp();
    return inDatabase([wordId, now](SqlConnection &db) {
        // Both flags change, so both groups get new change times.
        return changeProgress(db, wordId, now, Touches::mastered | Touches::remembered,
                              W::isMastered % QStringLiteral(" = 1, ") % W::isRemembered % QStringLiteral(" = 1, ")
                                  % recordOriginalBook);
    });
}

QFuture<Word> WordProgress::unmarkMastered(qint64 wordId)
{
    const ServerTime::Stamp now = ServerTime::stamp();
    return wordOnly(inDatabase([wordId, now](SqlConnection &db) {
        // Leaves is_remembered and original_book_id as stored.
        return changeProgress(db, wordId, now, Touches::mastered, W::isMastered % QStringLiteral(" = 0"));
    }));
}

QFuture<Word> WordProgress::setInWordBook(qint64 wordId, bool inWordBook)
{
    const ServerTime::Stamp now = ServerTime::stamp();
    return wordOnly(inDatabase([wordId, inWordBook, now](SqlConnection &db) {
        // Only putting a word in records the original book; taking it out does not.
        const QString assignments = inWordBook
            ? QString(W::isInWordbook % QStringLiteral(" = 1, ") % recordOriginalBook)
            : QString(W::isInWordbook % QStringLiteral(" = 0"));
        return changeProgress(db, wordId, now, Touches::wordBook, assignments);
    }));
}

QFuture<Word> WordProgress::recordReview(qint64 wordId, const QDateTime &reviewedAt, int memoryLevel)
{
    // Cut to whole seconds here, before the value goes into the job.
    const qint64 reviewedSecs = floorSecs(reviewedAt);
    const ServerTime::Stamp now = ServerTime::stamp();
    return wordOnly(inDatabase([wordId, reviewedSecs, memoryLevel, now](SqlConnection &db) {
        // The two values fill the last_reviewed_at and memory_level placeholders, ahead of the
        // stamp parameters. A null review_count counts as 0, so a first review stores 1.
        return changeProgress(db, wordId, now, Touches::review | Touches::remembered,
                              W::lastReviewedAt % QStringLiteral(" = ?, ") % W::memoryLevel % QStringLiteral(" = ?, ")
                                  % W::reviewCount % QStringLiteral(" = COALESCE(") % W::reviewCount
                                  % QStringLiteral(", 0) + 1, ") % W::isRemembered % QStringLiteral(" = 1, ")
                                  % recordOriginalBook,
                              {reviewedSecs, memoryLevel});
    }));
}

QFuture<Word> WordProgress::markAddedToReview(qint64 wordId)
{
    const ServerTime::Stamp now = ServerTime::stamp();
    return wordOnly(inDatabase([wordId, now](SqlConnection &db) {
        // Same as recordReview without last_reviewed_at and memory_level, so it takes no
        // parameters of its own.
        return changeProgress(db, wordId, now, Touches::review | Touches::remembered,
                              W::reviewCount % QStringLiteral(" = COALESCE(") % W::reviewCount
                                  % QStringLiteral(", 0) + 1, ") % W::isRemembered % QStringLiteral(" = 1, ")
                                  % recordOriginalBook);
    }));
}
