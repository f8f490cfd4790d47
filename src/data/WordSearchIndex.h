#pragma once

#include "data/Database.h"
#include "data/KeptPrefixAnswers.h"

#include <QFuture>
#include <QPromise>
#include <QString>

#include <memory>
#include <optional>

// The word search's two indexes of table word and their upkeep: the
// full-text index word_fts, and the candidate index word_fts_grams that
// narrows the words the LIKE search has to check. Both are refilled
// together, one rebuild at a time. Copies share one state, so a database job
// can carry a copy while the repository keeps the original.
//
// The answers kept for the hottest prefixes (see keepPrefixAnswers) are
// ranked by the search itself, through the function it hands in: the
// index knows how to store them, not how the search orders its hits.
class WordSearchIndex
{
public:
    // `rankOf` gives the ids of a prefix's answer as the search would list them.
    explicit WordSearchIndex(KeptPrefixAnswers::RankOf rankOf);

    // Refills both indexes when the full-text index is not whole (empty,
    // missing, or without an entry for every word), once per process; waits
    // for a rebuild that is running instead of starting one. Never fails: a
    // failure leaves the index to be checked again by the next call.
    QFuture<void> ensureFilled();
    // Refills both indexes from table word. A rebuild requested while
    // another runs makes one more run afterwards, shared by every request
    // made meanwhile. Fails with the database error.
    QFuture<void> rebuildAfterImport();

    // Inside a database job: whether the candidate index covers every word,
    // so the LIKE search may narrow through it.
    bool candidatesInStep(SqlConnection &db) const;
    // The candidate index's MATCH text asking for every piece of `query`;
    // empty when the query has none (one or two letters, symbols only).
    static QString candidateMatch(const QString &query);
    // Inside a database job, with the candidate index in step: whether some
    // text of a word may hold every pair of adjacent ASCII symbols of
    // `query` (false: none does, so no text holds the query); none when the
    // query has no such pair or the index does not record them. Throws
    // SqlError when the index cannot be read.
    static std::optional<bool> mayHoldSymbolPairs(SqlConnection &db, const QString &query);

    // Forgets what is known about the indexes, once a running rebuild ends.
    void resetForTests();
    // How many matches make a prefix's answer worth keeping (see
    // keepPrefixAnswers); tests lower it to exercise the kept answers on a
    // small store. A value of 0 or less restores the default.
    static void setHotPrefixMatchesForTests(qint64 matches);

private:
    struct State;

    // A rebuild (or, with `onlyIfNotWhole`, the check of ensureFilled) run one
    // at a time; see rebuildAfterImport.
    static QFuture<void> requestRebuild(const std::shared_ptr<State> &state, const DatabasePtr &db,
                                        bool onlyIfNotWhole);
    static void runRebuild(const std::shared_ptr<State> &state, const DatabasePtr &db, bool onlyIfNotWhole,
                           const std::shared_ptr<QPromise<void>> &promise);
    // Drops and refills both indexes in one transaction; gives the largest
    // word id the candidate index covers, none when it could not be built.
    static std::optional<qint64> rebuildFtsIndex(SqlConnection &db);
    // Learns whether the candidate index covers every word, building it when
    // it does not; failures leave it unused.
    static void checkGrams(SqlConnection &db, const std::shared_ptr<State> &state);
    // Works out and keeps the full-text answer of each prefix that matches
    // many words: after a rebuild always, otherwise unless those kept
    // already belong to the index as it is. Failures only leave the search
    // without them. Called by the rebuild and the start-up check.
    static void keepPrefixAnswers(SqlConnection &db, bool afterRebuild, const KeptPrefixAnswers::RankOf &rankOf);

    std::shared_ptr<State> m_state;
};
