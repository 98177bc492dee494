// The pieces every component is built from: the command table, the designer
// window with its Preview and Code pages, and the library made from a table.
#include "designer_fixture.h"

#include "kscomponentdesigner.h"
#include "kscomponentlibrary.h"
#include "ksobjecttreeaccess.h"
#include "kspaths.h"
#include "ksregistry.h"
#include "kstypelib.h"
#include "kswebbrowser.h"

#include <Qsci/qsciscintilla.h>

#include <gtest/gtest.h>

#include <QTabWidget>

namespace {

// Each row holds a code, a caption, a resource name and a key. The last row's empty key gives an
// empty shortcut. FillToolbarItems builds one toolbar item per row, four in all.
const TksCommandDef TestCommands[] = {
    {"EDIT", "Edit", "KS_TEST_TB_EDIT", Qt::CTRL | Qt::Key_D},
    {"ADDITEM", "Add item", "KS_TEST_TB_ADD", Qt::Key_Insert},
    {"MOVEDOWN", "Move down", "KS_TEST_TB_DOWN", Qt::CTRL | Qt::Key_Down},
    {"TOPARENT", "Move to parent level", "KS_TEST_TB_PARENT", {}},
};

// A component designer over the fixture's model: one level with its items.
class TComponentTestDesigner : public TksComponentDesigner
{
public:
    TComponentTestDesigner()
    {
        // Sets the item values and support files and marks the window as prepared, so page
        // switches refresh from the start.
        TTestInstallation::SetItemInfo(*this);
        resize(600, 400);
    }
    std::span<const TksCommandDef> Commands() const override { return TestCommands; }
    QString GetMainScriptFileName() override { return QStringLiteral("test.js"); }
    void FillSupportFiles() override { SupportFiles << QStringLiteral("testlib.js") << QStringLiteral("index.html"); }
    TksScriptText WriteMainScript() override
    {
        // The Code page therefore shows the definition form: the "// Test definition" comment and
        // a variable named TestDef.
        return GenerateDefinitionScript({QStringLiteral("// Test definition"), QStringLiteral("TestDef")});
    }
    bool RefreshDesigner() override
    {
        // Counted so the tests can tell whether a page switch or a settings reload caused a
        // refresh.
        ++Refreshes;
        return TksComponentDesigner::RefreshDesigner();
    }
    bool New(bool ATemplateMode) override
    {
        TksComponentDesigner::New(ATemplateMode);
        // One level with no entries; the tests add entries through Add. Level and tree must exist
        // before the refresh generates the script.
        Level = Add<TTestLevel>(nullptr);
        DoReceiveObjectTree(ObjectTree.get());
        RefreshDesigner();
        return true;
    }
    // A null Parent makes a top-level item. The new property set is keyed by the item's ID and
    // created at the item's tree level, and it stays in PropSets.
    template <class T>
    ComPtr<Iks_ObjectTreeItem> Add(Iks_ObjectTreeItem* Parent)
    {
        ComPtr<Iks_ObjectTreeItem> Item = AddOTItem(Parent);
        TksPropItem* Set = PropSets.Add();
        Set->ItemID = KsItemID(Item.get());
        Set->CreateProperty<T>(KsItemLevel(Item.get()), 0);
        return Item;
    }
    // The lookup ignores case ("additem" finds ADDITEM). Answers "none" for an unknown code, "1"
    // or "0" for Visible and Enabled, the text for ShortCut and Caption, and an empty string for
    // any other field.
    QString Command(const QString& Code, const char* Field)
    {
        ComPtr<Iks_ToolbarItem> Item = FindToolbarItem(ToolbarItems.get(), Code);
        if (!Item)
            return QStringLiteral("none");
        QString Text;
        VARIANT_BOOL Flag = VARIANT_FALSE;
        const std::string F = Field;
        if (F == "ShortCut")
            OleCheck(Item->get_ShortCut(&Text));
        else if (F == "Caption")
            OleCheck(Item->get_Caption(&Text));
        else if (F == "Visible")
            return OleCheck(Item->get_Visible(&Flag)), Flag ? QStringLiteral("1") : QStringLiteral("0");
        else if (F == "Enabled")
            return OleCheck(Item->get_Enabled(&Flag)), Flag ? QStringLiteral("1") : QStringLiteral("0");
        return Text;
    }

    // Null until New has run.
    ComPtr<Iks_ObjectTreeItem> Level;
    int Refreshes = 0;
};

void WriteSetting(const QString& Name, const QString& Value)
{
    // Writes a string value under the studio's settings key for the current user; the options test
    // deletes the key again.
    KsRegistry::instance().writeValue(HKEY_CURRENT_USER, QStringLiteral("Software\\Kestrova\\Studio\\Settings"), Name,
                                      Value);
}

} // namespace

TEST(ComponentKit, CommandsComeFromTheTableWithKeysOfAnyKind)
{
    TTestInstallation Install;
    TComponentTestDesigner D;
    // Refilled below to show the count stays at 4 rather than doubling.
    D.FillToolbarItems();
    std::int32_t Count = 0;
    OleCheck(D.ToolbarItems->get_Count(&Count));
    EXPECT_EQ(Count, 4);
    struct Case {
        const char* Code;
        const char* ShortCut;
    };
    for (const Case& C : {Case{"EDIT", "Ctrl+D"}, Case{"additem", "Ins"}, Case{"MOVEDOWN", "Ctrl+Down"},
                          Case{"TOPARENT", ""}}) {
        EXPECT_EQ(D.Command(QString::fromLatin1(C.Code), "ShortCut"), QString::fromLatin1(C.ShortCut)) << C.Code;
        EXPECT_EQ(D.Command(QString::fromLatin1(C.Code), "Visible"), QStringLiteral("1")) << C.Code;
        EXPECT_EQ(D.Command(QString::fromLatin1(C.Code), "Enabled"), QStringLiteral("1")) << C.Code;
    }
    EXPECT_EQ(D.Command(QStringLiteral("TOPARENT"), "Caption"), QStringLiteral("Move to parent level"));

    // As the checks show, the first flag is visibility and the second is enablement; an unknown
    // code is ignored without error.
    D.SetCommandState(QStringLiteral("edit"), false, true);
    D.SetCommandEnabled(QStringLiteral("ADDITEM"), false);
    D.SetCommandVisible(QStringLiteral("NOSUCHCOMMAND"), false);
    EXPECT_EQ(D.Command(QStringLiteral("EDIT"), "Visible"), QStringLiteral("0"));
    EXPECT_EQ(D.Command(QStringLiteral("EDIT"), "Enabled"), QStringLiteral("1"));
    EXPECT_EQ(D.Command(QStringLiteral("ADDITEM"), "Visible"), QStringLiteral("1"));
    EXPECT_EQ(D.Command(QStringLiteral("ADDITEM"), "Enabled"), QStringLiteral("0"));

    // Without the library's resources a command has no picture; filling again
    // starts from an empty list.
    EXPECT_TRUE(D.ResourcePicture(QStringLiteral("KS_TEST_TB_EDIT")).isEmpty());
    D.FillToolbarItems();
    OleCheck(D.ToolbarItems->get_Count(&Count));
    EXPECT_EQ(Count, 4);
}

TEST(ComponentKit, PagesRefreshTheDesignerAndTheCodeViewKeepsItsTopLine)
{
    TTestInstallation Install;
    TComponentTestDesigner D;
    D.show();
    ASSERT_TRUE(D.New(false));
    for (int I = 0; I < 60; ++I)
        D.Add<TTestEntry>(D.Level.get());
    EXPECT_EQ(D.Pages()->currentWidget(), D.PreviewPage());
    EXPECT_EQ(D.Pages()->tabPosition(), QTabWidget::South);
    EXPECT_TRUE(D.CodeView()->isReadOnly());

    // Before the item has prepared the window a page switch does nothing.
    D.Prepared = false;
    const int Before = D.Refreshes;
    D.Pages()->setCurrentWidget(D.CodePage());
    EXPECT_EQ(D.Refreshes, Before);
    D.Pages()->setCurrentWidget(D.PreviewPage());

    D.Prepared = true;
    D.Pages()->setCurrentWidget(D.CodePage());
    EXPECT_EQ(D.Refreshes, Before + 1);
    EXPECT_EQ(D.CodeView()->text(), D.GenerateMainScript());
    EXPECT_GT(D.CodeView()->lines(), 60);

    D.CodeView()->setFirstVisibleLine(30);
    // Read back because the view may place the top line elsewhere than asked; the refresh must
    // then keep that line.
    const int Top = D.CodeView()->firstVisibleLine();
    ASSERT_GT(Top, 0);
    ASSERT_TRUE(D.RefreshDesigner());
    EXPECT_EQ(D.CodeView()->firstVisibleLine(), Top);
}

TEST(ComponentKit, NewOptionsRefreshTheScriptOutsideBatchMode)
{
    TTestInstallation Install;
    // Deleting the key first makes LoadEditorSettings(false) load the defaults.
    KsRegistry::instance().deleteKey(HKEY_CURRENT_USER, QStringLiteral("Software\\Kestrova\\Studio\\Settings"));
    for (const ksPluginMode Mode : {pmNormal, pmBatch}) {
        TComponentTestDesigner D;
        D.Mode = Mode;
        D.LoadEditorSettings(false);
        ASSERT_TRUE(D.New(false));
        D.Prepared = true;
        D.Pages()->setCurrentWidget(D.CodePage());
        const int Before = D.Refreshes;
        WriteSetting(QStringLiteral("NextExpressionIndent"), QStringLiteral("2"));
        WriteSetting(QStringLiteral("PropNameWithComma"), QStringLiteral("1"));
        // Loading with true refreshes once in normal mode, and the Code page then shows a
        // two-space indent and quoted names. Batch mode loads the settings without refreshing.
        D.LoadEditorSettings(true);
        if (Mode == pmNormal) {
            EXPECT_EQ(D.Refreshes, Before + 1);
            EXPECT_TRUE(D.CodeView()->text().contains(QStringLiteral("\r\n  \"caption\":\"Level\"")))
                << D.CodeView()->text().toStdString();
        } else {
            EXPECT_EQ(D.Refreshes, Before);
        }
        // Dropping the key and reloading puts the shared settings back to their defaults, which
        // the checks after the loop rely on (indent 4, unquoted names).
        KsRegistry::instance().deleteKey(HKEY_CURRENT_USER, QStringLiteral("Software\\Kestrova\\Studio\\Settings"));
        D.LoadEditorSettings(false);
    }
    EXPECT_EQ(ExpressionIndent, 4);
    EXPECT_FALSE(QuotePropNames);
}

// --- the library ---------------------------------------------------------------------------

namespace {

// Stem "Menu" is the part every generated name is built from; the three class IDs become the
// coclasses listed below.
constexpr TksComponentLibrary MenuValues = {
    .Stem = "Menu",
    .LibID = ks_guid("{E21D80B2-1F7C-48B1-8018-5A3F8510D45B}"),
    .ItemClassID = ks_guid("{F0B479D3-7B46-4A1B-85BD-BEABCE87C9DE}"),
    .PluginClassID = ks_guid("{2F72D8BB-0C33-41F3-9DA3-82333990145A}"),
    .OptionsSheetClassID = ks_guid("{3C6F0759-EE3B-4540-AD13-F73B4FDEB833}"),
    .Description = "Kestrova Menu",
    .Items = {{"Menu", "Menu", "Kestrova Menu", "KS_MENU_PII_IML", "ksm", "tksm", false},
              {"MenuPro", "Menu PRO", "Kestrova Menu PRO", "KS_MENUPRO_PII_IML", "ksmp", "tksmp", true}},
};

} // namespace

TEST(ComponentKit, TheTypeLibraryIsNamedFromTheStem)
{
    // The table comes from the constant as a template argument. Its name is "ks" + Stem +
    // "Plugin", at version 1.0, with one coclass each for the item, the plug-in and the options
    // sheet.
    const KsTypeLibTable& Table = KsComponentTypeLib<MenuValues>();
    EXPECT_STREQ(Table.name, "ksMenuPlugin");
    EXPECT_STREQ(Table.helpString, "ksMenuPlugin Library");
    EXPECT_EQ(Table.majorVersion, 1);
    EXPECT_EQ(Table.minorVersion, 0);
    EXPECT_EQ(Table.libid, MenuValues.LibID);
    EXPECT_EQ(KsListTypeLib(Table),
              (QStringList{
                  QStringLiteral("coclass\tks_MenuPluginItem\t{F0B479D3-7B46-4A1B-85BD-BEABCE87C9DE}\tMenu Plugin item for Kestrova Studio"),
                  QStringLiteral("coclass\tks_MenuPlugin\t{2F72D8BB-0C33-41F3-9DA3-82333990145A}\tMenu Plugin for Kestrova Studio"),
                  QStringLiteral("coclass\tks_MenuOptionsSheet\t{3C6F0759-EE3B-4540-AD13-F73B4FDEB833}\tMenu Options Sheet for Kestrova Studio"),
              }));
    // The first entry, the item coclass, carries two interfaces.
    EXPECT_EQ(Table.entries[0].interfaceCount, 2);
    EXPECT_EQ(MenuValues.LibraryName(), QStringLiteral("ksMenuPlugin"));
}
