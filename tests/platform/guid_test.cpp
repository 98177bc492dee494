/*
 * Checks GUID text in both directions, equality and ordering, and that a failed parse leaves a
 * null GUID.
 */
#include "ksguid.h"

#include <gtest/gtest.h>

TEST(Guid, ParsesBracedFormIgnoringCaseAndFormatsUpperCase)
{
    GUID g;
    ASSERT_TRUE(GUIDFromString("{ff39c14e-b859-4b22-b7f2-c67ebaab9296}", g));
    EXPECT_EQ(GUIDToString(g), "{FF39C14E-B859-4B22-B7F2-C67EBAAB9296}");
    EXPECT_EQ(g, ks_guid("{FF39C14E-B859-4B22-B7F2-C67EBAAB9296}"));
    EXPECT_EQ(GUIDToString(GUID_NULL), "{00000000-0000-0000-0000-000000000000}");
    EXPECT_TRUE(GUID_NULL.isNull());
}

TEST(Guid, RejectsMalformedTexts)
{
    const char* bad[] = {
        "",
        "FF39C14E-B859-4B22-B7F2-C67EBAAB9296",   // no braces
        "{FF39C14E-B859-4B22-B7F2-C67EBAAB929G}", // GUID shape, non-hex
        "{FF39C14E-B859-4B22-B7F2-C67EBAAB929}",  // short
        "{FF39C14E+B859-4B22-B7F2-C67EBAAB9296}", // wrong separator
        "{FF39C14E-B859-4B22-B7F2-C67EBAAB9296}x",
    };
    for (const char* text : bad) {
        // Starting from a fresh non-null value shows that a rejected text clears the output
        // instead of leaving it as it was.
        GUID g = CreateGUID();
        EXPECT_FALSE(GUIDFromString(QString::fromLatin1(text), g)) << text;
        EXPECT_TRUE(g.isNull()) << text;
    }
}

TEST(Guid, ComparesAndCreatesDistinctValues)
{
    const GUID a = CreateGUID(), b = CreateGUID();
    EXPECT_NE(a, b);
    // Exactly one of the two orders holds for distinct values, so operator< gives a strict
    // ordering.
    EXPECT_TRUE((a < b) != (b < a));
    EXPECT_FALSE(a < a);
    GUID back;
    ASSERT_TRUE(GUIDFromString(GUIDToString(a), back));
    EXPECT_EQ(back, a);
}
