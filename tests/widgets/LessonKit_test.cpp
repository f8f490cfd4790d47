/*
 * Checks that the ink SchemeColors::readableAccent derives from an accent meets a required
 * contrast ratio on every background it may sit on, in both the light and the dark scheme. Each
 * case gives an accent, a tint strength and a ratio. For a nonzero tint, the background is the
 * accent composited at that strength over each surface; otherwise it is the surface itself.
 */
#include "widgets/LessonKit.h"
#include "widgets/ReadableAccent.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"

#include <gtest/gtest.h>

namespace {

struct AccentCase
{
    const char *name;
    QColor accent;
    double tint;
    double ratio;
    // Lets gtest print a failing case by its name rather than as raw bytes.
    friend void PrintTo(const AccentCase &c, std::ostream *os) { *os << c.name; }
};

class ReadableAccentTest : public ::testing::TestWithParam<AccentCase>
{
};

} // namespace

// The accent texts of the lesson pages (section counts, headings, the large
// preposition letters) read on the card, on the page around it and on a tint
// of their own accent, in both themes.
TEST_P(ReadableAccentTest, ReadsOnEverySurfaceItSitsOn)
{
    const AccentCase &c = GetParam();
    for (Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        const ColorScheme &scheme = AppTheme::scheme(brightness);
        const QColor ink = SchemeColors::readableAccent(c.accent, c.tint, c.ratio)(scheme);
        for (const QColor &under : {scheme.surface, scheme.surfaceContainerLow, scheme.surfaceContainer}) {
            // For example, indigo at 0.12 is checked over indigo composited at 0.12 onto surface,
            // surfaceContainerLow and surfaceContainer in turn, which gives six backgrounds across
            // the two schemes.
            const QColor background = c.tint > 0.0 ? AppColors::composite(c.accent, c.tint, under) : under;
            EXPECT_GE(AppColors::contrast(ink, background), c.ratio)
                << (scheme.isDark() ? "dark " : "light ") << ink.name().toStdString() << " on "
                << background.name().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Accents, ReadableAccentTest,
                         ::testing::Values(AccentCase{"indigo on a card", AccentColors::indigo, 0.0, 4.5},
                                           AccentCase{"amber on a card", AccentColors::amber, 0.0, 4.5},
                                           AccentCase{"violet on a card", AccentColors::violet, 0.0, 4.5},
                                           AccentCase{"indigo on its tint", AccentColors::indigo, 0.12, 4.5},
                                           AccentCase{"green letters on their tint", QColor(0x4ade80), 0.14, 3.0},
                                           AccentCase{"orange letters on their tint", QColor(0xf97316), 0.14, 3.0}));
