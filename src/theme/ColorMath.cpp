/*
 * Converts between 8-bit sRGB, linear RGB, CIE XYZ, CIE L* and the CAM16 colour appearance model,
 * and turns HCT colours (CAM16 hue and chroma at an L* tone) back into sRGB. Going forward, a
 * channel is linearised to a 0..100 scale, taken to XYZ by matrix, and then compressed into CAM16
 * correlates under a ViewingConditions. Going back, xyzFromJch rebuilds XYZ from lightness, chroma
 * and hue. Hct::solve searches for the J whose Y matches the tone, and lowers chroma when sRGB
 * cannot show the colour. The standard viewing conditions and both inverted matrices are built
 * once, on first use, and shared by every later call.
 */
#include "theme/ColorMath.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace ColorMath {

namespace {

using Mat3 = std::array<Vec3, 3>;

// Linear sRGB (0..1) to XYZ (0..1), D65; the Y row is the sRGB luminance.
constexpr Mat3 kSrgbToXyz{{
    {0.41233895, 0.35762064, 0.18051042},
    {0.2126, 0.7152, 0.0722},
    {0.01932141, 0.11916382, 0.95034478},
}};

// XYZ to the CAM16 cone space.
constexpr Mat3 kXyzToCam16{{
    {0.401288, 0.650173, -0.051461},
    {-0.250268, 1.204414, 0.045854},
    {-0.002079, 0.048952, 0.953127},
}};

// The white point is on the 0..100 Y scale, so whitePoint[1] is 100 and the background ratio n in
// make() comes out as Y / 100.
const Vec3 kD65{95.047, 100.0, 108.883};

// Row-major product: row r of m dotted with v gives component r.
Vec3 multiply(const Mat3 &m, const Vec3 &v)
{
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// Inverse via the adjugate divided by the determinant (cofactor expansion along the first row).
Mat3 inverted(const Mat3 &m)
{
    const double a = m[0][0], b = m[0][1], c = m[0][2];
    const double d = m[1][0], e = m[1][1], f = m[1][2];
    const double g = m[2][0], h = m[2][1], i = m[2][2];
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    return {{
        {(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det},
        {(f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det},
        {(d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det},
    }};
}

const Mat3 &xyzToSrgb()
{
    // A function-local static is computed on the first call only; C++ makes that initialisation
    // thread-safe.
    static const Mat3 m = inverted(kSrgbToXyz);
    return m;
}

const Mat3 &cam16ToXyz()
{
    static const Mat3 m = inverted(kXyzToCam16);
    return m;
}

// Returns 0 for 0, so adapted(0) and unadapted(0) are both 0 rather than ±0 times a power.
double signum(double v)
{
    return v < 0 ? -1.0 : (v > 0 ? 1.0 : 0.0);
}

double labF(double t)
{
    // The CIE L* epsilon and kappa, written as exact fractions so the two branches meet at the
    // threshold.
    constexpr double e = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (kappa * t + 16.0) / 116.0;
}

double labInvF(double ft)
{
    constexpr double e = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    // For example, ft = 66/116 (L* 50) gives ft3 ≈ 0.184, above e, so it is used as Y / 100
    // directly.
    const double ft3 = ft * ft * ft;
    return ft3 > e ? ft3 : (116.0 * ft - 16.0) / kappa;
}

// Post-adaptation compression of one cone response.
double adapted(double component, double fl)
{
    // Works on the magnitude and restores the sign afterwards, because pow of a negative base with
    // exponent 0.42 would be NaN.
    const double af = std::pow(fl * std::abs(component) / 100.0, 0.42);
    return signum(component) * 400.0 * af / (af + 27.13);
}

double unadapted(double adaptedComponent, double fl)
{
    // Inverts adapted(). The max keeps the base non-negative when |adaptedComponent| is 400 or
    // more and the denominator turns negative.
    const double base = std::max(0.0, 27.13 * std::abs(adaptedComponent) / (400.0 - std::abs(adaptedComponent)));
    return signum(adaptedComponent) * 100.0 / fl * std::pow(base, 1.0 / 0.42);
}

// Linear RGB (0..100) of the colour with chroma/hue at luminance y, found by
// iterating on CAM16 lightness J; false when that colour is outside sRGB.
bool linearRgbByJ(double hue, double chroma, double y, Vec3 *out)
{
    // Y grows roughly with J squared; this is the usual starting point for that curve.
    double j = std::sqrt(y) * 11.0;
    // Kept outside the loop so that the Y check after it sees the XYZ from the last round.
    Vec3 xyz{};
    for (int round = 0; round < 40; ++round) {
        xyz = Cam16::xyzFromJch(j, chroma, hue);
        // The Y row of XYZ is the luminance being matched against y.
        const double fnj = xyz[1];
        // NaN or non-positive luminance means this J and chroma have no real colour, so the search
        // gives up.
        if (!std::isfinite(fnj) || fnj <= 0)
            return false;
        if (std::abs(fnj - y) < 1e-9)
            break;
        // A Newton step that treats Y as proportional to J squared, whose slope is 2Y/J. For
        // example, with j = 50, fnj = 20 and y = 18: j becomes 50 − 2·50/40 = 47.5.
        j -= (fnj - y) * j / (2.0 * fnj);
        // The negated test also catches NaN, which fails every comparison.
        if (!(j > 0))
            return false;
    }
    // If the 40 rounds stop before the 1e-9 match, up to 0.002 of Y is still accepted.
    if (std::abs(xyz[1] - y) > 0.002)
        return false;
    const Vec3 linear = linearRgbFromXyz(xyz);
    // Allows rounding error at the cube faces, so colours exactly on the gamut edge still count as
    // inside.
    constexpr double slack = 1e-7;
    for (double v : linear) {
        if (!std::isfinite(v) || v < -slack || v > 100.0 + slack)
            return false;
    }
    *out = linear;
    return true;
}

} // namespace

double linearized(int channel)
{
    // For example, channel 255 gives 1.0 and so 100; channel 0 gives 0.
    const double normalized = channel / 255.0;
    if (normalized <= 0.040449936)
        return normalized / 12.92 * 100.0;
    return std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

int delinearized(double linear)
{
    const double normalized = linear / 100.0;
    // The inverse sRGB transfer curve; clamping afterwards turns out-of-range linear values into 0
    // or 255 instead of wrapping.
    double delinear = normalized <= 0.0031308 ? normalized * 12.92 : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    return std::clamp(qRound(delinear * 255.0), 0, 255);
}

double yFromLstar(double lstar)
{
    // For example, L* 50 gives about 18.42, and L* 100 gives 100.
    return 100.0 * labInvF((lstar + 16.0) / 116.0);
}

double lstarFromY(double y)
{
    return 116.0 * labF(y / 100.0) - 16.0;
}

Vec3 xyzFromArgb(QRgb argb)
{
    const Vec3 linear{linearized(qRed(argb)), linearized(qGreen(argb)), linearized(qBlue(argb))};
    return multiply(kSrgbToXyz, linear);
}

double lstarFromArgb(QRgb argb)
{
    return lstarFromY(xyzFromArgb(argb)[1]);
}

Vec3 linearRgbFromXyz(const Vec3 &xyz)
{
    return multiply(xyzToSrgb(), xyz);
}

QRgb argbFromLinearRgb(const Vec3 &linear)
{
    return qRgb(delinearized(linear[0]), delinearized(linear[1]), delinearized(linear[2]));
}

QRgb argbFromLstar(double lstar)
{
    const double y = yFromLstar(lstar);
    // A neutral grey has R = G = B = Y in linear light, so one delinearised value serves all three
    // channels.
    const int v = delinearized(y);
    return qRgb(v, v, v);
}

double sanitizeDegrees(double degrees)
{
    // fmod keeps the sign of its input, so −30 stays −30 and then becomes 330; 725 becomes 5.
    degrees = std::fmod(degrees, 360.0);
    if (degrees < 0)
        degrees += 360.0;
    return degrees;
}

ViewingConditions ViewingConditions::make(const Vec3 &whitePoint, double adaptingLuminance, double backgroundLstar,
                                          double surround, bool discountingIlluminant)
{
    ViewingConditions vc;
    const Vec3 rgbW = multiply(kXyzToCam16, whitePoint);
    // Surround 2 (average) gives f = 1.0; the next line then gives c = 0.69, and nc = 1.0.
    const double f = 0.8 + surround / 10.0;
    vc.c = f >= 0.9 ? 0.59 + (0.69 - 0.59) * ((f - 0.9) * 10.0) : 0.525 + (0.59 - 0.525) * ((f - 0.8) * 10.0);
    // The degree of adaptation; discounting the illuminant means full adaptation, d = 1.
    double d = discountingIlluminant ? 1.0 : f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
    d = std::clamp(d, 0.0, 1.0);
    vc.nc = f;
    for (int i = 0; i < 3; ++i)
        vc.rgbD[i] = d * (100.0 / rgbW[i]) + 1.0 - d;
    const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
    const double k4 = k * k * k * k;
    const double k4F = 1.0 - k4;
    // The luminance-level adaptation factor fl; every later adapted() and unadapted() call depends
    // on it.
    vc.fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
    vc.flRoot = std::pow(vc.fl, 0.25);
    // The background's relative luminance; for standard() this is Y(L* 50) / 100, about 0.184.
    vc.n = yFromLstar(backgroundLstar) / whitePoint[1];
    vc.z = 1.48 + std::sqrt(vc.n);
    vc.nbb = 0.725 / std::pow(vc.n, 0.2);
    vc.ncb = vc.nbb;
    Vec3 rgbA{};
    for (int i = 0; i < 3; ++i)
        rgbA[i] = adapted(vc.rgbD[i] * rgbW[i], vc.fl);
    // aw is the achromatic response of the white, which is the reference that J is measured
    // against in fromXyz.
    vc.aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * vc.nbb;
    return vc;
}

const ViewingConditions &ViewingConditions::standard()
{
    // The adapting luminance works out to about 63.66 · 18.42 / 100 ≈ 11.7.
    static const ViewingConditions vc = make(kD65, 200.0 / M_PI * yFromLstar(50.0) / 100.0, 50.0, 2.0, false);
    return vc;
}

Cam16 Cam16::fromXyz(const Vec3 &xyz, const ViewingConditions &vc)
{
    const Vec3 cone = multiply(kXyzToCam16, xyz);
    Vec3 a3{};
    for (int i = 0; i < 3; ++i)
        a3[i] = adapted(vc.rgbD[i] * cone[i], vc.fl);
    const double rA = a3[0], gA = a3[1], bA = a3[2];

    // Opponent red–green (a) and yellow–blue (b) responses; u and p2 feed chroma and the
    // achromatic signal.
    const double a = (11.0 * rA - 12.0 * gA + bA) / 11.0;
    const double b = (rA + gA - 2.0 * bA) / 9.0;
    const double u = (20.0 * rA + 20.0 * gA + 21.0 * bA) / 20.0;
    const double p2 = (40.0 * rA + 20.0 * gA + bA) / 20.0;

    Cam16 cam;
    cam.hue = sanitizeDegrees(qRadiansToDegrees(std::atan2(b, a)));
    const double ac = p2 * vc.nbb;
    // J is 100 for the white: ac equals aw there.
    cam.j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);

    // Moves hues below 20.14 past 360 so the eccentricity curve is evaluated continuously across 0
    // degrees.
    const double huePrime = cam.hue < 20.14 ? cam.hue + 360.0 : cam.hue;
    const double eHue = 0.25 * (std::cos(qDegreesToRadians(huePrime) + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
    const double t = p1 * std::hypot(a, b) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    cam.chroma = alpha * std::sqrt(cam.j / 100.0);
    return cam;
}

Cam16 Cam16::fromArgb(QRgb argb)
{
    // Uses the default standard() conditions.
    return fromXyz(xyzFromArgb(argb));
}

Vec3 Cam16::xyzFromJch(double j, double chroma, double hue, const ViewingConditions &vc)
{
    // A neutral or a black gets alpha 0, which also avoids dividing by sqrt(0) when j is 0; gamma
    // and so a and b then come out as 0.
    const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
    const double t = std::pow(alpha / std::pow(1.64 - std::pow(0.29, vc.n), 0.73), 1.0 / 0.9);
    const double hRad = qDegreesToRadians(hue);
    const double eHue = 0.25 * (std::cos(hRad + 2.0) + 3.8);
    const double ac = vc.aw * std::pow(j / 100.0, 1.0 / vc.c / vc.z);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double p2 = ac / vc.nbb;
    const double hSin = std::sin(hRad);
    const double hCos = std::cos(hRad);
    // Solves the forward chroma relation for the opponent magnitude, using the hue's sine and
    // cosine.
    const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
    const double a = gamma * hCos;
    const double b = gamma * hSin;
    // Inverts the opponent and achromatic equations of fromXyz to get the three adapted cone
    // responses.
    const double rA = (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0;
    const double gA = (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0;
    const double bA = (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0;
    const Vec3 cone{unadapted(rA, vc.fl) / vc.rgbD[0], unadapted(gA, vc.fl) / vc.rgbD[1],
                    unadapted(bA, vc.fl) / vc.rgbD[2]};
    return multiply(cam16ToXyz(), cone);
}

Hct Hct::fromArgb(QRgb argb)
{
    const Cam16 cam = Cam16::fromArgb(argb);
    // Tone is L* from luminance, not CAM16 J, which is why solve() has to search for J.
    return {cam.hue, cam.chroma, lstarFromArgb(argb)};
}

QRgb Hct::solve(double hue, double chroma, double tone)
{
    // Near-zero chroma, and tones at the very ends, become neutral greys; tone 0 becomes black and
    // tone 100 becomes white.
    if (chroma < 1e-4 || tone < 1e-4 || tone > 99.9999)
        return argbFromLstar(tone);
    hue = sanitizeDegrees(hue);
    const double y = yFromLstar(tone);
    Vec3 linear{};
    if (linearRgbByJ(hue, chroma, y, &linear))
        return argbFromLinearRgb(linear);

    // Out of gamut: walk chroma down to the last colour sRGB can show at this hue
    // and luminance, then bisect between it and the first one it cannot.
    constexpr int steps = 100;
    // For example, chroma 36 scans 35.64, 35.28 and so on down to 0, in steps of 0.36.
    const double step = chroma / steps;
    for (int i = steps - 1; i >= 0; --i) {
        const double below = step * i;
        // The first chroma that fits, counting down, sets the lower bound; `linear` already holds
        // its colour.
        if (!linearRgbByJ(hue, below, y, &linear))
            continue;
        double inside = below;
        double outside = below + step;
        // Bisection keeps `inside` displayable and `outside` not; `linear` always holds the colour
        // of the last displayable midpoint.
        for (int round = 0; round < 50 && outside - inside > 1e-9; ++round) {
            const double mid = (inside + outside) / 2.0;
            Vec3 candidate{};
            if (linearRgbByJ(hue, mid, y, &candidate)) {
                inside = mid;
                linear = candidate;
            } else {
                outside = mid;
            }
        }
        return argbFromLinearRgb(linear);
    }
    // Nothing of this hue exists at this luminance (only near white, where
    // even the model's neutral is off the sRGB cube): keep the luminance.
    return argbFromLstar(tone);
}

} // namespace ColorMath
