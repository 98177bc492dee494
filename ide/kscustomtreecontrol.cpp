/*
 * Implements the tree panel base: a node tree owned through its root by the model, an item model
 * that asks the control's virtual handlers for every text, image, hint and check state, a view
 * that forwards mouse presses, and a delegate that adds static text and service-column markers.
 * DoLoaded builds the parts (the model first, then images, panel, tree and dock), sets the columns
 * and reports an empty focus. LoadTree runs BeginLoad, FillTree and EndLoad. Changes of the view's
 * current index reach TreeChange, which calls NodeChanged and emits OnChangeNode unless
 * LockChangeNode has raised the lock count. Each node owns its children through unique_ptr, so
 * deleting or clearing drops whole subtrees along with any pointer kept into them.
 */
#include "kscustomtreecontrol.h"

#include "ksstrutils.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>

namespace {

// Hints this long or longer are wrapped onto several lines.
constexpr int kLongHint = 129;

// Draws one 16x16 service-column marker on a transparent background: a 9-pixel antialiased disc
// centred near (8, 8), outlined in the fill made 1.6 times darker, with a white plus when Plus is
// set and a single white dot otherwise.
QPixmap drawMarker(const QColor& fill, bool plus)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(fill.darker(160));
    g.setBrush(fill);
    g.drawEllipse(QRectF(3.5, 3.5, 9, 9));
    g.setPen(QPen(Qt::white, 1.6));
    if (plus) {
        g.drawLine(QPointF(8, 5.5), QPointF(8, 10.5));
        g.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
    } else {
        g.drawPoint(QPointF(8, 8));
    }
    return p;
}

// Paints the caption, the static text after it and the service-column markers.
class TksTreeDelegate : public QStyledItemDelegate {
public:
    TksTreeDelegate(TksCustomTreeControl* control, QObject* parent) : QStyledItemDelegate(parent), m_control(control) {}

    // Paints in three steps: the standard item with colours adjusted, then the static text after
    // the caption, then the panel's own drawing over the whole cell. Because the palette is edited
    // on a copy of the option, these colours never leak into other cells.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        TksTreeNode* node = m_control->Model()->NodeOf(index);
        const QColor textColor = m_control->TreePaintText(node, index.column(), TksCustomTreeControl::ttNormal);
        // A handler's text colour is used only on unselected rows, so selected rows keep the
        // highlighted-text colour; an invalid colour (the base answer for ttNormal) leaves the
        // palette untouched.
        if (textColor.isValid() && !(opt.state & QStyle::State_Selected))
            opt.palette.setColor(QPalette::Text, textColor);
        if (m_control->SelectionTextColor().isValid())
            opt.palette.setColor(QPalette::HighlightedText, m_control->SelectionTextColor());
        if (m_control->FocusedSelectionColor().isValid())
            opt.palette.setColor(QPalette::Highlight, m_control->FocusedSelectionColor());
        const QWidget* w = opt.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);

        // Column 0 is skipped, since it is the service column when there is one.
        const QString staticText = m_control->TreeGetText(node, index.column(), TksCustomTreeControl::ttStatic);
        if (!staticText.isEmpty() && index.column() > 0) {
            const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w);
            // The static text starts after the caption's width plus two space widths; for example,
            // a 60-pixel caption with 4-pixel spaces puts it 68 pixels into the text rectangle.
            const int used = opt.fontMetrics.horizontalAdvance(opt.text) + opt.fontMetrics.horizontalAdvance(' ') * 2;
            QRect r = textRect.adjusted(used, 0, 0, 0);
            painter->save();
            painter->setPen(m_control->TreePaintText(node, index.column(), TksCustomTreeControl::ttStatic));
            painter->drawText(r, Qt::AlignVCenter | Qt::AlignLeft, staticText);
            painter->restore();
        }
        // Gets the unadjusted cell rectangle, so markers are placed from the cell's own corner
        // rather than from the text area.
        m_control->TreeAfterCellPaint(painter, node, index.column(), option.rect);
    }

private:
    TksCustomTreeControl* m_control;
};

} // namespace

// ---------------------------------------------------------------------------
// TksTreeNode

TksTreeNode* TksTreeNode::Child(int i) const
{
    // Out-of-range positions answer null rather than failing, which NextSibling and PrevSibling
    // rely on at both ends of a sibling list.
    if (i < 0 || i >= ChildCount()) return nullptr;
    return m_children[static_cast<size_t>(i)].get();
}

// Found by a linear search of the parent's children, so the cost grows with the number of
// siblings. The root answers 0, and a node missing from its parent's list answers -1.
int TksTreeNode::Index() const
{
    if (!m_parent) return 0;
    const auto& sib = m_parent->m_children;
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return static_cast<int>(i);
    return -1;
}

TksTreeNode* TksTreeNode::NextSibling() const
{
    return m_parent ? m_parent->Child(Index() + 1) : nullptr;
}

TksTreeNode* TksTreeNode::PrevSibling() const
{
    return m_parent ? m_parent->Child(Index() - 1) : nullptr;
}

// ---------------------------------------------------------------------------
// TksTreeModel

TksTreeModel::TksTreeModel(TksCustomTreeControl* control)
    : QAbstractItemModel(control), m_control(control), m_root(std::make_unique<TksTreeNode>())
{
}

TksTreeModel::~TksTreeModel() = default;

// A null parent means the root, which makes the node top-level. The row is announced to the views
// before the node is pushed, so it always lands at the end, at row ChildCount.
TksTreeNode* TksTreeModel::AddChild(TksTreeNode* parent, std::unique_ptr<TksNodeInfo> info)
{
    if (!parent) parent = m_root.get();
    const int row = parent->ChildCount();
    beginInsertRows(IndexOf(parent), row, row);
    auto node = std::make_unique<TksTreeNode>();
    node->m_parent = parent;
    node->m_info = std::move(info);
    TksTreeNode* raw = node.get();
    parent->m_children.push_back(std::move(node));
    endInsertRows();
    return raw;
}

// The root and null are ignored. Erasing the owning pointer destroys the node and its whole
// subtree, so callers must not use the node afterwards.
void TksTreeModel::DeleteNode(TksTreeNode* node)
{
    if (!node || node == m_root.get()) return;
    TksTreeNode* parent = node->m_parent;
    const int row = node->Index();
    beginRemoveRows(IndexOf(parent), row, row);
    parent->m_children.erase(parent->m_children.begin() + row);
    endRemoveRows();
}

// Position counts among newParent's children before the move, following Qt's move convention, and
// is clamped to 0..ChildCount.
void TksTreeModel::MoveNode(TksTreeNode* node, TksTreeNode* newParent, int position)
{
    if (!node || node == m_root.get()) return;
    if (!newParent) newParent = m_root.get();
    // Walks from the new parent up to the root; finding the node on that path would make it its
    // own ancestor, so the move is refused.
    for (TksTreeNode* p = newParent; p; p = p->m_parent)
        if (p == node) return; // never under itself
    TksTreeNode* oldParent = node->m_parent;
    const int from = node->Index();
    position = std::clamp(position, 0, newParent->ChildCount());
    // Within one parent, moving a row to its own position or to the slot just after it changes
    // nothing, so no move is announced.
    if (oldParent == newParent && (position == from || position == from + 1)) return;
    if (!beginMoveRows(IndexOf(oldParent), from, from, IndexOf(newParent), position)) return;
    std::unique_ptr<TksTreeNode> owned = std::move(oldParent->m_children[static_cast<size_t>(from)]);
    oldParent->m_children.erase(oldParent->m_children.begin() + from);
    // Removing the node shifts the later slots down by one. Example: a node at 1 among four
    // siblings with Position 3 is erased, Position becomes 2, and it lands at index 2, one step
    // down.
    if (oldParent == newParent && position > from) --position;
    owned->m_parent = newParent;
    newParent->m_children.insert(newParent->m_children.begin() + position, std::move(owned));
    endMoveRows();
}

void TksTreeModel::Clear()
{
    beginResetModel();
    m_root->m_children.clear();
    endResetModel();
}

void TksTreeModel::RepaintNode(TksTreeNode* node)
{
    if (!node || node == m_root.get()) return;
    // Refreshes every column of the node's row, from column 0 to the last; columnCount is at least
    // 1, so the range is never empty.
    emit dataChanged(IndexOf(node, 0), IndexOf(node, std::max(0, columnCount({}) - 1)));
}

void TksTreeModel::RepaintAll()
{
    // Asks the views to query every row again without any change to the structure.
    emit layoutChanged();
}

// A model reset is used because changing the number of columns invalidates every index the views
// hold.
void TksTreeModel::SetColumns(std::vector<TksTreeColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    endResetModel();
}

QModelIndex TksTreeModel::IndexOf(TksTreeNode* node, int column) const
{
    if (!node || node == m_root.get()) return {};
    return createIndex(node->Index(), column, node);
}

TksTreeNode* TksTreeModel::NodeOf(const QModelIndex& index) const
{
    if (!index.isValid()) return nullptr;
    return static_cast<TksTreeNode*>(index.internalPointer());
}

// The column is checked against columnCount, which is 1 even before any column is set, so a model
// without columns still shows column 0.
QModelIndex TksTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    TksTreeNode* p = parent.isValid() ? NodeOf(parent) : m_root.get();
    if (column < 0 || column >= columnCount({})) return {};
    TksTreeNode* child = p ? p->Child(row) : nullptr;
    return child ? createIndex(row, column, child) : QModelIndex();
}

// Top-level nodes answer an invalid parent, since the root never has an index of its own; deeper
// nodes answer their parent's column 0.
QModelIndex TksTreeModel::parent(const QModelIndex& child) const
{
    TksTreeNode* node = NodeOf(child);
    if (!node || !node->m_parent || node->m_parent == m_root.get()) return {};
    return IndexOf(node->m_parent, 0);
}

// Only column 0 carries children, as Qt's tree views expect; every other column reports no rows.
int TksTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0) return 0;
    TksTreeNode* p = parent.isValid() ? NodeOf(parent) : m_root.get();
    return p ? p->ChildCount() : 0;
}

int TksTreeModel::columnCount(const QModelIndex&) const
{
    return std::max(1, static_cast<int>(m_columns.size()));
}

QVariant TksTreeModel::data(const QModelIndex& index, int role) const
{
    TksTreeNode* node = NodeOf(index);
    if (!node) return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_control->TreeGetText(node, index.column(), TksCustomTreeControl::ttNormal);
    case Qt::DecorationRole: {
        // The image follows the selection: a selected row shows the node's selected image index.
        const auto kind = m_control->IsNodeSelected(node) ? TksCustomTreeControl::ikSelected
                                                          : TksCustomTreeControl::ikNormal;
        const int image = m_control->TreeGetImageIndex(node, kind, index.column());
        // The image list exists only when GetParts includes ptNodeImages, so a panel without it
        // shows no images.
        if (image >= 0 && m_control->NodeImages()) return m_control->NodeImages()->Image(image);
        return {};
    }
    case Qt::ToolTipRole: {
        const QString hint = m_control->TreeGetHint(node, index.column());
        return hint.isEmpty() ? QVariant() : QVariant(hint);
    }
    case Qt::CheckStateRole:
        // A check box appears only in the main column, and only for nodes the control answers a
        // state for.
        if (index.column() == m_control->MainColumn())
            if (const auto state = m_control->TreeGetCheckState(node)) return *state;
        return {};
    case Qt::BackgroundRole:
        // Columns with an invalid Color answer nothing, so the view paints its own background
        // there.
        if (index.column() < static_cast<int>(m_columns.size()) && m_columns[static_cast<size_t>(index.column())].Color.isValid())
            return m_columns[static_cast<size_t>(index.column())].Color;
        return {};
    default:
        return {};
    }
}

// Only check-state changes in the main column are accepted, and only for nodes that have a check
// box; the new state goes to TreeSetCheckState and the row is repainted.
bool TksTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TksTreeNode* node = NodeOf(index);
    if (!node || role != Qt::CheckStateRole || index.column() != m_control->MainColumn()) return false;
    if (!m_control->TreeGetCheckState(node)) return false;
    m_control->TreeSetCheckState(node, value.value<Qt::CheckState>());
    RepaintNode(node);
    return true;
}

Qt::ItemFlags TksTreeModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractItemModel::flags(index);
    TksTreeNode* node = NodeOf(index);
    if (node && index.column() == m_control->MainColumn() && m_control->TreeGetCheckState(node))
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant TksTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < static_cast<int>(m_columns.size()))
        return m_columns[static_cast<size_t>(section)].Caption;
    return {};
}

// ---------------------------------------------------------------------------
// TksTreeView

TksTreeView::TksTreeView(TksCustomTreeControl* control, QWidget* parent) : QTreeView(parent), m_control(control) {}

void TksTreeView::mousePressEvent(QMouseEvent* event)
{
    // The base handler runs first, so selection and the current index are already updated when
    // TreeMouseDown sees the press.
    QTreeView::mousePressEvent(event);
    m_control->TreeMouseDown(event);
}

// ---------------------------------------------------------------------------
// TksCustomTreeControl

TksCustomTreeControl::TksCustomTreeControl(QWidget* owner) : TksBMWinControl(owner)
{
    // Selection colours start from the application palette, and the markers are drawn once here: a
    // green disc with a plus for new nodes and an orange disc with a dot for changed ones.
    const QPalette pal = QApplication::palette();
    m_focusedSelectionColor = pal.color(QPalette::Highlight);
    m_focusedSelectionBorderColor = pal.color(QPalette::Highlight);
    m_selectionTextColor = pal.color(QPalette::HighlightedText);
    m_newMarker = drawMarker(QColor(0x2E, 0x9E, 0x3E), true);
    m_changedMarker = drawMarker(QColor(0xE0, 0x8A, 0x10), false);
    // The horizontal layout with no margins receives the parts in the order CreateParts adds them,
    // the tree panel first.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

TksCustomTreeControl::~TksCustomTreeControl()
{
    // The tree goes first so that no view outlives its model's nodes.
    delete m_tree;
    m_tree = nullptr;
}

// CreateParts must run before the base's DoLoaded and SetupTree, because both need the model and
// the view. The final NodeChanged(nullptr) sets the command state for an empty focus.
void TksCustomTreeControl::DoLoaded()
{
    CreateParts();
    TksBMWinControl::DoLoaded();
    SetupTree();
    NodeChanged(nullptr);
}

void TksCustomTreeControl::CreateParts()
{
    // The model is created whatever GetParts answers, because SetupTree, AddNode and the handlers
    // use it without checking.
    m_model = new TksTreeModel(this);
    const int parts = GetParts();
    if (parts & ptNodeImages) CreateNodeImages();
    if (parts & ptTreePanel) CreateTreePanel();
    if (parts & ptTree) CreateTree();
    if (parts & ptDock) CreateDockControl();
}

void TksCustomTreeControl::CreateNodeImages()
{
    m_nodeImages = new TksImageList(this);
    // The object name joins the control's name, a tag and RandomDigits(8), so several panels of
    // the same kind get different names.
    m_nodeImages->setObjectName(objectName() + "TILNodes" + RandomDigits(8));
    LoadImageStrip(m_nodeImages, GetNodeImagesResName());
}

void TksCustomTreeControl::CreateDockControl()
{
    m_dock = new QToolBar(this);
    m_dock->setObjectName(objectName() + "BarDC" + RandomDigits(8));
    m_dock->setOrientation(Qt::Vertical);
    m_dock->setIconSize(QSize(16, 16));
    layout()->addWidget(m_dock); // right of the tree panel
}

void TksCustomTreeControl::CreateTreePanel()
{
    m_treePanel = new QFrame(this);
    m_treePanel->setObjectName(objectName() + "TreePanel" + RandomDigits(8));
    m_treePanel->setFrameShape(QFrame::NoFrame);
    auto* l = new QHBoxLayout(m_treePanel);
    l->setContentsMargins(0, 0, 0, 0);
    layout()->addWidget(m_treePanel);
}

void TksCustomTreeControl::CreateTree()
{
    // Without a tree panel, the view goes straight into the control's own layout.
    QWidget* host = m_treePanel ? static_cast<QWidget*>(m_treePanel) : this;
    m_tree = CreateTreeView(host);
    m_tree->setModel(m_model);
    m_tree->setItemDelegate(new TksTreeDelegate(this, m_tree));
    m_tree->setMouseTracking(true);
    m_tree->setUniformRowHeights(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setIconSize(QSize(16, 16));
    host->layout() ? host->layout()->addWidget(m_tree) : layout()->addWidget(m_tree);
    // Every change of the current index, from clicks, keys or SelectNode, reaches TreeChange with
    // the node under the new index, which is null when there is none.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { TreeChange(m_model->NodeOf(current)); });
}

void TksCustomTreeControl::CreateBarManager()
{
    // The base bar manager must exist before the panel's hook and CreateToolbar run; the category
    // index CreateToolbar answers is stored, with -1 meaning none.
    TksBMWinControl::CreateBarManager();
    BarManagerCreated();
    m_toolbarCategory = CreateToolbar();
}

int TksCustomTreeControl::BuildCommandToolbar(const QStringList& commands)
{
    // Answers -1 when there is no dock and 0 otherwise; commands without a matching action are
    // skipped quietly.
    if (!m_dock) return -1;
    for (const QString& command : commands) {
        QAction* action = FindAction(objectName() + "act" + command);
        if (!action) continue;
        m_dock->addAction(action);
        if (auto* button = qobject_cast<QToolButton*>(m_dock->widgetForAction(action)))
            button->setObjectName(objectName() + "bbtn" + command);
    }
    m_dock->setVisible(true);
    return 0;
}

void TksCustomTreeControl::SetupTree()
{
    std::vector<TksTreeColumn> columns;
    if (HasServiceColumn()) {
        TksTreeColumn service;
        // The service column is pinned: its width, minimum and maximum are all
        // GetServiceColumnWidth, 20 pixels in the base.
        service.Width = service.MinWidth = service.MaxWidth = GetServiceColumnWidth();
        service.Color = m_serviceColumnColor;
        columns.push_back(service);
    }
    // Resets the model, so a panel's AddTextColumn must come after this call, or its column is
    // lost.
    m_model->SetColumns(std::move(columns));
    if (m_tree) {
        m_tree->header()->setStretchLastSection(true);
        m_tree->header()->setSectionsMovable(false);
        // The tree's indentation and branch marks belong to the text column, not
        // the narrow service column in front of it.
        m_tree->setTreePosition(HasServiceColumn() ? 1 : 0);
        if (HasServiceColumn()) {
            // Fixes section 0 to the service width and stops the person from resizing it.
            m_tree->header()->setMinimumSectionSize(GetServiceColumnWidth());
            m_tree->header()->resizeSection(0, GetServiceColumnWidth());
            m_tree->header()->setSectionResizeMode(0, QHeaderView::Fixed);
        }
    }
}

void TksCustomTreeControl::AddTextColumn(const QString& Caption, bool HeaderVisible, const QColor& Color)
{
    // Works on a copy of the current columns; SetColumns then resets the model with the text
    // column added.
    auto columns = m_model->Columns();
    TksTreeColumn text;
    text.Caption = Caption;
    text.MinWidth = 20;
    text.Width = 180;
    text.Color = Color;
    columns.push_back(text);
    m_model->SetColumns(columns);
    if (!m_tree) return;
    m_tree->setExpandsOnDoubleClick(false);
    m_tree->setRootIsDecorated(false);
    m_tree->setHeaderHidden(!HeaderVisible);
    m_tree->header()->setStretchLastSection(true);
}

TksTreeNode* TksCustomTreeControl::AddNode(TksTreeNode* parent)
{
    return m_model->AddChild(parent, CreateNodeInfo());
}

void TksCustomTreeControl::NodeChanged(TksTreeNode*)
{
    UpdateControlState();
}

void TksCustomTreeControl::LoadTree()
{
    // The guards are destroyed in reverse order, so EndLoad runs first and the cursor is restored
    // afterwards, even when BeginLoad or FillTree throws.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    auto finish = qScopeGuard([this] { EndLoad(); }); // also when filling fails
    BeginLoad();
    FillTree();
    // Reached only when filling succeeds, so a failed fill leaves the loaded flag unchanged while
    // EndLoad still re-enables the view.
    m_treeLoaded = true;
}

void TksCustomTreeControl::BeginLoad()
{
    ClearTree();
    // Painting stays off while FillTree adds nodes and is turned back on by EndLoad.
    if (m_tree) m_tree->setUpdatesEnabled(false);
}

void TksCustomTreeControl::EndLoad()
{
    if (m_tree) {
        // The lock keeps selecting the first node from emitting OnChangeNode; NodeChanged still
        // runs through TreeChange. On an empty tree Child(0) is null, so the selection is cleared
        // instead.
        LockChangeNode();
        SelectNode(m_model->Root()->Child(0), false);
        UnlockChangeNode();
        if (FullExpandOnLoad) m_tree->expandAll();
        m_tree->setUpdatesEnabled(true);
    }
    // Runs with or without a view, so the command state always matches the final focus.
    NodeChanged(FocusedNode());
}

void TksCustomTreeControl::TreeChange(TksTreeNode* node)
{
    NodeChanged(node);
    // Listeners hear of a change only while no lock is held; NodeChanged runs either way.
    if (m_changeNodeLock < 1) emit OnChangeNode(node);
}

QString TksCustomTreeControl::TreeGetText(TksTreeNode* node, int column, TextType type) const
{
    // Column 0 is the service column and has no text; column 1 carries the caption, or the static
    // text when ttStatic is asked for.
    if (column == 0) return {};
    if (column == 1) {
        TksNodeInfo* info = NodeInfo(node);
        if (!info) return {};
        return type == ttStatic ? info->StaticText : info->Caption;
    }
    return {};
}

int TksCustomTreeControl::TreeGetImageIndex(TksTreeNode* node, ImageKind kind, int column) const
{
    // Only column 1 has images; the ikState and ikOverlay kinds answer -1, meaning no image.
    if (column != 1) return -1;
    TksNodeInfo* info = NodeInfo(node);
    if (!info) return -1;
    switch (kind) {
    case ikNormal: return info->ImageIndex;
    case ikSelected: return info->SelectedIndex;
    default: return -1;
    }
}

QColor TksCustomTreeControl::TreePaintText(TksTreeNode*, int, TextType type) const
{
    // ttStatic answers the static text colour; every other type answers an invalid colour, which
    // keeps the palette's colour.
    return type == ttStatic ? m_staticTextColor : QColor();
}

void TksCustomTreeControl::TreeAfterCellPaint(QPainter* painter, TksTreeNode* node, int column, const QRect& cell) const
{
    // Markers are drawn only in the service column, 2 pixels in from the cell's left edge and 1
    // pixel down: State 2 draws the new marker, State 1 the changed marker, and 0 draws nothing.
    if (column != 0 || !HasServiceColumn()) return;
    TksNodeInfo* info = NodeInfo(node);
    if (!info) return;
    const QPoint at(cell.left() + 2, cell.top() + 1);
    if (info->State == 2) painter->drawPixmap(at, m_newMarker);
    else if (info->State == 1) painter->drawPixmap(at, m_changedMarker);
}

QString TksCustomTreeControl::TreeGetHint(TksTreeNode* node, int column) const
{
    // Column 0 and a null node have no hint, and an empty text leads data to answer no tooltip.
    if (column <= 0 || !node) return {};
    const QString text = TreeGetText(node, column, ttNormal);
    if (text.size() >= kLongHint) return "<p>" + text.toHtmlEscaped() + "</p>"; // rich text wraps
    return text;
}

void TksCustomTreeControl::TreeMouseDown(QMouseEvent*) {}

std::optional<Qt::CheckState> TksCustomTreeControl::TreeGetCheckState(TksTreeNode*) const
{
    return std::nullopt;
}

void TksCustomTreeControl::TreeSetCheckState(TksTreeNode*, Qt::CheckState) {}

bool TksCustomTreeControl::IsNodeSelected(TksTreeNode* node) const
{
    // Asks the view's selection model, so the answer is false when there is no view or no node.
    return m_tree && node && m_tree->selectionModel()->isSelected(m_model->IndexOf(node));
}

int TksCustomTreeControl::GetNodeID(TksTreeNode* node) const
{
    TksNodeInfo* info = NodeInfo(node);
    return info ? info->ID : -1;
}

void TksCustomTreeControl::SetNodeID(TksTreeNode* node, int id)
{
    if (TksNodeInfo* info = NodeInfo(node)) info->ID = id;
}

// Searches depth-first in pre-order and does not test From itself. Example: for top-level A (with
// child B) followed by C, the order is A, B, C, and the first match wins. From must not be null.
TksTreeNode* TksCustomTreeControl::FindNode(TksTreeNode* from, const std::function<bool(TksNodeInfo*)>& match) const
{
    for (int i = 0; i < from->ChildCount(); ++i) {
        TksTreeNode* child = from->Child(i);
        if (child->Info() && match(child->Info())) return child;
        if (TksTreeNode* found = FindNode(child, match)) return found;
    }
    return nullptr;
}

TksTreeNode* TksCustomTreeControl::FindNodeByID(int id) const
{
    return FindNode(m_model->Root(), [id](TksNodeInfo* info) { return info->ID == id; });
}

TksTreeNode* TksCustomTreeControl::FindNodeByCaption(const QString& text) const
{
    // Captions are compared with IsSameText; nodes without node data are never tested.
    return FindNode(m_model->Root(), [&text](TksNodeInfo* info) { return IsSameText(info->Caption, text); });
}

void TksCustomTreeControl::ExpandNodePath(TksTreeNode* node)
{
    if (!m_tree) return;
    // Expands the node itself and every ancestor up to, but not including, the root.
    for (TksTreeNode* n = node; n && n != m_model->Root(); n = n->Parent()) m_tree->expand(m_model->IndexOf(n));
}

// Picks what to focus after Node is deleted: the next sibling, else the previous one, else the
// parent. A top-level node with no siblings answers null, because the root cannot be selected.
TksTreeNode* TksCustomTreeControl::GetNodeAfterDelete(TksTreeNode* node) const
{
    if (!node) return nullptr;
    if (TksTreeNode* n = node->NextSibling()) return n;
    if (TksTreeNode* p = node->PrevSibling()) return p;
    TksTreeNode* parent = node->Parent();
    return parent == m_model->Root() ? nullptr : parent;
}

TksTreeNode* TksCustomTreeControl::GetNeighbourNode(TksTreeNode* node, bool preferSibling) const
{
    if (!node) return nullptr;
    // For a top-level node the root is treated as no parent, so null is answered in place of the
    // root.
    TksTreeNode* parent = node->Parent() == m_model->Root() ? nullptr : node->Parent();
    if (preferSibling) {
        if (TksTreeNode* n = node->NextSibling()) return n;
        if (TksTreeNode* p = node->PrevSibling()) return p;
        return parent;
    }
    // Without preferSibling the parent comes first; a top-level node then falls back to its next
    // sibling and then its previous one.
    if (parent) return parent;
    if (TksTreeNode* n = node->NextSibling()) return n;
    return node->PrevSibling();
}

void TksCustomTreeControl::SelectNode(TksTreeNode* node, bool notify)
{
    if (!m_tree) return;
    if (node) {
        // Making the node current may call into the item, which may send a new
        // tree: neither the node nor its index is used after that.
        const QModelIndex index = m_model->IndexOf(node);
        m_tree->scrollTo(index);
        // Setting the current index emits currentChanged, which reaches TreeChange and may emit
        // OnChangeNode unless the change lock is held.
        m_tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        m_tree->selectionModel()->clearSelection();
        // NoUpdate leaves the selection as just cleared and only drops the current index.
        m_tree->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    if (notify) UpdateControlState();
}

TksTreeNode* TksCustomTreeControl::FocusedNode() const
{
    return m_tree ? m_model->NodeOf(m_tree->currentIndex()) : nullptr;
}

bool TksCustomTreeControl::CanEdit() const
{
    // Editing needs a loaded tree, an enabled control and write access; the node variant also
    // needs a real node carrying node data.
    return m_treeLoaded && isEnabled() && !ReadOnly();
}

bool TksCustomTreeControl::CanEditNode(TksTreeNode* node) const
{
    return CanEdit() && m_tree && node && node != m_model->Root() && node->Info();
}

bool TksCustomTreeControl::CanMoveNodeDown(TksTreeNode* node) const
{
    return m_treeLoaded && !ReadOnly() && isEnabled() && node && node != m_model->Root() && node->NextSibling();
}

bool TksCustomTreeControl::CanMoveNodeUp(TksTreeNode* node) const
{
    return m_treeLoaded && !ReadOnly() && isEnabled() && node && node != m_model->Root() && node->PrevSibling();
}

void TksCustomTreeControl::MoveNodeDown(TksTreeNode* node, bool notify)
{
    if (!node || !node->NextSibling()) return;
    // Index()+2 is the slot after the next sibling in the numbering before the move. Example: a
    // node at 1 gets 3, and MoveNode lands it at 2.
    m_model->MoveNode(node, node->Parent(), node->Index() + 2);
    // Only a normal node is marked changed, so a new node (State 2) keeps its new marker.
    if (node->Info() && node->Info()->State == 0) {
        node->Info()->State = 1;
        m_model->RepaintNode(node);
    }
    UpdateControlState();
    if (notify) DoChange();
}

void TksCustomTreeControl::MoveNodeUp(TksTreeNode* node, bool notify)
{
    if (!node || !node->PrevSibling()) return;
    // Moving up takes the slot of the previous sibling. Example: a node at 2 gets 1 and is
    // inserted before the node that was there.
    m_model->MoveNode(node, node->Parent(), node->Index() - 1);
    if (node->Info() && node->Info()->State == 0) {
        node->Info()->State = 1;
        m_model->RepaintNode(node);
    }
    UpdateControlState();
    if (notify) DoChange();
}

void TksCustomTreeControl::ClearTreeView()
{
    // The selection is cleared before the reset, so no current index points into nodes that are
    // about to be destroyed.
    SelectNode(nullptr, false);
    m_model->Clear();
}

void TksCustomTreeControl::ClearTree()
{
    ClearTreeView();
    UpdateControlState();
}

void TksCustomTreeControl::ClearStates(TksTreeNode* node)
{
    for (int i = 0; i < node->ChildCount(); ++i) {
        TksTreeNode* child = node->Child(i);
        // Nodes without node data, such as the root, are skipped, but their children are still
        // visited.
        if (child->Info()) child->Info()->State = 0;
        ClearStates(child);
    }
}

void TksCustomTreeControl::ClearNodeStates()
{
    ClearStates(m_model->Root());
    // Repaints the whole viewport, since states of any depth may have changed and no per-row
    // signal is sent.
    if (m_tree) m_tree->viewport()->update();
}

void TksCustomTreeControl::FullExpandTree()
{
    if (m_tree) m_tree->expandAll();
}

void TksCustomTreeControl::LockChangeNode()
{
    ++m_changeNodeLock;
}

void TksCustomTreeControl::UnlockChangeNode()
{
    // Never goes below zero, so an extra unlock cannot leave a negative count that hides later
    // notifications.
    if (m_changeNodeLock > 0) --m_changeNodeLock;
}

void TksCustomTreeControl::MarkFocusedChanged()
{
    TksTreeNode* node = FocusedNode();
    // Same rule as moving: only a State 0 node becomes changed, and its row is repainted to show
    // the marker.
    if (node && node->Info() && node->Info()->State == 0) {
        node->Info()->State = 1;
        m_model->RepaintNode(node);
    }
}

void TksCustomTreeControl::SetStaticTextColor(const QColor& c)
{
    m_staticTextColor = c;
    if (m_tree) m_tree->viewport()->update();
}

void TksCustomTreeControl::SetServiceColumnColor(const QColor& c)
{
    m_serviceColumnColor = c;
    if (HasServiceColumn() && !m_model->Columns().empty()) {
        // The column colour is edited in place without a model reset, so the viewport is repainted
        // to show it.
        m_model->Columns()[0].Color = c;
        if (m_tree) m_tree->viewport()->update();
    }
}

void TksCustomTreeControl::SetFocusedSelectionColor(const QColor& c)
{
    m_focusedSelectionColor = c;
    if (m_tree) m_tree->viewport()->update();
}

void TksCustomTreeControl::SetFocusedSelectionBorderColor(const QColor& c)
{
    m_focusedSelectionBorderColor = c;
    if (m_tree) m_tree->viewport()->update();
}

void TksCustomTreeControl::SetSelectionTextColor(const QColor& c)
{
    m_selectionTextColor = c;
    if (m_tree) m_tree->viewport()->update();
}
