/*
 * Checks the embedded icon font and the helpers that draw from it. It verifies that the font is
 * registered, that every name maps to a glyph the font really contains, and that pixmaps and icons
 * paint in the requested colour. Rendering is judged by counting pixels of exactly the ink's RGB,
 * which gives rough bounds rather than exact shapes.
 */
#include "widgets/MaterialIcons.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"

#include <QFile>
#include <QIcon>
#include <QRawFont>

#include <gtest/gtest.h>

namespace {

// Counts pixels that are more than half opaque and match the colour's RGB exactly. Antialiased
// edges, whether blended toward other colours or mostly transparent, are left out, so the counts
// only bound the drawn area.
int coloured(const QImage &image, const QColor &color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 128 && c.red() == color.red() && c.green() == color.green() && c.blue() == color.blue())
                ++count;
        }
    }
    return count;
}

QRawFont embeddedFont()
{
    QFile file(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a void function. A failed
    // open leaves an empty font, which the caller's isValid check then catches.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QRawFont(file.readAll(), 24);
}

} // namespace

TEST(MaterialIcons, FontIsEmbeddedAndRegistered)
{
    EXPECT_TRUE(MaterialIcons::isLoaded());
    EXPECT_EQ(MaterialIcons::fontFamily(), QStringLiteral("Material Icons"));
}

TEST(MaterialIcons, EveryNamedIconHasAGlyphInTheFont)
{
    const QRawFont font = embeddedFont();
    ASSERT_TRUE(font.isValid());
    // Reads the resource file directly, so each name's codepoint is checked against this font file
    // alone.
    for (const QString &name : MaterialIcons::names())
        EXPECT_TRUE(font.supportsCharacter(uint(MaterialIcons::codepoint(name)))) << name.toStdString();
}

TEST(MaterialIcons, IconsTheAppUsesAreKnown)
{
    const char *used[] = {
        "school",
        "menu_book",
        "auto_awesome",
        "play_circle",
        "person",
        "push_pin",
        "push_pin_outlined",
        "arrow_back",
        "close",
        "search",
        "volume_up",
        "star",
        "check",
        "refresh",
        "settings",
        "delete",
        "add",
        "favorite",
        "bookmark",
        "bookmark_border",
        "bar_chart",
        "emoji_events",
        "timer",
        "translate",
        "quiz",
        "history",
        "lightbulb",
        "info",
        "error",
        "warning",
        "wifi_off",
        "cloud_sync",
        "logout",
        "edit",
        "visibility",
        "visibility_off",
        "camera_alt",
        "image",
        "bedtime",
        "wallpaper",
        "games",
        "language",
        "psychology",
        "record_voice_over",
        "chevron_right",
        "expand_more",
        "more_vert",
        "keyboard",
        "home",
        "grid_view",
        "video_library",
        "done_all",
        "layers",
        "trending_up",
        "apps",
        "hearing",
        "replay",
        "check_circle",
    };
    for (const char *name : used) {
        const QString n = QString::fromLatin1(name);
        // A name passes if it has a codepoint or is a stroked outline; a stroked-outline name such
        // as push_pin_outlined need not have a codepoint.
        EXPECT_TRUE(MaterialIcons::codepoint(n) != 0 || MaterialIcons::isStrokedOutline(n)) << name;
    }
    EXPECT_EQ(MaterialIcons::codepoint(QStringLiteral("school")), char32_t(0xe80c));
    // 0 is the not-found value that the loop above tests against.
    EXPECT_EQ(MaterialIcons::codepoint(QStringLiteral("no_such_icon")), char32_t(0));
}

TEST(MaterialIcons, PixmapDrawsTheGlyphInTheGivenColour)
{
    const QColor red(220, 20, 60);
    const QImage check = MaterialIcons::pixmap(QStringLiteral("check"), red, 24, 1.0).toImage();
    EXPECT_EQ(check.size(), QSize(24, 24));
    const int filled = coloured(check, red);
    // A 24 x 24 check mark must ink more than 20 pixels but fewer than half of the 576, and its
    // corner must stay transparent. Together these show that the glyph is drawn and that the
    // result is not a filled square.
    EXPECT_GT(filled, 20);
    EXPECT_LT(filled, 24 * 24 / 2);
    EXPECT_EQ(check.pixelColor(0, 0).alpha(), 0);

    const QImage unknown = MaterialIcons::pixmap(QStringLiteral("no_such_icon"), red, 24, 1.0).toImage();
    EXPECT_EQ(coloured(unknown, red), 0);
}

TEST(MaterialIcons, OutlinedVariantDrawsLessThanTheFilledGlyph)
{
    const QColor ink(10, 20, 200);
    const int filled = coloured(MaterialIcons::pixmap(QStringLiteral("push_pin"), ink, 48, 1.0).toImage(), ink);
    const int outlined = coloured(MaterialIcons::pixmap(QStringLiteral("push_pin_outlined"), ink, 48, 1.0).toImage(),
                                  ink);
    EXPECT_TRUE(MaterialIcons::isStrokedOutline(QStringLiteral("push_pin_outlined")));
    EXPECT_GT(outlined, 30);
    // At 48 px, the outline must ink more than 30 pixels yet fewer than three quarters of the
    // filled pin's count.
    EXPECT_LT(outlined, filled * 3 / 4);
}

// A disabled icon takes the theme's disabled ink, as a disabled text does:
// plainly inactive, still legible (a faded one read 2 : 1).
TEST(MaterialIcons, IconRendersAtAnySizeAndTakesTheDisabledInkWhenDisabled)
{
    const QColor ink(0, 120, 0);
    const QIcon icon = MaterialIcons::icon(QStringLiteral("star"), ink);
    const QImage normal = icon.pixmap(QSize(40, 40), 1.0).toImage();
    EXPECT_EQ(normal.size(), QSize(40, 40));
    EXPECT_GT(coloured(normal, ink), 100);
    const QImage disabled = icon.pixmap(QSize(40, 40), 1.0, QIcon::Disabled).toImage();
    const QColor disabledInk = AppColors::disabledText(AppTheme::current());
    // The centre pixel of the 40 px star must be exactly the disabled ink, and no pixel may keep
    // the normal ink.
    EXPECT_EQ(disabled.pixelColor(20, 20), disabledInk);
    EXPECT_EQ(coloured(disabled, ink), 0);
    EXPECT_GE(AppColors::contrast(disabledInk, AppColors::disabledFill(AppTheme::current())), 3.0);
}
