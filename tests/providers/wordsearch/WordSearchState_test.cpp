#include "providers/wordsearch/WordSearchState.h"

#include "services/SlangDatabaseService.h"
#include "support/TestEnv.h"

#include <QHash>
#include <QPromise>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

Word wordOf(const QString &text)
{
    Word word;
    word.word = text;
    return word;
}

// Slang answered at once (or, while `held`, when the test releases it), each query noted.
class NotedSlangService : public SlangDatabaseService
{
public:
    QFuture<QList<Slang>> searchSlangs(const QString &query) override
    {
        queries.append(query);
        Slang slang;
        slang.phrase = query + QStringLiteral(" slang");
        if (!held)
            return QtFuture::makeReadyFuture(QList<Slang>{slang});
        auto promise = std::make_shared<QPromise<QList<Slang>>>();
        promise->start();
        waiting.append([promise, slang] {
            promise->addResult(QList<Slang>{slang});
            promise->finish();
        });
        return promise->future();
    }

    QStringList queries;
    bool held = false;
    QList<std::function<void()>> waiting;
};

// The word sources as the test scripts them: every answer waits until the
// test releases it, so answers can come in any order and late.
class WordSearchStateTest : public EnvTest
{
protected:
    void SetUp() override
    {
        SlangDatabaseService::setInstance(&slang);
        WordSearchState::Sources sources;
        sources.typeAhead = [this](const QString &text) {
            auto promise = std::make_shared<QPromise<QList<Word>>>();
            promise->start();
            typeAheads.append({text, promise});
            return promise->future();
        };
        sources.searchWords = [this](const QString &query) {
            auto promise = std::make_shared<QPromise<void>>();
            promise->start();
            searches.append({query, promise});
            return promise->future();
        };
        sources.wordsFound = [this] { return wordsFound; };
        state = std::make_unique<WordSearchState>(sources);
    }
    void TearDown() override
    {
        state.reset();
        SlangDatabaseService::setInstance(nullptr);
    }

    // Types `text` and waits until the pause has run out and its type-ahead is asked for.
    void typeAndRest(const QString &text)
    {
        const qsizetype asked = typeAheads.size();
        state->textEdited(text);
        ASSERT_TRUE(waitUntil([&] { return typeAheads.size() > asked; }));
    }
    void answerTypeAhead(int index, const QStringList &texts)
    {
        QList<Word> words;
        for (const QString &text : texts)
            words.append(wordOf(text));
        typeAheads[index].second->addResult(words);
        typeAheads[index].second->finish();
        settle();
    }
    void answerSearch(int index)
    {
        searches[index].second->finish();
        settle();
    }
    // Lets the answers released so far arrive.
    static void settle()
    {
        static_cast<void>(waitUntil([] { return false; }, 50));
    }

    NotedSlangService slang;
    std::unique_ptr<WordSearchState> state;
    QList<std::pair<QString, std::shared_ptr<QPromise<QList<Word>>>>> typeAheads;
    QList<std::pair<QString, std::shared_ptr<QPromise<void>>>> searches;
    bool wordsFound = true;
};

} // namespace

TEST_F(WordSearchStateTest, TypeAheadAsksOnceTheTextRestsAndListsEachWordOnce)
{
    state->textEdited(QStringLiteral("a"));
    state->textEdited(QStringLiteral(" ap "));
    EXPECT_FALSE(state->typeAheadLoading()) << "nothing is asked before the pause";
    typeAndRest(QStringLiteral("app"));
    ASSERT_EQ(typeAheads.size(), 1) << "typing on within the pause asks once";
    EXPECT_EQ(typeAheads.first().first, QStringLiteral("app"));
    EXPECT_TRUE(state->typeAheadLoading());
    answerTypeAhead(0, {QStringLiteral("apple"), QStringLiteral("apple"), QStringLiteral("apply")});
    EXPECT_FALSE(state->typeAheadLoading());
    EXPECT_EQ(state->suggestions(), (QStringList{QStringLiteral("apple"), QStringLiteral("apply")}));
    EXPECT_FALSE(state->hasSearched());
}

// The field was emptied while the type-ahead's answer was on its way: the
// answer comes too late to show anything.
TEST_F(WordSearchStateTest, ALateTypeAheadAnswerDoesNotRefillAnEmptiedField)
{
    typeAndRest(QStringLiteral("app"));
    state->textEdited(QString());
    EXPECT_FALSE(state->typeAheadLoading());
    EXPECT_TRUE(state->suggestions().isEmpty());
    answerTypeAhead(0, {QStringLiteral("apple")});
    EXPECT_TRUE(state->suggestions().isEmpty());
    EXPECT_FALSE(state->typeAheadLoading());

    // The clear button drops it the same way.
    typeAndRest(QStringLiteral("ban"));
    state->clear();
    answerTypeAhead(1, {QStringLiteral("banana")});
    EXPECT_TRUE(state->suggestions().isEmpty());
}

// A type-ahead answer that arrives while a submitted search runs is kept,
// but the search is still awaited: the results area keeps its spinner.
TEST_F(WordSearchStateTest, ALateTypeAheadAnswerLeavesARunningSearchRunning)
{
    typeAndRest(QStringLiteral("app"));
    state->submit(QStringLiteral(" apple "));
    EXPECT_TRUE(state->hasSearched());
    EXPECT_TRUE(state->searching());
    EXPECT_TRUE(state->slangLoading());
    ASSERT_EQ(searches.size(), 1);
    EXPECT_EQ(searches.first().first, QStringLiteral("apple"));

    answerTypeAhead(0, {QStringLiteral("apple"), QStringLiteral("apply")});
    EXPECT_TRUE(state->searching());
    EXPECT_TRUE(state->slangLoading());
    EXPECT_FALSE(state->typeAheadLoading());
    EXPECT_TRUE(slang.queries.isEmpty());

    answerSearch(0);
    EXPECT_FALSE(state->searching());
    EXPECT_EQ(slang.queries, QStringList{QStringLiteral("apple")});
    EXPECT_FALSE(state->slangLoading());
    EXPECT_EQ(state->slangHits().size(), 1);
}

TEST_F(WordSearchStateTest, OnlyTheNewestAnswerOfEachKindCounts)
{
    typeAndRest(QStringLiteral("ap"));
    typeAndRest(QStringLiteral("apr"));
    answerTypeAhead(1, {QStringLiteral("apricot")});
    answerTypeAhead(0, {QStringLiteral("apple")});
    EXPECT_EQ(state->suggestions(), QStringList{QStringLiteral("apricot")});

    state->submit(QStringLiteral("apple"));
    state->submit(QStringLiteral("apricot"));
    answerSearch(0);
    EXPECT_TRUE(state->searching()) << "the older search's answer ends nothing";
    EXPECT_TRUE(slang.queries.isEmpty());
    answerSearch(1);
    EXPECT_FALSE(state->searching());
    EXPECT_EQ(slang.queries, QStringList{QStringLiteral("apricot")});
    EXPECT_EQ(state->submittedQuery(), QStringLiteral("apricot"));
}

// Emptied or cleared while the words were searched: the start view stays,
// and no slang search starts for the forgotten query.
TEST_F(WordSearchStateTest, ASearchAnswerAfterTheFieldWasEmptiedStartsNothing)
{
    state->submit(QStringLiteral("apple"));
    state->textEdited(QStringLiteral("  "));
    EXPECT_FALSE(state->hasSearched());
    EXPECT_FALSE(state->searching());
    answerSearch(0);
    EXPECT_FALSE(state->hasSearched());
    EXPECT_TRUE(slang.queries.isEmpty());

    state->submit(QStringLiteral("banana"));
    state->clear();
    answerSearch(1);
    EXPECT_FALSE(state->hasSearched());
    EXPECT_TRUE(slang.queries.isEmpty());
}

TEST_F(WordSearchStateTest, SubmittingEmptiesSuggestionsAndTheChosenWordAndClearingEndsTheSlang)
{
    typeAndRest(QStringLiteral("app"));
    answerTypeAhead(0, {QStringLiteral("apple")});
    QSignalSpy results(state.get(), &WordSearchState::resultsChanged);
    state->submit(QStringLiteral("   "));
    EXPECT_FALSE(state->hasSearched()) << "a blank query does nothing";
    EXPECT_EQ(results.count(), 0);

    state->submit(QStringLiteral("apple"));
    EXPECT_TRUE(state->suggestions().isEmpty());
    answerSearch(0);
    state->select(wordOf(QStringLiteral("apple")));
    ASSERT_TRUE(state->selected().has_value());
    state->backToList();
    EXPECT_FALSE(state->selected().has_value());
    state->select(wordOf(QStringLiteral("apple")));
    state->submit(QStringLiteral("apples"));
    EXPECT_FALSE(state->selected().has_value());
    EXPECT_TRUE(state->slangHits().isEmpty()) << "the old slang goes with a new search";
    answerSearch(1);
    ASSERT_EQ(state->slangHits().size(), 1);

    state->clear();
    EXPECT_FALSE(state->hasSearched());
    EXPECT_TRUE(state->slangHits().isEmpty());
    EXPECT_GE(results.count(), 3);
}

// One or two characters search slang only when no word was found.
TEST_F(WordSearchStateTest, AShortQuerySearchesSlangOnlyWithoutWords)
{
    state->submit(QStringLiteral("ox"));
    answerSearch(0);
    EXPECT_TRUE(slang.queries.isEmpty());
    EXPECT_FALSE(state->slangLoading());
    wordsFound = false;
    state->submit(QStringLiteral("zq"));
    answerSearch(1);
    EXPECT_EQ(slang.queries, QStringList{QStringLiteral("zq")});
}

// The page rebuilds its list on each change of the results: the word
// search's answer, with the slang's search it starts, is one change of them,
// and the slang's answer is a change of the slang alone.
TEST_F(WordSearchStateTest, TheAnswerAndTheSlangsStartAreOneChangeAndTheSlangsAnswerChangesOnlyTheSlang)
{
    slang.held = true;
    state->submit(QStringLiteral("apple"));
    QSignalSpy changes(state.get(), &WordSearchState::changed);
    QSignalSpy results(state.get(), &WordSearchState::resultsChanged);
    QSignalSpy slangOnly(state.get(), &WordSearchState::slangChanged);
    answerSearch(0);
    ASSERT_EQ(slang.queries, QStringList{QStringLiteral("apple")});
    EXPECT_TRUE(state->slangLoading());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(results.count(), 1);
    EXPECT_EQ(slangOnly.count(), 0);

    slang.waiting.takeFirst()();
    settle();
    EXPECT_FALSE(state->slangLoading());
    EXPECT_EQ(state->slangHits().size(), 1);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(results.count(), 1) << "the words shown stay";
    EXPECT_EQ(slangOnly.count(), 1);
}
