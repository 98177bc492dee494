/*
 * Builds and draws a start-page tree: a recent-projects heading and a templates heading whose
 * children come from the host's callbacks. A custom delegate draws each row as an optional
 * 16-pixel image followed by a bold caption. TksIDEPreRun supplies the row layout, fonts and
 * colours, and both the delegate and the hit tests use RowLayout, so the clickable area matches
 * what is drawn. The view draws an optional background picture chosen by the visual style and
 * underlines the entry under the mouse. It turns a left press and release on the same caption into
 * NodeClick, which defers any tree reload until the outermost click handler has returned.
 */
#include "ksideprerun.h"

#include "ksprompt.h"
#include "kstemplates.h"

#include <QApplication>
#include <QHeaderView>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QStyleOptionProgressBar>

namespace {

// Heading captions. The third replaces the second when there are no recent files and the recent
// heading has been removed.
const QString RecentCaption = QStringLiteral("  You can open recent project ...");
const QString TemplatesCaption = QStringLiteral("  or create new project from template ...");
const QString TemplatesOnlyCaption = QStringLiteral("  You can create new project from template ...");
// RowLayout example: for a row starting at x=0 that has an image, the image sits at x=2 and the
// caption at 2+16+4=22. Without an image the caption starts at x=2.
constexpr int ImageSize = 16;
constexpr int ImageMargin = 2; // before the image
constexpr int TextMargin = 4;  // between image and caption

} // namespace

// Assigning a fresh record resets every field. FillStartPage calls this before each row so that
// nothing carries over from the row built before it.
void ClearPRRecord(TksPRRecord& Row)
{
    Row = TksPRRecord();
}

// ---------------------------------------------------------------------------
// Row painting

class TksPreRunDelegate : public QStyledItemDelegate {
public:
    TksPreRunDelegate(TksIDEPreRun* control, QObject* parent) : QStyledItemDelegate(parent), FControl(control) {}

    // The height depends only on whether the row is a heading. The width is the column width or
    // the caption's right edge plus TextMargin, whichever is larger. Example: a caption at x=22
    // that is 200 wide ends at 221, giving a width of 225.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        TksTreeNode* node = FControl->Model()->NodeOf(index);
        const int height = FControl->IsTopLevel(node) ? TksIDEPreRun::TopRowHeight : TksIDEPreRun::RowHeight;
        QRect text;
        FControl->RowLayout(node, QRect(0, 0, 0, height), nullptr, &text);
        return {std::max(option.rect.width(), text.right() + TextMargin), height};
    }

    // The selection fill is drawn only when there is no background picture. The image depends on
    // the node's selected state, and the caption is underlined while it is the hot node.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        TksTreeNode* node = FControl->Model()->NodeOf(index);
        TksIDEPreRunTree* tree = FControl->PreRunTree();
        if (!node || !tree) return;
        // With a picture no selection is shown; without one the selection colour
        // is the background's own.
        if ((option.state & QStyle::State_Selected) && tree->Background().isNull())
            painter->fillRect(option.rect, FControl->FocusedSelectionColor());
        QRect image, text;
        FControl->RowLayout(node, option.rect, &image, &text);
        const int imageIndex = FControl->TreeGetImageIndex(
            node, FControl->IsNodeSelected(node) ? TksCustomTreeControl::ikSelected : TksCustomTreeControl::ikNormal, 0);
        if (!image.isEmpty() && FControl->NodeImages() && imageIndex >= 0)
            painter->drawPixmap(image.topLeft(), FControl->NodeImages()->Image(imageIndex));
        QFont font = FControl->RowFont(node);
        if (node == tree->HotNode()) font.setUnderline(true);
        painter->save();
        painter->setFont(font);
        painter->setPen(FControl->RowTextColor(node));
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          FControl->TreeGetText(node, 0, TksCustomTreeControl::ttNormal));
        painter->restore();
    }

private:
    TksIDEPreRun* FControl;
};

// ---------------------------------------------------------------------------
// TksIDEPreRunTree

TksIDEPreRunTree::TksIDEPreRunTree(TksIDEPreRun* control, QWidget* parent) : TksTreeView(control, parent), FControl(control)
{
    // Without tracking, mouseMoveEvent fires only while a button is held, so the hot entry and the
    // hand cursor would not follow the pointer.
    setMouseTracking(true);
}

void TksIDEPreRunTree::SetVisualStyle(int Style)
{
    // Avoids rebuilding the picture when the style has not changed.
    if (Style == FStyle) return;
    FStyle = Style;
    DrawBackground();
}

// Rebuilds the picture for the viewport's current size. Style 2 gives a vertical gradient, style 1
// gives the platform's progress-bar groove, and any other value gives no picture. An empty
// viewport also leaves the picture null.
void TksIDEPreRunTree::DrawBackground()
{
    const QSize size = viewport()->size();
    FBackground = QPixmap();
    if (!size.isEmpty()) {
        if (FStyle == 2) {
            // The Office 11 look: its light and its window colour, top to bottom.
            const QPalette palette = TksGlobalHelper::Office11Palette();
            QPixmap picture(size);
            QPainter painter(&picture);
            QLinearGradient gradient(0, 0, 0, size.height());
            gradient.setColorAt(0, palette.color(QPalette::Light));
            gradient.setColorAt(1, palette.color(QPalette::Window));
            painter.fillRect(picture.rect(), gradient);
            painter.end();
            FBackground = picture;
        } else if (FStyle == 1) {
            // The platform look: the groove of its progress bar.
            QPixmap picture(size);
            picture.fill(palette().color(QPalette::Base));
            QPainter painter(&picture);
            QStyleOptionProgressBar option;
            option.initFrom(this);
            option.rect = picture.rect();
            option.minimum = 0;
            option.maximum = 100;
            option.progress = 0;
            style()->drawControl(QStyle::CE_ProgressBarGroove, &option, &painter, this);
            painter.end();
            FBackground = picture;
        }
    }
    // Without a picture the view fills itself with its colour.
    viewport()->setAutoFillBackground(FBackground.isNull());
    viewport()->update();
}

void TksIDEPreRunTree::paintEvent(QPaintEvent* event)
{
    // The picture is drawn first and the rows are painted over it. The viewport's own fill is
    // switched off whenever a picture exists, so the picture stays visible.
    if (!FBackground.isNull()) {
        QPainter painter(viewport());
        painter.drawPixmap(0, 0, FBackground);
    }
    TksTreeView::paintEvent(event);
}

void TksIDEPreRunTree::resizeEvent(QResizeEvent* event)
{
    // The base class resizes first, so the viewport already has its new size when the picture is
    // rebuilt.
    TksTreeView::resizeEvent(event);
    DrawBackground();
}

void TksIDEPreRunTree::scrollContentsBy(int dx, int dy)
{
    TksTreeView::scrollContentsBy(dx, dy);
    // The picture stays where it is: the whole view is drawn again.
    if (!FBackground.isNull()) viewport()->update();
}

void TksIDEPreRunTree::mousePressEvent(QMouseEvent* event)
{
    // Only a left press on a caption is remembered. A press on the image or on empty row space
    // leaves null, so the release that follows is not a click.
    FPressedNode = event->button() == Qt::LeftButton ? FControl->CaptionNodeAt(event->position().toPoint()) : nullptr;
    TksTreeView::mousePressEvent(event);
}

void TksIDEPreRunTree::mouseReleaseEvent(QMouseEvent* event)
{
    // The pressed node is cleared before any check, so it never survives into a later release. A
    // click needs the release to land on the same caption as the press.
    TksTreeView::mouseReleaseEvent(event);
    TksTreeNode* pressed = FPressedNode;
    FPressedNode = nullptr;
    if (event->button() != Qt::LeftButton || !pressed) return;
    if (FControl->CaptionNodeAt(event->position().toPoint()) == pressed) FControl->NodeClick(pressed);
}

void TksIDEPreRunTree::mouseMoveEvent(QMouseEvent* event)
{
    TksTreeView::mouseMoveEvent(event);
    TksTreeNode* node = FControl->CaptionNodeAt(event->position().toPoint());
    const TksPRRecord* row = FControl->RecordOf(node);
    // Only entries become hot. Headings and group rows never get the hand cursor or the underline.
    SetHotNode(row && row->IsEntry ? node : nullptr);
}

void TksIDEPreRunTree::leaveEvent(QEvent* event)
{
    TksTreeView::leaveEvent(event);
    SetHotNode(nullptr);
}

void TksIDEPreRunTree::SetHotNode(TksTreeNode* node)
{
    // The cursor is set on every call, even when the hot node is unchanged.
    viewport()->setCursor(node ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (node == FHotNode) return;
    FHotNode = node;
    viewport()->update();
}

// ---------------------------------------------------------------------------
// TksIDEPreRun

TksIDEPreRun::TksIDEPreRun(QWidget* owner) : TksCustomTreeControl(owner)
{
    // By default, entry captions are drawn in the palette's base colour.
    FNodeItemTextColor = QApplication::palette().color(QPalette::Base);
    FullExpandOnLoad = true;
    // The view may not exist yet at construction, so SetupTree applies the colour again once it
    // does.
    SetFilterTreeColor(FFilterTreeColor);
}

TksTreeView* TksIDEPreRun::CreateTreeView(QWidget* parent)
{
    return new TksIDEPreRunTree(this, parent);
}

QString TksIDEPreRun::GetNodeImagesResName() const
{
    return QStringLiteral(":/ide/startpage/DPR_TREE_IML.png");
}

TksIDEPreRunTree* TksIDEPreRun::PreRunTree() const
{
    return static_cast<TksIDEPreRunTree*>(Tree());
}

void TksIDEPreRun::SetupTree()
{
    // The base setup runs first, so the model and the view exist before they are configured here.
    TksCustomTreeControl::SetupTree();
    Model()->SetColumns({TksTreeColumn{QString(), 160, 120, 10000, {}}});
    TksTreeView* tree = Tree();
    if (!tree) return;
    tree->setItemDelegate(new TksPreRunDelegate(this, tree));
    tree->setUniformRowHeights(false);
    tree->setRootIsDecorated(false);
    tree->setItemsExpandable(false); // rows cannot be collapsed
    tree->setExpandsOnDoubleClick(false);
    tree->setFrameShape(QFrame::NoFrame);
    tree->setTreePosition(0);
    tree->header()->setStretchLastSection(true);
    tree->header()->hide();
    // Applied again now that the view exists, so that its palette takes the colour.
    SetFilterTreeColor(FFilterTreeColor);
}

void TksIDEPreRun::SetFilterTreeColor(const QColor& Color)
{
    FFilterTreeColor = Color;
    // The delegate fills a selected row with this colour, which is also the view's background
    // colour.
    SetFocusedSelectionColor(Color);
    SetFocusedSelectionBorderColor(Color);
    if (TksTreeView* tree = Tree()) {
        QPalette palette = tree->palette();
        palette.setColor(QPalette::Base, Color);
        palette.setColor(QPalette::Window, Color);
        // The rows paint their own selection; the view's would fill the indent
        // column of a selected entry with the platform's highlight.
        palette.setColor(QPalette::Highlight, Qt::transparent);
        tree->setPalette(palette);
        tree->viewport()->update();
    }
}

void TksIDEPreRun::SetNodeGroupTextColor(const QColor& Color)
{
    FNodeGroupTextColor = Color;
    if (Tree()) Tree()->viewport()->update();
}

void TksIDEPreRun::SetNodeItemTextColor(const QColor& Color)
{
    FNodeItemTextColor = Color;
    if (Tree()) Tree()->viewport()->update();
}

void TksIDEPreRun::SetVisualStyle(int Style)
{
    if (Style == FVisualStyle) return;
    FVisualStyle = Style;
    if (TksIDEPreRunTree* tree = PreRunTree()) tree->SetVisualStyle(Style);
}

bool TksIDEPreRun::IsTopLevel(TksTreeNode* Node) const
{
    // Top-level rows are the direct children of the model's root. A null node counts as not top
    // level.
    return Node && Node->Parent() == Model()->Root();
}

const TksPRRecord* TksIDEPreRun::RecordOf(TksTreeNode* Node) const
{
    // The dynamic_cast yields null for a node whose info is not a TksBasePRInfo, so callers must
    // handle a null record.
    auto* info = Node ? dynamic_cast<TksBasePRInfo*>(Node->Info()) : nullptr;
    return info ? &info->Record : nullptr;
}

QFont TksIDEPreRun::RowFont(TksTreeNode* Node) const
{
    const TksPRRecord* row = RecordOf(Node);
    QFont font(QStringLiteral("Arial"));
    // Every row is bold. Headings use Arial 12, entries use the application font at 8 points, and
    // group rows use Arial 10.
    if (IsTopLevel(Node)) {
        font.setPointSize(12);
    } else if (row && row->IsEntry) {
        font = QApplication::font(); // the interface's own font for the links
        font.setPointSize(8);
    } else {
        font.setPointSize(10);
    }
    font.setBold(true);
    return font;
}

QColor TksIDEPreRun::RowTextColor(TksTreeNode* Node) const
{
    const TksPRRecord* row = RecordOf(Node);
    // The item colour is used only for entries below the top level. Headings and template groups
    // use the group colour.
    return !IsTopLevel(Node) && row && row->IsEntry ? FNodeItemTextColor : FNodeGroupTextColor;
}

// Returns an empty string for any column other than 0 and for any text type other than ttNormal.
QString TksIDEPreRun::TreeGetText(TksTreeNode* node, int column, TextType type) const
{
    // One column, without a service column before it.
    if (column != 0 || type != ttNormal) return {};
    TksNodeInfo* info = NodeInfo(node);
    return info ? info->Caption : QString();
}

int TksIDEPreRun::TreeGetImageIndex(TksTreeNode* node, ImageKind kind, int column) const
{
    TksNodeInfo* info = NodeInfo(node);
    if (column != 0 || !info) return -1;
    switch (kind) {
    case ikNormal: return info->ImageIndex;
    case ikSelected: return info->SelectedIndex;
    default: return -1;
    }
}

// Example: for a row at (0,0) that is 200 by 20 and has an image, the image becomes (2,2,16,16)
// and the caption starts at x=22. The caption's height is the font height, centred vertically.
// Either output pointer may be null.
void TksIDEPreRun::RowLayout(TksTreeNode* Node, const QRect& Row, QRect* Image, QRect* Text) const
{
    int x = Row.left() + ImageMargin;
    const int imageIndex = TreeGetImageIndex(Node, ikNormal, 0);
    if (imageIndex >= 0) {
        if (Image) *Image = QRect(x, Row.top() + (Row.height() - ImageSize) / 2, ImageSize, ImageSize);
        x += ImageSize + TextMargin;
    } else if (Image) {
        *Image = QRect();
    }
    if (Text) {
        const QFontMetrics metrics(RowFont(Node));
        const int width = metrics.horizontalAdvance(TreeGetText(Node, 0, ttNormal));
        *Text = QRect(x, Row.top() + (Row.height() - metrics.height()) / 2, width, metrics.height());
    }
}

QRect TksIDEPreRun::CaptionRect(TksTreeNode* Node) const
{
    // The view's visualRect is empty for a row that has no visual position. An empty rectangle is
    // then returned, so no point falls inside it.
    if (!Node || !Tree()) return {};
    const QRect row = Tree()->visualRect(Model()->IndexOf(Node, 0));
    if (row.isEmpty()) return {};
    QRect text;
    RowLayout(Node, row, nullptr, &text);
    return text;
}

QRect TksIDEPreRun::ImageRect(TksTreeNode* Node) const
{
    if (!Node || !Tree()) return {};
    const QRect row = Tree()->visualRect(Model()->IndexOf(Node, 0));
    if (row.isEmpty()) return {};
    QRect image;
    RowLayout(Node, row, &image, nullptr);
    return image;
}

TksTreeNode* TksIDEPreRun::CaptionNodeAt(const QPoint& Pos) const
{
    if (!Tree()) return nullptr;
    TksTreeNode* node = Model()->NodeOf(Tree()->indexAt(Pos));
    // Only the caption's own rectangle counts as a hit, not the whole row.
    return node && CaptionRect(node).contains(Pos) ? node : nullptr;
}

void TksIDEPreRun::NodeClick(TksTreeNode* Node)
{
    const TksPRRecord* row = RecordOf(Node);
    if (!OnNodeClick || !row) return;
    const TksPRRecord record = *row; // the handler's own copy: the row may go while it runs
    bool refresh = false;
    // FClickDepth counts handlers that are still running, so a click raised from inside a handler
    // is counted as nested.
    ++FClickDepth;
    try {
        OnNodeClick(this, Node, record, refresh);
    } catch (const std::exception& e) { // nothing may leave the tree's mouse event
        KsPrompt().MessageBox(KsMsgType::Error, QString::fromUtf8(e.what()), KsMsgButtons::OK, this);
    }
    --FClickDepth;
    // A refresh requested by the handler, like a LoadTree call made during it, only marks the tree
    // as pending. The reload happens once the outermost click has returned.
    if (refresh) FReloadPending = true;
    if (FClickDepth == 0 && FReloadPending) {
        FReloadPending = false;
        LoadTree();
    }
}

void TksIDEPreRun::LoadTree()
{
    // Reloading while a handler runs would replace nodes that the handler and NodeClick still
    // hold, so the reload is postponed instead.
    if (FClickDepth > 0) {
        FReloadPending = true;
        return;
    }
    TksCustomTreeControl::LoadTree();
}

TksTreeNode* TksIDEPreRun::AddPRNode(TksTreeNode* ParentNode, quint8 State, const TksPRRecord& Row)
{
    TksTreeNode* node = AddNode(ParentNode);
    // The node's info is used as a TksBasePRInfo. The selected image is set to the normal one, so
    // a row keeps the same image when it is selected.
    auto* info = static_cast<TksBasePRInfo*>(node->Info());
    info->Caption = Row.Caption;
    info->ImageIndex = Row.ImageIndex;
    info->SelectedIndex = Row.ImageIndex;
    info->StaticText.clear();
    info->State = State;
    info->Record = Row;
    return node;
}

void TksIDEPreRun::FillStartPage()
{
    // A single record is reused for every row. The second heading keeps all of the first heading's
    // fields except its caption and kind.
    TksPRRecord row;
    row.Caption = RecentCaption;
    row.Kind = 0;
    // Kind 0 marks the recent-files branch and kind 1 marks the templates branch. Both headings
    // are added before any entries, so they appear in that order.
    TksTreeNode* recent = AddPRNode(nullptr, 0, row);
    row.Caption = TemplatesCaption;
    row.Kind = 1;
    TksTreeNode* templates = AddPRNode(nullptr, 0, row);

    QStringList files;
    if (OnGetRecentFiles) OnGetRecentFiles(this, files);
    for (const QString& file : files) {
        ClearPRRecord(row);
        row.Caption = file;
        row.ImageIndex = imgRecent;
        row.Kind = 0;
        row.IsGroup = false;
        row.IsEntry = true;
        row.FileName = file;
        AddPRNode(recent, 0, row);
    }

    TksTemplGroups groups;
    if (OnGetTemplateFiles) OnGetTemplateFiles(this, groups);
    for (int g = 0; g < groups.Count(); ++g) {
        const TksTemplGroup* group = groups.GetItem(g);
        // Groups with no templates are skipped, so every group heading has at least one entry.
        if (group->Templates.Count() == 0) continue;
        ClearPRRecord(row);
        row.Caption = group->Caption;
        row.ImageIndex = group->IsPro ? imgProTemplateGroup : imgTemplateGroup;
        row.Kind = 1;
        TksTreeNode* groupNode = AddPRNode(templates, 0, row);
        for (int t = 0; t < group->Templates.Count(); ++t) {
            const TksTemplate* templ = group->Templates.GetItem(t);
            ClearPRRecord(row);
            row.Caption = templ->Name;
            row.ImageIndex = templ->IsPro ? imgProTemplate : imgTemplate;
            row.Kind = 1;
            row.IsGroup = false;
            row.IsEntry = true;
            row.ItemID = templ->ItemID;
            row.FileName = templ->FileName;
            AddPRNode(groupNode, 0, row);
        }
    }

    // When there are no recent files, the recent heading is deleted. The templates caption is
    // changed in both the node info and its record, so the drawn caption and the record passed to
    // handlers stay the same.
    if (recent->ChildCount() == 0) {
        Model()->DeleteNode(recent);
        auto* info = static_cast<TksBasePRInfo*>(templates->Info());
        info->Caption = TemplatesOnlyCaption;
        info->Record.Caption = TemplatesOnlyCaption;
        Model()->RepaintNode(templates);
    }
}
