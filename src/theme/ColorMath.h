#pragma once

#include <QRgb>

#include <array>

// Colour-science building blocks for the theme: sRGB <-> CIE XYZ, CIE L*,
// the CAM16 colour appearance model and HCT (CAM16 hue and chroma with
// L* as tone). See README.md in this folder for how the scheme uses them.
namespace ColorMath {

using Vec3 = std::array<double, 3>;

// sRGB channel (0..255) to linear light on a 0..100 scale, and back (rounded, clamped).
double linearized(int channel);
int delinearized(double linear);

// CIE relative luminance Y (0..100) <-> L* (0..100).
double yFromLstar(double lstar);
double lstarFromY(double y);
double lstarFromArgb(QRgb argb);
QRgb argbFromLstar(double lstar);

Vec3 xyzFromArgb(QRgb argb);
Vec3 linearRgbFromXyz(const Vec3 &xyz);
QRgb argbFromLinearRgb(const Vec3 &linear);

double sanitizeDegrees(double degrees);

// The conditions a colour is seen under. standard() is the one the theme uses:
// D65 white, adapting luminance of a 50 L* grey background lit at 200 lux
// (200 / pi * Y(50) / 100 cd/m2), that grey as background, average surround.
struct ViewingConditions
{
    double n = 0;
    double aw = 0;
    double nbb = 0;
    double ncb = 0;
    double c = 0;
    double nc = 0;
    Vec3 rgbD{};
    double fl = 0;
    double flRoot = 0;
    double z = 0;

    static ViewingConditions make(const Vec3 &whitePoint, double adaptingLuminance, double backgroundLstar,
                                  double surround, bool discountingIlluminant);
    static const ViewingConditions &standard();
};

// CAM16 correlates of one colour.
struct Cam16
{
    double hue = 0; // degrees, 0..360
    double chroma = 0;
    double j = 0; // lightness

    static Cam16 fromXyz(const Vec3 &xyz, const ViewingConditions &vc = ViewingConditions::standard());
    static Cam16 fromArgb(QRgb argb);
    // The XYZ of the colour with lightness j, chroma and hue (no gamut check).
    static Vec3 xyzFromJch(double j, double chroma, double hue,
                           const ViewingConditions &vc = ViewingConditions::standard());
};

// Hue and chroma from CAM16, tone from L*.
struct Hct
{
    double hue = 0;
    double chroma = 0;
    double tone = 0;

    static Hct fromArgb(QRgb argb);
    // The sRGB colour with this hue and tone whose chroma is `chroma`, or the
    // highest chroma sRGB can show at that hue and tone when it cannot show `chroma`.
    static QRgb solve(double hue, double chroma, double tone);
};

} // namespace ColorMath
