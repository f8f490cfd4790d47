#pragma once

#include <QColor>

// Colours of surfaces that carry text: an accent used as a fill under white
// text (a filled button, a selected chip, a letter badge, a header band) is
// deepened here, once for every page, just as far as that text needs to read
// 4.5 : 1, so the accent stays recognisable and the words stay readable.
namespace FillColors {

// The two ends of a gradient, painted from `from` to `to`.
struct Gradient
{
    QColor from;
    QColor to;
};

// `fill` moved towards black (towards white under a dark `ink`) just enough
// that `ink` reaches `ratio` on it; a fill that reads already stays as it is.
// A translucent `ink` counts as it shows over the fill.
QColor behind(const QColor &fill, const QColor &ink, double ratio = 4.5);

// The brand colour (AppTheme::brand) as a fill under white text, in either
// theme. White on the brand itself reads only 4.47 : 1; this shade is a step
// deeper and reads 4.5 : 1.
QColor brand();
// The text on brand(): white.
QColor onBrand();

// The violet-blue banner (AccentColors::periwinkle to plum) under white text
// at `textOpacity`: each end deepened as far as that text needs.
Gradient banner(double textOpacity = 1.0);
// The brand band (AccentColors::indigo to violet) under white text at
// `textOpacity`, deepened the same way.
Gradient brandBand(double textOpacity = 1.0);
// A chip on that banner (an episode badge): plum, a touch see-through, under
// white text.
QColor bannerChip();

// The header of "我的": blue for a signed-in account, greys (darker in the
// dark theme, where a light panel would glare) for none, under white text at
// `textOpacity`.
Gradient profileHeader(bool signedIn, bool dark, double textOpacity);
// The pale amber of a reminder on that header, as far towards white as the
// header's lightest end needs.
QColor profileReminder(bool signedIn, double textOpacity);

} // namespace FillColors
