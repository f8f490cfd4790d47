#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QPainter;
class QRectF;

// The Material Icons font compiled into the UI library, and the icons the app uses by name.
// A name ending in "_outlined" that the font lacks is drawn as the outline of the
// filled glyph (the font has only the filled style of, e.g., push_pin and school).
class MaterialIcons
{
public:
    // The font's family name once registered; empty when it could not load.
    static QString fontFamily();
    static bool isLoaded();
    // Loads the font now, which the first icon painted does otherwise.
    static void warmUp();

    // The codepoint of a known icon name; 0 for a name not in the table.
    static char32_t codepoint(const QString &name);
    static QStringList names();
    // Whether `name` is drawn as an outline of another glyph.
    static bool isStrokedOutline(const QString &name);

    // Paints the icon into the square `rect` (the glyph's em box fills it).
    static void paint(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color);
    static void paint(QPainter &painter, const QRectF &rect, char32_t codepoint, const QColor &color,
                      bool outlined = false);

    // An icon that draws itself sharp at any size; disabled mode at 38 % opacity.
    static QIcon icon(const QString &name, const QColor &color);
    static QIcon icon(char32_t codepoint, const QColor &color);
    // `size` is in device-independent pixels; `devicePixelRatio` 0 takes the application's.
    static QPixmap pixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio = 0);
    static QPixmap pixmap(char32_t codepoint, const QColor &color, int size, qreal devicePixelRatio = 0);
};
