#pragma once
// Shared constants: the 140 HTML colour names and their colour values.
#include <cstdint>

// A colour value $00BBGGRR (red in the low byte). Values with the high byte set
// name a system colour by its index in the low byte (see ColorToRGB).
using TColor = std::int32_t;

inline constexpr int HtmlColorCount = 140;

// The colour keywords in alphabetical order, spelled as written in generated pages.
extern const char* const HtmlColorNames[HtmlColorCount];
// HtmlColorValues[i] is the colour of HtmlColorNames[i].
extern const TColor HtmlColorValues[HtmlColorCount];
