// The recipes of the shipped templates (templatemaker.h tells how one reads).
#include "templatemaker.h"

namespace templatemaker {

namespace {

// The node at Path with Index appended: {0, 1} + 2 is {0, 1, 2}.
Path operator+(Path Node, int Index)
{
    // Takes Node by value, so the caller's path is left as it was and a longer copy comes back;
    // this lets a recipe write Parent + N inline without building paths by hand.
    Node.push_back(Index);
    return Node;
}

// Steps that give the list under Parent the texts Texts (row Row of each node):
// the first node is there already when First is true, every other one comes from
// Add on Parent (the first) or on the node before it.
void AddList(std::vector<Step>& Steps, const Path& Parent, const char* AddFirst, const char* AddNext,
             const QStringList& Texts, bool First = false, const char* Row = "Text")
{
    // For Parent {0} and Texts {"A", "B", "C"} with First false, the steps run: command AddFirst
    // on {0}, Text of {0, 0}, AddNext on {0, 0}, Text of {0, 1}, AddNext on {0, 1}, Text of {0,
    // 2}. Each command comes before the value that names the node it makes. Empty Texts gives no
    // steps.
    for (int N = 0; N < Texts.size(); ++N) {
        // Only the very first node is skipped when First is true; that node must already exist in
        // the new project, or its Value step names a missing node.
        if (N > 0 || !First)
            Steps.push_back(N == 0 ? Command(Parent, AddFirst) : Command(Parent + (N - 1), AddNext));
        Steps.push_back(Value(Parent + N, Row, Texts[N]));
    }
}

// A menu: a dropdown site bar or a right-click popup.
std::vector<Step> SiteNavigation(bool Pro)
{
    // The top node's values come first and stand apart from the items: "Type_" picks the dropdown
    // bar, and "ItemOver" is a block of its own beside "Style".
    std::vector<Step> S = {Value({0}, "Type_", "dropdown"), Value({0}, "Style.Bgcolor", "#1F3A5F"),
                           Value({0}, "Style.Color", "#FFFFFF"), Value({0}, "ItemOver.Bgcolor", "#2F6DB5")};
    // First is true, so "Home" is typed into the item the project already holds, and the other
    // three come from ADDMENUITEM on the item before, giving {0, 0} to {0, 3}.
    AddList(S, {0}, "ADDMENUITEM", "ADDMENUITEM", {"Home", "Products", "Services", "About us"}, true);
    // Only "Home" gets a link of its own; the other top items open the submenus built below.
    S.push_back(Value({0, 0}, "Action.URL", "#home"));
    // ADDMENUCHILDITEM on {0, 1} makes {0, 1, 0}, then ADDMENUITEM on that child makes {0, 1, 1},
    // and so on. Each submenu is built after all four top items exist, so their indices stay
    // fixed.
    AddList(S, {0, 1}, "ADDMENUCHILDITEM", "ADDMENUITEM", {"Laptops", "Phones", "Accessories"});
    AddList(S, {0, 2}, "ADDMENUCHILDITEM", "ADDMENUITEM", {"Consulting", "Repairs", "Support"});
    AddList(S, {0, 3}, "ADDMENUCHILDITEM", "ADDMENUITEM", {"Our team", "Careers", "Contact"});
    // Links[Top - 1][N] belongs to node {0, Top, N}. Top starts at 1 because "Home" at index 0 has
    // no submenu, so the table rows must keep the order of the three AddList calls above.
    const char* Links[][3] = {{"#laptops", "#phones", "#accessories"},
                              {"#consulting", "#repairs", "#support"},
                              {"#team", "#careers", "#contact"}};
    for (int Top = 1; Top <= 3; ++Top)
        for (int N = 0; N < 3; ++N)
            S.push_back(Value({0, Top, N}, "Action.URL", QString::fromLatin1(Links[Top - 1][N])));
    // The PRO edition adds these rows on top of the standard steps; both editions share the file
    // name "SiteNavigation".
    if (Pro) {
        S.push_back(Value({0}, "Style.Shadow.Width", "3"));
        S.push_back(Value({0}, "Style.Opacity", "95"));
        S.push_back(Picture({0, 0}, "Style.ImgItem.Src", "Images/Menu/home.gif"));
    }
    return S;
}

std::vector<Step> ContextMenu(bool Pro)
{
    std::vector<Step> S = {Value({0}, "Type_", "popup")};
    // The empty texts at indices 2 and 4 are the items that the "Type_" rows below turn into
    // separators. Six items result, {0, 0} to {0, 5}.
    AddList(S, {0}, "ADDMENUITEM", "ADDMENUITEM", {"Back", "Reload", "", "Page colour", "", "Print ..."}, true);
    S.push_back(Value({0, 0}, "Action.JS", "history.back()"));
    S.push_back(Value({0, 1}, "Action.JS", "location.reload()"));
    S.push_back(Value({0, 2}, "Type_", "separator"));
    S.push_back(Value({0, 4}, "Type_", "separator"));
    S.push_back(Value({0, 5}, "Action.JS", "window.print()"));
    // The colour submenu goes under "Page colour" at {0, 3}. The separator rows above change no
    // indices, so {0, 3} is still that item.
    AddList(S, {0, 3}, "ADDMENUCHILDITEM", "ADDMENUITEM", {"White", "Ivory", "Light blue"});
    const char* Colours[] = {"#FFFFFF", "#FFFFF0", "#E6F0FA"};
    for (int N = 0; N < 3; ++N)
        S.push_back(Value({0, 3, N}, "Action.JS",
                          QStringLiteral("document.body.style.background = '%1'").arg(QLatin1String(Colours[N]))));
    if (Pro) {
        S.push_back(Value({0}, "Style.Shadow.Width", "4"));
        S.push_back(Value({0}, "AutoClose", "true"));
    }
    return S;
}

// A side bar of groups with their items.
std::vector<Step> Documentation(bool Pro)
{
    // The bar's width is set on the top node before any group exists.
    std::vector<Step> S = {Value({0}, "Style.Size.Width", "180")};
    const QStringList Groups = {"Getting started", "Components", "Help"};
    const QStringList Items[] = {{"Installation", "Your first project", "Templates"},
                                 {"Data grid", "Table", "Menu", "Side bar", "Tree", "Tab strip", "Calendar"},
                                 {"Questions and answers", "Contact support"}};
    // The first group is there already, so "Getting started" goes into {0, 0} and the other two
    // come from ADDGROUP.
    AddList(S, {0}, "ADDGROUP", "ADDGROUP", Groups, true);
    for (int G = 0; G < Groups.size(); ++G) {
        // Items[G] is the item list of Groups[G], so both need the same count and order. Each
        // group's items begin with ADDITEM on the group itself.
        AddList(S, {0, G}, "ADDITEM", "ADDITEM", Items[G]);
        for (int N = 0; N < Items[G].size(); ++N) {
            S.push_back(Picture({0, G, N}, "Style.ImgItem.Src", "Images/XPBar/page.gif"));
            // The anchor is the item's text in lower case with spaces turned into hyphens: "Your
            // first project" becomes "#your-first-project". The replace works on the copy that
            // toLower returns, not on Items.
            S.push_back(Value({0, G, N}, "Action.URL", "#" + Items[G][N].toLower().replace(' ', '-')));
        }
    }
    if (Pro) {
        S.push_back(Value({0}, "Style.Shadow.Width", "3"));
        S.push_back(Value({0}, "Style.FixWidth", "200"));
    }
    return S;
}

std::vector<Step> Tasks()
{
    // Tasks takes no edition flag because Recipes lists it only under edition 0.
    std::vector<Step> S = {Value({0}, "Style.Radio", "true"), Value({0}, "Style.Size.Width", "160")};
    const QStringList Groups = {"File tasks", "Edit", "Other places"};
    const QStringList Items[] = {{"New folder", "Rename", "Delete"}, {"Cut", "Copy", "Paste"},
                                 {"Desktop", "Documents", "Shared files"}};
    AddList(S, {0}, "ADDGROUP", "ADDGROUP", Groups, true);
    for (int G = 0; G < Groups.size(); ++G)
        AddList(S, {0, G}, "ADDITEM", "ADDITEM", Items[G]);
    // Only the three items of "Other places" (group index 2) get the folder picture; the other
    // groups keep none.
    for (int N = 0; N < 3; ++N)
        S.push_back(Picture({0, 2, N}, "Style.ImgItem.Src", "Images/XPBar/folder.gif"));
    return S;
}

std::vector<Step> Dashboard()
{
    // Dashboard appears only under edition 1.
    std::vector<Step> S = {Value({0}, "Style.Direction", "h"), Value({0}, "Style.Size.Width", "130")};
    const QStringList Groups = {"Sales", "Customers", "Reports"};
    const QStringList Items[] = {{"Orders", "Invoices", "Returns"}, {"All customers", "New this month"},
                                 {"Monthly", "Yearly", "Export ..."}};
    AddList(S, {0}, "ADDGROUP", "ADDGROUP", Groups, true);
    for (int G = 0; G < Groups.size(); ++G)
        AddList(S, {0, G}, "ADDITEM", "ADDITEM", Items[G]);
    return S;
}

// A tree of folders and files, or of the pages of a site.
std::vector<Step> FileExplorer(bool Pro)
{
    std::vector<Step> S;
    // Four top nodes, the first already present: {0, 0} "Documents" to {0, 3} "readme.txt".
    AddList(S, {0}, "ADDTREENODE", "ADDTREENODE", {"Documents", "Pictures", "Music", "readme.txt"}, true);
    // Each child list needs its parent to exist, so the deeper lists follow the ones that make
    // their parents: "Letters" is {0, 0, 0}, and its files become {0, 0, 0, 0} and {0, 0, 0, 1}.
    AddList(S, {0, 0}, "ADDTREECHILDNODE", "ADDTREENODE", {"Letters", "Reports", "budget.xlsx"});
    AddList(S, {0, 0, 0}, "ADDTREECHILDNODE", "ADDTREENODE", {"application.odt", "thank-you.odt"});
    AddList(S, {0, 0, 1}, "ADDTREECHILDNODE", "ADDTREENODE", {"2025-q1.pdf", "2025-q2.pdf"});
    AddList(S, {0, 1}, "ADDTREECHILDNODE", "ADDTREENODE", {"Holidays", "family.jpg"});
    AddList(S, {0, 1, 0}, "ADDTREECHILDNODE", "ADDTREENODE", {"beach.jpg", "mountains.jpg"});
    AddList(S, {0, 2}, "ADDTREECHILDNODE", "ADDTREENODE", {"playlist.m3u"});
    // "Style.Lined" is set on the top node after the whole tree is built.
    S.push_back(Value({0}, "Style.Lined", "true"));
    if (Pro)
        S.push_back(Value({0}, "StyleOver.Bgcolor", "#CCE8FF"));
    return S;
}

std::vector<Step> SiteMap(bool Pro)
{
    std::vector<Step> S;
    // With one text and First true, AddList yields a single Value step: "Home" is typed into the
    // existing node {0, 0} and no command runs.
    AddList(S, {0}, "ADDTREENODE", "ADDTREENODE", {"Home"}, true);
    AddList(S, {0, 0}, "ADDTREECHILDNODE", "ADDTREENODE", {"About us", "Products", "Blog", "Contact"});
    AddList(S, {0, 0, 0}, "ADDTREECHILDNODE", "ADDTREENODE", {"Our story", "Team"});
    AddList(S, {0, 0, 1}, "ADDTREECHILDNODE", "ADDTREENODE", {"New arrivals", "Best sellers", "Sale"});
    // Each link names a node by its full path, so the paths must match the AddList calls above:
    // {0, 0, 1, 2} is "Sale", the third child of "Products".
    const struct {
        Path Node;
        const char* Url;
    } Links[] = {{{0, 0}, "index.html"},          {{0, 0, 0, 0}, "story.html"}, {{0, 0, 0, 1}, "team.html"},
                 {{0, 0, 1, 0}, "new.html"},      {{0, 0, 1, 1}, "best.html"},  {{0, 0, 1, 2}, "sale.html"},
                 {{0, 0, 2}, "blog.html"},        {{0, 0, 3}, "contact.html"}};
    for (const auto& L : Links)
        S.push_back(Value(L.Node, "Action.URL", QString::fromLatin1(L.Url)));
    // "Home" is a page and a folder: its icon opens it without leaving the page.
    S.push_back(Value({0}, "UseIconLink", "false"));
    if (Pro)
        S.push_back(Value({0}, "Style.Bgcolor", "#F7F9FC"));
    return S;
}

// A tab strip: the tabs' texts with what they show.
std::vector<Step> TabStrip(const QStringList& Texts, const QStringList& Hints)
{
    // The tabs are the children of node {1}, and the first tab is there already. Hint N goes to
    // tab {1, N}, so Hints should not be longer than Texts.
    std::vector<Step> S;
    AddList(S, {1}, "ADDITEM", "ADDITEM", Texts, true);
    for (int N = 0; N < Hints.size(); ++N)
        S.push_back(Value({1, N}, "Hint", Hints[N]));
    return S;
}

// The settings tabs and their panel texts are shared by both editions of "Settings".
const QStringList kSettingsTabs = {"General", "Appearance", "Notifications"};
const QStringList kSettingsHints = {
    "<p>Language: <select><option>English</option><option>Deutsch</option></select></p>"
    "<p><label><input type=\"checkbox\" checked> Open the last project on start</label></p>",
    "<p>Theme: <label><input type=\"radio\" name=\"theme\" checked> Light</label> "
    "<label><input type=\"radio\" name=\"theme\"> Dark</label></p><p>Font size: <input type=\"number\" value=\"12\"></p>",
    "<p><label><input type=\"checkbox\" checked> E-mail me about updates</label></p>"
    "<p><label><input type=\"checkbox\"> Show a message when a task ends</label></p>"};

std::vector<Step> Settings(bool Pro)
{
    // The top node's size is put in front of the tab steps, so it comes first in the recipe.
    std::vector<Step> S = TabStrip(kSettingsTabs, kSettingsHints);
    S.insert(S.begin(), {Value({0}, "Width", "480"), Value({0}, "Height", "160")});
    // Inserting at begin() puts "Layout" ahead of the size rows: the PRO order is Layout, Width,
    // Height, then the tabs.
    if (Pro)
        S.insert(S.begin(), Value({0}, "Layout", "left"));
    for (int N = 0; N < 3; ++N)
        S.push_back(Value({1, N}, "Width", Pro ? "110" : "120"));
    return S;
}

std::vector<Step> ProductPage()
{
    std::vector<Step> S = TabStrip(
        {"Description", "Specifications", "Reviews"},
        {"<p>A light notebook for work and travel: a bright 14-inch screen and a battery that lasts all day.</p>",
         "<table><tr><td>Weight</td><td>1.2 kg</td></tr><tr><td>Screen</td><td>14 inch, 1920 x 1200</td></tr>"
         "<tr><td>Battery</td><td>up to 14 hours</td></tr></table>",
         "<p><b>Great for travel</b> - Anna, 5 of 5</p><p><b>Quiet and fast</b> - Carl, 4 of 5</p>"});
    // The size goes in front of the tab steps, as in Settings.
    S.insert(S.begin(), {Value({0}, "Width", "480"), Value({0}, "Height", "140")});
    for (int N = 0; N < 3; ++N)
        S.push_back(Value({1, N}, "Width", "120"));
    return S;
}

std::vector<Step> TabsBelow()
{
    std::vector<Step> S = TabStrip({"Sheet 1", "Sheet 2", "Sheet 3"},
                                   {"<p>The first sheet of the workbook.</p>", "<p>The second sheet.</p>",
                                    "<p>The third sheet.</p>"});
    // All four top-node rows go in front of the tabs, in this order.
    S.insert(S.begin(), {Value({0}, "Layout", "bottom"), Value({0}, "Align", "left"), Value({0}, "Width", "480"),
                         Value({0}, "Height", "140")});
    for (int N = 0; N < 3; ++N)
        S.push_back(Value({1, N}, "Width", "90"));
    return S;
}

// A calendar: a date field of this century, or one in German with a long range of years.
std::vector<Step> DateField(bool Pro)
{
    // The year range sits inside the "Headerstyle" block, so its rows join three names with ".".
    std::vector<Step> S = {Value({0}, "Dtype", "dd/MM/yyyy"), Value({0}, "Firstday", "1"),
                           Value({0}, "Headerstyle.Type_", "comboboxes"),
                           Value({0}, "Headerstyle.YearRange.StartYear", "2020"),
                           Value({0}, "Headerstyle.YearRange.EndYear", "2035")};
    if (Pro)
        S.push_back(Value({0}, "Preview", "true"));
    return S;
}

std::vector<Step> GermanCalendar(bool Pro)
{
    std::vector<Step> S = {Value({0}, "Dtype", "dd.MM.yyyy"), Value({0}, "Firstday", "1"),
                           Value({0}, "Headerstyle.Type_", "comboboxes"),
                           Value({0}, "Headerstyle.YearRange.StartYear", "1950"),
                           Value({0}, "Headerstyle.YearRange.EndYear", "2050")};
    // The first column is the row name's last part and the second the German text. Reading these
    // with fromUtf8 relies on narrow literals being stored as UTF-8.
    const char* Months[][2] = {{"January", "Januar"},     {"February", "Februar"}, {"March", "M\u00e4rz"},
                               {"April", "April"},         {"May", "Mai"},          {"June", "Juni"},
                               {"July", "Juli"},           {"August", "August"},    {"September", "September"},
                               {"October", "Oktober"},     {"November", "November"}, {"December", "Dezember"}};
    for (const auto& M : Months)
        S.push_back(Value({0}, (QByteArray("Monthnames.") + M[0]).constData(), QString::fromUtf8(M[1])));
    const char* Days[][2] = {{"Sunday", "So"},   {"Monday", "Mo"}, {"Tuesday", "Di"}, {"Wednesday", "Mi"},
                             {"Thursday", "Do"}, {"Friday", "Fr"}, {"Saturday", "Sa"}};
    for (const auto& D : Days)
        S.push_back(Value({0}, (QByteArray("Daynames.") + D[0]).constData(), QString::fromLatin1(D[1])));
    const char* Texts[][2] = {{"PrevYear", "Voriges Jahr"}, {"PrevMonth", "Voriger Monat"},
                              {"NextMonth", "N\u00e4chster Monat"}, {"NextYear", "N\u00e4chstes Jahr"},
                              {"Apply", "\u00dcbernehmen"}};
    for (const auto& T : Texts)
        S.push_back(Value({0}, (QByteArray("Txt.") + T[0]).constData(), QString::fromUtf8(T[1])));
    if (Pro)
        S.push_back(Value({0}, "Showtime", "true"));
    return S;
}

// A table: its columns (title and alignment) and its records.
std::vector<Step> Table(const QStringList& Titles, const QStringList& Alignments, std::vector<QStringList> Rows,
                        int PerPage)
{
    // Columns are the children of node {2} and are titled through the row "Title"; records go to
    // the data node {1}.
    std::vector<Step> S;
    AddList(S, {2}, "ADDCOLUMN", "ADDCOLUMN", Titles, true, "Title");
    // An empty alignment leaves that column as it is, and an empty list, as Staff passes, sets
    // none.
    for (int N = 0; N < Alignments.size(); ++N)
        if (!Alignments[N].isEmpty())
            S.push_back(Value({2, N}, "Alignment", Alignments[N]));
    // Rows is moved into the step; each QStringList is one record, its texts in column order.
    S.push_back(Records({1}, "EDITDATA", std::move(Rows)));
    // QString::number(5) types "5".
    S.push_back(Value({1}, "AmountPerPage", QString::number(PerPage)));
    return S;
}

// Twelve records; at 5 per page, Products shows pages of 5, 5 and 2.
const std::vector<QStringList> kProducts = {
    {"Desk lamp", "Lighting", "24.90", "12"},     {"Office chair", "Furniture", "149.00", "4"},
    {"Notebook A5", "Paper", "3.50", "120"},      {"Ballpoint pen", "Writing", "0.90", "300"},
    {"Monitor stand", "Furniture", "39.00", "9"}, {"Stapler", "Office", "7.80", "45"},
    {"Whiteboard", "Office", "59.00", "6"},       {"Paper clips", "Office", "1.20", "500"},
    {"LED strip", "Lighting", "18.50", "20"},     {"Filing cabinet", "Furniture", "210.00", "2"},
    {"Highlighter", "Writing", "1.60", "150"},    {"Printer paper", "Paper", "5.90", "80"}};

std::vector<Step> Products(bool Pro)
{
    // Price and stock are right-aligned; the two text columns keep their default.
    std::vector<Step> S = Table({"Product", "Category", "Price", "In stock"}, {"", "", "right", "right"}, kProducts, 5);
    S.push_back(Value({1}, "UsePagePanel", "true"));
    if (Pro)
        for (const char* Row : {"UseSort", "UseSearchPanel", "UseAmountPanel", "UseResetPanel"})
            S.push_back(Value({1}, Row, "true"));
    return S;
}

std::vector<Step> Staff()
{
    // Five records at 10 per page fit on one page.
    return Table({"Name", "Department", "Phone", "E-mail"}, {},
                 {{"Anna Berg", "Sales", "+49 30 1234567", "anna@example.com"},
                  {"Carl Dahl", "Support", "+46 8 7654321", "carl@example.com"},
                  {"Eva Frost", "Accounts", "+45 33 112233", "eva@example.com"},
                  {"Jon Hale", "Sales", "+44 20 7946 0000", "jon@example.com"},
                  {"Mia Lund", "Design", "+47 22 334455", "mia@example.com"}},
                 10);
}

std::vector<Step> PriceList()
{
    // Eight records at 8 per page also fit on a single page.
    std::vector<Step> S = Table({"Article", "Unit", "Price"}, {"", "center", "right"},
                                {{"Espresso", "cup", "1.80"},        {"Cappuccino", "cup", "2.60"},
                                 {"Tea", "pot", "3.20"},             {"Orange juice", "glass", "2.90"},
                                 {"Croissant", "piece", "1.50"},     {"Cheese sandwich", "piece", "3.90"},
                                 {"Apple pie", "slice", "2.80"},     {"Muesli", "bowl", "4.20"}},
                                8);
    for (const char* Row : {"UseSort", "UseSearchPanel"})
        S.push_back(Value({1}, Row, "true"));
    return S;
}

} // namespace

// The list is built once, on the first call, and C++ makes that start-up happen only once even
// when several threads call at the same time.
const std::vector<Recipe>& Recipes()
{
    // Each of the six libraries has four entries: two for edition 0 and two for edition 1. A
    // template kept in both editions uses the same File and Caption and differs only in its Pro
    // flag.
    static const std::vector<Recipe> All = {
        {"ksMenuPlugin", 0, "SiteNavigation", "Site navigation", SiteNavigation(false)},
        {"ksMenuPlugin", 0, "ContextMenu", "Right-click menu", ContextMenu(false)},
        {"ksMenuPlugin", 1, "SiteNavigation", "Site navigation", SiteNavigation(true)},
        {"ksMenuPlugin", 1, "ContextMenu", "Right-click menu", ContextMenu(true)},
        {"ksXPBarPlugin", 0, "Documentation", "Documentation", Documentation(false)},
        {"ksXPBarPlugin", 0, "Tasks", "Task panel", Tasks()},
        {"ksXPBarPlugin", 1, "Documentation", "Documentation", Documentation(true)},
        {"ksXPBarPlugin", 1, "Dashboard", "Dashboard", Dashboard()},
        {"ksTreePlugin", 0, "FileExplorer", "File explorer", FileExplorer(false)},
        {"ksTreePlugin", 0, "SiteMap", "Site map", SiteMap(false)},
        {"ksTreePlugin", 1, "FileExplorer", "File explorer", FileExplorer(true)},
        {"ksTreePlugin", 1, "SiteMap", "Site map", SiteMap(true)},
        {"ksTabPlugin", 0, "Settings", "Settings", Settings(false)},
        {"ksTabPlugin", 0, "ProductPage", "Product page", ProductPage()},
        {"ksTabPlugin", 1, "Settings", "Settings", Settings(true)},
        {"ksTabPlugin", 1, "TabsBelow", "Tabs below a panel", TabsBelow()},
        {"ksCalendarPlugin", 0, "DateField", "Date field", DateField(false)},
        {"ksCalendarPlugin", 0, "GermanCalendar", "German calendar", GermanCalendar(false)},
        {"ksCalendarPlugin", 1, "DateField", "Date field", DateField(true)},
        {"ksCalendarPlugin", 1, "GermanCalendar", "German calendar", GermanCalendar(true)},
        {"ksTablePlugin", 0, "Products", "Products", Products(false)},
        {"ksTablePlugin", 0, "Staff", "Staff list", Staff()},
        {"ksTablePlugin", 1, "Products", "Products", Products(true)},
        {"ksTablePlugin", 1, "PriceList", "Price list", PriceList()},
    };
    // The reference points to the static list, which lives until the program ends.
    return All;
}

} // namespace templatemaker
