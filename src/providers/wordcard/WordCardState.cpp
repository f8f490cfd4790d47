/*
 * Holds one card's word and its homophones, and runs the card's actions through ProviderRegistry.
 * Each asynchronous homophone answer is tagged with the value m_lookup had when it was requested.
 * setWord and every new lookup both raise m_lookup, so an answer that arrives after the word
 * changed, or after a newer lookup, is ignored. Action results reach the card through actionDone,
 * and homophone results through changed.
 */
#include "providers/wordcard/WordCardState.h"

#include "data/WordSearch.h"
#include "providers/ProviderRegistry.h"
#include "providers/ReviewProvider.h"
#include "providers/WordProvider.h"
#include "utils/FutureWatch.h"

#include <QDebug>

WordCardState::WordCardState(const Word &word, QObject *parent)
    : QObject(parent)
    , m_word(word)
{
}

bool WordCardState::setWord(const Word &word)
{
    // Comparing ids rather than whole words lets a refreshed copy of the same word, such as one
    // with a new word-book flag, replace m_word without dropping its homophones or a pending
    // lookup.
    const bool otherWord = word.id != m_word.id;
    m_word = word;
    if (otherWord) {
        ++m_lookup;
        m_homophones.clear();
    }
    return otherWord;
}

void WordCardState::lookUpHomophones()
{
    // A word without an id has nothing to look up, and the homophones already held stay.
    if (!m_word.id)
        return;
    const quint64 ticket = ++m_lookup;
    whenFinished(WordSearch::instance().findHomophones(*m_word.id), this, [this, ticket](QFuture<QList<Word>> done) {
        // Example: a lookup takes ticket 3, then setWord to another word raises m_lookup to 4, so
        // the answer for ticket 3 is discarded here.
        if (ticket != m_lookup)
            return;
        if (const auto failure = futureFailure(done)) {
            qWarning().noquote() << "word card: homophone lookup failed:" << failureText(failure);
            return;
        }
        const QList<Word> found = done.result();
        // Most words have none; the card then stays as built.
        if (found.isEmpty() && m_homophones.isEmpty())
            return;
        m_homophones = found;
        emit changed();
    });
}

void WordCardState::run(const WordCardActionInfo &info)
{
    if (!ProviderRegistry::isInstalled()) {
        qWarning() << "word card: no state holders for" << info.label;
        return;
    }
    ProviderRegistry &registry = ProviderRegistry::instance();
    QFuture<void> call;
    switch (info.action) {
    case WordCardAction::AddToWordBook:
        call = registry.wordProvider().addToWordBook(m_word);
        break;
    case WordCardAction::RemoveFromWordBook:
        call = registry.wordProvider().removeFromWordBook(m_word);
        break;
    case WordCardAction::AddToReview:
        call = registry.reviewProvider().addWordToReview(m_word);
        break;
    case WordCardAction::Remember:
        call = registry.wordProvider().markAsRemembered(m_word);
        break;
    case WordCardAction::Master:
        call = registry.wordProvider().markAsMastered(m_word);
        break;
    }
    // info is captured by value, so actionDone carries the same label and notice the tap started
    // with.
    whenFinished(call, this, [this, info](QFuture<void> done) {
        if (const auto failure = futureFailure(done)) {
            qWarning().noquote() << "word card:" << info.label << "failed:" << failureText(failure);
            return;
        }
        emit actionDone(info);
    });
}

void WordCardState::searchWord(const QString &text)
{
    if (!ProviderRegistry::isInstalled()) {
        qWarning() << "word card: no state holders to search with";
        return;
    }
    ProviderRegistry::instance().wordProvider().searchWord(text);
}
