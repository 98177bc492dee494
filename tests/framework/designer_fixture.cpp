/*
 * Builds the test model from slot tables: a compact width and height pair, a level and an entry.
 * It also builds a designer whose levels and entries each get a tree item and their own property
 * set, and an installation in a temporary folder. AddLevel and AddEntry record the new set in
 * LastSet, and LoadObjectTree reads the XML into that set straight after adding the item.
 * WriteMainScript walks the tree and finds each item's properties by ID through Root. A
 * TTestInstallation has to exist before a designer refreshes, because it points the program folder
 * at the files the preview is built from.
 */
#include "designer_fixture.h"

#include "kscomruntime.h"
#include "kspaths.h"
#include "ksshellutils.h"
#include "kstypelib.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

KS_PROPERTY_SLOTS(TTestSize,
    {"W", ksSlot<TksIntProperty>},
    {"H", ksSlot<TksIntProperty>})

TTestSize::TTestSize(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    Describe().Compact();
}

KS_PROPERTY_SLOTS(TTestLevel,
    {"Caption", ksSlot<TksStrProperty>},
    {"Width", ksSlot<TksIntProperty>},
    {"Size", ksSlot<TTestSize>},
    {"ClassName", ksSlot<TksStyleProperty>},
    {"OuterStyle", ksSlot<TksStyleProperty>},
    {"Background", ksSlot<TksImageProperty>})

TTestLevel::TTestLevel(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    // Caption starts as "Level" and is written even when unchanged, which is why the expected
    // scripts always carry caption:"Level".
    Slot("Caption").Value("Level").AlwaysWritten();
    // The starting value equals the default, so a new level's Width counts as unchanged and the
    // saved files leave it out.
    Slot("Width").Value("100").DefaultValue("100");
    Slot("OuterStyle").ExternalStyle();
}

KS_PROPERTY_SLOTS(TTestEntry,
    {"Text", ksSlot<TksStrProperty>},
    {"Url", ksSlot<TksStrProperty>},
    {"Icon", ksSlot<TksImageProperty>})

TTestEntry::TTestEntry(const TksCreateArgs& Args) : TksSubItemProperty(Args)
{
    // An entry's text starts as "Item", the text the saved and scripted entries show.
    Slot("Text").Value("Item");
}

TTestDesigner::TTestDesigner(QWidget* Parent) : TksBasePluginForm(Parent)
{
}

void TTestDesigner::FillSupportFiles()
{
    SupportFiles << QStringLiteral("testlib.js") << QStringLiteral("index.html");
}

// The order matters: the level and its entry must exist before the tree is sent to the host and
// the script is generated by the refresh.
bool TTestDesigner::New(bool ATemplateMode)
{
    TksBasePluginForm::New(ATemplateMode);
    ComPtr<Iks_ObjectTreeItem> Level = AddLevel(osNew);
    AddEntry(Level.get(), osNew);
    DoReceiveObjectTree(ObjectTree.get());
    RefreshDesigner();
    return true;
}

// Adds a top-level tree item coded "TLevel" with a property set at level 1, keyed by the item's
// ID. The tree caption follows the Caption slot. Only ClassName is hooked, so only it asks the
// window for style bodies. LastSet is updated for LoadObjectTree.
ComPtr<Iks_ObjectTreeItem> TTestDesigner::AddLevel(ksObjectState State)
{
    ComPtr<Iks_ObjectTreeItem> Item = AddOTItem(nullptr);
    std::int32_t ID = 0;
    Item->get_ID(&ID);
    Item->put_Code(QStringLiteral("TLevel"));
    Item->put_Caption(QStringLiteral("Level"));
    Item->put_State(State);
    TksPropItem* Set = PropSets.Add();
    Set->ItemID = ID;
    LastSet = Set;
    TksBaseProperty* R = Set->CreateProperty<TTestLevel>(1, 0);
    Set->CaptionPropID = R->Prop("Caption").ID;
    HookStyleProperty(&R->Prop("ClassName"));
    return Item;
}

// Same steps as AddLevel for a "TItem" below Level, at property level 2, with Text as its caption
// and no style hook.
ComPtr<Iks_ObjectTreeItem> TTestDesigner::AddEntry(Iks_ObjectTreeItem* Level, ksObjectState State)
{
    ComPtr<Iks_ObjectTreeItem> Item = AddOTItem(Level);
    std::int32_t ID = 0;
    Item->get_ID(&ID);
    Item->put_Code(QStringLiteral("TItem"));
    Item->put_Caption(QStringLiteral("Item"));
    Item->put_State(State);
    TksPropItem* Set = PropSets.Add();
    Set->ItemID = ID;
    LastSet = Set;
    TksBaseProperty* R = Set->CreateProperty<TTestEntry>(2, 0);
    Set->CaptionPropID = R->Prop("Text").ID;
    return Item;
}

// Answers null for an ID with no set, for example an item added with AddOTItem alone.
TksBaseProperty* TTestDesigner::Root(int ID) const
{
    TksPropItem* Set = PropSets.FindByID(ID);
    return Set ? Set->Property : nullptr;
}

void TTestDesigner::LoadObjectTree(pugi::xml_node Node, Iks_ObjectTreeItem* Parent)
{
    for (pugi::xml_node Child = Node.first_child(); Child; Child = Child.next_sibling()) {
        const QString Name = QString::fromUtf8(Child.name());
        ComPtr<Iks_ObjectTreeItem> Item;
        // A TLevel is taken only at the top and a TItem only under a parent; any other element, or
        // one in the wrong place, is skipped with its whole subtree.
        if (Name == QLatin1String("TLevel") && !Parent)
            Item = AddLevel(osNormal);
        else if (Name == QLatin1String("TItem") && Parent)
            Item = AddEntry(Parent, osNormal);
        else
            continue;
        TksBaseProperty* R = LastSet->Property;
        R->LoadSubPropertiesFromXml(Child.first_child(), QStringLiteral("TLevel;TItem"));
        // Slot 0 is Caption for a level and Text for an entry, so the tree caption becomes the
        // value just loaded.
        Item->put_Caption(R->SubProperty(0)->GetValue());
        LoadObjectTree(Child, Item.get());
    }
}

QStringList TTestDesigner::TemplateFileExtensions()
{
    return {QStringLiteral("tkst"), QStringLiteral("tkstp")};
}

// Writes either the definition form or a plain list. For one level holding one entry, the list
// form is var test = [{<level>,items:[{<entry>}]}];
TksScriptText TTestDesigner::WriteMainScript()
{
    if (WritesDefinition)
        return GenerateDefinitionScript({QStringLiteral("// Test definition"), QStringLiteral("TestDef")});
    // var test = [{<level>, items: [{<item>}, ...]}, ...];
    ScriptVariables.Clear();
    // Empty parts are dropped before joining, so an item with nothing written gives "{}" and a
    // level whose properties write nothing gives "{items:[...]}" with no leading comma.
    auto Object = [this](Iks_ObjectTreeItem* Item, int Level, const QString& More) {
        std::int32_t ID = 0;
        Item->get_ID(&ID);
        QStringList Parts;
        if (TksBaseProperty* R = Root(ID))
            Parts << R->WriteSubPropertiesScript(Level, &ScriptVariables).ToString();
        Parts << More;
        Parts.removeAll(QString());
        return QStringLiteral("{") + Parts.join(QLatin1Char(',')) + QStringLiteral("}");
    };
    auto Items = [](Iks_ObjectTree* Tree) {
        std::vector<ComPtr<Iks_ObjectTreeItem>> Result;
        std::int32_t Count = 0;
        // A null tree keeps Count at 0 and gives an empty list.
        if (Tree)
            Tree->get_Count(&Count);
        for (std::int32_t I = 0; I < Count; ++I) {
            ComPtr<IDispatch> Entry;
            Tree->get_Items(I, Entry.put());
            Result.push_back(Entry.as<Iks_ObjectTreeItem>());
        }
        return Result;
    };
    QStringList Levels;
    for (const ComPtr<Iks_ObjectTreeItem>& Level : Items(ObjectTree.get())) {
        ComPtr<Iks_ObjectTree> Children;
        Level->get_ObjectTree(Children.put());
        QStringList Entries;
        for (const ComPtr<Iks_ObjectTreeItem>& Entry : Items(Children.get()))
            Entries << Object(Entry.get(), 2, QString());
        Levels << Object(Level.get(), 1, QStringLiteral("items:[") + Entries.join(QLatin1Char(',')) + QLatin1Char(']'));
    }
    return QStringLiteral("var test = [") + Levels.join(QLatin1Char(',')) + QStringLiteral("];");
}

bool TTestDesigner::RefreshDesigner()
{
    // Counted before the base call, so a refresh the base refuses is still counted.
    ++Refreshes;
    if (!TksBasePluginForm::RefreshDesigner())
        return false;
    QString Script;
    BuildPreview(false, true, false, nullptr, QStringLiteral("img"), GetMainScriptFileName(), GetStylesFileName(),
                 GetIndexFileName(), ItemInfo.InternalCode, LastPagePath, Script);
    return true;
}

// --- installation ----------------------------------------------------------------

namespace {

void WriteFile(const QString& Path, const QByteArray& Data)
{
    // Creates the missing folders first. A failed open or a short write throws, which aborts the
    // installation's constructor.
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile F(Path);
    if (!F.open(QIODevice::WriteOnly) || F.write(Data) != Data.size())
        throw std::runtime_error("cannot write the test installation");
}

void RegisterBasePlugin()
{
    // The static initializer runs once per process. A failure is cached, so every later
    // installation throws again instead of retrying.
    static const HRESULT Result = [] {
        QString Error;
        void* Module = KsLoadModule(QStringLiteral(KS_BIN_DIR "/ksBasePlugin.so"), &Error);
        if (!Module)
            return E_FAIL;
        // A module without DllRegisterServer counts as a failure (E_FAIL).
        auto Register = reinterpret_cast<DllRegisterServerFn>(KsModuleSymbol(Module, "DllRegisterServer"));
        return Register ? Register() : E_FAIL;
    }();
    if (FAILED(Result))
        throw std::runtime_error("the base plug-in library cannot be registered");
}

} // namespace

TTestInstallation::TTestInstallation()
{
    RegisterBasePlugin();
    // The program folder must be set before SystemFolder and PreviewFolder are used below, since
    // the files are placed under it.
    SetProgramFolder(FDir.path());
    WriteFile(SystemFolder() + QStringLiteral("Test/testlib.js"), "function TestLib() {}\r\n");
    WriteFile(SystemFolder() + QStringLiteral("Test/index.html"), "<html><body></body></html>\r\n");
    // The length is given explicitly because the literal holds zero bytes, which would otherwise
    // end it as a C string.
    WriteFile(SystemFolder() + QStringLiteral("1x1.gif"), QByteArray("GIF89a\x01\x00\x01\x00", 10));
    // Emptying the preview folder keeps scripts written by an earlier test from being read back by
    // a later one.
    QDir(PreviewFolder()).removeRecursively();
}

TTestInstallation::~TTestInstallation()
{
    // Runs before the temporary directory member is destroyed, so the program folder never points
    // at a removed path.
    SetProgramFolder(QString());
}

void TTestInstallation::SetItemInfo(TksBasePluginForm& Form)
{
    Form.ItemInfo.InternalCode = QStringLiteral("Test");
    Form.ItemInfo.Caption = QStringLiteral("Test");
    Form.ItemInfo.Description = QStringLiteral("Test component");
    Form.ItemInfo.SupportFileExt = QStringLiteral("ksto");
    Form.ItemInfo.TemplateFileExt = QStringLiteral("tkst");
    Form.ItemInfo.WorkDirName = QStringLiteral("Test");
    // Fills SupportFiles from the item values above and marks the form as prepared, so page
    // switches refresh right away.
    Form.FillSupportFiles();
    Form.Prepared = true;
}

// New then clear, so only generated nodes remain. Nodes come in groups of one level and up to nine
// entries. For Nodes = 25: levels 0, 10 and 20, entries 1–9, 11–19 and 21–24; the last group is
// short because the inner loop stops at Nodes.
void FillLargeProject(TTestDesigner& Designer, int Nodes)
{
    Designer.New(false);
    OleCheck(Designer.ObjectTree->Clear());
    Designer.PropSets.Clear();
    for (int Made = 0; Made < Nodes;) {
        ComPtr<Iks_ObjectTreeItem> Level = Designer.AddLevel(osNormal);
        std::int32_t ID = 0;
        Level->get_ID(&ID);
        Designer.Root(ID)->Prop("Caption").SetValue(QStringLiteral("Level %1").arg(Made));
        ++Made;
        for (int I = 0; I < 9 && Made < Nodes; ++I, ++Made) {
            ComPtr<Iks_ObjectTreeItem> Entry = Designer.AddEntry(Level.get(), osNormal);
            Entry->get_ID(&ID);
            // Each entry's Url carries its node number, for example "page7.html", so every script
            // part differs.
            Designer.Root(ID)->Prop("Url").SetValue(QStringLiteral("page%1.html").arg(Made));
        }
    }
}
