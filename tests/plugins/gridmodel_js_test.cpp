// The grid definition script run by the JavaScript engine: what the page's runtime
// receives is a valid script whose objects hold the designed values.
#include "gridmodel_tree.h"

#include "ksjsevaluate.h"

#include <functional>

namespace {

// Each case builds a fresh new tree of the given edition, applies its edit, and has the engine
// evaluate one expression against the generated script. The values are joined with '|', so a
// single string comparison checks several of them at once.
TEST_F(GridModelTest, GeneratedScriptsRunInTheEngine)
{
    using Change = std::function<void(TGridTestTree&)>;
    // Returns the root of the first child of the columns item. front() needs that item to have a
    // child, which a tree built by BuildNew has here.
    auto FirstColumn = [](TGridTestTree& Tree) {
        return Tree.Root(Tree.Children(Tree.Find(gitColumns)).front());
    };
    // ProFlag picks the edition: 0 for the standard grid, 1 for PRO. Edit may be null when the
    // case checks the new grid exactly as built.
    struct Case {
        const char* Name;
        int ProFlag;
        Change Edit;
        const char* Expression;
        const char* Expected;
    };
    const Case Cases[] = {
        {"new standard grid", 0, nullptr,
         "[gridDef.colDef.length, gridDef.toolBar.buttons.length, gridDef.toolBar.buttons[12].name, "
         "gridDef.tableStyle.overflow, gridDef.data === '', DATE_FORMAT, DEFAULT_COLDEF.title].join('|')",
         "1|13|setamount|auto|true|mm/dd/yyyy|Column"},
        {"new PRO grid", 1, nullptr,
         "[gridDef.colDef.length, gridDef.toolBar.buttons.length, gridDef.toolBar.buttons[6].name, "
         "gridDef.toolBar.buttons[12].img_on.src].join('|')",
         "1|22|copy|img/MultisortDesc.gif"},
        {"variables", 0,
         [&](TGridTestTree& Tree) {
             // Marking these properties as variables leaves the evaluated values unchanged: 30,
             // Column and #D4D0C8. The status-bar colour is also reachable as BGCOLOR1, which
             // shows the variables are defined in the script and carry the stored values.
             Tree.RootOf(gitGrid).Prop(QStringLiteral("AmountPerPage")).IsVariable = true;
             FirstColumn(Tree)->Prop(QStringLiteral("Title")).IsVariable = true;
             Tree.RootOf(gitStatusbar).Prop(QStringLiteral("Bgcolor")).IsVariable = true;
         },
         "[gridDef.amountPerPage, gridDef.colDef[0].title, gridDef.statusBar.bgcolor, BGCOLOR1].join('|')",
         "30|Column|#D4D0C8|#D4D0C8"},
        {"texts with quotes and line breaks", 0,
         [&](TGridTestTree& Tree) {
             // Quotes, CR LF and a closing script tag must come back character for character.
             // JSON.stringify exposes the exact characters of EMPTY_ROW, so any lost or doubled
             // escape fails the comparison.
             Tree.RootOf(gitGridVars).Prop(QStringLiteral("EmptyRow")).SetValue(QStringLiteral("a\"b\r\n</script>"));
             FirstColumn(Tree)->Prop(QStringLiteral("Title")).SetValue(QStringLiteral("say \"hi\""));
         },
         "[JSON.stringify(EMPTY_ROW), gridDef.colDef[0].title].join('|')", "\"a\\\"b\\r\\n</script>\"|say \"hi\""},
        {"standard inline style", 0,
         [](TGridTestTree& Tree) {
             // In the standard edition the table class is a list of style pairs and is read as an
             // object. The comma inside the quoted font family must stay part of the value rather
             // than split the pairs.
             Tree.RootOf(gitGrid)
                 .Prop(QStringLiteral("TableStyle"))
                 .Prop(QStringLiteral("TableClass"))
                 .SetValue(QStringLiteral("borderwidth:\"1\",fontfamily:\"Arial, sans-serif\""));
         },
         "gridDef.tableStyle.tableClass.fontfamily", "Arial, sans-serif"},
        {"quoted keys, no indent", 1,
         [](TGridTestTree&) {
             // QuotePropNames and ExpressionIndent are shared writer settings rather than tree
             // data. The Reset call before each case restores them, so the change reaches only
             // this case.
             QuotePropNames = true;
             ExpressionIndent = 0;
         },
         "[gridDef.colDef.length, gridDef.toolBar.buttons.length, gridDef.pageTurnBar.width].join('|')", "1|22|65"},
        {"data rows", 0,
         [](TGridTestTree& Tree) {
             // The bracket inside the string "a]" must not end the array. data[0][1] is "a]" and
             // the length is 2, so the concatenation gives "a]2".
             Tree.RootOf(gitGrid).Prop(QStringLiteral("Data")).SetValue(QStringLiteral("[[\"1\",\"a]\"],[\"2\"]]"));
         },
         "gridDef.data[0][1] + gridDef.data.length", "a]2"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Reset runs before the tree is built because an earlier case may have changed the shared
        // writer settings.
        Reset();
        TGridTestTree Tree(C.ProFlag);
        Tree.BuildNew();
        if (C.Edit)
            C.Edit(Tree);
        EXPECT_EQ(KsEvaluateScript(Tree.Script(), QString::fromLatin1(C.Expression)), QString::fromUtf8(C.Expected));
    }
}

// These trees are built item by item with Add and parent -1, so parts that BuildNew would supply
// are missing on purpose.
TEST_F(GridModelTest, ScriptsWithMissingOrEmptyItemsRun)
{
    // No columns at all, and a column list holding an item that writes nothing.
    TGridTestTree NoColumns(0);
    NoColumns.Add(gitGridVars, -1);
    NoColumns.Add(gitGrid, -1);
    NoColumns.Add(gitColumns, -1);
    NoColumns.Add(gitStatusbar, -1);
    // A columns item with no column children writes no colDef, so typeof gives "undefined". The
    // status bar still writes its height of 29.
    EXPECT_EQ(KsEvaluateScript(NoColumns.Script(), QStringLiteral("typeof gridDef.colDef + gridDef.statusBar.height")),
              QStringLiteral("undefined29"));

    TGridTestTree Mixed(1);
    Mixed.BuildNew();
    const int Columns = Mixed.Find(gitColumns);
    // The sub-item root added under the columns writes nothing. Adding it together with a real
    // column and button raises the counts from 1 to 2 columns and from 22 to 23 buttons. The new
    // button sits at index 22 with the name addrowto.
    Mixed.AddRoot(ksSlot<TksSubItemProperty>(), Columns);
    Mixed.Add(gitColumn, Columns);
    const int Toolbar = Mixed.Find(gitToolbar);
    Mixed.AddRoot(ksSlot<TksSubItemProperty>(), Toolbar);
    Mixed.Add(gitToolbarButton, Toolbar);
    EXPECT_EQ(KsEvaluateScript(Mixed.Script(), QStringLiteral("gridDef.colDef.length + ':' + gridDef.toolBar.buttons.length + "
                                                      "':' + gridDef.toolBar.buttons[22].name")),
              QStringLiteral("2:23:addrowto"));

    // Nothing but the grid.
    TGridTestTree GridOnly(0);
    // A tree holding only the grid item still runs, and amountPerPage keeps its value of 30.
    GridOnly.Add(gitGrid, -1);
    EXPECT_EQ(KsEvaluateScript(GridOnly.Script(), QStringLiteral("gridDef.amountPerPage")), QStringLiteral("30"));
}

} // namespace
