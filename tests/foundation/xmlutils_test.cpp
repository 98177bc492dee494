// Hexadecimal bodies in XML and node lookup.
#include "ksxmlutils.h"
#include "olevariant.h"

#include <gtest/gtest.h>

#include <QString>

TEST(XmlUtils, HexToByteArray)
{
    struct Case {
        const char* hex;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"00FF7f", QByteArray("\x00\xFF\x7F", 3)},
        {"ABC", QByteArray("\xAB", 1)},    // trailing odd character ignored
        {"0G10", QByteArray("\x00\x10", 2)}, // a non-hex pair is 0
        {"+F-1 F", QByteArray(3, '\0')},   // signs and blanks are not digits
        {"7", QByteArray()},               // one character: an empty array
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        const OleVariant v = HexToByteArray(OleVariant(c.hex));
        ASSERT_EQ(v.vt(), VT_ARRAY | VT_UI1);
        EXPECT_EQ(v.lowBound(), 0);
        EXPECT_EQ(v.highBound(), c.bytes.size() - 1);
        EXPECT_EQ(v.toBytes(), c.bytes);
    }
    EXPECT_TRUE(HexToByteArray(OleVariant()).isEmpty());
    EXPECT_TRUE(HexToByteArray(OleVariant::null()).isEmpty());
    EXPECT_TRUE(HexToByteArray(OleVariant("")).isEmpty());
}

TEST(XmlUtils, BytesRoundTripThroughCData)
{
    pugi::xml_document doc;
    pugi::xml_node img = doc.append_child("Image");
    img.append_child("Name").text().set("a.gif");
    const QByteArray body("\x01\xAB\x00\xFF", 4);
    SaveBytesAsHexCData(img, OleVariant::fromBytes(body));

    pugi::xml_node last = img.last_child();
    ASSERT_EQ(last.type(), pugi::node_cdata);
    EXPECT_STREQ(last.value(), "01AB00FF");
    EXPECT_EQ(HexToByteArray(OleVariant(QString::fromUtf8(last.value()))).toBytes(), body);

    // Nothing is written for empty data.
    pugi::xml_node empty = doc.append_child("Empty");
    SaveBytesAsHexCData(empty, OleVariant::fromBytes(QByteArray()));
    SaveBytesAsHexCData(empty, OleVariant());
    SaveBytesAsHexCData(empty, OleVariant::null());
    EXPECT_FALSE(empty.first_child());
}

TEST(XmlUtils, FindChildNodeIgnoresCaseAndTakesTheFirst)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<r><a/><__STYLES n='1'/><__styles n='2'/></r>"));
    pugi::xml_node found = FindChildNode(doc.child("r"), "__Styles");
    ASSERT_TRUE(found);
    EXPECT_STREQ(found.attribute("n").value(), "1");
    EXPECT_FALSE(FindChildNode(doc.child("r"), "b"));
    EXPECT_FALSE(FindChildNode(pugi::xml_node(), "a"));
}

TEST(XmlUtils, RootNodeFollowsTheDeclaration)
{
    pugi::xml_document withDecl;
    ASSERT_TRUE(withDecl.load_string("<?xml version=\"1.0\"?><Project/>", pugi::parse_default | pugi::parse_declaration));
    EXPECT_STREQ(GetDocumentRootNode(withDecl).name(), "Project");

    pugi::xml_document single;
    ASSERT_TRUE(single.load_string("<Project/>"));
    EXPECT_FALSE(GetDocumentRootNode(single));
    EXPECT_FALSE(GetDocumentRootNode(pugi::xml_document()));
}

TEST(XmlUtils, ElementNestingDepthCountsNamedLevelsAndStopsAtTheLimit)
{
    pugi::xml_document Doc;
    ASSERT_TRUE(Doc.load_string("<r><L><p><q/></p><I><t/><I/></I></L><i/></r>"));
    const pugi::xml_node Root = Doc.document_element();
    const struct {
        QStringList Names;
        int Limit;
        int Depth;
    } Cases[] = {
        {{}, 64, 3},             // every element: L > I > t
        {{"L", "I"}, 64, 3},     // L > I > I, names ignoring case
        {{"L"}, 64, 1},
        {{"x"}, 64, 0},
        {{}, 1, 2},              // stops once past the limit
    };
    for (const auto& C : Cases)
        EXPECT_EQ(ElementNestingDepth(Root, C.Names, C.Limit), C.Depth) << C.Names.join(',').toStdString();

    // A document nested far too deep costs no stack.
    std::string Deep;
    for (int I = 0; I < 200000; ++I) Deep += "<a>";
    for (int I = 0; I < 200000; ++I) Deep += "</a>";
    pugi::xml_document DeepDoc;
    ASSERT_TRUE(DeepDoc.load_string(Deep.c_str()));
    EXPECT_EQ(ElementNestingDepth(DeepDoc, {}, 64), 65);
}
