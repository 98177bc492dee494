/*
 * Tolerant conversions between OLE variants and texts, numbers or Booleans, each reporting failure
 * as -1 or false instead of throwing. The numeric conversions look through a reference first and
 * then use either the numeric value or the text checks from ksstrutils. The byte-array functions
 * move raw bytes between one-dimensional byte arrays and streams, files or image resources.
 * Missing data maps to Unassigned and empty data to Null.
 */
#include "ksvariantutils.h"

#include "ksshellutils.h"
#include "ksstrutils.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <cmath>
#include <limits>

namespace {

bool isIntegerType(VARTYPE vt)
{
    switch (vt) {
    case VT_I2: case VT_I4: case VT_I1: case VT_UI1: case VT_UI2: case VT_UI4:
    case VT_I8: case VT_UI8: case VT_INT: case VT_UINT:
        return true;
    default:
        return false;
    }
}

bool isNumeric(VARTYPE vt)
{
    // VT_BOOL counts as numeric, so VariantToInt of True goes through toInt64.
    return isIntegerType(vt) || vt == VT_R4 || vt == VT_R8 || vt == VT_CY || vt == VT_BOOL;
}

bool isByteArray(const OleVariant& V)
{
    // Only a one-dimensional array of bytes qualifies. A multi-dimensional byte array is rejected.
    return V.vt() == (VT_ARRAY | VT_UI1) && V.dimCount() == 1;
}

} // namespace

bool VarIsNullOrEmpty(const OleVariant& V)
{
    return V.isNull() || V.isEmpty();
}

bool VarIsFloat(const OleVariant& V)
{
    const VARTYPE vt = V.deref().vt();
    return vt == VT_R4 || vt == VT_R8 || vt == VT_CY;
}

QString VariantToText(const OleVariant& V)
{
    return V.toString(); // empty for Null, Unassigned and values without a text form
}

double VariantToFloat(const OleVariant& V)
{
    const OleVariant& v = V.deref();
    if (isNumeric(v.vt())) return v.toDouble();
    const QString text = VariantToText(v);
    // IsFloatText screens the text first. The catch keeps the promise that this function never
    // throws even if the two checks disagree.
    if (!IsFloatText(text)) return -1.0;
    try {
        return FilteredStrToFloat(text);
    } catch (const EConvertError&) {
        return -1.0;
    }
}

int VariantToInt(const OleVariant& V)
{
    const OleVariant& v = V.deref();
    if (isNumeric(v.vt())) {
        double value = 0;
        if (VarIsFloat(v)) {
            value = std::trunc(v.toDouble());
        } else {
            bool ok = false;
            const std::int64_t i = v.toInt64(&ok);
            if (!ok) return -1;
            value = double(i);
        }
        // The comparison is negated so that a NaN left by trunc fails both bounds and gives -1.
        if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())) return -1;
        return int(value);
    }
    const QString text = VariantToText(v);
    // The range excludes -2147483648, so that text gives -1 even though FilteredStrToInt would
    // accept it.
    if (!IsIntegerText(text, -2147483647, 2147483647)) return -1;
    try {
        return FilteredStrToInt(text);
    } catch (const EConvertError&) {
        return -1;
    }
}

bool VariantToBool(const OleVariant& V)
{
    const OleVariant& v = V.deref();
    if (v.vt() == VT_BOOL) return v.toBool();
    // Only exactly 1 is true, so -1 and 2 are false.
    if (isIntegerType(v.vt())) return v.toInt64() == 1;
    if (v.vt() == VT_BSTR) return TextToBool(v.toString());
    return false;
}

bool IsVariantArray(const OleVariant& V)
{
    return !VarIsNullOrEmpty(V) && (V.vt() == (VT_ARRAY | VT_VARIANT) || V.vt() == (VT_BYREF | VT_VARIANT));
}

OleVariant CopyVariantArray2D(const OleVariant& Source)
{
    if (!IsVariantArray(Source)) return OleVariant();
    // A reference passes IsVariantArray but is rejected here together with arrays of any other
    // dimension count.
    if (Source.isByRef() || Source.dimCount() != 2)
        throw EVariantError(QStringLiteral("Variant array has no second dimension"));
    return Source; // copies of a variant are deep: same bounds, every element copied
}

bool VariantToStream(QIODevice* Stream, const OleVariant& V)
{
    if (!Stream || !isByteArray(V)) return false;
    const QByteArray bytes = V.toBytes();
    if (Stream->write(bytes) != bytes.size()) return false;
    // The stream is rewound to 0 even when the bytes were written at a later position.
    return Stream->seek(0);
}

OleVariant StreamToVariant(QIODevice* Stream)
{
    // An empty stream gives Null, never an empty array.
    if (!Stream || !Stream->isReadable() || Stream->size() == 0 || !Stream->seek(0)) return OleVariant::null();
    const QByteArray bytes = Stream->readAll();
    if (bytes.isEmpty()) return OleVariant::null();
    return OleVariant::fromBytes(bytes);
}

OleVariant FileToVariant(const QString& FileName)
{
    QFile file(FileName);
    // The existence check lets a missing file give Unassigned while an empty file gives Null.
    if (!file.exists()) return OleVariant();
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\": %2").arg(FileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("Cannot read file \"%1\": %2").arg(FileName, file.errorString()));
    return bytes.isEmpty() ? OleVariant::null() : OleVariant::fromBytes(bytes);
}

void VariantToFile(const QString& FileName, const OleVariant& V)
{
    if (VarIsNullOrEmpty(V)) return;
    if (!isByteArray(V))
        throw EVariantError(QStringLiteral("Cannot write file \"%1\": the value is not a byte array").arg(FileName));
    QString error;
    // WriteFileAtomic fills error when it fails, and that text becomes the message of the
    // exception.
    if (!WriteFileAtomic(FileName, V.toBytes(), &error)) throw EInOutError(error);
}

OleVariant BitmapResourceToVariant(const QString& Module, const QString& ResName)
{
    const QString path = Module.isEmpty() ? QStringLiteral(":/%1").arg(ResName)
                                          : QStringLiteral(":/%1/%2").arg(Module, ResName);
    QImage image;
    // An empty ResName is rejected before any load, so a folder path is never loaded.
    if (ResName.isEmpty() || !image.load(path))
        throw EResNotFound(QStringLiteral("Resource %1 not found").arg(ResName));
    QByteArray bytes;
    // The buffer writes straight into bytes, which holds the BMP data once save returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP"))
        throw EResNotFound(QStringLiteral("Resource %1 cannot be read as a bitmap").arg(ResName));
    return OleVariant::fromBytes(bytes);
}
