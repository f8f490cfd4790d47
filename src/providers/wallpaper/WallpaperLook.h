#pragma once

#include "models/Word.h"

#include <QColor>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

// What the wallpaper card shows: words or TV-show slang.
enum class WallpaperMode { words, slang };

// What the wallpaper page shows and adjusts. Only the picture, its dim and
// the transparency are stored; the rest starts from here on every visit.
struct WallpaperState
{
    double cardWidth = 350;
    double cardHeight = 420;
    double cardOpacity = 0.4;
    double borderRadius = 20;
    QColor cardColor = QColor::fromRgba(0xFFFFFFFF);
    QColor textColor = QColor::fromRgba(0xFF000000);
    QString themeMode = QStringLiteral("light");
    WallpaperMode contentMode = WallpaperMode::words;
    bool isPinned = false;
    bool showSettings = false;
    std::optional<QString> bgImagePath;
    double bgDim = 0.3;
    bool isTransparent = true;

    QSizeF cardSize() const { return {cardWidth, cardHeight}; }
};

// The wallpaper mode's rules without widgets: card sizes and their clamps,
// the resize handles, the colour lists and tests, and the phonetic line.
namespace WallpaperLook {

inline constexpr double minCardWidth = 280;
inline constexpr double maxCardWidth = 600;
inline constexpr double minCardHeight = 320;
inline constexpr double maxCardHeight = 700;
// The card sits in the window with this margin on every side (its shadow falls there).
inline constexpr int windowMargin = 20;
inline const QSize minimumWindowSize{320, 360};

QString modeText(WallpaperMode mode);

// The window size for a card of `card`.
QSize windowTargetSize(const QSizeF &card);
// The card after a resize step by (dw, dh), each side within its limits.
QSizeF resized(const QSizeF &card, double dw, double dh);

enum class Handle { Right, Bottom, Left, Top, BottomRight, BottomLeft, TopRight, TopLeft };
inline const QList<Handle> allHandles{Handle::Right,       Handle::Bottom,     Handle::Left,     Handle::Top,
                                      Handle::BottomRight, Handle::BottomLeft, Handle::TopRight, Handle::TopLeft};
// The size change (dw, dh) a pointer move of (dx, dy) on `handle` asks for.
QSizeF resizeDelta(Handle handle, double dx, double dy);

// WCAG 2.0 relative luminance of the colour's red, green and blue (alpha ignored).
double relativeLuminance(const QColor &color);
bool isLightColor(const QColor &color);
// The page background while transparency is off: a faint veil over the card colour.
QColor stageColor(const QColor &cardColor);
// The 18 card colours of each theme; two light entries are roles of the app theme.
QList<QColor> lightColorOptions(const QColor &surfaceContainerHighest, const QColor &outlineVariant);
QList<QColor> darkColorOptions();
inline constexpr QRgb darkCardColor = 0xFF1C1B1F;

// The line under the word: US, else UK, else plain phonetic; "/word/" when the chosen text is empty.
QString phoneticLine(const Word &word);

} // namespace WallpaperLook
