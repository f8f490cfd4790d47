#pragma once

#include "models/Slang.h"
#include "models/Word.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QRandomGenerator;
class SlangSource;
class StepScheduler;
class WordProvider;

// The setup half of the bedtime mode: the word sources and the slang
// selection the learner picks, and the two item lists they give.
//
// Loads overlap freely: each list has a generation number, and a load only
// applies when no newer load of the same list has started since. Reads of the
// shared slang state holder run one job at a time (select, read, next), and
// rows are kept only when they belong to the episode asked for, so a show
// chosen meanwhile never mixes its rows in. A failed load keeps the previous
// list and prints a console line.
class SleepLibrary : public QObject
{
    Q_OBJECT
public:
    struct WordSource
    {
        std::function<QFuture<QStringList>()> availableBooks;
        std::function<QFuture<QList<Word>>(const QString &key)> wordsOf;
        // When set, the lists of several keys at once, in the keys' order, as
        // id, word and definition (one light read instead of one per key);
        // wordsOf is then not used.
        std::function<QFuture<QList<QList<WordText>>>(const QStringList &keys)> listsOf;

        // The word lists of `provider`, by source key.
        static WordSource fromProvider(WordProvider &provider);
    };

    // `random` shuffles the lists; `scheduler` runs the pause between episode reads.
    SleepLibrary(WordSource words, SlangSource &slang, StepScheduler &scheduler, QRandomGenerator &random,
                 QObject *parent = nullptr);
    ~SleepLibrary() override;

    const QStringList &books() const { return m_books; }
    const QStringList &selectedBooks() const { return m_selectedBooks; }
    // Only what the setup's preview and the reading use of each word.
    const QList<WordText> &words() const { return m_words; }
    const QStringList &shows() const { return m_shows; }
    const std::optional<QString> &selectedShow() const { return m_selectedShow; }
    const QList<int> &seasons() const { return m_seasons; }
    std::optional<int> selectedSeason() const { return m_selectedSeason; }
    const QList<int> &episodes() const { return m_episodes; }
    const QList<int> &selectedEpisodes() const { return m_selectedEpisodes; }
    const QList<Slang> &slangs() const { return m_slangs; }
    bool allBooksSelected() const { return m_selectedBooks.size() == m_books.size(); }
    bool allEpisodesSelected() const { return m_selectedEpisodes.size() == m_episodes.size(); }

    // The loads; each runs on without being waited for.
    void loadBooks();
    void loadWords();
    void loadShows();
    void loadSlangs();
    void loadEpisodes();
    void loadFilteredSlangs();

    // The learner's choices; each redraws and starts the load it needs.
    void toggleBook(const QString &key);
    void toggleAllBooks();
    void chooseShow(const QString &show);
    void chooseSeason(int season);
    void toggleEpisode(int episode);
    void toggleAllEpisodes();

    // Both lists in a new random order.
    void reshuffle();

signals:
    void changed();

private:
    using Done = std::function<void()>;
    using Job = std::function<void(const Done &done)>;

    // Runs `job` once the slang jobs before it have called their done.
    void enqueueSlang(Job job);
    void runNextSlangJob();
    // Calls `next(ok)` once `future` has finished.
    void await(const QFuture<void> &future, const char *what, std::function<void(bool ok)> next);
    // Puts the shared holder on `show` and `season`, selecting only what differs.
    void align(const QString &show, int season, std::function<void(bool ok)> next);
    void loadEpisodesThen(Done then);
    struct WordsRead;
    void readWords(const std::shared_ptr<WordsRead> &read, qsizetype index);
    // Adds the words of one key to `read`, each id once.
    static void keepNew(WordsRead &read, const QList<Word> &words);
    void finishWords(WordsRead &read);
    struct RowsRead;
    void readRows(const std::shared_ptr<RowsRead> &read, qsizetype index, const Done &done);
    template <typename T> void shuffle(QList<T> &list);

    WordSource m_wordSource;
    SlangSource &m_slang;
    StepScheduler &m_scheduler;
    QRandomGenerator &m_random;

    QStringList m_books;
    QStringList m_selectedBooks;
    QList<WordText> m_words;
    QStringList m_shows;
    std::optional<QString> m_selectedShow;
    QList<int> m_seasons;
    std::optional<int> m_selectedSeason;
    QList<int> m_episodes;
    QList<int> m_selectedEpisodes;
    QList<Slang> m_slangs;

    // Newest load of each list.
    quint64 m_booksGen = 0;
    quint64 m_wordsGen = 0;
    quint64 m_showsGen = 0;
    quint64 m_seasonsGen = 0;
    quint64 m_episodesGen = 0;
    quint64 m_slangsGen = 0;

    QList<Job> m_slangJobs;
    bool m_slangBusy = false;
};
