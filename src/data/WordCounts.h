#pragma once

#include <QFuture>
#include <QHash>
#include <QString>
#include <QStringList>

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

// The imported books and the counts of table word, each read with COUNT or
// SUM queries in one job on the main database's worker, so no word row is
// loaded. Today is the local calendar day of Clock::current().
class WordCounts
{
public:
    WordCounts() = delete;

    // Keys of the imported books, in the order they were written.
    static QFuture<QStringList> getAvailableBooks();
    static QFuture<int> getWordCount();
    static QFuture<int> getWordCountByBook(const QString &bookId);
    // Remembered words, mastered ones included.
    static QFuture<int> getLearnedCount();
    static QFuture<int> getMasteredCount();
    static QFuture<int> getTotalReviewCount();
    // Remembered words whose last review falls on today's local date.
    static QFuture<int> getTodayLearnedCount();
    // The selector's counts (one GROUP BY for the books).
    static QFuture<BookWordCounts> getBookWordCounts();
};
