/*
 * Builds a colour scheme: a seed's hue gives six tonal palettes, and each colour role is one fixed
 * tone of one palette, with one tone for the light theme and one for the dark. fromSeed chains
 * tonalSpot into fromPalettes and then records the seed, so the seed field is set only on that
 * path.
 */
#include "theme/ColorScheme.h"

#include "theme/ColorMath.h"

SchemePalettes SchemePalettes::tonalSpot(QRgb seed)
{
    // Only the seed's hue is used; its chroma and tone are discarded.
    const double hue = ColorMath::Hct::fromArgb(seed).hue;
    // The tertiary hue may exceed 360 here; the TonalPalette constructor wraps it.
    return {
        TonalPalette(hue, 36.0), TonalPalette(hue, 16.0), TonalPalette(hue + 60.0, 24.0),
        TonalPalette(hue, 6.0),  TonalPalette(hue, 8.0),  TonalPalette(25.0, 84.0),
    };
}

ColorScheme ColorScheme::fromPalettes(const SchemePalettes &p, Brightness brightness)
{
    const bool dark = brightness == Brightness::Dark;
    // Light tone, dark tone. At standard contrast these tones already meet the
    // contrast each role needs against its background, so no tone is moved.
    auto pick = [dark](const TonalPalette &palette, double light, double darkTone) {
        // tone() returns a QRgb, so every role colour is opaque.
        return QColor(palette.tone(dark ? darkTone : light));
    };

    ColorScheme s;
    s.brightness = brightness;
    s.primary = pick(p.primary, 40, 80);
    s.onPrimary = pick(p.primary, 100, 20);
    s.primaryContainer = pick(p.primary, 90, 30);
    s.onPrimaryContainer = pick(p.primary, 10, 90);
    s.inversePrimary = pick(p.primary, 80, 40);
    s.secondary = pick(p.secondary, 40, 80);
    s.onSecondary = pick(p.secondary, 100, 20);
    s.secondaryContainer = pick(p.secondary, 90, 30);
    s.onSecondaryContainer = pick(p.secondary, 10, 90);
    s.tertiary = pick(p.tertiary, 40, 80);
    s.onTertiary = pick(p.tertiary, 100, 20);
    s.tertiaryContainer = pick(p.tertiary, 90, 30);
    s.onTertiaryContainer = pick(p.tertiary, 10, 90);
    s.error = pick(p.error, 40, 80);
    s.onError = pick(p.error, 100, 20);
    s.errorContainer = pick(p.error, 90, 30);
    s.onErrorContainer = pick(p.error, 10, 90);

    // Surface and container tones step in order from lowest to highest in both themes (light 100
    // down to 90, dark 4 up to 22).
    s.surface = pick(p.neutral, 98, 6);
    s.onSurface = pick(p.neutral, 10, 90);
    s.onSurfaceVariant = pick(p.neutralVariant, 30, 80);
    s.surfaceDim = pick(p.neutral, 87, 6);
    s.surfaceBright = pick(p.neutral, 98, 24);
    s.surfaceContainerLowest = pick(p.neutral, 100, 4);
    s.surfaceContainerLow = pick(p.neutral, 96, 10);
    s.surfaceContainer = pick(p.neutral, 94, 12);
    s.surfaceContainerHigh = pick(p.neutral, 92, 17);
    s.surfaceContainerHighest = pick(p.neutral, 90, 22);
    // A copy, so it matches primary in both themes.
    s.surfaceTint = s.primary;
    s.inverseSurface = pick(p.neutral, 20, 90);
    s.onInverseSurface = pick(p.neutral, 95, 20);
    s.outline = pick(p.neutralVariant, 50, 60);
    s.outlineVariant = pick(p.neutralVariant, 80, 30);
    // Tone 0 is solved as the grey of L* 0, which is black, for both shadow and scrim in either
    // theme.
    s.shadow = QColor(p.neutral.tone(0));
    s.scrim = QColor(p.neutral.tone(0));
    return s;
}

ColorScheme ColorScheme::fromSeed(QRgb seed, Brightness brightness)
{
    ColorScheme s = fromPalettes(SchemePalettes::tonalSpot(seed), brightness);
    s.seed = QColor(seed);
    return s;
}
