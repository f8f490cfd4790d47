/*
 * Colour arithmetic for the theme: blending a colour over an opaque base, interpolating between
 * colours, and measuring WCAG contrast from sRGB luminance. readable() joins these by stepping an
 * ink towards black or white until contrast() passes a ratio, and tag(), disabledText() and
 * iconOn() all rely on it.
 */
#include "theme/AppColors.h"

#include "theme/AppTheme.h"
#include "theme/ColorScheme.h"

#include <algorithm>
#include <cmath>

namespace {

// Channels are worked in 0..1 and rounded to 8 bits once, at the end.
int toChannel(double v)
{
    // Rounds before clamping, so a value a little outside 0..1 saturates: 1.02 gives 260, stored
    // as 255.
    return std::clamp(qRound(v * 255.0), 0, 255);
}

} // namespace

QColor AppColors::composite(const QColor &color, double opacity, const QColor &under)
{
    // The alpha of `color` and of `under` is never read, so the result is opaque. Red at 0.5 over
    // white gives (1, 0.5, 0.5), which rounds to (255, 128, 128).
    const double a = std::clamp(opacity, 0.0, 1.0);
    return QColor(toChannel(a * color.redF() + (1.0 - a) * under.redF()),
                  toChannel(a * color.greenF() + (1.0 - a) * under.greenF()),
                  toChannel(a * color.blueF() + (1.0 - a) * under.blueF()));
}

QColor AppColors::lerp(const QColor &from, const QColor &to, double t)
{
    // t is not clamped; a t outside 0..1 extrapolates, and toChannel then clips each channel.
    auto mix = [t](double a, double b) { return a + (b - a) * t; };
    QColor out(toChannel(mix(from.redF(), to.redF())), toChannel(mix(from.greenF(), to.greenF())),
               toChannel(mix(from.blueF(), to.blueF())));
    out.setAlpha(toChannel(mix(from.alphaF(), to.alphaF())));
    return out;
}

QColor AppColors::withOpacity(const QColor &color, double opacity)
{
    QColor out = color;
    out.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return out;
}

TagColors AppColors::tag(const ColorScheme &scheme, const QColor &color)
{
    TagColors colors = scheme.isDark()
        ? TagColors{composite(color, 0.26, scheme.surfaceContainerHighest), lerp(color, QColor(255, 255, 255), 0.62)}
        : TagColors{composite(color, 0.16, scheme.surface), lerp(color, QColor(0, 0, 0), 0.3)};
    // The blended text is only a starting point: readable keeps it if it already reaches
    // tagTextRatio, else steps it further towards black or white.
    colors.text = readable(colors.text, colors.background, tagTextRatio);
    return colors;
}

TagColors AppColors::tag(const QWidget *widget, const QColor &color)
{
    return tag(AppTheme::schemeFor(widget), color);
}

QColor AppColors::blockBorder(const QColor &color)
{
    return withOpacity(color, 0.35);
}

QColor AppColors::blockSurface(const ColorScheme &scheme)
{
    return scheme.surfaceContainerHighest;
}

QColor AppColors::blockSurface(const QWidget *widget)
{
    return blockSurface(AppTheme::schemeFor(widget));
}

namespace {

double channelLight(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminanceOf(const QColor &color)
{
    return 0.2126 * channelLight(color.red()) + 0.7152 * channelLight(color.green())
        + 0.0722 * channelLight(color.blue());
}

} // namespace

double AppColors::contrast(const QColor &a, const QColor &b)
{
    const double la = luminanceOf(a);
    const double lb = luminanceOf(b);
    // The 0.05 keeps the ratio finite for black: black on white is (1 + 0.05) / (0 + 0.05) = 21;
    // equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor AppColors::readable(const QColor &ink, const QColor &background, double ratio)
{
    const QColor solid = ink.toRgb();
    // A background above 0.18 relative luminance takes black ink, a darker one white.
    const QColor target = luminanceOf(background) > 0.18 ? QColor(0, 0, 0) : QColor(255, 255, 255);
    // Tries t = 0, 0.05, ... 1 and returns the first that passes, so an ink that already passes
    // keeps its colour.
    for (int step = 0; step <= 20; ++step) {
        const QColor candidate = lerp(solid, target, step / 20.0);
        if (contrast(candidate, background) >= ratio)
            return candidate;
    }
    // Reached only when even pure black or white misses `ratio`.
    return target;
}

QColor AppColors::disabledFill(const ColorScheme &scheme)
{
    return composite(scheme.onSurface, 0.12, scheme.surface);
}

QColor AppColors::disabledText(const ColorScheme &scheme)
{
    // The darkest place a disabled control sits on: its fill over the highest container.
    const QColor under = composite(scheme.onSurface, 0.12, scheme.surfaceContainerHighest);
    return readable(composite(scheme.onSurface, 0.38, scheme.surface), under, disabledRatio);
}

QColor AppColors::iconOn(const QColor &accent, const QColor &background)
{
    return readable(accent, background, iconRatio);
}
