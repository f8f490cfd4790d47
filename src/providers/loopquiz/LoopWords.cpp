#include "providers/loopquiz/LoopWords.h"

#include "providers/ReviewProvider.h"
#include "providers/WordProvider.h"

namespace LoopWords {

bool meansEveryWord(const std::optional<QString> &currentBook)
{
    return !currentBook || currentBook->isEmpty() || *currentBook == QStringLiteral("all");
}

QFuture<QList<Word>> fetch(LoopSource source, WordProvider &words, ReviewProvider &reviews)
{
    switch (source) {
    case LoopSource::review:
        return reviews.fetchDueWords();
    case LoopSource::wordBook:
    case LoopSource::remembered:
    case LoopSource::mastered:
        return words.getWordsByBook(LoopSources::bookKey(source).value_or(QString()), false, WordColumns::Card);
    case LoopSource::currentBook:
        break;
    }
    const std::optional<QString> book = words.currentBook();
    if (meansEveryWord(book))
        return words.getAllWords(WordColumns::Card);
    return words.getWordsByBook(*book, false, WordColumns::Card);
}

std::optional<QFuture<WordSample>> sample(LoopSource source, WordProvider &words, int limit)
{
    if (source != LoopSource::currentBook || !meansEveryWord(words.currentBook()))
        return std::nullopt;
    return words.sampleAllWords(limit);
}

} // namespace LoopWords
