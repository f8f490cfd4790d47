#pragma once

#include "theme/ColorScheme.h"

#include <QFont>
#include <QPalette>
#include <QString>
#include <QStringList>

class QApplication;
class QWidget;

// Everything one theme sets on the application.
struct Theme
{
    Brightness brightness = Brightness::Light;
    ColorScheme scheme;
    QPalette palette;
    QString styleSheet;
    QFont font;
};

// Builds the light and dark themes from the brand colour and applies them.
class AppTheme
{
public:
    // The brand colour: it seeds the colour scheme and many screens use it directly.
    static constexpr QRgb seedColor = 0xFF6366F1;
    static QColor brand() { return QColor::fromRgba(seedColor); }

    // `fontFamily` "system" keeps the platform's default font.
    static Theme build(Brightness brightness, const QString &fontFamily);
    // Sets palette, style sheet and font on `app`; current() follows.
    static void apply(QApplication &app, Brightness brightness, const QString &fontFamily);

    // The scheme generated from the brand colour (computed once per brightness).
    static const ColorScheme &scheme(Brightness brightness);
    // The scheme of the last applied theme; light before any.
    static const ColorScheme &current();
    static Brightness currentBrightness();
    // The scheme that matches what `widget` shows (its palette's window colour);
    // current() for no widget.
    static const ColorScheme &schemeFor(const QWidget *widget);

    // The colour of the keyboard focus mark drawn around a focused control: the
    // strongest contrast to the page, unlike any selection colour.
    static QColor focusRing(const ColorScheme &scheme) { return scheme.onSurface; }

    // The font families of the UI, best first: `fontFamily` unless "system",
    // then the platform's Chinese UI family, which has real bold weights, then
    // `platformFamily` and the other Chinese families as fallbacks.
    static QStringList fontFamilies(const QString &fontFamily, const QString &platformFamily);
    // The installed family behind a stored font id ("LXGWWenKai" is the
    // family "LXGW WenKai"); other ids are families already.
    static QString familyForFontId(const QString &fontId);

    static QPalette palette(const ColorScheme &scheme);
    static QString styleSheet(const ColorScheme &scheme);
};
