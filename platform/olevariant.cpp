/*
 * Implements a tagged variant value: m_vt holds the type code, the union m_v holds a scalar, an
 * interface pointer, a by-reference target or an owned Array, and m_str holds string text.
 * Factories set tag and payload together, clear() and copyFrom() manage ownership (arrays
 * deep-copied, interfaces reference-counted), and the converters look through by-reference
 * variants and report success through an optional ok flag.
 */
#include "olevariant.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <limits>

// Owned by one variant through m_v.arr; of bytes and items, only the one matching the element type
// is filled.
struct OleVariant::Array {
    std::vector<ArrayBound> bounds; // one or two dimensions
    QByteArray bytes;               // elements of a VT_UI1 array
    std::vector<OleVariant> items;  // elements of a VT_VARIANT array, dimension 1 fastest

    // Bounds are inclusive: lo 0 and hi 4 count 5 elements, and hi = lo - 1 gives an empty
    // dimension.
    int count(int dim) const { return bounds[dim].hi - bounds[dim].lo + 1; }
    int total() const
    {
        int n = 1;
        for (std::size_t d = 0; d < bounds.size(); ++d) n *= count(int(d));
        return n;
    }
    // Flat position of an index tuple; -1 when it does not fit.
    int offset(const int* idx, int n) const
    {
        // A wrong number of indexes fails. The first dimension varies fastest: with bounds 1..3
        // and 0..1, index (2,1) gives 1 + 1*3 = 4.
        if (n != int(bounds.size())) return -1;
        int pos = 0, stride = 1;
        for (int d = 0; d < n; ++d) {
            const int rel = idx[d] - bounds[d].lo;
            if (rel < 0 || rel >= count(d)) return -1;
            pos += rel * stride;
            stride *= count(d);
        }
        return pos;
    }
};

namespace {

// VT_ERROR and VT_BOOL are stored and converted like integers.
bool isIntegerType(VARTYPE vt)
{
    switch (vt) {
    case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4:
    case VT_I8: case VT_UI8: case VT_INT: case VT_UINT: case VT_ERROR: case VT_BOOL:
        return true;
    default:
        return false;
    }
}

// Cuts a value to the width and sign of an integer type code.
std::int64_t narrow(VARTYPE vt, std::int64_t v)
{
    switch (vt) {
    case VT_I1: return static_cast<std::int8_t>(v);
    case VT_UI1: return static_cast<std::uint8_t>(v);
    case VT_I2: return static_cast<std::int16_t>(v);
    case VT_UI2: return static_cast<std::uint16_t>(v);
    case VT_I4: case VT_INT: case VT_ERROR: return static_cast<std::int32_t>(v);
    case VT_UI4: case VT_UINT: return static_cast<std::uint32_t>(v);
    // Any nonzero value becomes VARIANT_TRUE and zero becomes VARIANT_FALSE.
    case VT_BOOL: return v ? VARIANT_TRUE : VARIANT_FALSE;
    default: return v; // VT_I8, VT_UI8 (bit pattern kept)
    }
}

constexpr double kDateEpochJulianDay = 2415019; // 1899-12-30

QString formatDate(double oleDate)
{
    // For -1.25, days is trunc(-1.25) = -1 and frac is 0.25, giving 1899-12-29 06:00:00; for 2.5,
    // days is 2 and frac 0.5, giving 1900-01-01 12:00:00.
    double days = std::floor(oleDate);
    // Times before the epoch count the fraction away from zero, as OLE dates do.
    double frac = std::fabs(oleDate - std::trunc(oleDate));
    if (oleDate < 0) days = std::trunc(oleDate);
    const QDate date = QDate::fromJulianDay(static_cast<qint64>(kDateEpochJulianDay + days));
    // The modulo turns a fraction that rounds to a full day into midnight of the same date, so the
    // date is not advanced.
    const int secs = static_cast<int>(std::llround(frac * 86400.0)) % 86400;
    if (secs == 0) return date.toString(QStringLiteral("yyyy-MM-dd"));
    return QDateTime(date, QTime(0, 0).addSecs(secs)).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Exact text of a currency value (scaled by 10000), without trailing zeros.
QString formatCurrency(std::int64_t scaled)
{
    const bool negative = scaled < 0;
    // Unsigned negation keeps the smallest int64 exact, where signed negation would overflow.
    const std::uint64_t mag = negative ? 0 - std::uint64_t(scaled) : std::uint64_t(scaled);
    QString text = QString::number(mag / 10000);
    if (const std::uint64_t frac = mag % 10000) {
        // 10050 gives whole part 1 and fraction 50, which pads to "0050" and trims to "005", so
        // the text is "1.005".
        QString digits = QString::number(frac).rightJustified(4, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0'))) digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return negative ? QLatin1Char('-') + text : text;
}

bool parseInteger(const QString& text, std::int64_t& out)
{
    bool ok = false;
    // The C locale makes the result independent of the user's locale, with "." as the decimal
    // point.
    out = QLocale::c().toLongLong(text.trimmed(), &ok);
    return ok;
}

bool parseDouble(const QString& text, double& out)
{
    bool ok = false;
    out = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok;
}

bool roundToInt64(double d, std::int64_t& out)
{
    if (!std::isfinite(d)) return false;
    const double r = std::nearbyint(d);
    // Both limits, -2^63 and 2^63, are exact doubles; 2^63 itself is excluded because it does not
    // fit. In the default rounding mode halves go to even: 2.5 gives 2 and 3.5 gives 4.
    if (r < -9223372036854775808.0 || r >= 9223372036854775808.0) return false;
    out = static_cast<std::int64_t>(r);
    return true;
}

// With fail and succeed, every converter sets *ok only when a flag was passed.
template <class T>
T fail(bool* ok, T value = T())
{
    if (ok) *ok = false;
    return value;
}

template <class T>
T succeed(bool* ok, T value)
{
    if (ok) *ok = true;
    return value;
}

} // namespace

// --- construction ------------------------------------------------------------------

OleVariant::OleVariant(bool value) noexcept { setInteger(VT_BOOL, value); }

OleVariant::OleVariant(float value) noexcept : m_vt(VT_R4) { m_v.f = value; }

OleVariant::OleVariant(double value) noexcept : m_vt(VT_R8) { m_v.d = value; }

OleVariant::OleVariant(const QString& value) : m_vt(VT_BSTR), m_str(value) {}

OleVariant::OleVariant(const char* utf8) : m_vt(VT_BSTR), m_str(QString::fromUtf8(utf8)) {}

// Takes a reference of its own, which clear() releases.
OleVariant::OleVariant(IUnknown* unknown) noexcept : m_vt(VT_UNKNOWN)
{
    m_v.unk = unknown;
    if (unknown) unknown->AddRef();
}

// Kept in the same pointer field as IUnknown; toDispatch casts it back only when the tag says
// VT_DISPATCH.
OleVariant::OleVariant(IDispatch* dispatch) noexcept : m_vt(VT_DISPATCH)
{
    m_v.unk = dispatch;
    if (dispatch) dispatch->AddRef();
}

OleVariant::OleVariant(const OleVariant& other) { copyFrom(other); }

// The source is left empty, so its destructor releases nothing that now belongs to this variant.
OleVariant::OleVariant(OleVariant&& other) noexcept
    : m_vt(other.m_vt), m_v(other.m_v), m_str(std::move(other.m_str))
{
    other.m_vt = VT_EMPTY;
    other.m_v.i = 0;
}

OleVariant& OleVariant::operator=(const OleVariant& other)
{
    if (this != &other) {
        // Copying first and then moving in leaves this variant unchanged if the copy throws while
        // allocating.
        OleVariant copy(other);
        *this = std::move(copy);
    }
    return *this;
}

OleVariant& OleVariant::operator=(OleVariant&& other) noexcept
{
    if (this != &other) {
        // Releases the old payload before taking over the other's; the self check keeps clear()
        // from destroying what would be taken.
        clear();
        m_vt = other.m_vt;
        m_v = other.m_v;
        m_str = std::move(other.m_str);
        other.m_vt = VT_EMPTY;
        other.m_v.i = 0;
    }
    return *this;
}

OleVariant::~OleVariant() { clear(); }

void OleVariant::clear() noexcept
{
    // Deletes an owned Array and releases an interface pointer; a by-reference target is not owned
    // and is left alone.
    if (isArray())
        delete m_v.arr;
    else if ((m_vt == VT_UNKNOWN || m_vt == VT_DISPATCH) && m_v.unk)
        m_v.unk->Release();
    m_vt = VT_EMPTY;
    m_v.i = 0;
    m_str.clear();
}

// Sets fields without releasing any earlier payload, so it suits only a new or empty variant.
void OleVariant::copyFrom(const OleVariant& other)
{
    m_vt = other.m_vt;
    m_str = other.m_str;
    if (other.isArray()) {
        // Deep copy: each variant owns its own Array, and variant elements are copied one by one.
        m_v.arr = new Array(*other.m_v.arr);
    } else {
        // A by-reference copy points at the same target.
        m_v = other.m_v;
        if ((m_vt == VT_UNKNOWN || m_vt == VT_DISPATCH) && m_v.unk) m_v.unk->AddRef();
    }
}

void OleVariant::setInteger(VARTYPE vt, std::int64_t value) noexcept
{
    m_vt = vt;
    // The stored value is already narrowed: VT_UI1 with 300 keeps 44, VT_I1 with 200 keeps -56.
    m_v.i = narrow(vt, value);
}

OleVariant OleVariant::null() noexcept
{
    OleVariant v;
    v.m_vt = VT_NULL;
    return v;
}

OleVariant OleVariant::fromInteger(VARTYPE vt, std::int64_t value) noexcept
{
    OleVariant v;
    // A non-integer type code gives an empty variant rather than an error.
    if (isIntegerType(vt)) v.setInteger(vt, value);
    return v;
}

OleVariant OleVariant::fromFloat(VARTYPE vt, double value) noexcept
{
    OleVariant v;
    switch (vt) {
    case VT_R4: v.m_vt = VT_R4; v.m_v.f = static_cast<float>(value); break;
    case VT_R8:
    case VT_DATE: v.m_vt = vt; v.m_v.d = value; break;
    case VT_CY: {
        std::int64_t scaled = 0;
        // Currency is scaled and rounded: 1.23456 becomes 12346. A non-finite or out-of-range
        // value leaves the result empty.
        if (roundToInt64(value * 10000.0, scaled)) {
            v.m_vt = VT_CY;
            v.m_v.i = scaled;
        }
        break;
    }
    default: break;
    }
    return v;
}

OleVariant OleVariant::fromBytes(const QByteArray& bytes)
{
    OleVariant v;
    v.m_vt = VT_ARRAY | VT_UI1;
    // Bounds run from 0 to size - 1, so empty bytes give hi -1 and zero elements.
    v.m_v.arr = new Array{{ArrayBound{0, int(bytes.size()) - 1}}, bytes, {}};
    return v;
}

OleVariant OleVariant::createArray(VARTYPE elementType, const std::vector<ArrayBound>& bounds)
{
    OleVariant v;
    // Accepts only byte or variant elements in one or two dimensions; a dimension with hi below lo
    // - 1 is refused.
    if (elementType != VT_UI1 && elementType != VT_VARIANT) return v;
    if (bounds.empty() || bounds.size() > 2) return v;
    std::int64_t total = 1;
    for (const ArrayBound& b : bounds) {
        const std::int64_t n = std::int64_t(b.hi) - b.lo + 1;
        if (n < 0) return v;
        total *= n;
    }
    // The product is kept in 64 bits, so two dimensions of 70000 (4.9e9 elements) are refused
    // instead of wrapping.
    if (total > std::numeric_limits<int>::max()) return v;
    auto* arr = new Array{bounds, {}, {}};
    // Bytes start as zeros and variant elements as empty variants.
    if (elementType == VT_UI1)
        arr->bytes = QByteArray(int(total), '\0');
    else
        arr->items.resize(std::size_t(total));
    v.m_vt = VT_ARRAY | elementType;
    v.m_v.arr = arr;
    return v;
}

// The target is neither owned nor reference-counted, so it must outlive this variant and every
// copy of it.
OleVariant OleVariant::byRef(OleVariant* target) noexcept
{
    OleVariant v;
    if (!target) return v;
    v.m_vt = VT_BYREF | VT_VARIANT;
    v.m_v.ref = target;
    return v;
}

const OleVariant& OleVariant::deref() const noexcept
{
    // Follows one level; the converters call themselves on the target, which follows chains
    // further.
    return m_vt == (VT_BYREF | VT_VARIANT) ? *m_v.ref : *this;
}

// --- scalar values -------------------------------------------------------------------

std::int64_t OleVariant::toInt64(bool* ok) const
{
    const OleVariant& v = deref();
    if (&v != this) return v.toInt64(ok);
    if (isIntegerType(m_vt)) {
        // A VT_UI8 above the int64 range is stored with the sign bit set, so it fails here instead
        // of turning negative.
        if (m_vt == VT_UI8 && m_v.i < 0) return fail<std::int64_t>(ok);
        return succeed(ok, m_v.i);
    }
    std::int64_t r = 0;
    switch (m_vt) {
    case VT_R4:
        if (!roundToInt64(m_v.f, r)) return fail<std::int64_t>(ok);
        return succeed(ok, r);
    case VT_R8:
    case VT_DATE:
        if (!roundToInt64(m_v.d, r)) return fail<std::int64_t>(ok);
        return succeed(ok, r);
    case VT_CY:
        // Currency is unscaled before rounding: 25000 (2.5) gives 2.
        if (!roundToInt64(double(m_v.i) / 10000.0, r)) return fail<std::int64_t>(ok);
        return succeed(ok, r);
    case VT_BSTR: {
        // Whole-number text parses exactly; other text such as "2.7" or "1e3" goes through double
        // and rounding, giving 3 and 1000.
        if (parseInteger(m_str, r)) return succeed(ok, r);
        double d = 0;
        if (parseDouble(m_str, d) && roundToInt64(d, r)) return succeed(ok, r);
        return fail<std::int64_t>(ok);
    }
    default:
        return fail<std::int64_t>(ok);
    }
}

int OleVariant::toInt(bool* ok) const
{
    bool good = false;
    const std::int64_t v = toInt64(&good);
    if (!good || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return fail<int>(ok);
    return succeed(ok, int(v));
}

double OleVariant::toDouble(bool* ok) const
{
    const OleVariant& v = deref();
    if (&v != this) return v.toDouble(ok);
    if (isIntegerType(m_vt)) {
        // VT_UI8 is read as unsigned, so large values stay positive.
        if (m_vt == VT_UI8) return succeed(ok, double(std::uint64_t(m_v.i)));
        return succeed(ok, double(m_v.i));
    }
    switch (m_vt) {
    case VT_R4: return succeed(ok, double(m_v.f));
    case VT_R8:
    case VT_DATE: return succeed(ok, m_v.d);
    case VT_CY: return succeed(ok, double(m_v.i) / 10000.0);
    case VT_BSTR: {
        double d = 0;
        if (parseDouble(m_str, d)) return succeed(ok, d);
        return fail<double>(ok);
    }
    default: return fail<double>(ok);
    }
}

bool OleVariant::toBool(bool* ok) const
{
    const OleVariant& v = deref();
    if (&v != this) return v.toBool(ok);
    if (m_vt == VT_BSTR) {
        const QString t = m_str.trimmed();
        // Only "true" and "false" are accepted as words; other text must parse as a number, so " 0
        // " is false and "yes" fails.
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return succeed(ok, true);
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return succeed(ok, false);
    }
    bool good = false;
    const double d = toDouble(&good);
    if (!good) return fail<bool>(ok);
    return succeed(ok, d != 0.0);
}

QString OleVariant::toString(bool* ok) const
{
    const OleVariant& v = deref();
    if (&v != this) return v.toString(ok);
    switch (m_vt) {
    case VT_EMPTY:
    // Empty and null give an empty string with success, while the numeric converters fail for
    // them.
    case VT_NULL: return succeed(ok, QString());
    case VT_BSTR: return succeed(ok, m_str);
    case VT_BOOL: return succeed(ok, m_v.i ? QStringLiteral("True") : QStringLiteral("False"));
    // 7 and 15 significant digits keep float and double text short: 0.1f prints as "0.1".
    case VT_R4: return succeed(ok, QString::number(double(m_v.f), 'g', 7));
    case VT_R8: return succeed(ok, QString::number(m_v.d, 'g', 15));
    case VT_DATE: return succeed(ok, formatDate(m_v.d));
    case VT_CY: return succeed(ok, formatCurrency(m_v.i));
    case VT_UI8: return succeed(ok, QString::number(std::uint64_t(m_v.i)));
    default:
        // Arrays and interfaces have no text form and fail.
        if (isIntegerType(m_vt)) return succeed(ok, QString::number(m_v.i));
        return fail<QString>(ok);
    }
}

IUnknown* OleVariant::toUnknown() const noexcept
{
    const OleVariant& v = deref();
    // A dispatch pointer also answers as IUnknown; no reference is added for the caller.
    return v.m_vt == VT_UNKNOWN || v.m_vt == VT_DISPATCH ? v.m_v.unk : nullptr;
}

IDispatch* OleVariant::toDispatch() const noexcept
{
    const OleVariant& v = deref();
    return v.m_vt == VT_DISPATCH ? static_cast<IDispatch*>(v.m_v.unk) : nullptr;
}

// --- arrays ----------------------------------------------------------------------------

int OleVariant::dimCount() const noexcept { return isArray() ? int(m_v.arr->bounds.size()) : 0; }

int OleVariant::lowBound(int dim) const noexcept
{
    // Dimensions count from 1; an absent dimension reports lo 0 and hi -1, that is, no elements.
    return dim >= 1 && dim <= dimCount() ? m_v.arr->bounds[dim - 1].lo : 0;
}

int OleVariant::highBound(int dim) const noexcept
{
    return dim >= 1 && dim <= dimCount() ? m_v.arr->bounds[dim - 1].hi : -1;
}

int OleVariant::elementCount() const noexcept { return isArray() ? m_v.arr->total() : 0; }

const OleVariant* OleVariant::elementPtr(const int* idx, int n) const
{
    if (elementType() != VT_VARIANT) return nullptr;
    const int pos = m_v.arr->offset(idx, n);
    // The pointer points into items and stays valid only while that array is unchanged.
    return pos < 0 ? nullptr : &m_v.arr->items[std::size_t(pos)];
}

OleVariant OleVariant::element(int i) const
{
    const int idx[] = {i};
    if (elementType() == VT_UI1) {
        const int pos = m_v.arr->offset(idx, 1);
        // An out-of-range index or a wrong dimension count gives an empty variant, which looks the
        // same as a stored empty element.
        return pos < 0 ? OleVariant() : OleVariant(std::uint8_t(m_v.arr->bytes.at(pos)));
    }
    const OleVariant* p = elementPtr(idx, 1);
    return p ? *p : OleVariant();
}

OleVariant OleVariant::element(int i, int j) const
{
    const int idx[] = {i, j};
    if (elementType() == VT_UI1) {
        const int pos = m_v.arr->offset(idx, 2);
        return pos < 0 ? OleVariant() : OleVariant(std::uint8_t(m_v.arr->bytes.at(pos)));
    }
    const OleVariant* p = elementPtr(idx, 2);
    return p ? *p : OleVariant();
}

HRESULT OleVariant::putElement(const int* idx, int n, const OleVariant& value)
{
    if (!isArray()) return DISP_E_BADVARTYPE;
    const int pos = m_v.arr->offset(idx, n);
    // A non-array is refused before the index is checked, and the index before the value.
    if (pos < 0) return DISP_E_BADINDEX;
    if (elementType() == VT_UI1) {
        bool ok = false;
        const std::int64_t b = value.toInt64(&ok);
        if (!ok) return DISP_E_TYPEMISMATCH;
        // Byte elements take any value that converts to a whole number from 0 to 255: "200" is
        // stored, 7.6 is stored as 8, 256 gives DISP_E_OVERFLOW, and "abc" gives
        // DISP_E_TYPEMISMATCH.
        if (b < 0 || b > 255) return DISP_E_OVERFLOW;
        m_v.arr->bytes[pos] = char(b);
        return S_OK;
    }
    // Copy assignment, so an interface stored here gains another reference.
    m_v.arr->items[std::size_t(pos)] = value;
    return S_OK;
}

HRESULT OleVariant::setElement(int i, const OleVariant& value)
{
    const int idx[] = {i};
    return putElement(idx, 1, value);
}

HRESULT OleVariant::setElement(int i, int j, const OleVariant& value)
{
    const int idx[] = {i, j};
    return putElement(idx, 2, value);
}

QByteArray OleVariant::toBytes() const
{
    // A two-dimension byte array answers empty even though it holds bytes.
    if (elementType() != VT_UI1 || dimCount() != 1) return {};
    return m_v.arr->bytes;
}

bool OleVariant::operator==(const OleVariant& other) const
{
    // Different type codes never compare equal: VT_I4 1 and VT_I2 1 differ, as do 1.0 and 1.
    if (m_vt != other.m_vt) return false;
    if (isArray()) {
        const Array& a = *m_v.arr;
        const Array& b = *other.m_v.arr;
        if (a.bounds.size() != b.bounds.size()) return false;
        for (std::size_t d = 0; d < a.bounds.size(); ++d)
            if (a.bounds[d].lo != b.bounds[d].lo || a.bounds[d].hi != b.bounds[d].hi) return false;
        // Arrays compare bounds and every element; the unused store is empty on both sides.
        return a.bytes == b.bytes && a.items == b.items;
    }
    switch (m_vt) {
    case VT_EMPTY:
    case VT_NULL: return true;
    case VT_BSTR: return m_str == other.m_str;
    case VT_R4: return m_v.f == other.m_v.f;
    case VT_R8:
    case VT_DATE: return m_v.d == other.m_v.d;
    case VT_UNKNOWN:
    // Interfaces compare by pointer identity and by-references by target address, not by the
    // values behind them.
    case VT_DISPATCH: return m_v.unk == other.m_v.unk;
    case VT_BYREF | VT_VARIANT: return m_v.ref == other.m_v.ref;
    // Integers, booleans, errors and currency compare the stored 64-bit payload, which setInteger
    // has already narrowed.
    default: return m_v.i == other.m_v.i;
    }
}
