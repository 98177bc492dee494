#pragma once
// The base of every tree panel of the studio (plug-in list, object tree, start
// page, style list, project images, update list): a node image list, a toolbar
// dock, a client panel and a tree view over a model of nodes, each carrying a
// TksNodeInfo. A service column (column 0) marks new and changed nodes.
//
// A concrete panel overrides FillTree (what the tree holds), SetupTree (its
// columns), its image resources, RegisterProcHandlers / CreateActionList /
// CreateToolbar (its commands) and UpdateControlState (when they are enabled).
#include "kswincontrol.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <memory>
#include <optional>
#include <vector>

class QToolBar;
class QFrame;
class TksCustomTreeControl;

// The data of one node. Panels derive their own node data from it.
class TksNodeInfo {
public:
    virtual ~TksNodeInfo() = default;
    QString Caption;          // text of column 1
    QString StaticText;       // drawn after the caption in StaticTextColor
    int ImageIndex = -1;      // image of column 1
    int SelectedIndex = -1;   // image of column 1 while selected
    quint8 State = 0;         // 0 normal, 1 changed, 2 new (the object states)
    int ID = -1;              // identifier used to find the node
    QString ExtraText;
};

// One node of a tree model; the model's root carries no data.
class TksTreeNode {
public:
    TksTreeNode* Parent() const { return m_parent; }
    TksNodeInfo* Info() const { return m_info.get(); }
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    TksTreeNode* Child(int i) const;
    int Index() const; // position among its siblings
    TksTreeNode* NextSibling() const;
    TksTreeNode* PrevSibling() const;

private:
    friend class TksTreeModel;
    TksTreeNode* m_parent = nullptr;
    std::unique_ptr<TksNodeInfo> m_info;
    std::vector<std::unique_ptr<TksTreeNode>> m_children;
};

struct TksTreeColumn {
    QString Caption;
    int Width = 100;
    int MinWidth = 0;
    int MaxWidth = 10000;
    QColor Color; // invalid: the view's own background
};

// Item model over TksTreeNode; texts, images and hints come from the control's
// virtual handlers so that panels decide them.
class TksTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TksTreeModel(TksCustomTreeControl* control);
    ~TksTreeModel() override;

    TksTreeNode* Root() const { return m_root.get(); }
    TksTreeNode* AddChild(TksTreeNode* parent, std::unique_ptr<TksNodeInfo> info);
    void DeleteNode(TksTreeNode* node);
    // Moves node (with its children) to position of newParent's children.
    void MoveNode(TksTreeNode* node, TksTreeNode* newParent, int position);
    void Clear();
    void RepaintNode(TksTreeNode* node);
    void RepaintAll();

    std::vector<TksTreeColumn>& Columns() { return m_columns; }
    void SetColumns(std::vector<TksTreeColumn> columns);

    QModelIndex IndexOf(TksTreeNode* node, int column = 0) const;
    TksTreeNode* NodeOf(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    TksCustomTreeControl* m_control;
    std::unique_ptr<TksTreeNode> m_root;
    std::vector<TksTreeColumn> m_columns;
};

// The tree view of a panel; forwards mouse presses to the panel.
class TksTreeView : public QTreeView {
    Q_OBJECT
public:
    TksTreeView(TksCustomTreeControl* control, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    TksCustomTreeControl* m_control;
};

class TksCustomTreeControl : public TksBMWinControl {
    Q_OBJECT
public:
    enum PartFlag { ptNodeImages = 1, ptDock = 2, ptTreePanel = 4, ptTree = 8 };
    enum TextType { ttNormal, ttStatic };
    enum ImageKind { ikNormal, ikSelected, ikState, ikOverlay };

    explicit TksCustomTreeControl(QWidget* owner = nullptr);
    ~TksCustomTreeControl() override;

    TksTreeView* Tree() const { return m_tree; }
    TksTreeModel* Model() const { return m_model; }
    TksImageList* NodeImages() const { return m_nodeImages; }
    QToolBar* DockControl() const { return m_dock; }
    bool IsTreeLoaded() const { return m_treeLoaded; }

    QColor StaticTextColor() const { return m_staticTextColor; }
    QColor ServiceColumnColor() const { return m_serviceColumnColor; }
    QColor FocusedSelectionColor() const { return m_focusedSelectionColor; }
    QColor FocusedSelectionBorderColor() const { return m_focusedSelectionBorderColor; }
    QColor SelectionTextColor() const { return m_selectionTextColor; }
    virtual void SetStaticTextColor(const QColor& c);
    virtual void SetServiceColumnColor(const QColor& c);
    virtual void SetFocusedSelectionColor(const QColor& c);
    virtual void SetFocusedSelectionBorderColor(const QColor& c);
    virtual void SetSelectionTextColor(const QColor& c);
    bool FullExpandOnLoad = true;

    // The load cycle: clear, FillTree, mark loaded, select the first node, expand.
    virtual void LoadTree();

    // Node operations; a null node is tolerated everywhere.
    virtual int GetNodeID(TksTreeNode* node) const;
    virtual void SetNodeID(TksTreeNode* node, int id);
    TksNodeInfo* NodeInfo(TksTreeNode* node) const { return node ? node->Info() : nullptr; }
    virtual TksTreeNode* FindNodeByID(int id) const;
    virtual TksTreeNode* FindNodeByCaption(const QString& text) const;
    virtual void ExpandNodePath(TksTreeNode* node);
    virtual TksTreeNode* GetNodeAfterDelete(TksTreeNode* node) const;
    virtual TksTreeNode* GetNeighbourNode(TksTreeNode* node, bool preferSibling) const;
    virtual void SelectNode(TksTreeNode* node, bool notify);
    TksTreeNode* FocusedNode() const;
    virtual bool CanEdit() const;
    virtual bool CanEditNode(TksTreeNode* node) const;
    virtual bool CanMoveNodeDown(TksTreeNode* node) const;
    virtual bool CanMoveNodeUp(TksTreeNode* node) const;
    virtual void MoveNodeDown(TksTreeNode* node, bool notify);
    virtual void MoveNodeUp(TksTreeNode* node, bool notify);
    virtual void ClearTreeView();
    virtual void ClearTree();
    virtual void ClearNodeStates();
    virtual void FullExpandTree();
    virtual void LockChangeNode();
    virtual void UnlockChangeNode();
    int ChangeNodeLocks() const { return m_changeNodeLock; }
    virtual void MarkFocusedChanged();

    // Handlers the model, view and delegate call.
    virtual QString TreeGetText(TksTreeNode* node, int column, TextType type) const;
    virtual int TreeGetImageIndex(TksTreeNode* node, ImageKind kind, int column) const;
    virtual QColor TreePaintText(TksTreeNode* node, int column, TextType type) const;
    virtual void TreeAfterCellPaint(QPainter* painter, TksTreeNode* node, int column, const QRect& cell) const;
    virtual QString TreeGetHint(TksTreeNode* node, int column) const;
    virtual void TreeMouseDown(QMouseEvent* event);
    // Check boxes, shown in the main column: a node has one when TreeGetCheckState
    // answers a state (the base: none); the person's clicks reach TreeSetCheckState.
    virtual std::optional<Qt::CheckState> TreeGetCheckState(TksTreeNode* node) const;
    virtual void TreeSetCheckState(TksTreeNode* node, Qt::CheckState state);
    // The column that carries the caption, the tree lines and the check box.
    int MainColumn() const { return HasServiceColumn() ? 1 : 0; }
    bool IsNodeSelected(TksTreeNode* node) const;

signals:
    void OnChangeNode(TksTreeNode* node);

protected:
    void DoLoaded() override;
    virtual std::unique_ptr<TksNodeInfo> CreateNodeInfo() const { return std::make_unique<TksNodeInfo>(); }
    virtual TksTreeView* CreateTreeView(QWidget* parent) { return new TksTreeView(this, parent); }
    virtual QString GetNodeImagesResName() const { return {}; }
    virtual int GetParts() const { return ptNodeImages | ptDock | ptTreePanel | ptTree; }
    virtual void CreateParts();
    virtual void CreateNodeImages();
    virtual void CreateDockControl();
    virtual void CreateTreePanel();
    virtual void CreateTree();
    virtual void BarManagerCreated() {}
    // Builds the panel's toolbar; answers its category index (-1: none).
    virtual int CreateToolbar() { return -1; }
    virtual void NodeChanged(TksTreeNode* node);
    virtual int GetServiceColumnWidth() const { return 20; }
    virtual bool HasServiceColumn() const { return true; }
    // Sets the columns; the base adds the service column.
    virtual void SetupTree();
    // For a panel's SetupTree after the base's: one text column named Caption (width
    // 180, at least 20) that takes the rest of the row; double clicks do not expand,
    // there are no root lines, and the header shows when HeaderVisible. A valid Color
    // paints the column's background.
    void AddTextColumn(const QString& Caption, bool HeaderVisible, const QColor& Color = {});
    virtual void BeginLoad();
    virtual void FillTree() {}
    virtual void EndLoad();
    virtual void TreeChange(TksTreeNode* node);
    void CreateBarManager() override;
    // One tool button per command on the dock, bound to the action Name() + "act" + E.
    int BuildCommandToolbar(const QStringList& commands);
    // Appends a child node with fresh node data of this panel's kind.
    TksTreeNode* AddNode(TksTreeNode* parent);

private:
    void ClearStates(TksTreeNode* node);
    TksTreeNode* FindNode(TksTreeNode* from, const std::function<bool(TksNodeInfo*)>& match) const;

    TksTreeModel* m_model = nullptr;
    TksTreeView* m_tree = nullptr;
    TksImageList* m_nodeImages = nullptr;
    QToolBar* m_dock = nullptr;
    QFrame* m_treePanel = nullptr;
    QPixmap m_newMarker, m_changedMarker;
    int m_toolbarCategory = -1;
    bool m_treeLoaded = false;
    int m_changeNodeLock = 0;
    QColor m_staticTextColor{0x00, 0x00, 0x80};
    QColor m_serviceColumnColor{0xEF, 0xEF, 0xEF};
    QColor m_focusedSelectionColor;
    QColor m_focusedSelectionBorderColor;
    QColor m_selectionTextColor;
};
