/*
 * Checks the colour conversions behind the theme: L* against luminance, CAM16 of white, HCT round
 * trips from sRGB and back, how solving clamps an unreachable chroma to the gamut, and
 * TonalPalette tones against reference colours. Colours are compared as hex text, so a failure
 * prints a readable six-digit value and alpha plays no part.
 */
#include "theme/ColorMath.h"
#include "theme/ColorScheme.h"
#include "theme/TonalPalette.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ColorMath;

namespace {

std::string hex(QRgb c)
{
    // Masks off alpha and pads to six lowercase hex digits, so qRgb(0, 0, 255) becomes "0000ff"
    // whatever its alpha.
    return QStringLiteral("%1").arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0')).toStdString();
}

} // namespace

TEST(ColorMath, LstarAndLuminanceAreInverse)
{
    // Steps of 2.5 add up exactly in binary, so the loop reaches 100 itself and both ends of the
    // range are checked.
    for (double l = 0; l <= 100; l += 2.5)
        EXPECT_NEAR(lstarFromY(yFromLstar(l)), l, 1e-9);
    EXPECT_NEAR(lstarFromArgb(qRgb(255, 255, 255)), 100.0, 1e-3);
    EXPECT_NEAR(lstarFromArgb(qRgb(0, 0, 0)), 0.0, 1e-9);
    // Mid grey 119 sits very near L* 50.
    EXPECT_NEAR(lstarFromArgb(qRgb(119, 119, 119)), 50.0, 0.5);
}

TEST(ColorMath, WhiteHasNoChromaAndFullLightness)
{
    const Cam16 white = Cam16::fromArgb(qRgb(255, 255, 255));
    EXPECT_NEAR(white.j, 100.0, 0.01);
    EXPECT_LT(white.chroma, 3.0);
}

TEST(ColorMath, HctRoundTripsSrgbColours)
{
    const QRgb colours[] = {0xFF6366F1, 0xFF8B5CF6, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                            0xFF336699, 0xFFB3261E, 0xFF123456, 0xFFFEDCBA, 0xFF7F7F7F};
    for (QRgb c : colours) {
        const Hct hct = Hct::fromArgb(c);
        // The round trip must give back the exact 8-bit colour, not a near one; the streamed input
        // names the colour that failed.
        EXPECT_EQ(hex(Hct::solve(hct.hue, hct.chroma, hct.tone)), hex(c)) << hex(c);
    }
}

TEST(ColorMath, SolvedColoursKeepToneAndHue)
{
    for (double tone : {10.0, 25.0, 40.0, 60.0, 80.0, 95.0}) {
        for (double hue : {0.0, 90.0, 180.0, 282.0}) {
            const QRgb c = Hct::solve(hue, 30.0, tone);
            // The 0.6 margin allows for rounding the solved colour to 8-bit channels.
            EXPECT_NEAR(lstarFromArgb(c), tone, 0.6);
            const Hct back = Hct::fromArgb(c);
            // std::remainder folds the difference into -180..180, so a hue of 359.5 against 0
            // counts as 0.5 away, not 359.5.
            EXPECT_NEAR(std::remainder(back.hue - hue, 360.0), 0.0, 3.0) << hue << " " << tone;
        }
    }
}

TEST(ColorMath, UnreachableChromaGivesTheGamutEdge)
{
    // No sRGB colour has chroma 200; the answer keeps hue and tone and is as
    // colourful as the gamut allows at that hue and tone.
    const QRgb edge = Hct::solve(282.0, 200.0, 50.0);
    const Hct hct = Hct::fromArgb(edge);
    EXPECT_NEAR(hct.tone, 50.0, 0.6);
    EXPECT_NEAR(std::remainder(hct.hue - 282.0, 360.0), 0.0, 2.0);
    EXPECT_GT(hct.chroma, 60.0);
    // Asking for ten less chroma gives a duller colour, so the clamped answer was the most
    // colourful one, not some point below it.
    EXPECT_LT(Hct::fromArgb(Hct::solve(282.0, hct.chroma - 10.0, 50.0)).chroma, hct.chroma);
}

// Reference numbers for the pure blue seed 0xFF0000FF, published with the
// Material colour method: its full-chroma palette, and the error palette
// (hue 25, chroma 84) that every scheme shares.
struct ToneCase
{
    // A negative hue or chroma stands for the blue seed's own value, which the test fills in from
    // Hct::fromArgb.
    double hue;
    double chroma;
    double tone;
    QRgb expected;
    friend void PrintTo(const ToneCase &c, std::ostream *os)
    {
        *os << "hue " << c.hue << " chroma " << c.chroma << " tone " << c.tone;
    }
};

class ReferencePalette : public ::testing::TestWithParam<ToneCase>
{
};

TEST_P(ReferencePalette, MatchesPublishedTone)
{
    const ToneCase c = GetParam();
    const Hct blue = Hct::fromArgb(0xFF0000FF);
    const TonalPalette palette(c.hue < 0 ? blue.hue : c.hue, c.chroma < 0 ? blue.chroma : c.chroma);
    EXPECT_EQ(hex(palette.tone(c.tone)), hex(c.expected));
}

INSTANTIATE_TEST_SUITE_P(ColorMath, ReferencePalette,
                         ::testing::Values(ToneCase{-1, -1, 100, 0xFFFFFFFF}, ToneCase{-1, -1, 95, 0xFFF1EFFF},
                                           ToneCase{-1, -1, 90, 0xFFE0E0FF}, ToneCase{-1, -1, 80, 0xFFBEC2FF},
                                           ToneCase{-1, -1, 70, 0xFF9DA3FF}, ToneCase{-1, -1, 60, 0xFF7C84FF},
                                           ToneCase{-1, -1, 50, 0xFF5A64FF}, ToneCase{-1, -1, 40, 0xFF343DFF},
                                           ToneCase{-1, -1, 30, 0xFF0000EF}, ToneCase{-1, -1, 20, 0xFF0001AC},
                                           ToneCase{-1, -1, 10, 0xFF00006E}, ToneCase{-1, -1, 0, 0xFF000000},
                                           ToneCase{25, 84, 40, 0xFFBA1A1A}, ToneCase{25, 84, 90, 0xFFFFDAD6},
                                           ToneCase{25, 84, 10, 0xFF410002}, ToneCase{25, 84, 80, 0xFFFFB4AB}),
                         [](const ::testing::TestParamInfo<ToneCase> &info) {
                             // Names read like BlueTone40 or ErrorTone90; the tone is cut to an
                             // int, so tones must be whole and differ within each family for the
                             // names to stay distinct.
                             return std::string(info.param.hue < 0 ? "BlueTone" : "ErrorTone")
                                 + std::to_string(static_cast<int>(info.param.tone));
                         });
