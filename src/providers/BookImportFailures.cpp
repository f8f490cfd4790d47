/*
 * Keeps one process-wide record of failed book imports in a function-local static reached through
 * record(): an ordered list of ids plus one cause per id. note() and noteAll() feed it through
 * add(), while clear() and note()'s imported ids take books off. noticeText() and studyPageText()
 * read it back, naming books through ShippedBooks and falling back to the raw id when a book is
 * not found there.
 */
#include "providers/BookImportFailures.h"

#include "data/BookImporter.h"
#include "data/ShippedBooks.h"
#include "services/StorageErrorText.h"

#include <QHash>

namespace {
struct Record
{
    QStringList ids;
    QHash<QString, QString> causes;
};

Record &record()
{
    static Record kept;
    return kept;
}

QString bookName(const QString &id)
{
    const BookInfo *book = ShippedBooks::find(id);
    return book ? book->name : id;
}

// Returns true only the first time an id is seen. A repeated id keeps its first place in ids, but
// its cause is overwritten, so noticeText() groups it under the newest cause.
bool add(const QString &id, const QString &cause)
{
    Record &kept = record();
    const bool joins = !kept.ids.contains(id);
    if (joins)
        kept.ids.append(id);
    kept.causes.insert(id, cause);
    return joins;
}
} // namespace

namespace BookImportFailures {

// Imported ids are cleared before failures are added, so an id listed in both ends up recorded as
// failed.
bool note(const ImportOutcome &outcome)
{
    for (const QString &id : outcome.importedIds)
        clear(id);
    bool joined = false;
    for (const QString &id : outcome.failedIds)
        joined = add(id, bookImportFailureCause(outcome.failures.value(id))) || joined;
    return joined;
}

bool noteAll(const QStringList &bookIds, const std::exception_ptr &failure)
{
    const QString cause = bookImportFailureCause(failure);
    bool joined = false;
    for (const QString &id : bookIds)
        joined = add(id, cause) || joined;
    return joined;
}

void clear(const QString &bookId)
{
    Record &kept = record();
    kept.ids.removeAll(bookId);
    kept.causes.remove(bookId);
}

void clearAll()
{
    record() = {};
}

QString cause(const QString &bookId)
{
    return record().causes.value(bookId);
}

QStringList bookIds()
{
    return record().ids;
}

QString noticeText()
{
    const Record &kept = record();
    // One clause per cause, in the order the causes first came up.
    QStringList causes;
    QHash<QString, QStringList> names;
    // Example: ids A, B, C with causes X, Y, X give the causes [X, Y] and the clauses "A、C" under
    // X, then "B" under Y.
    for (const QString &id : kept.ids) {
        const QString why = kept.causes.value(id);
        if (!causes.contains(why))
            causes.append(why);
        names[why].append(bookName(id));
    }
    if (causes.isEmpty())
        return {};
    QStringList clauses;
    for (const QString &why : std::as_const(causes))
        clauses.append(QStringLiteral("词书%1未能导入（%2）").arg(names.value(why).join(QStringLiteral("、")), why));
    return clauses.join(QStringLiteral("；")) + QStringLiteral("，下次启动时会再次导入");
}

QString studyPageText(const QString &bookId)
{
    const QString why = cause(bookId);
    if (why.isEmpty())
        return {};
    return QStringLiteral("词书「%1」未能导入（%2）\n下次启动时会再次导入").arg(bookName(bookId), why);
}

} // namespace BookImportFailures
