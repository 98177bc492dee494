#pragma once
// The base of every window the user sees as part of the studio: the main window,
// the designers, the option pages and the dialogs. A window class derives from
// its Qt class first and from TksBaseForm second, and hands itself over:
//
//     class TfrmSomething : public QDialog, public TksBaseForm
//     {
//     public:
//         explicit TfrmSomething(QWidget* Parent) : QDialog(Parent), TksBaseForm(this) {}
//         int ApplyVisualStyle() override
//         {
//             const int style = TksBaseForm::ApplyVisualStyle(); // reads and applies
//             ... // the window's own parts (page tabs, ...)
//             return style;
//         }
//     };
//
// The window then gets the configured visual style whenever it is shown and
// whenever the style-change notification arrives (KsBroadcastStyleChange), and
// cannot be made smaller than 100 x 50 pixels.
#include "ksglhelper.h"

#include <QEvent>
#include <QPointer>
#include <QSize>

class QWidget;

// The registry key of the studio's settings below HKEY_CURRENT_USER; the visual
// style is its value "VisualStyle" of section (subkey) "Settings".
inline constexpr const char* KsStudioRegistryKey = "Software\\Kestrova\\Studio";

class TksBaseForm
{
public:
    static constexpr QSize MinimumFormSize{100, 50};

    explicit TksBaseForm(QWidget* Window);
    virtual ~TksBaseForm();
    TksBaseForm(const TksBaseForm&) = delete;
    TksBaseForm& operator=(const TksBaseForm&) = delete;

    // Reads the visual style from the settings and applies it to the window's
    // bars and panels through GlobalHelper; answers the style number. Windows
    // override it to restyle parts of their own after the inherited call.
    virtual int ApplyVisualStyle();

    QWidget* FormWindow() const { return FWindow; }
    // The look the last ApplyVisualStyle gave the window.
    TksLookAndFeelKind LookAndFeelKind() const { return FKind; }
    bool NativeLook() const { return FNative; }

    // The "VisualStyle" value of section "Settings": 1 when missing or not a number.
    static int ReadVisualStyle();

private:
    friend class TksBaseFormFilter;
    QPointer<QWidget> FWindow;
    QPointer<QObject> FFilter;
    TksLookAndFeelKind FKind = lfUltraFlat;
    bool FNative = true;
};

// The notification "KS_GLOBAL_CHANGE_CTRLSTYLE": the same event type in every
// library of the process, since each derives it from that name.
QEvent::Type KsStyleChangeEventType();

// Tells every base window of the process, whichever library made it, to read the
// visual style again and apply it. A window that fails keeps its previous look.
void KsBroadcastStyleChange();
