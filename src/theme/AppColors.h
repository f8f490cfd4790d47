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
    // What a tag's text reaches against its background: body text's 4.5 : 1,
    // with a little to spare for the one-level steps of blended pixels on screen.
    static constexpr double tagTextRatio = 4.6;

    // Light: `color` at 16 % over surface, text `color` 30 % towards black.
    // Dark: `color` at 26 % over surfaceContainerHighest, text 62 % towards white.
    // The text is moved further where it still reads below tagTextRatio on the
    // background (a pale accent such as amber or yellow).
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

    // A disabled control stays legible, so the learner sees what it would do
    // once it can: its text and icons reach this against its fill and the
    // surfaces it sits on (3 : 1, with room for the thin strokes of a small
    // icon, which never reach their full colour on screen).
    static constexpr double disabledRatio = 3.6;
    // An icon that carries meaning (a grade, a state) reaches this against
    // what it is painted on.
    static constexpr double iconRatio = 3.2;
    // The fill of a disabled button: onSurface at 12 % over surface, opaque.
    static QColor disabledFill(const ColorScheme &scheme);
    // The text and icons of a disabled control: onSurface faded towards the
    // surface only as far as disabledRatio on disabledFill() still allows.
    static QColor disabledText(const ColorScheme &scheme);
    // `accent` as the ink of an icon on `background`, moved as far as iconRatio needs.
    static QColor iconOn(const QColor &accent, const QColor &background);

    // The WCAG contrast ratio of two opaque colours, 1 to 21.
    static double contrast(const QColor &a, const QColor &b);
    // `ink` moved towards black or white (whichever `background` is farther
    // from) just enough to reach `ratio` against `background`: a tinted text
    // that stays readable whatever the tint.
    static QColor readable(const QColor &ink, const QColor &background, double ratio = 4.5);
};

// Accent colours that several pages use as they are (status marks, chart
// series, icon tints), written once so every page shows the same value. They
// stay the same in light and dark themes; a page that wants a theme-aware
// version passes one through AppColors::tag.
namespace AccentColors {
// The colour 0xAARRGGBB, usable in a constant expression.
constexpr QColor fromArgb(QRgb argb)
{
    return QColor(qRed(argb), qGreen(argb), qBlue(argb), qAlpha(argb));
}

// The brand colour (AppTheme::seedColor).
inline constexpr QColor indigo = fromArgb(0xFF6366F1);
// A muted indigo for small headings on the slang guide's cards.
inline constexpr QColor slateIndigo = fromArgb(0xFF5C6BC0);
inline constexpr QColor violet = fromArgb(0xFF8B5CF6);
inline constexpr QColor blue = fromArgb(0xFF3B82F6);
inline constexpr QColor cyan = fromArgb(0xFF06B6D4);
inline constexpr QColor teal = fromArgb(0xFF14B8A6);
inline constexpr QColor green = fromArgb(0xFF22C55E);
inline constexpr QColor deepGreen = fromArgb(0xFF16A34A);
inline constexpr QColor emerald = fromArgb(0xFF10B981);
inline constexpr QColor deepEmerald = fromArgb(0xFF059669);
inline constexpr QColor yellow = fromArgb(0xFFEAB308);
inline constexpr QColor amber = fromArgb(0xFFF59E0B);
// Amber as text: the deep shade on light surfaces, the light one on dark.
inline constexpr QColor amberInk = fromArgb(0xFFB45309);
inline constexpr QColor amberInkDark = fromArgb(0xFFFBBF24);
inline constexpr QColor orange = fromArgb(0xFFF97316);
inline constexpr QColor deepOrange = fromArgb(0xFFEA580C);
inline constexpr QColor red = fromArgb(0xFFEF4444);
inline constexpr QColor pink = fromArgb(0xFFEC4899);
inline constexpr QColor grey = fromArgb(0xFF6B7280);
inline constexpr QColor lightGrey = fromArgb(0xFF9CA3AF);
// The two ends of the violet-blue banner gradient.
inline constexpr QColor periwinkle = fromArgb(0xFF667EEA);
inline constexpr QColor plum = fromArgb(0xFF764BA2);

// The older, softer set some screens keep for snack bars and selection marks.
inline constexpr QColor materialGreen = fromArgb(0xFF4CAF50);
inline constexpr QColor materialOrange = fromArgb(0xFFFF9800);
inline constexpr QColor materialDeepOrange = fromArgb(0xFFE65100);
inline constexpr QColor materialRed = fromArgb(0xFFF44336);
inline constexpr QColor materialGrey = fromArgb(0xFF9E9E9E);
inline constexpr QColor materialGrey700 = fromArgb(0xFF616161);
inline constexpr QColor materialGrey800 = fromArgb(0xFF424242);
inline constexpr QColor materialGrey850 = fromArgb(0xFF303030);
} // namespace AccentColors
