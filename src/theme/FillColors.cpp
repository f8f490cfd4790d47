#include "theme/FillColors.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"

namespace FillColors {

namespace {

const QColor kWhite(255, 255, 255);
// The header of "我的" when signed in, and the amber of its reminder.
constexpr QColor kLightBlue = AccentColors::fromArgb(0xFF42A5F5);
constexpr QColor kBlue = AccentColors::fromArgb(0xFF1E88E5);
constexpr QColor kPaleAmber = AccentColors::fromArgb(0xFFFFD54F);

} // namespace

QColor behind(const QColor &fill, const QColor &ink, double ratio)
{
    const QColor solid = fill.toRgb();
    const QColor opaqueInk = ink.toRgb();
    // Towards black under a light ink, towards white under a dark one.
    const bool lightInk = AppColors::contrast(opaqueInk, QColor(0, 0, 0)) >= AppColors::contrast(opaqueInk, kWhite);
    const QColor target = lightInk ? QColor(0, 0, 0) : kWhite;
    // Small steps: the fill should move no further than it has to.
    for (int step = 0; step <= 100; ++step) {
        const QColor candidate = AppColors::lerp(solid, target, step / 100.0);
        const QColor shown = AppColors::composite(opaqueInk, ink.alphaF(), candidate);
        if (AppColors::contrast(shown, candidate) >= ratio)
            return candidate;
    }
    return target;
}

QColor brand()
{
    static const QColor fill = behind(AppTheme::brand(), onBrand());
    return fill;
}

QColor onBrand()
{
    return kWhite;
}

Gradient banner(double textOpacity)
{
    const QColor text = AppColors::withOpacity(kWhite, textOpacity);
    return {behind(AccentColors::periwinkle, text), behind(AccentColors::plum, text)};
}

Gradient brandBand(double textOpacity)
{
    const QColor text = AppColors::withOpacity(kWhite, textOpacity);
    return {behind(AccentColors::indigo, text), behind(AccentColors::violet, text)};
}

QColor bannerChip()
{
    return AppColors::withOpacity(AccentColors::plum, 0.7);
}

Gradient profileHeader(bool signedIn, bool dark, double textOpacity)
{
    const QColor text = AppColors::withOpacity(kWhite, textOpacity);
    if (signedIn)
        return {behind(kLightBlue, text), behind(kBlue, text)};
    if (dark)
        return {behind(AccentColors::materialGrey800, text), behind(AccentColors::materialGrey850, text)};
    return {behind(AccentColors::materialGrey700, text), behind(AccentColors::materialGrey800, text)};
}

QColor profileReminder(bool signedIn, double textOpacity)
{
    // Moved towards white for each end in turn (the light theme's are the
    // lighter ones): a step that helps on one end helps on the other too.
    const Gradient header = profileHeader(signedIn, false, textOpacity);
    return AppColors::readable(AppColors::readable(kPaleAmber, header.from), header.to);
}

} // namespace FillColors
