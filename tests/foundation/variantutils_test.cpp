// Variants: tolerant conversions, the variant-array copy, and bytes through streams,
// files and image resources.
#include "ksvariantutils.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace {

// Returns a marker rather than empty bytes when the file cannot be opened, so a missing file never
// equals an expected empty body.
QByteArray readFile(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// ASSERT inside a void helper only returns from the helper, and the calling test goes on.
void writeFile(const QString& name, const QByteArray& data)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A variant array with one dimension, the shape that the two-dimensional copy and the byte writers
// refuse.
OleVariant oneDimensionalVariantArray()
{
    OleVariant v = OleVariant::createArray(VT_VARIANT, {{0, 1}});
    v.setElement(0, "a");
    return v;
}

} // namespace

TEST(VariantUtils, TolerantConversions)
{
    OleVariant seven(7);
    const struct {
        const char* label;
        OleVariant value;
        const char* text;
        // Numeric fallbacks are -1; True gives -1.0 but False 0.0. "1.5" gives 1.5 as a float but
        // -1 as an int.
        double asFloat;
        // Doubles round toward zero (2.9 gives 2, -2.9 gives -2). Anything outside the int range
        // gives -1: 2^40, 1e10, "3000000000", and also "-2147483648".
        int asInt;
        // Only an integer-typed 1, True, "true" and "1" give true; double 1.0 and int 2 give
        // false.
        bool asBool;
    } cases[] = {
        {"Unassigned", OleVariant(), "", -1.0, -1, false},
        {"Null", OleVariant::null(), "", -1.0, -1, false},
        {"int 5", 5, "5", 5.0, 5, false},
        {"int 1", 1, "1", 1.0, 1, true},
        {"int 2", 2, "2", 2.0, 2, false},
        {"byte 1", std::uint8_t(1), "1", 1.0, 1, true},
        {"int64 1", std::int64_t(1), "1", 1.0, 1, true},
        {"int64 2^40", std::int64_t(1) << 40, "1099511627776", 1099511627776.0, -1, false},
        {"double 2.9", 2.9, "2.9", 2.9, 2, false},
        {"double -2.9", -2.9, "-2.9", -2.9, -2, false},
        {"double 1.0", 1.0, "1", 1.0, 1, false},
        {"double 1e10", 1e10, "10000000000", 1e10, -1, false},
        {"single 2.5", 2.5f, "2.5", 2.5, 2, false},
        {"currency -7.75", OleVariant::fromFloat(VT_CY, -7.75), "-7.75", -7.75, -7, false},
        {"True", true, "True", -1.0, -1, true},
        {"False", false, "False", 0.0, 0, false},
        {"' 42 '", " 42 ", " 42 ", 42.0, 42, false},
        {"'12abc'", "12abc", "12abc", -1.0, -1, false},
        {"'1.5'", "1.5", "1.5", 1.5, -1, false},
        {"'abc'", "abc", "abc", -1.0, -1, false},
        {"'true'", "true", "true", -1.0, -1, true},
        {"'1'", "1", "1", 1.0, 1, true},
        {"'-'", "-", "-", -1.0, -1, false},
        {"'.'", ".", ".", -1.0, -1, false},
        {"'3000000000'", "3000000000", "3000000000", 3e9, -1, false},
        {"'-2147483648'", "-2147483648", "-2147483648", -2147483648.0, -1, false},
        {"date", OleVariant::fromFloat(VT_DATE, 36526), "2000-01-01", -1.0, -1, false},
        {"byte array", OleVariant::fromBytes("12"), "", -1.0, -1, false},
        {"reference to 7", OleVariant::byRef(&seven), "7", 7.0, 7, false},
    };
    // Text is trimmed (" 42 " reads as 42) but must be a number as a whole, so "12abc", "-" and
    // "." all fall back.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(VariantToText(c.value), QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(VariantToFloat(c.value), c.asFloat);
        EXPECT_EQ(VariantToInt(c.value), c.asInt);
        EXPECT_EQ(VariantToBool(c.value), c.asBool);
    }
}

// Currency counts as float and a date does not. Null and Unassigned are the only null-or-empty
// cases.
TEST(VariantUtils, TypeTests)
{
    OleVariant target(1.5);
    const struct {
        const char* label;
        OleVariant value;
        bool nullOrEmpty, isFloat, isVariantArray;
    } cases[] = {
        {"Unassigned", OleVariant(), true, false, false},
        {"Null", OleVariant::null(), true, false, false},
        {"text", "", false, false, false},
        {"int", 0, false, false, false},
        {"single", 1.5f, false, true, false},
        {"double", 1.5, false, true, false},
        {"currency", OleVariant::fromFloat(VT_CY, 1), false, true, false},
        {"date", OleVariant::fromFloat(VT_DATE, 1), false, false, false},
        {"byte array", OleVariant::fromBytes("x"), false, false, false},
        {"variant array", OleVariant::createArray(VT_VARIANT, {{1, 2}, {1, 1}}), false, false, true},
        {"reference to a double", OleVariant::byRef(&target), false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(VarIsNullOrEmpty(c.value), c.nullOrEmpty);
        EXPECT_EQ(VarIsFloat(c.value), c.isFloat);
        EXPECT_EQ(IsVariantArray(c.value), c.isVariantArray);
    }
}

// Dimension 2 runs from -1 to 1. The copy must be equal and keep those bounds, and changing it
// must leave the source's byte element "b" as it was, so the two share no elements.
TEST(VariantUtils, CopyVariantArray2D)
{
    OleVariant source = OleVariant::createArray(VT_VARIANT, {{1, 2}, {-1, 1}});
    for (int c = -1; c <= 1; ++c) {
        source.setElement(1, c, QString("n%1").arg(c));
        // 'a' + c + 1 gives a, b and c for c = -1, 0 and 1.
        source.setElement(2, c, OleVariant::fromBytes(QByteArray(1, char('a' + c + 1))));
    }
    OleVariant copy = CopyVariantArray2D(source);
    EXPECT_EQ(copy, source);
    EXPECT_EQ(copy.lowBound(2), -1);
    EXPECT_EQ(copy.highBound(2), 1);
    copy.setElement(2, 0, "changed");
    EXPECT_EQ(source.element(2, 0).toBytes(), "b");

    // Values that are not arrays give Unassigned, while a one-dimensional array or a reference
    // throws EVariantError.
    EXPECT_TRUE(CopyVariantArray2D("text").isEmpty());
    EXPECT_TRUE(CopyVariantArray2D(OleVariant::null()).isEmpty());
    EXPECT_TRUE(CopyVariantArray2D(OleVariant::fromBytes("ab")).isEmpty());
    EXPECT_THROW(CopyVariantArray2D(oneDimensionalVariantArray()), EVariantError);
    EXPECT_THROW(CopyVariantArray2D(OleVariant::byRef(&source)), EVariantError);
}

TEST(VariantUtils, StreamsCarryBytes)
{
    QByteArray data;
    QBuffer stream(&data);
    ASSERT_TRUE(stream.open(QIODevice::ReadWrite));
    // An empty stream gives Null, not an empty byte array.
    EXPECT_TRUE(StreamToVariant(&stream).isNull()); // empty stream: Null, not an empty array
    EXPECT_TRUE(StreamToVariant(nullptr).isNull());

    stream.write("head:");
    // The bytes are written after the five head bytes, then the stream is rewound to 0, which
    // gives 5 + 7 = 12 bytes.
    ASSERT_TRUE(VariantToStream(&stream, OleVariant::fromBytes(QByteArray("\x00\xff tail", 7))));
    EXPECT_EQ(data, QByteArray("head:\x00\xff tail", 12)); // written at the position
    EXPECT_EQ(stream.pos(), 0);                           // then rewound

    // Each refused value returns false and adds nothing. A two-dimensional byte array is refused,
    // as is a one-dimensional variant array.
    for (const OleVariant& refused : {OleVariant(), OleVariant::null(), OleVariant("text"),
                                      oneDimensionalVariantArray(), OleVariant::createArray(VT_UI1, {{0, 1}, {0, 1}})}) {
        EXPECT_FALSE(VariantToStream(&stream, refused)) << refused.vt();
        EXPECT_EQ(data.size(), 12);
    }
    EXPECT_FALSE(VariantToStream(nullptr, OleVariant::fromBytes("x")));

    stream.seek(7); // read from position 0 whatever the current position
    const OleVariant back = StreamToVariant(&stream);
    EXPECT_EQ(back.vt(), VT_ARRAY | VT_UI1);
    EXPECT_EQ(back.lowBound(1), 0);
    // 12 bytes give the bounds 0 to 11.
    EXPECT_EQ(back.highBound(1), 11);
    EXPECT_EQ(back.toBytes(), data);

    // A buffer that was never opened reads as Null.
    QBuffer closed(&data);
    EXPECT_TRUE(StreamToVariant(&closed).isNull());
}

TEST(VariantUtils, FilesCarryBytes)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("body.bin");

    EXPECT_TRUE(FileToVariant(name).isEmpty()); // missing: Unassigned
    writeFile(name, QByteArray());
    EXPECT_TRUE(FileToVariant(name).isNull()); // empty: Null

    // A 1 MiB body from a fixed seed, so runs repeat; any byte value can occur, zeros included.
    QByteArray big(1 << 20, '\0');
    std::mt19937 random(42);
    for (char& b : big) b = char(random());
    VariantToFile(name, OleVariant::fromBytes(big));
    EXPECT_EQ(readFile(name), big);
    const OleVariant back = FileToVariant(name);
    EXPECT_EQ(back.lowBound(1), 0);
    // 2^20 bytes give a high bound of 1048575.
    EXPECT_EQ(back.highBound(1), (1 << 20) - 1);
    EXPECT_EQ(back.toBytes(), big);

    // A shorter body replaces the file whole.
    VariantToFile(name, OleVariant::fromBytes("short"));
    EXPECT_EQ(readFile(name), "short");

    // Null and Unassigned leave the file alone; a value that is no byte array fails and
    // leaves it alone too.
    VariantToFile(name, OleVariant::null());
    VariantToFile(name, OleVariant());
    EXPECT_THROW(VariantToFile(name, "text"), EVariantError);
    EXPECT_THROW(VariantToFile(name, oneDimensionalVariantArray()), EVariantError);
    EXPECT_EQ(readFile(name), "short");
    // A failed write under a new name leaves no file behind.
    EXPECT_THROW(VariantToFile(dir.filePath("text.bin"), 5), EVariantError);
    EXPECT_FALSE(QFile::exists(dir.filePath("text.bin")));

    // A missing folder raises EInOutError when writing, and reading a folder raises it too.
    EXPECT_THROW(VariantToFile(dir.filePath("no/such/folder.bin"), OleVariant::fromBytes("x")), EInOutError);
    EXPECT_THROW(FileToVariant(dir.path()), EInOutError); // a folder is no readable file
}

TEST(VariantUtils, BitmapResourceToVariant)
{
    // Reads RedBlue from the kstest resources. The result must be a complete bitmap file, starting
    // with the BM header.
    const OleVariant bmp = BitmapResourceToVariant("kstest", "RedBlue");
    ASSERT_EQ(bmp.vt(), VT_ARRAY | VT_UI1);
    EXPECT_EQ(bmp.lowBound(1), 0);
    const QByteArray bytes = bmp.toBytes();
    ASSERT_GE(bytes.size(), 14);
    EXPECT_EQ(bytes.left(2), "BM"); // bitmap file header
    // Bytes 2 to 5 hold the file size, little-endian. The top byte is widened to quint32 before
    // the shift by 24 so that the shift stays unsigned.
    const quint32 fileSize = quint8(bytes[2]) | quint8(bytes[3]) << 8 | quint8(bytes[4]) << 16 | quint32(quint8(bytes[5])) << 24;
    EXPECT_EQ(fileSize, quint32(bytes.size()));
    const QImage image = QImage::fromData(bytes, "BMP");
    ASSERT_EQ(image.size(), QSize(2, 1));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 255));

    // A missing name, an unknown resource set and an empty name each throw EResNotFound.
    EXPECT_THROW(BitmapResourceToVariant("kstest", "Missing"), EResNotFound);
    EXPECT_THROW(BitmapResourceToVariant("other", "RedBlue"), EResNotFound);
    EXPECT_THROW(BitmapResourceToVariant("kstest", ""), EResNotFound);
}
