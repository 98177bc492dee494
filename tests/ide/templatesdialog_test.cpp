// The "New project" dialog: its preview steps against a fake plug-in, and the
// dialog with the real grid plug-in and the shipped templates, offscreen.
#include "fakeplugin.h"
#include "gridstudiotest.h"
#include "ksprompt.h"
#include "ksregistry.h"
#include "ksshellutils.h"
#include "kstemplates.h"
#include "kswebbrowser.h"
#include "templatefiles.h"
#include "ufrmtemplates.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace templatefiles;

// URL of the page the preview shows while no template is chosen, built through QUrl::toString so
// it compares equal to the string that Shown returns.
QString NoSelectionPage()
{
    return QUrl::fromLocalFile(SystemFolder() + "NoSelection.htm").toString();
}

// Gives the preview's current URL as a string; Await compares it with the page it waits for.
QString Shown(TfrmTemplates& dialog)
{
    return dialog.PreviewPanel()->url().toString();
}

// Runs Act and waits until the preview has loaded the page Url (loads of other
// pages, and loads that were cut short, are passed over).
bool Await(TfrmTemplates& dialog, const std::function<void()>& act, const QString& url)
{
    // The spy is made before Act runs, so a load that finishes during Act is still recorded. Each
    // finished load is taken in turn. A load that reports failure, or one after which the view
    // shows another URL, is passed over. The function gives false once the 20-second deadline
    // expires without the wanted page.
    QSignalSpy loaded(dialog.PreviewPanel(), &QWebEngineView::loadFinished);
    act();
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        // When no load is queued, it waits for the time left, but at least 1 ms even if the
        // deadline is almost reached.
        if (loaded.isEmpty() && !loaded.wait(int(std::max<qint64>(1, deadline.remainingTime())))) return false;
        const bool ok = loaded.takeFirst().value(0).toBool();
        if (ok && Shown(dialog) == url) return true;
    }
    return false;
}

// A failing ASSERT here returns only from Select, so the calling test goes on running.
void Select(QListWidget* list, int row)
{
    ASSERT_NE(list, nullptr);
    ASSERT_LT(row, list->count());
    list->setCurrentRow(row);
}

// --- the preview steps, against a fake plug-in ---------------------------------

class FakePreviewDialog : public TfrmTemplates {
public:
    // The fake plug-in that the test sets before showing the dialog; every preview gets this same
    // object, so its items record every call the dialog makes.
    ComPtr<FakePlugin> Instance; // made for each preview
    // Counts how many times the dialog asked for a preview plug-in.
    int Created = 0;

protected:
    // Replaces the real plug-in creation so that each preview runs against Instance.
    ComPtr<Iks_BasePlugin> CreatePreviewPlugin(TksPluginItem*) override
    {
        ++Created;
        return ComPtr<Iks_BasePlugin>(Instance.get());
    }
};

// Each case makes the fake item succeed, or fail at one step of the preview. The test checks which
// page is shown and which messages appear. It also checks that the instance is prepared once, is
// always closed last, and loses its hidden designer window, and that OK is enabled after the
// selection.
TEST(TemplatesPreview, ClosesTheInstanceHoweverThePreviewEndsAndShowsAFailureOnce)
{
    Folders folders;
    KsScriptedPromptService prompt;
    KsPromptScope scope(prompt);
    const QString file = folders.Shipped("Grid") + "a.tksg";
    WriteFile(file, ProjectText("Grid", "Template", "A"));
    const QString page = folders.Program() + "/page.html";
    WriteFile(page, "<html><body>preview</body></html>");
    WriteFile(SystemFolder() + "NoSelection.htm", "<html><body>no selection</body></html>");
    TksPlugins plugins;
    // The registry's plug-in list gets a fake grid plug-in of its own; previews use
    // dialog.Instance instead, which the last check of this test relies on.
    AddFakePlugin(plugins, MakeFakeGridPlugin(), "Kestrova Grid");

    // shown is the URL expected after the selection, errors the texts of the prompt messages,
    // generated whether GeneratePreview is expected among the calls.
    struct Case {
        const char* what;
        std::function<void(FakeItem&)> arrange;
        QString shown;
        QStringList errors;
        bool generated;
    };
    // A reported open error shows the empty page with no message during the preview. A failed open
    // call or a failed preview also shows a message. Only the preview failure gets as far as
    // calling GeneratePreview.
    const std::vector<Case> cases = {
        {"previewed", [](FakeItem&) {}, QUrl::fromLocalFile(page).toString(), {}, true},
        {"open reports an error", [](FakeItem& i) { i.OpenError = "Invalid file format or file is corrupt"; },
         NoSelectionPage(), {}, false},
        {"open fails", [](FakeItem& i) { i.FailOpenCall = true; }, NoSelectionPage(), {"open call failed"}, false},
        {"preview fails", [](FakeItem& i) { i.FailPreview = true; }, NoSelectionPage(), {"preview failed"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The prompt service is shared by all cases, so its messages are cleared before each one.
        prompt.Messages.clear();
        FakePreviewDialog dialog;
        dialog.Instance = MakeFakeGridPlugin();
        // The single item of the fresh fake plug-in; arrange changes it before the dialog is
        // shown.
        FakeItem& instance = *dialog.Instance->Items[0];
        instance.PreviewPage = page;
        c.arrange(instance);
        dialog.Plugins = &plugins;
        // Showing the dialog loads the empty page; waiting for it here keeps that load from being
        // taken for the preview's.
        EXPECT_TRUE(Await(dialog, [&] { dialog.show(); }, NoSelectionPage())) << "nothing selected yet";
        EXPECT_FALSE(dialog.OKButton()->isEnabled());
        EXPECT_TRUE(Await(dialog, [&] { Select(dialog.ActiveListView(), 0); }, c.shown));
        EXPECT_EQ(dialog.Created, 1);
        EXPECT_EQ(dialog.Instance->Prepared, 1);
        QStringList errors;
        for (const auto& m : prompt.Messages) errors << m.text;
        EXPECT_EQ(errors, c.errors);
        // The expected order is Mode 1, PrepareItem, Open, then GeneratePreview only if the open
        // succeeded, then Close in every case.
        QStringList calls = {"Mode 1", "PrepareItem", "Open " + file};
        if (c.generated) calls << "GeneratePreview";
        calls << "Close";
        EXPECT_EQ(instance.Calls, calls);
        EXPECT_TRUE(instance.Designer.isNull()) << "the hidden designer window is gone";
        EXPECT_TRUE(dialog.OKButton()->isEnabled()) << "a template that does not preview can still be chosen";
        dialog.reject();
    }
    // The registry's plug-in still has its interface, because the previews never used it.
    EXPECT_EQ(plugins.Plugin(0)->Intf ? 1 : 0, 1) << "the registry's own plug-in object is untouched";
}

// --- the real grid -------------------------------------------------------------

class TemplatesDialog : public ::testing::Test {
protected:
    // The test is skipped unless the grid plug-in is built. The studio's registry key and the user
    // templates folder are removed, so each test starts with only shipped templates and no stored
    // placement. The size check and the placement test depend on this.
    void SetUp() override
    {
        if (!QFileInfo::exists(KS_BIN_DIR "/ksGridPlugin.so")) GTEST_SKIP() << "ksGridPlugin.so is not built";
        KsRegisterBaseLibrary(KS_BIN_DIR);
        KsRegistry::instance().deleteKey(HKEY_CURRENT_USER, "Software\\Kestrova\\Studio");
        QDir(UserTemplatesFolder()).removeRecursively();
        // The plug-ins of the build; the shipped templates of this test's program folder.
        window = std::make_unique<TfrmKSIDE>([](TksPlugins& plugins) { plugins.LoadPlugins(KS_BIN_DIR); });
        grid = gridstudiotest::FindItem(*window, "Grid");
        gridPro = gridstudiotest::FindItem(*window, "GridPro");
        ASSERT_NE(grid, nullptr);
        ASSERT_NE(gridPro, nullptr);
    }
    void TearDown() override { window.reset(); }

    QString Shipped(TksPluginItem* item) const { return ShippedTemplateFolder(item->Info); }
    QString User(TksPluginItem* item) const { return UserTemplateFolder(item->Info); }
    // The dialog names each item's list "ListView" followed by the item's HostID; its tab page is
    // the list's parent.
    QListWidget* List(TfrmTemplates& dialog, TksPluginItem* item) const
    {
        return dialog.findChild<QListWidget*>("ListView" + QString::number(item->HostID));
    }
    // Gives the first row whose text equals the caption, or -1 if there is none.
    int Row(QListWidget* list, const QString& caption) const
    {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == caption) return i;
        return -1;
    }
    // The page of the item's batch preview.
    QString BatchPage(TksPluginItem* item) const
    {
        return QUrl::fromLocalFile(PreviewFolder() + item->Info.InternalCode + ".batch/index.html").toString();
    }
    // Makes the item's tab the active one (it shows the empty page first).
    bool ShowTab(TfrmTemplates& dialog, TksPluginItem* item) const
    {
        // If the list's tab is already active, it returns at once: switching to the current tab
        // loads no page, so Await would wait until its deadline.
        QListWidget* list = List(dialog, item);
        if (!list) return false;
        return dialog.ActiveListView() == list ||
               Await(dialog, [&] { dialog.TemplatesPanel()->setCurrentWidget(list->parentWidget()); },
                     NoSelectionPage());
    }
    // A copy of a shipped template under another caption, without its icon.
    QString CopyWithoutIcon(const QString& from, const QString& to, const QString& caption)
    {
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value; the copy is written even if the read fails.
        QFile in(from);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << from.toStdString();
        QString text = QString::fromUtf8(in.readAll());
        // Drops every CDATA section made only of hex digits, then sets every Caption attribute to
        // the new caption.
        text.remove(QRegularExpression("<!\\[CDATA\\[[0-9A-Fa-f]*\\]\\]>"));
        text.replace(QRegularExpression("Caption=\"[^\"]*\""), "Caption=\"" + caption + "\"");
        WriteFile(to, text.toUtf8());
        return to;
    }
    // Runs File > New > From template ..., with Act doing what the person does.
    void FromTemplateMenu(const std::function<void(TfrmTemplates&)>& act)
    {
        // trigger() blocks until the modal dialog closes, so Act is queued with a zero timer and
        // runs inside the dialog's event loop. The dialog is rejected afterwards if still open, so
        // that trigger returns. acted shows that the queued code really ran.
        bool acted = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TfrmTemplates*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            acted = true;
            act(*dialog);
            if (dialog->isVisible()) dialog->reject();
        });
        window->Action("actNewFromTemplate")->trigger();
        EXPECT_TRUE(acted);
    }

    // Declared before window, so the prompt scope is still in place while the window is destroyed.
    KsScriptedPromptService prompt;
    KsPromptScope scope{prompt};
    std::unique_ptr<TfrmKSIDE> window;
    TksPluginItem* grid = nullptr;
    TksPluginItem* gridPro = nullptr;
};

// Plain is a user copy of a shipped template with its icon removed. ksgriddef.js is written into
// the preview folder to check that previews in the dialog leave the main window's preview files
// alone.
TEST_F(TemplatesDialog, ShowsOneTabPerItemWithIconsAndPreviewsApartFromTheOpenProject)
{
    CopyWithoutIcon(Shipped(grid) + "PriceList.tksg", User(grid) + "Plain.tksg", "Plain");
    // What the main window's own project shows must stay as it is.
    WriteFile(PreviewFolder() + "Grid/ksgriddef.js", "var own = 1;");
    TfrmTemplates dialog(window.get());
    dialog.Plugins = window->Plugins();
    ASSERT_TRUE(Await(dialog, [&] { dialog.show(); }, NoSelectionPage()));
    EXPECT_EQ(dialog.windowTitle(), "New project");
    EXPECT_EQ(dialog.size(), TfrmTemplates::DefaultSize);

    // Every item ships templates: one tab each, an item's two editions side by side.
    QTabWidget* tabs = dialog.TemplatesPanel();
    // One tab is expected for each item of every loaded plug-in.
    int items = 0;
    for (int i = 0; i < window->Plugins()->Count(); ++i) items += window->Plugins()->Plugin(i)->Count();
    EXPECT_EQ(tabs->count(), items);
    QListWidget* list = List(dialog, grid);
    ASSERT_NE(list, nullptr);
    const int gridTab = tabs->indexOf(list->parentWidget());
    EXPECT_EQ(tabs->widget(gridTab)->objectName(), "TabSheet" + QString::number(grid->HostID));
    EXPECT_EQ(tabs->tabText(gridTab), "Grid");
    EXPECT_EQ(tabs->tabText(gridTab + 1), "Grid PRO");
    ASSERT_TRUE(ShowTab(dialog, grid));
    EXPECT_EQ(list->iconSize(), QSize(32, 32));
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    // Image 0 of the dialog's icon list is the default template icon; both sides are converted to
    // one pixel format before comparing.
    const QImage defaultIcon = dialog.Icons()->Image(0).toImage();
    EXPECT_EQ(defaultIcon, DefaultTemplateIcon().toImage().convertToFormat(defaultIcon.format()));
    ASSERT_GE(list->count(), 3);
    // Only Plain, whose icon data was removed, may show the default icon; every shipped template
    // shows its own.
    for (int i = 0; i < list->count(); ++i) {
        const QImage icon = list->item(i)->icon().pixmap(32, 32).toImage().convertToFormat(defaultIcon.format());
        const bool plain = list->item(i)->text() == "Plain";
        EXPECT_EQ(icon == defaultIcon, plain) << list->item(i)->text().toStdString();
    }
    EXPECT_EQ(list->item(list->count() - 1)->text(), "Plain") << "the user's templates follow the shipped ones";
    EXPECT_FALSE(dialog.OKButton()->isEnabled());

    // Counting top-level windows before the preview shows whether the preview's designer window is
    // gone afterwards.
    const int windows = QApplication::topLevelWidgets().size();
    ASSERT_TRUE(Await(dialog, [&] { Select(list, Row(list, "Price list")); }, BatchPage(grid)));
    EXPECT_TRUE(dialog.OKButton()->isEnabled());
    EXPECT_EQ(gridstudiotest::ReadText(PreviewFolder() + "Grid/ksgriddef.js"), "var own = 1;");
    EXPECT_EQ(window->CurrentItem(), nullptr);
    // Windows removed with deleteLater are destroyed only when the deferred deletes are processed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows) << "the preview's designer window went";

    // The other tab's list takes over; its first template previews on selection.
    ASSERT_TRUE(Await(dialog, [&] { tabs->setCurrentIndex(gridTab + 1); }, NoSelectionPage()));
    EXPECT_FALSE(dialog.OKButton()->isEnabled());
    ASSERT_TRUE(Await(dialog, [&] { Select(List(dialog, gridPro), 0); }, BatchPage(gridPro)));
    // Any message shown to the person during this test fails it.
    for (const auto& m : prompt.Messages) ADD_FAILURE() << "asked: " << m.text.toStdString();
}

TEST_F(TemplatesDialog, ABrokenTemplateShowsNoPreviewAndReportsWhenChosen)
{
    // Without its declaration the item refuses the file; its header still lists it.
    WriteFile(User(grid) + "Broken.tksg", "<Project Type=\"Grid\" SubType=\"Template\" Caption=\"Broken\"/>");
    FromTemplateMenu([&](TfrmTemplates& dialog) {
        QListWidget* list = List(dialog, grid);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(ShowTab(dialog, grid));
        EXPECT_TRUE(Await(dialog, [&] { Select(list, Row(list, "Broken")); }, NoSelectionPage()));
        EXPECT_TRUE(prompt.Messages.empty());
        dialog.OKButton()->click();
    });
    ASSERT_EQ(prompt.Messages.size(), 1u);
    // The message appears only when OK is pressed, with the file's path after a blank line.
    EXPECT_EQ(prompt.Messages[0].text, "Invalid file format or file is corrupt\n\n" + User(grid) + "Broken.tksg");
    EXPECT_EQ(window->CurrentItem(), nullptr);
    EXPECT_FALSE(window->StartPage()->isHidden());
}

TEST_F(TemplatesDialog, OKAndADoubleClickCreateAnUntitledProject)
{
    // Both ways of choosing Orders in the Grid PRO tab must open the same kind of untitled
    // project.
    struct Case {
        const char* what;
        std::function<void(TfrmTemplates&, QListWidget*, int)> choose;
    };
    const std::vector<Case> cases = {
        {"OK", [](TfrmTemplates& d, QListWidget* list, int row) { Select(list, row); d.OKButton()->click(); }},
        {"double click", [](TfrmTemplates&, QListWidget* list, int row) {
             list->doItemsLayout(); // a list shown for the first time lays its entries out later
             list->scrollToItem(list->item(row));
             // As a person's double click arrives: a click, then the double click.
             const QPoint at = list->visualItemRect(list->item(row)).center();
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
             QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FromTemplateMenu([&](TfrmTemplates& dialog) {
            QListWidget* list = List(dialog, gridPro);
            ASSERT_NE(list, nullptr);
            dialog.TemplatesPanel()->setCurrentWidget(list->parentWidget());
            c.choose(dialog, list, Row(list, "Orders"));
        });
        ASSERT_EQ(window->CurrentItem(), gridPro);
        // The new project is untitled, loaded and modified at once.
        EXPECT_EQ(gridPro->StateFlags, sfUntitled | sfLoaded | sfModified);
        EXPECT_TRUE(gridPro->ProjectFile.isEmpty()) << gridPro->ProjectFile.toStdString(); // a project made from a template has no file yet
        EXPECT_TRUE(window->StartPage()->isHidden());
        // Closing the modified project asks whether to save; answering No lets the next case start
        // with no project.
        prompt.Answers = {KsMsgResult::No};
        window->CloseProject();
        EXPECT_EQ(window->CurrentItem(), nullptr);
    }
}

// The first dialog gets a size of 640 × 520 and a lower splitter pane of 300. After it is closed,
// a second dialog must come back with the same size and about the same lower pane height.
TEST_F(TemplatesDialog, KeepsItsPlacementBetweenTwoDialogs)
{
    int previewHeight = 0;
    {
        TfrmTemplates dialog(window.get());
        dialog.Plugins = window->Plugins();
        dialog.show();
        dialog.resize(640, 520);
        // Lets the resize take effect before the splitter sizes are read.
        QCoreApplication::processEvents();
        const int total = dialog.Splitter()->sizes().value(0) + dialog.Splitter()->sizes().value(1);
        dialog.Splitter()->setSizes({total - 300, 300});
        previewHeight = dialog.Splitter()->sizes().value(1);
        dialog.reject();
    }
    TfrmTemplates dialog(window.get());
    dialog.Plugins = window->Plugins();
    dialog.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.size(), QSize(640, 520));
    // A difference of up to 2 pixels in the lower pane is accepted.
    EXPECT_NEAR(dialog.Splitter()->sizes().value(1), previewHeight, 2);
}

// Every row in both grid tabs must preview to its item's batch page. No script error may be
// reported within 200 ms of the load. At least two shipped files are expected per item, and at
// least four rows must be checked in all.
TEST_F(TemplatesDialog, EveryShippedTemplateOpensAndItsPageLoadsWithoutAScriptError)
{
    TfrmTemplates dialog(window.get());
    dialog.Plugins = window->Plugins();
    ASSERT_TRUE(Await(dialog, [&] { dialog.show(); }, NoSelectionPage()));
    // The spy starts after the empty page has loaded, so only the previews' script errors are
    // counted.
    QSignalSpy scriptErrors(dialog.PreviewPanel(), &TksWebBrowser::ScriptError);
    int checked = 0;
    for (TksPluginItem* item : {grid, gridPro}) {
        const QStringList files = FindFiles(Shipped(item), "*." + item->Info.TemplateFileExt);
        EXPECT_GE(files.size(), 2) << item->Info.InternalCode.toStdString();
        QListWidget* list = List(dialog, item);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(ShowTab(dialog, item));
        for (int row = 0; row < list->count(); ++row) {
            SCOPED_TRACE(list->item(row)->text().toStdString());
            ASSERT_TRUE(Await(dialog, [&] { Select(list, row); }, BatchPage(item)));
            QTest::qWait(200); // errors of scripts that run after the load
            EXPECT_EQ(scriptErrors.count(), 0);
            scriptErrors.clear();
            ++checked;
        }
    }
    EXPECT_GE(checked, 4);
    for (const auto& m : prompt.Messages) ADD_FAILURE() << "asked: " << m.text.toStdString();
}

} // namespace
