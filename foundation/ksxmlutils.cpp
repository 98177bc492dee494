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

QString NodeText(pugi::xml_node Node)
{
    if (isTextNode(Node)) return XmlFileText(Node.value());
    QByteArray text;
    for (pugi::xml_node child = Node.first_child(); child; child = child.next_sibling())
        if (isTextNode(child)) text += child.value();
    return XmlFileText(text.constData());
}

QString LeadingNodeText(pugi::xml_node Node)
{
    QByteArray text;
    for (pugi::xml_node child = Node.first_child(); child && isTextNode(child); child = child.next_sibling())
        text += child.value();
    return XmlFileText(text.constData());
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

// Where the markup that starts at Text[I] ("<") ends, just past it.
qsizetype MarkupEnd(const QByteArray& Text, qsizetype I)
{
    const auto Past = [&](const char* Close, qsizetype From) {
        const qsizetype At = Text.indexOf(Close, From);
        return At < 0 ? Text.size() : At + qsizetype(std::strlen(Close));
    };
    const QByteArrayView From = QByteArrayView(Text).sliced(I);
    if (From.startsWith("<![CDATA["))
        return Past("]]>", I + 9);
    if (From.startsWith("<!--"))
        return Past("-->", I + 4);
    if (From.startsWith("<?"))
        return Past("?>", I + 2);
    // A tag, whose quoted attribute values may hold ">".
    char Quote = 0;
    for (++I; I < Text.size(); ++I) {
        const char C = Text.at(I);
        if (Quote)
            Quote = C == Quote ? 0 : Quote;
        else if (C == '"' || C == '\'')
            Quote = C;
        else if (C == '>')
            return I + 1;
    }
    return I;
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
        for (qsizetype I = 0; I < Data.size();) {
            const char C = Data.at(I);
            if (C == '<') {
                I = MarkupEnd(Data, I);
                continue;
            }
            if (C != '&' || I + 1 >= Data.size() || Data.at(I + 1) != '#') {
                ++I;
                continue;
            }
            // As pugixml reads a reference: "&#" digits ";" or "&#x" hex digits ";".
            qsizetype J = I + 2;
            const bool Hex = J < Data.size() && Data.at(J) == 'x';
            if (Hex)
                ++J;
            const qsizetype Digits = J;
            bool Zero = true;
            for (; J < Data.size(); ++J) {
                const char D = Data.at(J);
                const bool Digit = (D >= '0' && D <= '9')
                                   || (Hex && ((D >= 'a' && D <= 'f') || (D >= 'A' && D <= 'F')));
                if (!Digit)
                    break;
                Zero = Zero && D == '0';
            }
            if (J > Digits && J < Data.size() && Data.at(J) == ';' && Zero)
                Data[J - 1] = '1';
            I = J;
        }
    }
    return Doc.load_buffer(Data.constData(), std::size_t(Data.size()), Options);
}
