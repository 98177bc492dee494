#pragma once
// The object tree panel: shows the object tree the current plug-in item sends
// and lets the user pick the object whose properties the inspector shows. It
// never calls the item; the main window reacts to OnChangeNode and OnMouseDown.
#include "kscustomtreecontrol.h"
#include "ksbaseplugin_tlb.h"

#include <QHash>
#include <QStringList>

// Node data of the object tree: the object kind the plug-in matches property sets by.
class TksOTInfo : public TksNodeInfo {
public:
    QString Code;
};

struct TksObjectTreeItemInfo {
    QString Code;
    QString Caption;
};

class TksOTControl : public TksCustomTreeControl {
    Q_OBJECT
public:
    explicit TksOTControl(QWidget* owner = nullptr);

    // Image names met while filling, in first-seen order; a name's position is its image key.
    const QStringList& ImageNameList() const { return m_imageNames; }

    void LoadObjectTree(Iks_ObjectTree* tree);
    virtual void FillObjectTree(Iks_ObjectTree* tree);
    virtual TksTreeNode* AddObjectItem(TksTreeNode* parentNode, Iks_ObjectTreeItem* item);
    virtual TksTreeNode* AddObjectNode(TksTreeNode* parentNode, const TksObjectTreeItemInfo& info, quint8 state,
                                       int imageIndex, int id);
    void ChangeNodeCaption(int id, const QString& caption);
    void DeleteNodeByID(int id);
    void MoveNodeDownByID(int id);
    void MoveNodeUpByID(int id);
    void MoveNodeToParentByID(int id);
    TksTreeNode* AddItemNode(Iks_ObjectTreeItem* parentItem, Iks_ObjectTreeItem* addedItem);
    // ID and Code of a node (null: the focused node); -1 and '' when there is none.
    int GetNodeObjectID(TksTreeNode* node = nullptr) const;
    QString GetNodeCode(TksTreeNode* node = nullptr) const;

signals:
    void OnMouseDown(QMouseEvent* event);

protected:
    std::unique_ptr<TksNodeInfo> CreateNodeInfo() const override { return std::make_unique<TksOTInfo>(); }
    int GetParts() const override { return ptNodeImages | ptTreePanel | ptTree; }
    void SetupTree() override;
    void TreeMouseDown(QMouseEvent* event) override;
    void FillTree() override;

private:
    void FillLevel(TksTreeNode* parentNode, Iks_ObjectTree* tree);
    int ImageForItem(Iks_ObjectTreeItem* item);

    Iks_ObjectTree* m_loading = nullptr; // the tree LoadObjectTree is filling from
    QStringList m_imageNames;
    QHash<int, int> m_imageCache; // image key -> index in the node image list
};
