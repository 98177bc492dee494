#pragma once
// The "New project" dialog of File > New > From template ...: one tab per plug-in
// item that has templates, each a list of its templates with their icons, and a
// live preview of the selected template below.
//
//     TfrmTemplates dialog(this);
//     dialog.Plugins = plugins;                 // the main window's registry
//     if (dialog.exec() == QDialog::Accepted)
//         NewFromTemplateFile(dialog.SelectedItemID, dialog.SelectedFileName);
//
// The preview runs a second, hidden instance of the item in batch mode, which
// writes its files into Preview/<code>.batch/ and leaves the main window's own
// item and preview alone. The dialog keeps its placement and the preview's
// height in the registry section "TemplatesForm".
#include "ksbaseform.h"
#include "ksbaseplugin_tlb.h"
#include "kscomptr.h"
#include "kswindowplacement.h"

#include <QDialog>
#include <QMetaType>
#include <QString>

class QListWidget;
class QPushButton;
class QSplitter;
class QTabWidget;
class TksImageList;
class TksPluginItem;
class TksPlugins;
class TksWebBrowser;

// The data of one entry of a template list.
struct TksLIPIData {
    int Kind = 0;
    int ItemID = -1;
    QString FileName;
};
Q_DECLARE_METATYPE(TksLIPIData)

// The entry being previewed.
struct TksSelectionRecord {
    int ItemID = -1;
    QString FileName;
};

class TfrmTemplates : public QDialog, public TksBaseForm {
    Q_OBJECT
public:
    static constexpr QSize DefaultSize{493, 392};

    explicit TfrmTemplates(QWidget* Parent = nullptr);
    ~TfrmTemplates() override;

    TksPlugins* Plugins = nullptr; // given before the dialog is shown
    int SelectedItemID = -1;       // the accepted template
    QString SelectedFileName;

    QTabWidget* TemplatesPanel() const { return FTemplates; }
    TksWebBrowser* PreviewPanel() const { return FPreview; }
    QSplitter* Splitter() const { return FSplitter; }
    QPushButton* OKButton() const { return FOK; }
    TksImageList* Icons() const { return FIcons; }
    // The list of the active tab; null when there is no tab.
    QListWidget* ActiveListView() const;
    // The template last shown in the preview (none after ShowNoSelection).
    const TksSelectionRecord& PreviewedTemplate() const { return FPreviewed; }

    // Lists the templates of every item, one tab each (run when first shown).
    void FillTemplates();
    // OK is enabled exactly when ListView has exactly one selected entry.
    bool UpdateOKButton(QListWidget* ListView);
    // Takes the single selected entry of ListView and closes with OK.
    void AcceptSelection(QListWidget* ListView);
    // Shows the preview of the single selected entry of ListView, or the
    // no-selection page.
    virtual void PreviewTemplate(QListWidget* ListView);
    virtual void ShowNoSelection();

protected:
    // The plug-in object of the item's class for one preview.
    virtual ComPtr<Iks_BasePlugin> CreatePreviewPlugin(TksPluginItem* Item);
    void showEvent(QShowEvent* Event) override;
    void done(int Result) override;

private:
    void TabChanged();
    void SelectionChanged(QListWidget* ListView);
    void OKClicked();

    QTabWidget* FTemplates = nullptr;
    TksWebBrowser* FPreview = nullptr;
    QSplitter* FSplitter = nullptr;
    QPushButton* FOK = nullptr;
    TksImageList* FIcons = nullptr;
    TksWindowPlacement FPlacement;
    TksSelectionRecord FPreviewed;
    int FPreviewHeight = -1; // kept from the last dialog; -1 none
    bool FClosing = false;
    bool FFilled = false;
};
