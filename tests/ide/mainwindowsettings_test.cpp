// The main window's own settings, texts and help: what survives a restart and
// the options dialog, which language the texts come from, which help a person
// gets, and what the inspector shows after the item rebuilds its tree.
#include "fakeplugin.h"
#include "kshelp.h"
#include "ksobjectinspector.h"
#include "ksotcontrol.h"
#include "kspaths.h"
#include "ksprompt.h"
#include "ksregistry.h"
#include "oitestprops.h"
#include "ufrmabout.h"
#include "ufrmmain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Registry key of the studio's stored settings under HKEY_CURRENT_USER; SetUp deletes it so that
// every test starts with no recent files, language or layout left by an earlier test, and
// SetLanguage writes below its Settings subkey.
const QString StudioKey = "Software\\Kestrova\\Studio";

// An item that answers the calls the stubs leave unimplemented.
class HelpfulItem : public FakeItem {
public:
    using FakeItem::FakeItem;
    // Counts the RefreshOptions calls the window makes; ApplyOptions is expected to make exactly
    // one.
    int Refreshed = 0;
    // Counts the RunHelp calls; the help test sets it back to zero before each trigger.
    int HelpRuns = 0;
    HRESULT RefreshOptions() override
    {
        ++Refreshed;
        return S_OK;
    }
    HRESULT RunHelp() override
    {
        ++HelpRuns;
        return S_OK;
    }
};

// Creates or truncates the file and writes text into it; a failed open records a fatal failure and
// returns from this helper only, so the calling test goes on.
void WriteFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Text of the top-level menu entry at index; the tests read index 0, the File menu, whose title is
// resource 100.
QString MenuTitle(TfrmKSIDE& window, int index)
{
    return window.menuBar()->actions().value(index)->text();
}

class MainWindowSettings : public ::testing::Test {
protected:
    // The order matters: the stored settings are cleared and the catalogue and help pages exist
    // before any window is built, because a window reads all of them when it is made.
    void SetUp() override
    {
        KsRegistry::instance().deleteKey(HKEY_CURRENT_USER, StudioKey);
        // The program folder holds one catalogue: 105 empty, 117 missing.
        SetProgramFolder(program.path());
        // Code=xx is what SetLanguage selects; the ids match the texts checked in
        // TextsComeFromTheSelectedCatalogueOrTheBuiltInTexts, where 105 and 117 fall back to the
        // built-in texts.
        WriteFile(program.filePath("KSStudio_XX.kslg"),
                  "[DESCRIPTION]\nCode=xx\nName=Test\n[RESOURCES]\n100=Datei\n105=\n106=Projekt &laden\n118=Objekte\n"
                  "122=Entwurf\n125=ZAHL\n");
        // Only pages 15 and 195 exist, the two the help tests expect to be opened.
        QDir(program.path()).mkpath("help");
        for (const char* page : {"15.html", "195.html"}) WriteFile(program.filePath(QString("help/") + page), "<p/>");
        // The previous opener is kept so that TearDown can put it back; this one records only the
        // file name of each page and answers true, as if a browser had shown it.
        previousOpener = SetHelpOpener([this](const QUrl& page) {
            pages << page.fileName();
            return true;
        });
        plugin = KsMakeObject<FakePlugin>();
        item = KsMakeObject<HelpfulItem>("Grid", "Grid", "ksg", "tksg");
        // The plugin holds the same object as item, so the counters and hooks the tests read are
        // those the window calls.
        plugin->Items.push_back(ComPtr<FakeItem>(item.get()));
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the help opener first, then the program folder, before the
        // temporary folder is removed with the fixture.
        SetHelpOpener(previousOpener);
        SetProgramFolder(QString());
    }

    std::unique_ptr<TfrmKSIDE> MakeWindow()
    {
        // The callback runs when the window loads its plugins and adds the fake plugin under the
        // name "Kestrova Grid".
        auto window =
            std::make_unique<TfrmKSIDE>([this](TksPlugins& plugins) { AddFakePlugin(plugins, plugin, "Kestrova Grid"); });
        window->SetCommandLine({});
        return window;
    }
    // The host ID of the first item of the first plugin, which NewProject takes to open a Grid
    // project.
    int GridID(TfrmKSIDE& window) const { return window.Plugins()->Plugin(0)->Items[0]->HostID; }
    void SetLanguage(const QString& code)
    {
        KsRegistry::instance().writeValue(HKEY_CURRENT_USER, StudioKey + "\\Settings", "Language", code);
    }

    // The temporary program folder with the catalogue and help pages; it is removed with the
    // fixture.
    QTemporaryDir program;
    KsScriptedPromptService prompt;
    // Declared after prompt, so it is destroyed before the service it installs, because members
    // are destroyed in reverse order.
    KsPromptScope scope{prompt};
    KsHelpOpener previousOpener;
    // File names (or addresses) of the pages handed to the help opener, in call order.
    QStringList pages;
    ComPtr<FakePlugin> plugin;
    ComPtr<HelpfulItem> item;
};

TEST_F(MainWindowSettings, RecentFileLanguageColumnWidthAndLayoutSurviveARestart)
{
    SetLanguage("xx"); // what the options dialog writes
    const QString project = program.filePath("kept.ksg");
    {
        auto window = MakeWindow();
        window->show();
        window->resize(820, 610);
        window->PluginsPanel()->hide();
        window->Inspector()->SetNameColumnWidth(205);
        window->AddRecentFile(project);
        // Lets the queued show, resize and hide events run, so that the size and the panel layout
        // written at close are the ones just set.
        QCoreApplication::processEvents();
        ASSERT_TRUE(window->close());
    }
    // The second window is built from the stored settings alone.
    auto window = MakeWindow();
    EXPECT_EQ(window->RecentFiles(), QStringList({project}));
    ASSERT_EQ(window->RecentMenu()->actions().size(), 1);
    EXPECT_EQ(window->RecentMenu()->actions()[0]->text(), project);
    EXPECT_EQ(window->Inspector()->NameColumnWidth(), 205);
    // Not null only because the stored code "xx" found the catalogue in the program folder.
    ASSERT_NE(window->CurrentLanguage(), nullptr);
    EXPECT_EQ(MenuTitle(*window, 0), "Datei");
    EXPECT_EQ(window->size(), QSize(820, 610));
    // The restored layout is checked only after the window is shown and its events have run.
    window->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->PluginsPanel()->isHidden());
    EXPECT_FALSE(window->PluginsPanel()->toggleViewAction()->isChecked()) << "the View entry follows its panel";
    EXPECT_TRUE(window->InspectorPanel()->toggleViewAction()->isChecked());
    // Restoring 820x610 leaves the window's minimum size at 400x400.
    EXPECT_EQ(window->minimumSize(), QSize(400, 400));
}

TEST_F(MainWindowSettings, AnItemFailingToCloseWithTheWindowLosesNoSettings)
{
    const QString project = program.filePath("kept.ksg");
    {
        auto window = MakeWindow();
        window->show();
        window->resize(830, 620);
        // A project must be open, so that closing the window has to close the item too.
        window->NewProject(GridID(*window));
        window->AddRecentFile(project);
        QCoreApplication::processEvents();
        // Set after the project opened, so only the close that comes with the window fails.
        item->FailClose = true;
        // The one scripted answer declines saving the project; the item's failed close then shows
        // an error as the last message.
        prompt.Answers = {KsMsgResult::No}; // not saved
        EXPECT_TRUE(window->close()) << "the window closes anyway";
        ASSERT_FALSE(prompt.Messages.empty());
        EXPECT_EQ(prompt.Messages.back().type, KsMsgType::Error);
        EXPECT_TRUE(prompt.Messages.back().text.contains("close failed")) << prompt.Messages.back().text.toStdString();
    }
    // Recent files and size written at close survive even though the item failed to close.
    auto window = MakeWindow();
    EXPECT_EQ(window->RecentFiles(), QStringList({project}));
    EXPECT_EQ(window->size(), QSize(830, 620));
}

// Settings are written at the options dialog and at the close: a file that cannot
// be written (a folder in its place) is named once.
TEST_F(MainWindowSettings, SettingsThatCannotBeWrittenAreNamedOnce)
{
    // XDG_CONFIG_HOME is pointed at a fresh folder in each case, so the hive file is placed there;
    // the guard restores the old value when the test ends.
    const QByteArray home = qgetenv("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", home); });
    for (const bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "a folder in the file's place" : "a folder to write in");
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        // Read after the variable is set, so the name lies inside this case's folder.
        const QString hive = KsRegistry::hiveFileName(HKEY_CURRENT_USER);
        if (blocked) {
            // A folder at the hive file's own path makes every write of the settings fail.
            ASSERT_TRUE(QDir().mkpath(hive));
        }
        prompt.Messages.clear();
        {
            auto window = MakeWindow();
            window->show();
            window->AddRecentFile(program.filePath("kept.ksg"));
            // Two ApplyOptions calls and the close make three writes; in the blocked case only one
            // error may be shown.
            window->ApplyOptions();
            window->ApplyOptions();
            ASSERT_TRUE(window->close());
        }
        if (!blocked) {
            EXPECT_TRUE(prompt.Messages.empty());
            // With nothing in the way the hive is written as a plain file and no message appears.
            EXPECT_TRUE(QFileInfo(hive).isFile());
            continue;
        }
        ASSERT_EQ(prompt.Messages.size(), 1u);
        EXPECT_EQ(prompt.Messages[0].type, KsMsgType::Error);
        EXPECT_EQ(prompt.Messages[0].text,
                  "The settings could not be saved: the file " + hive + " cannot be written.");
    }
}

TEST_F(MainWindowSettings, TextsComeFromTheSelectedCatalogueOrTheBuiltInTexts)
{
    struct Case {
        const char* language;
        const char* file;        // 100
        const char* newMenu;     // 105, empty in the catalogue
        const char* openMenu;    // 106
        const char* recent;      // 117, missing from the catalogue
        const char* treePanel;   // 118
        const char* designer;    // 122 with a project open
        const char* numLock;     // 125
    } cases[] = {
        {"xx", "Datei", "&New project", "Projekt &laden", "&Recent Files", "Objekte", "Entwurf", "ZAHL"},
        {"XX", "Datei", "&New project", "Projekt &laden", "&Recent Files", "Objekte", "Entwurf", "ZAHL"},
        {"fr", "&File", "&New project", "&Open project", "&Recent Files", "Objects Tree", "Designer", "NUM"},
        {"", "&File", "&New project", "&Open project", "&Recent Files", "Objects Tree", "Designer", "NUM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        SetLanguage(c.language);
        auto window = MakeWindow();
        EXPECT_EQ(MenuTitle(*window, 0), c.file);
        EXPECT_EQ(window->NewMenu()->title(), c.newMenu);
        EXPECT_EQ(window->OpenMenu()->title(), c.openMenu);
        EXPECT_EQ(window->RecentMenu()->title(), c.recent);
        EXPECT_EQ(window->ObjectTreePanel()->windowTitle(), c.treePanel);
        // Before any project opens the designer caption is "Get Started" in every language;
        // resource 122 is used only once a project is open.
        EXPECT_EQ(window->DesignerCaption(), "Get Started");
        auto* num = window->findChild<QLabel*>("lblNumLock");
        ASSERT_NE(num, nullptr);
        EXPECT_EQ(num->text(), c.numLock);
        // The insert label shows "INS" in every case, since the catalogue holds no text for it.
        EXPECT_EQ(window->findChild<QLabel*>("lblInsert")->text(), "INS");
        window->NewProject(GridID(*window));
        EXPECT_EQ(window->DesignerCaption(), c.designer);
    }
}

TEST_F(MainWindowSettings, ApplyOptionsKeepsWhatChangedSinceTheStartAndRefreshesTheItem)
{
    auto window = MakeWindow();
    // Null because SetUp deleted the stored settings, so no language is chosen yet.
    ASSERT_EQ(window->CurrentLanguage(), nullptr);
    window->NewProject(GridID(*window));
    window->AddRecentFile(program.filePath("new.ksg"));
    window->Inspector()->SetNameColumnWidth(177);
    // Written after the window is built, so only ApplyOptions can pick the language up.
    SetLanguage("xx");

    window->ApplyOptions();
    // ApplyOptions keeps the recent file and name column width set since the start instead of
    // replacing them with stored values.
    EXPECT_EQ(window->RecentFiles(), QStringList({program.filePath("new.ksg")}));
    EXPECT_EQ(window->Inspector()->NameColumnWidth(), 177);
    EXPECT_EQ(MenuTitle(*window, 0), "Datei");
    EXPECT_EQ(window->DesignerCaption(), "Entwurf");
    // The open item is asked once to refresh its options.
    EXPECT_EQ(item->Refreshed, 1);
}

TEST_F(MainWindowSettings, HelpTopicsFollowTheActivePanel)
{
    struct Case {
        const char* name;
        bool project;
        bool designerActive;
        int itemHelp;        // RunHelp calls of the item
        const char* page;    // the page shown, empty for none
    } cases[] = {
        {"designer with a project", true, true, 1, ""},
        {"object tree with a project", true, false, 0, "195.html"},
        {"designer without a project", false, true, 0, "15.html"},
        {"object tree without a project", false, false, 0, "195.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = MakeWindow();
        window->show();
        window->activateWindow();
        // The window must be the active one, or setFocus on its panels would not move the focus.
        QApplication::setActiveWindow(window.get());
        if (c.project) window->NewProject(GridID(*window));
        QWidget* target = c.designerActive ? window->DesignerPanel() : static_cast<QWidget*>(window->ObjectTree());
        // Without a focus policy that accepts focus, setFocus would leave the target without focus
        // and the assertion below would fail.
        target->setFocusPolicy(Qt::StrongFocus);
        // Away first, so that the focus really moves to the panel under test.
        (c.designerActive ? static_cast<QWidget*>(window->ObjectTree()) : window->DesignerPanel())->setFocus();
        QCoreApplication::processEvents();
        target->setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(target->hasFocus());
        // Both records are reset, so each case counts only what its own trigger did.
        pages.clear();
        item->HelpRuns = 0;
        window->Action("actHelpTopics")->trigger();
        EXPECT_EQ(item->HelpRuns, c.itemHelp);
        // An empty page in the case means that no page may be handed to the opener.
        EXPECT_EQ(pages, c.page[0] ? QStringList({c.page}) : QStringList());
        EXPECT_TRUE(prompt.Messages.empty());
    }
}

TEST_F(MainWindowSettings, PagesNoBrowserCanShowAreNamedToThePerson)
{
    // This opener fails for every page and records the local file path or the web address, which
    // the window then names in a warning.
    SetHelpOpener([this](const QUrl& page) {
        pages << page.toDisplayString(QUrl::PreferLocalFile);
        return false;
    });
    auto window = MakeWindow();
    window->show();
    // Three web addresses and the help page for the designer with no project open, which is page
    // 15.
    const std::pair<const char*, QString> cases[] = {
        {"actHomePage", "https://www.kestrova.com/"},
        {"actStdVsPro", "https://www.kestrova.com/studio/editions.html"},
        {"actOrderPro", "https://www.kestrova.com/studio/order.html"},
        {"actHelpTopics", program.filePath("help/15.html")},
    };
    for (const auto& [action, address] : cases) {
        SCOPED_TRACE(action);
        pages.clear();
        prompt.Messages.clear();
        window->Action(action)->trigger();
        EXPECT_EQ(pages, QStringList{address});
        ASSERT_EQ(prompt.Messages.size(), 1u);
        EXPECT_EQ(prompt.Messages[0].type, KsMsgType::Warning);
        // Each failed page gives exactly one warning that quotes the address as it was handed
        // over.
        EXPECT_EQ(prompt.Messages[0].text, "No web browser could be started to show \"" + address + "\".");
    }
}

TEST_F(MainWindowSettings, AboutEntryShowsTheAboutBoxModally)
{
    auto window = MakeWindow();
    window->show();
    QString shown;
    // The zero timer runs inside the event loop of the modal dialog the trigger opens; it reads
    // the title, checks the parent and rejects the dialog to end that loop, and closes any other
    // modal dialog so the test cannot hang, leaving shown empty.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* about = qobject_cast<TfrmAboutBox*>(modal)) {
            shown = about->windowTitle();
            EXPECT_EQ(about->parentWidget(), window.get());
            about->reject();
        } else if (modal) {
            modal->close();
        }
    });
    window->Action("actAbout")->trigger();
    EXPECT_EQ(shown, "About Kestrova Studio");
}

// Each node shows a property that names it.
ComPtr<Iks_Properties> PropertiesOfNode(int id)
{
    return MakeProperties({Prop("Name", ptString, QString("node %1").arg(id), 1)});
}

// A fake tree with one node per id, captioned "Node <id>", in the order given.
ComPtr<FakeTree> TreeOf(std::initializer_list<int> ids)
{
    auto tree = KsMakeObject<FakeTree>();
    for (int id : ids) tree->Add(id, QString("Node %1").arg(id), "Node");
    return tree;
}

TEST_F(MainWindowSettings, TreeReloadNeverLeavesTheVanishedNodesPropertiesShown)
{
    struct Case {
        const char* name;
        std::initializer_list<int> reloaded;
        std::vector<int> activatedAfter; // activations the reload caused
        const char* shown;               // the inspector's Name row, "" for no rows
    } cases[] = {
        {"selected node kept", {1, 2, 3}, {}, "node 3"},
        {"selected node gone", {1, 2}, {1}, "node 1"},
        {"tree emptied", {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = MakeWindow();
        // Set before NewProject, so the first tree the project sends has nodes 1 to 3.
        item->MakeTree = [] { return TreeOf({1, 2, 3}); };
        item->MakeProperties = PropertiesOfNode;
        window->NewProject(GridID(*window));
        window->SelectNodeByID(3);
        TksOILoader& rows = window->Inspector()->Loader();
        ASSERT_NE(rows.FindRow("Name"), nullptr);
        ASSERT_EQ(static_cast<TksEditorRow*>(rows.FindRow("Name"))->Value, "node 3");
        // The focused Name row belongs to node 3, so the emptied case checks that no status text
        // of that vanished row stays.
        window->Inspector()->SetFocusedRow(rows.FindRow("Name"));

        // The ids are copied into a vector, so the lambda owns them by value after this iteration.
        const std::vector<int> reloaded(c.reloaded);
        item->MakeTree = [reloaded] {
            auto tree = KsMakeObject<FakeTree>();
            for (int id : reloaded) tree->Add(id, QString("Node %1").arg(id), "Node");
            return tree;
        };
        // Only activations caused by the reload are compared.
        item->Activated.clear();
        item->SendTree();
        EXPECT_EQ(item->Activated, c.activatedAfter);
        auto* row = static_cast<TksEditorRow*>(rows.FindRow("Name"));
        EXPECT_EQ(row ? row->Value : QString(), c.shown);
        if (!row) {
            EXPECT_TRUE(window->StatusText().isEmpty()) << "no path of a vanished row";
        }
        // The item outlives each window, and the next case sets the function again.
        item->MakeProperties = nullptr;
    }
}

} // namespace
