#pragma once
// The about box: the program picture, its internal version on a double click,
// and the list of the installed modules with their versions.
#include "ksbaseform.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

// "name: a.b.c.d" for every library (*.so) in Folder that carries version
// information, sorted by name; files without it are left out.
QStringList ModuleVersionLines(const QString& Folder);
// "Kestrova Studio internal version №: a.b.c.d" of the program file; the
// version part is empty when the file has no version information.
QString InternalVersionText(const QString& ProgramFile);

class TfrmAboutBox : public QDialog, public TksBaseForm
{
    Q_OBJECT
public:
    static constexpr int ClientWidth = 440;
    static constexpr int ShownHeight = 355;
    static constexpr int ModulesHeight = 470;
    static constexpr int ModuleListHeight = 113;

    explicit TfrmAboutBox(QWidget* Parent = nullptr);

    QPushButton* ModulesButton() const { return FModules; }
    QListWidget* ModuleList() const { return FList; }
    // The "Modules >" button: shows the module list under the buttons.
    void ShowModules();
    // A double click on the picture: the program's internal version.
    void ShowInternalVersion();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override; // F1: the about box's help

private:
    QLabel* FPicture = nullptr;
    QPushButton* FModules = nullptr;
    QListWidget* FList = nullptr;
};
