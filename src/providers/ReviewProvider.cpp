#include "providers/ReviewProvider.h"

#include "core/Clock.h"
#include "data/DailyRecords.h"
#include "data/ReviewRecords.h"
#include "data/WordLists.h"
#include "data/WordProgress.h"
#include "providers/ProgressSaves.h"
#include "services/SyncService.h"
#include "utils/EbbinghausAlgorithm.h"
#include "utils/FutureWatch.h"

#include <QDebug>
#include <QPromise>

#include <algorithm>
#include <memory>

namespace {

// The highest memory level a word shows.
constexpr int maxMemoryLevel = 4;

QFuture<void> refuseReviewOfWordWithoutId(const Word &word)
{
    return failedFuture(QStringLiteral("word \"%1\" has no id, so it cannot be reviewed").arg(word.word));
}

using WordsPromise = std::shared_ptr<QPromise<QList<Word>>>;

// Looks up the words of items[index...] one after another, appending those
// that exist to `words`, then finishes `promise` with them.
void collectWords(const WordsPromise &promise, const std::shared_ptr<QList<ReviewItem>> &items,
                  const std::shared_ptr<QList<Word>> &words, qsizetype index, QObject *context)
{
    if (index >= items->size()) {
        promise->addResult(*words);
        promise->finish();
        return;
    }
    thenStep(WordLists::getWordById(items->at(index).wordId), context, promise,
             [promise, items, words, index, context](const std::optional<Word> &word) {
                 // A record whose word is gone is skipped.
                 if (word)
                     words->append(*word);
                 collectWords(promise, items, words, index + 1, context);
             });
}

// The words of the due records, in record order.
QFuture<QList<Word>> dueWordsNow(QObject *context)
{
    auto promise = std::make_shared<QPromise<QList<Word>>>();
    promise->start();
    thenStep(ReviewRecords::getDueReviewItems(), context, promise, [promise, context](const QList<ReviewItem> &items) {
        collectWords(promise, std::make_shared<QList<ReviewItem>>(items), std::make_shared<QList<Word>>(), 0, context);
    });
    return promise->future();
}

} // namespace

ReviewProvider::ReviewProvider(QObject *parent)
    : QObject(parent)
{
}

std::optional<Word> ReviewProvider::currentWord() const
{
    if (m_currentIndex < 0 || m_currentIndex >= m_dueWords.size())
        return std::nullopt;
    return m_dueWords.at(m_currentIndex);
}

QFuture<void> ReviewProvider::loadDueReviews()
{
    const quint64 generation = ++m_loadGeneration;
    m_isLoading = true;
    emit changed();

    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    whenFinished(dueWordsNow(this), this, [this, promise, generation](QFuture<QList<Word>> loaded) {
        // A newer load is running; it publishes.
        if (generation != m_loadGeneration) {
            promise->finish();
            return;
        }
        if (const auto failure = futureFailure(loaded)) {
            qWarning().noquote() << "review: loading the due words failed:" << failureText(failure);
            m_dueWords.clear();
        } else {
            m_dueWords = loaded.result();
            m_currentIndex = 0;
        }
        m_isLoading = false;
        emit changed();
        promise->finish();
    });
    return promise->future();
}

void ReviewProvider::moveToNext()
{
    if (m_currentIndex < m_dueWords.size() - 1) {
        ++m_currentIndex;
        emit changed();
        return;
    }
    // Read the list again: skipped words still due come back, rated ones
    // whose next date lies ahead drop out.
    loadDueReviews();
}

void ReviewProvider::skipWord()
{
    moveToNext();
}

QFuture<void> ReviewProvider::markAsRemembered(const Word &word, int quality)
{
    if (!word.id)
        return refuseReviewOfWordWithoutId(word);
    const qint64 wordId = *word.id;
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    thenStep(ReviewRecords::getReviewItemByWordId(wordId), this, promise,
             [this, promise, wordId, quality](const std::optional<ReviewItem> &stored) {
                 const QDateTime now = Clock::current().now();
                 const ReviewItem item = stored.value_or(ReviewItem::newFor(wordId, now));
                 const EbbinghausResult next = EbbinghausAlgorithm::calculateNextReview(
                     item.interval, quality, item.repetitions, item.easeFactor);
                 const ReviewItem rescheduled = item.copyWith(EbbinghausAlgorithm::nextReviewDate(now, next.interval),
                                                              next.interval, next.easeFactor, next.repetitions);
                 const QFuture<void> saved = rescheduled.id
                     ? ReviewRecords::updateReviewItem(rescheduled)
                     : ReviewRecords::insertReviewItem(rescheduled).then([](qint64) {});
                 thenStep(saved, this, promise, [this, promise, wordId, now, next] {
                     const int level = std::min(next.repetitions, maxMemoryLevel);
                     thenStep(WordProgress::recordReview(wordId, now, level), this, promise,
                              [this, promise](const Word &) {
                                  detachLogged(DailyRecords::recordDailyStat(0, 0, 1), this,
                                               "review: today's reviewed count not stored:");
                                  SyncService::instance().onDataChanged();
                                  moveToNext();
                                  promise->finish();
                              });
                 });
             });
    return watchProgressSave(promise->future(), this);
}

QFuture<void> ReviewProvider::addWordToReview(const Word &word)
{
    if (!word.id)
        return refuseReviewOfWordWithoutId(word);
    const qint64 wordId = *word.id;
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    thenStep(ReviewRecords::getReviewItemByWordId(wordId), this, promise,
             [this, promise, wordId](const std::optional<ReviewItem> &stored) {
                 const QDateTime now = Clock::current().now();
                 const QFuture<void> saved = stored
                     ? ReviewRecords::updateReviewItem(stored->copyWith(now))
                     : ReviewRecords::insertReviewItem(ReviewItem::newFor(wordId, now)).then([](qint64) {});
                 thenStep(saved, this, promise, [this, promise, wordId] {
                     thenStep(WordProgress::markAddedToReview(wordId), this, promise, [this, promise](const Word &) {
                         detachLogged(DailyRecords::recordDailyStat(0, 0, 1), this,
                                      "review: today's reviewed count not stored:");
                         SyncService::instance().onDataChanged();
                         promise->finish();
                     });
                 });
             });
    return watchProgressSave(promise->future(), this);
}

QFuture<QList<Word>> ReviewProvider::fetchDueWords()
{
    auto promise = std::make_shared<QPromise<QList<Word>>>();
    promise->start();
    whenFinished(dueWordsNow(this), this, [promise](QFuture<QList<Word>> loaded) {
        if (const auto failure = futureFailure(loaded)) {
            qWarning().noquote() << "review: fetching the due words failed:" << failureText(failure);
            promise->addResult(QList<Word>());
        } else {
            promise->addResult(loaded.result());
        }
        promise->finish();
    });
    return promise->future();
}

QFuture<int> ReviewProvider::pendingReviewCount()
{
    return ReviewRecords::getPendingReviewCount();
}
