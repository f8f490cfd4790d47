#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/FillColors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QColor kWhite(255, 255, 255);

double shownContrast(const QColor &ink, const QColor &fill)
{
    return AppColors::contrast(AppColors::composite(ink, ink.alphaF(), fill), fill);
}

} // namespace

// A fill under text is deepened just far enough for the text, in both
// directions, and a fill that reads already stays as it is.
TEST(FillColors, BehindReachesTheContrastAskedForAndNoFurther)
{
    struct Case
    {
        QColor fill;
        QColor ink;
        double ratio;
    };
    const Case cases[] = {
        {AccentColors::indigo, kWhite, 4.5}, // white on the brand: 4.47 : 1
        {AccentColors::periwinkle, kWhite, 4.5},
        {AccentColors::green, kWhite, 4.5}, // a letter badge
        {AccentColors::green, kWhite, 3.0}, // large text asks less
        {QColor(0x1E88E5), AppColors::withOpacity(kWhite, 0.85), 4.5}, // see-through white
        {QColor(0x3B3B5C), QColor(0x202020), 4.5}, // dark ink on a dim fill: lighter
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ink.name(QColor::HexArgb).toStdString() + " on " + c.fill.name().toStdString());
        ASSERT_LT(shownContrast(c.ink, c.fill), c.ratio);
        const QColor fill = FillColors::behind(c.fill, c.ink, c.ratio);
        EXPECT_GE(shownContrast(c.ink, fill), c.ratio);
        EXPECT_LT(shownContrast(c.ink, fill), c.ratio + 0.3);
    }
    EXPECT_EQ(FillColors::behind(QColor(0x312E81), kWhite), QColor(0x312E81));
    // A see-through ink needs a deeper fill than the opaque one.
    EXPECT_LT(FillColors::behind(QColor(0x1E88E5), AppColors::withOpacity(kWhite, 0.85)).value(),
              FillColors::behind(QColor(0x1E88E5), kWhite).value());
}

// Filled buttons and chips in the brand colour carry white text that reads
// 4.5 : 1, and the fill stays the brand to the eye.
TEST(FillColors, TheBrandFillCarriesWhiteTextAndStaysTheBrand)
{
    const QColor fill = FillColors::brand();
    EXPECT_LT(AppColors::contrast(FillColors::onBrand(), AppTheme::brand()), 4.5);
    EXPECT_GE(AppColors::contrast(FillColors::onBrand(), fill), 4.5);
    EXPECT_NEAR(fill.hueF(), AppTheme::brand().hueF(), 0.02);
    EXPECT_LE(std::abs(fill.value() - AppTheme::brand().value()), 8);
}

// Every header band keeps its white texts readable end to end, in both themes
// and both account states, and the reminder's amber reads on it too.
TEST(FillColors, HeaderBandsCarryTheirTexts)
{
    for (const double opacity : {1.0, 0.92, 0.86}) {
        const FillColors::Gradient banner = FillColors::banner(opacity);
        for (const QColor &end : {banner.from, banner.to})
            EXPECT_GE(shownContrast(AppColors::withOpacity(kWhite, opacity), end), 4.5) << opacity;
    }
    const FillColors::Gradient banner = FillColors::banner();
    for (const QColor &end : {banner.from, banner.to}) {
        const QColor chip = AppColors::composite(FillColors::bannerChip(), FillColors::bannerChip().alphaF(), end);
        EXPECT_GE(AppColors::contrast(kWhite, chip), 4.5);
    }
    for (const bool signedIn : {false, true}) {
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(std::string(signedIn ? "signed in" : "signed out") + (dark ? ", dark" : ", light"));
            const FillColors::Gradient header = FillColors::profileHeader(signedIn, dark, 0.85);
            for (const QColor &end : {header.from, header.to}) {
                EXPECT_GE(shownContrast(AppColors::withOpacity(kWhite, 0.85), end), 4.5);
                EXPECT_GE(AppColors::contrast(FillColors::profileReminder(signedIn, 0.85), end), 4.5);
            }
        }
    }
}
