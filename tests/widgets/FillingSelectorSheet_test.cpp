/*
 * Tests FillingSelectorSheet, which is built from the fillings already owned, both as a bare
 * widget and through show(). show() wraps the content in a BottomSheet on a host and returns a
 * future of the chosen filling. The static group table must cover every filling once, and the
 * subtitle, per-group remaining counts, preview burger and tile ownership follow the owned list.
 * Tiles sit in a three-column grid. Choosing an unowned tile resolves the future with that
 * filling, every way of dismissing resolves it with nullopt, and owned tiles or backdrop clicks
 * resolve nothing.
 */
#include "support/ParamName.h"
#include "support/TestEnv.h"
#include "support/ui/ScopedAppTheme.h"
#include "theme/AppTheme.h"
#include "widgets/BottomSheet.h"
#include "widgets/BurgerMascot.h"
#include "widgets/FillingSelectorSheet.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace {

using F = FillingType;

// Relies on the enum's values running from 0 to kFillingTypeCount - 1 without gaps.
QList<FillingType> allFillings()
{
    QList<FillingType> all;
    for (int i = 0; i < kFillingTypeCount; ++i)
        all.append(static_cast<FillingType>(i));
    return all;
}

// Labels come back in findChildren's order, and the expected lists are compared position by
// position against the five groups.
QStringList groupCounts(const FillingSelectorSheet &sheet)
{
    QStringList counts;
    for (QLabel *label : sheet.findChildren<QLabel *>(QStringLiteral("groupCount")))
        counts.append(label->text());
    return counts;
}

struct OwnedCase
{
    const char *name;
    QList<FillingType> owned;
    QString subtitle;
    QStringList counts;
};

class FillingSelectorContent : public ::testing::TestWithParam<OwnedCase>
{
};

} // namespace

TEST(FillingSelectorGroups, HoldEveryFillingOnceInTheirOrder)
{
    std::set<int> seen;
    int total = 0;
    // The two counts together prove that each filling appears exactly once: a filling listed twice
    // with another left out keeps the total right but shrinks the set by one.
    for (const auto &group : FillingSelectorSheet::groups()) {
        for (FillingType type : group.members)
            seen.insert(int(type));
        total += int(group.members.size());
    }
    EXPECT_EQ(total, kFillingTypeCount);
    EXPECT_EQ(int(seen.size()), kFillingTypeCount);
    const auto &groups = FillingSelectorSheet::groups();
    ASSERT_EQ(groups.size(), 5);
    EXPECT_EQ(groups[0].title, QStringLiteral("肉禽蛋"));
    EXPECT_EQ(groups[4].title, QStringLiteral("汉堡店经典"));
    EXPECT_EQ(groups[3].members.first(), F::cheese);
    EXPECT_EQ(groups[3].members[1], F::cheddar);
}

TEST_P(FillingSelectorContent, SubtitleAndGroupCountsFollowWhatIsOwned)
{
    const FillingSelectorSheet sheet(GetParam().owned);
    EXPECT_EQ(sheet.subtitle(), GetParam().subtitle);
    EXPECT_EQ(sheet.findChild<QLabel *>(QStringLiteral("selectorSubtitle"))->text(), GetParam().subtitle);
    EXPECT_EQ(sheet.findChild<QLabel *>(QStringLiteral("selectorTitle"))->text(), QStringLiteral("解锁新配料！"));
    EXPECT_EQ(groupCounts(sheet), GetParam().counts);
    // The header's burger: what is owned, in enum order, with the default face.
    QList<FillingType> inOrder = GetParam().owned;
    // The cases list owned fillings in any order, such as lettuce before beef, while the preview
    // holds them in enum order, so they are sorted first.
    std::sort(inOrder.begin(), inOrder.end());
    EXPECT_EQ(sheet.preview()->burger().fillings, inOrder);
    EXPECT_EQ(sheet.preview()->burger().eyeStyle, EyeStyle::round);
    EXPECT_EQ(sheet.preview()->size(), QSize(74, 96));
    // Owned tiles are built too; only their owned flag differs.
    for (FillingTile *tile : sheet.tiles())
        EXPECT_EQ(tile->isOwned(), GetParam().owned.contains(tile->type()));
}

// The five groups hold 6, 8, 3, 8 and 9 fillings, 34 in all, and the subtitle's first number is 34
// minus what is owned: 32 for two, 28 for six, 0 for all. Owning beef and lettuce takes one from
// each of the first two groups. Owning the six meats empties the first group, and owning
// everything leaves no group counts at all.
INSTANTIATE_TEST_SUITE_P(
    Owned, FillingSelectorContent,
    ::testing::Values(OwnedCase{"Nothing",
                                {},
                                QStringLiteral("你的汉堡还只有面包，先挑第一层吧"),
                                {"还有 6 种", "还有 8 种", "还有 3 种", "还有 8 种", "还有 9 种"}},
                      OwnedCase{"BeefAndLettuce",
                                {F::lettuce, F::beefPatty},
                                QStringLiteral("当前 32 种可选 · 这只汉堡 483 kcal"),
                                {"还有 5 种", "还有 7 种", "还有 3 种", "还有 8 种", "还有 9 种"}},
                      OwnedCase{"AllMeat",
                                {F::beefPatty, F::pork, F::egg, F::bacon, F::fishFillet, F::chicken},
                                QStringLiteral("当前 28 种可选 · 这只汉堡 ")
                                    + QString::number(burgerCalories({F::beefPatty, F::pork, F::egg, F::bacon,
                                                                      F::fishFillet, F::chicken}))
                                    + QStringLiteral(" kcal"),
                                {"已集齐", "还有 8 种", "还有 3 种", "还有 8 种", "还有 9 种"}},
                      OwnedCase{"Everything",
                                allFillings(),
                                QStringLiteral("当前 0 种可选 · 这只汉堡 ")
                                    + QString::number(burgerCalories(allFillings())) + QStringLiteral(" kcal"),
                                {}}),
    ParamName());

TEST(FillingSelectorSheetTest, EverythingOwnedReplacesTheList)
{
    const FillingSelectorSheet sheet(allFillings());
    auto *all = sheet.findChild<QLabel *>(QStringLiteral("allUnlocked"));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->text(), QStringLiteral("所有配料已解锁！"));
    // With the list gone, list() is null and there are no tiles to look up.
    EXPECT_EQ(sheet.list(), nullptr);
    EXPECT_TRUE(sheet.tiles().isEmpty());
}

TEST(FillingSelectorSheetTest, TilesAreATallerThanWideThreeColumnGrid)
{
    // Under the app's own style, whatever a test before this one left; the
    // grid shares out its width a pixel at a time.
    const ScopedAppTheme look;
    AppTheme::apply(*qApp, Brightness::Light, QStringLiteral("system"));
    FillingSelectorSheet sheet({F::beefPatty});
    sheet.resize(480, 900);
    sheet.show();
    // Events are processed so the shown sheet is laid out before tile geometry is read.
    QCoreApplication::processEvents();
    FillingTile *beef = sheet.tile(F::beefPatty);
    FillingTile *pork = sheet.tile(F::pork);
    FillingTile *egg = sheet.tile(F::egg);
    FillingTile *bacon = sheet.tile(F::bacon);
    ASSERT_TRUE(beef && pork && egg && bacon);
    // In three columns beef, pork and egg fill the first row and bacon starts the second, so egg
    // shares beef's row and bacon sits under beef.
    EXPECT_EQ(beef->y(), egg->y());
    EXPECT_GT(bacon->y(), beef->y());
    EXPECT_EQ(bacon->x(), beef->x());
    // Tiles are 1.25 times as tall as they are wide, with 1.5 px of slack for rounding.
    EXPECT_NEAR(beef->height(), 1.25 * beef->width(), 1.5);
    EXPECT_NEAR(beef->width(), pork->width(), 1);
    // Owned tiles are drawn dimmed at ownedOpacity, while unowned ones stay fully opaque.
    EXPECT_DOUBLE_EQ(beef->opacity(), FillingTile::ownedOpacity);
    EXPECT_DOUBLE_EQ(pork->opacity(), 1.0);
}

class FillingSelectorShowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        host->resize(700, 1000);
        host->show();
    }
    void open(const QList<FillingType> &owned)
    {
        answer = FillingSelectorSheet::show(host.get(), owned);
        // The wrapping sheet and the content are both looked up as host descendants, so show must
        // parent them there.
        sheet = host->findChild<BottomSheet *>();
        content = host->findChild<FillingSelectorSheet *>();
        ASSERT_NE(sheet, nullptr);
        ASSERT_NE(content, nullptr);
    }

    std::unique_ptr<QWidget> host;
    QFuture<std::optional<FillingType>> answer;
    BottomSheet *sheet = nullptr;
    FillingSelectorSheet *content = nullptr;
};

TEST_F(FillingSelectorShowTest, OpensAtSeventyTwoPercentWithItsOwnDragRange)
{
    open({});
    EXPECT_DOUBLE_EQ(sheet->fraction(), 0.72);
    EXPECT_DOUBLE_EQ(sheet->limits().minFraction, 0.35);
    EXPECT_DOUBLE_EQ(sheet->limits().maxFraction, 0.92);
    // The list scrolls inside the sheet.
    QCoreApplication::processEvents();
    // A positive maximum means the tiles are taller than the list's viewport, so the list scrolls
    // rather than the sheet; the processed events lay it out first.
    EXPECT_GT(content->list()->verticalScrollBar()->maximum(), 0);
    sheet->dismiss();
}

TEST_F(FillingSelectorShowTest, OwnedTilesIgnoreClicksAndTheSheetStays)
{
    open({F::beefPatty, F::lettuce});
    FillingTile *beef = content->tile(F::beefPatty);
    QTest::mouseClick(beef, Qt::LeftButton, {}, beef->rect().center());
    // Neither a mouse click nor Space on an owned tile gives an answer, and the tile takes no
    // focus.
    QTest::keyClick(beef, Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_FALSE(answer.isFinished());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(beef->focusPolicy(), Qt::NoFocus);

    FillingTile *tomato = content->tile(F::tomato);
    QTest::mouseClick(tomato, Qt::LeftButton, {}, tomato->rect().center());
    ASSERT_TRUE(waitUntil([&] { return answer.isFinished(); }));
    // The chosen tile gives exactly one result, and the sheet hides.
    ASSERT_EQ(answer.resultCount(), 1);
    EXPECT_EQ(answer.result(), std::optional<FillingType>(F::tomato));
    EXPECT_FALSE(sheet->isVisible());
}

struct DismissCase
{
    const char *name;
    // host is passed by reference so the HostGoes case can destroy it through the fixture's own
    // pointer.
    std::function<void(std::unique_ptr<QWidget> &host, BottomSheet *sheet, FillingSelectorSheet *content)> close;
};

class FillingSelectorDismiss : public FillingSelectorShowTest, public ::testing::WithParamInterface<DismissCase>
{
};

TEST_P(FillingSelectorDismiss, ResolvesWithNothing)
{
    open({F::egg});
    GetParam().close(host, sheet, content);
    ASSERT_TRUE(waitUntil([&] { return answer.isFinished(); }));
    ASSERT_EQ(answer.resultCount(), 1);
    // Each way resolves with a single empty optional rather than a filling.
    EXPECT_EQ(answer.result(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FillingSelectorDismiss,
    ::testing::Values(DismissCase{"Later",
                                  [](std::unique_ptr<QWidget> &, BottomSheet *, FillingSelectorSheet *content) {
                                      auto *later = content->findChild<QPushButton *>(QStringLiteral("laterButton"));
                                      ASSERT_NE(later, nullptr);
                                      EXPECT_EQ(later->text(), QStringLiteral("下次再说"));
                                      QTest::mouseClick(later, Qt::LeftButton);
                                  }},
                      DismissCase{"Escape",
                                  [](std::unique_ptr<QWidget> &, BottomSheet *sheet, FillingSelectorSheet *) {
                                      QTest::keyClick(sheet, Qt::Key_Escape);
                                  }},
                      DismissCase{
                          "HostGoes",
                          [](std::unique_ptr<QWidget> &host, BottomSheet *, FillingSelectorSheet *) { host.reset(); }}),
    ParamName());

// An earned layer is the learner's to claim: a stray click on the dimmed
// backdrop (say on the rail beside the sheet) answers nothing and closes nothing.
TEST_F(FillingSelectorShowTest, ABackdropClickDecidesNothing)
{
    open({F::egg});
    EXPECT_TRUE(sheet->holdsScrimTaps());
    // Both points lie near the top of the host, which the test treats as the dimmed backdrop
    // around the sheet.
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(350, 40));
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(10, 10));
    // The predicate never holds, so this only waits out 100 ms to let any delayed close run before
    // the checks.
    waitUntil([] { return false; }, 100);
    EXPECT_FALSE(answer.isFinished());
    EXPECT_TRUE(sheet->isVisible());
    // Escape still closes afterwards, so the backdrop clicks left the sheet working.
    QTest::keyClick(sheet, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return answer.isFinished(); }));
    EXPECT_EQ(answer.result(), std::nullopt);
}

TEST_F(FillingSelectorShowTest, EverythingOwnedStillClosesWithNothingByLater)
{
    open(allFillings());
    // The Later button remains even when the list is replaced, so a sheet with nothing to choose
    // can still be closed.
    QTest::mouseClick(content->findChild<QPushButton *>(QStringLiteral("laterButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return answer.isFinished(); }));
    EXPECT_EQ(answer.result(), std::nullopt);
}
