/*
 * Keeps every model of one TksColor in step: SetRGB and SetColor fill RGB and Color, then
 * Recompute derives HSL, HSV, the HSL bytes and the hex text from RGB alone. HSV.H is rewritten
 * only for colours that are not grey.
 */
#include "kscolorutils.h"

#include <algorithm>
#include <cmath>

int ksRoundEven(double Value)
{
    // The default floating-point environment rounds halves to even.
    return static_cast<int>(std::nearbyint(Value));
}

void TksColor::SetRGB(int R, int G, int B)
{
    RGB.R = static_cast<std::uint8_t>(R);
    RGB.G = static_cast<std::uint8_t>(G);
    RGB.B = static_cast<std::uint8_t>(B);
    // Red sits in the low byte: (255, 128, 0) gives 255 + 128 * 256 = 33023.
    Color = static_cast<TColor>(RGB.R + RGB.G * 256 + RGB.B * 65536);
    Recompute();
}

void TksColor::SetColor(TColor Value)
{
    // Splits Value the same way SetRGB packs it, low byte first.
    const auto v = static_cast<std::uint32_t>(Value);
    RGB.R = static_cast<std::uint8_t>(v & 0xFF);
    RGB.G = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    RGB.B = static_cast<std::uint8_t>((v >> 16) & 0xFF);
    Color = Value;
    Recompute();
}

void TksColor::Recompute()
{
    const double r = RGB.R / 255.0;
    const double g = RGB.G / 255.0;
    const double b = RGB.B / 255.0;
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    HSL.L = (mx + mn) / 2;
    if (mx == mn) {
        HSL.H = 0;
        HSL.S = 0;
    } else {
        const double d = mx - mn;
        // For (255, 0, 0): L = 0.5, so the first branch gives S = 1 / (2 - 1 - 0) = 1.
        HSL.S = HSL.L >= 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
        double h;
        if (mx == r)
            h = (g - b) / d;
        else if (mx == g)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        // Up to here h counts sixths of a turn: pure blue gives 4, then 4 / 6 ≈ 0.667. A red
        // maximum with more blue than green makes h negative, which is wrapped into 0..1.
        h /= 6;
        if (h < 0)
            h += 1;
        HSL.H = h;
    }

    const int bmax = std::max({RGB.R, RGB.G, RGB.B});
    const int bmin = std::min({RGB.R, RGB.G, RGB.B});
    if (bmax == bmin) {
        // A grey has no hue of its own: the previous hue stays.
        HSV.S = 0;
        HSV.V = static_cast<float>(RGB.R * 100.0 / 255.0);
    } else {
        HSV.S = static_cast<float>(double(bmax - bmin) / bmax * 100.0);
        HSV.V = static_cast<float>(bmax / 255.0 * 100.0);
        // The hue fraction is scaled to 0..359 and rounded: 0.5 gives 179.5, then 180.
        HSV.H = ksRoundEven(HSL.H * 359);
    }

    HSLBytes.H = static_cast<std::uint8_t>(ksRoundEven(HSL.H * 255));
    HSLBytes.S = static_cast<std::uint8_t>(ksRoundEven(HSL.S * 255));
    HSLBytes.L = static_cast<std::uint8_t>(ksRoundEven(HSL.L * 255));

    // The hex text is built from the bytes in RGB, packed as in SetRGB, rather than from Color.
    Hex = ColorToHex(static_cast<TColor>(RGB.R | RGB.G << 8 | RGB.B << 16));
}
