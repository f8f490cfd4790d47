#pragma once

#include "models/Word.h"
#include "models/WordKeys.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

// The words the study page steps through: every loaded word of the book minus
// the mastered ones, in shuffled or alphabetical order, handed out in chunks of
// 500, or the results of a search while one is shown.
//
// Of the whole list it keeps only each word's key (id, text, definition); the
// cards of a chunk are read from the store when the chunk is needed, so a
// store of fifty thousand words costs a few MB instead of one card each. The
// keys' texts lie end to end in one block, and a key holds its place and
// lengths there (16 bytes) rather than two strings or views per word, which
// would cost as much again in headers. The
// owner asks chunkRequest() after each change and hands the cards it reads to
// supplyChunk(): the first chunk of a fresh order, then always the chunk after
// the shown ones, so stepping on rarely has to wait. Steps taken while a
// needed chunk is still being read are kept and made when it comes.
// Cards are read when their chunk is, so they show the store as it was then.
class StudyDeck
{
public:
    static constexpr int chunkSize = 500;
    enum class SortMode { shuffled, alphabetical };

    // What the deck keeps of every word of the list: its id and where its
    // texts lie in the deck's text block (wordOf() and definitionOf() read
    // them; see WordKeys).
    using Key = WordKeys::Key;

    // Cards the deck asks for; answers to an older request are dropped.
    struct ChunkRequest
    {
        int generation = 0;
        qsizetype start = 0;
        QList<qint64> ids;
    };

    SortMode sortMode() const { return m_sortMode; }
    void setSortMode(SortMode mode) { m_sortMode = mode; }
    void toggleSortMode();

    // Takes a fresh load (the keys WordListKeys::keys reads; words without id
    // are left out): drops the mastered words, orders the rest and asks for
    // the first chunk, which then shows and clears the search. The position
    // stays unless it is past the first chunk's end.
    // After showSample, the load completes the sample instead: the search,
    // the shown words and the card stay. In shuffled order the sampled words
    // stay in front in the order they were shown and the rest is shuffled
    // behind them; in alphabetical order the list is the one a plain load
    // gives, and the card moves only if the sample was not its first chunk.
    void load(const QList<Word> &loaded);
    // The same from keys read as WordListKeys::studyKeys reads them (the
    // mastered words already left out).
    void load(WordKeys loaded);

    // Takes a fresh load of the same list after words were added to the store
    // (a background import): the words already listed keep their places, so
    // the shown words and the card stay, and the new ones join the part not
    // yet shown, in the deck's order (shuffled behind it, or merged into its
    // alphabetical order). While nothing is shown yet, or a sample or the
    // first chunk is pending, it is a plain load(). False when nothing new
    // came.
    bool extend(const QList<Word> &loaded);
    bool extend(const WordKeys &loaded);

    // extend() in steps, so that the sorting and copying of a long list runs
    // off the interface thread: extensionBase() takes what the work reads
    // (the list shared, nothing copied), extension() works out the grown list
    // on any thread, and takeExtension() swaps it in while fits() says the
    // deck has kept its list and its shown part meanwhile (else the work is
    // done again from the new base). While extendsAsLoad(), extend() is a
    // plain load() instead. An Extension is a list with the state of the
    // deck it was taken from or worked out for: the base the work reads,
    // and the grown list it gives back.
    struct Extension
    {
        QList<Key> all;
        QString text;
        SortMode sortMode = SortMode::shuffled;
        int generation = 0;
        // The keys from the front that stay where they are (shown or read ahead).
        qsizetype frozen = 0;
    };
    bool extendsAsLoad() const { return m_sampleTotal || m_firstPending != FirstChunk::none || m_all.isEmpty(); }
    Extension extensionBase() const;
    // The deck's list grown by the keys of `loaded` it does not hold yet;
    // nothing when none are new.
    static std::optional<Extension> extension(const Extension &base, const WordKeys &loaded);
    bool fits(const Extension &extension) const;
    void takeExtension(Extension extension);

    // Lists at least this long show a sample while the whole list loads;
    // shorter ones come about as fast as their sample.
    static constexpr int sampleThreshold = 3 * chunkSize;
    // Shows the sampled cards (at most a chunk: drawn at random, or the
    // first in alphabetical order) as a load does, with `total` as the count
    // until the whole list comes through load().
    void showSample(QList<Word> sample, int total);
    bool showsSample() const { return m_sampleTotal.has_value(); }
    // Takes the sample as the whole list (its load failed or was dropped).
    void endSample() { m_sampleTotal.reset(); }

    // The cards the deck wants read now, if any.
    std::optional<ChunkRequest> chunkRequest() const;
    // Takes the cards read for `request` (in its order; ids without a row
    // left out). Returns false when they were dropped as out of date.
    bool supplyChunk(const ChunkRequest &request, QList<Word> cards);
    // A fresh order waits for its first chunk; the deck shows what it showed
    // before until it comes.
    bool awaitsFirstChunk() const { return m_firstPending != FirstChunk::none; }

    // Moves the card; nothing happens while no word is shown. Stepping past the
    // last shown word shows the next chunk (waiting for it when it is still
    // being read), or starts over (always so while a search is shown).
    // Stepping back from the first goes to the last shown word.
    void next();
    void previous();
    void resetPosition();

    // Takes in the search box's text; false when nothing changed after trimming.
    // An empty text ends the search: the first chunk again, reshuffled in
    // shuffled order, from its first word.
    bool setQuery(const QString &text);
    QString query() const { return m_query; }
    // Shows the results of a search for the current query.
    void showResults(const QList<Word> &results);
    // The listed words whose text or definition contains `query`, ignoring
    // case, in list order, as words holding only their key; what a search
    // shows when the store could not answer.
    QList<Word> localMatches(const QString &query) const;

    const QList<Key> &keys() const { return m_all; }
    // The texts of one of keys(), valid until the deck next changes its list.
    QStringView wordOf(const Key &key) const;
    QStringView definitionOf(const Key &key) const;
    const QList<Word> &shownWords() const { return m_words; }
    bool isEmpty() const { return m_words.isEmpty(); }
    int index() const { return m_index; }
    // N of "N / M": the position counted from 1.
    int position() const { return m_index + 1; }
    // M of "N / M": the count of what the card steps through: every loaded
    // word of the book, or the search results while they are shown.
    int total() const
    {
        return m_showsResults ? static_cast<int>(m_words.size())
                              : m_sampleTotal.value_or(static_cast<int>(m_all.size()));
    }
    // The search results are shown (until the book's words come back).
    bool showsResults() const { return m_showsResults; }
    std::optional<Word> currentWord() const { return m_current; }

private:
    // Why the first chunk of the current order is awaited.
    enum class FirstChunk { none, load, clearedSearch, completedSample };

    // The keys of `words` (mastered words and words without id left out).
    static WordKeys keysOf(const QList<Word> &words);
    void order(QList<Key> &keys) const;
    static void order(QList<Key> &keys, const QString &text, SortMode mode);
    // The places of `keys` in the deck's order: shuffled, or by lower-cased text.
    std::vector<qsizetype> orderedPositions(const QList<Key> &keys) const;
    static std::vector<qsizetype> orderedPositions(const QList<Key> &keys, const QString &text, SortMode mode);
    // How many keys from the front extend() leaves in place.
    qsizetype frozenCount() const;
    void completeSample(QList<Key> loaded, QString block);
    void awaitFirstChunk(FirstChunk why);
    void takeFirstChunk(FirstChunk why, qsizetype idCount, QList<Word> cards);
    bool appendNextChunk();
    void pickCurrent();

    SortMode m_sortMode = SortMode::shuffled;
    QList<Key> m_all;
    // The texts the keys of m_all point into.
    QString m_text;
    QList<Word> m_words;
    // How many keys from the front of m_all the shown chunks cover (cards of
    // deleted rows are missing from m_words).
    qsizetype m_listed = 0;
    // The cards of the chunk after the shown ones, once read.
    std::optional<QList<Word>> m_next;
    // How many keys m_next covers.
    qsizetype m_nextCount = 0;
    int m_generation = 0;
    FirstChunk m_firstPending = FirstChunk::none;
    // Steps forward taken while the next chunk was still being read.
    int m_pendingSteps = 0;
    int m_index = 0;
    std::optional<Word> m_current;
    QString m_query;
    // m_words holds search results rather than chunks of m_all.
    bool m_showsResults = false;
    std::optional<int> m_sampleTotal;
};
