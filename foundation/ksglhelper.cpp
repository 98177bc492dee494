/*
 * Gives the bars, status bars and dock panels of a window the Qt style and palette of a visual
 * style number, and builds toolbars, toolbar buttons and actions. ApplyStyle maps the number
 * through LookAndFeelOf, walks the widgets the window owns without entering nested windows, and
 * hands each bar to ApplyLook, which restyles the bar and its parts. The looks that are not native
 * share one Fusion style, created on first use and parented to the application. Grouped buttons
 * and actions find their group by an object name built from the group index, so calls with the
 * same index join one group.
 */
#include "ksglhelper.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPalette>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QToolBar>
#include <QToolButton>

namespace {

// Property names set on restyled widgets: the look kind as an int, and the native flag.
constexpr const char* KindProperty = "ksLookAndFeel";
constexpr const char* NativeProperty = "ksNativeLook";

// A window of its own inside another: a base window (it applies its own style)
// or a separate top-level window. Its parts are not the outer window's.
bool IsOwnWindow(const QWidget* W)
{
    return W->isWindow() || W->property(KsBaseFormProperty).toBool();
}

// The widgets below Parent that belong to Parent's window, in creation order.
void CollectOwned(QWidget* Parent, QList<QWidget*>& Out)
{
    // Depth-first: a widget is listed before its own children, and a skipped window is not
    // entered, so nothing inside it is listed.
    for (QObject* child : Parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || IsOwnWindow(w))
            continue;
        Out << w;
        CollectOwned(w, Out);
    }
}

// Gives W and the widgets that make it up (a bar's buttons) the style.
void SetStyleDeep(QWidget* W, QStyle* Style)
{
    // W itself comes first in the list, so a bar and every button inside it get the same style.
    QList<QWidget*> parts{W};
    CollectOwned(W, parts);
    for (QWidget* part : parts)
        part->setStyle(Style);
}

QButtonGroup* ButtonGroupOf(QToolBar* Bar, int GroupIndex, bool AllowAllUp)
{
    // Finds the group among Bar's direct children by name, creating it for the first button of
    // that index; index 3 looks for "ksButtonGroup3".
    const QString name = QStringLiteral("ksButtonGroup%1").arg(GroupIndex);
    auto* group = Bar->findChild<QButtonGroup*>(name, Qt::FindDirectChildrenOnly);
    if (!group) {
        group = new QButtonGroup(Bar);
        group->setObjectName(name);
    }
    // Set on every call, so the last button added decides whether the whole group may be all up.
    group->setExclusive(!AllowAllUp);
    return group;
}

} // namespace

void TksGlobalHelper::LookAndFeelOf(int Style, TksLookAndFeelKind& Kind, bool& Native)
{
    // Only 0 and 2 are not native; 1 and any other number, negative ones included, fall to the
    // native ultra-flat look.
    switch (Style) {
    case 0:
        Kind = lfUltraFlat;
        Native = false;
        break;
    case 2:
        Kind = lfOffice11;
        Native = false;
        break;
    default:
        Kind = lfUltraFlat;
        Native = true;
        break;
    }
}

QPalette TksGlobalHelper::Office11Palette()
{
    // Starts from the application's palette, so roles not set here keep the application's colours.
    QPalette pal = QApplication::palette();
    pal.setColor(QPalette::Window, QColor(0xC3, 0xDA, 0xF9));
    pal.setColor(QPalette::Button, QColor(0xDD, 0xEC, 0xFE));
    pal.setColor(QPalette::Light, QColor(0xF6, 0xF9, 0xFF));
    pal.setColor(QPalette::Midlight, QColor(0xDD, 0xEC, 0xFE));
    pal.setColor(QPalette::Mid, QColor(0x81, 0xA9, 0xE2));
    pal.setColor(QPalette::Dark, QColor(0x3B, 0x61, 0x9C));
    pal.setColor(QPalette::Shadow, QColor(0x00, 0x2D, 0x96));
    pal.setColor(QPalette::Highlight, QColor(0xFF, 0xD3, 0x8C));
    pal.setColor(QPalette::HighlightedText, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::ButtonText, Qt::black);
    return pal;
}

QStyle* TksGlobalHelper::FlatStyle()
{
    // FFlatStyle is a QPointer, so a style that was deleted reads as null and is created again
    // here.
    if (!FFlatStyle) {
        QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"));
        // Parenting to the application ties the style's lifetime to the application instead of to
        // any widget.
        if (style)
            style->setParent(QCoreApplication::instance());
        FFlatStyle = style;
    }
    return FFlatStyle;
}

void TksGlobalHelper::ApplyStyle(QWidget* Form, int Style, TksLookAndFeelKind& Kind, bool& Native)
{
    // Kind and Native are set for the caller even when Form is null.
    LookAndFeelOf(Style, Kind, Native);
    if (!Form)
        return;
    // Native drawing is the application's own style and palette; the two other
    // looks draw flat, Office 11 in its blue palette.
    QList<QWidget*> owned;
    // The list holds Form's widgets but not Form itself.
    CollectOwned(Form, owned);
    for (QWidget* w : owned) {
        // A control that follows the style itself gets only the number; its own children are still
        // in the list and are handled one by one.
        if (auto* control = dynamic_cast<TksVisualStyleControl*>(w)) {
            control->SetVisualStyle(Style);
            continue;
        }
        if (qobject_cast<QMenuBar*>(w) || qobject_cast<QToolBar*>(w) || qobject_cast<QStatusBar*>(w)) {
            // Bars get the style on all their parts, and the palette as well.
            ApplyLook(w, Kind, Native);
        } else if (qobject_cast<QDockWidget*>(w)) {
            w->setStyle(Native ? nullptr : FlatStyle()); // the panel's frame and title; its content is its own
            // Dock panels get the style and the two properties, but no Office 11 palette.
            w->setProperty(KindProperty, int(Kind));
            w->setProperty(NativeProperty, Native);
        }
    }
}

void TksGlobalHelper::ApplyLook(QWidget* Control, TksLookAndFeelKind Kind, bool Native)
{
    if (!Control)
        return;
    // Native passes null, so the control and its parts take the application's style again.
    SetStyleDeep(Control, Native ? nullptr : FlatStyle());
    // Any look other than Office 11 sets a default-constructed QPalette in place of the Office 11
    // one.
    Control->setPalette(Kind == lfOffice11 ? Office11Palette() : QPalette());
    Control->setProperty(KindProperty, int(Kind));
    Control->setProperty(NativeProperty, Native);
}

QToolBar* TksGlobalHelper::CreateDockedBar(QWidget* DockControl, const QString& Name)
{
    if (!DockControl)
        return nullptr;
    auto* bar = new QToolBar(DockControl);
    bar->setObjectName(Name);
    bar->setWindowTitle(Name);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    // With its view action disabled, the bar cannot be hidden through that action.
    bar->toggleViewAction()->setEnabled(false);
    if (auto* window = qobject_cast<QMainWindow*>(DockControl)) {
        bar->setAllowedAreas(Qt::TopToolBarArea);
        window->addToolBar(Qt::TopToolBarArea, bar);
        // The break after the bar makes the next bar added to the top area start a row of its own.
        window->addToolBarBreak(Qt::TopToolBarArea);
    } else {
        // A widget without a layout gets a vertical one; a widget with a layout that is not a box
        // layout keeps the bar only as a child, not placed in the layout.
        auto* layout = qobject_cast<QBoxLayout*>(DockControl->layout());
        if (!layout && !DockControl->layout())
            layout = new QVBoxLayout(DockControl);
        if (layout)
            layout->insertWidget(0, bar);
    }
    bar->setVisible(true);
    return bar;
}

QToolButton* TksGlobalHelper::CreateBarButton(QToolBar* Bar, const QString& Name, bool AllowAllUp,
                                              bool Down, int GroupIndex,
                                              Qt::ToolButtonStyle ButtonStyle, bool Visible,
                                              const QString& Category)
{
    if (!Bar)
        return nullptr;
    auto* button = new QToolButton(Bar);
    button->setObjectName(Name);
    button->setProperty("ksCategory", Category);
    button->setToolButtonStyle(ButtonStyle);
    button->setAutoRaise(true);
    // Checkable when grouped or created down; a plain button created up stays a push button.
    button->setCheckable(GroupIndex > 0 || Down);
    if (GroupIndex > 0)
        ButtonGroupOf(Bar, GroupIndex, AllowAllUp)->addButton(button);
    // Checked after joining the group, so in an exclusive group a down button unchecks the one
    // that was down before.
    button->setChecked(Down);
    // addWidget wraps the button in an action, and a toolbar widget is shown or hidden through
    // that action.
    Bar->addWidget(button)->setVisible(Visible);
    return button;
}

QAction* TksGlobalHelper::CreateAction(QObject* Owner, QWidget* ActionList, int GroupIndex,
                                       bool Checked, bool Enabled, bool Visible,
                                       const QKeySequence& ShortCut, const QString& Name)
{
    auto* action = new QAction(Owner);
    action->setObjectName(Name);
    action->setShortcut(ShortCut);
    action->setVisible(Visible);
    action->setEnabled(Enabled);
    // Same rule as for buttons: an action that is grouped or checked is made checkable.
    action->setCheckable(Checked || GroupIndex > 0);
    action->setChecked(Checked);
    // Without ActionList the action joins no group, even with a GroupIndex.
    if (ActionList) {
        if (GroupIndex > 0) {
            // One group per index and list, kept as a direct child of ActionList; a QActionGroup
            // is exclusive by default.
            const QString name = QStringLiteral("ksActionGroup%1").arg(GroupIndex);
            auto* group = ActionList->findChild<QActionGroup*>(name, Qt::FindDirectChildrenOnly);
            if (!group) {
                group = new QActionGroup(ActionList);
                group->setObjectName(name);
            }
            group->addAction(action);
        }
        ActionList->addAction(action);
    }
    return action;
}

TksGlobalHelper& GlobalHelper()
{
    // Created on the first call and kept until the program ends.
    static TksGlobalHelper helper;
    return helper;
}
