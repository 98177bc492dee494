/*
 * Edits the studio settings stored in the registry under the studio key, together with options
 * sheets that plugins supply as embedded windows. On the first show, FormShow fills the language
 * list and loads both the controls and every sheet while change tracking is off. After that, any
 * change enables Apply. OK and Apply save through SaveSettings, which writes the registry inside
 * one update, rolls the settings section back if anything fails, and keeps the proxy password in a
 * secret store. Errors are reported in a message box by Guarded, and the sheets are closed once,
 * in done or else in the destructor.
 */
#include "ufrmsettings.h"

#include "kscolorswatch.h"
#include "kscomerror.h"
#include "ksidesettings.h"
#include "kslangs.h"
#include "ksprompt.h"
#include "ksregistry.h"
#include "ksregistryini.h"
#include "kssecretstore.h"
#include "ksstrutils.h"
#include "kswindowhandle.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>
#include <vector>

namespace {

// The subkey under the studio key that SaveSettings snapshots is built from this section name.
const QString SettingsSection = QString::fromLatin1(KsSettingsSection);
constexpr int MaxTextLength = 99;

QString StudioKey()
{
    return QString::fromLatin1(KsStudioRegistryKey);
}

// The values of one registry key, to put back when a save fails half-way.
class TksValueSnapshot {
public:
    // Copies every value name and value of the key under HKEY_CURRENT_USER at construction time,
    // so the snapshot must be taken before anything is written.
    explicit TksValueSnapshot(const QString& Key) : FKey(Key)
    {
        KsRegistry& Registry = KsRegistry::instance();
        for (const QString& Name : Registry.valueNames(HKEY_CURRENT_USER, FKey))
            FValues.emplace_back(Name, Registry.value(HKEY_CURRENT_USER, FKey, Name));
    }
    void Restore() const
    {
        KsRegistry& Registry = KsRegistry::instance();
        for (const QString& Name : Registry.valueNames(HKEY_CURRENT_USER, FKey))
            Registry.deleteValue(HKEY_CURRENT_USER, FKey, Name);
        for (const auto& [Name, Value] : FValues) Registry.writeValue(HKEY_CURRENT_USER, FKey, Name, Value);
    }

private:
    QString FKey;
    std::vector<std::pair<QString, QString>> FValues;
};

} // namespace

// --- colour lists and the port ---------------------------------------------------------------

QValidator::State TksPortValidator::validate(QString& Input, int&) const
{
    // An empty field is acceptable, so settings can be saved with no port.
    if (Input.isEmpty()) return Acceptable;
    // More than five characters is rejected while typing, since no port number has more than five
    // digits.
    if (Input.size() > 5) return Invalid;
    // Only ASCII digits pass, so signs and spaces are rejected before toInt.
    for (const QChar C : Input)
        if (C < u'0' || C > u'9') return Invalid;
    const int Port = Input.toInt();
    if (Port > 65535) return Invalid;
    // Examples: "70000" is Invalid, "0" is Intermediate (it can be typed but hasAcceptableInput is
    // false, so saving fails), and "8080" is Acceptable.
    return Port >= 1 ? Acceptable : Intermediate;
}

void FillColorList(QComboBox* Box)
{
    Box->clear();
    Box->addItem(ColorSwatchIcon(clWindow), QStringLiteral("Window"), int(clWindow));
    for (int I = 0; I < HtmlColorCount; ++I)
        Box->addItem(ColorSwatchIcon(HtmlColorValues[I]), QString::fromLatin1(HtmlColorNames[I]), int(HtmlColorValues[I]));
}

void SelectColor(QComboBox* Box, TColor Color)
{
    int Index = Box->findData(int(Color));
    if (Index < 0) {
        // A colour of no name: shown by its value, and kept when saved.
        const QString Caption = (quint32(Color) & 0xFF000000u) ? QString::number(Color)
                                                                 : QStringLiteral("#") + ColorToHex(Color);
        // Each unknown colour loaded adds one item at the end; the list is not cleared between
        // calls.
        Box->addItem(ColorSwatchIcon(Color), Caption, int(Color));
        Index = Box->count() - 1;
    }
    Box->setCurrentIndex(Index);
}

TColor SelectedColor(const QComboBox* Box)
{
    // A box with no current item has invalid data, which gives colour 0.
    return TColor(Box->currentData().toInt());
}

// --- TfrmSettings ----------------------------------------------------------------------------------

TfrmSettings::TfrmSettings(QWidget* Parent) : QDialog(Parent), TksBaseForm(this)
{
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("Options"));
    // Only the widgets are built here; the settings are loaded on the first show.
    CreatePages();
}

TfrmSettings::~TfrmSettings()
{
    // done has not closed the sheets if the dialog is destroyed without closing, so they are
    // closed here.
    if (!FSheetsClosed) {
        try {
            CloseSheets();
        } catch (...) {
            // A sheet failing while the dialog goes away must not take the studio with it.
        }
    }
}

void TfrmSettings::CreatePages()
{
    auto* Layout = new QVBoxLayout(this);
    pcSettings = new QTabWidget(this);
    pcSettings->setObjectName(QStringLiteral("pcSettings"));
    pcSettings->addTab(CreateGeneralPage(), QStringLiteral("General"));
    pcSettings->addTab(CreateCodeViewerPage(), QStringLiteral("Code viewer"));
    Layout->addWidget(pcSettings, 1);

    auto* Buttons = new QDialogButtonBox(this);
    btnOK = Buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btnCancel = Buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    // Apply stays disabled until MarkChanged.
    btnApply = Buttons->addButton(QStringLiteral("Apply"), QDialogButtonBox::ApplyRole);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnApply->setObjectName(QStringLiteral("btnApply"));
    btnOK->setDefault(true);
    btnApply->setEnabled(false);
    connect(btnOK, &QPushButton::clicked, this, &TfrmSettings::btnOKClick);
    // Cancel rejects without saving; only OK goes through btnOKClick, which saves before
    // accepting.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnApply, &QPushButton::clicked, this, &TfrmSettings::btnApplyClick);
    Layout->addWidget(Buttons);
}

QWidget* TfrmSettings::CreateGeneralPage()
{
    auto* Page = new QWidget(this);
    Page->setObjectName(QStringLiteral("tsGeneral"));
    auto* Layout = new QVBoxLayout(Page);
    auto* Form = new QFormLayout;
    Layout->addLayout(Form);

    cmbLanguage = new QComboBox(Page);
    cmbLanguage->setObjectName(QStringLiteral("cmbLanguage"));
    cmbLanguage->addItem(QStringLiteral("English"));
    Form->addRow(QStringLiteral("Interface Language"), cmbLanguage);

    cmbVisualStyle = new QComboBox(Page);
    cmbVisualStyle->setObjectName(QStringLiteral("cmbVisualStyle"));
    cmbVisualStyle->addItems({QStringLiteral("Flat"), QStringLiteral("XP"), QStringLiteral("Office 11")});
    Form->addRow(QStringLiteral("Visual style"), cmbVisualStyle);

    cbPropNameWithComma = new QCheckBox(QStringLiteral("Properties name with comma"), Page);
    cbPropNameWithComma->setObjectName(QStringLiteral("cbPropNameWithComma"));
    Form->addRow(cbPropNameWithComma);

    seNextExpressionIndent = new QSpinBox(Page);
    seNextExpressionIndent->setObjectName(QStringLiteral("seNextExpressionIndent"));
    // setValue clamps a loaded indent to this range.
    seNextExpressionIndent->setRange(MinExpressionIndent, MaxExpressionIndent);
    // Changed with the arrows only.
    if (auto* Edit = seNextExpressionIndent->findChild<QLineEdit*>()) Edit->setReadOnly(true);
    Form->addRow(QStringLiteral("Next expression indent"), seNextExpressionIndent);

    auto* Internet = new QGroupBox(QStringLiteral("Internet connection"), Page);
    auto* InternetLayout = new QVBoxLayout(Internet);
    rbDirectConnect = new QRadioButton(QStringLiteral("Direct connect to the Internet"), Internet);
    rbDirectConnect->setObjectName(QStringLiteral("rbDirectConnect"));
    rbUseProxy = new QRadioButton(QStringLiteral("Use proxy server for connect to the Internet"), Internet);
    rbUseProxy->setObjectName(QStringLiteral("rbUseProxy"));
    InternetLayout->addWidget(rbDirectConnect);
    InternetLayout->addWidget(rbUseProxy);

    // The proxy's controls, and inside them the credentials: enabling a box enables
    // what it holds, so UpdateProxyControls sets two boxes.
    auto* Proxy = new QWidget(Internet);
    Proxy->setObjectName(QStringLiteral("pnlProxy"));
    auto* ProxyForm = new QFormLayout(Proxy);
    // A text row of at most 99 characters.
    const auto AddText = [](QFormLayout* Form, const char* Name, const char* Caption) {
        auto* Edit = new QLineEdit(Form->parentWidget());
        Edit->setObjectName(QLatin1String(Name));
        Edit->setMaxLength(MaxTextLength);
        Form->addRow(QLatin1String(Caption), Edit);
        return Edit;
    };
    teProxyAddress = AddText(ProxyForm, "teProxyAddress", "Proxy address :");
    teProxyPort = new QLineEdit(Proxy);
    teProxyPort->setObjectName(QStringLiteral("teProxyPort"));
    // The validator is parented to the edit, so it is freed with it.
    teProxyPort->setValidator(new TksPortValidator(teProxyPort));
    ProxyForm->addRow(QStringLiteral("Proxy port :"), teProxyPort);
    cbNeedUserInfo = new QCheckBox(QStringLiteral("Need user name and password"), Proxy);
    cbNeedUserInfo->setObjectName(QStringLiteral("cbNeedUserInfo"));
    ProxyForm->addRow(cbNeedUserInfo);
    auto* Credentials = new QWidget(Proxy);
    Credentials->setObjectName(QStringLiteral("pnlCredentials"));
    auto* CredentialsForm = new QFormLayout(Credentials);
    CredentialsForm->setContentsMargins(0, 0, 0, 0);
    teUserName = AddText(CredentialsForm, "teUserName", "User name :");
    teUserPswd = AddText(CredentialsForm, "teUserPswd", "Password :");
    teUserPswd->setEchoMode(QLineEdit::Password);
    ProxyForm->addRow(Credentials);
    InternetLayout->addWidget(Proxy);
    Layout->addWidget(Internet);
    Layout->addStretch(1);

    // Each control change goes through ControlChanged, which ignores it while loading or while
    // tracking is off.
    const auto Changed = [this] { ControlChanged(); };
    connect(cmbLanguage, &QComboBox::currentIndexChanged, this, Changed);
    connect(cmbVisualStyle, &QComboBox::currentIndexChanged, this, Changed);
    connect(cbPropNameWithComma, &QCheckBox::toggled, this, Changed);
    connect(seNextExpressionIndent, &QSpinBox::valueChanged, this, Changed);
    for (QLineEdit* Edit : {teProxyAddress, teProxyPort, teUserName, teUserPswd})
        connect(Edit, &QLineEdit::textChanged, this, Changed);
    connect(cbNeedUserInfo, &QCheckBox::toggled, this, [this] {
        // The credentials' enabled state follows the check box at once, before the change is
        // recorded.
        UpdateProxyControls();
        ControlChanged();
    });
    for (QRadioButton* Radio : {rbDirectConnect, rbUseProxy})
        connect(Radio, &QRadioButton::toggled, this, [this](bool On) {
            if (!On) return; // the button switched off reports the same choice
            // Enablement is updated even while loading, so it follows the loaded choice. The test
            // before MarkChanged is the same one ControlChanged makes.
            UpdateProxyControls();
            if (!FLoading && FTracking) MarkChanged();
        });
    return Page;
}

QWidget* TfrmSettings::CreateCodeViewerPage()
{
    auto* Page = new QWidget(this);
    Page->setObjectName(QStringLiteral("tsCodeViewer"));
    auto* Layout = new QVBoxLayout(Page);
    cbShowLineNumbers = new QCheckBox(QStringLiteral("Show line numbers"), Page);
    cbShowLineNumbers->setObjectName(QStringLiteral("cbShowLineNumbers"));
    Layout->addWidget(cbShowLineNumbers);
    const auto Changed = [this] { ControlChanged(); };
    connect(cbShowLineNumbers, &QCheckBox::toggled, this, Changed);

    auto* Groups = new QGridLayout;
    Layout->addLayout(Groups);
    // Makes one group box per token group, two per row: group G goes to row G / 2, column G % 2.
    // For example, G = 3 goes to row 1, column 1.
    for (int G = 0; G < KsTokenGroupCount; ++G) {
        const QString Name = QString::fromLatin1(KsTokenGroups[G].Name);
        auto* Box = new QGroupBox(QString::fromLatin1(KsTokenGroups[G].Caption), Page);
        Box->setObjectName(QStringLiteral("gb") + Name);
        auto* Form = new QGridLayout(Box);
        // FTokens, KsTokenGroups and the settings' Tokens share one index per group.
        TokenControls& T = FTokens[G];
        T.FColor = new QComboBox(Box);
        T.BColor = new QComboBox(Box);
        T.FColor->setObjectName(QStringLiteral("cmb") + Name + QStringLiteral("FColor"));
        T.BColor->setObjectName(QStringLiteral("cmb") + Name + QStringLiteral("BColor"));
        for (QComboBox* List : {T.FColor, T.BColor}) {
            FillColorList(List);
            connect(List, &QComboBox::currentIndexChanged, this, Changed);
        }
        Form->addWidget(new QLabel(QStringLiteral("Foreground"), Box), 0, 0);
        Form->addWidget(T.FColor, 0, 1);
        Form->addWidget(new QLabel(QStringLiteral("Background"), Box), 1, 0);
        Form->addWidget(T.BColor, 1, 1);
        // Pairs each check box member with its caption. The loop stores the new box through
        // T.*Member and names it cb, then the group name, then the caption.
        const std::pair<QCheckBox* TokenControls::*, const char*> Styles[] = {
            {&TokenControls::BStyle, "Bold"},
            {&TokenControls::IStyle, "Italic"},
            {&TokenControls::UStyle, "Underline"},
            {&TokenControls::SStyle, "Strikeout"},
        };
        auto* Checks = new QHBoxLayout;
        for (const auto& [Member, Caption] : Styles) {
            auto* Check = new QCheckBox(QString::fromLatin1(Caption), Box);
            Check->setObjectName(QStringLiteral("cb") + Name + QString::fromLatin1(Caption));
            connect(Check, &QCheckBox::toggled, this, Changed);
            Checks->addWidget(Check);
            T.*Member = Check;
        }
        Form->addLayout(Checks, 2, 0, 1, 2);
        Groups->addWidget(Box, G / 2, G % 2);
    }
    Layout->addStretch(1);
    return Page;
}

// Runs Body and reports any std::exception in an error box. Returns false after reporting;
// anything not derived from std::exception is not caught here.
bool TfrmSettings::Guarded(const std::function<void()>& Body)
{
    try {
        Body();
        return true;
    } catch (const std::exception& E) {
        KsPrompt().MessageBox(KsMsgType::Error, QString::fromUtf8(E.what()), KsMsgButtons::OK, this);
        return false;
    }
}

// --- plug-in sheets ----------------------------------------------------------------------------

void TfrmSettings::BuildPluginSheets()
{
    // Without plugins, no sheets are built.
    if (!FPlugins) return;
    const quintptr AppHandle = FPlugins->AppHandle;
    for (int P = 0; P < FPlugins->Count(); ++P) {
        TksPlugin* Plugin = FPlugins->Plugin(P);
        // Each plugin is created with the application handle before its items are queried.
        Plugin->CreatePlugin(AppHandle);
        for (const auto& Item : Plugin->Items) {
            const ComPtr<Iks_BasePluginItem> Intf = Item->GetItemIntf();
            if (!Intf) continue;
            ComPtr<Iks_OptionsSheet> Sheet;
            OleCheck(Intf->get_OptionsSheet(Sheet.put()));
            // Items with no interface, no sheet, or a sheet that reports no options get no entry.
            if (!Sheet) continue;
            VARIANT_BOOL Exist = VARIANT_FALSE;
            OleCheck(Sheet->get_ExistOptions(&Exist));
            if (Exist == VARIANT_FALSE) continue;
            QString Code;
            OleCheck(Sheet->get_Code(&Code));
            // The first sheet with a given code wins; later ones with the same code are skipped.
            if (FSheets.FindByCode(Code)) continue;

            TksPluginOptionsSheet* Entry = FSheets.Add();
            Entry->SheetCode = Code;
            Entry->Intf = Sheet;
            Entry->Events.OnChange = [this] { SheetChanged(); };
            Entry->Events.Connect(Sheet.get());
            OleCheck(Sheet->PrepareForm(AppHandle, &Entry->WindowHandle));
            // An entry whose sheet gives no window stays in FSheets without a tab, so it is still
            // loaded, saved and closed with the others.
            if (Entry->WindowHandle == KS_NO_WINDOW) continue;

            QString Caption;
            OleCheck(Sheet->get_Caption(&Caption));
            auto* Page = new QWidget(pcSettings);
            Page->setObjectName(QStringLiteral("TabSheet") + QString::number(Entry->HostID));
            // The page carries the entry's HostID in its name and its Tag property.
            Page->setProperty("Tag", Entry->HostID);
            auto* PageLayout = new QVBoxLayout(Page);
            PageLayout->setContentsMargins(0, 0, 0, 0);
            pcSettings->addTab(Page, Caption);
            EmbedWindow(Entry->WindowHandle, KsWindowHandleOf(Page));
            // If the embedded handle belongs to a Qt widget that is now a child of the page, the
            // widget is added to the page's zero-margin layout so that it fills the page.
            if (QWidget* Window = KsWidgetOfHandle(Entry->WindowHandle); Window && Window->parentWidget() == Page)
                PageLayout->addWidget(Window);
        }
    }
}

void TfrmSettings::SheetChanged()
{
    // Sheet changes are muted while loading and while saving (SaveSettings sets FLoading too);
    // FTracking is not consulted.
    if (!FLoading) MarkChanged();
}

void TfrmSettings::CloseSheets()
{
    // The flag is set first, so a sheet that throws still keeps done and the destructor from
    // closing the sheets a second time.
    FSheetsClosed = true;
    std::exception_ptr Failure;
    for (int I = 0; I < FSheets.Count(); ++I) {
        TksPluginOptionsSheet* Entry = FSheets.Sheet(I);
        // The sheet frees its window in Close: it must not go as a child of a page.
        QWidget* Window = KsWidgetOfHandle(Entry->WindowHandle);
        // Only windows still inside this dialog are detached before their sheet closes.
        if (Window && isAncestorOf(Window)) {
            Window->hide();
            Window->setParent(nullptr);
        }
        try {
            if (Entry->Intf) OleCheck(Entry->Intf->Close());
        } catch (...) {
            // Only the first failure is kept; every other sheet is still closed and disconnected
            // before it is rethrown.
            if (!Failure) Failure = std::current_exception();
        }
        Entry->Events.Disconnect();
    }
    if (Failure) std::rethrow_exception(Failure);
}

// --- load and save -----------------------------------------------------------------------------

void TfrmSettings::LoadSettings()
{
    FLoading = true;
    // The guard clears FLoading even when a load throws.
    const auto Done = qScopeGuard([this] { FLoading = false; });
    TksStudioSettings S;
    S.Load(TksRegistryIniFile(HKEY_CURRENT_USER, StudioKey()));

    const int Language = FLanguages ? FLanguages->IndexOfCode(S.Language) : -1;
    // Row 0 is the built-in "English" item, and the FLanguages entries follow one row later. A
    // code found at position 2 selects row 3; an unknown code, or an index past the list, selects
    // row 0.
    cmbLanguage->setCurrentIndex(Language >= 0 && Language + 1 < cmbLanguage->count() ? Language + 1 : 0);
    // A stored style outside the three items falls back to index 1, the second item.
    cmbVisualStyle->setCurrentIndex(S.VisualStyle >= 0 && S.VisualStyle < cmbVisualStyle->count() ? S.VisualStyle : 1);
    cbPropNameWithComma->setChecked(S.PropNameWithComma);
    seNextExpressionIndent->setValue(S.NextExpressionIndent);
    cbShowLineNumbers->setChecked(S.ShowLineNumbers);
    for (int G = 0; G < KsTokenGroupCount; ++G) {
        const TksTokenStyle& Style = S.Tokens[G];
        TokenControls& T = FTokens[G];
        SelectColor(T.FColor, Style.FColor);
        SelectColor(T.BColor, Style.BColor);
        T.BStyle->setChecked(Style.BStyle);
        T.IStyle->setChecked(Style.IStyle);
        T.UStyle->setChecked(Style.UStyle);
        T.SStyle->setChecked(Style.SStyle);
    }
    (S.IntDirectConnect ? rbDirectConnect : rbUseProxy)->setChecked(true);
    teProxyAddress->setText(S.IntProxyAddress);
    teProxyPort->setText(S.IntProxyPort);
    cbNeedUserInfo->setChecked(S.IntNeedUserInfo);
    teUserName->setText(S.IntUserName);

    // The password: the store's; a password an older version left in the registry is
    // offered instead when the store has none, and moves to the store on the next save.
    QString Stored, Error;
    // A failed read counts as no stored password; Error is not used here.
    if (!KsSecrets().Read(QString::fromLatin1(KsProxyPasswordKey), Stored, Error)) Stored.clear();
    // FStoredPassword lets SaveSettings skip rewriting a password the store already holds.
    FStoredPassword = Stored;
    // The text shown comes from KsProxyPassword; the registry value is read only when that is
    // empty.
    QString Shown = KsProxyPassword();
    if (Shown.isEmpty())
        Shown = TksRegistryIniFile(HKEY_CURRENT_USER, StudioKey())
                    .ReadString(SettingsSection, QString::fromLatin1(KsProxyPasswordKey), QString());
    teUserPswd->setText(Shown);

    // A sheet whose Load fails throws through OleCheck, so the sheets after it are not loaded;
    // FormShow's Guarded reports the failure.
    for (int I = 0; I < FSheets.Count(); ++I) OleCheck(FSheets.Sheet(I)->Intf->Load());
}

TksStudioSettings TfrmSettings::SettingsFromControls() const
{
    // The port is checked before anything is built, so a bad port such as "0" stops the save
    // before any write.
    if (!teProxyPort->hasAcceptableInput())
        throw KsException(QStringLiteral("The proxy port must be a number from 1 to 65535."));
    TksStudioSettings S;
    // Subtracting one undoes the "English" row offset, so row 0 gives -1 and an empty language
    // code.
    const int Language = cmbLanguage->currentIndex() - 1;
    const TksLangItem* Item = Language >= 0 && FLanguages ? FLanguages->GetItem(Language) : nullptr;
    S.Language = Item ? Item->Code : QString();
    S.VisualStyle = cmbVisualStyle->currentIndex();
    S.PropNameWithComma = cbPropNameWithComma->isChecked();
    S.NextExpressionIndent = seNextExpressionIndent->value();
    S.ShowLineNumbers = cbShowLineNumbers->isChecked();
    for (int G = 0; G < KsTokenGroupCount; ++G) {
        const TokenControls& T = FTokens[G];
        // The braced list fills TksTokenStyle in member order: foreground, background, bold,
        // italic, underline, strikeout, matching what LoadSettings reads.
        S.Tokens[G] = {SelectedColor(T.FColor), SelectedColor(T.BColor), T.BStyle->isChecked(),
                       T.IStyle->isChecked(), T.UStyle->isChecked(), T.SStyle->isChecked()};
    }
    S.IntDirectConnect = rbDirectConnect->isChecked();
    S.IntProxyAddress = teProxyAddress->text();
    S.IntProxyPort = teProxyPort->text();
    S.IntNeedUserInfo = cbNeedUserInfo->isChecked();
    S.IntUserName = teUserName->text();
    return S;
}

void TfrmSettings::SaveSettings()
{
    // The settings are taken from the controls before FLoading is set, so a validation error
    // leaves the flag untouched.
    const TksStudioSettings S = SettingsFromControls();
    FLoading = true;
    const auto Done = qScopeGuard([this] { FLoading = false; });
    {
        TksRegistryIniFile Ini(HKEY_CURRENT_USER, StudioKey());
        // All the registry writes below go into this one update, and whether it commits is
        // checked.
        KsRegistryUpdate Update(HKEY_CURRENT_USER);
        // The snapshot covers only the settings section's subkey under the studio key.
        const TksValueSnapshot Before(StudioKey() + u'\\' + SettingsSection);
        try {
            try {
                S.Save(Ini);
                // Removes the registry copy of the proxy password that LoadSettings offers as a
                // fallback.
                Ini.DeleteKey(SettingsSection, QString::fromLatin1(KsProxyPasswordKey));
            } catch (const KsException&) {
                // The file refused the first value: one word for it, not one per value.
                throw KsException(UnsavedSettingsText());
            }
            // Sheets save after the studio settings; a sheet failure also restores the studio
            // section.
            for (int I = 0; I < FSheets.Count(); ++I) OleCheck(FSheets.Sheet(I)->Intf->Save());
        } catch (...) {
            // The restored values are committed, and the original exception continues to the
            // caller.
            Before.Restore();
            Update.commit();
            throw;
        }
        // A failed commit is reported with the same text as a refused value.
        if (!Update.commit()) throw KsException(UnsavedSettingsText());
    }

    // The password is handled only after the registry block succeeded; any earlier throw leaves it
    // untouched.
    const QString Password = teUserPswd->text();
    // Nothing to do when the store holds it and no other is kept for this run.
    if (Password == FStoredPassword && Password == KsProxyPassword()) return;
    QString Error;
    if (KsSaveProxyPassword(Password, Error)) {
        // On success the new password becomes the one compared against at the next save.
        FStoredPassword = Password;
        return;
    }
    // Kept for this run all the same; the person hears of it only when the
    // connection is to use it: a proxy that asks for a user name and password.
    if (Password.isEmpty() || !S.IntNeedUserInfo || S.IntDirectConnect) return;
    KsPrompt().MessageBox(KsMsgType::Warning,
                          QStringLiteral("The proxy password could not be stored in the desktop keyring (%1). "
                                         "It is kept until Kestrova Studio closes.")
                              .arg(Error),
                          KsMsgButtons::OK, this);
}

// --- show, change tracking, buttons -------------------------------------------------------------

void TfrmSettings::UpdateProxyControls()
{
    const bool Proxy = rbUseProxy->isChecked();
    // The address's parent is the proxy panel and the user name's parent is the credentials panel
    // inside it. Disabling the proxy panel therefore disables the credentials too, whatever the
    // check box says.
    teProxyAddress->parentWidget()->setEnabled(Proxy);
    teUserName->parentWidget()->setEnabled(cbNeedUserInfo->isChecked());
}

void TfrmSettings::MarkChanged()
{
    FChanged = true;
    // Apply turns back off only after a successful Apply; OK closes the dialog instead.
    btnApply->setEnabled(true);
}

void TfrmSettings::ControlChanged()
{
    // Changes count only after FormShow has turned tracking on and while no load or save is
    // running.
    if (FTracking && !FLoading) MarkChanged();
}

void TfrmSettings::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // Later shows keep whatever the controls hold, without loading again.
    if (FShownOnce) return;
    FShownOnce = true;
    FormShow();
}

void TfrmSettings::FormShow()
{
    pcSettings->setCurrentIndex(0);
    // The guard turns tracking on and updates enablement even when Guarded reported a failure.
    FTracking = false;
    const auto Track = qScopeGuard([this] {
        FTracking = true;
        UpdateProxyControls();
    });
    Guarded([this] {
        if (FLanguages)
            for (int I = 0; I < FLanguages->Count(); ++I) cmbLanguage->addItem(FLanguages->GetItem(I)->Name);
        LoadSettings();
        // Sheets are shown only after every sheet loaded; a load failure skips all the Show calls.
        for (int I = 0; I < FSheets.Count(); ++I) OleCheck(FSheets.Sheet(I)->Intf->Show());
    });
}

void TfrmSettings::btnOKClick()
{
    // The dialog closes only when the save succeeded; after a failure it stays open with the
    // message.
    if (Guarded([this] { SaveSettings(); })) accept();
}

void TfrmSettings::btnApplyClick()
{
    Guarded([this] {
        SaveSettings();
        // A failed save skips both disabling Apply and calling OnApply; OnApply may be unset.
        btnApply->setEnabled(false);
        if (OnApply) OnApply();
    });
}

void TfrmSettings::done(int Result)
{
    // The dialog is hidden first, then the sheets are closed once; a close failure is reported
    // after the dialog has closed.
    QDialog::done(Result);
    if (!FSheetsClosed) Guarded([this] { CloseSheets(); });
}
