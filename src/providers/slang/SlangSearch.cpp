/*
 * Runs store searches for one search box and keeps only the newest answer. Each search() or
 * clear() raises m_number. The completion callback compares its captured number with it, so
 * answers to older queries, or ones arriving after a clear, are dropped. Loading, active and error
 * flags are set before the asynchronous search and settled when its answer arrives.
 */
#include "providers/slang/SlangSearch.h"

#include "services/SlangDatabaseService.h"
#include "utils/FutureWatch.h"

#include <QDebug>

bool SlangSearch::wantedBeside(const QString &query, bool wordsFound)
{
    // "ab" with words found gives false; "ab" with no words found, or "abc", gives true.
    return query.trimmed().size() >= minLengthBesideWords || !wordsFound;
}

SlangSearch::SlangSearch(QObject *parent)
    : QObject(parent)
{
}

void SlangSearch::search(const QString &query)
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty()) {
        clear();
        return;
    }
    const quint64 number = ++m_number;
    m_query = trimmed;
    // The earlier hits stay until the new answer replaces them.
    m_active = true;
    m_loading = true;
    m_error.clear();
    emit changed();
    whenFinished(SlangDatabaseService::instance().searchSlangs(trimmed), this,
                 [this, number](QFuture<QList<Slang>> done) {
                     // A later search has its own answer; only the newest counts.
                     if (number != m_number)
                         return;
                     m_loading = false;
                     if (const auto failure = futureFailure(done)) {
                         m_error = failureText(failure);
                         qWarning().noquote() << "slang search failed:" << m_error;
                         // A failed search is no longer active and holds no hits.
                         m_active = false;
                         m_hits.clear();
                     } else {
                         m_hits = done.result();
                     }
                     emit changed();
                 });
}

void SlangSearch::clear()
{
    // Raising the number makes any pending answer mismatch, so it is ignored.
    ++m_number;
    m_query.clear();
    m_active = false;
    m_loading = false;
    m_hits.clear();
    m_error.clear();
    emit changed();
}
