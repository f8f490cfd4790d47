#include "providers/study/StudyWords.h"

#include "core/Preferences.h"
#include "core/WorkPool.h"
#include "data/WordListKeys.h"
#include "providers/ProviderRegistry.h"
#include "providers/WordProvider.h"
#include "utils/FutureWatch.h"

#include <QDebug>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace {

bool everyWordOf(const std::optional<QString> &book)
{
    return !book || book->isEmpty() || *book == QStringLiteral("all");
}

} // namespace

StudyWords::StudyWords(QObject *parent)
    : QObject(parent)
{
}

void StudyWords::load()
{
    m_loading = true;
    WordProvider &words = ProviderRegistry::instance().wordProvider();
    m_loadedBook = words.currentBook();
    m_dedupEnabled = Preferences::instance().get(PrefKeys::studyDedupEnabled);
    emit changed();
    const int serial = ++m_loadSerial;
    if (everyWordOf(m_loadedBook)) {
        // The whole store takes a while to read: a sample shows the first card
        // meanwhile, and the list completes it when it comes.
        const bool alphabetical = m_deck.sortMode() == StudyDeck::SortMode::alphabetical;
        whenFinished(words.sampleUnmasteredWords(StudyDeck::chunkSize, alphabetical), this,
                     [this, serial](QFuture<WordSample> done) {
                         if (serial != m_loadSerial || !m_loading || futureFailure(done))
                             return;
                         WordSample sample = done.takeResult();
                         if (sample.total < StudyDeck::sampleThreshold)
                             return;
                         m_deck.showSample(std::move(sample.words), sample.total);
                         m_sampleSerial = serial;
                         finishLoad();
                     });
    }
    whenFinished(readKeys(), this, [this, serial](QFuture<WordKeys> done) {
        if (serial != m_loadSerial)
            return;
        const bool completesSample = m_sampleSerial == serial;
        if (!completesSample)
            m_deck.endSample();
        if (const auto failure = futureFailure(done)) {
            qWarning().noquote() << "Loading the study words failed:" << failureText(failure);
            if (completesSample) {
                // The sample stays what the learner studies.
                m_deck.endSample();
                emit changed();
                return;
            }
            // The empty state offers "刷新词库" instead of a spinner that never ends.
            m_deck.load(WordKeys{});
        } else {
            m_deck.load(done.takeResult());
        }
        fetchChunk();
        if (completesSample) {
            // The learner may be typing a search already: it stays.
            emit changed();
            if (std::exchange(m_addedWordsPending, false))
                takeAddedWords();
            return;
        }
        if (m_deck.awaitsFirstChunk()) {
            // The spinner stays until the first chunk's cards come.
            m_chunkLoadSerial = serial;
            return;
        }
        finishLoad();
    });
}

QFuture<WordKeys> StudyWords::readKeys() const
{
    // Only each word's key is held; the cards are read a chunk at a time, and
    // the page reads a word's detail when it opens it.
    using List = WordListKeys::List;
    const std::optional<QString> &book = m_loadedBook;
    if (everyWordOf(book))
        return WordListKeys::studyKeys(List::all);
    if (*book == WordProvider::wordBookKey)
        return WordListKeys::studyKeys(List::wordBook);
    if (*book == WordProvider::reviewKey)
        return WordListKeys::studyKeys(List::remembered);
    if (*book == WordProvider::masteredKey)
        return WordListKeys::studyKeys(List::mastered);
    return WordListKeys::studyKeys(List::book, *book, m_dedupEnabled);
}

void StudyWords::takeAddedWords()
{
    if (m_loading || m_deck.showsSample()) {
        // The load under way may have read the store before the words came:
        // they are taken in once it has settled.
        m_addedWordsPending = true;
        return;
    }
    const int serial = m_loadSerial;
    whenFinished(readKeys(), this, [this, serial](QFuture<WordKeys> done) {
        // A load started meanwhile reads the store anew.
        if (serial != m_loadSerial || m_loading)
            return;
        if (const auto failure = futureFailure(done)) {
            qWarning().noquote() << "Reading the added study words failed:" << failureText(failure);
            return;
        }
        extendDeck(serial, done.takeResult());
    });
}

void StudyWords::extendDeck(int serial, const WordKeys &loaded)
{
    if (m_deck.extendsAsLoad()) {
        m_deck.load(loaded);
        fetchChunk();
        emit changed();
        return;
    }
    // Sorting the new words in and copying a long list into one block takes
    // a while: it is worked out on the pool, and the deck only swaps it in.
    // The keys are shared, not copied, and only read on either side.
    const StudyDeck::Extension base = m_deck.extensionBase();
    whenFinished(
        QtConcurrent::run(&WorkPool::instance(), [base, loaded] { return StudyDeck::extension(base, loaded); }), this,
        [this, serial, loaded](QFuture<std::optional<StudyDeck::Extension>> done) {
            if (serial != m_loadSerial || m_loading)
                return;
            if (const auto failure = futureFailure(done)) {
                qWarning().noquote() << "Taking in the added study words failed:" << failureText(failure);
                return;
            }
            std::optional<StudyDeck::Extension> grown = done.takeResult();
            if (!grown)
                return;
            if (!m_deck.fits(*grown)) {
                // The deck reordered its list or read on meanwhile: again from what it holds now.
                extendDeck(serial, loaded);
                return;
            }
            // The card and the shown words stay; the counter takes in the new words.
            m_deck.takeExtension(std::move(*grown));
            fetchChunk();
            emit changed();
        });
}

void StudyWords::fetchChunk()
{
    const std::optional<StudyDeck::ChunkRequest> request = m_deck.chunkRequest();
    if (!request)
        return;
    if (m_chunkInFlight && m_chunkInFlight->generation == request->generation
        && m_chunkInFlight->start == request->start)
        return;
    m_chunkInFlight = request;
    whenFinished(WordListKeys::cards(request->ids), this, [this, request = *request](QFuture<QList<Word>> done) {
        if (m_chunkInFlight && m_chunkInFlight->generation == request.generation
            && m_chunkInFlight->start == request.start)
            m_chunkInFlight.reset();
        QList<Word> cards;
        if (const auto failure = futureFailure(done)) {
            // The chunk's words are passed over rather than waited for forever.
            qWarning().noquote() << "Reading the study cards failed:" << failureText(failure);
        } else {
            cards = done.takeResult();
        }
        if (!m_deck.supplyChunk(request, std::move(cards))) {
            fetchChunk();
            return;
        }
        if (m_loading) {
            if (m_chunkLoadSerial == m_loadSerial && !m_deck.awaitsFirstChunk())
                finishLoad();
        } else {
            emit changed();
        }
        fetchChunk();
    });
}

void StudyWords::finishLoad()
{
    m_loading = false;
    emit loaded();
    emit changed();
    if (std::exchange(m_addedWordsPending, false))
        takeAddedWords();
}

bool StudyWords::bookChanged() const
{
    return ProviderRegistry::isInstalled() && ProviderRegistry::instance().wordProvider().currentBook() != m_loadedBook;
}

void StudyWords::setDedupEnabled(bool enabled)
{
    Preferences::instance().set(PrefKeys::studyDedupEnabled, enabled);
    m_dedupEnabled = enabled;
}
