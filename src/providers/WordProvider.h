#pragma once

#include "models/Achievement.h"
#include "models/Word.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class AchievementService;

// Root state holder of word study: the chosen book, the learned-word count,
// the test counters, the word book as last loaded, the last dictionary search
// and the achievements its own checks unlocked. It is the one road by which
// screens change a word's progress flags, so the database, today's counters,
// the achievement check and the sync trigger follow every change alike.
//
// Progress changes go through the repository's targeted operations on the
// word's id, never a whole-row write of the copy a screen loaded earlier, so
// a change made meanwhile from another screen is never undone. Whether the
// word was remembered before comes from the database, not from that copy.
class WordProvider : public QObject
{
    Q_OBJECT
public:
    // The pseudo-books that getWordsByBook() answers itself.
    static inline const QString wordBookKey = QStringLiteral("wordbook");
    static inline const QString reviewKey = QStringLiteral("__review__");
    static inline const QString masteredKey = QStringLiteral("__mastered__");
    static constexpr int searchLimit = 50;
    static constexpr int suggestionLimit = 8;

    explicit WordProvider(QObject *parent = nullptr);
    ~WordProvider() override;

    std::optional<QString> currentBook() const { return m_currentBook; }
    int learnedCount() const { return m_learnedCount; }
    int testTotalCount() const { return m_testTotalCount; }
    int testCorrectCount() const { return m_testCorrectCount; }
    const QList<Word> &wordBookWords() const { return m_wordBookWords; }
    const QList<Word> &searchResults() const { return m_searchResults; }
    const QStringList &spellingSuggestions() const { return m_spellingSuggestions; }
    const QList<AchievementDefinition> &newlyUnlocked() const { return m_newlyUnlocked; }

    // ----- word lists, handed on from the repository -----

    // An empty key: every word. "wordbook", "__review__" (remembered, not
    // mastered) and "__mastered__" are the pseudo-books; any other key is a
    // book whose words not yet studied come back ("all" is such a key and has
    // none; callers that offer "all" call getAllWords). Lists read whole rows
    // unless asked for WordColumns::Card (no detail: for long lists) or
    // WordColumns::Text (id, word and definition: for lists read aloud).
    QFuture<QList<Word>> getWordsByBook(const QString &bookKey, bool dedup = false,
                                        WordColumns columns = WordColumns::All);
    QFuture<QList<Word>> getAllWords(WordColumns columns = WordColumns::All);
    // The count of words not mastered and up to `limit` of them, at random or
    // first in alphabetical order: what a page shows while getAllWords reads.
    QFuture<WordSample> sampleUnmasteredWords(int limit, bool alphabetical);
    QFuture<WordSample> sampleAllWords(int limit);
    QFuture<QList<Word>> getReviewWords(WordColumns columns = WordColumns::All);
    QFuture<QList<Word>> getMasteredWords(WordColumns columns = WordColumns::All);
    // A fresh query; wordBookWords() stays as it is.
    QFuture<QList<Word>> getWordBookWords(WordColumns columns = WordColumns::All);
    // The lists getWordsByBook(key) gives for each key (without dedup), as
    // id, word and definition only, read in one database job.
    QFuture<QList<QList<WordText>>> getWordTextsOf(const QStringList &bookKeys);
    // Every word as id, word and definition: the light form of getAllWords for
    // a page that shows one word at a time and reads the rest by id.
    QFuture<QList<WordText>> getAllWordTexts();
    // The ids of the list getWordsByBook(key) gives (without dedup), in no
    // particular order: for a page that holds a long list as ids and reads
    // the cards of the few words it is about to show (getCardsByIds).
    QFuture<QList<qint64>> getWordIdsByBook(const QString &bookKey);
    // The rows with these ids as WordColumns::Card reads them, in the order of
    // `ids`; ids without a row are left out.
    QFuture<QList<Word>> getCardsByIds(const QList<qint64> &ids);
    // The whole row of one word (its detail included), or none.
    QFuture<std::optional<Word>> getWordById(qint64 id);
    // The three pseudo-books, then the imported books in stored order.
    QFuture<QStringList> getAvailableBooks();
    // The number of word rows marked mastered (a text mastered in two books counts twice).
    QFuture<int> getMasteredCount();

    // Loads the unlocked achievements, then the learned-word count and the
    // test counters; each run overwrites them with the stored values. Then
    // starts an achievement check without waiting: words remembered elsewhere
    // (review, a download) may have earned one that no counted action here
    // has checked. New unlocks join newlyUnlocked() as any other.
    QFuture<void> initStats();

    // ----- progress (each fails for a word without id or without a row) -----

    QFuture<void> markAsRemembered(const Word &word);
    // Also remembers it; today's mastered count rises on every call.
    QFuture<void> markAsMastered(const Word &word);
    // The word stays remembered; nothing else follows (the next upload takes it).
    QFuture<void> unmarkMastered(const Word &word);
    // Each completes after the word book has been loaded again.
    QFuture<void> addToWordBook(const Word &word);
    QFuture<void> removeFromWordBook(const Word &word);
    QFuture<void> loadWordBook();

    // Counts one test answer. The counters are written to the preferences only
    // once initStats() has run.
    void recordTestResult(bool correct);

    // The achievements collected so far; the list is emptied.
    QList<AchievementDefinition> takeNewlyUnlocked();

    // Held in memory only; the key is not checked.
    void setCurrentBook(const std::optional<QString> &bookKey);

    // Fills searchResults (at most 50) and, when nothing was found,
    // spellingSuggestions. Never fails: an error leaves both empty. Only the
    // latest call publishes; an older one that answers late is dropped.
    QFuture<void> searchWord(const QString &query);
    // At most 8 words for a search field; no query for an empty text.
    QFuture<QList<Word>> searchSuggestions(const QString &query);

    // Words were added to the store (a background import has finished):
    // emits wordsAdded() so lists of words read before can take them in.
    void noteWordsAdded() { emit wordsAdded(); }

signals:
    void changed();
    void wordsAdded();

private:
    void replaceInWordBook(const Word &word);
    void afterCountedChange();
    void checkAchievements();
    QFuture<void> changeWordBook(const Word &word, bool inWordBook);

    std::unique_ptr<AchievementService> m_achievements;
    bool m_prefsReady = false;
    std::optional<QString> m_currentBook;
    int m_learnedCount = 0;
    int m_testTotalCount = 0;
    int m_testCorrectCount = 0;
    QList<Word> m_wordBookWords;
    QList<Word> m_searchResults;
    QStringList m_spellingSuggestions;
    QList<AchievementDefinition> m_newlyUnlocked;
    // Bumped by each searchWord; an answer for an older number is dropped.
    quint64 m_searchGeneration = 0;
};
