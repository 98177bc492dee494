/*
 * Tests the tree panel base class through TestPanel, which builds its tree from a table of rows,
 * adds a Name column and two commands, one of which counts runs while the other throws. The
 * fixture puts a panel into a main window, calls Loaded, then loads the tree a{b{c} d} e, where b
 * and d share an ID. The tests cover searches, selection after loading, neighbours for deletion,
 * moves with their change states, the change-node lock count, long hints, command handlers, and a
 * bar manager and image strip shared by panels of one window.
 */
#include "kscustomtreecontrol.h"
#include "ksprompt.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QSignalSpy>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// A panel whose content is a list of (parent index, caption, id) rows.
class TestPanel : public TksCustomTreeControl {
public:
    struct Row {
        // A parent must be an earlier row, because FillTree looks it up among the nodes already
        // added.
        int parent; // index into rows, -1 = top level
        QString caption;
        int id;
    };
    // strip is what GetBarImagesResName returns; it is empty unless a test passes an image path.
    explicit TestPanel(QWidget* owner, QString strip = {}) : TksCustomTreeControl(owner), m_strip(std::move(strip))
    {
        setObjectName("pnlTest");
    }
    std::vector<Row> rows;
    std::vector<TksTreeNode*> nodes;
    int actionRuns = 0;
    bool failFill = false;

protected:
    QString GetBarImagesResName() const override { return m_strip; }
    void RegisterProcHandlers() override
    {
        TksCustomTreeControl::RegisterProcHandlers();
        // actOther throws, so the tests can check that a failing handler is reported and not
        // propagated.
        RegisterProcHandler("actInfo", [this] { ++actionRuns; });
        RegisterProcHandler("actOther", [] { throw std::runtime_error("Info failed"); });
    }
    void CreateActionList() override
    {
        TksCustomTreeControl::CreateActionList();
        // Action names become the panel's object name plus "act" plus the command, for example
        // pnlTestactInfo.
        AddCommandActions({"Info", "Other"});
    }
    int CreateToolbar() override { return BuildCommandToolbar({"Info", "Other"}); }
    void SetupTree() override
    {
        TksCustomTreeControl::SetupTree();
        auto cols = Model()->Columns();
        cols.push_back(TksTreeColumn{"Name", 180, 20, 10000, {}});
        Model()->SetColumns(cols);
    }
    // nodes is rebuilt on each load so that its indices match rows. With failFill set, every node
    // is added before the throw.
    void FillTree() override
    {
        nodes.clear();
        for (const Row& r : rows) {
            // A parent of -1 gives a top-level node.
            TksTreeNode* n = AddNode(r.parent < 0 ? nullptr : nodes[static_cast<size_t>(r.parent)]);
            n->Info()->Caption = r.caption;
            n->Info()->ID = r.id;
            nodes.push_back(n);
        }
        if (failFill) throw std::runtime_error("fill failed");
    }

private:
    QString m_strip;
};

struct Fixture : ::testing::Test {
    QMainWindow form;
    TestPanel* panel = nullptr;
    void SetUp() override
    {
        panel = new TestPanel(&form);
        form.setCentralWidget(panel);
        panel->Loaded();
        // a(1) { b(2) { c(3) } d(2) } e(5)
        panel->rows = {{-1, "a", 1}, {0, "b", 2}, {1, "c", 3}, {0, "d", 2}, {-1, "e", 5}};
        panel->LoadTree();
    }
    TksTreeNode* node(int i) { return panel->nodes[static_cast<size_t>(i)]; }
};

} // namespace

// b and d both have ID 2; the depth-first search meets b first. The caption search finds e from
// "E", so case is ignored. After ClearTree nothing is found.
TEST_F(Fixture, FindsNodesDepthFirstFirstMatchWins)
{
    EXPECT_EQ(panel->FindNodeByID(2), node(1)); // b is met before d
    EXPECT_EQ(panel->FindNodeByID(3), node(2));
    EXPECT_EQ(panel->FindNodeByID(99), nullptr);
    EXPECT_EQ(panel->FindNodeByCaption("E"), node(4));
    EXPECT_EQ(panel->GetNodeID(nullptr), -1);
    panel->ClearTree();
    EXPECT_EQ(panel->FindNodeByID(1), nullptr);
}

// Loading focuses the first node and expands b, which has a child.
TEST_F(Fixture, LoadSelectsFirstNodeAndMarksLoaded)
{
    EXPECT_TRUE(panel->IsTreeLoaded());
    EXPECT_EQ(panel->FocusedNode(), node(0));
    EXPECT_TRUE(panel->Tree()->isExpanded(panel->Model()->IndexOf(node(1))));
}

// The exception from FillTree escapes LoadTree. The tree must still have its updates enabled
// afterwards, and the load does not count as done.
TEST_F(Fixture, FailedFillStillEndsTheLoadAndKeepsTheLoadedFlag)
{
    TestPanel fresh(&form);
    fresh.Loaded();
    fresh.rows = {{-1, "x", 1}};
    fresh.failFill = true;
    EXPECT_THROW(fresh.LoadTree(), std::runtime_error);
    EXPECT_FALSE(fresh.IsTreeLoaded());
    EXPECT_TRUE(fresh.Tree()->updatesEnabled());
}

// After a deletion the next sibling comes first, then the previous sibling, then the parent. A
// lone top-level node gives nullptr. b has no earlier sibling, so its backward neighbour is its
// parent a.
TEST_F(Fixture, NeighboursAfterDelete)
{
    EXPECT_EQ(panel->GetNodeAfterDelete(node(1)), node(3)); // next sibling
    EXPECT_EQ(panel->GetNodeAfterDelete(node(3)), node(1)); // previous sibling
    EXPECT_EQ(panel->GetNodeAfterDelete(node(2)), node(1)); // only child of b: b
    EXPECT_EQ(panel->GetNeighbourNode(node(1), false), node(0));
    EXPECT_EQ(panel->GetNeighbourNode(node(1), true), node(3));

    TestPanel single(&form);
    single.Loaded();
    single.rows = {{-1, "only", 1}};
    single.LoadTree();
    EXPECT_EQ(single.GetNodeAfterDelete(single.nodes[0]), nullptr); // only child of the root
}

// Moving d, the last child of a, down changes nothing and signals nothing. Moving b down sets its
// State to 1 and emits one change. e, preset to State 2, keeps that State when moved to the top.
// ClearNodeStates then resets every node to 0.
TEST_F(Fixture, MovingMarksNormalNodesChangedOnly)
{
    QSignalSpy changes(panel, &TksCustomWinControl::OnChange);
    panel->MoveNodeDown(node(3), true); // last child: nothing
    EXPECT_EQ(node(3)->Info()->State, 0);
    EXPECT_EQ(changes.count(), 0);

    EXPECT_TRUE(panel->CanMoveNodeDown(node(1)));
    panel->MoveNodeDown(node(1), true);
    EXPECT_EQ(node(1)->Index(), 1);
    EXPECT_EQ(node(1)->Info()->State, 1);
    EXPECT_EQ(changes.count(), 1);

    node(4)->Info()->State = 2;
    panel->MoveNodeUp(node(4), false);
    EXPECT_EQ(node(4)->Index(), 0);
    EXPECT_EQ(node(4)->Info()->State, 2);
    EXPECT_FALSE(panel->CanMoveNodeUp(node(4)));

    panel->ClearNodeStates();
    EXPECT_EQ(node(1)->Info()->State, 0);
    EXPECT_EQ(node(4)->Info()->State, 0);
}

// Locks are counted: two locks and one unlock still block the signal. Extra unlocks keep the count
// at 0, after which one selection emits one signal with its node.
TEST_F(Fixture, ChangeNodeLockSuppressesTheEventAndNeverGoesNegative)
{
    QSignalSpy spy(panel, &TksCustomTreeControl::OnChangeNode);
    panel->LockChangeNode();
    panel->LockChangeNode();
    panel->UnlockChangeNode();
    panel->SelectNode(node(4), true);
    EXPECT_EQ(spy.count(), 0);
    panel->UnlockChangeNode();
    panel->UnlockChangeNode();
    EXPECT_EQ(panel->ChangeNodeLocks(), 0);
    panel->SelectNode(node(1), true);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<TksTreeNode*>(), node(1));
    panel->SelectNode(nullptr, true);
    EXPECT_EQ(panel->FocusedNode(), nullptr);
}

// A caption of 128 characters is its own hint; 129 characters give a hint that starts with "<p>".
// Column 0 has no hint.
TEST_F(Fixture, LongCaptionsGetWrappedHints)
{
    node(0)->Info()->Caption = QString(128, 'x');
    EXPECT_EQ(panel->TreeGetHint(node(0), 1), QString(128, 'x'));
    node(0)->Info()->Caption = QString(129, 'x');
    EXPECT_TRUE(panel->TreeGetHint(node(0), 1).startsWith("<p>"));
    EXPECT_EQ(panel->TreeGetHint(node(0), 0), QString());
}

// Handler lookup ignores case over the whole name. The throwing handler's message reaches the
// prompt and the exception does not leave the slot. The toolbar holds the two command actions.
TEST_F(Fixture, CommandsRunTheirRegisteredHandlersIgnoringCase)
{
    ASSERT_TRUE(panel->FindProcHandler("PNLTESTACTINFO"));
    EXPECT_FALSE(panel->FindProcHandler("pnlTestactNone"));
    QAction* info = panel->FindAction("pnlTestactInfo");
    QAction* other = panel->FindAction("pnlTestactOther");
    ASSERT_TRUE(info && other);
    KsScriptedPromptService prompt;
    KsPromptScope scope(prompt);
    info->trigger();
    other->trigger(); // its handler fails: the person is told, nothing escapes the slot
    EXPECT_EQ(panel->actionRuns, 1);
    ASSERT_EQ(prompt.Messages.size(), 1u);
    EXPECT_EQ(prompt.Messages[0].text, "Info failed");
    EXPECT_EQ(panel->DockControl()->actions().size(), 2);
}

// An 80 × 16 strip gives five 16 × 16 images, which are transparent because magenta is the
// transparent colour. A second panel on the same form reuses the first panel's manager and image
// list and appends its five images at index 5, giving 10.
TEST(BarControl, PanelsOfOneWindowShareTheBarManagerAndItsImages)
{
    // An 80-pixel strip of 16 x 16 pictures, magenta as the transparent colour.
    QImage strip(80, 16, QImage::Format_RGB32);
    strip.fill(QColor(0xFF, 0x00, 0xFF));
    // The strip is written under the folder named by KS_TEST_HOME.
    const QString path = QString::fromUtf8(qgetenv("KS_TEST_HOME")) + "/strip.png";
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(strip.save(path));

    QMainWindow form;
    auto* first = new TestPanel(&form, path);
    first->Loaded();
    EXPECT_TRUE(first->OwnsBarManager());
    EXPECT_TRUE(first->OwnsBarImages());
    EXPECT_EQ(first->FirstOwnImage(), 0);
    EXPECT_EQ(first->BarImages()->Count(), 5);
    EXPECT_EQ(qAlpha(first->BarImages()->Image(0).toImage().pixel(3, 3)), 0);

    auto* second = new TestPanel(&form, path);
    second->Loaded();
    EXPECT_EQ(second->BarManager(), first->BarManager());
    EXPECT_FALSE(second->OwnsBarManager());
    EXPECT_EQ(second->BarImages(), first->BarImages());
    EXPECT_EQ(second->FirstOwnImage(), 5);
    EXPECT_EQ(first->BarImages()->Count(), 10);
}

// The tree is drawn in column 1, the Name column, so a child's text starts to the right of its
// parent's.
TEST_F(Fixture, ChildNodesAreIndentedInTheTextColumn)
{
    ASSERT_EQ(panel->Tree()->treePosition(), 1);
    const QRect top = panel->Tree()->visualRect(panel->Model()->IndexOf(node(0), 1));
    const QRect child = panel->Tree()->visualRect(panel->Model()->IndexOf(node(1), 1));
    EXPECT_GT(child.left(), top.left());
}
