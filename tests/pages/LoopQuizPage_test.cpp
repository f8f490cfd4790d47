/*
 * Tests the loop quiz page: a fixture builds its own window with a Navigator over a root page and
 * pushes a LoopQuizPage seeded with a fixed-seed random generator, so word order repeats on every
 * run. The page body is a stacked widget: index 0 is loading, 1 is the empty state and 2 shows
 * questions. Keys go straight to the quiz area as synthetic events. The pass holds every word id
 * and reads cards as it reaches them, up to LoopPass::cardWindow at a time; tests cover deleted
 * words, failing reads retried through an optional StepScheduler, and the exit and summary dialogs
 * through FakeDialogProvider, with FakeClock driving the time.
 */
#include "pages/LoopQuizPage.h"

#include "data/WordCounts.h"
#include "pages/PageFakes.h"
#include "pages/PageWindow.h"
#include "pages/loopquiz/LoopRatingButton.h"
#include "pages/loopquiz/LoopSourceSheet.h"
#include "providers/ProviderRegistry.h"
#include "providers/WordProvider.h"
#include "providers/loopquiz/LoopQuizSession.h"
#include "services/TtsService.h"
#include "support/ConsoleLog.h"
#include "support/FakeClock.h"
#include "support/FakeSpeech.h"
#include "support/ManualScheduler.h"
#include "support/ParamName.h"
#include "support/QueuedWork.h"
#include "support/ui/FakeDialogProvider.h"
#include "widgets/AppBar.h"
#include "widgets/Navigator.h"
#include "widgets/TagChip.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <ostream>

namespace {

class LoopQuizPageTest : public PageWindowTest
{
protected:
    void SetUp() override
    {
        PageWindowTest::SetUp();
        // Every word the tests insert refers to this book, so its row must exist first.
        execute(QStringLiteral("INSERT INTO book (id, name) VALUES ('CET4_3', 'CET4')"));
    }

    // Words "w0" … in the word book, each with a definition and a US phonetic.
    void addWordBookWords(int count)
    {
        // The `is_in_wordbook` flag is what puts these words into the word-book source.
        for (int i = 0; i < count; ++i)
            insertWord(QStringLiteral("w%1").arg(i), QStringLiteral("n. 词%1").arg(i), QStringLiteral("CET4_3"),
                       {{QStringLiteral("is_in_wordbook"), 1}, {QStringLiteral("us_phonetic"), QStringLiteral("/w/")}});
    }

    // `count` words "w0" … of one book (in one transaction), and the page
    // started on the current book, set to all books.
    void startOnBookWords(int count, StepScheduler *scheduler = nullptr)
    {
        // One transaction keeps 1600 inserts from each committing on their own.
        execute(QStringLiteral("BEGIN"));
        for (int i = 0; i < count; ++i)
            insertWord(QStringLiteral("w%1").arg(i), QStringLiteral("n. 词%1").arg(i), QStringLiteral("CET4_3"));
        execute(QStringLiteral("COMMIT"));
        ProviderRegistry::instance().wordProvider().setCurrentBook(std::nullopt);
        start(LoopSource::currentBook, scheduler);
    }

    // The page pushed over a root page, in an active window, its first load
    // done; the waits before a card read is tried again go through
    // `scheduler` when one is given.
    void start(LoopSource source = LoopSource::wordBook, StepScheduler *scheduler = nullptr)
    {
        // Builds a fresh window instead of the base window, so the page sits on a Navigator with a
        // root page under it and "closing" means popping back to that root.
        window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(new QWidget, window.get());
        column->addWidget(navigator);
        // Without a scheduler the page uses its own way of waiting between card-read tries.
        page = scheduler ? new LoopQuizPage(source, random, *scheduler) : new LoopQuizPage(source, random);
        navigator->push(page);
        window->resize(800, 760);
        window->show();
        // The window must be active for the quiz area to take keyboard focus, which the tests
        // check.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Start returns only once the body has left index 0.
        ASSERT_TRUE(waitUntil([this] { return !isLoading(); }));
    }

    int bodyIndex() const { return find<QStackedWidget>(QStringLiteral("loopQuizBody"))->currentIndex(); }
    bool isLoading() const { return bodyIndex() == 0; }
    bool showsEmptyState() const { return bodyIndex() == 1; }
    QString currentWord() const { return text(QStringLiteral("wordLabel")); }
    QString attempts() const { return text(QStringLiteral("attemptsLabel")); }
    bool revealed() const { return find(QStringLiteral("answerPanel"))->isVisible(); }
    QWidget *quizArea() const { return find(QStringLiteral("quizArea")); }
    // `page` is a QPointer, so once the page is deleted this compares a null pointer and returns
    // false.
    bool pageIsOpen() const { return navigator->currentPage() == page.data(); }
    using PageWindowTest::flag;
    bool flag(const QString &word, const QString &column)
    {
        // The column name is put into the SQL text, while the word is bound as a parameter.
        return scalar(QStringLiteral("SELECT %1 FROM word WHERE word = ?").arg(column), {word}).toInt() == 1;
    }
    // `repeat` and `type` let tests send auto-repeated presses and key releases, which the page
    // must ignore.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false,
               QEvent::Type type = QEvent::KeyPress)
    {
        QKeyEvent event(type, key, modifiers, QString(), repeat);
        QApplication::sendEvent(quizArea(), &event);
    }
    // The rows of the open source sheet.
    LoopSourceRow *sourceRow(LoopSource source) const
    {
        // Only visible rows count, so this returns null once the source sheet has closed, and
        // tests wait on that.
        for (LoopSourceRow *row : window->findChildren<LoopSourceRow *>())
            if (row->source() == source && row->isVisible())
                return row;
        return nullptr;
    }

    FakeClock clock;
    FakeDialogProvider dialogs;
    // A fixed seed makes each pass's order the same on every run.
    QRandomGenerator random{20240501};
    QPointer<LoopQuizPage> page;
};

// Before the answer shows, the rating buttons are disabled and the reveal button is shown.
// Revealing hides that button, shows the definition and enables all three ratings; the
// part-of-speech chip comes from the detail JSON.
TEST_F(LoopQuizPageTest, ShowsTheFirstWordHiddenThenItsAnswer)
{
    insertWord(
        QStringLiteral("harbor"), QStringLiteral("n. 港口"), QStringLiteral("CET4_3"),
        {{QStringLiteral("is_in_wordbook"), 1},
         {QStringLiteral("us_phonetic"), QStringLiteral("/ˈhɑːrbər/")},
         {QStringLiteral("uk_phonetic"), QStringLiteral("/ˈhɑːbə/")},
         {QStringLiteral("detail_json"), QStringLiteral("{\"definitions\":[{\"pos\":\"n\",\"tranCn\":\"港口\"}]}")}});
    start();
    EXPECT_EQ(page->findChild<AppBar *>()->title(), QStringLiteral("循环背词 · 生词本"));
    EXPECT_EQ(text(QStringLiteral("progressCount")), QStringLiteral("0 / 1"));
    EXPECT_EQ(text(QStringLiteral("remainingLabel")), QStringLiteral("剩余 1 个词"));
    EXPECT_EQ(attempts(), QStringLiteral("作答 0 次"));
    EXPECT_EQ(currentWord(), QStringLiteral("harbor"));
    EXPECT_EQ(text(QStringLiteral("phoneticLabel")), QStringLiteral("/ˈhɑːrbər/"));
    EXPECT_EQ(find(QStringLiteral("speakButton"))->toolTip(), QStringLiteral("朗读（V）"));
    EXPECT_EQ(text(QStringLiteral("revealHint")), QStringLiteral("先在心里回想它的意思，再点下面看答案"));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("revealButton"))->text(), QStringLiteral("显示答案（空格）"));
    EXPECT_FALSE(revealed());
    const QStringList labels = {QStringLiteral("记住了"), QStringLiteral("模糊"), QStringLiteral("忘了")};
    const QStringList hints = {QStringLiteral("键 1"), QStringLiteral("键 2"), QStringLiteral("键 3")};
    const QStringList names = {QStringLiteral("knownButton"), QStringLiteral("fuzzyButton"),
                               QStringLiteral("forgotButton")};
    for (int i = 0; i < names.size(); ++i) {
        auto *button = find<LoopRatingButton>(names[i]);
        EXPECT_EQ(button->text(), labels[i]);
        EXPECT_EQ(button->keyHint(), hints[i]);
        EXPECT_FALSE(button->isEnabled()) << "inert until the answer shows";
    }
    EXPECT_TRUE(quizArea()->hasFocus());

    click(QStringLiteral("revealButton"));
    EXPECT_TRUE(revealed());
    EXPECT_FALSE(find(QStringLiteral("revealButton"))->isVisible());
    EXPECT_EQ(text(QStringLiteral("definitionLabel")), QStringLiteral("n. 港口"));
    EXPECT_EQ(find<TagChip>(QStringLiteral("partOfSpeechChip"))->text(), QStringLiteral("名词"));
    for (const QString &name : names)
        EXPECT_TRUE(find(name)->isEnabled());
}

// `us` and `uk` are QVariants so a null value (no phonetic) differs from an empty string. An empty
// `shown` means the line must be hidden.
struct PhoneticCase
{
    const char *name;
    QVariant us;
    QVariant uk;
    const char *shown;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const PhoneticCase &c, std::ostream *out)
{
    *out << c.name;
}

class LoopQuizPhoneticTest : public LoopQuizPageTest, public ::testing::WithParamInterface<PhoneticCase>
{
};

// The US phonetic wins when present. An empty US phonetic hides the line rather than falling back
// to the UK one, and an empty definition shows the placeholder text once revealed.
TEST_P(LoopQuizPhoneticTest, TheFirstPresentPhoneticDecides)
{
    const PhoneticCase &c = GetParam();
    QVariantMap extra{{QStringLiteral("is_in_wordbook"), 1},
                      {QStringLiteral("us_phonetic"), c.us},
                      {QStringLiteral("uk_phonetic"), c.uk}};
    insertWord(QStringLiteral("quay"), QString(), QStringLiteral("CET4_3"), extra);
    start();
    auto *line = find<QLabel>(QStringLiteral("phoneticLabel"));
    EXPECT_EQ(line->isVisible(), QString::fromUtf8(c.shown) != QString());
    if (line->isVisible()) {
        EXPECT_EQ(line->text(), QString::fromUtf8(c.shown));
    }
    press(Qt::Key_Space);
    EXPECT_EQ(text(QStringLiteral("definitionLabel")), QStringLiteral("（暂无释义）"));
}

const PhoneticCase phoneticCases[] = {
    {"UsFirst", QStringLiteral("/kiː/"), QStringLiteral("/keɪ/"), "/kiː/"},
    {"UkWithoutUs", QVariant(), QStringLiteral("/keɪ/"), "/keɪ/"},
    {"EmptyUsHidesTheLine", QStringLiteral(""), QStringLiteral("/keɪ/"), ""},
    {"NoneHidesTheLine", QVariant(), QVariant(), ""},
};
INSTANTIATE_TEST_SUITE_P(Lines, LoopQuizPhoneticTest, ::testing::ValuesIn(phoneticCases), ParamName());

// `known` is the progress count expected after one rating. `sameWordNext` is true when the rating
// brings the same word straight back.
struct RateKeyCase
{
    const char *name;
    int key;
    Qt::KeyboardModifiers modifiers;
    int known;
    bool sameWordNext;
};

void PrintTo(const RateKeyCase &c, std::ostream *out)
{
    *out << c.name;
}

class LoopQuizRateKeyTest : public LoopQuizPageTest, public ::testing::WithParamInterface<RateKeyCase>
{
};

// The rating key is pressed first while the answer is hidden, which must change nothing; the same
// key after Space is then counted once.
TEST_P(LoopQuizRateKeyTest, RatesOnlyOnceTheAnswerShows)
{
    const RateKeyCase &c = GetParam();
    addWordBookWords(4);
    start();
    const QString first = currentWord();

    press(c.key, c.modifiers);
    EXPECT_EQ(attempts(), QStringLiteral("作答 0 次"));
    EXPECT_EQ(currentWord(), first);

    press(Qt::Key_Space);
    ASSERT_TRUE(revealed());
    press(c.key, c.modifiers);
    EXPECT_EQ(attempts(), QStringLiteral("作答 1 次"));
    // Only a known rating moves progress: 1 gives "1 / 4", while 2 and 3 leave "0 / 4".
    EXPECT_EQ(text(QStringLiteral("progressCount")), QStringLiteral("%1 / 4").arg(c.known));
    EXPECT_EQ(find<QProgressBar>(QStringLiteral("progressBar"))->value(), c.known);
    EXPECT_EQ(currentWord() == first, c.sameWordNext);
    EXPECT_FALSE(revealed()) << "the next answer starts hidden";
}

// The keypad rows expect the same results as the main-row keys, so the keypad modifier makes no
// difference.
const RateKeyCase rateKeyCases[] = {
    {"OneKnown", Qt::Key_1, Qt::NoModifier, 1, false},
    {"TwoFuzzy", Qt::Key_2, Qt::NoModifier, 0, false},
    {"ThreeForgot", Qt::Key_3, Qt::NoModifier, 0, true},
    {"KeypadOneKnown", Qt::Key_1, Qt::KeypadModifier, 1, false},
    {"KeypadTwoFuzzy", Qt::Key_2, Qt::KeypadModifier, 0, false},
    {"KeypadThreeForgot", Qt::Key_3, Qt::KeypadModifier, 0, true},
};
INSTANTIATE_TEST_SUITE_P(Keys, LoopQuizRateKeyTest, ::testing::ValuesIn(rateKeyCases), ParamName());

// Every word of a large store: the pass holds their ids and reads the cards
// as it reaches them, a window at a time; each question shows its own word's
// answer, and the count covers every word.
TEST_F(LoopQuizPageTest, EveryWordIsHeldAsIdsAndItsCardsAreReadAsThePassReachesThem)
{
    startOnBookWords(1600);
    EXPECT_EQ(text(QStringLiteral("progressCount")), QStringLiteral("0 / 1600"));
    EXPECT_EQ(text(QStringLiteral("remainingLabel")), QStringLiteral("剩余 1600 个词"));
    EXPECT_EQ(page->pass().queue().size(), 1600);
    // Right after loading, no more than one window of cards is held, even though all 1600 ids are
    // queued.
    EXPECT_LE(page->pass().heldCards(), LoopPass::cardWindow);

    QSet<QString> shown;
    for (int i = 0; i < 100; ++i) {
        // The next card may still be on its way.
        ASSERT_TRUE(waitUntil([&] { return page->pass().currentWord().has_value(); })) << i;
        ASSERT_TRUE(find(QStringLiteral("wordLabel"))->isVisible());
        const QString word = currentWord();
        EXPECT_FALSE(shown.contains(word)) << word.toStdString();
        shown.insert(word);
        press(Qt::Key_Space);
        ASSERT_TRUE(revealed());
        // Each definition follows from its word as inserted: "w17" gives mid(1) = "17", so "n.
        // 词17".
        EXPECT_EQ(text(QStringLiteral("definitionLabel")), QStringLiteral("n. 词") + word.mid(1));
        press(Qt::Key_1);
        EXPECT_LE(page->pass().heldCards(), LoopPass::cardWindow);
    }
    EXPECT_EQ(text(QStringLiteral("progressCount")), QStringLiteral("100 / 1600"));
    EXPECT_EQ(text(QStringLiteral("remainingLabel")), QStringLiteral("剩余 1500 个词"));
}

// A word deleted while the pass runs is passed over when its card is read:
// the pass never waits for it and the count drops it.
TEST_F(LoopQuizPageTest, AWordDeletedDuringThePassLeavesIt)
{
    startOnBookWords(100);
    // A word beyond the cards read so far.
    const qint64 gone = page->pass().queue().at(LoopPass::cardWindow + 5);
    // The word is deleted before its card is read.
    execute(QStringLiteral("DELETE FROM word WHERE id = ?"), {gone});
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(waitUntil([&] { return page->pass().currentWord().has_value(); })) << i;
        press(Qt::Key_Space);
        press(Qt::Key_1);
    }
    EXPECT_FALSE(page->pass().queue().contains(gone));
    // The deleted word leaves the total, so 60 rated words give "60 / 99".
    EXPECT_EQ(text(QStringLiteral("progressCount")), QStringLiteral("60 / 99"));
}

// A read of the cards that fails (or is cancelled) says nothing about the
// words: they stay in the pass, the read is tried again, and the pass goes on
// where it was once it succeeds.
TEST_F(LoopQuizPageTest, AFailedCardReadIsTriedAgainAndLosesNoWord)
{
    startOnBookWords(100);
    // Captures log output so the failed reads can be counted.
    const ConsoleLog log;
    // With the table renamed, every later read fails, but cards already held can still be shown
    // and rated.
    execute(QStringLiteral("ALTER TABLE word RENAME TO word_away"));
    // Every card read so far, then the head waits for a read that fails.
    int rated = 0;
    while (page->pass().currentWord().has_value()) {
        press(Qt::Key_Space);
        press(Qt::Key_1);
        ++rated;
    }
    // Rating runs until no question is left, which happens after exactly one window of cards, so
    // none of the cards shown came from a later read.
    EXPECT_EQ(rated, LoopPass::cardWindow);
    // Two failure messages show the read was tried again after failing once.
    ASSERT_TRUE(waitUntil([&] { return log.count(QStringLiteral("Reading the loop quiz cards failed")) >= 2; }));
    EXPECT_EQ(page->pass().total(), 100);
    EXPECT_EQ(page->pass().remaining(), 100 - rated);
    EXPECT_FALSE(page->pass().currentWord().has_value());

    execute(QStringLiteral("ALTER TABLE word_away RENAME TO word"));
    ASSERT_TRUE(waitUntil([&] { return page->pass().currentWord().has_value(); }));
    ASSERT_TRUE(find(QStringLiteral("wordLabel"))->isVisible());
    EXPECT_EQ(text(QStringLiteral("progressCount")), QStringLiteral("%1 / 100").arg(rated));
    EXPECT_EQ(text(QStringLiteral("remainingLabel")), QStringLiteral("剩余 %1 个词").arg(100 - rated));
    // No dialog is raised while reads fail.
    EXPECT_TRUE(dialogs.confirmRequests.isEmpty());
    press(Qt::Key_Space);
    press(Qt::Key_1);
    EXPECT_EQ(text(QStringLiteral("progressCount")), QStringLiteral("%1 / 100").arg(rated + 1));
}

// Card reads that keep failing end after a bound: the page then says why,
// keeps the pass, and goes on where it was after "重试".
TEST_F(LoopQuizPageTest, CardsThatCannotBeReadEndInAStateThatSaysWhyAndRetries)
{
    // ManualScheduler keeps each wait between tries pending until `fireAll`, so the test decides
    // when each retry runs.
    ManualScheduler waits;
    startOnBookWords(100, &waits);
    // The cards cannot be read while the ids still can.
    execute(QStringLiteral("ALTER TABLE word RENAME COLUMN detail_json TO detail_away"));
    int rated = 0;
    while (page->pass().currentWord().has_value()) {
        press(Qt::Key_Space);
        press(Qt::Key_1);
        ++rated;
    }
    // Each of the first `cardReadTries - 1` failures leaves one wait pending while the body stays
    // at index 2. After the last try no wait is queued and the stalled state appears.
    for (int failure = 1; failure < LoopQuizSession::cardReadTries; ++failure) {
        ASSERT_TRUE(waitUntil([&] { return !waits.pending().isEmpty(); })) << failure;
        EXPECT_EQ(bodyIndex(), 2) << failure;
        waits.fireAll();
    }
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("stalledState"))->isVisible(); }));
    const QString why = text(QStringLiteral("stalledText"));
    EXPECT_TRUE(why.startsWith(QStringLiteral("读取单词失败："))) << why.toStdString();
    EXPECT_TRUE(why.contains(QStringLiteral("detail_json"))) << why.toStdString();
    EXPECT_EQ(text(QStringLiteral("stalledHint")), QStringLiteral("这一轮的进度还在，点「重试」接着背。"));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("retryCardsButton"))->text(), QStringLiteral("重试"));
    EXPECT_TRUE(find(QStringLiteral("pickSourceButton"))->isEnabled());
    // Waits for the database queue and then checks that the scheduler stays empty: a stalled pass
    // retries only when the retry button is pressed.
    finishDatabaseWork();
    EXPECT_TRUE(waits.pending().isEmpty()) << "no read is tried again by itself";

    execute(QStringLiteral("ALTER TABLE word RENAME COLUMN detail_away TO detail_json"));
    click(QStringLiteral("retryCardsButton"));
    ASSERT_TRUE(waitUntil([&] { return bodyIndex() == 2 && page->pass().currentWord().has_value(); }));
    EXPECT_EQ(text(QStringLiteral("progressCount")), QStringLiteral("%1 / 100").arg(rated));
    // Focus goes back to the quiz area, so keys work again without a click.
    EXPECT_TRUE(quizArea()->hasFocus());
    press(Qt::Key_Space);
    press(Qt::Key_1);
    EXPECT_EQ(text(QStringLiteral("progressCount")), QStringLiteral("%1 / 100").arg(rated + 1));
}

// Leaving the page while cards are read drops the pass with the page.
TEST_F(LoopQuizPageTest, LeavingWhileCardsAreReadDropsThePass)
{
    startOnBookWords(200);
    // Rates `cardWindow - readAhead + 1` words, one past the read-ahead point, so a card read is
    // under way when the page is left.
    for (int i = 0; i <= LoopPass::cardWindow - LoopPass::readAhead; ++i) {
        press(Qt::Key_Space);
        press(Qt::Key_1);
    }
    QTest::mouseClick(page->findChild<AppBar *>()->backButton(), Qt::LeftButton);
    ASSERT_FALSE(pageIsOpen());
    // The page is deleted from the event loop, before the read's answer comes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(page.isNull());
    // The read under way finishes with nothing to hand its cards to.
    await(WordCounts::getWordCount());
    QCoreApplication::processEvents();
    EXPECT_TRUE(navigator->currentPage() != nullptr);
}

// Releases and auto-repeats are ignored, while Return reveals just as Space does. Rating keys
// after the reveal are ignored when repeated or released.
TEST_F(LoopQuizPageTest, OnlyKeyDownActs)
{
    addWordBookWords(2);
    start();
    press(Qt::Key_Space, Qt::NoModifier, false, QEvent::KeyRelease);
    EXPECT_FALSE(revealed());
    press(Qt::Key_Space, Qt::NoModifier, true);
    EXPECT_FALSE(revealed());
    press(Qt::Key_Return);
    EXPECT_TRUE(revealed());
    // Space once revealed changes nothing.
    press(Qt::Key_Space);
    EXPECT_TRUE(revealed());
    press(Qt::Key_1, Qt::NoModifier, true);
    press(Qt::Key_1, Qt::NoModifier, false, QEvent::KeyRelease);
    EXPECT_EQ(attempts(), QStringLiteral("作答 0 次"));
}

// V speaks the word while the answer is hidden. After `finishPlayback` ends the first playback,
// the speaker button plays again and the answer stays revealed.
TEST_F(LoopQuizPageTest, VAndTheSpeakerSpeakTheWordHiddenOrShown)
{
    addWordBookWords(1);
    start();
    press(Qt::Key_V);
    ASSERT_TRUE(waitUntil([&] { return m_player->played.size() == 1; }));
    EXPECT_TRUE(m_player->played.constLast().toString().contains(QStringLiteral("w0")));
    m_player->finishPlayback();
    press(Qt::Key_Space);
    click(QStringLiteral("speakButton"));
    ASSERT_TRUE(waitUntil([&] { return m_player->played.size() == 2; }));
    EXPECT_TRUE(revealed());
}

struct EmptyCase
{
    const char *name;
    LoopSource source;
    const char *text;
};

void PrintTo(const EmptyCase &c, std::ostream *out)
{
    *out << c.name;
}

class LoopQuizEmptyTest : public LoopQuizPageTest, public ::testing::WithParamInterface<EmptyCase>
{
};

// For every list source, a book-only word leaves the page empty. The end button then closes the
// page without asking.
TEST_P(LoopQuizEmptyTest, ASourceWithoutWordsShowsTheEmptyStateAndEndsWithoutAQuestion)
{
    const EmptyCase &c = GetParam();
    // A word of a book only: in none of these four lists.
    insertWord(QStringLiteral("lone"), QStringLiteral("adj. 孤独的"), QStringLiteral("CET4_3"));
    start(c.source);
    ASSERT_TRUE(showsEmptyState());
    EXPECT_EQ(text(QStringLiteral("emptyText")), QString::fromUtf8(c.text));
    EXPECT_EQ(text(QStringLiteral("emptyHint")),
              QStringLiteral("学习时用「生词本 / 复习 / 记住 / 熟练」把词加进来，就能在这里循环背。"));
    EXPECT_EQ(find<QPushButton>(QStringLiteral("emptyPickSourceButton"))->text(), QStringLiteral("换一组词"));
    EXPECT_TRUE(find(QStringLiteral("pickSourceButton"))->isEnabled());

    click(QStringLiteral("endButton"));
    EXPECT_TRUE(dialogs.confirmRequests.isEmpty());
    EXPECT_FALSE(pageIsOpen());
}

const EmptyCase emptyCases[] = {
    {"WordBook", LoopSource::wordBook, "「生词本」里还没有单词"},
    {"Review", LoopSource::review, "「复习计划」里还没有单词"},
    {"Remembered", LoopSource::remembered, "「已记住」里还没有单词"},
    {"Mastered", LoopSource::mastered, "「已熟练」里还没有单词"},
};
INSTANTIATE_TEST_SUITE_P(Sources, LoopQuizEmptyTest, ::testing::ValuesIn(emptyCases), ParamName());

// The current book is set to the test book, yet its only word is already remembered, so the empty
// state names the current book.
TEST_F(LoopQuizPageTest, TheCurrentBookWithoutWordsShowsItsEmptyState)
{
    // A catalogue book whose only word is remembered offers nothing.
    insertWord(QStringLiteral("kept"), QStringLiteral("v. 保持"), QStringLiteral("CET4_3"),
               {{QStringLiteral("is_remembered"), 1}});
    ProviderRegistry::instance().wordProvider().setCurrentBook(QStringLiteral("CET4_3"));
    start(LoopSource::currentBook);
    ASSERT_TRUE(showsEmptyState());
    EXPECT_EQ(text(QStringLiteral("emptyText")), QStringLiteral("「当前词库」里还没有单词"));
}

// Picking the active source again closes the sheet and keeps the attempt count. Picking another
// source changes the title at once, then reloads with a fresh count.
TEST_F(LoopQuizPageTest, ReChoosingTheActiveSourceKeepsThePassAnotherOneReloads)
{
    addWordBookWords(3);
    insertWord(QStringLiteral("kept"), QStringLiteral("v. 保持"), QStringLiteral("CET4_3"),
               {{QStringLiteral("is_remembered"), 1}});
    start();
    press(Qt::Key_Space);
    press(Qt::Key_2);
    ASSERT_EQ(attempts(), QStringLiteral("作答 1 次"));

    click(QStringLiteral("pickSourceButton"));
    ASSERT_TRUE(waitUntil([&] { return sourceRow(LoopSource::wordBook) != nullptr; }));
    EXPECT_TRUE(sourceRow(LoopSource::wordBook)->isActive());
    EXPECT_FALSE(sourceRow(LoopSource::remembered)->isActive());
    QTest::mouseClick(sourceRow(LoopSource::wordBook), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sourceRow(LoopSource::wordBook) == nullptr; }));
    EXPECT_FALSE(isLoading());
    EXPECT_EQ(attempts(), QStringLiteral("作答 1 次"));

    click(QStringLiteral("pickSourceButton"));
    ASSERT_TRUE(waitUntil([&] { return sourceRow(LoopSource::remembered) != nullptr; }));
    QTest::mouseClick(sourceRow(LoopSource::remembered), Qt::LeftButton);
    EXPECT_EQ(page->findChild<AppBar *>()->title(), QStringLiteral("循环背词 · 已记住"));
    ASSERT_TRUE(waitUntil([&] { return !isLoading(); }));
    EXPECT_EQ(page->source(), LoopSource::remembered);
    EXPECT_EQ(currentWord(), QStringLiteral("kept"));
    EXPECT_EQ(attempts(), QStringLiteral("作答 0 次"));
    EXPECT_EQ(text(QStringLiteral("progressCount")), QStringLiteral("0 / 1"));
}

// The summary is answered with another round, so the page stays open while the known ratings mark
// both words remembered, which is written asynchronously.
TEST_F(LoopQuizPageTest, KnownWordsAreMarkedRememberedWhileAutoMarkIsOn)
{
    addWordBookWords(2);
    start();
    dialogs.answerConfirm(true);
    for (int i = 0; i < 2; ++i) {
        press(Qt::Key_Space);
        press(Qt::Key_1);
    }
    ASSERT_TRUE(waitUntil([&] {
        return flag(QStringLiteral("w0"), QStringLiteral("is_remembered"))
            && flag(QStringLiteral("w1"), QStringLiteral("is_remembered"));
    }));
}

// With auto-mark off, each word is rated forgotten and then known, and no word flag, review count,
// daily stats row or review item may change.
TEST_F(LoopQuizPageTest, WithAutoMarkOffAPassLeavesNoTrace)
{
    addWordBookWords(2);
    start();
    EXPECT_EQ(text(QStringLiteral("autoMarkLabel")), QStringLiteral("自动标记已记住"));
    auto *autoMark = find<QAbstractButton>(QStringLiteral("autoMarkSwitch"));
    EXPECT_TRUE(autoMark->isChecked());
    QTest::mouseClick(autoMark, Qt::LeftButton);
    EXPECT_FALSE(autoMark->isChecked());
    // Joins each word's flags and review count into one string, so any change to any row changes
    // the result.
    const QVariant before = scalar(QStringLiteral("SELECT group_concat(is_remembered || is_mastered || is_in_wordbook "
                                                  "|| review_count) FROM word"));
    for (int i = 0; i < 2; ++i) {
        press(Qt::Key_Space);
        press(Qt::Key_3);
        press(Qt::Key_Space);
        press(Qt::Key_1);
    }
    ASSERT_TRUE(waitUntil([&] { return !dialogs.confirmRequests.isEmpty(); }));
    // The summary is up, so any write from the pass has been queued; this waits for those writes
    // before comparing.
    finishDatabaseWork();
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(is_remembered || is_mastered || is_in_wordbook "
                                    "|| review_count) FROM word")),
              before);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM daily_stats")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM review_item")).toInt(), 0);
}

// Fuzzy on the first word brings the second, known clears it, and the first returns: 3 attempts
// for 2 words, 3 / 2 = 1.5 each, and the 125 s advanced show as 2 minutes 5 seconds. The summary
// is not confirmed here, and the page then closes.
TEST_F(LoopQuizPageTest, TheSummaryGivesTheNumbersAndDoneClosesThePage)
{
    addWordBookWords(2);
    start();
    clock.advanceSecs(125);
    const QString first = currentWord();
    press(Qt::Key_Space);
    press(Qt::Key_2);
    ASSERT_NE(currentWord(), first);
    press(Qt::Key_Space);
    press(Qt::Key_1);
    ASSERT_EQ(currentWord(), first);
    press(Qt::Key_Space);
    press(Qt::Key_1);
    ASSERT_TRUE(waitUntil([&] { return !dialogs.confirmRequests.isEmpty(); }));
    const ConfirmRequest summary = dialogs.confirmRequests.first();
    EXPECT_EQ(summary.title, QStringLiteral("这一轮背完了"));
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("单词"), QStringLiteral("2 个")},
        {QStringLiteral("作答次数"), QStringLiteral("3 次")},
        {QStringLiteral("平均每个词"), QStringLiteral("1.5 次")},
        {QStringLiteral("用时"), QStringLiteral("2 分 5 秒")},
    };
    EXPECT_EQ(summary.rows, rows);
    EXPECT_EQ(summary.cancelText, QStringLiteral("完成"));
    EXPECT_EQ(summary.confirmText, QStringLiteral("再来一轮"));
    ASSERT_TRUE(waitUntil([&] { return !pageIsOpen(); }));
}

// Another round reads the source again: attempts return to 0 and both counts are full.
TEST_F(LoopQuizPageTest, AnotherRoundReadsTheSourceAfresh)
{
    addWordBookWords(2);
    start(LoopSource::wordBook);
    dialogs.answerConfirm(true);
    for (int i = 0; i < 2; ++i) {
        press(Qt::Key_Space);
        press(Qt::Key_1);
    }
    ASSERT_TRUE(waitUntil([&] { return dialogs.confirmRequests.size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !isLoading() && attempts() == QStringLiteral("作答 0 次"); }));
    EXPECT_TRUE(pageIsOpen());
    EXPECT_EQ(text(QStringLiteral("progressCount")), QStringLiteral("0 / 2"));
    EXPECT_EQ(text(QStringLiteral("remainingLabel")), QStringLiteral("剩余 2 个词"));
}

// After one known rating, 2 of the 3 words remain, which the message states. Declining keeps the
// page and its attempts, and confirming closes it.
TEST_F(LoopQuizPageTest, TheExitDialogAsksWhileWordsRemain)
{
    addWordBookWords(3);
    start();
    press(Qt::Key_Space);
    press(Qt::Key_1);

    dialogs.answerConfirm(false);
    click(QStringLiteral("endButton"));
    ASSERT_EQ(dialogs.confirmRequests.size(), 1);
    const ConfirmRequest exit = dialogs.confirmRequests.first();
    EXPECT_EQ(exit.title, QStringLiteral("结束这一轮？"));
    EXPECT_EQ(exit.message, QStringLiteral("还有 2 个词没背完，进度不会保存。"));
    EXPECT_EQ(exit.cancelText, QStringLiteral("继续背"));
    EXPECT_EQ(exit.confirmText, QStringLiteral("结束"));
    EXPECT_TRUE(pageIsOpen());
    EXPECT_EQ(attempts(), QStringLiteral("作答 1 次"));

    dialogs.answerConfirm(true);
    click(QStringLiteral("endButton"));
    EXPECT_FALSE(pageIsOpen());
}

// Ten minutes over "结束这一轮？" and then "继续背": the summary's time
// leaves them out.
TEST_F(LoopQuizPageTest, TimeUnderTheExitDialogIsNotTimeSpent)
{
    addWordBookWords(2);
    start();
    clock.advanceSecs(65);
    dialogs.whileOpen = [&] { clock.advanceSecs(600); };
    dialogs.answerConfirm(false);
    click(QStringLiteral("endButton"));
    ASSERT_EQ(dialogs.confirmRequests.size(), 1);
    dialogs.whileOpen = nullptr;
    ASSERT_TRUE(pageIsOpen());
    for (int i = 0; i < 2; ++i) {
        press(Qt::Key_Space);
        press(Qt::Key_1);
    }
    ASSERT_TRUE(waitUntil([&] { return dialogs.confirmRequests.size() == 2; }));
    const ConfirmRequest summary = dialogs.confirmRequests.last();
    ASSERT_EQ(summary.rows.size(), 4);
    EXPECT_EQ(summary.rows.last(), qMakePair(QStringLiteral("用时"), QStringLiteral("1 分 5 秒")));
}

// The back arrow skips the exit dialog even with all three words still left.
TEST_F(LoopQuizPageTest, TheBackArrowLeavesWithoutAQuestion)
{
    addWordBookWords(3);
    start();
    QTest::mouseClick(page->findChild<AppBar *>()->backButton(), Qt::LeftButton);
    EXPECT_FALSE(pageIsOpen());
    EXPECT_TRUE(dialogs.confirmRequests.isEmpty());
}

} // namespace
