// The side-bar model as the designer writes it: the definition of a new bar of each
// edition, what each edition and level shows and writes, a bar of groups with their
// items, and variables.
#include "xpbardesigner_fixture.h"

#include "ksparams.h"

namespace {

// Loads the descriptor's AddProps text into a TksParams and answers its SelectValues entry as a
// string, such as "separator;bool" for the type row checked below.
QString SelectValues(const TksBaseProperty& Prop)
{
    TksParams Params;
    Params.SetParams(Prop.Desc().AddProps);
    return Params.GetValueByName(QStringLiteral("SelectValues")).toString();
}

// Builds the exact script a freshly prepared bar writes. The two editions differ only in the
// position block, where PRO adds absolute:true; that entry carries its own CRLF so the pair reads
// as two lines, like the other entries.
QString NewBar(bool Pro)
{
    return ScriptLines({
        "// XPBar definition",
        "var BarDef = {",
        "    imgblank:\"img/1x1.gif\", ",
        "    style:{",
        "        size:[100,26]",
        "    }, ",
        "    position:{",
        Pro ? "        pos:[0,0], \r\n        absolute:true" : "        pos:[0,0]",
        "    },",
        "    items: [ ",
        "    {",
        "        text:\"Group\"",
        "    }",
        "    ]",
        "};",
    });
}

// For both editions the tree holds a single top node, the bar, with code BGroup, type 0 and level
// 0. It has one child group with code BItem, type 1 and level 1, and the script matches NewBar
// exactly.
TEST_F(XPBarDesignerTest, ANewBarIsOneBarWithOneGroup)
{
    for (const bool Pro : {false, true}) {
        SCOPED_TRACE(Pro ? "PRO" : "standard");
        auto D = NewProject(Pro);
        ComPtr<Iks_ObjectTreeItem> Bar = ListNode(*D);
        // ASSERT rather than EXPECT, so the case stops before Child is asked for a node that isn't
        // there.
        ASSERT_EQ(KsTreeCount(D->ObjectTree.get()), 1);
        EXPECT_EQ(KsItemCode(Bar.get()), "BGroup");
        EXPECT_EQ(KsItemType(Bar.get()), 0);
        ASSERT_EQ(KsTreeCount(KsChildTree(Bar.get()).get()), 1);
        ComPtr<Iks_ObjectTreeItem> Group = Child(Bar.get(), 0);
        EXPECT_EQ(KsItemCode(Group.get()), "BItem");
        EXPECT_EQ(KsItemType(Group.get()), 1);
        // NodeRoot gives the level that tells the bar (0), a group (1) and an item (2, checked in
        // GroupsWriteTheirItemsInTheirLists) apart.
        EXPECT_EQ(D->NodeRoot(Bar.get())->Level, 0);
        EXPECT_EQ(D->NodeRoot(Group.get())->Level, 1);
        EXPECT_EQ(D->GenerateMainScript(), NewBar(Pro));
    }
}

// Each case below reads as name, PRO or not, the edit to apply, text the script must contain
// (nullptr for none) and text it must not contain (nullptr for none).
TEST_F(XPBarDesignerTest, EditionsAndLevelsWriteTheirOwnSettings)
{
    // Sets the property at Path below the bar (Depth 0), the group (1) or an item of
    // the group (2, added when the group has none).
    auto Set = [](int Depth, std::initializer_list<const char*> Path, const char* Value) {
        // SetAt pairs a node finder with the property path and the value to set, so every case
        // resolves its node in a designer of its own edition.
        return SetAt(
            [Depth](TfrmXPBarDesigner& D) {
                ComPtr<Iks_ObjectTreeItem> Node = ListNode(D);
                // Depth 1 takes the bar's first group. Depth 2 takes that group's first item,
                // adding one named "Item" when the new bar's group has none yet.
                if (Depth > 0)
                    Node = Child(Node.get(), 0);
                if (Depth > 1)
                    Node = KsTreeCount(KsChildTree(Node.get()).get()) > 0 ? Child(Node.get(), 0)
                                                                          : Add(D, Node.get(), QStringLiteral("Item"));
                return Node;
            },
            Path, Value);
    };
    // Worked pair: clearing only Y still writes pos:[40,0]-style arrays with the cleared element
    // as 0, giving pos:[0,0]. Clearing both X and Y drops the position block entirely. Texts are
    // escaped as string literals: a"b\c</script> becomes a\"b\\c<\/script>.
    ExpectScripts(NewProject, {
        {"a moved bar", false, Set(0, {"Position", "Pos", "X"}, "40"), "        pos:[40,0]", nullptr},
        {"a cleared position writes an element as 0", false, Set(0, {"Position", "Pos", "Y"}, ""),
         "        pos:[0,0]", nullptr},
        {"both cleared: no position", false,
         Both(Set(0, {"Position", "Pos", "X"}, ""), Set(0, {"Position", "Pos", "Y"}, "")), nullptr, "position"},
        {"a group's list writes no position", true, Set(1, {"Menu", "Style", "Radio"}, "true"),
         "        menu:{\r\n            style:{\r\n", "            position"},
        {"a group's list writes a position read from a file", true, Set(1, {"Menu", "Position", "Pos", "X"}, "7"),
         "            position:{\r\n                pos:[7,0]\r\n            }", nullptr},
        {"a group's list never writes the bar's own settings", true,
         Both(Both(Set(1, {"Menu", "ImgBlank"}, "x.gif"), Set(1, {"Menu", "Position", "Absolute_"}, "false")),
              Set(1, {"Menu", "Style", "FixWidth"}, "90")),
         nullptr, "menu"},
        {"standard: direction, opacity, alignment and absolute are never written", false,
         Both(Both(Set(0, {"Style", "Direction"}, "h"), Set(0, {"Style", "Opacity"}, "50")),
              Both(Set(0, {"Position", "Align"}, "center"), Set(0, {"Position", "Absolute_"}, "false"))),
         "    style:{\r\n        size:[100,26]\r\n    }, \r\n    position:{\r\n        pos:[0,0]\r\n    },", nullptr},
        {"PRO direction, opacity and alignment", true,
         Both(Both(Set(0, {"Style", "Direction"}, "h"), Set(0, {"Style", "Opacity"}, "50")),
              Set(0, {"Position", "Align"}, "right")),
         "        direction:\"h\", \r\n        opacity:50", "absolute:true\r\n"},
        {"PRO: relative position", true, Set(0, {"Position", "Absolute_"}, "false"), "        absolute:false",
         nullptr},
        {"alignment blank writes nothing", true, Set(0, {"Position", "Align"}, " "), nullptr, "align"},
        {"scroller numbers are written only when changed", false,
         Both(Set(0, {"Scroller", "Len"}, "0"), Set(0, {"Scroller", "Step"}, "5")),
         "    scroller:{\r\n        step:5\r\n    }", "len"},
        {"the radio mode", false, Set(0, {"Style", "Radio"}, "true"), "        radio:true", nullptr},
        {"compact icons and offsets", false,
         Both(Set(0, {"Style", "ImgDir", "Src"}, "a.gif"), Set(0, {"Style", "ItemOffset", "Y"}, "2")),
         "        imgdir:{src:\"img/a.gif\"}", nullptr},
        {"the hovered style keeps no z-index", true, Set(0, {"ItemOver", "Z"}, "5"), nullptr, "itemover"},
        {"a PRO shadow on one line", true, Set(0, {"Style", "Shadow", "Width"}, "2"), "        shadow:{width:2}",
         nullptr},
        {"a border block", false, Set(0, {"Style", "Border", "Color"}, "red"),
         "        border:{\r\n            color:\"red\"\r\n        }", nullptr},
        {"the default action", false, Set(0, {"Defaction", "Target"}, "_blank"),
         "    defaction:{\r\n        target:\"_blank\"\r\n    }", nullptr},
        {"an item's action", false, Set(2, {"Action", "Out_"}, "f()"),
         "                action:{\r\n                    out:\"f()\"\r\n                }", nullptr},
        {"the item's type key", false, Set(2, {"Type_"}, "separator"), "                type:\"separator\"", nullptr},
        {"an emptied group text is no key, the group stays", false, Set(1, {"Text"}, ""),
         "    items: [     {}\r\n    ]", "text"},
        {"a text is a string literal", false, Set(1, {"Text"}, "a\"b\\c</script>"),
         "        text:\"a\\\"b\\\\c<\\/script>\"", nullptr},
        {"a hidden item style still writes a value read from a file", false, Set(1, {"StyleOn", "Color"}, "red"),
         "        styleon:{\r\n            color:\"red\"\r\n        }", nullptr},
    });
}

// One row check: the edition, the node depth, the property path below that node, and whether its
// descriptor marks the row visible.
TEST_F(XPBarDesignerTest, EditionsAndLevelsShowTheirOwnRows)
{
    struct Case {
        bool Pro;
        int Depth; // 0 the bar, 1 the group, 2 an item of the group
        std::initializer_list<const char*> Path;
        bool Visible;
    };
    const Case Cases[] = {
        {true, 0, {"ImgBlank"}, true},
        {true, 1, {"Menu", "ImgBlank"}, false},
        {true, 1, {"Menu"}, true},
        {true, 2, {"Menu"}, false},
        {true, 1, {"Menu", "Items"}, false},
        {false, 1, {"Style"}, false},
        {false, 1, {"StyleOn"}, false},
        {true, 1, {"StyleOver"}, true},
        {false, 1, {"Menu", "Style"}, false},
        {true, 1, {"Menu", "ItemOn"}, true},
        {false, 0, {"Style", "Direction"}, false},
        {true, 0, {"Style", "Direction"}, true},
        {false, 0, {"Style", "Shadow"}, false},
        {true, 0, {"Style", "Shadow"}, true},
        {true, 0, {"Style", "FixWidth"}, true},
        {true, 1, {"Menu", "Style", "FixHeight"}, false},
        {false, 0, {"Position", "Absolute_"}, false},
        {true, 0, {"Position", "Absolute_"}, true},
        {true, 1, {"Menu", "Position", "Absolute_"}, false},
        {true, 1, {"Menu", "Position", "Pos"}, false},
        {true, 1, {"Menu", "Position", "Align"}, false},
        {true, 1, {"Menu", "Position", "MenuOffset"}, true},
        {true, 1, {"Style", "Radio"}, false},
        {true, 1, {"Style", "Z"}, true},
        {true, 0, {"ItemOver", "Z"}, false},
        {true, 0, {"ItemOver", "BgImg"}, true},
        {true, 0, {"ItemOn", "ImgItem"}, true},
        {true, 0, {"ItemOn", "ImgDir"}, true},
        {true, 0, {"ItemOn", "ImgEndOn"}, true},
        {true, 0, {"ItemOn", "ImgItemEnd"}, false},
        {true, 0, {"ItemOn", "ImgEndOff"}, false},
        {true, 0, {"ItemOn", "ImgDirOpen"}, false},
        {true, 0, {"ItemOn", "Size"}, false},
        {true, 0, {"Scroller", "Style", "Size"}, true},
        {true, 0, {"Scroller", "Style", "Radio"}, false},
        {true, 0, {"Scroller", "Style", "ImgEndOn"}, false},
        {true, 0, {"Scroller", "Style", "ImgItem"}, true},
        {true, 0, {"Scroller", "StyleOver", "ImgDir"}, false},
        {true, 0, {"Scroller", "StyleOver", "Color"}, true},
        {true, 0, {"Scroller", "Time"}, true},
    };
    // Both designers are built once and shared by every case, so the cases only read state. Each
    // gets an item in its group so that Depth 2 finds a node.
    std::unique_ptr<TfrmXPBarDesigner> Bars[2] = {NewProject(false), NewProject(true)};
    for (auto& D : Bars)
        Add(*D, Child(ListNode(*D).get(), 0).get(), QStringLiteral("Item"));
    for (const Case& C : Cases) {
        TfrmXPBarDesigner& D = *Bars[C.Pro ? 1 : 0];
        ComPtr<Iks_ObjectTreeItem> Node = ListNode(D);
        // Walks down the first child Depth times: bar, then its first group, then that group's
        // first item.
        for (int N = 0; N < C.Depth; ++N)
            Node = Child(Node.get(), 0);
        // Joins the path as ".Menu.ImgBlank" and so on, so a failing case names the row it
        // checked.
        QString Name;
        for (const char* Slot : C.Path)
            Name += QLatin1Char('.') + QString::fromLatin1(Slot);
        EXPECT_EQ(At(D, Node.get(), C.Path).Desc().IsVisible, C.Visible) << (C.Pro ? "PRO " : "standard ") << C.Depth
                                                                  << Name.toStdString();
    }
    // The captions and choices of the item's type, the alignment's and the arrangement's.
    TfrmXPBarDesigner& D = *Bars[0];
    // The node one level below the bar is the group; its Type_ row shows the caption "Type" and
    // offers two choices.
    const TksBaseProperty& Type = At(D, Child(ListNode(D).get(), 0).get(), {"Type_"});
    EXPECT_EQ(Type.GetCaption(), "Type");
    EXPECT_EQ(SelectValues(Type), "separator;bool");
    EXPECT_EQ(At(D, ListNode(D).get(), {"Position", "Absolute_"}).GetCaption(), "Absolute");
    EXPECT_EQ(SelectValues(At(D, ListNode(D).get(), {"Position", "Align"})), "left;right;center");
    EXPECT_EQ(SelectValues(At(D, ListNode(D).get(), {"Style", "Direction"})), "h;v");
    // A new bar's scroller numbers read "0", so the scroller block stays unwritten until one is
    // changed (see the Len/Step case above).
    for (const char* Number : {"Offset", "Len", "Step", "Time"})
        EXPECT_EQ(At(D, ListNode(D).get(), {"Scroller", Number}).GetValue(), "0") << Number;
}

// A group that has items writes them as menu:{items:[...]} nested one indent deeper, while a group
// without items, like "Help", writes only its text. Commas separate siblings, and the last of each
// list has none.
TEST_F(XPBarDesignerTest, GroupsWriteTheirItemsInTheirLists)
{
    auto D = NewProject(false);
    ComPtr<Iks_ObjectTreeItem> Bar = ListNode(*D);
    ComPtr<Iks_ObjectTreeItem> Files = Child(Bar.get(), 0);
    At(*D, Files.get(), {"Text"}).SetValue(QStringLiteral("Files"));
    Add(*D, Files.get(), QStringLiteral("Open"));
    Add(*D, Files.get(), QStringLiteral("Save"));
    Add(*D, Bar.get(), QStringLiteral("Help"));
    // The second item of "Files" sits at level 2, one below its group.
    EXPECT_EQ(D->NodeRoot(Child(Files.get(), 1).get())->Level, 2);
    const QString Script = D->GenerateMainScript();
    // Only the tail is compared, since the head of the script holds the bar's own style and
    // position settings.
    EXPECT_TRUE(Script.endsWith(ScriptLines({
        "    items: [ ",
        "    {",
        "        text:\"Files\", ",
        "        menu:{",
        "            items:[",
        "            {",
        "                text:\"Open\"",
        "            },",
        "            {",
        "                text:\"Save\"",
        "            }",
        "            ]",
        "        }",
        "    },",
        "    {",
        "        text:\"Help\"",
        "    }",
        "    ]",
        "};",
    }))) << Script.toStdString();
}

// Properties marked IsVariable are hoisted into "var NAME1 = value;" lines under "// Variable
// definition" ahead of the definition, here in the order size, pos, text. The definition then
// refers to the name, as in text:TEXT1.
TEST_F(XPBarDesignerTest, VariablesAreDefinedAheadOfTheDefinition)
{
    auto D = NewProject(true);
    ComPtr<Iks_ObjectTreeItem> Bar = ListNode(*D);
    At(*D, Bar.get(), {"Style", "Size"}).IsVariable = true;
    At(*D, Bar.get(), {"Position", "Pos"}).IsVariable = true;
    At(*D, Child(Bar.get(), 0).get(), {"Text"}).IsVariable = true;
    // Setting the group's menu radio makes the group write a menu block, so text:TEXT1 is followed
    // by the ", menu:{" checked below.
    At(*D, Child(Bar.get(), 0).get(), {"Menu", "Style", "Radio"}).SetValue(QStringLiteral("true"));
    const QString Script = D->GenerateMainScript();
    EXPECT_TRUE(Script.startsWith(ScriptLines({"// Variable definition", "var SIZE1 = [100,26];", "var POS1 = [0,0];",
                                         "var TEXT1 = \"Group\";", "// XPBar definition", "var BarDef = {"})))
        << Script.toStdString();
    EXPECT_TRUE(Script.contains(QStringLiteral("        text:TEXT1, \r\n        menu:{"))) << Script.toStdString();
    // A second call yields the same script, so variable names and numbering start over on each
    // generation instead of counting on from the last.
    EXPECT_EQ(D->GenerateMainScript(), Script) << "each script starts afresh";
}

// Clearing every size and position element, setting ImgBlank to "1x1.gif" and deleting the only
// group leaves nothing to write. The script is then the bare definition, with no comment header
// and no line breaks.
TEST_F(XPBarDesignerTest, ABarWithNothingToWriteIsAnEmptyDefinition)
{
    auto D = NewProject(false);
    ComPtr<Iks_ObjectTreeItem> Bar = ListNode(*D);
    for (std::initializer_list<const char*> Path :
         {std::initializer_list<const char*>{"Style", "Size", "Width"}, {"Style", "Size", "Height"},
          {"Position", "Pos", "X"}, {"Position", "Pos", "Y"}})
        At(*D, Bar.get(), Path).SetValue(QString());
    At(*D, Bar.get(), {"ImgBlank"}).SetValue(QStringLiteral("1x1.gif"));
    // ASSERT so the empty-definition check runs only once the group is really gone and the bar has
    // no items.
    ASSERT_TRUE(D->DeleteOTItem(Child(Bar.get(), 0).get(), QString(), false));
    // Compared whole: "var BarDef = {};" means imgblank, style, position and items all produce no
    // output at all.
    EXPECT_EQ(D->GenerateMainScript(), "var BarDef = {};");
}

} // namespace
