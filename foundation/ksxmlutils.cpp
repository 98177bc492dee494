#include "ksxmlutils.h"

#include "ksguid.h"
#include "ksstrutils.h"
#include "ksxmlwriter.h"
#include "olevariant.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstring>
#include <vector>

qint64 KsProjectFileLimit = KS_MAX_PROJECT_FILE;

OleVariant HexToByteArray(const OleVariant& Source)
{
    if (Source.isEmpty() || Source.isNull()) return {};
    const QString text = Source.toString();
    if (text.isEmpty()) return {};
    QByteArray bytes(text.size() / 2, '\0');
    auto digit = [](QChar c) { return c.unicode() < 128 ? ks::detail::hexDigit(char(c.unicode())) : -1; };
    for (int a = 0; a < bytes.size(); ++a) {
        const int high = digit(text[2 * a]);
        const int low = digit(text[2 * a + 1]);
        bytes[a] = static_cast<char>(high < 0 || low < 0 ? 0 : high * 16 + low);
    }
    return OleVariant::fromBytes(bytes);
}

void SaveBytesAsHexCData(pugi::xml_node Node, const OleVariant& Bytes)
{
    if (!Node || !Bytes.isArray() || Bytes.dimCount() != 1) return;
    QByteArray data;
    if (Bytes.elementType() == VT_UI1) {
        data = Bytes.toBytes();
    } else {
        // 64-bit counter: a range ending at the 32-bit maximum must still end.
        for (qint64 i = Bytes.lowBound(); i <= Bytes.highBound(); ++i)
            data.append(static_cast<char>(Bytes.element(static_cast<int>(i)).toInt() & 0xFF));
    }
    if (data.isEmpty()) return;
    Node.append_child(pugi::node_cdata).set_value(data.toHex().toUpper().constData());
}

pugi::xml_node FindChildNode(pugi::xml_node Node, const QString& Name)
{
    for (pugi::xml_node child = Node.first_child(); child; child = child.next_sibling())
        if (IsSameText(QString::fromUtf8(child.name()), Name)) return child;
    return {};
}

pugi::xml_node GetDocumentRootNode(const pugi::xml_document& Doc)
{
    return Doc.first_child().next_sibling();
}

namespace {
bool isTextNode(pugi::xml_node Node)
{
    return Node.type() == pugi::node_pcdata || Node.type() == pugi::node_cdata;
}
} // namespace

QString NodeText(pugi::xml_node Node, bool& Damaged)
{
    if (isTextNode(Node)) return XmlReadText(Node.value(), Damaged);
    QByteArray text;
    for (pugi::xml_node child = Node.first_child(); child; child = child.next_sibling())
        if (isTextNode(child)) text += child.value();
    return XmlReadText(text.constData(), Damaged);
}

QString NodeText(pugi::xml_node Node)
{
    bool Damaged = false;
    return NodeText(Node, Damaged);
}

QString LeadingNodeText(pugi::xml_node Node, bool& Damaged)
{
    QByteArray text;
    for (pugi::xml_node child = Node.first_child(); child && isTextNode(child); child = child.next_sibling())
        text += child.value();
    return XmlReadText(text.constData(), Damaged);
}

QString LeadingNodeText(pugi::xml_node Node)
{
    bool Damaged = false;
    return LeadingNodeText(Node, Damaged);
}

QString AttributeText(pugi::xml_node Node, const char* Name, bool& Damaged)
{
    return XmlReadText(Node.attribute(Name).value(), Damaged);
}

int ElementNestingDepth(pugi::xml_node Node, const QStringList& Names, int Limit)
{
    struct Walker : pugi::xml_tree_walker {
        const QStringList& Names;
        int Limit;
        int Deepest = 0;
        std::vector<int> Levels; // the level of the element at each depth of the current path
        Walker(const QStringList& N, int L) : Names(N), Limit(L) {}
        bool for_each(pugi::xml_node& Element) override
        {
            if (Element.type() != pugi::node_element) return true;
            const std::size_t Depth = std::size_t(depth());
            Levels.resize(Depth + 1);
            const bool Counted = Names.isEmpty() || Names.contains(QString::fromUtf8(Element.name()), Qt::CaseInsensitive);
            Levels[Depth] = (Depth > 0 ? Levels[Depth - 1] : 0) + (Counted ? 1 : 0);
            Deepest = std::max(Deepest, Levels[Depth]);
            return Deepest <= Limit;
        }
    } Walk(Names, Limit);
    Node.traverse(Walk); // the walk of the library is a loop, not a recursion
    return Walk.Deepest;
}

pugi::xml_node AppendProjectRoot(pugi::xml_document& Doc, const QString& Type)
{
    pugi::xml_node Declaration = Doc.append_child(pugi::node_declaration);
    Declaration.append_attribute("version") = "1.0";
    Declaration.append_attribute("encoding") = "UTF-8";
    Declaration.append_attribute("standalone") = "yes";
    pugi::xml_node Root = Doc.append_child("Project");
    Root.append_attribute("xmlns") = "Kestrova";
    Root.append_attribute("Type") = Type.toUtf8().constData();
    return Root;
}

QByteArray XmlDocumentBytes(const pugi::xml_document& Doc)
{
    QByteArray Text;
    TksXmlTextWriter Writer(Text, "  ");
    Writer.WriteDocument(Doc);
    return Text;
}

namespace {

// The characters XML allows (its production Char): what a character reference may name.
constexpr bool IsXmlCharacter(char32_t C)
{
    return C == 0x9 || C == 0xA || C == 0xD || (C >= 0x20 && C <= 0xD7FF) || (C >= 0xE000 && C <= 0xFFFD)
           || (C >= 0x10000 && C <= 0x10FFFF);
}

bool IsAsciiLetterOrDigit(char C)
{
    return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}

int DigitValue(char C, bool Hex)
{
    if (C >= '0' && C <= '9')
        return C - '0';
    if (Hex && ((C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F')))
        return (C | ' ') - 'a' + 10;
    return -1;
}

// The character reference that starts at Text[I] ("&#"): where it ends (past its ";",
// or past the letters and digits that follow "&#" when no ";" closes them), and whether
// it is sound: decimal digits or "x" and hexadecimal digits, closed by ";", naming a
// character XML allows. The value stops growing once it is past the last character,
// so that no number of digits wraps it round to a character.
qsizetype ReferenceEnd(const char* Text, qsizetype Size, qsizetype I, bool& Sound)
{
    qsizetype J = I + 2;
    const bool Hex = J < Size && Text[J] == 'x';
    if (Hex)
        ++J;
    const qsizetype Digits = J;
    char32_t Code = 0;
    bool Numeral = true;
    for (; J < Size && IsAsciiLetterOrDigit(Text[J]); ++J) {
        const int Digit = DigitValue(Text[J], Hex);
        if (Digit < 0)
            Numeral = false;
        else if (Code <= 0x10FFFF)
            Code = Code * (Hex ? 16 : 10) + char32_t(Digit);
    }
    Numeral = Numeral && J > Digits;
    const bool Closed = J < Size && Text[J] == ';';
    if (Closed)
        ++J;
    Sound = Numeral && Closed && IsXmlCharacter(Code);
    return J;
}

// Calls Visit(I) for each character reference (Text[I] is "&" of "&#") where the
// parser reads one, in text and in quoted attribute values, and goes on where Visit
// answers (past the reference). CDATA sections, comments and instructions are passed
// over whole; a tag's quoted values may hold ">".
template <typename TVisit>
void ForEachReference(const char* Text, qsizetype Size, TVisit&& Visit)
{
    const auto Past = [&](qsizetype From, const char* Close) {
        const qsizetype Length = qsizetype(std::strlen(Close));
        const QByteArrayView Rest(Text + From, Size - From);
        const qsizetype At = Rest.indexOf(QByteArrayView(Close, Length));
        return At < 0 ? Size : From + At + Length;
    };
    const auto StartsWith = [&](qsizetype At, const char* Opening) {
        return QByteArrayView(Text + At, Size - At).startsWith(Opening);
    };
    const auto Reference = [&](qsizetype At) { return Text[At] == '&' && At + 1 < Size && Text[At + 1] == '#'; };
    bool InTag = false;
    char Quote = 0;
    for (qsizetype I = 0; I < Size;) {
        const char C = Text[I];
        if (InTag) {
            if (Quote && Reference(I)) {
                I = Visit(I);
                continue;
            }
            if (Quote)
                Quote = C == Quote ? 0 : Quote;
            else if (C == '"' || C == '\'')
                Quote = C;
            else if (C == '>')
                InTag = false;
            ++I;
        } else if (C == '<') {
            if (StartsWith(I, "<![CDATA["))
                I = Past(I + 9, "]]>");
            else if (StartsWith(I, "<!--"))
                I = Past(I + 4, "-->");
            else if (StartsWith(I, "<?"))
                I = Past(I + 2, "?>");
            else {
                InTag = true;
                ++I;
            }
        } else if (Reference(I)) {
            I = Visit(I);
        } else {
            ++I;
        }
    }
}

} // namespace

QString XmlFileText(const char* Utf8)
{
    bool Damaged = false;
    return XmlReadText(Utf8, Damaged);
}

pugi::xml_parse_result LoadXmlBytes(pugi::xml_document& Doc, QByteArray Data, unsigned Options)
{
    // Most files hold no reference at all, and then nothing is looked at twice.
    if (Data.contains("&#")) {
        // A damaged reference becomes one to U+0001 ("&#0001;" as long as it was), which
        // the parser reads as it reads any, and XmlReadText as damage. Only a reference
        // shorter than "&#1;" ("&#;", "&#" and one more) needs the text to grow: those
        // are counted, and written into a copy by a second scan, which passes over the
        // references the first one rewrote (damaged still, and as long as "&#1;"). No
        // list of places is kept: a file of nothing but "&#" costs no more memory than
        // twice its size.
        // The first scan reads the bytes as they came (a copy is made only for a
        // change, and a change lies behind the scan).
        const char* Text = Data.constData();
        const qsizetype Size = Data.size();
        qsizetype Short = 0;
        ForEachReference(Text, Size, [&](qsizetype I) {
            bool Sound = false;
            const qsizetype End = ReferenceEnd(Text, Size, I, Sound);
            if (!Sound && End - I >= 4) {
                char* Changed = Data.data();
                std::memset(Changed + I + 2, '0', std::size_t(End - I - 4));
                std::memcpy(Changed + End - 2, "1;", 2);
            } else if (!Sound) {
                ++Short;
            }
            return End;
        });
        if (Short > 0) {
            QByteArray Grown;
            Grown.reserve(Size + Short * 2);
            qsizetype From = 0;
            Text = Data.constData();
            ForEachReference(Text, Size, [&](qsizetype I) {
                bool Sound = false;
                const qsizetype End = ReferenceEnd(Text, Size, I, Sound);
                if (!Sound && End - I < 4) {
                    Grown.append(Text + From, I - From);
                    Grown.append("&#1;", 4);
                    From = End;
                }
                return End;
            });
            Grown.append(Text + From, Size - From);
            Data = std::move(Grown);
        }
    }
    return Doc.load_buffer(Data.constData(), std::size_t(Data.size()), Options);
}
