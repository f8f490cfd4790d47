#include "data/WordSearch.h"
#include "data/WordSearchReads.h"
#include "data/WordSearchTest.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <memory>

// Where the searches run: on the worker, or on the query-only connection
// while a rebuild of the search indexes is on its way.

namespace {

TEST_F(WordSearchTest, SearchDuringARebuildAnswersFromTheIndexAsItWasBeforeTheRebuildEnds)
{
    addFruit();
    rebuild();
    const QList<Word> before = search(QStringLiteral("apple"));
    const QStringList suggestedBefore = await(WordSearch::instance().getSpellingSuggestions(QStringLiteral("aple")));
    // A job holding the worker keeps the rebuild requested behind it from ending.
    auto gate = std::make_shared<QSemaphore>();
    db->run([gate](SqlConnection &) { gate->acquire(); });
    const QFuture<void> rebuilding = WordSearch::instance().rebuildFtsAfterImport();
    const QFuture<QList<Word>> searching = WordSearch::instance().searchAll(QStringLiteral("apple"), 50);
    const QFuture<QStringList> suggesting = WordSearch::instance().getSpellingSuggestions(QStringLiteral("aple"));
    const bool answered = waitUntil([&] { return searching.isFinished() && suggesting.isFinished(); });
    const bool rebuildOpen = !rebuilding.isFinished();
    gate->release();
    await(rebuilding);
    ASSERT_TRUE(answered);
    EXPECT_TRUE(rebuildOpen);
    EXPECT_EQ(texts(searching.result()), texts(before));
    EXPECT_EQ(suggesting.result(), suggestedBefore);
    EXPECT_EQ(texts(search(QStringLiteral("apple"))), texts(before));
}

TEST_F(WordSearchTest, SearchWithoutARebuildSeesTheWritesQueuedBeforeIt)
{
    addFruit();
    rebuild();
    db->execute(QStringLiteral(
        "INSERT INTO word (word, definition, book_id, created_at) VALUES ('applet', 'n. 小程序', 'CET4_3', 1)"));
    EXPECT_TRUE(texts(search(QStringLiteral("applet"))).contains(QStringLiteral("applet")));
}

TEST_F(WordSearchTest, ReadDuringARebuildSeesOnlyWhatWasCommitted)
{
    addFruit();
    const auto names = [](SqlConnection &c) {
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM word WHERE word LIKE 'pea%'")).toLongLong();
    };
    // The write holds the worker inside its transaction until released.
    auto gate = std::make_shared<QSemaphore>();
    const QFuture<void> writing = db->run([gate](SqlConnection &c) {
        c.transaction([&c, gate] {
            c.execute(QStringLiteral(
                "INSERT INTO word (word, definition, book_id, created_at) VALUES ('pear', 'n. 梨', 'CET4_3', 1)"));
            gate->acquire();
        });
    });
    WordSearchReads::rebuildRequested(*db);
    const QFuture<qint64> reading = WordSearchReads::run(db, names);
    const bool answered = waitUntil([&] { return reading.isFinished(); });
    const bool writeOpen = !writing.isFinished();
    gate->release();
    await(writing);
    const qint64 afterCommit = await(WordSearchReads::run(db, names));
    QFuture<void> refused = WordSearchReads::run(
        db, [](SqlConnection &c) { c.execute(QStringLiteral("DELETE FROM word")); });
    const bool refusedAnswered = waitUntil([&] { return refused.isFinished(); });
    WordSearchReads::rebuildEnded(*db);
    ASSERT_TRUE(answered);
    EXPECT_TRUE(writeOpen);
    EXPECT_EQ(reading.result(), 0);
    EXPECT_EQ(afterCommit, 1);
    // The search connection writes nothing.
    ASSERT_TRUE(refusedAnswered);
    EXPECT_THROW(refused.waitForFinished(), SqlError);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM word")).toLongLong(), 9);
}

// Each file counts its own rebuilds: a rebuild of one store sends only its
// own searches to the query-only connection.
TEST_F(WordSearchTest, ARebuildOfOneDatabaseLeavesTheSearchesOfAnotherOnItsWorker)
{
    const DatabasePtr other = Database::forPath(QDir(env.root()).filePath(QStringLiteral("other.db")));
    await(other->execute(QStringLiteral("CREATE TABLE note (text TEXT)")));
    const auto write = [](SqlConnection &c) { c.execute(QStringLiteral("INSERT INTO note VALUES ('x')")); };

    WordSearchReads::rebuildRequested(*other);
    EXPECT_TRUE(WordSearchReads::rebuildRunning(*other));
    EXPECT_FALSE(WordSearchReads::rebuildRunning(*db));
    // The other file's work goes to the query-only connection, which writes nothing.
    QFuture<void> refused = WordSearchReads::run(other, write);
    const bool refusedAnswered = waitUntil([&] { return refused.isFinished(); });
    // This file's runs on its worker as ever.
    await(db->execute(QStringLiteral("CREATE TABLE note (text TEXT)")));
    EXPECT_NO_THROW(await(WordSearchReads::run(db, write)));
    WordSearchReads::rebuildEnded(*other);

    ASSERT_TRUE(refusedAnswered);
    EXPECT_THROW(refused.waitForFinished(), SqlError);
    EXPECT_FALSE(WordSearchReads::rebuildRunning(*other));
    EXPECT_NO_THROW(await(WordSearchReads::run(other, write)));
    EXPECT_EQ(await(other->scalar(QStringLiteral("SELECT COUNT(*) FROM note"))).toLongLong(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM note")).toLongLong(), 1);
}

} // namespace
