/*
 * Answers counting questions about the word and book tables with COUNT or SUM statements built
 * from the schema's column names. Each query runs through WordJobs::count or inDatabase, so it
 * runs on the main database's worker and returns a future. The single-number reads append a WHERE
 * clause to the shared countWords prefix. getBookWordCounts runs two statements in one job: a
 * GROUP BY for the books, then one pass for the totals. countValue turns a NULL or missing result
 * into 0.
 */
#include "data/WordCounts.h"

#include "core/Clock.h"
#include "data/WordJobs.h"
#include "models/Schema.h"

#include <QDate>
#include <QDateTime>

namespace W = Schema::Word;
namespace B = Schema::Book;

using WordJobs::count;
using WordJobs::countValue;
using WordJobs::inDatabase;

QFuture<QStringList> WordCounts::getAvailableBooks()
{
    return inDatabase([](SqlConnection &db) {
        QStringList books;
        // rowid order stands for the order in which the books were written.
        for (const Row &row : db.query(QStringLiteral("SELECT ") % B::id % QStringLiteral(" FROM ") % B::table
                                       % QStringLiteral(" ORDER BY rowid")))
            books << row.value(B::id).toString();
        return books;
    });
}

namespace {
// Shared prefix. Every filter appended to it begins with " WHERE ", so its leading space is
// required.
const QString countWords = QStringLiteral("SELECT COUNT(*) as cnt FROM ") % W::table;
} // namespace

QFuture<int> WordCounts::getWordCount()
{
    return count(countWords);
}

QFuture<int> WordCounts::getWordCountByBook(const QString &bookId)
{
    return count(countWords % QStringLiteral(" WHERE ") % W::bookId % QStringLiteral(" = ?"), {bookId});
}

QFuture<int> WordCounts::getLearnedCount()
{
    // There is no is_mastered test, so a mastered word whose remembered flag is still 1 is counted
    // here too.
    return count(countWords % QStringLiteral(" WHERE ") % W::isRemembered % QStringLiteral(" = 1"));
}

QFuture<int> WordCounts::getMasteredCount()
{
    return count(countWords % QStringLiteral(" WHERE ") % W::isMastered % QStringLiteral(" = 1"));
}

QFuture<int> WordCounts::getTotalReviewCount()
{
    // Rows never reviewed add nothing; leaving them out lets the partial
    // index of the reviewed rows answer alone.
    return count(QStringLiteral("SELECT COALESCE(SUM(") % W::reviewCount % QStringLiteral("), 0) as cnt FROM ")
                 % W::table % QStringLiteral(" WHERE ") % W::reviewCount % QStringLiteral(" <> 0"));
}

QFuture<int> WordCounts::getTodayLearnedCount()
{
    // Today's local day as a span of stored seconds, so the count follows the
    // learner's calendar rather than the UTC date.
    const QDate today = Clock::current().today();
    // The span is half-open, [start of today, start of tomorrow). Taking tomorrow's startOfDay
    // rather than adding 86400 keeps a 23- or 25-hour daylight-saving day exact. last_reviewed_at
    // is compared as seconds.
    const qint64 from = today.startOfDay().toSecsSinceEpoch();
    const qint64 until = today.addDays(1).startOfDay().toSecsSinceEpoch();
    return count(countWords % QStringLiteral(" WHERE ") % W::isRemembered % QStringLiteral(" = 1 AND ")
                     % W::lastReviewedAt % QStringLiteral(" >= ? AND ") % W::lastReviewedAt % QStringLiteral(" < ?"),
                 {from, until});
}

QFuture<BookWordCounts> WordCounts::getBookWordCounts()
{
    return inDatabase([](SqlConnection &db) {
        BookWordCounts counts;
        for (const Row &row : db.query(QStringLiteral("SELECT ") % W::bookId % QStringLiteral(", COUNT(*) as cnt FROM ")
                                       % W::table % QStringLiteral(" GROUP BY ") % W::bookId)) {
            // Rows with a NULL book id form their own group. Skipping that group keeps byBook to
            // real keys, while counts.all below still includes those rows.
            const QVariant book = row.value(W::bookId);
            if (book.isValid() && !book.isNull())
                counts.byBook.insert(book.toString(), countValue(row.value(QStringLiteral("cnt"))));
        }
        // The progress flags have no index: one pass over the table counts all three.
        const auto countIf = [](const QString &condition) -> QString {
            return QStringLiteral("SUM(CASE WHEN ") % condition % QStringLiteral(" THEN 1 ELSE 0 END)");
        };
        // The remembered condition excludes mastered rows, so a row with both flags at 1 adds to
        // mastered only. On an empty table each SUM is NULL, which countValue reads as 0.
        const Rows totals = db.query(
            QStringLiteral("SELECT COUNT(*) as cnt, ") % countIf(W::isInWordbook % QStringLiteral(" = 1"))
            % QStringLiteral(" as in_word_book, ")
            % countIf(W::isRemembered % QStringLiteral(" = 1 AND ") % W::isMastered % QStringLiteral(" = 0"))
            % QStringLiteral(" as remembered, ") % countIf(W::isMastered % QStringLiteral(" = 1"))
            % QStringLiteral(" as mastered FROM ") % W::table);
        // An aggregate without GROUP BY yields one row even on an empty table. If no row came back
        // anyway, every total stays 0.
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
