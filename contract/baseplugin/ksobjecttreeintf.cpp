/*
 * Implements the object tree's levels and nodes. A level makes its nodes through addEntry, and
 * prepareEntry gives each new node a non-owning link back to the level. A node owns its child
 * level, whose link back to the node is set only when AssignFrom creates that level. AssignFrom on
 * a level and on a node call each other down the tree, so a copy rebuilds the whole subtree as new
 * objects. Level, ExistNextItem, MoveUp and the rest find a node's place by following the back
 * links and matching IDs; with equal IDs in one level, the first match is used.
 */
#include "ksobjecttreeintf.h"

#include "ksfieldprops.h"

namespace {

// Node identifiers: one counter per load of the library, one step per node made.
std::int32_t g_nodeCounter = 0;

// For a level of this library, an index out of range gives nil here rather than an exception.
ComPtr<Iks_ObjectTreeItem> itemAt(Iks_ObjectTree* tree, std::int32_t index)
{
    ComPtr<IDispatch> d;
    OleCheck(tree->get_Items(index, d.put()));
    return d.as<Iks_ObjectTreeItem>();
}

} // namespace

// --- level ---------------------------------------------------------------------

Tks_ObjectTree::~Tks_ObjectTree()
{
    // Expires the token before the collection part releases the nodes, so their ParentTree links
    // already read nil.
    markDead();
}

// Answering IKsTreeObject lets KsBackLink::set recognise this level and link to it without taking
// a reference.
void* Tks_ObjectTree::queryOtherInterface(REFIID iid) noexcept
{
    return iid == IKsTreeObject::uuid ? static_cast<IKsTreeObject*>(this) : nullptr;
}

void Tks_ObjectTree::prepareEntry(Iks_ObjectTreeItem* entry)
{
    // Runs before the node is appended, so every node made by addEntry already points back to this
    // level.
    OleCheck(entry->put_ParentTree(this));
}

HRESULT Tks_ObjectTree::get_ParentItem(Iks_ObjectTreeItem** Value)
{
    return ks_get(Value, [&] { return FParentItem.get(); });
}

HRESULT Tks_ObjectTree::put_ParentItem(Iks_ObjectTreeItem* Value)
{
    return ks_guard([&] { FParentItem.set(Value); });
}

// Replaces the nodes by copies of Value's nodes (whole subtrees); ParentItem stays.
HRESULT Tks_ObjectTree::AssignFrom(Iks_ObjectTree* Value, VARIANT_BOOL WithID)
{
    return ks_guard([&] {
        // The self check must come before clearEntries, which would otherwise empty the source
        // before it is read.
        if (Value && ksSameObject(identity(), Value)) return;
        clearEntries();
        if (!Value) return;
        std::int32_t n = 0;
        OleCheck(Value->get_Count(&n));
        for (std::int32_t i = 0; i < n; ++i) {
            ComPtr<Iks_ObjectTreeItem> source = itemAt(Value, i);
            // The copy is made in this level, so it is linked back by prepareEntry, and is then
            // filled from the source subtree.
            OleCheck(addEntry()->AssignFrom(source.get(), WithID));
        }
    });
}

// --- node ----------------------------------------------------------------------

Tks_ObjectTreeItem::Tks_ObjectTreeItem() : FID(++g_nodeCounter) {}

Tks_ObjectTreeItem::~Tks_ObjectTreeItem()
{
    // Expires the token before the members are destroyed, so the child level's ParentItem reads
    // nil while FObjectTree lets it go.
    markDead();
}

void* Tks_ObjectTreeItem::queryOtherInterface(REFIID iid) noexcept
{
    return iid == IKsTreeObject::uuid ? static_cast<IKsTreeObject*>(this) : nullptr;
}

// Putting ID changes which node IndexInParent finds for this one.
KS_TEXT_PROPERTY(Tks_ObjectTreeItem, Caption)
KS_FIELD_PROPERTY(Tks_ObjectTreeItem, Image, const OleVariant&, OleVariant)
KS_VALUE_PROPERTY(Tks_ObjectTreeItem, ItemType, std::int32_t)
KS_TEXT_PROPERTY(Tks_ObjectTreeItem, ImageName)
KS_TEXT_PROPERTY(Tks_ObjectTreeItem, Code)
KS_VALUE_PROPERTY(Tks_ObjectTreeItem, State, ksObjectState)
KS_VALUE_PROPERTY(Tks_ObjectTreeItem, ID, std::int32_t)

HRESULT Tks_ObjectTreeItem::get_ObjectTree(Iks_ObjectTree** Value)
{
    // put_ObjectTree stores the child level as given and does not set its ParentItem.
    return ks_get(Value, FObjectTree);
}

HRESULT Tks_ObjectTreeItem::put_ObjectTree(Iks_ObjectTree* Value)
{
    return ks_guard([&] { FObjectTree = Value; });
}

HRESULT Tks_ObjectTreeItem::get_ParentTree(Iks_ObjectTree** Value)
{
    return ks_get(Value, [&] { return FParentTree.get(); });
}

HRESULT Tks_ObjectTreeItem::put_ParentTree(Iks_ObjectTree* Value)
{
    return ks_guard([&] { FParentTree.set(Value); });
}

// Deep copy: the data, the ID when WithID, and the whole subtree as new objects.
HRESULT Tks_ObjectTreeItem::AssignFrom(Iks_ObjectTreeItem* Value, VARIANT_BOOL WithID)
{
    return ks_guard([&] {
        // A nil source or this same node leaves everything unchanged.
        if (!Value || ksSameObject(identity(), Value)) return;
        // Without WithID the node keeps its own ID, such as the fresh counter value of a node that
        // a level's AssignFrom has just made.
        if (WithID) OleCheck(Value->get_ID(&FID));
        OleCheck(Value->get_Caption(&FCaption));
        OleCheck(Value->get_Image(&FImage));
        OleCheck(Value->get_ItemType(&FItemType));
        OleCheck(Value->get_ImageName(&FImageName));
        OleCheck(Value->get_Code(&FCode));
        OleCheck(Value->get_State(&FState));
        ComPtr<Iks_ObjectTree> children;
        OleCheck(Value->get_ObjectTree(children.put()));
        if (children) {
            // An existing child level is reused and refilled. Otherwise one is made and linked
            // back to this node.
            if (!FObjectTree) {
                FObjectTree = ksCreateOwn<Iks_ObjectTree>(CLSID_ks_ObjectTree);
                OleCheck(FObjectTree->put_ParentItem(this));
            }
            OleCheck(FObjectTree->AssignFrom(children.get(), WithID));
        } else {
            // A source without children leaves this node without a child level.
            FObjectTree = nullptr;
        }
    });
}

HRESULT Tks_ObjectTreeItem::get_Level(std::int32_t* Value)
{
    return ks_get(Value, [&] {
        // The count climbs from level to parent node to that node's level. A node in a level
        // without ParentItem is 0, its children are 1, and their children are 2.
        std::int32_t level = 0;
        ComPtr<Iks_ObjectTree> tree = FParentTree.get();
        while (tree) {
            ComPtr<Iks_ObjectTreeItem> owner;
            OleCheck(tree->get_ParentItem(owner.put()));
            if (!owner) break;
            ++level;
            ComPtr<Iks_ObjectTree> next;
            OleCheck(owner->get_ParentTree(next.put()));
            tree = next;
        }
        return level;
    });
}

ComPtr<Iks_ObjectTree> Tks_ObjectTreeItem::requireParentTree() const
{
    ComPtr<Iks_ObjectTree> tree = FParentTree.get();
    // Throws KsException when the node is detached.
    if (!tree) throw KsException(QStringLiteral("The tree item \"%1\" is not in a tree").arg(FCaption));
    return tree;
}

// Searching by ID finds this node through the level's interface, without comparing objects.
int Tks_ObjectTreeItem::IndexInParent(Iks_ObjectTree* tree) const
{
    std::int32_t n = 0;
    OleCheck(tree->get_Count(&n));
    for (std::int32_t i = 0; i < n; ++i) {
        ComPtr<Iks_ObjectTreeItem> item = itemAt(tree, i);
        std::int32_t id = 0;
        if (item && SUCCEEDED(item->get_ID(&id)) && id == FID) return i;
    }
    return -1;
}

HRESULT Tks_ObjectTreeItem::ExistNextItem(VARIANT_BOOL* Value)
{
    return ks_get(Value, [&] {
        ComPtr<Iks_ObjectTree> tree = requireParentTree();
        std::int32_t n = 0;
        OleCheck(tree->get_Count(&n));
        // With 3 nodes, the node at index 2 gives 2 < 2, which is false.
        return IndexInParent(tree.get()) < n - 1 ? VARIANT_TRUE : VARIANT_FALSE;
    });
}

HRESULT Tks_ObjectTreeItem::ExistPriorItem(VARIANT_BOOL* Value)
{
    return ks_get(Value, [&] { return IndexInParent(requireParentTree().get()) > 0 ? VARIANT_TRUE : VARIANT_FALSE; });
}

// The node objects stay in place; their contents (IDs and subtrees included)
// are exchanged through a temporary node.
bool Tks_ObjectTreeItem::swapWith(int offset)
{
    ComPtr<Iks_ObjectTree> tree = requireParentTree();
    std::int32_t n = 0;
    OleCheck(tree->get_Count(&n));
    const int pos = IndexInParent(tree.get());
    // An offset of +1 needs a node after this one; -1 needs one before it.
    const bool exists = offset > 0 ? pos < n - 1 : pos > 0;
    if (!exists) return false;
    ComPtr<Iks_ObjectTreeItem> other = itemAt(tree.get(), pos + offset);
    if (!other) return false;
    // The temporary holds the neighbour's content while the neighbour is overwritten. Every copy
    // includes the IDs, so the two nodes trade IDs along with captions and subtrees. The temporary
    // also steps the node counter once.
    ComPtr<Iks_ObjectTreeItem> temporary = ksCreateOwn<Iks_ObjectTreeItem>(CLSID_ks_ObjectTreeItem);
    OleCheck(temporary->AssignFrom(other.get(), VARIANT_TRUE));
    OleCheck(other->AssignFrom(this, VARIANT_TRUE));
    // This node takes the saved content last. The subtrees are rebuilt, but each node keeps its
    // own child level object.
    OleCheck(AssignFrom(temporary.get(), VARIANT_TRUE));
    return true;
}

HRESULT Tks_ObjectTreeItem::MoveDown(VARIANT_BOOL* Value)
{
    // Answers VARIANT_FALSE when this is the last node.
    return ks_get(Value, [&] { return swapWith(+1) ? VARIANT_TRUE : VARIANT_FALSE; });
}

HRESULT Tks_ObjectTreeItem::MoveUp(VARIANT_BOOL* Value)
{
    return ks_get(Value, [&] { return swapWith(-1) ? VARIANT_TRUE : VARIANT_FALSE; });
}

// Appends a copy of this node (same ID, whole subtree) to the level that holds
// the parent node. The node itself stays; the caller removes it.
HRESULT Tks_ObjectTreeItem::MoveToParent(VARIANT_BOOL* Value)
{
    return ks_get(Value, [&] {
        ComPtr<Iks_ObjectTree> tree = FParentTree.get();
        // A node outside any level, or in a level that has no parent node, answers VARIANT_FALSE.
        if (!tree) return VARIANT_FALSE;
        ComPtr<Iks_ObjectTreeItem> parent;
        OleCheck(tree->get_ParentItem(parent.put()));
        std::int32_t n = 0;
        OleCheck(tree->get_Count(&n));
        if (!parent || n <= 0) return VARIANT_FALSE;
        ComPtr<Iks_ObjectTree> parentLevel;
        OleCheck(parent->get_ParentTree(parentLevel.put()));
        if (!parentLevel) throw KsException(QStringLiteral("The parent of tree item \"%1\" is not in a tree").arg(FCaption));
        ComPtr<IDispatch> added;
        // The copy is created through the parent level's Add, so it is linked back to that level
        // before it is filled.
        OleCheck(parentLevel->Add(added.put()));
        ComPtr<Iks_ObjectTreeItem> copy = added.as<Iks_ObjectTreeItem>();
        if (!copy) throw EOleException(KsHResultText(E_NOINTERFACE), E_NOINTERFACE);
        // Because WithID is true, the copy and the original share one ID until the caller removes
        // the original.
        OleCheck(copy->AssignFrom(this, VARIANT_TRUE));
        return VARIANT_TRUE;
    });
}
