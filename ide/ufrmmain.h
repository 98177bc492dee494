#pragma once
// The studio's main window: the designer panel in the middle, five docked
// panels around it, menus, the Tools bar and the actions, the registry of
// plug-ins and the one current plug-in item it drives.
//
// The project commands are public so that they can be driven without a
// person (the tests do): NewProject(itemID), OpenRecentFile(name),
// SaveProject(item, saveAs), CloseProject(), SelectNodeByID(id). They raise
// KsException with the text meant for the user; the menu and bar entries run
// them through a guard that shows that text in an error box.
#include "ksbaseform.h"
#include "ksbaseplugin_tlb.h"
#include "kscomptr.h"
#include "ksideclasses.h"
#include "ksideprerun.h"
#include "kslangs.h"
#include "kssharedclasses.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QDockWidget;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QToolBar;
class TksImageList;
class TksKeyIndicator;
class TksObjectInspector;
class TksOIRow;
class TksOTControl;
class TksPILControl;
class TksSimpleList;
class TksTreeNode;

// Helpers of the window, free so that their rules can be checked on their own.

// A filter of the form "Text (*.a)|*.a|Other|*.b;*.c" in the file dialogs' syntax:
// "Text (*.a);;Other (*.b *.c)".
QString KsFilterToQt(const QString& filter);
// The file a project is saved to: the folder and base name of Name with the
// item's project extension Ext, whatever extension Name had.
QString KsProjectSaveTarget(const QString& name, const QString& ext);
// "a;b" -> "*.a;*.b": the masks of a ";"-separated extension list.
QString KsFileMasks(const QString& exts);
// Puts FileName on top of List (an equal entry, case ignored, moves there) and
// keeps at most MaxCount entries.
void KsAddRecentFile(QStringList& list, const QString& fileName, int maxCount = 9);

// Tags above this mark the plug-in's own bar buttons (toolbar item ID + this).
inline constexpr int KsPluginButtonTagBase = 100000000;

class TfrmKSIDE : public QMainWindow, public TksBaseForm {
    Q_OBJECT
public:
    // Fills the registry; the default reads the plug-ins of the program folder.
    using TksPluginLoader = std::function<void(TksPlugins&)>;

    explicit TfrmKSIDE(TksPluginLoader loader = {}, QWidget* parent = nullptr);
    ~TfrmKSIDE() override;

    // --- registry and state -------------------------------------------------
    TksPlugins* Plugins() const { return FPlugins.get(); }
    TksPluginItem* CurrentItem() const { return FPlugins ? FPlugins->CurrentItem : nullptr; }
    TksOTControl* ObjectTree() const { return ksOTControl; }
    const QStringList& RecentFiles() const { return FRecentFiles; }
    const QString& OpenFilter() const { return FOpenFilter; }
    const QString& SaveFilter() const { return FSaveFilter; }
    QWidget* DesignerPanel() const { return pnlDesigner; }
    TksIDEPreRun* StartPage() const { return ksIDEPreRun; }
    QString DesignerCaption() const;
    // The icon of the project-state indicator: 0 untitled, 31 modified, -1 none.
    int StatusIndicator() const { return FStatusIcon; }
    int Zoom() const { return FZoom; }
    Iks_Properties* PropertyClipboard() const { return FPropertyClipboard.get(); }
    bool IsClosing() const { return Closing; }
    QAction* Action(const QString& name) const;
    QMenu* NewMenu() const { return bsiNew; }
    QMenu* OpenMenu() const { return bsiOpen; }
    QMenu* ImportMenu() const { return bsiImport; }
    QMenu* ProjectMenu() const { return bsiProject; }
    QMenu* ObjectTreePopup() const { return bpmOTC; }
    QToolBar* ToolsBar() const { return barTools; }
    // The plug-in's buttons, in the order they were made.
    QList<QAction*> PluginButtons() const;

    // The program's parameters (without the program); the first, when it names
    // a file, is opened when the window is first shown.
    void SetCommandLine(const QStringList& parameters) { FCommandLine = parameters; }

    // --- project commands ---------------------------------------------------
    virtual void NewProject(int itemID);
    virtual void OpenProjectOfItem(int itemID);
    virtual bool OpenProjectFile(const QString& fileName, TksPluginItem* item, QString& raisedError, quint8 flags);
    void OpenRecentFile(const QString& fileName);
    void NewFromTemplateFile(int itemID, const QString& fileName);
    virtual bool SaveProject(TksPluginItem* item, bool saveAs);
    virtual bool SaveProjectFile(const QString& fileName, QString& raisedError);
    // True: go on; false: the person cancelled. A failed save raises.
    virtual bool ConfirmSaveChanges();
    void CloseProject();
    virtual void ImportScriptFile(int itemID);
    TksPluginItem* FindItemForFile(const QString& fileName) const;
    void AddRecentFile(const QString& fileName);
    void RemoveRecentFile(const QString& fileName);
    QString LoadLastOpenDir(TksPluginItem* item) const;
    void SaveLastOpenDir(TksPluginItem* item, const QString& folder);
    virtual void BuildFileFilters(int openParts, int saveParts, TksPluginItem* saveItem, TksPluginItem* openItem);
    // Starts the updater once the window has accepted to close.
    virtual void Restart(bool warn);
    void ExportToClipboard();

    // --- driving the current item ------------------------------------------
    virtual void ActivatePluginItem(TksPluginItem* item, quint8 flags);
    virtual void ClosePluginItem(bool cleanup);
    virtual void SetModified(bool markNode);
    virtual void UpdateActions();
    virtual void BuildPluginToolbar(Iks_ToolbarItems* items);
    virtual void RemovePluginToolbar();
    void PluginToolbarClick(QAction* button);
    void SelectNodeByID(int id);
    void ksOTControlChangeNode(TksTreeNode* node);
    void CopyProperties();
    void PasteProperties();
    void ClearPropertyClipboard();
    void RefreshProject();
    void ZoomIn();
    void ZoomOut();
    void ShowImageValue(const OleVariant& value);
    void ShowImageBytes(const QByteArray& bytes);
    void ClearImagePreview();

    // Item events.
    virtual void ItemChange() {}
    virtual void ItemReceiveObjectTree(Iks_ObjectTree* tree);
    virtual void ItemReceiveProperties(Iks_Properties* props);
    virtual void ItemChangeOTItemCaption(int id, const QString& caption);
    virtual void ItemDeleteOTItem(int id);
    virtual void ItemAddOTItem(Iks_ObjectTreeItem* parentItem, Iks_ObjectTreeItem* addedItem);
    virtual void ItemMoveDownOTItem(int id);
    virtual void ItemMoveUpOTItem(int id);
    virtual void ItemRefreshToolbar();
    virtual void ItemPostValue();
    virtual void ItemMoveToParentOTItem(int id);

    // The object inspector's callbacks.
    virtual void OIValueChanged(TksOIRow* row, const OleVariant& extValue, const QString& value);
    virtual void OIVarFlagChanged(TksOIRow* row, bool flag);
    virtual QString OIRequestExtValue(const QString& value);
    virtual void OIRequestComplexValues(TksSimpleList& list);
    virtual bool OIEditCustomValue(QString& value);
    virtual QString OIRequestStyleList();
    // Clears the description and hands a received property collection to the inspector.
    virtual void ShowProperties(const QString& code, Iks_Properties* props);
    // The focused inspector row changed (null: none).
    virtual void vgOIItemChanged(TksOIRow* row);
    // Shift+Del on the focused row of an image or style property empties it.
    bool ClearFocusedRowValue();
    TksObjectInspector* Inspector() const { return vgOI; }
    QString PropertyDescription() const;
    QString StatusText() const;

    // Runs a command as a click does: its error goes to an error box.
    void RunGuarded(const std::function<void()>& command);

    void SetCaption(const QString& name);
    // A click on a start-page row: a recent project opens (a missing one may be
    // dropped from the list, which asks for a reload), a template makes a project.
    void ksIDEPreRunNodeClick(const TksPRRecord& row, bool& refresh);
    void ShowStartPage();
    void HideStartPage();
    void ResetToStartPage();
    void ClearPropertyInfo();
    void UpdateStatusIndicator(int kind);

    // --- settings, texts, look and help ------------------------------------
    // After the options dialog: what this window keeps is written first, then
    // everything is read again and the current item refreshes its options.
    virtual void ApplyOptions();
    // Gives menus, entries and panels their texts in the selected language.
    virtual void Localize();
    // The selected language (null: the built-in texts).
    virtual TksLangItem* CurrentLanguage() const;
    const TksLangList& Languages() const { return FLangs; }
    int ApplyVisualStyle() override;
    // Each View entry gets the check state of its panel's visibility.
    virtual void SyncPanelButtons();
    // The help context of the window: it follows the panel activated last.
    int HelpContext() const;
    // Help Topics: the item's own help while its designer is the active panel,
    // else the page of the window's help context.
    void ShowHelpTopics();
    // The about box, modal.
    void ShowAboutBox();
    QDockWidget* ObjectTreePanel() const { return dpObjectTree; }
    QDockWidget* InspectorPanel() const { return dpInspector; }
    QDockWidget* DescriptionPanel() const { return dpDescription; }
    QDockWidget* PluginsPanel() const { return dpPlugins; }
    TksPILControl* PluginList() const { return ksPILControl; }
    QDockWidget* ImagePreviewPanel() const { return dpImagePreview; }
    QMenu* RecentMenu() const { return bsiRecent; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    // What a panel tells as a status tip (a preview that stopped, ...) shows in the
    // status bar for a while; an empty tip clears it.
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void LoadSettings();
    virtual void SaveSettings();

private:
    void CreateActions();
    void CreatePanels();
    void CreateMenus();
    void BuildItemMenus();
    void RefreshRecentMenu();
    void ConnectItemEvents(TksPlugin* plugin);
    void DetachDesigner(TksPluginItem* item);
    void FitDesigner();
    void ActivateSelectedNode();
    void SetSplashStatus(const QString& text);
    // Opens fileName with item; an opened file becomes the item's project and the
    // save filter offers saveParts. The error the item reported is thrown.
    bool OpenFileWithItem(const QString& fileName, TksPluginItem* item, quint8 flags, int saveParts);
    int SelectedNodeID() const;
    QAction* FindBarButtonByTag(int tag) const;
    QAction* AddAction(const QString& name, const QString& caption, const QString& shortcut,
                       void (TfrmKSIDE::*slot)());
    void ShowPreviewPixmap(const QPixmap& pixmap);
    // With a current item: runs Command with a new image list the item filled with
    // its project images, and the item.
    void WithProjectImages(const std::function<void(Iks_ImageList*, Iks_BasePluginItem*)>& command);
    void UpdateZoomActions();

    // Slots of the entries.
    void actNewFromTemplateExecute();
    void actSaveExecute();
    void actSaveAsExecute();
    void actExitExecute();
    void actOptionsExecute();
    void actCheckNewVersionExecute();
    void actExportToJSExecute();
    void actExportToHTMLExecute();
    void actShowProjectImagesExecute();
    void actHelpTopicsExecute() { ShowHelpTopics(); }
    void actAboutExecute() { ShowAboutBox(); }
    void actShowValuedPropsExecute();
    void actShowTimeExecute();
    void actHomePageExecute();
    void actStdVsProExecute();
    void actOrderProExecute();

    std::unique_ptr<TksPlugins> FPlugins;
    TksImageList* FMainImages = nullptr;
    TksImageHolder ImageNames;
    ComPtr<Iks_Properties> FPropertyClipboard;
    TksLangList FLangs;
    QStringList FRecentFiles;
    QString FOpenFilter;
    QString FSaveFilter;
    QStringList FCommandLine;
    bool Closing = false;
    bool FFirstShown = false;
    int FStatusIcon = -1;
    int FZoom = 100;
    bool FImageShown = false;
    int FLanguage = -1; // index into FLangs, -1 none
    bool FDesignerPanelActive = true;
    bool FSettingsFailureShown = false; // said once that the settings could not be written

    // Panels.
    QWidget* dpDesigner = nullptr;
    QLabel* lblDesignerCaption = nullptr;
    QWidget* pnlDesigner = nullptr;
    TksIDEPreRun* ksIDEPreRun = nullptr;
    QDockWidget* dpObjectTree = nullptr;
    QDockWidget* dpInspector = nullptr;
    QDockWidget* dpDescription = nullptr;
    QDockWidget* dpPlugins = nullptr;
    QDockWidget* dpImagePreview = nullptr;
    TksOTControl* ksOTControl = nullptr;
    TksObjectInspector* vgOI = nullptr;
    QLineEdit* teOIFilter = nullptr;
    QPlainTextEdit* memPropDescr = nullptr;
    TksPILControl* ksPILControl = nullptr;
    QGraphicsView* ImageEnView = nullptr;
    QGraphicsScene* FImageScene = nullptr;
    QLabel* FStatusPanels[5] = {};
    QLabel* lblPathIcon = nullptr;
    TksKeyIndicator* lblNumLock = nullptr;
    TksKeyIndicator* lblInsert = nullptr;

    // Menus and bars.
    QMenu* bsiFile = nullptr;
    QMenu* bsiEdit = nullptr;
    QMenu* bsiTools = nullptr;
    QMenu* bsiHelp = nullptr;
    QMenu* bsiNew = nullptr;
    QMenu* bsiOpen = nullptr;
    QMenu* bsiImport = nullptr;
    QAction* bsiImportEntry = nullptr;
    QMenu* bsiRecent = nullptr;
    QMenu* bsiProject = nullptr;
    QAction* bsiProjectEntry = nullptr;
    QMenu* bpmOTC = nullptr;
    QToolBar* barTools = nullptr;
    QAction* FPluginSeparator = nullptr;
    QList<QAction*> FPluginButtons;
};
