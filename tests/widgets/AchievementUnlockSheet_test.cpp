/*
 * Tests the achievement unlock sheet that showAchievementUnlockDialog lays over a navigator
 * window's widget. It covers how the sheet animates in, how it closes on its own timer, by Escape
 * or by a scrim click, and how several sheets stack. The fixture builds a NavigatorWindow for each
 * test, and gone() pumps deferred deletions until a sheet's QPointer clears, because a closed
 * sheet is deleted. Short and long UnlockSheetTimings let one sheet close within a test while
 * another stays up. A last test checks that every achievement's icon name resolves to a glyph of
 * the icon font.
 */
#include "widgets/AchievementUnlockSheet.h"

#include "pages/NavigatorWindow.h"
#include "support/QueuedWork.h"
#include "widgets/MaterialIcons.h"

#include <QPointer>
#include <QTest>

#include <chrono>

namespace {

using namespace std::chrono_literals;

// Both animate in within 40 ms. kQuick closes after a quarter second so gone() can see it go,
// while kSlow's 60 s keeps a sheet up for the whole test.
const UnlockSheetTimings kQuick{40ms, 250ms};
const UnlockSheetTimings kSlow{40ms, 60s};

// Picks a definition by its position in the full list. The tests use positions up to 21, so the
// list must hold at least 22 entries.
AchievementDefinition definition(int index)
{
    return AchievementDefinition::all().at(index);
}

class AchievementUnlockSheetTest : public EnvTest
{
protected:
    // The navigator window's top-level widget; sheets are shown over it and must match its rect.
    QWidget *host() const { return window.window.get(); }
    // Closed and deleted; a sheet closed from the test's own code (outside an
    // event loop) is deleted when its deferred deletion is sent.
    bool gone(const QPointer<AchievementUnlockSheet> &sheet)
    {
        // Gives waitUntil's result, which is true once the pointer has cleared.
        return waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return sheet.isNull();
        });
    }

    NavigatorWindow window{new QWidget};
};

TEST_F(AchievementUnlockSheetTest, ScalesAndFadesInThenClosesItself)
{
    QPointer<AchievementUnlockSheet> sheet = showAchievementUnlockDialog(host(), definition(0), kSlow);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->geometry(), host()->rect());
    EXPECT_EQ(sheet->definition().title, QStringLiteral("首词达成"));
    // Scale and opacity reach 1.0 only after the opening animation ends, so wait for that first.
    ASSERT_TRUE(waitUntil([&] { return !sheet->isAnimating(); }));
    EXPECT_DOUBLE_EQ(sheet->cardScale(), 1.0);
    EXPECT_DOUBLE_EQ(sheet->cardOpacity(), 1.0);

    // A quick sheet opened on top is closed and deleted by its own timer while the slow one
    // beneath survives, so one sheet's timer does not reach another.
    QPointer<AchievementUnlockSheet> quick = showAchievementUnlockDialog(host(), definition(1), kQuick);
    EXPECT_TRUE(gone(quick));
    EXPECT_TRUE(sheet);
}

TEST_F(AchievementUnlockSheetTest, TheAppTimingsAre600MsAndThreeSeconds)
{
    const UnlockSheetTimings timings;
    EXPECT_EQ(timings.animation, 600ms);
    EXPECT_EQ(timings.closeAfter, 3000ms);
}

TEST_F(AchievementUnlockSheetTest, TwoSheetsOpenedTogetherBothCloseTheNewestOnTop)
{
    QPointer<AchievementUnlockSheet> first = showAchievementUnlockDialog(host(), definition(0), kQuick);
    QPointer<AchievementUnlockSheet> second = showAchievementUnlockDialog(host(), definition(21), kQuick);
    const QPoint middle = host()->rect().center();
    // The sheet opened last is the one hit at the host's centre, so it is stacked above the first.
    EXPECT_EQ(host()->childAt(middle), second.data());
    EXPECT_TRUE(gone(first));
    EXPECT_TRUE(gone(second));
}

TEST_F(AchievementUnlockSheetTest, ADismissedSheetClosesNothingElseWhenItsTimeEnds)
{
    QPointer<AchievementUnlockSheet> under = showAchievementUnlockDialog(host(), definition(0), kSlow);
    QPointer<AchievementUnlockSheet> dismissed = showAchievementUnlockDialog(host(), definition(1), kQuick);
    // Escape goes to the top sheet, which closes before its 250 ms timer fires.
    QTest::keyClick(dismissed.data(), Qt::Key_Escape);
    EXPECT_TRUE(gone(dismissed));
    QPointer<AchievementUnlockSheet> later = showAchievementUnlockDialog(host(), definition(2), kSlow);
    // The dismissed sheet went with its close timer: nothing of it is left to close another.
    processQueuedEvents();
    EXPECT_TRUE(under);
    EXPECT_TRUE(later);

    // A click on the scrim closes the top sheet only.
    QTest::mouseClick(later.data(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(gone(later));
    EXPECT_TRUE(under);
}

TEST_F(AchievementUnlockSheetTest, APressOnTheCardKeepsTheSheet)
{
    QPointer<AchievementUnlockSheet> sheet = showAchievementUnlockDialog(host(), definition(0), kSlow);
    ASSERT_TRUE(waitUntil([&] { return !sheet->isAnimating(); }));
    // A click at the card's centre, once the animation has settled the card, must not close the
    // sheet.
    QTest::mouseClick(sheet.data(), Qt::LeftButton, {}, sheet->cardRect().center().toPoint());
    // Lets any close the click may have queued run before the check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(sheet && sheet->isVisible());
}

TEST_F(AchievementUnlockSheetTest, APageOpenedMeanwhileStays)
{
    QPointer<AchievementUnlockSheet> sheet = showAchievementUnlockDialog(host(), definition(0), kQuick);
    auto *opened = new QWidget;
    // A page pushed while the sheet is open stays on the navigator after the sheet closes itself:
    // the depth is 2 and the page is on top.
    window.navigator->push(opened);
    EXPECT_TRUE(gone(sheet));
    EXPECT_EQ(window.navigator->depth(), 2);
    EXPECT_EQ(window.top(), opened);
}

TEST_F(AchievementUnlockSheetTest, TheCardFitsANarrowHostAndFollowsItsSize)
{
    QPointer<AchievementUnlockSheet> sheet = showAchievementUnlockDialog(host(), definition(5), kSlow);
    host()->resize(300, 640);
    // The sheet follows the host's size after the resize, so wait for its width to reach 300
    // before measuring the card.
    ASSERT_TRUE(waitUntil([&] { return sheet->width() == 300; }));
    const QRectF card = sheet->cardRect();
    EXPECT_GE(card.left(), 0);
    EXPECT_LE(card.right(), 300);
    EXPECT_GE(card.top(), 0);
}

TEST(AchievementIcons, EveryAchievementIconIsDrawnFromTheFont)
{
    // A zero codepoint marks a name the font lacks; the streamed name tells which achievement
    // failed.
    for (const AchievementDefinition &definition : AchievementDefinition::all())
        EXPECT_NE(MaterialIcons::codepoint(definition.icon), 0u) << definition.icon.toStdString();
    EXPECT_NE(MaterialIcons::codepoint(QStringLiteral("lock_outline")), 0u);
}

} // namespace
