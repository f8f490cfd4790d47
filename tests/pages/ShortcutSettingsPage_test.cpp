/*
 * Tests the keyboard shortcut settings page, hosted in a NavigatorWindow, against the shared
 * StudyShortcuts singleton and a FakeDialogProvider. The fake records every key-capture and
 * confirm request and answers each from a queue, so a test queues its answers first and then taps
 * a row or button. After each action the tests check the singleton's bindings, the stored
 * preference string, each row's badge, subtitle and reset button, and the snack text. SetUp resets
 * and reloads the singleton before the page is built. TearDown destroys the host, resets the
 * singleton again and fails the test if any queued answer went unused.
 */
#include "pages/ShortcutSettingsPage.h"

#include "NavigatorWindow.h"
#include "PageFakes.h"
#include "WindowLooks.h"
#include "core/Preferences.h"
#include "pages/shortcuts/ShortcutRow.h"
#include "services/StudyShortcuts.h"
#include "support/ParamName.h"
#include "support/QueuedWork.h"
#include "support/ui/FakeDialogProvider.h"
#include "support/ui/LookChecks.h"
#include "theme/AppTheme.h"
#include "widgets/AppBar.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Wraps a single character as a character key; letter(' ') is the space key, which the swap tests
// use because it collides with the showDetail default.
LogicalKey letter(char c)
{
    return LogicalKeys::character(char32_t(c));
}

// Dereferences the lookup result without a check, so `id` must be one of the LogicalKeys ids.
LogicalKey named(quint64 id)
{
    return *LogicalKeys::byId(id);
}

class ShortcutSettingsPageTest : public PageTest
{
protected:
    // The singleton is reset before it loads, so overrides from an earlier test cannot leak in.
    // The page is created first and handed to the host, and the test stops at once if the host did
    // not become active.
    void SetUp() override
    {
        PageTest::SetUp();
        shortcuts.resetForTesting();
        shortcuts.load();
        page = new ShortcutSettingsPage;
        host = std::make_unique<NavigatorWindow>(page);
        ASSERT_TRUE(host->active);
    }
    // The host goes first so the page is destroyed while the bindings it shows still exist. A
    // nonzero pendingAnswers count means a test queued an answer for a dialog the page never
    // opened.
    void TearDown() override
    {
        host.reset();
        shortcuts.resetForTesting();
        EXPECT_EQ(dialogs.pendingAnswers(), 0);
        PageTest::TearDown();
    }

    // Linear search over the page's rows by action; when no row matches it records a non-fatal
    // failure and returns nullptr.
    ShortcutRow *row(StudyAction action) const
    {
        for (ShortcutRow *row : page->rows()) {
            if (row->action() == action)
                return row;
        }
        ADD_FAILURE() << "no row";
        return nullptr;
    }
    // Clicks at (30, 30) in the row's own coordinates, a point inside the row that is clear of its
    // reset button.
    void tap(StudyAction action) { QTest::mouseClick(row(action), Qt::LeftButton, {}, QPoint(30, 30)); }
    // Taps the row and answers the capture dialog with `key`.
    void rebind(StudyAction action, const std::optional<LogicalKey> &key)
    {
        dialogs.answerKey(key);
        tap(action);
    }
    // The raw stored bindings string. An empty string means no override was written, which the
    // "changes nothing" tests rely on.
    QString stored() const { return Preferences::instance().get(PrefKeys::studyShortcutBindings); }
    // Polls for up to 2000 ms because the snack may be shown only after queued work has run.
    bool snackIs(const QString &text) const
    {
        return waitUntil([&] { return host->snackText() == text; }, 2000);
    }

    // A reference to the process-wide singleton, so every test shares it; SetUp and TearDown reset
    // it.
    StudyShortcuts &shortcuts = StudyShortcuts::instance();
    FakeDialogProvider dialogs;
    std::unique_ptr<NavigatorWindow> host;
    ShortcutSettingsPage *page = nullptr;
};

} // namespace

// Rows must follow the order of StudyActions::all(). In an untouched state each row shows the
// default subtitle and keeps its reset button hidden.
TEST_F(ShortcutSettingsPageTest, ListsTheEightActionsWithTheirDefaults)
{
    ASSERT_EQ(page->rows().size(), 8);
    for (int i = 0; i < 8; ++i) {
        const ShortcutRow *shown = page->rows().at(i);
        EXPECT_EQ(shown->action(), StudyActions::all().at(i));
        EXPECT_EQ(shown->subtitle(), QStringLiteral("默认绑定"));
        EXPECT_FALSE(shown->isCustomized());
        EXPECT_TRUE(shown->resetButton()->isHidden());
    }
    EXPECT_EQ(row(StudyAction::prev)->keyBadge(), QStringLiteral("←"));
    EXPECT_EQ(row(StudyAction::showDetail)->keyBadge(), QStringLiteral("空格"));
    EXPECT_EQ(page->findChild<AppBar *>()->title(), QStringLiteral("键盘快捷键"));
    EXPECT_NE(page->findChild<QPushButton *>(QStringLiteral("resetAllButton")), nullptr);
}

// 'a' is bound to no other action, so the rebind must finish without any confirm request. The last
// check proves this.
TEST_F(ShortcutSettingsPageTest, RebindingShowsTheSnackAndStoresTheOverride)
{
    rebind(StudyAction::prev, letter('a'));
    ASSERT_EQ(dialogs.keyCaptureRequests.size(), 1);
    const KeyCaptureRequest &request = dialogs.keyCaptureRequests.first();
    EXPECT_EQ(request.title, QStringLiteral("设置「上一个」的按键"));
    EXPECT_EQ(request.prompt, QStringLiteral("请按下你想使用的按键"));
    EXPECT_EQ(request.cancelHint, QStringLiteral("按 Esc 取消"));
    EXPECT_EQ(request.refusedHint, QStringLiteral("Ctrl / Shift / Alt 不能单独作为快捷键"));
    // The request carries a predicate for keys refused on their own. A modifier such as Shift is
    // refused and a plain letter is accepted.
    ASSERT_TRUE(request.refusedAlone);
    EXPECT_TRUE(request.refusedAlone(named(LogicalKeys::shift)));
    EXPECT_FALSE(request.refusedAlone(letter('a')));

    EXPECT_TRUE(snackIs(QStringLiteral("「上一个」已改为 A")));
    EXPECT_EQ(shortcuts.keyFor(StudyAction::prev), letter('a'));
    EXPECT_TRUE(stored().contains(QStringLiteral("\"prev\"")));
    const ShortcutRow *prev = row(StudyAction::prev);
    EXPECT_EQ(prev->keyBadge(), QStringLiteral("A"));
    EXPECT_TRUE(prev->isCustomized());
    EXPECT_EQ(prev->subtitle(), QStringLiteral("默认：←"));
    EXPECT_FALSE(prev->resetButton()->isHidden());
    EXPECT_EQ(prev->resetButton()->toolTip(), QStringLiteral("恢复默认"));
    EXPECT_TRUE(dialogs.confirmRequests.isEmpty());
}

// The confirm answer is queued before the rebind because space already triggers showDetail. When
// the swap is accepted, showDetail takes next's previous key, the right arrow.
TEST_F(ShortcutSettingsPageTest, SwapConfirmedExchangesBothKeys)
{
    dialogs.answerConfirm(true);
    rebind(StudyAction::next, letter(' '));
    ASSERT_EQ(dialogs.confirmRequests.size(), 1);
    const ConfirmRequest &question = dialogs.confirmRequests.first();
    EXPECT_EQ(question.title, QStringLiteral("按键已被占用"));
    EXPECT_EQ(question.message, QStringLiteral("空格 目前是「查看完整释义」的快捷键。\n要和它互换吗？"));
    EXPECT_EQ(question.confirmText, QStringLiteral("互换"));
    EXPECT_EQ(question.cancelText, QStringLiteral("取消"));
    EXPECT_TRUE(snackIs(QStringLiteral("「下一个」与「查看完整释义」的按键已互换")));
    EXPECT_EQ(shortcuts.keyFor(StudyAction::next), letter(' '));
    EXPECT_EQ(shortcuts.keyFor(StudyAction::showDetail), named(LogicalKeys::arrowRight));
    // Both sides of a swap are overrides, even the one given a default key.
    EXPECT_TRUE(shortcuts.isCustomized(StudyAction::next));
    EXPECT_TRUE(shortcuts.isCustomized(StudyAction::showDetail));
    EXPECT_EQ(row(StudyAction::showDetail)->keyBadge(), QStringLiteral("→"));
}

// processQueuedEvents runs any deferred snack before the check, so "no snack" is not just a snack
// that has not appeared yet.
TEST_F(ShortcutSettingsPageTest, SwapDeclinedChangesNothing)
{
    dialogs.answerConfirm(false);
    rebind(StudyAction::next, letter(' '));
    EXPECT_EQ(dialogs.confirmRequests.size(), 1);
    // Without this flush a snack posted late could still appear after the assertion.
    processQueuedEvents();
    EXPECT_FALSE(host->snacks->isShowing());
    EXPECT_FALSE(shortcuts.isCustomized(StudyAction::next));
    EXPECT_FALSE(shortcuts.isCustomized(StudyAction::showDetail));
    EXPECT_TRUE(stored().isEmpty());
}

// Rebinding prev to its own default key (left arrow) and cancelling with Escape (nullopt) each
// open a capture dialog, but neither may store anything or show a snack.
TEST_F(ShortcutSettingsPageTest, TheSameKeyAndEscapeChangeNothing)
{
    rebind(StudyAction::prev, named(LogicalKeys::arrowLeft));
    rebind(StudyAction::prev, std::nullopt);
    EXPECT_EQ(dialogs.keyCaptureRequests.size(), 2);
    processQueuedEvents();
    EXPECT_FALSE(host->snacks->isShowing());
    EXPECT_FALSE(shortcuts.isCustomized(StudyAction::prev));
    EXPECT_TRUE(stored().isEmpty());
}

namespace {

// One bindable key: `key` is a LogicalKeys id and `badge` is the UTF-8 text the row must show for
// it.
struct BindableCase
{
    const char *name;
    quint64 key;
    const char *badge;
};

class ShortcutBindableTest : public ShortcutSettingsPageTest, public ::testing::WithParamInterface<BindableCase>
{
};

} // namespace

// Each key is bound to speak. The test compares the stored key's id with the case's id, then
// checks the row badge and the snack text built from the same badge.
TEST_P(ShortcutBindableTest, KeyCanBeBoundAndShowsItsBadge)
{
    const BindableCase &c = GetParam();
    rebind(StudyAction::speak, named(c.key));
    EXPECT_EQ(shortcuts.keyFor(StudyAction::speak).id, c.key);
    EXPECT_EQ(row(StudyAction::speak)->keyBadge(), QString::fromUtf8(c.badge));
    EXPECT_TRUE(snackIs(QStringLiteral("「朗读发音」已改为 ") + QString::fromUtf8(c.badge)));
}

// ParamName() builds the instance names for the three cases.
INSTANTIATE_TEST_SUITE_P(Keys, ShortcutBindableTest,
                         ::testing::Values(BindableCase{"enter", LogicalKeys::enter, "回车"},
                                           BindableCase{"tab", LogicalKeys::tab, "Tab"},
                                           BindableCase{"backspace", LogicalKeys::backspace, "退格"}),
                         ParamName());

// addReview is rebound to 'b' with the swap accepted, so addWordBook takes addReview's former key
// 'r'. Resetting addWordBook alone then returns it to its default B without asking again, and both
// rows end up showing B.
TEST_F(ShortcutSettingsPageTest, SingleResetCanLeaveTwoActionsOnOneKey)
{
    dialogs.answerConfirm(true);
    rebind(StudyAction::addReview, letter('b'));
    ASSERT_EQ(shortcuts.keyFor(StudyAction::addWordBook), letter('r'));
    ASSERT_EQ(shortcuts.keyFor(StudyAction::addReview), letter('b'));

    QTest::mouseClick(row(StudyAction::addWordBook)->resetButton(), Qt::LeftButton);
    // The count stays at 1, the swap question only: a single-row reset asks for no confirmation.
    EXPECT_TRUE(dialogs.confirmRequests.size() == 1);
    EXPECT_FALSE(shortcuts.isCustomized(StudyAction::addWordBook));
    EXPECT_EQ(row(StudyAction::addWordBook)->subtitle(), QStringLiteral("默认绑定"));
    EXPECT_EQ(row(StudyAction::addWordBook)->keyBadge(), QStringLiteral("B"));
    EXPECT_EQ(row(StudyAction::addReview)->keyBadge(), QStringLiteral("B"));
    // The study page asks the holder which action a key triggers: the earlier one wins.
    EXPECT_EQ(shortcuts.actionFor(letter('b')), StudyAction::addWordBook);
}

// Neither rebind collides with another key, so the confirm answer is queued only afterwards, for
// the reset-all button.
TEST_F(ShortcutSettingsPageTest, ResetAllConfirmedClearsEveryOverride)
{
    rebind(StudyAction::prev, letter('a'));
    rebind(StudyAction::speak, letter('s'));
    dialogs.answerConfirm(true);
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("resetAllButton")), Qt::LeftButton);
    ASSERT_EQ(dialogs.confirmRequests.size(), 1);
    EXPECT_EQ(dialogs.confirmRequests.first().title, QStringLiteral("恢复默认快捷键"));
    EXPECT_EQ(dialogs.confirmRequests.first().message, QStringLiteral("将把所有动作的按键恢复成默认设置，确定吗？"));
    EXPECT_EQ(dialogs.confirmRequests.first().confirmText, QStringLiteral("恢复默认"));
    // The default waitUntil timeout applies here, unlike snackIs.
    EXPECT_TRUE(waitUntil([this] { return host->snackText() == QStringLiteral("已恢复默认快捷键"); }));
    for (StudyAction action : StudyActions::all())
        EXPECT_FALSE(shortcuts.isCustomized(action));
    EXPECT_EQ(row(StudyAction::prev)->keyBadge(), QStringLiteral("←"));
}

// After declining, the queued events are flushed so a late snack would be caught. The prev
// override must survive.
TEST_F(ShortcutSettingsPageTest, ResetAllDeclinedChangesNothing)
{
    rebind(StudyAction::prev, letter('a'));
    dialogs.answerConfirm(false);
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("resetAllButton")), Qt::LeftButton);
    EXPECT_EQ(dialogs.confirmRequests.size(), 1);
    processQueuedEvents();
    EXPECT_TRUE(shortcuts.isCustomized(StudyAction::prev));
    EXPECT_NE(host->snackText(), QStringLiteral("已恢复默认快捷键"));
}

// The binding is changed on the singleton directly, not through the page, and the row must still
// update. Its subtitle names the default key, M.
TEST_F(ShortcutSettingsPageTest, RowsFollowChangesMadeElsewhere)
{
    shortcuts.setBinding(StudyAction::markMastered, letter('k'));
    EXPECT_EQ(row(StudyAction::markMastered)->keyBadge(), QStringLiteral("K"));
    EXPECT_EQ(row(StudyAction::markMastered)->subtitle(), QStringLiteral("默认：M"));
}

namespace {

// The page in the app's theme at one of the window sizes the learner uses.
class ShortcutSnackTest : public ShortcutSettingsPageTest, public ::testing::WithParamInterface<WindowLook>
{
protected:
    // The fixture puts the app's look back afterwards.
    void SetUp() override
    {
        // The theme is applied before the base SetUp, so the page is built under the brightness of
        // this look.
        AppTheme::apply(*qApp, GetParam().brightness, QStringLiteral("system"));
        ShortcutSettingsPageTest::SetUp();
    }
};

// The widget's rectangle in its top-level window's coordinates: its origin is mapped to the window
// and its own size is kept.
QRect inWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

} // namespace

// The learner scrolls to the last row and rebinds it: the snack that says so
// leaves that row, with its key and its undo chip, in sight; and the list
// still reaches its end while the snack is up.
TEST_P(ShortcutSnackTest, TheSnackLeavesTheLastRowInSight)
{
    const WindowLook &look = GetParam();
    // Resizing may take effect later, so the test waits until the window reports the new size.
    host->window->resize(look.size);
    ASSERT_TRUE(waitUntil([&] { return host->window->size() == look.size; }));
    auto *list = page->findChild<QScrollArea *>(QStringLiteral("shortcutList"));
    ASSERT_NE(list, nullptr);
    ShortcutRow *last = page->rows().last();
    // Scrolls to the very end so the last row sits at the bottom edge before the snack appears.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    // On failure, the reasons partlyHidden returns are joined into the message.
    ASSERT_TRUE(LookChecks::partlyHidden(last).isEmpty()) << LookChecks::partlyHidden(last).join(u'\n').toStdString();

    rebind(last->action(), letter('z'));
    ASSERT_TRUE(snackIs(QStringLiteral("「") + StudyActions::label(last->action()) + QStringLiteral("」已改为 Z")));
    QWidget *snack = host->snacks->snackWidget();
    // Clear means the last row is fully visible and its visible part does not overlap the snack.
    const auto clear = [&] {
        return LookChecks::partlyHidden(last).isEmpty()
            && !LookChecks::visibleRectInWindow(last).intersects(inWindow(snack));
    };
    // The result is not checked here: the wait only gives any scroll or layout a chance to finish,
    // and the expectations below report the outcome.
    waitUntil(clear, 1000);
    // Setting this environment variable to a folder saves a screenshot for each look. Otherwise
    // nothing is written.
    const QString folder = qEnvironmentVariable("KORVANE_LOOK_SHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        host->window->grab().save(QDir(folder).filePath(
            QStringLiteral("shortcuts-snack-%1.png").arg(QString::fromStdString(windowLookName(look)))));
    }
    EXPECT_EQ(LookChecks::partlyHidden(last), QStringList());
    EXPECT_FALSE(LookChecks::visibleRectInWindow(last).intersects(inWindow(snack)));
    EXPECT_FALSE(LookChecks::visibleRectInWindow(last->resetButton()).intersects(inWindow(snack)));
    EXPECT_FALSE(last->resetButton()->isHidden());
    // Scrolled up and down again, the list still ends above the snack.
    list->verticalScrollBar()->setValue(0);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_EQ(LookChecks::partlyHidden(last), QStringList());
    EXPECT_FALSE(LookChecks::visibleRectInWindow(last).intersects(inWindow(snack)));
}

// The help above the list stands in a rounded box of its own colour, its
// text lined up inside it rather than floating in from the rows' edge.
TEST_P(ShortcutSnackTest, TheHelpStandsInABoxOfItsOwn)
{
    host->window->resize(GetParam().size);
    ASSERT_TRUE(waitUntil([&] { return host->window->size() == GetParam().size; }));
    auto *box = page->findChild<QWidget *>(QStringLiteral("shortcutInfoBox"));
    ASSERT_NE(box, nullptr);
    // One pixel 4 px inside the top edge at mid-width, and one 4 px inside the left edge at
    // mid-height, must both be the box's fill colour.
    const QImage picture = box->grab().toImage();
    const QColor fill = AppTheme::schemeFor(box).surfaceContainer;
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, 4).rgb(), fill.rgb());
    EXPECT_EQ(picture.pixelColor(4, picture.height() / 2).rgb(), fill.rgb());
    // The fill must differ from the plain surface colour, or the two pixel checks would pass with
    // no box at all.
    EXPECT_NE(fill.rgb(), AppTheme::schemeFor(box).surface.rgb());
}

// Each instance is named by windowLookName of its look.
INSTANTIATE_TEST_SUITE_P(Looks, ShortcutSnackTest, ::testing::ValuesIn(windowLooks),
                         [](const ::testing::TestParamInfo<WindowLook> &info) { return windowLookName(info.param); });
