#pragma once
// The main window's own settings, texts, look and help, as operations the
// window calls with its parts.
//
//   LoadSettings:  Settings.Load(); inspector->SetNameColumnWidth(Settings.OIRowHeaderWidth);
//                  language := Languages.IndexOfCode(Settings.Language); ApplyVisualStyle();
//   SaveSettings:  Settings.OIRowHeaderWidth = inspector->NameColumnWidth(); Settings.Save();
//                  SaveWindowPlacement(this, IDESection); when either fails,
//                  ReportUnsavedSettings (once in the window's life).
//   ApplyOptions:  SaveSettings first (the recent list and the column width are only
//                  written there), then LoadSettings, Localize and RefreshOptions.
#include "ksglhelper.h"
#include "kslangs.h"
#include "kswindowplacement.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <utility>

class QAction;
class QIcon;
class QDockWidget;
class QLabel;
class QMenu;
class QWidget;
class TksObjectInspector;

// The smallest size of the main window.
inline constexpr QSize MainWindowMinimumSize{400, 400};

// Help contexts of the main window and the about box.
inline constexpr int HelpContextDesigner = 15;
inline constexpr int HelpContextPanels = 195;
inline constexpr int HelpContextAbout = 87;

// The window's help context: 15 after the designer panel was activated, 195
// after any other panel.
inline int MainWindowHelpContext(bool DesignerPanelActive)
{
    return DesignerPanelActive ? HelpContextDesigner : HelpContextPanels;
}
// The application's help hook: shows the page of a context request. Answers
// true always (no other help is to run), also when there is no page.
bool AppHelp(int Context);

// Says once, in one warning, which damaged settings files the registry set aside
// (they read as empty and new ones are started); nothing when there were none.
void ReportSetAsideSettings(QWidget* Parent);

// That the settings could not be written, naming their file; and saying it.
QString UnsavedSettingsText();
void ReportUnsavedSettings(QWidget* Parent);

// The values kept under "Software\Kestrova\Studio".
class TksIDESettings
{
public:
    int OIRowHeaderWidth = 130;  // "IDE" OIRowHeaderWidth
    QStringList RecentFileList;  // "Settings" RecentFileList, most recent first
    QString Language;            // "Settings" Language (written by the options dialog)

    // Reads the values (creating the key when missing); a missing or malformed
    // value keeps its default. Recent entries are trimmed, empty ones dropped.
    void Load();
    // Writes RecentFileList (joined with ";") and OIRowHeaderWidth.
    bool Save() const;
};

// The main window's section (subkey) of the studio's key: its placement
// (kswindowplacement.h) and the inspector's column width.
inline const QString IDESection = QStringLiteral("IDE");

// The controls whose captions follow the language; any may be null.
struct TksIDETextTargets {
    QMenu* FileMenu = nullptr;         // 100
    QMenu* EditMenu = nullptr;         // 101
    QMenu* ToolsMenu = nullptr;        // 102
    QMenu* HelpMenu = nullptr;         // 104
    QMenu* NewMenu = nullptr;          // 105
    QMenu* OpenMenu = nullptr;         // 106
    QAction* actSave = nullptr;        // 107
    QAction* actSaveAs = nullptr;      // 108
    QAction* actExit = nullptr;        // 109
    QAction* actCopy = nullptr;        // 111
    QAction* actPaste = nullptr;       // 112
    QAction* actHelpTopics = nullptr;  // 114
    QAction* actAbout = nullptr;       // 115
    QAction* actOptions = nullptr;     // 116
    QMenu* RecentFilesMenu = nullptr;  // 117
    QDockWidget* ObjectTreePanel = nullptr;      // 118
    QDockWidget* InspectorPanel = nullptr;       // 119
    QDockWidget* PluginsPanel = nullptr;         // 120
    QDockWidget* ImagePreviewPanel = nullptr;    // 121
    QDockWidget* DesignerPanel = nullptr;        // 122 with a current item, else 127
    QAction* actCloseProject = nullptr;          // 123
    QDockWidget* DescriptionPanel = nullptr;     // 124
    QList<QLabel*> NumLockIndicators;            // 125
    QList<QLabel*> InsertIndicators;             // 126
    QAction* actNewFromTemplate = nullptr;       // 128
};

// Gives every target its text in Language (null: the built-in texts).
void Localize(const TksIDETextTargets& Targets, const TksLangItem* Language, bool HasCurrentItem);
// The designer panel's caption: 122 "Designer" with a current item, else 127 "Get Started".
QString DesignerPanelCaption(const TksLangItem* Language, bool HasCurrentItem);

// Each View entry gets the check state of its panel's visibility.
void SyncPanelButtons(const QList<std::pair<QAction*, QDockWidget*>>& Entries);

// The studio's own pictures (ide/res/studio, drawn by tools/pictures): a command's
// picture by its action name ("actSave"), "PropertyPath" for the status bar;
// a null icon for a name without one.
QIcon StudioPicture(const QString& Name);
// The program picture in all its sizes (KsProgramPictureSizes).
QIcon ProgramIcon();

// The inspector's part of the window's visual style: the flat look of the
// Office 11 kind, else the classic one.
void ApplyInspectorStyle(TksObjectInspector* Inspector, TksLookAndFeelKind Kind);
