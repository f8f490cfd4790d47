/*
 * Connects the word-study screens to the word repository. List queries are passed through, with
 * the pseudo-book keys mapped to their own queries. A progress change runs one repository
 * operation on the word's id and then updates the in-memory counters, the loaded word book,
 * today's records, the achievement check and the sync trigger. Multi-step work is chained with
 * thenStep on a started promise that only the last step finishes, and callers wait on that
 * promise's future. searchWord numbers each call so that only the newest one publishes its
 * results.
 */
#include "providers/WordProvider.h"

#include "core/Preferences.h"
#include "data/DailyRecords.h"
#include "data/WordCounts.h"
#include "data/WordListKeys.h"
#include "data/WordLists.h"
#include "data/WordProgress.h"
#include "data/WordSearch.h"
#include "providers/ProgressSaves.h"
#include "services/AchievementService.h"
#include "services/SyncService.h"
#include "utils/FutureWatch.h"

#include <QDebug>
#include <QPromise>

#include <utility>

namespace {

using VoidPromise = std::shared_ptr<QPromise<void>>;

// Shared so every continuation lambda can hold the same promise; started at once so its future
// reads as running until a step calls finish().
VoidPromise newStartedPromise()
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    return promise;
}

// Every progress operation is keyed on the id, so a copy without one gets a failed future before
// any repository call is made.
QFuture<void> refuseWordWithoutId(const Word &word)
{
    return failedFuture(QStringLiteral("word \"%1\" has no id, so its progress cannot be stored").arg(word.word));
}

} // namespace

WordProvider::WordProvider(QObject *parent)
    : QObject(parent)
    , m_achievements(std::make_unique<AchievementService>())
{
}

// Defaulted here rather than in the header because the unique_ptr member needs the complete
// AchievementService type to delete it, and only this file includes it.
WordProvider::~WordProvider() = default;

// ----- word lists -----

QFuture<QList<Word>> WordProvider::getWordsByBook(const QString &bookKey, bool dedup, WordColumns columns)
{
    // The empty key is tested first and the pseudo-books next; dedup reaches only the
    // ordinary-book query, and the pseudo-books ignore it.
    if (bookKey.isEmpty())
        return WordLists::getAllWords(columns);
    if (bookKey == wordBookKey)
        return WordLists::getWordBookWords(columns);
    if (bookKey == reviewKey)
        return WordLists::getRememberedWords(columns);
    if (bookKey == masteredKey)
        return WordLists::getMasteredWords(columns);
    return WordLists::getWordsByBook(bookKey, dedup, columns);
}

QFuture<QList<Word>> WordProvider::getAllWords(WordColumns columns)
{
    return WordLists::getAllWords(columns);
}

QFuture<WordSample> WordProvider::sampleUnmasteredWords(int limit, bool alphabetical)
{
    return WordLists::sampleUnmasteredWords(limit, alphabetical);
}

QFuture<WordSample> WordProvider::sampleAllWords(int limit)
{
    return WordLists::sampleAllWords(limit);
}

QFuture<QList<Word>> WordProvider::getReviewWords(WordColumns columns)
{
    return WordLists::getRememberedWords(columns);
}

QFuture<QList<Word>> WordProvider::getMasteredWords(WordColumns columns)
{
    return WordLists::getMasteredWords(columns);
}

QFuture<QList<Word>> WordProvider::getWordBookWords(WordColumns columns)
{
    return WordLists::getWordBookWords(columns);
}

// Uses the same key mapping as getWordsByBook, with one spec per key in input order, so the i-th
// inner list answers bookKeys[i]; a repeated key yields a repeated spec.
QFuture<QList<QList<WordText>>> WordProvider::getWordTextsOf(const QStringList &bookKeys)
{
    using Spec = WordLists::WordListSpec;
    QList<Spec> lists;
    lists.reserve(bookKeys.size());
    for (const QString &key : bookKeys) {
        if (key.isEmpty())
            lists.append({Spec::Kind::All, {}});
        else if (key == wordBookKey)
            lists.append({Spec::Kind::WordBook, {}});
        else if (key == reviewKey)
            lists.append({Spec::Kind::Remembered, {}});
        else if (key == masteredKey)
            lists.append({Spec::Kind::Mastered, {}});
        else
            lists.append({Spec::Kind::Book, key});
    }
    return WordLists::getWordTextsOfLists(lists);
}

QFuture<QList<WordText>> WordProvider::getAllWordTexts()
{
    // The whole store is the list of the empty key.
    return getWordTextsOf({QString()}).then([](QList<QList<WordText>> lists) {
        // Guards against an empty outer list, where first() must not be called, and moves the only
        // inner list out instead of copying it.
        return lists.isEmpty() ? QList<WordText>() : std::move(lists.first());
    });
}

// Reads ids from the list keys instead of fetching full rows; only the empty key has a dedicated
// all-ids query.
QFuture<QList<qint64>> WordProvider::getWordIdsByBook(const QString &bookKey)
{
    // Every word: its ids alone, without reading the rows.
    if (bookKey.isEmpty())
        return WordLists::getAllWordIds();
    using List = WordListKeys::List;
    QFuture<QList<Word>> keys;
    if (bookKey == wordBookKey)
        keys = WordListKeys::keys(List::wordBook);
    else if (bookKey == reviewKey)
        keys = WordListKeys::keys(List::remembered);
    else if (bookKey == masteredKey)
        keys = WordListKeys::keys(List::mastered);
    else
        keys = WordListKeys::keys(List::book, bookKey, false);
    return keys.then([](const QList<Word> &words) {
        QList<qint64> ids;
        ids.reserve(words.size());
        for (const Word &word : words) {
            // Words without an id are skipped, so the result can be shorter than the list it came
            // from.
            if (word.id)
                ids.append(*word.id);
        }
        return ids;
    });
}

QFuture<QList<Word>> WordProvider::getCardsByIds(const QList<qint64> &ids)
{
    return WordListKeys::cards(ids);
}

QFuture<std::optional<Word>> WordProvider::getWordById(qint64 id)
{
    return WordLists::getWordById(id);
}

QFuture<QStringList> WordProvider::getAvailableBooks()
{
    // The pseudo-books always come first; stored books {"cet4"} give {"wordbook", "__review__",
    // "__mastered__", "cet4"}.
    return WordCounts::getAvailableBooks().then([](const QStringList &books) {
        return QStringList{wordBookKey, reviewKey, masteredKey} + books;
    });
}

QFuture<int> WordProvider::getMasteredCount()
{
    return WordCounts::getMasteredCount();
}

// ----- counters -----

QFuture<void> WordProvider::initStats()
{
    auto promise = newStartedPromise();
    // Captured before the chain starts and used by recordTestResult as its permission to write;
    // the preferences are checked again at each use in case they have closed.
    m_prefsReady = Preferences::isOpen();
    thenStep(m_achievements->init(), this, promise, [this, promise] {
        thenStep(WordCounts::getLearnedCount(), this, promise, [this, promise](int learned) {
            m_learnedCount = learned;
            // When the preferences are unavailable, the test counters keep their in-memory values
            // and only the learned count is refreshed.
            if (m_prefsReady && Preferences::isOpen()) {
                const auto &prefs = Preferences::instance();
                m_testCorrectCount = prefs.get(PrefKeys::statsCorrectCount);
                m_testTotalCount = prefs.get(PrefKeys::statsTotalCount);
            }
            emit changed();
            // The promise finishes before the achievement check starts, so initStats callers never
            // wait for that check.
            promise->finish();
            checkAchievements();
        });
    });
    return promise->future();
}

void WordProvider::recordTestResult(bool correct)
{
    // Memory is updated unconditionally. For example, two answers recorded before initStats give a
    // total of 2, which is not stored, and initStats then overwrites it with the stored value.
    ++m_testTotalCount;
    if (correct)
        ++m_testCorrectCount;
    if (m_prefsReady && Preferences::isOpen()) {
        auto &prefs = Preferences::instance();
        prefs.set(PrefKeys::statsCorrectCount, m_testCorrectCount);
        prefs.set(PrefKeys::statsTotalCount, m_testTotalCount);
    }
    emit changed();
    checkAchievements();
}

QList<AchievementDefinition> WordProvider::takeNewlyUnlocked()
{
    // Hands out each unlock only once; later checks append to the now-empty list.
    return std::exchange(m_newlyUnlocked, {});
}

void WordProvider::checkAchievements()
{
    // Runs detached, with no caller waiting. A failure is only logged, and checks that overlap
    // each append what they found until takeNewlyUnlocked empties the list.
    whenFinished(m_achievements->checkForNewUnlocks(), this, [this](QFuture<QList<AchievementDefinition>> checked) {
        if (const auto failure = futureFailure(checked)) {
            qWarning().noquote() << "word study: the achievement check failed:" << failureText(failure);
            return;
        }
        const QList<AchievementDefinition> unlocked = checked.result();
        if (unlocked.isEmpty())
            return;
        m_newlyUnlocked.append(unlocked);
        emit changed();
    });
}

// ----- progress -----

void WordProvider::replaceInWordBook(const Word &word)
{
    // There is no break, so every entry sharing the id is replaced. The word book as last loaded
    // stays in step without a reload, and a word outside it changes nothing.
    for (Word &entry : m_wordBookWords) {
        if (entry.id == word.id)
            entry = word;
    }
}

// The common tail of the changes that can move a counter.
void WordProvider::afterCountedChange()
{
    emit changed();
    checkAchievements();
    SyncService::instance().onDataChanged();
}

QFuture<void> WordProvider::markAsRemembered(const Word &word)
{
    if (!word.id)
        return refuseWordWithoutId(word);
    auto promise = newStartedPromise();
    thenStep(WordProgress::markRemembered(*word.id), this, promise, [this, promise](const WordProgressChange &change) {
        replaceInWordBook(change.word);
        // wasRemembered comes from the database, so the learned count and today's learned record
        // rise only the first time; remembering the word again still emits and runs the check.
        if (!change.wasRemembered) {
            ++m_learnedCount;
            // Detached: a failure to store today's figure is only logged and does not fail the
            // returned future.
            detachLogged(DailyRecords::recordDailyStat(1, 0, 0), this, "word study: today's learned count not stored:");
        }
        afterCountedChange();
        promise->finish();
    });
    return watchProgressSave(promise->future(), this);
}

QFuture<void> WordProvider::markAsMastered(const Word &word)
{
    if (!word.id)
        return refuseWordWithoutId(word);
    auto promise = newStartedPromise();
    thenStep(WordProgress::markMastered(*word.id), this, promise, [this, promise](const WordProgressChange &change) {
        replaceInWordBook(change.word);
        if (!change.wasRemembered)
            ++m_learnedCount;
        detachLogged(DailyRecords::recordDailyStat(0, 1, 0), this, "word study: today's mastered count not stored:");
        afterCountedChange();
        promise->finish();
    });
    return watchProgressSave(promise->future(), this);
}

QFuture<void> WordProvider::unmarkMastered(const Word &word)
{
    if (!word.id)
        return refuseWordWithoutId(word);
    auto promise = newStartedPromise();
    // Emits changed only: no counter, achievement check or sync trigger follows.
    thenStep(WordProgress::unmarkMastered(*word.id), this, promise, [this, promise](const Word &) {
        emit changed();
        promise->finish();
    });
    return watchProgressSave(promise->future(), this);
}

QFuture<void> WordProvider::addToWordBook(const Word &word)
{
    return changeWordBook(word, true);
}

QFuture<void> WordProvider::removeFromWordBook(const Word &word)
{
    return changeWordBook(word, false);
}

QFuture<void> WordProvider::changeWordBook(const Word &word, bool inWordBook)
{
    if (!word.id)
        return refuseWordWithoutId(word);
    auto promise = newStartedPromise();
    thenStep(WordProgress::setInWordBook(*word.id, inWordBook), this, promise, [this, promise](const Word &) {
        // The word book is reloaded whole rather than patched, and the promise finishes only after
        // that, so wordBookWords() already reflects the change when the returned future completes.
        thenStep(loadWordBook(), this, promise, [promise] {
            SyncService::instance().onDataChanged();
            promise->finish();
        });
    });
    return watchProgressSave(promise->future(), this);
}

QFuture<void> WordProvider::loadWordBook()
{
    auto promise = newStartedPromise();
    thenStep(WordLists::getWordBookWords(), this, promise, [this, promise](const QList<Word> &words) {
        // The list is replaced wholesale; this is also where the change signal for add and remove
        // comes from.
        m_wordBookWords = words;
        emit changed();
        promise->finish();
    });
    return promise->future();
}

void WordProvider::setCurrentBook(const std::optional<QString> &bookKey)
{
    m_currentBook = bookKey;
    emit changed();
}

// ----- search -----

QFuture<void> WordProvider::searchWord(const QString &query)
{
    // Incremented before any work so that every search still in flight finds a different number.
    // The results are cleared at once, while the suggestions stay until the next publish.
    const quint64 generation = ++m_searchGeneration;
    m_searchResults.clear();
    emit changed();
    if (query.isEmpty()) {
        emit changed();
        return QtFuture::makeReadyFuture();
    }

    auto promise = newStartedPromise();
    // Every path through the search finishes the promise exactly once, either through publish or
    // through a stale-generation return.
    const auto publish = [this, promise](const QList<Word> &results, const QStringList &suggestions) {
        m_searchResults = results;
        m_spellingSuggestions = suggestions;
        emit changed();
        promise->finish();
    };
    // An error publishes two empty lists, so the returned future never fails.
    const auto failed = [publish](const std::exception_ptr &failure) {
        qWarning().noquote() << "word study: search failed:" << failureText(failure);
        publish({}, {});
    };
    whenFinished(WordSearch::instance().searchAll(query, searchLimit), this,
                 [this, promise, generation, query, publish, failed](QFuture<QList<Word>> searched) {
                     // A stale answer finishes its caller's future without publishing, leaving the
                     // newer search's state untouched.
                     if (generation != m_searchGeneration) {
                         promise->finish();
                         return;
                     }
                     if (const auto failure = futureFailure(searched)) {
                         failed(failure);
                         return;
                     }
                     const QList<Word> results = searched.result();
                     // Suggestions are fetched only on zero hits; for example, a misspelling with
                     // no matches triggers the second query.
                     if (!results.isEmpty()) {
                         publish(results, {});
                         return;
                     }
                     whenFinished(WordSearch::instance().getSpellingSuggestions(query), this,
                                  [this, promise, generation, publish, failed](QFuture<QStringList> suggested) {
                                      // Checked again because a newer search may have started
                                      // while the suggestions were being fetched.
                                      if (generation != m_searchGeneration) {
                                          promise->finish();
                                          return;
                                      }
                                      if (const auto failure = futureFailure(suggested)) {
                                          failed(failure);
                                          return;
                                      }
                                      publish({}, suggested.result());
                                  });
                 });
    return promise->future();
}

QFuture<QList<Word>> WordProvider::searchSuggestions(const QString &query)
{
    // Returns an empty ready list without calling the search service.
    if (query.isEmpty())
        return QtFuture::makeReadyFuture(QList<Word>());
    return WordSearch::instance().searchAll(query, suggestionLimit);
}
