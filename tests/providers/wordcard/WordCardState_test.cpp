/*
 * Checks WordCardState against a real word store provided by HolderTest. It covers homophone
 * lookup for the word shown, dropping lookups that belong to a word already replaced, and whether
 * a card action reaches the store. Each test inserts words, reads them back with stored(), and
 * waits for the asynchronous outcome through QSignalSpy or waitUntil. Tests that call
 * ProviderRegistry::install let actions reach the store; without it, an action only writes a
 * console line.
 */
#include "providers/wordcard/WordCardState.h"

#include "data/WordLists.h"
#include "providers/HolderTest.h"
#include "providers/ProviderRegistry.h"
#include "support/ConsoleLog.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class WordCardStateTest : public HolderTest
{
protected:
    // Uninstalls the registry so that state holders installed by one test do not carry into the
    // next.
    void TearDown() override
    {
        ProviderRegistry::uninstall();
        HolderTest::TearDown();
    }

    // Every word goes into book "book" with the same definition. A non-null phonetic is stored as
    // us_phonetic, and words that share it are the homophones the tests expect.
    qint64 addWord(const char *text, const char *phonetic)
    {
        QVariantMap extra;
        if (phonetic)
            extra.insert(QStringLiteral("us_phonetic"), QString::fromUtf8(phonetic));
        return insertWord(QString::fromUtf8(text), QStringLiteral("释义"), QStringLiteral("book"), extra);
    }
    // Blocks until the store has read the word back.
    Word stored(qint64 id) { return await(WordLists::getWordById(id)).value(); }
};

TEST_F(WordCardStateTest, FindsTheHomophonesOfTheWordShown)
{
    const qint64 right = addWord("right", "raɪt");
    addWord("write", "raɪt");
    addWord("rite", "raɪt");
    WordCardState state(stored(right));
    QSignalSpy changes(&state, &WordCardState::changed);
    state.lookUpHomophones();
    ASSERT_TRUE(changes.wait(5000));
    // The shown word itself is left out, and here "rite" comes before "write", the reverse of the
    // order they were inserted.
    EXPECT_EQ(textsOf(state.homophones()), (QStringList{"rite", "write"}));
}

TEST_F(WordCardStateTest, AnotherWordDropsTheLookupOnItsWay)
{
    const qint64 right = addWord("right", "raɪt");
    addWord("write", "raɪt");
    const qint64 silent = addWord("hmm", nullptr);
    const qint64 there = addWord("there", "ðer");
    addWord("their", "ðer");

    // Read first: reading waits for the store, which would deliver answers.
    const Word words[] = {stored(right), stored(silent), stored(there)};
    WordCardState state(words[0]);
    QSignalSpy changes(&state, &WordCardState::changed);
    state.lookUpHomophones();
    // setWord returns true because a different word replaces the one shown; its pending lookup is
    // then dropped.
    EXPECT_TRUE(state.setWord(words[1]));
    state.lookUpHomophones();
    EXPECT_TRUE(state.setWord(words[2]));
    state.lookUpHomophones();
    // The answers come in order: only the last word's counts.
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_EQ(textsOf(state.homophones()), QStringList{"their"});
    EXPECT_EQ(changes.count(), 1);
    // The same word with new flags keeps its homophones.
    Word again = stored(there);
    again.isRemembered = true;
    // The same word with a changed flag makes setWord return false and leaves the homophones in
    // place.
    EXPECT_FALSE(state.setWord(again));
    EXPECT_EQ(textsOf(state.homophones()), QStringList{"their"});
}

TEST_F(WordCardStateTest, AnActionReportsOnlyOnceTheStoreHasIt)
{
    // Installing the registry, even with an empty list, gives the state holders an action needs.
    ProviderRegistry::install({});
    const qint64 id = addWord("apple", nullptr);
    WordCardState state(stored(id));
    QSignalSpy done(&state, &WordCardState::actionDone);
    WordCardActionInfo info;
    info.action = WordCardAction::Remember;
    info.label = QStringLiteral("记住");
    state.run(info);
    ASSERT_TRUE(done.wait(5000));
    // The signal carries back the info that was run, and it fires only after the store shows the
    // word as remembered.
    EXPECT_EQ(done.at(0).at(0).value<WordCardActionInfo>().label, QStringLiteral("记住"));
    EXPECT_TRUE(stored(id).isRemembered);
}

TEST_F(WordCardStateTest, WithoutStateHoldersAnActionIsAConsoleLine)
{
    const qint64 id = addWord("apple", nullptr);
    WordCardState state(stored(id));
    QSignalSpy done(&state, &WordCardState::actionDone);
    ConsoleLog log;
    WordCardActionInfo info;
    info.action = WordCardAction::Master;
    info.label = QStringLiteral("熟练");
    state.run(info);
    EXPECT_TRUE(log.contains(QStringLiteral("no state holders for"))) << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(done.count(), 0);
    EXPECT_FALSE(stored(id).isMastered);
}

TEST_F(WordCardStateTest, AFailedActionIsAConsoleLineAndNoNotice)
{
    ProviderRegistry::install({});
    const qint64 id = addWord("apple", nullptr);
    WordCardState state(stored(id));
    // Dropping the review table makes AddToReview fail in the store. No signal reports a failure,
    // so the test polls the log for the line with the action's label.
    execute(QStringLiteral("DROP TABLE review_item"));
    QSignalSpy done(&state, &WordCardState::actionDone);
    ConsoleLog log;
    WordCardActionInfo info;
    info.action = WordCardAction::AddToReview;
    info.label = QStringLiteral("加入复习");
    state.run(info);
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("word card: 加入复习 failed:")); }))
        << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(done.count(), 0);
}

} // namespace
