/*
 * Tests the application icon. AppIcon::sizes must list exactly the usual desktop sizes, and the
 * QIcon must carry each of them. Each size is checked as a rounded square with transparent corners
 * and an opaque middle and top edge. install() must set the icon on the application so that new
 * windows take it.
 */
#include "widgets/AppIcon.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Order matters here, because sizes() is compared to this list with ==.
const QList<int> kDesktopSizes{16, 24, 32, 48, 64, 128, 256};

} // namespace

TEST(AppIcon, ShipsEverySizeADesktopAsksFor)
{
    EXPECT_EQ(AppIcon::sizes(), kDesktopSizes);
    const QIcon icon = AppIcon::icon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> available = icon.availableSizes();
    for (int size : kDesktopSizes)
        EXPECT_TRUE(available.contains(QSize(size, size))) << "missing size " << size;
}

class AppIconSizeTest : public ::testing::TestWithParam<int>
{
};

// Each size is its own drawing, not a scaled copy of another: a rounded
// square of the logo with clear corners and an opaque middle.
TEST_P(AppIconSizeTest, IsTheLogoAsARoundedSquare)
{
    const int size = GetParam();
    const QImage image = AppIcon::icon().pixmap(QSize(size, size)).toImage();
    ASSERT_EQ(image.size(), QSize(size, size));
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(size - 1, size - 1).alpha(), 0);
    // The centre and the middle of the top edge are opaque, so the rounding only clears the
    // corners.
    EXPECT_EQ(image.pixelColor(size / 2, size / 2).alpha(), 255);
    EXPECT_EQ(image.pixelColor(size / 2, 0).alpha(), 255);
}

INSTANTIATE_TEST_SUITE_P(Sizes, AppIconSizeTest, ::testing::ValuesIn(kDesktopSizes),
                         [](const auto &info) { return "Px" + std::to_string(info.param); });

TEST(AppIcon, InstallGivesEveryWindowTheIcon)
{
    // Saved and restored so the installed icon does not leak into later tests.
    const QIcon before = QApplication::windowIcon();
    AppIcon::install();
    QWidget window;
    EXPECT_EQ(QApplication::windowIcon().availableSizes().size(), kDesktopSizes.size());
    // Equal cache keys mean the window uses the very icon installed on the application.
    EXPECT_EQ(window.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    QApplication::setWindowIcon(before);
}
