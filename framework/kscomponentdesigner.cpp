/*
 * The component designer window: bottom tabs hold a preview browser and a read-only JavaScript
 * code view, and RefreshDesigner fills whichever tab is current from BuildPreview. The object tree
 * is built here as well. AddNode pairs each tree node with a property set, LoadNode and
 * LoadListTree rebuild nodes from XML elements, and CanAddNode caps nesting at
 * MaxObjectTreeLevels. The tree commands change the tree, then raise DoChange, refresh the
 * designer and pass the matching event on to the host. Switching tabs refreshes nothing until
 * Prepared is set.
 */
#include "kscomponentdesigner.h"

#include "ksobjecttreeaccess.h"
#include "ksprompt.h"
#include "kswebbrowser.h"

#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qsciscintilla.h>

#include <QHash>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <exception>
#include <stdexcept>

namespace {

// The code view is read-only and help belongs to the window: Shift+Enter (a line
// break) and F1 do nothing there.
void RemoveCodeViewKeys(QsciScintilla& View)
{
    // Each standard command's primary and alternate key is checked against both keys, and setting
    // a matching key to 0 unbinds it.
    for (QsciCommand* Command : View.standardCommands()->commands()) {
        for (const int Key : {(Qt::SHIFT | Qt::Key_Return).toCombined(), int(Qt::Key_F1)}) {
            if (Command->key() == Key)
                Command->setKey(0);
            if (Command->alternateKey() == Key)
                Command->setAlternateKey(0);
        }
    }
}

// The most element levels an object of Class can write below its own element: one
// per slot nested in a slot, whatever the values (a value changed later may add the
// elements a default leaves out). Counted no further than Limit.
int ClassNestingDepth(const TksPropertyClass& Class, int Limit)
{
    // The cache is keyed by the class's address and lives for the whole process, so one class's
    // depth is worked out once for any number of designers.
    static QHash<const TksPropertyClass*, int> Known;
    if (const auto Found = Known.constFind(&Class); Found != Known.constEnd())
        return *Found;
    int Deepest = 0;
    // The loop stops as soon as Deepest passes Limit. For example, a class with one slot whose
    // class has no slots gets 1 + 0 = 1.
    for (int I = 0; I < Class.SlotCount() && Deepest <= Limit; ++I)
        Deepest = std::max(Deepest, 1 + ClassNestingDepth(Class.SlotAt(I).Class(), Limit - 1));
    // Only results that were not cut short are stored: a limit of zero or a depth above Limit may
    // be a partial count. An inner count that was cut short makes the outer Deepest exceed its own
    // Limit too, so it is never stored either.
    if (Limit > 0 && Deepest <= Limit)
        Known.insert(&Class, Deepest);
    return Deepest;
}

} // namespace

TksComponentDesigner::TksComponentDesigner(QWidget* Parent) : TksBasePluginForm(Parent)
{
    FPages = new QTabWidget(this);
    // The tabs sit below the pages; the preview page is added first and stays current until the
    // user switches.
    FPages->setTabPosition(QTabWidget::South);

    FPreviewPage = new QWidget(FPages);
    auto* PreviewLayout = new QVBoxLayout(FPreviewPage);
    PreviewLayout->setContentsMargins(0, 0, 0, 0);
    FBrowser = new TksPreviewBrowser(FPreviewPage);
    PreviewLayout->addWidget(FBrowser);
    ConnectPreviewBrowser(FBrowser);

    FCodePage = new QWidget(FPages);
    auto* CodeLayout = new QVBoxLayout(FCodePage);
    CodeLayout->setContentsMargins(0, 0, 0, 0);
    FCode = new QsciScintilla(FCodePage);
    FLexer = new QsciLexerJavaScript(FCode);
    FCode->setLexer(FLexer);
    FCode->setReadOnly(true);
    FCode->setUtf8(true);
    // Lines in the view end with CR LF.
    FCode->setEolMode(QsciScintilla::EolWindows);
    RemoveCodeViewKeys(*FCode);
    CodeLayout->addWidget(FCode);

    FPages->addTab(FPreviewPage, QStringLiteral("Preview"));
    FPages->addTab(FCodePage, QStringLiteral("Code"));
    FPages->setCurrentWidget(FPreviewPage);

    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(FPages);

    // A tab switch refreshes the page just shown, because RefreshDesigner fills only the current
    // tab.
    QObject::connect(FPages, &QTabWidget::currentChanged, this, [this](int) { PagesChanged(); });
}

TksComponentDesigner::~TksComponentDesigner() = default;

std::span<const TksCommandDef> TksComponentDesigner::Commands() const
{
    return {};
}

int TksComponentDesigner::ApplyVisualStyle()
{
    const int Style = TksBasePluginForm::ApplyVisualStyle();
    // Only style value 2 puts the tabs in document mode; any other value turns document mode off.
    if (FPages)
        FPages->setDocumentMode(Style == 2);
    return Style;
}

void TksComponentDesigner::PagesChanged()
{
    // Tab switches that happen while the window is still being set up are ignored.
    if (!Prepared)
        return;
    // A slot of the event loop: a failure is shown, never thrown on.
    try {
        RefreshDesigner();
    } catch (const std::exception& E) {
        KsPrompt().MessageBox(KsMsgType::Error, QString::fromLocal8Bit(E.what()), KsMsgButtons::OK, this);
    }
}

bool TksComponentDesigner::New(bool ATemplateMode)
{
    // The base result is not used; this override always reports success.
    TksBasePluginForm::New(ATemplateMode);
    FBrowser->HideErrorPanel();
    return true;
}

void TksComponentDesigner::FillToolbarItems()
{
    FillCommands(Commands());
}

bool TksComponentDesigner::RefreshDesigner()
{
    if (!TksBasePluginForm::RefreshDesigner())
        return false;
    // The designer is filled only in normal mode. The code tab is rebuilt on every refresh, but
    // the preview only while PreviewOutOfDate is set. For example, a refresh on the Code tab gives
    // ShowCode true and ShowPreview false.
    const bool Normal = Mode == pmNormal;
    const bool ShowCode = Normal && FPages->currentWidget() == FCodePage;
    const bool ShowPreview = Normal && FPages->currentWidget() == FPreviewPage && PreviewOutOfDate;
    QString PagePath;
    QString Script;
    BuildPreview(ShowCode, ShowPreview, ShowPreview, FBrowser, QStringLiteral("img"), GetMainScriptFileName(),
                 GetStylesFileName(), GetIndexFileName(), ItemInfo.InternalCode, PagePath, Script);
    if (ShowCode) {
        const int TopLine = FCode->firstVisibleLine();
        // Text can only be set while the view is writable, so it is opened and locked again around
        // setText. The first visible line is restored afterwards so that the scroll position
        // survives the refresh.
        FCode->setReadOnly(false);
        FCode->setText(Script);
        FCode->setReadOnly(true);
        FCode->setFirstVisibleLine(TopLine);
    }
    return true;
}

void TksComponentDesigner::LoadEditorSettings(bool Refresh)
{
    TksBasePluginForm::LoadEditorSettings(Refresh);
    // A refresh after the settings change redraws the designer only in normal mode.
    if (Refresh && Mode == pmNormal)
        RefreshDesigner();
}

QsciLexer* TksComponentDesigner::GetHighlighter()
{
    return FLexer;
}

QsciScintilla* TksComponentDesigner::GetCodeEditor()
{
    return FCode;
}

// --- nodes -------------------------------------------------------------------------------

ComPtr<Iks_ObjectTreeItem> TksComponentDesigner::AddNode(Iks_ObjectTreeItem* Parent, const TksNodeKind& Kind,
                                                         const QString& Caption, ksObjectState State,
                                                         TksPropItem*& Set)
{
    ComPtr<Iks_ObjectTreeItem> Node = AddOTItem(Parent);
    const QString ImageName = QString::fromLatin1(Kind.ImageName);
    OleCheck(Node->put_Code(QString::fromLatin1(Kind.Code)));
    OleCheck(Node->put_Caption(Caption));
    OleCheck(Node->put_ImageName(ImageName));
    OleCheck(Node->put_Image(ResourcePicture(ImageName)));
    OleCheck(Node->put_ItemType(Kind.ItemType));
    OleCheck(Node->put_State(State));
    // The new property set is returned through Set; its ItemID ties it to the node so that
    // NodeRoot can find it later.
    Set = PropSets.Add();
    Set->ItemID = KsItemID(Node.get());
    Set->ItemKind = Kind.ItemType;
    TksBaseProperty* Root =
        Set->CreateProperty(Kind.RootClass(), Kind.Level < 0 ? KsItemLevel(Node.get()) : Kind.Level, ProFlag());
    HookChildrenScript(Root);
    if (Kind.CaptionSlot) {
        TksBaseProperty& Named = Root->Prop(QString::fromLatin1(Kind.CaptionSlot));
        Set->CaptionPropID = Named.ID;
        // The caption slot starts at the node's caption, and its ID is kept so that LoadNode can
        // copy a loaded value back to the node.
        Named.SetStartValue(Caption);
    }
    return Node;
}

bool TksComponentDesigner::CanAddNode(Iks_ObjectTreeItem* Parent, const TksNodeKind& Kind)
{
    const QStringList Names = ObjectTreeElementNames();
    // An empty name list means every element counts. In that case the depth the root class can
    // nest below the node is added as well.
    const auto Counted = [&](const QString& Code) { return Names.isEmpty() || Names.contains(Code, Qt::CaseInsensitive); };
    int Depth = Counted(QString::fromLatin1(Kind.Code)) ? 1 : 0;
    if (Names.isEmpty())
        Depth += ClassNestingDepth(Kind.RootClass(), MaxObjectTreeLevels);
    // Each ancestor whose code counts adds one level, and the walk stops early once the limit is
    // passed. For example, with an empty list, a class nesting depth of 2 and three ancestors, the
    // depth is 1 + 2 + 3 = 6.
    for (ComPtr<Iks_ObjectTreeItem> Node(Parent); Node && Depth <= MaxObjectTreeLevels; Node = KsParentItem(Node.get()))
        if (Counted(KsItemCode(Node.get())))
            ++Depth;
    return Depth <= MaxObjectTreeLevels;
}

ComPtr<Iks_ObjectTreeItem> TksComponentDesigner::LoadNode(pugi::xml_node Element, Iks_ObjectTreeItem* Parent,
                                                          const TksNodeKind& Kind, const QString& Caption,
                                                          const QString& StopWords)
{
    TksPropItem* Set = nullptr;
    ComPtr<Iks_ObjectTreeItem> Node = AddNode(Parent, Kind, Caption, osNormal, Set);
    {
        // Loading a block reads its "[Caption]" summary, which asks for the node's children.
        const TItemAtHand AtHand(*this, Node);
        Set->Property->LoadSubPropertiesFromXml(Element.first_child(), StopWords);
    }
    // A caption slot read from the file replaces the caption passed in.
    if (Set->CaptionPropID != -1)
        OleCheck(Node->put_Caption(Set->Property->FindByID(Set->CaptionPropID)->GetValue()));
    return Node;
}

void TksComponentDesigner::LoadListTree(pugi::xml_node Root, const TksNodeKind& List, const TksNodeKind& Item,
                                        int ItemDepth, const QString& ItemCaption)
{
    // Element names are compared with their exact case.
    const auto Named = [](pugi::xml_node Element, const char* Code) {
        return Element.type() == pugi::node_element && std::strcmp(Element.name(), Code) == 0;
    };
    pugi::xml_node ListElement;
    // Only the first matching child of Root is used; with none, the whole load fails.
    for (pugi::xml_node Child = Root.first_child(); Child && !ListElement; Child = Child.next_sibling())
        if (Named(Child, List.Code))
            ListElement = Child;
    if (!ListElement)
        throw std::runtime_error("Invalid file format or file is corrupt");

    // StopWords is the list code and the item code joined with ';'.
    const QString StopWords = QString::fromLatin1(List.Code) + QLatin1Char(';') + QString::fromLatin1(Item.Code);
    // The lambda takes itself as Self, because a lambda cannot name itself to recurse.
    const auto LoadItems = [&](const auto& Self, pugi::xml_node Element, Iks_ObjectTreeItem* Parent,
                               int Depth) -> void {
        for (pugi::xml_node Child = Element.first_child(); Child; Child = Child.next_sibling()) {
            if (!Named(Child, Item.Code))
                continue;
            ComPtr<Iks_ObjectTreeItem> Node = LoadNode(Child, Parent, Item, ItemCaption, StopWords);
            // ItemDepth 0 or below reads items at any depth. With ItemDepth 1, the top items are
            // loaded at Depth 1, and because 1 < 1 is false their nested items are skipped.
            if (ItemDepth <= 0 || Depth < ItemDepth)
                Self(Self, Child, Node.get(), Depth + 1);
        }
    };
    // The list node sits at the tree root and takes the item's caption.
    ComPtr<Iks_ObjectTreeItem> ListNode = LoadNode(ListElement, nullptr, List, ItemInfo.Caption, StopWords);
    LoadItems(LoadItems, ListElement, ListNode.get(), 1);
}

TksBaseProperty* TksComponentDesigner::NodeRoot(Iks_ObjectTreeItem* Node) const
{
    // Null for a null node or for a node that has no property set.
    TksPropItem* Set = Node ? PropSets.FindByID(KsItemID(Node)) : nullptr;
    return Set ? Set->Property : nullptr;
}

// --- tree commands -----------------------------------------------------------------------

void TksComponentDesigner::NodeAdded(Iks_ObjectTreeItem* Parent, Iks_ObjectTreeItem* Added)
{
    // The designer is refreshed before the host hears of the new node.
    DoChange();
    RefreshDesigner();
    DoAddOTItem(Parent, Added);
}

bool TksComponentDesigner::DeleteNodeCommand(Iks_ObjectTreeItem* Node, const QString& Question)
{
    // The ID is read first because the node is gone once deleted; a refused question leaves the
    // tree and the host untouched.
    const int ID = KsItemID(Node);
    if (!DeleteOTItem(Node, Question, true))
        return false;
    DoChange();
    RefreshDesigner();
    DoDeleteOTItem(ID);
    return true;
}

bool TksComponentDesigner::MoveNodeCommand(Iks_ObjectTreeItem* Node, bool Down)
{
    // Without a neighbour in that direction, nothing is changed and nothing is raised.
    if (!(Down ? KsHasNextItem(Node) : KsHasPriorItem(Node)))
        return false;
    const int ID = KsItemID(Node);
    DoChange();
    DoPostValue();
    VARIANT_BOOL Moved = VARIANT_FALSE;
    if (Down) {
        // The host is told of the move before the tree node itself moves.
        DoMoveDownOTItem(ID);
        OleCheck(Node->MoveDown(&Moved));
    } else {
        DoMoveUpOTItem(ID);
        OleCheck(Node->MoveUp(&Moved));
    }
    DoRefreshToolbar();
    RefreshDesigner();
    return true;
}

bool TksComponentDesigner::MoveNodeToParentCommand(Iks_ObjectTreeItem* Node)
{
    // Nodes at level 1 or above have no parent level to move into.
    if (KsItemLevel(Node) <= 1)
        return false;
    const int ID = KsItemID(Node);
    DoChange();
    DoPostValue();
    // A copy with the same ID and children goes to the end of the parent's level;
    // only then does the node leave its own, and the host follows.
    VARIANT_BOOL Moved = VARIANT_FALSE;
    OleCheck(Node->MoveToParent(&Moved));
    // When nothing moved, the host is not told of a move, although DoChange has already been
    // raised.
    if (Moved == VARIANT_FALSE)
        return false;
    DoMoveToParentOTItem(ID);
    // The original is deleted without a question, and the third argument of false differs from the
    // one DeleteNodeCommand passes.
    DeleteOTItem(Node, QString(), false);
    DoRefreshToolbar();
    RefreshDesigner();
    return true;
}
