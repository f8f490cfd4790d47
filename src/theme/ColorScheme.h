#pragma once

#include "theme/TonalPalette.h"

#include <QColor>

enum class Brightness { Light, Dark };

// The tonal palettes a scheme is made of.
struct SchemePalettes
{
    TonalPalette primary;
    TonalPalette secondary;
    TonalPalette tertiary;
    TonalPalette neutral;
    TonalPalette neutralVariant;
    TonalPalette error;

    // The "tonal spot" palettes of a seed: the seed's hue at chroma 36 (primary),
    // 16 (secondary), 6 and 8 (neutrals); tertiary 60 degrees on at chroma 24;
    // error at hue 25, chroma 84.
    static SchemePalettes tonalSpot(QRgb seed);
};

// The colour roles every widget and painted view reads.
struct ColorScheme
{
    Brightness brightness = Brightness::Light;
    QColor seed;

    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor inversePrimary;
    QColor secondary;
    QColor onSecondary;
    QColor secondaryContainer;
    QColor onSecondaryContainer;
    QColor tertiary;
    QColor onTertiary;
    QColor tertiaryContainer;
    QColor onTertiaryContainer;
    QColor error;
    QColor onError;
    QColor errorContainer;
    QColor onErrorContainer;

    QColor surface;
    QColor onSurface;
    QColor onSurfaceVariant;
    QColor surfaceDim;
    QColor surfaceBright;
    QColor surfaceContainerLowest;
    QColor surfaceContainerLow;
    QColor surfaceContainer;
    QColor surfaceContainerHigh;
    QColor surfaceContainerHighest;
    QColor surfaceTint;
    QColor inverseSurface;
    QColor onInverseSurface;
    QColor outline;
    QColor outlineVariant;
    QColor shadow;
    QColor scrim;

    bool isDark() const { return brightness == Brightness::Dark; }

    static ColorScheme fromPalettes(const SchemePalettes &palettes, Brightness brightness);
    static ColorScheme fromSeed(QRgb seed, Brightness brightness);
};
