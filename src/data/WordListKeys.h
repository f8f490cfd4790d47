#pragma once

#include "models/Word.h"
#include "models/WordKeys.h"

#include <QFuture>
#include <QList>
#include <QString>

// A long word list read in two steps, so a screen that steps through every
// word of the store holds a few MB instead of a card per word: first each
// word's key, then the cards of the words it is about to show. Both run as
// jobs on the main database's worker, after every job queued before them.
// Defined with the other word lists in WordLists.cpp.
namespace WordListKeys {

// The lists of WordLists: every word, a book's words not yet studied
// (without those of lower books with `dedup`), the word book, the
// remembered words not mastered, the mastered words.
enum class List { all, book, wordBook, remembered, mastered };

// The words of `list` as its WordLists read gives them (the same rows
// in the same order), each holding only id, word, definition and the
// mastered flag, `hasDetail` false. `bookId` and `dedup` are for List::book.
QFuture<QList<Word>> keys(List list, const QString &bookId = {}, bool dedup = false);

// The same words as keys() without the mastered ones, as keys in one text
// block (no `Word` per row): what the study deck keeps of a list.
QFuture<WordKeys> studyKeys(List list, const QString &bookId = {}, bool dedup = false);

// Builds the index that holds every word's key columns, so studyKeys()
// reads a few MB of index instead of every page of the word table (whose
// rows carry each word's detail). Start-up asks for it once every book is
// in: built from the whole table at once it costs a fraction of keeping it
// up through the imports. Does nothing when the index is there; a failure
// leaves a console line and the reads as they were.
QFuture<void> ensureStudyIndex();

// The rows with these ids as WordColumns::Card reads them, in the order of
// `ids`; ids without a row are left out.
QFuture<QList<Word>> cards(const QList<qint64> &ids);

} // namespace WordListKeys
