// Four-part version numbers: parsing, text form and ordering.
#include "ksstrutils.h"

#include <gtest/gtest.h>

// Parts are split at dots, empty parts are skipped and parts beyond four are dropped. Letters
// inside a part are ignored, so "v2.0b.7" gives 2, 0, 7; a dash throws EConvertError.
TEST(Version, ParsesWordsOfDots)
{
    const struct { const char* text; TksVersionNumber v; } cases[] = {
        {"2.1", {2, 1, 0, 0}},       {"1..3", {1, 3, 0, 0}},   {"1.2.3.4.5", {1, 2, 3, 4}},
        {"", {0, 0, 0, 0}},          {"v2.0b.7", {2, 0, 7, 0}}, {".5.", {5, 0, 0, 0}},
        {"10.20.30.40", {10, 20, 30, 40}},
    };
    for (const auto& c : cases) EXPECT_EQ(StrToVersion(c.text), c.v) << c.text;
    EXPECT_THROW(StrToVersion("1.2-3"), EConvertError);
}

TEST(Version, WritesSelectedParts)
{
    EXPECT_EQ(VersionToStr(StrToVersion("1..3")), "1.3.0.0");
    const TksVersionNumber v{2, 1, 7, 1500};
    // The mask picks parts but keeps their order, so major plus build gives "2.1500", and mask 0
    // gives empty text.
    EXPECT_EQ(VersionToStr(v, vmMajor | vmMinor), "2.1");
    EXPECT_EQ(VersionToStr(v, vmMajor | vmBuild), "2.1500");
    EXPECT_EQ(VersionToStr(v, 0), "");
    EXPECT_EQ(VersionToStr(v), "2.1.7.1500");
}

TEST(Version, NewerComparesThePartsInOrder)
{
    // Parts compare one at a time from major down, so a later part only counts when every earlier
    // one is equal.
    const struct { const char* a; const char* b; bool newer; } cases[] = {
        {"3.0.0.0", "2.9.9.9", true},
        {"1.2.3.4", "1.2.3.4", false},
        {"1.0.1.0", "1.0.0.1500", true},   // a weighted sum would judge the other way
        {"1.0.0.1500", "1.0.1.0", false},
        {"1.2000.0.0", "2.0.0.0", false},
        {"2.2.0.1", "2.2", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsVersionNewer(StrToVersion(c.a), StrToVersion(c.b)), c.newer) << c.a << " vs " << c.b;
}
