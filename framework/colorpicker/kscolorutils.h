#pragma once
// The colour value of the colour picker: one colour held as RGB, HSL, HSV,
// HSL bytes, a TColor and a web hex text, all recomputed together.

#include <QString>
#include <cstdint>

#include "ksstrutils.h"

struct TksRGB
{
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;
};

struct TksHSL
{
    double H = 0; // fraction of a full turn, 0..1
    double S = 0;
    double L = 0;
};

struct TksHSLBytes
{
    std::uint8_t H = 0;
    std::uint8_t S = 0;
    std::uint8_t L = 0;
};

struct TksHSV
{
    int H = 0;   // 0..359
    float S = 0; // percent
    float V = 0; // percent
};

class TksColor
{
public:
    TksRGB RGB;
    TksHSL HSL;
    TksHSV HSV;
    TksHSLBytes HSLBytes; // H, S and L of HSL, each scaled to 0..255
    TColor Color = 0;
    QString Hex = QStringLiteral("000000");

    void SetRGB(int R, int G, int B);
    void SetColor(TColor Value);
    void Assign(const TksColor& Other) { *this = Other; }

private:
    void Recompute();
};

// Rounds to the nearest integer, halves to the even neighbour.
int ksRoundEven(double Value);
