/*
 * Writes XML as indented UTF-8 into a caller's QByteArray, either element by element or by walking
 * a pugixml tree without recursion. Output goes first into fixed-size blocks and is joined into
 * Out by Flush, which Finish and the destructor call. FOpen marks a start tag still open, so
 * attributes may follow and an empty element closes as " />", while FFlags decides whether the
 * next tag starts a new indented line. FNames and FStarts form a stack of open element names for
 * the end tags, and Mark and Rewind save and restore all of this state. Characters no XML file can
 * hold are refused with std::invalid_argument, and XmlReadText turns them into U+FFFD when
 * reading.
 */
#include "ksxmlwriter.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// What precedes the next element or end tag: a line end, the indent, both (after
// an element) or neither (after a text, which keeps its element on one line).
enum : unsigned { KNewLine = 1, KIndent = 2 };

} // namespace

namespace {

// A control character XML 1.0 does not allow, NUL among them.
bool IsBadControl(char16_t C)
{
    // NUL is below 0x20 too, so it counts as a bad control; only tab, line feed and CR pass.
    return C < 0x20 && C != u'\t' && C != u'\n' && C != u'\r';
}

bool IsNonCharacter(char16_t C)
{
    return C == 0xFFFE || C == 0xFFFF;
}

QString CodeText(char16_t C)
{
    // Pads to four hexadecimal digits: 0xB gives "U+000B".
    return QStringLiteral("U+%1").arg(unsigned(C), 4, 16, QChar(u'0')).toUpper();
}

[[noreturn]] void Refuse(const QString& Named)
{
    throw std::invalid_argument(QStringLiteral("A text holds %1, which an XML file cannot hold").arg(Named).toStdString());
}

[[noreturn]] void RefuseControl(unsigned char C)
{
    Refuse(QStringLiteral("a control character (%1)").arg(CodeText(C)));
}

// U+FFFE and U+FFFF in UTF-8: EF BF BE and EF BF BF.
bool IsNonCharacterAt(const char* S)
{
    return static_cast<unsigned char>(S[0]) == 0xEF && static_cast<unsigned char>(S[1]) == 0xBF
           && (static_cast<unsigned char>(S[2]) == 0xBE || static_cast<unsigned char>(S[2]) == 0xBF);
}

[[noreturn]] void RefuseNonCharacter(const char* S)
{
    Refuse(QStringLiteral("a noncharacter (%1)").arg(CodeText(static_cast<unsigned char>(S[2]) == 0xBE ? 0xFFFE : 0xFFFF)));
}

} // namespace

// Names the first character that cannot be written, or answers empty text when there is none. A
// surrogate pair is stepped over whole; a high surrogate followed by 'a', or a low surrogate on
// its own, is reported as unpaired.
QString XmlUnwritableCharacter(QStringView Text)
{
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const char16_t C = Text[I].unicode();
        if (C == 0)
            return QStringLiteral("a NUL character (U+0000)");
        if (IsBadControl(C))
            return QStringLiteral("a control character (%1)").arg(CodeText(C));
        if (QChar::isHighSurrogate(C) && I + 1 < Text.size() && QChar::isLowSurrogate(Text[I + 1].unicode())) {
            ++I;
            continue;
        }
        if (QChar::isSurrogate(C))
            return QStringLiteral("an unpaired surrogate (%1)").arg(CodeText(C));
        if (IsNonCharacter(C))
            return QStringLiteral("a noncharacter (%1)").arg(CodeText(C));
    }
    return QString();
}

// Applies the same tests as XmlUnwritableCharacter, but replaces each bad unit with U+FFFD instead
// of reporting it, so the text can be shown.
QString XmlShownText(QStringView Text)
{
    QString Shown = Text.toString();
    for (qsizetype I = 0; I < Shown.size(); ++I) {
        const char16_t C = Shown[I].unicode();
        if (QChar::isHighSurrogate(C) && I + 1 < Shown.size() && QChar::isLowSurrogate(Shown[I + 1].unicode()))
            ++I;
        else if (IsBadControl(C) || QChar::isSurrogate(C) || IsNonCharacter(C))
            Shown[I] = QChar::ReplacementCharacter;
    }
    return Shown;
}

QString XmlReadText(const char* Utf8, bool& Damaged)
{
    QStringDecoder Decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString Text = Decoder(QByteArrayView(Utf8));
    // Malformed UTF-8 is decoded into replacement characters and only marks the text as damaged.
    // Damaged is only ever set here, never cleared.
    if (Decoder.hasError())
        Damaged = true;
    // Decoded UTF-8 holds no surrogate but in whole pairs.
    for (QChar& C : Text)
        if (IsBadControl(C.unicode()) || IsNonCharacter(C.unicode())) {
            C = QChar::ReplacementCharacter;
            Damaged = true;
        }
    return Text;
}

// FFlags starts without KNewLine, so the first tag is not preceded by a blank line.
TksXmlTextWriter::TksXmlTextWriter(QByteArray& Out, const char* Indent) : FOut(Out), FIndent(Indent), FFlags(KIndent)
{
}

TksXmlTextWriter::~TksXmlTextWriter()
{
    Flush();
}

void TksXmlTextWriter::Put(const char* Text, std::size_t Length)
{
    while (Length) {
        // Flush and Rewind leave FUsed at KBlockSize with no block, so the next byte always starts
        // a new block.
        if (FUsed == KBlockSize)
            NewBlock();
        // A long text is split across as many blocks as it needs.
        const std::size_t Part = std::min(Length, KBlockSize - FUsed);
        std::memcpy(FBlock + FUsed, Text, Part);
        FUsed += Part;
        Text += Part;
        Length -= Part;
    }
}

void TksXmlTextWriter::NewBlock()
{
    FBlocks.push_back(std::make_unique<char[]>(KBlockSize));
    FBlock = FBlocks.back().get();
    FUsed = 0;
}

void TksXmlTextWriter::Flush()
{
    if (FBlocks.empty())
        return;
    // Only the bytes still held in blocks: every full block plus FUsed bytes of the last one. Out
    // is reserved once before they are appended.
    const qsizetype Size = Mark().Size - FOut.size();
    FOut.reserve(FOut.size() + Size);
    for (std::size_t I = 0; I + 1 < FBlocks.size(); ++I)
        FOut.append(FBlocks[I].get(), qsizetype(KBlockSize));
    FOut.append(FBlock, qsizetype(FUsed));
    FBlocks.clear();
    FBlock = nullptr;
    FUsed = KBlockSize;
}

void TksXmlTextWriter::CloseStartTag()
{
    // Every writer of content calls this first, so attributes can only be added before an
    // element's first text or child.
    if (FOpen) {
        Put('>');
        FOpen = false;
    }
}

void TksXmlTextWriter::LineStart()
{
    if (FFlags & KNewLine)
        Put('\n');
    // One indent per open element: at depth 2 with "  ", four blanks.
    if (FFlags & KIndent)
        for (std::size_t I = 0; I < FStarts.size(); ++I)
            Put(FIndent.data(), FIndent.size());
}

void TksXmlTextWriter::StartElement(const char* Name)
{
    StartElement(Name, std::strlen(Name));
}

void TksXmlTextWriter::StartElement(const char* Name, std::size_t Length)
{
    CloseStartTag();
    LineStart();
    Put('<');
    Put(Name, Length);
    // The offset where this name starts in FNames, so EndElement can write it back and cut it off.
    FStarts.push_back(FNames.size());
    FNames.append(Name, Length);
    FOpen = true;
    // The next tag goes on its own line, one level deeper.
    FFlags = KNewLine | KIndent;
}

void TksXmlTextWriter::StartElement(QStringView AsciiName)
{
    CloseStartTag();
    LineStart();
    Put('<');
    FStarts.push_back(FNames.size());
    for (QChar C : AsciiName) {
        // Each UTF-16 unit is narrowed to one byte, so only an ASCII name keeps its characters.
        Put(char(C.unicode()));
        FNames.push_back(char(C.unicode()));
    }
    FOpen = true;
    FFlags = KNewLine | KIndent;
}

// Does not close the start tag, so it is valid only right after StartElement or another Attribute.
void TksXmlTextWriter::Attribute(const char* Name, const char* Value)
{
    Put(' ');
    Put(Name, std::strlen(Name));
    Put("=\"", 2);
    Escaped(Value, true);
    Put('"');
}

void TksXmlTextWriter::Text(const char* Utf8)
{
    CloseStartTag();
    Escaped(Utf8, false);
    // No line end before the next end tag, so text keeps its element on one line.
    FFlags = 0;
}

void TksXmlTextWriter::Text(QStringView Utf16)
{
    CloseStartTag();
    FFlags = 0;
    for (qsizetype I = 0; I < Utf16.size(); ++I) {
        const char16_t C = Utf16[I].unicode();
        // Text after a NUL is dropped.
        if (C == 0)
            return;
        if (C >= 0x80) {
            // The rest, from a character that starts a code point, converted whole
            // (up to a NUL), once it is known to hold no unpaired surrogate, which the
            // conversion would turn into another character.
            QStringView Rest = Utf16.mid(I);
            if (const qsizetype Nul = Rest.indexOf(QChar(0)); Nul >= 0)
                Rest.truncate(Nul);
            // Checked before converting, since the conversion would silently replace an unpaired
            // surrogate.
            if (const QString Unwritable = XmlUnwritableCharacter(Rest); !Unwritable.isEmpty())
                Refuse(Unwritable);
            Escaped(Rest.toUtf8().constData(), false);
            return;
        }
        // "a<b" gives "a&lt;b"; a bad control is refused in Entity.
        if (IsSpecial(char(C), false))
            Entity(char(C));
        else
            Put(char(C));
    }
}

bool TksXmlTextWriter::ValueAsCData(QStringView Utf16)
{
    bool Blank = true;
    for (QChar C : Utf16) {
        // A vertical tab or form feed is blank, but no XML file holds it (Text refuses it).
        if (C == u'\r' || IsBadControl(C.unicode()))
            return false;
        Blank = Blank && C.isSpace();
    }
    // Only a non-empty, all-blank value is written as CDATA, which a reader such as pugixml with
    // its default options keeps, whereas blank plain text it drops.
    return Blank && !Utf16.isEmpty();
}

void TksXmlTextWriter::Value(QStringView Utf16)
{
    // An empty value leaves the start tag open, so EndElement closes the element as " />".
    if (Utf16.isEmpty())
        return;
    if (!ValueAsCData(Utf16)) {
        Text(Utf16);
        return;
    }
    // Blanks of ASCII alone or not, none of them "]]>".
    CloseStartTag();
    Put("<![CDATA[", 9);
    const QByteArray Utf8 = Utf16.toUtf8();
    Put(Utf8.constData(), std::size_t(Utf8.size()));
    Put("]]>", 3);
    FFlags = 0;
}

void TksXmlTextWriter::CData(const char* Utf8)
{
    // All bytes are checked before anything is written, so a refused text leaves no partial
    // section.
    for (const char* C = Utf8; *C; ++C)
        if (IsBadControl(static_cast<unsigned char>(*C)))
            RefuseControl(static_cast<unsigned char>(*C));
        else if (IsNonCharacterAt(C))
            RefuseNonCharacter(C);
    CloseStartTag();
    const char* S = Utf8;
    // Each "]]>" splits the text into two sections: "a]]>b" gives "<![CDATA[a]]]]><![CDATA[>b]]>".
    // An empty text gives one empty section.
    do {
        Put("<![CDATA[", 9);
        const char* Start = S;
        while (*S && !(S[0] == ']' && S[1] == ']' && S[2] == '>'))
            ++S;
        // "]]" stays in this section, ">" opens the next one.
        if (*S)
            S += 2;
        Put(Start, std::size_t(S - Start));
        Put("]]>", 3);
    } while (*S);
    FFlags = 0;
}

void TksXmlTextWriter::EndElement()
{
    // Must match an earlier StartElement; FStarts is popped before LineStart so the end tag gets
    // its start tag's indent.
    const std::size_t Start = FStarts.back();
    FStarts.pop_back();
    if (FOpen) {
        Put(" />", 3);
        FOpen = false;
    } else {
        // After text FFlags is 0, so the end tag follows the text on the same line.
        LineStart();
        Put("</", 2);
        Put(FNames.data() + Start, FNames.size() - Start);
        Put('>');
    }
    FNames.resize(Start);
    FFlags = KNewLine | KIndent;
}

void TksXmlTextWriter::Finish()
{
    // A trailing line end only when the last thing written was a tag or a declaration.
    if (FFlags & KNewLine)
        Put('\n');
    FFlags = 0;
    Flush();
}

bool TksXmlTextWriter::IsSpecial(char Char, bool InAttribute)
{
    // Tab, line feed and CR become character references where a reader would change
    // them (in an attribute tab and line feed, which it makes blanks; CR anywhere,
    // which it makes a line feed); & < > in text and & < " in an attribute become
    // entities. Other control characters are refused (Entity).
    const auto C = static_cast<unsigned char>(Char);
    // In an attribute every control byte is special; in text tab and line feed pass as they are.
    if (C < 32)
        return InAttribute || (C != '\t' && C != '\n');
    return C == '&' || C == '<' || C == (InAttribute ? '"' : '>');
}

void TksXmlTextWriter::Entity(char Char)
{
    const auto C = static_cast<unsigned char>(Char);
    switch (C) {
    case '&':
        Put("&amp;", 5);
        break;
    case '<':
        Put("&lt;", 4);
        break;
    case '>':
        Put("&gt;", 4);
        break;
    case '"':
        Put("&quot;", 6);
        break;
    default: {
        if (IsBadControl(C))
            RefuseControl(C);
        // Only tab, line feed and CR reach here, as two digits: tab gives "&#09;", CR "&#13;".
        const char Ref[5] = {'&', '#', char('0' + C / 10), char('0' + C % 10), ';'};
        Put(Ref, 5);
    }
    }
}

void TksXmlTextWriter::Escaped(const char* Text, bool InAttribute)
{
    const char* S = Text;
    for (;;) {
        const char* Run = S;
        // 0xEF may start U+FFFE or U+FFFF, which XML does not allow.
        while (*S && !IsSpecial(*S, InAttribute) && static_cast<unsigned char>(*S) != 0xEF)
            ++S;
        Put(Run, std::size_t(S - Run));
        if (!*S)
            return;
        if (static_cast<unsigned char>(*S) == 0xEF) {
            if (IsNonCharacterAt(S))
                RefuseNonCharacter(S);
            // Any other sequence starting with 0xEF is ordinary text.
            Put(*S++);
            continue;
        }
        Entity(*S++);
    }
}

TksXmlTextWriter::TMark TksXmlTextWriter::Mark() const
{
    // With three blocks: 2 * KBlockSize + FUsed bytes not yet in Out.
    const std::size_t Written = FBlocks.empty() ? 0 : (FBlocks.size() - 1) * KBlockSize + FUsed;
    return TMark{FOut.size() + qsizetype(Written), FNames.size(), FStarts.size(), FFlags, FOpen};
}

void TksXmlTextWriter::Rewind(const TMark& M)
{
    // Anything in blocks lies past Out's end, so cutting Out discards them too.
    if (M.Size < FOut.size()) {
        // Joined already (the writer flushed in between): cut Out itself.
        FBlocks.clear();
        FBlock = nullptr;
        FUsed = KBlockSize;
        FOut.truncate(M.Size);
    } else {
        const std::size_t Keep = std::size_t(M.Size - FOut.size());
        // Rounds up: Keep = KBlockSize + 1 keeps two blocks with FUsed 1; Keep = KBlockSize keeps
        // one full block, and the next Put opens another.
        const std::size_t Blocks = Keep == 0 ? 0 : (Keep - 1) / KBlockSize + 1;
        FBlocks.resize(Blocks);
        FBlock = Blocks ? FBlocks.back().get() : nullptr;
        FUsed = Blocks ? Keep - (Blocks - 1) * KBlockSize : KBlockSize;
    }
    FNames.resize(M.NamesSize);
    FStarts.resize(M.Depth);
    FFlags = M.Flags;
    FOpen = M.Open;
}

void TksXmlTextWriter::WriteNode(pugi::xml_node Node, const TElementHook& Hook)
{
    // A walk without recursion: down to the first child, on to the next sibling, up
    // to the parent (whose end tag is then written).
    const pugi::xml_node Top = Node;
    for (;;) {
        bool Down = false;
        switch (Node.type()) {
        case pugi::node_element:
            StartElement(Node.name());
            for (pugi::xml_attribute A = Node.first_attribute(); A; A = A.next_attribute())
                Attribute(A.name(), A.value());
            // The hook runs while the start tag is still open, so it may add attributes as well as
            // content.
            if (Hook)
                Hook(Node, *this);
            Down = bool(Node.first_child());
            if (!Down)
                EndElement();
            break;
        case pugi::node_pcdata:
            Text(Node.value());
            break;
        case pugi::node_cdata:
            CData(Node.value());
            break;
        case pugi::node_declaration:
            CloseStartTag();
            LineStart();
            Put("<?", 2);
            Put(Node.name(), std::strlen(Node.name()));
            for (pugi::xml_attribute A = Node.first_attribute(); A; A = A.next_attribute())
                Attribute(A.name(), A.value());
            Put("?>", 2);
            FFlags = KNewLine | KIndent;
            break;
        default:
            // Comments and processing instructions end up here.
            throw std::logic_error("An XML node of this kind cannot be written as text");
        }
        if (Down) {
            Node = Node.first_child();
            continue;
        }
        // Climbs out of finished elements, writing each end tag; reaching Top also ends Top
        // itself, and Top's own siblings are never visited.
        while (Node != Top && !Node.next_sibling()) {
            Node = Node.parent();
            EndElement();
        }
        if (Node == Top)
            return;
        Node = Node.next_sibling();
    }
}

void TksXmlTextWriter::WriteDocument(const pugi::xml_document& Doc, const TElementHook& Hook)
{
    bool Declared = false;
    for (pugi::xml_node Node = Doc.first_child(); Node; Node = Node.next_sibling())
        Declared = Declared || Node.type() == pugi::node_declaration;
    // Without a declaration node a plain one is written, followed by its line end.
    if (!Declared)
        Put("<?xml version=\"1.0\"?>\n", 22);
    for (pugi::xml_node Node = Doc.first_child(); Node; Node = Node.next_sibling())
        WriteNode(Node, Hook);
    Finish();
}
