#pragma once

#include "models/StudyPlan.h"

#include <QFuture>
#include <QString>
#include <QStringList>

#include <optional>

// What adding the unknown words to the word book did.
struct UnknownWordsAdded
{
    int added = 0;
    qsizetype total = 0;
    // The database failure that stopped the run part-way; words before it stay added.
    std::optional<QString> error;
};

// The test page's writes to the word store and the preferences. Each run
// belongs to the application, not to the page that asked: once started it
// goes to its end and its writes happen even when the page is closed
// meanwhile. The futures finish on the UI thread; the page reads them only
// while it is still open.
namespace VocabTestActions {

// True when `bookId` has words in the store, importing the shipped book
// first when it has none. A failed open or import gives false.
QFuture<bool> ensureBookImported(const QString &bookId);
// Makes sure the book is there and stores it as the last chosen book;
// false, with nothing stored, when it could not be imported.
QFuture<bool> applyBook(const QString &bookId);
// Saves `plan` and its book as the last chosen book whether or not the book
// could be imported; gives whether it could.
QFuture<bool> applyPlan(const StudyPlan &plan);
// Puts the first stored word of each text (any book, case ignored) into the
// word book, one after the other; texts not in the store are skipped.
QFuture<UnknownWordsAdded> addUnknownWords(const QStringList &words);

} // namespace VocabTestActions
