#pragma once

#include <QRgb>

// All the tones (L* 0..100) of one hue at one chroma; a tone whose chroma sRGB
// cannot show gets the highest chroma it can at that hue and tone.
class TonalPalette
{
public:
    TonalPalette() = default;
    TonalPalette(double hue, double chroma);

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    QRgb tone(double tone) const;

private:
    double m_hue = 0;
    double m_chroma = 0;
};
