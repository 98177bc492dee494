#pragma once
// The designer window of a component: the Preview and Code pages every component
// designer shows, on top of the designer base (ksbasepluginclasses.h).
//
//   - "Preview" (shown first): the browser over its error panel; the panel is
//     hidden until the page reports a script error.
//   - "Code": the generated definition script in a read-only JavaScript view with
//     the user's editor settings (colours, line numbers).
//   - the page tabs sit at the bottom; their look follows the visual style (one
//     for style 2, another for the others);
//   - switching pages refreshes the designer once the item has prepared it;
//     RefreshDesigner writes the preview files and shows the script in the code
//     view (keeping its top line) or the page in the browser, as the page shown
//     asks; nothing is shown in batch mode;
//   - LoadEditorSettings(true) (after the options changed) refreshes outside
//     batch mode, so the script takes the new indent and key quoting at once;
//   - New hides the error panel; RunHelp opens the page of HelpContext.
//
// A component designer sets its caption, help context and commands and writes
// what is its own (the tree, the project elements, the script):
//
//     TfrmMenuDesigner::TfrmMenuDesigner(QWidget* Parent) : TksComponentDesigner(Parent)
//     {
//         setWindowTitle(QStringLiteral("Menu Designer"));
//         HelpContext = 34;
//     }
//     std::span<const TksCommandDef> TfrmMenuDesigner::Commands() const { return MenuCommands; }
//     QString TfrmMenuDesigner::GenerateMainScript()
//     {
//         return GenerateDefinitionScript({QStringLiteral("// Menu definition"), QStringLiteral("MenuDef")});
//     }
//     bool TfrmMenuDesigner::New(bool ATemplateMode)
//     {
//         TksComponentDesigner::New(ATemplateMode);    // clears, hides the error panel
//         ... add the default items (AddOTItem, PropSets.Add, CreateProperty, HookChildrenScript)
//         DoReceiveObjectTree(ObjectTree.get());
//         RefreshDesigner();
//         return true;
//     }
//
// with its commands as one table (FillToolbarItems fills them in table order):
//
//     const TksCommandDef MenuCommands[] = {
//         {"ADDMENUITEM", "Add menu item", "KS_MENU_TB_ADDITEM", Qt::Key_Insert},
//         {"ADDMENUCHILDITEM", "Add child menu item", "KS_MENU_TB_ADDCHILDITEM", Qt::CTRL | Qt::Key_Insert},
//         {"MOVETOPARENT", "Move to parent level", "KS_MENU_TB_MOVETOPARENT", {}},   // no key
//         ...
//     };
// A list component (menu, side bar, tree) keeps a list node holding nested item
// nodes; its designer describes the two kinds of node and lets the designer add,
// load, delete and move them:
//
//     const TksNodeKind MenuLevel = {"MLevel", "KS_MENU_OT_LEVEL", 0, &ksSlot<TksMenuLevelFormat>, 0};
//     const TksNodeKind MenuItem = {"MItem", "KS_MENU_OT_ITEM", 1, &ksSlot<TksMenuItem>, -1, "Text"};
//
//     void TfrmMenuDesigner::LoadObjectTree(pugi::xml_node Node, Iks_ObjectTreeItem*)
//     {
//         LoadListTree(Node, MenuLevel, MenuItem, 0);        // items nested to any depth
//     }
//     ... "DELETEMENUITEM": DeleteNodeCommand(Node, "Are you sure to delete menu item ?")
#include "ksbasepluginclasses.h"

#include <span>

// One kind of node of a component's object tree and the root of its property set.
struct TksNodeKind {
    const char* Code;                       // node code and project element: "MItem"
    const char* ImageName;                  // the node's picture in the library: "KS_MENU_OT_ITEM"
    int ItemType;                           // the node's item type, also its set's kind
    const TksPropertyClass& (*RootClass)(); // &ksSlot<TksMenuItem>
    int Level = -1;                         // the root's level; -1: the node's object-tree level
    const char* CaptionSlot = nullptr;      // the root's slot that names the node ("Text"); nullptr: none
};

class QTabWidget;
class QsciLexerJavaScript;
class QsciScintilla;
class TksPreviewBrowser;

class TksComponentDesigner : public TksBasePluginForm
{
public:
    explicit TksComponentDesigner(QWidget* Parent = nullptr);
    ~TksComponentDesigner() override;

    // --- what the component gives ---------------------------------------------------
    // The designer's commands, in toolbar order; none in the base.
    virtual std::span<const TksCommandDef> Commands() const;

    // --- the base's operations -----------------------------------------------------------
    int ApplyVisualStyle() override;
    bool New(bool ATemplateMode) override;
    void FillToolbarItems() override;
    bool RefreshDesigner() override;
    void LoadEditorSettings(bool Refresh) override;
    QsciLexer* GetHighlighter() override;
    QsciScintilla* GetCodeEditor() override;

    // --- nodes -------------------------------------------------------------------------
    // 1 for the PRO item, 0 for the standard one: the ProFlag of the model's roots.
    int ProFlag() const { return ItemInfo.Pro ? 1 : 0; }
    // A node of Kind under Parent (nil: the top level) with Caption and State, and its
    // property set: a root of Kind's class at Kind's level with ProFlag, hooked to the
    // children script; Kind's caption slot takes Caption and names the node from now on.
    ComPtr<Iks_ObjectTreeItem> AddNode(Iks_ObjectTreeItem* Parent, const TksNodeKind& Kind, const QString& Caption,
                                       ksObjectState State, TksPropItem*& Set);
    // A node of Kind read from Element: its root reads the property elements up to the
    // first element named in StopWords ("MLevel;MItem"); the node is named by the
    // caption slot's value, or Caption when Kind has none.
    ComPtr<Iks_ObjectTreeItem> LoadNode(pugi::xml_node Element, Iks_ObjectTreeItem* Parent, const TksNodeKind& Kind,
                                        const QString& Caption, const QString& StopWords);
    // The nodes of a list component: the first List element under Root is the list
    // node (named by the item's caption) and the Item elements under it and under its
    // items, ItemDepth levels of items at most (0: any depth), its items. A second
    // list, an item elsewhere and any other element are skipped like unknown names.
    // Throws "Invalid file format or file is corrupt" when Root holds no list. An
    // item starts with ItemCaption in its caption slot, as a new item does, so one
    // whose file holds no caption (an emptied one equals the default and is not
    // stored) comes back with it.
    void LoadListTree(pugi::xml_node Root, const TksNodeKind& List, const TksNodeKind& Item, int ItemDepth,
                      const QString& ItemCaption = QString());
    // Whether a node of Kind added under Parent (nil: the top level) keeps the project
    // file loadable: the elements counted on its path (ObjectTreeElementNames) and the
    // deepest its properties can nest stay within MaxObjectTreeLevels. The commands
    // that add a level are disabled, and do nothing, where this is false.
    bool CanAddNode(Iks_ObjectTreeItem* Parent, const TksNodeKind& Kind);
    // The root property of Node's set; nil when it has none.
    TksBaseProperty* NodeRoot(Iks_ObjectTreeItem* Node) const;

    // --- tree commands -------------------------------------------------------------------
    // Each marks the preview out of date, tells the host, refreshes the designer and
    // answers whether it acted.
    // After a command added Added under Parent (nil: the top level).
    void NodeAdded(Iks_ObjectTreeItem* Parent, Iks_ObjectTreeItem* Added);
    // Removes Node (with its children) after Question; false when the answer is No.
    bool DeleteNodeCommand(Iks_ObjectTreeItem* Node, const QString& Question);
    // Node changes places with its next (Down) or prior sibling, children and
    // property sets going with it; false when there is none.
    bool MoveNodeCommand(Iks_ObjectTreeItem* Node, bool Down);
    // Node, with its children and property sets, becomes the last node of the level
    // that holds its parent; false for a node of the top two levels and when no
    // copy could be made (the node then stays).
    bool MoveNodeToParentCommand(Iks_ObjectTreeItem* Node);

    // --- the window --------------------------------------------------------------------
    QTabWidget* Pages() const { return FPages; }
    QWidget* PreviewPage() const { return FPreviewPage; }
    QWidget* CodePage() const { return FCodePage; }
    TksPreviewBrowser* PreviewBrowser() const { return FBrowser; }
    QsciScintilla* CodeView() const { return FCode; }

private:
    void PagesChanged();

    QTabWidget* FPages = nullptr;
    QWidget* FPreviewPage = nullptr;
    QWidget* FCodePage = nullptr;
    TksPreviewBrowser* FBrowser = nullptr;
    QsciScintilla* FCode = nullptr;
    QsciLexerJavaScript* FLexer = nullptr;
};
