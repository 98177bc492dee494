#pragma once
// The process-wide helper that gives a window the look of the configured visual
// style (0 flat, 1 XP, 2 Office 11; anything else is XP), and, for the program,
// builds docked toolbars, toolbar buttons and actions for the panels.
#include <QKeySequence>
#include <QPointer>
#include <QString>

class QAction;
class QPalette;
class QStyle;
class QToolBar;
class QToolButton;
class QWidget;

// The window property that marks a base window (one that applies its style itself),
// read by the helper and by the broadcast in every library.
inline constexpr const char* KsBaseFormProperty = "ksBaseForm";

// The look a visual style stands for.
enum TksLookAndFeelKind {
    lfUltraFlat,
    lfOffice11,
};

// A control of the system's own that follows the visual style itself (the panels
// of the program): the helper hands it the style number.
class TksVisualStyleControl
{
public:
    virtual ~TksVisualStyleControl() = default;
    virtual void SetVisualStyle(int Style) = 0;
};

class TksGlobalHelper
{
public:
    // The look-and-feel kind and the native flag of a visual style:
    // 0 -> ultra-flat, not native; 2 -> Office 11, not native; others -> ultra-flat, native.
    static void LookAndFeelOf(int Style, TksLookAndFeelKind& Kind, bool& Native);

    // Derives Kind and Native from Style and gives every bar, status bar and dock
    // panel of Form the matching Qt style and palette; a TksVisualStyleControl
    // of Form gets SetVisualStyle(Style). Windows nested in Form that are windows
    // of their own (another base window, a dialog) keep their look.
    void ApplyStyle(QWidget* Form, int Style, TksLookAndFeelKind& Kind, bool& Native);
    // Gives one control of a window (and the widgets it is made of) the Qt style and
    // palette of a look, as ApplyStyle gives them to the bars: a window's override of
    // ApplyVisualStyle passes its look on to a control of its own (a page control).
    void ApplyLook(QWidget* Control, TksLookAndFeelKind Kind, bool Native);

    // A toolbar named Name on top of DockControl (first in its box layout; a main
    // window gets it in its top area on a row of its own) that the user can
    // neither move, float nor customise. Null when DockControl is null.
    QToolBar* CreateDockedBar(QWidget* DockControl, const QString& Name);

    // A button named Name at the end of Bar, in Category (kept as the property
    // "ksCategory"). A GroupIndex above 0 makes it one of a group of which at most
    // one is down, exactly one unless AllowAllUp. Null when Bar is null.
    QToolButton* CreateBarButton(QToolBar* Bar, const QString& Name, bool AllowAllUp, bool Down,
                                 int GroupIndex, Qt::ToolButtonStyle ButtonStyle, bool Visible,
                                 const QString& Category);

    // An action of Owner named Name, added to ActionList (when given). A
    // GroupIndex above 0 puts it into an exclusive group of ActionList.
    QAction* CreateAction(QObject* Owner, QWidget* ActionList, int GroupIndex, bool Checked,
                          bool Enabled, bool Visible, const QKeySequence& ShortCut,
                          const QString& Name);

    // The palette of the Office 11 look.
    static QPalette Office11Palette();

private:
    QStyle* FlatStyle();

    QPointer<QStyle> FFlatStyle;
};

// The helper of this library, created on first use.
TksGlobalHelper& GlobalHelper();
