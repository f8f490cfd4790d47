/*
 * Tests BottomSheet, a layer over a host widget that shows its content in a surface anchored to
 * the host's bottom edge. The surface's height is a fraction of the host's. The tests check that
 * the fraction is clamped to 40 %–95 % unless own limits are given, and that dragging the handle
 * changes it within those limits. They check that the sheet follows the host's size, and that a
 * scrim click, Escape or a long downward pull on a fitted sheet dismisses it. Fitted sheets take
 * their content's height plus the handle, up to a ceiling, and a last test checks that the scrim
 * dims the page in both themes.
 */
#include "support/ParamName.h"
#include "support/ui/ScopedAppTheme.h"
#include "theme/AppTheme.h"
#include "widgets/BottomSheet.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// asked is the fraction passed in; shown is the fraction the sheet must end up with.
struct ClampCase
{
    const char *name;
    double asked;
    double shown;
    // Lets gtest print a failing case by its asked fraction.
    friend void PrintTo(const ClampCase &c, std::ostream *os) { *os << "asked " << c.asked; }
};

class BottomSheetClamp : public ::testing::TestWithParam<ClampCase>
{
};

class BottomSheetTest : public ::testing::Test
{
protected:
    // A 600 by 1000 host makes fractions easy to read as heights: 0.7 is 700 px.
    BottomSheetTest()
    {
        host.resize(600, 1000);
        host.show();
    }

    // Drags the handle by `dy` pixels (negative is up), in two moves.
    static void drag(BottomSheet *sheet, int dy)
    {
        QWidget *handle = sheet->dragHandle();
        // Events go straight to the handle, with local positions measured from its centre.
        const QPoint start = handle->rect().center();
        // The pointer's screen position is fixed when the drag starts; the handle moves under it.
        const QPoint origin = handle->mapToGlobal(start);
        auto send = [handle, start, origin](QEvent::Type type, QPoint at, Qt::MouseButton button,
                                            Qt::MouseButtons buttons) {
            QMouseEvent event(type, QPointF(at), QPointF(origin + (at - start)), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(handle, &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        // The drag moves halfway first and then the full distance, so the sheet sees a move in
        // between.
        send(QEvent::MouseMove, start + QPoint(0, dy / 2), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, start + QPoint(0, dy), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, start + QPoint(0, dy), Qt::LeftButton, Qt::NoButton);
    }

    QWidget host;
};

} // namespace

// For example, 0.1 and -1.0 rise to 0.4, giving 400 px, and 1.2 drops to 0.95, giving 950 px. In
// every case the surface's bottom row is the host's last row, 999.
TEST_P(BottomSheetClamp, InitialFractionIsKeptBetweenFortyAndNinetyFivePercent)
{
    QWidget host;
    host.resize(600, 1000);
    // Built on the stack without open() or show(), so the constructor alone must set the surface's
    // geometry.
    BottomSheet sheet(&host, new QLabel(QStringLiteral("内容")), GetParam().asked);
    EXPECT_DOUBLE_EQ(sheet.fraction(), GetParam().shown);
    EXPECT_EQ(sheet.surface()->height(), qRound(1000 * GetParam().shown));
    EXPECT_EQ(sheet.surface()->geometry().bottom(), 999);
}

INSTANTIATE_TEST_SUITE_P(Fractions, BottomSheetClamp,
                         ::testing::Values(ClampCase{"BelowTheFloor", 0.1, 0.4}, ClampCase{"AtTheFloor", 0.4, 0.4},
                                           ClampCase{"Between", 0.7, 0.7}, ClampCase{"ThreeQuarters", 0.75, 0.75},
                                           ClampCase{"AtTheCeiling", 0.95, 0.95},
                                           ClampCase{"AboveTheCeiling", 1.2, 0.95}, ClampCase{"Negative", -1.0, 0.4}),
                         ParamName());

TEST_F(BottomSheetTest, DraggingTheHandleResizesWithinLimits)
{
    BottomSheet *sheet = BottomSheet::open(&host, new QLabel(QStringLiteral("单词卡")), 0.7);
    QSignalSpy changes(sheet, &BottomSheet::fractionChanged);
    // On a 1000 px host, 100 px up adds 0.1, so 0.7 becomes 0.8 and the surface 800 px. Another
    // 600 px up would give 1.4 and stops at 0.95. Then 900 px down would give 0.05 and stops at
    // 0.4.
    drag(sheet, -100);
    EXPECT_NEAR(sheet->fraction(), 0.8, 1e-9);
    EXPECT_EQ(sheet->surface()->height(), 800);
    drag(sheet, -600);
    EXPECT_DOUBLE_EQ(sheet->fraction(), 0.95);
    drag(sheet, 900);
    EXPECT_DOUBLE_EQ(sheet->fraction(), 0.4);
    EXPECT_EQ(sheet->surface()->height(), 400);
    // The fraction changes on each of the three drags, and each drag has two moves, so more than
    // three signals are allowed.
    EXPECT_GE(changes.count(), 3);
    sheet->dismiss();
}

TEST_F(BottomSheetTest, CoversTheHostAndFollowsItsSize)
{
    BottomSheet *sheet = BottomSheet::open(&host, new QLabel(QStringLiteral("内容")), 0.5);
    EXPECT_EQ(sheet->geometry(), host.rect());
    // The fraction stays 0.5, so on an 800 px host the surface becomes 400 px.
    host.resize(500, 800);
    EXPECT_EQ(sheet->geometry(), host.rect());
    EXPECT_EQ(sheet->surface()->height(), 400);
    // The content is reparented into the surface.
    EXPECT_EQ(sheet->content()->parentWidget(), sheet->surface());
    sheet->dismiss();
}

TEST_F(BottomSheetTest, TappingTheScrimDismissesAndDeletesTheSheet)
{
    QPointer<BottomSheet> sheet = BottomSheet::open(&host, new QLabel(QStringLiteral("内容")), 0.5);
    QSignalSpy dismissed(sheet.data(), &BottomSheet::dismissed);
    // Inside the sheet: nothing happens.
    QTest::mouseClick(sheet.data(), Qt::LeftButton, {}, QPoint(300, 900));
    EXPECT_EQ(dismissed.count(), 0);
    // y = 100 lies above the half-height surface, on the scrim.
    QTest::mouseClick(sheet.data(), Qt::LeftButton, {}, QPoint(300, 100));
    EXPECT_EQ(dismissed.count(), 1);
    // dismissed is emitted at once, but the deletion waits for the posted DeferredDelete.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());
}

TEST_F(BottomSheetTest, EscapeDismisses)
{
    // A stack sheet shown by hand: Escape hides it and emits dismissed, and the object stays
    // around so isVisible can still be read.
    BottomSheet sheet(&host, new QLabel(QStringLiteral("内容")), 0.5);
    sheet.show();
    QSignalSpy dismissed(&sheet, &BottomSheet::dismissed);
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_FALSE(sheet.isVisible());
}

TEST_F(BottomSheetTest, OwnLimitsReplaceTheDefaultRange)
{
    // The limits {0.35, 0.92} replace the default 0.4–0.95 for this sheet only.
    BottomSheet *sheet = BottomSheet::open(&host, new QLabel(QStringLiteral("配料")), 0.72, {0.35, 0.92});
    EXPECT_DOUBLE_EQ(sheet->fraction(), 0.72);
    EXPECT_EQ(sheet->surface()->height(), 720);
    drag(sheet, -600);
    EXPECT_DOUBLE_EQ(sheet->fraction(), 0.92);
    drag(sheet, 900);
    EXPECT_DOUBLE_EQ(sheet->fraction(), 0.35);
    EXPECT_EQ(sheet->surface()->height(), 350);
    sheet->dismiss();

    // Other sheets keep 40 % to 95 %.
    BottomSheet *plain = BottomSheet::open(&host, new QLabel(QStringLiteral("内容")), 0.72);
    drag(plain, 900);
    EXPECT_DOUBLE_EQ(plain->fraction(), 0.4);
    plain->dismiss();
}

TEST_F(BottomSheetTest, FittedSheetTakesItsContentsHeightUpToItsCeiling)
{
    auto *content = new QWidget;
    content->setFixedHeight(300);
    // The third argument is the ceiling, and the height is the content's 300 plus the handle.
    BottomSheet *sheet = BottomSheet::openFitted(&host, content, 0.85);
    EXPECT_TRUE(sheet->isFitted());
    const int handle = sheet->dragHandle()->height();
    EXPECT_EQ(sheet->surface()->height(), 300 + handle);
    EXPECT_EQ(sheet->surface()->geometry().bottom(), 999);

    // The content grows: the sheet follows, but never past 85 % of the host.
    content->setFixedHeight(500);
    // The content's new height reaches the sheet through posted events, so flush them before
    // measuring.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(sheet->surface()->height(), 500 + handle);
    content->setMinimumHeight(0);
    content->setMaximumHeight(QWIDGETSIZE_MAX);
    content->setFixedHeight(2000);
    QCoreApplication::sendPostedEvents();
    // 2000 plus the handle exceeds 0.85 of 1000, so the surface stops at 850; on an 800 px host
    // the ceiling drops to 680.
    EXPECT_EQ(sheet->surface()->height(), 850);
    host.resize(600, 800);
    EXPECT_EQ(sheet->surface()->height(), 680);
    sheet->dismiss();
}

TEST_F(BottomSheetTest, FittedSheetGoesWhenItsHandleIsDraggedFarDown)
{
    auto *content = new QWidget;
    content->setFixedHeight(376);
    QPointer<BottomSheet> sheet = BottomSheet::openFitted(&host, content, 0.85);
    QSignalSpy dismissed(sheet.data(), &BottomSheet::dismissed);
    const QRect placed = sheet->surface()->geometry();
    // A short pull springs back; up does nothing.
    drag(sheet, 60);
    EXPECT_EQ(sheet->surface()->geometry(), placed);
    drag(sheet, -200);
    EXPECT_EQ(sheet->surface()->geometry(), placed);
    EXPECT_EQ(dismissed.count(), 0);
    // A 200 px pull down is far enough to dismiss the sheet, which is then deleted once the
    // deferred deletion is sent.
    drag(sheet, 200);
    EXPECT_EQ(dismissed.count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());
}

// The page under a sheet recedes in either theme: in the dark one its light
// text loses at least half its lightness, as a light page's white does in
// the light one under the usual scrim.
TEST_F(BottomSheetTest, TheScrimDimsThePageInBothThemes)
{
    // Restores the application's theme after the loop changes it.
    const ScopedAppTheme look;
    struct Case
    {
        Brightness brightness;
        double mostLeft;
    };
    // mostLeft is the largest share of the original value that the dimmed pixel may keep: 0.7 in
    // the light theme, 0.5 in the dark one.
    for (const Case c : {Case{Brightness::Light, 0.7}, Case{Brightness::Dark, 0.5}}) {
        SCOPED_TRACE(c.brightness == Brightness::Dark ? "dark" : "light");
        AppTheme::apply(*qApp, c.brightness, QStringLiteral("system"));
        const QColor ink = AppTheme::schemeFor(&host).onSurface;
        const QColor page = AppTheme::schemeFor(&host).surface;
        // The lighter of the scheme's text and page colours fills the host, so the dimming is
        // measured on the brightest colour a page shows.
        const QColor lighter = ink.lightness() > page.lightness() ? ink : page;
        host.setAutoFillBackground(true);
        QPalette palette = host.palette();
        palette.setColor(QPalette::Window, lighter);
        host.setPalette(palette);
        BottomSheet *sheet = BottomSheet::open(&host, new QLabel(QStringLiteral("内容")), 0.4);
        QCoreApplication::processEvents();
        // Host point (11, 11) is near the top, over the scrim and clear of the 40 % surface at the
        // bottom.
        const QColor dimmed = host.grab(QRect(10, 10, 4, 4)).toImage().pixelColor(1, 1);
        EXPECT_LE(dimmed.valueF(), c.mostLeft * lighter.valueF())
            << dimmed.name().toStdString() << " from " << lighter.name().toStdString();
        sheet->dismiss();
        QCoreApplication::processEvents();
    }
}
