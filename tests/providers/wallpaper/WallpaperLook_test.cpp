/*
 * Checks the pure helpers behind the wallpaper card with fixed inputs and hand-worked results. It
 * covers how a drag on each resize handle becomes a size change, how a size is clamped and turned
 * into a window size, and how a color's relative luminance splits light from dark. It also covers
 * the two color option lists, the stage color derived from the card color, and the order in which
 * the phonetic line falls back. Every function under test is static, so no state is shared between
 * tests.
 */
#include "providers/wallpaper/WallpaperLook.h"

#include "support/ParamName.h"

#include <gtest/gtest.h>

namespace {

using WallpaperLook::Handle;

// One resize handle and the size change expected for a pointer move of 10 across and 4 down.
struct HandleCase
{
    const char *name;
    Handle handle;
    double dw;
    double dh;
};

class ResizeHandles : public ::testing::TestWithParam<HandleCase>
{
};

TEST_P(ResizeHandles, MapThePointerMoveToASizeChange)
{
    // The cases show the sign rule. A handle on the right or bottom edge passes the move through,
    // one on the left or top edge negates it, and a pure edge handle zeroes the other axis. So
    // TopLeft gives (-10, -4) and Right gives (10, 0).
    const QSizeF change = WallpaperLook::resizeDelta(GetParam().handle, 10, 4);
    EXPECT_EQ(change, QSizeF(GetParam().dw, GetParam().dh));
}

INSTANTIATE_TEST_SUITE_P(WallpaperLook, ResizeHandles,
                         ::testing::Values(HandleCase{"Right", Handle::Right, 10, 0},
                                           HandleCase{"Bottom", Handle::Bottom, 0, 4},
                                           HandleCase{"Left", Handle::Left, -10, 0},
                                           HandleCase{"Top", Handle::Top, 0, -4},
                                           HandleCase{"BottomRight", Handle::BottomRight, 10, 4},
                                           HandleCase{"BottomLeft", Handle::BottomLeft, -10, 4},
                                           HandleCase{"TopRight", Handle::TopRight, 10, -4},
                                           HandleCase{"TopLeft", Handle::TopLeft, -10, -4}),
                         ParamName{});

TEST(WallpaperLook, ResizingStopsAtTheLimits)
{
    // Growth stops at 600 by 700 and shrinking stops at 280 by 320, each axis clamped on its own.
    // A move inside the range is simply added, so 350 + 15 gives 365.
    EXPECT_EQ(WallpaperLook::resized({350, 420}, 1000, 1000), QSizeF(600, 700));
    EXPECT_EQ(WallpaperLook::resized({350, 420}, -1000, -1000), QSizeF(280, 320));
    EXPECT_EQ(WallpaperLook::resized({350, 420}, 15, 0), QSizeF(365, 420));
    // In all three cases the window is the card plus 40 on each axis, so 350 by 420 becomes 390 by
    // 460.
    EXPECT_EQ(WallpaperLook::windowTargetSize({600, 700}), QSize(640, 740));
    EXPECT_EQ(WallpaperLook::windowTargetSize({280, 320}), QSize(320, 360));
    EXPECT_EQ(WallpaperLook::windowTargetSize({350, 420}), QSize(390, 460));
}

struct LightCase
{
    const char *name;
    QColor color;
    bool light;
};

class LightColors : public ::testing::TestWithParam<LightCase>
{
};

// Keeps the RGB of the color but sets alpha to 0.12, the same strength as the faint tint at the
// end of the light option list.
QColor faint(QRgb rgb)
{
    QColor color = QColor::fromRgba(rgb);
    color.setAlphaF(0.12f);
    return color;
}

// The faint cases show that alpha plays no part in the verdict. A faint yellow still counts as
// dark because its opaque RGB has a luminance of about 0.497, while Blue100, at about 0.698,
// counts as light, so the cutoff lies between those two values.
TEST_P(LightColors, UseTheLuminanceWithoutAlpha)
{
    EXPECT_EQ(WallpaperLook::isLightColor(GetParam().color), GetParam().light);
}

INSTANTIATE_TEST_SUITE_P(WallpaperLook, LightColors,
                         ::testing::Values(LightCase{"White", QColor(Qt::white), true},
                                           LightCase{"Black", QColor(Qt::black), false},
                                           LightCase{"FaintYellowIsDark", faint(0xFFEAB308), false},
                                           LightCase{"Blue100", QColor::fromRgba(0xFFBBDEFB), true},
                                           LightCase{"FaintIndigoIsDark", faint(0xFF6366F1), false},
                                           LightCase{"Yellow100", QColor::fromRgba(0xFFFFF9C4), true}),
                         ParamName{});

TEST(WallpaperLook, LuminanceFollowsTheWcagFormula)
{
    // Relative luminance weights the linearized channels 0.2126, 0.7152 and 0.0722 for red, green
    // and blue.
    EXPECT_NEAR(WallpaperLook::relativeLuminance(QColor::fromRgba(0xFFEAB308)), 0.497, 0.002);
    EXPECT_NEAR(WallpaperLook::relativeLuminance(QColor::fromRgba(0xFFBBDEFB)), 0.698, 0.002);
}

TEST(WallpaperLook, EveryDarkOptionGivesWhiteText)
{
    const QList<QColor> dark = WallpaperLook::darkColorOptions();
    // The list has 18 options, and every one must be dark so that white text stays readable on it;
    // the first is darkCardColor.
    ASSERT_EQ(dark.size(), 18);
    for (const QColor &color : dark)
        EXPECT_FALSE(WallpaperLook::isLightColor(color)) << color.name().toStdString();
    EXPECT_EQ(dark.first().rgba(), WallpaperLook::darkCardColor);
}

TEST(WallpaperLook, TheLightListTakesTwoThemeRoles)
{
    // The two arguments are distinct colors so that their positions can be checked: they land at
    // indices 1 and 2, after opaque white at index 0.
    const QList<QColor> light = WallpaperLook::lightColorOptions(QColor(1, 2, 3), QColor(4, 5, 6));
    ASSERT_EQ(light.size(), 18);
    EXPECT_EQ(light.at(0).rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(light.at(1), QColor(1, 2, 3));
    EXPECT_EQ(light.at(2), QColor(4, 5, 6));
    EXPECT_EQ(light.at(17).rgb(), QColor::fromRgba(0xFF6366F1).rgb());
    // Alpha is stored in 8 bits, so 0.12 comes back as 31/255, about 0.1216, which is within the
    // 0.005 tolerance.
    EXPECT_NEAR(light.at(17).alphaF(), 0.12, 0.005);
}

TEST(WallpaperLook, StageColorVeilsTheCardColor)
{
    // White drops to about 0.9 in red and black rises to about 0.08, so the veil pulls both ends
    // toward the middle, and the result stays opaque.
    const QColor onWhite = WallpaperLook::stageColor(QColor(Qt::white));
    EXPECT_NEAR(onWhite.redF(), 0.9, 0.01);
    EXPECT_NEAR(onWhite.alphaF(), 1.0, 0.01);
    const QColor onBlack = WallpaperLook::stageColor(QColor(Qt::black));
    EXPECT_NEAR(onBlack.redF(), 0.08, 0.01);
}

// The two optionals tell "absent" (nullopt) apart from "present but empty" (an empty QString);
// plain is the unqualified phonetic.
struct PhoneticCase
{
    const char *name;
    std::optional<QString> us;
    std::optional<QString> uk;
    QString plain;
    QString shown;
};

class PhoneticLine : public ::testing::TestWithParam<PhoneticCase>
{
};

// The fallback order is US, then UK, then plain, and finally the word itself between slashes. In
// EmptyUsWins a present but empty US value still takes the US branch, so the UK value is never
// used and the line falls through to "/tea/".
TEST_P(PhoneticLine, FallsBackInOrder)
{
    Word word;
    word.word = QStringLiteral("tea");
    word.usPhonetic = GetParam().us;
    word.ukPhonetic = GetParam().uk;
    word.phonetic = GetParam().plain;
    EXPECT_EQ(WallpaperLook::phoneticLine(word), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    WallpaperLook, PhoneticLine,
    ::testing::Values(PhoneticCase{"Us", QStringLiteral("/tiː/"), QStringLiteral("/tiː uk/"), "p", "/tiː/"},
                      PhoneticCase{"UkWithoutUs", std::nullopt, QStringLiteral("/uk/"), "p", "/uk/"},
                      PhoneticCase{"PlainWithoutEither", std::nullopt, std::nullopt, "[ti]", "[ti]"},
                      PhoneticCase{"EmptyUsWins", QString(), QStringLiteral("/uk/"), "p", "/tea/"},
                      PhoneticCase{"NothingAtAll", std::nullopt, std::nullopt, "", "/tea/"}),
    ParamName{});

} // namespace
