/*
 * Tests small display widgets: TagChip colours, click gating and sizing; Badge colours and sizes;
 * and FilterChipBar's see-through background and arrow scrolling. The colour tests run once per
 * theme brightness, take the expected colours from AppTheme and AppColors, and compare them with
 * both the widget's reported colours and its grabbed pixels. The FilterChipBar tests place the bar
 * in a real, shown window, because arrow visibility and scroll range exist only after layout.
 */
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/Badge.h"
#include "widgets/FilterChipBar.h"
#include "widgets/SideScrollArrows.h"
#include "widgets/TagChip.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// One fixed brand colour for every chip, so the expected tag colours vary only with the theme.
const QColor kBrand = QColor::fromRgba(0xFF6366F1);

// Parameterised on Brightness; scheme() and palette() give the colours of the theme under test.
class ChipsTest : public ::testing::TestWithParam<Brightness>
{
protected:
    const ColorScheme &scheme() const { return AppTheme::scheme(GetParam()); }
    QPalette palette() const { return AppTheme::palette(scheme()); }
};

} // namespace

TEST_P(ChipsTest, TagChipPaintsTheTagColoursOfItsTheme)
{
    TagChip chip(QStringLiteral("n."), kBrand);
    chip.setPalette(palette());
    // The chip's colours must match what AppColors::tag gives for the same scheme and brand once
    // the theme's palette is set.
    const TagColors expected = AppColors::tag(scheme(), kBrand);
    EXPECT_EQ(chip.colors().background, expected.background);
    EXPECT_EQ(chip.colors().text, expected.text);
    chip.resize(chip.sizeHint());
    const QImage shown = chip.grab().toImage();
    // Three pixels in from the left at mid-height lies on the chip's fill, so that pixel must be
    // the background colour.
    EXPECT_EQ(shown.pixelColor(3, chip.height() / 2), expected.background);
}

TEST_P(ChipsTest, BadgeDefaultsToErrorColours)
{
    Badge badge(QStringLiteral("12"));
    badge.setPalette(palette());
    EXPECT_EQ(badge.background(), scheme().error);
    EXPECT_EQ(badge.foreground(), scheme().onError);
    badge.setColors(kBrand, Qt::white);
    EXPECT_EQ(badge.background(), kBrand);
    // resetColors drops the override and returns to the theme's error colours.
    badge.resetColors();
    EXPECT_EQ(badge.background(), scheme().error);
}

INSTANTIATE_TEST_SUITE_P(Themes, ChipsTest, ::testing::Values(Brightness::Light, Brightness::Dark),
                         [](const auto &info) { return info.param == Brightness::Dark ? "Dark" : "Light"; });

TEST(TagChip, EmitsClickedOnlyWhenClickable)
{
    TagChip chip(QStringLiteral("同音词"), kBrand);
    chip.resize(chip.sizeHint());
    chip.show();
    QSignalSpy clicked(&chip, &TagChip::clicked);
    QTest::mouseClick(&chip, Qt::LeftButton);
    // A chip starts out not clickable, so the first click emits nothing.
    EXPECT_EQ(clicked.count(), 0);
    chip.setClickable(true);
    QTest::mouseClick(&chip, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

TEST(TagChip, GrowsWithItsTextAndIcon)
{
    TagChip chip(QStringLiteral("a"), kBrand);
    const int narrow = chip.sizeHint().width();
    chip.setText(QStringLiteral("a much longer tag"));
    const int wide = chip.sizeHint().width();
    EXPECT_GT(wide, narrow);
    chip.setIconName(QStringLiteral("hearing"));
    // An icon adds width on top of the text.
    EXPECT_GT(chip.sizeHint().width(), wide);
}

TEST(Badge, EmptyBadgeIsADot)
{
    Badge dot;
    // With no text the badge is a fixed 6×6 dot; a single character gives a square, and longer
    // text may only make it wider.
    EXPECT_EQ(dot.sizeHint(), QSize(6, 6));
    Badge count(QStringLiteral("5"));
    EXPECT_EQ(count.sizeHint().width(), count.sizeHint().height());
    Badge word(QStringLiteral("名词"));
    EXPECT_GE(word.sizeHint().width(), count.sizeHint().width());
}

namespace {
// A card that paints its own fill, as cards do, over the window colour.
class TintedCard : public QWidget
{
public:
    // Static so the test compares pixels against the very colour the card paints.
    static inline const QColor tint{0xFF, 0xE0, 0xB0};

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), tint); }
};
} // namespace

TEST(FilterChipBar, ShowsWhatItLiesOnBesideItsChips)
{
    // On a card the space beside the chips must be the card, not a band of
    // the window colour.
    TintedCard card;
    auto *column = new QVBoxLayout(&card);
    column->setContentsMargins(0, 0, 0, 0);
    auto *bar = new FilterChipBar(&card);
    bar->setEntries({{QStringLiteral("a"), QStringLiteral("建议")}});
    column->addWidget(bar);
    // The card is exactly as tall as the bar, so the mid-height row sampled below runs through the
    // bar.
    card.resize(400, bar->sizeHint().height());
    card.show();
    const QImage shown = card.grab().toImage();
    // x = 390 in a 400-pixel card lies well past the single short chip, where the bar must let the
    // card's tint show through.
    EXPECT_EQ(shown.pixelColor(390, shown.height() / 2), TintedCard::tint);
}

// A row too long for its width shows arrows at its ends, never a scroll bar;
// each arrow shows only while there is more that way.
TEST(FilterChipBar, ScrollsAnOverlongRowWithArrowsInsteadOfABar)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *bar = new FilterChipBar(&window);
    QList<FilterChipBar::Entry> entries;
    // Twelve chips are far wider than a 360-pixel window, so the row overflows.
    for (int i = 0; i < 12; ++i)
        entries.append({QString::number(i), QStringLiteral("代替 \"choice %1\"").arg(i)});
    bar->setEntries(entries);
    column->addWidget(bar);
    window.resize(360, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QScrollBar *scroll = bar->horizontalScrollBar();
    // The row can scroll, yet its scroll bar stays hidden.
    ASSERT_GT(scroll->maximum(), 0);
    EXPECT_FALSE(scroll->isVisible());
    QAbstractButton *back = bar->arrows()->backArrow();
    QAbstractButton *forward = bar->arrows()->forwardArrow();
    EXPECT_FALSE(back->isVisible());
    EXPECT_TRUE(forward->isVisible());
    // The forward arrow must lie within the bar, not beyond its right edge.
    EXPECT_LE(forward->geometry().right(), bar->width());

    QTest::mouseClick(forward, Qt::LeftButton);
    // One click moves the row forward, which also brings out the back arrow.
    EXPECT_TRUE(QTest::qWaitFor([&] { return scroll->value() > 0 && back->isVisible(); }));
    // At most 20 steps, stopping at the end, so a wrong step size makes the test fail instead of
    // looping.
    for (int i = 0; i < 20 && scroll->value() < scroll->maximum(); ++i) {
        bar->arrows()->step(1);
        // Each step glides; the next one starts from where this one ends.
        EXPECT_TRUE(QTest::qWaitFor([&] { return bar->arrows()->findChildren<QPropertyAnimation *>().isEmpty(); }));
    }
    // The forward arrow hides only once the row is at its very end.
    EXPECT_EQ(scroll->value(), scroll->maximum());
    EXPECT_FALSE(forward->isVisible());

    // Going back through the chips by keyboard brings each one into view.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Focus starts on the last chip; each Backtab moves one chip back, so after size − 1 presses
    // the first chip has focus and the row must have scrolled all the way back.
    bar->chips().last()->setFocus(Qt::TabFocusReason);
    for (qsizetype i = 1; i < bar->chips().size(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_TRUE(bar->chips().first()->hasFocus());
    EXPECT_EQ(scroll->value(), 0);
    EXPECT_FALSE(back->isVisible());
}

TEST(FilterChipBar, ARowThatFitsHasNoArrows)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *bar = new FilterChipBar(&window);
    bar->setEntries({{QStringLiteral("a"), QStringLiteral("全部")}, {QStringLiteral("b"), QStringLiteral("议论文")}});
    column->addWidget(bar);
    window.resize(500, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(bar->arrows()->backArrow()->isVisible());
    EXPECT_FALSE(bar->arrows()->forwardArrow()->isVisible());
    // With no overflow the bar takes exactly its preferred height.
    EXPECT_EQ(bar->height(), bar->sizeHint().height());
}
