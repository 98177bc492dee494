// Colour names, colour values and "#RRGGBB" texts.
#include "ksstrutils.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

namespace {
// Packs red into the low byte and blue into the third, matching TColor: red F0, green F8, blue FF
// becomes 0xFFF8F0.
TColor fromQColor(const QColor& c) { return TColor(c.red() | (c.green() << 8) | (c.blue() << 16)); }
} // namespace

TEST(Colors, TableHoldsTheKeywordsInOrderWithTheirValues)
{
    // 140 keywords in strictly ascending case-insensitive order, each checked against the value
    // QColor gives the same name.
    ASSERT_EQ(HtmlColorCount, 140);
    EXPECT_STREQ(HtmlColorNames[0], "AliceBlue");
    EXPECT_EQ(HtmlColorValues[0], 0xFFF8F0);
    EXPECT_STREQ(HtmlColorNames[139], "YellowGreen");
    EXPECT_EQ(HtmlColorValues[139], 0x32CD9A);
    for (int i = 0; i < HtmlColorCount; ++i) {
        const QString name = QString::fromLatin1(HtmlColorNames[i]);
        if (i > 0) {
            EXPECT_LT(QString::fromLatin1(HtmlColorNames[i - 1]).compare(name, Qt::CaseInsensitive), 0) << i;
        }
        // Cross-check every value against an independent table of the same keywords.
        const QColor known = QColor::fromString(name);
        ASSERT_TRUE(known.isValid()) << HtmlColorNames[i];
        EXPECT_EQ(HtmlColorValues[i], fromQColor(known)) << HtmlColorNames[i];
    }
    // These names are checked by exact spelling, fixing the table's Grey or Gray per name.
    for (const char* spelled : {"LightGrey", "DarkGray", "DimGray", "Gray", "LightSlateGray"})
        EXPECT_TRUE(std::any_of(std::begin(HtmlColorNames), std::end(HtmlColorNames),
                                [&](const char* n) { return qstrcmp(n, spelled) == 0; })) << spelled;
}

TEST(Colors, NamesRoundTripExceptTheTwoSharedValues)
{
    for (int i = 0; i < HtmlColorCount; ++i) {
        const QString name = QString::fromLatin1(HtmlColorNames[i]);
        // Lower-case and upper-case lookups show that names match ignoring case.
        const TColor value = ColorNameToColor(name.toLower());
        EXPECT_EQ(value, HtmlColorValues[i]) << HtmlColorNames[i];
        EXPECT_TRUE(IsColorName(name.toUpper()));
        EXPECT_TRUE(IsNamedColor(value));
        // Each named value survives a trip through six hex digits and back.
        EXPECT_EQ(HexToColor("#" + ColorToHex(value)), value) << HtmlColorNames[i];
        const QString back = ColorToColorName(value);
        // Cyan and Magenta share their values with Aqua and Fuchsia, and the reverse lookup
        // answers with the name that comes first in the table.
        const QString expected = name == "Cyan" ? "Aqua" : name == "Magenta" ? "Fuchsia" : name;
        EXPECT_EQ(back, expected);
    }
    EXPECT_EQ(ColorToColorName(0xFFFF00), "Aqua");
    EXPECT_EQ(ColorToColorName(0xFF00FF), "Fuchsia");
}

TEST(Colors, UnknownNamesAndValues)
{
    EXPECT_FALSE(IsColorName("Blu"));
    EXPECT_FALSE(IsColorName(""));
    EXPECT_EQ(ColorNameToColor("NoSuchColour"), 0);
    // A value with no keyword gives an empty name.
    EXPECT_EQ(ColorToColorName(0x123456), "");
    EXPECT_FALSE(IsNamedColor(0x123456));
}

TEST(Colors, HexTexts)
{
    // Digits are read in pairs from the left as red, green and blue: "#12 34 56;" gives red 12,
    // green 34, blue 56, stored as 0x563412.
    const struct { const char* text; TColor value; } toColor[] = {
        {"#FF8000", 0x000080FF}, {"FF8000", 0x000080FF}, {"abc", 0x00000CAB},
        {"", 0},                 {"#0000ff", 0x00FF0000}, {"#FFFFFFFF", 0x00FFFFFF},
        {"#12 34 56;", 0x00563412}, // only the hex digits count
    };
    for (const auto& c : toColor) EXPECT_EQ(HexToColor(c.text), c.value) << c.text;

    const struct { TColor value; const char* hex; } toHex[] = {
        {0x0000FF, "FF0000"}, {0x000080FF, "FF8000"}, {0, "000000"}, {0xFFFFFF, "FFFFFF"}, {0x0A0B0C, "0C0B0A"},
    };
    // The reverse puts the low byte first: 0x0A0B0C holds red 0C, so its text begins with 0C.
    for (const auto& c : toHex) EXPECT_EQ(ColorToHex(c.value), c.hex) << c.value;
}

TEST(Colors, SystemColoursResolveThroughThePalette)
{
    // A top byte of FF marks a system colour that ColorToRGB resolves through the application
    // palette; plain values come back unchanged.
    const TColor clWindow = TColor(0xFF000005), clBtnFace = TColor(0xFF00000F);
    const QPalette p = QGuiApplication::palette();
    EXPECT_EQ(ColorToRGB(clWindow), fromQColor(p.color(QPalette::Base)));
    EXPECT_EQ(ColorToRGB(clBtnFace), fromQColor(p.color(QPalette::Button)));
    EXPECT_EQ(ColorToHex(clWindow), ColorToHex(ColorToRGB(clWindow)));
    EXPECT_EQ(ColorToRGB(0x123456), 0x123456);
    // An index the palette has no entry for still yields a colour with a zero top byte.
    EXPECT_EQ(ColorToRGB(TColor(0xFF0000FE)) & 0xFF000000, 0); // unknown index: still a plain colour
}
