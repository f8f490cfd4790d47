/*
 * Remembers a hue and a chroma and solves each requested tone on demand through Hct::solve,
 * caching nothing.
 */
#include "theme/TonalPalette.h"

#include "theme/ColorMath.h"

TonalPalette::TonalPalette(double hue, double chroma)
    : m_hue(ColorMath::sanitizeDegrees(hue))
    , m_chroma(chroma)
{
}

QRgb TonalPalette::tone(double tone) const
{
    return ColorMath::Hct::solve(m_hue, m_chroma, tone);
}
