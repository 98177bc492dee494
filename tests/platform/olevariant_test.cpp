/*
 * Tests OleVariant, the typed value holder. It covers the type codes that constructors and
 * factories pick, conversions that report failure through an ok flag, byte and variant arrays with
 * checked bounds and indices, deep copies, reference counting of held interfaces, and by-reference
 * values. CountedObject supplies an interface whose count the tests read directly.
 */
#include "olevariant.h"

#include <gtest/gtest.h>

// Googletest calls this overload to print OleVariant values in failed assertions: the type code,
// then the text when toString succeeds.
void PrintTo(const OleVariant& v, std::ostream* os)
{
    bool ok = false;
    const QString text = v.toString(&ok);
    *os << "OleVariant(vt=" << v.vt() << (ok ? ", " + text.toStdString() : std::string()) << ")";
}

namespace {

// An object that counts its references.
class CountedObject : public IDispatch {
public:
    // Starts at 1 for the test's own hold on a stack object; Release only counts down and never
    // frees, so the count can be checked after each step.
    ULONG refs = 1;
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT GetIDsOfNames(const QString&, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, std::uint16_t, DISPPARAMS*, OleVariant*) override { return E_NOTIMPL; }
};

} // namespace

TEST(OleVariant, UnassignedAndNullAreDifferentValues)
{
    OleVariant unassigned, null = OleVariant::null();
    EXPECT_EQ(unassigned.vt(), VT_EMPTY);
    EXPECT_TRUE(unassigned.isEmpty());
    EXPECT_FALSE(unassigned.isNull());
    EXPECT_EQ(null.vt(), VT_NULL);
    EXPECT_TRUE(null.isNull());
    EXPECT_FALSE(null.isEmpty());
    // Unassigned and Null compare unequal even though both print as an empty string.
    EXPECT_NE(unassigned, null);
    EXPECT_EQ(unassigned.toString(), QString());
    EXPECT_EQ(null.toString(), QString());
    bool ok = true;
    // Null holds no number, so the conversion reports failure.
    null.toInt64(&ok);
    EXPECT_FALSE(ok);

    OleVariant v(5);
    v.clear();
    EXPECT_TRUE(v.isEmpty());
}

TEST(OleVariant, ConstructorsChooseTypeCodesAndKeepValues)
{
    struct Case {
        OleVariant value;
        VARTYPE vt;
        std::int64_t asInt;
        const char* text;
    };
    // Each row gives the value, the type code picked for it, its toInt64 result and its text.
    // Bools read as -1 and 0, strings convert after trimming spaces, and fromInteger wraps into
    // the type's width, so 70000 in VT_I2 becomes 70000 - 65536 = 4464.
    const Case cases[] = {
        {true, VT_BOOL, -1, "True"},
        {false, VT_BOOL, 0, "False"},
        {42, VT_I4, 42, "42"},
        {std::int8_t(-5), VT_I1, -5, "-5"},
        {std::uint8_t(200), VT_UI1, 200, "200"},
        {std::int16_t(-300), VT_I2, -300, "-300"},
        {std::uint16_t(60000), VT_UI2, 60000, "60000"},
        {4000000000u, VT_UI4, 4000000000LL, "4000000000"},
        {std::int64_t(-1) << 40, VT_I8, -(std::int64_t(1) << 40), "-1099511627776"},
        {2.5, VT_R8, 2, "2.5"},     // halves round to even
        {3.5f, VT_R4, 4, "3.5"},
        {"-7", VT_BSTR, -7, "-7"},
        {QString(" 42 "), VT_BSTR, 42, " 42 "},
        {OleVariant::fromInteger(VT_I2, 70000), VT_I2, 4464, "4464"},  // cut to 16 bits
        {OleVariant::fromInteger(VT_BOOL, 7), VT_BOOL, -1, "True"},
        {OleVariant::fromInteger(VT_ERROR, DISP_E_PARAMNOTFOUND), VT_ERROR, DISP_E_PARAMNOTFOUND, "-2147352572"},
        {OleVariant::fromFloat(VT_CY, 1.23456), VT_CY, 1, "1.2346"},
        {OleVariant::fromFloat(VT_CY, -0.5), VT_CY, 0, "-0.5"},
        {OleVariant::fromFloat(VT_DATE, 36526.5), VT_DATE, 36526, "2000-01-01 12:00:00"},
        {OleVariant::fromFloat(VT_DATE, 0), VT_DATE, 0, "1899-12-30"},
    };
    // VT_CY prints rounded to four decimals, so 1.23456 shows as 1.2346. VT_DATE counts days from
    // 1899-12-30 with the fraction as time of day, so 36526.5 is noon on 2000-01-01, and a whole
    // day prints without a time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.vt(), c.vt);
        bool ok = false;
        EXPECT_EQ(c.value.toInt64(&ok), c.asInt);
        EXPECT_TRUE(ok);
        EXPECT_EQ(c.value.toString(&ok), QString::fromUtf8(c.text));
        EXPECT_TRUE(ok);
    }
    // A factory given a code of the other kind, a float code to fromInteger or an integer code to
    // fromFloat, returns Unassigned instead of converting.
    EXPECT_TRUE(OleVariant::fromInteger(VT_R8, 1).isEmpty());
    EXPECT_TRUE(OleVariant::fromFloat(VT_I4, 1).isEmpty());
}

TEST(OleVariant, ConversionsFailWithoutGuessing)
{
    bool ok = true;
    // Text converts only when all of it is a number: "12abc" fails instead of giving 12.
    EXPECT_EQ(OleVariant("12abc").toInt64(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(OleVariant("").toDouble(&ok), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(OleVariant("1.5").toDouble(&ok), 1.5);
    EXPECT_TRUE(ok);
    EXPECT_EQ(OleVariant("1,5").toDouble(&ok), 0.0); // "." whatever the locale
    EXPECT_FALSE(ok);
    EXPECT_EQ(OleVariant(true).toDouble(), -1.0);
    // A value beyond 32 bits fails toInt, and unsigned 2^63 fails toInt64, yet its text stays
    // exact.
    EXPECT_EQ(OleVariant(std::int64_t(1) << 40).toInt(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(OleVariant(std::uint64_t(1) << 63).toInt64(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(OleVariant(std::uint64_t(1) << 63).toString(), "9223372036854775808");

    // Text matches True and False ignoring case; numbers are true when nonzero; any other text
    // fails.
    EXPECT_TRUE(OleVariant("TRUE").toBool());
    EXPECT_FALSE(OleVariant("false").toBool(&ok));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(OleVariant(2).toBool());
    OleVariant("maybe").toBool(&ok);
    EXPECT_FALSE(ok);

    OleVariant bytes = OleVariant::fromBytes("ab");
    bytes.toString(&ok);
    EXPECT_FALSE(ok);
    bytes.toInt64(&ok);
    EXPECT_FALSE(ok);
}

TEST(OleVariant, ByteArrayHasZeroBasedBoundsAndCheckedElements)
{
    const QByteArray data("\x00\x01\xff", 3);
    OleVariant v = OleVariant::fromBytes(data);
    EXPECT_EQ(v.vt(), VT_ARRAY | VT_UI1);
    EXPECT_TRUE(v.isArray());
    EXPECT_EQ(v.elementType(), VT_UI1);
    EXPECT_EQ(v.dimCount(), 1);
    EXPECT_EQ(v.lowBound(1), 0);
    EXPECT_EQ(v.highBound(1), 2);
    EXPECT_EQ(v.elementCount(), 3);
    EXPECT_EQ(v.toBytes(), data);
    EXPECT_EQ(v.element(2), OleVariant(std::uint8_t(255)));
    // Index 3 lies past highBound, and two indices do not fit one dimension, so both read as
    // Unassigned.
    EXPECT_TRUE(v.element(3).isEmpty());
    EXPECT_TRUE(v.element(0, 0).isEmpty());

    // Only this set succeeds. A bad index, the wrong index count, values outside 0..255 and text
    // are each refused with their own code, and the bytes show that only index 1 changed.
    EXPECT_EQ(v.setElement(1, 0x41), S_OK);
    EXPECT_EQ(v.setElement(3, 1), DISP_E_BADINDEX);
    EXPECT_EQ(v.setElement(0, 0, 1), DISP_E_BADINDEX);
    EXPECT_EQ(v.setElement(0, 256), DISP_E_OVERFLOW);
    EXPECT_EQ(v.setElement(0, -1), DISP_E_OVERFLOW);
    EXPECT_EQ(v.setElement(0, "x"), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(v.toBytes(), QByteArray("\x00\x41\xff", 3));

    // An empty byte array still has one dimension, with highBound one below lowBound: 0 - 1 = -1.
    OleVariant empty = OleVariant::fromBytes(QByteArray());
    EXPECT_EQ(empty.dimCount(), 1);
    EXPECT_EQ(empty.lowBound(1), 0);
    EXPECT_EQ(empty.highBound(1), -1);
    EXPECT_EQ(empty.elementCount(), 0);

    EXPECT_EQ(OleVariant(5).setElement(0, 1), DISP_E_BADVARTYPE);
}

TEST(OleVariant, TwoDimensionalVariantArrayWithAnyLowerBound)
{
    for (int lo : {-3, 0, 1}) {
        SCOPED_TRACE(lo);
        // Bounds come as one inclusive {low, high} pair per dimension, so rows 1..2 and columns
        // lo..lo+2 give 2 * 3 = 6 cells.
        OleVariant table = OleVariant::createArray(VT_VARIANT, {{1, 2}, {lo, lo + 2}});
        ASSERT_EQ(table.vt(), VT_ARRAY | VT_VARIANT);
        EXPECT_EQ(table.dimCount(), 2);
        EXPECT_EQ(table.lowBound(1), 1);
        EXPECT_EQ(table.highBound(1), 2);
        EXPECT_EQ(table.lowBound(2), lo);
        EXPECT_EQ(table.highBound(2), lo + 2);
        EXPECT_EQ(table.elementCount(), 6);
        // A dimension that does not exist reads as an empty range.
        EXPECT_EQ(table.lowBound(3), 0);
        EXPECT_EQ(table.highBound(3), -1);
        EXPECT_EQ(table.highBound(0), -1);

        // Cells start Unassigned and take any value type: text in row 1, numbers in row 2.
        for (int c = lo; c <= lo + 2; ++c) {
            EXPECT_TRUE(table.element(1, c).isEmpty());
            ASSERT_EQ(table.setElement(1, c, QStringLiteral("n%1").arg(c)), S_OK);
            ASSERT_EQ(table.setElement(2, c, c * 10), S_OK);
        }
        // Each [row, column] is its own cell.
        for (int c = lo; c <= lo + 2; ++c) {
            EXPECT_EQ(table.element(1, c), OleVariant(QStringLiteral("n%1").arg(c)));
            EXPECT_EQ(table.element(2, c), OleVariant(c * 10));
        }
        EXPECT_EQ(table.setElement(3, lo, 1), DISP_E_BADINDEX);
        EXPECT_EQ(table.setElement(1, lo + 3, 1), DISP_E_BADINDEX);
        EXPECT_EQ(table.setElement(1, 1), DISP_E_BADINDEX); // one index for two dimensions
        EXPECT_TRUE(table.element(0, lo).isEmpty());
        EXPECT_TRUE(table.element(1).isEmpty());
        EXPECT_TRUE(table.toBytes().isEmpty());
    }
}

TEST(OleVariant, CreateArrayRejectsWhatItCannotHold)
{
    // Refused shapes come back Unassigned: a VT_I4 element type, no dimensions, three dimensions,
    // a low bound above the high one, and 2^20 by 2^20 bytes. A range of {0, -1} is allowed and
    // holds nothing.
    EXPECT_TRUE(OleVariant::createArray(VT_I4, {{0, 1}}).isEmpty());
    EXPECT_TRUE(OleVariant::createArray(VT_VARIANT, {}).isEmpty());
    EXPECT_TRUE(OleVariant::createArray(VT_VARIANT, {{0, 1}, {0, 1}, {0, 1}}).isEmpty());
    EXPECT_TRUE(OleVariant::createArray(VT_VARIANT, {{5, 3}}).isEmpty());
    EXPECT_TRUE(OleVariant::createArray(VT_UI1, {{0, 1 << 20}, {0, 1 << 20}}).isEmpty());
    const OleVariant bytes = OleVariant::createArray(VT_UI1, {{1, 4}});
    EXPECT_EQ(bytes.toBytes(), QByteArray(4, '\0'));
    EXPECT_EQ(OleVariant::createArray(VT_VARIANT, {{0, -1}}).elementCount(), 0);
}

TEST(OleVariant, CopiesAreDeep)
{
    OleVariant inner = OleVariant::fromBytes("xyz");
    OleVariant table = OleVariant::createArray(VT_VARIANT, {{1, 2}, {1, 1}});
    ASSERT_EQ(table.setElement(1, 1, "name"), S_OK);
    ASSERT_EQ(table.setElement(2, 1, inner), S_OK);
    ASSERT_EQ(inner.setElement(0, 'A'), S_OK); // the table keeps its own copy
    EXPECT_EQ(table.element(2, 1).toBytes(), "xyz");

    // Copying the table copies its nested arrays too, so changing a cell or a nested array in copy
    // leaves table untouched.
    OleVariant copy = table;
    EXPECT_EQ(copy, table);
    OleVariant nested = copy.element(2, 1);
    ASSERT_EQ(nested.setElement(1, 'Q'), S_OK);
    ASSERT_EQ(copy.setElement(2, 1, nested), S_OK);
    ASSERT_EQ(copy.setElement(1, 1, "other"), S_OK);
    EXPECT_EQ(table.element(1, 1), OleVariant("name"));
    EXPECT_EQ(table.element(2, 1).toBytes(), "xyz");
    EXPECT_EQ(copy.element(2, 1).toBytes(), "xQz");
    EXPECT_NE(copy, table);

    OleVariant assigned;
    assigned = table;
    assigned = assigned; // self-assignment keeps the value
    EXPECT_EQ(assigned, table);
    OleVariant moved = std::move(assigned);
    EXPECT_EQ(moved, table);
    EXPECT_TRUE(assigned.isEmpty()); // NOLINT: the moved-from value is Unassigned
}

TEST(OleVariant, HoldsInterfacesWithReferences)
{
    CountedObject object;
    {
        // Holding the object adds one (2) and copying adds one (3); a move hands the reference
        // over, so the count stays at 3.
        OleVariant a(static_cast<IDispatch*>(&object));
        EXPECT_EQ(a.vt(), VT_DISPATCH);
        EXPECT_EQ(object.refs, 2u);
        OleVariant b = a;
        EXPECT_EQ(object.refs, 3u);
        OleVariant c = std::move(b);
        EXPECT_EQ(object.refs, 3u);
        EXPECT_EQ(c.toDispatch(), &object);
        EXPECT_EQ(c.toUnknown(), static_cast<IUnknown*>(&object));
        c = 5; // replacing the value releases the reference
        EXPECT_EQ(object.refs, 2u);

        // Storing into an array element, copying that array, and holding the object as IUnknown
        // each add one, which brings the count to 5.
        OleVariant arr = OleVariant::createArray(VT_VARIANT, {{0, 0}});
        ASSERT_EQ(arr.setElement(0, a), S_OK);
        EXPECT_EQ(object.refs, 3u);
        OleVariant arrCopy = arr;
        EXPECT_EQ(object.refs, 4u);

        OleVariant unk(static_cast<IUnknown*>(&object));
        EXPECT_EQ(unk.vt(), VT_UNKNOWN);
        EXPECT_EQ(unk.toDispatch(), nullptr);
        EXPECT_EQ(object.refs, 5u);
    }
    // Leaving the scope destroys a, arr, arrCopy and unk, which give back the four references
    // still held and leave the test's own 1.
    EXPECT_EQ(object.refs, 1u);
    // A null interface pointer still makes a VT_UNKNOWN value, not Unassigned.
    OleVariant none(static_cast<IUnknown*>(nullptr));
    EXPECT_EQ(none.vt(), VT_UNKNOWN);
    EXPECT_EQ(none.toUnknown(), nullptr);
}

TEST(OleVariant, ByReferenceLooksThroughToTarget)
{
    OleVariant target(2.5);
    // The by-reference value refers to target, not to a copy: deref is target itself, reads see
    // later assignments, and array queries see a scalar.
    OleVariant ref = OleVariant::byRef(&target);
    EXPECT_EQ(ref.vt(), VT_BYREF | VT_VARIANT);
    EXPECT_TRUE(ref.isByRef());
    EXPECT_FALSE(ref.isArray());
    EXPECT_EQ(&ref.deref(), &target);
    EXPECT_EQ(ref.toDouble(), 2.5);
    target = "changed";
    EXPECT_EQ(ref.toString(), "changed");
    EXPECT_EQ(ref.dimCount(), 0);
    EXPECT_TRUE(OleVariant::byRef(nullptr).isEmpty());
}
