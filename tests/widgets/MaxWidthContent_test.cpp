/*
 * Checks that MaxWidthContent centres its child in a box at most 880 wide, with the padding
 * applied inside that box, and that its size hints include the padding.
 */
#include "widgets/MaxWidthContent.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

struct WidthCase
{
    int hostWidth;
    QRect expected;
    friend void PrintTo(const WidthCase &c, std::ostream *os) { *os << "host width " << c.hostWidth; }
};

class MaxWidthContentTest : public ::testing::TestWithParam<WidthCase>
{
};

} // namespace

TEST_P(MaxWidthContentTest, CentresAtMost880WideWithPaddingInside)
{
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *child = new QWidget;
    child->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(new MaxWidthContent(child, QMargins(16, 8, 16, 8)));
    host.resize(GetParam().hostWidth, 400);
    host.show();
    EXPECT_EQ(child->geometry(), GetParam().expected);
}

// For example, with host width 1200 the box starts (1200-880)/2 = 160 from the left. Adding 16 of
// padding gives x 176, and the width is 880-32 = 848; the height is 400-16 = 384. At 600 the box
// takes the full width, so the child is 600-32 = 568 wide.
INSTANTIATE_TEST_SUITE_P(
    Widths, MaxWidthContentTest,
    ::testing::Values(WidthCase{1200, QRect(176, 8, 848, 384)}, WidthCase{880, QRect(16, 8, 848, 384)},
                      WidthCase{600, QRect(16, 8, 568, 384)}, WidthCase{1000, QRect(76, 8, 848, 384)}),
    [](const ::testing::TestParamInfo<WidthCase> &info) { return "Host" + std::to_string(info.param.hostWidth); });

TEST(MaxWidthContent, SizeHintAddsPaddingAndPaddingCanChange)
{
    auto *child = new QWidget;
    child->setMinimumSize(100, 50);
    MaxWidthContent content(child, QMargins(10, 20, 30, 40));
    // The hint is 100+10+30 = 140 wide and 50+20+40 = 110 high.
    EXPECT_EQ(content.minimumSizeHint(), QSize(140, 110));
    content.setPadding(QMargins(0, 0, 0, 0));
    content.resize(2000, 300);
    content.show();
    // With no padding, a box 2000 wide is capped at 880 and centred at (2000-880)/2 = 560.
    EXPECT_EQ(child->geometry(), QRect(560, 0, 880, 300));
    EXPECT_EQ(content.padding(), QMargins(0, 0, 0, 0));
}
