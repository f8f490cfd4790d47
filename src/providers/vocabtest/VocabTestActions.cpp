/*
 * Chains the asynchronous reads and writes behind the test page's actions. Each public call makes
 * a shared, started QPromise, hangs its continuations on the application object through
 * whenFinished, and settles that promise at the end of its chain. Importing a book goes count,
 * open database, import, count again, and notes or clears the book's BookImportFailures entry
 * along the way. Adding unknown words walks the list one word at a time, each step started from
 * the previous step's continuation.
 */
#include "providers/vocabtest/VocabTestActions.h"

#include "data/AppDatabase.h"
#include "data/BookImporter.h"
#include "data/WordCounts.h"
#include "data/WordLists.h"
#include "data/WordProgress.h"
#include "providers/BookImportFailures.h"
#include "services/ErrorText.h"
#include "services/VocabTestService.h"
#include "utils/FutureWatch.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPromise>

#include <memory>
#include <stdexcept>

namespace {

// The runs outlive the page, so their continuations hang on the application.
QObject *owner()
{
    return QCoreApplication::instance();
}

template <typename T> std::shared_ptr<QPromise<T>> startedPromise()
{
    // The promise is shared so that every continuation of a chain, however deep, can settle the
    // same one. start() runs before the future is handed out.
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    return promise;
}

template <typename T> void settleWith(QPromise<T> &promise, T value)
{
    // Every branch of the chains below either calls this or passes the promise on, so each
    // returned future ends with one result.
    promise.addResult(std::move(value));
    promise.finish();
}

void countAfterImport(const QString &bookId, const std::shared_ptr<QPromise<bool>> &promise)
{
    // Runs after an import. A count above 0 means the book now has words, so any noted failure is
    // cleared and the result is true.
    whenFinished(WordCounts::getWordCountByBook(bookId), owner(), [promise, bookId](QFuture<int> done) {
        if (const auto failure = futureFailure(done)) {
            qWarning().noquote() << "vocabulary test: counting" << bookId << "failed:" << failureText(failure);
            BookImportFailures::noteAll({bookId}, failure);
            settleWith(*promise, false);
            return;
        }
        const bool filled = done.result() > 0;
        // A cause the importer already noted is kept. Only when none was noted is a "no words"
        // failure recorded, so the book always ends with some cause when it stays empty.
        if (filled)
            BookImportFailures::clear(bookId);
        else if (BookImportFailures::cause(bookId).isEmpty())
            // Imported without a word: its file holds none.
            BookImportFailures::noteAll({bookId}, std::make_exception_ptr(std::runtime_error("no words")));
        settleWith(*promise, filled);
    });
}

void importBook(const QString &bookId, const std::shared_ptr<QPromise<bool>> &promise)
{
    // The database is opened asynchronously. A failed open is noted against this one book and
    // settles false without an importer being made.
    whenFinished(AppDatabase::instance().database(), owner(), [promise, bookId](QFuture<DatabasePtr> opened) {
        if (const auto failure = futureFailure(opened)) {
            qWarning().noquote() << "vocabulary test: opening the database to import" << bookId
                                 << "failed:" << failureText(failure);
            BookImportFailures::noteAll({bookId}, failure);
            settleWith(*promise, false);
            return;
        }
        // The importer lives on the heap until its import future finishes. Its continuation then
        // schedules it for deletion with deleteLater.
        auto *importer = new BookImporter(opened.result());
        whenFinished(
            importer->importBookIds({bookId}), owner(), [promise, bookId, importer](QFuture<ImportOutcome> done) {
                importer->deleteLater();
                if (const auto failure = futureFailure(done)) {
                    qWarning().noquote() << "vocabulary test: importing" << bookId << "failed:" << failureText(failure);
                    BookImportFailures::noteAll({bookId}, failure);
                    settleWith(*promise, false);
                    return;
                }
                // An outcome is noted only when the import future carries a result. Whether the
                // import succeeded is still decided by the word count that follows.
                if (done.resultCount() > 0)
                    BookImportFailures::note(done.result());
                countAfterImport(bookId, promise);
            });
    });
}

// Steps through `words` from `index`, one lookup and at most one write at a time, with `tally`
// shared across all steps. For example, with three texts where the second is not in the store,
// added ends at 2 and total at 3.
void addFrom(const QStringList &words, qsizetype index, const std::shared_ptr<UnknownWordsAdded> &tally,
             const std::shared_ptr<QPromise<UnknownWordsAdded>> &promise)
{
    if (index >= words.size()) {
        settleWith(*promise, *tally);
        return;
    }
    // The first failed read or write ends the run. Words already flagged stay in the word book,
    // and the error text goes into the tally that settles the promise.
    const auto stop = [promise, tally](const std::exception_ptr &failure) {
        qWarning().noquote() << "vocabulary test: adding unknown words stopped after" << tally->added
                             << "words:" << failureText(failure);
        tally->error = describeError(failure);
        settleWith(*promise, *tally);
    };
    whenFinished(WordLists::getWordByText(words.at(index)), owner(),
                 [words, index, tally, promise, stop](QFuture<std::optional<Word>> found) {
                     if (const auto failure = futureFailure(found)) {
                         stop(failure);
                         return;
                     }
                     const std::optional<Word> word = found.result();
                     // A text with no stored word, or whose word has no id, is skipped without
                     // counting. added then falls short of total by that many.
                     if (!word || !word->id) {
                         addFrom(words, index + 1, tally, promise);
                         return;
                     }
                     // Only the flag is written: the row may have moved on since the test began.
                     whenFinished(WordProgress::setInWordBook(*word->id, true), owner(),
                                  [words, index, tally, promise, stop](QFuture<Word> stored) {
                                      if (const auto failure = futureFailure(stored)) {
                                          stop(failure);
                                          return;
                                      }
                                      ++tally->added;
                                      addFrom(words, index + 1, tally, promise);
                                  });
                 });
}

} // namespace

namespace VocabTestActions {

QFuture<bool> ensureBookImported(const QString &bookId)
{
    auto promise = startedPromise<bool>();
    // A failed count is only logged and falls through to an import attempt, as a count of 0 does.
    // Only a positive count settles true at once.
    whenFinished(WordCounts::getWordCountByBook(bookId), owner(), [promise, bookId](QFuture<int> done) {
        if (const auto failure = futureFailure(done))
            qWarning().noquote() << "vocabulary test: counting" << bookId << "failed:" << failureText(failure);
        else if (done.result() > 0) {
            BookImportFailures::clear(bookId);
            settleWith(*promise, true);
            return;
        }
        importBook(bookId, promise);
    });
    return promise->future();
}

QFuture<bool> applyBook(const QString &bookId)
{
    auto promise = startedPromise<bool>();
    whenFinished(ensureBookImported(bookId), owner(), [promise, bookId](QFuture<bool> done) {
        // A failed inner future and a false result both give false, and then no last book is
        // stored.
        const bool ok = !futureFailure(done) && done.result();
        if (ok)
            BookImporter::saveLastBook(bookId);
        settleWith(*promise, ok);
    });
    return promise->future();
}

QFuture<bool> applyPlan(const StudyPlan &plan)
{
    auto promise = startedPromise<bool>();
    whenFinished(ensureBookImported(plan.recommendBookId), owner(), [promise, plan](QFuture<bool> done) {
        const bool ok = !futureFailure(done) && done.result();
        // The plan is saved, and its book stored as the last chosen one, even when the import
        // failed. A failed save is only logged and does not change the result, which is the
        // import's.
        whenFinished(VocabTestService::savePlan(plan), owner(), [promise, plan, ok](QFuture<void> saved) {
            if (const auto failure = futureFailure(saved))
                qWarning().noquote() << "vocabulary test: saving the plan failed:" << failureText(failure);
            BookImporter::saveLastBook(plan.recommendBookId);
            settleWith(*promise, ok);
        });
    });
    return promise->future();
}

QFuture<UnknownWordsAdded> addUnknownWords(const QStringList &words)
{
    auto promise = startedPromise<UnknownWordsAdded>();
    // total is set before the run starts, so a run stopped part-way still reports how many texts
    // it was given.
    auto tally = std::make_shared<UnknownWordsAdded>();
    tally->total = words.size();
    addFrom(words, 0, tally, promise);
    return promise->future();
}

} // namespace VocabTestActions
