/*
 * Drives StudyDeck, which keeps a compact key (id, word text, definition) for each unmastered word
 * of a book and shows full cards 500 at a time. The deck never reads the store itself. After load,
 * next, setQuery or extend it offers a ChunkRequest, and the caller answers with supplyChunk;
 * serve and Served play that caller. The cases cover shuffled and alphabetical order, wrapping
 * among the shown words, search results, a sample shown before the full load, stale or partial
 * answers, and imported words, including an extension worked out against an older state of the
 * deck.
 */
#include "providers/study/StudyDeck.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>

namespace {

// Words start without an id; withIds gives them one, as the store would.
Word makeWord(const QString &text, const QString &definition = {}, bool mastered = false)
{
    Word word;
    word.word = text;
    word.definition = definition;
    word.isMastered = mastered;
    return word;
}

// Words without an id get one after the highest, as the store gives them.
QList<Word> withIds(QList<Word> words)
{
    // next starts past the highest id already present, and at least at 1. For ids {5, none, none}
    // the two new words get 6 and 7, so existing ids survive a grown store.
    qint64 next = 1;
    for (const Word &word : std::as_const(words))
        next = std::max(next, word.id.value_or(0) + 1);
    for (Word &word : words) {
        if (!word.id)
            word.id = next++;
    }
    return words;
}

// "w0000" … in alphabetical order already, so the order of the deck is known.
QList<Word> numberedWords(int count)
{
    QList<Word> words;
    for (int i = 0; i < count; ++i)
        words.append(makeWord(QStringLiteral("w%1").arg(i, 4, 10, QLatin1Char('0'))));
    return withIds(words);
}

// Answers every chunk the deck asks for from `store` at once, as the page
// does from the database; ids missing from it are rows deleted meanwhile.
void serve(StudyDeck &deck, const QList<Word> &store)
{
    QHash<qint64, Word> byId;
    for (const Word &word : store)
        byId.insert(word.id.value_or(-1), word);
    // Requests are answered until the deck asks for nothing more. A deck can ask again right after
    // a supply, as when the first chunk comes and the next one is read ahead.
    while (const std::optional<StudyDeck::ChunkRequest> request = deck.chunkRequest()) {
        QList<Word> cards;
        for (const qint64 id : request->ids) {
            if (byId.contains(id))
                cards.append(byId.value(id));
        }
        // A refused answer means the request was stale; stopping here keeps the loop from asking
        // forever.
        if (!deck.supplyChunk(*request, cards))
            break;
    }
}

// A deck and the store it reads its cards from.
struct Served
{
    // Each Served call answers the deck's chunk requests at once, so the deck never waits for a
    // card.
    StudyDeck deck;
    QList<Word> store;

    void load(const QList<Word> &words)
    {
        store = withIds(words);
        deck.load(store);
        serve(deck, store);
    }
    void next()
    {
        deck.next();
        serve(deck, store);
    }
    bool setQuery(const QString &text)
    {
        const bool changed = deck.setQuery(text);
        serve(deck, store);
        return changed;
    }
};

Served alphabeticalDeck(const QList<Word> &words)
{
    Served served;
    // The sort mode is set before the load, since the load orders the keys.
    served.deck.setSortMode(StudyDeck::SortMode::alphabetical);
    served.load(words);
    return served;
}

QString currentText(const StudyDeck &deck)
{
    // An empty string stands for no current card.
    return deck.currentWord() ? deck.currentWord()->word : QString();
}

QList<qint64> ids(const QList<Word> &words)
{
    QList<qint64> out;
    // -1 marks a word without an id.
    for (const Word &word : words)
        out.append(word.id.value_or(-1));
    return out;
}

QList<qint64> ids(const QList<StudyDeck::Key> &keys)
{
    QList<qint64> out;
    for (const StudyDeck::Key &key : keys)
        out.append(key.id);
    return out;
}

} // namespace

TEST(StudyDeckTest, ABookLargerThanOneChunkLoadsChunkByChunkAndWraps)
{
    Served served = alphabeticalDeck(numberedWords(1200));
    StudyDeck &deck = served.deck;
    // Only the first chunk of 500 is shown, while the deck counts all 1200 keys.
    EXPECT_EQ(deck.position(), 1);
    EXPECT_EQ(deck.total(), 1200);
    EXPECT_EQ(deck.shownWords().size(), 500);

    // Stepping back from the first card wraps to the last shown word, position 500, not to the end
    // of the book.
    deck.previous();
    EXPECT_EQ(deck.position(), 500);
    EXPECT_EQ(currentText(deck), QStringLiteral("w0499"));

    // Stepping past the shown words brings in the chunk read ahead, so 1000 are shown.
    served.next();
    EXPECT_EQ(deck.position(), 501);
    EXPECT_EQ(currentText(deck), QStringLiteral("w0500"));
    EXPECT_EQ(deck.shownWords().size(), 1000);

    while (deck.position() < 1200)
        served.next();
    EXPECT_EQ(deck.shownWords().size(), 1200);
    EXPECT_EQ(currentText(deck), QStringLiteral("w1199"));
    // Past the last word of the book the deck wraps to the first.
    served.next();
    EXPECT_EQ(deck.position(), 1);
    EXPECT_EQ(currentText(deck), QStringLiteral("w0000"));
}

TEST(StudyDeckTest, MasteredWordsAreDroppedAndAlphabeticalOrderIgnoresCase)
{
    Served served = alphabeticalDeck({makeWord(QStringLiteral("banana")), makeWord(QStringLiteral("Zebra")),
                                      makeWord(QStringLiteral("apple")), makeWord(QStringLiteral("cherry"), {}, true),
                                      makeWord(QStringLiteral("Apricot"))});
    const StudyDeck &deck = served.deck;
    QStringList order;
    for (const StudyDeck::Key &key : deck.keys())
        order.append(deck.wordOf(key).toString());
    // The order ignores case (apple, Apricot, banana, Zebra), and the mastered cherry has no key.
    EXPECT_EQ(order,
              (QStringList{QStringLiteral("apple"), QStringLiteral("Apricot"), QStringLiteral("banana"),
                           QStringLiteral("Zebra")}));
    EXPECT_EQ(deck.total(), 4);
}

TEST(StudyDeckTest, ShuffledLoadKeepsEveryWord)
{
    Served served;
    // With no sort mode set the load shuffles; the order is random, so only the set of words is
    // checked.
    served.load(numberedWords(50));
    QSet<QString> seen;
    for (const StudyDeck::Key &key : served.deck.keys())
        seen.insert(served.deck.wordOf(key).toString());
    EXPECT_EQ(seen.size(), 50);
    EXPECT_EQ(served.deck.shownWords().size(), 50);
}

TEST(StudyDeckTest, SearchResultsWrapAmongThemselvesAndClearingStartsAgain)
{
    Served served = alphabeticalDeck(numberedWords(1200));
    StudyDeck &deck = served.deck;
    served.next();
    // The query is trimmed. The second call gives the same trimmed text and so reports no change.
    EXPECT_TRUE(served.setQuery(QStringLiteral(" ab ")));
    EXPECT_FALSE(served.setQuery(QStringLiteral("ab ")));
    EXPECT_EQ(deck.query(), QStringLiteral("ab"));
    // Until the results arrive the card keeps the previous list, and its count.
    EXPECT_EQ(currentText(deck), QStringLiteral("w0001"));
    EXPECT_EQ(deck.total(), 1200);

    // The position counts within what the card steps through.
    deck.showResults({makeWord(QStringLiteral("abc")), makeWord(QStringLiteral("abd"))});
    EXPECT_EQ(deck.position(), 1);
    EXPECT_EQ(deck.total(), 2);
    deck.next();
    EXPECT_EQ(deck.position(), 2);
    EXPECT_EQ(deck.total(), 2);
    // With two results, a step from the second wraps back to the first.
    deck.next();
    EXPECT_EQ(currentText(deck), QStringLiteral("abc"));

    // Clearing the query starts over at the book's first card, with only its first chunk shown.
    EXPECT_TRUE(served.setQuery(QString()));
    EXPECT_EQ(deck.position(), 1);
    EXPECT_EQ(deck.total(), 1200);
    EXPECT_EQ(deck.shownWords().size(), 500);
    EXPECT_EQ(currentText(deck), QStringLiteral("w0000"));
}

TEST(StudyDeckTest, EmptyResultsLeaveNoCurrentWordAndStepsDoNothing)
{
    Served served = alphabeticalDeck(numberedWords(3));
    StudyDeck &deck = served.deck;
    served.setQuery(QStringLiteral("zzz"));
    // With no results there is no current card, and steps leave the index at 0 instead of
    // wrapping.
    deck.showResults({});
    EXPECT_TRUE(deck.isEmpty());
    EXPECT_FALSE(deck.currentWord());
    deck.next();
    deck.previous();
    EXPECT_EQ(deck.index(), 0);
}

TEST(StudyDeckTest, LocalMatchesLookAtTextAndDefinitionIgnoringCase)
{
    Served served = alphabeticalDeck({makeWord(QStringLiteral("Apple"), QStringLiteral("n. 苹果")),
                                      makeWord(QStringLiteral("pear"), QStringLiteral("n. 梨")),
                                      makeWord(QStringLiteral("grape"), QStringLiteral("n. APPLE-like? no"))});
    const StudyDeck &deck = served.deck;
    QStringList texts;
    // Matching ignores case and looks at both text and definition: Apple matches by its text,
    // grape by its definition, and pear not at all.
    for (const Word &word : deck.localMatches(QStringLiteral("aPP"))) {
        texts.append(word.word);
        // The key is enough to read the whole word again.
        EXPECT_TRUE(word.id);
        // Matches are built from keys alone, so each carries an id but no detail.
        EXPECT_FALSE(word.hasDetail);
    }
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Apple"), QStringLiteral("grape")}));
    EXPECT_EQ(deck.localMatches(QStringLiteral("梨")).size(), 1);
}

TEST(StudyDeckTest, KeysKeepTheirTextsAfterTheWordsTheyCameFromAreGone)
{
    // The words are built inside a block so they are gone when the keys are read; each text must
    // come from the keys themselves.
    StudyDeck deck;
    {
        QList<Word> all;
        for (int i = 0; i < 1600; ++i)
            all.append(
                makeWord(QStringLiteral("w%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("n. 释义%1").arg(i)));
        all = withIds(all);
        // A shuffled sample completed by the load: the keys come from both reads.
        deck.showSample(all.mid(0, 500), 1600);
        deck.load(all);
    }
    QHash<QString, QString> definitions;
    for (const StudyDeck::Key &key : deck.keys())
        definitions.insert(deck.wordOf(key).toString(), deck.definitionOf(key).toString());
    // 1600 distinct texts, each with its own definition, show that no key was lost or mixed up
    // between the sample and the load.
    EXPECT_EQ(definitions.size(), 1600);
    EXPECT_EQ(definitions.value(QStringLiteral("w0007")), QStringLiteral("n. 释义7"));
    EXPECT_EQ(definitions.value(QStringLiteral("w1234")), QStringLiteral("n. 释义1234"));
    // localMatches searches the kept definitions too; only w1599's definition contains that
    // string.
    const QList<Word> found = deck.localMatches(QStringLiteral("释义1599"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.at(0).word, QStringLiteral("w1599"));

    // A fresh load replaces every key and text.
    deck.load(withIds({makeWord(QStringLiteral("pear"), QStringLiteral("n. 梨"))}));
    // Only the one new key is left.
    ASSERT_EQ(deck.keys().size(), 1);
    EXPECT_EQ(deck.definitionOf(deck.keys().at(0)).toString(), QStringLiteral("n. 梨"));
}

TEST(StudyDeckTest, KeysKeepTextsOfAnyLength)
{
    // Around the length where a key stops holding its lengths itself.
    const QList<std::pair<qsizetype, qsizetype>> lengths{{3, 0},       {0xFFFE, 0xFFFF},   {0xFFFF, 2},
                                                         {4, 0x10000}, {0x12345, 0x23456}, {5, 7}};
    QList<Word> words;
    for (qsizetype i = 0; i < lengths.size(); ++i) {
        // Each text repeats a different letter to the given length and ends in its index, so
        // alphabetical order equals index order and each definition is unique. For example, i = 0
        // gives aaa0 with definition 0.
        words << makeWord(QString(lengths[i].first, QChar(char16_t(u'a' + i))) + QString::number(i),
                          QString(lengths[i].second, QChar(u'释')) + QString::number(i));
    }
    words = withIds(words);
    Served served = alphabeticalDeck(words);
    const StudyDeck &deck = served.deck;
    ASSERT_EQ(deck.keys().size(), lengths.size());
    for (qsizetype i = 0; i < lengths.size(); ++i) {
        SCOPED_TRACE(i);
        const StudyDeck::Key &key = deck.keys().at(i);
        EXPECT_EQ(key.id, *words.at(i).id);
        EXPECT_EQ(deck.wordOf(key), words.at(i).word);
        EXPECT_EQ(deck.definitionOf(key), words.at(i).definition);
    }
    // Only the definition of index 4 ends in that character followed by 4.
    const QList<Word> found = deck.localMatches(QStringLiteral("释4"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.at(0).definition, words.at(4).definition);
}

TEST(StudyDeckTest, ReloadKeepsThePositionInsideTheFirstChunkAndClearsTheSearch)
{
    Served served = alphabeticalDeck(numberedWords(10));
    StudyDeck &deck = served.deck;
    served.next();
    served.next();
    served.setQuery(QStringLiteral("w"));
    // The reload keeps position 3 because it lies inside the new first chunk, and it drops the
    // search.
    served.load(numberedWords(10));
    EXPECT_EQ(deck.position(), 3);
    EXPECT_TRUE(deck.query().isEmpty());

    // With only two words, position 3 no longer exists, so the deck goes back to 1.
    served.load(numberedWords(2));
    EXPECT_EQ(deck.position(), 1);

    served.load({});
    EXPECT_TRUE(deck.isEmpty());
    EXPECT_EQ(currentText(deck), QStringLiteral("w0000"));
}

TEST(StudyDeckTest, ShuffledSampleStaysInFrontAndTheLoadAddsTheRestOnce)
{
    const QList<Word> all = numberedWords(2000);
    StudyDeck deck;
    // The sample is 500 words from the middle of the book, and total reports the book's 2000
    // before the load.
    deck.showSample(all.mid(700, 500), 2000);
    EXPECT_TRUE(deck.showsSample());
    EXPECT_EQ(deck.total(), 2000);
    deck.next();
    deck.next();
    const QList<qint64> shownOrder = ids(deck.shownWords());
    const std::optional<Word> card = deck.currentWord();
    // A search begun while the sample still shows.
    deck.setQuery(QStringLiteral("w07"));
    deck.showResults({all.at(7)});

    // The load ends the sample. Its order becomes the first 500 keys, and the other 1500 follow,
    // none of them twice.
    deck.load(all);
    serve(deck, all);
    EXPECT_FALSE(deck.showsSample());
    // The card still steps through the one result.
    EXPECT_EQ(deck.total(), 1);
    EXPECT_EQ(deck.keys().size(), 2000);
    EXPECT_EQ(ids(deck.keys().mid(0, 500)), shownOrder);
    const QList<qint64> allIds = ids(deck.keys());
    EXPECT_EQ(QSet<qint64>(allIds.begin(), allIds.end()).size(), 2000);
    // The search the learner typed meanwhile stays, with its results.
    EXPECT_EQ(deck.query(), QStringLiteral("w07"));
    EXPECT_EQ(currentText(deck), QStringLiteral("w0007"));

    // Clearing the search shows 500 words of the full list again, and the card from before the
    // search is among its keys.
    deck.setQuery(QString());
    serve(deck, all);
    EXPECT_EQ(deck.shownWords().size(), 500);
    EXPECT_EQ(deck.total(), 2000);
    ASSERT_TRUE(card);
    EXPECT_TRUE(ids(deck.keys()).contains(*card->id));
}

TEST(StudyDeckTest, ShuffledSampleKeepsTheCardAndPositionWhenTheLoadComes)
{
    const QList<Word> all = numberedWords(1600);
    StudyDeck deck;
    deck.showSample(all.mid(0, 500), 1600);
    // 41 steps put the card at position 42.
    for (int i = 0; i < 41; ++i)
        deck.next();
    const QString card = currentText(deck);
    // In shuffled order the load keeps the sample in front, so the card and position stay.
    deck.load(all);
    serve(deck, all);
    EXPECT_EQ(deck.position(), 42);
    EXPECT_EQ(currentText(deck), card);
    // Past the sample the deck goes on into the rest instead of starting over.
    while (deck.position() < 500)
        deck.next();
    // From position 500 the next step goes to 501, with the following chunk shown, rather than
    // back to 1.
    deck.next();
    EXPECT_EQ(deck.position(), 501);
    EXPECT_EQ(deck.shownWords().size(), 1000);
}

TEST(StudyDeckTest, AlphabeticalSampleEndsAsAPlainLoadWouldAndKeepsTheCardWhereItCan)
{
    QList<Word> all = numberedWords(1600);
    all[1000].word = QStringLiteral("A-first"); // sorts before "w0000" without case
    StudyDeck deck;
    deck.setSortMode(StudyDeck::SortMode::alphabetical);
    // The sample missed "A-first", so its chunk is one word off the list's.
    deck.showSample(all.mid(0, 500), 1600);
    deck.next();
    deck.next();
    EXPECT_EQ(currentText(deck), QStringLiteral("w0002"));
    // The alphabetical list of the whole book starts with A-first, then w0000 to w0498, so the
    // sample's chunk cannot simply stay.
    deck.load(all);
    // The sample shows until the list's first chunk comes.
    EXPECT_TRUE(deck.awaitsFirstChunk());
    EXPECT_EQ(currentText(deck), QStringLiteral("w0002"));
    EXPECT_EQ(deck.position(), 3);
    serve(deck, all);

    Served plain = alphabeticalDeck(all);
    EXPECT_EQ(ids(deck.keys()), ids(plain.deck.keys()));
    EXPECT_EQ(ids(deck.shownWords()), ids(plain.deck.shownWords()));
    EXPECT_EQ(currentText(deck), QStringLiteral("w0002"));
    // The card w0002 is kept but moves to position 4, since A-first now comes before it.
    EXPECT_EQ(deck.position(), 4);

    // A card the list's first chunk lacks gives way to its first word.
    StudyDeck other;
    other.setSortMode(StudyDeck::SortMode::alphabetical);
    // This sample's first card, w1100, lies far beyond the list's first chunk.
    other.showSample(all.mid(1100, 500), 1600);
    other.load(all);
    serve(other, all);
    EXPECT_EQ(other.position(), 1);
    EXPECT_EQ(currentText(other), QStringLiteral("A-first"));
}

TEST(StudyDeckTest, MasteredWordsOfTheLoadStayOutAndAnEndedSampleIsTheList)
{
    QList<Word> all = numberedWords(1500);
    all[1499].isMastered = true;
    StudyDeck deck;
    // The total given with the sample, 1499, already leaves out the one mastered word, and the
    // load agrees.
    deck.showSample(all.mid(0, 500), 1499);
    deck.load(all);
    EXPECT_EQ(deck.total(), 1499);

    StudyDeck failed;
    failed.showSample(all.mid(0, 500), 1499);
    // Ending a sample without a load keeps just the sample, so the total drops to its 500 words.
    failed.endSample();
    EXPECT_EQ(failed.total(), 500);
    // A later load is a plain one again.
    failed.load(all.mid(0, 10));
    EXPECT_EQ(failed.total(), 10);
}

// ----- cards read by the chunk -----

TEST(StudyDeckTest, ALoadHoldsKeysAndAsksForTheFirstChunkThenOneChunkAhead)
{
    const QList<Word> all = numberedWords(1600);
    StudyDeck deck;
    deck.setSortMode(StudyDeck::SortMode::alphabetical);
    // A load holds all 1600 keys at once but has no card until the first chunk is supplied.
    deck.load(all);
    EXPECT_EQ(deck.total(), 1600);
    EXPECT_TRUE(deck.isEmpty());
    std::optional<StudyDeck::ChunkRequest> request = deck.chunkRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->start, 0);
    // The first request starts at key 0 and names the first 500 ids in list order.
    EXPECT_EQ(request->ids, ids(all.mid(0, 500)));

    serve(deck, all);
    EXPECT_EQ(currentText(deck), QStringLiteral("w0000"));
    // The second chunk is held ahead; the third is asked for only once the
    // second is shown.
    EXPECT_FALSE(deck.chunkRequest());
    while (deck.position() < 500)
        deck.next();
    EXPECT_FALSE(deck.chunkRequest());
    // Moving onto the second chunk shows it and asks for the third, which starts at 1000.
    deck.next();
    EXPECT_EQ(currentText(deck), QStringLiteral("w0500"));
    request = deck.chunkRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->start, 1000);
    EXPECT_EQ(request->ids, ids(all.mid(1000, 500)));
}

TEST(StudyDeckTest, StepsTakenWhileTheNextChunkIsReadAreMadeWhenItComes)
{
    const QList<Word> all = numberedWords(1200);
    StudyDeck deck;
    deck.setSortMode(StudyDeck::SortMode::alphabetical);
    deck.load(all);
    const StudyDeck::ChunkRequest first = *deck.chunkRequest();
    ASSERT_TRUE(deck.supplyChunk(first, all.mid(0, 500)));
    // The request for the second chunk is taken but left unanswered for now.
    const StudyDeck::ChunkRequest second = *deck.chunkRequest();
    while (deck.position() < 500)
        deck.next();

    // Four steps on and one back while the second chunk is still read.
    for (int i = 0; i < 4; ++i)
        deck.next();
    deck.previous();
    // The steps are kept, not made: the card stays on the last shown word.
    EXPECT_EQ(deck.position(), 500);
    EXPECT_EQ(currentText(deck), QStringLiteral("w0499"));

    ASSERT_TRUE(deck.supplyChunk(second, all.mid(500, 500)));
    // On arrival the net three steps are made: 500 + 3 = 503, card w0502.
    EXPECT_EQ(deck.position(), 503);
    EXPECT_EQ(currentText(deck), QStringLiteral("w0502"));
}

TEST(StudyDeckTest, AnAnswerForAnOlderOrderIsDroppedAndDeletedRowsAreLeftOut)
{
    QList<Word> all = numberedWords(700);
    StudyDeck deck;
    deck.load(all);
    const StudyDeck::ChunkRequest stale = *deck.chunkRequest();
    // A second load makes the first request stale. Its answer is refused, and the deck still waits
    // for its first chunk.
    deck.load(all);
    EXPECT_FALSE(deck.supplyChunk(stale, all.mid(0, 500)));
    EXPECT_TRUE(deck.awaitsFirstChunk());

    // Two rows of the first chunk are gone when its cards are read.
    const StudyDeck::ChunkRequest fresh = *deck.chunkRequest();
    QList<Word> cards;
    for (const Word &word : all) {
        // The cards for the fourth and eighth requested ids are left out, like rows deleted since
        // the keys were read.
        if (fresh.ids.contains(*word.id) && word.id != fresh.ids.at(3) && word.id != fresh.ids.at(7))
            cards.append(word);
    }
    ASSERT_TRUE(deck.supplyChunk(fresh, cards));
    serve(deck, all);
    // Only the 498 cards found are shown, while total still counts all 700 keys.
    EXPECT_EQ(deck.shownWords().size(), 498);
    EXPECT_EQ(deck.total(), 700);
    QSet<qint64> seen;
    for (int i = 0; i < 698; ++i) {
        seen.insert(*deck.currentWord()->id);
        deck.next();
        serve(deck, all);
    }
    // A walk of 698 steps meets each remaining word once and ends back at position 1, so the
    // deleted rows are skipped.
    EXPECT_EQ(seen.size(), 698);
    EXPECT_EQ(deck.position(), 1);
}

namespace {

// The store after a background import: `store` plus `added` more words
// ("x0000" …), with ids after the store's.
QList<Word> grownStore(const QList<Word> &store, int added, const QString &prefix = QStringLiteral("x"))
{
    // withIds keeps the store's ids, so only the added words get new ones, above the highest.
    QList<Word> grown = store;
    for (int i = 0; i < added; ++i)
        grown.append(makeWord(prefix + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'))));
    return withIds(grown);
}

} // namespace

TEST(StudyDeckTest, AddedWordsJoinBehindTheShownOnesAndTheCardStays)
{
    Served served;
    served.load(numberedWords(700));
    StudyDeck &deck = served.deck;
    for (int i = 0; i < 3; ++i)
        served.next();
    const QString card = currentText(deck);
    const QList<qint64> shown = ids(deck.shownWords());
    ASSERT_EQ(deck.total(), 700);

    served.store = grownStore(served.store, 300);
    // extend takes the full grown list and reports whether it brought anything new.
    ASSERT_TRUE(deck.extend(served.store));
    serve(deck, served.store);
    EXPECT_EQ(deck.total(), 1000) << "the counter counts the imported words";
    EXPECT_EQ(deck.position(), 4);
    EXPECT_EQ(currentText(deck), card);
    // The new words join after the shown ones, whose order is unchanged.
    EXPECT_EQ(ids(deck.shownWords()).mid(0, shown.size()), shown);
    EXPECT_FALSE(deck.extend(served.store)) << "nothing new the second time";

    // Every word, old and new, comes once in one pass.
    QSet<qint64> seen;
    for (int i = 0; i < 1000; ++i) {
        seen.insert(deck.currentWord()->id.value_or(-1));
        served.next();
    }
    EXPECT_EQ(seen.size(), 1000);
    // A full pass of 1000 steps meets each word once and comes back to position 4.
    EXPECT_EQ(deck.position(), 4);
}

TEST(StudyDeckTest, AddedWordsMergeIntoTheAlphabeticalOrderNotYetShown)
{
    Served served = alphabeticalDeck(numberedWords(1200));
    StudyDeck &deck = served.deck;
    served.next();
    const QString card = currentText(deck);
    // "w0700a" … sort between the listed words, after the shown chunk and the one read ahead.
    QList<Word> grown = served.store;
    for (int i = 0; i < 5; ++i)
        grown.append(makeWord(QStringLiteral("w%1a").arg(1100 + i, 4, 10, QLatin1Char('0'))));
    served.store = withIds(grown);
    ASSERT_TRUE(deck.extend(served.store));
    serve(deck, served.store);
    EXPECT_EQ(deck.total(), 1205);
    EXPECT_EQ(currentText(deck), card);

    QStringList order;
    while (deck.position() < 1205) {
        served.next();
        order.append(currentText(deck));
    }
    QStringList sorted = order;
    std::sort(sorted.begin(), sorted.end());
    // The walk to the end must stay sorted, so the new words were merged into the unshown part of
    // the list.
    EXPECT_EQ(order, sorted);
    EXPECT_TRUE(order.contains(QStringLiteral("w1102a")));
}

TEST(StudyDeckTest, AddedWordsBeforeTheFirstChunkCameArePlainLoad)
{
    StudyDeck deck;
    const QList<Word> store = numberedWords(10);
    deck.load(store);
    // Before the first chunk nothing is shown, so extending is the same as loading the grown list.
    ASSERT_TRUE(deck.awaitsFirstChunk());
    const QList<Word> grown = grownStore(store, 5);
    EXPECT_TRUE(deck.extend(grown));
    serve(deck, grown);
    EXPECT_EQ(deck.total(), 15);
}

TEST(StudyDeckTest, AnIntakeWorkedOutBeforeTheDeckMovedOnIsWorkedOutAgain)
{
    // The grown list is worked out off the interface thread while the learner
    // goes on; what happens meanwhile decides whether it still fits.
    struct Case
    {
        const char *name;
        StudyDeck::SortMode mode;
        // What the learner does between working out the extension and taking it.
        std::function<void(Served &)> meanwhile;
        // Whether the extension worked out earlier can still be taken.
        bool fits;
    };
    const std::vector<Case> cases = {
        {"a step within the shown chunk", StudyDeck::SortMode::alphabetical, [](Served &s) { s.deck.next(); }, true},
        {"the chunk after the shown ones read ahead", StudyDeck::SortMode::alphabetical,
         [](Served &s) { serve(s.deck, s.store); }, false},
        {"a cleared search reshuffles the list", StudyDeck::SortMode::shuffled,
         [](Served &s) {
             s.setQuery(QStringLiteral("w0"));
             s.setQuery(QString());
         },
         false},
        {"the chunk read ahead, shuffled", StudyDeck::SortMode::shuffled, [](Served &s) { serve(s.deck, s.store); },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Served served;
        served.deck.setSortMode(c.mode);
        served.load(numberedWords(1200));
        StudyDeck &deck = served.deck;
        // Onto the second chunk; the third is not read yet.
        for (int i = 0; i < 500; ++i)
            deck.next();
        // 500 unserved steps move onto the chunk read ahead and leave the third chunk's request
        // unanswered.
        ASSERT_EQ(deck.position(), 501);
        ASSERT_TRUE(deck.chunkRequest().has_value());

        QList<Word> grown = served.store;
        for (int i = 0; i < 5; ++i)
            grown.append(makeWord(QStringLiteral("w%1a").arg(1100 + i, 4, 10, QLatin1Char('0'))));
        served.store = withIds(grown);
        // The grown store's keys, as a background read would hand them over.
        WordKeys loaded;
        for (const Word &word : std::as_const(served.store))
            loaded.append(*word.id, word.word, word.definition);

        // extension is static and works only on the deck's base and the keys, so it can run off
        // the interface thread.
        std::optional<StudyDeck::Extension> extension = StudyDeck::extension(deck.extensionBase(), loaded);
        ASSERT_TRUE(extension.has_value());
        c.meanwhile(served);
        // A step within the shown words keeps the extension valid. Reading the next chunk or
        // reshuffling makes it no longer fit.
        EXPECT_EQ(deck.fits(*extension), c.fits);
        if (!deck.fits(*extension))
            extension = StudyDeck::extension(deck.extensionBase(), loaded);
        ASSERT_TRUE(extension.has_value() && deck.fits(*extension));
        const QString card = currentText(deck);
        const int position = deck.position();
        const QList<Word> shown = deck.shownWords();
        // Taking the extension keeps the card, the position and the shown order, and raises the
        // total by the 5 added words.
        deck.takeExtension(std::move(*extension));
        serve(deck, served.store);
        EXPECT_EQ(deck.total(), 1205);
        EXPECT_EQ(deck.position(), position);
        EXPECT_EQ(currentText(deck), card);
        EXPECT_EQ(ids(deck.shownWords()).mid(0, shown.size()), ids(shown));

        // Every word, old and new, comes once in one pass.
        QSet<qint64> seen;
        for (int i = 0; i < 1205; ++i) {
            seen.insert(deck.currentWord()->id.value_or(-1));
            served.next();
        }
        EXPECT_EQ(seen.size(), 1205);
        EXPECT_EQ(deck.position(), position);
    }
}
