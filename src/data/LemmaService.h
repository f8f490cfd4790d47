#pragma once

#include <QFuture>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

// Turns an inflected English word into a short ordered list of candidate
// base forms, from the shipped lemma map ("assets/dict/lemma_map.json"):
// the base its table of forms ("irregular") lists for the word first, then
// what its suffix rules make of the word, in file order. The word search
// looks these up so that an inflected form also finds its base word. A
// table base is known to be the word's base; a rule base is a guess, which
// for many ordinary words is another word ("mother" gives "moth"), so the
// search tells the two apart.
//
// One instance per process. The map is read once, lazily; until then every
// word has no candidates. A missing or broken file is reported on the
// console and leaves the map empty for the rest of the run. Safe to use
// from any thread.
class LemmaService
{
public:
    static LemmaService &instance();

    // Reads the map on the thread pool the first time; every call returns
    // the future of that one read.
    QFuture<void> load();
    // Reads the map on this thread unless it has been read; waits while
    // another thread is reading it.
    void ensureLoaded();
    bool isLoaded() const { return m_loaded.load(std::memory_order_acquire); }

    // The candidate base forms of a word by where they come from.
    struct Bases
    {
        // Listed for the word in the map's table of forms.
        QStringList fromTable;
        // Made by the suffix rules; none that the table lists too.
        QStringList fromRules;
    };

    // Lower-case candidate base forms of `word` (trimmed, case ignored),
    // without repeats and never the word itself.
    Bases bases(const QString &word) const;
    // The same as one list: the table's bases, then the rules'.
    QStringList candidates(const QString &word) const;

    // Forgets the map, so the next load reads the current assets folder.
    static void resetForTests();

private:
    struct LemmaRule
    {
        QString suffix;
        QString replace;
    };
    struct LemmaMap
    {
        QHash<QString, QString> irregular;
        QList<LemmaRule> rules;
    };

    LemmaService() = default;

    static std::shared_ptr<const LemmaMap> readMap(const QString &path);
    // Drops a doubled final consonant: "runn" gives "run".
    static QString dedouble(const QString &s);
    std::shared_ptr<const LemmaMap> currentMap() const;

    // Guards m_map, m_loading and m_loadStarted.
    mutable QMutex m_stateMutex;
    std::shared_ptr<const LemmaMap> m_map = std::make_shared<const LemmaMap>();
    QFuture<void> m_loading;
    bool m_loadStarted = false;
    // Held while the file is read, so a second reader waits for the first.
    QMutex m_readMutex;
    std::atomic<bool> m_loaded = false;
};
