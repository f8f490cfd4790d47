// The learner who uses only the keyboard: Tab reaches every control in
// reading order, and Return, keypad Enter and Space press whatever button has
// the focus, on the study page, the book test, the review page and the loop
// quiz. And the flows that must not make the learner scroll: the review's
// grades and the loop quiz's "显示答案" stay in view at the smallest and at a
// large window.

#include "AppWalk.h"

#include "pages/ReviewPage.h"
#include "pages/WordBookPage.h"
#include "providers/ReviewProvider.h"
#include "providers/WordProvider.h"
#include "services/StudyShortcuts.h"
#include "theme/AppTheme.h"
#include "widgets/Dialogs.h"
#include "widgets/FloatingBurger.h"
#include "widgets/HostOverlay.h"
#include "widgets/WordListView.h"

#include <QMenu>
#include <QProgressBar>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

using namespace appwalk;

// A layer over the window (a sheet, the unlock card) or a dialog of the app:
// how it opened, and where the focus goes back to when it closes.
struct LayerCase
{
    const char *name;
    // Opens the layer by keys; hands back the control the focus must come back to
    // (nullptr: anywhere on the page it lies over).
    std::function<QWidget *()> open;
};

class KeyboardWalkTest : public AppWalkFixture
{
protected:
    // Tab from wherever the focus is until the control named `name` has it.
    QWidget *tabToName(const char *name, bool backwards = false)
    {
        KeyStep step{name};
        step.backwards = backwards;
        if (!tabTo(step)) {
            ADD_FAILURE() << "Tab does not reach " << name << "; focus on " << describe(QApplication::focusWidget());
            return nullptr;
        }
        return QApplication::focusWidget();
    }

    // The controls Tab visits from `start` round to it again.
    QStringList tabWalkFrom(QWidget *start)
    {
        QStringList names;
        for (const QPointer<QWidget> &stop : tabStops(start)) {
            if (stop)
                names.append(nameOf(stop));
        }
        return names;
    }
    QString nameOf(const QWidget *widget) const
    {
        if (home->floatingBurger()->isAncestorOf(widget))
            return QStringLiteral("burger:") + widget->objectName();
        if (root->snackBars()->snackWidget()->isAncestorOf(widget))
            return QStringLiteral("snack:") + widget->objectName();
        if (home->rail()->isAncestorOf(widget))
            return QStringLiteral("rail:") + widget->objectName();
        return widget->objectName();
    }

    // Presses `key` as the keyboard does: on the window, which hands it to the focused control.
    void pressOnWindow(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(root->windowHandle(), key, modifiers);
        QCoreApplication::processEvents();
    }

    QLabel *studyWord() const { return home->findChild<QLabel *>(QStringLiteral("wordLabel")); }

    // Words put into review (R) and the word book (B) from the study card.
    void collectWords(int count)
    {
        selectTab(study);
        QLabel *position = studyPosition();
        ASSERT_TRUE(waitUntil([&] { return position && !position->text().isEmpty(); }));
        SnackBarHost *snacks = root->snackBars();
        for (int i = 0; i < count; ++i) {
            QTest::keyClick(keyTarget(), Qt::Key_B);
            QTest::keyClick(keyTarget(), Qt::Key_R);
            const QString before = position->text();
            QTest::keyClick(keyTarget(), Qt::Key_Right);
            ASSERT_TRUE(waitUntil([&] { return position->text() != before; }));
        }
        ASSERT_TRUE(waitUntil([&] {
            return scalar(QStringLiteral("SELECT COUNT(*) FROM review_item")).toInt() == count
                && scalar(QStringLiteral("SELECT COUNT(*) FROM word WHERE is_in_wordbook = 1")).toInt() == count;
        }));
        ASSERT_TRUE(waitUntil([&] { return snacks->isShowing(); }));
        snacks->clear();
    }

    // The widget shows whole: nothing of it is cut by a scrolling region or the window.
    static bool showsWhole(const QWidget *widget)
    {
        return widget && widget->isVisible() && widget->visibleRegion().boundingRect() == widget->rect()
            && widget->visibleRegion().rectCount() == 1;
    }

    QWidget *openReviewByKeys()
    {
        home->rail()->destination(study)->setFocus(Qt::OtherFocusReason);
        QWidget *special = tabToName("navSpecial");
        if (!special)
            return nullptr;
        QTest::keyClick(special, Qt::Key_Space);
        EXPECT_TRUE(waitUntil([this] { return home->findChild<SpecialPage *>()->isLoaded(); }));
        KeyStep reviewCard{"featureCard", "featureId", "review"};
        EXPECT_TRUE(waitUntil([&] {
            for (QWidget *card : home->findChildren<QWidget *>(QStringLiteral("featureCard")))
                if (card->isVisible() && isTarget(card, reviewCard))
                    return true;
            return false;
        }));
        if (!tabTo(reviewCard)) {
            ADD_FAILURE() << "Tab does not reach the review card";
            return nullptr;
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        if (!waitUntil([this] { return topName() == QStringLiteral("reviewPage"); })) {
            ADD_FAILURE() << "the review card did not open";
            return nullptr;
        }
        QWidget *page = top();
        auto *progress = page->findChild<QLabel *>(QStringLiteral("progressText"));
        EXPECT_TRUE(waitUntil([&] { return progress->isVisible() && !progress->text().isEmpty(); }));
        return page;
    }

    // By Tab and Return on the study bar's button, or by a click on it.
    QWidget *openLoopQuiz(bool byKeys = true)
    {
        selectTab(study);
        if (byKeys) {
            home->rail()->destination(study)->setFocus(Qt::OtherFocusReason);
            QWidget *loop = tabToName("loopQuizButton");
            if (!loop)
                return nullptr;
            QTest::keyClick(loop, Qt::Key_Return);
        } else {
            QTest::mouseClick(home->findChild<QWidget *>(QStringLiteral("loopQuizButton")), Qt::LeftButton);
        }
        if (!waitUntil([this] { return topName() == QStringLiteral("loopQuizPage"); })) {
            ADD_FAILURE() << "the loop quiz did not open";
            return nullptr;
        }
        QWidget *page = top();
        EXPECT_TRUE(waitUntil([&] {
            QWidget *area = page->findChild<QWidget *>(QStringLiteral("quizArea"));
            return area && area->isVisible();
        }));
        return page;
    }

    // The whole of `widget` shows; a control taller or wider than the pane
    // that scrolls it fills that pane.
    static bool inView(const QWidget *widget)
    {
        if (showsWhole(widget))
            return true;
        for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
            if (const auto *area = qobject_cast<const QAbstractScrollArea *>(w)) {
                const QSize view = area->viewport()->size();
                const QRect shown = widget->visibleRegion().boundingRect();
                return (widget->width() > view.width() || widget->height() > view.height())
                    && shown.width() >= qMin(widget->width(), view.width()) - 1
                    && shown.height() >= qMin(widget->height(), view.height()) - 1;
            }
        }
        return false;
    }

    // Tab from `start` round the window: each stop comes into view whole (its
    // scrolling pane brings it in) and shows the app's focus ring. The stops' names, in order.
    QStringList expectEveryStopMarked(QWidget *start, const std::string &where)
    {
        SCOPED_TRACE(where + " (" + themeName().toStdString() + ")");
        const QString shots = qEnvironmentVariable("KORVANE_WALK_SHOTS");
        QStringList walk;
        QList<QWidget *> seen;
        start->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 150; ++i) {
            QWidget *stop = QApplication::focusWidget();
            if (!stop || seen.contains(stop))
                break;
            seen.append(stop);
            walk.append(nameOf(stop));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            if (!qobject_cast<const QAbstractScrollArea *>(stop)) {
                EXPECT_TRUE(inView(stop)) << describe(stop) << " has the focus out of view";
            }
            QImage marked;
            QImage unmarked;
            const std::string fault = settledRingFault(stop, &marked, &unmarked);
            EXPECT_EQ(fault, "") << describe(stop) << " (stop " << i << ")";
            if (!fault.empty() && !shots.isEmpty()) {
                marked.save(QStringLiteral("%1/fault-%2-%3-on.png").arg(shots, QString::fromStdString(where)).arg(i));
                unmarked.save(
                    QStringLiteral("%1/fault-%2-%3-off.png").arg(shots, QString::fromStdString(where)).arg(i));
            }
            if (!shots.isEmpty()) {
                QDir().mkpath(shots);
                const QRect around = inRoot(stop).adjusted(-24, -24, 24, 24) & root->rect();
                marked
                    .copy(
                        QRect(around.topLeft() * marked.devicePixelRatio(), around.size() * marked.devicePixelRatio()))
                    .save(QDir(shots).filePath(QStringLiteral("stop-%1-%2-%3-%4.png")
                                                   .arg(QString::fromStdString(where), themeName())
                                                   .arg(i, 2, 10, QLatin1Char('0'))
                                                   .arg(stop->objectName())));
            }
            QTest::keyClick(stop, Qt::Key_Tab);
        }
        return walk;
    }

    QWidget *backArrowOf(QWidget *page) const
    {
        AppBar *bar = page->findChild<AppBar *>();
        return bar ? bar->backButton() : nullptr;
    }

    // Opens the page by its route from the home screen, walks its stops, and goes back.
    void walkPageStops(const Route &route)
    {
        SCOPED_TRACE(route.name);
        selectTab(route.tab);
        if (route.tab == special) {
            ASSERT_TRUE(waitUntil([this] { return home->findChild<SpecialPage *>()->isLoaded(); }));
        }
        for (const Step &step : route.steps) {
            QWidget *target = waitForTarget(step);
            ASSERT_NE(target, nullptr) << step.target;
            scrollIntoView(target);
            QTest::mouseClick(target, Qt::LeftButton);
            if (step.expect) {
                ASSERT_TRUE(waitUntil([&] { return topName() == QString::fromUtf8(step.expect); }));
            }
        }
        QWidget *page = top();
        expectShown(page);
        // The page has slid in.
        QTest::qWait(400);
        expectEveryStopMarked(backArrowOf(page), route.name);
        navigator->popToRoot();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void everyPageStopShowsTheRing();

    void studyTabOrder();
    void reviewAndLoopQuizStayInView(QSize size);
    // The layer over the window stacked highest that is shown; nullptr when none is.
    HostOverlay *topLayer() const
    {
        const QObjectList &children = root->children();
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            if (auto *layer = qobject_cast<HostOverlay *>(*it); layer && layer->isVisible())
                return layer;
        }
        return nullptr;
    }
    void expectLayerKeepsTheKeyboard(const LayerCase &layerCase);
    void everyLayerKeepsTheKeyboard();
    void rootLearningStopsAreMarked();
};

// Positions of `names` in `walk`, which must all be there.
std::vector<qsizetype> positionsIn(const QStringList &walk, const QStringList &names)
{
    std::vector<qsizetype> at;
    for (const QString &name : names) {
        at.push_back(walk.indexOf(name));
        EXPECT_GE(at.back(), 0) << "Tab never reaches " << name.toStdString() << " in "
                                << walk.join(u' ').toStdString();
    }
    return at;
}

void expectInOrder(const QStringList &walk, const QStringList &names)
{
    const std::vector<qsizetype> at = positionsIn(walk, names);
    for (size_t i = 1; i < at.size(); ++i)
        EXPECT_LT(at[i - 1], at[i]) << names.at(int(i - 1)).toStdString() << " comes after "
                                    << names.at(int(i)).toStdString() << " in " << walk.join(u' ').toStdString();
}

} // namespace

// Rail, top bar, search, toolbar, banner, card, action bar, the snack bar;
// the floating burger last. Every button of the bar is a stop.
void KeyboardWalkTest::studyTabOrder()
{
    selectTab(study);
    ASSERT_TRUE(waitUntil([this] {
        QWidget *nudge = home->findChild<QWidget *>(QStringLiteral("startTestButton"));
        return nudge && nudge->isVisible() && studyPosition() && !studyPosition()->text().isEmpty();
    }));
    QTest::keyClick(keyTarget(), Qt::Key_C);
    ASSERT_TRUE(waitUntil([this] { return root->snackBars()->isShowing(); }));

    const QStringList walk = tabWalkFrom(home->rail()->destination(study));
    SCOPED_TRACE(walk.join(u' ').toStdString());
    expectInOrder(walk, {QStringLiteral("rail:navStudy"),
                         QStringLiteral("rail:navSpecial"),
                         QStringLiteral("rail:navVideo"),
                         QStringLiteral("rail:navProfile"),
                         QStringLiteral("pinButton"),
                         QStringLiteral("bookButton"),
                         QStringLiteral("searchEdit"),
                         QStringLiteral("loopQuizButton"),
                         QStringLiteral("shortcutsButton"),
                         QStringLiteral("dedupButton"),
                         QStringLiteral("sortButton"),
                         QStringLiteral("startTestButton"),
                         QStringLiteral("cardArea"),
                         QStringLiteral("prevButton"),
                         QStringLiteral("wordBookButton"),
                         QStringLiteral("reviewButton"),
                         QStringLiteral("rememberButton"),
                         QStringLiteral("masteredButton"),
                         QStringLiteral("nextButton"),
                         QStringLiteral("snack:snackAction"),
                         QStringLiteral("snack:snackCloseButton")});
    // The burger's stops close the round, after everything else.
    qsizetype firstBurger = -1;
    for (qsizetype i = 0; i < walk.size(); ++i) {
        if (walk.at(i).startsWith(u"burger:")) {
            if (firstBurger < 0)
                firstBurger = i;
        } else {
            EXPECT_TRUE(firstBurger < 0) << walk.at(i).toStdString() << " after the burger";
        }
    }
    root->snackBars()->clear();
}

TEST_F(KeyboardWalkTest, StudyPageTabOrderIsReadingOrder)
{
    studyTabOrder();
}

TEST_F(KeyboardWalkTest, StudyPageTabOrderIsReadingOrderInTheDarkTheme)
{
    switchToDarkTheme();
    studyTabOrder();
}

// The bar's buttons answer Return, keypad Enter and Space; the study keys act
// on the card meanwhile.
TEST_F(KeyboardWalkTest, StudyToolbarAnswersReturnEnterAndSpace)
{
    selectTab(study);
    QLabel *position = studyPosition();
    ASSERT_TRUE(waitUntil([&] { return position && !position->text().isEmpty(); }));
    home->rail()->destination(study)->setFocus(Qt::OtherFocusReason);

    QWidget *book = tabToName("bookButton");
    ASSERT_NE(book, nullptr);
    const QString before = position->text();
    QTest::keyClick(book, Qt::Key_Right);
    EXPECT_TRUE(waitUntil([&] { return position->text() != before; })) << "→ on the bar left the card";
    EXPECT_TRUE(book->hasFocus());
    QTest::keyClick(book, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return topName() == QStringLiteral("bookSelectorPage"); }));
    QTest::keyClick(keyTarget(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return top() == home; }));
    ASSERT_TRUE(waitUntil([&] { return book->hasFocus(); }));

    QWidget *keys = tabToName("shortcutsButton");
    ASSERT_NE(keys, nullptr);
    QTest::keyClick(keys, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(waitUntil([this] { return topName() == QStringLiteral("shortcutSettingsPage"); }));
    QTest::keyClick(keyTarget(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return top() == home; }));

    QWidget *sort = tabToName("sortButton");
    ASSERT_NE(sort, nullptr);
    EXPECT_EQ(sort->toolTip(), QStringLiteral("字母顺序"));
    QTest::keyClick(sort, Qt::Key_Space);
    EXPECT_TRUE(waitUntil([&] { return sort->toolTip() == QStringLiteral("乱序"); }));
    QWidget *dedup = tabToName("dedupButton", true);
    ASSERT_NE(dedup, nullptr);
    const QString dedupTip = dedup->toolTip();
    QTest::keyClick(dedup, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return dedup->toolTip() != dedupTip; }));
    QTest::keyClick(dedup, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return dedup->toolTip() == dedupTip; }));

    // An action button reached by Tab is pressed by its keys too.
    ASSERT_TRUE(waitUntil([&] { return !position->text().isEmpty() && studyWord()->isVisible(); }));
    QWidget *next = tabToName("nextButton");
    ASSERT_NE(next, nullptr);
    saveShot(Route{"study_action_marked", study, {}}, themeName());
    for (const auto &[key, modifiers] :
         {std::pair{Qt::Key_Return, Qt::NoModifier}, std::pair{Qt::Key_Enter, Qt::KeypadModifier},
          std::pair{Qt::Key_Space, Qt::NoModifier}}) {
        const QString was = position->text();
        QTest::keyClick(next, key, modifiers);
        EXPECT_TRUE(waitUntil([&] { return position->text() != was; })) << "key " << key;
        EXPECT_TRUE(next->hasFocus());
    }
}

// The search box shows its mark when Tab reaches it; only the caret before.
TEST_F(KeyboardWalkTest, SearchBoxShowsAMarkWhenTabReachesIt)
{
    selectTab(study);
    home->rail()->destination(study)->setFocus(Qt::OtherFocusReason);
    QWidget *search = tabToName("searchEdit");
    ASSERT_NE(search, nullptr);
    QWidget *box = home->findChild<QWidget *>(QStringLiteral("searchBox"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(box->property(FocusMarks::property).toBool());
    saveShot(Route{"study_search_marked", study, {}}, themeName());
    const QImage marked = pictureOf(box);
    home->rail()->destination(study)->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    EXPECT_FALSE(box->property(FocusMarks::property).toBool());
    const QImage unmarked = pictureOf(box);
    // The ring runs along the box's edge.
    const QPoint edge(1, box->height() / 2);
    const QColor ring = AppTheme::focusRing(AppTheme::schemeFor(box));
    const QColor shown = marked.pixelColor(edge * marked.devicePixelRatio());
    EXPECT_LE(qAbs(shown.red() - ring.red()) + qAbs(shown.green() - ring.green()) + qAbs(shown.blue() - ring.blue()),
              48)
        << shown.name().toStdString();
    EXPECT_NE(marked, unmarked);
}

// A click on the rail, then study keys: they act on the card, and no ring
// shows on the rail. Back from the book selector by mouse, the same.
TEST_F(KeyboardWalkTest, StudyKeysAfterAClickLeaveNoRing)
{
    selectTab(study);
    QLabel *position = studyPosition();
    ASSERT_TRUE(waitUntil([&] { return position && !position->text().isEmpty(); }));
    SnackBarHost *snacks = root->snackBars();
    RailDestination *studyTab = home->rail()->destination(study);
    QTest::mouseClick(studyTab, Qt::LeftButton);
    for (const Qt::Key key : {Qt::Key_C, Qt::Key_Down, Qt::Key_Right}) {
        pressOnWindow(key);
        EXPECT_EQ(FocusMarks::instance().marked(), nullptr)
            << "a ring on " << describe(FocusMarks::instance().marked()) << " after key " << key;
    }
    EXPECT_TRUE(waitUntil([&] { return snacks->currentText() == QStringLiteral("已标记为已记住"); }));
    snacks->clear();

    QTest::mouseClick(home->rail()->destination(special), Qt::LeftButton);
    QTest::mouseClick(studyTab, Qt::LeftButton);
    QTest::mouseClick(home->findChild<QWidget *>(QStringLiteral("bookButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return topName() == QStringLiteral("bookSelectorPage"); }));
    leaveByBackArrow(top());
    ASSERT_TRUE(waitUntil([&] { return top() == home && !position->text().isEmpty(); }));
    const QString before = position->text();
    pressOnWindow(Qt::Key_Right);
    EXPECT_TRUE(waitUntil([&] { return position->text() != before; })) << "→ did not reach the card";
    pressOnWindow(Qt::Key_Left);
    EXPECT_EQ(FocusMarks::instance().marked(), nullptr) << "a ring on " << describe(FocusMarks::instance().marked());

    // Tab is the keyboard's: the ring comes back.
    pressOnWindow(Qt::Key_Tab);
    EXPECT_NE(FocusMarks::instance().marked(), nullptr);
}

// Book test by keys alone: the book and the count by arrows, "开始测试" by
// Return, options by Space and Return, "确认答案" by Return, keypad Enter and
// Space, "下一题" likewise.
TEST_F(KeyboardWalkTest, BookTestByKeysAlone)
{
    selectTab(special);
    ASSERT_TRUE(waitUntil([this] { return home->findChild<SpecialPage *>()->isLoaded(); }));
    home->rail()->destination(special)->setFocus(Qt::OtherFocusReason);
    KeyStep testCard{"featureCard", "featureId", "test"};
    ASSERT_TRUE(tabTo(testCard));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return topName() == QStringLiteral("testPage"); }));
    QWidget *page = top();
    auto *books = page->findChild<QComboBox *>(QStringLiteral("bookCombo"));
    ASSERT_TRUE(waitUntil([&] { return books->count() > 0; }));

    const QStringList walk = [&] {
        QStringList names;
        for (const QPointer<QWidget> &stop : tabStops(books))
            names.append(stop ? stop->objectName() : QString());
        return names;
    }();
    expectInOrder(walk,
                  {QStringLiteral("bookCombo"), QStringLiteral("startButton"), QStringLiteral("choiceTypeButton"),
                   QStringLiteral("fillTypeButton"), QStringLiteral("countCombo")});

    books->setFocus(Qt::TabFocusReason);
    while (books->currentData().toString() != QStringLiteral("CET4_3") && books->currentIndex() < books->count() - 1)
        QTest::keyClick(books, Qt::Key_Down);
    ASSERT_EQ(books->currentData().toString(), QStringLiteral("CET4_3"));
    auto *count = qobject_cast<QComboBox *>(tabToName("countCombo"));
    ASSERT_NE(count, nullptr);
    QTest::keyClick(count, Qt::Key_Home);
    ASSERT_EQ(count->currentText(), QStringLiteral("5题"));
    QWidget *start = tabToName("startButton", true);
    ASSERT_NE(start, nullptr);
    QTest::keyClick(start, Qt::Key_Return);
    auto *counter = page->findChild<QLabel *>(QStringLiteral("counterLabel"));
    ASSERT_TRUE(waitUntil([&] { return counter->text() == QStringLiteral("1/5"); })) << counter->text().toStdString();

    // "确认答案" is a stop once an option is picked.
    ASSERT_TRUE(waitUntil([&] { return page->findChild<QWidget *>(QStringLiteral("option0"))->hasFocus(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    const QStringList questionWalk = [&] {
        QStringList names;
        for (const QPointer<QWidget> &stop : tabStops(books))
            names.append(stop ? stop->objectName() : QString());
        return names;
    }();
    expectInOrder(questionWalk,
                  {QStringLiteral("countCombo"), QStringLiteral("option0"), QStringLiteral("option1"),
                   QStringLiteral("option2"), QStringLiteral("option3"), QStringLiteral("choiceConfirmButton")});

    struct Answer
    {
        Qt::Key pick;
        Qt::Key confirm;
        Qt::KeyboardModifiers confirmModifiers;
        Qt::Key next;
    };
    const Answer answers[] = {
        {Qt::Key_Space, Qt::Key_Return, Qt::NoModifier, Qt::Key_Return},
        {Qt::Key_Return, Qt::Key_Enter, Qt::KeypadModifier, Qt::Key_Enter},
        {Qt::Key_Space, Qt::Key_Space, Qt::NoModifier, Qt::Key_Space},
    };
    for (const Answer &answer : answers) {
        SCOPED_TRACE(counter->text().toStdString());
        const QString was = counter->text();
        QWidget *option = tabToName("option1");
        ASSERT_NE(option, nullptr);
        QTest::keyClick(option, answer.pick);
        QWidget *confirm = tabToName("choiceConfirmButton");
        ASSERT_NE(confirm, nullptr);
        ASSERT_TRUE(confirm->isEnabled());
        QTest::keyClick(confirm, answer.confirm, answer.confirmModifiers);
        QWidget *next = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            next = page->findChild<QWidget *>(QStringLiteral("nextButton"));
            return next && next->isVisible();
        })) << "\"确认答案\" did not answer key "
            << answer.confirm;
        ASSERT_TRUE(waitUntil([&] { return next->hasFocus(); }));
        QTest::keyClick(next, answer.next, answer.next == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_TRUE(waitUntil([&] { return counter->text() != was; }))
            << "\"下一题\" did not answer key " << answer.next;
        EXPECT_EQ(top(), page);
    }
}

// The review page by keys: each word opens at its headword with the keyboard
// on its speaker, one Tab from the grades; Tab reads the grades left to
// right, "跳过", then the word's detail; Return, keypad Enter and Space grade
// or skip; every new word opens at its headword.
TEST_F(KeyboardWalkTest, ReviewPageByKeysAlone)
{
    collectWords(4);
    QWidget *page = openReviewByKeys();
    ASSERT_NE(page, nullptr);
    auto *progress = page->findChild<QLabel *>(QStringLiteral("progressText"));
    ASSERT_EQ(progress->text(), QStringLiteral("1/4"));
    auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("reviewScroll"));
    auto *card = page->findChild<QWidget *>(QStringLiteral("reviewWordCard"));
    ASSERT_NE(card, nullptr);

    QWidget *speak = page->findChild<QWidget *>(QStringLiteral("wordPanel"))
                         ->findChild<QWidget *>(QStringLiteral("speakButton"));
    ASSERT_NE(speak, nullptr);
    // The first word: one Tab to the grades.
    ASSERT_TRUE(waitUntil([&] { return speak->hasFocus(); })) << "focus on " << describe(QApplication::focusWidget());
    QTest::keyClick(speak, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("forgotButton"));
    EXPECT_TRUE(showsWhole(page->findChild<QWidget *>(QStringLiteral("wordLabel"))));

    QStringList walk;
    QSet<QString> cardStops;
    for (const QPointer<QWidget> &stop : tabStops(speak)) {
        if (!stop)
            continue;
        const QString name = card->isAncestorOf(stop) ? QStringLiteral("card:") + stop->objectName()
                                                      : stop->objectName();
        walk.append(name);
        if (card->isAncestorOf(stop))
            cardStops.insert(name);
    }
    SCOPED_TRACE(walk.join(u' ').toStdString());
    ASSERT_FALSE(cardStops.isEmpty());
    const qsizetype skip = walk.indexOf(QStringLiteral("skipButton"));
    for (const QString &stop : cardStops)
        EXPECT_GT(walk.indexOf(stop), skip) << stop.toStdString() << " before the grades";
    expectInOrder(walk,
                  {QStringLiteral("speakButton"), QStringLiteral("forgotButton"), QStringLiteral("hardButton"),
                   QStringLiteral("fairButton"), QStringLiteral("easyButton"), QStringLiteral("perfectButton"),
                   QStringLiteral("skipButton")});

    struct Press
    {
        const char *button;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *after;
    };
    const Press presses[] = {
        {"fairButton", Qt::Key_Return, Qt::NoModifier, "2/4"},
        {"easyButton", Qt::Key_Enter, Qt::KeypadModifier, "3/4"},
        {"skipButton", Qt::Key_Space, Qt::NoModifier, "4/4"},
    };
    for (const Press &press : presses) {
        SCOPED_TRACE(press.button);
        // The learner read the detail to its end.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QWidget *button = tabToName(press.button);
        ASSERT_NE(button, nullptr);
        QTest::keyClick(button, press.key, press.modifiers);
        ASSERT_TRUE(waitUntil([&] { return progress->text() == QString::fromUtf8(press.after); }))
            << progress->text().toStdString();
        QCoreApplication::processEvents();
        EXPECT_EQ(scroll->verticalScrollBar()->value(), 0) << "the next word opens scrolled down";
        EXPECT_TRUE(showsWhole(page->findChild<QWidget *>(QStringLiteral("wordLabel"))));
    }
}

// The last due word skipped while the learner reads its detail far down: it
// comes back at its headword, the keyboard still one step from the grades.
TEST_F(KeyboardWalkTest, SkippingTheLastWordBringsItBackAtItsTop)
{
    collectWords(1);
    QWidget *page = openReviewByKeys();
    ASSERT_NE(page, nullptr);
    auto *progress = page->findChild<QLabel *>(QStringLiteral("progressText"));
    ASSERT_EQ(progress->text(), QStringLiteral("1/1"));
    auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("reviewScroll"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);
    const std::pair<Qt::Key, Qt::KeyboardModifiers> presses[] = {{Qt::Key_Space, Qt::NoModifier},
                                                                 {Qt::Key_Return, Qt::NoModifier}};
    for (const auto &[key, modifiers] : presses) {
        SCOPED_TRACE(key);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QWidget *skip = tabToName("skipButton");
        ASSERT_NE(skip, nullptr);
        QSignalSpy changed(&ProviderRegistry::instance().reviewProvider(), &ReviewProvider::changed);
        QTest::keyClick(skip, key, modifiers);
        ASSERT_TRUE(waitUntil(
            [&] { return changed.count() >= 2 && !ProviderRegistry::instance().reviewProvider().isLoading(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(progress->text(), QStringLiteral("1/1"));
        EXPECT_EQ(scroll->verticalScrollBar()->value(), 0) << "the word comes back scrolled down";
        EXPECT_TRUE(showsWhole(page->findChild<QWidget *>(QStringLiteral("wordLabel"))));
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(page->isAncestorOf(focused)) << "focus on " << describe(focused);
        // On "跳过" still, or one Tab before the grades.
        if (focused->objectName() != QStringLiteral("skipButton")) {
            QTest::keyClick(focused, Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("forgotButton"));
        }
    }
}

// Return on a snack's × closes it and gives the focus back to the control it
// came from, not to the rail.
TEST_F(KeyboardWalkTest, ClosingASnackByKeysGivesTheFocusBack)
{
    selectTab(study);
    QLabel *position = studyPosition();
    ASSERT_TRUE(waitUntil([&] { return position && !position->text().isEmpty(); }));
    SnackBarHost *snacks = root->snackBars();
    home->rail()->destination(study)->setFocus(Qt::OtherFocusReason);
    QWidget *next = tabToName("nextButton");
    ASSERT_NE(next, nullptr);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        QTest::keyClick(next, Qt::Key_C);
        ASSERT_TRUE(waitUntil([&] { return snacks->isShowing(); }));
        QWidget *close = tabToName("snackCloseButton");
        ASSERT_NE(close, nullptr);
        QTest::keyClick(close, key);
        EXPECT_FALSE(snacks->isShowing());
        EXPECT_TRUE(next->hasFocus()) << "focus on " << describe(QApplication::focusWidget());
        EXPECT_EQ(FocusMarks::instance().marked(), next);
        snacks->clear();
        next->setFocus(Qt::TabFocusReason);
    }
}

// The loop quiz by keys: Tab goes bar, then the quiz; Space, Return and
// keypad Enter show the answer, 1 to 3 rate it.
TEST_F(KeyboardWalkTest, LoopQuizByKeysAlone)
{
    collectWords(3);
    QWidget *page = openLoopQuiz();
    ASSERT_NE(page, nullptr);
    QWidget *area = page->findChild<QWidget *>(QStringLiteral("quizArea"));
    QStringList walk;
    for (const QPointer<QWidget> &stop : tabStops(page->findChild<QWidget *>(QStringLiteral("backButton"))))
        walk.append(stop ? stop->objectName() : QString());
    expectInOrder(walk,
                  {QStringLiteral("backButton"), QStringLiteral("pickSourceButton"), QStringLiteral("endButton"),
                   QStringLiteral("quizArea")});

    area->setFocus(Qt::TabFocusReason);
    QWidget *answer = page->findChild<QWidget *>(QStringLiteral("answerPanel"));
    auto *attempts = page->findChild<QLabel *>(QStringLiteral("attemptsLabel"));
    const std::pair<Qt::Key, Qt::KeyboardModifiers> reveals[] = {
        {Qt::Key_Space, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}};
    const Qt::Key ratings[] = {Qt::Key_2, Qt::Key_3, Qt::Key_1};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(waitUntil([&] { return showsWhole(page->findChild<QWidget *>(QStringLiteral("revealButton"))); }));
        EXPECT_FALSE(answer->isVisible());
        QTest::keyClick(keyTarget(), reveals[i].first, reveals[i].second);
        ASSERT_TRUE(waitUntil([&] { return answer->isVisible(); })) << "the answer stays hidden";
        const QString was = attempts->text();
        QTest::keyClick(keyTarget(), ratings[i]);
        ASSERT_TRUE(waitUntil([&] { return attempts->text() != was; }));
    }
}

// The review's grades and the loop quiz's "显示答案" show whole at the
// smallest window and at a large one, in both themes.
void KeyboardWalkTest::reviewAndLoopQuizStayInView(QSize size)
{
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    root->resize(size);
    ASSERT_TRUE(waitUntil([&] { return root->size() == size; }));
    QWidget *review = openReviewByKeys();
    ASSERT_NE(review, nullptr);
    auto *scroll = review->findChild<QScrollArea *>(QStringLiteral("reviewScroll"));
    for (int word = 0; word < 2; ++word) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
        EXPECT_TRUE(showsWhole(review->findChild<QWidget *>(QStringLiteral("wordLabel"))));
        for (const char *name :
             {"ratingTitle", "forgotButton", "hardButton", "fairButton", "easyButton", "perfectButton", "skipButton"})
            EXPECT_TRUE(showsWhole(review->findChild<QWidget *>(QString::fromUtf8(name)))) << name << " is out of view";
        // Read to the end of the detail: the grades are still there.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        EXPECT_TRUE(showsWhole(review->findChild<QWidget *>(QStringLiteral("perfectButton"))));
        saveShot(Route{word == 0 ? "review_top" : "review_next", special, {}},
                 QStringLiteral("%1-%2x%3").arg(themeName()).arg(size.width()).arg(size.height()));
        auto *progress = review->findChild<QLabel *>(QStringLiteral("progressText"));
        const QString was = progress->text();
        QTest::mouseClick(review->findChild<QWidget *>(QStringLiteral("skipButton")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return progress->text() != was && progress->isVisible(); }));
    }
    leaveByBackArrow(review);

    QWidget *quiz = openLoopQuiz(false);
    ASSERT_NE(quiz, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_TRUE(showsWhole(quiz->findChild<QWidget *>(QStringLiteral("revealHint"))));
    EXPECT_TRUE(showsWhole(quiz->findChild<QWidget *>(QStringLiteral("revealButton"))))
        << "\"显示答案\" is out of view";
    EXPECT_TRUE(showsWhole(quiz->findChild<QWidget *>(QStringLiteral("wordLabel"))));
    EXPECT_TRUE(showsWhole(quiz->findChild<QWidget *>(QStringLiteral("speakButton"))));
    saveShot(Route{"loop_quiz", study, {}},
             QStringLiteral("%1-%2x%3").arg(themeName()).arg(size.width()).arg(size.height()));
    QTest::keyClick(keyTarget(), Qt::Key_Space);
    QWidget *answer = quiz->findChild<QWidget *>(QStringLiteral("answerPanel"));
    ASSERT_TRUE(waitUntil([&] { return answer->isVisible(); }));
    // The answer shows without scrolling.
    EXPECT_TRUE(waitUntil([&] { return showsWhole(quiz->findChild<QWidget *>(QStringLiteral("definitionLabel"))); }))
        << "the answer is out of view";
    for (const char *name : {"knownButton", "fuzzyButton", "forgotButton"})
        EXPECT_TRUE(showsWhole(quiz->findChild<QWidget *>(QString::fromUtf8(name)))) << name << " is out of view";
    saveShot(Route{"loop_quiz_revealed", study, {}},
             QStringLiteral("%1-%2x%3").arg(themeName()).arg(size.width()).arg(size.height()));
    leaveByBackArrow(quiz);
}

TEST_F(KeyboardWalkTest, GradesAndTheRevealButtonStayInView)
{
    collectWords(4);
    for (const QSize size : {QSize(720, 520), QSize(1280, 800)})
        reviewAndLoopQuizStayInView(size);
}

TEST_F(KeyboardWalkTest, GradesAndTheRevealButtonStayInViewInTheDarkTheme)
{
    switchToDarkTheme();
    collectWords(4);
    for (const QSize size : {QSize(720, 520), QSize(1280, 800)})
        reviewAndLoopQuizStayInView(size);
}

// C then M on the study card: the first notice stays until answered, the
// second waits and then shows; an open sheet is never covered.
TEST_F(KeyboardWalkTest, StudySnacksWaitTheirTurnAndKeepClearOfTheSheet)
{
    selectTab(study);
    QLabel *position = studyPosition();
    ASSERT_TRUE(waitUntil([&] { return position && !position->text().isEmpty(); }));
    SnackBarHost *snacks = root->snackBars();
    QTest::keyClick(keyTarget(), Qt::Key_C);
    ASSERT_TRUE(waitUntil([&] { return snacks->isShowing(); }));
    QTest::keyClick(keyTarget(), Qt::Key_M);
    ASSERT_TRUE(waitUntil([&] { return !snacks->queuedTexts().isEmpty(); }));
    EXPECT_EQ(snacks->currentText(), QStringLiteral("已标记为已记住"));
    EXPECT_EQ(snacks->queuedTexts(), QStringList{QStringLiteral("已标记为已熟练")});
    expectSnacksInOrder("C then M");

    // Space opens the detail: the snack keeps off the sheet.
    QTest::keyClick(keyTarget(), Qt::Key_Space);
    BottomSheet *sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sheet = openSheet()) != nullptr; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(snacks->snackWidget()->isVisible());
    EXPECT_FALSE(inRoot(snacks->snackWidget()).intersects(inRoot(sheet->surface()))) << "the snack covers the sheet";
    expectSnacksInOrder("the detail sheet");
    saveShot(Route{"study_snack_over_sheet", study, {}}, themeName());
    QTest::keyClick(keyTarget(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return openSheet() == nullptr; }));

    QTest::mouseClick(snacks->snackWidget()->findChild<QWidget *>(QStringLiteral("snackCloseButton")), Qt::LeftButton);
    EXPECT_EQ(snacks->currentText(), QStringLiteral("已标记为已熟练"));
    expectSnacksInOrder("the second snack");
}

// The "循环背词" snack waits for the learner: meanwhile the card, its end
// included, and the position line stay in sight above it at every window
// size, and the card takes its room back when the snack goes.
TEST_F(KeyboardWalkTest, StudySnackLeavesTheCardInSight)
{
    for (const bool dark : {false, true}) {
        if (dark)
            switchToDarkTheme();
        selectTab(study);
        QLabel *position = studyPosition();
        ASSERT_TRUE(waitUntil([&] { return position && !position->text().isEmpty(); }));
        auto *card = home->findChild<QWidget *>(QStringLiteral("wordCardArea"));
        ASSERT_NE(card, nullptr);
        if (!dark) {
            // In alphabetical order: the same first word every time.
            QTest::mouseClick(home->findChild<QWidget *>(QStringLiteral("sortButton")), Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return !card->isVisible(); }, 2000));
            ASSERT_TRUE(waitUntil([&] { return card->isVisible(); }));
        }
        SnackBarHost *snacks = root->snackBars();
        for (const QSize &size : {QSize(720, 520), QSize(1280, 800), QSize(1600, 1000)}) {
            SCOPED_TRACE(
                QStringLiteral("%1 %2×%3").arg(themeName()).arg(size.width()).arg(size.height()).toStdString());
            root->resize(size);
            ASSERT_TRUE(waitUntil([&] { return root->size() == size; }));
            QTest::keyClick(keyTarget(), Qt::Key_C);
            ASSERT_TRUE(waitUntil([&] { return snacks->isShowing(); }));
            const QWidget *frame = snacks->snackWidget();
            // The whole card and the position line under it are in sight and not under the snack.
            const auto inSight = [&] {
                return LookChecks::partlyHidden(card).isEmpty() && LookChecks::partlyHidden(position).isEmpty()
                    && !LookChecks::visibleRectInWindow(card).intersects(inRoot(frame))
                    && !LookChecks::visibleRectInWindow(position).intersects(inRoot(frame));
            };
            waitUntil(inSight, 1000);
            saveShot(Route{"study_snack", study, {}},
                     QStringLiteral("%1-%2x%3").arg(themeName()).arg(size.width()).arg(size.height()));
            EXPECT_TRUE(inSight()) << LookChecks::partlyHidden(card).join(u' ').toStdString()
                                   << LookChecks::partlyHidden(position).join(u' ').toStdString();
            expectSnacksInOrder("C");
            const int height = card->height();

            QTest::mouseClick(frame->findChild<QWidget *>(QStringLiteral("snackCloseButton")), Qt::LeftButton);
            EXPECT_FALSE(snacks->isShowing());
            // The card takes the room back: no smaller than with the snack up.
            waitUntil([&] { return card->height() > height; }, 300);
            EXPECT_GE(card->height(), height);
            EXPECT_TRUE(LookChecks::partlyHidden(card).isEmpty())
                << LookChecks::partlyHidden(card).join(u' ').toStdString();
        }
        root->resize(1100, 720);
    }
}

// The result dialog's buttons carry one focus mark each: the ring, without
// the style's own box inside it.
TEST_F(KeyboardWalkTest, DialogButtonsShowOneFocusMark)
{
    ConfirmRequest request;
    request.title = QStringLiteral("测试完成");
    request.message = QStringLiteral("正确率: 80.0%\n正确: 4 / 5");
    request.cancelText = QStringLiteral("关闭");
    request.confirmText = QStringLiteral("再测一次");
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        if (dark)
            switchToDarkTheme();
        std::unique_ptr<AppDialog> dialog = AppDialog::forConfirm(root.get(), request);
        dialog->open();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        auto *close = dialog->findChild<QPushButton *>(QStringLiteral("dialogCancelButton"));
        auto *again = dialog->findChild<QPushButton *>(QStringLiteral("dialogConfirmButton"));
        for (QPushButton *button : {close, again}) {
            SCOPED_TRACE(button->text().toStdString());
            QPushButton *other = button == close ? again : close;
            other->setFocus(Qt::TabFocusReason);
            FocusMarks::instance().setKeyboardNavigation(true);
            QCoreApplication::processEvents();
            const QImage unmarked = button->grab().toImage();
            button->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            ASSERT_TRUE(button->property(FocusMarks::property).toBool());
            const QImage marked = button->grab().toImage();
            EXPECT_NE(marked, unmarked) << "no ring";
            // Inside the 2px ring the button looks as it does without the focus.
            const qreal ratio = marked.devicePixelRatio();
            // Two bands inside the ring, clear of its rounded corners.
            const QRect whole(QPoint(0, 0), button->size());
            for (const QRect &inside : {whole.adjusted(14, 3, -14, -3), whole.adjusted(3, 14, -3, -14)}) {
                const QRect pixels(inside.topLeft() * ratio, inside.size() * ratio);
                EXPECT_EQ(marked.copy(pixels), unmarked.copy(pixels)) << "a second mark inside the ring";
            }
            if (HasFailure()) {
                marked.save(QStringLiteral("/tmp/keys74-marked.png"));
                unmarked.save(QStringLiteral("/tmp/keys74-unmarked.png"));
            }
        }
        dialog->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The pages walked by keys: every stop comes into view when Tab reaches it
// and shows the app's ring (not a tint, a grey box or a sliver).
void KeyboardWalkTest::everyPageStopShowsTheRing()
{
    collectWords(2);
    // A key of the learner's own: its row shows the undo button.
    const std::optional<LogicalKey> key = LogicalKeys::fromQtKey(Qt::Key_J);
    ASSERT_TRUE(key.has_value());
    await(StudyShortcuts::instance().setBinding(StudyAction::speak, *key));
    const Route pages[] = {
        {"book_selector", study, {click("bookButton", "bookSelectorPage")}},
        {"shortcuts", study, {click("shortcutsButton", "shortcutSettingsPage")}},
        {"book_test", special, {card("test", "testPage")}},
        {"roots", special, {card("roots", "rootsBrowsePage")}},
        {"slang", special, {card("slang", "slangPage")}},
        {"review", special, {card("review", "reviewPage")}},
        {"object_detection", special, {card("object_detection", "objectDetectionPage")}},
        {"battle", special, {card("battle", "battlePage")}},
        {"daily_expression", special, {card("daily_expression", "dailyExpressionPage")}},
        {"vocab_test", special, {card("vocab_test", "vocabTestPage")}},
    };
    for (const Route &page : pages)
        walkPageStops(page);
}

TEST_F(KeyboardWalkTest, EveryStopOfThePagesComesIntoViewWithTheRing)
{
    everyPageStopShowsTheRing();
}

TEST_F(KeyboardWalkTest, EveryStopOfThePagesComesIntoViewWithTheRingInTheDarkTheme)
{
    switchToDarkTheme();
    everyPageStopShowsTheRing();
}

// The book selector: Tab reads the cards, then "开始学习"; Shift+Tab from the
// back arrow, and Tab from "开始学习", land on a control in view.
TEST_F(KeyboardWalkTest, BookSelectorReadsTheCardsThenStart)
{
    selectTab(study);
    home->rail()->destination(study)->setFocus(Qt::OtherFocusReason);
    QWidget *book = tabToName("bookButton");
    ASSERT_NE(book, nullptr);
    QTest::keyClick(book, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return topName() == QStringLiteral("bookSelectorPage"); }));
    QWidget *page = top();
    ASSERT_TRUE(waitUntil([&] { return page->findChild<QWidget *>(QStringLiteral("bookCard_CET4_3")) != nullptr; }))
        << "no cards";
    // A book picked by keys: "开始学习" can be pressed, so it is a stop.
    backArrowOf(page)->setFocus(Qt::TabFocusReason);
    QWidget *cet4 = tabToName("bookCard_CET4_3");
    ASSERT_NE(cet4, nullptr);
    QTest::keyClick(cet4, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return page->findChild<QWidget *>(QStringLiteral("startButton"))->isEnabled(); }));

    const QStringList walk = tabWalkFrom(backArrowOf(page));
    SCOPED_TRACE(walk.join(u' ').toStdString());
    const qsizetype start = walk.indexOf(QStringLiteral("startButton"));
    ASSERT_GE(start, 0);
    qsizetype lastCard = -1;
    for (qsizetype i = 0; i < walk.size(); ++i)
        lastCard = walk.at(i).startsWith(u"bookCard_") ? i : lastCard;
    ASSERT_GE(lastCard, 0);
    EXPECT_LT(lastCard, start) << "\"开始学习\" comes before the cards";

    QWidget *back = backArrowOf(page);
    back->setFocus(Qt::TabFocusReason);
    QTest::keyClick(back, Qt::Key_Backtab, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(inView(QApplication::focusWidget())) << describe(QApplication::focusWidget()) << " out of view";
    QWidget *startButton = tabToName("startButton");
    ASSERT_NE(startButton, nullptr);
    QTest::keyClick(startButton, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_TRUE(inView(QApplication::focusWidget())) << describe(QApplication::focusWidget()) << " out of view";
    // Every card Tab reaches is scrolled into view.
    back->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        QWidget *focused = QApplication::focusWidget();
        if (focused == startButton)
            break;
        if (!qobject_cast<QAbstractScrollArea *>(focused)) {
            EXPECT_TRUE(inView(focused)) << describe(focused) << " out of view";
        }
    }
}

// The book test's drop-downs, opened by keys: the row the keyboard is on is
// highlighted, and Down moves the highlight.
TEST_F(KeyboardWalkTest, BookTestDropDownsHighlightTheKeyboardsRow)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        if (dark)
            switchToDarkTheme();
        QWidget *page = openCard("test", "testPage");
        ASSERT_NE(page, nullptr);
        auto *books = page->findChild<QComboBox *>(QStringLiteral("bookCombo"));
        ASSERT_TRUE(waitUntil([&] { return books->count() > 2; }));
        for (const char *name : {"bookCombo", "countCombo"}) {
            SCOPED_TRACE(name);
            auto *combo = page->findChild<QComboBox *>(QString::fromUtf8(name));
            combo->setCurrentIndex(0);
            combo->setFocus(Qt::TabFocusReason);
            QTest::keyClick(combo, Qt::Key_F4);
            QAbstractItemView *list = combo->view();
            ASSERT_TRUE(waitUntil([&] { return list->isVisible(); })) << "the list does not open";
            QTest::qWait(300);
            const auto rowPicture = [&](int row) {
                const QRect rect = list->visualRect(list->model()->index(row, 0));
                return list->viewport()->grab(rect).toImage();
            };
            const QImage firstOn = rowPicture(0);
            const QImage secondOff = rowPicture(1);
            QTest::keyClick(list, Qt::Key_Down);
            QTest::qWait(50);
            EXPECT_EQ(list->currentIndex().row(), 1);
            const QImage firstOff = rowPicture(0);
            const QImage secondOn = rowPicture(1);
            EXPECT_NE(firstOn, firstOff) << "the first row keeps its look when the keyboard leaves it";
            EXPECT_NE(secondOn, secondOff) << "the second row looks the same when the keyboard is on it";
            // The highlight is a fill of its own, the same on every row.
            const QPoint inside(4, firstOn.height() / 2);
            EXPECT_EQ(firstOn.pixelColor(inside), secondOn.pixelColor(inside));
            EXPECT_NE(firstOn.pixelColor(inside), firstOff.pixelColor(inside));
            if (!qEnvironmentVariable("KORVANE_WALK_SHOTS").isEmpty())
                list->window()->grab().save(
                    QStringLiteral("%1/dropdown-%2-%3.png")
                        .arg(qEnvironmentVariable("KORVANE_WALK_SHOTS"), QString::fromUtf8(name), themeName()));
            QTest::keyClick(list, Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([&] { return !list->isVisible(); }));
        }
        leaveByBackArrow(page);
    }
}

// The layer on top of the window keeps the keyboard: Tab and Shift+Tab go
// round its own controls (each with the ring), Escape closes it and only it,
// and the focus comes back to the control that opened it.
void KeyboardWalkTest::expectLayerKeepsTheKeyboard(const LayerCase &layerCase)
{
    SCOPED_TRACE(std::string(layerCase.name) + " (" + themeName().toStdString() + ")");
    const QPointer<QWidget> opener = layerCase.open();
    ASSERT_FALSE(HasFatalFailure());
    QWidget *page = top();
    const int tab = home->currentIndex();
    QPointer<HostOverlay> layer;
    ASSERT_TRUE(waitUntil([&] { return (layer = topLayer()) != nullptr; })) << "no layer opened";
    // The unlock card closes itself after a while; the walk takes its time.
    for (QTimer *timer : layer->findChildren<QTimer *>())
        timer->stop();
    const auto inLayer = [&](const QWidget *widget) {
        return widget && layer && (widget == layer || layer->isAncestorOf(widget));
    };
    QList<QWidget *> seen;
    for (int i = 0; i < 60; ++i) {
        pressOnWindow(Qt::Key_Tab);
        QWidget *stop = QApplication::focusWidget();
        ASSERT_TRUE(inLayer(stop)) << "Tab left the layer for " << describe(stop) << " after " << seen.size()
                                   << " stops";
        if (seen.contains(stop))
            break;
        seen.append(stop);
        const std::string fault = settledRingFault(stop);
        EXPECT_EQ(fault, "") << describe(stop) << " (stop " << i << ")";
    }
    ASSERT_FALSE(seen.isEmpty());
    for (qsizetype i = 0; i <= seen.size(); ++i) {
        pressOnWindow(Qt::Key_Backtab, Qt::ShiftModifier);
        QWidget *stop = QApplication::focusWidget();
        ASSERT_TRUE(inLayer(stop)) << "Shift+Tab left the layer for " << describe(stop);
        EXPECT_TRUE(seen.contains(stop)) << describe(stop) << " is reached by Shift+Tab only";
    }
    // Return on whatever has the keyboard now would act in the layer, not under it:
    // the page and the tab below stay as they were until Escape.
    EXPECT_EQ(top(), page);
    pressOnWindow(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !layer || !layer->isVisible(); })) << "Escape left the layer open";
    QCoreApplication::processEvents();
    EXPECT_EQ(top(), page) << "Escape also left the page";
    EXPECT_EQ(home->currentIndex(), tab);
    // Back to the opener; a layer opened without one (the unlock cards) gives
    // it to the page, or to the layer shown before it.
    HostOverlay *under = topLayer();
    EXPECT_TRUE(waitUntil([&] {
        QWidget *focused = QApplication::focusWidget();
        if (opener)
            return opener->hasFocus();
        return focused
            && (under ? focused == under || under->isAncestorOf(focused)
                      : focused == page || page->isAncestorOf(focused));
    })) << "the focus went to "
        << describe(QApplication::focusWidget()) << ", not back to " << describe(opener);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void KeyboardWalkTest::everyLayerKeepsTheKeyboard()
{
    // Words in the word book (which also earns an achievement shown on 学习统计).
    collectWords(2);
    const auto focusRail = [this](Tab tab) {
        selectTab(tab);
        home->rail()->destination(tab)->setFocus(Qt::TabFocusReason);
    };
    // Tabs from the tab's rail entry to the named control and presses Space on it.
    const auto pressFromRail = [&](Tab tab, const char *name) -> QWidget * {
        focusRail(tab);
        QWidget *control = tabToName(name);
        if (control)
            QTest::keyClick(control, Qt::Key_Space);
        return control;
    };
    const LayerCase layers[] = {
        {"study detail sheet", [&] { return pressFromRail(study, "cardArea"); }},
        {"word book sheet",
         [&]() -> QWidget * {
             navigator->push(new WordBookPage);
             auto *list = top()->findChild<WordListView *>(QStringLiteral("wordBookList"));
             EXPECT_TRUE(waitUntil([&] { return list->isVisible() && list->count() == 2; }));
             backArrowOf(top())->setFocus(Qt::TabFocusReason);
             QWidget *rows = tabToName("wordBookList");
             if (rows)
                 QTest::keyClick(rows, Qt::Key_Space);
             return rows;
         }},
        {"font picker", [&] { return pressFromRail(profile, "fontRow"); }},
        {"face customizer", [&] { return pressFromRail(profile, "burgerMascot"); }},
        {"filling selector", [&] { return pressFromRail(profile, "manualAddFilling"); }},
        {"loop quiz source",
         [&]() -> QWidget * {
             QWidget *quiz = openLoopQuiz();
             if (!quiz)
                 return nullptr;
             QWidget *pick = tabToName("pickSourceButton");
             if (pick)
                 QTest::keyClick(pick, Qt::Key_Space);
             // The quiz takes the keyboard back for its card.
             return nullptr;
         }},
        {"achievement unlock",
         [&]() -> QWidget * {
             // A first test earns an achievement, announced when 学习统计 opens.
             WordProvider &words = ProviderRegistry::instance().wordProvider();
             words.recordTestResult(true);
             EXPECT_TRUE(waitUntil([&] { return !words.newlyUnlocked().isEmpty(); }));
             openCard("stats", "statsPage");
             return nullptr;
         }},
    };
    for (const LayerCase &layer : layers) {
        expectLayerKeepsTheKeyboard(layer);
        if (HasFatalFailure())
            return;
        // Layers that came together (several achievements) go one Escape each.
        while (topLayer()) {
            expectLayerKeepsTheKeyboard({"the layer under it", [] { return nullptr; }});
            if (HasFatalFailure())
                return;
        }
        // The next layer opens from the home screen with no layer left.
        for (HostOverlay *overlay = topLayer(); overlay; overlay = topLayer())
            overlay->hide();
        navigator->popToRoot();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A dialog of the app is a window of its own: Tab goes round its buttons,
    // Escape closes it, and the focus comes back.
    ConfirmRequest request;
    request.title = QStringLiteral("结束这一轮？");
    request.message = QStringLiteral("还有 2 个词没背完，进度不会保存。");
    request.cancelText = QStringLiteral("继续背");
    request.confirmText = QStringLiteral("结束");
    focusRail(study);
    QWidget *opener = tabToName("loopQuizButton");
    ASSERT_NE(opener, nullptr);
    std::unique_ptr<AppDialog> dialog = AppDialog::forConfirm(root.get(), request);
    dialog->open();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    QList<QWidget *> seen;
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(dialog->windowHandle(), i % 2 ? Qt::Key_Tab : Qt::Key_Backtab,
                        i % 2 ? Qt::NoModifier : Qt::ShiftModifier);
        QWidget *stop = dialog->focusWidget();
        ASSERT_TRUE(stop && dialog->isAncestorOf(stop)) << "Tab left the dialog for " << describe(stop);
        if (!seen.contains(stop))
            seen.append(stop);
    }
    EXPECT_GE(seen.size(), 2);
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !dialog->isVisible(); }));
    root->activateWindow();
    EXPECT_TRUE(waitUntil([&] { return opener->hasFocus(); })) << describe(QApplication::focusWidget());
}

TEST_F(KeyboardWalkTest, EverySheetAndDialogKeepsTheKeyboardUntilEscape)
{
    everyLayerKeepsTheKeyboard();
}

TEST_F(KeyboardWalkTest, EverySheetAndDialogKeepsTheKeyboardUntilEscapeInTheDarkTheme)
{
    switchToDarkTheme();
    everyLayerKeepsTheKeyboard();
}

// Actions the mouse reaches are the keyboard's too: the font choices (↓ and
// Space), the ⋮ level menu of a word-root card (the menu key, Shift+F10),
// and the word book's row buttons (→ to a button, Space presses it, Delete
// removes the row with its undo).
TEST_F(KeyboardWalkTest, TheKeyboardReachesTheFontsTheRootMenuAndTheRowButtons)
{
    collectWords(2);

    // 字体选择: the choices are stops; ↓ moves to the next, Space picks it.
    selectTab(profile);
    home->rail()->destination(profile)->setFocus(Qt::TabFocusReason);
    QWidget *fontRow = tabToName("fontRow");
    ASSERT_NE(fontRow, nullptr);
    QTest::keyClick(fontRow, Qt::Key_Space);
    HostOverlay *sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sheet = topLayer()) != nullptr; }));
    pressOnWindow(Qt::Key_Tab);
    QWidget *first = QApplication::focusWidget();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->objectName().startsWith(u"fontChoice_")) << describe(first);
    pressOnWindow(Qt::Key_Down);
    QWidget *second = QApplication::focusWidget();
    ASSERT_NE(second, first) << "↓ does not move between the choices";
    EXPECT_TRUE(second->objectName().startsWith(u"fontChoice_")) << describe(second);
    pressOnWindow(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), first);
    pressOnWindow(Qt::Key_Down);
    const QString chosen = second->objectName().mid(int(qstrlen("fontChoice_")));
    pressOnWindow(Qt::Key_Space);
    EXPECT_TRUE(waitUntil([&] { return topLayer() == nullptr; })) << "Space chose nothing";
    EXPECT_EQ(ProviderRegistry::instance().appProvider().fontFamily(), chosen);

    // 词根记忆: the menu key and Shift+F10 open the card's level menu.
    QWidget *roots = openCard("roots", "rootsBrowsePage");
    ASSERT_NE(roots, nullptr);
    auto *list = roots->findChild<QAbstractItemView *>(QStringLiteral("rootsList"));
    ASSERT_TRUE(waitUntil([&] { return list->isVisible() && list->model()->rowCount() > 0; }));
    list->setFocus(Qt::TabFocusReason);
    list->setCurrentIndex(list->model()->index(0, 0));
    for (const auto &[key, modifiers] :
         {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
        SCOPED_TRACE(key == Qt::Key_Menu ? "menu key" : "Shift+F10");
        QTest::keyClick(list, key, modifiers);
        QMenu *menu = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            menu = roots->findChild<QMenu *>(QStringLiteral("rootLevelMenu"));
            return menu && menu->isVisible();
        })) << "no level menu";
        EXPECT_EQ(menu->actions().size(), 3);
        EXPECT_NE(menu->activeAction(), nullptr) << "the arrows have no row to start from";
        QTest::keyClick(menu, Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !menu->isVisible(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    navigator->popToRoot();
    // The menu was a window of its own.
    root->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));

    // 生词本: → walks a row's buttons, Space presses one, Delete removes the row.
    navigator->push(new WordBookPage);
    auto *rows = top()->findChild<WordListView *>(QStringLiteral("wordBookList"));
    ASSERT_TRUE(waitUntil([&] { return rows->isVisible() && rows->count() == 2; }));
    backArrowOf(top())->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(tabToName("wordBookList"), rows);
    if (!rows->currentIndex().isValid())
        pressOnWindow(Qt::Key_Down);
    ASSERT_TRUE(rows->currentIndex().isValid());
    const QList<WordRowButton> order{WordRowButton::speak, WordRowButton::remember, WordRowButton::master,
                                     WordRowButton::remove};
    for (const WordRowButton button : order) {
        pressOnWindow(Qt::Key_Right);
        EXPECT_EQ(rows->keyboardButton(), button);
    }
    pressOnWindow(Qt::Key_Left);
    pressOnWindow(Qt::Key_Left);
    ASSERT_EQ(rows->keyboardButton(), WordRowButton::remember);
    const QString word = rows->words().at(rows->currentIndex().row()).word;
    pressOnWindow(Qt::Key_Space);
    SnackBarHost *snacks = root->snackBars();
    EXPECT_TRUE(waitUntil([&] { return snacks->currentText().endsWith(QStringLiteral("已标记为已记住")); }))
        << snacks->currentText().toStdString();
    EXPECT_TRUE(waitUntil([&] {
        return scalar(QStringLiteral("SELECT is_remembered FROM word WHERE word = '%1'").arg(word)).toInt() == 1;
    }));
    snacks->clear();
    EXPECT_TRUE(rows->hasFocus()) << describe(QApplication::focusWidget());
    pressOnWindow(Qt::Key_Delete);
    EXPECT_TRUE(waitUntil([&] { return rows->count() == 1; })) << "Delete removed nothing";
    EXPECT_TRUE(waitUntil([&] { return snacks->currentText().startsWith(QStringLiteral("已从生词本移除")); }));
    QWidget *undo = snacks->snackWidget()->findChild<QWidget *>(QStringLiteral("snackAction"));
    ASSERT_NE(undo, nullptr);
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return rows->count() == 2; })) << "撤销 did not put the word back";
}

// The 词根 learning page: the word rows first, then ▶, then the bottom tabs,
// each with the ring.
void KeyboardWalkTest::rootLearningStopsAreMarked()
{
    QWidget *roots = openCard("roots", "rootsBrowsePage");
    ASSERT_NE(roots, nullptr);
    auto *list = roots->findChild<QAbstractItemView *>(QStringLiteral("rootsList"));
    ASSERT_TRUE(waitUntil([&] { return list->isVisible() && list->model()->rowCount() > 0; }));
    list->setFocus(Qt::TabFocusReason);
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return topName() == QStringLiteral("rootLearningPage"); }));
    QWidget *page = top();
    expectShown(page);
    QTest::qWait(400);
    const QStringList walk = expectEveryStopMarked(backArrowOf(page), "root_learning");
    SCOPED_TRACE(walk.join(u' ').toStdString());
    const qsizetype lastRow = walk.lastIndexOf(QStringLiteral("wordCard"));
    ASSERT_GE(lastRow, 0);
    expectInOrder(walk,
                  {QStringLiteral("wordCard"), QStringLiteral("startQuizButton"), QStringLiteral("treeTabButton"),
                   QStringLiteral("cardsTabButton"), QStringLiteral("quizTabButton")});
    EXPECT_LT(lastRow, walk.indexOf(QStringLiteral("startQuizButton")));
    navigator->popToRoot();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(KeyboardWalkTest, RootLearningStopsAreMarkedAndReadAfterTheWords)
{
    rootLearningStopsAreMarked();
    switchToDarkTheme();
    rootLearningStopsAreMarked();
}

// Escape on an achievement's card, as 学习统计 opens, puts the card away and
// leaves the learner on 学习统计.
TEST_F(KeyboardWalkTest, EscapeOnAnUnlockCardClosesOnlyTheCard)
{
    WordProvider &words = ProviderRegistry::instance().wordProvider();
    await(words.initStats());
    words.recordTestResult(true);
    ASSERT_TRUE(waitUntil([&] { return !words.newlyUnlocked().isEmpty(); }));
    // By keys, as the learner does: Tab to the card of the grid, Space.
    selectTab(special);
    ASSERT_TRUE(waitUntil([this] { return home->findChild<SpecialPage *>()->isLoaded(); }));
    home->rail()->destination(special)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(tabTo(KeyStep{"featureCard", "featureId", "stats"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return topName() == QStringLiteral("statsPage"); }));
    QWidget *stats = top();
    HostOverlay *card = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (card = topLayer()) != nullptr; }));
    for (QTimer *timer : card->findChildren<QTimer *>())
        timer->stop();
    const QPointer<HostOverlay> shown(card);
    // The page has slid in and read its numbers meanwhile.
    expectShown(stats);
    QTest::qWait(500);
    pressOnWindow(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !shown || !shown->isVisible(); })) << "the card stays";
    QCoreApplication::processEvents();
    EXPECT_EQ(top(), stats) << "Escape left 学习统计 for " << topName().toStdString();
}
