// Number texts: the tolerant tests, the strict filtered conversions and hexadecimal.
#include "ksstrutils.h"

#include <gtest/gtest.h>

TEST(NumberText, IntegerTextScanAndBounds)
{
    // IsIntegerText accepts surrounding spaces, one leading minus and ASCII digits only, with a
    // magnitude of at most 2147483647, so even -2147483648 is rejected; a plus sign, a dot, an
    // inner space or empty text fails.
    const struct { const char* text; bool ok; } cases[] = {
        {"-12", true},        {"  7 ", true},      {"0", true},          {"-0", true},
        {"2147483647", true}, {"-2147483647", true},
        {"2147483648", false}, {"-2147483648", false}, {"99999999999999999999999", false},
        {"1-2", false},       {"--1", false},      {"+1", false},        {"1.0", false},
        {"12abc", false},     {"1 2", false},      {"", false},          {"   ", false},
        {"-", false},         {"٣", false},  // a digit of another script is no ASCII digit
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsIntegerText(QString::fromUtf8(c.text)), c.ok) << c.text;
    // With bounds given, the range is inclusive: 300 passes for 0..300 and 301 does not.
    EXPECT_TRUE(IsIntegerText("300", 0, 300));
    EXPECT_FALSE(IsIntegerText("301", 0, 300));
    EXPECT_FALSE(IsIntegerText("-5", -4, 4)); // lower bound checked on the negative magnitude
}

TEST(NumberText, FloatTextScanAndBounds)
{
    // IsFloatText allows at most one dot with a digit on at least one side, but no exponent, comma
    // or trailing sign.
    const struct { const char* text; bool ok; } cases[] = {
        {"-0.5", true}, {"1.5", true},   {" 3 ", true},    {".5", true},   {"5.", true},
        {"1.5.2", false}, {"1,5", false}, {"-", false},    {".", false},   {"-.", false},
        {"1e5", false},  {"0.5-", false}, {"", false},     {"abc", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsFloatText(QString::fromLatin1(c.text)), c.ok) << c.text;
    EXPECT_TRUE(IsFloatText(QString(308, u'9').left(308))); // 1e308 - 1: still in range
    EXPECT_FALSE(IsFloatText("2" + QString(308, u'0')));    // 2e308: out of range
}

TEST(NumberText, FilteredConversionsKeepOnlyNumberCharacters)
{
    // The filtered conversions drop every character that cannot be part of a number before
    // converting, so "12px" gives 12 and "1 000" gives 1000. Empty or digit-free text yields 0,
    // and the full int range converts, including -2147483648.
    const struct { const char* text; int value; } ints[] = {
        {"12px", 12}, {" -7 ", -7}, {"", 0}, {"abc", 0}, {"1 000", 1000},
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
    };
    for (const auto& c : ints) EXPECT_EQ(FilteredStrToInt(c.text), c.value) << c.text;

    const struct { const char* text; double value; } floats[] = {
        {"1.5em", 1.5}, {"-0.25", -0.25}, {"", 0.0}, {"x", 0.0}, {"5.", 5.0},
    };
    for (const auto& c : floats) EXPECT_DOUBLE_EQ(FilteredStrToFloat(c.text), c.value) << c.text;
}

TEST(NumberText, FilteredConversionsRaiseWhenTheRestIsNoNumber)
{
    // What remains after filtering must still form one number: a misplaced or doubled minus, a
    // lone sign, a value beyond int or a second dot raises EConvertError.
    for (const char* text : {"1-2", "-", "a-b", "2147483648", "--3"})
        EXPECT_THROW(FilteredStrToInt(text), EConvertError) << text;
    for (const char* text : {"1.2.3", "-", ".", "1-2"})
        EXPECT_THROW(FilteredStrToFloat(text), EConvertError) << text;
}

TEST(NumberText, HexadecimalTexts)
{
    // HexToInt takes an optional leading $ and at most 32 bits, so FFFFFFFF wraps to -1 and extra
    // leading zeros are allowed. Any other character, a # prefix or a ninth significant digit
    // gives 0.
    const struct { const char* text; int value; } cases[] = {
        {"FF", 255}, {"ff", 255}, {"$1F", 31}, {"0", 0}, {"FFFFFFFF", -1}, {"000000001", 1},
        {"", 0}, {"G1", 0}, {"12$", 0}, {"1FFFFFFFF", 0}, {"#FF", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(HexToInt(c.text), c.value) << c.text;
    // KeepHexDigits keeps the hex digits in their order and case, and ClampToByte caps values at
    // 255.
    EXPECT_EQ(KeepHexDigits("#a1-B2 zZ9"), "a1B29");
    EXPECT_EQ(ClampToByte(256), 255);
    EXPECT_EQ(ClampToByte(17), 17);
}
