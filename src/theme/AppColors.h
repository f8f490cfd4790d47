#pragma once

#include <QColor>

struct ColorScheme;
class QWidget;

// Background and text colour of a small coloured label (tag, chip).
struct TagColors
{
    QColor background;
    QColor text;
};

// Colour helpers shared by every page, so coloured labels and content blocks
// look the same everywhere and follow the theme.
class AppColors
{
public:
    // Light: `color` at 16 % over surface, text `color` 30 % towards black.
    // Dark: `color` at 26 % over surfaceContainerHighest, text 62 % towards white.
    static TagColors tag(const ColorScheme &scheme, const QColor &color);
    static TagColors tag(const QWidget *widget, const QColor &color);
    // `color` at opacity 0.35.
    static QColor blockBorder(const QColor &color);
    // The background of a content block: surfaceContainerHighest.
    static QColor blockSurface(const ColorScheme &scheme);
    static QColor blockSurface(const QWidget *widget);

    // `color` at `opacity` (its own opacity replaced), composited over the
    // opaque `under`; the result is opaque.
    static QColor composite(const QColor &color, double opacity, const QColor &under);
    // Per-channel linear interpolation from `from` (t = 0) to `to` (t = 1).
    static QColor lerp(const QColor &from, const QColor &to, double t);
    // `color` with its opacity replaced by `opacity`.
    static QColor withOpacity(const QColor &color, double opacity);
};
