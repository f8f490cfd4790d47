/*
 * Drives ReviewPage inside a real Navigator window against a test database seeded with due review
 * records, a FakeClock, and a TtsService built on a fake audio player and fake speech. Each test
 * seeds words with addDue, then start() builds the window, pushes the page and waits for the
 * ReviewProvider to start and then finish a load, before finding widgets by object name.
 * Assertions read labels, the progress bar, RatingButton qualities and word-table columns, and
 * compare stored schedules with EbbinghausAlgorithm. One parameterized suite clicks each grade
 * button, another calls ReviewPage::shownPhonetic without any window, and the last test grabs the
 * rating panel in both themes to check text contrast.
 */
#include "pages/ReviewPage.h"

#include "data/ReviewRecords.h"
#include "pages/PageFakes.h"
#include "pages/review/RatingButton.h"
#include "providers/ProviderRegistry.h"
#include "providers/ReviewProvider.h"
#include "services/TtsService.h"
#include "support/FakeClock.h"
#include "support/FakeSpeech.h"
#include "support/ParamName.h"
#include "support/QueuedWork.h"
#include "support/ui/LookChecks.h"
#include "theme/AppTheme.h"
#include "utils/EbbinghausAlgorithm.h"
#include "widgets/Navigator.h"
#include "widgets/SnackBar.h"
#include "widgets/TagChip.h"
#include "widgets/WordCard.h"

#include <QAbstractButton>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Detail JSON with a single definition whose pos is "v". The word-panel test expects the
// part-of-speech chip to show the verb label taken from it.
const QString richDetail = QStringLiteral(R"({"definitions":[{"pos":"v","tranCn":"放弃"}]})");

// Indexes of the page's "reviewBody" stacked widget. Tests compare its currentIndex against these
// values to tell the loading, reviewing and finished views apart.
enum ReviewBody { LoadingPage = 0, ReviewingPage = 1, FinishedPage = 2 };

class ReviewPageTest : public PageTest
{
protected:
    // Builds the shared pieces before any test seeds words. The clock has to exist before addDue
    // runs, because addDue reads nowSecs from it.
    void SetUp() override
    {
        PageTest::SetUp();
        clock = std::make_unique<FakeClock>();
        // Installs the provider registry with default arguments. reviews() resolves the
        // ReviewProvider from this registry.
        ProviderRegistry::install({});
        auto player = std::make_unique<FakeAudioPlayer>();
        // The raw pointer is taken before the unique_ptr is moved into TtsService, so tests can
        // still read the URLs the player was asked to play.
        m_player = player.get();
        m_tts = std::make_unique<TtsService>(std::move(player), FakeSpeech::factory(m_speech), TtsService::Options{});
        // Makes this service the process-wide instance, which is where the page's speak button is
        // expected to reach it.
        TtsService::setInstance(m_tts.get());
    }
    // Destroys everything in reverse order. The window, and with it the page, goes first, so
    // nothing still on screen can reach the TTS instance after it is cleared and destroyed. The
    // clock is released last, after PageTest::TearDown.
    void TearDown() override
    {
        window.reset();
        TtsService::setInstance(nullptr);
        m_tts.reset();
        PageTest::TearDown();
        clock.reset();
    }

    // A word with a review record due a minute ago (first review).
    qint64 addDue(const QString &text, const QVariantMap &extra = {})
    {
        // The definition is built as "n. <word>" followed by a fixed suffix. The word-panel test
        // relies on exactly this text.
        const qint64 id = insertWord(text, QStringLiteral("n. ") + text + QStringLiteral("的释义"),
                                     QStringLiteral("CET4_3"), extra);
        // The record starts with interval 1, ease 2.5 and 0 repetitions, and is due 60 seconds
        // before the fake now. The grade test passes the same 1, 0 and 2.5 to calculateNextReview,
        // so the stored result can be compared field by field.
        execute(QStringLiteral("INSERT INTO review_item (word_id, next_review_date, interval_days, ease_factor, "
                               "repetitions) VALUES (?, ?, 1, 2.5, 0)"),
                {id, clock->nowSecs() - 60});
        return id;
    }

    // Builds a 900x900 shown window: a zero-margin column holding the Navigator, plus a
    // SnackBarHost. The page is pushed only after the load counter is connected.
    void start()
    {
        window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(new QWidget, window.get());
        column->addWidget(navigator);
        new SnackBarHost(window.get());
        window->resize(900, 900);
        window->show();
        // Connected before the page exists, so the page's first load is counted. Every changed
        // emission seen while the provider is loading adds one.
        QObject::connect(&reviews(), &ReviewProvider::changed, window.get(), [this] {
            if (reviews().isLoading())
                ++loadsStarted;
        });
        page = new ReviewPage;
        navigator->push(page);
        // The page reads the queue after its first frame.
        ASSERT_TRUE(waitUntil([this] { return loadsStarted > 0; }));
        ASSERT_TRUE(settle());
    }
    bool settle()
    {
        // Settled means the provider is no longer loading and the body has left the loading view,
        // whether it moved to reviewing or finished.
        return waitUntil([this] { return !reviews().isLoading() && body()->currentIndex() != LoadingPage; });
    }

    ReviewProvider &reviews() { return ProviderRegistry::instance().reviewProvider(); }
    QStackedWidget *body() const { return page->findChild<QStackedWidget *>(QStringLiteral("reviewBody")); }
    // Looks a child up by object name. A missing widget records a failure that carries its name,
    // but the null pointer is still returned to the caller.
    template <typename T = QWidget> T *find(const QString &name) const
    {
        T *widget = page->findChild<T *>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    QString label(const QString &name) const { return find<QLabel>(name)->text(); }
    QString shownWord() const { return label(QStringLiteral("wordLabel")); }
    QString progress() const { return label(QStringLiteral("progressText")); }
    void click(const QString &name) { QTest::mouseClick(find(name), Qt::LeftButton); }
    // Reads one column of the word row with the given id. The column name is spliced into the SQL
    // text; the id is bound as a parameter.
    QVariant column(qint64 id, const QString &name)
    {
        return scalar(QStringLiteral("SELECT %1 FROM word WHERE id = ?").arg(name), {id});
    }

    std::unique_ptr<FakeClock> clock;
    int loadsStarted = 0;
    // Shared with the fake speech factory in SetUp, so the fixture and the TtsService see the same
    // FakeSpeech.
    std::shared_ptr<FakeSpeech> m_speech = std::make_shared<FakeSpeech>();
    FakeAudioPlayer *m_player = nullptr;
    std::unique_ptr<TtsService> m_tts;
    std::unique_ptr<QWidget> window;
    Navigator *navigator = nullptr;
    ReviewPage *page = nullptr;
};

// Twelve due words named w00 to w11. The first card reads 1/12 on a bar with maximum 12, value 1
// and a height of 6.
TEST_F(ReviewPageTest, ProgressReadsOneOfTwelveFirstAndTwelveOfTwelveLast)
{
    for (int i = 0; i < 12; ++i)
        addDue(QStringLiteral("w%1").arg(i, 2, 10, QLatin1Char('0')));
    start();
    ASSERT_EQ(body()->currentIndex(), ReviewingPage);
    auto *bar = find<QProgressBar>(QStringLiteral("progressBar"));
    EXPECT_EQ(progress(), QStringLiteral("1/12"));
    EXPECT_EQ(bar->maximum(), 12);
    EXPECT_EQ(bar->value(), 1);
    EXPECT_EQ(bar->height(), 6);

    // Eleven skips move from word 1 to word 12: the label reads 12/12 and the bar is full.
    for (int i = 1; i < 12; ++i)
        click(QStringLiteral("skipButton"));
    EXPECT_EQ(progress(), QStringLiteral("12/12"));
    EXPECT_EQ(bar->value(), bar->maximum()) << "the bar is full on the last word";
}

// A long queue's first card shows before the queue is counted: the progress
// stays blank until the count comes, and then reads the whole queue.
TEST_F(ReviewPageTest, ALongQueuesProgressIsBlankUntilCountedThenReadsTheWholeQueue)
{
    for (int i = 0; i < 120; ++i)
        addDue(QStringLiteral("w%1").arg(i, 3, 10, QLatin1Char('0')));
    // The window is built by hand instead of calling start(). start() waits for the load to
    // settle, but here the recorder must be connected before the load completes and after the page
    // has made its own connection.
    window = std::make_unique<QWidget>();
    auto *column = new QVBoxLayout(window.get());
    navigator = new Navigator(new QWidget, window.get());
    column->addWidget(navigator);
    window->resize(900, 900);
    window->show();
    page = new ReviewPage;
    navigator->push(page);
    auto *bar = find<QProgressBar>(QStringLiteral("progressBar"));
    // Connected after the page: each entry is what the page shows.
    QStringList shown;
    QList<int> values;
    QObject::connect(&reviews(), &ReviewProvider::changed, window.get(), [&] {
        if (body()->currentIndex() != ReviewingPage)
            return;
        shown << progress();
        values << bar->value();
    });
    // The recorder keeps sampling until the provider holds all 120 due words. By then at least two
    // reviewing-view updates must have been seen.
    ASSERT_TRUE(waitUntil([&] { return reviews().dueWords().size() == 120; }));
    ASSERT_GE(shown.size(), 2);
    // The first sample shows an empty progress label and a bar value of 0. Every later sample
    // reads 1/120.
    EXPECT_EQ(shown.first(), QString()) << "a number shown before the queue was counted";
    EXPECT_EQ(values.first(), 0);
    for (const QString &text : shown.mid(1))
        EXPECT_EQ(text, QStringLiteral("1/120"));
    EXPECT_EQ(shownWord(), QStringLiteral("w000"));
    EXPECT_EQ(bar->maximum(), 120);
    EXPECT_EQ(bar->value(), 1);
}

// The card shows the US phonetic, the verb chip from the detail JSON, the definition text, and a
// letter spacing of 2 on the word label.
TEST_F(ReviewPageTest, TheWordPanelShowsTheWordItsTagAndDefinitionAndSpeaksIt)
{
    addDue(QStringLiteral("abandon"),
           {{QStringLiteral("us_phonetic"), QStringLiteral("əˈbændən")},
            {QStringLiteral("uk_phonetic"), QStringLiteral("əˈbændn")},
            {QStringLiteral("detail_json"), richDetail}});
    start();
    EXPECT_EQ(shownWord(), QStringLiteral("abandon"));
    EXPECT_EQ(label(QStringLiteral("phoneticLabel")), QStringLiteral("əˈbændən"));
    auto *tag = find<TagChip>(QStringLiteral("partOfSpeechChip"));
    EXPECT_TRUE(tag->isVisible());
    EXPECT_EQ(tag->text(), QStringLiteral("动词"));
    EXPECT_EQ(label(QStringLiteral("definitionLabel")), QStringLiteral("n. abandon的释义"));
    EXPECT_EQ(find<WordCard>(QStringLiteral("reviewWordCard"))->word().word, QStringLiteral("abandon"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("wordLabel"))->font().letterSpacing(), 2);

    click(QStringLiteral("speakButton"));
    // Waits until the fake player has been handed a URL. The last one must carry the word and
    // type=2.
    ASSERT_TRUE(waitUntil([&] { return !m_player->played.isEmpty(); }));
    const QString url = m_player->played.constLast().toString();
    EXPECT_TRUE(url.contains(QStringLiteral("abandon")));
    EXPECT_TRUE(url.contains(QStringLiteral("type=2"))) << "US accent";
}

// One grade button. name labels the generated test, button is the widget's object name, label is
// its expected text, and quality is the grade it submits.
struct GradeCase
{
    const char *name;
    const char *button;
    const char *label;
    int quality;
};

class ReviewPageGradeTest : public ReviewPageTest, public ::testing::WithParamInterface<GradeCase>
{
};

// With a single due word, any grade writes the schedule computed by EbbinghausAlgorithm and sets
// review_count to 1. Every case, including quality 0, also sets is_remembered to 1, and the page
// then reaches the finished view.
TEST_P(ReviewPageGradeTest, EachButtonStoresItsQualityAndTheOnlyWordEndsTheReview)
{
    const GradeCase &c = GetParam();
    const qint64 id = addDue(QStringLiteral("abandon"));
    start();
    auto *button = find<RatingButton>(QString::fromLatin1(c.button));
    EXPECT_EQ(button->text(), QString::fromUtf8(c.label));
    EXPECT_EQ(button->quality(), c.quality);

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return column(id, QStringLiteral("review_count")).toInt() == 1; }));
    const EbbinghausResult expected = EbbinghausAlgorithm::calculateNextReview(1, c.quality, 0, 2.5);
    const ReviewItem stored = await(ReviewRecords::getReviewItemByWordId(id)).value();
    EXPECT_EQ(stored.interval, expected.interval);
    EXPECT_DOUBLE_EQ(stored.easeFactor, expected.easeFactor);
    EXPECT_EQ(stored.repetitions, expected.repetitions);
    EXPECT_EQ(column(id, QStringLiteral("is_remembered")).toInt(), 1);

    // Its next review lies at least a day ahead: nothing is left for today.
    ASSERT_TRUE(waitUntil([&] { return body()->currentIndex() == FinishedPage; }));
    EXPECT_EQ(label(QStringLiteral("finishedTitle")), QStringLiteral("太棒了！"));
}

// Five grades with qualities 0, 2, 3, 4 and 5. No button submits quality 1.
const GradeCase gradeCases[] = {
    {"Forgot", "forgotButton", "忘记", 0}, {"Hard", "hardButton", "困难", 2},       {"Fair", "fairButton", "一般", 3},
    {"Easy", "easyButton", "简单", 4},     {"Perfect", "perfectButton", "完美", 5},
};

INSTANTIATE_TEST_SUITE_P(Buttons, ReviewPageGradeTest, ::testing::ValuesIn(gradeCases), ParamName());

// Reads the qualities and the left edges in findChildren order. The qualities must come out as 0,
// 2, 3, 4, 5 with nondecreasing x, and each button must be at least squareSize wide.
TEST_F(ReviewPageTest, TheButtonsRunLeftToRightWithoutQualityOne)
{
    addDue(QStringLiteral("abandon"));
    start();
    QList<int> qualities;
    QList<int> lefts;
    for (RatingButton *button : page->findChildren<RatingButton *>()) {
        qualities << button->quality();
        lefts << button->mapTo(page, QPoint()).x();
        EXPECT_GE(button->width(), RatingButton::squareSize);
    }
    EXPECT_EQ(qualities, (QList<int>{0, 2, 3, 4, 5}));
    EXPECT_TRUE(std::is_sorted(lefts.begin(), lefts.end()));
}

// Skipping the only word starts a second load, so loadsStarted reaches 2. After it settles, the
// same word is back at 1/1.
TEST_F(ReviewPageTest, ASkippedWordComesBackAfterTheReload)
{
    addDue(QStringLiteral("abandon"));
    start();
    EXPECT_EQ(progress(), QStringLiteral("1/1"));
    click(QStringLiteral("skipButton"));
    EXPECT_EQ(loadsStarted, 2) << "skipping the last word reloads the queue";
    ASSERT_TRUE(settle());
    EXPECT_EQ(body()->currentIndex(), ReviewingPage);
    EXPECT_EQ(shownWord(), QStringLiteral("abandon"));
    EXPECT_EQ(progress(), QStringLiteral("1/1"));
}

// The first word is skipped and the second is graded Easy. Grading the last card reloads the
// queue, which then holds only the skipped word, shown at 1/1 in both the label and the card.
TEST_F(ReviewPageTest, GradingTheLastWordReloadsAndKeepsTheSkippedOnes)
{
    addDue(QStringLiteral("abandon"));
    const qint64 second = addDue(QStringLiteral("ability"));
    start();
    click(QStringLiteral("skipButton"));
    EXPECT_EQ(shownWord(), QStringLiteral("ability"));
    EXPECT_EQ(progress(), QStringLiteral("2/2"));
    click(QStringLiteral("easyButton"));
    ASSERT_TRUE(waitUntil([&] { return column(second, QStringLiteral("review_count")).toInt() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !reviews().isLoading() && progress() == QStringLiteral("1/1"); }));
    EXPECT_EQ(shownWord(), QStringLiteral("abandon"));
    EXPECT_EQ(find<WordCard>(QStringLiteral("reviewWordCard"))->word().word, QStringLiteral("abandon"));
}

// A word with no review_item row is never due. The page goes straight to the finished view with
// its three texts.
TEST_F(ReviewPageTest, NothingDueShowsTheFinishedView)
{
    insertWord(QStringLiteral("later"), QStringLiteral("n. 以后"), QStringLiteral("CET4_3"));
    start();
    EXPECT_EQ(body()->currentIndex(), FinishedPage);
    EXPECT_EQ(label(QStringLiteral("finishedTitle")), QStringLiteral("太棒了！"));
    EXPECT_EQ(label(QStringLiteral("finishedText")), QStringLiteral("今天没有需要复习的单词"));
    EXPECT_EQ(label(QStringLiteral("finishedHint")), QStringLiteral("学新单词后会自动加入复习计划"));
}

// Renaming review_item makes the grade's database write fail. Once the pending database work has
// drained, the page still shows the first word at 1/2 and its review_count is still 0.
TEST_F(ReviewPageTest, AFailedGradeLeavesTheWord)
{
    addDue(QStringLiteral("abandon"));
    addDue(QStringLiteral("ability"));
    start();
    execute(QStringLiteral("ALTER TABLE review_item RENAME TO review_gone"));
    click(QStringLiteral("perfectButton"));
    // Let the failed grade run out.
    finishDatabaseWork();
    EXPECT_EQ(body()->currentIndex(), ReviewingPage);
    EXPECT_EQ(shownWord(), QStringLiteral("abandon"));
    EXPECT_EQ(progress(), QStringLiteral("1/2"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT review_count FROM word WHERE word = 'abandon'")).toInt(), 0);
}

// The optional fields tell an absent phonetic (nullopt) apart from an empty one (an empty
// QString).
struct ReviewPhoneticCase
{
    const char *name;
    std::optional<QString> us;
    std::optional<QString> uk;
    const char *general;
    const char *shown;
};

class ReviewPhoneticTest : public ::testing::TestWithParam<ReviewPhoneticCase>
{
};

// Calls the static helper directly, so no fixture or window is needed.
TEST_P(ReviewPhoneticTest, UsThenUkThenTheGeneralPhonetic)
{
    const ReviewPhoneticCase &c = GetParam();
    EXPECT_EQ(ReviewPage::shownPhonetic(c.us, c.uk, QString::fromUtf8(c.general)), QString::fromUtf8(c.shown));
}

// An empty US phonetic falls through to the UK one just as an absent one does. With nothing set at
// all, the result is empty.
const ReviewPhoneticCase reviewPhoneticCases[] = {
    {"UsWins", QStringLiteral("/us/"), QStringLiteral("/uk/"), "/gen/", "/us/"},
    {"UkWithoutUs", std::nullopt, QStringLiteral("/uk/"), "/gen/", "/uk/"},
    {"UkWhenUsIsEmpty", QString(), QStringLiteral("/uk/"), "/gen/", "/uk/"},
    {"GeneralWithoutEither", std::nullopt, std::nullopt, "/gen/", "/gen/"},
    {"NothingAtAll", std::nullopt, QString(), "", ""},
};

INSTANTIATE_TEST_SUITE_P(Fallback, ReviewPhoneticTest, ::testing::ValuesIn(reviewPhoneticCases), ParamName());

TEST_F(ReviewPageTest, AWordWithoutUsPhoneticShowsTheUkOne)
{
    addDue(QStringLiteral("colour"), {{QStringLiteral("uk_phonetic"), QStringLiteral("ˈkʌlə")}});
    start();
    EXPECT_EQ(label(QStringLiteral("phoneticLabel")), QStringLiteral("ˈkʌlə"));
}

// The word-book button inside the card writes is_in_wordbook and updates the card. Grading
// afterwards must leave the flag at 1 while the card moves on to the next word.
TEST_F(ReviewPageTest, AddingToTheWordBookInTheCardThenGradingKeepsTheFlag)
{
    const qint64 id = addDue(QStringLiteral("abandon"));
    addDue(QStringLiteral("ability"));
    start();
    auto *card = find<WordCard>(QStringLiteral("reviewWordCard"));
    auto *wordBook = card->findChild<QAbstractButton *>(QStringLiteral("wordBookButton"));
    ASSERT_NE(wordBook, nullptr);
    QTest::mouseClick(wordBook, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return column(id, QStringLiteral("is_in_wordbook")).toInt() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return card->word().isInWordBook; })) << "the card shows the word as added";

    click(QStringLiteral("perfectButton"));
    ASSERT_TRUE(waitUntil([&] { return column(id, QStringLiteral("review_count")).toInt() == 1; }));
    EXPECT_EQ(column(id, QStringLiteral("is_in_wordbook")).toInt(), 1);
    ASSERT_TRUE(waitUntil([&] { return shownWord() == QStringLiteral("ability"); }));
    EXPECT_EQ(card->word().word, QStringLiteral("ability"));
}

} // namespace

// The five grades' labels read 4.5 : 1 on their card in both themes (amber
// and green in their own colour did not on the light card).
TEST_F(ReviewPageTest, TheGradeLabelsReadInBothThemes)
{
    addDue(QStringLiteral("apple"));
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        SCOPED_TRACE(brightness == Brightness::Dark ? "dark" : "light");
        AppTheme::apply(*qApp, brightness, QStringLiteral("system"));
        start();
        auto *panel = find(QStringLiteral("ratingPanel"));
        auto *scroll = panel->parentWidget();
        // Walks up from the panel to its nearest QScrollArea ancestor. If there is none, the panel
        // is not scrolled.
        while (scroll && !qobject_cast<QScrollArea *>(scroll))
            scroll = scroll->parentWidget();
        if (auto *area = qobject_cast<QScrollArea *>(scroll))
            area->ensureWidgetVisible(panel, 0, 0);
        // Lets the scroll and layout apply before the visibility checks and the grab.
        QCoreApplication::processEvents();
        const QList<RatingButton *> buttons = page->findChildren<RatingButton *>();
        ASSERT_EQ(buttons.size(), 5);
        for (const RatingButton *button : buttons)
            ASSERT_FALSE(LookChecks::visibleRectInWindow(button).isEmpty()) << button->text().toStdString();
        const QImage shot = window->grab().toImage();
        QStringList faults;
        for (const QString &fault : LookChecks::lowContrastTexts(panel, shot)) {
            if (fault.startsWith(u"RatingButton"))
                faults << fault;
        }
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        // The window is dropped before the next pass, so the next start() builds a fresh window
        // and page.
        window.reset();
    }
    AppTheme::apply(*qApp, Brightness::Light, QStringLiteral("system"));
}
