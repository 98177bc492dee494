// The start page in the main window, with fake plug-ins, recent files and
// template files of a program and user folder of its own.
#include "fakeplugin.h"
#include "ksideprerun.h"
#include "ksprompt.h"
#include "ksregistry.h"
#include "templatefiles.h"
#include "ufrmmain.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace templatefiles;

// Top-row captions, compared as whole strings by Rows, so the two leading blanks belong to the
// caption. The tests show RecentRow then TemplatesRow when there are recent projects, and
// TemplatesOnlyRow alone when there are none.
const QString RecentRow = "  You can open recent project ...";
const QString TemplatesRow = "  or create new project from template ...";
const QString TemplatesOnlyRow = "  You can create new project from template ...";

// Every row, depth first: indent by level, caption, image, kind, entry mark.
QStringList Rows(TksIDEPreRun* page)
{
    // Example: "Simple" sits two levels down, so it gets four spaces, then "Simple [1] k1 entry".
    // A group row ends with nothing, and a row that is neither an entry nor a group ends with "
    // ?", so it can never match an expected line.
    QStringList out;
    // Held in a std::function so the lambda can call itself for each child.
    std::function<void(TksTreeNode*, int)> walk = [&](TksTreeNode* node, int level) {
        for (int i = 0; i < node->ChildCount(); ++i) {
            TksTreeNode* child = node->Child(i);
            const TksPRRecord* row = page->RecordOf(child);
            out << QString("%1%2 [%3] k%4%5")
                       .arg(QString(level * 2, ' '), child->Info()->Caption)
                       .arg(child->Info()->ImageIndex)
                       .arg(row->Kind)
                       .arg(row->IsEntry ? " entry" : row->IsGroup ? "" : " ?");
            // The record's caption must match the caption the tree node shows.
            EXPECT_EQ(row->Caption, child->Info()->Caption);
            walk(child, level + 1);
        }
    };
    // The root itself is not printed; its children start at level 0 with no indent.
    walk(page->Model()->Root(), 0);
    return out;
}

class StartPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears the studio's user key so values one test writes, such as VisualStyle, do not
        // carry into the next test.
        KsRegistry::instance().deleteKey(HKEY_CURRENT_USER, "Software\\Kestrova\\Studio");
        grid = MakeFakeGridPlugin();
        // One shipped and one user template for Grid and one shipped template for GridPro; these
        // give the "Grid" group with two entries and the "Grid PRO" group with one.
        WriteFile(folders.Shipped("Grid") + "a.tksg", ProjectText("Grid", "Template", "Simple"));
        WriteFile(folders.User("Grid") + "b.tksg", ProjectText("Grid", "Template", "Mine"));
        WriteFile(folders.Shipped("GridPro") + "p.tksgp", ProjectText("GridPro", "Template", "Pro one"));
        // Project files in the temporary folder; only their paths matter to the page.
        first = MakeProject("first.ksg");
        second = MakeProject("second.ksg");
    }
    // Destroys the window, and the page it owns, while the fake plugin and the prompt service
    // still exist.
    void TearDown() override { window.reset(); }

    void Open(const QStringList& recent)
    {
        window = std::make_unique<TfrmKSIDE>([this](TksPlugins& plugins) { AddFakePlugin(plugins, grid, "Kestrova Grid"); });
        // Added last to first, so the recent list ends up in the order given: Open({missing,
        // first}) gives RecentFiles() == {missing, first}.
        for (auto it = recent.rbegin(); it != recent.rend(); ++it) window->AddRecentFile(*it);
        window->ResetToStartPage();
        window->resize(900, 700);
        window->show();
        // Lets the shown window lay out and paint before the page and its row rectangles are read.
        QCoreApplication::processEvents();
        // page is only valid after Open; tests must call Open before any helper that uses it.
        page = window->StartPage();
    }
    QString MakeProject(const QString& name)
    {
        const QString path = dir.filePath(name);
        WriteFile(path, "<Project/>");
        return path;
    }
    // The plugin's first item, whose Calls and OpenError the tests read and set.
    FakeItem* Grid() const { return grid->Items[0].get(); }
    // Returns nullptr when no row has that caption, which is how tests check that a row went away.
    TksTreeNode* Row(const QString& caption) const { return page->FindNodeByCaption(caption); }
    QWidget* Viewport() const { return page->Tree()->viewport(); }
    void Click(const QPoint& at) { QTest::mouseClick(Viewport(), Qt::LeftButton, {}, at); }
    void ClickCaption(const QString& caption)
    {
        TksTreeNode* node = Row(caption);
        ASSERT_NE(node, nullptr) << caption.toStdString();
        // A failed ASSERT here only leaves this helper, so callers still run on after it.
        Click(page->CaptionRect(node).center());
    }
    // Texts of every message shown through the scripted prompt service, in order.
    QStringList Asked() const
    {
        QStringList out;
        for (const auto& m : prompt.Messages) out << m.text;
        return out;
    }

    Folders folders;
    QTemporaryDir dir;
    KsScriptedPromptService prompt;
    // Built from prompt, so it must stay declared after prompt to be constructed after it.
    KsPromptScope scope{prompt};
    ComPtr<FakePlugin> grid;
    std::unique_ptr<TfrmKSIDE> window;
    TksIDEPreRun* page = nullptr;
    QString first, second;
};

TEST_F(StartPage, ListsRecentProjectsAndTheTemplatesOfEachEdition)
{
    Open({second, first});
    EXPECT_EQ(Rows(page), QStringList({
                              RecentRow + " [-1] k0",
                              "  " + second + " [0] k0 entry",
                              "  " + first + " [0] k0 entry",
                              TemplatesRow + " [-1] k1",
                              "  Grid [2] k1",
                              "    Simple [1] k1 entry",
                              "    Mine [1] k1 entry",
                              "  Grid PRO [5] k1",
                              "    Pro one [4] k1 entry",
                          }));
    const TksPRRecord* pro = page->RecordOf(Row("Pro one"));
    // The template row records the host ID of the plugin's second item, the one the GridPro
    // template belongs to.
    EXPECT_EQ(pro->ItemID, window->Plugins()->Plugin(0)->Items[1]->HostID);
    EXPECT_EQ(pro->FileName, folders.Shipped("GridPro") + "p.tksgp");
    EXPECT_EQ(page->RecordOf(Row(first))->FileName, first);
    EXPECT_TRUE(page->Tree()->header()->isHidden());
    EXPECT_TRUE(page->Tree()->isExpanded(page->Model()->IndexOf(Row("Grid PRO"))));
    // Groups stay expanded and cannot be folded.
    EXPECT_FALSE(page->Tree()->itemsExpandable()) << "rows cannot be collapsed";
    EXPECT_EQ(page->Tree()->visualRect(page->Model()->IndexOf(Row(RecentRow))).height(), TksIDEPreRun::TopRowHeight);
    EXPECT_EQ(page->Tree()->visualRect(page->Model()->IndexOf(Row("Simple"))).height(), TksIDEPreRun::RowHeight);
    EXPECT_EQ(page->NodeItemTextColor(), QColor(0, 0, 0x80));
    EXPECT_EQ(page->NodeImages()->Count(), 6) << "the strip DPR_TREE_IML";
    EXPECT_EQ(page->FocusedSelectionColor(), page->FilterTreeColor());
}

TEST_F(StartPage, WithoutRecentProjectsOnlyTheTemplatePartIsShown)
{
    Open({});
    EXPECT_EQ(Rows(page).value(0), TemplatesOnlyRow + " [-1] k1");
    // Six rows: the top row, Grid, Simple, Mine, Grid PRO and Pro one.
    EXPECT_EQ(Rows(page).size(), 6);

    // With both template folders gone and the page reloaded, only the top row is left.
    QDir(ShippedTemplatesFolder()).removeRecursively();
    QDir(UserTemplatesFolder()).removeRecursively();
    window->ResetToStartPage();
    EXPECT_EQ(Rows(page), QStringList({TemplatesOnlyRow + " [-1] k1"}));
}

TEST_F(StartPage, OnlyAClickOnACaptionCounts)
{
    Open({first});
    struct Case {
        const char* what;
        std::function<QPoint(TksTreeNode*)> at;
        bool opens;
    };
    // Each case clicks a different spot of the same recent row; only the caption may open the
    // project.
    const std::vector<Case> cases = {
        {"image", [&](TksTreeNode* n) { return page->ImageRect(n).center(); }, false},
        {"blank area right of the caption", [&](TksTreeNode* n) { return page->CaptionRect(n).center() + QPoint(page->CaptionRect(n).width() / 2 + 40, 0); }, false},
        {"caption", [&](TksTreeNode* n) { return page->CaptionRect(n).center(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TksTreeNode* node = Row(first);
        ASSERT_NE(node, nullptr);
        ASSERT_FALSE(page->ImageRect(node).isEmpty());
        Click(c.at(node));
        EXPECT_EQ(window->CurrentItem() != nullptr, c.opens);
        // Closes any project the click opened, so the next case starts with no current item.
        window->CloseProject();
    }
    // None of these clicks may raise a message.
    EXPECT_TRUE(Asked().isEmpty()) << Asked().join("; ").toStdString();
}

TEST_F(StartPage, TheHandShowsOverAnEntrysCaptionOnly)
{
    Open({first});
    const QRect caption = page->CaptionRect(Row(first));
    QTest::mouseMove(Viewport(), caption.center());
    EXPECT_EQ(page->PreRunTree()->HotNode(), Row(first));
    EXPECT_EQ(Viewport()->cursor().shape(), Qt::PointingHandCursor);
    // A group's caption does not make it hot, and the cursor goes back to the arrow.
    QTest::mouseMove(Viewport(), page->CaptionRect(Row("Grid")).center()); // a group
    EXPECT_EQ(page->PreRunTree()->HotNode(), nullptr);
    EXPECT_EQ(Viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(StartPage, AMissingRecentProjectIsKeptOrDropped)
{
    const QString missing = dir.filePath("gone.ksg");
    Open({missing, first});
    // The exact question text, with the missing path in quotes.
    const QString question = "File \"" + missing + "\" not found. Delete it from Recent list ?";

    // Answering No keeps the file in the recent list and on the page.
    prompt.Answers = {KsMsgResult::No};
    ClickCaption(missing);
    EXPECT_EQ(Asked(), QStringList({question}));
    EXPECT_EQ(window->RecentFiles(), QStringList({missing, first}));
    EXPECT_NE(Row(missing), nullptr);

    // Answering Yes drops it from the list and reloads the page, and nothing is opened.
    prompt.Answers = {KsMsgResult::Yes};
    ClickCaption(missing);
    EXPECT_EQ(window->RecentFiles(), QStringList({first}));
    EXPECT_EQ(Row(missing), nullptr) << "the page was reloaded";
    EXPECT_NE(Row(first), nullptr);
    EXPECT_EQ(window->CurrentItem(), nullptr);
}

TEST_F(StartPage, ATemplateRowCreatesAnUntitledProject)
{
    Open({first});
    ClickCaption("Mine");
    ASSERT_NE(window->CurrentItem(), nullptr);
    EXPECT_EQ(window->CurrentItem()->Info.InternalCode, "Grid");
    // A project made from a template counts as untitled, loaded and modified at once.
    EXPECT_EQ(window->CurrentItem()->StateFlags, sfUntitled | sfLoaded | sfModified);
    EXPECT_TRUE(Grid()->Calls.contains("Open " + folders.User("Grid") + "b.tksg"));
    EXPECT_TRUE(page->isHidden());
}

TEST_F(StartPage, AProjectThatFailsToOpenLeavesAWorkingPage)
{
    Open({first, second});
    // From here on the fake plugin fails every open with this text.
    Grid()->OpenError = "Invalid file format or file is corrupt";
    // The rows stay as they are while the click is handled; the reload comes after.
    QSignalSpy resets(page->Model(), &QAbstractItemModel::modelReset);
    int resetsDuringClick = -1;
    // Wraps the page's click handler to count model resets while it runs and to check that the
    // clicked row still holds its record.
    const auto handler = page->OnNodeClick;
    page->OnNodeClick = [&](TksIDEPreRun* sender, TksTreeNode* node, TksPRRecord row, bool& refresh) {
        handler(sender, node, row, refresh);
        resetsDuringClick = resets.count();
        EXPECT_EQ(page->RecordOf(node)->FileName, first);
    };
    ClickCaption(first);
    page->OnNodeClick = handler;
    // No reset happened inside the click; at least one came after it.
    EXPECT_EQ(resetsDuringClick, 0);
    EXPECT_GE(resets.count(), 1);
    // The message names the file it could not read.
    EXPECT_EQ(Asked(), QStringList({"Invalid file format or file is corrupt\n\n" + QDir::toNativeSeparators(first)}));
    EXPECT_EQ(window->CurrentItem(), nullptr);
    EXPECT_FALSE(page->isHidden());
    // All nine rows are back, the same as before the failed click.
    EXPECT_EQ(Rows(page).size(), 9);

    Grid()->OpenError.clear();
    ClickCaption(second);
    ASSERT_NE(window->CurrentItem(), nullptr);
    EXPECT_EQ(window->CurrentItem()->ProjectFile, second);
}

TEST_F(StartPage, TheWindowsVisualStyleDrawsTheBackground)
{
    Open({first});
    const QString settings = QString(KsStudioRegistryKey) + "\\Settings";
    // For 1 and 2 the picture is as big as the viewport; for 0 there is none.
    for (int style : {2, 1, 0}) {
        SCOPED_TRACE(style);
        KsRegistry::instance().writeValue(HKEY_CURRENT_USER, settings, "VisualStyle", QString::number(style));
        window->ApplyVisualStyle();
        EXPECT_EQ(page->VisualStyle(), style);
        EXPECT_EQ(page->PreRunTree()->Background().isNull(), style == 0);
        if (style != 0) EXPECT_EQ(page->PreRunTree()->Background().size(), Viewport()->size());
    }
    // Back to the gradient, and the picture follows the size.
    KsRegistry::instance().writeValue(HKEY_CURRENT_USER, settings, "VisualStyle", "2");
    window->ApplyVisualStyle();
    // After a resize the gradient is drawn again at the new viewport size.
    window->resize(1000, 800);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->PreRunTree()->Background().size(), Viewport()->size());
    KsRegistry::instance().writeValue(HKEY_CURRENT_USER, settings, "VisualStyle", "0");
    window->ApplyVisualStyle();
    EXPECT_TRUE(page->PreRunTree()->Background().isNull());
}

TEST_F(StartPage, AClickedEntryPaintsNothingInItsIndentColumn)
{
    // A click beside a template's caption selects its row without opening it; the
    // indent column left of the row shows the page's background in every style.
    Open({first});
    const QString settings = QString(KsStudioRegistryKey) + "\\Settings";
    for (int style : {0, 1, 2}) {
        SCOPED_TRACE(style);
        KsRegistry::instance().writeValue(HKEY_CURRENT_USER, settings, "VisualStyle", QString::number(style));
        window->ApplyVisualStyle();
        TksTreeNode* node = Row("Mine");
        ASSERT_NE(node, nullptr);
        const QModelIndex index = page->Model()->IndexOf(node, 0);
        const QRect row = page->Tree()->visualRect(index);
        ASSERT_GT(row.left(), 2) << "a template row is indented";
        // The same spot right of the caption that the blank-area case uses: it selects the row and
        // opens nothing.
        Click(page->CaptionRect(node).center() + QPoint(page->CaptionRect(node).width() / 2 + 40, 0));
        ASSERT_TRUE(page->Tree()->selectionModel()->isSelected(index));
        ASSERT_EQ(window->CurrentItem(), nullptr);
        QCoreApplication::processEvents();
        const QImage shown = Viewport()->grab().toImage();
        // A point halfway across the indent left of the row.
        const QPoint indent(row.left() / 2, row.center().y());
        // With no background picture the expected color is the tree's Base color, else the
        // picture's pixel at that point.
        const QColor background = page->PreRunTree()->Background().isNull()
                                      ? page->Tree()->palette().color(QPalette::Base)
                                      : QColor(page->PreRunTree()->Background().toImage().pixel(indent));
        // The grabbed image is in device pixels, so the point is scaled by its pixel ratio.
        EXPECT_EQ(QColor(shown.pixel(indent * shown.devicePixelRatio())).name(), background.name());
    }
}

} // namespace
