/*
 * Tests SlangSearch against a slang service whose futures resolve only when the test releases
 * them, so late, superseded and failed answers can be ordered by hand. The fixture installs the
 * fake as the service instance in SetUp and removes it in TearDown. Each answer is awaited through
 * the search's changed signal. settle searches a marker and waits for it, so every answer released
 * earlier has already been handled, and the tests can count changed signals exactly. A last test
 * checks the static rule for when slang is searched beside words.
 */
#include "providers/slang/SlangSearch.h"

#include "services/SlangDatabaseService.h"
#include "support/ConsoleLog.h"
#include "support/TestEnv.h"
#include "utils/FutureWatch.h"

#include <QHash>
#include <QPromise>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Only the phrase varies, so hits are compared by phrase alone.
Slang slangOf(const QString &phrase)
{
    Slang slang;
    slang.showName = QStringLiteral("Show");
    slang.phrase = phrase;
    slang.meaning = QStringLiteral("释义");
    return slang;
}

// Answers each query only when the test releases it; "boom" fails.
class HeldSlangService : public SlangDatabaseService
{
public:
    // Records every query in order and parks a started promise under the query text, where release
    // finds it later.
    QFuture<QList<Slang>> searchSlangs(const QString &query) override
    {
        queries.append(query);
        auto promise = std::make_shared<QPromise<QList<Slang>>>();
        promise->start();
        held.insert(query, promise);
        return promise->future();
    }
    // "boom" resolves with an exception carrying "slang database missing". Any other query yields
    // one hit named after it, for example "cool" gives "cool hit". finish marks the future
    // finished so the search sees the answer.
    void release(const QString &query)
    {
        const auto promise = held.take(query);
        if (query == QStringLiteral("boom")) {
            promise->setException(std::make_exception_ptr(std::runtime_error("slang database missing")));
        } else {
            promise->addResult(QList<Slang>{slangOf(query + QStringLiteral(" hit"))});
        }
        promise->finish();
    }

    QStringList queries;
    // Keyed by query text, so two pending searches for the same text share one slot.
    QHash<QString, std::shared_ptr<QPromise<QList<Slang>>>> held;
};

class SlangSearchTest : public EnvTest
{
protected:
    void SetUp() override { SlangDatabaseService::setInstance(&service); }
    void TearDown() override { SlangDatabaseService::setInstance(nullptr); }

    QStringList hitTexts() const
    {
        QStringList out;
        for (const Slang &slang : search.hits())
            out.append(slang.phrase);
        return out;
    }
    // Releases `query` and waits for its answer.
    void answer(const QString &query)
    {
        // The spy exists before release, so the changed signal emitted by the answer cannot be
        // missed. The wait gives up after 5 seconds.
        QSignalSpy changes(&search, &SlangSearch::changed);
        service.release(query);
        ASSERT_TRUE(changes.wait(5000));
    }
    // Searches a marker and waits for its answer: every answer released
    // before has been looked at by then.
    void settle()
    {
        search.search(QStringLiteral("marker"));
        answer(QStringLiteral("marker"));
    }

    HeldSlangService service;
    SlangSearch search;
};

// Spaces around the query are removed before the service is asked. The search is active and
// loading from the call until the answer arrives.
TEST_F(SlangSearchTest, SearchesTheTrimmedQueryAndKeepsItsHits)
{
    search.search(QStringLiteral("  cool  "));
    EXPECT_EQ(service.queries, QStringList{"cool"});
    EXPECT_TRUE(search.isActive());
    EXPECT_TRUE(search.isLoading());
    answer(QStringLiteral("cool"));
    EXPECT_FALSE(search.isLoading());
    EXPECT_EQ(hitTexts(), QStringList{"cool hit"});
    EXPECT_EQ(search.query(), QStringLiteral("cool"));
}

// "cool" supersedes "co". Once "co" is released late, the count of 2 is only the marker search
// starting and its answer, so the stale answer emits nothing and leaves the hits alone.
TEST_F(SlangSearchTest, OnlyTheNewestAnswerCounts)
{
    search.search(QStringLiteral("co"));
    search.search(QStringLiteral("cool"));
    answer(QStringLiteral("cool"));
    ASSERT_EQ(hitTexts(), QStringList{"cool hit"});
    // The older answer arrives late and is dropped: the marker's start and
    // answer are all that change.
    QSignalSpy changes(&search, &SlangSearch::changed);
    service.release(QStringLiteral("co"));
    settle();
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(hitTexts(), QStringList{"marker hit"});
}

// A null string and an all-space string both count as blank. Either one, like clear, ends the
// search at once and discards the pending "cool" answer. The final query log shows that blank
// queries never reach the service.
TEST_F(SlangSearchTest, ABlankQueryOrAClearDropsTheAnswerOnItsWay)
{
    for (const QString &blank : {QString(), QStringLiteral("   ")}) {
        search.search(QStringLiteral("cool"));
        search.search(blank);
        EXPECT_FALSE(search.isActive());
        EXPECT_FALSE(search.isLoading());
        EXPECT_TRUE(search.hits().isEmpty());
        QSignalSpy changes(&search, &SlangSearch::changed);
        service.release(QStringLiteral("cool"));
        settle();
        EXPECT_EQ(changes.count(), 2);
    }
    search.search(QStringLiteral("cool"));
    search.clear();
    QSignalSpy changes(&search, &SlangSearch::changed);
    service.release(QStringLiteral("cool"));
    settle();
    EXPECT_EQ(changes.count(), 2);
    // A blank query asks the store nothing.
    EXPECT_EQ(service.queries, (QStringList{"cool", "marker", "cool", "marker", "cool", "marker"}));
}

// A failure clears the hits and ends the search. error carries the exception message, and the
// console gets the same text after "slang search failed: ". The next search resets the error.
TEST_F(SlangSearchTest, AFailureIsAConsoleLineAndEndsTheSearch)
{
    search.search(QStringLiteral("cool"));
    answer(QStringLiteral("cool"));
    ConsoleLog log;
    search.search(QStringLiteral("boom"));
    answer(QStringLiteral("boom"));
    EXPECT_FALSE(search.isActive());
    EXPECT_FALSE(search.isLoading());
    EXPECT_TRUE(search.hits().isEmpty());
    EXPECT_TRUE(search.error().contains(QStringLiteral("slang database missing"))) << search.error().toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("slang search failed: ") + search.error()))
        << log.lines().join(u'\n').toStdString();
    // The next search starts clean.
    search.search(QStringLiteral("cool"));
    EXPECT_TRUE(search.error().isEmpty());
    EXPECT_TRUE(search.isActive());
}

// The query is trimmed before it is measured, so " ab " counts as two characters. When words are
// searched too (true), fewer than three characters means no slang search; without words, "ab"
// still searches slang.
TEST(SlangSearchRule, ShortQueriesLookForSlangOnlyWithoutWords)
{
    EXPECT_TRUE(SlangSearch::wantedBeside(QStringLiteral("abc"), true));
    EXPECT_FALSE(SlangSearch::wantedBeside(QStringLiteral("ab"), true));
    EXPECT_FALSE(SlangSearch::wantedBeside(QStringLiteral(" ab "), true));
    EXPECT_TRUE(SlangSearch::wantedBeside(QStringLiteral("ab"), false));
}

} // namespace
