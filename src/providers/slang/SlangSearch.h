#pragma once

#include "models/Slang.h"

#include <QList>
#include <QObject>
#include <QString>

// One search box over the slang store without widgets (the slang library's
// search and the slang part of the word search). Searches are numbered:
// only the newest answer is kept, and a cleared search drops a late one. A
// failed search is a console line, no hits and no active search.
class SlangSearch : public QObject
{
    Q_OBJECT
public:
    // A query shorter than this searches slang only when no word was found.
    static constexpr int minLengthBesideWords = 3;
    // Whether the word search should also look for slang.
    static bool wantedBeside(const QString &query, bool wordsFound);

    explicit SlangSearch(QObject *parent = nullptr);

    // Searches the store for `query` (trimmed); an empty query clears.
    void search(const QString &query);
    // No query, no hits, and the answer still on its way is dropped.
    void clear();

    QString query() const { return m_query; }
    // A query is on and has not failed.
    bool isActive() const { return m_active; }
    // The answer for the query is still on its way.
    bool isLoading() const { return m_loading; }
    // The newest answer's slang; empty while the first answer is on its way.
    const QList<Slang> &hits() const { return m_hits; }
    // Why the last search failed; empty otherwise.
    QString error() const { return m_error; }

signals:
    void changed();

private:
    quint64 m_number = 0;
    QString m_query;
    bool m_active = false;
    bool m_loading = false;
    QList<Slang> m_hits;
    QString m_error;
};
