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

// Every character reference is read one way, in text and in attribute values: a sound
// one as its character, any other (zero, a surrogate, past U+10FFFF, a number that
// wraps round in 32 or 64 bits, no digits, letters, no ";") as one U+FFFD that is
// named as damage, with the text after it kept. CDATA holds no references.
TEST(XmlUtils, EveryCharacterReferenceIsReadOneWayInTextAndAttributes)
{
    const QString R(QChar::ReplacementCharacter);
    const struct {
        const char* Reference;
        QString Read; // between "x-" and "-y"
        bool Damaged;
    } Cases[] = {
        {"&#65;", "A", false},
        {"&#x41;", "A", false},
        {"&#x1F600;", QString::fromUtf8("\U0001F600"), false},
        {"&#13;&#9;&#10;", "\r\t\n", false},
        {"&#xFFFD;", R, false}, // the file's own U+FFFD
        {"&#0000000000000000000000000000065;", "A", false}, // leading zeros are digits like any
        {"&#0;", R, true},
        {"&#x0000;", R, true},
        {"&#1;", R, true},
        {"&#x1F;", R, true},
        {"&#xD800;", R, true},
        {"&#57343;", R, true},                  // U+DFFF
        {"&#xFFFE;", R, true},
        {"&#65535;", R, true},
        {"&#x110000;", R, true},
        {"&#99999999999;", R, true},
        {"&#4294967296;", R, true},             // 2^32: 0 in 32 bits
        {"&#x100000000;", R, true},
        {"&#4294967361;", R, true},             // 2^32 + 65: "A" in 32 bits
        {"&#18446744073709551616;", R, true},   // 2^64: 0 in 64 bits
        {"&#x10000000000000041;", R, true},     // 2^64 + 65: "A" in 64 bits
        {"&#999999999999999999999999999999999999999999999999999999999999;", R, true},
        {"&#;", R, true},
        {"&#x;", R, true},
        {"&#", R, true},
        {"&#x", R, true},
        {"&#12a;", R, true},
        {"&#X41;", R, true},
        {"&#65", R, true},                      // no ";"
        {"&#-1;", R + "-1;", true},             // "&#" alone, then text
        {"&#x41 ;", R + " ;", true},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Reference);
        const QByteArray Value = QByteArray("x-") + C.Reference + "-y";
        // In text, in both kinds of attribute value, and in a second element after
        // them all, which must still be there.
        const QByteArray Xml = "<?xml version=\"1.0\"?><r A=\"" + Value + "\" B='" + Value + "'>" + Value
                               + "<![CDATA[" + C.Reference + "]]><e A=\"" + Value + "\">" + Value + "</e></r>";
        pugi::xml_document Doc;
        ASSERT_TRUE(LoadXmlBytes(Doc, Xml, pugi::parse_default | pugi::parse_declaration));
        const pugi::xml_node Root = Doc.document_element();
        const QString Expected = "x-" + C.Read + "-y";
        const bool Damage = C.Damaged;
        bool Damaged = false;
        EXPECT_EQ(AttributeText(Root, "A", Damaged), Expected);
        EXPECT_EQ(Damaged, Damage);
        Damaged = false;
        EXPECT_EQ(AttributeText(Root, "B", Damaged), Expected);
        EXPECT_EQ(Damaged, Damage);
        Damaged = false;
        EXPECT_EQ(LeadingNodeText(Root, Damaged), Expected + QString::fromLatin1(C.Reference));
        EXPECT_EQ(Damaged, Damage);
        Damaged = false;
        EXPECT_EQ(AttributeText(Root.child("e"), "A", Damaged), Expected);
        EXPECT_EQ(NodeText(Root.child("e"), Damaged), Expected);
        EXPECT_EQ(Damaged, Damage);
    }
}

// References in comments and instructions are left alone; a ">" inside a quoted value
// does not end its tag, so the references after it are read as the value's.
TEST(XmlUtils, ReferencesAreLookedForWhereTheParserReadsThem)
{
    const QByteArray Xml = "<?xml version=\"1.0\"?><!-- &#0; --><?pi &#0;?>"
                           "<r A=\"1 > 0 &#0;\" B=\"&#0;\">&#4294967296;<!-- &#0; --><x/>&#0;</r>";
    pugi::xml_document Doc;
    ASSERT_TRUE(LoadXmlBytes(Doc, Xml, pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi));
    const QString R(QChar::ReplacementCharacter);
    const pugi::xml_node Root = Doc.document_element();
    bool Damaged = false;
    EXPECT_EQ(AttributeText(Root, "A", Damaged), "1 > 0 " + R);
    EXPECT_EQ(AttributeText(Root, "B", Damaged), R);
    EXPECT_EQ(NodeText(Root, Damaged), R + R);
    EXPECT_TRUE(Damaged);
    EXPECT_STREQ(Doc.first_child().next_sibling().value(), " &#0; ");
    EXPECT_STREQ(Root.child("x").previous_sibling().value(), " &#0; ");
}
