/*
 * Checks the schemes built from a seed colour: ColorScheme::fromSeed against reference hex values
 * for a pure blue seed in light and dark, then the app's own schemes from AppTheme for their
 * primary palette, the order of the surface containers, and the contrast of content colours on the
 * colours they sit on. The contrast helper follows the WCAG ratio, working from the Y of XYZ.
 */
#include "theme/AppTheme.h"
#include "theme/ColorMath.h"
#include "theme/ColorScheme.h"

#include <gtest/gtest.h>

#include <cmath>

using ColorMath::Hct;

namespace {

std::string hexOf(const QColor &c)
{
    // HexRgb drops alpha and gives lowercase "#rrggbb", the form of the expected strings.
    return c.name(QColor::HexRgb).toStdString();
}

// WCAG contrast ratio, from relative luminance.
double contrast(const QColor &a, const QColor &b)
{
    const double ya = ColorMath::xyzFromArgb(a.rgb())[1];
    const double yb = ColorMath::xyzFromArgb(b.rgb())[1];
    // Y here runs 0..100, so the WCAG offset of 0.05 becomes 5: white on black gives (100 + 5) /
    // (0 + 5) = 21.
    return (qMax(ya, yb) + 5.0) / (qMin(ya, yb) + 5.0);
}

} // namespace

// Published reference values of the tonal-spot scheme for the seed 0xFF0000FF.
TEST(ColorScheme, BlueSeedMatchesReferenceLight)
{
    const ColorScheme s = ColorScheme::fromSeed(0xFF0000FF, Brightness::Light);
    EXPECT_EQ(hexOf(s.primary), "#555992");
    EXPECT_EQ(hexOf(s.primaryContainer), "#e0e0ff");
    EXPECT_EQ(hexOf(s.tertiaryContainer), "#ffd8ee");
    EXPECT_EQ(hexOf(s.surface), "#fbf8ff");
    EXPECT_EQ(hexOf(s.onSurface), "#1b1b21");
    EXPECT_EQ(hexOf(s.error), "#ba1a1a");
    EXPECT_EQ(hexOf(s.onPrimary), "#ffffff");
}

TEST(ColorScheme, BlueSeedMatchesReferenceDark)
{
    const ColorScheme s = ColorScheme::fromSeed(0xFF0000FF, Brightness::Dark);
    EXPECT_EQ(hexOf(s.primary), "#bec2ff");
    EXPECT_EQ(hexOf(s.primaryContainer), "#3e4278");
    EXPECT_EQ(hexOf(s.surface), "#131318");
    EXPECT_EQ(hexOf(s.onSurface), "#e4e1e9");
    EXPECT_EQ(hexOf(s.error), "#ffb4ab");
}

TEST(ColorScheme, BrandPrimaryIsToneFortyOfTheSeedPalette)
{
    const Hct seed = Hct::fromArgb(AppTheme::seedColor);
    // The expected primary palette keeps the seed's hue but fixes chroma at 36, whatever the
    // seed's own chroma.
    const TonalPalette primary(seed.hue, 36.0);
    const ColorScheme &light = AppTheme::scheme(Brightness::Light);
    const ColorScheme &dark = AppTheme::scheme(Brightness::Dark);
    EXPECT_EQ(hexOf(light.primary), hexOf(QColor(primary.tone(40))));
    EXPECT_EQ(hexOf(dark.primary), hexOf(QColor(primary.tone(80))));

    // Reading the light primary back checks that tone 40 of the palette really lands at that tone,
    // chroma and hue, within 8-bit rounding.
    const Hct lightPrimary = Hct::fromArgb(light.primary.rgb());
    EXPECT_NEAR(lightPrimary.tone, 40.0, 0.6);
    EXPECT_NEAR(lightPrimary.chroma, 36.0, 1.0);
    EXPECT_NEAR(std::remainder(lightPrimary.hue - seed.hue, 360.0), 0.0, 1.5);
    EXPECT_EQ(light.surfaceTint, light.primary);
    EXPECT_EQ(dark.surfaceTint, dark.primary);
    // fromRgba keeps the seed's alpha, so the scheme must store the seed as given.
    EXPECT_EQ(light.seed, QColor::fromRgba(AppTheme::seedColor));
}

TEST(ColorScheme, SurfaceContainersStepAwayFromTheBackground)
{
    const ColorScheme &light = AppTheme::scheme(Brightness::Light);
    const QColor lightSteps[] = {light.surfaceContainerLowest, light.surfaceContainerLow, light.surfaceContainer,
                                 light.surfaceContainerHigh, light.surfaceContainerHighest};
    // In light the containers grow strictly darker from lowest to highest; in dark, below,
    // strictly lighter.
    for (size_t i = 1; i < std::size(lightSteps); ++i)
        EXPECT_LT(ColorMath::lstarFromArgb(lightSteps[i].rgb()), ColorMath::lstarFromArgb(lightSteps[i - 1].rgb()));

    const ColorScheme &dark = AppTheme::scheme(Brightness::Dark);
    const QColor darkSteps[] = {dark.surfaceContainerLowest, dark.surfaceContainerLow, dark.surfaceContainer,
                                dark.surfaceContainerHigh, dark.surfaceContainerHighest};
    for (size_t i = 1; i < std::size(darkSteps); ++i)
        EXPECT_GT(ColorMath::lstarFromArgb(darkSteps[i].rgb()), ColorMath::lstarFromArgb(darkSteps[i - 1].rgb()));
}

TEST(ColorScheme, ContentColoursAreReadableOnTheirContainers)
{
    for (Brightness b : {Brightness::Light, Brightness::Dark}) {
        const ColorScheme &s = AppTheme::scheme(b);
        const std::pair<QColor, QColor> pairs[] = {
            {s.onPrimary, s.primary},
            {s.onPrimaryContainer, s.primaryContainer},
            {s.onSecondaryContainer, s.secondaryContainer},
            {s.onTertiaryContainer, s.tertiaryContainer},
            {s.onError, s.error},
            {s.onSurface, s.surface},
            {s.onSurface, s.surfaceContainerHighest},
            {s.onSurfaceVariant, s.surfaceContainerHighest},
            {s.onInverseSurface, s.inverseSurface},
            {s.primary, s.surface},
        };
        // 4.5 : 1 is the WCAG level for body text; the outline, which is not text, needs only 3 :
        // 1.
        for (const auto &[fg, bg] : pairs)
            EXPECT_GE(contrast(fg, bg), 4.5) << hexOf(fg) << " on " << hexOf(bg);
        EXPECT_GE(contrast(s.outline, s.surface), 3.0);
    }
}
