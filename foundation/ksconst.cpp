#include "ksconst.h"

const char* const HtmlColorNames[HtmlColorCount] = {
    "AliceBlue", "AntiqueWhite", "Aqua", "Aquamarine", "Azure", "Beige", "Bisque", "Black",
    "BlanchedAlmond", "Blue", "BlueViolet", "Brown", "BurlyWood", "CadetBlue", "Chartreuse",
    "Chocolate", "Coral", "CornflowerBlue", "Cornsilk", "Crimson", "Cyan", "DarkBlue", "DarkCyan",
    "DarkGoldenrod", "DarkGray", "DarkGreen", "DarkKhaki", "DarkMagenta", "DarkOliveGreen",
    "DarkOrange", "DarkOrchid", "DarkRed", "DarkSalmon", "DarkSeaGreen", "DarkSlateBlue",
    "DarkSlateGray", "DarkTurquoise", "DarkViolet", "DeepPink", "DeepSkyBlue", "DimGray",
    "DodgerBlue", "FireBrick", "FloralWhite", "ForestGreen", "Fuchsia", "Gainsboro", "GhostWhite",
    "Gold", "Goldenrod", "Gray", "Green", "GreenYellow", "Honeydew", "HotPink", "IndianRed",
    "Indigo", "Ivory", "Khaki", "Lavender", "LavenderBlush", "LawnGreen", "LemonChiffon",
    "LightBlue", "LightCoral", "LightCyan", "LightGoldenrodYellow", "LightGreen", "LightGrey",
    "LightPink", "LightSalmon", "LightSeaGreen", "LightSkyBlue", "LightSlateGray", "LightSteelBlue",
    "LightYellow", "Lime", "LimeGreen", "Linen", "Magenta", "Maroon", "MediumAquamarine",
    "MediumBlue", "MediumOrchid", "MediumPurple", "MediumSeaGreen", "MediumSlateBlue",
    "MediumSpringGreen", "MediumTurquoise", "MediumVioletRed", "MidnightBlue", "MintCream",
    "MistyRose", "Moccasin", "NavajoWhite", "Navy", "OldLace", "Olive", "OliveDrab", "Orange",
    "OrangeRed", "Orchid", "PaleGoldenrod", "PaleGreen", "PaleTurquoise", "PaleVioletRed",
    "PapayaWhip", "PeachPuff", "Peru", "Pink", "Plum", "PowderBlue", "Purple", "Red", "RosyBrown",
    "RoyalBlue", "SaddleBrown", "Salmon", "SandyBrown", "SeaGreen", "Seashell", "Sienna", "Silver",
    "SkyBlue", "SlateBlue", "SlateGray", "Snow", "SpringGreen", "SteelBlue", "Tan", "Teal",
    "Thistle", "Tomato", "Turquoise", "Violet", "Wheat", "White", "WhiteSmoke", "Yellow",
    "YellowGreen",
};

namespace {
// Written as #RRGGBB, stored as $00BBGGRR.
constexpr TColor rgb(std::uint32_t hex)
{
    return TColor(((hex >> 16) & 0xFF) | (hex & 0xFF00) | ((hex & 0xFF) << 16));
}
} // namespace

const TColor HtmlColorValues[HtmlColorCount] = {
    rgb(0xF0F8FF), // AliceBlue
    rgb(0xFAEBD7), // AntiqueWhite
    rgb(0x00FFFF), // Aqua
    rgb(0x7FFFD4), // Aquamarine
    rgb(0xF0FFFF), // Azure
    rgb(0xF5F5DC), // Beige
    rgb(0xFFE4C4), // Bisque
    rgb(0x000000), // Black
    rgb(0xFFEBCD), // BlanchedAlmond
    rgb(0x0000FF), // Blue
    rgb(0x8A2BE2), // BlueViolet
    rgb(0xA52A2A), // Brown
    rgb(0xDEB887), // BurlyWood
    rgb(0x5F9EA0), // CadetBlue
    rgb(0x7FFF00), // Chartreuse
    rgb(0xD2691E), // Chocolate
    rgb(0xFF7F50), // Coral
    rgb(0x6495ED), // CornflowerBlue
    rgb(0xFFF8DC), // Cornsilk
    rgb(0xDC143C), // Crimson
    rgb(0x00FFFF), // Cyan
    rgb(0x00008B), // DarkBlue
    rgb(0x008B8B), // DarkCyan
    rgb(0xB8860B), // DarkGoldenrod
    rgb(0xA9A9A9), // DarkGray
    rgb(0x006400), // DarkGreen
    rgb(0xBDB76B), // DarkKhaki
    rgb(0x8B008B), // DarkMagenta
    rgb(0x556B2F), // DarkOliveGreen
    rgb(0xFF8C00), // DarkOrange
    rgb(0x9932CC), // DarkOrchid
    rgb(0x8B0000), // DarkRed
    rgb(0xE9967A), // DarkSalmon
    rgb(0x8FBC8F), // DarkSeaGreen
    rgb(0x483D8B), // DarkSlateBlue
    rgb(0x2F4F4F), // DarkSlateGray
    rgb(0x00CED1), // DarkTurquoise
    rgb(0x9400D3), // DarkViolet
    rgb(0xFF1493), // DeepPink
    rgb(0x00BFFF), // DeepSkyBlue
    rgb(0x696969), // DimGray
    rgb(0x1E90FF), // DodgerBlue
    rgb(0xB22222), // FireBrick
    rgb(0xFFFAF0), // FloralWhite
    rgb(0x228B22), // ForestGreen
    rgb(0xFF00FF), // Fuchsia
    rgb(0xDCDCDC), // Gainsboro
    rgb(0xF8F8FF), // GhostWhite
    rgb(0xFFD700), // Gold
    rgb(0xDAA520), // Goldenrod
    rgb(0x808080), // Gray
    rgb(0x008000), // Green
    rgb(0xADFF2F), // GreenYellow
    rgb(0xF0FFF0), // Honeydew
    rgb(0xFF69B4), // HotPink
    rgb(0xCD5C5C), // IndianRed
    rgb(0x4B0082), // Indigo
    rgb(0xFFFFF0), // Ivory
    rgb(0xF0E68C), // Khaki
    rgb(0xE6E6FA), // Lavender
    rgb(0xFFF0F5), // LavenderBlush
    rgb(0x7CFC00), // LawnGreen
    rgb(0xFFFACD), // LemonChiffon
    rgb(0xADD8E6), // LightBlue
    rgb(0xF08080), // LightCoral
    rgb(0xE0FFFF), // LightCyan
    rgb(0xFAFAD2), // LightGoldenrodYellow
    rgb(0x90EE90), // LightGreen
    rgb(0xD3D3D3), // LightGrey
    rgb(0xFFB6C1), // LightPink
    rgb(0xFFA07A), // LightSalmon
    rgb(0x20B2AA), // LightSeaGreen
    rgb(0x87CEFA), // LightSkyBlue
    rgb(0x778899), // LightSlateGray
    rgb(0xB0C4DE), // LightSteelBlue
    rgb(0xFFFFE0), // LightYellow
    rgb(0x00FF00), // Lime
    rgb(0x32CD32), // LimeGreen
    rgb(0xFAF0E6), // Linen
    rgb(0xFF00FF), // Magenta
    rgb(0x800000), // Maroon
    rgb(0x66CDAA), // MediumAquamarine
    rgb(0x0000CD), // MediumBlue
    rgb(0xBA55D3), // MediumOrchid
    rgb(0x9370DB), // MediumPurple
    rgb(0x3CB371), // MediumSeaGreen
    rgb(0x7B68EE), // MediumSlateBlue
    rgb(0x00FA9A), // MediumSpringGreen
    rgb(0x48D1CC), // MediumTurquoise
    rgb(0xC71585), // MediumVioletRed
    rgb(0x191970), // MidnightBlue
    rgb(0xF5FFFA), // MintCream
    rgb(0xFFE4E1), // MistyRose
    rgb(0xFFE4B5), // Moccasin
    rgb(0xFFDEAD), // NavajoWhite
    rgb(0x000080), // Navy
    rgb(0xFDF5E6), // OldLace
    rgb(0x808000), // Olive
    rgb(0x6B8E23), // OliveDrab
    rgb(0xFFA500), // Orange
    rgb(0xFF4500), // OrangeRed
    rgb(0xDA70D6), // Orchid
    rgb(0xEEE8AA), // PaleGoldenrod
    rgb(0x98FB98), // PaleGreen
    rgb(0xAFEEEE), // PaleTurquoise
    rgb(0xDB7093), // PaleVioletRed
    rgb(0xFFEFD5), // PapayaWhip
    rgb(0xFFDAB9), // PeachPuff
    rgb(0xCD853F), // Peru
    rgb(0xFFC0CB), // Pink
    rgb(0xDDA0DD), // Plum
    rgb(0xB0E0E6), // PowderBlue
    rgb(0x800080), // Purple
    rgb(0xFF0000), // Red
    rgb(0xBC8F8F), // RosyBrown
    rgb(0x4169E1), // RoyalBlue
    rgb(0x8B4513), // SaddleBrown
    rgb(0xFA8072), // Salmon
    rgb(0xF4A460), // SandyBrown
    rgb(0x2E8B57), // SeaGreen
    rgb(0xFFF5EE), // Seashell
    rgb(0xA0522D), // Sienna
    rgb(0xC0C0C0), // Silver
    rgb(0x87CEEB), // SkyBlue
    rgb(0x6A5ACD), // SlateBlue
    rgb(0x708090), // SlateGray
    rgb(0xFFFAFA), // Snow
    rgb(0x00FF7F), // SpringGreen
    rgb(0x4682B4), // SteelBlue
    rgb(0xD2B48C), // Tan
    rgb(0x008080), // Teal
    rgb(0xD8BFD8), // Thistle
    rgb(0xFF6347), // Tomato
    rgb(0x40E0D0), // Turquoise
    rgb(0xEE82EE), // Violet
    rgb(0xF5DEB3), // Wheat
    rgb(0xFFFFFF), // White
    rgb(0xF5F5F5), // WhiteSmoke
    rgb(0xFFFF00), // Yellow
    rgb(0x9ACD32), // YellowGreen
};
