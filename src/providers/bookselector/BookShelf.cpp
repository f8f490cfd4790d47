/*
 * Gathers what the book selector needs in three asynchronous reads, and imports a shipped book
 * into the main database on request. Both functions return the future of a shared QPromise that
 * the nested callbacks keep alive and finish; thenStep and whenFinished chain each step on the
 * previous one's result. load passes the available books along by capture, so the last step can
 * build the snapshot from all three reads, and importBook owns a temporary importer for the length
 * of one import.
 */
#include "providers/bookselector/BookShelf.h"

#include "data/AppDatabase.h"
#include "data/BookImporter.h"
#include "data/LongSentenceRepository.h"
#include "data/WordCounts.h"
#include "providers/WordProvider.h"
#include "services/ErrorText.h"
#include "utils/FutureWatch.h"

#include <QPointer>
#include <QPromise>

#include <memory>

namespace BookShelf {

QFuture<BookShelfSnapshot> load(WordProvider &words, QObject *context)
{
    auto promise = std::make_shared<QPromise<BookShelfSnapshot>>();
    promise->start();
    // Each later read starts only inside the previous callback; available and wordCounts are
    // captured by value because the outer callbacks have returned by the time the inner ones run.
    thenStep(words.getAvailableBooks(), context, promise, [promise, context](const QStringList &available) {
        thenStep(WordCounts::getBookWordCounts(), context, promise,
                 [promise, context, available](const BookWordCounts &wordCounts) {
                     thenStep(LongSentenceRepository().getCount(), context, promise,
                              [promise, available, wordCounts](int sentences) {
                                  BookCounts counts;
                                  counts.byBook = wordCounts.byBook;
                                  counts.all = wordCounts.all;
                                  counts.wordBook = wordCounts.wordBook;
                                  counts.remembered = wordCounts.remembered;
                                  counts.mastered = wordCounts.mastered;
                                  counts.longSentences = sentences;
                                  // The word counts are copied field by field into the catalogue's
                                  // BookCounts, with the long-sentence count taken from the third
                                  // read.
                                  promise->addResult(BookShelfSnapshot{BookCatalogue::categories(counts), available});
                                  promise->finish();
                              });
                 });
    });
    return promise->future();
}

QFuture<void> importBook(const QString &key, QObject *context)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    // Wraps a learner-facing text in the exception the future fails with.
    const auto fail = [promise](const QString &text) {
        failPromise(*promise, std::make_exception_ptr(std::runtime_error(text.toStdString())));
    };
    whenFinished(
        AppDatabase::instance().database(), context, [promise, key, context, fail](QFuture<DatabasePtr> opened) {
            if (const auto failure = futureFailure(opened)) {
                // The log gets the technical failure text, while the learner sees describeError's
                // text.
                qWarning().noquote() << "book selector: opening the database for" << key
                                     << "failed:" << failureText(failure);
                fail(QStringLiteral("导入词书失败：") + describeError(failure));
                return;
            }
            // Parented to context, so it goes with it if the import never completes; deleteLater
            // comes first in the callback, so every path frees it.
            auto *importer = new BookImporter(opened.result(), {}, context);
            whenFinished(
                importer->importBookIds({key}), context, [promise, key, importer, fail](QFuture<ImportOutcome> done) {
                    importer->deleteLater();
                    if (const auto failure = futureFailure(done)) {
                        qWarning().noquote() << "book selector: importing" << key << "failed:" << failureText(failure);
                        fail(QStringLiteral("导入词书失败：") + describeError(failure));
                        return;
                    }
                    // Success needs the key listed as imported and not listed as failed; anything
                    // else fails with the book's display name.
                    if (done.result().failedIds.contains(key) || !done.result().importedIds.contains(key)) {
                        fail(QStringLiteral("「%1」导入失败，请稍后重试").arg(BookKeys::displayName(key)));
                        return;
                    }
                    promise->finish();
                });
        });
    return promise->future();
}

} // namespace BookShelf
