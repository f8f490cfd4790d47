#pragma once

#include "models/Slang.h"
#include "models/Word.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QTimer;
class SlangSearch;

// The word search page's flow without widgets: the type-ahead while the
// learner types, a submitted search (the words through WordProvider, then
// the slang), the chosen word and the way back to the start view.
//
// Both answers the page waits for (the type-ahead's words and a submitted
// search) follow one rule: a request takes a ticket, and its answer counts
// only while that ticket is still the one awaited for its kind. A newer
// request of the same kind replaces it; emptying the field or the clear
// button drops both. So a late answer can neither bring suggestions back to
// an emptied field nor end the wait of a search that still runs.
class WordSearchState : public QObject
{
    Q_OBJECT
public:
    static constexpr int typeAheadDelayMs = 250;

    // Where the answers come from.
    struct Sources
    {
        // At most eight words for the type-ahead.
        std::function<QFuture<QList<Word>>(const QString &text)> typeAhead;
        // Runs the word search; its results are published elsewhere (WordProvider).
        std::function<QFuture<void>(const QString &query)> searchWords;
        // Whether the last word search found words.
        std::function<bool()> wordsFound;
    };
    // The app's WordProvider.
    static Sources registrySources();

    explicit WordSearchState(QObject *parent = nullptr);
    explicit WordSearchState(Sources sources, QObject *parent = nullptr);

    // The learner edited the field: a text that is not blank asks for the
    // type-ahead once it has rested for typeAheadDelayMs; a blank one goes
    // back to the start view (the slang and the chosen word stay for the next
    // search to replace) and drops the answers still awaited.
    void textEdited(const QString &text);
    // A submitted query (trimmed; a blank one does nothing): the words, then
    // the slang when SlangSearch::wantedBeside says so. A type-ahead still on
    // its way goes on; its suggestions stay hidden while a search is shown.
    void submit(const QString &query);
    // The clear button: the start view, no slang, no chosen word, nothing awaited.
    void clear();
    void select(const Word &word);
    void backToList();

    // Type-ahead word texts without repeats, in result order.
    const QStringList &suggestions() const { return m_suggestions; }
    // The type-ahead's answer is awaited.
    bool typeAheadLoading() const { return m_awaited[TypeAhead] != 0; }
    // A query was submitted: the results area replaces the start view.
    bool hasSearched() const { return m_hasSearched; }
    // The submitted search's words are awaited.
    bool searching() const { return m_awaited[Search] != 0; }
    // The slang part waits for the words, or for its own answer.
    bool slangLoading() const;
    const QList<Slang> &slangHits() const;
    // The query last submitted, trimmed.
    QString submittedQuery() const { return m_query; }
    const std::optional<Word> &selected() const { return m_selected; }

signals:
    void changed();
    // What the results list shows may differ: a search started or answered
    // (the slang's search, when wanted, starts with the answer), the results
    // were cleared. Comes just before the changed() of the same step.
    void resultsChanged();
    // Only the slang part of the results differs: its answer came. Comes
    // just before the changed() of the same step.
    void slangChanged();

private:
    enum Kind { TypeAhead = 0, Search = 1 };

    void fetchSuggestions();
    quint64 request(Kind kind);
    // Whether `ticket` is still awaited for `kind`; it no longer is afterwards.
    bool takeAnswer(Kind kind, quint64 ticket);
    void dropAwaited();

    Sources m_sources;
    QTimer *m_debounce = nullptr;
    SlangSearch *m_slang = nullptr;
    // The text the pending type-ahead asks for.
    QString m_typed;
    QStringList m_suggestions;
    QString m_query;
    bool m_hasSearched = false;
    std::optional<Word> m_selected;
    quint64 m_lastTicket = 0;
    // The ticket awaited per kind; 0 for none.
    quint64 m_awaited[2] = {0, 0};
};
