#pragma once

#include "models/Word.h"
#include "providers/loopquiz/LoopSource.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <optional>

class ReviewProvider;
class WordProvider;

namespace LoopWords {
// Whether the current book stands for every word (unset, empty or "all").
bool meansEveryWord(const std::optional<QString> &currentBook);
// The ids of one source's words, read afresh: the due review words, a
// pseudo-book, or the current book (every word when it stands for all of
// them). A pass holds a list as ids, since it may hold every word, and reads
// the cards of the words it is about to show through cards().
QFuture<QList<qint64>> fetchIds(LoopSource source, WordProvider &words, ReviewProvider &reviews);
// The cards of these words, in the order of `ids` (ids without a row left
// out), without their detail: the quiz shows the word, its phonetic, parts of
// speech and definition only.
QFuture<QList<Word>> cards(const QList<qint64> &ids, WordProvider &words);
} // namespace LoopWords
