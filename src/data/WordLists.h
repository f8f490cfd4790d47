#pragma once

#include "models/Word.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <optional>

// Reads of table word as the screens list them: a book's words still to
// study, the word book, the remembered and mastered words, every word,
// samples of a long list, light texts for random draws, and single words.
// Every read runs as one job on the main database's worker and returns a
// future; failures (database errors, unreadable rows) come out of the future.
// Nothing is cached: each call reads the file as it is now.
class WordLists
{
public:
    WordLists() = delete;

    // ----- word lists (each ordered by word text, binary collation) -----

    // Words of `bookId` that are neither in the word book, remembered nor
    // mastered. With `dedup`, a book on the level ladder also leaves out every
    // word (compared without case) that a lower book holds.
    // Every list reads whole rows unless asked for WordColumns::Card or Text.
    static QFuture<QList<Word>> getWordsByBook(const QString &bookId, bool dedup = false,
                                               WordColumns columns = WordColumns::All);
    static QFuture<QList<Word>> getMasteredWords(WordColumns columns = WordColumns::All);
    // Remembered and not mastered.
    static QFuture<QList<Word>> getRememberedWords(WordColumns columns = WordColumns::All);
    static QFuture<QList<Word>> getWordBookWords(WordColumns columns = WordColumns::All);
    static QFuture<QList<Word>> getAllWords(WordColumns columns = WordColumns::All);
    // How many words are not mastered, and up to `limit` of them as cards:
    // drawn at random, or the first by lower-cased text. A long list can show
    // its first words from this while the whole list is still being read.
    static QFuture<WordSample> sampleUnmasteredWords(int limit, bool alphabetical);
    // The same over every word, mastered ones too, drawn at random.
    static QFuture<WordSample> sampleAllWords(int limit);

    // ----- several lists read as texts at once -----
    // One list of getWordTextsOfLists: the words getWordsByBook(bookId)
    // (without dedup), getWordBookWords, getRememberedWords, getMasteredWords
    // or getAllWords would give.
    struct WordListSpec
    {
        enum class Kind { Book, WordBook, Remembered, Mastered, All };
        Kind kind = Kind::All;
        QString bookId;
    };
    // The id, word and definition of each list's words, in the lists' order,
    // each ordered by word, all from one pass over the table (a list read on
    // its own scans the whole table too). Light values, not Words: a long list
    // built as Words costs most of its time in building and moving them.
    static QFuture<QList<QList<WordText>>> getWordTextsOfLists(const QList<WordListSpec> &lists);

    // ----- light reads for random draws -----
    // Every word id in id order, nothing else, so a draw over the whole store
    // holds a few hundred KB instead of every row.
    static QFuture<QList<qint64>> getAllWordIds();
    // id, word and definition of the rows with these ids, in id order, with
    // no progress and no detail (`hasDetail` false); ids without a row are
    // left out.
    static QFuture<QList<Word>> getWordTexts(const QList<qint64> &ids);

    // ----- single words -----

    static QFuture<std::optional<Word>> getWordById(qint64 id);
    // Case-insensitive (ASCII) across all books; the lowest id wins.
    static QFuture<std::optional<Word>> getWordByText(const QString &text);
};
