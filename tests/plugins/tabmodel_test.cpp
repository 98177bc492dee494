// The tab strip model as the designer writes it: the definition of a new tab set of
// each edition, what single edits write, what each edition shows, the empty cases
// that must keep the script valid, variables and quoted keys.
#include "tabdesigner_fixture.h"

#include "ksparams.h"
#include "ksscriptwriter.h"

#include <functional>
#include <vector>

namespace {

// Reads the row's descriptor extra settings into a TksParams and returns its SelectValues entry,
// the semicolon-separated choice list such as "top;bottom;right;left".
QString SelectValues(const TksBaseProperty& Prop)
{
    TksParams Params;
    Params.SetParams(Prop.Desc().AddProps);
    return Params.GetValueByName(QStringLiteral("SelectValues")).toString();
}

TEST_F(TabDesignerTest, ANewTabSetIsTheSetTheGroupAndOneTab)
{
    // Both editions run the same checks; only the set's caption and the expected script depend on
    // Pro.
    for (const bool Pro : {false, true}) {
        SCOPED_TRACE(Pro ? "PRO" : "standard");
        auto D = NewTabSet(Pro);
        ASSERT_EQ(KsTreeCount(D->ObjectTree.get()), 2);
        struct Expected {
            ComPtr<Iks_ObjectTreeItem> Node;
            const char *Code, *Caption;
            int Type, RootLevel;
        };
        // The node kinds carry types 0, 1 and 2, and only the tab's root property sits at level 1.
        for (const Expected& E : {Expected{SetNode(*D), "TabFormat", Pro ? "Tab PRO" : "Tab", 0, 0},
                                  Expected{GroupNode(*D), "TabGroup", "Tabs", 1, 0},
                                  Expected{TabNode(*D, 0), "TabItem", "Item", 2, 1}}) {
            SCOPED_TRACE(E.Code);
            EXPECT_EQ(KsItemCode(E.Node.get()), E.Code);
            BSTR Caption;
            OleCheck(E.Node->get_Caption(&Caption));
            EXPECT_EQ(Caption, QLatin1String(E.Caption));
            EXPECT_EQ(KsItemType(E.Node.get()), E.Type);
            EXPECT_EQ(D->NodeRoot(E.Node.get())->Level, E.RootLevel);
        }
        EXPECT_EQ(KsTreeCount(KsChildTree(GroupNode(*D).get()).get()), 1);
        // A new tab's hint starts as the text "Hint", not empty.
        EXPECT_EQ(At(*D, TabNode(*D, 0).get(), {"Hint"}).GetValue(), "Hint");
        EXPECT_EQ(D->GenerateMainScript(), NewScript(Pro));
        // A second New starts again from scratch.
        At(*D, TabNode(*D, 0).get(), {"Text"}).SetValue(QStringLiteral("Changed"));
        ASSERT_TRUE(D->New(false));
        EXPECT_EQ(KsTreeCount(KsChildTree(GroupNode(*D).get()).get()), 1);
        EXPECT_EQ(D->GenerateMainScript(), NewScript(Pro));
    }
}

// Each case applies one edit to a fresh set and searches the script for a fragment that must
// appear and one that must not; the fragments carry the CR LF ends, indents and ", " separators,
// so they pin the exact layout as well as the value.
TEST_F(TabDesignerTest, SingleEditsWriteWhatDiffersFromTheDefault)
{
    // Sets the property at Path below the tab set (Tab false) or the first tab.
    auto Put = [](bool Tab, std::initializer_list<const char*> Path, const char* Value) -> Change {
        // The names are copied into a vector because the closure runs after this call returns,
        // when the initializer_list's array is gone.
        const std::vector<const char*> Slots(Path);
        return [=](TfrmTabDesigner& D) {
            // Prop is applied once per name, so {"Border", "Color"} reaches the colour inside the
            // set's Border row.
            TksBaseProperty* P = D.NodeRoot((Tab ? TabNode(D, 0) : SetNode(D)).get());
            for (const char* Slot : Slots)
                P = &P->Prop(QString::fromLatin1(Slot));
            P->SetValue(QString::fromLatin1(Value));
        };
    };
    // Empties each named row directly under the root; nested rows such as Border's need Put.
    auto ClearAll = [](bool Tab, std::initializer_list<const char*> Slots) -> Change {
        const std::vector<const char*> Names(Slots);
        return [=](TfrmTabDesigner& D) {
            TksBaseProperty* Root = D.NodeRoot((Tab ? TabNode(D, 0) : SetNode(D)).get());
            for (const char* Name : Names)
                Root->Prop(QString::fromLatin1(Name)).SetValue(QString());
        };
    };
    struct Case {
        const char* Name;
        bool Pro;
        Change Edit;
        const char* Present; // nullptr: nothing to look for
        const char* Absent;  // nullptr: nothing to rule out
    };
    // Defaults are compared per row: offset 10 is left out while x 10 is written, and a tab width
    // of 150 is left out.
    const Case Cases[] = {
        {"offset 10 is its default", false, Put(false, {"Offset"}, "10"), nullptr, "offset"},
        {"offset 12 is written", false, Put(false, {"Offset"}, "12"), "    offset:12, \r\n", nullptr},
        {"x 10 is still written", false, Put(false, {"X"}, "10"), "{\r\n    x:10, \r\n    y:10, ", nullptr},
        {"an emptied x is no line", false, Put(false, {"X"}, ""), "{\r\n    y:10, ", "x:"},
        {"a width in percent is a text", false, Put(false, {"Width"}, "50%"), "    width:\"50%\", ", nullptr},
        {"borderonlyhint false is written", false, Put(false, {"BorderOnlyHint"}, "false"),
         "    borderonlyhint:false,\r\n    tabs: [ ", nullptr},
        {"an emptied border colour leaves the width", true, Put(false, {"Border", "Color"}, ""),
         "    border:{\r\n        width:1\r\n    }", nullptr},
        {"the url parameter", false, Put(false, {"UrlParam"}, "tab"), "    urlparam:\"tab\"", nullptr},
        {"a tab's action", false, Put(true, {"Action", "JSOver"}, "over(1)"),
         "        action:{\r\n            jsover:\"over(1)\"\r\n        }", nullptr},
        {"a tab width of 150 is its default", false, Put(true, {"Width"}, "150"), nullptr, "150"},
        {"a standard tab writes no align", false, Put(true, {"Align"}, "left"), nullptr, "        align"},
        {"a standard tab writes no class", false, Put(true, {"CssHint"}, "h"), nullptr, "csshint"},
        {"a standard tab writes no border", false, Put(true, {"Border", "Width"}, "3"), nullptr, "        border"},
        {"a PRO tab writes its class", true, Put(true, {"Css"}, "t"), "        css:\"t\", ", nullptr},
        {"a PRO tab's align left", true, Put(true, {"Align"}, "left"), "        align:\"left\"\r\n    }", nullptr},
        {"an emptied PRO tab still writes its align and border", true, ClearAll(true, {"Text", "Hint"}),
         "    {\r\n        border:{\r\n            width:1, \r\n            color:\"Black\"\r\n        }, \r\n"
         "        align:\"center\"\r\n    }",
         "text"},
        {"an emptied standard tab stays in the list as {}", false, ClearAll(true, {"Text", "Hint"}),
         "    tabs: [     {}\r\n    ]\r\n};", nullptr},
        {"a set that writes nothing leaves the list alone, without a comma", false,
         [=](TfrmTabDesigner& D) {
             // Every row the new set writes before its tabs is emptied, the two Border rows
             // through Put, so "tabs" follows the opening brace with no comma before it.
             ClearAll(false, {"X", "Y", "Width", "Height", "Layout", "Align"})(D);
             Put(false, {"Border", "Width"}, "")(D);
             Put(false, {"Border", "Color"}, "")(D);
         },
         "// Tab definition\r\nvar tabDef = {\r\n    tabs: [ \r\n", nullptr},
    };
    // Each case starts from Reset and its own new set, so earlier edits cannot leak into it.
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Reset();
        auto D = NewTabSet(C.Pro);
        C.Edit(*D);
        const QString Script = D->GenerateMainScript();
        // Present and Absent are checked independently; a case may set either or both.
        if (C.Present) {
            EXPECT_TRUE(Script.contains(QString::fromLatin1(C.Present))) << Script.toStdString();
        }
        if (C.Absent) {
            EXPECT_FALSE(Script.contains(QString::fromLatin1(C.Absent))) << Script.toStdString();
        }
    }
}

TEST_F(TabDesignerTest, EachEditionShowsItsOwnRowsAndLayouts)
{
    // Both editions are built up front and picked by index, 0 standard and 1 PRO.
    std::unique_ptr<TfrmTabDesigner> Sets[2] = {NewTabSet(false), NewTabSet(true)};
    for (const bool Pro : {false, true}) {
        SCOPED_TRACE(Pro ? "PRO" : "standard");
        TfrmTabDesigner& D = *Sets[Pro ? 1 : 0];
        ComPtr<Iks_ObjectTreeItem> Tab = TabNode(D, 0);
        // These tab rows and Border's two sub-rows are visible exactly when the set is PRO.
        for (const char* Own : {"Css", "CssOver", "CssCurr", "CssHint", "Border", "Align"})
            EXPECT_EQ(At(D, Tab.get(), {Own}).Desc().IsVisible, Pro) << Own;
        for (const char* Own : {"Width", "Color"})
            EXPECT_EQ(At(D, Tab.get(), {"Border", Own}).Desc().IsVisible, Pro) << "Border." << Own;
        // These rows stay visible in both editions.
        for (const char* Shared : {"Text", "Hint", "Width", "Height", "Action"})
            EXPECT_TRUE(At(D, Tab.get(), {Shared}).Desc().IsVisible) << Shared;
        // The standard edition offers only "top" as layout; Align offers the same three choices in
        // both.
        EXPECT_EQ(SelectValues(At(D, SetNode(D).get(), {"Layout"})), Pro ? "top;bottom;right;left" : "top");
        EXPECT_EQ(SelectValues(At(D, SetNode(D).get(), {"Align"})), "left;center;right");
        // The group's own property is hidden and has no sub-rows to show.
        EXPECT_FALSE(D.NodeRoot(GroupNode(D).get())->Desc().IsVisible);
        EXPECT_FALSE(D.NodeRoot(GroupNode(D).get())->HasSubProperties());
    }
}

// With quoted keys, rows marked as variables move into a "Variable definition" block ahead of the
// tab definition, named by the upper-case key plus 1, and the set's variable comes before the
// tab's.
TEST_F(TabDesignerTest, VariablesAndQuotedKeysKeepTheirPlaces)
{
    QuotePropNames = true;
    auto D = NewTabSet(false);
    At(*D, TabNode(*D, 0).get(), {"Text"}).IsVariable = true;
    At(*D, SetNode(*D).get(), {"Width"}).IsVariable = true;
    const QString Script = D->GenerateMainScript();
    // The variable keeps the value the row held, 450 and "Item", and the definition starts with
    // the quoted x row.
    EXPECT_TRUE(Script.startsWith(QStringLiteral("// Variable definition\r\nvar WIDTH1 = 450;\r\nvar TEXT1 = \"Item\";"
                                                 "\r\n// Tab definition\r\nvar tabDef = {\r\n    \"x\":10, ")))
        << Script.toStdString();
    // The row's value is replaced by the variable's name, written without quotes.
    EXPECT_TRUE(Script.contains(QStringLiteral("    \"width\":WIDTH1, "))) << Script.toStdString();
    EXPECT_TRUE(Script.contains(QStringLiteral("    \"tabs\": [ \r\n    {\r\n        \"text\":TEXT1, ")))
        << Script.toStdString();
    // Each script starts afresh.
    EXPECT_EQ(D->GenerateMainScript(), Script);
}

} // namespace
