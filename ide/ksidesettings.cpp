/*
 * Keeps the main window's settings in the current user's registry and applies its texts, panel
 * checks, inspector look, help and pictures. Load resets every field to its default before
 * reading, so a width that is missing or unusable stays 130. Save writes only the recent list and
 * the column width, and it reports whether both writes succeeded. The other functions hold no
 * state of their own; those that take controls skip any null target.
 */
#include "ksidesettings.h"

#include "ksassoc.h"
#include "ksbaseform.h"
#include "kshelp.h"
#include "ksobjectinspector.h"
#include "ksprompt.h"
#include "ksregistry.h"
#include "ksstrutils.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMenu>

namespace {

// Joins the studio key and a section with a backslash, as registry paths are written; Section
// "IDE" gives the studio key followed by \IDE.
QString SectionKey(const QString& Section)
{
    return QString::fromLatin1(KsStudioRegistryKey) + u'\\' + Section;
}

const QString SettingsSection = QStringLiteral("Settings");

} // namespace

void TksIDESettings::Load()
{
    KsRegistry& Registry = KsRegistry::instance();
    // The key is created before reading; the reset on the next line drops values of an earlier
    // Load, so nothing from it survives a failed read.
    Registry.createKey(HKEY_CURRENT_USER, QString::fromLatin1(KsStudioRegistryKey));
    *this = TksIDESettings();
    bool Ok = false;
    // Ok stays false for a missing or non-numeric value; a zero or negative width is refused too,
    // so either case leaves 130.
    const int Width =
        Registry.value(HKEY_CURRENT_USER, SectionKey(IDESection), QStringLiteral("OIRowHeaderWidth")).toInt(&Ok);
    if (Ok && Width > 0) OIRowHeaderWidth = Width;
    // Save joins the list with ";", so it is split here on the same separator.
    SplitToList(Registry.value(HKEY_CURRENT_USER, SectionKey(SettingsSection), QStringLiteral("RecentFileList")),
                RecentFileList, QStringLiteral(";"), true);
    // The language is only read here; Save does not write it back.
    Language = Registry.value(HKEY_CURRENT_USER, SectionKey(SettingsSection), QStringLiteral("Language"));
}

// Both writes are made even when the first fails, so the width can still be stored without the
// recent list; the result is true only when both succeeded.
bool TksIDESettings::Save() const
{
    KsRegistry& Registry = KsRegistry::instance();
    const bool Recent = Registry.writeValue(HKEY_CURRENT_USER, SectionKey(SettingsSection),
                                            QStringLiteral("RecentFileList"), RecentFileList.join(u';'));
    const bool Width = Registry.writeValue(HKEY_CURRENT_USER, SectionKey(IDESection),
                                           QStringLiteral("OIRowHeaderWidth"), QString::number(OIRowHeaderWidth));
    return Recent && Width;
}

QString DesignerPanelCaption(const TksLangItem* Language, bool HasCurrentItem)
{
    // Text 122 when an item is current, 127 on the start page.
    return GetLanguageText(Language, HasCurrentItem ? 122 : 127);
}

void Localize(const TksIDETextTargets& T, const TksLangItem* Language, bool HasCurrentItem)
{
    // The three helpers differ only in the setter each kind of control uses for its caption; each
    // does nothing for a null target.
    auto Text = [Language](int Number) { return GetLanguageText(Language, Number); };
    auto Menu = [&](QMenu* Target, int Number) {
        if (Target) Target->setTitle(Text(Number));
    };
    auto Action = [&](QAction* Target, int Number) {
        if (Target) Target->setText(Text(Number));
    };
    auto Panel = [&](QDockWidget* Target, int Number) {
        if (Target) Target->setWindowTitle(Text(Number));
    };
    Menu(T.FileMenu, 100);
    Menu(T.EditMenu, 101);
    Menu(T.ToolsMenu, 102);
    Menu(T.HelpMenu, 104);
    Menu(T.NewMenu, 105);
    Menu(T.OpenMenu, 106);
    Action(T.actSave, 107);
    Action(T.actSaveAs, 108);
    Action(T.actExit, 109);
    Action(T.actCopy, 111);
    Action(T.actPaste, 112);
    Action(T.actHelpTopics, 114);
    Action(T.actAbout, 115);
    Action(T.actOptions, 116);
    Menu(T.RecentFilesMenu, 117);
    Panel(T.ObjectTreePanel, 118);
    Panel(T.InspectorPanel, 119);
    Panel(T.PluginsPanel, 120);
    Panel(T.ImagePreviewPanel, 121);
    // This caption depends on HasCurrentItem, so it has no fixed text number.
    if (T.DesignerPanel) T.DesignerPanel->setWindowTitle(DesignerPanelCaption(Language, HasCurrentItem));
    Action(T.actCloseProject, 123);
    Panel(T.DescriptionPanel, 124);
    // Every label in a list gets the same text; null entries are skipped.
    for (QLabel* Label : T.NumLockIndicators)
        if (Label) Label->setText(Text(125));
    for (QLabel* Label : T.InsertIndicators)
        if (Label) Label->setText(Text(126));
    Action(T.actNewFromTemplate, 128);
}

void SyncPanelButtons(const QList<std::pair<QAction*, QDockWidget*>>& Entries)
{
    for (const auto& [Action, Panel] : Entries) {
        if (!Action || !Panel) continue;
        // The blocker keeps setChecked from emitting toggled, so handlers connected to the action
        // do not run for this sync.
        const QSignalBlocker Quiet(Action);
        Action->setChecked(!Panel->isHidden());
    }
}

void ApplyInspectorStyle(TksObjectInspector* Inspector, TksLookAndFeelKind Kind)
{
    if (!Inspector) return;
    // The look and the header palette change between BeginUpdate and EndUpdate, so the loader sees
    // them as one update.
    Inspector->Loader().BeginUpdate();
    const bool Flat = Kind == lfOffice11;
    Inspector->SetFlatLook(Flat);
    Inspector->header()->setPalette(Flat ? TksGlobalHelper::Office11Palette() : QPalette());
    Inspector->Loader().EndUpdate();
}

bool AppHelp(int Context)
{
    ShowHelpContext(Context);
    return true;
}

void ReportSetAsideSettings(QWidget* Parent)
{
    const QStringList files = KsRegistry::instance().takeSetAsideFiles();
    if (files.isEmpty()) return;
    KsPrompt().MessageBox(KsMsgType::Warning,
                          QStringLiteral("The settings file was damaged: what could be read is kept, the rest starts "
                                         "again from its defaults. The damaged file was kept as:\n%1")
                              .arg(files.join(QLatin1Char('\n'))),
                          KsMsgButtons::OK, Parent);
}

QString UnsavedSettingsText()
{
    return QStringLiteral("The settings could not be saved: the file %1 cannot be written.")
        .arg(QDir::toNativeSeparators(KsRegistry::hiveFileName(HKEY_CURRENT_USER)));
}

void ReportUnsavedSettings(QWidget* Parent)
{
    KsPrompt().MessageBox(KsMsgType::Error, UnsavedSettingsText(), KsMsgButtons::OK, Parent);
}

QIcon StudioPicture(const QString& Name)
{
    const QString File = QStringLiteral(":/ide/studio/") + Name + QStringLiteral(".png");
    // A resource that is not there gives a null icon, which callers can test with isNull.
    return QFile::exists(File) ? QIcon(File) : QIcon();
}

QIcon ProgramIcon()
{
    QIcon Icon;
    // Each size has its own file, so the icon can use the picture made for the size it is drawn
    // at.
    for (const int Size : KsProgramPictureSizes) Icon.addFile(KsProgramPictureFile(Size), QSize(Size, Size));
    return Icon;
}
