#pragma once
// The start page: while no project is open the designer panel shows a list of
// links, the recent projects and the templates of every plug-in item. A click
// on a recent project opens it, a click on a template creates a project from it.
//
// The page asks its owner for its data and reports clicks, through three events:
//
//     page->OnGetRecentFiles = [](TksIDEPreRun*, QStringList& list) { list = recent; };
//     page->OnGetTemplateFiles = [](TksIDEPreRun*, TksTemplGroups& groups) { ScanTemplates(...); };
//     page->OnNodeClick = [](TksIDEPreRun*, TksTreeNode*, TksPRRecord row, bool& refresh) { ... };
//     page->Loaded();
//     page->LoadTree();
//
// Only a click on a row's caption counts. The handler gets a copy of the row's
// record; a reload asked for while it runs (Refresh set, or LoadTree called by
// whatever the click started) happens once the handler has returned, so the
// rows stay in place for as long as the click is being handled.
#include "kscustomtreecontrol.h"
#include "ksglhelper.h"

#include <QPixmap>
#include <QStringList>
#include <functional>

class TksTemplGroups;

// One row of the page.
struct TksPRRecord {
    QString Caption;
    int ImageIndex = -1;
    quint8 Kind = 0;      // 0 recent project, 1 template
    bool IsGroup = true;
    bool IsEntry = false;
    int ItemID = -1;
    QString FileName;
};
void ClearPRRecord(TksPRRecord& Row);

// The node data of a row: the base's caption and images from the record, and
// a copy of the record.
class TksBasePRInfo : public TksNodeInfo {
public:
    TksPRRecord Record;
};

class TksIDEPreRun;

// The page's tree: the background picture of the visual style, fixed while the
// rows scroll, the entry under the mouse and the click on a caption.
class TksIDEPreRunTree : public TksTreeView {
    Q_OBJECT
public:
    TksIDEPreRunTree(TksIDEPreRun* control, QWidget* parent);

    int VisualStyle() const { return FStyle; }
    void SetVisualStyle(int Style);
    // The picture behind the rows; null when the background is plain.
    const QPixmap& Background() const { return FBackground; }
    // Draws the picture of the style at the tree's size.
    void DrawBackground();
    // The entry whose caption is under the mouse; null when none.
    TksTreeNode* HotNode() const { return FHotNode; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // No expand buttons or lines: the rows stay open.
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}

private:
    void SetHotNode(TksTreeNode* node);

    TksIDEPreRun* FControl;
    QPixmap FBackground;
    int FStyle = 0;
    TksTreeNode* FHotNode = nullptr;
    TksTreeNode* FPressedNode = nullptr;
};

class TksIDEPreRun : public TksCustomTreeControl, public TksVisualStyleControl {
    Q_OBJECT
public:
    // Images of the strip "DPR_TREE_IML".
    enum { imgRecent = 0, imgTemplate = 1, imgTemplateGroup = 2, imgProTemplate = 4, imgProTemplateGroup = 5 };
    // Row heights.
    static constexpr int TopRowHeight = 42;
    static constexpr int RowHeight = 24;

    using TksPRNodeClickEvent = std::function<void(TksIDEPreRun* Sender, TksTreeNode* ANode, TksPRRecord ARecord,
                                                   bool& ARefresh)>;
    using TksPRGetRecentFilesEvent = std::function<void(TksIDEPreRun* Sender, QStringList& AList)>;
    using TksPRGetTemplateFilesEvent = std::function<void(TksIDEPreRun* Sender, TksTemplGroups& ATemplGroups)>;

    explicit TksIDEPreRun(QWidget* owner = nullptr);

    TksPRNodeClickEvent OnNodeClick;
    TksPRGetRecentFilesEvent OnGetRecentFiles;
    TksPRGetTemplateFilesEvent OnGetTemplateFiles;

    // The background; also the selection colours, so that a selected row is not highlighted.
    QColor FilterTreeColor() const { return FFilterTreeColor; }
    void SetFilterTreeColor(const QColor& Color);
    QColor NodeGroupTextColor() const { return FNodeGroupTextColor; }
    void SetNodeGroupTextColor(const QColor& Color);
    QColor NodeItemTextColor() const { return FNodeItemTextColor; }
    void SetNodeItemTextColor(const QColor& Color);

    // 0 plain, 1 the style's progress-bar groove, 2 the Office 11 gradient.
    int VisualStyle() const { return FVisualStyle; }
    void SetVisualStyle(int Style) override;

    // Rebuilds the page; while a click is being handled, once it has returned.
    void LoadTree() override;

    TksIDEPreRunTree* PreRunTree() const;
    const TksPRRecord* RecordOf(TksTreeNode* Node) const;
    // The rectangle of the row's caption text in the tree's viewport; empty when
    // the row is not shown.
    QRect CaptionRect(TksTreeNode* Node) const;
    // The rectangle of the row's image; empty when it has none.
    QRect ImageRect(TksTreeNode* Node) const;
    // The row whose caption is at Pos of the tree's viewport; null when none.
    TksTreeNode* CaptionNodeAt(const QPoint& Pos) const;
    // A click on Node's caption: OnNodeClick, then the reloads it asked for.
    void NodeClick(TksTreeNode* Node);
    QFont RowFont(TksTreeNode* Node) const;
    QColor RowTextColor(TksTreeNode* Node) const;
    bool IsTopLevel(TksTreeNode* Node) const;

    virtual TksTreeNode* AddPRNode(TksTreeNode* ParentNode, quint8 State, const TksPRRecord& Row);

    QString TreeGetText(TksTreeNode* node, int column, TextType type) const override;
    int TreeGetImageIndex(TksTreeNode* node, ImageKind kind, int column) const override;

protected:
    std::unique_ptr<TksNodeInfo> CreateNodeInfo() const override { return std::make_unique<TksBasePRInfo>(); }
    TksTreeView* CreateTreeView(QWidget* parent) override;
    QString GetNodeImagesResName() const override;
    int GetParts() const override { return ptNodeImages | ptTreePanel | ptTree; }
    bool HasServiceColumn() const override { return false; }
    void SetupTree() override;
    void FillTree() override { FillStartPage(); }
    virtual void FillStartPage();

private:
    // The caption's and the image's place inside the row's rectangle.
    void RowLayout(TksTreeNode* Node, const QRect& Row, QRect* Image, QRect* Text) const;

    QColor FFilterTreeColor{0x63, 0x75, 0xD6};
    QColor FNodeGroupTextColor{0xD6, 0xDF, 0xF5};
    QColor FNodeItemTextColor;
    int FVisualStyle = 0;
    int FClickDepth = 0;
    bool FReloadPending = false;

    friend class TksPreRunDelegate;
};
