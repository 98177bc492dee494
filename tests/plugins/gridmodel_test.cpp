// The grid model: the definition script of a new grid of each edition, value cases of
// the script writer, and the item and button data the designer builds its tree from.
#include "gridmodel_tree.h"

#include "ksparams.h"

#include <QFile>

#include <functional>

namespace {

// Reads a fixture from tests/data/fixtures under the source directory. A failed open is reported
// with the file name. readAll on the unopened file then yields empty text, so the following
// comparison fails as well.
QString ReadFixture(const char* Name)
{
    QFile File(QStringLiteral(KS_SOURCE_DIR "/tests/data/fixtures/") + QString::fromLatin1(Name));
    EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << Name;
    return QString::fromUtf8(File.readAll());
}

// Parses the descriptor's AddProps text with TksParams and returns the value stored under Key as a
// string. The tests use it to read SelectValues and ExternalStyle.
QString AddProp(const TksBaseProperty& Prop, const char* Key)
{
    TksParams Params;
    Params.SetParams(Prop.Desc().AddProps);
    return Params.GetValueByName(QString::fromLatin1(Key)).toString();
}

TEST_F(GridModelTest, NewGridWritesTheWholeDefinition)
{
    struct Case {
        int ProFlag;
        const char* Fixture;
        std::size_t Buttons;
    };
    // The standard edition gets 13 toolbar buttons and PRO gets 22. Each new tree has exactly one
    // column, and its whole script must match the fixture byte for byte.
    for (const Case& C : {Case{0, "ksgriddef_grid.js", 13}, Case{1, "ksgriddef_gridpro.js", 22}}) {
        SCOPED_TRACE(C.Fixture);
        TGridTestTree Tree(C.ProFlag);
        Tree.BuildNew();
        EXPECT_EQ(Tree.Children(Tree.Find(gitColumns)).size(), 1u);
        EXPECT_EQ(Tree.Children(Tree.Find(gitToolbar)).size(), C.Buttons);
        // The file holds the script and a closing line end.
        EXPECT_EQ(Tree.Script() + QStringLiteral("\r\n"), ReadFixture(C.Fixture));
    }
}

TEST_F(GridModelTest, ValueCasesOfTheDefinition)
{
    using Setter = std::function<void(TGridTestTree&)>;
    // Walks from the root of the item of the given type through each slot name in Path, then sets
    // the value on the last property reached. Path and Value are captured by copy, so the setter
    // stays valid after Set returns.
    auto Set = [](int Type, QStringList Path, const char* Value) -> Setter {
        return [=](TGridTestTree& Tree) {
            TksBaseProperty* P = &Tree.RootOf(Type);
            for (const QString& Slot : Path)
                P = &P->Prop(Slot);
            P->SetValue(QString::fromLatin1(Value));
        };
    };
    // Sets one slot on the root of the first column, which a new tree always has.
    auto Column = [](const char* Slot, const char* Value) -> Setter {
        return [=](TGridTestTree& Tree) {
            const int Col = Tree.Children(Tree.Find(gitColumns)).front();
            Tree.Root(Col)->Prop(QString::fromLatin1(Slot)).SetValue(QString::fromLatin1(Value));
        };
    };
    // Written members are separated by a comma, a space and CR LF. For example, "    }, \r\n"
    // closes one nested object and opens the next member.
    const QString Sep = QStringLiteral(", \r\n");
    struct Case {
        const char* Name;
        int ProFlag;
        Setter Change;
        QString Present; // empty: nothing to look for
        QString Absent;  // empty: nothing to rule out
    };
    // Several cases come in pairs. Column width 80 is the default and is left out, while 81 is
    // written. The standard edition writes a table class as an inline object, while PRO writes a
    // quoted class name. Function names are written bare, but other text becomes a string.
    // Unreadable style or data text is dropped.
    const Case Cases[] = {
        {"column style width at its default", 0, Set(gitGrid, {"ColStyle", "Width"}, "80"), {}, "colStyle"},
        {"column style width changed", 0, Set(gitGrid, {"ColStyle", "Width"}, "81"),
         "    }, \r\n    colStyle:{\r\n        width:81\r\n    },\r\n    colDef:[", {}},
        {"row style height changed", 0, Set(gitGrid, {"RowStyle", "Height"}, "30"),
         "    rowStyle:{\r\n        height:30\r\n    }", {}},
        {"standard table class is an inline style", 0, Set(gitGrid, {"TableStyle", "TableClass"}, "borderwidth:\"1\""),
         "    tableStyle:{\r\n        tableClass:{borderwidth:\"1\"}" + Sep + "        x:10", {}},
        {"PRO table class is a class name", 1, Set(gitGrid, {"TableStyle", "TableClass"}, "MyGrid"),
         "    tableStyle:{\r\n        tableClass:\"MyGrid\"" + Sep + "        x:10", {}},
        {"empty table class", 0, Set(gitGrid, {"TableStyle", "TableClass"}, ""), {}, "tableClass"},
        {"toolbar default class of the standard edition", 0, Set(gitToolbar, {"DefaultClass"}, "color:\"red\""),
         "        bgcolor:\"#D4D0C8\"" + Sep + "        defaultClass:{color:\"red\"}" + Sep + "        buttons:[",
         {}},
        {"data written as stored", 0, Set(gitGrid, {"Data"}, "[[1,2]]"), Sep + "    data:[[1,2]]" + Sep, {}},
        {"emptied column title", 0, Column("Title", ""), "    colDef:[\r\n        {\r\n            title:\"\"" + Sep,
         {}},
        {"column function name written bare", 0, Column("CompareFunction", "myCompare"),
         "            compareFunction:myCompare" + Sep, {}},
        {"column function that is no name is a string", 0, Column("CompareFunction", "f(1)"),
         "            compareFunction:\"f(1)\"" + Sep, {}},
        {"standard style values are strings", 0, Set(gitGrid, {"TableStyle", "ThClass"}, "color:red,x-y:\"1\""),
         "        thClass:{color:\"red\"}" + Sep, {}},
        {"standard style without a readable pair is left out", 0,
         Set(gitGrid, {"TableStyle", "TableClass"}, "(globalThis.x=1)"), {}, "tableClass"},
        {"data that is no array of values is left out", 0, Set(gitGrid, {"Data"}, "[[1]];f()"), {}, "data:"},
        {"global texts are string literals", 0, Set(gitGridVars, {"DateFormat"}, "d\"m\\y"),
         "var DATE_FORMAT = \"d\\\"m\\\\y\";\r\n", {}},
        {"default column of the global variables", 0, Set(gitGridVars, {"DefaultColdef", "Width"}, "50"),
         "var DEFAULT_COLDEF = \r\n{\r\n    title:\"Column\"" + Sep + "    titleClass:\"\"" + Sep
             + "    type:\"String\"" + Sep + "    width:50" + Sep,
         {}},
        {"default result is not written", 0, Set(gitGridVars, {"DefaultResult"}, "n/a"), {}, "n/a"},
    };
    // Reset comes before each build because the shared writer settings and problem list carry over
    // from earlier tests.
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Reset();
        TGridTestTree Tree(C.ProFlag);
        Tree.BuildNew();
        C.Change(Tree);
        const QString Script = Tree.Script();
        // An empty Present or Absent means that half of the check is skipped. The whole script is
        // printed on failure so the mismatch can be seen.
        if (!C.Present.isEmpty()) {
            EXPECT_TRUE(Script.contains(C.Present)) << Script.toStdString();
        }
        if (!C.Absent.isEmpty()) {
            EXPECT_FALSE(Script.contains(C.Absent)) << Script.toStdString();
        }
    }
}

// Data the script leaves out is told, once however often the script is written, in
// the words of the component.
TEST_F(GridModelTest, DataLeftOutOfTheScriptIsTold)
{
    TGridTestTree Tree(0);
    Tree.BuildNew();
    TksBaseProperty& Data = Tree.RootOf(gitGrid).Prop(QStringLiteral("Data"));
    // A valid array is written as stored and leaves ScriptProblems empty.
    Data.SetValue(QStringLiteral("[[\"a\"]]"));
    EXPECT_TRUE(Tree.Script().contains(QStringLiteral("    data:[[\"a\"]]")));
    EXPECT_EQ(ScriptProblems, QStringList());
    // The invalid text is kept in the property, as the last check shows, but is left out of the
    // script. The script is written three times, yet the problem is recorded once.
    Data.SetValue(QStringLiteral("alert(1)"));
    Tree.Script();
    EXPECT_EQ(Tree.Script().count(QStringLiteral("alert")), 0);
    EXPECT_EQ(ScriptProblems, QStringList{QStringLiteral("Grid data is not an array of values")});
    EXPECT_EQ(Data.GetValue(), QStringLiteral("alert(1)"));
}

TEST_F(GridModelTest, VariablesAreDefinedAheadOfTheDefinition)
{
    TGridTestTree Tree(0);
    Tree.BuildNew();
    // Two title properties holding the same literal "Column" share one variable, TITLE1, and the
    // amount per page becomes AMOUNTPERPAGE1.
    Tree.RootOf(gitGrid).Prop(QStringLiteral("AmountPerPage")).IsVariable = true;
    TksBaseProperty& Title = Tree.Root(Tree.Children(Tree.Find(gitColumns)).front())->Prop(QStringLiteral("Title"));
    Title.IsVariable = true;
    // Same literal as the title: shares its variable.
    TksBaseProperty& DefaultTitle =
        Tree.RootOf(gitGridVars).Prop(QStringLiteral("DefaultColdef")).Prop(QStringLiteral("Title"));
    DefaultTitle.IsVariable = true;

    const QString Script = Tree.Script();
    // Variable definitions precede the "// Global variables" block, with TITLE1 first and then
    // AMOUNTPERPAGE1. The title reference appears twice: once in the column and once in
    // DEFAULT_COLDEF.
    EXPECT_TRUE(Script.startsWith(QStringLiteral("var TITLE1 = \"Column\";\r\nvar AMOUNTPERPAGE1 = 30;\r\n"
                                                 "// Global variables\r\n")))
        << Script.toStdString();
    EXPECT_TRUE(Script.contains(QStringLiteral("    amountPerPage:AMOUNTPERPAGE1, \r\n")));
    EXPECT_EQ(Script.count(QStringLiteral("title:TITLE1, \r\n")), 2);
    // Each script starts afresh: the same tree writes the same text again.
    EXPECT_EQ(Tree.Script(), Script);
}

TEST_F(GridModelTest, PartsAndItemsThatWriteNothingAddNoSeparator)
{
    // No columns: the grid is followed directly by the toolbar.
    TGridTestTree Bare(0);
    Bare.Add(gitGrid, -1);
    Bare.Add(gitColumns, -1);
    Bare.Add(gitToolbar, -1);
    const QString BareScript = Bare.Script();
    EXPECT_FALSE(BareScript.contains(QStringLiteral(",,")));
    EXPECT_TRUE(BareScript.contains(QStringLiteral("    },\r\n    toolBar:{\r\n"))) << BareScript.toStdString();
    EXPECT_TRUE(BareScript.endsWith(QStringLiteral("        bgcolor:\"#D4D0C8\"\r\n    }\r\n};")))
        << BareScript.toStdString();

    // No grid item: the definition goes straight to the columns.
    TGridTestTree NoGrid(0);
    // Add returns the index of the new item, which then serves as the parent of the column.
    NoGrid.Add(gitColumn, NoGrid.Add(gitColumns, -1));
    EXPECT_TRUE(NoGrid.Script().contains(QStringLiteral("var gridDef = {\r\n    colDef:[\r\n        {\r\n")));

    // A child item whose root writes nothing sits between two columns.
    TGridTestTree Mixed(0);
    const int Columns = Mixed.Add(gitColumns, -1);
    Mixed.Add(gitColumn, Columns);
    // This root writes nothing, so the two columns must be joined by exactly one separator.
    Mixed.AddRoot(ksSlot<TksSubItemProperty>(), Columns);
    Mixed.Add(gitColumn, Columns);
    const QString MixedScript = Mixed.Script();
    EXPECT_TRUE(MixedScript.contains(QStringLiteral("        },\r\n        {\r\n"))) << MixedScript.toStdString();
    EXPECT_FALSE(MixedScript.contains(QStringLiteral(",,")));
}

TEST_F(GridModelTest, ItemKindsAndTheirCaptions)
{
    struct Case {
        int Type;
        int ProFlag;
        const char* Code;
        QString Caption; // the tree caption of a new item
        const char* CaptionSlot;
    };
    const Case Cases[] = {
        {gitGridVars, 0, "GridVars", "Global variables", nullptr},
        {gitGrid, 1, "Grid", "Grid PRO", nullptr},
        {gitColumns, 0, "GColumns", "Columns", nullptr},
        {gitColumn, 0, "GColumn", "Column", "Title"},
        {gitToolbar, 0, "GToolbar", "Toolbar", nullptr},
        // A button added by hand is named by a code the runtime knows.
        {gitToolbarButton, 0, "GToolbarButton", "addrowto", "Name"},
        {gitToolbarButton, 1, "GToolbarButton", "addrowto", "Name"},
        {gitStatusbar, 0, "GStatusbar", "Statusbar", nullptr},
        {gitPageTurnbar, 0, "GPageTurnbar", "PageTurnbar", nullptr},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Code);
        TksPropItem Set;
        // CreateGridItemRoot fills Set with the item kind and caption slot and returns the new
        // root.
        TksBaseProperty* Root = CreateGridItemRoot(Set, C.Type, C.ProFlag);
        EXPECT_EQ(Set.ItemKind, C.Type);
        EXPECT_EQ(Root->ProFlag, C.ProFlag);
        // Kinds without a parent type have root level 0, and all others have level 1.
        EXPECT_EQ(Root->Level, GridItemKind(C.Type).ParentType < 0 ? 0 : 1);
        EXPECT_EQ(GridItemCaption(Set, QStringLiteral("Grid PRO")), C.Caption);
        // The kind is found from its code in lower case, so the lookup ignores case. A near miss
        // such as "GToolbarButtons" returns null.
        EXPECT_EQ(FindGridItemKind(QString::fromLatin1(C.Code).toLower()), &GridItemKind(C.Type));
        // CaptionPropID is the ID of the caption slot, or -1 when the kind has no caption slot.
        const int CaptionID = C.CaptionSlot ? Root->Prop(QString::fromLatin1(C.CaptionSlot)).ID : -1;
        EXPECT_EQ(Set.CaptionPropID, CaptionID);
        if (C.Type == gitToolbarButton) {
            const QString Codes = AddProp(Root->Prop(QStringLiteral("Name")), "SelectValues");
            EXPECT_TRUE(Codes.split(QLatin1Char(';')).contains(C.Caption));
        }
    }
    EXPECT_EQ(FindGridItemKind(QStringLiteral("GToolbarButtons")), nullptr);
    // A type number at or past KS_GRID_ITEM_TYPE_COUNT throws std::out_of_range rather than
    // returning a kind.
    EXPECT_THROW(GridItemKind(KS_GRID_ITEM_TYPE_COUNT), std::out_of_range);
}

TEST_F(GridModelTest, EditionDecidesButtonCodesAndStyleForm)
{
    struct Case {
        int ProFlag;
        int Codes;
        QString ExternalStyle;
        QString OpenQuote;
    };
    // The standard edition offers 13 button codes, marks cell styles as external with "True" and
    // opens them with "{". PRO offers 22 codes, has no ExternalStyle value and opens with a quote.
    for (const Case& C : {Case{0, 13, "True", "{"}, Case{1, 22, "", "\""}}) {
        SCOPED_TRACE(C.ProFlag);
        auto Button = ksNewProperty<TksGridToolbarButton>(nullptr, 1, C.ProFlag);
        const QStringList Codes = AddProp(Button->Prop(QStringLiteral("Name")), "SelectValues").split(QLatin1Char(';'));
        EXPECT_EQ(Codes.size(), C.Codes);
        // Every default button of the edition has a code the combo offers.
        const auto Rows = GridDefaultButtons(C.ProFlag);
        EXPECT_EQ(int(Rows.size()), C.Codes);
        for (const TksGridDefaultButton* Row : Rows)
            EXPECT_TRUE(Codes.contains(QString::fromLatin1(Row->Code))) << Row->Code;
        // The description lists the codes separated by `" , "`, so it holds one separator fewer
        // than there are codes, for example 12 separators for 13 codes.
        EXPECT_EQ(Button->Prop(QStringLiteral("Name")).Desc().Description.count(QStringLiteral("\" , \"")), C.Codes - 1);

        auto Format = ksNewProperty<TksGridFormat>(nullptr, 0, C.ProFlag);
        const TksBaseProperty& Style = Format->Prop(QStringLiteral("CellStyle")).Prop(QStringLiteral("CurrClass"));
        EXPECT_EQ(AddProp(Style, "ExternalStyle"), C.ExternalStyle);
        EXPECT_EQ(Style.Desc().OpenQuote, C.OpenQuote);
    }
}

} // namespace

namespace {

// Every item's root saved to the project form and read into a fresh root of its class
// writes the same script.
TEST_F(GridModelTest, RootsSurviveTheProjectForm)
{
    for (int ProFlag : {0, 1}) {
        SCOPED_TRACE(ProFlag);
        TGridTestTree Tree(ProFlag);
        Tree.BuildNew();
        TksBaseProperty& Grid = Tree.RootOf(gitGrid);
        // The data, width, table class, variable flag, empty title and percentage width all differ
        // from the defaults, so each must survive the round trip.
        Grid.Prop(QStringLiteral("Data")).SetValue(QStringLiteral("[[\"a,b\",\"<x>\"]]"));
        Grid.Prop(QStringLiteral("ColStyle")).Prop(QStringLiteral("Width")).SetValue(QStringLiteral("81"));
        Grid.Prop(QStringLiteral("TableStyle"))
            .Prop(QStringLiteral("TableClass"))
            .SetValue(ProFlag ? QStringLiteral("MyGrid") : QStringLiteral("borderwidth:\"1\""));
        Grid.Prop(QStringLiteral("UseRCID")).IsVariable = true;
        TksBaseProperty& Column = *Tree.Root(Tree.Children(Tree.Find(gitColumns)).front());
        Column.Prop(QStringLiteral("Title")).SetValue(QString());
        Column.Prop(QStringLiteral("Width")).SetValue(QStringLiteral("20%"));

        // One root of each kind is checked: the global variables, the grid, the first column, the
        // last toolbar button and the page-turn bar.
        for (int Index : {Tree.Find(gitGridVars), Tree.Find(gitGrid), Tree.Children(Tree.Find(gitColumns)).front(),
                          Tree.Children(Tree.Find(gitToolbar)).back(), Tree.Find(gitPageTurnbar)}) {
            const TksBaseProperty& Root = *Tree.Root(Index);
            SCOPED_TRACE(Root.ClassName().toStdString());
            pugi::xml_document Doc;
            pugi::xml_node Item = Doc.append_child("Item");
            // The sub-properties are saved under an Item node, and the copy reads them back from
            // that node's first child.
            Root.SaveSubPropertiesToXml(Item);
            TksPropItem Set;
            // The copy is a fresh root created from the same class, level and edition.
            TksBaseProperty* Copy = Set.CreateProperty(Root.Class(), Root.Level, ProFlag);
            Copy->LoadSubPropertiesFromXml(Item.first_child(), QString());
            TksJSVariableList Vars;
            const QString Expected = Root.WriteSubPropertiesScript(0, &Vars).ToString();
            // Clearing the list lets the copy number its variables from the start. Otherwise the
            // UseRCID variable would get a different name and the two scripts would differ.
            Vars.Clear();
            EXPECT_EQ(Copy->WriteSubPropertiesScript(0, &Vars), Expected);
        }
    }
}

} // namespace

namespace {

TEST_F(GridModelTest, PagePartsAndRuntimeFilesOfEachEdition)
{
    const QString Link = QStringLiteral("<link href=\"styles.css\" rel=\"stylesheet\" type=\"text/css\">\r\n");
    auto Lib = [](const char* File) {
        return QStringLiteral("<script language=\"javascript1.2\" src=\"%1\"></script>\r\n").arg(QLatin1String(File));
    };
    const QString Def = QStringLiteral("<script language=\"javascript\" src=\"ksgriddef.js\"></script>");
    const QString Var = QStringLiteral(
        "<script language=\"javascript\">\r\n  var g = new CKestrovaGrid(\"g\", 5, 6);\r\n</script>");
    const QString Create = QStringLiteral(
        "<script language=\"javascript\">\r\n  g.init(gridDef);\r\n  g.doAction();\r\n</script>");
    struct Case {
        int Part;
        int ProFlag;
        QString Text;
    };
    // Only the library file depends on the edition: kestrovagridstd.js for standard and
    // kestrovagridpro.js for PRO. Part numbers 3 and -1 yield an empty string.
    const Case Cases[] = {
        {spFileDefinition, 0, Link + Lib("kestrovasdk.js") + Lib("kestrovagridstd.js") + Lib("kestrovatype.js") + Def},
        {spFileDefinition, 1, Link + Lib("kestrovasdk.js") + Lib("kestrovagridpro.js") + Lib("kestrovatype.js") + Def},
        {spVarDefinition, 0, Var},
        {spVarDefinition, 1, Var},
        {spCreateDefinition, 1, Create},
        {3, 0, QString()},
        {-1, 1, QString()},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << "part " << C.Part << ", edition " << C.ProFlag);
        EXPECT_EQ(GridScriptPartSrc(C.Part, C.ProFlag), C.Text);
    }

    // The runtime files are those the installation holds for the edition, and the page
    // parts name the same library file.
    for (const auto& [ProFlag, Folder] : {std::pair{0, "Grid"}, std::pair{1, "GridPro"}}) {
        // Each edition has four runtime files, ending with index.html. Each must exist in the
        // installed System folder of that edition.
        const QStringList Files = GridSupportFiles(ProFlag);
        EXPECT_EQ(Files.size(), 4);
        EXPECT_EQ(Files.last(), QStringLiteral("index.html"));
        const QString Installed = QStringLiteral(KS_BIN_DIR "/System/%1/").arg(QLatin1String(Folder));
        for (const QString& File : Files)
            EXPECT_TRUE(QFile::exists(Installed + File)) << File.toStdString();
        // The second file is the edition's library, and the file-definition part must name it in
        // quotes.
        const QString Quoted = QLatin1Char('"') + Files.at(1) + QLatin1Char('"');
        EXPECT_TRUE(GridScriptPartSrc(spFileDefinition, ProFlag).contains(Quoted));
    }
}

} // namespace
