#pragma once
// Window placement: where a window was and how big, kept in a section (subkey)
// of a registry key below HKEY_CURRENT_USER, so that the window comes back the
// same the next time it is made. Any window of the studio or of a plug-in uses it
// the same way; each names its own section ("IDE" for the main window,
// "TemplatesForm", "ProjectImagesForm", "StyleEditor", "TableDataForm", ...).
//
// A dialog that keeps its placement and the height of one part:
//
//     TfrmSomething::TfrmSomething(QWidget* Parent)
//         : QDialog(Parent), TksBaseForm(this), FPlacement(this, QStringLiteral("SomethingForm"))
//     {
//         ... build the window, give it its default size ...
//         FPlacement.AddSize(QStringLiteral("dpPreview.Height"),
//                            [this] { return FSplitter->sizes().value(1); },
//                            [this](int Height) { ... });
//         FPlacement.Restore();              // false: nothing kept yet, defaults stay
//     }
//     void TfrmSomething::done(int Result)
//     {
//         FPlacement.Save();
//         QDialog::done(Result);
//     }
//
// A window without named sizes may use the two functions at the end instead.
//
// What is kept, as text values of the section:
//  - "Geometry": the window's position, size and maximised or full-screen state
//    (QWidget::saveGeometry, base64). Restoring keeps the window on a screen that
//    exists now.
//  - "State": for a QMainWindow, the layout of its tool bars and panels
//    (QMainWindow::saveState, base64; the bars and panels need object names).
//  - One decimal integer per named size.
// A window kept by position only (PositionOnly) writes "Left" and "Top" instead
// of "Geometry", and keeps its own size.
//
// Restoring never fails loudly: a missing, damaged or foreign value leaves that
// part of the window as it was. Saving answers false when the registry refused a
// write (the settings folder is read-only, say); the window is not affected.
#include "ksbaseform.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class TksWindowPlacement
{
public:
    enum TksPlacementKind {
        PositionAndSize,  // "Geometry" (and "State" for a main window)
        PositionOnly,     // "Left" and "Top"
    };

    // Key is below HKEY_CURRENT_USER; the studio's own key when not given.
    TksWindowPlacement(QWidget* Window, const QString& Section,
                       const QString& Key = QString::fromLatin1(KsStudioRegistryKey),
                       TksPlacementKind Kind = PositionAndSize);

    // A named size kept beside the placement: Read gives it when saving, Apply
    // gets it back when restoring (only a stored, non-negative number).
    void AddSize(const QString& Name, std::function<int()> Read, std::function<void(int)> Apply);

    // Writes the placement and every named size in one change of the registry.
    bool Save() const;
    // Gives the window its kept placement and named sizes. False when no
    // placement was kept or what was kept does not apply.
    bool Restore();

    // The registry key of the section, for messages and tests.
    QString SectionKey() const;

private:
    struct TksNamedSize {
        QString Name;
        std::function<int()> Read;
        std::function<void(int)> Apply;
    };

    QPointer<QWidget> FWindow;
    QString FSection;
    QString FKey;
    TksPlacementKind FKind;
    QList<TksNamedSize> FSizes;
};

// The placement of a window without named sizes, in Section of the studio's key.
bool SaveWindowPlacement(QWidget* Window, const QString& Section);
bool RestoreWindowPlacement(QWidget* Window, const QString& Section);
