// The menu model as the designer writes it: the definition of a new menu of each
// edition, what each edition and level shows and writes, variables, and the
// indentation of nested submenus.
#include "menudesigner_fixture.h"

#include "ksparams.h"
#include "ksscriptwriter.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace {

// Joins the lines with KsScriptLineBreak, the separator the generated scripts use, so an expected
// script can be written one string per line; nothing follows the last line.
QString Lines(std::initializer_list<const char*> Lines)
{
    QStringList List;
    for (const char* Line : Lines)
        List << QString::fromLatin1(Line);
    return List.join(KsScriptLineBreak);
}

// Loads the AddProps text of the property's description into a TksParams and answers its
// SelectValues entry, the choices joined by semicolons, such as "bar;popup;dropdown" for a
// standard level's type.
QString SelectValues(const TksBaseProperty& Prop)
{
    TksParams Params;
    Params.SetParams(Prop.Desc().AddProps);
    return Params.GetValueByName(QStringLiteral("SelectValues")).toString();
}

// The exact script of a new menu in either edition: the level's 100 by 26 size and blank picture,
// then a single item "Menu item". The trailing spaces after "}," and "items: [" are part of the
// expected text.
const QString KNewMenu = Lines({
    "// Menu definition",
    "var MenuDef = {",
    "    style:{",
    "        size:[100,26]",
    "    }, ",
    "    imgblank:\"img/1x1.gif\",",
    "    items: [ ",
    "    {",
    "        text:\"Menu item\"",
    "    }",
    "    ]",
    "};",
});

TEST_F(MenuDesignerTest, ANewMenuIsOneLevelWithOneItem)
{
    // Both editions must build the same tree and write the same definition.
    for (const bool Pro : {false, true}) {
        SCOPED_TRACE(Pro ? "PRO" : "standard");
        auto D = NewMenu(Pro);
        ComPtr<Iks_ObjectTreeItem> Level = LevelNode(*D);
        // Asserted rather than expected, so Child below never indexes a tree without the node.
        ASSERT_EQ(KsTreeCount(D->ObjectTree.get()), 1);
        EXPECT_EQ(KsItemCode(Level.get()), "MLevel");
        ComPtr<Iks_ObjectTreeItem> Item = Child(Level.get(), 0);
        ASSERT_EQ(KsTreeCount(KsChildTree(Level.get()).get()), 1);
        EXPECT_EQ(KsItemCode(Item.get()), "MItem");
        // Levels count from the menu level at 0. Each item is one deeper than the node it sits
        // below.
        EXPECT_EQ(D->NodeRoot(Level.get())->Level, 0);
        EXPECT_EQ(D->NodeRoot(Item.get())->Level, 1);
        EXPECT_EQ(D->GenerateMainScript(), KNewMenu);
    }
}

TEST_F(MenuDesignerTest, EditionsAndLevelsShowAndWriteTheirOwnSettings)
{
    struct Case {
        const char* Name;
        bool Pro;
        Change Edit;
        const char* Present; // nullptr: nothing to look for
        const char* Absent;  // nullptr: nothing to rule out
    };
    // Each case edits a fresh new menu and checks case-sensitive substrings of the whole script.
    // For example, the first case empties only the height, so size is still written, as [100,0].
    // An Absent string such as "menu" rules out every lowercase occurrence, not just one key.
    const Case Cases[] = {
        {"a width alone gives a height of 0", false,
         Set(false, {"Style", "Size", "Height"}, ""), "    style:{\r\n        size:[100,0]\r\n    }", nullptr},
        {"a submenu never writes the top level's settings", true,
         Both(Both(Both(Set(true, {"Menu", "Type_"}, "popup"), Set(true, {"Menu", "Timer"}, "5")),
                   Both(Set(true, {"Menu", "OTime"}, "7"), Set(true, {"Menu", "AutoClose"}, "true"))),
              Both(Set(true, {"Menu", "ImgBlank"}, "x.gif"), Set(true, {"Menu", "Position", "Absolute_"}, "false"))),
         nullptr, "menu"},
        {"standard: absolute is never written", false, Set(false, {"Position", "Absolute_"}, "false"), nullptr,
         "absolute"},
        {"PRO: absolute written when not true", true, Set(false, {"Position", "Absolute_"}, "false"),
         "    position:{\r\n        absolute:false\r\n    }", nullptr},
        {"PRO: absolute true is its default", true, Set(false, {"Position", "Absolute_"}, "TRUE"), nullptr,
         "position"},
        {"alignment blanks write nothing", true,
         Both(Set(false, {"Position", "Align"}, " "), Set(false, {"Position", "VAlign"}, " ")), nullptr, "position"},
        {"PRO alignment", true, Set(false, {"Position", "VAlign"}, "bottom"), "        valign:\"bottom\"", nullptr},
        {"standard alignment is not written", false, Set(false, {"Position", "Align"}, "center"), nullptr,
         "align"},
        {"the level's border width is never written", true, Set(false, {"Style", "Border", "Size"}, "3"), nullptr,
         "border"},
        {"an item's border width is written", true, Set(true, {"Style", "Border", "Size"}, "3"),
         "        style:{\r\n            border:{\r\n                size:3\r\n            }\r\n        }", nullptr},
        {"a hidden block still writes a value read from a file", false, Set(true, {"StyleOver", "Color"}, "red"),
         "        styleover:{\r\n            color:\"red\"\r\n        }", nullptr},
        {"standard: opacity and autosize are not written", false,
         Both(Set(false, {"Style", "Opacity"}, "50"), Set(false, {"Style", "AutoSize"}, "true")), nullptr,
         "opacity"},
        {"PRO opacity", true, Set(false, {"Style", "Opacity"}, "50"), "        opacity:50", nullptr},
        {"PRO separator", true, Set(false, {"Separator", "Text"}, "x"),
         "    separator:{\r\n        text:\"x\"\r\n    }", nullptr},
        {"the hovered style keeps no z-index", true, Set(false, {"ItemOver", "Z"}, "5"), nullptr, "itemover"},
        {"compact offsets", true, Both(Set(false, {"Style", "ItemOffset", "X"}, "2"),
                                       Set(false, {"Style", "ItemOffset", "Y"}, "2")),
         "        itemoffset:{x:2, y:2}", nullptr},
        {"keys of the slots with a trailing underscore", true,
         Both(Set(true, {"Type_"}, "bool"), Set(true, {"Action", "Out_"}, "f()")),
         "        action:{\r\n            out:\"f()\"\r\n        }, \r\n        type:\"bool\"", nullptr},
        {"an item's value", false, Set(true, {"ItemValue"}, "true"), "        value:true", nullptr},
        {"an emptied text is no key, the item stays", false, Set(true, {"Text"}, ""), "    items: [     {}\r\n    ]",
         "text"},
        {"a text is a string literal", false, Set(true, {"Text"}, "a\"b\\c</script>"),
         "        text:\"a\\\"b\\\\c<\\/script>\"", nullptr},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Clears the indent, the key style and the variable list, so no earlier case's variables
        // or settings reach this script.
        Reset();
        // A new designer per case, so edits never pile up across cases.
        auto D = NewMenu(C.Pro);
        C.Edit(*D);
        const QString Script = D->GenerateMainScript();
        if (C.Present)
            EXPECT_TRUE(Script.contains(QString::fromLatin1(C.Present))) << Script.toStdString();
        if (C.Absent)
            EXPECT_FALSE(Script.contains(QString::fromLatin1(C.Absent))) << Script.toStdString();
    }
}

TEST_F(MenuDesignerTest, EditionsAndLevelsShowTheirOwnRows)
{
    struct Case {
        bool Pro;
        bool Item; // the first item, else the level
        std::initializer_list<const char*> Path;
        bool Visible;
    };
    const Case Cases[] = {
        {false, true, {"Style"}, false},
        {false, true, {"StyleOn"}, false},
        {true, true, {"StyleOver"}, true},
        {false, false, {"Separator"}, false},
        {true, false, {"Separator"}, true},
        {false, false, {"Style", "Shadow"}, false},
        {true, false, {"Style", "Shadow", "Opacity"}, true},
        {false, false, {"Position", "Absolute_"}, false},
        {true, false, {"Position", "Absolute_"}, true},
        {true, true, {"Menu", "Position", "Absolute_"}, false},
        {true, true, {"Menu", "Position", "Pos"}, false},
        {true, true, {"Menu", "Position", "Align"}, false},
        {true, true, {"Menu", "Type_"}, false},
        {true, true, {"Menu", "ImgBlank"}, false},
        {true, false, {"ImgBlank"}, true},
        {false, true, {"Menu", "Style"}, false},
        {true, true, {"Menu", "Style"}, true},
        {true, true, {"Menu", "Items"}, false},
        {true, false, {"Style", "Border", "Size"}, false},
        {true, true, {"Style", "Border", "Size"}, true},
        {true, false, {"Style", "FixWidth"}, true},
        {true, true, {"Style", "FixWidth"}, false},
        {true, false, {"ItemOver", "Bar"}, false},
        {true, false, {"ItemOver", "BgImg"}, true},
        {false, false, {"Style", "AutoSize"}, false},
        {true, false, {"Style", "AutoSize"}, true},
    };
    // One designer per edition serves every case, because the cases only read descriptions and
    // change nothing.
    std::unique_ptr<TfrmMenuDesigner> Menus[2] = {NewMenu(false), NewMenu(true)};
    for (const Case& C : Cases) {
        TfrmMenuDesigner& D = *Menus[C.Pro ? 1 : 0];
        ComPtr<Iks_ObjectTreeItem> Node = LevelNode(D);
        if (C.Item)
            Node = Child(Node.get(), 0);
        // Builds a path such as ".Style.Shadow" for the failure message only.
        QString Name;
        for (const char* Slot : C.Path)
            Name += QLatin1Char('.') + QString::fromLatin1(Slot);
        // Visibility comes from the description the property holds in this edition and at this
        // node, not from its value.
        EXPECT_EQ(At(D, Node.get(), C.Path).Desc().IsVisible, C.Visible)
            << (C.Pro ? "PRO " : "standard ") << (C.Item ? "item" : "level") << Name.toStdString();
    }
    // The menu types of each edition, and the captions and choices of the item's type.
    EXPECT_EQ(SelectValues(At(*Menus[0], LevelNode(*Menus[0]).get(), {"Type_"})), "bar;popup;dropdown");
    // The PRO level offers "toolbar" ahead of the standard edition's three types.
    EXPECT_EQ(SelectValues(At(*Menus[1], LevelNode(*Menus[1]).get(), {"Type_"})), "toolbar;bar;popup;dropdown");
    // The slot is keyed "Type_", yet its caption drops the underscore. Likewise ItemValue is
    // captioned "Value" below.
    const TksBaseProperty& Type = At(*Menus[0], Child(LevelNode(*Menus[0]).get(), 0).get(), {"Type_"});
    EXPECT_EQ(Type.GetCaption(), "Type");
    EXPECT_EQ(SelectValues(Type), "separator;bool");
    EXPECT_EQ(At(*Menus[0], Child(LevelNode(*Menus[0]).get(), 0).get(), {"ItemValue"}).GetCaption(), "Value");
}

TEST_F(MenuDesignerTest, VariablesAreDefinedAheadOfTheDefinition)
{
    auto D = NewMenu(false);
    ComPtr<Iks_ObjectTreeItem> Item = Child(LevelNode(*D).get(), 0);
    // A variable size is hoisted as SIZE1, and the definition refers to it by name.
    At(*D, LevelNode(*D).get(), {"Style", "Size"}).IsVariable = true;
    At(*D, Item.get(), {"Text"}).IsVariable = true;
    // The same literal shares the variable.
    AddItem(*D, LevelNode(*D).get(), QStringLiteral("Menu item"));
    // The second item's text equals the first's, so both share TEXT1 instead of getting a TEXT2.
    At(*D, Child(LevelNode(*D).get(), 1).get(), {"Text"}).IsVariable = true;
    const QString Script = D->GenerateMainScript();
    // Variable definitions come first, under their own heading, ahead of "// Menu definition".
    EXPECT_TRUE(Script.startsWith(Lines({"// Variable definition", "var SIZE1 = [100,26];",
                                         "var TEXT1 = \"Menu item\";", "// Menu definition", "var MenuDef = {",
                                         "    style:{", "        size:SIZE1", "    }, "})))
        << Script.toStdString();
    // Two items write text:TEXT1, which shows the shared literal is defined once and used twice.
    EXPECT_EQ(Script.count(QStringLiteral("text:TEXT1")), 2);
    // Each script starts afresh.
    EXPECT_EQ(D->GenerateMainScript(), Script);
}

TEST_F(MenuDesignerTest, SubmenusAreIndentedLevelByLevel)
{
    auto D = NewMenu(true);
    ComPtr<Iks_ObjectTreeItem> Level = LevelNode(*D);
    ComPtr<Iks_ObjectTreeItem> A = Child(Level.get(), 0);
    At(*D, A.get(), {"Text"}).SetValue(QStringLiteral("A"));
    ComPtr<Iks_ObjectTreeItem> B = AddItem(*D, A.get(), QStringLiteral("B"));
    AddItem(*D, B.get(), QStringLiteral("C"));
    AddItem(*D, Level.get(), QStringLiteral("D"));
    // The level is 0, A is 1 and B, below A, is 2.
    EXPECT_EQ(D->NodeRoot(B.get())->Level, 2);
    // Each nesting adds eight spaces: top items' keys sit at 8, B's at 16 and C's at 24. A submenu
    // writes "items:[" with no spaces, unlike the top list's "items: [ ".
    EXPECT_EQ(D->GenerateMainScript(), Lines({
                                           "// Menu definition",
                                           "var MenuDef = {",
                                           "    style:{",
                                           "        size:[100,26]",
                                           "    }, ",
                                           "    imgblank:\"img/1x1.gif\",",
                                           "    items: [ ",
                                           "    {",
                                           "        text:\"A\", ",
                                           "        menu:{",
                                           "            items:[",
                                           "            {",
                                           "                text:\"B\", ",
                                           "                menu:{",
                                           "                    items:[",
                                           "                    {",
                                           "                        text:\"C\"",
                                           "                    }",
                                           "                    ]",
                                           "                }",
                                           "            }",
                                           "            ]",
                                           "        }",
                                           "    },",
                                           "    {",
                                           "        text:\"D\"",
                                           "    }",
                                           "    ]",
                                           "};",
                                       }));
}

TEST_F(MenuDesignerTest, ALevelWithNothingToWriteIsAnEmptyDefinition)
{
    auto D = NewMenu(false);
    ComPtr<Iks_ObjectTreeItem> Level = LevelNode(*D);
    // With width and height both empty, the expected output shows no style block at all.
    At(*D, Level.get(), {"Style", "Size", "Width"}).SetValue(QString());
    At(*D, Level.get(), {"Style", "Size", "Height"}).SetValue(QString());
    // Judging by the expected output, this value writes no imgblank key either.
    At(*D, Level.get(), {"ImgBlank"}).SetValue(QStringLiteral("1x1.gif"));
    // Removes the only item, so the level has no items to write.
    ASSERT_TRUE(D->DeleteOTItem(Child(Level.get(), 0).get(), QString(), false));
    // With nothing left, the definition is the bare object, and even the "// Menu definition"
    // heading is not written.
    EXPECT_EQ(D->GenerateMainScript(), "var MenuDef = {};");
}

// Makes every block below P that is kept once.
void MakeAll(TksBaseProperty& P)
{
    // Only walks the tree, depth first. The test relies on SubProperty, asked for each index at
    // every depth, to turn each kept-once block into a whole one.
    for (int I = 0; I < P.SubPropertyCount(); ++I)
        MakeAll(*P.SubProperty(I));
}

TEST_F(MenuDesignerTest, ItemsWithBlocksKeptOnceWriteAndSaveAsWholeOnes)
{
    // The same menu made whole and with its unchanged blocks kept once: a submenu,
    // a changed style, a reset size; then with every block made again.
    QTemporaryDir Dir;
    // Indexed by whether blocks were kept once when the menu was built, then by pass: 0 as edited,
    // 1 after MakeAll.
    QString Written[2][2];
    for (const bool Kept : {false, true}) {
        // A process-wide setting. In the false round every block of the new menu, and of both
        // added items, is built whole.
        TksPropertyClass::SetBlockSharing(Kept);
        auto D = NewMenu(true);
        ComPtr<Iks_ObjectTreeItem> Level = LevelNode(*D);
        ComPtr<Iks_ObjectTreeItem> A = Child(Level.get(), 0);
        ComPtr<Iks_ObjectTreeItem> B = AddItem(*D, A.get(), QStringLiteral("B"));
        ComPtr<Iks_ObjectTreeItem> C = AddItem(*D, Level.get(), QStringLiteral("C"));
        // Both rounds make their edits with sharing on. The rounds then differ only in how the
        // unchanged blocks were built.
        TksPropertyClass::SetBlockSharing(true);
        // Changes a block on a submenu item, and empties a width on a top item, so changed and
        // reset values are both covered.
        At(*D, B.get(), {"StyleOver", "Color"}).SetValue(QStringLiteral("#FF0000"));
        At(*D, C.get(), {"Style", "Size", "Width"}).SetValue(QString());
        for (int Pass = 0; Pass < 2; ++Pass) {
            // The second pass turns every kept-once block of all four nodes into a whole one, then
            // writes again.
            if (Pass == 1)
                for (Iks_ObjectTreeItem* Node : {Level.get(), A.get(), B.get(), C.get()})
                    MakeAll(*D->NodeRoot(Node));
            // A separate file for each round and pass, all inside the temporary folder.
            const QString File = Dir.filePath(QStringLiteral("menu%1%2.ksmp").arg(Kept).arg(Pass));
            QString Error;
            D->Save(File, Error);
            ASSERT_EQ(Error, QString());
            QFile Saved(File);
            ASSERT_TRUE(Saved.open(QIODevice::ReadOnly));
            // The script and the saved file together, so one comparison covers both what is
            // written and what is saved.
            Written[Kept][Pass] = D->GenerateMainScript() + QString::fromUtf8(Saved.readAll());
        }
    }
    // Confirms the style edit reached the output, so the equalities below are not comparing texts
    // that lack it.
    EXPECT_TRUE(Written[0][0].contains("#FF0000"));
    // All three other results must equal the round built with whole blocks: keeping blocks once,
    // and remaking them afterwards, change neither the script nor the saved bytes.
    EXPECT_EQ(Written[1][0], Written[0][0]);
    EXPECT_EQ(Written[1][1], Written[0][0]);
    EXPECT_EQ(Written[0][1], Written[0][0]);
}

} // namespace
