// XML written as text: the same bytes as pugixml's save of the same document.
#include "ksxmlwriter.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

// Saves with pugixml's default formatting in UTF-8; every output of the writer is compared with
// this byte for byte.
std::string PugiText(const pugi::xml_document& Doc, const char* Indent)
{
    std::ostringstream Out;
    Doc.save(Out, Indent, pugi::format_default, pugi::encoding_utf8);
    return Out.str();
}

// Renders the document with TksXmlTextWriter into a new buffer and passes the hook on to
// WriteDocument, so the result can be set beside PugiText.
std::string WriterText(const pugi::xml_document& Doc, const char* Indent,
                       const TksXmlTextWriter::TElementHook& Hook = {})
{
    QByteArray Text;
    TksXmlTextWriter Writer(Text, Indent);
    Writer.WriteDocument(Doc, Hook);
    return Text.toStdString();
}

// Every byte an XML file can hold, in order: no control character but tab and line
// feed (and CR, which this writer writes otherwise, only WithCR).
std::string AllBytes(bool WithCR = false)
{
    std::string Bytes;
    // The loop starts at 1 because the string is later passed on as a C string, where a NUL would
    // end the value.
    for (int C = 1; C < 256; ++C)
        if (C >= 0x20 || C == '\t' || C == '\n' || (C == '\r' && WithCR))
            Bytes.push_back(char(C));
    return Bytes;
}

} // namespace

TEST(XmlTextWriter, WritesDocumentsAsPugixmlSavesThem)
{
    struct Case {
        const char* Name;
        void (*Build)(pugi::xml_document& Doc);
    };
    const Case Cases[] = {
        {"every byte in text, attribute and CDATA",
         [](pugi::xml_document& Doc) {
             pugi::xml_node E = Doc.append_child("E");
             // The same bytes go into an attribute, a text and a CDATA section, so each kind of
             // escaping is compared with pugixml's.
             E.append_attribute("A").set_value(AllBytes().c_str());
             E.append_child(pugi::node_pcdata).set_value(AllBytes().c_str());
             E.append_child("C").append_child(pugi::node_cdata).set_value(AllBytes().c_str());
         }},
        {"CDATA holding its own end",
         [](pugi::xml_document& Doc) {
             // The text holds "]]>" more than once, which cannot stand inside one CDATA section,
             // so the writer must split it exactly where pugixml does for the bytes to match.
             Doc.append_child("C").append_child(pugi::node_cdata).set_value("a]]>b]]]>]]>");
         }},
        {"declaration, nesting, text beside elements, empty elements and texts",
         [](pugi::xml_document& Doc) {
             pugi::xml_node Decl = Doc.append_child(pugi::node_declaration);
             Decl.append_attribute("version") = "1.0";
             Decl.append_attribute("encoding") = "UTF-8";
             pugi::xml_node Root = Doc.append_child("Project");
             Root.append_attribute("xmlns") = "Kestrova";
             pugi::xml_node Block = Root.append_child("Block");
             // Block mixes a text with child elements, so the layout of mixed content is compared
             // as well.
             Block.append_child(pugi::node_pcdata).set_value("[Block]");
             Block.append_child("W").append_child(pugi::node_pcdata).set_value("5");
             Block.append_child("H").append_child(pugi::node_pcdata).set_value("6");
             Root.append_child("Empty").append_attribute("IsVariable") = "1";
             // An element whose only child is an empty text node, beside one with no children and
             // only an attribute.
             Root.append_child("EmptyText").append_child(pugi::node_pcdata);
             // Three nested elements with no text check the indentation at each depth.
             Root.append_child("Deep").append_child("Deeper").append_child("Deepest");
         }},
    };
    // Each document is built afresh for each of three indents, including an empty one, and both
    // outputs must match byte for byte.
    for (const Case& C : Cases)
        for (const char* Indent : {"\t", "  ", ""}) {
            SCOPED_TRACE(std::string(C.Name) + ", indent '" + Indent + "'");
            pugi::xml_document Doc;
            C.Build(Doc);
            EXPECT_EQ(WriterText(Doc, Indent), PugiText(Doc, Indent));
        }
}

// A value reads back as it was written, with the options projects are read with:
// line ends of any kind, blanks alone, control characters.
TEST(XmlTextWriter, ValuesReadBackAsTheyWere)
{
    // Each value is chosen against the reading options: parse_default folds CR and CR LF into LF
    // and drops texts made only of blanks, so these values survive only if the writer puts them in
    // a form the parser keeps; the Latin-1 row also sends characters 0x80 to 0xFF through UTF-8.
    const QString Values[] = {
        "Prev\ryear",
        "a\r\nb\n\rc",
        "\r",
        "\r\n",
        " \r ",
        " ",
        "\t\n ",
        QString::fromUtf8("\u00a0"),
        "&<>\"'",
        "]]>",
        QString::fromUtf8("caf\u00e9 \U0001F600\r"),
        QString::fromLatin1(AllBytes(true).c_str()),
    };
    for (const QString& Value : Values) {
        SCOPED_TRACE(Value.toStdString());
        QByteArray Text;
        {
            TksXmlTextWriter W(Text, "  ");
            W.StartElement("V");
            W.Value(Value);
            W.EndElement();
            W.Finish();
        }
        pugi::xml_document Doc;
        // The declaration option is the one the files are read with; a parse failure stops this
        // case.
        ASSERT_TRUE(Doc.load_buffer(Text.constData(), std::size_t(Text.size()),
                                    pugi::parse_default | pugi::parse_declaration));
        QString Read;
        // The value may be written as several child nodes, so every child's value is joined before
        // comparing.
        for (pugi::xml_node Child : Doc.child("V").children())
            Read += QString::fromUtf8(Child.value());
        EXPECT_EQ(Read, Value) << Text.toStdString();
    }
}

TEST(XmlTextWriter, HookAddsChildrenBeforeTheDocumentsOwn)
{
    // The hook's elements come first; an element that had none gets an end tag.
    pugi::xml_document Frame, Whole;
    // Both documents start as the same Project > Item > Item frame; Whole then gets by hand what
    // the hook writes for Frame.
    for (pugi::xml_document* Doc : {&Frame, &Whole}) {
        pugi::xml_node Root = Doc->append_child("Project");
        Root.append_child("Item").append_child("Item");
    }
    pugi::xml_node Outer = Whole.first_child().first_child();
    // prepend_child puts the outer Title before the inner Item, because the hook's elements are
    // written before an element's own children.
    Outer.prepend_child("Title").append_child(pugi::node_pcdata).set_value("outer & more");
    Outer.child("Item").append_child("Title").append_child(pugi::node_pcdata).set_value(" ");
    // The hook tells the outer Item, which has a child, from the inner one, which has none; the
    // inner one's Title makes it need an end tag where pugixml would otherwise write an empty
    // element.
    const auto Hook = [](pugi::xml_node Element, TksXmlTextWriter& W) {
        if (std::string(Element.name()) != "Item")
            return;
        W.StartElement(QStringView(u"Title"));
        // Text must escape the "&", and the single blank must come out unchanged, as pugixml
        // writes it in Whole.
        W.Text(Element.first_child() ? QStringView(u"outer & more") : QStringView(u" "));
        W.EndElement();
    };
    EXPECT_EQ(WriterText(Frame, "  ", Hook), PugiText(Whole, "  "));
}

TEST(XmlTextWriter, TextFromUtf16StopsAtNulAndKeepsNonAscii)
{
    // The reference document gets this string as a C string, which ends at the NUL, so the writer
    // must stop there too; é and the emoji must come out as UTF-8 bytes, as pugixml writes them,
    // not as references.
    const QString Text = QString::fromUtf8("a<\u00e9\U0001F600>b") + QChar(0) + QStringLiteral("hidden");
    pugi::xml_document Doc;
    Doc.append_child("T").append_child(pugi::node_pcdata).set_value(Text.toUtf8().constData());
    pugi::xml_document Frame;
    Frame.append_child("T");
    // The frame's T is empty, so the hook's text is its only content.
    const auto Hook = [&](pugi::xml_node, TksXmlTextWriter& W) { W.Text(Text); };
    EXPECT_EQ(WriterText(Frame, "\t", Hook), PugiText(Doc, "\t"));
}

TEST(XmlTextWriter, RewindTakesBackWhatFollowedTheMark)
{
    // Also across the writer's blocks: a text far longer than one.
    const std::string Long(200000, 'x');
    QByteArray Text;
    {
        TksXmlTextWriter W(Text, "  ");
        W.StartElement("Root");
        W.StartElement("Kept");
        W.EndElement();
        for (const std::string& Body : {std::string("short"), Long}) {
            // The mark is taken after Kept is closed; Rewind must take back the start tag, the
            // attribute and the text, so that EndElement then closes Root.
            const TksXmlTextWriter::TMark Mark = W.Mark();
            W.StartElement("Dropped");
            W.Attribute("IsVariable", "1");
            W.Text(Body.c_str());
            W.Rewind(Mark);
        }
        W.EndElement();
        W.Finish();
    }
    // Kept has no children and is written as an empty element, indented two spaces under Root.
    EXPECT_EQ(Text.toStdString(), "<Root>\n  <Kept />\n</Root>\n");
}

TEST(XmlTextWriter, RefusesNodesTheFilesDoNotHold)
{
    pugi::xml_document Doc;
    // A comment is a node kind the writer refuses: WriteDocument throws std::logic_error.
    Doc.append_child("Root").append_child(pugi::node_comment).set_value("note");
    QByteArray Text;
    TksXmlTextWriter Writer(Text, "\t");
    EXPECT_THROW(Writer.WriteDocument(Doc), std::logic_error);
}

// A character XML does not allow is never written, not even as a reference (which
// XML forbids as well): a control character, U+FFFE or U+FFFF, or an unpaired
// surrogate of a UTF-16 text, in text, in an attribute, in CDATA, or as a blank value.
TEST(XmlTextWriter, RefusesCharactersXmlForbids)
{
    // In "a\x01" "b" the literal is split so that the hex escape ends at 01 instead of taking the
    // b as a third digit.
    const struct {
        std::function<void(TksXmlTextWriter&)> Write;
        const char* Named;
    } Cases[] = {
        {[](TksXmlTextWriter& W) { W.Text("a\x01" "b"); }, "a control character (U+0001)"},
        {[](TksXmlTextWriter& W) { W.Text(QStringView(u"\x1f")); }, "a control character (U+001F)"},
        {[](TksXmlTextWriter& W) { W.Value(QStringView(u"x\x08")); }, "a control character (U+0008)"},
        {[](TksXmlTextWriter& W) { W.Value(QStringView(u" \v ")); }, "a control character (U+000B)"},
        {[](TksXmlTextWriter& W) { W.Value(QStringView(u"\f")); }, "a control character (U+000C)"},
        {[](TksXmlTextWriter& W) { W.Attribute("A", "\x0e"); }, "a control character (U+000E)"},
        {[](TksXmlTextWriter& W) { W.CData("\x02"); }, "a control character (U+0002)"},
        {[](TksXmlTextWriter& W) { W.Text("a\xef\xbf\xbe"); }, "a noncharacter (U+FFFE)"},
        {[](TksXmlTextWriter& W) { W.Value(QStringView(u"\u00e9\uffff")); }, "a noncharacter (U+FFFF)"},
        {[](TksXmlTextWriter& W) { W.Attribute("A", "\xef\xbf\xbf"); }, "a noncharacter (U+FFFF)"},
        {[](TksXmlTextWriter& W) { W.CData("\xef\xbf\xbe"); }, "a noncharacter (U+FFFE)"},
        {[](TksXmlTextWriter& W) { W.Value(QString(QChar(0xD83D)) + QStringLiteral("x")); },
         "an unpaired surrogate (U+D83D)"},
        {[](TksXmlTextWriter& W) { W.Text(QStringLiteral("\u00e9") + QChar(0xDE00)); }, "an unpaired surrogate (U+DE00)"},
    };
    // Each case gets a new writer and buffer, so nothing written before one throw reaches the next
    // case.
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Named);
        QByteArray Text;
        TksXmlTextWriter W(Text, "");
        W.StartElement("V");
        try {
            C.Write(W);
            // Reached only when Write returned without throwing.
            ADD_FAILURE() << "written";
        } catch (const std::invalid_argument& E) {
            // The message uses the same names for characters as XmlUnwritableCharacter.
            EXPECT_EQ(QString::fromUtf8(E.what()),
                      QStringLiteral("A text holds %1, which an XML file cannot hold").arg(QLatin1String(C.Named)));
        }
    }
    // Tab, line feed and CR are characters XML holds, and so are the neighbours of
    // U+FFFE (U+FFFD, U+EFFF) and a whole surrogate pair.
    QByteArray Text;
    {
        // In the attribute, tab, LF and CR become character references; in the text only CR does,
        // as &#13;, so the parser's line-end folding cannot change it.
        TksXmlTextWriter W(Text, "");
        W.StartElement("V");
        W.Attribute("A", "\t\n\r\xef\xbf\xbd");
        // A whole surrogate pair is written as one character, while a lone half is refused above.
        W.Value(QString::fromUtf8("\t\n\r\uFFFD\uEFFF\U0001F600"));
        W.CData("\xef\xbf\xbd");
        W.EndElement();
    }
    EXPECT_EQ(Text, "<V A=\"&#09;&#10;&#13;\xef\xbf\xbd\">\t\n&#13;\xef\xbf\xbd\xee\xbf\xbf\xf0\x9f\x98\x80"
                    "<![CDATA[\xef\xbf\xbd]]></V>");
}

// Gives the name of a character XML cannot hold, or an empty string when there is none; NUL is
// named here even though Text from UTF-16 stops at it.
TEST(XmlCharacters, UnwritableCharactersAreNamed)
{
    struct Case {
        QString Text;
        const char* Named;
    };
    // U+00A0, U+FFFD and a whole surrogate pair are ordinary characters and give an empty name.
    const Case Cases[] = {
        {"plain \t\n\r text", ""},
        {QString::fromUtf8("pair \U0001F600, \u00a0, \ufffd"), ""},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), "a NUL character (U+0000)"},
        {"a\x01", "a control character (U+0001)"},
        {"\x0b", "a control character (U+000B)"},
        {"\x1f", "a control character (U+001F)"},
        {QString(QChar(0xD83D)) + QStringLiteral("x"), "an unpaired surrogate (U+D83D)"},
        {QString(QChar(0xDE00)), "an unpaired surrogate (U+DE00)"},
        {QString(QChar(0xFFFE)), "a noncharacter (U+FFFE)"},
        {QString(QChar(0xFFFF)), "a noncharacter (U+FFFF)"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(XmlUnwritableCharacter(C.Text), QString::fromLatin1(C.Named)) << C.Text.toStdString();
}

// What a damaged file gives as a text is read as U+FFFD, and said; a sound text is
// read as it is and says nothing.
TEST(XmlCharacters, DamagedTextsReadAsReplacementCharacters)
{
    struct Case {
        const char* Utf8;
        QString Read;
        bool Damaged;
    };
    const QString R(QChar::ReplacementCharacter);
    // Each byte that is not part of a sound sequence gives its own U+FFFD, so the three bytes of
    // an encoded surrogate give three and the overlong NUL two; U+FFFD from the file itself is not
    // damage.
    const Case Cases[] = {
        {"caf\xc3\xa9 \xf0\x9f\x98\x80\t\n\r", QString::fromUtf8("caf\u00e9 \U0001F600\t\n\r"), false},
        {"\xef\xbf\xbd", R, false},                   // U+FFFD itself
        {"a\x01" "b\x1f", "a" + R + "b" + R, true},     // controls, as "&#1;" gives them
        {"\xed\xa0\x80", R + R + R, true},             // a surrogate, as "&#xD800;" gives it
        {"x\xc0\x80y", "x" + R + R + "y", true},        // an overlong NUL
        {"\xff", R, true},                             // no UTF-8 at all
        {"cut \xe2\x82", "cut " + R + R, true},        // a sequence cut short
        {"\xef\xbf\xbe", R, true},                     // U+FFFE
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Utf8);
        // Damaged is reset for each case, so the check covers only what XmlReadText sets for this
        // text.
        bool Damaged = false;
        EXPECT_EQ(XmlReadText(C.Utf8, Damaged), C.Read);
        EXPECT_EQ(Damaged, C.Damaged);
    }
}
