/*
 * Implements the base designer window that each plugin kind builds on: it opens and saves the
 * project file as XML, keeps the object tree with one property set per item, fills the toolbar,
 * writes the preview files and imports a configuration script through TksJSEngine. Open runs
 * BeforeOpenProject, which clears the document, then LoadProjectFile and AfterOpenProject,
 * stopping at the first error. Save builds only a frame document and records each item in
 * FSavedItems; ProjectFileText then writes every item's properties into its element while the text
 * is streamed. Script writing keeps item scripts, level runs and item places between refreshes; an
 * edit forgets only the changed branch, and RefreshAfterEdit lets that one refresh reuse the rest.
 * Most hooks here are empty defaults for the derived kinds.
 */
#include "ksbasepluginclasses.h"

#include "kscomerror.h"
#include "ksdebuglog.h"
#include "ksjsengine.h"
#include "kshelp.h"
#include "ksobjecttreeaccess.h"
#include "ksparams.h"
#include "kspaths.h"
#include "ksprompt.h"
#include "ksregistryini.h"
#include "ksscriptwriter.h"
#include "kssettings.h"
#include "ksshellutils.h"
#include "ksstrutils.h"
#include "ksvariantutils.h"
#include "kswebbrowser.h"
#include "kswindowhandle.h"
#include "ksxmlutils.h"
#include "ksxmlwriter.h"
#include "ufrmtemplateprops.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QSet>
#include <QStringEncoder>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace {

// The line break of the generated script, the CSS and the text appended after each generated file.
const QString CRLF = QStringLiteral("\r\n");

// Whether FileName's extension is one of Extensions (case ignored).
bool HasExtension(const QString& FileName, const QStringList& Extensions)
{
    // Example: "Menu.TPL" with {"tpl"} matches. An empty candidate is skipped, so an empty
    // template extension never makes a file without an extension a template.
    const QString Ext = ExtractFileExtNoDot(FileName);
    for (const QString& Candidate : Extensions)
        if (!Candidate.isEmpty() && IsSameText(Ext, Candidate))
            return true;
    return false;
}

// Depth-first; Looked counts the items looked at.
ComPtr<Iks_ObjectTreeItem> FindInTree(Iks_ObjectTree* Tree, int ID, quint64& Looked)
{
    // The walk is pre-order: an item is tested before its children, and every item visited adds
    // one to Looked, including those inside subtrees that hold no match.
    for (const ComPtr<Iks_ObjectTreeItem>& Item : KsTreeItems(Tree)) {
        ++Looked;
        if (KsItemID(Item.get()) == ID)
            return Item;
        if (ComPtr<Iks_ObjectTree> Children = KsChildTree(Item.get()))
            if (ComPtr<Iks_ObjectTreeItem> Found = FindInTree(Children.get(), ID, Looked))
                return Found;
    }
    // Empty when no item in the tree, at any depth, has the ID.
    return {};
}

// Two interface pointers to one object may differ; asking each for IUnknown gives comparable
// identities. Two null pointers compare equal.
bool SameObject(IUnknown* A, IUnknown* B)
{
    ComPtr<IUnknown> UA, UB;
    if (A)
        A->QueryInterface(ks_uuidof<IUnknown>(), UA.putVoid());
    if (B)
        B->QueryInterface(ks_uuidof<IUnknown>(), UB.putVoid());
    return UA.get() == UB.get();
}

// A text beside the items' values (What names it) that was read from damaged
// characters, for the warning that names the values a load changed.
void NoteDamagedText(const QString& What)
{
    // The change records only a path text and the damaged flag; LoadChangesText shows Path alone
    // when ValueName finds no captioned item for the change's ItemID.
    TksLoadChange Change;
    Change.Path = What;
    Change.Damaged = true;
    LoadChanges.push_back(std::move(Change));
}

// A KsException carries its own text; any other exception's what() is read in the local 8-bit
// encoding.
QString ExceptionText(const std::exception& E)
{
    if (const auto* Own = dynamic_cast<const KsException*>(&E))
        return Own->message();
    return QString::fromLocal8Bit(E.what());
}

// True when the extra data of the property asks to keep style names as they are.
bool IsExternalStyle(const TksBaseProperty& P)
{
    // The extra data is parsed as parameters; when it is empty, does not parse or has no
    // ExternalStyle value, the answer is false and the style is collected into the project's
    // styles.
    if (VarIsNullOrEmpty(P.Desc().AddProps))
        return false;
    TksParams Params;
    if (FAILED(Params.SetParams(P.Desc().AddProps)))
        return false;
    const OleVariant Value = Params.GetValueByName(QStringLiteral("ExternalStyle"));
    return !VarIsNullOrEmpty(Value) && VariantToBool(Value);
}

// The UTF-8 bytes of Text followed by CR LF.
OleVariant TextBytes(const TksScriptText& Text)
{
    // One encoder serves all parts, and it keeps its state between calls, so a surrogate pair
    // split across two views is still encoded as one character.
    QStringEncoder Encoder(QStringEncoder::Utf8);
    QByteArray Bytes;
    // The reserve is one byte per character, a starting size that grows for text outside ASCII.
    Bytes.reserve(Text.size() + CRLF.size());
    for (QStringView Part : Text.Views(CRLF))
        Bytes += Encoder(Part);
    return OleVariant::fromBytes(Bytes);
}

// Writes Text (followed by CR LF) to FileName, replacing the file.
void WriteGeneratedFile(const QString& FileName, const TksScriptText& Text)
{
    QString Error;
    // The parts are the text's pieces with CRLF as the last one, so no joined copy of a large
    // script is made.
    const std::vector<QStringView> Parts = Text.Views(CRLF);
    // A preview is written again at the next refresh: it need not wait for the disk,
    // but the page reads the old file or the whole new one, never a half.
    if (!WriteTextFileAtomic(FileName, Parts, &Error, KsFileSync::ReadersOnly))
        throw EInOutError(Error.isEmpty() ? QStringLiteral("Cannot create file %1").arg(FileName) : Error);
}

// Copies Source to Target (creating Target's folder) and keeps the file date.
void CopyFileKeepDate(const QString& Source, const QString& Target)
{
    // The source is read whole into memory before the target is written.
    QFile In(Source);
    if (!In.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file %1").arg(Source));
    const QByteArray Data = In.readAll();
    In.close();
    // The target's folder is created first, since a preview folder can be new.
    CreateDirectoryPath(QFileInfo(Target).absolutePath());
    QString Error;
    // The new file replaces the target at once, so a reader never sees half of it.
    if (!WriteFileAtomic(Target, Data, &Error))
        throw EInOutError(QStringLiteral("Cannot create file %1").arg(Target));
    // The date is set so IsSameCopy knows the copy next time; when it cannot be set, the file is
    // simply copied again at the next preparation.
    QFile Out(Target);
    if (Out.open(QIODevice::ReadWrite))
        Out.setFileTime(QFileInfo(Source).lastModified(), QFileDevice::FileModificationTime);
}

// A copy made earlier and not touched since: same size and date as the source.
bool IsSameCopy(const QFileInfo& Source, const QFileInfo& Target)
{
    // Example: a support file of 2048 bytes dated as its source is taken as the earlier copy and
    // not copied again; a different size or date copies it anew.
    return Target.isFile() && Target.size() == Source.size() && Target.lastModified() == Source.lastModified();
}

// Platform colour value (red in the lowest byte) to a colour.
QColor PlatformColor(quint32 Value)
{
    // The value holds red, green and blue in its three low bytes: 0x0000FF gives red 255, 0xFF0000
    // blue 255; the top byte is ignored.
    return QColor(int(Value & 0xFF), int((Value >> 8) & 0xFF), int((Value >> 16) & 0xFF));
}

} // namespace

// The first item whose code matches, case ignored, is returned; each code is read through the
// toolbar item's interface.
ComPtr<Iks_ToolbarItem> FindToolbarItem(Iks_ToolbarItems* Items, const QString& Code)
{
    for (const ComPtr<Iks_ToolbarItem>& Item : KsEntries<Iks_ToolbarItem>(Items)) {
        QString ItemCode;
        OleCheck(Item->get_Code(&ItemCode));
        if (IsSameText(ItemCode, Code))
            return Item;
    }
    // Empty when no item has the code, which the command setters below take as nothing to change.
    return {};
}

// --- the window ---------------------------------------------------------------

TksBasePluginForm::TksBasePluginForm(QWidget* Parent) : QWidget(Parent), TksBaseForm(this)
{
    // The three collections are created here and the rest of the window uses them without a null
    // check.
    ClearPluginItemInfo(ItemInfo);
    ObjectTree = Coks_ObjectTree::Create();
    Properties = Coks_Properties::Create();
    ToolbarItems = Coks_ToolbarItems::Create();
}

TksBasePluginForm::~TksBasePluginForm()
{
    // Help is closed and the template icon's data released before the window goes.
    CloseHelp();
    TemplateIcon = OleVariant();
}

// No main script by default: a derived kind names its own.
QString TksBasePluginForm::GetMainScriptFileName()
{
    return QString();
}

// The page the preview browser opens, inside the preview folder.
QString TksBasePluginForm::GetIndexFileName()
{
    return QStringLiteral("index.html");
}

// The name the generated CSS is written under in the preview and in the project files body.
QString TksBasePluginForm::GetStylesFileName()
{
    return QStringLiteral("styles.css");
}

// --- events -------------------------------------------------------------------

void TksBasePluginForm::DoChange()
{
    // The callback runs first; then the preview is marked out of date.
    if (OnChange)
        OnChange();
    PreviewOutOfDate = true;
}

// Each Do method forwards to its callback when one is set, and does nothing otherwise.
void TksBasePluginForm::DoReceiveObjectTree(Iks_ObjectTree* Tree)
{
    if (OnReceiveObjectTree)
        OnReceiveObjectTree(Tree);
}

void TksBasePluginForm::DoReceiveProperties(Iks_Properties* Props)
{
    if (OnReceiveProperties)
        OnReceiveProperties(Props);
}

void TksBasePluginForm::DoChangeOTItemCaption(int ID, const QString& Caption)
{
    if (OnChangeOTItemCaption)
        OnChangeOTItemCaption(ID, Caption);
}

void TksBasePluginForm::DoDeleteOTItem(int ID)
{
    if (OnDeleteOTItem)
        OnDeleteOTItem(ID);
}

void TksBasePluginForm::DoAddOTItem(Iks_ObjectTreeItem* ParentItem, Iks_ObjectTreeItem* AddedItem)
{
    if (OnAddOTItem)
        OnAddOTItem(ParentItem, AddedItem);
}

void TksBasePluginForm::DoMoveDownOTItem(int ID)
{
    if (OnMoveDownOTItem)
        OnMoveDownOTItem(ID);
}

void TksBasePluginForm::DoMoveUpOTItem(int ID)
{
    if (OnMoveUpOTItem)
        OnMoveUpOTItem(ID);
}

void TksBasePluginForm::DoRefreshToolbar()
{
    if (OnRefreshToolbar)
        OnRefreshToolbar();
}

void TksBasePluginForm::DoPostValue()
{
    if (OnPostValue)
        OnPostValue();
}

void TksBasePluginForm::DoMoveToParentOTItem(int ID)
{
    if (OnMoveToParentOTItem)
        OnMoveToParentOTItem(ID);
}

// --- project files ---------------------------------------------------------------

void TksBasePluginForm::ClearProject()
{
    // The tree, the sets, the images and the styles are emptied together; CurrentItemID -1 means
    // no item is active, which UpdatePropertyValue checks.
    OleCheck(ObjectTree->Clear());
    PropSets.Clear();
    // A new or opened document starts without the images and styles of the last one.
    Images.Clear();
    Styles.Clear();
    CurrentItemID = -1;
    // The parsed document of the last file is dropped and GetXMLProject answers null.
    FXMLDocument.reset();
    FXMLActive = false;
}

void TksBasePluginForm::BeforeOpenProject(QString& Error)
{
    // Clearing first means a load that fails leaves an empty document, not the last one.
    Error.clear();
    ClearProject();
}

void TksBasePluginForm::BeforeSaveProject(QString& Error)
{
    // The base kind has nothing to check before a save.
    Error.clear();
}

QStringList TksBasePluginForm::TemplateFileExtensions()
{
    // One extension by default; a kind with several template extensions overrides this, and
    // LoadProjectFile and Save both use it.
    return {ItemInfo.TemplateFileExt};
}

void TksBasePluginForm::LoadProjectFile(QString& Error)
{
    // ProjectFileName was set by the caller, as Open does.
    Error.clear();
    // A file that cannot be taken leaves no document behind.
    const auto Refuse = [&](const QString& Text) {
        FXMLDocument.reset();
        FXMLActive = false;
        LoadChanges.clear();
        Error = Text;
    };
    // A missing file or a folder is refused before any reading.
    if (!QFileInfo(ProjectFileName).isFile())
        return Refuse(QStringLiteral("File \"%1\" not found").arg(ProjectFileName));
    const QString InvalidFormat = QStringLiteral("Invalid file format or file is corrupt");

    // Template mode follows the extension, as Save decides it too.
    TemplateMode = HasExtension(ProjectFileName, TemplateFileExtensions());

    FXMLDocument.reset();
    QByteArray Bytes;
    // The file is read only up to KsProjectFileLimit bytes: a larger file is refused, not cut.
    switch (ReadFileBounded(ProjectFileName, KsProjectFileLimit, Bytes)) {
    case KsBoundedRead::Read:
        break;
    case KsBoundedRead::CannotOpen:
        return Refuse(QStringLiteral("Cannot open file %1").arg(ProjectFileName));
    case KsBoundedRead::TooLarge:
        return Refuse(QStringLiteral("The file \"%1\" is larger than %2, the most a project file may hold; it was "
                                     "not opened.")
                          .arg(ProjectFileName, ByteSizeText(KsProjectFileLimit)));
    }
    // The bytes are handed to the parser and the local array left empty, so the raw file and the
    // document are not both held longer than needed; the XML declaration is kept as a node.
    const pugi::xml_parse_result Parsed =
        LoadXmlBytes(FXMLDocument, std::exchange(Bytes, {}), pugi::parse_default | pugi::parse_declaration);
    // A parse failure or a document whose root is not an element is refused as an invalid format.
    pugi::xml_node Root = Parsed ? GetDocumentRootNode(FXMLDocument) : pugi::xml_node();
    if (!Root || Root.type() != pugi::node_element)
        return Refuse(InvalidFormat);
    // From here GetXMLProject answers the document while the tree is read from it.
    FXMLActive = true;

    // Changes noted by an earlier load are dropped before this one notes its own.
    LoadChanges.clear();
    TemplateCaption.clear();
    if (TemplateMode) {
        bool Damaged = false;
        // Damaged is set when the caption held characters that could not be read and were
        // replaced.
        TemplateCaption = AttributeText(Root, "Caption", Damaged);
        if (Damaged)
            NoteDamagedText(QStringLiteral("The template's caption"));
        // The icon is the CDATA section that opens the root (read whole when split).
        const pugi::xml_node First = Root.first_child();
        Damaged = false;
        // The icon is read only when the root's first child is a CDATA section, as SaveProjectFile
        // writes it; otherwise there is no icon.
        TemplateIcon =
            First.type() == pugi::node_cdata ? HexToByteArray(OleVariant(LeadingNodeText(Root, Damaged))) : OleVariant();
        if (Damaged)
            NoteDamagedText(QStringLiteral("The template's icon"));
    }

    // The root's Type must name this kind (case ignored): a file of another kind is refused.
    if (!IsSameText(QString::fromUtf8(Root.attribute("Type").value()), ItemInfo.InternalCode))
        return Refuse(InvalidFormat);
    // Depth is measured before the tree is loaded, so a file nested deeper than
    // MaxObjectTreeLevels is refused without descending into it.
    if (ElementNestingDepth(Root, ObjectTreeElementNames(), MaxObjectTreeLevels) > MaxObjectTreeLevels)
        return Refuse(InvalidFormat);

    // A loader refuses a file by throwing: no half-read tree stays behind.
    try {
        // The base loader reads nothing; a kind overrides it to build items and sets from the
        // root.
        LoadObjectTree(Root, nullptr);
    } catch (const std::exception& E) {
        // The tree and the sets are emptied so nothing partly read stays.
        OleCheck(ObjectTree->Clear());
        PropSets.Clear();
        return Refuse(ExceptionText(E));
    }
    // Images are loaded into the project's image list; when an error is set, its noted changes are
    // dropped and the load stops there.
    LoadImagesFromXml(Root, Error, Images);
    if (!Error.isEmpty()) {
        LoadChanges.clear();
        return;
    }
    QStringList DamagedStyles;
    // Styles are read from the root; the names of those with damaged text are listed for the
    // warning.
    Styles.LoadFromXml(Root, false, &DamagedStyles);
    for (const QString& Name : DamagedStyles)
        NoteDamagedText(QStringLiteral("The style \"%1\"").arg(Name));
    // All is read: the document, as large as the file and more, is not kept beside
    // what was read from it while the preview is written.
    FXMLDocument.reset();
    FXMLActive = false;
    // The warning is shown only in normal mode, but the noted changes are cleared in every mode.
    ReportLoadChanges();
    // In batch mode no designer is told about the tree and no preview is prepared.
    if (Mode == pmNormal) {
        DoReceiveObjectTree(ObjectTree.get());
        RefreshDesigner();
    }
}

// Empty in the base kind: it has no tree elements of its own.
void TksBasePluginForm::LoadObjectTree(pugi::xml_node, Iks_ObjectTreeItem*)
{
}

QString TksBasePluginForm::ValueName(int ItemID, const QString& Path)
{
    const QString Item = KsItemCaption(FindOTItem(ItemID).get());
    return Item.isEmpty() ? Path : Item + QStringLiteral(" \\ ") + Path;
}

// At most ten changes are listed, each naming its value and what happened to it.
QString TksBasePluginForm::LoadChangesText()
{
    if (LoadChanges.empty())
        return QString();
    constexpr std::size_t Shown = 10;
    QString Text = QStringLiteral("Some values of \"%1\" could not be read as they are and were changed; the file's "
                                  "other values are kept.\n")
                       .arg(QDir::toNativeSeparators(ProjectFileName));
    for (std::size_t I = 0; I < LoadChanges.size() && I < Shown; ++I) {
        const TksLoadChange& Change = LoadChanges[I];
        QStringList What;
        // A change can be both damaged and cut; then both reasons are shown, joined with "; ".
        if (Change.Damaged)
            What << QStringLiteral("damaged characters, read as U+FFFD");
        // Example: Length 70000 and Kept 65536 show "70000 characters, cut to 65536".
        if (Change.Kept < Change.Length)
            What << QStringLiteral("%1 characters, cut to %2").arg(Change.Length).arg(Change.Kept);
        Text += QStringLiteral("\n%1: %2").arg(ValueName(Change.ItemID, Change.Path), What.join(QStringLiteral("; ")));
    }
    // Example: 13 changes list ten and end with "... and 3 more".
    if (LoadChanges.size() > Shown)
        Text += QStringLiteral("\n... and %1 more").arg(LoadChanges.size() - Shown);
    return Text;
}

// The text is taken before the list is cleared, so the warning still names every change shown.
void TksBasePluginForm::ReportLoadChanges()
{
    const QString Text = LoadChangesText();
    LoadChanges.clear();
    if (!Text.isEmpty() && Mode == pmNormal)
        KsPrompt().MessageBox(KsMsgType::Warning, Text, KsMsgButtons::OK, this);
}

QStringList TksBasePluginForm::ObjectTreeElementNames()
{
    // No element names by default; ElementNestingDepth then measures with the empty list given
    // here.
    return {};
}


// Reads the "__Images" list below Parent into Target, as SaveImagesToXml writes it; this base
// reading only clears Error and never sets it.
void TksBasePluginForm::LoadImagesFromXml(pugi::xml_node Parent, QString& Error, TksImageHolder& Target)
{
    Error.clear();
    // Target is emptied first, so a file without images leaves no images of the last project.
    Target.Clear();
    if (!Parent)
        return;
    const pugi::xml_node List = FindChildNode(Parent, QStringLiteral("__Images"));
    if (!List)
        return;
    // Each child gives one image: its name from the Value attribute and its body from its hex
    // text.
    for (pugi::xml_node Node = List.first_child(); Node; Node = Node.next_sibling()) {
        bool Damaged = false;
        const QString Name = AttributeText(Node, "Value", Damaged);
        // A name that leads to no plain file name could never be written out.
        if (Name.isEmpty() || SafeFileName(Name).isEmpty() || Target.FindByName(Name))
            continue;
        OleVariant Body;
        // Only an element or a CDATA node holds a body; other nodes leave it empty.
        if (Node.type() == pugi::node_element || Node.type() == pugi::node_cdata)
            Body = HexToByteArray(OleVariant(NodeText(Node, Damaged)));
        // An image without bytes is not added, so the list never holds an empty body read from the
        // file.
        if (VarIsNullOrEmpty(Body) || Body.toBytes().isEmpty())
            continue;
        Target.AddImage(Name, Body);
        if (Damaged)
            NoteDamagedText(QStringLiteral("The image \"%1\"").arg(Name));
    }
}

// Writes the project to ProjectFileName. Root is the new document's root, or empty when the checks
// refuse the save. Every failure is reported in Error, and the old file stays as it was.
void TksBasePluginForm::SaveProjectFile(const QString& Type, QString& Error, pugi::xml_node& Root)
{
    Error.clear();
    Root = pugi::xml_node();
    // The ending every refusal message here gets, naming what was not saved.
    const QString NotSaved = TemplateMode ? QStringLiteral("the template was not saved.")
                                          : QStringLiteral("the project was not saved.");
    // The texts beside the items' values are checked as the values are, before
    // anything is written: a text no file can hold is named, and the file is as it was.
    const auto Unwritable = [&](const QString& Field, const QString& Text) {
        const QString Character = XmlUnwritableCharacter(Text);
        if (!Character.isEmpty())
            Error = QStringLiteral("The %1 holds %2, which a project file cannot hold; %3").arg(Field, Character, NotSaved);
        return !Character.isEmpty();
    };
    // Names in messages are shown in the form XmlShownText gives them, between quotes.
    const auto Quoted = [](const QString& Name) { return u'"' + XmlShownText(Name) + u'"'; };
    if (TemplateMode && Unwritable(QStringLiteral("caption of the template"), TemplateCaption))
        return;
    // Each image name and each saved style name and text is checked before any document is built.
    for (int I = 0; I < Images.Count(); ++I) {
        const QString& Name = Images.GetItem(I)->ImageName;
        if (Unwritable(QStringLiteral("name of the image ") + Quoted(Name), Name))
            return;
    }
    for (int I = 0; I < Styles.Count(); ++I) {
        const TksStyleHolderItem* Style = Styles.GetItem(I);
        if (Style->Value.isEmpty()) // not saved
            continue;
        if (Unwritable(QStringLiteral("name of the style ") + Quoted(Style->Name), Style->Name)
            || Unwritable(QStringLiteral("text of the style ") + Quoted(Style->Name), Style->Value))
            return;
    }
    try {
        // The document is built anew for each save from the current tree.
        FXMLDocument.reset();
        Root = AppendProjectRoot(FXMLDocument, Type);
        if (TemplateMode) {
            Root.append_attribute("SubType") = "Template";
            Root.append_attribute("Caption") = TemplateCaption.toUtf8().constData();
            // The icon goes first under the root as a hex CDATA section, which is where
            // LoadProjectFile looks for it.
            SaveBytesAsHexCData(Root, TemplateIcon);
        }
        // From here GetXMLProject answers the document being written.
        FXMLActive = true;

        // Items are looked up once each: an index instead of a search per item, kept
        // until their properties are written with the text.
        const TSetIndexScope Index(*this);
        // SaveObjectTreeToXml refills the list in pre-order, the order the elements are appended,
        // so ProjectFileText can match them with one cursor.
        FSavedItems.clear();
        SaveObjectTreeToXml(Root, Error, ObjectTree.get());
        if (!Error.isEmpty())
            return;
        // Images and styles follow the tree's elements under the root.
        SaveImagesToXml(Root, Images);
        Styles.SaveToXml(Root, false);

        // This runs while the set index is still open, so the property writers' look-ups use it.
        const QByteArray Text = ProjectFileText();
        // What could not be opened again is not written: the old file stays.
        if (Text.size() > KsProjectFileLimit) {
            Error = QStringLiteral("The project would take more than %1, the most a project file may hold; \"%2\" "
                                   "was not saved.")
                        .arg(ByteSizeText(KsProjectFileLimit), ProjectFileName);
            return;
        }
        // The write replaces the file at once: a failed write leaves the old one.
        if (!WriteFileAtomic(ProjectFileName, Text, &Error)) {
            if (Error.isEmpty())
                Error = QStringLiteral("Cannot create file %1").arg(ProjectFileName);
            return;
        }
        // The hook runs only after the file is on disk.
        AfterProjectSaved();
    } catch (const EXmlUnwritableValue& E) {
        // A property writer throws this for a value no file can hold; the message names the item
        // and the path of the value.
        Error = QStringLiteral("The value of \"%1\" %2; %3").arg(ValueName(E.ItemID, E.Path), E.Reason, NotSaved);
    } catch (const std::exception& E) {
        // Any other failure becomes its text; the file is not replaced.
        Error = ExceptionText(E);
    }
}

QByteArray TksBasePluginForm::ProjectFileText()
{
    // The document holds the frame; each item's properties go into its element as
    // the text is written. A document of them all would be most of a large project's
    // memory, made and freed at every save.
    QByteArray Text;
    // The writer appends to Text with two spaces of indentation per level.
    TksXmlTextWriter Writer(Text, "  ");
    std::size_t Next = 0;
    // The callback runs as each element is written; only the element at the cursor of FSavedItems
    // takes properties, so an element met out of that order gets none.
    Writer.WriteDocument(FXMLDocument, [&](pugi::xml_node Element, TksXmlTextWriter& W) {
        if (Next < FSavedItems.size() && FSavedItems[Next].Element == Element) {
            // The cursor advances only on a match, so each recorded item is written once.
            const TSavedItem& Saved = FSavedItems[Next++];
            // The "[Caption]" summaries of its blocks ask for the item's children.
            const TItemAtHand AtHand(*this, Saved.Item);
            Saved.Set->Property->SaveSubPropertiesToXml(W);
        }
    });
    // The saved items, and the item references they hold, are released once the text is done.
    FSavedItems.clear();
    return Text;
}

void TksBasePluginForm::SaveObjectTreeToXml(pugi::xml_node Parent, QString& Error, Iks_ObjectTree* Tree)
{
    // Each item becomes an element named by its code, under Parent.
    for (const ComPtr<Iks_ObjectTreeItem>& Item : KsTreeItems(Tree)) {
        const QString Code = KsItemCode(Item.get());
        if (Code.isEmpty()) {
            // An item without a code cannot be an element; the save stops with this error.
            Error = QStringLiteral("An object of the tree has no code");
            return;
        }
        pugi::xml_node Element = Parent.append_child(Code.toUtf8().constData());
        // The item's properties are recorded and its children written below the element.
        SaveOTItemToXml(Item.get(), Error, Element);
        if (!Error.isEmpty())
            return;
    }
}

TksPropItem* TksBasePluginForm::FindPropSet(int ID) const
{
    // Example: with a scope open, or with an index built when the set list's generation was 5 and
    // still 5, the hash answers; after a set is added the generation differs and the list is
    // searched.
    const bool Indexed = FSetIndexUsers > 0 || (FSetIndexBuilt && FSetIndexGeneration == PropSets.Generation());
    return Indexed ? FSetIndex.value(ID, nullptr) : PropSets.FindByID(ID);
}

TksBasePluginForm::TSetIndexScope::TSetIndexScope(TksBasePluginForm& Form) : F(Form)
{
    // A nested scope uses the index its outer one built or kept.
    if (F.FSetIndexUsers++ > 0)
        return;
    // The index of the last write holds while no set came or went.
    if (F.FSetIndexBuilt && F.FSetIndexGeneration == F.PropSets.Generation())
        return;
    F.FSetIndex.clear();
    F.FSetIndex.reserve(F.PropSets.Count());
    // Built from the last set to the first: insert replaces, so for a duplicate ID the set nearest
    // the front is kept.
    for (int I = F.PropSets.Count() - 1; I >= 0; --I)
        F.FSetIndex.insert(F.PropSets.Items(I)->ItemID, F.PropSets.Items(I));
    // Building counts as looking at every set once.
    F.FItemsLookedAt += quint64(F.PropSets.Count());
    F.FSetIndexBuilt = true;
    F.FSetIndexGeneration = F.PropSets.Generation();
}

TksBasePluginForm::TSetIndexScope::~TSetIndexScope()
{
    // The index stays built after the last scope ends and is taken again while the generation
    // holds.
    --F.FSetIndexUsers;
}

TksBasePluginForm::TItemAtHand::TItemAtHand(TksBasePluginForm& Form, ComPtr<Iks_ObjectTreeItem> Item) : F(Form)
{
    // The item stays on the stack while it is written; GetChildrenScript looks at the top one.
    F.FWritingItems.push_back(std::move(Item));
}

TksBasePluginForm::TItemAtHand::~TItemAtHand()
{
    // The destructor pops in the reverse order of construction, so nested items unwind in order.
    F.FWritingItems.pop_back();
}

void TksBasePluginForm::SaveOTItemToXml(Iks_ObjectTreeItem* Item, QString& Error, pugi::xml_node Node)
{
    // An item without a set stays an empty element, and its children are not written.
    TksPropItem* Set = FindPropSet(KsItemID(Item));
    if (!Set)
        return;
    // The properties are written with the text, ahead of the child items' elements.
    if (Set->Property)
        FSavedItems.push_back(TSavedItem{Node, Set, ComPtr<Iks_ObjectTreeItem>(Item)});
    if (ComPtr<Iks_ObjectTree> Children = KsChildTree(Item))
        SaveObjectTreeToXml(Node, Error, Children.get());
}

pugi::xml_node TksBasePluginForm::SaveImagesToXml(pugi::xml_node Parent, const TksImageHolder& Source)
{
    // No "__Images" element is written when there are no images.
    if (Source.Count() == 0)
        return pugi::xml_node();
    pugi::xml_node List = Parent.append_child("__Images");
    for (int I = 0; I < Source.Count(); ++I) {
        const TksImageHolderItem* Image = Source.GetItem(I);
        pugi::xml_node Node = List.append_child("__Image");
        // The name goes in the Value attribute and the body as hex CDATA, where LoadImagesFromXml
        // reads them.
        Node.append_attribute("Value") = Image->ImageName.toUtf8().constData();
        SaveBytesAsHexCData(Node, Image->ImageBody);
    }
    return List;
}

void TksBasePluginForm::AfterOpenProject(QString& Error)
{
    Error.clear();
}

void TksBasePluginForm::AfterSaveProject(QString& Error)
{
    Error.clear();
}

void TksBasePluginForm::AfterProjectSaved()
{
}

pugi::xml_document* TksBasePluginForm::GetXMLProject()
{
    // Null except while a load or a save has a document active; a finished load drops its
    // document.
    return FXMLActive ? &FXMLDocument : nullptr;
}

// --- object tree ----------------------------------------------------------------------

ComPtr<Iks_ObjectTreeItem> TksBasePluginForm::FindOTItem(int ID)
{
    // The places recorded by the last script write give a short path; when they are missing or out
    // of date, the whole tree is searched.
    if (ComPtr<Iks_ObjectTreeItem> Placed = FindPlacedItem(ID))
        return Placed;
    return FindInTree(ObjectTree.get(), ID, FItemsLookedAt);
}

ComPtr<Iks_ObjectTreeItem> TksBasePluginForm::FindPlacedItem(int ID)
{
    // Found holds the item asked for; the climb only proves its place is still true.
    ComPtr<Iks_ObjectTreeItem> Found;
    int At = ID;
    // Each step goes a level up; a tree deeper than the places know is no tree.
    for (qsizetype Step = 0; Step <= FPlaces.size(); ++Step) {
        // Example: item 7 placed at index 2 of a child tree whose parent item 3 sits at index 0 of
        // the root: step 0 checks 7, step 1 checks 3 in the root and returns item 7.
        const auto Place = FPlaces.constFind(At);
        if (Place == FPlaces.cend())
            return {};
        ++FItemsLookedAt;
        ComPtr<Iks_ObjectTreeItem> Item = KsTreeItem(Place->Tree.get(), Place->Index);
        // A place whose index now holds another item is out of date: the caller searches instead.
        if (!Item || KsItemID(Item.get()) != At)
            return {};
        if (!Found)
            Found = Item;
        if (Place->Tree.get() == ObjectTree.get())
            return Found;
        ComPtr<Iks_ObjectTreeItem> Parent;
        OleCheck(Place->Tree->get_ParentItem(Parent.put()));
        // The parent must still own this tree as its child tree, else the recorded place is out of
        // date.
        if (!Parent || KsChildTree(Parent.get()).get() != Place->Tree.get())
            return {};
        At = KsItemID(Parent.get());
    }
    return {};
}

ComPtr<Iks_ObjectTreeItem> TksBasePluginForm::AddOTItem(Iks_ObjectTreeItem* Parent)
{
    // Without a parent the item is added at the root.
    ComPtr<Iks_ObjectTree> Tree = ObjectTree;
    if (Parent) {
        Tree = KsChildTree(Parent);
        // The first child creates the parent's child tree, linked both ways; FindPlacedItem and
        // the parent look-ups follow those links.
        if (!Tree) {
            Tree = Coks_ObjectTree::Create();
            OleCheck(Parent->put_ObjectTree(Tree.get()));
            OleCheck(Tree->put_ParentItem(Parent));
        }
    }
    ComPtr<IDispatch> Entry;
    OleCheck(Tree->Add(Entry.put()));
    // The new item is added at the end of the tree.
    return Entry.as<Iks_ObjectTreeItem>();
}

bool TksBasePluginForm::DeleteOTItem(Iks_ObjectTreeItem* Item, const QString& Question, bool Ask)
{
    // Asking and being declined is the only case that answers false.
    if (Ask && KsPrompt().MessageBox(KsMsgType::Warning, Question, KsMsgButtons::YesNo, this) != KsMsgResult::Yes)
        return false;
    // A null item, or one without a parent tree, counts as done with nothing deleted.
    if (!Item)
        return true;
    ComPtr<Iks_ObjectTree> Tree;
    OleCheck(Item->get_ParentTree(Tree.put()));
    if (!Tree)
        return true;
    std::int32_t Count = 0;
    OleCheck(Tree->get_Count(&Count));
    // Items are compared by object identity, and the first one that matches is deleted.
    for (std::int32_t I = 0; I < Count; ++I) {
        ComPtr<IDispatch> Entry;
        OleCheck(Tree->get_Items(I, Entry.put()));
        if (SameObject(Entry.get(), Item)) {
            OleCheck(Tree->Delete(I));
            break;
        }
    }
    return true;
}

// --- commands, help ----------------------------------------------------------------------

OleVariant TksBasePluginForm::ResourcePicture(const QString& Name) const
{
    // Without a resource module or a name there is no picture.
    if (ResourceModule.isEmpty() || Name.isEmpty())
        return OleVariant();
    const QString Key = ResourceModule + u'/' + Name;
    // Pictures are cached by module and name; the cache is mutable state kept on a const method.
    if (auto It = FResourcePictures.constFind(Key); It != FResourcePictures.constEnd())
        return It.value();
    OleVariant Picture;
    // A missing resource is cached as an empty picture, so the look-up is not repeated for it.
    try {
        Picture = BitmapResourceToVariant(ResourceModule, Name);
    } catch (const EResNotFound&) {
    }
    FResourcePictures.insert(Key, Picture);
    return Picture;
}

void TksBasePluginForm::FillCommands(std::span<const TksCommandDef> Commands)
{
    // Nothing is filled when the window has no toolbar collection.
    if (!ToolbarItems)
        return;
    // The toolbar is rebuilt from Commands each time, in their order.
    OleCheck(ToolbarItems->Clear());
    for (const TksCommandDef& Command : Commands) {
        ComPtr<IDispatch> Entry;
        OleCheck(ToolbarItems->Add(Entry.put()));
        ComPtr<Iks_ToolbarItem> Item = Entry.as<Iks_ToolbarItem>();
        // The command table holds Latin-1 texts.
        const QString ImageName = QString::fromLatin1(Command.ImageName);
        OleCheck(Item->put_Code(QString::fromLatin1(Command.Code)));
        OleCheck(Item->put_Caption(QString::fromLatin1(Command.Caption)));
        OleCheck(Item->put_ImageName(ImageName));
        OleCheck(Item->put_Image(ResourcePicture(ImageName)));
        // The shortcut is stored in the portable text form, such as "Ctrl+S".
        OleCheck(Item->put_ShortCut(Command.ShortCut.toString(QKeySequence::PortableText)));
        // Every command starts visible and enabled; the setters below change that by code.
        OleCheck(Item->put_Visible(VARIANT_TRUE));
        OleCheck(Item->put_Enabled(VARIANT_TRUE));
    }
}

void TksBasePluginForm::SetCommandVisible(const QString& Code, bool Visible)
{
    // An unknown code changes nothing.
    if (ComPtr<Iks_ToolbarItem> Item = FindToolbarItem(ToolbarItems.get(), Code))
        OleCheck(Item->put_Visible(Visible ? VARIANT_TRUE : VARIANT_FALSE));
}

void TksBasePluginForm::SetCommandEnabled(const QString& Code, bool Enabled)
{
    if (ComPtr<Iks_ToolbarItem> Item = FindToolbarItem(ToolbarItems.get(), Code))
        OleCheck(Item->put_Enabled(Enabled ? VARIANT_TRUE : VARIANT_FALSE));
}

void TksBasePluginForm::SetCommandState(const QString& Code, bool Visible, bool Enabled)
{
    // Visibility is set first, then the enabled state, each looked up by code.
    SetCommandVisible(Code, Visible);
    SetCommandEnabled(Code, Enabled);
}

void TksBasePluginForm::FillToolbarItems()
{
}

bool TksBasePluginForm::DoToolbarItemAction(int, int, const QString&)
{
    return false;
}

void TksBasePluginForm::InitHelp()
{
    // The base kind needs no help set-up beyond the mark.
    HelpInitialized = true;
}

void TksBasePluginForm::CloseHelp()
{
    HelpInitialized = false;
}

bool TksBasePluginForm::AppHelpHook(int Command, int Data)
{
    // Only the context command is acted on; every command is answered true.
    if (Command == KS_HELP_CONTEXT) {
        InitHelp();
        // A kind whose InitHelp fails to set up help leaves the flag false, and nothing is shown.
        if (HelpInitialized)
            ShowHelpContext(Data);
    }
    return true;
}

void TksBasePluginForm::RunHelp()
{
    // A HelpContext of zero or below shows no help.
    if (HelpContext > 0)
        AppHelpHook(KS_HELP_CONTEXT, HelpContext);
}

// --- templates ------------------------------------------------------------------------------

bool TksBasePluginForm::AskTemplateFile(QString& FileName)
{
    // The dialog filter and default extension come from the kind's template extension.
    const QString Ext = ItemInfo.TemplateFileExt;
    KsFileDialogOptions Options;
    Options.Title = QStringLiteral("Save as template");
    Options.OverwritePrompt = true;
    Options.DefaultExt = Ext;
    Options.Filter = ItemInfo.Description + QStringLiteral(" Template (*.") + Ext + QStringLiteral(")");
    // Templates go in a folder per kind under the user's templates folder, created when missing.
    Options.InitialDir = PathInFolder(UserTemplatesFolder(), ItemInfo.InternalCode);
    if (!Options.InitialDir.isEmpty()) {
        CreateDirectoryPath(Options.InitialDir);
        Options.InitialDir = AddTrailingBackslash(Options.InitialDir);
    }

    TfrmTemplateProps Dialog(this);
    // The dialog starts with the current caption and an empty icon.
    Dialog.TemplateName = TemplateCaption;
    Dialog.Icon = OleVariant();
    // The properties dialog comes first; cancelling it, or then the file dialog, changes nothing.
    if (Dialog.exec() != QDialog::Accepted)
        return false;
    const QString Chosen = KsPrompt().GetSaveFileName(Options, this);
    if (Chosen.isEmpty())
        return false;
    // The caption and the icon are taken only once both dialogs are accepted.
    TemplateCaption = Dialog.TemplateName;
    TemplateIcon = Dialog.Icon;
    FileName = Chosen;
    return true;
}

bool TksBasePluginForm::SaveAsTemplate(QString& Error)
{
    // Answers false on a cancel as well, with Error left empty.
    Error.clear();
    QString FileName;
    if (!AskTemplateFile(FileName))
        return false;
    const bool OldTemplateMode = TemplateMode;
    const QString OldFileName = ProjectFileName;
    // The save goes to the chosen file in template mode; the open project's name and mode are put
    // back right after.
    ProjectFileName = FileName;
    TemplateMode = true;
    pugi::xml_node Root;
    SaveProjectFile(ItemInfo.InternalCode, Error, Root);
    ProjectFileName = OldFileName;
    TemplateMode = OldTemplateMode;
    if (!Error.isEmpty()) {
        // The error is shown here as well as returned in Error.
        KsPrompt().MessageBox(KsMsgType::Error, Error, KsMsgButtons::OK, this);
        return false;
    }
    return true;
}

bool TksBasePluginForm::SaveAsTemplate()
{
    QString Error;
    // For callers that do not need the error text; it has already been shown.
    return SaveAsTemplate(Error);
}

// --- new, open, save -----------------------------------------------------------------------

bool TksBasePluginForm::New(bool ATemplateMode)
{
    // Images and styles are marked changed so the next preview writes them for the new document.
    PreviewOutOfDate = true;
    TemplateMode = ATemplateMode;
    TemplateCaption.clear();
    TemplateIcon = OleVariant();
    ImagesChanged = true;
    StylesChanged = true;
    ClearProject();
    // The base kind always answers false.
    return false;
}

void TksBasePluginForm::Open(const QString& FileName, QString& Error)
{
    Error.clear();
    // The name is set first: LoadProjectFile reads it.
    PreviewOutOfDate = true;
    ProjectFileName = FileName;
    ImagesChanged = true;
    StylesChanged = true;
    // Each step runs only while Error is empty; an exception from any of them becomes Error.
    try {
        BeforeOpenProject(Error);
        if (Error.isEmpty())
            LoadProjectFile(Error);
        if (Error.isEmpty())
            AfterOpenProject(Error);
    } catch (const std::exception& E) {
        Error = ExceptionText(E);
    }
}

void TksBasePluginForm::Save(const QString& FileName, QString& Error)
{
    Error.clear();
    // The file name is set before the save, and stays set even when the save fails.
    ProjectFileName = FileName;
    // A file is a template by its extension, as on opening: a project made from a
    // template and saved as a project carries no template marks.
    TemplateMode = HasExtension(FileName, TemplateFileExtensions());
    try {
        // The same chain as Open: before, save, after, stopping at the first error.
        BeforeSaveProject(Error);
        if (Error.isEmpty()) {
            pugi::xml_node Root;
            SaveProjectFile(ItemInfo.InternalCode, Error, Root);
        }
        if (Error.isEmpty())
            AfterSaveProject(Error);
    } catch (const std::exception& E) {
        Error = ExceptionText(E);
    }
}

// --- property exchange ---------------------------------------------------------------------

TksPropItem* TksBasePluginForm::ObjTreeItemActivated(int ID)
{
    // An unknown ID changes nothing and answers null.
    ComPtr<Iks_ObjectTreeItem> Item = FindOTItem(ID);
    if (!Item)
        return nullptr;
    // The item becomes current even when it has no set; the inspector then gets nothing.
    CurrentItemID = ID;
    TksPropItem* Set = FindPropSet(ID);
    if (Set && Set->Property) {
        // The item is on the stack while its properties are exported, for the children script.
        const TItemAtHand AtHand(*this, Item);
        ExportPropertyTree(Properties.get(), Set->Property);
        DoReceiveProperties(Properties.get());
    }
    return Set;
}

void TksBasePluginForm::UpdatePropertyValue(int PropertyID, const QString& Value, const OleVariant& ExtValue)
{
    // The property is looked up by ID across every set.
    TksBaseProperty* P = PropSets.FindPropertyByID(PropertyID);
    // A value the property may not hold is refused before anything changes.
    if (P)
        if (const QString Refusal = ValueRefusal(P->Desc().PropType, Value); !Refusal.isEmpty()) {
            int ItemID;
            QString Path;
            // ValuePlace gives the owning item and the value's path for the message.
            P->ValuePlace(ItemID, Path);
            throw KsException(QStringLiteral("The value of \"%1\" %2; it was not changed.")
                                  .arg(ValueName(ItemID, Path), Refusal));
        }
    // The preview is marked out of date even when no property has the ID.
    PreviewOutOfDate = true;
    if (P) {
        P->SetValue(Value);
        if (P->Desc().PropType == ptImage) {
            // Without image data, or with a name that gives no file name, the property is emptied.
            if (VarIsNullOrEmpty(ExtValue) || SafeFileName(Value).isEmpty()) {
                P->SetValue(QString());
            } else {
                // Otherwise the image of that name gets the new body, or is added.
                TksImageHolderItem* Image = Images.FindByName(Value);
                if (!Image)
                    Image = Images.AddImage(Value, ExtValue);
                else
                    Image->ImageBody = ExtValue;
            }
            ImagesChanged = true;
        } else if (P->Desc().PropType == ptStyle && !Value.isEmpty() && !IsExternalStyle(*P)) {
            // The style is stored under the full name; its text is replaced only when ExtValue
            // holds one.
            TksStyleHolderItem* Style = Styles.FindByName(Value);
            if (!Style) {
                Style = Styles.Add();
                Style->Name = Value;
            }
            if (!VarIsNullOrEmpty(ExtValue))
                Style->Value = VariantToText(ExtValue);
            // The property keeps the part after the last dot: "main.caption" keeps "caption", and
            // "caption" stays as it is.
            const int Dot = Value.lastIndexOf(QLatin1Char('.'));
            P->SetValue(Dot < 0 ? Value : Value.mid(Dot + 1));
            StylesChanged = true;
        }
    }
    // The current item is updated, whichever item the property belongs to.
    if (CurrentItemID != -1) {
        TksPropItem* Set = FindPropSet(CurrentItemID);
        ComPtr<Iks_ObjectTreeItem> Item = FindOTItem(CurrentItemID);
        // Only the current set's caption property renames the tree item.
        const bool IsCaption = Set && P && Set->CaptionPropID == PropertyID;
        if (IsCaption)
            DoChangeOTItemCaption(CurrentItemID, P->GetValue());
        if (Item) {
            ksObjectState State = osNormal;
            OleCheck(Item->get_State(&State));
            // A new item stays marked new; any other item becomes changed.
            if (State != osNew)
                OleCheck(Item->put_State(osChanged));
            if (IsCaption)
                OleCheck(Item->put_Caption(P->GetValue()));
        }
    }
    // An edit within one item lets the refresh reuse the other items' kept scripts.
    RefreshAfterEdit(ForgetChangedItemScripts(P));
}

void TksBasePluginForm::UpdatePropVarFlag(int PropertyID, bool VarFlag)
{
    // The preview is marked out of date even when no property has the ID.
    PreviewOutOfDate = true;
    if (TksBaseProperty* P = PropSets.FindPropertyByID(PropertyID)) {
        P->IsVariable = VarFlag;
        RefreshAfterEdit(ForgetChangedItemScripts(P));
    }
}

void TksBasePluginForm::ForgetItemScripts()
{
    // Kept item scripts, level runs and item places are all dropped, so the next write starts
    // afresh.
    FKeptScripts.clear();
    FKeptLevels.clear();
    FPlaces.clear();
    // A write of its own builds the index of the sets anew as well.
    if (FSetIndexUsers == 0) {
        FSetIndex.clear();
        FSetIndexBuilt = false;
    }
}

bool TksBasePluginForm::ForgetChangedItemScripts(const TksBaseProperty* Changed)
{
    // An image or a style is the project's: its name and body reach every item that
    // names it.
    const bool Local = Changed && Changed->Desc().PropType != ptImage && Changed->Desc().PropType != ptStyle;
    const TksBaseProperty* Root = Local ? Changed->GetRootProperty() : nullptr;
    const TksPropItem* Set = Root ? Root->PropItem() : nullptr;
    // The set must still be the one the index knows for its item, and the item must be in the
    // tree; else everything is forgotten.
    ComPtr<Iks_ObjectTreeItem> Item = Set && FindPropSet(Set->ItemID) == Set ? FindOTItem(Set->ItemID) : nullptr;
    if (!Item) {
        ForgetItemScripts();
        return false;
    }
    // Each ancestor's kept script holds its children's, so the changed item and every item above
    // it lose theirs.
    for (; Item; Item = KsParentItem(Item.get())) {
        const int ID = KsItemID(Item.get());
        FKeptScripts.remove(ID);
        // The run of its level that holds it is joined again; a level that holds it
        // where the places do not say is written again whole.
        const auto Place = FPlaces.constFind(ID);
        ComPtr<Iks_ObjectTree> Tree;
        OleCheck(Item->get_ParentTree(Tree.put()));
        const auto Level = FKeptLevels.find(Tree.get());
        if (Level == FKeptLevels.end())
            continue;
        // The run is the item's index divided by the run length: with RunLength 50, index 120 is
        // run 2.
        const std::size_t Run = Place != FPlaces.cend() && Place->Tree.get() == Tree.get()
                                    ? std::size_t(Place->Index / Level->second.RunLength)
                                    : Level->second.Runs.size();
        // Marking the run not whole makes the next write redo only that run of the level.
        if (Run < Level->second.Runs.size())
            Level->second.Runs[Run].Whole = false;
        else
            FKeptLevels.erase(Level);
    }
    // True says only a branch was forgotten and the rest may be reused.
    return true;
}

void TksBasePluginForm::RefreshAfterEdit(bool Take)
{
    // The flag lets this one refresh take kept scripts.
    FTakeKeptScripts = Take;
    struct TReset {
        bool& Flag;
        // The flag falls back to false when the refresh ends, even by an exception, so a later
        // write does not take kept scripts.
        ~TReset() { Flag = false; }
    } const Reset{FTakeKeptScripts};
    RefreshDesigner();
}

QString TksBasePluginForm::RequestPropOIComplexValue(int, int PropertyID)
{
    TksBaseProperty* P = PropSets.FindPropertyByID(PropertyID);
    // The value as text, or empty for an unknown ID.
    return P ? P->GetValue() : QString();
}

OleVariant TksBasePluginForm::RequestExtValue(int OTItemID, int PropertyID, const QString& Value)
{
    // Here the item's set is looked up first and the property within that set.
    TksPropItem* Set = PropSets.FindByID(OTItemID);
    TksBaseProperty* P = Set && Set->Property ? Set->Property->FindByID(PropertyID) : nullptr;
    if (!P)
        return OleVariant();
    // An image's body or a style's text is looked up by the value, its name; an unknown name or
    // another type answers empty.
    if (P->Desc().PropType == ptImage) {
        if (const TksImageHolderItem* Image = Images.FindByName(Value))
            return Image->ImageBody;
    } else if (P->Desc().PropType == ptStyle) {
        if (const TksStyleHolderItem* Style = Styles.FindByName(Value))
            return OleVariant(Style->Value);
    }
    return OleVariant();
}

bool TksBasePluginForm::EditCustomValue(int, int, QString&)
{
    // The base kind has no custom editor, so it answers false.
    return false;
}

ComPtr<Iks_Properties> TksBasePluginForm::RequestOTProperties(int OTID)
{
    ComPtr<Iks_ObjectTreeItem> Item = FindOTItem(OTID);
    if (!Item)
        return {};
    // An item without a set or its property answers empty.
    TksPropItem* Set = PropSets.FindByID(OTID);
    if (!Set || !Set->Property)
        return {};
    const TItemAtHand AtHand(*this, Item);
    // The shared properties object is filled and returned; the next export overwrites it.
    ExportPropertyTree(Properties.get(), Set->Property);
    return Properties;
}

void TksBasePluginForm::UpdateOTItemProperties(int OTID, Iks_Properties* Props)
{
    ComPtr<Iks_ObjectTreeItem> Item = FindOTItem(OTID);
    if (!Item || !Props)
        return;
    QString Owner;
    OleCheck(Props->get_OwnerOTCode(&Owner));
    // Properties of another kind of item are ignored without a word.
    if (!IsSameText(Owner, KsItemCode(Item.get())))
        return;
    TksPropItem* Set = PropSets.FindByID(OTID);
    if (!Set || !Set->Property)
        return;
    try {
        // A pasted value no file can hold is refused with a message naming it.
        ImportPropertyTree(Props, Set->Property);
    } catch (const EXmlUnwritableValue& E) {
        throw KsException(QStringLiteral("The value of \"%1\" %2; nothing was pasted.")
                              .arg(ValueName(E.ItemID, E.Path), E.Reason));
    }
    // The change is signalled before the inspector gets the new values.
    DoChange();
    // The inspector gets the target's own properties: the copy it pasted carries the
    // source's IDs, and edits made through those would go astray.
    const TItemAtHand AtHand(*this, Item);
    ExportPropertyTree(Properties.get(), Set->Property);
    DoReceiveProperties(Properties.get());
    // A set whose caption property is -1 renames no item.
    if (Set->CaptionPropID != -1)
        if (TksBaseProperty* Caption = Set->Property->FindByID(Set->CaptionPropID))
            DoChangeOTItemCaption(OTID, Caption->GetValue());
    // The preview and the code view follow a paste as they follow any other edit.
    RefreshDesigner();
}

// --- generated files and preview ----------------------------------------------------------

TksScriptText TksBasePluginForm::BuildObjectsScript(Iks_ObjectTree* Tree, int Level, bool WithChildren)
{
    // A write of its own, not one after an edit, writes every item afresh.
    if (FSetIndexUsers == 0 && !FTakeKeptScripts)
        ForgetItemScripts();
    const TSetIndexScope Index(*this);
    // An item's script is kept with its children's in it, and only so: a summary is
    // no script, and with WithChildren the children are written apart.
    const bool Keep = !WithChildren && !ScriptSummaryOnly();
    const int Count = KsTreeCount(Tree);
    // Without keeping, each item's entry is followed by its children's script, written one level
    // deeper.
    if (!Keep) {
        TksScriptText Text;
        for (int I = 0; I < Count; ++I) {
            const TksScriptText Entry = WriteItems(Tree, I, I + 1, Level, false);
            // A comma goes only between two entries that are not empty.
            if (!Text.isEmpty() && !Entry.isEmpty())
                Text += QLatin1Char(',');
            Text += Entry;
            if (ComPtr<Iks_ObjectTreeItem> Item = KsTreeItem(Tree, I))
                if (ComPtr<Iks_ObjectTree> Children = KsChildTree(Item.get()))
                    Text += BuildObjectsScript(Children.get(), Level + 1, WithChildren);
        }
        return Text;
    }
    auto Kept = FKeptLevels.find(Tree);
    // The level's record is rebuilt when it is missing, when kept scripts may not be taken, or
    // when its level or item count changed.
    if (Kept == FKeptLevels.end() || !FTakeKeptScripts || Kept->second.Level != Level || Kept->second.Count != Count) {
        // A run length below one would divide by zero; it is at least 1.
        TKeptLevel Fresh{ComPtr<Iks_ObjectTree>(Tree), Level, Count, std::max(1, KeptRunLength), {}};
        // The run count rounds up: 120 items with RunLength 50 give 3 runs.
        Fresh.Runs.resize(std::size_t((Count + Fresh.RunLength - 1) / Fresh.RunLength));
        Kept = FKeptLevels.insert_or_assign(Tree, std::move(Fresh)).first;
    }
    // The entry stays where it is while the runs below write and keep their own levels.
    TKeptLevel& Runs = Kept->second;
    TksScriptText Text;
    for (std::size_t R = 0; R < Runs.Runs.size(); ++R) {
        TKeptRun& Run = Runs.Runs[R];
        if (!Run.Whole) {
            const int First = int(R) * Runs.RunLength;
            // The counter rises when writing uses shared state; such a run is not whole, so the
            // next refresh writes it again.
            const quint64 SharedStateUses = ScriptSharedStateUses;
            Run.Text = WriteItems(Tree, First, std::min(Count, First + Runs.RunLength), Level, true);
            Run.Whole = SharedStateUses == ScriptSharedStateUses;
        }
        // An empty run adds no comma.
        if (Run.Text.isEmpty())
            continue;
        if (!Text.isEmpty())
            Text += QLatin1Char(',');
        Text += Run.Text;
    }
    return Text;
}

TksScriptText TksBasePluginForm::WriteItems(Iks_ObjectTree* Tree, int First, int Last, int Level, bool Keep)
{
    TksScriptText Text;
    for (int I = First; I < Last; ++I) {
        // Each item looked at counts, whether or not it is written.
        ++FItemsLookedAt;
        const ComPtr<Iks_ObjectTreeItem> Item = KsTreeItem(Tree, I);
        if (!Item)
            continue;
        const int ID = KsItemID(Item.get());
        // Places are recorded only when scripts are kept, for FindPlacedItem and for forgetting a
        // branch.
        if (Keep)
            FPlaces.insert(ID, TPlace{ComPtr<Iks_ObjectTree>(Tree), I});
        TksPropItem* Set = FindPropSet(ID);
        // An item without a set adds no entry and no comma.
        if (!Set || !Set->Property)
            continue;
        if (!Text.isEmpty())
            Text += QLatin1Char(',');
        TksScriptText Script;
        // A kept script is taken only when keeping, after an edit, and at the same level.
        const auto Kept = Keep && FTakeKeptScripts ? FKeptScripts.constFind(ID) : FKeptScripts.cend();
        if (Kept != FKeptScripts.cend() && Kept->Level == Level) {
            Script = Kept->Text;
        } else {
            // The item's children script (GetChildrenScript) finds the item here
            // instead of searching the whole tree for each item.
            const TItemAtHand AtHand(*this, Item);
            const quint64 SharedStateUses = ScriptSharedStateUses;
            Script = Set->Property->WriteSubPropertiesScript(Level, &ScriptVariables);
            // A script that used shared state is not kept, and any older one of the item is
            // dropped.
            if (Keep && SharedStateUses == ScriptSharedStateUses)
                FKeptScripts.insert(ID, TKeptScript{Level, Script});
            else
                FKeptScripts.remove(ID);
        }
        // An empty entry would leave a hole ("[a,,b]") or vanish at the end.
        if (Script.isEmpty())
            Text += TksBaseProperty::Indent(Level) + QStringLiteral("{}");
        else
            Text += std::move(Script);
    }
    return Text;
}

void TksBasePluginForm::GetChildrenScript(TksPropItem* PropItem, int Level, TksScriptText& Text)
{
    // Text is empty unless the item has children to write.
    Text = TksScriptText();
    ComPtr<Iks_ObjectTreeItem> Item;
    // The item being written is at the top of the stack; anything else is searched for in the
    // tree.
    if (PropItem && !FWritingItems.empty() && KsItemID(FWritingItems.back().get()) == PropItem->ItemID)
        Item = FWritingItems.back();
    else if (PropItem)
        Item = FindOTItem(PropItem->ItemID);
    ComPtr<Iks_ObjectTree> Children = KsChildTree(Item.get());
    // A missing item or an empty child tree gives an empty text.
    if (KsTreeCount(Children.get()) == 0)
        return;
    if (!ScriptSummaryOnly()) {
        // The children are written at Level, each with its own children.
        Text = BuildObjectsScript(Children.get(), Level, false);
        return;
    }
    // Only whether the list is empty counts: it is not when a child has a set.
    const TSetIndexScope Index(*this);
    const int Count = KsTreeCount(Children.get());
    // In summary mode the first child with a set and property decides, and gives "{}".
    for (int I = 0; I < Count; ++I) {
        ++FItemsLookedAt;
        const ComPtr<Iks_ObjectTreeItem> Child = KsTreeItem(Children.get(), I);
        if (TksPropItem* Set = Child ? FindPropSet(KsItemID(Child.get())) : nullptr; Set && Set->Property) {
            Text = QStringLiteral("{}");
            return;
        }
    }
}

void TksBasePluginForm::HookChildrenScript(TksBaseProperty* Root)
{
    if (Root)
        Root->OnWriteSubItems() = [this](TksPropItem* PropItem, int Level, TksScriptText& Text) {
            GetChildrenScript(PropItem, Level, Text);
        };
}

TksScriptText TksBasePluginForm::GenerateDefinitionScript(const TksDefinitionScript& Definition)
{
    // A refresh after an edit keeps the kept scripts; any other write starts afresh.
    if (!FTakeKeptScripts)
        ForgetItemScripts();
    const TSetIndexScope Index(*this);
    // Variables are gathered anew during the write.
    ScriptVariables.Clear();
    TksScriptText Text;
    const int Count = KsTreeCount(ObjectTree.get());
    for (int I = 0; I < Count; ++I) {
        ++FItemsLookedAt;
        const ComPtr<Iks_ObjectTreeItem> Item = KsTreeItem(ObjectTree.get(), I);
        if (!Item)
            continue;
        // Top-level places are recorded at the root, where FindPlacedItem's climb ends.
        FPlaces.insert(KsItemID(Item.get()), TPlace{ObjectTree, I});
        TksPropItem* Set = FindPropSet(KsItemID(Item.get()));
        if (!Set || !Set->Property)
            continue;
        if (!Text.isEmpty())
            Text += QLatin1Char(',');
        // Top-level items are written at level 0 and their children at level 1.
        Text += Set->Property->WriteSubPropertiesScript(0, &ScriptVariables);
        ComPtr<Iks_ObjectTree> Children = KsChildTree(Item.get());
        if (KsTreeCount(Children.get()) == 0)
            continue;
        TksScriptText Items = BuildObjectsScript(Children.get(), 1, false);
        // Children of an item of another type follow its entry directly; those of the list type go
        // under a key.
        if (KsItemType(Item.get()) != Definition.ListItemType) {
            Text += std::move(Items);
        } else if (!Items.isEmpty()) {
            if (Definition.ListComma && !Text.isEmpty())
                Text += QLatin1Char(',');
            const QString I = TksBaseProperty::Indent(1);
            // Example: ListKey "items" gives a line with the quoted key, then ": [ ", the
            // children, and a closing "]" on its own line, indented one level.
            Text += CRLF + I + Set->Property->QuoteKey(Definition.ListKey) + QStringLiteral(": [ ");
            Text += std::move(Items);
            Text += CRLF + I + QLatin1Char(']');
        }
    }
    // The header and the variable wrap the joined entries.
    return WriteDefinitionScript(Definition.Header, Definition.Variable, std::move(Text));
}

void TksBasePluginForm::GetStyleValue(TksBaseProperty* Property, const QString& Name, OleVariant& Value)
{
    // The answer is the name itself unless it is a known style's name; then it is the style's
    // text.
    Value = OleVariant(Name);
    if (Property && Property->Desc().PropType == ptStyle)
        if (const TksStyleHolderItem* Style = Styles.FindByName(Name))
            Value = OleVariant(Style->Value);
}

void TksBasePluginForm::HookStyleProperty(TksBaseProperty* Property)
{
    // Only style properties get the callback; it holds this window, which must outlive the
    // property.
    if (Property && Property->Desc().PropType == ptStyle)
        Property->OnRequestValue() = [this](TksBaseProperty* Sender, const QString& Name, OleVariant& Value) {
            GetStyleValue(Sender, Name, Value);
        };
}

QString TksBasePluginForm::GenerateStylesCss()
{
    // These element names take no leading dot.
    static const QStringList ElementSelectors = {QStringLiteral("A"), QStringLiteral("TD"), QStringLiteral("TR"),
                                                 QStringLiteral("BODY")};
    QStringList Rules;
    for (int I = 0; I < Styles.Count(); ++I) {
        const TksStyleHolderItem* Style = Styles.GetItem(I);
        // Styles without text are left out, as the save leaves them out.
        if (Style->Value.isEmpty())
            continue;
        // Example: "Title" with "color=red|font-size=12px" gives ".title { COLOR: red; FONT-SIZE:
        // 12px; }" on separate lines; "TD" gives "td"; "a.link" keeps its dot and gets no new one.
        QString Rule = Style->Name.toLower();
        const bool IsElement = std::any_of(ElementSelectors.begin(), ElementSelectors.end(),
                                           [&](const QString& W) { return IsSameText(W, Style->Name); });
        if (!Style->Name.contains(QLatin1Char('.')) && !IsElement)
            Rule.prepend(QLatin1Char('.'));
        Rule += CRLF + QLatin1Char('{');
        for (const QString& Word : Style->Value.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            const int Eq = Word.indexOf(QLatin1Char('='));
            // A word without "=" becomes a name with an empty value ("NAME: ;").
            const QString Name = Eq < 0 ? Word : Word.left(Eq);
            const QString Value = Eq < 0 ? QString() : Word.mid(Eq + 1);
            Rule += CRLF + QStringLiteral("    ") + Name.toUpper() + QStringLiteral(": ") + Value + QLatin1Char(';');
        }
        Rule += CRLF + QLatin1Char('}') + CRLF;
        Rules.append(Rule);
    }
    // Rules are joined with a further CRLF, so a blank line parts them.
    return Rules.join(CRLF);
}

TksScriptText TksBasePluginForm::WriteMainScript()
{
    // The base kind writes no main script.
    return {};
}

QString TksBasePluginForm::GenerateMainScript()
{
    // The pieces are joined into one text only here.
    return WriteMainScript().ToString();
}

QString TksBasePluginForm::GetScriptPartSrc(ksScriptPart)
{
    return QString();
}

void TksBasePluginForm::FillSupportFiles()
{
}

QString TksBasePluginForm::InstallFolder() const
{
    // The support files' source: the kind's folder under the system folder, with a trailing
    // separator.
    return AddTrailingBackslash(PathInFolder(SystemFolder(), ItemInfo.InternalCode));
}

QString TksBasePluginForm::PreviewFolderPath()
{
    const QString Code = SafeFileName(ItemInfo.InternalCode);
    // A code with no file name form gives no folder; PreparePreviewFiles and BuildPreview refuse
    // it.
    if (Code.isEmpty())
        return QString();
    // A template preview must not overwrite the files the active designer of the
    // same kind shows. Its folder outlives the window: the host shows the page after
    // it has closed the item.
    return PreviewFolder() + Code + (Mode == pmBatch ? QStringLiteral(".batch/") : QStringLiteral("/"));
}

bool TksBasePluginForm::PreparePreviewFiles()
{
    const QString Src = InstallFolder();
    const QString Dst = PreviewFolderPath();
    if (Src.isEmpty() || Dst.isEmpty())
        throw EInOutError(QStringLiteral("The item kind has no internal code"));
    // Each support file is copied from the installation to the preview folder unless it is the
    // same earlier copy.
    for (const QString& F : std::as_const(SupportFiles)) {
        const QString Source = PathInFolder(Src, F);
        const QString Target = PathInFolder(Dst, F);
        if (Source.isEmpty() || Target.isEmpty())
            continue;
        const QFileInfo SourceInfo(Source);
        if (SourceInfo.isFile()) {
            const QFileInfo TargetInfo(Target);
            if (IsSameCopy(SourceInfo, TargetInfo))
                continue;
            // A target that cannot be removed is left as it is and not copied.
            if (!TargetInfo.exists() || QFile::remove(Target))
                CopyFileKeepDate(Source, Target);
            continue;
        }
        QString Chosen;
        // A missing source asks the user for the file; declining ends the preparation with false.
        if (!AskForMissingFile(Src, F, Chosen))
            return false;
        // The installation folder is usually read-only; the repair is attempted only.
        try {
            CopyFileKeepDate(Chosen, Source);
        } catch (const EInOutError&) {
        }
        // The chosen file always goes to the preview folder.
        CopyFileKeepDate(Chosen, Target);
    }
    return true;
}

bool TksBasePluginForm::RefreshDesigner()
{
    // The base refresh only prepares the support files; a kind adds its preview on top.
    return PreparePreviewFiles();
}

void TksBasePluginForm::BuildPreview(bool ShowCode, bool WithImages, bool Navigate, TksPreviewBrowser* Browser,
                                     const QString& ImageFolder, const QString& MainScriptName,
                                     const QString& StylesName, const QString& IndexName,
                                     const QString& InternalCode, QString& PagePath, QString& Script)
{
    PagePath.clear();
    // The error mark and the problems are reset, so they come from this script and this page only.
    ScriptErrorSeen = false;
    ScriptProblems.clear();
    const TksScriptText Parts = WriteMainScript();
    // One text of the whole script only for the code view.
    Script = ShowCode ? Parts.ToString() : QString();
    // The problems are copied right after the script is written, before the other files.
    const QStringList Problems = ScriptProblems;

    QString Folder;
    // The kind's own folder in batch mode or for its own code; otherwise the folder named by
    // InternalCode.
    if (Mode == pmBatch || IsSameText(InternalCode, ItemInfo.InternalCode))
        Folder = PreviewFolderPath();
    else
        Folder = AddTrailingBackslash(PathInFolder(PreviewFolder(), InternalCode));
    const QString ImageDir = AddTrailingBackslash(PathInFolder(Folder, ImageFolder));
    // Failing to create either folder throws with the page folder's name.
    if (Folder.isEmpty() || !CreateDirectoryPath(Folder) || (!ImageDir.isEmpty() && !CreateDirectoryPath(ImageDir)))
        throw EInOutError(QStringLiteral("Cannot create folder %1").arg(Folder));

    const QString ScriptFile = PathInFolder(Folder, MainScriptName);
    if (ScriptFile.isEmpty())
        throw EInOutError(QStringLiteral("Cannot create file %1").arg(Folder + MainScriptName));
    // The script is written at every build.
    WriteGeneratedFile(ScriptFile, Parts);

    const QString StylesFile = PathInFolder(Folder, StylesName);
    // The CSS is written only when the styles changed or its file is missing.
    if (!StylesFile.isEmpty() && (StylesChanged || !QFileInfo::exists(StylesFile))) {
        const QString Css = GenerateStylesCss();
        StylesChanged = false;
        WriteGeneratedFile(StylesFile, Css);
    }

    PagePath = Folder + IndexName;

    if (WithImages && ImagesChanged && !ImageDir.isEmpty()) {
        // Two images with the same file name from different folders would share one
        // file: the first keeps it, later ones are not written over it.
        QSet<QString> Written;
        for (int I = 0; I < Images.Count(); ++I) {
            const TksImageHolderItem* Image = Images.GetItem(I);
            const QString Name = SafeFileName(Image->ImageName);
            // Names are compared upper-case, so "Logo.gif" and "LOGO.GIF" share one file.
            if (Name.isEmpty() || Written.contains(Name.toUpper()))
                continue;
            Written.insert(Name.toUpper());
            const QString Target = ImageDir + Name;
            try {
                // The old file goes first, so an image without a body leaves no stale file.
                if (QFileInfo::exists(Target))
                    QFile::remove(Target);
                if (!VarIsNullOrEmpty(Image->ImageBody))
                    VariantToFile(Target, Image->ImageBody);
            } catch (const std::exception&) {
                // An image that cannot be written is left out; the page shows the rest.
            }
        }
        // The mark is cleared even when some images could not be written.
        ImagesChanged = false;
    }

    if (Navigate && Browser) {
        Browser->Navigate(PagePath);
        // What the script had to leave out is the first error of the page.
        if (!Problems.isEmpty())
            Browser->ReportError({QString(), QString(), QString(), Problems.first(),
                                  QUrl::fromLocalFile(ScriptFile).toString()});
    }
}

bool TksBasePluginForm::AskForMissingFile(const QString& InitialDir, const QString& FileName, QString& Path)
{
    const QString Text = QStringLiteral("Can't found file \"") + FileName.toUpper() +
                         QStringLiteral("\". Would you like to show the way for this file ?");
    // Declining answers false, and PreparePreviewFiles then stops.
    if (KsPrompt().MessageBox(KsMsgType::Warning, Text, KsMsgButtons::YesNo, this) != KsMsgResult::Yes)
        return false;
    KsFileDialogOptions Options;
    Options.Title = QStringLiteral("Select file");
    Options.FileName = FileName;
    Options.Filter = FileName + QStringLiteral(" (") + FileName + QStringLiteral(")");
    Options.InitialDir = InitialDir;
    // Only an existing file can be chosen; the dialog opens in the installation folder.
    Options.MustExist = true;
    const QString Chosen = KsPrompt().GetOpenFileName(Options, this);
    if (Chosen.isEmpty())
        return false;
    Path = Chosen;
    return true;
}

void TksBasePluginForm::FullRefresh()
{
    // The preview is marked out of date before the refresh.
    PreviewOutOfDate = true;
    RefreshDesigner();
}

quintptr TksBasePluginForm::DesignerLayoutChanged()
{
    // The window handle of the designer is returned.
    return KsWindowHandleOf(this);
}

OleVariant TksBasePluginForm::GetProjectFilesBody(bool OnlyMainScript)
{
    TksParams Body;
    // Support files come from the installation folder; a missing one is an empty value under its
    // name.
    if (!OnlyMainScript) {
        const QString Src = InstallFolder();
        for (const QString& F : std::as_const(SupportFiles)) {
            const QString Path = Src.isEmpty() ? QString() : PathInFolder(Src, F);
            Body.SetValue(F, Path.isEmpty() || !QFileInfo(Path).isFile() ? OleVariant() : FileToVariant(Path));
        }
    }
    // The main script is always included, as UTF-8 with a closing CRLF.
    Body.SetValue(GetMainScriptFileName(), TextBytes(WriteMainScript()));
    if (!OnlyMainScript)
        Body.SetValue(GetStylesFileName(), TextBytes(GenerateStylesCss()));
    return Body.GetParams();
}

// --- images -------------------------------------------------------------------------------------

void TksBasePluginForm::PrepareImageList(Iks_ImageList* List)
{
    if (!List)
        return;
    // The host's list is emptied and refilled in the project's order.
    OleCheck(List->Clear());
    for (int I = 0; I < Images.Count(); ++I) {
        const TksImageHolderItem* Image = Images.GetItem(I);
        ComPtr<IDispatch> Entry;
        OleCheck(List->Add(Entry.put()));
        ComPtr<Iks_ImageItem> Item = Entry.as<Iks_ImageItem>();
        // An entry that is not an image item throws.
        if (!Item)
            throw EOleException(QStringLiteral("The image list gave no image"), E_NOINTERFACE);
        OleCheck(Item->put_Name(Image->ImageName));
        OleCheck(Item->put_Body(Image->ImageBody));
    }
}

void TksBasePluginForm::UpdateImageList(Iks_ImageList* List)
{
    if (!List)
        return;
    // The project's images are replaced by the host's list.
    Images.Clear();
    for (const ComPtr<Iks_ImageItem>& Item : KsEntries<Iks_ImageItem>(List)) {
        QString Name;
        OleVariant Body;
        OleCheck(Item->get_Name(&Name));
        OleCheck(Item->get_Body(&Body));
        Images.AddImage(Name, Body);
    }
    // The preview's image folder must follow the new list.
    ImagesChanged = true;
}

QString TksBasePluginForm::GetBlankImage()
{
    const QString Path = SystemFolder() + QStringLiteral("1x1.gif");
    // The blank image is added once, only when its file exists; the path is answered either way.
    if (!Images.FindByName(Path) && QFileInfo(Path).isFile())
        Images.AddImage(Path, FileToVariant(Path));
    return Path;
}

QString TksBasePluginForm::AddImageFile(const QString& FileName)
{
    // A missing file, or one already in the list, adds nothing and answers empty.
    if (!QFileInfo(FileName).isFile() || Images.FindByName(FileName))
        return QString();
    const QString Name = SafeFileName(FileName);
    if (Name.isEmpty())
        return QString();
    QStringList Names;
    for (int I = 0; I < Images.Count(); ++I)
        Names << Images.GetItem(I)->ImageName;
    // A refused file is explained in a box and answers empty.
    if (const QString Refusal = KsImageFileRefusal(Names, FileName); !Refusal.isEmpty()) {
        KsPrompt().MessageBox(KsMsgType::Warning, Refusal, KsMsgButtons::OK, this);
        return QString();
    }
    // The image is named by its full path.
    Images.AddImage(FileName, FileToVariant(FileName));
    return FileName;
}

// --- editor settings ---------------------------------------------------------------------------

QsciLexer* TksBasePluginForm::GetHighlighter()
{
    // No highlighter by default; LoadEditorSettings then stops after the editor.
    return nullptr;
}

QsciScintilla* TksBasePluginForm::GetCodeEditor()
{
    // No editor by default; its margin settings are skipped.
    return nullptr;
}

void TksBasePluginForm::LoadEditorSettings(bool)
{
    ApplyVisualStyle();
    TksStudioSettings Settings;
    // The settings are read from the studio's key of the current user.
    Settings.Load(TksRegistryIniFile(HKEY_CURRENT_USER, QString::fromLatin1(KsStudioRegistryKey)));

    QuotePropNames = Settings.PropNameWithComma;
    ExpressionIndent = Settings.NextExpressionIndent;

    if (QsciScintilla* Editor = GetCodeEditor()) {
        const bool LineNumbers = Settings.ShowLineNumbers;
        Editor->setMarginLineNumbers(0, LineNumbers);
        // With line numbers on, the margin is as wide as five zeros in the editor's font; off, it
        // is 0.
        Editor->setMarginWidth(0, LineNumbers ? QFontMetrics(Editor->font()).horizontalAdvance(QStringLiteral("00000")) : 0);
    }

    QsciLexer* Lexer = GetHighlighter();
    if (!Lexer)
        return;
    // The lexer styles of each token group, in the order of KsTokenGroups.
    const std::vector<int> GroupStyles[KsTokenGroupCount] = {
        {QsciLexerJavaScript::Comment, QsciLexerJavaScript::CommentLine, QsciLexerJavaScript::CommentDoc,
         QsciLexerJavaScript::CommentLineDoc, QsciLexerJavaScript::CommentDocKeyword,
         QsciLexerJavaScript::CommentDocKeywordError},
        {QsciLexerJavaScript::Identifier, QsciLexerJavaScript::Default},
        {QsciLexerJavaScript::Keyword, QsciLexerJavaScript::KeywordSet2},
        {QsciLexerJavaScript::Number},
        {QsciLexerJavaScript::DoubleQuotedString, QsciLexerJavaScript::SingleQuotedString,
         QsciLexerJavaScript::UnclosedString, QsciLexerJavaScript::Regex},
        {QsciLexerJavaScript::Operator},
    };
    // A background of clWindow takes the lexer's default paper.
    const QColor WindowColor = Lexer->defaultPaper();
    for (int G = 0; G < KsTokenGroupCount; ++G) {
        const TksTokenStyle& T = Settings.Tokens[G];
        const QColor Fore = PlatformColor(quint32(T.FColor));
        const QColor Back = T.BColor == clWindow ? WindowColor : PlatformColor(quint32(T.BColor));
        // Each group's colours and font flags are applied to every lexer style of the group.
        for (int Style : GroupStyles[G]) {
            QFont Font = Lexer->font(Style);
            Font.setBold(T.BStyle);
            Font.setItalic(T.IStyle);
            Font.setUnderline(T.UStyle);
            Font.setStrikeOut(T.SStyle);
            Lexer->setColor(Fore, Style);
            Lexer->setPaper(Back, Style);
            Lexer->setFont(Font, Style);
        }
    }
}

// --- script import ----------------------------------------------------------------------------

namespace {

// "Error importing file "<file>". " CR LF and what went wrong.
QString ImportErrorText(const QString& ScriptFile, const QString& Detail)
{
    // Example: file "a.js" and a detail give "Error importing file "a.js". ", the script line
    // break and the detail.
    return QStringLiteral("Error importing file \"%1\". ").arg(ScriptFile) + KsScriptLineBreak + Detail;
}

// The values of every property of the document, put back when an import fails
// after it began to read.
class TksValueSnapshot
{
public:
    explicit TksValueSnapshot(const TksPropList& Sets)
    {
        // The walk uses its own stack, so deep property trees need no recursion.
        std::vector<TksBaseProperty*> Pending;
        for (int I = 0; I < Sets.Count(); ++I)
            if (Sets.Items(I)->Property)
                Pending.push_back(Sets.Items(I)->Property);
        while (!Pending.empty()) {
            TksBaseProperty* P = Pending.back();
            Pending.pop_back();
            // Only the value texts are kept; Restore puts back only these, and does not undo items
            // or sets added.
            FValues.emplace_back(P, P->Value);
            for (int I = 0; I < P->SubPropertyCount(); ++I)
                Pending.push_back(P->SubProperty(I));
        }
    }
    void Restore() const
    {
        for (const auto& [Property, Value] : FValues)
            Property->Value = Value;
    }

private:
    std::vector<std::pair<TksBaseProperty*, QString>> FValues;
};

} // namespace

namespace {

// The engine's warnings in one box: the first KS_IMPORT_NOTICES_SHOWN of them, then how
// many more there were (a script can raise thousands).
constexpr qsizetype KS_IMPORT_NOTICES_SHOWN = 20;

QString ImportNoticeText(const QList<TksJSNotice>& Warnings)
{
    QString Text = QStringLiteral("Javascript Notice\n");
    // Example: 25 warnings list 20 and end with "... and 5 more warnings.".
    const qsizetype Shown = std::min<qsizetype>(Warnings.size(), KS_IMPORT_NOTICES_SHOWN);
    for (qsizetype I = 0; I < Shown; ++I)
        Text += QStringLiteral("\nNotice type: Warning\nMessage: %1\nLine: %2\n")
                    .arg(Warnings[I].Message)
                    .arg(Warnings[I].Line);
    if (Warnings.size() > Shown)
        Text += QStringLiteral("\n... and %1 more warnings.\n").arg(Warnings.size() - Shown);
    // The last newline is dropped.
    Text.chop(1);
    return Text;
}

} // namespace

bool TksBasePluginForm::ImportScript(const QString& ScriptFile, QString& RaisedError)
{
    RaisedError.clear();
    try {
        // The engine and the file size share the default limits, which tests may lower.
        const TksJSLimits& Limits = TksJSEngine::DefaultLimits;
        QFile File(ScriptFile);
        if (!QFileInfo(ScriptFile).isFile()) {
            RaisedError = QStringLiteral("File \"%1\" not found").arg(ScriptFile);
            return false;
        }
        // A file over the limit is refused before it is opened or read.
        if (File.size() > Limits.MaxScriptFile) {
            RaisedError = ImportErrorText(ScriptFile, QStringLiteral("The file is larger than %1; it was not read.")
                                                          .arg(TksJSEngine::SizeText(Limits.MaxScriptFile)));
            return false;
        }
        if (!File.open(QIODevice::ReadOnly)) {
            RaisedError = ImportErrorText(ScriptFile, File.errorString());
            return false;
        }
        // Reading at most one byte more than the limit bounds the read even when the file grew
        // since its size was taken.
        const QString Text = QString::fromUtf8(File.read(Limits.MaxScriptFile + 1));
        File.close();

        // Nothing of the document changes unless the script and the reading of its
        // objects ran to their end.
        TksJSEngine Engine(Limits);
        // A script that throws, fails to compile or hits a limit changes nothing.
        if (!Engine.Evaluate(Text, ScriptFile)) {
            RaisedError = ImportErrorText(ScriptFile, Engine.FailureText());
            return false;
        }
        // The values are kept once the script ran, before reading its objects can change them.
        const TksValueSnapshot Before(PropSets);
        // The global object is destroyed at the end of this statement, before Disarm and before
        // its engine.
        if (std::unique_ptr<TksJSObject> Global = Engine.GlobalObject())
            ImportFromGlobalObject(*Global, 0);
        // The watchdog ends only after all reading is done, since reading runs script.
        Engine.Disarm();
        // Reading the objects ran script (getters, toString) that failed or was stopped.
        if (Engine.Failed()) {
            // Values changed by the partial read are put back.
            Before.Restore();
            RaisedError = ImportErrorText(ScriptFile, Engine.FailureText());
            return false;
        }

        DoReceiveObjectTree(ObjectTree.get());
        const std::vector<ComPtr<Iks_ObjectTreeItem>> Top = KsTreeItems(ObjectTree.get());
        // The first top-level item becomes current, so the inspector shows it.
        if (!Top.empty())
            ObjTreeItemActivated(KsItemID(Top.front().get()));
        PreviewOutOfDate = true;
        RefreshDesigner();
        // The warnings are shown after a successful import only.
        if (!Engine.Warnings().isEmpty())
            KsPrompt().MessageBox(KsMsgType::Warning, ImportNoticeText(Engine.Warnings()), KsMsgButtons::OK, this);
        return true;
    } catch (const std::exception& E) {
        // Exception texts are read as UTF-8 here.
        RaisedError = QString::fromUtf8(E.what());
    } catch (...) {
        RaisedError = QStringLiteral("Unknown error");
    }
    // An exception without text still gets a message naming the file.
    if (RaisedError.isEmpty())
        RaisedError = ImportErrorText(ScriptFile, QStringLiteral("Unknown error"));
    return false;
}

// The base kind reads nothing from the script's objects.
void TksBasePluginForm::ImportFromGlobalObject(const TksJSObjectView&, int)
{
}

// --- browser -----------------------------------------------------------------------------------

void TksBasePluginForm::ConnectPreviewBrowser(TksPreviewBrowser* Browser)
{
    // A null browser is ignored.
    if (!Browser)
        return;
    QObject::connect(Browser, &TksPreviewBrowser::ScriptErrorOccurred, this, [this](const TksScriptError&) {
        // A script error on the page leaves the preview out of date.
        ScriptErrorSeen = true;
        PreviewOutOfDate = true;
    });
    QObject::connect(Browser, &TksPreviewBrowser::PreviewLoaded, this,
                     [this](bool) { PreviewOutOfDate = ScriptErrorSeen; });
}
