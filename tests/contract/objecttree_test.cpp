// The object tree: levels of nodes, moves, deep copies and back links.
#include "basepluginlib.h"
#include "kscomerror.h"

#include <gtest/gtest.h>

namespace {

// Adds a node to `level`, sets its caption, and answers it as a tree item.
ComPtr<Iks_ObjectTreeItem> addNode(Iks_ObjectTree* level, const QString& caption)
{
    ComPtr<IDispatch> d;
    OleCheck(level->Add(d.put()));
    ComPtr<Iks_ObjectTreeItem> node = d.as<Iks_ObjectTreeItem>();
    OleCheck(node->put_Caption(caption));
    return node;
}

// A child level attached the way the designers attach one.
ComPtr<Iks_ObjectTree> addLevel(Iks_ObjectTreeItem* node)
{
    // Both directions are set: the node points down to its level, and the level points up to the
    // node. Level and parent lookups follow these links.
    ComPtr<Iks_ObjectTree> level = Coks_ObjectTree::Create();
    OleCheck(node->put_ObjectTree(level.get()));
    OleCheck(level->put_ParentItem(node));
    return level;
}

// Answers nil for an index outside the level, since get_Items answers nil there.
ComPtr<Iks_ObjectTreeItem> nodeAt(Iks_ObjectTree* level, std::int32_t index)
{
    ComPtr<IDispatch> d;
    OleCheck(level->get_Items(index, d.put()));
    return d.as<Iks_ObjectTreeItem>();
}

// Answers nil when the node has no child level.
ComPtr<Iks_ObjectTree> childrenOf(Iks_ObjectTreeItem* node)
{
    ComPtr<Iks_ObjectTree> level;
    OleCheck(node->get_ObjectTree(level.put()));
    return level;
}

std::int32_t idOf(Iks_ObjectTreeItem* node)
{
    std::int32_t id = 0;
    OleCheck(node->get_ID(&id));
    return id;
}

QString captionOf(Iks_ObjectTreeItem* node)
{
    BSTR caption;
    OleCheck(node->get_Caption(&caption));
    return caption;
}

std::int32_t countOf(Iks_ObjectTree* level)
{
    std::int32_t n = 0;
    OleCheck(level->get_Count(&n));
    return n;
}

// Calls any VARIANT_BOOL-answering member (ExistNextItem, MoveUp, and so on) on `node` and treats
// any nonzero value as true.
bool flag(HRESULT (Iks_ObjectTreeItem::*member)(VARIANT_BOOL*), Iks_ObjectTreeItem* node)
{
    VARIANT_BOOL v = 0;
    OleCheck((node->*member)(&v));
    return v != VARIANT_FALSE;
}

// root level: A (children A1, A2 (children A2x)), B (children B1)
struct SampleTree {
    // Members are initialized in declaration order, so each level exists before nodes are added to
    // it. A and B are added first and get consecutive IDs.
    ComPtr<Iks_ObjectTree> root = Coks_ObjectTree::Create();
    ComPtr<Iks_ObjectTreeItem> a = addNode(root.get(), "A");
    ComPtr<Iks_ObjectTreeItem> b = addNode(root.get(), "B");
    ComPtr<Iks_ObjectTree> aLevel = addLevel(a.get());
    ComPtr<Iks_ObjectTreeItem> a1 = addNode(aLevel.get(), "A1");
    ComPtr<Iks_ObjectTreeItem> a2 = addNode(aLevel.get(), "A2");
    ComPtr<Iks_ObjectTree> a2Level = addLevel(a2.get());
    ComPtr<Iks_ObjectTreeItem> a2x = addNode(a2Level.get(), "A2x");
    ComPtr<Iks_ObjectTree> bLevel = addLevel(b.get());
    ComPtr<Iks_ObjectTreeItem> b1 = addNode(bLevel.get(), "B1");
};

using ObjectTree = BasePluginTest;

} // namespace

TEST_F(ObjectTree, NodesTakeConsecutiveIDsAndKnowTheirLevel)
{
    SampleTree t;
    EXPECT_EQ(idOf(t.b.get()), idOf(t.a.get()) + 1);
    struct {
        Iks_ObjectTreeItem* node;
        std::int32_t level;
    } const cases[] = {{t.a.get(), 0}, {t.b.get(), 0}, {t.a1.get(), 1}, {t.a2x.get(), 2}, {t.b1.get(), 1}};
    for (const auto& c : cases) {
        std::int32_t level = -1;
        OleCheck(c.node->get_Level(&level));
        EXPECT_EQ(level, c.level) << captionOf(c.node).toStdString();
    }
    ComPtr<Iks_ObjectTree> parentTree;
    OleCheck(t.a1->get_ParentTree(parentTree.put()));
    // The ParentTree of A1 is the very level object that addLevel attached to A.
    EXPECT_EQ(parentTree.as<IUnknown>(), t.aLevel.as<IUnknown>());
}

TEST_F(ObjectTree, NeighboursAndMovesUpAndDown)
{
    SampleTree t;
    EXPECT_FALSE(flag(&Iks_ObjectTreeItem::ExistPriorItem, t.a.get()));
    EXPECT_TRUE(flag(&Iks_ObjectTreeItem::ExistNextItem, t.a.get()));
    EXPECT_FALSE(flag(&Iks_ObjectTreeItem::ExistNextItem, t.b.get()));
    // A is first, so MoveUp answers false and changes nothing; the caption check confirms this.
    EXPECT_FALSE(flag(&Iks_ObjectTreeItem::MoveUp, t.a.get()));
    EXPECT_EQ(captionOf(t.a.get()), "A");

    const std::int32_t idA = idOf(t.a.get()), idB = idOf(t.b.get());
    const std::int32_t idA1 = idOf(t.a1.get()), idA2x = idOf(t.a2x.get());
    // Moving A down swaps A and B. The check below shows this happens by exchanging contents
    // between the two node objects, not by reordering the objects.
    ASSERT_TRUE(flag(&Iks_ObjectTreeItem::MoveDown, t.a.get()));

    // The node objects stay; their contents, IDs and subtrees are exchanged.
    EXPECT_EQ(nodeAt(t.root.get(), 0).as<IUnknown>(), t.a.as<IUnknown>());
    EXPECT_EQ(captionOf(t.a.get()), "B");
    EXPECT_EQ(idOf(t.a.get()), idB);
    EXPECT_EQ(captionOf(t.b.get()), "A");
    EXPECT_EQ(idOf(t.b.get()), idA);
    EXPECT_EQ(captionOf(nodeAt(childrenOf(t.a.get()).get(), 0).get()), "B1");

    // The subtree that moved is a copy: same IDs, new node objects.
    ComPtr<Iks_ObjectTree> moved = childrenOf(t.b.get());
    // The subtree that now hangs under `t.b` is A's: A1 and A2, so 2 entries.
    ASSERT_EQ(countOf(moved.get()), 2);
    ComPtr<Iks_ObjectTreeItem> newA1 = nodeAt(moved.get(), 0);
    EXPECT_EQ(idOf(newA1.get()), idA1);
    EXPECT_NE(newA1.as<IUnknown>(), t.a1.as<IUnknown>());
    ComPtr<Iks_ObjectTreeItem> newA2x = nodeAt(childrenOf(nodeAt(moved.get(), 1).get()).get(), 0);
    EXPECT_EQ(idOf(newA2x.get()), idA2x);
    std::int32_t level = -1;
    OleCheck(newA2x->get_Level(&level));
    // The copied A2x keeps level 2 because its copied levels link back up through the new parent
    // nodes.
    EXPECT_EQ(level, 2);

    // Positions follow IDs: the first object now holds B's ID and still has a next.
    EXPECT_TRUE(flag(&Iks_ObjectTreeItem::ExistNextItem, t.a.get()));
    ASSERT_TRUE(flag(&Iks_ObjectTreeItem::MoveUp, t.b.get()));
    EXPECT_EQ(captionOf(t.a.get()), "A");
    EXPECT_EQ(idOf(t.a.get()), idA);
}

TEST_F(ObjectTree, MoveToParentAppendsACopyToTheParentsLevel)
{
    SampleTree t;
    // A sits on the root level and has no parent level, so MoveToParent answers false and the root
    // keeps its 2 nodes.
    EXPECT_FALSE(flag(&Iks_ObjectTreeItem::MoveToParent, t.a.get()));
    EXPECT_EQ(countOf(t.root.get()), 2);

    const std::int32_t idA2x = idOf(t.a2x.get());
    ASSERT_TRUE(flag(&Iks_ObjectTreeItem::MoveToParent, t.a2x.get()));
    // A2x's parent A2 is on A's level, which held A1 and A2. The copy is appended there, making 3
    // entries with the copy at index 2.
    ASSERT_EQ(countOf(t.aLevel.get()), 3);
    ComPtr<Iks_ObjectTreeItem> copy = nodeAt(t.aLevel.get(), 2);
    EXPECT_EQ(idOf(copy.get()), idA2x);
    EXPECT_EQ(captionOf(copy.get()), "A2x");
    EXPECT_NE(copy.as<IUnknown>(), t.a2x.as<IUnknown>());
    // The node itself stays where it was; removing it is the caller's part.
    EXPECT_EQ(countOf(t.a2Level.get()), 1);
    EXPECT_EQ(nodeAt(t.a2Level.get(), 0).as<IUnknown>(), t.a2x.as<IUnknown>());
}

TEST_F(ObjectTree, OperationsThatNeedALevelFailWithoutOne)
{
    // A node created directly belongs to no level, so every neighbour or move operation has
    // nothing to work on.
    ComPtr<Iks_ObjectTreeItem> loose = KsCreateComObject<Iks_ObjectTreeItem>(CLSID_ks_ObjectTreeItem);
    VARIANT_BOOL v = VARIANT_TRUE;
    EXPECT_TRUE(FAILED(loose->ExistNextItem(&v)));
    EXPECT_TRUE(FAILED(loose->ExistPriorItem(&v)));
    EXPECT_TRUE(FAILED(loose->MoveDown(&v)));
    EXPECT_TRUE(FAILED(loose->MoveUp(&v)));
    // Unlike the other operations, MoveToParent on a node with no level succeeds and answers
    // false.
    EXPECT_EQ(loose->MoveToParent(&v), S_OK);
    EXPECT_EQ(v, VARIANT_FALSE);

    // The parent node is in no level: MoveToParent fails and changes nothing.
    ComPtr<Iks_ObjectTree> level = addLevel(loose.get());
    ComPtr<Iks_ObjectTreeItem> child = addNode(level.get(), "child");
    // The child's level has `loose` as its parent, but `loose` is in no level to append to. The
    // call fails, and the count and caption show nothing changed.
    EXPECT_TRUE(FAILED(child->MoveToParent(&v)));
    EXPECT_EQ(countOf(level.get()), 1);
    EXPECT_EQ(captionOf(child.get()), "child");
}

TEST_F(ObjectTree, AssignFromCopiesWholeSubtrees)
{
    SampleTree t;
    ComPtr<Iks_ObjectTreeItem> copy = KsCreateComObject<Iks_ObjectTreeItem>(CLSID_ks_ObjectTreeItem);
    // The copy's own ID, taken before any assignment, to check what AssignFrom does with IDs.
    const std::int32_t ownId = idOf(copy.get());

    // With VARIANT_FALSE the copy keeps its own ID and the copied children get new ones. The child
    // level's ParentItem is set to the copy.
    ASSERT_EQ(copy->AssignFrom(t.a.get(), VARIANT_FALSE), S_OK);
    EXPECT_EQ(idOf(copy.get()), ownId);
    EXPECT_EQ(captionOf(copy.get()), "A");
    ComPtr<Iks_ObjectTree> level = childrenOf(copy.get());
    ASSERT_TRUE(level);
    ComPtr<Iks_ObjectTreeItem> parentItem;
    OleCheck(level->get_ParentItem(parentItem.put()));
    EXPECT_EQ(parentItem.as<IUnknown>(), copy.as<IUnknown>());
    ASSERT_EQ(countOf(level.get()), 2);
    // The copied first child was created after `copy`, so its new ID is larger than `ownId`.
    EXPECT_GT(idOf(nodeAt(level.get(), 0).get()), ownId) << "a copy without IDs takes new ones";
    EXPECT_EQ(captionOf(nodeAt(childrenOf(nodeAt(level.get(), 1).get()).get(), 0).get()), "A2x");

    // With VARIANT_TRUE the IDs are copied too, both for the node itself and for its children.
    ASSERT_EQ(copy->AssignFrom(t.a.get(), VARIANT_TRUE), S_OK);
    EXPECT_EQ(idOf(copy.get()), idOf(t.a.get()));
    EXPECT_EQ(idOf(nodeAt(childrenOf(copy.get()).get(), 0).get()), idOf(t.a1.get()));

    // A source without children takes the copy's children away.
    ASSERT_EQ(copy->AssignFrom(t.b1.get(), VARIANT_TRUE), S_OK);
    // B1 has no child level, so after the copy `copy` has none either.
    EXPECT_FALSE(childrenOf(copy.get()));

    // A level copied from nil is empty and keeps its ParentItem.
    ASSERT_EQ(t.aLevel->AssignFrom(nullptr, VARIANT_TRUE), S_OK);
    EXPECT_EQ(countOf(t.aLevel.get()), 0);
    OleCheck(t.aLevel->get_ParentItem(parentItem.put()));
    EXPECT_EQ(parentItem.as<IUnknown>(), t.a.as<IUnknown>());
}

TEST_F(ObjectTree, BackLinksDoNotKeepTheTreeAlive)
{
    ComPtr<Iks_ObjectTreeItem> kept;
    {
        SampleTree t;
        // `kept` is the only reference that outlives SampleTree. The levels above A2x are held
        // only by members of `t`.
        kept = t.a2x;
    }
    // The levels above are gone; the node's links to them read nil.
    ComPtr<Iks_ObjectTree> parentTree;
    OleCheck(kept->get_ParentTree(parentTree.put()));
    // The parent links do not hold their targets, so once `t` is destroyed ParentTree reads nil
    // and Level falls back to 0.
    EXPECT_FALSE(parentTree);
    std::int32_t level = -1;
    OleCheck(kept->get_Level(&level));
    EXPECT_EQ(level, 0);
}
