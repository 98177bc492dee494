#pragma once
// Large projects as a user makes them: a new project saved with one item, whose
// item element is then copied until its level holds the wanted number of items.
// The designer bench and the studio's open bench make their projects with it.
//
//     // a project saved by the designer, then 10,000 nodes on the node's level:
//     if (!KsCopyItemElement(File, {"TItem"}, 10000)) ...
//     // a grid saved with one data row, then 10,000 rows:
//     if (!KsCopyItemElement(File, {"Data", nullptr, ','}, 10000)) ...
//
// Header only (pugixml); include it from bench/common.
#include <QString>

#include <algorithm>
#include <cstring>
#include <string>

#include <pugixml.hpp>

// Which element of a project file is the item: the first element named Element
// whose parent is named Parent (any parent when Parent is nil), in document order.
// With a RowSeparator the item is instead the one row of the data literal the
// element holds ("[[\"Cell\"]]", a grid's or a table's data), and the copies are
// rows of that literal joined by the separator.
struct TksItemElement {
    const char* Element;          // "TItem"
    const char* Parent = nullptr; // "BItem": a side bar's item lies in a group
    char RowSeparator = 0;        // ',' for a grid's data, '|' for a table's
};

// Copies the item of the project File until its level holds Items of it (the item
// itself included; Items below 1 counts as 1) and writes the file again. False
// when the file cannot be read or written or holds no such item.
inline bool KsCopyItemElement(const QString& File, const TksItemElement& Item, int Items)
{
    pugi::xml_document Doc;
    const QByteArray Name = File.toUtf8();
    if (!Doc.load_file(Name.constData(), pugi::parse_default | pugi::parse_ws_pcdata_single))
        return false;
    pugi::xml_node Element = Doc.find_node([&](pugi::xml_node N) {
        return N.type() == pugi::node_element && std::strcmp(N.name(), Item.Element) == 0
            && (!Item.Parent || std::strcmp(N.parent().name(), Item.Parent) == 0);
    });
    if (!Element)
        return false;
    if (Item.RowSeparator) {
        const std::string Literal = Element.text().get();
        if (Literal.size() < 4 || Literal.compare(0, 2, "[[") != 0 || Literal.compare(Literal.size() - 2, 2, "]]") != 0)
            return false;
        const std::string Row = Literal.substr(1, Literal.size() - 2);
        std::string Rows;
        Rows.reserve((Row.size() + 1) * std::size_t(std::max(Items, 1)) + 2);
        Rows += '[';
        for (int I = 0; I < std::max(Items, 1); ++I) {
            if (I > 0)
                Rows += Item.RowSeparator;
            Rows += Row;
        }
        Rows += ']';
        Element.text().set(Rows.c_str());
    } else {
        for (int I = 1; I < Items; ++I)
            Element.parent().insert_copy_after(Element, Element);
    }
    return Doc.save_file(Name.constData(), "  ");
}
