#pragma once
// Tolerant conversions of variants, the variant-array test and copy, and the
// conversions between raw bytes (stream, file, image resource) and byte-array variants.
//
// A byte-array variant is a one-dimensional array of bytes (VT_ARRAY | VT_UI1) with
// bounds [0..Size-1]; it carries file bodies and images. Empty data is never an empty
// array: it is Null or Unassigned.
#include "kscomerror.h"
#include "ksdebuglog.h"
#include "olevariant.h"

#include <QString>

class QIODevice;

// Raised for a variant that does not have the shape an operation needs.
class EVariantError : public KsException {
public:
    using KsException::KsException;
};

// Raised when a library has no image resource of the asked name.
class EResNotFound : public KsException {
public:
    using KsException::KsException;
};

// V is Null or Unassigned.
bool VarIsNullOrEmpty(const OleVariant& V);
// V (looking through a reference) is a single, a double or a currency value.
bool VarIsFloat(const OleVariant& V);

// The conversions below never raise.
// Empty for Null, Unassigned and values without a text form (arrays, interfaces);
// otherwise the variant's own text ("True"/"False" for Booleans, "." as decimal point).
QString VariantToText(const OleVariant& V);
// A number gives its value (True is -1.0); a text that IsFloatText accepts gives its
// value; everything else -1.0.
double VariantToFloat(const OleVariant& V);
// A floating number gives its value truncated toward zero, another number its value;
// a text that IsIntegerText accepts (within +-2147483647) gives its value; everything
// else, and any value outside 32 bits, gives -1.
int VariantToInt(const OleVariant& V);
// Null/Unassigned false; a Boolean its value; an integer true exactly when it is 1; a
// text by TextToBool; every other type false.
bool VariantToBool(const OleVariant& V);

// V is an array of variants (VT_ARRAY | VT_VARIANT) or a reference to a variant.
bool IsVariantArray(const OleVariant& V);
// A copy of a two-dimensional variant array with the same bounds; Unassigned when
// Source is no variant array (IsVariantArray). Raises EVariantError when Source passes
// IsVariantArray but is a reference or has no second dimension.
OleVariant CopyVariantArray2D(const OleVariant& Source);

// Writes the bytes of the byte array V at the stream's position and rewinds the stream
// to 0. False, having written nothing, for Null, Unassigned and anything that is no
// one-dimensional byte array; false also when the stream does not take the bytes.
bool VariantToStream(QIODevice* Stream, const OleVariant& V);
// The whole stream (read from position 0) as a byte array [0..Size-1]; Null for no
// stream, a stream that is not open for reading, or an empty one.
OleVariant StreamToVariant(QIODevice* Stream);
// Unassigned when FileName does not exist; Null for an empty file; otherwise the whole
// file as a byte array. Raises EInOutError when the file cannot be read.
OleVariant FileToVariant(const QString& FileName);
// Nothing happens for Null or Unassigned. A byte array replaces FileName with its bytes
// (WriteFileAtomic: temporary file and rename). Any other value raises EVariantError and leaves an existing file
// untouched; a failed write raises EInOutError and leaves it untouched too.
void VariantToFile(const QString& FileName, const OleVariant& V);

// The image resource ResName of a library, saved in the Windows bitmap file format, as
// a byte array. Every library keeps its images in its own folder of the Qt resource
// tree: Module names that folder, so the image is ":/<Module>/<ResName>". Raises
// EResNotFound when there is no such image.
OleVariant BitmapResourceToVariant(const QString& Module, const QString& ResName);
