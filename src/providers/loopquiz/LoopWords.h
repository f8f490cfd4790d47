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
// The words of one source, read afresh: the due review words, a pseudo-book,
// or the current book (every word when it stands for all of them). The book
// lists come without their detail: the quiz shows the word, its phonetic,
// parts of speech and definition only, and a list may hold every word.
QFuture<QList<Word>> fetch(LoopSource source, WordProvider &words, ReviewProvider &reviews);
// For a source that stands for every word, a random sample of them as cards
// and their count, answered long before fetch() reads the whole store; none
// for the other sources, whose lists are short.
std::optional<QFuture<WordSample>> sample(LoopSource source, WordProvider &words, int limit);
} // namespace LoopWords
