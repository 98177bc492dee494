#pragma once
// Makes the shipped templates the way a person makes one in the studio: a new
// project of the item, nodes added by the designer's commands, values typed into
// the inspector's rows (pictures picked from the installation's Images folder),
// then the designer's "Save as template" with the template's caption and its icon
// picked in the template properties dialog. Everything goes through the plug-in
// contract, so a file is byte for byte what the studio writes.
//
// A recipe is a list of steps on nodes named by their path in the object tree:
// {0} is the top node (the level, the bar, the group), {0, 1} its second child.
//
//   {"ksMenuPlugin", 0, "SiteNavigation", "Site navigation", {
//       Command({0, 0}, "ADDMENUCHILDITEM"),        // the designer's command on a node
//       Value({0, 0}, "Text", "Products"),          // the row "Text" of the node
//       Value({0}, "Style.Bgcolor", "#336699"),     // a row inside a block: names joined by "."
//       Picture({0, 0}, "Style.ImgItem.Src", "Images/Tree/folder.gif"),
//       Records({1}, "EDITDATA", {{"Tea", "2.50"}, {"Coffee", "3.10"}}), // typed into the data editor
//   }}
//
// A row is named by the real names of the inspector's rows; a name that matches no
// row fails the recipe with the rows the node has.
#include <QString>
#include <QStringList>

#include <vector>

namespace templatemaker {

using Path = std::vector<int>;

struct Step {
    enum Kind { Command, Value, Picture, Records } What;
    Path Node;
    QString Name;                   // the command's code or the row's path
    QString Text;                   // the value typed, or the picture's file under the program folder
    std::vector<QStringList> Rows;  // the records typed into a data editor, one text per column
};

inline Step Command(const Path& Node, const char* Code)
{
    return {Step::Command, Node, QString::fromLatin1(Code), {}, {}};
}
inline Step Value(const Path& Node, const char* Row, const QString& Text)
{
    return {Step::Value, Node, QString::fromLatin1(Row), Text, {}};
}
inline Step Picture(const Path& Node, const char* Row, const char* File)
{
    return {Step::Picture, Node, QString::fromLatin1(Row), QString::fromLatin1(File), {}};
}
// The command that opens the data editor on Node; the editor gets Rows as new
// records and is confirmed.
inline Step Records(const Path& Node, const char* Code, std::vector<QStringList> Rows)
{
    return {Step::Records, Node, QString::fromLatin1(Code), {}, std::move(Rows)};
}

struct Recipe {
    const char* Library; // "ksMenuPlugin"
    int Edition;         // the item's index in its plug-in: 0 standard, 1 PRO
    const char* File;    // the template's file name without extension, and its icon's
    const char* Caption;
    std::vector<Step> Steps;
};

// The recipes of every shipped template, by library.
const std::vector<Recipe>& Recipes();

} // namespace templatemaker
