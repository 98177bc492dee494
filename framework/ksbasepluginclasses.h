#pragma once
// The designer window every plug-in item shows: TksBasePluginForm holds the open
// document (object tree, one property set per tree item, the project's images and
// styles), reads and writes the project and template files, writes the preview
// folder the embedded browser shows, hands out export bodies and exchanges
// property values with the host's object inspector.
//
// Writing a designer
// ------------------
// A component's designer derives from TksComponentDesigner (kscomponentdesigner.h),
// which already has the Preview and Code pages, the refresh, the code-view
// settings, the commands from a table and the help; it writes only what is its own.
// Any other designer derives from TksBasePluginForm and overrides:
//   - GetMainScriptFileName: the name of the definition script ("grid.js").
//   - FillSupportFiles: append the runtime file names to SupportFiles; they are
//     copied from System/<internal code>/ into the preview folder.
//   - New: call the base, build the default tree with AddOTItem (one property set
//     per item: PropSets.Add(), ItemID = the item's ID, CreateProperty<T>), then
//     DoReceiveObjectTree(ObjectTree), RefreshDesigner and answer true.
//   - LoadObjectTree: read the children of the project element (or of an item
//     element) into tree items and property sets; the base does the rest of Open
//     (file checks, template caption and icon, images, styles, sending the tree).
//   - GenerateMainScript: the definition script (clear ScriptVariables first);
//     BuildObjectsScript writes the script of a tree level, GenerateDefinitionScript
//     a whole "var XxxDef = {...};" definition; roots with a child list get
//     HookChildrenScript.
//   - RefreshDesigner: call the base; when it answers true, call BuildPreview with
//     the window's browser and the three file names, and show the script in the
//     code view when asked to.
//   - GetCodeEditor, GetHighlighter: the code view and its JavaScript lexer, so
//     that LoadEditorSettings applies the user's editor settings.
//   - FillToolbarItems (FillCommands from a table of TksCommandDef),
//     ObjTreeItemActivated (SetCommandState), DoToolbarItemAction,
//     GetScriptPartSrc; HelpContext for RunHelp.
// Saving needs no override: SaveProjectFile writes the frame, the tree (through
// the property sets), the images and the styles.
//
// Project and generated files go through the foundation's folders: runtime files
// come from the program folder (System/), previews and saved templates go below
// the user folder (Preview/, Templates/). Questions and file dialogs go through
// the prompt service (KsPrompt). Operations that load or save report failure as an
// error text and never throw; the others may throw, and the item's COM wrapper
// turns that into the call's result.
#include "ksbaseform.h"
#include "ksbaseplugin_tlb.h"
#include "ksclasses.h"
#include "ksproperties.h"
#include "olevariant.h"

#include <QHash>
#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

class QsciLexer;
class QsciScintilla;
class TksPreviewBrowser;

// The first command of Items whose Code equals Code ignoring case; nil when none.
ComPtr<Iks_ToolbarItem> FindToolbarItem(Iks_ToolbarItems* Items, const QString& Code);

// One command of a designer's table (see FillCommands): its code, caption, the
// name of its picture in the library's resources and its short cut, a key
// sequence of any kind or none:
//     {"EDITDATA", "Edit grid data", "KS_GRID_TB_EDITDATA", Qt::CTRL | Qt::Key_D},
//     {"ADDMENUITEM", "Add menu item", "KS_MENU_TB_ADDITEM", Qt::Key_Insert},
//     {"MOVETOPARENT", "Move to parent level", "KS_MENU_TB_MOVETOPARENT", {}},
struct TksCommandDef {
    const char* Code;
    const char* Caption;
    const char* ImageName;
    QKeySequence ShortCut;
};

// --- events of the designer (the item connects them to its event raisers) ------

using TksNotifyEvent = std::function<void()>;
using TksReceiveObjectTreeEvent = std::function<void(Iks_ObjectTree* Tree)>;
using TksReceivePropertiesEvent = std::function<void(Iks_Properties* Properties)>;
using TksChangeOTItemCaptionEvent = std::function<void(int ID, const QString& Caption)>;
using TksOTItemIDEvent = std::function<void(int ID)>;
using TksAddOTItemEvent = std::function<void(Iks_ObjectTreeItem* ParentItem, Iks_ObjectTreeItem* AddedItem)>;

// How a component's definition script is framed (GenerateDefinitionScript): the
// menu, the side bar, the tree, the tab strip and the calendar differ only here.
struct TksDefinitionScript {
    QString Header;                              // the comment line: "// Menu definition"
    QString Variable;                            // the definition's name: "MenuDef"
    QString ListKey = QStringLiteral("items");   // key of the list of the list item's children
    int ListItemType = 0;                        // the top-level item type whose children form that list
    bool ListComma = true;                       // a "," goes ahead of the list (the tab's group wrote one already)
};

// The help command a designer's RunHelp passes to AppHelpHook with its context.
inline constexpr int KS_HELP_CONTEXT = 1;

class TksBasePluginForm : public QWidget, public TksBaseForm
{
public:
    explicit TksBasePluginForm(QWidget* Parent = nullptr);
    ~TksBasePluginForm() override;

    // --- the document -------------------------------------------------------
    TksPropList PropSets;        // one property set per tree item (ItemID = the item's ID)
    TksImageHolder Images;       // the project's images: name and file bytes
    TksStyleHolder Styles;       // the project's named styles
    QStringList SupportFiles;    // runtime file names of the item kind
    QString ProjectFileName;     // the file of the open document

    // --- events ---------------------------------------------------------------
    TksNotifyEvent OnChange;
    TksReceiveObjectTreeEvent OnReceiveObjectTree;
    TksReceivePropertiesEvent OnReceiveProperties;
    TksChangeOTItemCaptionEvent OnChangeOTItemCaption;
    TksOTItemIDEvent OnDeleteOTItem;
    TksAddOTItemEvent OnAddOTItem;
    TksOTItemIDEvent OnMoveDownOTItem;
    TksOTItemIDEvent OnMoveUpOTItem;
    TksNotifyEvent OnRefreshToolbar;
    TksNotifyEvent OnPostValue;
    TksOTItemIDEvent OnMoveToParentOTItem;

    // --- state ----------------------------------------------------------------
    bool ScriptErrorSeen = false;  // the last page shown had a script error
    bool TemplateMode = false;     // the document is a template
    QString TemplateCaption;       // caption of a template
    OleVariant TemplateIcon;       // icon file bytes of a template; Unassigned when none
    int CurrentItemID = -1;        // the tree item last activated
    bool ImagesChanged = true;     // the preview's images must be written again
    bool StylesChanged = true;     // the preview's style sheet must be written again
    TksPluginItemInfo ItemInfo;    // set by the item
    ksPluginMode Mode = pmNormal;  // set by the item; pmBatch for template previews
    bool Prepared = false;         // set by the item when PrepareItem finished
    bool PreviewOutOfDate = true;  // the page shown is older than the document
    int HelpContext = 0;           // the help page RunHelp opens; 0: none
    int HelpCookie = 0;
    bool HelpInitialized = false;

    ComPtr<Iks_ObjectTree> ObjectTree;     // the object tree of the document
    ComPtr<Iks_Properties> Properties;     // the collection property sets are exported into
    ComPtr<Iks_ToolbarItems> ToolbarItems; // the designer's commands

    // --- file names of the generated files ------------------------------------
    virtual QString GetMainScriptFileName();
    virtual QString GetIndexFileName();  // "index.html"
    virtual QString GetStylesFileName(); // "styles.css"

    // --- events raised through the handlers above -----------------------------
    virtual void DoChange();
    virtual void DoReceiveObjectTree(Iks_ObjectTree* Tree);
    virtual void DoReceiveProperties(Iks_Properties* Props);
    virtual void DoChangeOTItemCaption(int ID, const QString& Caption);
    virtual void DoDeleteOTItem(int ID);
    virtual void DoAddOTItem(Iks_ObjectTreeItem* ParentItem, Iks_ObjectTreeItem* AddedItem);
    virtual void DoMoveDownOTItem(int ID);
    virtual void DoMoveUpOTItem(int ID);
    virtual void DoRefreshToolbar();
    virtual void DoPostValue();
    virtual void DoMoveToParentOTItem(int ID);

    // --- project files ----------------------------------------------------------
    // Empties the tree, the property sets and the XML document.
    virtual void ClearProject();
    virtual void BeforeOpenProject(QString& Error);
    virtual void BeforeSaveProject(QString& Error);
    // Reads ProjectFileName: checks the file, its root and its "Type", takes the
    // template caption and icon, then LoadObjectTree, the images and the styles;
    // in pmNormal sends the tree and refreshes the designer. Values longer than
    // their kind keeps are cut, damaged characters read as U+FFFD (LoadChanges), and
    // in pmNormal the changed values are named in a warning. The document is let go
    // once all is read (GetXMLProject then answers nil).
    virtual void LoadProjectFile(QString& Error);
    // The warning that names the values in LoadChanges; empty when there are none.
    QString LoadChangesText();
    // The element names of object-tree items in the designer's files. A file whose
    // items nest deeper than MaxObjectTreeLevels is refused before anything is
    // loaded (loading, script writing and copies walk the tree level by level).
    // Empty, the default: every element counts as a level.
    virtual QStringList ObjectTreeElementNames();
    static constexpr int MaxObjectTreeLevels = 64;
    // Builds tree items and property sets from the child elements of Node, below
    // Parent (nil: the top level); throws to refuse the file (LoadProjectFile then
    // answers the exception's text and keeps no tree). Nothing in the base.
    virtual void LoadObjectTree(pugi::xml_node Node, Iks_ObjectTreeItem* Parent);
    // Shows LoadChangesText (pmNormal) and forgets the changes.
    void ReportLoadChanges();
    // A value for a message: the caption of the item ItemID, if any, and the slot path
    // ("Main \ Size.W").
    QString ValueName(int ItemID, const QString& Path);
    // The template extensions of the item kind (standard and PRO); opening a file
    // with one of them sets TemplateMode. The base answers ItemInfo's.
    virtual QStringList TemplateFileExtensions();
    virtual void LoadImagesFromXml(pugi::xml_node Parent, QString& Error, TksImageHolder& Target);
    // Builds the project document (frame, tree, images, styles) and writes it to
    // ProjectFileName through a temporary file, so a failure keeps the old file. The
    // items' properties are written straight into the text (ProjectFileText), not
    // into the document.
    virtual void SaveProjectFile(const QString& Type, QString& Error, pugi::xml_node& Root);
    virtual void SaveObjectTreeToXml(pugi::xml_node Parent, QString& Error, Iks_ObjectTree* Tree);
    // The item's element with its child items' elements; its properties are noted to
    // be written into the element with the text.
    virtual void SaveOTItemToXml(Iks_ObjectTreeItem* Item, QString& Error, pugi::xml_node Node);
    // The text of the project document with the properties of the items noted.
    QByteArray ProjectFileText();
    // Answers the "__Images" element; a null node when there are no images.
    virtual pugi::xml_node SaveImagesToXml(pugi::xml_node Parent, const TksImageHolder& Source);
    virtual void AfterOpenProject(QString& Error);
    virtual void AfterSaveProject(QString& Error);
    virtual void AfterProjectSaved();
    virtual pugi::xml_document* GetXMLProject();

    // --- object tree ------------------------------------------------------------
    // Nil when no item has ID. An item the last script write placed (see
    // BuildObjectsScript) is found at its place, checked level by level up to the top;
    // any other is searched depth-first.
    virtual ComPtr<Iks_ObjectTreeItem> FindOTItem(int ID);
    // A new item at the end of Parent's children (nil Parent: the top level).
    virtual ComPtr<Iks_ObjectTreeItem> AddOTItem(Iks_ObjectTreeItem* Parent);
    // Removes Item from its tree, after the question when Ask; false when refused.
    virtual bool DeleteOTItem(Iks_ObjectTreeItem* Item, const QString& Question, bool Ask);

    // --- commands, help ---------------------------------------------------------
    // The library's folder in the Qt resource tree (":/<ResourceModule>/<name>"),
    // set by the item before the window is prepared.
    QString ResourceModule;
    // The bytes of the library's picture Name; Unassigned when it has none. Each
    // picture is read once (every node of a large tree shows one of a few).
    OleVariant ResourcePicture(const QString& Name) const;
    // Clears ToolbarItems and adds Commands in order: code, caption, image name and
    // picture, the short cut as portable text (empty for none), visible and enabled.
    void FillCommands(std::span<const TksCommandDef> Commands);
    // Visible and Enabled of the command Code (ignoring case); nothing when the
    // designer has no such command.
    void SetCommandState(const QString& Code, bool Visible, bool Enabled);
    void SetCommandVisible(const QString& Code, bool Visible);
    void SetCommandEnabled(const QString& Code, bool Enabled);
    virtual void FillToolbarItems();
    virtual bool DoToolbarItemAction(int OTItemID, int TBItemID, const QString& TBItemCode);
    virtual void InitHelp();
    virtual void CloseHelp();
    // For KS_HELP_CONTEXT shows the help page of context number Data.
    virtual bool AppHelpHook(int Command, int Data);
    // Opens the page of HelpContext (F1 and Help Topics while the designer is active).
    virtual void RunHelp();

    // --- templates ----------------------------------------------------------------
    // Asks for the template's name and icon, then for its file; false when cancelled.
    virtual bool AskTemplateFile(QString& FileName);
    // Saves the document as a template; the document keeps its file and mode.
    // Answers false when cancelled or failed; a failure is shown and left in Error.
    virtual bool SaveAsTemplate(QString& Error);
    bool SaveAsTemplate();

    // --- new, open, save -------------------------------------------------------
    virtual bool New(bool ATemplateMode);
    virtual void Open(const QString& FileName, QString& Error);
    virtual void Save(const QString& FileName, QString& Error);

    // --- property exchange --------------------------------------------------------
    // Sends the property set of item ID to the host; nil when there is none.
    virtual TksPropItem* ObjTreeItemActivated(int ID);
    // A value the property may not hold (ValueRefusal) is refused with a KsException
    // that names it, and nothing changes; so is a paste (UpdateOTItemProperties) that
    // holds one.
    virtual void UpdatePropertyValue(int PropertyID, const QString& Value, const OleVariant& ExtValue);
    virtual void UpdatePropVarFlag(int PropertyID, bool VarFlag);
    virtual QString RequestPropOIComplexValue(int OTID, int PropertyID);
    virtual OleVariant RequestExtValue(int OTItemID, int PropertyID, const QString& Value);
    virtual bool EditCustomValue(int OTItemID, int PropertyID, QString& AValue);
    virtual ComPtr<Iks_Properties> RequestOTProperties(int OTID);
    virtual void UpdateOTItemProperties(int OTID, Iks_Properties* Props);

    // --- generated files and preview -------------------------------------------
    // The scripts of the items of Tree that have a property set, each its root's
    // WriteSubPropertiesScript at Level, joined by ","; an item whose root writes
    // nothing stands as "{}" so that the list keeps its length and indices. With
    // WithChildren, each item's children follow it at Level + 1.
    //
    // An item's script (without WithChildren: its children's scripts with it) is kept
    // as written. The write that follows an inspector edit (UpdatePropertyValue,
    // UpdatePropVarFlag of a plain value) writes afresh only the edited item and the
    // items above it and takes every other item's kept script, so that an edit costs
    // what it changed, not what the project holds. Any other write writes every item
    // afresh, and so does the next edit after anything else that may have changed the
    // document (ForgetItemScripts). A script that took or found a script variable, or
    // met a problem, is never kept: what it says depends on the items written before it.
    //
    // A level is kept as well, in runs of KeptRunLength items, each run's entries
    // joined: the write after an edit joins again only the runs that hold an item it
    // wrote afresh and takes the others whole, and it finds the items and their
    // property sets where the write before left them (FindOTItem, the index of the
    // sets), so that nothing of it goes over every item of a level or of the tree.
    virtual TksScriptText BuildObjectsScript(Iks_ObjectTree* Tree, int Level, bool WithChildren);
    // Drops the kept item scripts, levels and places: the next write writes every item
    // afresh. The item calls it for every request of the host that may change the
    // document or what its script is written from; code that changes the document
    // otherwise, and does not write the script itself, calls it as well.
    void ForgetItemScripts();
    // The items of the object tree the script writes and FindOTItem have looked at,
    // and the property sets an index was built over, since the window was made: what
    // a write or an edit costs, counted in items (for the tests and the benches).
    quint64 ItemsLookedAt() const { return FItemsLookedAt; }
    // The children-script callback of the roots (OnWriteSubItems): the script of
    // the child items of the item that owns PropItem at Level, without their own
    // children; empty when it has none. While a summary is made (ScriptSummaryOnly)
    // it answers "{}" instead when any child has a property set, so the summary
    // writes no child. HookChildrenScript connects a root to it.
    virtual void GetChildrenScript(TksPropItem* PropItem, int Level, TksScriptText& Text);
    void HookChildrenScript(TksBaseProperty* Root);
    // A whole definition script:
    //   1. clears ScriptVariables;
    //   2. for every top-level item with a property set: "," when the text is not
    //      empty, then its root's script at level 0;
    //   3. when the item has children: their scripts at level 1 (BuildObjectsScript
    //      without grandchildren); for an item of ListItemType they go into the
    //      list CRLF + indent(1) + ListKey + ": [ " + children + CRLF + indent(1) + "]"
    //      (after a "," when ListComma and the text is not empty), for another
    //      item they are appended as they are;
    //   4-5. the frame of WriteDefinitionScript (ksscriptwriter.h) with Header and
    //      Variable, the variable block included.
    TksScriptText GenerateDefinitionScript(const TksDefinitionScript& Definition);
    // The request handler of style properties: the body of the held style Name.
    virtual void GetStyleValue(TksBaseProperty* Property, const QString& Name, OleVariant& Value);
    virtual void HookStyleProperty(TksBaseProperty* Property);
    virtual QString GenerateStylesCss();
    // The definition script as the preview and the export bodies write it, part by part
    // (ksscripttext.h): a long value goes into the file with no copy of the whole
    // script made. Empty in the base; every designer writes its own.
    virtual TksScriptText WriteMainScript();
    // The definition script in one text (WriteMainScript joined), for the code view.
    QString GenerateMainScript();
    virtual QString GetScriptPartSrc(ksScriptPart Part);
    virtual void FillSupportFiles();
    // Copies missing runtime files into the preview folder; false when the user
    // refused to name a missing one.
    virtual bool PreparePreviewFiles();
    virtual bool RefreshDesigner();
    // Writes the definition script, the style sheet and the images into the preview
    // folder; Script is the whole definition script when ShowCode (for the code view),
    // and empty otherwise.
    virtual void BuildPreview(bool ShowCode, bool WithImages, bool Navigate, TksPreviewBrowser* Browser,
                              const QString& ImageFolder, const QString& MainScriptName,
                              const QString& StylesName, const QString& IndexName,
                              const QString& InternalCode, QString& PagePath, QString& Script);
    virtual bool AskForMissingFile(const QString& InitialDir, const QString& FileName, QString& Path);
    virtual void FullRefresh();
    virtual quintptr DesignerLayoutChanged();
    // A TksParams variant: file name -> bytes of the runtime files, the main script
    // and the style sheet (only the main script when OnlyMainScript).
    virtual OleVariant GetProjectFilesBody(bool OnlyMainScript);

    // --- images -----------------------------------------------------------------
    virtual void PrepareImageList(Iks_ImageList* List);
    virtual void UpdateImageList(Iks_ImageList* List);
    // The path of the blank image of the installation, added to Images when missing.
    virtual QString GetBlankImage();
    // Adds the file to Images and answers its name; empty when it is held already,
    // missing, or its file name is taken by another held image.
    virtual QString AddImageFile(const QString& FileName);

    // --- editor settings ------------------------------------------------------------
    virtual QsciLexer* GetHighlighter();
    virtual QsciScintilla* GetCodeEditor();
    virtual void LoadEditorSettings(bool Refresh);

    // --- script import ---------------------------------------------------------------
    // Runs ScriptFile (UTF-8, at most TksJSEngine::DefaultLimits.MaxScriptFile bytes)
    // in a fresh engine under its limits (ksjsengine.h) and hands the global object
    // to ImportFromGlobalObject; then sends the tree, activates its first item and
    // refreshes. Warnings of the engine are shown afterwards. False, with
    // RaisedError "Error importing file "<file>". " CR LF "Line: 3, Message: ..."
    // (or the limit that stopped the script), when the script fails; a failure of
    // the script itself leaves the document as it was. Never throws.
    virtual bool ImportScript(const QString& ScriptFile, QString& RaisedError);
    // Reads the script's global variables into the document (Level 0 at the top);
    // nothing in the base.
    virtual void ImportFromGlobalObject(const TksJSObjectView& GlobalObject, int Level);

    // --- folders ---------------------------------------------------------------------
    // The installation folder of the item kind: System/<internal code>/.
    QString InstallFolder() const;
    // The preview folder of this window: Preview/<internal code>/ in pmNormal,
    // Preview/<internal code>.batch/ in pmBatch (template previews).
    QString PreviewFolderPath();

    // Ties a preview browser to the freshness flags: a script error sets
    // ScriptErrorSeen and PreviewOutOfDate; a finished page leaves the preview out
    // of date exactly when it had an error.
    void ConnectPreviewBrowser(TksPreviewBrowser* Browser);

protected:
    // The property set of tree item ID (PropSets.FindByID, through an index while a
    // project is being saved or a script is being written).
    TksPropItem* FindPropSet(int ID) const;
    // While one lives, FindPropSet answers from an index of PropSets built once by
    // the outermost one (the first set of an ID wins, as in PropSets.FindByID).
    // PropSets must not change meanwhile.
    class TSetIndexScope
    {
    public:
        explicit TSetIndexScope(TksBasePluginForm& Form);
        ~TSetIndexScope();
        TSetIndexScope(const TSetIndexScope&) = delete;
        TSetIndexScope& operator=(const TSetIndexScope&) = delete;

    private:
        TksBasePluginForm& F;
    };
    // While one lives, GetChildrenScript finds the item of a property set it is asked
    // for at the top of the items at hand, instead of searching the tree.
    class TItemAtHand
    {
    public:
        TItemAtHand(TksBasePluginForm& Form, ComPtr<Iks_ObjectTreeItem> Item);
        ~TItemAtHand();
        TItemAtHand(const TItemAtHand&) = delete;
        TItemAtHand& operator=(const TItemAtHand&) = delete;

    private:
        TksBasePluginForm& F;
    };

    pugi::xml_document FXMLDocument;
    bool FXMLActive = false;
    // The items of a kept run of a level (BuildObjectsScript).
    int KeptRunLength = 256;

private:
    mutable QHash<QString, OleVariant> FResourcePictures; // by module and name
    // The index of PropSets by item ID, kept from one write to the next while
    // PropSets.Generation() stays FSetIndexGeneration (FSetIndexBuilt).
    QHash<int, TksPropItem*> FSetIndex;
    int FSetIndexUsers = 0;
    bool FSetIndexBuilt = false;
    quint64 FSetIndexGeneration = 0;
    quint64 FItemsLookedAt = 0;
    // The set of item ID through the kept index while it holds, else PropSets.FindByID.
    TksPropItem* FindSetOfEdit(int ID);
    // The items whose scripts are being written or saved, innermost last.
    std::vector<ComPtr<Iks_ObjectTreeItem>> FWritingItems;
    // The items of the project being saved whose properties go into their elements,
    // in the order of the document.
    struct TSavedItem {
        pugi::xml_node Element;
        TksPropItem* Set;
        ComPtr<Iks_ObjectTreeItem> Item;
    };
    std::vector<TSavedItem> FSavedItems;
    // The item scripts kept from the last write, by item ID (see BuildObjectsScript).
    struct TKeptScript {
        int Level;
        TksScriptText Text;
    };
    QHash<int, TKeptScript> FKeptScripts;
    // A level kept in runs: run R holds the items KeptRunLength * R and on; Text is
    // their entries joined by "," (empty when none has a set), Whole while it is what
    // they write now.
    struct TKeptRun {
        TksScriptText Text;
        bool Whole = false;
    };
    struct TKeptLevel {
        ComPtr<Iks_ObjectTree> Tree; // held, so that no other level takes its address
        int Level = 0;
        int Count = 0;
        int RunLength = 1;
        std::vector<TKeptRun> Runs;
    };
    // By the level's address; a map whose entries stay where they are while a run is
    // written (which keeps the levels below it).
    std::unordered_map<Iks_ObjectTree*, TKeptLevel> FKeptLevels;
    // Where the last write met each item, by item ID: its level and its index there.
    struct TPlace {
        ComPtr<Iks_ObjectTree> Tree;
        int Index = 0;
    };
    QHash<int, TPlace> FPlaces;
    // The item ID at its place, each level above it checked at its own place up to the
    // object tree; nil when the place is not known or no longer holds.
    ComPtr<Iks_ObjectTreeItem> FindPlacedItem(int ID);
    // The entries of the items First up to Last (excluded) of Tree at Level, joined by
    // ","; each item placed, and its script kept when Keep.
    TksScriptText WriteItems(Iks_ObjectTree* Tree, int First, int Last, int Level, bool Keep);
    // Set while the write that follows an inspector edit may take kept scripts.
    bool FTakeKeptScripts = false;
    // After a change of property Changed through the inspector: forgets the kept
    // scripts of its item and the items above it; false (all forgotten) when the
    // change may reach other items (an image, a style) or its item is not known.
    bool ForgetChangedItemScripts(const TksBaseProperty* Changed);
    // The refresh after such a change, taking the kept scripts when Take.
    void RefreshAfterEdit(bool Take);
};
