/*
 * Gathers what sleep mode plays: a shuffled word list from the chosen books, and shuffled slang
 * rows from the chosen episodes of one show season. Words are read either by one batched listsOf
 * call or, without it, by a chain of per-book wordsOf calls, deduplicated by word id. Slang work
 * runs through a serial job queue because the SlangSource holds one selected show, season and
 * episode at a time, and each job must call its Done to start the next. Every load takes a fresh
 * generation number and stops once a newer one has begun, so only the latest selection's results
 * land.
 */
#include "providers/sleepmode/SleepLibrary.h"

#include "providers/SlangSource.h"
#include "providers/WordProvider.h"
#include "utils/FutureWatch.h"
#include "utils/StepScheduler.h"

#include <QDebug>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <utility>

namespace {

// The pseudo-sources offered before the stored books, in this order.
const QStringList kLeadingSources{QStringLiteral("__new_words__"), QStringLiteral("__mastered__"),
                                  QStringLiteral("__review__")};

// The holder's rows need a moment to settle after each episode is selected.
constexpr int kEpisodeSettleMs = 30;

// Removes `value` unless it is the only one left; adds it at the end when absent.
template <typename T> void toggleKeepingOne(QList<T> &selection, const T &value)
{
    // With the selection [a], toggling a leaves [a]; toggling b gives [a, b].
    if (selection.contains(value)) {
        if (selection.size() > 1)
            selection.removeAll(value);
    } else {
        selection.append(value);
    }
}

// Select-all: with everything selected only the first stays; otherwise the rest join in list order.
template <typename T> void toggleAll(QList<T> &selection, const QList<T> &all)
{
    // An equal size is taken to mean all are selected: with all [1, 2, 3], the selection [2, 1, 3]
    // becomes [1], and [2] becomes [2, 1, 3].
    if (selection.size() == all.size()) {
        selection.clear();
        if (!all.isEmpty())
            selection.append(all.first());
        return;
    }
    for (const T &value : all) {
        if (!selection.contains(value))
            selection.append(value);
    }
}

} // namespace

// State shared by the steps of one word read: its generation, the book keys captured at its start,
// and the words kept so far with the ids already seen.
struct SleepLibrary::WordsRead
{
    quint64 gen = 0;
    QStringList keys;
    QList<WordText> kept;
    QSet<qint64> seen;
};

// State of one slang read: its generation, the show and season captured at its start, the episodes
// to visit in order, and the rows gathered so far.
struct SleepLibrary::RowsRead
{
    quint64 gen = 0;
    QString show;
    int season = 0;
    QList<int> episodes;
    QList<Slang> rows;
};

SleepLibrary::WordSource SleepLibrary::WordSource::fromProvider(WordProvider &provider)
{
    WordSource source;
    // The lambdas capture the provider by reference, so it must outlive this source and every
    // library holding it.
    source.availableBooks = [&provider] { return provider.getAvailableBooks(); };
    source.wordsOf = [&provider](const QString &key) {
        // The three pseudo-keys read the learner's word book, the mastered list and the review
        // list; any other key is a stored book.
        if (key == QLatin1String("__new_words__"))
            return provider.getWordBookWords(WordColumns::Text);
        if (key == QLatin1String("__mastered__"))
            return provider.getMasteredWords(WordColumns::Text);
        if (key == QLatin1String("__review__"))
            return provider.getReviewWords(WordColumns::Text);
        return provider.getWordsByBook(key, false, WordColumns::Text);
    };
    source.listsOf = [&provider](const QStringList &keys) {
        QStringList providerKeys;
        providerKeys.reserve(keys.size());
        // The learner's own word book is the holder's "wordbook" list.
        for (const QString &key : keys)
            providerKeys.append(key == QLatin1String("__new_words__") ? WordProvider::wordBookKey : key);
        return provider.getWordTextsOf(providerKeys);
    };
    return source;
}

SleepLibrary::SleepLibrary(WordSource words, SlangSource &slang, StepScheduler &scheduler, QRandomGenerator &random,
                           QObject *parent)
    : QObject(parent)
    , m_wordSource(std::move(words))
    , m_slang(slang)
    , m_scheduler(scheduler)
    , m_random(random)
{
}

SleepLibrary::~SleepLibrary() = default;

template <typename T> void SleepLibrary::shuffle(QList<T> &list)
{
    // Uses the injected generator, so a seeded generator gives repeatable orders.
    std::shuffle(list.begin(), list.end(), m_random);
}

void SleepLibrary::reshuffle()
{
    shuffle(m_words);
    shuffle(m_slangs);
    emit changed();
}

// ----- words -----

void SleepLibrary::loadBooks()
{
    // A newer loadBooks call makes this callback return without touching the lists.
    const quint64 gen = ++m_booksGen;
    whenFinished(m_wordSource.availableBooks(), this, [this, gen](QFuture<QStringList> done) {
        if (gen != m_booksGen)
            return;
        if (const auto failure = futureFailure(done)) {
            qWarning().noquote() << "sleep mode: the word sources could not be read:" << failureText(failure);
            return;
        }
        // The pseudo-sources always lead, and books the provider repeats are added only once.
        QStringList books = kLeadingSources;
        for (const QString &key : done.result()) {
            // "__new_words__" already reads the learner's word book; a second
            // chip of the same name and words would only confuse.
            if (key == WordProvider::wordBookKey)
                continue;
            if (!books.contains(key))
                books.append(key);
        }
        m_books = books;
        // Selections whose book is gone are dropped; if none remain, the first entry,
        // "__new_words__", is selected so the selection is never empty.
        m_selectedBooks.removeIf([&books](const QString &key) { return !books.contains(key); });
        if (m_selectedBooks.isEmpty() && !m_books.isEmpty())
            m_selectedBooks.append(m_books.first());
        emit changed();
        // Words are reloaded because the selection may have changed.
        loadWords();
    });
}

void SleepLibrary::loadWords()
{
    auto read = std::make_shared<WordsRead>();
    // The keys are captured now, so a later toggle cannot change the books of a read already
    // running.
    read->gen = ++m_wordsGen;
    read->keys = m_selectedBooks;
    // Without a batch reader the books are read one after another through readWords.
    if (!m_wordSource.listsOf) {
        readWords(read, 0);
        return;
    }
    whenFinished(m_wordSource.listsOf(read->keys), this, [this, read](QFuture<QList<QList<WordText>>> done) {
        if (read->gen != m_wordsGen)
            return;
        if (const auto failure = futureFailure(done)) {
            qWarning().noquote() << "sleep mode: the words of" << read->keys.join(QStringLiteral(", "))
                                 << "could not be read:" << failureText(failure);
            // On failure m_words keeps its previous content and no changed is emitted.
            return;
        }
        // The first occurrence of an id wins: a word in two books is kept once, from the earlier
        // list.
        const QList<QList<WordText>> lists = done.takeResult();
        qsizetype total = 0;
        for (const QList<WordText> &words : lists)
            total += words.size();
        read->kept.reserve(total);
        read->seen.reserve(total);
        for (const QList<WordText> &words : lists) {
            for (const WordText &word : words) {
                if (!read->seen.contains(word.id)) {
                    read->seen.insert(word.id);
                    read->kept.append(word);
                }
            }
        }
        finishWords(*read);
    });
}

void SleepLibrary::keepNew(WordsRead &read, const QList<Word> &words)
{
    for (const Word &word : words) {
        // Words without an id are skipped because they cannot be deduplicated.
        if (!word.id || read.seen.contains(*word.id))
            continue;
        read.seen.insert(*word.id);
        read.kept.append({*word.id, word.word, word.definition});
    }
}

void SleepLibrary::finishWords(WordsRead &read)
{
    // Shuffled once at the end, so the played order does not follow book order.
    shuffle(read.kept);
    m_words = std::move(read.kept);
    emit changed();
}

void SleepLibrary::readWords(const std::shared_ptr<WordsRead> &read, qsizetype index)
{
    if (read->gen != m_wordsGen)
        return;
    // Reached after the last key; an empty key list finishes at once with no words.
    if (index == read->keys.size()) {
        finishWords(*read);
        return;
    }
    const QString key = read->keys.at(index);
    whenFinished(m_wordSource.wordsOf(key), this, [this, read, index, key](QFuture<QList<Word>> done) {
        if (read->gen != m_wordsGen)
            return;
        if (const auto failure = futureFailure(done)) {
            qWarning().noquote() << "sleep mode: the words of" << key << "could not be read:" << failureText(failure);
            // A failed book stops the chain, leaving m_words unchanged.
            return;
        }
        const QList<Word> words = done.result();
        read->kept.reserve(read->kept.size() + words.size());
        keepNew(*read, words);
        // Each book's read starts only after the previous one has finished.
        readWords(read, index + 1);
    });
}

void SleepLibrary::toggleBook(const QString &key)
{
    toggleKeepingOne(m_selectedBooks, key);
    emit changed();
    loadWords();
}

void SleepLibrary::toggleAllBooks()
{
    toggleAll(m_selectedBooks, m_books);
    emit changed();
    loadWords();
}

// ----- slang -----

void SleepLibrary::enqueueSlang(Job job)
{
    // Jobs run one at a time, in the order they were queued.
    m_slangJobs.append(std::move(job));
    // When a job is running, its Done continues the chain later.
    if (!m_slangBusy)
        runNextSlangJob();
}

void SleepLibrary::runNextSlangJob()
{
    if (m_slangJobs.isEmpty()) {
        m_slangBusy = false;
        return;
    }
    m_slangBusy = true;
    const Job job = m_slangJobs.takeFirst();
    // The job receives a callback that runs the next job; a job that never calls it leaves
    // m_slangBusy set and the queue stalled.
    job([this] { runNextSlangJob(); });
}

void SleepLibrary::await(const QFuture<void> &future, const char *what, std::function<void(bool ok)> next)
{
    // Failures are logged and turned into ok = false, so callers branch without reading the
    // future.
    whenFinished(future, this, [what, next = std::move(next)](QFuture<void> done) {
        const auto failure = futureFailure(done);
        if (failure)
            qWarning().noquote() << "sleep mode:" << what << "failed:" << failureText(failure);
        next(!failure);
    });
}

void SleepLibrary::align(const QString &show, int season, std::function<void(bool ok)> next)
{
    // selectSeason is skipped when the source already holds the season.
    const auto toSeason = [this, season, next] {
        if (m_slang.selectedSeason() == season) {
            next(true);
            return;
        }
        await(m_slang.selectSeason(season), "selecting the season", next);
    };
    // A show already selected is not selected again; a show change is always followed by the
    // season step.
    if (m_slang.selectedShow() == show) {
        toSeason();
        return;
    }
    await(m_slang.selectShow(show), "selecting the show", [toSeason, next](bool ok) {
        if (ok)
            toSeason();
        else
            next(false);
    });
}

void SleepLibrary::loadShows()
{
    const quint64 gen = ++m_showsGen;
    enqueueSlang([this, gen](const Done &done) {
        // A newer loadShows queued after this one makes the job end at once.
        if (gen != m_showsGen) {
            done();
            return;
        }
        await(m_slang.initialize(), "loading the slang library", [this, gen, done](bool ok) {
            // When initialising fails, the show list and the selection are left as they were.
            if (gen != m_showsGen || !ok) {
                done();
                return;
            }
            m_shows = m_slang.showNames();
            // A chosen show survives reloads; only a load without one picks the first show.
            if (!m_selectedShow && !m_shows.isEmpty())
                m_selectedShow = m_shows.first();
            emit changed();
            done();
            loadSlangs();
        });
    });
}

void SleepLibrary::loadSlangs()
{
    if (!m_selectedShow)
        return;
    const QString show = *m_selectedShow;
    const quint64 gen = ++m_seasonsGen;
    enqueueSlang([this, gen, show](const Done &done) {
        if (gen != m_seasonsGen) {
            done();
            return;
        }
        // The initialise result is ignored here; the show is selected either way.
        await(m_slang.initialize(), "loading the slang library", [this, gen, show, done](bool) {
            if (gen != m_seasonsGen) {
                done();
                return;
            }
            await(m_slang.selectShow(show), "selecting the show", [this, gen, show, done](bool ok) {
                // Also ends when the user picked another show while the source was busy.
                if (gen != m_seasonsGen || m_selectedShow != show) {
                    done();
                    return;
                }
                if (ok)
                    m_seasons = m_slang.seasonNumbers();
                // Keeps the season if it is still offered, else takes the first or none; after a
                // failed show select the old season list is checked.
                if (!m_selectedSeason || !m_seasons.contains(*m_selectedSeason))
                    m_selectedSeason = m_seasons.isEmpty() ? std::nullopt : std::optional<int>(m_seasons.first());
                emit changed();
                done();
                // done hands the queue on first, so the episodes job joins the end of the queue
                // behind any job already waiting.
                loadEpisodesThen([this] { loadFilteredSlangs(); });
            });
        });
    });
}

void SleepLibrary::loadEpisodes()
{
    loadEpisodesThen([] {});
}

void SleepLibrary::loadEpisodesThen(Done then)
{
    // Raised even on the early return, so a pending episodes job for the old selection is dropped.
    const quint64 gen = ++m_episodesGen;
    if (!m_selectedShow || !m_selectedSeason) {
        // Without a season there is nothing to pick from.
        m_episodes.clear();
        m_selectedEpisodes.clear();
        emit changed();
        then();
        return;
    }
    const QString show = *m_selectedShow;
    const int season = *m_selectedSeason;
    enqueueSlang([this, gen, show, season, then = std::move(then)](const Done &done) {
        if (gen != m_episodesGen) {
            done();
            return;
        }
        const auto read = [this, gen, show, season, then, done](bool ok) {
            // Drops the result if the show or season changed in the meantime.
            if (gen != m_episodesGen || m_selectedShow != show || m_selectedSeason != season) {
                done();
                return;
            }
            if (ok)
                m_episodes = m_slang.episodeNumbers();
            const QList<int> episodes = m_episodes;
            // Selected episodes still offered are kept; with none left, the first episode is
            // selected.
            m_selectedEpisodes.removeIf([&episodes](int episode) { return !episodes.contains(episode); });
            if (m_selectedEpisodes.isEmpty() && !m_episodes.isEmpty())
                m_selectedEpisodes.append(m_episodes.first());
            emit changed();
            done();
            then();
        };
        const auto selectSeason = [this, season, read] {
            await(m_slang.selectSeason(season), "selecting the season", read);
        };
        if (m_slang.selectedShow() == show) {
            selectSeason();
            return;
        }
        // A failed show select still runs read(false), which rechecks the selection against the
        // old episode list and continues with then.
        await(m_slang.selectShow(show), "selecting the show", [selectSeason, read](bool ok) {
            if (ok)
                selectSeason();
            else
                read(false);
        });
    });
}

void SleepLibrary::loadFilteredSlangs()
{
    const quint64 gen = ++m_slangsGen;
    // An incomplete selection clears the rows at once, without queueing a job.
    if (!m_selectedShow || !m_selectedSeason || m_selectedEpisodes.isEmpty()) {
        m_slangs.clear();
        emit changed();
        return;
    }
    auto read = std::make_shared<RowsRead>();
    read->gen = gen;
    read->show = *m_selectedShow;
    read->season = *m_selectedSeason;
    read->episodes = m_selectedEpisodes;
    // Every episode is read inside this one queued job, which calls done only after the last
    // episode.
    enqueueSlang([this, read](const Done &done) { readRows(read, 0, done); });
}

void SleepLibrary::readRows(const std::shared_ptr<RowsRead> &read, qsizetype index, const Done &done)
{
    if (read->gen != m_slangsGen) {
        done();
        return;
    }
    // After the last episode the rows are shuffled and replace m_slangs in one step.
    if (index == read->episodes.size()) {
        shuffle(read->rows);
        m_slangs = std::move(read->rows);
        emit changed();
        done();
        return;
    }
    const int episode = read->episodes.at(index);
    // The source is aligned before every episode; align selects only what differs from the wanted
    // show and season.
    align(read->show, read->season, [this, read, index, done, episode](bool aligned) {
        if (!aligned || read->gen != m_slangsGen) {
            done();
            return;
        }
        await(m_slang.selectEpisode(episode), "loading the episode's slang",
              [this, read, index, done, episode](bool ok) {
                  if (!ok || read->gen != m_slangsGen) {
                      done();
                      return;
                  }
                  // done is called only after this scheduled step, so the queue stays held during
                  // the settling wait.
                  m_scheduler.after(kEpisodeSettleMs, this, [this, read, index, done, episode] {
                      if (read->gen != m_slangsGen) {
                          done();
                          return;
                      }
                      // Only rows of this very episode: the holder is shared.
                      for (const Slang &slang : m_slang.currentSlangs()) {
                          if (slang.showName == read->show && slang.season == read->season && slang.episode == episode)
                              read->rows.append(slang);
                      }
                      readRows(read, index + 1, done);
                  });
              });
    });
}

void SleepLibrary::chooseShow(const QString &show)
{
    // With the episodes cleared and the season reset, loadSlangs picks the new show's first season
    // and first episode.
    m_selectedEpisodes.clear();
    m_selectedShow = show;
    m_selectedSeason.reset();
    emit changed();
    loadSlangs();
}

void SleepLibrary::chooseSeason(int season)
{
    // With the episodes cleared, loading selects the first episode of the new season.
    m_selectedEpisodes.clear();
    m_selectedSeason = season;
    emit changed();
    loadEpisodesThen([this] { loadFilteredSlangs(); });
}

void SleepLibrary::toggleEpisode(int episode)
{
    // The last selected episode cannot be toggled off, so the rows never empty this way.
    toggleKeepingOne(m_selectedEpisodes, episode);
    emit changed();
    loadFilteredSlangs();
}

void SleepLibrary::toggleAllEpisodes()
{
    // Toggling with every episode selected leaves only the first one.
    toggleAll(m_selectedEpisodes, m_episodes);
    emit changed();
    loadFilteredSlangs();
}
