#include "providers/ReviewProvider.h"

#include "core/Clock.h"
#include "core/WorkPool.h"
#include "data/DailyRecords.h"
#include "data/ReviewRecords.h"
#include "data/WordProgress.h"
#include "providers/ProgressSaves.h"
#include "services/SyncService.h"
#include "utils/EbbinghausAlgorithm.h"
#include "utils/FutureWatch.h"

#include <QDebug>
#include <QPromise>
#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// The highest memory level a word shows.
constexpr int maxMemoryLevel = 4;

QFuture<void> refuseReviewOfWordWithoutId(const Word &word)
{
    return failedFuture(QStringLiteral("word \"%1\" has no id, so it cannot be reviewed").arg(word.word));
}

// The queue's first page: enough to show the first card at once, whatever
// the number of due words; the rest is read in pages of the later size, so
// a rating's write never waits long behind them on the worker.
constexpr int firstPageWords = 50;
constexpr int laterPageWords = 2000;

// Whole words take time to free: a long run of them goes on the work pool.
void dropOffThisThread(QList<Word> words)
{
    if (words.size() < 1000)
        return;
    WorkPool::instance().start([old = std::move(words)]() mutable { old.clear(); });
}

// The last `count` words of `words`, moved out of it.
QList<Word> takeLast(QList<Word> &words, qsizetype count)
{
    count = std::min(count, words.size());
    QList<Word> taken;
    taken.reserve(count);
    for (auto word = words.end() - count; word != words.end(); ++word)
        taken.append(std::move(*word));
    words.resize(words.size() - count);
    return taken;
}

// Every due word, in record order, in one read on the worker.
QFuture<QList<Word>> dueWordsNow()
{
    return ReviewRecords::getDueWords(Clock::current().nowSecs()).then([](const ReviewRecords::DueWords &page) {
        return page.words;
    });
}

} // namespace

ReviewProvider::ReviewProvider(QObject *parent)
    : QObject(parent)
{
}

std::optional<Word> ReviewProvider::currentWord() const
{
    if (m_moveWhenRead || m_currentIndex < 0 || m_currentIndex >= m_dueWords.size())
        return std::nullopt;
    return m_dueWords.at(m_currentIndex);
}

QFuture<void> ReviewProvider::loadDueReviews()
{
    const quint64 generation = ++m_loadGeneration;
    m_isLoading = true;
    m_readingMore = false;
    m_moveWhenRead = false;
    emit changed();

    const qint64 now = Clock::current().nowSecs();
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    const QFuture<ReviewRecords::DueWords> firstPage = ReviewRecords::getDueWords(now, 0, firstPageWords);
    // Counted on the worker right after the first page, before the later
    // pages: the first card does not wait for the count of a long queue.
    const QFuture<int> counted = ReviewRecords::getDueWordCount(now);
    whenFinished(firstPage, this, [this, promise, generation, now, counted](QFuture<ReviewRecords::DueWords> loaded) {
        // A newer load is running; it publishes.
        if (generation != m_loadGeneration) {
            promise->finish();
            return;
        }
        qint64 lastRecordId = 0;
        if (const auto failure = futureFailure(loaded)) {
            qWarning().noquote() << "review: loading the due words failed:" << failureText(failure);
            retire(std::exchange(m_dueWords, {}));
            m_dueCount = 0;
        } else {
            ReviewRecords::DueWords page = loaded.takeResult();
            // Freed a part with each later page (see readRest):
            // a long queue freed on another thread at once held
            // the allocator's lock from the new card's layout
            // and paint for tens of ms.
            retire(std::exchange(m_dueWords, {}));
            m_currentIndex = 0;
            m_readingMore = !page.complete;
            // A queue that fits its first page is counted by it.
            m_dueCount = m_readingMore ? -1 : int(page.words.size());
            m_dueWords = std::move(page.words);
            lastRecordId = page.lastRecordId;
        }
        m_isLoading = false;
        emit changed();
        if (!m_readingMore) {
            dropOffThisThread(std::exchange(m_replaced, {}));
            promise->finish();
            return;
        }
        // Watched only now: the count comes in after the first card.
        whenFinished(counted, this, [this, generation](QFuture<int> done) { takeCount(generation, done); });
        readRest(promise, generation, now, lastRecordId);
    });
    return promise->future();
}

void ReviewProvider::takeCount(quint64 generation, QFuture<int> counted)
{
    // A newer load, or the whole queue already read and so counted.
    if (generation != m_loadGeneration || !m_readingMore)
        return;
    if (const auto failure = futureFailure(counted)) {
        // The count comes with the last page instead.
        qWarning().noquote() << "review: counting the due words failed:" << failureText(failure);
        return;
    }
    m_dueCount = std::max(counted.result(), int(m_dueWords.size()));
    // Room for the whole queue at once: the later pages move in without the
    // list growing again and again.
    m_dueWords.reserve(m_dueCount);
    emit changed();
}

void ReviewProvider::retire(QList<Word> &&words)
{
    if (m_replaced.isEmpty())
        m_replaced = std::move(words);
    else
        m_replaced.append(std::move(words));
}

void ReviewProvider::readRest(const std::shared_ptr<QPromise<void>> &promise, quint64 generation, qint64 nowSecs,
                              qint64 afterRecordId)
{
    whenFinished(ReviewRecords::getDueWords(nowSecs, afterRecordId, laterPageWords), this,
                 [this, promise, generation, nowSecs](QFuture<ReviewRecords::DueWords> loaded) {
                     if (generation != m_loadGeneration) {
                         promise->finish();
                         return;
                     }
                     if (const auto failure = futureFailure(loaded)) {
                         // The queue keeps what it has read.
                         qWarning().noquote()
                             << "review: reading the rest of the due words failed:" << failureText(failure);
                     } else {
                         ReviewRecords::DueWords page = loaded.takeResult();
                         m_dueWords.append(std::move(page.words));
                         if (!page.complete) {
                             // The replaced queue goes in as many parts as pages remain.
                             const qsizetype pagesLeft = 1
                                 + std::max<qsizetype>(0, m_dueCount - m_dueWords.size()) / laterPageWords;
                             dropOffThisThread(takeLast(m_replaced, (m_replaced.size() + pagesLeft) / (pagesLeft + 1)));
                             readRest(promise, generation, nowSecs, page.lastRecordId);
                             // A move that waited for this page goes on now.
                             if (std::exchange(m_moveWhenRead, false))
                                 moveToNext();
                             return;
                         }
                     }
                     m_readingMore = false;
                     m_dueCount = int(m_dueWords.size());
                     dropOffThisThread(std::exchange(m_replaced, {}));
                     if (std::exchange(m_moveWhenRead, false))
                         moveToNext();
                     else
                         emit changed();
                     promise->finish();
                 });
}

void ReviewProvider::moveToNext()
{
    if (m_currentIndex < m_dueWords.size() - 1) {
        ++m_currentIndex;
        emit changed();
        return;
    }
    // The next words are on their way: the word shown has been answered, so
    // it is no longer current (it cannot be graded twice) until they come.
    if (m_readingMore) {
        if (!std::exchange(m_moveWhenRead, true))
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
    whenFinished(dueWordsNow(), this, [promise](QFuture<QList<Word>> loaded) {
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
