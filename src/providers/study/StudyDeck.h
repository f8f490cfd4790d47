#pragma once

#include "models/Word.h"

#include <QList>
#include <QString>

#include <optional>

// The words the study page steps through: every loaded word of the book minus
// the mastered ones, in shuffled or alphabetical order, handed out in chunks of
// 500, or the results of a search while one is shown. It keeps the words as
// they were loaded; marking a word elsewhere does not change them here.
class StudyDeck
{
public:
    static constexpr int chunkSize = 500;
    enum class SortMode { shuffled, alphabetical };

    SortMode sortMode() const { return m_sortMode; }
    void setSortMode(SortMode mode) { m_sortMode = mode; }
    void toggleSortMode();

    // Takes a fresh load: drops the mastered words, orders the rest, shows the
    // first chunk and clears the search. The position stays unless it is past
    // the first chunk's end.
    // After showSample, the load completes the sample instead: the search,
    // the shown words and the card stay. In shuffled order the sampled words
    // stay in front in the order they were shown and the rest is shuffled
    // behind them; in alphabetical order the list is the one a plain load
    // gives, and the card moves only if the sample was not its first chunk.
    void load(QList<Word> loaded);

    // Lists at least this long show a sample while the whole list loads;
    // shorter ones come about as fast as their sample.
    static constexpr int sampleThreshold = 3 * chunkSize;
    // Shows the sampled words (at most a chunk: drawn at random, or the
    // first in alphabetical order) as a load does, with `total` as the count
    // until the whole list comes through load().
    void showSample(QList<Word> sample, int total);
    bool showsSample() const { return m_sampleTotal.has_value(); }
    // Takes the sample as the whole list (its load failed or was dropped).
    void endSample() { m_sampleTotal.reset(); }

    // Moves the card; nothing happens while no word is shown. Stepping past the
    // last shown word loads the next chunk, or starts over (always so while a
    // search is shown). Stepping back from the first goes to the last shown word.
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
    // The loaded words whose text or definition contains `query`, ignoring case,
    // in list order; what a search shows when the store could not answer.
    QList<Word> localMatches(const QString &query) const;

    const QList<Word> &allWords() const { return m_all; }
    const QList<Word> &shownWords() const { return m_words; }
    bool isEmpty() const { return m_words.isEmpty(); }
    int index() const { return m_index; }
    // N of "N / M": the position counted from 1.
    int position() const { return m_index + 1; }
    // M of "N / M": every loaded word, also while search results are shown.
    int total() const { return m_sampleTotal.value_or(static_cast<int>(m_all.size())); }
    std::optional<Word> currentWord() const { return m_current; }

private:
    void order();
    void order(QList<Word> &words) const;
    void completeSample(QList<Word> loaded);
    void showFirstChunk();
    void pickCurrent();

    SortMode m_sortMode = SortMode::shuffled;
    QList<Word> m_all;
    QList<Word> m_words;
    int m_index = 0;
    std::optional<Word> m_current;
    QString m_query;
    std::optional<int> m_sampleTotal;
};
