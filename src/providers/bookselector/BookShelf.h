#pragma once

#include "providers/bookselector/BookCatalogue.h"

#include <QFuture>
#include <QStringList>

class QObject;
class WordProvider;

// What the book selector shows when it opens.
struct BookShelfSnapshot
{
    QList<BookCategory> categories;
    // As WordProvider::getAvailableBooks gave them.
    QStringList availableBooks;
};

// The book selector's reads and its on-demand import, without widgets.
// Continuations run on `context`'s thread and are dropped when it goes.
namespace BookShelf {
// The available books, then the counts (count queries only, never the word
// rows) and the saved long sentences. Fails with the first failed read.
QFuture<BookShelfSnapshot> load(WordProvider &words, QObject *context);

// Imports the shipped book `key` into the main database. Fails with a text
// for the learner when the database cannot be opened, the import fails, or
// the importer reports the book among its failures (an empty book must not
// be chosen as if it were imported).
QFuture<void> importBook(const QString &key, QObject *context);
} // namespace BookShelf
