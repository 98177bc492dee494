// The Options dialog: what a fresh user sees and what OK writes, stored values,
// the proxy controls and password, change tracking, plug-in option pages, and the
// main window's command around it.
#include "fakeplugin.h"
#include "ksbasepluginitem.h"
#include "kslangs.h"
#include "kspaths.h"
#include "ksprompt.h"
#include "ksregistry.h"
#include "ksregistryini.h"
#include "kssecretstore.h"
#include "kssettings.h"
#include "ufrmmain.h"
#include "ufrmsettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

const QString StudioKey = QStringLiteral("Software\\Kestrova\\Studio");
const QString SettingsKey = StudioKey + QStringLiteral("\\Settings");

// "<missing>" separates a value that was never written from one written empty, such as
// "Language=".
QString Setting(const QString& Name, const QString& Missing = QStringLiteral("<missing>"))
{
    return KsRegistry::instance().value(HKEY_CURRENT_USER, SettingsKey, Name, Missing);
}

void WriteSetting(const QString& Name, const QString& Value)
{
    KsRegistry::instance().writeValue(HKEY_CURRENT_USER, SettingsKey, Name, Value);
}

// Every value of the "Settings" key as "name=value".
QStringList SettingsDump()
{
    KsRegistry& Reg = KsRegistry::instance();
    QStringList Dump;
    for (const QString& Name : Reg.valueNames(HKEY_CURRENT_USER, SettingsKey))
        Dump << Name + u'=' + Reg.value(HKEY_CURRENT_USER, SettingsKey, Name);
    return Dump;
}

// The raw file bytes let a test check that a password never reaches the settings file in any form.
QByteArray HiveBytes()
{
    QFile File(KsRegistry::hiveFileName(HKEY_CURRENT_USER));
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

template <class T>
T* Control(QWidget& Dialog, const char* Name)
{
    T* Found = Dialog.findChild<T*>(QLatin1String(Name));
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // A missing control is reported and null is returned.
    EXPECT_NE(Found, nullptr) << Name;
    return Found;
}

class SettingsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The whole Software key is removed, so every test starts as a fresh user.
        KsRegistry::instance().deleteKey(HKEY_CURRENT_USER, QStringLiteral("Software"));
        LoadLanguageList(QStringLiteral(KS_SOURCE_DIR "/data"), QStringLiteral("KSStudio"), Langs);
    }
    // Forgets the password kept for the run, so a kept copy cannot leak into the next test.
    void TearDown() override { KsForgetSessionProxyPassword(); }

    std::unique_ptr<TfrmSettings> Open()
    {
        auto Dialog = std::make_unique<TfrmSettings>();
        Dialog->SetLanguages(&Langs);
        Dialog->show();
        // Handles the events posted while the dialog is shown, before the test reads its controls.
        QCoreApplication::processEvents();
        return Dialog;
    }

    TksLangList Langs;
    KsScriptedPromptService Prompt;
    KsPromptScope PromptScope{Prompt};
    KsMemorySecretStore Store;
    // Each scope is declared after its service, so it installs an object that is already built.
    KsSecretStoreScope StoreScope{Store};
};

TEST_F(SettingsDialog, FreshUserSeesTheDefaultsAndOKWritesThem)
{
    auto Dialog = Open();
    EXPECT_EQ(Control<QComboBox>(*Dialog, "cmbVisualStyle")->currentText(), "XP");
    EXPECT_EQ(Control<QComboBox>(*Dialog, "cmbLanguage")->currentText(), "English");
    EXPECT_TRUE(Control<QComboBox>(*Dialog, "cmbLanguage")->isEnabled());
    EXPECT_EQ(Control<QSpinBox>(*Dialog, "seNextExpressionIndent")->value(), 4);
    EXPECT_TRUE(Control<QCheckBox>(*Dialog, "cbShowLineNumbers")->isChecked()) << "as the designers show them";
    EXPECT_TRUE(Control<QRadioButton>(*Dialog, "rbDirectConnect")->isChecked());
    EXPECT_EQ(Control<QComboBox>(*Dialog, "cmbCommentaryFColor")->currentText(), "Green");
    EXPECT_EQ(Control<QComboBox>(*Dialog, "cmbStringsFColor")->currentText(), "Navy");
    EXPECT_EQ(Control<QComboBox>(*Dialog, "cmbKeywordBColor")->currentText(), "Window");
    EXPECT_TRUE(Control<QCheckBox>(*Dialog, "cbKeywordBold")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(*Dialog, "cbCommentaryItalic")->isChecked());
    EXPECT_FALSE(Dialog->ApplyButton()->isEnabled());
    // After loading, Changed is false and Apply is disabled.
    EXPECT_FALSE(Dialog->Changed()) << "loading is no change";

    Dialog->btnOKClick();
    EXPECT_EQ(Dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(Prompt.Messages.empty());

    // Exactly the settings record's defaults, nothing else.
    const QStringList Written = SettingsDump();
    KsRegistry::instance().deleteKey(HKEY_CURRENT_USER, QStringLiteral("Software"));
    TksRegistryIniFile Ini(HKEY_CURRENT_USER, StudioKey);
    // The defaults of a freshly built settings record are saved into an emptied key. Equal dumps
    // mean OK wrote exactly those defaults and nothing more.
    TksStudioSettings().Save(Ini);
    EXPECT_EQ(Written, SettingsDump());
    // A spot check of some of the written pairs, including Language written empty.
    for (const char* Pair : {"CommentaryFColor=32768", "CommentaryIStyle=1", "KeywordBStyle=1", "StringsFColor=8388608",
                             "SymbolBColor=-16777211", "VisualStyle=1", "NextExpressionIndent=4", "ShowLineNumbers=1",
                             "IntDirectConnect=1", "Language="})
        EXPECT_TRUE(Written.contains(QLatin1String(Pair))) << Pair;
    EXPECT_FALSE(Written.join(u';').contains(QLatin1String("IntUserPswd")));

    // Reopened, it shows what it wrote, and OK writes it again unchanged.
    auto Again = Open();
    Again->btnOKClick();
    // A second OK writes exactly the same values, so loading and saving round-trip.
    EXPECT_EQ(SettingsDump(), Written);
}

TEST_F(SettingsDialog, StoredValuesShowAndSaveBack)
{
    struct Case {
        const char* Name;
        const char* Stored;
        const char* Control;
        const char* Shown;
        const char* Saved;
    };
    // "abc" and "99" are not taken and show and save the default 4. "de" and "De" match the
    // catalogue whatever their case and save its "DE". "xx" shows English and saves empty.
    // VisualStyle 7 falls back to XP, saved as 1. 1193046 is 0x123456; it has no colour name and
    // shows "#563412", the low byte read first, and is saved unchanged. "08080" keeps its leading
    // zero.
    const Case Cases[] = {
        {"NextExpressionIndent", "abc", "seNextExpressionIndent", "4", "4"},
        {"NextExpressionIndent", "99", "seNextExpressionIndent", "4", "4"},
        {"Language", "de", "cmbLanguage", "Deutsch", "DE"}, // the catalogue's own code
        {"Language", "De", "cmbLanguage", "Deutsch", "DE"},
        {"Language", "xx", "cmbLanguage", "English", ""},
        {"VisualStyle", "0", "cmbVisualStyle", "Flat", "0"},
        {"VisualStyle", "7", "cmbVisualStyle", "XP", "1"},
        {"StringsFColor", "255", "cmbStringsFColor", "Red", "255"},
        {"StringsFColor", "1193046", "cmbStringsFColor", "#563412", "1193046"}, // no name: kept
        {"SymbolBColor", "-16777201", "cmbSymbolBColor", "-16777201", "-16777201"},
        {"IntProxyPort", "08080", "teProxyPort", "08080", "08080"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(C.Name) + "=" + C.Stored);
        KsRegistry::instance().deleteKey(HKEY_CURRENT_USER, QStringLiteral("Software"));
        WriteSetting(QLatin1String(C.Name), QLatin1String(C.Stored));
        auto Dialog = Open();
        QWidget* Shown = Dialog->findChild<QWidget*>(QLatin1String(C.Control));
        ASSERT_NE(Shown, nullptr);
        // The kind of control decides how its shown text is read.
        QString Text;
        if (auto* Box = qobject_cast<QComboBox*>(Shown)) Text = Box->currentText();
        if (auto* Spin = qobject_cast<QSpinBox*>(Shown)) Text = QString::number(Spin->value());
        if (auto* Edit = qobject_cast<QLineEdit*>(Shown)) Text = Edit->text();
        EXPECT_EQ(Text, QLatin1String(C.Shown));
        Dialog->btnOKClick();
        EXPECT_EQ(Setting(QLatin1String(C.Name)), QLatin1String(C.Saved));
    }
}

TEST_F(SettingsDialog, ProxyControlsFollowTheChoices)
{
    auto Dialog = Open();
    auto* Proxy = Control<QRadioButton>(*Dialog, "rbUseProxy");
    auto* Direct = Control<QRadioButton>(*Dialog, "rbDirectConnect");
    auto* Need = Control<QCheckBox>(*Dialog, "cbNeedUserInfo");
    struct Case {
        bool UseProxy, NeedUser;
        bool ProxyEnabled, UserEnabled;
    };
    // Proxy fields are enabled only while the proxy is chosen. User fields need both the proxy and
    // "need user info".
    for (const Case& C : {Case{false, false, false, false}, Case{false, true, false, false},
                          Case{true, false, true, false}, Case{true, true, true, true}}) {
        SCOPED_TRACE(testing::Message() << "proxy " << C.UseProxy << " need " << C.NeedUser);
        (C.UseProxy ? Proxy : Direct)->setChecked(true);
        Need->setChecked(C.NeedUser);
        for (const char* Name : {"teProxyAddress", "teProxyPort", "cbNeedUserInfo"})
            EXPECT_EQ(Control<QWidget>(*Dialog, Name)->isEnabled(), C.ProxyEnabled) << Name;
        for (const char* Name : {"teUserName", "teUserPswd"})
            EXPECT_EQ(Control<QWidget>(*Dialog, Name)->isEnabled(), C.UserEnabled) << Name;
    }

    // Disabled texts are still saved.
    Control<QLineEdit>(*Dialog, "teProxyAddress")->setText("proxy.example");
    Direct->setChecked(true);
    Dialog->btnOKClick();
    EXPECT_EQ(Setting("IntProxyAddress"), "proxy.example");
    EXPECT_EQ(Setting("IntDirectConnect"), "1");
}

TEST_F(SettingsDialog, ProxyPortTakesDigitsFromOneTo65535)
{
    TksPortValidator Validator;
    struct Case {
        const char* Text;
        QValidator::State State;
    };
    // An empty text is taken as having no port. "0" is Intermediate because more digits could
    // still make it valid. "65536", letters, a sign and six digits are Invalid.
    for (const Case& C : {Case{"", QValidator::Acceptable}, Case{"1", QValidator::Acceptable},
                          Case{"65535", QValidator::Acceptable}, Case{"65536", QValidator::Invalid},
                          Case{"0", QValidator::Intermediate}, Case{"80a", QValidator::Invalid},
                          Case{"-1", QValidator::Invalid}, Case{"123456", QValidator::Invalid}}) {
        QString Text = QLatin1String(C.Text);
        int Pos = 0;
        EXPECT_EQ(Validator.validate(Text, Pos), C.State) << C.Text;
    }

    // A port that is not one yet keeps the dialog open and the old values.
    auto Dialog = Open();
    Control<QLineEdit>(*Dialog, "teProxyPort")->setText("0");
    // Changed together with the bad port, so the check below shows that this value is not written
    // either.
    Control<QSpinBox>(*Dialog, "seNextExpressionIndent")->setValue(2);
    Dialog->btnOKClick();
    EXPECT_NE(Dialog->result(), QDialog::Accepted);
    ASSERT_EQ(Prompt.Messages.size(), 1u);
    EXPECT_EQ(Prompt.Messages[0].type, KsMsgType::Error);
    // Nothing at all is written while the port blocks OK.
    EXPECT_EQ(Setting("NextExpressionIndent"), "<missing>");
}

TEST_F(SettingsDialog, PasswordGoesToTheStoreNeverToTheRegistry)
{
    WriteSetting("IntUserPswd", "old plain text"); // left by an older version
    {
        // Scoped, so each dialog is destroyed before the stored values are checked.
        auto Dialog = Open();
        auto* Password = Control<QLineEdit>(*Dialog, "teUserPswd");
        EXPECT_EQ(Password->text(), "old plain text") << "offered until it moves to the store";
        Password->setText("s3cret");
        Dialog->btnOKClick();
    }
    EXPECT_EQ(Store.Values[QStringLiteral("IntUserPswd")], "s3cret");
    // Moving the password to the store removes the old registry value.
    EXPECT_EQ(Setting("IntUserPswd"), "<missing>");
    EXPECT_FALSE(HiveBytes().contains("s3cret"));
    EXPECT_TRUE(Prompt.Messages.empty());

    // Reopened: shown from the store; OK without a change does not write it again.
    const int Writes = Store.Writes;
    {
        auto Dialog = Open();
        EXPECT_EQ(Control<QLineEdit>(*Dialog, "teUserPswd")->text(), "s3cret");
        Dialog->btnOKClick();
    }
    EXPECT_EQ(Store.Writes, Writes);

    // A store that does not answer: the password is kept for this run only, and a
    // warning says so when the connection is to use it.
    Store.Failing = true;
    struct Case {
        const char* what;
        bool proxy, needsUser;
        const char* password;
        bool warned;
    };
    // A warning comes only when the connection will use the password: proxy chosen, user needed
    // and a non-empty password. It comes again on each such OK, even for the same password. In
    // every case the password stays available for the run, even for a direct connection.
    const Case cases[] = {
        {"direct connection", false, true, "n3w", false},
        {"a proxy without a user", true, false, "n4w", false},
        {"a proxy with a user", true, true, "n5w", true},
        {"the same again", true, true, "n5w", true},
        {"no password", true, true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prompt.Messages.clear();
        {
            auto Dialog = Open();
            Control<QRadioButton>(*Dialog, c.proxy ? "rbUseProxy" : "rbDirectConnect")->click();
            Control<QLineEdit>(*Dialog, "teProxyAddress")->setText("proxy.example");
            Control<QLineEdit>(*Dialog, "teProxyPort")->setText("8080");
            Control<QCheckBox>(*Dialog, "cbNeedUserInfo")->setChecked(c.needsUser);
            Control<QLineEdit>(*Dialog, "teUserPswd")->setText(c.password);
            Dialog->btnOKClick();
            EXPECT_EQ(Dialog->result(), QDialog::Accepted);
        }
        ASSERT_EQ(Prompt.Messages.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_EQ(Prompt.Messages[0].type, KsMsgType::Warning);
            EXPECT_TRUE(Prompt.Messages[0].text.contains("could not be stored")) << Prompt.Messages[0].text.toStdString();
        }
        EXPECT_EQ(Setting("IntUserPswd"), "<missing>");
        // Skipped for the empty password, because any byte array contains the empty string.
        if (*c.password) EXPECT_FALSE(HiveBytes().contains(c.password));
        EXPECT_EQ(KsProxyPassword(), c.password);
    }
}

TEST_F(SettingsDialog, ChangesAreTrackedAndCancelWritesNothing)
{
    {
        auto Dialog = Open();
        const QByteArray Before = HiveBytes();
        Control<QCheckBox>(*Dialog, "cbPropNameWithComma")->setChecked(true);
        EXPECT_TRUE(Dialog->Changed());
        EXPECT_TRUE(Dialog->ApplyButton()->isEnabled());
        Dialog->reject();
        // Cancel leaves the settings file untouched byte for byte.
        EXPECT_EQ(HiveBytes(), Before);
        EXPECT_TRUE(Dialog->Changed()) << "the main window still applies after Cancel";
    }

    auto Dialog = Open();
    int Applied = 0;
    Dialog->OnApply = [&] {
        ++Applied;
        // The setting must already be saved when the apply step runs.
        EXPECT_EQ(Setting("VisualStyle"), "0") << "saved before the apply step";
    };
    Control<QComboBox>(*Dialog, "cmbVisualStyle")->setCurrentIndex(0);
    Dialog->btnApplyClick();
    EXPECT_EQ(Applied, 1);
    EXPECT_FALSE(Dialog->ApplyButton()->isEnabled());
    // Apply saves and disables itself but leaves the dialog open.
    EXPECT_TRUE(Dialog->isVisible());
}

// A settings file that cannot be written (a folder stands in its place) is named once
// for an OK, which keeps the dialog open, whichever value it refused first.
TEST_F(SettingsDialog, OKIntoAnUnwritableSettingsFileSaysSoOnce)
{
    auto Dialog = Open();
    const QString Hive = KsRegistry::hiveFileName(HKEY_CURRENT_USER);
    QFile::remove(Hive);
    ASSERT_TRUE(QDir().mkdir(Hive));
    // The guard removes the folder on every way out of the test, including a failed ASSERT.
    const auto Restore = qScopeGuard([&] { QDir(Hive).removeRecursively(); });
    // Two OKs, each with exactly one message, show that the dialog stays usable and reports again.
    for (int Click = 0; Click < 2; ++Click) {
        Prompt.Messages.clear();
        Dialog->btnOKClick();
        ASSERT_EQ(Prompt.Messages.size(), 1u);
        EXPECT_EQ(Prompt.Messages[0].text, "The settings could not be saved: the file " + QDir::toNativeSeparators(Hive)
                                               + " cannot be written.");
        EXPECT_TRUE(Dialog->isVisible());
    }
}

// --- option pages of plug-ins ------------------------------------------------------------------

int WindowsFreed = 0;

// An options window with one check box, kept as "FakeSheetBox" in the settings.
class TFakeOptionsForm : public TksBaseOptionsForm {
public:
    explicit TFakeOptionsForm(QWidget* Parent) : TksBaseOptionsForm(Parent)
    {
        setObjectName("fakeOptionsWindow");
        Box = new QCheckBox("Fake option", this);
        new QVBoxLayout(this);
        layout()->addWidget(Box);
        // Each toggle reports a change through DoChange, which the dialog tracks.
        QObject::connect(Box, &QCheckBox::toggled, this, [this] { DoChange(); });
    }
    ~TFakeOptionsForm() override { ++WindowsFreed; }
    void LoadOptions() override
    {
        Calls << "Load";
        // A page reports its own loading as a change: the dialog must not count it.
        Box->setChecked(Registry().ReadBool(QString(), "FakeSheetBox", false));
        DoChange();
    }
    void SaveOptions() override
    {
        Calls << "Save";
        Registry().WriteBool(QString(), "FakeSheetBox", Box->isChecked());
    }
    QCheckBox* Box;
    static QStringList Calls;
};
// Calls is shared by every form and sheet, so it records the order across all of them; SetUp
// clears it.
QStringList TFakeOptionsForm::Calls;

class TFakeSheet final : public TksBaseOptionsSheetAutoObject {
public:
    TFakeSheet(const QString& Code, bool WithWindow) : FWithWindow(WithWindow)
    {
        // A sheet with options, whose caption is its code plus " options", as the tab text shows.
        FExistOptions = true;
        FCode = Code;
        FCaption = Code + " options";
    }
    HRESULT Show() override
    {
        // The Show is recorded before the base Show runs.
        TFakeOptionsForm::Calls << FCode + " Show";
        return TksBaseOptionsSheetAutoObject::Show();
    }

protected:
    TksBaseOptionsFormClass OptionsFormClass() override
    {
        // Without a form class the sheet has no window, and its WindowHandle is KS_NO_WINDOW.
        return FWithWindow ? &KsOptionsFormClassOf<TFakeOptionsForm> : nullptr;
    }

private:
    bool FWithWindow;
};

class PluginOptionPages : public SettingsDialog {
protected:
    void SetUp() override
    {
        SettingsDialog::SetUp();
        WindowsFreed = 0;
        TFakeOptionsForm::Calls.clear();
        Plugin = KsMakeObject<FakePlugin>();
        // "Grid" and "grid" share one page; "Plain" has no window; the third item has no sheet.
        for (const auto& [Code, Sheet] :
             {std::pair<QString, ComPtr<Iks_OptionsSheet>>{"Grid", KsMakeObject<TFakeSheet>("Grid", true)},
              {"GridPro", KsMakeObject<TFakeSheet>("grid", true)},
              {"Plain", KsMakeObject<TFakeSheet>("Plain", false)},
              {"Bare", {}}}) {
            auto Item = KsMakeObject<FakeItem>(Code, Code, "ksg", "tksg");
            Item->Sheet = Sheet;
            Plugin->Items.push_back(Item);
        }
        // The two codes "Grid" and "grid" give one sheet, and "Bare" gives none, so the dialog
        // builds two sheets.
        AddFakePlugin(Plugins, Plugin, "Kestrova Grid");
    }

    std::unique_ptr<TfrmSettings> OpenWithPages()
    {
        auto Dialog = std::make_unique<TfrmSettings>();
        Dialog->SetLanguages(&Langs);
        Dialog->SetPlugins(&Plugins);
        // The sheets are built before the dialog is shown.
        Dialog->BuildPluginSheets();
        Dialog->show();
        QCoreApplication::processEvents();
        return Dialog;
    }

    TksPlugins Plugins;
    ComPtr<FakePlugin> Plugin;
};

TEST_F(PluginOptionPages, OnePagePerSheetCodeWithTheSheetsWindow)
{
    // Stored as "1", so the page's box loads checked.
    WriteSetting("FakeSheetBox", "1");
    auto Dialog = OpenWithPages();
    ASSERT_EQ(Dialog->Sheets().Count(), 2) << "Grid/grid once, Plain without a window";
    const TksPluginOptionsSheet* Grid = Dialog->Sheets().Sheet(0);
    EXPECT_EQ(Grid->SheetCode, "Grid");
    EXPECT_EQ(Dialog->Sheets().Sheet(1)->WindowHandle, KS_NO_WINDOW);

    QTabWidget* Pages = Dialog->PageControl();
    ASSERT_EQ(Pages->count(), 3);
    QWidget* Page = Pages->widget(2);
    EXPECT_EQ(Page->objectName(), "TabSheet" + QString::number(Grid->HostID));
    // The page is named after the sheet's HostID, which it also holds in its Tag property.
    EXPECT_EQ(Page->property("Tag").toInt(), Grid->HostID);
    EXPECT_EQ(Pages->tabText(2), "Grid options");
    auto* Window = Page->findChild<TFakeOptionsForm*>();
    ASSERT_NE(Window, nullptr);
    // The Grid form loads when it is built, before either sheet is shown, and the "grid" sheet
    // adds no Show of its own.
    EXPECT_EQ(TFakeOptionsForm::Calls, QStringList({"Load", "Grid Show", "Plain Show"}));
    EXPECT_TRUE(Window->Box->isChecked());
    EXPECT_FALSE(Dialog->Changed()) << "the page's change while loading";

    Window->Box->setChecked(false);
    EXPECT_TRUE(Dialog->Changed());
    Dialog->btnOKClick();
    EXPECT_EQ(Setting("FakeSheetBox"), "0");
    EXPECT_EQ(TFakeOptionsForm::Calls.last(), "Save");
    EXPECT_EQ(WindowsFreed, 1) << "the sheet's Close freed its window";
    Dialog.reset();
    // The sheet owns its window: its Close freed the window, and destroying the dialog does not
    // free it a second time.
    EXPECT_EQ(WindowsFreed, 1) << "and the dialog did not free it again";
}

TEST_F(PluginOptionPages, FailingSheetSaveKeepsTheOldValues)
{
    class TFailingForm : public TFakeOptionsForm {
    public:
        using TFakeOptionsForm::TFakeOptionsForm;
        // Saving throws, so OK must stop with the exception's text as the message.
        void SaveOptions() override { throw KsException("sheet cannot save"); }
    };
    class TFailingSheet final : public TksBaseOptionsSheetAutoObject {
    public:
        TFailingSheet()
        {
            FExistOptions = true;
            FCode = "Failing";
        }

    protected:
        TksBaseOptionsFormClass OptionsFormClass() override { return &KsOptionsFormClassOf<TFailingForm>; }
    };
    // The first item's sheet is replaced before the dialog builds its pages.
    Plugin->Items[0]->Sheet = KsMakeObject<TFailingSheet>();
    WriteSetting("NextExpressionIndent", "3");
    auto Dialog = OpenWithPages();
    Control<QSpinBox>(*Dialog, "seNextExpressionIndent")->setValue(5);
    Dialog->btnOKClick();
    EXPECT_NE(Dialog->result(), QDialog::Accepted);
    ASSERT_FALSE(Prompt.Messages.empty());
    EXPECT_TRUE(Prompt.Messages.back().text.contains("sheet cannot save"));
    // Only the value stored beforehand is left, so the dialog's own indent of 5 was not written
    // either.
    EXPECT_EQ(SettingsDump(), QStringList({"NextExpressionIndent=3"}));
}

// --- the main window's command ---------------------------------------------------------------

class RecordingWindow : public TfrmKSIDE {
public:
    using TfrmKSIDE::TfrmKSIDE;
    int Applied = 0;
    void ApplyOptions() override
    {
        ++Applied;
        // Counts each apply, then runs the window's own apply, so relocalising still happens.
        TfrmKSIDE::ApplyOptions();
    }
};

// Runs the Options command; Act works on the open dialog and closes it.
void RunOptions(TfrmKSIDE& Window, const std::function<void(TfrmSettings&)>& Act)
{
    bool Seen = false;
    // The same pattern as the images command: the timer fires inside the modal dialog's event
    // loop.
    QTimer::singleShot(0, &Window, [&] {
        auto* Dialog = qobject_cast<TfrmSettings*>(QApplication::activeModalWidget());
        if (!Dialog) return;
        Seen = true;
        Act(*Dialog);
    });
    Window.Action("actOptions")->trigger();
    EXPECT_TRUE(Seen) << "the dialog was shown";
}

TEST_F(SettingsDialog, MainWindowAppliesAfterOKOrAChangeAndRelocalises)
{
    // Points at the data folder so the window can find its language files. The empty folder set at
    // the end clears it again.
    SetProgramFolder(QStringLiteral(KS_SOURCE_DIR "/data"));
    RecordingWindow Window([](TksPlugins&) {});
    Window.SetCommandLine({});
    EXPECT_EQ(Window.Action("actOptions")->shortcut(), QKeySequence("F8"));

    RunOptions(Window, [](TfrmSettings& D) { D.reject(); });
    EXPECT_EQ(Window.Applied, 0) << "nothing touched, Cancel";
    RunOptions(Window, [](TfrmSettings& D) {
        Control<QCheckBox>(D, "cbPropNameWithComma")->setChecked(true);
        D.reject();
    });
    // A change counts even when it ends in Cancel: the window applies, but the setting stays
    // unwritten.
    EXPECT_EQ(Window.Applied, 1) << "a change, then Cancel";
    EXPECT_EQ(Setting("PropNameWithComma"), "<missing>");

    RunOptions(Window, [](TfrmSettings& D) {
        Control<QComboBox>(D, "cmbLanguage")->setCurrentText("Deutsch");
        D.btnOKClick();
    });
    EXPECT_EQ(Window.Applied, 2);
    EXPECT_EQ(Setting("Language"), "DE");
    // After OK with Deutsch, the window relabels its first menu in German.
    EXPECT_EQ(Window.menuBar()->actions().value(0)->text(), "&Datei");
    SetProgramFolder(QString());
}

} // namespace
