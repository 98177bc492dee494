#pragma once
// XML helpers: binary bodies as hexadecimal CDATA, case-insensitive child
// lookup and the root element of a document that starts with its declaration.
#include <pugixml.hpp>

#include <QByteArray>
#include <QStringList>

class OleVariant;
class QString;

// Hexadecimal text (two digits per byte) to a byte array [0..n/2-1]. Null,
// Unassigned and empty text give Unassigned; a pair that is not hexadecimal
// gives 0; a trailing odd character is ignored.
OleVariant HexToByteArray(const OleVariant& Source);

// Appends the bytes of a one-dimensional array as upper-case hexadecimal text in
// a new CDATA section, the last child of Node. Null, Unassigned and an empty
// array write nothing.
void SaveBytesAsHexCData(pugi::xml_node Node, const OleVariant& Bytes);

// The first child of Node whose name equals Name ignoring case; a null node
// when there is none.
pugi::xml_node FindChildNode(pugi::xml_node Node, const QString& Name);

// The sibling after the document's first top-level node (the root element of a
// document loaded with its declaration); a null node when the document has fewer
// than two top-level nodes.
pugi::xml_node GetDocumentRootNode(const pugi::xml_document& Doc);

// All the text of an element: its text and CDATA children joined in order, so a
// body written in several parts ("a<![CDATA[b]]>c") reads whole. A text or CDATA
// node gives its own value; other nodes give empty text. Read as XmlReadText reads
// a text: Damaged is set when the file's text was damaged (left as it is otherwise).
QString NodeText(pugi::xml_node Node, bool& Damaged);
QString NodeText(pugi::xml_node Node);

// The text and CDATA children that open Node, up to its first other child, joined.
QString LeadingNodeText(pugi::xml_node Node, bool& Damaged);
QString LeadingNodeText(pugi::xml_node Node);

// An attribute's value as XmlReadText reads it (empty when there is none).
QString AttributeText(pugi::xml_node Node, const char* Name, bool& Damaged);

// How many levels of elements nest below Node, counting only elements whose name
// is one of Names ignoring case (every element when Names is empty): a counted
// element lies one level below its nearest counted ancestor. Walks the document
// without recursion and stops as soon as Limit is passed, so that a crafted
// document costs neither stack nor time; answers at most Limit + 1.
int ElementNestingDepth(pugi::xml_node Node, const QStringList& Names, int Limit);

// The most bytes a project or template file may hold: 256 MiB. It stands far above what
// the studio writes (the largest template is a few dozen KiB, a grid's data of 100,000
// rows or a tree of 1,000,000 nodes some dozens of MiB) and far below what the machine
// bears (a value costs a few bytes of memory for each of its bytes as it is opened). A
// file past it is refused before any of it is read, and a save that would write more is
// refused, so that the studio never writes a file it would not open again.
inline constexpr qint64 KS_MAX_PROJECT_FILE = 256LL * 1024 * 1024;
// The bound in force: KS_MAX_PROJECT_FILE; tests lower it.
extern qint64 KsProjectFileLimit;

// Starts Doc (which must be empty) as a document of this system: the declaration
// (version 1.0, UTF-8, standalone) and the root element "Project" in the default
// namespace "Kestrova" with the attribute Type. Answers the root element.
pugi::xml_node AppendProjectRoot(pugi::xml_document& Doc, const QString& Type);

// The document as UTF-8 text, one element per line, indented by two blanks, its texts
// read back as they are (TksXmlTextWriter). Comments and instructions are refused
// (std::logic_error).
QByteArray XmlDocumentBytes(const pugi::xml_document& Doc);

// A text or an attribute of a parsed file as XmlReadText reads it, where the damage is
// not named: what a file gives can always be written back.
QString XmlFileText(const char* Utf8);

// Parses Data into Doc with Options (pugixml's load_buffer), every character
// reference in text and attribute values read one way: a reference that is not
// "&#" decimal digits ";" or "&#x" hexadecimal digits ";" naming a character XML
// allows (zero, a surrogate, U+FFFE, past U+10FFFF however many digits it has, no
// digits, other letters, no ";") is read as U+0001, which XmlReadText reads as U+FFFD
// and names as damage; the text after it is kept. The parser alone would take a
// number that wraps round in 32 bits to 0 and cut the text there. Linear in the size
// of Data; CDATA sections, comments and instructions are left as they are.
pugi::xml_parse_result LoadXmlBytes(pugi::xml_document& Doc, QByteArray Data, unsigned Options);
