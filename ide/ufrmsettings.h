#pragma once
// The Options dialog: the studio's settings (TksStudioSettings) on the pages
// "General" and "Code viewer", plus one page per plug-in options sheet.
//
//     TfrmSettings Dialog(this);
//     Dialog.SetLanguages(&Langs);          // the main window's catalogues
//     Dialog.SetPlugins(Plugins);           // the plug-in registry
//     Dialog.BuildPluginSheets();           // one page per sheet with a window
//     Dialog.OnApply = [this] { ApplyOptions(); };
//     if (Dialog.exec() == QDialog::Accepted || Dialog.Changed()) ApplyOptions();
//
// "OK" saves and closes, "Apply" saves and runs OnApply, "Cancel" (Esc) writes
// nothing. A save writes every value in one registry change: when anything fails
// (a refused value, a failing sheet) the old values stay and the error is shown;
// the dialog stays open. The proxy password goes to the secret store, never into
// the registry; when the store does not answer it is kept for this run and a
// warning says so.
//
// Closing hands every sheet its Close after taking the sheet's window out of its
// page, so that the plug-in frees its own window.
#include "ksbaseform.h"
#include "ksideclasses.h"
#include "kssettings.h"

#include <QDialog>
#include <QValidator>
#include <functional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TksLangList;

// The proxy port as typed: digits only, 1 to 65535; empty is acceptable too.
class TksPortValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& Input, int& Pos) const override;
};

// Fills Box with the 140 colour names and "Window" (clWindow); each entry's data is
// its TColor.
void FillColorList(QComboBox* Box);
// Selects the entry of Color; a colour the list lacks is added as an extra entry
// first, so that saving keeps it.
void SelectColor(QComboBox* Box, TColor Color);
// The TColor of the selected entry.
TColor SelectedColor(const QComboBox* Box);

class TfrmSettings : public QDialog, public TksBaseForm {
    Q_OBJECT
public:
    explicit TfrmSettings(QWidget* Parent = nullptr);
    ~TfrmSettings() override;

    // Both belong to the main window and must outlive the dialog.
    void SetLanguages(const TksLangList* Languages) { FLanguages = Languages; }
    void SetPlugins(TksPlugins* Plugins) { FPlugins = Plugins; }
    // Runs after every "Apply" (the main window re-reads its settings).
    std::function<void()> OnApply;

    // Asks every item of every plug-in for its options sheet: one entry per sheet
    // code (case ignored), a page for each sheet that made a window. Call once.
    virtual void BuildPluginSheets();
    // Controls from the registry (and the secret store), then every sheet's Load.
    virtual void LoadSettings();
    // Every value in one registry change, then every sheet's Save; throws with the
    // old values kept on failure. The password is stored afterwards.
    virtual void SaveSettings();
    void UpdateProxyControls();
    void MarkChanged();

    bool Changed() const { return FChanged; }
    bool Loading() const { return FLoading; }
    const TksPluginOptionsSheetList& Sheets() const { return FSheets; }
    QTabWidget* PageControl() const { return pcSettings; }
    QPushButton* ApplyButton() const { return btnApply; }
    QPushButton* OKButton() const { return btnOK; }

    // The "OK", "Apply" and "Cancel" buttons; errors are shown, never thrown.
    void btnOKClick();
    void btnApplyClick();

protected:
    void showEvent(QShowEvent* Event) override;
    void done(int Result) override;

private:
    void CreatePages();
    QWidget* CreateGeneralPage();
    QWidget* CreateCodeViewerPage();
    void FormShow();
    void ControlChanged();
    void SheetChanged();
    TksStudioSettings SettingsFromControls() const;
    void CloseSheets();
    // Runs Body; an error is shown to the person and answered false.
    bool Guarded(const std::function<void()>& Body);

    const TksLangList* FLanguages = nullptr;
    TksPlugins* FPlugins = nullptr;
    TksPluginOptionsSheetList FSheets;
    bool FLoading = false;
    bool FChanged = false;
    bool FTracking = false;  // option controls report changes (after the first show)
    bool FShownOnce = false;
    bool FSheetsClosed = false;
    QString FStoredPassword; // what the secret store held when the dialog loaded

    QTabWidget* pcSettings = nullptr;
    QComboBox* cmbLanguage = nullptr;
    QComboBox* cmbVisualStyle = nullptr;
    QCheckBox* cbPropNameWithComma = nullptr;
    QSpinBox* seNextExpressionIndent = nullptr;
    QRadioButton* rbDirectConnect = nullptr;
    QRadioButton* rbUseProxy = nullptr;
    QLineEdit* teProxyAddress = nullptr;
    QLineEdit* teProxyPort = nullptr;
    QCheckBox* cbNeedUserInfo = nullptr;
    QLineEdit* teUserName = nullptr;
    QLineEdit* teUserPswd = nullptr;
    QCheckBox* cbShowLineNumbers = nullptr;
    struct TokenControls {
        QComboBox* FColor = nullptr;
        QComboBox* BColor = nullptr;
        QCheckBox* BStyle = nullptr;
        QCheckBox* IStyle = nullptr;
        QCheckBox* UStyle = nullptr;
        QCheckBox* SStyle = nullptr;
    } FTokens[KsTokenGroupCount];
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnApply = nullptr;
};
