/*
 * Turns a loop-quiz source into the word ids of one pass, and reads the cards for a slice of those
 * ids on demand. fetchIds chooses between the due-review queue, a pseudo-book key and the current
 * book, and cards() fetches the rows by id.
 */
#include "providers/loopquiz/LoopWords.h"

#include "providers/ReviewProvider.h"
#include "providers/WordProvider.h"

namespace LoopWords {

bool meansEveryWord(const std::optional<QString> &currentBook)
{
    return !currentBook || currentBook->isEmpty() || *currentBook == QStringLiteral("all");
}

QFuture<QList<qint64>> fetchIds(LoopSource source, WordProvider &words, ReviewProvider &reviews)
{
    switch (source) {
    case LoopSource::review:
        // Few words: the cards come along and are read again by id.
        return reviews.fetchDueWords().then([](const QList<Word> &due) {
            QList<qint64> ids;
            ids.reserve(due.size());
            for (const Word &word : due) {
                // A due word with no id is dropped, since it could never be read again by id.
                if (word.id)
                    ids.append(*word.id);
            }
            return ids;
        });
    case LoopSource::wordBook:
    case LoopSource::remembered:
    case LoopSource::mastered:
        // bookKey has a value for each of these three sources, so the empty fallback is never
        // taken here.
        return words.getWordIdsByBook(LoopSources::bookKey(source).value_or(QString()));
    case LoopSource::currentBook:
        break;
    }
    const std::optional<QString> book = words.currentBook();
    // The empty key is every word.
    return words.getWordIdsByBook(meansEveryWord(book) ? QString() : *book);
}

QFuture<QList<Word>> cards(const QList<qint64> &ids, WordProvider &words)
{
    return words.getCardsByIds(ids);
}

} // namespace LoopWords
