/*
 * Pure calculations behind the wallpaper card: the card and window sizes within the header's
 * limits, how a drag on each resize handle becomes a size change, the WCAG luminance test that
 * splits colours into light and dark, the stage colour derived from that test, and the fixed
 * palettes. A resize step runs resizeDelta first, then resized, then windowTargetSize for the
 * window around the card.
 */
#include "providers/wallpaper/WallpaperLook.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace WallpaperLook {

QString modeText(WallpaperMode mode)
{
    return mode == WallpaperMode::words ? QStringLiteral("WallpaperMode.words") : QStringLiteral("WallpaperMode.slang");
}

QSize windowTargetSize(const QSizeF &card)
{
    // A 350 by 420 card needs a 390 by 460 window, because the margin is added on both sides.
    return QSize(qRound(card.width()) + 2 * windowMargin, qRound(card.height()) + 2 * windowMargin);
}

QSizeF resized(const QSizeF &card, double dw, double dh)
{
    // Each side is clamped on its own: a 590-wide card grown by 30 stops at 600 while its height
    // can still change.
    return QSizeF(std::clamp(card.width() + dw, minCardWidth, maxCardWidth),
                  std::clamp(card.height() + dh, minCardHeight, maxCardHeight));
}

QSizeF resizeDelta(Handle handle, double dx, double dy)
{
    // Handles on the left or top grow the card when the pointer moves towards negative x or y, so
    // their delta is negated: dragging Left by dx = -10 widens the card by 10.
    switch (handle) {
    case Handle::Right:
        return {dx, 0};
    case Handle::Bottom:
        return {0, dy};
    case Handle::Left:
        return {-dx, 0};
    case Handle::Top:
        return {0, -dy};
    case Handle::BottomRight:
        return {dx, dy};
    case Handle::BottomLeft:
        return {-dx, dy};
    case Handle::TopRight:
        return {dx, -dy};
    case Handle::TopLeft:
        return {-dx, -dy};
    }
    // Reached only for a value outside the enum, and it asks for no size change.
    return {0, 0};
}

double relativeLuminance(const QColor &color)
{
    const auto channel = [](double value) {
        // The WCAG 2.0 sRGB linearisation: a small channel value is divided by 12.92, and a larger
        // one is raised to the power 2.4.
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

bool isLightColor(const QColor &color)
{
    // Pure white scores 1 and pure black scores 0; this split at 0.5 decides which veil stageColor
    // lays over a colour.
    return relativeLuminance(color) > 0.5;
}

QColor stageColor(const QColor &cardColor)
{
    const bool light = isLightColor(cardColor);
    const double alpha = light ? 0.1 : 0.08;
    const double veil = light ? 0.0 : 1.0;
    const double baseAlpha = cardColor.alphaF();
    // Source-over compositing of a veil with opacity alpha onto a card with opacity baseAlpha. An
    // opaque white card is light, so it gets a black veil at 0.1: outAlpha is 0.1 + 1 × 0.9 = 1,
    // and each channel is (0 + 1 × 1 × 0.9) / 1 = 0.9.
    const double outAlpha = alpha + baseAlpha * (1 - alpha);
    // A fully transparent result leaves nothing to divide by, so it is returned as transparent
    // black.
    if (outAlpha <= 0)
        return QColor(0, 0, 0, 0);
    const auto mix = [&](double base) { return (veil * alpha + base * baseAlpha * (1 - alpha)) / outAlpha; };
    QColor out;
    out.setRgbF(float(mix(cardColor.redF())), float(mix(cardColor.greenF())), float(mix(cardColor.blueF())),
                float(outAlpha));
    return out;
}

namespace {
QColor faint(QRgb rgb)
{
    QColor color = QColor::fromRgba(rgb);
    // The light palette's tinted entries are these colours at 12 percent opacity.
    color.setAlphaF(0.12f);
    return color;
}
} // namespace

QList<QColor> lightColorOptions(const QColor &surfaceContainerHighest, const QColor &outlineVariant)
{
    return {QColor::fromRgba(0xFFFFFFFF),
            surfaceContainerHighest,
            outlineVariant,
            faint(0xFF3B82F6),
            QColor::fromRgba(0xFFBBDEFB),
            faint(0xFF8B5CF6),
            QColor::fromRgba(0xFFE1BEE7),
            QColor::fromRgba(0xFFFCE4EC),
            QColor::fromRgba(0xFFF8BBD0),
            faint(0xFF22C55E),
            QColor::fromRgba(0xFFC8E6C9),
            faint(0xFFEAB308),
            QColor::fromRgba(0xFFFFF9C4),
            faint(0xFFF59E0B),
            QColor::fromRgba(0xFFFFE0B2),
            faint(0xFF14B8A6),
            QColor::fromRgba(0xFFB2DFDB),
            faint(0xFF6366F1)};
}

QList<QColor> darkColorOptions()
{
    QList<QColor> colors;
    for (const QRgb rgb : {0xFF1C1B1Fu, 0xFF2B2930u, 0xFF0D47A1u, 0xFF1565C0u, 0xFF4A148Cu, 0xFF6A1B9Au, 0xFF880E4Fu,
                           0xFFAD1457u, 0xFF1B5E20u, 0xFF2E7D32u, 0xFFE65100u, 0xFFEF6C00u, 0xFF004D40u, 0xFF00695Cu,
                           0xFF1A237Eu, 0xFF283593u, 0xFFB71C1Cu, 0xFFC62828u})
        colors.append(QColor::fromRgba(rgb));
    return colors;
}

QString phoneticLine(const Word &word)
{
    // The first accent that is present wins even when its text is empty, so an empty US phonetic
    // leads to the "/word/" fallback rather than the UK phonetic.
    QString chosen;
    if (word.usPhonetic)
        chosen = *word.usPhonetic;
    else if (word.ukPhonetic)
        chosen = *word.ukPhonetic;
    else
        chosen = word.phonetic;
    if (chosen.isEmpty())
        return QLatin1Char('/') + word.word + QLatin1Char('/');
    return chosen;
}

} // namespace WallpaperLook
