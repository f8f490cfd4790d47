/*
 * Tests WordSearchPage pushed over a root page in a Navigator, with words inserted in the test
 * database, a one-rule lemma map written under a temporary assets root, and ScriptedSlangService
 * installed as the slang service. The scripted service records every query and answers with a
 * ready list, a failed future, or a promise held until release(), so tests can watch the page's
 * states change in order. The fixture reads the page only through named children: the searchBody
 * and resultsArea stacks, labels, buttons, and the WordResultList inside the LazyColumn. It counts
 * only visible or built widgets, because parts of a list shown before may await deletion. Tests
 * cover the type-ahead, when slang is searched, header counts and limits, the no-result and
 * spelling views, the detail card, keys, and painting in both themes.
 */
#include "pages/WordSearchPage.h"

#include "core/AppPaths.h"
#include "data/LemmaService.h"
#include "data/WordSearch.h"
#include "pages/PageFakes.h"
#include "pages/WordBookPage.h"
#include "pages/wordsearch/WordResultList.h"
#include "providers/ProviderRegistry.h"
#include "providers/WordProvider.h"
#include "services/SlangDatabaseService.h"
#include "support/ParamName.h"
#include "support/QueuedWork.h"
#include "theme/AppTheme.h"
#include "utils/FutureWatch.h"
#include "widgets/LazyColumn.h"
#include "widgets/Navigator.h"
#include "widgets/SlangCard.h"
#include "widgets/TagChip.h"
#include "widgets/WordCard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSemaphore>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Slang answers as the test scripts them: a list, a failure, or held until released.
class ScriptedSlangService : public SlangDatabaseService
{
public:
    QFuture<QList<Slang>> searchSlangs(const QString &query) override
    {
        // Each call is recorded before branching, so failing and held searches count as queries
        // too.
        queries.append(query);
        if (fails)
            return failedFuture<QList<Slang>>(QStringLiteral("slang database missing"));
        if (hold) {
            // A new promise replaces any earlier pending one; it is started so its future reports
            // running until release() adds the answer and finishes it.
            pending = std::make_shared<QPromise<QList<Slang>>>();
            pending->start();
            return pending->future();
        }
        // The answer is read at call time, so tests set it before submitting.
        return QtFuture::makeReadyFuture(answer);
    }
    void release()
    {
        // Uses the answer as it is at release time, and relies on a held call having made pending
        // first.
        pending->addResult(answer);
        pending->finish();
    }

    QStringList queries;
    QList<Slang> answer;
    bool fails = false;
    bool hold = false;
    std::shared_ptr<QPromise<QList<Slang>>> pending;
};

// Builds count slangs with ids and episodes 1..count and phrases numbered from 0; slangs(2) gives
// ids 1 and 2 with phrases "break a leg 0" and "break a leg 1".
QList<Slang> slangs(int count)
{
    QList<Slang> list;
    for (int i = 0; i < count; ++i) {
        Slang slang;
        slang.id = i + 1;
        slang.showName = QStringLiteral("Friends");
        slang.season = 1;
        slang.episode = i + 1;
        slang.phrase = QStringLiteral("break a leg %1").arg(i);
        slang.meaning = QStringLiteral("祝你好运");
        list.append(slang);
    }
    return list;
}

// Indices of the searchBody and resultsArea stacks; body() and area() are compared with these, so
// they must follow the page's stacking order.
enum Body { StartView = 0, Results = 1 };
enum Area { Searching = 0, List = 1, Detail = 2, NoResult = 3 };

class WordSearchPageTest : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // The assets live under the test environment's root, so each test writes its own lemma
        // map.
        const QString assets = QDir(env.root()).filePath(QStringLiteral("assets"));
        QDir().mkpath(assets + QStringLiteral("/dict"));
        QFile file(assets + QStringLiteral("/dict/lemma_map.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A lemma map with no irregular forms and a single rule that strips a trailing "s".
        file.write(R"({"irregular": {}, "rules": [{"suffix": "s", "replace": ""}]})");
        file.close();
        env.setAssetsRoot(assets);
        // The lemma service and the search state are reset before the page is made, so nothing
        // loaded in an earlier test is reused.
        LemmaService::resetForTests();
        WordSearch::instance().resetSearchStateForTests();
        ProviderRegistry::install({});
        // The page reaches slang through this instance, so it has to point at the fixture's member
        // before start().
        SlangDatabaseService::setInstance(&slang);
    }
    void TearDown() override
    {
        // The window and the page with it are destroyed first, while the slang instance is still
        // set, and the instance is cleared before the member it points to goes away.
        window.reset();
        SlangDatabaseService::setInstance(nullptr);
        WordSearch::instance().resetSearchStateForTests();
        LemmaService::resetForTests();
        PageTest::TearDown();
    }

    WordProvider &words() { return ProviderRegistry::instance().wordProvider(); }

    void addWord(const QString &text, const QString &definition, const QString &book = QStringLiteral("CET4_3"),
                 const QVariantMap &extra = {})
    {
        insertWord(text, definition, book, extra);
    }

    // A root page with the search page pushed over it.
    void start(const QString &initialQuery = {})
    {
        // The window is owned by the fixture and resized to 800x900. The navigator starts on a
        // blank root page, so leaving the search page can be checked against root.
        window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        root = new QWidget;
        navigator = new Navigator(root, window.get());
        column->addWidget(navigator);
        window->resize(800, 900);
        window->show();
        // Made with the initial query and then pushed, so the tests see the page as the navigator
        // shows it.
        page = new WordSearchPage(initialQuery);
        navigator->push(page);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    template <typename T = QWidget> T *find(const QString &name) const
    {
        T *widget = page->findChild<T *>(name);
        // A missing widget is reported as a failure but still returned as null, so callers that
        // use it unchecked stop there.
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    QLineEdit *field() const { return find<QLineEdit>(QStringLiteral("searchField")); }
    int body() const { return find<QStackedWidget>(QStringLiteral("searchBody"))->currentIndex(); }
    int area() const { return find<QStackedWidget>(QStringLiteral("resultsArea"))->currentIndex(); }
    // Parts of a list shown before are hidden at once but deleted later: only the shown ones count.
    bool visible(const QString &name) const
    {
        // isVisibleTo(page) is used because a hidden part of an old list is still a child with the
        // same name.
        for (QWidget *widget : page->findChildren<QWidget *>(name)) {
            if (widget->isVisibleTo(page))
                return true;
        }
        return false;
    }
    QString labelText(const QString &name) const
    {
        const QList<QLabel *> labels = page->findChildren<QLabel *>(name);
        for (QLabel *label : labels) {
            if (label->isVisibleTo(page))
                return label->text();
        }
        // With no visible label it falls back to the first label found, and to an empty string
        // when there is none.
        return labels.isEmpty() ? QString() : labels.first()->text();
    }
    // The painted list of the found words; null while none are listed.
    WordResultList *wordList() const
    {
        // The parts of the list shown; those of a list shown before may await their deletion.
        auto *column = find<LazyColumn>(QStringLiteral("resultList"));
        // The column may be missing, and only items already built are looked at; an unbuilt item
        // has no widget yet.
        for (int i = 0; column && i < column->builtCount(); ++i) {
            if (auto *list = qobject_cast<WordResultList *>(column->itemWidget(i)))
                return list;
        }
        return nullptr;
    }
    QStringList tileWords() const
    {
        QStringList texts;
        if (WordResultList *list = wordList()) {
            // Each row's display text, in model order.
            for (int row = 0; row < list->count(); ++row)
                texts.append(list->model()->index(row, 0).data().toString());
        }
        return texts;
    }
    int tileCount() const
    {
        WordResultList *list = wordList();
        return list ? list->count() : 0;
    }
    // Expects a listed word list; called only after listed() or tileCount() has been checked.
    QVariant tileData(int row, int role) const { return wordList()->model()->index(row, 0).data(role); }
    // Clicks the tile of `row` as the learner does, scrolled into view first.
    void clickTile(int row)
    {
        WordResultList *list = wordList();
        ASSERT_NE(list, nullptr);
        // The rect is in the list's own viewport, which scrolling the outer column does not move,
        // so it stays valid after ensureWidgetVisible.
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        find<LazyColumn>(QStringLiteral("resultList"))->ensureWidgetVisible(list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // The slang cards the list shows now (those of a list shown before may await their deletion).
    int slangCards() const
    {
        auto *column = find<LazyColumn>(QStringLiteral("resultList"));
        int cards = 0;
        for (int i = 0; column && i < column->builtCount(); ++i)
            cards += qobject_cast<SlangCard *>(column->itemWidget(i)) ? 1 : 0;
        return cards;
    }
    // The slang cards of the list once the learner has scrolled to its end
    // (the column makes its cards as they come into view).
    int slangCardsScrolledTo()
    {
        auto *column = find<LazyColumn>(QStringLiteral("resultList"));
        // Up to 100 rounds of scrolling to the bottom and processing events, stopping once every
        // item is built; each round can build more cards and so raise the scroll bar's maximum.
        for (int i = 0; i < 100 && column->builtCount() < column->count(); ++i) {
            column->verticalScrollBar()->setValue(column->verticalScrollBar()->maximum());
            QCoreApplication::processEvents();
        }
        return slangCards();
    }
    QList<QAbstractButton *> buttons(const QString &name) const { return page->findChildren<QAbstractButton *>(name); }
    // Texts in findChildren order; hidden rows are included, which one test uses to tell that an
    // answer has landed.
    QStringList suggestionRows() const
    {
        QStringList texts;
        for (QAbstractButton *row : buttons(QStringLiteral("suggestionRow")))
            texts.append(row->text());
        return texts;
    }
    void submit(const QString &text)
    {
        // Focus first, so the Return key click reaches the field the way a learner's would.
        field()->setFocus();
        // Key clicks cannot type Chinese; Enter is what submits.
        field()->setText(text);
        QTest::keyClick(field(), Qt::Key_Return);
    }
    // The results body showing the list with no visible slang spinner, which means both the word
    // search and the slang search have settled.
    bool listed() const { return body() == Results && area() == List && !visible(QStringLiteral("slangSpinner")); }

    ScriptedSlangService slang;
    std::unique_ptr<QWidget> window;
    QWidget *root = nullptr;
    Navigator *navigator = nullptr;
    WordSearchPage *page = nullptr;
};

TEST_F(WordSearchPageTest, ABlankInitialQuerySearchesNothing)
{
    addWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"));
    start(QStringLiteral("   "));
    // Lets any queued database work run, so a search the page had started would have finished.
    finishDatabaseWork();
    EXPECT_TRUE(field()->text().isEmpty());
    EXPECT_EQ(body(), StartView);
    EXPECT_EQ(labelText(QStringLiteral("startTitle")), QStringLiteral("输入关键词开始搜索"));
    EXPECT_EQ(field()->placeholderText(), QStringLiteral("输入单词搜索（支持中英文，可搜俚语）"));
    EXPECT_FALSE(visible(QStringLiteral("clearButton")));
    // A query of only blanks searches neither words nor slang.
    EXPECT_TRUE(slang.queries.isEmpty());
}

TEST_F(WordSearchPageTest, APaddedInitialQueryIsTrimmedAndSearchedOnceShown)
{
    addWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"));
    addWord(QStringLiteral("pear"), QStringLiteral("n. 梨"));
    start(QStringLiteral("  apple \t"));
    // The query is trimmed before it is shown: "  apple \t" becomes "apple".
    EXPECT_EQ(field()->text(), QStringLiteral("apple"));
    ASSERT_TRUE(waitUntil([&] { return listed(); }));
    EXPECT_EQ(tileWords(), QStringList{QStringLiteral("apple")});
    EXPECT_EQ(labelText(QStringLiteral("wordHeader")), QStringLiteral("单词 (1)"));
    // Slang is asked once, with the trimmed text.
    EXPECT_EQ(slang.queries, QStringList{QStringLiteral("apple")});
    EXPECT_TRUE(visible(QStringLiteral("clearButton")));
}

TEST_F(WordSearchPageTest, TypeAheadWaitsForAPauseAndListsDistinctWordsUpToEight)
{
    // Twelve words "apa" to "apl", one per letter from 'a'.
    for (int i = 0; i < 12; ++i)
        addWord(QStringLiteral("ap%1").arg(QChar(u'a' + i)), QStringLiteral("n. 词"));
    // "apa" again in a second book: the suggestions must list it once.
    addWord(QStringLiteral("apa"), QStringLiteral("n. 同一个词"), QStringLiteral("CET6_3"));
    start();
    auto *timer = page->findChild<QTimer *>(QStringLiteral("typeAheadTimer"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), WordSearchPage::typeAheadDelayMs);

    QTest::keyClicks(field(), QStringLiteral("a"));
    EXPECT_TRUE(timer->isActive());
    // Part of the pause has run out (remainingTime is -1 once it has ended).
    ASSERT_TRUE(waitUntil([&] { return timer->remainingTime() < 150; }));
    QTest::keyClicks(field(), QStringLiteral("p"));
    // Typing on within the pause starts it again.
    EXPECT_GT(timer->remainingTime(), 150);
    // Nothing is suggested while the pause is still running.
    EXPECT_FALSE(visible(QStringLiteral("suggestionBox")));

    ASSERT_TRUE(waitUntil([&] { return visible(QStringLiteral("suggestionBox")); }));
    const QStringList rows = suggestionRows();
    // Thirteen matching entries, twelve distinct words, but at most eight rows.
    EXPECT_EQ(rows.size(), 8);
    EXPECT_EQ(rows.first(), QStringLiteral("apa"));
    EXPECT_EQ(rows.count(QStringLiteral("apa")), 1);
    EXPECT_EQ(labelText(QStringLiteral("suggestionCount")), QStringLiteral("%1个结果").arg(rows.size()));
    EXPECT_LE(find(QStringLiteral("suggestionBox"))->height(), WordSearchPage::suggestionBoxMaxHeight);
    // Suggestions show over the start view; they do not switch to the results body.
    EXPECT_EQ(body(), StartView);
}

TEST_F(WordSearchPageTest, SuggestionsStayHiddenOnceAQueryWasSubmitted)
{
    for (const char *text : {"apple", "apply", "appeal"})
        addWord(QString::fromLatin1(text), QStringLiteral("n. 词"));
    start();
    QTest::keyClicks(field(), QStringLiteral("app"));
    ASSERT_TRUE(waitUntil([&] { return visible(QStringLiteral("suggestionBox")); }));
    QTest::keyClick(field(), Qt::Key_Return);
    // Submitting hides the suggestion box at once, before the results arrive.
    EXPECT_FALSE(visible(QStringLiteral("suggestionBox")));
    ASSERT_TRUE(waitUntil([&] { return listed(); }));

    // Typing on fetches again but shows nothing; the results stay.
    QTest::keyClicks(field(), QStringLiteral("l"));
    auto *timer = page->findChild<QTimer *>(QStringLiteral("typeAheadTimer"));
    // The pause ends and the type-ahead fetches again for "appl".
    ASSERT_TRUE(waitUntil([&] { return !timer->isActive(); }));
    finishDatabaseWork();
    EXPECT_FALSE(visible(QStringLiteral("suggestionBox")));
    EXPECT_FALSE(visible(QStringLiteral("typeAheadSpinner")));
    EXPECT_EQ(area(), List);
    // The three results of "app" stay; typing does not search again.
    EXPECT_EQ(tileCount(), 3);
}

// The type-ahead's answer is held up (a job holds the database) until the
// learner has emptied the field: it comes too late to show anything.
TEST_F(WordSearchPageTest, ALateTypeAheadAnswerShowsNothingOnceTheFieldWasEmptied)
{
    for (const char *text : {"apple", "apply"})
        addWord(QString::fromLatin1(text), QStringLiteral("n. 词"));
    start();
    auto gate = std::make_shared<QSemaphore>();
    // A job that blocks the database on the semaphore, so the type-ahead query queues behind it.
    db->run([gate](SqlConnection &) { gate->acquire(); });
    // Releases the gate if an assertion returns early, so the database is not left blocked.
    auto open = qScopeGuard([gate] { gate->release(); });
    QTest::keyClicks(field(), QStringLiteral("app"));
    auto *timer = page->findChild<QTimer *>(QStringLiteral("typeAheadTimer"));
    ASSERT_TRUE(waitUntil([&] { return !timer->isActive(); }));
    EXPECT_TRUE(visible(QStringLiteral("typeAheadSpinner")));
    // Select-all then Backspace empties the field in two keystrokes.
    QTest::keyClick(field(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field(), Qt::Key_Backspace);
    ASSERT_TRUE(field()->text().isEmpty());
    // Emptying the field hides the spinner at once, before the answer comes.
    EXPECT_FALSE(visible(QStringLiteral("typeAheadSpinner")));
    // Dismissed so the gate is released exactly once, here.
    open.dismiss();
    gate->release();
    finishDatabaseWork();
    EXPECT_FALSE(visible(QStringLiteral("suggestionBox")));
    EXPECT_FALSE(visible(QStringLiteral("typeAheadSpinner")));
    EXPECT_EQ(body(), StartView);
}

// A type-ahead answer that lands while a submitted search is still held up
// leaves the results area waiting for the words.
TEST_F(WordSearchPageTest, ALateTypeAheadAnswerLeavesTheSearchWaiting)
{
    for (const char *text : {"apple", "apply"})
        addWord(QString::fromLatin1(text), QStringLiteral("n. 词"));
    start();
    auto first = std::make_shared<QSemaphore>();
    auto second = std::make_shared<QSemaphore>();
    db->run([first](SqlConnection &) { first->acquire(); });
    // Releases both holds if the test returns early.
    auto open = qScopeGuard([first, second] {
        first->release();
        second->release();
    });
    QTest::keyClicks(field(), QStringLiteral("app"));
    auto *timer = page->findChild<QTimer *>(QStringLiteral("typeAheadTimer"));
    ASSERT_TRUE(waitUntil([&] { return !timer->isActive(); }));
    // The search is queued behind a second hold, after the type-ahead.
    db->run([second](SqlConnection &) { second->acquire(); });
    QTest::keyClick(field(), Qt::Key_Return);
    // The submitted search shows its waiting state at once.
    EXPECT_EQ(area(), Searching);

    open.dismiss();
    // Only the first hold is lifted: the type-ahead can finish while the search still waits behind
    // the second.
    first->release();
    // The type-ahead's answer has landed once its rows are built (hidden).
    const bool landed = waitUntil([&] { return !buttons(QStringLiteral("suggestionRow")).isEmpty(); });
    // Sampled before the second hold is lifted, so it shows the area while the search is still
    // held.
    const int areaMeanwhile = area();
    // Lifted before the assertion on landed, so a failure there does not leave the database
    // blocked.
    second->release();
    ASSERT_TRUE(landed);
    EXPECT_EQ(areaMeanwhile, Searching) << "the words are still on their way";
    // The late type-ahead answer builds its rows but does not show them over the submitted search.
    EXPECT_FALSE(visible(QStringLiteral("suggestionBox")));
    ASSERT_TRUE(waitUntil([&] { return listed(); }));
    EXPECT_EQ(tileWords(), (QStringList{QStringLiteral("apple"), QStringLiteral("apply")}));
}

TEST_F(WordSearchPageTest, ASuggestionRowSearchesItsWordAtOnce)
{
    for (const char *text : {"apple", "apply"})
        addWord(QString::fromLatin1(text), QStringLiteral("n. 词"));
    start();
    QTest::keyClicks(field(), QStringLiteral("appl"));
    ASSERT_TRUE(waitUntil([&] { return visible(QStringLiteral("suggestionBox")); }));
    // value(1) gives null when fewer than two rows exist, which the next assertion catches.
    QAbstractButton *row = buttons(QStringLiteral("suggestionRow")).value(1);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->text(), QStringLiteral("apply"));
    QTest::mouseClick(row, Qt::LeftButton);
    // The chosen row's word replaces the typed "appl" and is searched without waiting for Return.
    EXPECT_EQ(field()->text(), QStringLiteral("apply"));
    ASSERT_TRUE(waitUntil([&] { return listed(); }));
    EXPECT_EQ(tileWords().first(), QStringLiteral("apply"));
}

// One slang rule case: its name, the query submitted, and whether slang must be searched for it.
struct SlangRuleCase
{
    const char *name;
    const char *query;
    bool slangSearched;
};

class WordSearchSlangRuleTest : public WordSearchPageTest, public ::testing::WithParamInterface<SlangRuleCase>
{
};

TEST_P(WordSearchSlangRuleTest, SearchesSlangForLongQueriesOrWhenNoWordWasFound)
{
    // "ox" and the Chinese word find a word with a short query.
    addWord(QStringLiteral("ox"), QStringLiteral("n. 牛"));
    addWord(QStringLiteral("放弃"), QStringLiteral("give up"));
    // Lets the long query "oxen" find a word, so its case shows that length alone triggers slang.
    addWord(QStringLiteral("oxen"), QStringLiteral("n. 牛（复数）"));
    slang.answer = slangs(2);
    start();
    submit(QString::fromUtf8(GetParam().query));
    // Waits until the word search has left Searching and any slang search has settled.
    ASSERT_TRUE(waitUntil([&] { return area() != Searching && !visible(QStringLiteral("slangSpinner")); }));
    finishDatabaseWork();
    EXPECT_EQ(!slang.queries.isEmpty(), GetParam().slangSearched);
    // When slang is searched, both scripted slangs become cards; otherwise no card is made.
    EXPECT_EQ(slangCards(), GetParam().slangSearched ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Rule, WordSearchSlangRuleTest,
                         ::testing::Values(SlangRuleCase{"shortWithWords", "ox", false},
                                           SlangRuleCase{"shortChineseWithWords", "放弃", false},
                                           SlangRuleCase{"shortWithoutWords", "zq", true},
                                           SlangRuleCase{"longWithWords", "oxen", true},
                                           SlangRuleCase{"longWithoutWords", "zzzq", true}),
                         ParamName());

TEST_F(WordSearchPageTest, AFailingSlangSearchLeavesOnlyTheWords)
{
    addWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"));
    slang.fails = true;
    start();
    submit(QStringLiteral("apple"));
    ASSERT_TRUE(waitUntil([&] { return listed(); }));
    // The failing search is still asked exactly once.
    EXPECT_EQ(slang.queries.size(), 1);
    EXPECT_EQ(tileWords(), QStringList{QStringLiteral("apple")});
    // A failed slang search shows no slang header and no cards, only the word tile.
    EXPECT_FALSE(visible(QStringLiteral("slangHeader")));
    EXPECT_EQ(slangCards(), 0);
}

TEST_F(WordSearchPageTest, HeadersCountEveryResultBeyondWhatIsListed)
{
    // The sixty inserts run in one transaction.
    execute(QStringLiteral("BEGIN"));
    for (int i = 0; i < 60; ++i)
        addWord(QStringLiteral("test%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("n. 测试"));
    execute(QStringLiteral("COMMIT"));
    slang.answer = slangs(50);
    start();
    submit(QStringLiteral("test"));
    ASSERT_TRUE(waitUntil([&] { return listed(); }));
    // Sixty words match, but the header reads 50.
    EXPECT_EQ(labelText(QStringLiteral("wordHeader")), QStringLiteral("单词 (50)"));
    // Fewer tiles are listed than the header counts.
    EXPECT_EQ(tileCount(), WordSearchPage::shownWordLimit);
    // Slang cards are made only as they scroll into view, so they are counted after scrolling to
    // the end.
    EXPECT_EQ(slangCardsScrolledTo(), WordSearchPage::shownSlangLimit);
    EXPECT_EQ(labelText(QStringLiteral("slangHeader")), QStringLiteral("俚语 (50)"));
}

// Most words stand in several books; the header counts words, up to 50.
TEST_F(WordSearchPageTest, TheWordHeaderCountsWordsNotTheirEntriesInEachBook)
{
    execute(QStringLiteral("BEGIN"));
    // Sixty words in three books each: 180 entries, yet the header counts 50 words.
    for (int i = 0; i < 60; ++i) {
        for (const char *book : {"CET4_3", "CET6_3", "GRE_2"})
            addWord(QStringLiteral("test%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("n. 测试"),
                    QString::fromLatin1(book));
    }
    // Forty words in three books: 120 entries, counted as 40 words.
    for (int i = 0; i < 40; ++i) {
        for (const char *book : {"CET4_3", "CET6_3", "GRE_2"})
            addWord(QStringLiteral("trial%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("n. 试验"),
                    QString::fromLatin1(book));
    }
    execute(QStringLiteral("COMMIT"));
    start();
    submit(QStringLiteral("test"));
    ASSERT_TRUE(waitUntil([&] { return listed(); }));
    EXPECT_EQ(labelText(QStringLiteral("wordHeader")), QStringLiteral("单词 (50)"));
    EXPECT_EQ(tileCount(), WordSearchPage::shownWordLimit);
    submit(QStringLiteral("trial"));
    // The list of the earlier search also satisfies listed(), so the wait also needs the header to
    // change from 50.
    ASSERT_TRUE(
        waitUntil([&] { return listed() && labelText(QStringLiteral("wordHeader")) != QStringLiteral("单词 (50)"); }));
    EXPECT_EQ(labelText(QStringLiteral("wordHeader")), QStringLiteral("单词 (40)"));
}

TEST_F(WordSearchPageTest, StatesFollowInOrderWhileTheSearchesRun)
{
    addWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"));
    slang.hold = true;
    slang.answer = slangs(1);
    start();
    submit(QStringLiteral("apple"));
    // Submitting switches the body and shows Searching at once, before any answer.
    EXPECT_EQ(body(), Results);
    EXPECT_EQ(area(), Searching) << "the word search runs";
    ASSERT_TRUE(waitUntil([&] { return area() == List; }));
    // The words are listed while the held slang search still runs, with its spinner showing.
    EXPECT_TRUE(visible(QStringLiteral("slangSpinner"))) << "words listed, slang still running";
    EXPECT_FALSE(visible(QStringLiteral("slangHeader")));
    slang.release();
    ASSERT_TRUE(waitUntil([&] { return visible(QStringLiteral("slangHeader")); }));
    EXPECT_FALSE(visible(QStringLiteral("slangSpinner")));
    EXPECT_EQ(labelText(QStringLiteral("slangHeader")), QStringLiteral("俚语 (1)"));
}

TEST_F(WordSearchPageTest, TheNoResultViewGivesWayToSlang)
{
    addWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"));
    slang.hold = true;
    slang.answer = slangs(3);
    start();
    submit(QStringLiteral("yolo"));
    // No word matches "yolo", so the no-result view shows while slang is held.
    ASSERT_TRUE(waitUntil([&] { return area() == NoResult; }));
    EXPECT_EQ(labelText(QStringLiteral("noResultTitle")), QStringLiteral("未找到结果"));
    EXPECT_EQ(labelText(QStringLiteral("noResultHint")), QStringLiteral("请尝试其他关键词"));
    slang.release();
    ASSERT_TRUE(waitUntil([&] { return area() == List; }));
    // Held slang that then arrives turns the no-result view into a list of slang cards alone, with
    // no word header.
    EXPECT_FALSE(visible(QStringLiteral("wordHeader")));
    EXPECT_EQ(slangCards(), 3);
}

TEST_F(WordSearchPageTest, ClearingGoesBackToTheStartView)
{
    addWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"));
    slang.answer = slangs(1);
    start(QStringLiteral("apple"));
    ASSERT_TRUE(waitUntil([&] { return listed(); }));
    QTest::mouseClick(find(QStringLiteral("clearButton")), Qt::LeftButton);
    EXPECT_TRUE(field()->text().isEmpty());
    EXPECT_EQ(body(), StartView);
    EXPECT_FALSE(visible(QStringLiteral("clearButton")));

    // The next search starts without the old slang.
    slang.answer.clear();
    submit(QStringLiteral("zzzz"));
    ASSERT_TRUE(waitUntil([&] { return area() == NoResult; }));
}

TEST_F(WordSearchPageTest, ASpellingChipSearchesItsWordAtOnce)
{
    addWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"));
    addWord(QStringLiteral("ample"), QStringLiteral("adj. 充足的"));
    start();
    submit(QStringLiteral("appel"));
    // A misspelling with no word found shows the no-result view with spelling chips.
    ASSERT_TRUE(waitUntil([&] { return area() == NoResult && !buttons(QStringLiteral("spellingChip")).isEmpty(); }));
    EXPECT_EQ(labelText(QStringLiteral("didYouMean")), QStringLiteral("您是不是要找："));
    QAbstractButton *chip = nullptr;
    // Picks the chip by its text, whatever the chips' order.
    for (QAbstractButton *candidate : buttons(QStringLiteral("spellingChip"))) {
        if (candidate->text() == QStringLiteral("apple"))
            chip = candidate;
    }
    ASSERT_NE(chip, nullptr);
    QTest::mouseClick(chip, Qt::LeftButton);
    // The chip's word replaces the misspelling in the field.
    EXPECT_EQ(field()->text(), QStringLiteral("apple"));
    ASSERT_TRUE(waitUntil([&] { return listed(); }));
    EXPECT_EQ(tileWords().first(), QStringLiteral("apple"));
}

TEST_F(WordSearchPageTest, TilesHighlightTheFieldAndNameWhereTheyMatched)
{
    addWord(QStringLiteral("Apple"), QStringLiteral("n. 苹果；苹果树"));
    start();
    submit(QStringLiteral("apple"));
    ASSERT_TRUE(waitUntil([&] { return listed(); }));
    ASSERT_EQ(tileCount(), 1);
    // The badge is the word's upper-cased initial.
    EXPECT_EQ(tileData(0, WordResultList::BadgeRole).toString(), QStringLiteral("A"));
    // "apple" matches the stored "Apple" regardless of case, and the highlight keeps the stored
    // casing.
    EXPECT_EQ(tileData(0, WordResultList::TitleHighlightsRole).toStringList(), QStringList{QStringLiteral("Apple")});
    EXPECT_EQ(tileData(0, WordResultList::MatchLabelRole).toString(), QStringLiteral("单词"));
    // The snippet carries the definition past its first part.
    EXPECT_TRUE(tileData(0, WordResultList::SnippetRole).toString().contains(QStringLiteral("苹果树")));
    EXPECT_EQ(tileData(0, Qt::AccessibleTextRole).toString(), QStringLiteral("Apple"));
}

TEST_F(WordSearchPageTest, AHomophoneInTheDetailChangesTheListBehindIt)
{
    // Both words share the same US phonetic, which makes them homophones in the detail.
    const QVariantMap sound{{QStringLiteral("us_phonetic"), QStringLiteral("raɪt")}};
    addWord(QStringLiteral("right"), QStringLiteral("adj. 正确的"), QStringLiteral("CET4_3"), sound);
    addWord(QStringLiteral("write"), QStringLiteral("v. 写"), QStringLiteral("CET4_3"), sound);
    slang.answer = slangs(1);
    start();
    submit(QStringLiteral("right"));
    ASSERT_TRUE(waitUntil([&] { return listed(); }));
    ASSERT_EQ(tileWords(), QStringList{QStringLiteral("right")});
    clickTile(0);
    EXPECT_EQ(area(), Detail);
    // The homophone chip only appears once the detail has loaded.
    ASSERT_TRUE(waitUntil([&] { return page->findChild<QWidget *>(QStringLiteral("homophoneChip")) != nullptr; }));
    QWidget *chip = page->findChild<QWidget *>(QStringLiteral("homophoneChip"));
    QTest::mouseClick(chip, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] {
        // The provider's results now start with "write", found through the chip.
        return !words().searchResults().isEmpty() && words().searchResults().first().word == QStringLiteral("write");
    }));
    EXPECT_EQ(area(), Detail) << "the detail stays";
    // The field keeps the typed query; only the list behind the detail changes.
    EXPECT_EQ(field()->text(), QStringLiteral("right"));

    QTest::mouseClick(find(QStringLiteral("backToResultsButton")), Qt::LeftButton);
    EXPECT_EQ(area(), List);
    EXPECT_EQ(tileWords(), QStringList{QStringLiteral("write")});
    // Slang is not searched again for the homophone, so the card of "right" stays.
    EXPECT_EQ(slangCards(), 1) << "the slang still belongs to the typed query";
    EXPECT_EQ(slang.queries, QStringList{QStringLiteral("right")});
}

TEST_F(WordSearchPageTest, AddingToTheWordBookFromTheDetailOpensTheWordBook)
{
    addWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"));
    start(QStringLiteral("apple"));
    ASSERT_TRUE(waitUntil([&] { return listed(); }));
    clickTile(0);
    auto *card = page->findChild<WordCard *>(QStringLiteral("detailCard"));
    ASSERT_NE(card, nullptr);
    auto *add = card->findChild<QWidget *>(QStringLiteral("wordBookButton"));
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton);
    // Adding from the detail card pushes the word book page over the search page.
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<WordBookPage *>(navigator->currentPage()) != nullptr; }));
}

TEST_F(WordSearchPageTest, BackButtonAndEscapeLeaveThePage)
{
    start();
    auto *back = page->findChild<QAbstractButton *>(QStringLiteral("backButton"));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isVisibleTo(page));
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(navigator->currentPage(), root);

    // A second search page is pushed to check Escape on its own.
    page = new WordSearchPage(QString());
    navigator->push(page);
    // The new page's field must be visible before it can take focus.
    ASSERT_TRUE(waitUntil([&] { return field()->isVisible(); }));
    field()->setFocus();
    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_EQ(navigator->currentPage(), root);
}

TEST_F(WordSearchPageTest, APageLeftBeneathAnotherSearchKeepsItsOwnList)
{
    addWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"));
    addWord(QStringLiteral("pear"), QStringLiteral("n. 梨"));
    start(QStringLiteral("apple"));
    ASSERT_TRUE(waitUntil([&] { return listed(); }));
    // Kept so the helpers can be pointed back at the first page later.
    WordSearchPage *beneath = page;
    page = new WordSearchPage(QStringLiteral("pear"));
    navigator->push(page);
    ASSERT_TRUE(waitUntil([&] { return listed(); }));
    EXPECT_EQ(tileWords(), QStringList{QStringLiteral("pear")});
    // Lets the pages settle before the lower page is read.
    QCoreApplication::processEvents();
    // Points the helpers at the page beneath, which still holds its own "apple" list.
    page = beneath;
    EXPECT_EQ(tileWords(), QStringList{QStringLiteral("apple")});
    // back() returns true when a page was popped.
    ASSERT_TRUE(navigator->back());
    ASSERT_TRUE(waitUntil([&] { return listed(); }));
    EXPECT_EQ(tileWords(), QStringList{QStringLiteral("apple")});
    // The page shown again keeps both its own list and its own query.
    EXPECT_EQ(field()->text(), QStringLiteral("apple"));
}

// How the learner opens the second word of the list.
enum class OpenBy { click, tabDownReturn, tabDownEnter, tabDownSpace };

// One way of opening: the case name and the key sequence or click used.
struct OpenCase
{
    const char *name;
    OpenBy how;
};

class WordSearchOpenTest : public WordSearchPageTest, public ::testing::WithParamInterface<OpenCase>
{
};

TEST_P(WordSearchOpenTest, TheListShowsTheFoundWordsAndOpensTheOneChosen)
{
    addWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"));
    addWord(QStringLiteral("apply"), QStringLiteral("v. 申请"));
    addWord(QStringLiteral("appeal"), QStringLiteral("n. 呼吁"));
    start();
    submit(QStringLiteral("appl"));
    ASSERT_TRUE(waitUntil([&] { return listed(); }));
    // The rows are the provider's words, in its order.
    QStringList found;
    for (const Word &word : words().searchResults())
        found.append(word.word);
    ASSERT_EQ(tileWords(), found);
    ASSERT_GE(found.size(), 2);
    // The list's accessible name repeats the header text with the listed count.
    EXPECT_EQ(wordList()->accessibleName(), QStringLiteral("单词 (%1)").arg(found.size()));
    // The snippet of the second row is that word's definition.
    EXPECT_EQ(tileData(1, WordResultList::SnippetRole).toString(), words().searchResults().at(1).definition);

    if (GetParam().how == OpenBy::click) {
        clickTile(1);
    } else {
        // Tab goes from the field to the list, onto its first row.
        QTest::keyClick(field(), Qt::Key_Tab);
        // The streamed details name the widget that took focus instead, to tell a wrong focus
        // apart from a hidden list.
        ASSERT_EQ(QApplication::focusWidget(), wordList())
            << QApplication::focusWidget()->metaObject()->className() << " "
            << QApplication::focusWidget()->objectName().toStdString() << " visible "
            << QApplication::focusWidget()->isVisible();
        EXPECT_EQ(wordList()->currentIndex().row(), 0);
        QTest::keyClick(wordList(), Qt::Key_Down);
        EXPECT_EQ(wordList()->currentIndex().row(), 1);
        // Return, Enter and Space are each expected to open the current row.
        const Qt::Key key = GetParam().how == OpenBy::tabDownReturn ? Qt::Key_Return
            : GetParam().how == OpenBy::tabDownEnter                ? Qt::Key_Enter
                                                                    : Qt::Key_Space;
        QTest::keyClick(wordList(), key);
    }
    ASSERT_EQ(area(), Detail);
    auto *card = page->findChild<WordCard *>(QStringLiteral("detailCard"));
    ASSERT_NE(card, nullptr);
    // The card shows the second word, whichever way it was opened.
    EXPECT_EQ(card->word().word, found.at(1));

    QTest::mouseClick(find(QStringLiteral("backToResultsButton")), Qt::LeftButton);
    EXPECT_EQ(area(), List);
    // Going back restores the same rows in the same order.
    EXPECT_EQ(tileWords(), found);
}

INSTANTIATE_TEST_SUITE_P(Way, WordSearchOpenTest,
                         ::testing::Values(OpenCase{"click", OpenBy::click},
                                           OpenCase{"tabDownReturn", OpenBy::tabDownReturn},
                                           OpenCase{"tabDownEnter", OpenBy::tabDownEnter},
                                           OpenCase{"tabDownSpace", OpenBy::tabDownSpace}),
                         ParamName());

// Walking the rows by keys keeps the current one in view; Escape still leaves the page.
TEST_F(WordSearchPageTest, TheKeysWalkALongListInViewAndEscapeLeaves)
{
    execute(QStringLiteral("BEGIN"));
    // Forty words "test000" to "test039", more than the tiles shown.
    for (int i = 0; i < 40; ++i)
        addWord(QStringLiteral("test%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("n. 测试"));
    execute(QStringLiteral("COMMIT"));
    start();
    submit(QStringLiteral("test"));
    ASSERT_TRUE(waitUntil([&] { return listed(); }));
    QTest::keyClick(field(), Qt::Key_Tab);
    WordResultList *list = wordList();
    ASSERT_EQ(QApplication::focusWidget(), list);
    auto *column = find<LazyColumn>(QStringLiteral("resultList"));
    // Moves from row 0 to the last shown row, one Down per step.
    for (int i = 0; i < WordSearchPage::shownWordLimit - 1; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex().row(), WordSearchPage::shownWordLimit - 1);
    const QRect last = list->visualRect(list->currentIndex());
    // Maps the row's top-left from the list's viewport into the column's viewport; the row must
    // lie wholly inside it.
    const QPoint top = list->viewport()->mapTo(column->viewport(), last.topLeft());
    EXPECT_GE(top.y(), 0);
    EXPECT_LE(top.y() + last.height(), column->viewport()->height()) << "the current row is out of view";

    // Escape from the list, not only from the field, leaves the page.
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_EQ(navigator->currentPage(), root);
}

// The slang cards under a long word list are made as the learner scrolls to
// them, not with the words.
TEST_F(WordSearchPageTest, SlangCardsBelowALongWordListAreMadeWhenScrolledTo)
{
    execute(QStringLiteral("BEGIN"));
    for (int i = 0; i < 40; ++i)
        addWord(QStringLiteral("test%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("n. 测试"));
    execute(QStringLiteral("COMMIT"));
    slang.answer = slangs(20);
    start();
    submit(QStringLiteral("test"));
    ASSERT_TRUE(waitUntil([&] { return listed(); }));
    ASSERT_EQ(tileCount(), WordSearchPage::shownWordLimit);
    // findChildren also finds hidden widgets, so no slang card exists at all yet.
    EXPECT_TRUE(page->findChildren<SlangCard *>().isEmpty());
    // Every one of the twenty cards is made once scrolled to.
    EXPECT_EQ(slangCardsScrolledTo(), 20);
    EXPECT_TRUE(visible(QStringLiteral("slangHeader")));
}

// Both themes paint the tiles: the badge, the word and the highlight stand
// out from the page behind them.
TEST_F(WordSearchPageTest, TheTilesArePaintedInBothThemes)
{
    addWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"));
    start();
    submit(QStringLiteral("apple"));
    ASSERT_TRUE(waitUntil([&] { return listed(); }));
    // Restores the light theme even when an assertion returns early.
    auto light = qScopeGuard([] { AppTheme::apply(*qApp, Brightness::Light, QStringLiteral("system")); });
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        AppTheme::apply(*qApp, brightness, QStringLiteral("system"));
        QCoreApplication::processEvents();
        // Flushes deferred deletions, so only the widgets of the current theme remain.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WordResultList *list = wordList();
        ASSERT_NE(list, nullptr);
        const QImage image = list->viewport()->grab().toImage();
        const QRect tile = list->visualRect(list->model()->index(0, 0));
        // A pixel near the tile's bottom-right corner is taken as the background colour.
        const QColor page = image.pixelColor(tile.right() - 2, tile.bottom());
        int differing = 0;
        // Every second pixel in each direction; more than 100 differing from the background means
        // the tile was painted.
        for (int x = tile.left(); x < tile.right(); x += 2) {
            for (int y = tile.top(); y < tile.bottom(); y += 2) {
                if (image.pixelColor(x, y) != page)
                    ++differing;
            }
        }
        EXPECT_GT(differing, 100) << "nothing painted in theme " << int(brightness);
    }
}

// The slang comes while the learner walks the words by keys: the word list
// stays as it was (only the parts after it are made anew), with the keyboard
// on the same row.
TEST_F(WordSearchPageTest, TheKeyboardStaysOnItsRowWhenTheSlangComes)
{
    for (const char *text : {"apple", "apply", "appeal"})
        addWord(QString::fromLatin1(text), QStringLiteral("n. 词"));
    slang.hold = true;
    slang.answer = slangs(2);
    start();
    submit(QStringLiteral("app"));
    // The words are listed while the slang is still held.
    ASSERT_TRUE(waitUntil([&] { return area() == List && tileCount() == 3; }));
    QTest::keyClick(field(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), wordList());
    QTest::keyClick(wordList(), Qt::Key_Down);
    // Two Downs from row 0 leave the keyboard on row 2.
    QTest::keyClick(wordList(), Qt::Key_Down);
    // Kept to check that the same list widget is still shown after the slang comes.
    WordResultList *before = wordList();
    slang.release();
    ASSERT_TRUE(waitUntil([&] { return listed() && slangCards() == 2; }));
    ASSERT_EQ(wordList(), before) << "the words are not made again for the slang";
    EXPECT_EQ(QApplication::focusWidget(), wordList());
    EXPECT_EQ(wordList()->currentIndex().row(), 2);
    QTest::keyClick(wordList(), Qt::Key_Return);
    ASSERT_EQ(area(), Detail);
    // Return opens the row the keyboard stayed on, the third word.
    EXPECT_EQ(page->findChild<WordCard *>(QStringLiteral("detailCard"))->word().word, tileWords().value(2));
}

} // namespace
