#pragma once

#include "providers/study/StudyDeck.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <optional>

// The study page's words without widgets: picks the list of the current book
// (every word, a book with or without the words of lower books, the word
// book, the remembered or the mastered words), reads its keys, shows a sample
// of a large store first, reads the cards a chunk at a time and takes in
// words added while it is open. The page shows `deck()` and its loading
// state, and forwards its steps. changed() follows every change of the deck
// or of the loading state; loaded() marks the end of a load that the page
// shows from the top.
class StudyWords : public QObject
{
    Q_OBJECT
public:
    explicit StudyWords(QObject *parent = nullptr);

    StudyDeck &deck() { return m_deck; }
    const StudyDeck &deck() const { return m_deck; }

    // A load is under way and no sample stands in for it.
    bool isLoading() const { return m_loading; }
    // The book the words were read for (the word provider's current book then).
    const std::optional<QString> &loadedBook() const { return m_loadedBook; }
    // "去重": a book's list leaves out the words of lower books.
    bool dedupEnabled() const { return m_dedupEnabled; }

    // Reads the current book's list anew.
    void load();
    // The current book is no longer the one loaded (the page starts over).
    bool bookChanged() const;
    // Stores the switch; the next load reads the list with it.
    void setDedupEnabled(bool enabled);
    // Reads the chunk the deck asks for next, if any.
    void fetchChunk();
    // Takes in words added to the store (a book imported in the background).
    void takeAddedWords();

signals:
    void changed();
    void loaded();

private:
    // The keys of the list of the loaded book.
    QFuture<WordKeys> readKeys() const;
    void finishLoad();
    // Takes the keys read for added words into the deck of load `serial`.
    void extendDeck(int serial, const WordKeys &loaded);

    StudyDeck m_deck;
    bool m_loading = true;
    // Words were added while a load was under way; taken in once it settles.
    bool m_addedWordsPending = false;
    int m_loadSerial = 0;
    // The load whose sample the deck shows.
    int m_sampleSerial = 0;
    // The load that waits for its first chunk before it shows.
    int m_chunkLoadSerial = 0;
    std::optional<StudyDeck::ChunkRequest> m_chunkInFlight;
    std::optional<QString> m_loadedBook;
    bool m_dedupEnabled = false;
};
