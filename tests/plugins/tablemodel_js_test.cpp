// The table definition script run by the JavaScript engine: a new table of each
// edition and the value cases give a valid script holding the designed values.
#include "tablemodel_tree.h"

#include "ksjsevaluate.h"
#include "ksgriddataliteral.h"

#include <functional>

namespace {

// Each case builds a new table of its edition, applies its edit, then runs the whole generated
// script in the engine and evaluates Expression there. Joining several reads with '|' lets one
// string check many values at once.
TEST_F(TableModelTest, GeneratedScriptsRunInTheEngine)
{
    struct Case {
        const char* Name;
        int ProFlag;
        // Null when the case checks the untouched new table.
        std::function<void(TTableTestTree&)> Edit;
        const char* Expression;
        const char* Expected;
    };
    // Builds an edit that sets one property of the first column, found by slot name, with Value
    // read as UTF-8.
    const auto Column = [](const char* Slot, const char* Value) {
        return [=](TTableTestTree& Tree) {
            Tree.FirstColumn().Prop(QString::fromLatin1(Slot)).SetValue(QString::fromUtf8(Value));
        };
    };
    const Case Cases[] = {
        {"new standard table", 0, nullptr,
         "[Object.keys(tableDef).join(), tableDef.data === '', tableDef.colDef[0].width, DEFAULT_COLDEF.title, "
         "'titleClass' in tableDef.colDef[0]].join('|')",
         "datatype,data,amountPerPage,colDef|true|0|Column|false"},
        {"new PRO table", 1, nullptr,
         "[Object.keys(tableDef).join(), tableDef.useMultiSort, tableDef.colDef[0].titleClass === ''].join('|')",
         "datatype,data,amountPerPage,useMultiSort,colDef|false|true"},
        {"values of a column", 1,
         [&](TTableTestTree& Tree) {
             Column("Value", "'Yes', 'No'")(Tree);
             Column("Width", "20%")(Tree);
             Column("UseSort", "false")(Tree);
         },
         "[JSON.stringify(tableDef.colDef[0].value), tableDef.colDef[0].width, tableDef.colDef[0].useSort].join('|')",
         "[\"Yes\",\"No\"]|20%|false"},
        {"column values and data that hold code", 0,
         [&](TTableTestTree& Tree) {
             // Each of these texts holds an assignment to a global. The expected result shows the
             // value kept as one string, the compare function kept as its own text, the data left
             // out, and pwned still undefined afterwards, so none of them ran.
             Column("Value", "'a', (globalThis.pwned=1)")(Tree);
             Column("CompareFunction", "(globalThis.pwned=1)")(Tree);
             // The data is in stored form, with "|" between items, and its second row is an
             // expression rather than an array of values.
             Tree.RootOf(titTable).Prop(QStringLiteral("Data")).SetValue(QStringLiteral("[[\"a\"]|(globalThis.pwned=1)]"));
         },
         "[JSON.stringify(tableDef.colDef[0].value), tableDef.colDef[0].compareFunction, 'data' in tableDef, "
         "typeof pwned].join('|')",
         "[\"'a', (globalThis.pwned=1)\"]|(globalThis.pwned=1)|false|undefined"},
        {"data with separators inside its values", 0,
         [](TTableTestTree& Tree) {
             // Inside quotes, "|" and "," belong to the value, and an escaped quote or backslash
             // keeps the string open, so all three rows come back with their texts whole.
             Tree.RootOf(titTable).Prop(QStringLiteral("Data")).SetValue(
                 QStringLiteral(R"([["a"|"x|y"]|["b,c"|"d"]|["q\"]\\"|""]])"));
         },
         "JSON.stringify(tableDef.data)", R"([["a","x|y"],["b,c","d"],["q\"]\\",""]])"},
        {"PRO controls and icons", 1,
         [](TTableTestTree& Tree) {
             TksBaseProperty& Table = Tree.RootOf(titTable);
             Table.Prop(QStringLiteral("ResetSortControl")).Prop(QStringLiteral("Text")).SetValue(QStringLiteral("Reset"));
             TksBaseProperty& Icon = Table.Prop(QStringLiteral("ImgSortAsc"));
             // A plain file name is written under img/, so "up.gif" reads back as "img/up.gif".
             Icon.Prop(QStringLiteral("Src")).SetValue(QStringLiteral("up.gif"));
             Icon.Prop(QStringLiteral("Width")).SetValue(QStringLiteral("9"));
         },
         "[tableDef.resetSortControl.text, tableDef.imgSortAsc.src, tableDef.imgSortAsc.width].join('|')",
         "Reset|img/up.gif|9"},
        {"quoted keys, no indent", 1,
         [](TTableTestTree&) {
             // Changes the writer settings rather than the tree; the script still evaluates 1
             // column plus 30 rows per page to 31.
             QuotePropNames = true;
             ExpressionIndent = 0;
         },
         "tableDef.colDef.length + tableDef.amountPerPage", "31"},
        {"variables", 0,
         [](TTableTestTree& Tree) {
             // A property marked as a variable still reads back its value: 30 rows per page also
             // appears as the global AMOUNTPERPAGE1.
             Tree.RootOf(titTable).Prop(QStringLiteral("AmountPerPage")).IsVariable = true;
             Tree.FirstColumn().Prop(QStringLiteral("Title")).IsVariable = true;
         },
         "[tableDef.amountPerPage, tableDef.colDef[0].title, AMOUNTPERPAGE1].join('|')", "30|Column|30"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Called before each case, ahead of building that case's tree.
        Reset();
        TTableTestTree Tree(C.ProFlag);
        Tree.BuildNew();
        if (C.Edit)
            C.Edit(Tree);
        // KsEvaluateScript runs the script and returns the expression's result as text, which must
        // match exactly.
        EXPECT_EQ(KsEvaluateScript(Tree.Script(), QString::fromLatin1(C.Expression)), QString::fromUtf8(C.Expected));
    }
}

// What the data editor writes goes through the project file and the script to the
// page's engine with every value as typed.
TEST_F(TableModelTest, EditedValuesReachTheEngineAsTyped)
{
    // The cells hold the stored separators, brackets, quotes, a backslash, an empty text, a
    // closing script tag, a line break, a character outside the basic plane and a lone apostrophe.
    const TksGridDataRows Rows = {
        {"A|B", "C,D", "]", "say \"hi\"", "back\\slash", ""},
        {"[|,]", "</script>", "two\r\nlines", QString::fromUcs4(U"\u00e9\U0001F600"), "'", "x"},
    };
    TTableTestTree Tree(0);
    Tree.BuildNew();
    TksBaseProperty& Table = Tree.RootOf(titTable);
    // BuildGridData writes the rows in the table's stored form with the table's own separators.
    Table.Prop(QStringLiteral("Data")).SetValue(BuildGridData(Rows, KsTableDataSeparators));

    pugi::xml_document Doc;
    pugi::xml_node Item = Doc.append_child("Table");
    // Saving, then loading into a second tree, sends the data through the project file before the
    // script is written.
    Table.SaveSubPropertiesToXml(Item);
    TTableTestTree Reopened(0);
    Reopened.BuildNew();
    Reopened.RootOf(titTable).LoadSubPropertiesFromXml(Item.first_child(), QString());

    // Cells are joined with \x01 and rows with \x02, the same join the engine does. No cell holds
    // either character, so equal strings mean equal cells.
    QStringList Expected;
    for (const QStringList& Row : Rows)
        Expected << Row.join(QChar(1));
    EXPECT_EQ(KsEvaluateScript(Reopened.Script(),
                       QStringLiteral("tableDef.data.map(r => r.join('\\x01')).join('\\x02')")),
              Expected.join(QChar(2)));
}

TEST_F(TableModelTest, ScriptsWithMissingItemsRun)
{
    // No table item: the definition goes straight to the columns; no columns at all.
    TTableTestTree NoTable(0);
    // Add returns the new item's index. The column goes under a column list with no parent, and
    // there is no table item or global variables item.
    NoTable.Add(titColumn, NoTable.Add(titColumns, -1));
    EXPECT_TRUE(NoTable.Script().contains(QStringLiteral("var tableDef = {\r\n    colDef:[\r\n")));
    EXPECT_EQ(KsEvaluateScript(NoTable.Script(), QStringLiteral("tableDef.colDef.length")), QStringLiteral("1"));

    TTableTestTree NoColumns(1);
    NoColumns.Add(titTable, -1);
    NoColumns.Add(titColumns, -1);
    // The empty column list writes no colDef, while the table still writes 30 rows per page,
    // giving "undefined" followed by "30".
    EXPECT_EQ(KsEvaluateScript(NoColumns.Script(), QStringLiteral("typeof tableDef.colDef + tableDef.amountPerPage")),
              QStringLiteral("undefined30"));
}

} // namespace
