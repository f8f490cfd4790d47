/*
 * Keeps an in-memory list of long sentences mirrored from the repository. loadAll() replaces the
 * whole list and keeps a readable load error. addSentence() inserts and then reloads. Flag changes
 * and deletion patch the matching entry in place once the store succeeds. Every change emits
 * changed(); flag changes also notify the sync service, but deletion does not.
 */
#include "providers/LongSentenceProvider.h"

#include "services/ErrorText.h"
#include "services/SyncService.h"
#include "utils/FutureWatch.h"

#include <QDebug>
#include <QPromise>

#include <algorithm>
#include <memory>

LongSentenceProvider::LongSentenceProvider(QObject *parent)
    : QObject(parent)
{
}

int LongSentenceProvider::rememberedCount() const
{
    // A mastered sentence counts only as mastered, even when its remembered flag is also set, so
    // the two counts never overlap.
    return int(std::count_if(m_sentences.cbegin(), m_sentences.cend(),
                             [](const LongSentence &s) { return s.isRemembered && !s.isMastered; }));
}

int LongSentenceProvider::masteredCount() const
{
    return int(
        std::count_if(m_sentences.cbegin(), m_sentences.cend(), [](const LongSentence &s) { return s.isMastered; }));
}

QFuture<void> LongSentenceProvider::loadAll()
{
    // changed() fires with the loading flag set, then again when the read ends, whether it
    // succeeded or failed.
    m_isLoading = true;
    emit changed();
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    whenFinished(m_repository.getAll(), this, [this, promise](QFuture<QList<LongSentence>> done) {
        m_isLoading = false;
        if (const auto failure = futureFailure(done)) {
            m_loadError = describeError(failure);
            qWarning().noquote() << "Loading the long sentences failed:" << m_loadError;
            emit changed();
            failPromise(*promise, failure);
            return;
        }
        // A success clears any earlier load error before the list is replaced.
        m_loadError.clear();
        m_sentences = done.result();
        emit changed();
        promise->finish();
    });
    return promise->future();
}

QFuture<void> LongSentenceProvider::addSentence(const QString &sentence, const QString &translation,
                                                const std::optional<QString> &context,
                                                const std::optional<QString> &source)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    thenStep(m_repository.insert(LongSentence::create(sentence, translation, source, context)), this, promise,
             [this, promise](qint64) {
                 // The sentence is stored; a failed reload shows as the load error.
                 whenFinished(loadAll(), this, [promise](QFuture<void>) { promise->finish(); });
             });
    return promise->future();
}

QFuture<void> LongSentenceProvider::storeFlags(const LongSentence &copy)
{
    // A sentence without an id fails at once, before anything is stored.
    if (!copy.id)
        return failedFuture(QStringLiteral("the long sentence has no id, so it cannot be marked"));
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    thenStep(m_repository.updateFlags(*copy.id, copy.isRemembered, copy.isMastered), this, promise,
             [this, promise, copy] {
                 // The local list is patched only after the store accepts the flags. An id no
                 // longer in the list is skipped, but changed() and the sync notice still fire.
                 const auto at = std::find_if(m_sentences.begin(), m_sentences.end(),
                                              [&copy](const LongSentence &s) { return s.id == copy.id; });
                 if (at != m_sentences.end())
                     *at = copy;
                 emit changed();
                 SyncService::instance().onDataChanged();
                 promise->finish();
             });
    return promise->future();
}

QFuture<void> LongSentenceProvider::markAsRemembered(const LongSentence &sentence)
{
    // Passes only the remembered flag to copyWith. markAsMastered passes true for both flags, and
    // unmarkMastered passes no remembered value and false for mastered.
    return storeFlags(sentence.copyWith(true));
}

QFuture<void> LongSentenceProvider::markAsMastered(const LongSentence &sentence)
{
    return storeFlags(sentence.copyWith(true, true));
}

QFuture<void> LongSentenceProvider::unmarkMastered(const LongSentence &sentence)
{
    return storeFlags(sentence.copyWith(std::nullopt, false));
}

QFuture<void> LongSentenceProvider::deleteSentence(qint64 id)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    thenStep(m_repository.remove(id), this, promise, [this, promise, id] {
        // Removes the entry by id locally without a reload; unlike the flag changes, this does not
        // call SyncService::onDataChanged().
        m_sentences.removeIf([id](const LongSentence &s) { return s.id == id; });
        emit changed();
        promise->finish();
    });
    return promise->future();
}
