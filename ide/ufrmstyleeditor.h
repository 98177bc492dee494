#pragma once
// The style editor: one named CSS style edited property by property in its own
// object inspector, shown at once on a sample page and as CSS text, filled from
// pasted CSS, and kept in the style repository across projects. A second copy of
// the window, in viewer mode, lists the repository's styles for renaming,
// deleting and loading.
//
//     TfrmStyleEditor Editor(Parent);
//     Editor.RepositoryGroup = ItemCode;         // the group "Save style to repository" files under
//     Editor.StyleName = Name;
//     Editor.StyleText = Text;                   // "background-color=#FF0000|font-family=Arial"
//     if (Editor.exec() == QDialog::Accepted) { Name = Editor.StyleName; Text = Editor.StyleText; }
//
// The window prepares itself once it is first shown (Prepare): it reads the
// repository and loads the style (or, as a viewer, lists the repository). Questions and
// errors go through the prompt service. The sample page is one temporary file,
// removed with the window.
#include "ksbaseform.h"
#include "ksstylerepository.h"
#include "ksstyleprops.h"
#include "kswindowplacement.h"

#include <QDialog>

#include <memory>

class QAction;
class QLineEdit;
class QSplitter;
class QToolBar;
class QsciScintilla;
class TksImageList;
class TksObjectInspector;
class TksStyleListControl;
class TksWebBrowser;

class TfrmStyleEditor : public QDialog, public TksBaseForm
{
    Q_OBJECT
public:
    explicit TfrmStyleEditor(QWidget* Parent = nullptr, bool ViewerMode = false);
    ~TfrmStyleEditor() override;

    QString StyleName;       // in: the style to edit; out on OK: its name (the viewer: the focused style's)
    QString StyleText;       // in: its style text; out on OK: the edited text
    QString RepositoryGroup; // the group "Save style to repository" files under
    bool RepositoryChanged = false; // the viewer renamed or deleted styles: OK writes the repository

    bool ViewerMode() const { return FViewerMode; }
    // Reads the repository and loads the style or lists the styles; runs once,
    // just after the window is first shown, or earlier when called.
    void Prepare();

    // The commands.
    void SaveStyleToRepository();
    void LoadStyleFromRepository();
    void ParseFromText();
    void OkClick();

    // Loads a style text into the model and the inspector and shows it.
    void LoadStyle(const QString& Name, const QString& Text);
    void UpdatePreview(const QString& Name);
    void ShowNoSelection();

    // The page the sample is written to (empty until the first sample).
    QString PreviewFile() const { return FPreviewFile; }
    TksIE6Style& StyleModel() const { return *FStyleModel; }
    TksStyleRepository& Repository() { return FRepository; }
    TksObjectInspector* Inspector() const { return FInspector; }
    TksStyleListControl* StyleList() const { return FStyleList; }
    TksWebBrowser* Browser() const { return FBrowser; }
    QsciScintilla* CodeView() const { return FCodeView; }
    QLineEdit* NameEdit() const { return FNameEdit; }
    QLineEdit* FilterEdit() const { return FFilterEdit; }
    QAction* ShowValuesAction() const { return FShowValues; }
    TksImageList* GroupImages() const { return FGroupImages; }

    // The group icon of an inspector row: 1 Box ... 8 Text; -1 for no group.
    static int GroupImageIndex(const QString& Group);

protected:
    void showEvent(QShowEvent* Event) override;
    void done(int Result) override;

private:
    void BuildWindow();
    void LoadInspector();
    void ApplyFilter();
    void StylesAction();
    void StyleListNodeChanged();

    bool FViewerMode;
    bool FPrepared = false;
    bool FPlaced = false;
    std::unique_ptr<TksIE6Style> FStyleModel;
    TksStyleRepository FRepository;
    QString FPreviewFile;

    QToolBar* FToolBar = nullptr;
    QAction* FShowValues = nullptr;
    QWidget* FNamePanel = nullptr;
    QLineEdit* FNameEdit = nullptr;
    QWidget* FPropsPanel = nullptr;
    QLineEdit* FFilterEdit = nullptr;
    TksObjectInspector* FInspector = nullptr;
    QWidget* FListPanel = nullptr;
    TksStyleListControl* FStyleList = nullptr;
    TksWebBrowser* FBrowser = nullptr;
    QsciScintilla* FCodeView = nullptr;
    QWidget* FLegend = nullptr;
    QSplitter* FMainSplitter = nullptr;
    QSplitter* FRightSplitter = nullptr;
    TksImageList* FGroupImages = nullptr;
    TksWindowPlacement FPlacement;
};
