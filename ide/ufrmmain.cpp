/*
 * The studio's main window hosts one plug-in item at a time: its designer is embedded in the
 * middle panel, and docks hold the object tree, the object inspector, the description, the plug-in
 * list and an image preview. The constructor builds actions, panels and menus in that order, loads
 * the plug-ins and fills the New, Open and Import menus from their items. Opening or creating a
 * project goes through ActivatePluginItem, which makes the item current and wires its events; the
 * item then pushes its tree and properties through those events, and inspector edits and toolbar
 * clicks go back through its interface. Every change sets the item's StateFlags, and UpdateActions
 * derives the enabled commands from them. Closing always passes ConfirmSaveChanges and then
 * ClosePluginItem, which resets the window's state even when the item fails.
 */
#include "ufrmmain.h"

#include "kscomerror.h"
#include "kscomruntime.h"
#include "kshelp.h"
#include "ksideprerun.h"
#include "ksidesettings.h"
#include "ksimagelist.h"
#include "kskeyboardstate.h"
#include "ksobjectinspector.h"
#include "ksoiloader.h"
#include "ksotcontrol.h"
#include "kspilcontrol.h"
#include "ksparams.h"
#include "kspaths.h"
#include "ksprompt.h"
#include "ksregistry.h"
#include "ksshellutils.h"
#include "ksstrutils.h"
#include "kstemplates.h"
#include "kswindowhandle.h"
#include "ksinternet.h"
#include "ksupdateinstall.h"
#include "ufrmabout.h"
#include "ufrmexport.h"
#include "ufrmexportwizard.h"
#include "ufrmprojectimages.h"
#include "ufrmsettings.h"
#include "ufrmupdatefiles.h"
#include "ufrmsplash.h"
#include "ufrmtemplates.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QThread>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The recent list is cut to this many entries when loaded and after each addition.
constexpr int MaxRecentFiles = 9;
// Codes kept in FStatusIcon; UpdateStatusIndicator compares against them to pick the panel's icon
// and tip, with -1 meaning no icon.
constexpr int IconUntitled = 0;
constexpr int IconModified = 31;
// Registry key under which each item keeps its last open folder as a value named by the item's
// InternalCode.
const QString LastOpenDirKey = QString(KsStudioRegistryKey) + "\\IDE\\LastOpenDir";

// Reads one property of an interface, raising the callee's text on failure.
template <class I, class T>
T Get(I* intf, HRESULT (I::*getter)(T*))
{
    // Value-initialised, so a getter that fails before writing leaves no garbage; OleCheck raises
    // on a failing result, so the return is reached only on success.
    T value{};
    OleCheck((intf->*getter)(&value));
    return value;
}

// Item collections hand their entries out as IDispatch.
template <class I>
ComPtr<I> EntryAs(IDispatch* entry)
{
    ComPtr<I> result;
    // A null entry answers an empty pointer without raising; callers such as BuildPluginToolbar
    // skip empty results.
    if (entry) OleCheck(entry->QueryInterface(ks_uuidof<I>(), result.putVoid()));
    return result;
}

QString FileNameOnly(const QString& path)
{
    return QFileInfo(path).fileName();
}

QString FolderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

} // namespace

// ---------------------------------------------------------------------------
// Helpers

QString KsFilterToQt(const QString& filter)
{
    // Turns a "text|masks|text|masks" filter into Qt's "text (masks);;..." form, reading the parts
    // in pairs. E.g. "JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|PNG|*.png" gives "JPEG (*.jpg *.jpeg);;PNG
    // (*.png)".
    const QStringList parts = filter.split('|');
    QStringList entries;
    // The i + 1 bound drops a text with no masks after it; an empty filter gives an empty result.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts[i].trimmed();
        const QStringList masks = parts[i + 1].split(';', Qt::SkipEmptyParts);
        // A text that already names its masks in parentheses loses them: the
        // dialog reads the masks from the last parenthesised group.
        const int open = text.lastIndexOf('(');
        // A text that begins with "(" (open is 0) keeps its parentheses.
        if (open > 0 && text.endsWith(')')) text = text.left(open).trimmed();
        entries << text + " (" + masks.join(' ') + ")";
    }
    return entries.join(";;");
}

QString KsProjectSaveTarget(const QString& name, const QString& ext)
{
    // The path is the folder of name, then ExtractFileNameOnly(name), then the first extension of
    // ext: for ext "abc; def" the suffix is ".abc".
    const QFileInfo info(name);
    // An item that lists several project extensions saves with its first one.
    const QString first = ext.section(';', 0, 0).trimmed();
    return AddTrailingBackslash(info.absolutePath()) + ExtractFileNameOnly(name) + "." + first;
}

QString KsFileMasks(const QString& exts)
{
    // Each extension becomes a mask: "htm; html" gives "*.htm;*.html", and an empty list gives an
    // empty string.
    QStringList masks;
    for (const QString& ext : exts.split(';', Qt::SkipEmptyParts)) masks << "*." + ext.trimmed();
    return masks.join(';');
}

namespace {

// Drops the entry equal to fileName, case ignored.
void RemoveRecentEntry(QStringList& list, const QString& fileName)
{
    // Only the first match goes; the list is assumed to hold a name at most once, as
    // KsAddRecentFile keeps it.
    for (int i = 0; i < list.size(); ++i)
        if (IsSameText(list[i], fileName)) {
            list.removeAt(i);
            return;
        }
}

// The item that opens fileName, or an error naming the extensions the installed components open.
TksPluginItem* ItemForFile(const TksPlugins& plugins, const QString& fileName)
{
    // The item is found by the file's extension; only when none matches are the masks gathered for
    // the message, so the function never answers null.
    if (TksPluginItem* item = plugins.FindItemByExt(ExtractFileExtNoDot(fileName))) return item;
    QStringList masks;
    // Project and template extensions of all items are merged without duplicates, case ignored, in
    // the order the items list them.
    for (TksPluginItem* item : plugins.AllItems())
        for (const QString& exts : {item->Info.SupportFileExt, item->Info.TemplateFileExt})
            for (const QString& mask : KsFileMasks(exts).split(';', Qt::SkipEmptyParts))
                if (!masks.contains(mask, Qt::CaseInsensitive)) masks << mask;
    if (masks.isEmpty())
        throw KsException(QString("File \"%1\" cannot be opened: no component is installed").arg(FileNameOnly(fileName)));
    throw KsException(QString("File \"%1\" cannot be opened. The installed components open these files: %2")
                          .arg(FileNameOnly(fileName), masks.join(", ")));
}

// While it lives: the busy cursor, and Text in Panel (painted at once, as the work
// that follows keeps the event loop from running); the old text comes back after.
class TksBusyStatus {
public:
    // The old text is taken before the new one is set, so the destructor can put it back.
    TksBusyStatus(QLabel* panel, const QString& text) : m_panel(panel), m_old(panel->text())
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_panel->setText(text);
        // repaint paints at once, where update would wait for an event loop the work that follows
        // keeps busy.
        m_panel->repaint();
    }
    ~TksBusyStatus()
    {
        m_panel->setText(m_old);
        // Pairs with the setOverrideCursor above; override cursors stack, so each one set must be
        // restored once.
        QApplication::restoreOverrideCursor();
    }
    TksBusyStatus(const TksBusyStatus&) = delete;
    TksBusyStatus& operator=(const TksBusyStatus&) = delete;

private:
    QLabel* m_panel;
    QString m_old;
};

} // namespace

void KsAddRecentFile(QStringList& list, const QString& fileName, int maxCount)
{
    // Removing first moves a reopened file to the top instead of listing it twice. E.g. [a, b, c]
    // with max 3: adding "B" gives [B, a, c]; then adding d gives [d, B, a].
    RemoveRecentEntry(list, fileName);
    list.prepend(fileName);
    while (list.size() > maxCount) list.removeLast();
}

// ---------------------------------------------------------------------------
// Construction

TfrmKSIDE::TfrmKSIDE(TksPluginLoader loader, QWidget* parent) : QMainWindow(parent), TksBaseForm(this)
{
    SetSplashStatus("Loading plugins");
    setObjectName("frmKSIDE");
    setWindowTitle("Kestrova Studio");
    setWindowIcon(ProgramIcon());
    // The program path is dropped; the first argument left is opened in the first showEvent.
    FCommandLine = QCoreApplication::arguments().mid(1);
    FMainImages = new TksImageList(this);
    // Order matters: panels use actions (the zoom bar), menus use the docks and the filter box,
    // and BuildItemMenus fills the menus made here.
    CreateActions();
    CreatePanels();
    CreateMenus();

    LoadLanguageList(ProgramFolder(), "KSStudio", FLangs);

    FPlugins = std::make_unique<TksPlugins>();
    FPlugins->AppHandle = KsWindowHandleOf(this);
    // Each plug-in's name stays on the splash for 100 ms so it can be read; without a splash
    // nothing waits.
    FPlugins->OnLoadPlugin = [](const QString& description) {
        if (frmSplash) {
            frmSplash->SetStatus("Loading plugin: " + description);
            QThread::msleep(100);
        }
    };
    // A given loader replaces loading from the program folder.
    if (loader)
        loader(*FPlugins);
    else
        FPlugins->LoadPlugins(ProgramFolder());
    // Item images go into FMainImages first, as BuildItemMenus takes its menu icons from there by
    // SmallImageIndex.
    FPlugins->LoadItemImages(FMainImages);

    SetSplashStatus("Loading settings");
    BuildItemMenus();
    // LoadSettings sets FLanguage, which Localize reads; UpdateActions then sets the enabled state
    // of all menus just built.
    LoadSettings();
    Localize();
    UpdateActions();

    TksOILoader& inspector = vgOI->Loader();
    // The inspector hands over (row, value, ext); OIValueChanged takes them as (row, ext, value).
    inspector.OnValueChanged = [this](TksOIRow* row, const QString& value, const OleVariant& ext) {
        OIValueChanged(row, ext, value);
    };
    inspector.OnVarFlagChanged = [this](TksOIRow* row, bool flag) { OIVarFlagChanged(row, flag); };
    inspector.OnRequestExtValue = [this](const QString& name, QString& text) { text = OIRequestExtValue(name); };
    inspector.OnRequestComplexValues = [this](TksSimpleList& list) { OIRequestComplexValues(list); };
    inspector.OnEditCustomValue = [this](QString& value, bool& changed) { changed = OIEditCustomValue(value); };
    inspector.OnRequestStyleList = [this](QString& list) { list = OIRequestStyleList(); };
    inspector.ImageDialog.Title = "Open";
    // The filter is written in the pipe form and converted for the Qt dialog.
    inspector.ImageDialog.Filter = KsFilterToQt(
        "All (*.gif;*.jpg;*.jpeg;*.png)|*.gif;*.jpg;*.jpeg;*.png|CompuServe GIF Image (*.gif)|*.gif|"
        "JPEG Image File (*.jpg;*.jpeg)|*.jpg;*.jpeg|PNG Image File (*.png)|*.png");

    SetSplashStatus("Loading templates");
    ResetToStartPage();
    resize(1100, 750);
    setMinimumSize(MainWindowMinimumSize);
    // Restored after the default size and the minimum, so a saved placement overrides both.
    RestoreWindowPlacement(this, IDESection);

    // The help context follows the panel that took the focus last.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Focus moving into another window, such as a dialog, leaves the flag as it was;
        // HelpContext and ShowHelpTopics read it.
        if (now && now->window() == this) FDesignerPanelActive = dpDesigner->isAncestorOf(now);
    });
}

TfrmKSIDE::~TfrmKSIDE()
{
    // The panels go before this window's QObject part: nothing may reach them
    // through the focus and visibility notifications any more.
    disconnect(qApp, nullptr, this, nullptr);
    for (QDockWidget* dock : {dpObjectTree, dpInspector, dpDescription, dpPlugins, dpImagePreview})
        dock->disconnect(this);
    // Closed without cleanup, as the widgets that cleanup touches are being destroyed; a
    // destructor must not throw, so errors are dropped.
    if (CurrentItem()) {
        try {
            ClosePluginItem(false);
        } catch (...) {
        }
    }
    // The item is closed before the plug-ins that own it are released.
    FPropertyClipboard.reset();
    FPlugins.reset();
}

void TfrmKSIDE::SetSplashStatus(const QString& text)
{
    if (frmSplash) frmSplash->SetStatus(text);
}

QAction* TfrmKSIDE::AddAction(const QString& name, const QString& caption, const QString& shortcut,
                              void (TfrmKSIDE::*slot)())
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    // The object name is also the icon's name and the key that Action looks the action up by.
    action->setIcon(StudioPicture(name));
    if (!shortcut.isEmpty()) action->setShortcut(QKeySequence(shortcut));
    // Errors the slot throws go to KsRunGuarded instead of out through the Qt event loop.
    connect(action, &QAction::triggered, this, [this, slot] { RunGuarded([&] { (this->*slot)(); }); });
    // Added to the window, so its shortcut works even when the action is in no menu or toolbar, as
    // with actShowTime.
    addAction(action);
    return action;
}

QAction* TfrmKSIDE::Action(const QString& name) const
{
    // A linear search, case ignored; an unknown name answers null, and callers use the result
    // directly, so names must match those made in CreateActions.
    for (QAction* action : actions())
        if (IsSameText(action->objectName(), name)) return action;
    return nullptr;
}

void TfrmKSIDE::CreateActions()
{
    AddAction("actSave", "&Save", "Ctrl+S", &TfrmKSIDE::actSaveExecute);
    AddAction("actSaveAs", "S&ave as ...", "Ctrl+Shift+S", &TfrmKSIDE::actSaveAsExecute);
    AddAction("actNewFromTemplate", "From template ...", "", &TfrmKSIDE::actNewFromTemplateExecute);
    AddAction("actCloseProject", "&Close", "", &TfrmKSIDE::CloseProject);
    AddAction("actExit", "&Exit", "", &TfrmKSIDE::actExitExecute);
    AddAction("actCopy", "Copy", "Ctrl+Shift+C", &TfrmKSIDE::CopyProperties);
    AddAction("actPaste", "Paste", "Ctrl+Shift+V", &TfrmKSIDE::PasteProperties);
    AddAction("actClearClipboard", "Clear", "", &TfrmKSIDE::ClearPropertyClipboard);
    AddAction("actRefresh", "Refresh", "", &TfrmKSIDE::RefreshProject);
    // Its checked state is the second argument to every ApplyFilter call on the inspector.
    AddAction("actShowValuedProps", "Show values", "Ctrl+P", &TfrmKSIDE::actShowValuedPropsExecute)->setCheckable(true);
    AddAction("actShowProjectImages", "Show project images", "Ctrl+I", &TfrmKSIDE::actShowProjectImagesExecute);
    AddAction("actOptions", "Options", "F8", &TfrmKSIDE::actOptionsExecute);
    AddAction("actCheckNewVersion", "Check for new version", "", &TfrmKSIDE::actCheckNewVersionExecute);
    AddAction("actExportToJS", "To separate JS file", "", &TfrmKSIDE::actExportToJSExecute);
    AddAction("actExportToClipboard", "To Clipboard", "", &TfrmKSIDE::ExportToClipboard);
    AddAction("actExportToHTML", "To existing HTML file", "", &TfrmKSIDE::actExportToHTMLExecute);
    AddAction("actHelpTopics", "Help Topics", "F1", &TfrmKSIDE::actHelpTopicsExecute);
    AddAction("actHomePage", "Home Page", "", &TfrmKSIDE::actHomePageExecute);
    AddAction("actStdVsPro", "Standard vs Pro information", "", &TfrmKSIDE::actStdVsProExecute);
    AddAction("actOrderPro", "Order PRO scripts", "", &TfrmKSIDE::actOrderProExecute);
    AddAction("actAbout", "About Kestrova Studio", "Ctrl+Shift+F1", &TfrmKSIDE::actAboutExecute);
    AddAction("actZoomIn", "Zoom in", "", &TfrmKSIDE::ZoomIn);
    AddAction("actZoomOut", "Zoom out", "", &TfrmKSIDE::ZoomOut);
    AddAction("actShowTime", "Load time", "Ctrl+Alt+T", &TfrmKSIDE::actShowTimeExecute);
}

void TfrmKSIDE::CreatePanels()
{
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks);

    // The designer panel fills the middle: the start page or the item's designer.
    dpDesigner = new QWidget(this);
    dpDesigner->setObjectName("dpDesigner");
    auto* designerLayout = new QVBoxLayout(dpDesigner);
    designerLayout->setContentsMargins(0, 0, 0, 0);
    designerLayout->setSpacing(0);
    lblDesignerCaption = new QLabel(dpDesigner);
    lblDesignerCaption->setObjectName("lblDesignerCaption");
    lblDesignerCaption->setContentsMargins(6, 3, 6, 3);
    lblDesignerCaption->setStyleSheet("background: palette(mid); color: palette(bright-text); font-weight: bold;");
    designerLayout->addWidget(lblDesignerCaption);
    pnlDesigner = new QWidget(dpDesigner);
    pnlDesigner->setObjectName("pnlDesigner");
    // The filter watches its resizes: the start page and the embedded designer are sized by hand
    // in eventFilter, not by a layout.
    pnlDesigner->installEventFilter(this);
    designerLayout->addWidget(pnlDesigner, 1);
    // Child of pnlDesigner, placed over it by setGeometry in ShowStartPage and eventFilter.
    ksIDEPreRun = new TksIDEPreRun(pnlDesigner);
    ksIDEPreRun->setObjectName("ksIDEPreRun");
    ksIDEPreRun->Loaded();
    const QPalette palette = QApplication::palette();
    ksIDEPreRun->SetFilterTreeColor(palette.color(QPalette::Button));
    ksIDEPreRun->SetNodeGroupTextColor(palette.color(QPalette::WindowText));
    ksIDEPreRun->SetNodeItemTextColor(QColor(0x00, 0x00, 0x80));
    // The start page gets a copy of the list held by this window.
    ksIDEPreRun->OnGetRecentFiles = [this](TksIDEPreRun*, QStringList& list) { list = FRecentFiles; };
    ksIDEPreRun->OnGetTemplateFiles = [this](TksIDEPreRun*, TksTemplGroups& groups) {
        // Panels are created before FPlugins, so a call that comes before the plug-ins load finds
        // no templates.
        if (FPlugins) ScanTemplates(groups, *FPlugins, nullptr);
    };
    // refresh is an out-parameter: ksIDEPreRunNodeClick sets it when the start page must rebuild
    // after a recent entry is removed.
    ksIDEPreRun->OnNodeClick = [this](TksIDEPreRun*, TksTreeNode*, TksPRRecord row, bool& refresh) {
        RunGuarded([&] { ksIDEPreRunNodeClick(row, refresh); });
    };
    setCentralWidget(dpDesigner);

    auto makeDock = [this](const QString& name, const QString& caption, QWidget* content, Qt::DockWidgetArea area) {
        auto* dock = new QDockWidget(caption, this);
        dock->setObjectName(name);
        dock->setWidget(content);
        addDockWidget(area, dock);
        return dock;
    };

    ksOTControl = new TksOTControl(this);
    ksOTControl->setObjectName("ksOTControl");
    ksOTControl->Loaded();
    ksOTControl->setMinimumHeight(70);
    // Node changes, like every command here, run through RunGuarded so a failing plug-in call is
    // reported.
    connect(ksOTControl, &TksCustomTreeControl::OnChangeNode, this,
            [this](TksTreeNode* node) { RunGuarded([&] { ksOTControlChangeNode(node); }); });
    connect(ksOTControl, &TksOTControl::OnMouseDown, this, [this](QMouseEvent* event) {
        // The context menu holds only plug-in buttons, so with none built nothing pops up.
        if (event->button() == Qt::RightButton && !bpmOTC->actions().isEmpty())
            bpmOTC->popup(event->globalPosition().toPoint());
    });
    dpObjectTree = makeDock("dpObjectTree", "Objects Tree", ksOTControl, Qt::LeftDockWidgetArea);

    // The object inspector's place: the filter box above the inspector view.
    auto* inspector = new QWidget(this);
    auto* inspectorLayout = new QVBoxLayout(inspector);
    inspectorLayout->setContentsMargins(0, 0, 0, 0);
    teOIFilter = new QLineEdit(inspector);
    teOIFilter->setObjectName("teOIFilter");
    teOIFilter->setPlaceholderText("Filter");
    inspectorLayout->addWidget(teOIFilter);
    vgOI = new TksObjectInspector(inspector);
    vgOI->setObjectName("vgOI");
    vgOI->SetNameColumnWidth(130);
    // The filter catches Shift+Delete on the inspector; see eventFilter.
    vgOI->installEventFilter(this);
    inspectorLayout->addWidget(vgOI, 1);
    connect(vgOI, &TksObjectInspector::FocusedRowChanged, this,
            [this](TksOIRow* row) { RunGuarded([&] { vgOIItemChanged(row); }); });
    // A typed value not yet committed can be saved (Save commits it first).
    connect(vgOI, &TksObjectInspector::EditorTextEdited, this, [this] {
        if (CurrentItem()) Action("actSave")->setEnabled(true);
    });
    dpInspector = makeDock("dpInspector", "Object Inspector", inspector, Qt::LeftDockWidgetArea);

    memPropDescr = new QPlainTextEdit(this);
    memPropDescr->setObjectName("memPropDescr");
    memPropDescr->setReadOnly(true);
    dpDescription = makeDock("dpDescription", "Description", memPropDescr, Qt::LeftDockWidgetArea);

    ksPILControl = new TksPILControl(this);
    ksPILControl->setObjectName("ksPILControl");
    ksPILControl->Loaded();
    dpPlugins = makeDock("dpPlugins", "Plugins", ksPILControl, Qt::RightDockWidgetArea);

    auto* preview = new QWidget(this);
    auto* previewLayout = new QVBoxLayout(preview);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    auto* zoomBar = new QToolBar("Zoom", preview);
    zoomBar->setObjectName("barZoom");
    zoomBar->addAction(Action("actZoomIn"));
    zoomBar->addAction(Action("actZoomOut"));
    previewLayout->addWidget(zoomBar);
    FImageScene = new QGraphicsScene(this);
    ImageEnView = new QGraphicsView(FImageScene, preview);
    ImageEnView->setObjectName("ImageEnView");
    // Two grey 8x8 squares in opposite corners of a white 16x16 tile give a checkerboard behind
    // transparent images.
    QPixmap chess(16, 16);
    chess.fill(Qt::white);
    {
        QPainter painter(&chess);
        painter.fillRect(0, 0, 8, 8, QColor(0xCC, 0xCC, 0xCC));
        painter.fillRect(8, 8, 8, 8, QColor(0xCC, 0xCC, 0xCC));
    }
    ImageEnView->setBackgroundBrush(QBrush(chess));
    previewLayout->addWidget(ImageEnView, 1);
    dpImagePreview = makeDock("dpImagePreview", "Image Preview", preview, Qt::RightDockWidgetArea);

    for (QDockWidget* dock : {dpObjectTree, dpInspector, dpDescription, dpPlugins, dpImagePreview}) {
        dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
                          QDockWidget::DockWidgetClosable);
        // Any dock shown or hidden, also by its close button, brings the panel toggle buttons in
        // line.
        connect(dock, &QDockWidget::visibilityChanged, this, [this] { SyncPanelButtons(); });
    }
    // Vertical sizes split the left area between the tree and the description; horizontal ones set
    // the widths of the left and right areas.
    resizeDocks({dpObjectTree, dpDescription}, {85, 95}, Qt::Vertical);
    resizeDocks({dpObjectTree, dpPlugins}, {260, 240}, Qt::Horizontal);

    // The sign before a property path in panel 0.
    lblPathIcon = new QLabel(this);
    lblPathIcon->setObjectName("lblPathIcon");
    lblPathIcon->setPixmap(StudioPicture("PropertyPath").pixmap(16, 16));
    lblPathIcon->hide();
    statusBar()->addWidget(lblPathIcon);
    // Panel 0 stretches and holds the property path; panels 1 to 4 sit on the right, with 1
    // holding the key indicators and 2 the untitled or modified icon.
    for (int i = 0; i < 5; ++i) {
        FStatusPanels[i] = new QLabel(this);
        FStatusPanels[i]->setObjectName(QString("stbPanel%1").arg(i));
        if (i == 0)
            statusBar()->addWidget(FStatusPanels[i], 1);
        else
            statusBar()->addPermanentWidget(FStatusPanels[i]);
    }
    FStatusPanels[2]->setMinimumWidth(24);
    // The keyboard-state panel: the Num Lock and Insert indicators.
    auto* keyboardLayout = new QHBoxLayout(FStatusPanels[1]);
    keyboardLayout->setContentsMargins(4, 0, 4, 0);
    // The panel is a label without text of its own: its size comes from the indicators.
    keyboardLayout->setSizeConstraint(QLayout::SetMinimumSize);
    lblNumLock = new TksKeyIndicator(FStatusPanels[1]);
    lblNumLock->setObjectName("lblNumLock");
    lblInsert = new TksKeyIndicator(FStatusPanels[1]);
    lblInsert->setObjectName("lblInsert");
    keyboardLayout->addWidget(lblNumLock);
    keyboardLayout->addWidget(lblInsert);
    // Owned by the window through its parent; it drives the two indicators.
    new TksKeyboardState(lblNumLock, lblInsert, this);
}

void TfrmKSIDE::CreateMenus()
{
    QMenuBar* bar = menuBar();
    QMenu* file = bsiFile = bar->addMenu("&File");
    bsiNew = file->addMenu("&New");
    bsiNew->setObjectName("bsiNew");
    bsiOpen = file->addMenu("&Open");
    bsiOpen->setObjectName("bsiOpen");
    file->addAction(Action("actSave"));
    file->addAction(Action("actSaveAs"));
    file->addSeparator();
    bsiRecent = file->addMenu("Recent Files");
    bsiRecent->setObjectName("bsiRecent");
    file->addSeparator();
    // Built as its own menu so that its entry in File can be hidden while no item offers the
    // import.
    bsiImport = new QMenu("&Import", file);
    bsiImport->setObjectName("bsiImport");
    bsiImportEntry = file->addMenu(bsiImport);
    bsiImportEntry->setVisible(false); // shown when an item offers the import (BuildItemMenus)
    QMenu* exportMenu = file->addMenu("&Export");
    exportMenu->addAction(Action("actExportToJS"));
    exportMenu->addAction(Action("actExportToClipboard"));
    exportMenu->addAction(Action("actExportToHTML"));
    file->addSeparator();
    file->addAction(Action("actCloseProject"));
    file->addSeparator();
    file->addAction(Action("actExit"));

    QMenu* edit = bsiEdit = bar->addMenu("&Edit");
    edit->addAction(Action("actCopy"));
    edit->addAction(Action("actPaste"));
    edit->addSeparator();
    edit->addAction(Action("actClearClipboard"));
    edit->addSeparator();
    edit->addAction(Action("actRefresh"));

    QMenu* view = bar->addMenu("&View");
    for (QDockWidget* dock : {dpObjectTree, dpInspector, dpDescription, dpPlugins, dpImagePreview})
        view->addAction(dock->toggleViewAction());

    bsiProject = new QMenu("&Project", this);
    bsiProject->setObjectName("bsiProject");
    // The Project menu holds the plug-in buttons; UpdateActions shows it only for a loaded item
    // with at least one visible button.
    bsiProjectEntry = bar->addMenu(bsiProject);
    bsiProjectEntry->setVisible(false);

    QMenu* tools = bsiTools = bar->addMenu("&Tools");
    tools->addAction(Action("actOptions"));
    tools->addSeparator();
    tools->addAction(Action("actShowProjectImages"));
    tools->addSeparator();
    tools->addAction(Action("actCheckNewVersion"));

    QMenu* help = bsiHelp = bar->addMenu("&Help");
    help->addAction(Action("actHelpTopics"));
    help->addAction(Action("actHomePage"));
    help->addAction(Action("actStdVsPro"));
    help->addAction(Action("actOrderPro"));
    help->addSeparator();
    help->addAction(Action("actAbout"));

    bpmOTC = new QMenu(this);
    bpmOTC->setObjectName("bpmOTC");

    barTools = addToolBar("Tools");
    barTools->setObjectName("barTools");
    bsiNew->setIcon(StudioPicture("actNew"));
    bsiOpen->setIcon(StudioPicture("actOpen"));
    QAction* newButton = barTools->addAction(bsiNew->icon(), "New");
    // setMenu gives the button a drop-down arrow; a click on the button itself pops the same menu
    // at the cursor.
    newButton->setMenu(bsiNew);
    connect(newButton, &QAction::triggered, this, [this] { bsiNew->popup(QCursor::pos()); });
    QAction* openButton = barTools->addAction(bsiOpen->icon(), "Open");
    openButton->setMenu(bsiOpen);
    connect(openButton, &QAction::triggered, this, [this] { bsiOpen->popup(QCursor::pos()); });
    barTools->addAction(Action("actSave"));
    barTools->addSeparator();
    barTools->addAction(Action("actCopy"));
    barTools->addAction(Action("actPaste"));
    barTools->addSeparator();
    barTools->addAction(Action("actShowValuedProps"));
    barTools->addAction(Action("actShowProjectImages"));
    barTools->addSeparator();
    barTools->addAction(Action("actRefresh"));
    // Kept as one action that BuildPluginToolbar moves ahead of the first visible plug-in button.
    FPluginSeparator = barTools->addSeparator();
    FPluginSeparator->setVisible(false);

    // Typing in the filter reapplies it at once, together with the show-values setting.
    connect(teOIFilter, &QLineEdit::textChanged, this, [this] { actShowValuedPropsExecute(); });
}

void TfrmKSIDE::BuildItemMenus()
{
    // Entry names join the window's name, "bbtn", the menu kind and the HostID: an item with
    // HostID 5 gets "frmKSIDEbbtnNew5" in New.
    const QString prefix = objectName();
    bool firstPlugin = true;
    for (int p = 0; p < FPlugins->Count(); ++p) {
        TksPlugin* plugin = FPlugins->Plugin(p);
        bool firstOfPlugin = true;
        for (const auto& owned : plugin->Items) {
            TksPluginItem* item = owned.get();
            const int id = item->HostID;
            const QIcon icon = item->SmallImageIndex >= 0 ? QIcon(FMainImages->Image(item->SmallImageIndex)) : QIcon();
            auto addEntry = [&](QMenu* menu, const QString& kind, void (TfrmKSIDE::*run)(int)) {
                // A separator opens each plug-in's group except the first group with items, and
                // only in a menu that already has entries, so Import never starts with one.
                if (firstOfPlugin && !firstPlugin && !menu->isEmpty()) menu->addSeparator();
                QAction* entry = menu->addAction(icon, item->Info.Caption);
                entry->setObjectName(prefix + "bbtn" + kind + QString::number(id));
                entry->setData(id);
                // The id is copied into the lambda, so each entry runs its own item whatever the
                // loop does later.
                connect(entry, &QAction::triggered, this, [this, run, id] { RunGuarded([&] { (this->*run)(id); }); });
            };
            addEntry(bsiNew, "New", &TfrmKSIDE::NewProject);
            addEntry(bsiOpen, "Open", &TfrmKSIDE::OpenProjectOfItem);
            if (item->Info.SupportImport) addEntry(bsiImport, "Import", &TfrmKSIDE::ImportScriptFile);
            firstOfPlugin = false;
        }
        // A plug-in without items does not count as the first group.
        if (!plugin->Items.empty()) firstPlugin = false;
    }
    bsiNew->addSeparator();
    bsiNew->addAction(Action("actNewFromTemplate"));
    bsiImportEntry->setVisible(!bsiImport->isEmpty());
    // Given no item, neither filter takes a part (bit 4 is not set), so both start empty until an
    // item is opened.
    BuildFileFilters(3, 1, nullptr, nullptr);
    ksPILControl->LoadPlugins(FPlugins.get());
}

// ---------------------------------------------------------------------------
// Settings, texts, look and help

void TfrmKSIDE::LoadSettings()
{
    TksIDESettings settings;
    settings.Load();
    vgOI->SetNameColumnWidth(settings.OIRowHeaderWidth);
    // The stored list is cut to MaxRecentFiles before the menu is built.
    FRecentFiles = settings.RecentFileList.mid(0, MaxRecentFiles);
    RefreshRecentMenu();
    // The language is kept as an index into FLangs, found by its code.
    FLanguage = FLangs.IndexOfCode(settings.Language);
    ApplyVisualStyle();
}

void TfrmKSIDE::SaveSettings()
{
    TksIDESettings settings;
    settings.RecentFileList = FRecentFiles;
    settings.OIRowHeaderWidth = vgOI->NameColumnWidth();
    const bool saved = settings.Save();
    const bool placed = SaveWindowPlacement(this, IDESection);
    // Settings are saved again at every options dialog and at the close: a file that
    // cannot be written is named once, not every time.
    if ((saved && placed) || FSettingsFailureShown) return;
    // Set once for the window's life, so later failures stay silent.
    FSettingsFailureShown = true;
    ReportUnsavedSettings(this);
}

void TfrmKSIDE::ApplyOptions()
{
    // The recent list and the column width are only written here: without
    // saving first, reading the settings again would lose their changes.
    SaveSettings();
    LoadSettings();
    Localize();
    if (TksPluginItem* item = CurrentItem())
        if (ComPtr<Iks_BasePluginItem> intf = item->GetItemIntf()) OleCheck(intf->RefreshOptions());
}

void TfrmKSIDE::actShowProjectImagesExecute()
{
    // A value still in the inspector's editor goes to the item first, as on Save.
    vgOI->PostEditorValue();
    TksPluginItem* item = CurrentItem();
    ComPtr<Iks_BasePluginItem> intf = item ? item->GetItemIntf() : nullptr;
    // Without an open item the command does nothing.
    if (!intf) return;
    // The preview shows what the dialog selected only while it is open.
    const auto clearPreview = qScopeGuard([this] { ShowImageValue(OleVariant()); });
    ComPtr<Iks_ImageList> list = Coks_ImageList::Create();
    // The item fills the list, the dialog edits it in place, and on OK the same list goes back
    // through UpdateImageList.
    OleCheck(intf->PrepareImageList(list.get()));
    TfrmProjectImages dialog(this);
    dialog.OnPreview = [this](const OleVariant& body) { ShowImageValue(body); };
    dialog.SetImages(list.get());
    if (dialog.exec() != QDialog::Accepted) return;
    OleCheck(intf->UpdateImageList(list.get()));
    // Marks the project modified without marking the focused tree node.
    SetModified(false);
}

void TfrmKSIDE::actOptionsExecute()
{
    TfrmSettings dialog(this);
    dialog.SetLanguages(&FLangs);
    dialog.SetPlugins(FPlugins.get());
    dialog.BuildPluginSheets();
    // Apply in the dialog applies while it stays open.
    dialog.OnApply = [this] { ApplyOptions(); };
    // Cancel after a change still applies, as Changed reports it.
    if (dialog.exec() == QDialog::Accepted || dialog.Changed()) ApplyOptions();
}

TksLangItem* TfrmKSIDE::CurrentLanguage() const
{
    return FLangs.GetItem(FLanguage);
}

void TfrmKSIDE::Localize()
{
    TksIDETextTargets t;
    t.FileMenu = bsiFile;
    t.EditMenu = bsiEdit;
    t.ToolsMenu = bsiTools;
    t.HelpMenu = bsiHelp;
    t.NewMenu = bsiNew;
    t.OpenMenu = bsiOpen;
    t.actSave = Action("actSave");
    t.actSaveAs = Action("actSaveAs");
    t.actExit = Action("actExit");
    t.actCopy = Action("actCopy");
    t.actPaste = Action("actPaste");
    t.actHelpTopics = Action("actHelpTopics");
    t.actAbout = Action("actAbout");
    t.actOptions = Action("actOptions");
    t.RecentFilesMenu = bsiRecent;
    t.ObjectTreePanel = dpObjectTree;
    t.InspectorPanel = dpInspector;
    t.PluginsPanel = dpPlugins;
    t.ImagePreviewPanel = dpImagePreview;
    t.actCloseProject = Action("actCloseProject");
    t.DescriptionPanel = dpDescription;
    t.NumLockIndicators = {lblNumLock};
    t.InsertIndicators = {lblInsert};
    t.actNewFromTemplate = Action("actNewFromTemplate");
    ::Localize(t, CurrentLanguage(), CurrentItem() != nullptr);
    // The designer panel is the window's middle, not a dock: its caption is a label.
    lblDesignerCaption->setText(DesignerPanelCaption(CurrentLanguage(), CurrentItem() != nullptr));
}

int TfrmKSIDE::ApplyVisualStyle()
{
    // The base style first, then the inspector's look that follows it.
    const int style = TksBaseForm::ApplyVisualStyle();
    ApplyInspectorStyle(vgOI, LookAndFeelKind());
    return style;
}

void TfrmKSIDE::SyncPanelButtons()
{
    ::SyncPanelButtons({{dpObjectTree->toggleViewAction(), dpObjectTree},
                        {dpInspector->toggleViewAction(), dpInspector},
                        {dpDescription->toggleViewAction(), dpDescription},
                        {dpPlugins->toggleViewAction(), dpPlugins},
                        {dpImagePreview->toggleViewAction(), dpImagePreview}});
}

int TfrmKSIDE::HelpContext() const
{
    return MainWindowHelpContext(FDesignerPanelActive);
}

void TfrmKSIDE::ShowHelpTopics()
{
    // With focus last in the designer panel, the item's own help runs; otherwise the studio's help
    // for HelpContext.
    if (TksPluginItem* item = CurrentItem(); item && FDesignerPanelActive) {
        if (ComPtr<Iks_BasePluginItem> intf = item->GetItemIntf()) OleCheck(intf->RunHelp());
        return;
    }
    AppHelp(HelpContext());
}

void TfrmKSIDE::ShowAboutBox()
{
    TfrmAboutBox(this).exec();
}

// ---------------------------------------------------------------------------
// The last folder per item and the recent files.

QString TfrmKSIDE::LoadLastOpenDir(TksPluginItem* item) const
{
    // A null item answers an empty folder, and OpenProjectOfItem then falls back to the documents
    // folder.
    if (!item) return {};
    return KsRegistry::instance().value(HKEY_CURRENT_USER, LastOpenDirKey, item->Info.InternalCode);
}

void TfrmKSIDE::SaveLastOpenDir(TksPluginItem* item, const QString& folder)
{
    // An item without InternalCode keeps no folder, so such items never share one value.
    if (!item || item->Info.InternalCode.isEmpty()) return;
    KsRegistry::instance().writeValue(HKEY_CURRENT_USER, LastOpenDirKey, item->Info.InternalCode, folder);
}

void TfrmKSIDE::AddRecentFile(const QString& fileName)
{
    KsAddRecentFile(FRecentFiles, fileName, MaxRecentFiles);
    RefreshRecentMenu();
}

void TfrmKSIDE::RemoveRecentFile(const QString& fileName)
{
    RemoveRecentEntry(FRecentFiles, fileName);
    RefreshRecentMenu();
}

void TfrmKSIDE::RefreshRecentMenu()
{
    // The menu is rebuilt from the list at each change.
    bsiRecent->clear();
    for (const QString& name : FRecentFiles) {
        // A path is shown as it is: its "&" is no mnemonic.
        QAction* entry = bsiRecent->addAction(QString(name).replace(u'&', QStringLiteral("&&")));
        connect(entry, &QAction::triggered, this, [this, name] { RunGuarded([&] { OpenRecentFile(name); }); });
    }
    // Disabled while the list is empty.
    bsiRecent->setEnabled(!FRecentFiles.isEmpty());
}

// ---------------------------------------------------------------------------
// Shown and closed

void TfrmKSIDE::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The rest runs on the first showing only.
    if (FFirstShown) return;
    FFirstShown = true;
    ClearImagePreview();
    FZoom = 100;
    SyncPanelButtons();
    const QString first = FCommandLine.value(0);
    // Queued, so the window paints before the file opens and any error appears over it; only an
    // argument naming an existing file is opened.
    if (!first.isEmpty() && QFileInfo(first).isFile())
        QMetaObject::invokeMethod(this, [this, first] { RunGuarded([&] { OpenRecentFile(first); }); },
                                  Qt::QueuedConnection);
}

bool TfrmKSIDE::event(QEvent* event)
{
    // Status tips stay 15 seconds; an empty tip, sent when the pointer leaves an action, clears
    // the bar at once.
    if (event->type() != QEvent::StatusTip) return QMainWindow::event(event);
    const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
    statusBar()->showMessage(tip, tip.isEmpty() ? 0 : 15000);
    // Handled here so the base class does not show the tip a second time without timeout.
    return true;
}

void TfrmKSIDE::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // A desktop theme change reapplies the studio's style and the inspector's.
    if (event->type() == QEvent::ThemeChange) RunGuarded([this] { ApplyVisualStyle(); });
}

void TfrmKSIDE::closeEvent(QCloseEvent* event)
{
    // Stays false when the question is cancelled or ConfirmSaveChanges throws.
    bool allowed = false;
    RunGuarded([&] {
        allowed = ConfirmSaveChanges();
        if (!allowed) return;
        // The window closes even when the item fails to; the recent list and
        // the placement are saved either way, and the failure is shown after.
        std::exception_ptr failure;
        try {
            if (CurrentItem()) ClosePluginItem(true);
        } catch (...) {
            failure = std::current_exception();
        }
        SaveSettings();
        // RunGuarded reports the failure; allowed was already true, so the window still closes.
        if (failure) std::rethrow_exception(failure);
    });
    // Restart reads this to know the close was accepted.
    Closing = allowed;
    if (allowed)
        event->accept();
    else
        event->ignore();
}

bool TfrmKSIDE::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == vgOI && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift+Delete clears an image or style value; any other row lets the key go on to the
        // inspector.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::ShiftModifier) {
            bool handled = false;
            RunGuarded([&] { handled = ClearFocusedRowValue(); });
            if (handled) return true;
        }
    }
    if (watched == pnlDesigner && event->type() == QEvent::Resize) {
        // The start page covers the panel, and the designer follows its size.
        ksIDEPreRun->setGeometry(pnlDesigner->rect());
        FitDesigner();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmKSIDE::RunGuarded(const std::function<void()>& command)
{
    KsRunGuarded(this, command);
}

// ---------------------------------------------------------------------------
// Activation and closing of the current item

void TfrmKSIDE::ActivatePluginItem(TksPluginItem* item, quint8 flags)
{
    if (!item) return;
    TksPlugin* plugin = item->GetPlugin();
    // The plug-in is created before the item's interface is asked for.
    plugin->CreatePlugin(FPlugins->AppHandle);
    ComPtr<Iks_BasePluginItem> intf = item->GetItemIntf();
    if (!intf) throw KsException("The plug-in object does not exist");
    // Stays KS_NO_WINDOW when PrepareItem gives no window; FitDesigner checks for it.
    quintptr handle = KS_NO_WINDOW;
    OleCheck(intf->PrepareItem(FPlugins->AppHandle, &handle));
    item->WindowHandle = handle;
    item->StateFlags = flags;
    // From here on the item holds a designer: it is the current item, so that
    // a failure of the steps below closes it again.
    FPlugins->CurrentItem = item;
    // Events are wired before the designer is shown, so that what the item sends while showing is
    // received.
    plugin->Events.Connect(intf.get());
    ConnectItemEvents(plugin);
    EmbedWindow(item->WindowHandle, KsWindowHandleOf(pnlDesigner));
    // Cleared so FitDesigner does not skip a panel rect equal to the one kept from an earlier
    // activation.
    item->DesignerRect = QRect();
    FitDesigner();
    OleCheck(intf->Show());
    // Kind 0 shows the untitled or modified icon from the flags just set.
    UpdateStatusIndicator(0);
}

void TfrmKSIDE::ConnectItemEvents(TksPlugin* plugin)
{
    // Each activation assigns every handler again, replacing those of an item shown earlier.
    TksBasePluginItemEvents& e = plugin->Events;
    e.OnChange = [this] { ItemChange(); };
    e.OnReceiveObjectTree = [this](Iks_ObjectTree* tree) { ItemReceiveObjectTree(tree); };
    e.OnReceiveProperties = [this](Iks_Properties* props) { ItemReceiveProperties(props); };
    e.OnChangeOTItemCaption = [this](int id, const QString& caption) { ItemChangeOTItemCaption(id, caption); };
    e.OnDeleteOTItem = [this](int id) { ItemDeleteOTItem(id); };
    e.OnAddOTItem = [this](Iks_ObjectTreeItem* p, Iks_ObjectTreeItem* a) { ItemAddOTItem(p, a); };
    e.OnMoveDownOTItem = [this](int id) { ItemMoveDownOTItem(id); };
    e.OnMoveUpOTItem = [this](int id) { ItemMoveUpOTItem(id); };
    e.OnRefreshToolbar = [this] { ItemRefreshToolbar(); };
    e.OnPostValue = [this] { ItemPostValue(); };
    e.OnMoveToParentOTItem = [this](int id) { ItemMoveToParentOTItem(id); };
}

void TfrmKSIDE::FitDesigner()
{
    TksPluginItem* item = CurrentItem();
    if (!item) return;
    const QRect rect = pnlDesigner->rect();
    // Skipped while the panel keeps its size; the rect is kept even when there is no window to
    // size.
    if (rect == item->DesignerRect) return;
    item->DesignerRect = rect;
    if (item->WindowHandle == KS_NO_WINDOW) return;
    // The designer fills the panel from its top-left corner.
    if (QWidget* designer = KsWidgetOfHandle(item->WindowHandle)) designer->setGeometry(0, 0, rect.width(), rect.height());
}

void TfrmKSIDE::DetachDesigner(TksPluginItem* item)
{
    // The item frees its designer in Close; it must not go while it is one of
    // this window's children.
    QWidget* designer = KsWidgetOfHandle(item->WindowHandle);
    // Only a designer still inside the panel is hidden and taken out.
    if (designer && designer->parentWidget() == pnlDesigner) {
        designer->hide();
        designer->setParent(nullptr);
    }
}

void TfrmKSIDE::ClosePluginItem(bool cleanup)
{
    TksPluginItem* item = CurrentItem();
    if (!item) return;
    ClearPropertyInfo();
    // The inspector's expanded rows are kept before its contents go.
    vgOI->SaveExpandState();
    // Any kind but 0 clears the status icon.
    UpdateStatusIndicator(2);
    DetachDesigner(item);
    // The window returns to its start state even when the item fails to close;
    // the failure is raised afterwards.
    std::exception_ptr failure;
    try {
        if (ComPtr<Iks_BasePluginItem> intf = item->GetItemIntf()) OleCheck(intf->Close());
    } catch (...) {
        failure = std::current_exception();
    }
    // Reset even when Close threw, so no state of the closed item is left.
    item->StateFlags = 0;
    item->ProjectFile.clear();
    item->WindowHandle = KS_NO_WINDOW;
    FPlugins->CurrentItem = nullptr;
    // Without cleanup (the destructor) the widgets are left as they are.
    if (cleanup) {
        RemovePluginToolbar();
        SetCaption(QString());
        ksOTControl->ClearTree();
        vgOI->Clear();
    }
    if (failure) std::rethrow_exception(failure);
}

// ---------------------------------------------------------------------------
// Item events

int TfrmKSIDE::SelectedNodeID() const
{
    return ksOTControl->GetNodeObjectID(nullptr);
}

void TfrmKSIDE::ItemReceiveObjectTree(Iks_ObjectTree* tree)
{
    if (!tree) return;
    // Locked so that reloading does not fire a node change for each node; the selected id is read
    // before the tree is replaced.
    ksOTControl->LockChangeNode();
    const int selected = SelectedNodeID();
    bool vanished = false;
    {
        // The guard unlocks even when loading throws.
        const auto unlock = qScopeGuard([this] { ksOTControl->UnlockChangeNode(); });
        ksOTControl->LoadObjectTree(tree);
        if (selected != -1) {
            TksTreeNode* node = ksOTControl->FindNodeByID(selected);
            if (node)
                ksOTControl->SelectNode(node, false);
            else
                vanished = true;
        }
    }
    // The inspector never goes on showing a node the tree no longer has: the
    // node selected now shows its properties, or nothing is shown.
    if (vanished) {
        vgOI->Clear();
        ClearPropertyInfo();
        // When the old node is gone but another has focus, that node is activated to refill the
        // inspector.
        if (ksOTControl->FocusedNode()) ActivateSelectedNode();
    }
}

void TfrmKSIDE::ItemReceiveProperties(Iks_Properties* props)
{
    TksOILoader& loader = vgOI->Loader();
    // Loading is batched; the guard ends the batch even when loading throws.
    loader.BeginUpdate();
    const auto endUpdate = qScopeGuard([&loader] { loader.EndUpdate(); });
    ShowProperties(ksOTControl->GetNodeCode(nullptr), props);
    // The filter text and the show-values setting are applied to the rows just loaded.
    loader.ApplyFilter(teOIFilter->text(), Action("actShowValuedProps")->isChecked());
}

void TfrmKSIDE::ShowProperties(const QString& code, Iks_Properties* props)
{
    memPropDescr->clear();
    vgOI->LoadProperties(code, props);
}

void TfrmKSIDE::actShowValuedPropsExecute()
{
    vgOI->ApplyFilter(teOIFilter->text(), Action("actShowValuedProps")->isChecked());
}

void TfrmKSIDE::actShowTimeExecute()
{
    // Shown as seconds and thousandths: 1234 ms gives "01.234".
    const qint64 ms = vgOI->Loader().LastLoadTime();
    KsPrompt().MessageBox(KsMsgType::Information,
                          QString::fromUtf8("Время загрузки Object Inspector: ") +
                              QString("%1.%2").arg(ms / 1000 % 60, 2, 10, QChar('0')).arg(ms % 1000, 3, 10, QChar('0')),
                          KsMsgButtons::OK, this);
}

QString TfrmKSIDE::PropertyDescription() const
{
    return memPropDescr->toPlainText();
}

QString TfrmKSIDE::StatusText() const
{
    return FStatusPanels[0]->text();
}

void TfrmKSIDE::vgOIItemChanged(TksOIRow* row)
{
    TksPluginItem* item = CurrentItem();
    // Without a row or an item, the description, the path and the preview are cleared.
    if (!row || !item) {
        ClearPropertyInfo();
        ClearImagePreview();
        return;
    }
    TksOILoader& loader = vgOI->Loader();
    TksPropAIItem* info = loader.AddInfo().FindByID(row->Tag);
    // A row without extra info leaves the panels as they were.
    if (!info) return;
    memPropDescr->setPlainText(info->Description);
    FStatusPanels[0]->setText(loader.PropertyPathText(row));
    lblPathIcon->show();
    auto* editor = dynamic_cast<TksEditorRow*>(row);
    if (editor) {
        // Image rows send their full value, other rows the shown one.
        const QString text = row->EditorKind == ekImage ? editor->FullValue : editor->Value;
        // RequestExtValue can make the item reload the properties, freeing row and info; a changed
        // generation means neither may be touched.
        const quint64 generation = loader.Generation();
        OleVariant ext;
        OleCheck(item->GetItemIntf()->RequestExtValue(SelectedNodeID(), row->Tag, text, &ext));
        if (loader.Generation() != generation) return; // the rows were reloaded meanwhile
        info->ExtValue = ext;
    }
    // Image rows preview their stored value; any other row empties the preview.
    if (row->EditorKind == ekImage)
        ShowImageValue(info->ExtValue);
    else
        ClearImagePreview();
    // Style rows get their drop-down from the item's style list; an empty list keeps the items the
    // row had.
    if (editor && row->EditorKind == ekStyle) {
        const QString styles = OIRequestStyleList();
        if (!styles.isEmpty()) {
            QStringList items;
            AddUniqueSuffixes(styles, items, true);
            editor->Items = items;
        }
    }
}

bool TfrmKSIDE::ClearFocusedRowValue()
{
    TksPluginItem* item = CurrentItem();
    auto* row = dynamic_cast<TksEditorRow*>(vgOI->FocusedRow());
    // Only image and style editor rows are cleared; false lets Shift+Delete reach the inspector.
    if (!item || !row || (row->EditorKind != ekImage && row->EditorKind != ekStyle)) return false;
    TksOILoader& loader = vgOI->Loader();
    if (row->EditorKind == ekImage) {
        // For an image the item gets the old full value with an empty variant; a style gets an
        // empty text in a variant.
        const QString previous = row->FullValue;
        loader.SetRowValue(row, QString());
        row->FullValue.clear();
        if (TksPropAIItem* info = loader.AddInfo().FindByID(row->Tag)) info->ExtValue = OleVariant();
        ClearImagePreview();
        OleCheck(item->GetItemIntf()->UpdatePropertyValue(row->Tag, previous, OleVariant()));
    } else {
        loader.SetRowValue(row, QString());
        OleCheck(item->GetItemIntf()->UpdatePropertyValue(row->Tag, QString(), OleVariant(QString())));
    }
    // Marks the project and the focused node as changed.
    SetModified(true);
    return true;
}

void TfrmKSIDE::ItemChangeOTItemCaption(int id, const QString& caption)
{
    ksOTControl->ChangeNodeCaption(id, caption);
    // A caption change marks the focused node; the delete and move events below mark only the
    // project.
    SetModified(true);
}

void TfrmKSIDE::ItemDeleteOTItem(int id)
{
    ksOTControl->DeleteNodeByID(id);
    SetModified(false);
}

void TfrmKSIDE::ItemAddOTItem(Iks_ObjectTreeItem* parentItem, Iks_ObjectTreeItem* addedItem)
{
    ksOTControl->AddItemNode(parentItem, addedItem);
}

void TfrmKSIDE::ItemMoveDownOTItem(int id)
{
    ksOTControl->MoveNodeDownByID(id);
    SetModified(false);
}

void TfrmKSIDE::ItemMoveUpOTItem(int id)
{
    ksOTControl->MoveNodeUpByID(id);
    SetModified(false);
}

void TfrmKSIDE::ItemRefreshToolbar()
{
    TksPluginItem* item = CurrentItem();
    const int selected = SelectedNodeID();
    // Nothing is done without an item or with no node selected (-1).
    if (!item || selected == -1) return;
    ComPtr<Iks_BasePluginItem> intf = item->GetItemIntf();
    if (!intf) return;
    // The selected node is activated again so the toolbar state the item answers is current; this
    // matches ksOTControlChangeNode without clearing the description.
    OleCheck(intf->ObjTreeItemActivated(selected));
    ComPtr<Iks_ToolbarItems> items;
    OleCheck(intf->get_ToolBarItems(items.put()));
    BuildPluginToolbar(items.get());
}

void TfrmKSIDE::ItemPostValue()
{
    vgOI->PostEditorValue();
}

void TfrmKSIDE::ItemMoveToParentOTItem(int id)
{
    ksOTControl->MoveNodeToParentByID(id);
    SetModified(false);
}

// ---------------------------------------------------------------------------
// Node selection and the plug-in's commands

void TfrmKSIDE::ksOTControlChangeNode(TksTreeNode* node)
{
    TksPluginItem* item = CurrentItem();
    if (!node || !item) return;
    // The old node's description and path go before the item is told of the new one.
    ClearPropertyInfo();
    ComPtr<Iks_BasePluginItem> intf = item->GetItemIntf();
    if (!intf) return;
    OleCheck(intf->ObjTreeItemActivated(ksOTControl->GetNodeObjectID(node)));
    ComPtr<Iks_ToolbarItems> items;
    OleCheck(intf->get_ToolBarItems(items.put()));
    BuildPluginToolbar(items.get());
}

void TfrmKSIDE::SelectNodeByID(int id)
{
    if (TksTreeNode* node = ksOTControl->FindNodeByID(id)) ksOTControl->SelectNode(node, true);
}

void TfrmKSIDE::ActivateSelectedNode()
{
    ksOTControlChangeNode(ksOTControl->FocusedNode());
}

QAction* TfrmKSIDE::FindBarButtonByTag(int tag) const
{
    // Buttons are found by their tag, the item's ID plus KsPluginButtonTagBase; null when none has
    // it.
    for (QAction* button : FPluginButtons)
        if (button->property("ksTag").toInt() == tag) return button;
    return nullptr;
}

QList<QAction*> TfrmKSIDE::PluginButtons() const
{
    return FPluginButtons;
}

void TfrmKSIDE::BuildPluginToolbar(Iks_ToolbarItems* items)
{
    if (!items) return;
    // Three passes: entries are read, their images loaded once per name, buttons made for new
    // tags, and then visible and enabled are set on every button.
    const std::int32_t count = Get(items, &Iks_ToolbarItems::get_Count);
    struct Entry {
        ComPtr<Iks_ToolbarItem> item;
        int tag;
    };
    std::vector<Entry> entries;
    for (std::int32_t i = 0; i < count; ++i) {
        ComPtr<IDispatch> disp;
        OleCheck(items->get_Items(i, disp.put()));
        ComPtr<Iks_ToolbarItem> item = EntryAs<Iks_ToolbarItem>(disp.get());
        // An entry that is not a toolbar item is skipped.
        if (!item) continue;
        entries.push_back({item, Get(item.get(), &Iks_ToolbarItem::get_ID) + KsPluginButtonTagBase});
    }

    // An image name keeps the image first loaded under it for the window's life.
    {
        TksImageLoader loader(FMainImages);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const QString name = Get(entries[i].item.get(), &Iks_ToolbarItem::get_ImageName);
            if (name.isEmpty() || ImageNames.FindByName(name)) continue;
            OleVariant image;
            OleCheck(entries[i].item->get_Image(&image));
            TksImageHolderItem* holder = ImageNames.Add();
            holder->ImageName = name;
            holder->ImageIndex = loader.AddImage(int(i), image, false);
        }
    }

    // A plug-in that fails half-way leaves the bar painting again.
    barTools->setUpdatesEnabled(false);
    const auto resumeUpdates = qScopeGuard([this] { barTools->setUpdatesEnabled(true); });
    for (const Entry& entry : entries) {
        // A tag that already has a button keeps it, so a rebuild on each node change only updates
        // the states below.
        if (FindBarButtonByTag(entry.tag)) continue;
        Iks_ToolbarItem* item = entry.item.get();
        auto* button = new QAction(Get(item, &Iks_ToolbarItem::get_Caption), this);
        // The object name is random; the button is identified by its ksTag property.
        button->setObjectName("bbtn" + RandomDigits(12));
        button->setProperty("ksTag", entry.tag);
        button->setProperty("ksCode", Get(item, &Iks_ToolbarItem::get_Code));
        const QString shortcut = Get(item, &Iks_ToolbarItem::get_ShortCut);
        if (!shortcut.isEmpty()) button->setShortcut(QKeySequence(shortcut));
        if (const TksImageHolderItem* image = ImageNames.FindByName(Get(item, &Iks_ToolbarItem::get_ImageName));
            image && image->ImageIndex >= 0)
            button->setIcon(QIcon(FMainImages->Image(image->ImageIndex)));
        connect(button, &QAction::triggered, this, [this, button] { RunGuarded([&] { PluginToolbarClick(button); }); });
        barTools->addAction(button);
        // One action serves the bar, the tree's context menu and the Project menu.
        bpmOTC->addAction(button);
        bsiProject->addAction(button);
        FPluginButtons << button;
    }
    for (const Entry& entry : entries) {
        QAction* button = FindBarButtonByTag(entry.tag);
        // Any value other than VARIANT_FALSE counts as true.
        button->setVisible(Get(entry.item.get(), &Iks_ToolbarItem::get_Visible) != VARIANT_FALSE);
        button->setEnabled(Get(entry.item.get(), &Iks_ToolbarItem::get_Enabled) != VARIANT_FALSE);
    }
    // The first visible plug-in button starts a group on the Tools bar.
    barTools->removeAction(FPluginSeparator);
    QAction* firstVisible = nullptr;
    for (QAction* button : FPluginButtons)
        if (button->isVisible()) {
            firstVisible = button;
            break;
        }
    // With no visible button the separator goes to the end and stays hidden.
    if (firstVisible) {
        barTools->insertAction(firstVisible, FPluginSeparator);
        FPluginSeparator->setVisible(true);
    } else {
        barTools->addAction(FPluginSeparator);
        FPluginSeparator->setVisible(false);
    }
    // UpdateActions shows the Project menu only when a button is visible.
    UpdateActions();
}

void TfrmKSIDE::PluginToolbarClick(QAction* button)
{
    TksPluginItem* item = CurrentItem();
    if (!item || !button) return;
    ComPtr<Iks_BasePluginItem> intf = item->GetItemIntf();
    if (!intf) return;
    VARIANT_BOOL changed = VARIANT_FALSE;
    // The item gets the selected node, the button's tag and its code; it reports whether the
    // project changed.
    OleCheck(intf->DoToolbarItemAction(SelectedNodeID(), button->property("ksTag").toInt(),
                                       button->property("ksCode").toString(), &changed));
    if (changed != VARIANT_FALSE) SetModified(true);
}

void TfrmKSIDE::RemovePluginToolbar()
{
    barTools->setUpdatesEnabled(false);
    // The list is copied and emptied first, so it holds no button being deleted; the buttons go
    // newest first.
    const QList<QAction*> buttons = FPluginButtons;
    FPluginButtons.clear();
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        barTools->removeAction(*it);
        bpmOTC->removeAction(*it);
        bsiProject->removeAction(*it);
        delete *it;
    }
    // Hidden, as no plug-in button is left to separate.
    FPluginSeparator->setVisible(false);
    barTools->setUpdatesEnabled(true);
}

// ---------------------------------------------------------------------------
// State of the window

void TfrmKSIDE::SetModified(bool markNode)
{
    TksPluginItem* item = CurrentItem();
    if (!item) return;
    // Only sets the flag; SaveProjectFile clears it. markNode also marks the focused tree node.
    item->StateFlags |= sfModified;
    if (markNode) ksOTControl->MarkFocusedChanged();
    UpdateActions();
    UpdateStatusIndicator(0);
}

void TfrmKSIDE::UpdateActions()
{
    TksPluginItem* item = CurrentItem();
    const bool c = item != nullptr;
    // c: an item is open; l: it is open and loaded, which most project commands need.
    const bool l = c && (item->StateFlags & sfLoaded);
    Action("actCloseProject")->setEnabled(c);
    // Save is offered for a modified project and for an untitled one, which has no file yet.
    Action("actSave")->setEnabled(c && (item->StateFlags & (sfModified | sfUntitled)));
    for (const char* name : {"actSaveAs", "actShowValuedProps", "actRefresh", "actShowProjectImages", "actCopy",
                             "actExportToJS", "actExportToClipboard", "actExportToHTML"})
        Action(name)->setEnabled(l);
    teOIFilter->setEnabled(l);
    QString ownerCode;
    if (FPropertyClipboard) FPropertyClipboard->get_OwnerOTCode(&ownerCode);
    // Paste needs a clipboard whose owner code is not empty; CopyProperties sets that code.
    Action("actPaste")->setEnabled(l && FPropertyClipboard && !ownerCode.isEmpty());
    Action("actClearClipboard")->setEnabled(static_cast<bool>(FPropertyClipboard));
    bool anyVisible = false;
    for (QAction* button : FPluginButtons) anyVisible = anyVisible || button->isVisible();
    bsiProjectEntry->setVisible(l && anyVisible);
    UpdateZoomActions();
}

void TfrmKSIDE::UpdateStatusIndicator(int kind)
{
    TksPluginItem* item = CurrentItem();
    FStatusIcon = -1;
    // Untitled wins over modified: flags sfUntitled | sfModified show the untitled icon.
    if (kind == 0 && item && (item->StateFlags & (sfUntitled | sfModified)))
        FStatusIcon = (item->StateFlags & sfUntitled) ? IconUntitled : IconModified;
    QLabel* panel = FStatusPanels[2];
    if (FStatusIcon == -1)
        panel->clear();
    else
        panel->setPixmap(style()
                             ->standardIcon(FStatusIcon == IconUntitled ? QStyle::SP_FileIcon : QStyle::SP_DialogSaveButton)
                             .pixmap(16, 16));
    panel->setToolTip(FStatusIcon == IconUntitled ? "Untitled" : FStatusIcon == IconModified ? "Modified" : QString());
}

void TfrmKSIDE::SetCaption(const QString& name)
{
    // An empty name leaves the plain title.
    setWindowTitle(name.isEmpty() ? QString("Kestrova Studio") : "Kestrova Studio - " + name);
}

QString TfrmKSIDE::DesignerCaption() const
{
    return lblDesignerCaption->text();
}

void TfrmKSIDE::ShowStartPage()
{
    // No layout places the start page, so it is sized here and raised over any designer.
    ksIDEPreRun->setGeometry(pnlDesigner->rect());
    ksIDEPreRun->show();
    ksIDEPreRun->raise();
    lblDesignerCaption->setText(DesignerPanelCaption(CurrentLanguage(), CurrentItem() != nullptr));
}

void TfrmKSIDE::HideStartPage()
{
    ksIDEPreRun->hide();
    lblDesignerCaption->setText(DesignerPanelCaption(CurrentLanguage(), CurrentItem() != nullptr));
}

void TfrmKSIDE::ResetToStartPage()
{
    ksIDEPreRun->LoadTree();
    ShowStartPage();
    memPropDescr->clear();
    UpdateActions();
}

void TfrmKSIDE::ksIDEPreRunNodeClick(const TksPRRecord& row, bool& refresh)
{
    // Group nodes do nothing.
    if (!row.IsEntry) return;
    // Kind 1 rows open as a new project from the template; other rows reopen a recent file.
    if (row.Kind == 1) {
        NewFromTemplateFile(row.ItemID, row.FileName);
    } else if (QFileInfo(row.FileName).isFile()) {
        OpenRecentFile(row.FileName);
    } else if (KsPrompt().MessageBox(KsMsgType::Warning,
                                     QString("File \"%1\" not found. Delete it from Recent list ?").arg(row.FileName),
                                     KsMsgButtons::YesNo, this) == KsMsgResult::Yes) {
        RemoveRecentFile(row.FileName);
        // Asks the start page to rebuild without the removed entry.
        refresh = true;
    }
}

void TfrmKSIDE::ClearPropertyInfo()
{
    memPropDescr->clear();
    FStatusPanels[0]->clear();
    lblPathIcon->hide();
}

// ---------------------------------------------------------------------------
// Project commands

void TfrmKSIDE::BuildFileFilters(int openParts, int saveParts, TksPluginItem* saveItem, TksPluginItem* openItem)
{
    // Bits of openParts and saveParts: 1 project files, 2 templates, 4 all files; only openItem's
    // and saveItem's entries are taken. E.g. (3, 1, item, item) for an item "Menu" with extensions
    // "mnu" and "mnt" gives open "Menu (*.mnu)|*.mnu|Menu Template (*.mnt)|*.mnt" and save "Menu
    // (*.mnu)|*.mnu".
    QStringList open, save;
    for (TksPluginItem* item : FPlugins->AllItems()) {
        const QString projectMasks = KsFileMasks(item->Info.SupportFileExt);
        const QString templateMasks = KsFileMasks(item->Info.TemplateFileExt);
        const QString project = item->Info.Description + " (" + projectMasks + ")|" + projectMasks;
        const QString templ = item->Info.Description + " Template (" + templateMasks + ")|" + templateMasks;
        if (item == openItem) {
            if (openParts & 1) open << project;
            if (openParts & 2) open << templ;
        }
        if (item == saveItem) {
            if (saveParts & 1) save << project;
            if (saveParts & 2) save << templ;
        }
    }
    if (openParts & 4) open << "All files (*.*)|*.*";
    if (saveParts & 4) save << "All files (*.*)|*.*";
    FOpenFilter = open.join('|');
    FSaveFilter = save.join('|');
}

void TfrmKSIDE::NewProject(int itemID)
{
    // Cancel at the save question leaves the open project as it is.
    if (CurrentItem()) {
        if (!ConfirmSaveChanges()) return;
        ClosePluginItem(true);
    }
    TksPluginItem* item = FPlugins->FindItemByID(itemID);
    if (!item) return;
    bool created = false;
    try {
        // A new project is untitled, loaded and modified, so Save asks for a name.
        ActivatePluginItem(item, sfUntitled | sfLoaded | sfModified);
        item->ProjectFile.clear();
        HideStartPage();
        ComPtr<Iks_BasePluginItem> intf = item->GetItemIntf();
        VARIANT_BOOL result = VARIANT_FALSE;
        OleCheck(intf->New(VARIANT_FALSE, &result));
        // The item can decline; the project is then closed below and the start page shown.
        created = result != VARIANT_FALSE;
        if (created) {
            ComPtr<Iks_ToolbarItems> items;
            OleCheck(intf->get_ToolBarItems(items.put()));
            BuildPluginToolbar(items.get());
            SetCaption("Untitled");
            UpdateActions();
            ActivateSelectedNode();
            BuildFileFilters(3, 1, item, item);
            vgOI->Loader().ItemCode = item->Info.InternalCode;
        }
    } catch (...) {
        // Whatever the item had prepared goes, and the start page comes back.
        if (CurrentItem()) {
            try {
                ClosePluginItem(true);
            } catch (...) {
            }
        }
        ResetToStartPage();
        throw;
    }
    if (!created) {
        ClosePluginItem(true);
        ResetToStartPage();
    }
}

TksPluginItem* TfrmKSIDE::FindItemForFile(const QString& fileName) const
{
    // Answers null when no item takes the extension, unlike ItemForFile, which raises.
    return FPlugins->FindItemByExt(ExtractFileExtNoDot(fileName));
}


void TfrmKSIDE::OpenProjectOfItem(int itemID)
{
    TksPluginItem* item = FPlugins->FindItemByID(itemID);
    if (!item) return;
    // The dialog offers this item's project and template files.
    BuildFileFilters(3, 1, item, item);
    KsFileDialogOptions options;
    options.Title = "Open";
    options.Filter = KsFilterToQt(FOpenFilter);
    options.InitialDir = LoadLastOpenDir(item);
    // Without a stored folder the dialog starts in the documents folder.
    if (options.InitialDir.isEmpty()) options.InitialDir = UserDocumentsFolder();
    options.MustExist = true;
    const QString fileName = KsPrompt().GetOpenFileName(options, this);
    if (fileName.isEmpty()) return;
    // The chosen file may belong to another item; its extension picks the item that opens it.
    TksPluginItem* target = ItemForFile(*FPlugins, fileName);
    // The folder is kept for the menu's item, not for the item that opened the file.
    if (OpenFileWithItem(fileName, target, sfLoaded, 1)) SaveLastOpenDir(item, FolderOf(fileName));
}

bool TfrmKSIDE::OpenFileWithItem(const QString& fileName, TksPluginItem* item, quint8 flags, int saveParts)
{
    // Any error is raised only after the window's state for the opened file is set.
    QString raisedError;
    const bool opened = OpenProjectFile(fileName, item, raisedError, flags);
    if (opened) {
        // A project made from a template is untitled: it has no file until it is saved.
        item->ProjectFile = (flags & sfUntitled) ? QString() : fileName;
        BuildFileFilters(3, saveParts, item, item);
    }
    // A false result with no error (the save question cancelled) returns quietly.
    if (!raisedError.isEmpty()) throw KsException(raisedError);
    return opened;
}

bool TfrmKSIDE::OpenProjectFile(const QString& fileName, TksPluginItem* item, QString& raisedError, quint8 flags)
{
    // Answers false with no error for a null item or a cancelled save question.
    raisedError.clear();
    if (!item) return false;
    if (CurrentItem()) {
        if (!ConfirmSaveChanges()) return false;
        ClosePluginItem(true);
    }
    try {
        ActivatePluginItem(item, flags);
        ComPtr<Iks_BasePluginItem> intf = item->GetItemIntf();
        QString error;
        // A file the item cannot read is reported through the error text, not a failing result.
        OleCheck(intf->Open(fileName, &error));
        if (!error.isEmpty()) {
            // A document the item could not read is not shown as open. The text
            // names the file unless the item's does already ("File ... not found").
            raisedError = error.contains(fileName) ? error
                                                   : error + QStringLiteral("\n\n") + QDir::toNativeSeparators(fileName);
            ClosePluginItem(true);
            ResetToStartPage();
            return false;
        }
        ComPtr<Iks_ToolbarItems> items;
        OleCheck(intf->get_ToolBarItems(items.put()));
        BuildPluginToolbar(items.get());
        const bool untitled = flags & sfUntitled;
        SetCaption(untitled ? QString("Untitled") : FileNameOnly(fileName));
        UpdateActions();
        // Only a titled project joins the recent list.
        if (!untitled) AddRecentFile(fileName);
        ActivateSelectedNode();
        vgOI->Loader().ItemCode = item->Info.InternalCode;
        HideStartPage();
        return true;
    } catch (const std::exception& e) {
        const auto* ks = dynamic_cast<const KsException*>(&e);
        raisedError = ks ? ks->message() : QString::fromUtf8(e.what());
        if (CurrentItem()) {
            try {
                ClosePluginItem(true);
            } catch (...) {
            }
        }
        ResetToStartPage();
        return false;
    }
}

void TfrmKSIDE::OpenRecentFile(const QString& fileName)
{
    // A recent file that is gone raises; an extension no item takes does nothing.
    if (!QFileInfo(fileName).isFile()) throw KsException(QString("File \"%1\" not found").arg(fileName));
    if (TksPluginItem* item = FindItemForFile(fileName)) OpenFileWithItem(fileName, item, sfLoaded, 1);
}

void TfrmKSIDE::NewFromTemplateFile(int itemID, const QString& fileName)
{
    if (!QFileInfo(fileName).isFile()) throw KsException(QString("File \"%1\" not found").arg(fileName));
    // The template is opened untitled, so saving asks for a new name instead of replacing the
    // template.
    if (TksPluginItem* item = FPlugins->FindItemByID(itemID))
        OpenFileWithItem(fileName, item, sfUntitled | sfLoaded | sfModified, 1);
}

bool TfrmKSIDE::SaveProject(TksPluginItem* item, bool saveAs)
{
    if (!item) return false;
    // A value still in the inspector's editor goes to the item before saving.
    vgOI->PostEditorValue();
    QString name;
    // An untitled project (new, or new from a template) is never written over
    // the file it came from: Save asks for a name as Save as does.
    const bool untitled = item->StateFlags & sfUntitled;
    // Also asked for a project without a file and for one whose folder no longer exists.
    const bool asked = saveAs || untitled || item->ProjectFile.isEmpty() || !FolderExists(FolderOf(item->ProjectFile));
    if (!asked) {
        name = item->ProjectFile;
    } else {
        KsFileDialogOptions options;
        options.Title = "Save";
        options.Filter = KsFilterToQt(FSaveFilter);
        options.InitialDir = UserDocumentsFolder();
        options.DefaultExt = item->Info.SupportFileExt.section(';', 0, 0);
        // The dialog cannot know the name really written; the question follows below.
        options.OverwritePrompt = false;
        name = KsPrompt().GetSaveFileName(options, this);
        if (name.isEmpty()) return false;
    }
    const QString target = KsProjectSaveTarget(name, item->Info.SupportFileExt);
    // Asked whenever another file than the project's own would be replaced.
    const bool ownFile = !asked && IsSamePath(target, item->ProjectFile);
    if (!ownFile && QFileInfo::exists(target) &&
        KsPrompt().MessageBox(KsMsgType::Confirmation,
                              QString("%1 already exists.\nDo you want to replace it?").arg(target),
                              KsMsgButtons::YesNo, this) != KsMsgResult::Yes)
        return false;
    QString raisedError;
    // A failed save raises with the item's text.
    if (!SaveProjectFile(target, raisedError)) throw KsException(raisedError);
    SetCaption(FileNameOnly(target));
    // The changed marks on tree nodes are cleared once the file is written.
    ksOTControl->ClearNodeStates();
    UpdateStatusIndicator(0);
    return true;
}

bool TfrmKSIDE::SaveProjectFile(const QString& fileName, QString& raisedError)
{
    raisedError.clear();
    TksPluginItem* item = CurrentItem();
    if (!item) return false;
    ComPtr<Iks_BasePluginItem> intf = item->GetItemIntf();
    // The item reports a failed save through raisedError.
    OleCheck(intf->Save(fileName, &raisedError));
    // A failed save changes nothing: the project stays modified under its old name.
    if (!raisedError.isEmpty()) return false;
    // Saving clears both untitled and modified; the project now has this file.
    item->StateFlags &= quint8(~(sfUntitled | sfModified));
    item->ProjectFile = fileName;
    AddRecentFile(fileName);
    UpdateActions();
    return true;
}

bool TfrmKSIDE::ConfirmSaveChanges()
{
    TksPluginItem* item = CurrentItem();
    if (!item) return true;
    // A value still in the inspector's editor is part of the project.
    vgOI->PostEditorValue();
    // An unmodified project asks nothing.
    if (!(item->StateFlags & sfModified)) return true;
    switch (KsPrompt().MessageBox(KsMsgType::Confirmation, "Save changes to project ?", KsMsgButtons::YesNoCancel,
                                  this)) {
    case KsMsgResult::Yes:
        // A save cancelled in its dialog answers false, so the caller stops.
        return SaveProject(item, false);
    case KsMsgResult::No:
        return true;
    // Cancel and closing the box keep the project open.
    default:
        return false;
    }
}

void TfrmKSIDE::CloseProject()
{
    if (CurrentItem() && ConfirmSaveChanges()) {
        ClosePluginItem(true);
        ResetToStartPage();
    }
    // Runs even when nothing was closed.
    UpdateActions();
}

void TfrmKSIDE::ImportScriptFile(int itemID)
{
    if (CurrentItem()) {
        if (!ConfirmSaveChanges()) return;
        ClosePluginItem(true);
    }
    TksPluginItem* item = FPlugins->FindItemByID(itemID);
    if (!item || !item->Info.SupportImport) return;
    KsFileDialogOptions options;
    options.Title = "Open";
    options.Filter = KsFilterToQt("Script file (*.js)|*.js");
    options.DefaultExt = "js";
    options.InitialDir = UserDocumentsFolder();
    const QString script = KsPrompt().GetOpenFileName(options, this);
    if (script.isEmpty()) return;
    NewProject(itemID);
    // When NewProject failed or the item declined, this item is not current and the import stops.
    if (CurrentItem() != item) return;
    ComPtr<Iks_BasePluginItem> intf = item->GetItemIntf();
    QString raisedError;
    VARIANT_BOOL ok = VARIANT_FALSE;
    {
        // The script runs for up to its time limit: the window says it is busy meanwhile.
        const TksBusyStatus busy(FStatusPanels[0], QString("Importing script %1 ...").arg(FileNameOnly(script)));
        OleCheck(intf->ImportScript(script, &raisedError, &ok));
    }
    // A failed import closes the new project, shows the start page and reports the item's text.
    if (ok == VARIANT_FALSE) {
        ClosePluginItem(true);
        ResetToStartPage();
        KsPrompt().MessageBox(KsMsgType::Error, raisedError, KsMsgButtons::OK, this);
    }
}

void TfrmKSIDE::actNewFromTemplateExecute()
{
    TfrmTemplates dialog(this);
    dialog.Plugins = FPlugins.get();
    // Only an accepted dialog creates the project.
    if (dialog.exec() == QDialog::Accepted) NewFromTemplateFile(dialog.SelectedItemID, dialog.SelectedFileName);
}

void TfrmKSIDE::actSaveExecute()
{
    SaveProject(CurrentItem(), false);
}

void TfrmKSIDE::actSaveAsExecute()
{
    SaveProject(CurrentItem(), true);
}

void TfrmKSIDE::actExitExecute()
{
    close();
}

// The maker's pages, opened in the desktop's browser.
void TfrmKSIDE::actHomePageExecute()
{
    OpenInBrowser(QUrl(QStringLiteral("https://www.kestrova.com/")), this);
}

void TfrmKSIDE::actStdVsProExecute()
{
    OpenInBrowser(QUrl(QStringLiteral("https://www.kestrova.com/studio/editions.html")), this);
}

void TfrmKSIDE::actOrderProExecute()
{
    OpenInBrowser(QUrl(QStringLiteral("https://www.kestrova.com/studio/order.html")), this);
}

void TfrmKSIDE::actCheckNewVersionExecute()
{
    // The updater works in the program folder: where it cannot, nothing is fetched.
    if (QString error; !CanInstallUpdates(&error)) {
        KsPrompt().MessageBox(KsMsgType::Error, QStringLiteral("Cannot check for new version. %1.").arg(error),
                              KsMsgButtons::OK, this);
        return;
    }
    TAppInternetSettings settings;
    ReadInternetSettings(QString::fromLatin1(KsStudioRegistryKey), QStringLiteral("Settings"), settings);
    int code = kdrOK;
    QString cause;
    {
        TksBusyScope busy({}, {Action("actCheckNewVersion")});
        code = FetchUpdateManifest(settings, &cause);
    }
    // Any other failure code gets a message below.
    if (code == kdrStopped) return; // the person chose not to wait
    if (code != kdrOK) {
        // The update folder's own trouble says itself, as the check above does.
        KsPrompt().MessageBox(KsMsgType::Error,
                              code == kdrUpdateFolder
                                  ? QStringLiteral("Cannot check for new version. %1.").arg(cause)
                                  : QStringLiteral("Cannot check for new version. Error #%1: %2").arg(code).arg(DownloadErrorMessage(code, cause)),
                              KsMsgButtons::OK, this);
        return;
    }
    TfrmUpdateFiles dialog(this);
    dialog.exec();
    // The dialog reports whether the update needs the studio restarted.
    if (dialog.RestartFlag()) Restart(true);
}

void TfrmKSIDE::Restart(bool warn)
{
    // Only the updater of the program folder, by its absolute path; without it the
    // studio stays open rather than closing for nothing.
    const QFileInfo updater(ProgramFolder() + QStringLiteral("KSUpdater"));
    if (!updater.isFile() || !updater.isExecutable()) {
        KsPrompt().MessageBox(KsMsgType::Error,
                              QStringLiteral("The updater \"%1\" is missing: the update cannot be installed").arg(updater.filePath()),
                              KsMsgButtons::OK, this);
        return;
    }
    if (warn)
        KsPrompt().MessageBox(KsMsgType::Warning, "You need to restart Kestrova Studio. Press \"OK\" for restart.",
                              KsMsgButtons::OK, this);
    // The updater replaces the program's files: it starts only when the window
    // has really agreed to close.
    close();
    // The window is closing, so this box has no parent.
    if (Closing && !QProcess::startDetached(updater.absoluteFilePath(), {}, ProgramFolder()))
        KsPrompt().MessageBox(KsMsgType::Error,
                              QStringLiteral("The updater \"%1\" cannot be started").arg(updater.filePath()),
                              KsMsgButtons::OK, nullptr);
}

// The export reads the project: a value still in the inspector's editor goes first.
void TfrmKSIDE::WithProjectImages(const std::function<void(Iks_ImageList*, Iks_BasePluginItem*)>& command)
{
    vgOI->PostEditorValue();
    TksPluginItem* item = CurrentItem();
    if (!item) return;
    ComPtr<Iks_BasePluginItem> intf = item->GetItemIntf();
    // The item fills a fresh image list, which the command gets together with the item's
    // interface.
    ComPtr<Iks_ImageList> images = KsCreateComObject<Iks_ImageList>(CLSID_ks_ImageList);
    OleCheck(intf->PrepareImageList(images.get()));
    command(images.get(), intf.get());
}

void TfrmKSIDE::actExportToJSExecute()
{
    WithProjectImages([this](Iks_ImageList* images, Iks_BasePluginItem* item) {
        // The folder the dialog proposes is named after the saved project.
        const TksPluginItem* current = CurrentItem();
        // An untitled project gives an empty name.
        const QString name = (current->StateFlags & sfUntitled) ? QString() : ExtractFileNameOnly(current->ProjectFile);
        TfrmExport(images, item, name, this).exec();
    });
}

void TfrmKSIDE::actExportToHTMLExecute()
{
    WithProjectImages([this](Iks_ImageList* images, Iks_BasePluginItem* item) {
        TfrmExportWizard wizard(images, item, this);
        wizard.setWindowTitle(Action("actExportToHTML")->text());
        wizard.exec();
    });
}

void TfrmKSIDE::ExportToClipboard()
{
    TksPluginItem* item = CurrentItem();
    if (!item) return;
    vgOI->PostEditorValue();
    ComPtr<Iks_BasePluginItem> intf = item->GetItemIntf();
    OleVariant body;
    OleCheck(intf->GetProjectFilesBody(VARIANT_TRUE, &body));
    TksParams files;
    // The project's files come back as one variant, which TksParams splits.
    OleCheck(files.SetParams(body));
    // Only a project that gives exactly one script has something to copy.
    if (files.GetCount() != 1) throw KsException("Nothing was exported to the clipboard: the project gave no script.");
    // The single value is taken as UTF-8.
    const QByteArray text = files.GetValue(0).toBytes();
    QApplication::clipboard()->setText(QString::fromUtf8(text));
    KsPrompt().MessageBox(KsMsgType::Information, "Export complete to clipboard", KsMsgButtons::OK, this);
}

// ---------------------------------------------------------------------------
// Property values between objects

void TfrmKSIDE::CopyProperties()
{
    TksPluginItem* item = CurrentItem();
    if (!item) return;
    const int id = SelectedNodeID();
    const QString code = ksOTControl->GetNodeCode(nullptr);
    ComPtr<Iks_BasePluginItem> intf = item->GetItemIntf();
    // One clipboard object is made on first use and reused; each copy replaces its contents.
    if (!FPropertyClipboard) FPropertyClipboard = KsCreateComObject<Iks_Properties>(CLSID_ks_Properties);
    ComPtr<Iks_Properties> props;
    OleCheck(intf->RequestOTProperties(id, props.put()));
    OleCheck(FPropertyClipboard->AssignFrom(props.get()));
    // The source node's code is what enables Paste in UpdateActions.
    OleCheck(FPropertyClipboard->put_OwnerOTCode(code));
    UpdateActions();
}

void TfrmKSIDE::PasteProperties()
{
    TksPluginItem* item = CurrentItem();
    if (!item || !FPropertyClipboard) return;
    ComPtr<Iks_BasePluginItem> intf = item->GetItemIntf();
    // The clipboard's values go to the selected node, marking it changed.
    OleCheck(intf->UpdateOTItemProperties(SelectedNodeID(), FPropertyClipboard.get()));
    SetModified(true);
}

void TfrmKSIDE::ClearPropertyClipboard()
{
    FPropertyClipboard.reset();
    // Paste and Clear disable with the clipboard gone.
    UpdateActions();
}

void TfrmKSIDE::RefreshProject()
{
    vgOI->PostEditorValue();
    if (TksPluginItem* item = CurrentItem())
        if (ComPtr<Iks_BasePluginItem> intf = item->GetItemIntf()) OleCheck(intf->FullRefresh());
}

// ---------------------------------------------------------------------------
// The object inspector's callbacks

void TfrmKSIDE::OIValueChanged(TksOIRow* row, const OleVariant& extValue, const QString& value)
{
    TksPluginItem* item = CurrentItem();
    if (!item || !row) return;
    const bool image = row->EditorKind == ekImage;
    OleCheck(item->GetItemIntf()->UpdatePropertyValue(row->Tag, value, extValue));
    // For image rows the preview follows the new value.
    if (image) ShowImageValue(extValue);
    SetModified(true);
}

void TfrmKSIDE::OIVarFlagChanged(TksOIRow* row, bool flag)
{
    TksPluginItem* item = CurrentItem();
    if (!item || !row) return;
    OleCheck(item->GetItemIntf()->UpdatePropVarFlag(row->Tag, flag ? VARIANT_TRUE : VARIANT_FALSE));
    SetModified(true);
}

QString TfrmKSIDE::OIRequestExtValue(const QString& value)
{
    TksPluginItem* item = CurrentItem();
    TksOIRow* row = vgOI->FocusedRow();
    if (!item || !row) return {};
    OleVariant result;
    OleCheck(item->GetItemIntf()->RequestExtValue(SelectedNodeID(), row->Tag, value, &result));
    // The answer is read as text.
    return result.toString();
}

void TfrmKSIDE::OIRequestComplexValues(TksSimpleList& list)
{
    TksPluginItem* item = CurrentItem();
    if (!item) return;
    ComPtr<Iks_BasePluginItem> intf = item->GetItemIntf();
    // One call per entry asks the item for the text of its key.
    for (int i = 0; i < list.Count(); ++i) {
        TksSimpleListItem* entry = list.GetItem(i);
        QString text;
        OleCheck(intf->RequestPropOIComplexValue(SelectedNodeID(), entry->Key, &text));
        entry->Text = text;
    }
}

bool TfrmKSIDE::OIEditCustomValue(QString& value)
{
    TksPluginItem* item = CurrentItem();
    TksOIRow* row = vgOI->FocusedRow();
    if (!item || !row) return false;
    VARIANT_BOOL changed = VARIANT_FALSE;
    // value goes in and comes back edited; the result says whether it changed.
    OleCheck(item->GetItemIntf()->EditCustomValue(SelectedNodeID(), row->Tag, &value, &changed));
    return changed != VARIANT_FALSE;
}

QString TfrmKSIDE::OIRequestStyleList()
{
    TksPluginItem* item = CurrentItem();
    if (!item) return {};
    QString list;
    // The item fills the list; no item gives an empty one.
    OleCheck(item->GetItemIntf()->RequestStyleList(&list));
    return list;
}

// ---------------------------------------------------------------------------
// Image preview

void TfrmKSIDE::ShowImageValue(const OleVariant& value)
{
    // A null or empty variant clears the preview.
    if (value.isNull() || value.isEmpty()) {
        ClearImagePreview();
        return;
    }
    ShowImageBytes(value.toBytes());
}

void TfrmKSIDE::ShowImageBytes(const QByteArray& bytes)
{
    QPixmap pixmap;
    // Bytes that do not decode as an image clear the preview rather than keep the old picture.
    if (bytes.isEmpty() || !pixmap.loadFromData(bytes)) {
        ClearImagePreview();
        return;
    }
    ShowPreviewPixmap(pixmap);
}

void TfrmKSIDE::ShowPreviewPixmap(const QPixmap& pixmap)
{
    FImageScene->clear();
    FImageScene->addPixmap(pixmap);
    // The scene fits the new image, and the zoom returns to 100 with the transform reset.
    FImageScene->setSceneRect(pixmap.rect());
    FImageShown = true;
    FZoom = 100;
    ImageEnView->resetTransform();
    UpdateZoomActions();
}

void TfrmKSIDE::ClearImagePreview()
{
    FImageScene->clear();
    FImageShown = false;
    UpdateZoomActions();
}

void TfrmKSIDE::ZoomIn()
{
    // Steps of 20 up to 300: 100 goes to 120, and 300 stays 300; the view is scaled to FZoom
    // percent.
    FZoom = std::min(300, FZoom + 20);
    ImageEnView->setTransform(QTransform::fromScale(FZoom / 100.0, FZoom / 100.0));
    UpdateZoomActions();
}

void TfrmKSIDE::ZoomOut()
{
    // Steps of 20 down to 40: 60 goes to 40, and 40 stays 40.
    FZoom = std::max(40, FZoom - 20);
    ImageEnView->setTransform(QTransform::fromScale(FZoom / 100.0, FZoom / 100.0));
    UpdateZoomActions();
}

void TfrmKSIDE::UpdateZoomActions()
{
    // Zoom buttons work only with an image shown and stop at the limits 40 and 300.
    Action("actZoomIn")->setEnabled(FImageShown && FZoom < 300);
    Action("actZoomOut")->setEnabled(FImageShown && FZoom > 40);
}
