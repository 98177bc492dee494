#pragma once
// OleVariant: the value that crosses every component boundary.
//
// A tagged value with the Automation type codes (VT_*), modelled on the Windows
// VARIANT but with value semantics:
//  - a default OleVariant is Unassigned (VT_EMPTY); Null (VT_NULL) is a different,
//    explicit value (`OleVariant::null()`);
//  - Booleans are stored as VARIANT_BOOL, so True reads back as -1 through toInt64()
//    and toDouble();
//  - strings (VT_BSTR) are QString;
//  - interface pointers (VT_UNKNOWN, VT_DISPATCH) are held with AddRef and given up
//    with Release; copies take their own reference;
//  - safe arrays (VT_ARRAY | element type) of bytes (VT_UI1) or of variants
//    (VT_VARIANT), with one or two dimensions and any lower bounds. A byte array
//    made by fromBytes() has bounds [0..n-1]; a name/value table is a variant array
//    with bounds [1..2, Lo..Hi];
//  - copies are deep: copying an array copies every element.
//
// Nothing here throws. Failures come back as an HRESULT, as an `ok` flag, or as the
// documented neutral value (Unassigned, 0, empty text).
#include "kscominterfaces.h"
#include "kshresult.h"
#include "ksplatformexport.h"

#include <QByteArray>
#include <QString>
#include <concepts>
#include <cstdint>
#include <vector>

using VARTYPE = std::uint16_t;

constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_NULL = 1;
constexpr VARTYPE VT_I2 = 2;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_R4 = 4;
constexpr VARTYPE VT_R8 = 5;
constexpr VARTYPE VT_CY = 6;       // currency: a 64-bit integer scaled by 10000
constexpr VARTYPE VT_DATE = 7;     // days since 1899-12-30 as a double
constexpr VARTYPE VT_BSTR = 8;
constexpr VARTYPE VT_DISPATCH = 9;
constexpr VARTYPE VT_ERROR = 10;   // an SCODE (HRESULT)
constexpr VARTYPE VT_BOOL = 11;
constexpr VARTYPE VT_VARIANT = 12; // only as an array element type or with VT_BYREF
constexpr VARTYPE VT_UNKNOWN = 13;
constexpr VARTYPE VT_I1 = 16;
constexpr VARTYPE VT_UI1 = 17;
constexpr VARTYPE VT_UI2 = 18;
constexpr VARTYPE VT_UI4 = 19;
constexpr VARTYPE VT_I8 = 20;
constexpr VARTYPE VT_UI8 = 21;
constexpr VARTYPE VT_INT = 22;
constexpr VARTYPE VT_UINT = 23;
constexpr VARTYPE VT_ARRAY = 0x2000;
constexpr VARTYPE VT_BYREF = 0x4000;
constexpr VARTYPE VT_TYPEMASK = 0x0FFF;

// Inclusive bounds of one array dimension. hi = lo - 1 is an empty dimension.
struct ArrayBound {
    int lo = 0;
    int hi = -1;
};

class KS_PLATFORM_EXPORT OleVariant {
public:
    // --- construction -----------------------------------------------------------
    OleVariant() noexcept {}                 // Unassigned (VT_EMPTY)
    OleVariant(bool value) noexcept;         // VT_BOOL, stored as -1 / 0
    // Integers take the type code of their width and sign: int8 VT_I1, uint8 VT_UI1,
    // int16 VT_I2, uint16 VT_UI2, int32 VT_I4, uint32 VT_UI4, int64 VT_I8, uint64 VT_UI8.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    OleVariant(T value) noexcept
    {
        constexpr bool s = std::is_signed_v<T>;
        constexpr VARTYPE vt = sizeof(T) == 1   ? (s ? VT_I1 : VT_UI1)
                               : sizeof(T) == 2 ? (s ? VT_I2 : VT_UI2)
                               : sizeof(T) == 4 ? (s ? VT_I4 : VT_UI4)
                                                : (s ? VT_I8 : VT_UI8);
        if constexpr (s)
            setInteger(vt, static_cast<std::int64_t>(value));
        else
            setInteger(vt, static_cast<std::int64_t>(static_cast<std::uint64_t>(value)));
    }
    OleVariant(float value) noexcept;        // VT_R4
    OleVariant(double value) noexcept;       // VT_R8
    OleVariant(const QString& value);        // VT_BSTR
    OleVariant(const char* utf8);            // VT_BSTR
    // VT_UNKNOWN / VT_DISPATCH; takes a reference (AddRef) on a non-null pointer.
    OleVariant(IUnknown* unknown) noexcept;
    OleVariant(IDispatch* dispatch) noexcept;

    OleVariant(const OleVariant& other);     // deep copy
    OleVariant(OleVariant&& other) noexcept;
    OleVariant& operator=(const OleVariant& other);
    OleVariant& operator=(OleVariant&& other) noexcept;
    ~OleVariant();

    static OleVariant null() noexcept;       // VT_NULL
    // Any integer type code (VT_I1..VT_UI8, VT_INT, VT_UINT, VT_ERROR, VT_BOOL); the
    // value is cut to the width of the type (VT_BOOL: non-zero becomes -1).
    // Any other code gives Unassigned.
    static OleVariant fromInteger(VARTYPE vt, std::int64_t value) noexcept;
    // VT_R4, VT_R8, VT_DATE or VT_CY (rounded to 4 decimals); any other code gives
    // Unassigned.
    static OleVariant fromFloat(VARTYPE vt, double value) noexcept;
    // A 1-D byte array (VT_ARRAY | VT_UI1) with bounds [0..size-1] holding `bytes`.
    static OleVariant fromBytes(const QByteArray& bytes);
    // A new array of `elementType` (VT_UI1 or VT_VARIANT) with one or two dimensions.
    // Bytes start as 0, variants as Unassigned. Any other element type, no dimension,
    // more than two, or a dimension with hi < lo - 1 gives Unassigned.
    static OleVariant createArray(VARTYPE elementType, const std::vector<ArrayBound>& bounds);
    // VT_BYREF | VT_VARIANT: a reference to `target`, which must outlive the result
    // and every copy of it. Only for code that must hand out such a reference.
    static OleVariant byRef(OleVariant* target) noexcept;

    void clear() noexcept;                   // back to Unassigned

    // --- type ---------------------------------------------------------------------
    VARTYPE vt() const noexcept { return m_vt; }
    bool isEmpty() const noexcept { return m_vt == VT_EMPTY; } // Unassigned
    bool isNull() const noexcept { return m_vt == VT_NULL; }
    bool isArray() const noexcept { return (m_vt & VT_ARRAY) != 0; }
    bool isByRef() const noexcept { return (m_vt & VT_BYREF) != 0; }
    // The value itself, or for VT_BYREF | VT_VARIANT the value referred to.
    const OleVariant& deref() const noexcept;

    // --- scalar values ------------------------------------------------------------
    // Each conversion sets *ok (when given) to whether it succeeded; on failure the
    // result is 0, 0.0, false or empty text. Texts are read in the C locale ("."
    // decimal point, blanks around the number ignored). Floating values become
    // integers rounded to the nearest (halves to even). A VT_BYREF variant converts
    // the value it refers to.
    std::int64_t toInt64(bool* ok = nullptr) const;
    int toInt(bool* ok = nullptr) const;     // fails outside the 32-bit range
    double toDouble(bool* ok = nullptr) const;
    // Boolean value: VT_BOOL as stored; numbers: non-zero; texts: "True"/"False"
    // (any case) or a number.
    bool toBool(bool* ok = nullptr) const;
    // Text form: Unassigned and Null give empty text; Booleans "True"/"False";
    // numbers in the C locale (doubles with up to 15 significant digits); dates as
    // "yyyy-MM-dd" or "yyyy-MM-dd hh:mm:ss". Arrays and interfaces fail.
    QString toString(bool* ok = nullptr) const;
    // The held interface without a new reference (valid while this variant holds it);
    // VT_DISPATCH also answers toUnknown(). Null for other types.
    IUnknown* toUnknown() const noexcept;
    IDispatch* toDispatch() const noexcept;

    // --- arrays -------------------------------------------------------------------
    VARTYPE elementType() const noexcept { return isArray() ? VARTYPE(m_vt & VT_TYPEMASK) : VT_EMPTY; }
    // Number of dimensions; 0 when this is no array.
    int dimCount() const noexcept;
    // Bounds of dimension `dim` (1-based). A dimension that does not exist answers
    // lowBound 0 and highBound -1 (an empty range): check dimCount() first.
    int lowBound(int dim = 1) const noexcept;
    int highBound(int dim = 1) const noexcept;
    // Number of elements over all dimensions.
    int elementCount() const noexcept;
    // The element at index i (1-D) or [i, j] (2-D). Byte elements come back as VT_UI1.
    // Unassigned when the index count does not match or an index is out of bounds.
    OleVariant element(int i) const;
    OleVariant element(int i, int j) const;
    // Stores a deep copy of `value`. DISP_E_BADVARTYPE when this is no array,
    // DISP_E_BADINDEX for a wrong index, DISP_E_TYPEMISMATCH / DISP_E_OVERFLOW when a
    // byte element gets a value that is no integer in 0..255.
    HRESULT setElement(int i, const OleVariant& value);
    HRESULT setElement(int i, int j, const OleVariant& value);
    // The bytes of a 1-D byte array (whatever its lower bound); empty for anything else.
    QByteArray toBytes() const;

    // Same type code and same value; arrays compare bounds and every element; texts
    // compare exactly; interfaces by pointer; references by target.
    bool operator==(const OleVariant& other) const;
    bool operator!=(const OleVariant& other) const { return !(*this == other); }

private:
    struct Array;
    void setInteger(VARTYPE vt, std::int64_t value) noexcept;
    const OleVariant* elementPtr(const int* idx, int n) const;
    HRESULT putElement(const int* idx, int n, const OleVariant& value);
    void copyFrom(const OleVariant& other);

    VARTYPE m_vt = VT_EMPTY;
    union {
        std::int64_t i;
        double d;
        float f;
        IUnknown* unk;
        OleVariant* ref;
        Array* arr;
    } m_v{0};
    QString m_str;
};
