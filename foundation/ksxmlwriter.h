#pragma once
// XML written as text, byte for byte as pugixml's save writes a document with
// format_default and UTF-8 (one element per line, indented; an element's text on
// the line of its start tag; the same escapes), without building the document:
// a project of many items is saved without a node in memory for each value.
//
//   QByteArray Text;
//   TksXmlTextWriter W(Text, "  ");
//   W.WriteDocument(Frame, [&](pugi::xml_node Element, TksXmlTextWriter& W) {
//       if (TksBaseProperty* Root = RootOf(Element))   // what the element holds
//           Root->SaveSubPropertiesToXml(W);           // beyond the frame
//   });
//
// The frame (declaration, root, item elements, small parts) stays a document;
// the hook writes an element's further children, after its attributes and before
// the children the frame gives it. Elements can also be written one by one:
//
//   W.StartElement("Width");
//   W.Attribute("IsVariable", "1");
//   W.Text("80");
//   W.EndElement();                   // <Width IsVariable="1">80</Width>
//
// Texts are UTF-8 and end at their first NUL, as pugixml's set_value takes them. A
// CR in a text is written as a character reference (pugixml's save writes it as it
// is, and a reader with the default options makes it a line feed), so that a text
// reads back as it was; otherwise the bytes are pugixml's. A character XML does not
// allow (a control character below U+0020 but TAB, LF and CR, the noncharacters
// U+FFFE and U+FFFF, and in a UTF-16 text an unpaired surrogate) is never written, not
// even as a reference: the writer throws std::invalid_argument naming it. Texts are
// checked with XmlUnwritableCharacter where they come in and before a save, so that
// the user learns which.
// The text reaches Out when the writer finishes (WriteDocument, Finish) or ends.
// Mark and Rewind take back what was written since the mark (an element that
// turned out to hold nothing), at the cost of truncating the text.
#include <pugixml.hpp>

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The first character of Text that no XML file can hold, named for a message: "a NUL
// character (U+0000)", "a control character (U+0001)" (any below U+0020 but TAB, LF
// and CR), "an unpaired surrogate (U+D83D)" or "a noncharacter (U+FFFE)" (U+FFFE,
// U+FFFF); empty when there is none. A value holding one would not read back as it
// was, so it is refused where it comes in.
QString XmlUnwritableCharacter(QStringView Text);

// Text as a message names it: each character XmlUnwritableCharacter would name shown
// as U+FFFD (a surrogate pair stays whole).
QString XmlShownText(QStringView Text);

// A text of a parsed file (UTF-8 up to its NUL, as pugixml answers it) as UTF-16.
// What a damaged file gives there becomes U+FFFD, one for each bad sequence, and sets
// Damaged (left as it is otherwise): bytes that are no UTF-8 (an overlong form, a
// surrogate, a cut sequence; pugixml writes a reference such as "&#xD800;" so) and
// characters XmlUnwritableCharacter names (a reference such as "&#1;", which
// pugixml takes). The value then reads back, and is saved, as what it now holds.
QString XmlReadText(const char* Utf8, bool& Damaged);

class TksXmlTextWriter
{
public:
    TksXmlTextWriter(QByteArray& Out, const char* Indent);
    ~TksXmlTextWriter();
    TksXmlTextWriter(const TksXmlTextWriter&) = delete;
    TksXmlTextWriter& operator=(const TksXmlTextWriter&) = delete;

    void StartElement(const char* Name, std::size_t Length);
    void StartElement(const char* Name);
    // A name of ASCII characters.
    void StartElement(QStringView AsciiName);
    // An attribute of the element just started (before any child).
    void Attribute(const char* Name, const char* Value);
    // A text child; an empty text still ends the start tag ("<A></A>").
    void Text(const char* Utf8);
    // The same for a text in UTF-16 (written as UTF-8, up to its first NUL).
    void Text(QStringView Utf16);
    // A value's text, read back as it is by a reader with the default options: text
    // of blanks alone, which a reader drops, goes into a CDATA section (ValueAsCData),
    // any other text is written as by Text. An empty value writes nothing.
    void Value(QStringView Utf16);
    // Whether Value writes Utf16 as CDATA: blanks alone without a CR, which a CDATA
    // section cannot keep (a reader makes it a line feed; in text it is a reference).
    static bool ValueAsCData(QStringView Utf16);
    // A CDATA child; "]]>" inside is split over two sections.
    void CData(const char* Utf8);
    void EndElement();
    // The line end after the last element (WriteDocument writes it).
    void Finish();

    using TElementHook = std::function<void(pugi::xml_node Element, TksXmlTextWriter& Writer)>;
    // Doc in full: its declaration (or pugixml's default one when it has none), then
    // its elements, text and CDATA, Hook called for each element. Throws
    // std::logic_error for other kinds of node (comments, instructions), which the
    // files of this system do not hold.
    void WriteDocument(const pugi::xml_document& Doc, const TElementHook& Hook = {});

    struct TMark {
        qsizetype Size;
        std::size_t NamesSize;
        std::size_t Depth;
        unsigned Flags;
        bool Open;
    };
    TMark Mark() const;
    void Rewind(const TMark& M);

private:
    // The text goes into blocks of one size, joined into Out at the end: no buffer
    // grows by copying itself, and blocks of a size the heap keeps are reused from
    // save to save.
    enum : std::size_t { KBlockSize = 65536 - 64 };
    void Put(char C)
    {
        if (FUsed == KBlockSize)
            NewBlock();
        FBlock[FUsed++] = C;
    }
    void Put(const char* Text, std::size_t Length);
    void NewBlock();
    // Joins the blocks written so far to Out.
    void Flush();
    void CloseStartTag();
    void LineStart();
    static bool IsSpecial(char C, bool InAttribute);
    void Entity(char C);
    void Escaped(const char* Text, bool InAttribute);
    void WriteNode(pugi::xml_node Node, const TElementHook& Hook);

    QByteArray& FOut;
    std::string FIndent;
    std::string FNames;               // names of the open elements, one after another
    std::vector<std::size_t> FStarts; // where each open element's name starts in FNames
    unsigned FFlags;
    bool FOpen = false;               // a start tag waits for ">" or " />"
    std::vector<std::unique_ptr<char[]>> FBlocks;
    char* FBlock = nullptr;           // the last block
    std::size_t FUsed = KBlockSize;   // bytes in the last block
};
