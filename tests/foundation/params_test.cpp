// TksParams: the name/value list kept as one two-dimensional variant array.
#include "kscomerror.h"
#include "ksparams.h"
#include "ksvariantutils.h"

#include <limits>

#include <gtest/gtest.h>

namespace {

// A table [1..2, lo..lo+n-1] with names N0.. and values 0..
OleVariant table(int lo, int n)
{
    OleVariant t = OleVariant::createArray(VT_VARIANT, {{1, 2}, {lo, lo + (n - 1)}});
    for (int i = 0; i < n; ++i) {
        t.setElement(1, lo + i, QString("N%1").arg(i));
        t.setElement(2, lo + i, i);
    }
    return t;
}

} // namespace

TEST(Params, NewListIsEmpty)
{
    TksParams p;
    EXPECT_EQ(p.GetCount(), 0);
    EXPECT_TRUE(p.GetParams().isEmpty());
    EXPECT_TRUE(p.GetValue(0).isEmpty());
    EXPECT_EQ(p.GetName(0), QString());
    EXPECT_TRUE(p.GetValueByName("A").isEmpty());
}

TEST(Params, SetValueSequences)
{
    TksParams p;
    EXPECT_EQ(p.SetValue("A", 1), 0);
    OleVariant t = p.GetParams();
    EXPECT_EQ(t.vt(), VT_ARRAY | VT_VARIANT);
    EXPECT_EQ(t.dimCount(), 2);
    EXPECT_EQ(t.lowBound(1), 1);
    EXPECT_EQ(t.highBound(1), 2);
    EXPECT_EQ(t.lowBound(2), 1);
    EXPECT_EQ(t.highBound(2), 1);
    EXPECT_EQ(t.element(1, 1), OleVariant("A"));
    EXPECT_EQ(t.element(2, 1), OleVariant(1));

    EXPECT_EQ(p.SetValue("B", 2), 1);
    EXPECT_EQ(p.GetParams().highBound(2), 2);
    EXPECT_EQ(p.GetCount(), 2);

    // Replacing keeps the first name's case, position and count.
    EXPECT_EQ(p.SetValue("a", 5), 0);
    EXPECT_EQ(p.GetCount(), 2);
    EXPECT_EQ(p.GetName(0), "A");
    EXPECT_EQ(p.GetValue(0), OleVariant(5));

    // Values of every kind, and lookups ignoring case.
    EXPECT_EQ(p.SetValue("SELECT", OleVariant::fromBytes("body")), 2);
    EXPECT_EQ(p.SetValue("Nothing", OleVariant::null()), 3);
    EXPECT_EQ(p.GetValueByName("select").toBytes(), "body");
    EXPECT_TRUE(p.GetValueByName("nothing").isNull());
    EXPECT_TRUE(p.GetValueByName("missing").isEmpty());
    EXPECT_EQ(p.GetName(3), "Nothing");
    EXPECT_TRUE(p.GetValue(4).isEmpty());
    EXPECT_TRUE(p.GetValue(-1).isEmpty());
    EXPECT_EQ(p.GetName(4), QString());
}

TEST(Params, TakesOverTablesWithAnyLowerBound)
{
    TksParams p;
    ASSERT_EQ(p.SetParams(table(0, 3)), S_OK);
    EXPECT_EQ(p.GetCount(), 3);
    EXPECT_EQ(p.GetName(0), "N0"); // position 0 is column 0
    EXPECT_EQ(p.GetValue(2), OleVariant(2));
    EXPECT_EQ(p.SetValue("n1", 10), 1);
    EXPECT_EQ(p.SetValue("New", 3), 3);
    const OleVariant t = p.GetParams();
    EXPECT_EQ(t.lowBound(2), 0);
    EXPECT_EQ(t.highBound(2), 3);
    EXPECT_EQ(t.element(1, 3), OleVariant("New"));
    EXPECT_EQ(t.element(2, 1), OleVariant(10));

    ASSERT_EQ(p.SetParams(table(-5, 2)), S_OK);
    EXPECT_EQ(p.GetCount(), 2);
    EXPECT_EQ(p.GetName(1), "N1");

    // A table without columns is an empty list that grows from its own Lo.
    ASSERT_EQ(p.SetParams(OleVariant::createArray(VT_VARIANT, {{1, 2}, {7, 6}})), S_OK);
    EXPECT_EQ(p.GetCount(), 0);
    EXPECT_EQ(p.SetValue("X", 1), 0);
    EXPECT_EQ(p.GetParams().lowBound(2), 7);

    // A taken-over table may hold names differing only in case: the first one wins.
    OleVariant dup = table(1, 2);
    dup.setElement(1, 2, "n0");
    ASSERT_EQ(p.SetParams(dup), S_OK);
    EXPECT_EQ(p.GetValueByName("N0"), OleVariant(0));
    EXPECT_EQ(p.SetValue("N0", 9), 0);
    EXPECT_EQ(p.GetValue(1), OleVariant(1));
}

TEST(Params, SetParamsEmptiesOrFails)
{
    for (const OleVariant& value : {OleVariant("text"), OleVariant(), OleVariant::null(), OleVariant::fromBytes("x")}) {
        TksParams p;
        p.SetValue("A", 1);
        EXPECT_EQ(p.SetParams(value), S_OK);
        EXPECT_EQ(p.GetCount(), 0) << value.vt();
        EXPECT_TRUE(p.GetParams().isEmpty());
    }

    // A variant array without a second dimension, or a reference, cannot be taken over.
    // Nor can one whose first dimension is not the name row 1 and the value row 2.
    OleVariant flat = OleVariant::createArray(VT_VARIANT, {{1, 2}});
    OleVariant filled = table(1, 2);
    OleVariant shifted = OleVariant::createArray(VT_VARIANT, {{0, 1}, {1, 2}});
    OleVariant threeRows = OleVariant::createArray(VT_VARIANT, {{1, 3}, {1, 2}});
    for (const OleVariant& bad : {flat, OleVariant::byRef(&filled), shifted, threeRows}) {
        TksParams p;
        p.SetValue("Keep", 1);
        const HRESULT hr = p.SetParams(bad);
        EXPECT_TRUE(FAILED(hr));
        EXPECT_THROW(OleCheck(hr), EOleException);
        EXPECT_EQ(p.GetCount(), 1);
        EXPECT_EQ(p.GetValueByName("keep"), OleVariant(1));
    }
}

// A column at the 32-bit maximum: lookups end, and an append fails without losing entries.
TEST(Params, LastColumnAtIntMax)
{
    constexpr int top = std::numeric_limits<int>::max();
    TksParams p;
    ASSERT_EQ(p.SetParams(table(top - 1, 2)), S_OK);
    EXPECT_EQ(p.GetCount(), 2);
    EXPECT_TRUE(p.GetValueByName("missing").isEmpty());
    EXPECT_EQ(p.GetValueByName("n1"), OleVariant(1));
    EXPECT_EQ(p.SetValue("N1", 9), 1);
    EXPECT_THROW(p.SetValue("New", 1), EVariantError);
    EXPECT_EQ(p.GetCount(), 2);
    EXPECT_EQ(p.GetValue(1), OleVariant(9));
}

TEST(Params, CopiesInAndOut)
{
    TksParams p;
    p.SetValue("A", 1);
    OleVariant out = p.GetParams();
    out.setElement(2, 1, 99);
    EXPECT_EQ(p.GetValue(0), OleVariant(1));

    OleVariant in = table(1, 1);
    p.SetParams(in);
    in.setElement(2, 1, 99);
    EXPECT_EQ(p.GetValue(0), OleVariant(0));

    TksParams copy = p;
    copy.SetValue("N0", 7);
    EXPECT_EQ(p.GetValue(0), OleVariant(0));
}
