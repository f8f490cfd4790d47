#include "theme/AppColors.h"
#include "theme/AppTheme.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

const QColor kBrand = QColor::fromRgba(0xFF6366F1);

// c at opacity a over an opaque surface, per 8-bit channel, rounded.
int over(int c, double a, int surface)
{
    return int(std::lround(a * c + (1.0 - a) * surface));
}

QColor expectedBackground(double a, const QColor &surface)
{
    return QColor(over(kBrand.red(), a, surface.red()), over(kBrand.green(), a, surface.green()),
                  over(kBrand.blue(), a, surface.blue()));
}

} // namespace

TEST(AppColors, TagOnLightThemeUsesSixteenPercentOverSurface)
{
    const ColorScheme &light = AppTheme::scheme(Brightness::Light);
    const TagColors tag = AppColors::tag(light, kBrand);
    EXPECT_EQ(tag.background.name(), expectedBackground(0.16, light.surface).name());
    // With the scheme's surface #fcf8ff.
    EXPECT_EQ(tag.background.name(), QStringLiteral("#e4e1fd"));
    // 0x63, 0x66, 0xF1 each times 0.7, rounded: 69, 71, 169.
    EXPECT_EQ(tag.text, QColor(69, 71, 169));
    EXPECT_EQ(tag.background.alpha(), 255);
    // A pale indigo behind a darker indigo text.
    EXPECT_GT(tag.background.lightness(), 200);
    EXPECT_GT(tag.background.blue(), tag.background.red());
    EXPECT_LT(tag.text.lightness(), kBrand.lightness());
}

TEST(AppColors, TagOnDarkThemeUsesTwentySixPercentOverHighestContainer)
{
    const ColorScheme &dark = AppTheme::scheme(Brightness::Dark);
    const TagColors tag = AppColors::tag(dark, kBrand);
    EXPECT_EQ(tag.background.name(), expectedBackground(0.26, dark.surfaceContainerHighest).name());
    // With the scheme's surfaceContainerHighest #35343a.
    EXPECT_EQ(tag.background.name(), QStringLiteral("#41416a"));
    // Each channel 62 % of the way to 255: 99 -> 195.72, 102 -> 196.86, 241 -> 249.68.
    EXPECT_EQ(tag.text, QColor(196, 197, 250));
    EXPECT_EQ(tag.background.alpha(), 255);
}

TEST(AppColors, TagIgnoresTheColoursOwnOpacity)
{
    QColor translucent = kBrand;
    translucent.setAlpha(40);
    const ColorScheme &light = AppTheme::scheme(Brightness::Light);
    EXPECT_EQ(AppColors::tag(light, translucent).background, AppColors::tag(light, kBrand).background);
}

TEST(AppColors, BlockHelpers)
{
    const QColor border = AppColors::blockBorder(kBrand);
    EXPECT_EQ(border.rgb(), kBrand.rgb());
    EXPECT_NEAR(border.alphaF(), 0.35, 0.001);
    EXPECT_EQ(AppColors::blockSurface(AppTheme::scheme(Brightness::Light)),
              AppTheme::scheme(Brightness::Light).surfaceContainerHighest);
    EXPECT_EQ(AppColors::blockSurface(AppTheme::scheme(Brightness::Dark)),
              AppTheme::scheme(Brightness::Dark).surfaceContainerHighest);
}

TEST(AppColors, WidgetOverloadsFollowTheWidgetsTheme)
{
    QWidget darkWidget;
    darkWidget.setPalette(AppTheme::palette(AppTheme::scheme(Brightness::Dark)));
    QWidget lightWidget;
    lightWidget.setPalette(AppTheme::palette(AppTheme::scheme(Brightness::Light)));

    EXPECT_EQ(AppColors::tag(&darkWidget, kBrand).text,
              AppColors::tag(AppTheme::scheme(Brightness::Dark), kBrand).text);
    EXPECT_EQ(AppColors::tag(&lightWidget, kBrand).text,
              AppColors::tag(AppTheme::scheme(Brightness::Light), kBrand).text);
    EXPECT_EQ(AppColors::blockSurface(&darkWidget), AppTheme::scheme(Brightness::Dark).surfaceContainerHighest);
}

TEST(AppColors, LerpAndCompositeEnds)
{
    EXPECT_EQ(AppColors::lerp(kBrand, Qt::black, 0.0), kBrand);
    EXPECT_EQ(AppColors::lerp(kBrand, Qt::white, 1.0), QColor(Qt::white));
    EXPECT_EQ(AppColors::composite(kBrand, 1.0, Qt::white), kBrand);
    EXPECT_EQ(AppColors::composite(kBrand, 0.0, Qt::white), QColor(Qt::white));
}

// The constant-expression colours are the same QColor a page built from the
// hex value with QColor::fromRgba, so they compare, name and paint alike.
TEST(AccentColors, MatchTheColourBuiltFromTheHexValue)
{
    for (const QRgb argb : {0xFF3B82F6u, 0xFF22C55Eu, 0xFF000000u, 0xFFFFFFFFu, 0x80EF4444u, 0x00000000u}) {
        SCOPED_TRACE(QString::number(argb, 16).toStdString());
        const QColor built = AccentColors::fromArgb(argb);
        EXPECT_EQ(built, QColor::fromRgba(argb));
        EXPECT_EQ(built.rgba(), argb);
        EXPECT_EQ(built.name(QColor::HexArgb), QColor::fromRgba(argb).name(QColor::HexArgb));
    }
    EXPECT_EQ(AccentColors::blue, QColor(0xFF3B82F6));
}

TEST(AccentColors, IndigoIsTheBrandColour)
{
    EXPECT_EQ(AccentColors::indigo, AppTheme::brand());
}

// A tinted text is moved just far enough to read on its background, in both
// directions, and a colour that reads already stays as it is.
TEST(AppColors, ReadableReachesTheContrastAskedFor)
{
    struct Case
    {
        QColor ink;
        QColor background;
        double ratio;
    };
    const Case cases[] = {
        {QColor(0xFFD54F), QColor(0xFFF8E1), 4.5}, // a cheese-yellow label on its pale tile
        {QColor(0x4A3B2E), QColor(0x131316), 4.5}, // dark brown on a dark sheet
        {QColor(0x9E9E9E), QColor(Qt::white), 3.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ink.name().toStdString() + " on " + c.background.name().toStdString());
        EXPECT_LT(AppColors::contrast(c.ink, c.background), c.ratio);
        const QColor fixed = AppColors::readable(c.ink, c.background, c.ratio);
        EXPECT_GE(AppColors::contrast(fixed, c.background), c.ratio);
    }
    EXPECT_EQ(AppColors::readable(QColor(0x202020), QColor(Qt::white)), QColor(0x202020));
    EXPECT_NEAR(AppColors::contrast(Qt::black, Qt::white), 21.0, 0.01);
}

// Every accent's tag text reads on the tag's own background in both themes,
// with room for a blended pixel one level off; pale accents (amber, yellow)
// once gave 4.5 : 1 or less in the light theme.
TEST(AppColors, TagTextReadsOnItsBackgroundInBothThemes)
{
    const QColor accents[] = {QColor(0xFFFFA000),     AccentColors::amber,          AccentColors::yellow,
                              AccentColors::orange,   AccentColors::green,          AccentColors::cyan,
                              AccentColors::teal,     AccentColors::indigo,         AccentColors::red,
                              AccentColors::pink,     AccentColors::materialOrange, AccentColors::materialGreen,
                              AccentColors::lightGrey};
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        const ColorScheme &scheme = AppTheme::scheme(brightness);
        for (const QColor &accent : accents) {
            SCOPED_TRACE(accent.name().toStdString() + (brightness == Brightness::Dark ? " dark" : " light"));
            const TagColors tag = AppColors::tag(scheme, accent);
            EXPECT_GE(AppColors::contrast(tag.text, tag.background), AppColors::tagTextRatio);
            // A background one level darker or lighter on screen still gives 4.5 : 1.
            for (const int step : {-1, 1}) {
                const QColor shifted(std::clamp(tag.background.red() + step, 0, 255),
                                     std::clamp(tag.background.green() + step, 0, 255),
                                     std::clamp(tag.background.blue() + step, 0, 255));
                EXPECT_GE(AppColors::contrast(tag.text, shifted), 4.5);
            }
        }
    }
}
