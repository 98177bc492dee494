// The table model: the definition script of a new table of each edition, value cases
// of the script writer, the standard edition that neither writes nor shows a PRO
// setting whatever a project file holds, and the item kinds and page parts.
#include "tablemodel_tree.h"

#include <QFile>

#include <functional>

namespace {

// Reads a fixture from the source tree as UTF-8. A file that fails to open is reported by name,
// and the read then yields an empty text.
QString ReadFixture(const char* Name)
{
    QFile File(QStringLiteral(KS_SOURCE_DIR "/tests/data/fixtures/") + QString::fromLatin1(Name));
    EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << Name;
    return QString::fromUtf8(File.readAll());
}

TEST_F(TableModelTest, NewTableWritesTheWholeDefinition)
{
    // The standard edition 0 and the PRO edition 1 each have their own expected file.
    for (const auto& [ProFlag, Fixture] : {std::pair{0, "kstabledef_table.js"}, std::pair{1, "kstabledef_tablepro.js"}}) {
        SCOPED_TRACE(Fixture);
        TTableTestTree Tree(ProFlag);
        Tree.BuildNew();
        // The file holds the script and a closing line end.
        EXPECT_EQ(Tree.Script() + QStringLiteral("\r\n"), ReadFixture(Fixture));
    }
}

// Sets the value of the property at Path below the root of the first item of Type
// (titColumn: the first column).
std::function<void(TTableTestTree&)> Set(int Type, QStringList Path, QString Value)
{
    return [=](TTableTestTree& Tree) {
        // titColumn resolves to the first column and every other type to the root of its first
        // item. Each slot in Path then steps one block down, as in {"AmountControl", "Img",
        // "Src"}.
        TksBaseProperty* P = Type == titColumn ? &Tree.FirstColumn() : &Tree.RootOf(Type);
        for (const QString& Slot : Path)
            P = &P->Prop(Slot);
        P->SetValue(Value);
    };
}

TEST_F(TableModelTest, ValueCasesOfTheDefinition)
{
    // The separator between written settings: a comma, a space and a line end.
    const QString Sep = QStringLiteral(", \r\n");
    // A setting followed by this text is the last one before the column list.
    const QString Last = QStringLiteral(",\r\n    colDef:["); // the table's last line
    struct Case {
        const char* Name;
        int ProFlag;
        std::function<void(TTableTestTree&)> Change;
        QString Present; // empty: nothing to look for
        QString Absent;  // empty: nothing to rule out
    };
    // Default values such as UseSort true are left out. A column value of "'Yes', \"No\", 1, null"
    // becomes ["Yes","No",1,null], while one holding a call or a closing bracket becomes a single
    // string. Stored data "[["a"|"x|y"]|...]" is written with commas outside its quotes, and an
    // image source such as "/pictures/rows.gif" becomes "img/rows.gif".
    const Case Cases[] = {
        {"PRO sorting switched off is written", 1, Set(titTable, {"UseSort"}, "false"),
         "    useMultiSort:false" + Sep + "    useSort:false" + Last, {}},
        {"PRO sorting back on is left out", 1, Set(titTable, {"UseSort"}, "true"), {}, "useSort"},
        {"column sorting off is written in PRO", 1, Set(titColumn, {"UseSort"}, "false"),
         "            useAutoFilter:false" + Sep + "            useSort:false\r\n        }", {}},
        {"column value is the inside of an array of values", 0, Set(titColumn, {"Value"}, "'Yes', \"No\", 1, null"),
         Sep + "            value:[\"Yes\",\"No\",1,null]", {}},
        {"column value that holds code is one string", 0, Set(titColumn, {"Value"}, "'Go', callPopup()"),
         Sep + "            value:[\"'Go', callPopup()\"]", {}},
        {"column value that closes its array is one string", 0, Set(titColumn, {"Value"}, "\"a\"], x:[f()"),
         Sep + "            value:[\"\\\"a\\\"], x:[f()\"]", {}},
        {"column width is quoted", 0, Set(titColumn, {"Width"}, "20%"), Sep + "            width:\"20%\"" + Sep, {}},
        {"column texts", 0,
         [](TTableTestTree& Tree) {
             Set(titColumn, {"Input"}, "select")(Tree);
             Set(titColumn, {"NullValue"}, "(none)")(Tree);
             Set(titColumn, {"ToolTip"}, "Pick one")(Tree);
         },
         "            input:\"select\"" + Sep + "            nullValue:\"(none)\"" + Sep
             + "            tooltip:\"Pick one\"\r\n        }",
         {}},
        {"stored data goes out with commas between its values", 0,
         Set(titTable, {"Data"}, R"([["a"|"x|y"]|["b,c"|"d"]])"), Sep + R"(    data:[["a","x|y"],["b,c","d"]])" + Sep,
         {}},
        {"data in the grid's form is written as stored", 0, Set(titTable, {"Data"}, R"([["1","2"],["3","4"]])"),
         Sep + R"(    data:[["1","2"],["3","4"]])" + Sep, {}},
        {"edit row", 0,
         [](TTableTestTree& Tree) {
             Set(titTable, {"UseEdit"}, "true")(Tree);
             // The "</b>" in the indicator appears as "<\/b>" in the script.
             Set(titTable, {"EditIndicator"}, "<b>!</b>")(Tree);
             Set(titTable, {"EditClass"}, "editRow")(Tree);
         },
         "    useEdit:true" + Sep + "    editIndicator:\"<b>!<\\/b>\"" + Sep + "    editClass:\"editRow\"" + Last, {}},
        {"key column and row handler", 0,
         [](TTableTestTree& Tree) {
             Set(titTable, {"KeyCol"}, "ID")(Tree);
             Set(titTable, {"RowHandler"}, "showRows")(Tree);
         },
         "    keyCol:\"ID\"" + Sep + "    rowHandler:\"showRows\"" + Last, {}},
        {"the amount control in the standard edition", 0,
         [](TTableTestTree& Tree) {
             Set(titTable, {"AmountControl", "Text"}, "Rows")(Tree);
             Set(titTable, {"AmountControl", "Img", "Src"}, "/pictures/rows.gif")(Tree);
             Set(titTable, {"AmountControl", "Img", "Width"}, "16")(Tree);
         },
         "    amountControl:{img:{src:\"img/rows.gif\", width:16}, text:\"Rows\"}" + Last, {}},
        {"a PRO icon on one line", 1,
         [](TTableTestTree& Tree) {
             Set(titTable, {"ImgNextPage", "Src"}, "next.gif")(Tree);
             Set(titTable, {"ImgNextPage", "Alt"}, "Next")(Tree);
         },
         "    imgNextPage:{src:\"img/next.gif\", alt:\"Next\"}" + Last, {}},
        {"PRO styles are class names", 1,
         [](TTableTestTree& Tree) {
             Set(titTable, {"TableStyle", "TableClass"}, "myTable")(Tree);
             // Border is written before tableClass even though it is set after, so the order comes
             // from the writer, not from the order of the edits.
             Set(titTable, {"TableStyle", "Border"}, "1")(Tree);
             Set(titTable, {"RowStyle", "DarkClass"}, "dark")(Tree);
         },
         "    tableStyle:{\r\n        border:1" + Sep + "        tableClass:\"myTable\"\r\n    }" + Sep
             + "    rowStyle:{\r\n        darkClass:\"dark\"\r\n    }",
         {}},
        {"standard sorting settings are not written", 0,
         [](TTableTestTree& Tree) {
             // In the standard edition these are PRO settings; ruling out the text "ort" covers
             // useSort and useMultiSort alike.
             Set(titTable, {"UseSort"}, "true")(Tree);
             Set(titColumn, {"UseSort"}, "false")(Tree);
             Set(titColumn, {"TitleClass"}, "head")(Tree);
         },
         {}, "ort"},
        {"global texts are string literals", 0, Set(titTableVars, {"EmptyRow"}, "\"-\""),
         "var EMPTY_ROW = \"\\\"-\\\"\";\r\n", {}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Reset();
        TTableTestTree Tree(C.ProFlag);
        Tree.BuildNew();
        // Every case here has a change, so it is called without a null check.
        C.Change(Tree);
        const QString Script = Tree.Script();
        // An empty Present or Absent turns that check off.
        if (!C.Present.isEmpty()) {
            EXPECT_TRUE(Script.contains(C.Present)) << Script.toStdString();
        }
        if (!C.Absent.isEmpty()) {
            EXPECT_FALSE(Script.contains(C.Absent)) << Script.toStdString();
        }
    }
}

// Calls Visit for every property below Root that has no sub-properties, with its path.
void ForEachLeaf(const TksBaseProperty& Root, const std::function<void(const QStringList&, TksBaseProperty&)>& Visit,
                 const QStringList& Path = {})
{
    for (int I = 0; I < Root.SubPropertyCount(); ++I) {
        TksBaseProperty& P = *Root.SubProperty(I);
        // Each level adds the slot name under which the parent holds the property, so the paths
        // fit At and Prop.
        const QStringList Here = Path + QStringList{Root.SlotName(I)};
        // Only properties without sub-properties are visited; blocks are walked into instead.
        if (P.SubPropertyCount() == 0)
            Visit(Here, P);
        else
            ForEachLeaf(P, Visit, Here);
    }
}

TksBaseProperty& At(const TksBaseProperty& Root, const QStringList& Path)
{
    // The walk goes through a non-const pointer, so the const root is cast.
    TksBaseProperty* P = const_cast<TksBaseProperty*>(&Root);
    for (const QString& Slot : Path)
        P = &P->Prop(Slot);
    return *P;
}

// A project file of a standard table that fills every PRO setting (as one written by
// hand or pasted from a PRO table) writes none of them and shows none.
// The table's data is read with its own separators and, when it holds anything but
// values, left out and told in the table's words.
TEST_F(TableModelTest, DataLeftOutOfTheScriptIsTold)
{
    TTableTestTree Tree(0);
    Tree.BuildNew();
    TksBaseProperty& Data = Tree.RootOf(titTable).Prop(QStringLiteral("Data"));
    // Stored form with a number, a null and a "|" inside quotes. All of these are values, so the
    // data is written and no problem is reported.
    Data.SetValue(QStringLiteral(R"([["a"|1]|[null|"b|c"]])"));
    EXPECT_TRUE(Tree.Script().contains(QStringLiteral(R"(    data:[["a",1],[null,"b|c"]])")));
    EXPECT_EQ(ScriptProblems, QStringList());
    // f() is not a value, so the data is dropped from the script and ScriptProblems holds one
    // message in the table's words.
    Data.SetValue(QStringLiteral(R"([["a"]|f()])"));
    EXPECT_FALSE(Tree.Script().contains(QStringLiteral("data:")));
    EXPECT_EQ(ScriptProblems, QStringList{QStringLiteral("Table data is not an array of values")});
}

TEST_F(TableModelTest, StandardEditionNeitherWritesNorShowsProSettings)
{
    TTableTestTree Standard(0);
    Standard.BuildNew();
    // The script of the untouched standard table; loading the PRO values must leave it unchanged.
    const QString NewScript = Standard.Script();

    // Counts the NoScript leaves of the table and the first column; the expected total is 4 + 5 +
    // 4 + 20 + 40 + 2 = 75.
    int ProSettings = 0;
    for (const TksBaseProperty* Root : {&Standard.RootOf(titTable), &Standard.FirstColumn()}) {
        SCOPED_TRACE(Root->ClassName().toStdString());
        // The PRO settings are the standard edition's hidden rows; a PRO root of the
        // same class gets a value in each of them and is saved in the project form.
        TksPropItem ProSet;
        // Edition 1 builds a PRO twin of the same class and level, whose leaves sit at the same
        // paths.
        TksBaseProperty* Pro = ProSet.CreateProperty(Root->Class(), Root->Level, 1);
        ForEachLeaf(*Root, [&](const QStringList& Path, TksBaseProperty& P) {
            // NoScript marks the settings the standard edition does not write; only those are
            // counted and checked.
            if (!P.Desc().NoScript)
                return;
            ++ProSettings;
            EXPECT_FALSE(P.Desc().IsVisible) << Path.join('.').toStdString();
            TksBaseProperty& Twin = At(*Pro, Path);
            EXPECT_FALSE(Twin.Desc().NoScript) << Path.join('.').toStdString();
            // Booleans are flipped from their current value so the loaded value differs from it.
            // Integers get 7, images a path and everything else "x".
            const QString Value = Twin.Desc().ValueKind == vkBoolean ? (Twin.GetValue() == "true" ? "false" : "true")
                                  : Twin.Desc().ValueKind == vkInteger ? QStringLiteral("7")
                                  : Twin.Desc().ValueKind == vkImage   ? QStringLiteral("/p/icon.gif")
                                                                : QStringLiteral("x");
            Twin.SetValue(Value);
        });
        pugi::xml_document Doc;
        pugi::xml_node Item = Doc.append_child("Item");
        Pro->SaveSubPropertiesToXml(Item);
        // The PRO twin is saved in project form and loaded into the standard root, as when a PRO
        // file's settings reach a standard table.
        const_cast<TksBaseProperty*>(Root)->LoadSubPropertiesFromXml(Item.first_child(), QString());
    }
    // Four switches; five table style and four row style settings; four PRO controls
    // of an icon (four settings) and a text; ten icons; the column's title class and
    // sorting.
    EXPECT_EQ(ProSettings, 4 + 5 + 4 + 4 * 5 + 10 * 4 + 2);
    // Every PRO setting now holds a value, yet the standard script is the same as before.
    EXPECT_EQ(Standard.Script(), NewScript);
    // The blocks themselves are hidden too.
    for (const char* Block : {"TableStyle", "RowStyle", "ResetSortControl", "ImgSortAsc", "ImgNextPage"})
        EXPECT_FALSE(Standard.RootOf(titTable).Prop(QString::fromLatin1(Block)).Desc().IsVisible) << Block;
    // The amount control belongs to the standard edition and stays shown.
    EXPECT_TRUE(Standard.RootOf(titTable).Prop(QStringLiteral("AmountControl")).Desc().IsVisible);
}

TEST_F(TableModelTest, RootsSurviveTheProjectForm)
{
    for (int ProFlag : {0, 1}) {
        SCOPED_TRACE(ProFlag);
        TTableTestTree Tree(ProFlag);
        Tree.BuildNew();
        TksBaseProperty& Table = Tree.RootOf(titTable);
        // Gives the round trip more than defaults to carry in each root: data with "|" inside a
        // quoted value and markup, a switched-on edit row, a variable and a nested text.
        Table.Prop(QStringLiteral("Data")).SetValue(QStringLiteral(R"([["a|b"|"<x>"]])"));
        Table.Prop(QStringLiteral("UseEdit")).SetValue(QStringLiteral("true"));
        Table.Prop(QStringLiteral("AmountPerPage")).IsVariable = true;
        Table.Prop(QStringLiteral("SearchControl")).Prop(QStringLiteral("Text")).SetValue(QStringLiteral("Find"));
        TksBaseProperty& Column = Tree.FirstColumn();
        Column.Prop(QStringLiteral("Value")).SetValue(QStringLiteral("'a', 'b'"));
        Column.Prop(QStringLiteral("UseSort")).SetValue(QStringLiteral("false"));

        // Checks the global variables, the table and the first column.
        for (int Index : {Tree.Find(titTableVars), Tree.Find(titTable), Tree.Children(Tree.Find(titColumns)).front()}) {
            const TksBaseProperty& Root = *Tree.Root(Index);
            SCOPED_TRACE(Root.ClassName().toStdString());
            pugi::xml_document Doc;
            pugi::xml_node Item = Doc.append_child("Item");
            Root.SaveSubPropertiesToXml(Item);
            TksPropItem Set;
            // The copy is a fresh root of the same class, level and edition, filled only from the
            // saved element.
            TksBaseProperty* Copy = Set.CreateProperty(Root.Class(), Root.Level, ProFlag);
            Copy->LoadSubPropertiesFromXml(Item.first_child(), QString());
            TksJSVariableList Vars;
            // Vars gathers the variables the writer meets. It is cleared so the copy's writing
            // starts from the same empty list.
            const QString Expected = Root.WriteSubPropertiesScript(0, &Vars).ToString();
            Vars.Clear();
            // Equal script text means every written value survived the save and load.
            EXPECT_EQ(Copy->WriteSubPropertiesScript(0, &Vars), Expected);
        }
    }
}

TEST_F(TableModelTest, ItemKindsAndTheirCaptions)
{
    struct Case {
        int Type;
        const char* Code;
        QString Caption; // the tree caption of a new item
        // The slot whose property gives the caption; null for kinds without one, whose caption
        // property ID is then -1.
        const char* CaptionSlot;
    };
    const Case Cases[] = {
        {titTableVars, "TableVars", "Global variables", nullptr},
        {titTable, "Table", "Table PRO", nullptr},
        {titColumns, "TColumns", "Columns", nullptr},
        {titColumn, "TColumn", "Column", "Title"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Code);
        TksPropItem Set;
        const TksGridItemKind& Kind = TableItemKind(C.Type);
        // Edition 1 is used for every kind; the table kind's caption is then the name passed in,
        // "Table PRO".
        TksBaseProperty* Root = CreateItemRoot(Set, Kind, 1);
        EXPECT_EQ(Set.ItemKind, C.Type);
        // Columns sit one level below the other kinds.
        EXPECT_EQ(Root->Level, C.Type == titColumn ? 1 : 0);
        EXPECT_EQ(KindItemCaption(Set, Kind, QStringLiteral("Table PRO")), C.Caption);
        // The kind is found by its code written in lower case, and the same object comes back.
        EXPECT_EQ(FindItemKind(TableItemKinds(), QString::fromLatin1(C.Code).toLower()), &Kind);
        EXPECT_EQ(Set.CaptionPropID, C.CaptionSlot ? Root->Prop(QString::fromLatin1(C.CaptionSlot)).ID : -1);
    }
    EXPECT_EQ(FindItemKind(TableItemKinds(), QStringLiteral("GColumns")), nullptr);
    // A type equal to the kind count is one past the last kind and throws.
    EXPECT_THROW(TableItemKind(KS_TABLE_ITEM_TYPE_COUNT), std::out_of_range);
    // The title's text ends in the one ellipsis character.
    auto Column = ksNewProperty<TksTableColumn>(nullptr, 1, 0);
    EXPECT_TRUE(Column->Prop(QStringLiteral("Title")).Desc().Description.endsWith(QStringLiteral("A, B, C, \u2026")));
    // The Value description holds this sentence break four times.
    EXPECT_EQ(Column->Prop(QStringLiteral("Value")).Desc().Description.count(QStringLiteral(". \r\nIf input='")), 4);
}

TEST_F(TableModelTest, PagePartsAndRuntimeFilesOfEachEdition)
{
    const QString Link = QStringLiteral("<link href=\"styles.css\" rel=\"stylesheet\" type=\"text/css\">\r\n");
    auto Lib = [](const char* File) {
        return QStringLiteral("<script language=\"javascript1.2\" src=\"%1\"></script>\r\n").arg(QLatin1String(File));
    };
    const QString Def = QStringLiteral("<script language=\"javascript\" src=\"kstabledef.js\"></script>");
    const QString Var = QStringLiteral(
        "<script language=\"javascript\">\r\n  var KestrovaTable = new CKestrovaTable(\"KestrovaTable\");\r\n</script>");
    const QString Create = QStringLiteral("<script language=\"javascript\">\r\n  KestrovaTable.loadData(tableDef);\r\n"
                                          "  KestrovaTable.doAction();\r\n</script>");
    struct Case {
        int Part;
        int ProFlag;
        QString Text;
    };
    const Case Cases[] = {
        {spFileDefinition, 0, Link + Lib("kestrovasdk.js") + Lib("kestrovatablestd.js") + Lib("kestrovatype.js") + Def},
        {spFileDefinition, 1, Link + Lib("kestrovasdk.js") + Lib("kestrovatablepro.js") + Lib("kestrovatype.js") + Def},
        {spVarDefinition, 0, Var},
        {spCreateDefinition, 1, Create},
        {3, 0, QString()},
    };
    for (const Case& C : Cases) {
        // Each failure names its part and edition.
        SCOPED_TRACE(testing::Message() << "part " << C.Part << ", edition " << C.ProFlag);
        EXPECT_EQ(TableScriptPartSrc(C.Part, C.ProFlag), C.Text);
    }
    // The runtime files list the same library as the page part, plus index.html.
    for (const auto& [ProFlag, Library] : {std::pair{0, "kestrovatablestd.js"}, std::pair{1, "kestrovatablepro.js"}})
        EXPECT_EQ(TableSupportFiles(ProFlag),
                  QStringList({"kestrovasdk.js", Library, "kestrovatype.js", "index.html"}));
}

} // namespace
