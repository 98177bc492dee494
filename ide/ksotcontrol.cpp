/*
 * Fills the object tree panel from the Iks_ObjectTree a plug-in item sends, then keeps it in step
 * with single-object changes addressed by object ID. LoadObjectTree holds the tree in m_loading
 * only while the base class's LoadTree runs, and FillTree reads it from there and walks it level
 * by level. Each item's image name becomes a key, its position in m_imageNames in first-seen
 * order. Each key's picture is fetched and added to the node image list once, and m_imageCache
 * remembers the resulting index. Names, cache and images are all reset whenever a tree is filled.
 */
#include "ksotcontrol.h"

#include "kscomerror.h"
#include "ksobjecttreeaccess.h"
#include "kssharedclasses.h"
#include "ksstrutils.h"
#include "olevariant.h"

#include <QScopeGuard>

TksOTControl::TksOTControl(QWidget* owner) : TksCustomTreeControl(owner)
{
    setMinimumHeight(70);
}

void TksOTControl::SetupTree()
{
    TksCustomTreeControl::SetupTree();
    AddTextColumn("Objects", false);
}

void TksOTControl::TreeMouseDown(QMouseEvent* event)
{
    emit OnMouseDown(event);
}

void TksOTControl::LoadObjectTree(Iks_ObjectTree* tree)
{
    m_loading = tree;
    // The guard clears m_loading even when LoadTree ends with an exception from OleCheck, so no
    // pointer to the sent tree survives the call.
    auto done = qScopeGuard([this] { m_loading = nullptr; });
    LoadTree();
}

void TksOTControl::FillTree()
{
    // m_loading is null outside LoadObjectTree, so a refill started any other way adds no nodes,
    // because FillObjectTree returns on null.
    FillObjectTree(m_loading);
}

void TksOTControl::FillObjectTree(Iks_ObjectTree* tree)
{
    if (!tree) return;
    // Names, cache and images are cleared together: a cached index would otherwise point into an
    // image list that no longer holds it.
    if (NodeImages()) NodeImages()->Clear();
    m_imageNames.clear();
    m_imageCache.clear();
    FillLevel(nullptr, tree);
}

void TksOTControl::FillLevel(TksTreeNode* parentNode, Iks_ObjectTree* tree)
{
    for (const ComPtr<Iks_ObjectTreeItem>& item : KsTreeItems(tree)) {
        TksTreeNode* node = AddObjectItem(parentNode, item.get());
        // Only items that have a child tree are descended into; their nodes become the parents of
        // the next level.
        if (ComPtr<Iks_ObjectTree> children = KsChildTree(item.get())) FillLevel(node, children.get());
    }
}

int TksOTControl::ImageForItem(Iks_ObjectTreeItem* item)
{
    BSTR imageName;
    OleCheck(item->get_ImageName(&imageName));
    int key = -1;
    // Names compare with IsSameText, so names that IsSameText matches share one key.
    for (int i = 0; i < m_imageNames.size(); ++i)
        if (IsSameText(m_imageNames[i], imageName)) {
            key = i;
            break;
        }
    // An unseen name is appended and its position is its key: for the names A, B, A the keys are
    // 0, 1, 0.
    if (key < 0) {
        m_imageNames.append(imageName);
        key = static_cast<int>(m_imageNames.size()) - 1;
    }
    // A cache hit skips get_Image. A key whose picture could not be added is cached as -1 too, so
    // it is not fetched again.
    if (auto cached = m_imageCache.constFind(key); cached != m_imageCache.constEnd()) return *cached;
    OleVariant body;
    OleCheck(item->get_Image(&body));
    // A library's pictures are transparent where they have their bottom-left pixel's
    // colour, as on the toolbar.
    int index = -1;
    // The index stays -1 when there is no node image list or the body is not an array.
    if (NodeImages() && body.isArray()) index = TksImageLoader(NodeImages()).AddImage(key, body, false);
    m_imageCache.insert(key, index);
    return index;
}

TksTreeNode* TksOTControl::AddObjectItem(TksTreeNode* parentNode, Iks_ObjectTreeItem* item)
{
    TksObjectTreeItemInfo info;
    OleCheck(item->get_Code(&info.Code));
    OleCheck(item->get_Caption(&info.Caption));
    const int image = ImageForItem(item);
    std::int32_t id = -1;
    OleCheck(item->get_ID(&id));
    ksObjectState state = osNormal;
    OleCheck(item->get_State(&state));
    return AddObjectNode(parentNode, info, static_cast<quint8>(state), image, id);
}

TksTreeNode* TksOTControl::AddObjectNode(TksTreeNode* parentNode, const TksObjectTreeItemInfo& info, quint8 state,
                                         int imageIndex, int id)
{
    TksTreeNode* node = AddNode(parentNode);
    // The static_cast relies on CreateNodeInfo making every node's data a TksOTInfo.
    auto* data = static_cast<TksOTInfo*>(node->Info());
    data->Caption = info.Caption;
    // The node shows the same picture whether it is selected or not.
    data->ImageIndex = data->SelectedIndex = imageIndex;
    data->State = state;
    data->ID = id;
    data->Code = info.Code;
    return node;
}

void TksOTControl::ChangeNodeCaption(int id, const QString& caption)
{
    if (TksTreeNode* node = FindNodeByID(id)) {
        node->Info()->Caption = caption;
        Model()->RepaintNode(node);
    }
}

void TksOTControl::DeleteNodeByID(int id)
{
    TksTreeNode* node = FindNodeByID(id);
    if (!node) return;
    // Selecting the neighbour activates it in the item, which may send a new tree
    // meanwhile: the node is looked up again before it goes.
    SelectNode(GetNodeAfterDelete(node), true);
    if ((node = FindNodeByID(id))) Model()->DeleteNode(node);
}

void TksOTControl::MoveNodeDownByID(int id)
{
    if (TksTreeNode* node = FindNodeByID(id)) MoveNodeDown(node, true);
}

void TksOTControl::MoveNodeUpByID(int id)
{
    if (TksTreeNode* node = FindNodeByID(id)) MoveNodeUp(node, true);
}

void TksOTControl::MoveNodeToParentByID(int id)
{
    TksTreeNode* node = FindNodeByID(id);
    // A top-level node, whose parent is the root, has nowhere to move. For any other node the
    // grandparent exists and is at worst the root.
    if (!node || node->Parent() == Model()->Root()) return;
    TksTreeNode* grandParent = node->Parent()->Parent();
    // The node goes last among its grandparent's children, so it lands after its former parent.
    Model()->MoveNode(node, grandParent, grandParent->ChildCount());
}

TksTreeNode* TksOTControl::AddItemNode(Iks_ObjectTreeItem* parentItem, Iks_ObjectTreeItem* addedItem)
{
    if (!parentItem || !addedItem) return nullptr;
    TksTreeNode* parentNode = FindNodeByID(KsItemID(parentItem));
    // An added item whose parent is not in the tree is dropped, and the caller gets nullptr.
    if (!parentNode) return nullptr;
    TksTreeNode* node = AddObjectItem(parentNode, addedItem);
    // The parent path is expanded before selecting, so the new node can be shown as the current
    // one.
    ExpandNodePath(node->Parent());
    SelectNode(node, true);
    return node;
}

int TksOTControl::GetNodeObjectID(TksTreeNode* node) const
{
    return GetNodeID(node ? node : FocusedNode());
}

QString TksOTControl::GetNodeCode(TksTreeNode* node) const
{
    // The dynamic_cast yields an empty code when there is no node or its data is not a TksOTInfo.
    auto* info = dynamic_cast<TksOTInfo*>(NodeInfo(node ? node : FocusedNode()));
    return info ? info->Code : QString();
}
