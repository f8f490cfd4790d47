/*
 * Tests, with GoogleTest and Qt Test, the plan slot on the study page. They check whether the slot
 * shows the vocabulary-test nudge, the plan banner or nothing, given stored preferences, and that
 * dismissing either one is kept for a newly built page. They also cover reloads after word
 * markings, keeping keyboard focus when the slot rebuilds, and how the word card fits and grows
 * with the window. The StudyPlanSlotTest fixture puts a StudyPage under a Navigator in a shown
 * window, with a TtsService on fake audio and speech installed as the global instance. Preferences
 * and words must be written before start(), because the slot reads them when it loads. Every check
 * finds its widget by object name, so renaming a widget silently changes what these tests look at.
 */
#include "core/Preferences.h"
#include "data/ReviewRecords.h"
#include "pages/PageFakes.h"
#include "pages/ReviewPage.h"
#include "pages/StudyPage.h"
#include "pages/VocabTestPage.h"
#include "pages/study/StudyDefinitionView.h"
#include "pages/study/StudyPlanSlot.h"
#include "providers/ProviderRegistry.h"
#include "services/StudyShortcuts.h"
#include "services/TtsService.h"
#include "services/VocabTestService.h"
#include "support/FakeClock.h"
#include "support/FakeSpeech.h"
#include "support/ParamName.h"
#include "support/QueuedWork.h"
#include "support/ui/LookChecks.h"
#include "theme/AppTheme.h"
#include "widgets/BottomSheet.h"
#include "widgets/Navigator.h"
#include "widgets/SnackBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Builds one fixed plan in which only the goal name and the daily new-word count vary. The banner
// heading shows goalName, and the progress text counts against dailyNew, so the default gives "0 /
// 20".
StudyPlan planNamed(const QString &goal, qint64 dailyNew = 20)
{
    StudyPlan plan;
    plan.goalId = QStringLiteral("CET6_3");
    plan.goalName = goal;
    plan.dailyNew = dailyNew;
    plan.targetVocab = 6000;
    plan.currentVocab = 4000;
    // The gap equals targetVocab minus currentVocab: 6000 − 4000 = 2000.
    plan.gap = 2000;
    plan.days = 100;
    plan.recommendBookId = QStringLiteral("CET4_3");
    plan.recommendBookName = QStringLiteral("四级");
    plan.createdAt = QDateTime(QDate(2024, 4, 20), QTime(9, 0));
    return plan;
}

// Returns the stored form of a last test result. createdAt is written as a bare number, the
// milliseconds since the epoch of when, and not as a quoted string. ABrokenPlanAndResultReadAsNone
// relies on that contrast.
QString resultMadeAt(const QDateTime &when)
{
    return QStringLiteral("{\"vocabulary\":4000,\"tierName\":\"中级\",\"tierDesc\":\"还行\",\"falseAlarms\":0,"
                          "\"nonwordTotal\":2,\"createdAt\":%1}")
        .arg(when.toMSecsSinceEpoch());
}

// Each test writes its words and preferences first, then calls start(). After start(), page,
// navigator and slot point into the window.
class StudyPlanSlotTest : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        ProviderRegistry::install({});
        StudyShortcuts::instance().resetForTesting();
        // The speech factory is built around m_speech, and setInstance makes this service the
        // global one for the duration of the test.
        m_tts = std::make_unique<TtsService>(std::make_unique<FakeAudioPlayer>(), FakeSpeech::factory(m_speech),
                                             TtsService::Options{});
        TtsService::setInstance(m_tts.get());
    }
    void TearDown() override
    {
        // The window, and with it the page, is destroyed before the global TTS instance is cleared
        // and the service is freed. Widgets that still hold the service are therefore gone before
        // it is.
        window.reset();
        TtsService::setInstance(nullptr);
        m_tts.reset();
        PageTest::TearDown();
    }

    Preferences &prefs() { return Preferences::instance(); }

    // Inserts the book row once, then count words named with three zero-padded digits. For
    // example, i = 7 gives "w007" with the definition "n. 词7". A second call in the same test
    // would insert the same book id again.
    void addWords(int count)
    {
        execute(QStringLiteral("INSERT INTO book (id, name) VALUES ('CET4_3', 'CET4_3')"));
        for (int i = 0; i < count; ++i)
            insertWord(QStringLiteral("w%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("n. 词%1").arg(i),
                       QStringLiteral("CET4_3"));
    }

    // The study page under a navigator, once its words and its slot have loaded.
    void start()
    {
        // The window owns the layout and the Navigator, and the Navigator takes the page. The
        // SnackBarHost is parented to the window so that snack bars have a host.
        window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        page = new StudyPage;
        navigator = new Navigator(page, window.get());
        column->addWidget(navigator);
        new SnackBarHost(window.get());
        window->resize(900, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // findChild returns the first match, so the page is expected to hold exactly one slot.
        slot = page->findChild<StudyPlanSlot *>();
        ASSERT_NE(slot, nullptr);
        // The slot loads asynchronously, so start() returns only once the body has left its
        // loading view and hasLoaded() is true.
        ASSERT_TRUE(waitUntil([this] { return !isLoading() && slot->hasLoaded(); }));
    }

    bool isLoading() const
    {
        // Index 0 of "studyBody" counts as loading. The empty state is index 1, as
        // NothingShowsInTheEmptyState checks. The result of findChild is not null-checked, so the
        // page must always have this widget.
        return page->findChild<QStackedWidget *>(QStringLiteral("studyBody"))->currentIndex() == 0;
    }

    // Returns false for a missing widget. isVisible() is true only when the widget and all of its
    // ancestors are shown.
    bool shows(const QString &name) const
    {
        QWidget *widget = page->findChild<QWidget *>(name);
        return widget && widget->isVisible();
    }
    // Labels are tried before buttons. When neither exists the result is an empty string, so a
    // misspelled name compares equal to an empty expected text.
    QString text(const QString &name) const
    {
        if (auto *label = page->findChild<QLabel *>(name))
            return label->text();
        auto *button = page->findChild<QAbstractButton *>(name);
        return button ? button->text() : QString();
    }
    void click(const QString &name)
    {
        QWidget *widget = page->findChild<QWidget *>(name);
        // An ASSERT inside a void helper ends only the helper; the calling test carries on after
        // the failure is recorded.
        ASSERT_NE(widget, nullptr) << name.toStdString();
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    std::shared_ptr<FakeSpeech> m_speech = std::make_shared<FakeSpeech>();
    std::unique_ptr<TtsService> m_tts;
    std::unique_ptr<QWidget> window;
    StudyPage *page = nullptr;
    Navigator *navigator = nullptr;
    StudyPlanSlot *slot = nullptr;
};

// plan and testTaken decide which preferences are written. bannerHidden and nudgeHidden are always
// written. shown is "nudge", "banner", or empty when the whole slot must be hidden.
struct SlotCase
{
    const char *name;
    bool plan;
    bool testTaken;
    bool bannerHidden;
    bool nudgeHidden;
    const char *shown;
};

class StudyPlanSlotChoiceTest : public StudyPlanSlotTest, public ::testing::WithParamInterface<SlotCase>
{
};

// The clock is fixed, and the stored result is stamped two days before the clock's time. The slot
// must be visible exactly when shown is not empty.
TEST_P(StudyPlanSlotChoiceTest, ShowsNudgeBannerOrNothing)
{
    const SlotCase &c = GetParam();
    FakeClock clock(QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    addWords(3);
    if (c.plan)
        prefs().set(PrefKeys::vocabTestPlan, planNamed(QStringLiteral("六级")).toJsonText());
    if (c.testTaken)
        prefs().set(PrefKeys::vocabTestLastResult, resultMadeAt(QDateTime(QDate(2024, 4, 29), QTime(9, 0))));
    prefs().set(PrefKeys::vocabTestPlanBannerHidden, c.bannerHidden);
    prefs().set(PrefKeys::vocabTestNudgeHidden, c.nudgeHidden);
    start();
    const QString shown = QString::fromLatin1(c.shown);
    EXPECT_EQ(shows(QStringLiteral("studyTestNudge")), shown == QStringLiteral("nudge"));
    EXPECT_EQ(shows(QStringLiteral("studyPlanBanner")), shown == QStringLiteral("banner"));
    EXPECT_EQ(shows(QStringLiteral("studyPlanSlot")), !shown.isEmpty());
}

// Reading the rows: the nudge appears only when there is no plan, no result and the nudge is not
// turned off. A plan shows the banner, with or without a result, unless the banner was closed. A
// result without a plan shows nothing ("testedWithoutPlan").
INSTANTIATE_TEST_SUITE_P(Table, StudyPlanSlotChoiceTest,
                         ::testing::Values(SlotCase{"firstRun", false, false, false, false, "nudge"},
                                           SlotCase{"nudgeTurnedOff", false, false, false, true, ""},
                                           SlotCase{"testedWithoutPlan", false, true, false, false, ""},
                                           SlotCase{"planShown", true, true, false, false, "banner"},
                                           SlotCase{"planWithoutResult", true, false, false, false, "banner"},
                                           SlotCase{"planBannerClosed", true, true, true, false, ""},
                                           SlotCase{"planBannerClosedNudgeOff", true, false, true, true, ""}),
                         ParamName());

// The plan text lacks its closing brace, and the result's createdAt is a string rather than a
// number. Both must be read as absent, so the slot behaves as on a first run and shows the nudge.
TEST_F(StudyPlanSlotTest, ABrokenPlanAndResultReadAsNone)
{
    addWords(2);
    prefs().set(PrefKeys::vocabTestPlan, QStringLiteral("{\"goalId\":\"x\""));
    prefs().set(PrefKeys::vocabTestLastResult, QStringLiteral("{\"createdAt\":\"yesterday\"}"));
    start();
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("studyTestNudge")); }));
    EXPECT_FALSE(shows(QStringLiteral("studyPlanBanner")));
}

TEST_F(StudyPlanSlotTest, TheNudgeShowsItsTextsAndDismissingItLastsForANewPage)
{
    addWords(2);
    start();
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("studyTestNudge")); }));
    EXPECT_EQ(text(QStringLiteral("nudgeTitle")), QStringLiteral("还没测过词汇量？"));
    EXPECT_EQ(text(QStringLiteral("nudgeLine")), QStringLiteral("20~35 题出结果，自动推荐词书和学习计划"));
    EXPECT_EQ(text(QStringLiteral("startTestButton")), QStringLiteral("去测评"));
    EXPECT_EQ(page->findChild<QWidget *>(QStringLiteral("nudgeDismissButton"))->toolTip(), QStringLiteral("不再提示"));

    // The dismiss button writes vocabTestNudgeHidden. The page is then destroyed and rebuilt to
    // prove the flag is read again on the next load.
    click(QStringLiteral("nudgeDismissButton"));
    ASSERT_TRUE(waitUntil([&] { return !shows(QStringLiteral("studyTestNudge")); }));
    EXPECT_TRUE(prefs().get(PrefKeys::vocabTestNudgeHidden));

    window.reset();
    start();
    // Pending database work is drained first, so a late load cannot bring the nudge back after the
    // check.
    finishDatabaseWork();
    EXPECT_FALSE(shows(QStringLiteral("studyTestNudge")));
}

TEST_F(StudyPlanSlotTest, ClosingTheBannerLastsForANewPage)
{
    addWords(2);
    prefs().set(PrefKeys::vocabTestPlan, planNamed(QStringLiteral("六级")).toJsonText());
    start();
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("studyPlanBanner")); }));
    EXPECT_EQ(text(QStringLiteral("planHeading")), QStringLiteral("今日任务 · 六级"));
    click(QStringLiteral("planBannerCloseButton"));
    ASSERT_TRUE(waitUntil([&] { return !shows(QStringLiteral("studyPlanBanner")); }));
    EXPECT_TRUE(prefs().get(PrefKeys::vocabTestPlanBannerHidden));

    // Resetting the window deletes the old page and slot, so the second start() builds a slot that
    // reads the stored flag anew.
    window.reset();
    start();
    finishDatabaseWork();
    EXPECT_FALSE(shows(QStringLiteral("studyPlanBanner")));
}

// Closing the banner leaves its room empty: the card under the pointer stays where it was.
TEST_F(StudyPlanSlotTest, TheCardStaysPutWhenTheBannerCloses)
{
    addWords(2);
    prefs().set(PrefKeys::vocabTestPlan, planNamed(QStringLiteral("六级")).toJsonText());
    start();
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("studyPlanBanner")); }));
    QWidget *card = page->findChild<QWidget *>(QStringLiteral("wordCardArea"));
    ASSERT_NE(card, nullptr);
    // The card's top is measured in page coordinates, so the banner's room above the card shows up
    // as an offset.
    const auto cardTop = [&] { return card->mapTo(page, QPoint(0, 0)).y(); };
    int before = -1;
    // Laid out once the banner is in place.
    ASSERT_TRUE(waitUntil([&] {
        const int now = cardTop();
        const bool same = now == before;
        before = now;
        return same;
    }));
    click(QStringLiteral("planBannerCloseButton"));
    ASSERT_TRUE(waitUntil([&] { return !shows(QStringLiteral("studyPlanBanner")); }));
    // Posted layout requests are flushed and the event queue run, so any relayout caused by the
    // close has happened before the comparison.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    EXPECT_EQ(cardTop(), before);
}

TEST_F(StudyPlanSlotTest, ReturningFromTheTestBringsTheBannerBackAndStartsOver)
{
    addWords(4);
    prefs().set(PrefKeys::vocabTestPlan, planNamed(QStringLiteral("六级")).toJsonText());
    start();
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("studyPlanBanner")); }));
    // One "next" moves from word 1 to word 2 of the four.
    click(QStringLiteral("nextButton"));
    EXPECT_EQ(text(QStringLiteral("positionLabel")), QStringLiteral("2 / 4"));

    click(QStringLiteral("retestButton"));
    ASSERT_NE(qobject_cast<VocabTestPage *>(navigator->currentPage()), nullptr);
    // While the test is open a new plan is saved and the banner flag is set.
    prefs().set(PrefKeys::vocabTestPlan, planNamed(QStringLiteral("雅思")).toJsonText());
    prefs().set(PrefKeys::vocabTestPlanBannerHidden, true);
    // Coming back must reread the plan, clear the banner-hidden flag set while away, and restart
    // the words at "1 / 4".
    navigator->back();

    ASSERT_TRUE(waitUntil([&] { return text(QStringLiteral("planHeading")) == QStringLiteral("今日任务 · 雅思"); }));
    EXPECT_FALSE(prefs().get(PrefKeys::vocabTestPlanBannerHidden));
    EXPECT_TRUE(shows(QStringLiteral("studyPlanBanner")));
    ASSERT_TRUE(waitUntil([&] { return text(QStringLiteral("positionLabel")) == QStringLiteral("1 / 4"); }));
}

TEST_F(StudyPlanSlotTest, TheNudgeOpensTheTestToo)
{
    addWords(2);
    start();
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("studyTestNudge")); }));
    click(QStringLiteral("startTestButton"));
    auto *test = qobject_cast<VocabTestPage *>(navigator->currentPage());
    ASSERT_NE(test, nullptr);
    // title() is called on the class, so it is a static title and not the state of the open page.
    EXPECT_EQ(VocabTestPage::title(), QStringLiteral("词汇量测评"));
    // A plan saved while the test page is open makes the banner replace the nudge on return.
    prefs().set(PrefKeys::vocabTestPlan, planNamed(QStringLiteral("四级")).toJsonText());
    navigator->back();
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("studyPlanBanner")); }));
    EXPECT_FALSE(shows(QStringLiteral("studyTestNudge")));
}

TEST_F(StudyPlanSlotTest, ReloadsAfterRememberAndMasterOnly)
{
    addWords(6);
    prefs().set(PrefKeys::vocabTestPlan, planNamed(QStringLiteral("六级"), 20).toJsonText());
    start();
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("studyPlanBanner")); }));
    // The denominator is the plan's dailyNew of 20. Each remember or mastered marking raises the
    // numerator by one.
    EXPECT_EQ(text(QStringLiteral("planProgressText")), QStringLiteral("0 / 20"));
    // The spy is created after start(), so it counts only the loads that follow it.
    QSignalSpy loads(slot, &StudyPlanSlot::loaded);

    click(QStringLiteral("rememberButton"));
    ASSERT_TRUE(waitUntil([&] { return loads.count() >= 1; }));
    EXPECT_TRUE(waitUntil([&] { return text(QStringLiteral("planProgressText")) == QStringLiteral("1 / 20"); }));

    click(QStringLiteral("masteredButton"));
    ASSERT_TRUE(waitUntil([&] { return text(QStringLiteral("planProgressText")) == QStringLiteral("2 / 20"); }));
    // Let every reload the two markings started settle before counting.
    finishDatabaseWork();
    const int afterMarking = loads.count();
    const QString afterMaster = text(QStringLiteral("planProgressText"));

    click(QStringLiteral("reviewButton"));
    click(QStringLiteral("wordBookButton"));
    finishDatabaseWork();
    EXPECT_EQ(loads.count(), afterMarking);
    EXPECT_EQ(text(QStringLiteral("planProgressText")), afterMaster);
}

// The learner on "去测评" marks the word remembered by its key: the slot
// reloads, shows the same invitation and leaves the focus where it was.
TEST_F(StudyPlanSlotTest, AReloadThatShowsTheSameKeepsTheFocusOnTheNudge)
{
    addWords(3);
    start();
    // Keyboard focus is checked through QApplication::focusWidget, so the window is made active
    // first.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("studyTestNudge")); }));
    const QPointer<QWidget> go = page->findChild<QWidget *>(QStringLiteral("startTestButton"));
    ASSERT_NE(go, nullptr);
    go->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(go->hasFocus());
    QSignalSpy loads(slot, &StudyPlanSlot::loaded);

    // Key C marks the current word remembered, as the COUNT check below confirms: exactly one word
    // row changes.
    QTest::keyClick(go, Qt::Key_C);
    ASSERT_TRUE(waitUntil([&] { return loads.count() >= 1; }));
    finishDatabaseWork();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM word WHERE is_remembered = 1")).toInt(), 1);
    // A QPointer turns null when its widget is deleted. A live pointer proves the same nudge
    // widget survived the reload.
    ASSERT_TRUE(go) << "the invitation was built anew";
    EXPECT_TRUE(go->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), go.data());
}

// The banner's numbers change under a learner on "重新测评" who marks the
// word by its key: the new banner takes the focus on the same button.
TEST_F(StudyPlanSlotTest, ABannerBuiltAnewKeepsTheFocusOnTheSameButton)
{
    addWords(3);
    prefs().set(PrefKeys::vocabTestPlan, planNamed(QStringLiteral("六级"), 20).toJsonText());
    start();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("studyPlanBanner")); }));
    // Only the first retestButton is held. The banner is replaced, so the focused widget is
    // compared by object name instead of by pointer.
    QWidget *retest = page->findChild<QWidget *>(QStringLiteral("retestButton"));
    ASSERT_NE(retest, nullptr);
    retest->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(retest->hasFocus());

    QTest::keyClick(retest, Qt::Key_C);
    ASSERT_TRUE(waitUntil([&] { return text(QStringLiteral("planProgressText")) == QStringLiteral("1 / 20"); }));
    finishDatabaseWork();
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->objectName(), QStringLiteral("retestButton"));
    EXPECT_TRUE(focused->isVisible());
}

TEST_F(StudyPlanSlotTest, GoReviewOpensTheReviewPage)
{
    FakeClock clock(QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    addWords(2);
    const qint64 id = scalar(QStringLiteral("SELECT id FROM word LIMIT 1")).toLongLong();
    // Puts one review item for one of the two words, timed before the fake clock, so the banner
    // reads "待复习 1" and offers goReviewButton.
    await(ReviewRecords::upsertReviewItemRaw(id, QDateTime(QDate(2024, 4, 30), QTime(9, 0)), 1, 2.5, 1));
    prefs().set(PrefKeys::vocabTestPlan, planNamed(QStringLiteral("六级")).toJsonText());
    start();
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("goReviewButton")); }));
    EXPECT_EQ(text(QStringLiteral("planReviewText")), QStringLiteral("待复习 1"));
    QSignalSpy loads(slot, &StudyPlanSlot::loaded);
    click(QStringLiteral("goReviewButton"));
    ASSERT_NE(qobject_cast<ReviewPage *>(navigator->currentPage()), nullptr);
    navigator->back();
    finishDatabaseWork();
    // The spy starts after start(), so any load caused by the round trip through the review page
    // would be counted here.
    EXPECT_EQ(loads.count(), 0) << "a visit to the review page reloads nothing";
}

TEST_F(StudyPlanSlotTest, NothingShowsInTheEmptyState)
{
    // With no book and no words, the body shows its empty view at index 1, and neither the nudge
    // nor the slot appears.
    start();
    finishDatabaseWork();
    EXPECT_EQ(page->findChild<QStackedWidget *>(QStringLiteral("studyBody"))->currentIndex(), 1);
    EXPECT_FALSE(shows(QStringLiteral("studyTestNudge")));
    EXPECT_FALSE(shows(QStringLiteral("studyPlanSlot")));
}

// A word with a long definition at the smallest window, with the plan banner
// above the card or without it: the card shows whole in its view, and the
// definition's end is reached inside the card. (Under the home tabs with the
// banner too the view is lower than a card of one line: the page scrolls then.)
struct FitCase
{
    // banner says whether a plan is stored. height is the window height used after resizing to a
    // width of 720.
    const char *name;
    bool banner;
    int height;
};

class StudyCardFitTest : public StudyPlanSlotTest, public ::testing::WithParamInterface<FitCase>
{
};

TEST_P(StudyCardFitTest, ALongDefinitionKeepsTheWholeCardInSight)
{
    const FitCase &c = GetParam();
    execute(QStringLiteral("INSERT INTO book (id, name) VALUES ('CET4_3', 'CET4_3')"));
    QString definition = QStringLiteral("n. ");
    // Forty clauses, the first reading "第1种意思，用在很长的一句话里；", make a definition far taller than the
    // card can show. The definition therefore has to scroll inside its own view.
    for (int i = 0; i < 40; ++i)
        definition += QStringLiteral("第%1种意思，用在很长的一句话里；").arg(i + 1);
    insertWord(QStringLiteral("circumstantial"), definition, QStringLiteral("CET4_3"));
    if (c.banner)
        prefs().set(PrefKeys::vocabTestPlan, planNamed(QStringLiteral("六级")).toJsonText());
    start();
    window->resize(720, c.height);
    // Waits until the banner's visibility matches the case before measuring the card.
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("studyPlanBanner")) == c.banner; }));
    auto *card = page->findChild<QWidget *>(QStringLiteral("wordCardArea"));
    ASSERT_NE(card, nullptr);
    QStringList hidden;
    // Wait for the layout to settle: a fault counts when it lasts.
    waitUntil([&] {
        hidden = LookChecks::partlyHidden(card);
        return hidden.isEmpty();
    });
    EXPECT_TRUE(hidden.isEmpty()) << hidden.join(QLatin1Char('\n')).toStdString();

    // The whole definition is still there, and its end can be scrolled to.
    auto *label = page->findChild<QLabel *>(QStringLiteral("definitionLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), definition);
    auto *view = page->findChild<QScrollArea *>(QStringLiteral("definitionView"));
    ASSERT_NE(view, nullptr);
    // A positive scroll-bar maximum shows the long text scrolls, while the viewport stays at least
    // one line tall, so the text can still be read.
    EXPECT_GT(view->verticalScrollBar()->maximum(), 0);
    EXPECT_GE(view->viewport()->height(), label->fontMetrics().lineSpacing());

    // A click on the definition still opens the word's detail, as a click anywhere on the card does.
    QTest::mouseClick(view->viewport(), Qt::LeftButton);
    // The click lands on the scroll view's viewport, and a BottomSheet must then appear anywhere
    // in the window.
    EXPECT_TRUE(waitUntil([&] { return window->findChild<BottomSheet *>() != nullptr; }));
}

// Both 520-pixel rows differ only by the banner. The 440-pixel row, without a banner, is the case
// the comment above places under the home tabs.
INSTANTIATE_TEST_SUITE_P(Sizes, StudyCardFitTest,
                         ::testing::Values(FitCase{"withBanner", true, 520}, FitCase{"withoutBanner", false, 520},
                                           FitCase{"withoutBannerUnderTabs", false, 440}),
                         ParamName());

} // namespace

// At the smallest window (the study tab of a 720 × 520 window), with the
// vocabulary-test nudge above the card and in the app's font, a definition of three lines still
// reads whole on the card, not one line over a scroll bar of its own.
TEST_F(StudyPlanSlotTest, AThreeLineDefinitionReadsWholeAtTheSmallestWindow)
{
    // Applies the light theme and the "system" font, so line heights match the app's own look.
    AppTheme::apply(*qApp, Brightness::Light, QStringLiteral("system"));
    execute(QStringLiteral("INSERT INTO book (id, name) VALUES ('CET4_3', 'CET4_3')"));
    const QString definition = QStringLiteral("n. 丛林，密林，热带雨林；杂乱的一堆，乱七八糟的一团；弱肉强食的地方，"
                                              "为生存而激烈竞争的环境；（城市中）无法无天、混乱不堪的地带；"
                                              "（比喻）错综复杂、令人困惑的事物");
    insertWord(QStringLiteral("jungle"), definition, QStringLiteral("CET4_3"));
    start();
    // At 465 pixels high, with the nudge above the card, this definition must still fit without
    // scrolling.
    window->resize(720, 465);
    ASSERT_TRUE(waitUntil([&] { return shows(QStringLiteral("studyTestNudge")); }));
    auto *view = page->findChild<StudyDefinitionView *>(QStringLiteral("definitionView"));
    ASSERT_NE(view, nullptr);
    auto *card = page->findChild<QWidget *>(QStringLiteral("wordCardArea"));
    bool whole = false;
    // Laid out once the nudge and the card's fonts are in place.
    waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        // One pixel of slack absorbs rounding between fullHeight and height. The card must also
        // have no partly hidden part.
        whole = view->fullHeight() <= view->height() + 1 && LookChecks::partlyHidden(card).isEmpty();
        return whole;
    });
    EXPECT_TRUE(whole) << "the definition shows " << view->height() << " of its " << view->fullHeight() << " px; "
                       << LookChecks::partlyHidden(card).join(u'\n').toStdString();
    // Requiring at least three line spacings shows the text really wraps to three lines, so the
    // fit check above is not passed by a shorter text.
    EXPECT_GE(view->fullHeight(), 3 * view->fontMetrics().lineSpacing()) << "not three lines";
}

// Past a laptop's window the card keeps growing with the window, its
// headword with it, up to a width a definition still reads at.
TEST_F(StudyPlanSlotTest, TheCardGrowsWithALargeWindow)
{
    addWords(2);
    start();
    auto *card = page->findChild<QWidget *>(QStringLiteral("wordCardArea"));
    auto *word = page->findChild<QLabel *>(QStringLiteral("wordLabel"));
    ASSERT_NE(card, nullptr);
    ASSERT_NE(word, nullptr);
    // Resizes the window, then polls until two successive polls agree. It returns the card's width
    // and the headword's pixel size packed into one QSize.
    const auto measure = [&](QSize size) {
        window->resize(size);
        QSize last;
        // Laid out once the card's new font is in place.
        waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            // The height of this QSize holds a font pixel size, not a widget height.
            const QSize now(card->width(), QFontInfo(word->font()).pixelSize());
            const bool same = now == last;
            last = now;
            return same;
        });
        return last;
    };
    const QSize laptop = measure(QSize(1190, 800));
    const QSize large = measure(QSize(1510, 920));
    // From the laptop size to the large size, the card must gain at least 120 pixels of width and
    // a larger headword.
    EXPECT_GE(large.width(), laptop.width() + 120) << laptop.width() << " px, then " << large.width() << " px";
    EXPECT_GT(large.height(), laptop.height()) << "the headword stays at " << laptop.height() << " px";
    EXPECT_LE(large.width(), StudyPage::maxGrownCardWidth);
    const QSize huge = measure(QSize(2400, 1400));
    // Even at 2400 pixels wide, the card stops at StudyPage::maxGrownCardWidth.
    EXPECT_LE(huge.width(), StudyPage::maxGrownCardWidth);
}
