/*
 * Drives the word-search page: a debounced type-ahead for suggestions, a submitted search, and a
 * slang search started beside it. request gives each asynchronous request a ticket, and takeAnswer
 * uses an answer only while that ticket is still awaited for its kind. So clear, an emptied box or
 * a newer request of the same kind makes older answers drop. The sources are plain functions, so
 * the second constructor can take another data origin.
 */
#include "providers/wordsearch/WordSearchState.h"

#include "providers/ProviderRegistry.h"
#include "providers/WordProvider.h"
#include "providers/slang/SlangSearch.h"
#include "utils/FutureWatch.h"

#include <QDebug>
#include <QSet>
#include <QSignalBlocker>
#include <QTimer>

WordSearchState::Sources WordSearchState::registrySources()
{
    Sources sources;
    // Each lambda looks up the registry when it is called, not when the sources are built.
    sources.typeAhead = [](const QString &text) {
        return ProviderRegistry::instance().wordProvider().searchSuggestions(text);
    };
    sources.searchWords = [](const QString &query) {
        return ProviderRegistry::instance().wordProvider().searchWord(query);
    };
    sources.wordsFound = [] { return !ProviderRegistry::instance().wordProvider().searchResults().isEmpty(); };
    return sources;
}

WordSearchState::WordSearchState(QObject *parent)
    : WordSearchState(registrySources(), parent)
{
}

WordSearchState::WordSearchState(Sources sources, QObject *parent)
    : QObject(parent)
    , m_sources(std::move(sources))
    , m_debounce(new QTimer(this))
    , m_slang(new SlangSearch(this))
{
    m_debounce->setObjectName(QStringLiteral("typeAheadTimer"));
    m_debounce->setSingleShot(true);
    // Every edit restarts this single-shot timer, so suggestions are fetched only once typing
    // pauses for typeAheadDelayMs.
    m_debounce->setInterval(typeAheadDelayMs);
    connect(m_debounce, &QTimer::timeout, this, &WordSearchState::fetchSuggestions);
    // A slang change reaches the page both as slangChanged and as a general change.
    connect(m_slang, &SlangSearch::changed, this, [this] {
        emit slangChanged();
        emit changed();
    });
}

void WordSearchState::textEdited(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) {
        m_typed = trimmed;
        m_debounce->start();
        return;
    }
    // Emptying the box stops a pending fetch and drops answers already on their way, so late
    // suggestions cannot refill an empty box.
    m_debounce->stop();
    dropAwaited();
    m_suggestions.clear();
    m_hasSearched = false;
    emit changed();
}

void WordSearchState::fetchSuggestions()
{
    if (m_typed.isEmpty())
        return;
    const quint64 ticket = request(TypeAhead);
    emit changed();
    whenFinished(m_sources.typeAhead(m_typed), this, [this, ticket](QFuture<QList<Word>> done) {
        if (!takeAnswer(TypeAhead, ticket))
            return;
        if (const auto failure = futureFailure(done)) {
            // The suggestions shown before stay.
            qWarning().noquote() << "Word search: type-ahead failed:" << failureText(failure);
            emit changed();
            return;
        }
        QStringList texts;
        QSet<QString> seen;
        // Each spelling is kept once, in first-seen order: "run", "run", "runner" become "run",
        // "runner".
        for (const Word &word : done.result()) {
            if (!seen.contains(word.word)) {
                seen.insert(word.word);
                texts.append(word.word);
            }
        }
        m_suggestions = texts;
        emit changed();
    });
}

void WordSearchState::submit(const QString &query)
{
    const QString q = query.trimmed();
    if (q.isEmpty())
        return;
    const quint64 ticket = request(Search);
    m_query = q;
    m_hasSearched = true;
    m_suggestions.clear();
    m_selected.reset();
    // Quietly: the change below tells the page once.
    {
        const QSignalBlocker quiet(m_slang);
        m_slang->clear();
    }
    emit resultsChanged();
    emit changed();
    // The callback reads no value from the future; wordsFound tells whether any words came back.
    whenFinished(m_sources.searchWords(q), this, [this, q, ticket](QFuture<void>) {
        // The word search reports its own failures as empty results.
        if (!takeAnswer(Search, ticket))
            return;
        // wantedBeside uses the query and whether words were found to decide whether slang is
        // searched as well.
        if (SlangSearch::wantedBeside(q, m_sources.wordsFound())) {
            // Quietly: the answer and the slang's start are one change.
            const QSignalBlocker quiet(m_slang);
            m_slang->search(q);
        }
        emit resultsChanged();
        emit changed();
    });
}

void WordSearchState::clear()
{
    m_debounce->stop();
    dropAwaited();
    m_typed.clear();
    m_suggestions.clear();
    m_hasSearched = false;
    m_selected.reset();
    {
        const QSignalBlocker quiet(m_slang);
        m_slang->clear();
    }
    emit resultsChanged();
    emit changed();
}

void WordSearchState::select(const Word &word)
{
    m_selected = word;
    emit changed();
}

void WordSearchState::backToList()
{
    if (!m_selected)
        return;
    m_selected.reset();
    emit changed();
}

bool WordSearchState::slangLoading() const
{
    // This reports loading while the word search itself is still pending, because the slang search
    // starts only after it answers.
    return searching() || m_slang->isLoading();
}

const QList<Slang> &WordSearchState::slangHits() const
{
    return m_slang->hits();
}

quint64 WordSearchState::request(Kind kind)
{
    // Both kinds share one counter, so no ticket is reused and 0 remains free to mean that nothing
    // is awaited.
    m_awaited[kind] = ++m_lastTicket;
    return m_lastTicket;
}

bool WordSearchState::takeAnswer(Kind kind, quint64 ticket)
{
    // Clearing the awaited ticket makes each answer single-use, so a repeated answer with the same
    // ticket is dropped.
    if (ticket == 0 || m_awaited[kind] != ticket)
        return false;
    m_awaited[kind] = 0;
    return true;
}

void WordSearchState::dropAwaited()
{
    // Both kinds are forgotten together, so any answer still on its way is ignored.
    m_awaited[TypeAhead] = 0;
    m_awaited[Search] = 0;
}
