#pragma once
// The host's side of a component library in a test: the library registered from
// the build, its plug-in made by ProgID, its items prepared with a sink that keeps
// what they send, and the calls a host makes (New, Save, Open, commands, the
// generated files). The test runs from a folder laid out as the program folder
// (ks_test_program_folder), where the library finds its runtime files.
#include "ksbaseplugin_tlb.h"
#include "kscomerror.h"
#include "kscomruntime.h"
#include "kscomserver.h"
#include "ksconnectionpoint.h"
#include "ksdispatch.h"
#include "ksintfshared.h"
#include "ksobjecttreeaccess.h"
#include "ksparams.h"
#include "ksprompt.h"
#include "ksregistry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>

#include <pugixml.hpp>

#include <functional>
#include <map>
#include <ostream>
#include <vector>

inline void PrintTo(const QString& Text, std::ostream* Out)
{
    *Out << '"' << Text.toStdString() << '"';
}

namespace componentplugintest {

inline const QString kSource = QStringLiteral(KS_SOURCE_DIR);
inline const QString kInvalid = QStringLiteral("Invalid file format or file is corrupt");

inline QByteArray ReadFile(const QString& Path)
{
    QFile F(Path);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

inline bool WriteFile(const QString& Path, const QByteArray& Data)
{
    QFile F(Path);
    return F.open(QIODevice::WriteOnly) && F.write(Data) == Data.size();
}

// Registers a library of the build (the base library first, which the grid needs).
inline void RegisterLibrary(const QString& File)
{
    QString Error;
    void* Module = KsLoadModule(QStringLiteral(KS_BIN_DIR "/") + File, &Error);
    ASSERT_NE(Module, nullptr) << Error.toStdString();
    auto Register = reinterpret_cast<DllRegisterServerFn>(KsModuleSymbol(Module, "DllRegisterServer"));
    ASSERT_NE(Register, nullptr);
    ASSERT_EQ(Register(), S_OK);
}

// The host's side of an item: keeps the last tree the item sent and counts events.
class HostSink final : public KsComObject<Iks_BasePluginItemEvents>
{
public:
    ComPtr<Iks_ObjectTree> Tree;
    std::map<DISPID, int> Count;
    std::vector<int> Deleted;

    HRESULT Invoke(DISPID Id, std::uint16_t Flags, DISPPARAMS* Params, OleVariant*) override
    {
        if (!(Flags & DISPATCH_METHOD))
            return DISP_E_MEMBERNOTFOUND;
        ++Count[Id];
        if (Id == Iks_BasePluginItemEvents::DISPID_OnReceiveObjectTree && Params && Params->cArgs == 1) {
            ComPtr<IUnknown> Unknown(KsDispArg(Params, 0).toUnknown());
            Tree = Unknown ? Unknown.as<Iks_ObjectTree>() : ComPtr<Iks_ObjectTree>();
        }
        if (Id == Iks_BasePluginItemEvents::DISPID_OnDeleteOTItem && Params && Params->cArgs == 1)
            Deleted.push_back(KsDispArg(Params, 0).toInt());
        return S_OK;
    }
};

struct Node {
    int ID = -1;
    QString Code;
    QString Caption;
    int Type = -1;
    std::vector<Node> Children;
};

inline std::vector<Node> ReadTree(Iks_ObjectTree* Tree)
{
    std::vector<Node> Nodes;
    std::int32_t Count = 0;
    if (!Tree || FAILED(Tree->get_Count(&Count)))
        return Nodes;
    for (std::int32_t I = 0; I < Count; ++I) {
        ComPtr<IDispatch> Entry;
        OleCheck(Tree->get_Items(I, Entry.put()));
        ComPtr<Iks_ObjectTreeItem> Item = Entry.as<Iks_ObjectTreeItem>();
        Node N;
        std::int32_t Value = 0;
        OleCheck(Item->get_ID(&Value));
        N.ID = Value;
        OleCheck(Item->get_ItemType(&Value));
        N.Type = Value;
        BSTR Text;
        OleCheck(Item->get_Code(&Text));
        N.Code = Text;
        OleCheck(Item->get_Caption(&Text));
        N.Caption = Text;
        ComPtr<Iks_ObjectTree> Children;
        OleCheck(Item->get_ObjectTree(Children.put()));
        N.Children = ReadTree(Children.get());
        Nodes.push_back(std::move(N));
    }
    return Nodes;
}

// The captions of Nodes as "caption(children...)", nodes joined by ",": "Menu(A(A1),B)".
inline QString OutlineOf(const std::vector<Node>& Nodes)
{
    QStringList Parts;
    for (const Node& N : Nodes)
        Parts << N.Caption + (N.Children.empty() ? QString() : "(" + OutlineOf(N.Children) + ")");
    return Parts.join(',');
}

inline const Node* FindCode(const std::vector<Node>& Nodes, const QString& Code)
{
    for (const Node& N : Nodes)
        if (N.Code == Code)
            return &N;
    return nullptr;
}

inline QString Text(Iks_BasePluginItem* I, HRESULT (Iks_BasePluginItem::*Get)(BSTR*))
{
    BSTR Value;
    OleCheck((I->*Get)(&Value));
    return Value;
}

// "<ProGID> <Description>" of every plug-in that discovery of the program folder
// lists whose ProgID starts with Prefix.
inline QStringList DiscoveredPlugins(const QString& Prefix)
{
    ComPtr<Iks_PluginList> List = Coks_PluginList::Create();
    OleCheck(List->ReadPlugins(QStringLiteral(KS_BIN_DIR), 1));
    std::int32_t Count = 0;
    OleCheck(List->get_Count(&Count));
    QStringList Found;
    for (std::int32_t N = 0; N < Count; ++N) {
        ComPtr<IDispatch> Entry;
        OleCheck(List->get_Items(N, Entry.put()));
        ComPtr<Iks_PluginItem> Plugin = Entry.as<Iks_PluginItem>();
        BSTR Name, Description;
        OleCheck(Plugin->get_ComClassName(&Name));
        OleCheck(Plugin->get_Description(&Description));
        if (Name.startsWith(Prefix))
            Found << Name + " " + Description;
    }
    return Found;
}

// Registration of the library ks<Stem>Plugin writes its three classes (the item,
// the plug-in and the options sheet, with these class IDs) with their descriptions
// and ProgIDs into the category; unregistration takes them out again, and the
// library is registered again at the end.
inline void ExpectRegistrationOfTheThreeClasses(const char* Stem, const GUID& ItemID, const GUID& PluginID,
                                                const GUID& SheetID)
{
    const QString Library = QStringLiteral("ks%1Plugin").arg(QLatin1String(Stem));
    QString Error;
    void* Module = KsLoadModule(QStringLiteral(KS_BIN_DIR "/") + Library + ".so", &Error);
    ASSERT_NE(Module, nullptr) << Error.toStdString();
    auto Unregister = reinterpret_cast<DllUnregisterServerFn>(KsModuleSymbol(Module, "DllUnregisterServer"));
    auto Register = reinterpret_cast<DllRegisterServerFn>(KsModuleSymbol(Module, "DllRegisterServer"));
    ASSERT_TRUE(Unregister && Register);
    KsRegistry& Reg = KsRegistry::instance();
    const QString Category = "\\Implemented Categories\\" + GUIDToString(CATID_KestrovaObjects);
    struct Class {
        GUID ID;
        QString Name;
        QString Help;
    };
    const Class Classes[] = {
        {ItemID, QStringLiteral("ks_%1PluginItem").arg(Stem), QStringLiteral("%1 Plugin item for Kestrova Studio").arg(Stem)},
        {PluginID, QStringLiteral("ks_%1Plugin").arg(Stem), QStringLiteral("%1 Plugin for Kestrova Studio").arg(Stem)},
        {SheetID, QStringLiteral("ks_%1OptionsSheet").arg(Stem),
         QStringLiteral("%1 Options Sheet for Kestrova Studio").arg(Stem)},
    };
    for (const Class& C : Classes) {
        SCOPED_TRACE(C.Name.toStdString());
        const QString Key = "CLSID\\" + GUIDToString(C.ID);
        EXPECT_EQ(Reg.value(HKEY_CLASSES_ROOT, Key, ""), C.Help);
        EXPECT_EQ(Reg.value(HKEY_CLASSES_ROOT, Key + "\\ProgID", ""), Library + "." + C.Name);
        EXPECT_TRUE(Reg.keyExists(HKEY_CLASSES_ROOT, Key + Category));
    }
    ASSERT_EQ(Unregister(), S_OK);
    for (const Class& C : Classes) {
        EXPECT_FALSE(Reg.keyExists(HKEY_CLASSES_ROOT, "CLSID\\" + GUIDToString(C.ID))) << C.Name.toStdString();
        EXPECT_FALSE(Reg.keyExists(HKEY_CLASSES_ROOT, Library + "." + C.Name)) << C.Name.toStdString();
    }
    ASSERT_EQ(Register(), S_OK);
}

// The commands of an item: codes, captions and short cuts in order, and their
// visible and enabled state as one text per command (V visible, E enabled, "-"
// neither).
struct TCommands {
    explicit TCommands(Iks_BasePluginItem* I)
    {
        ComPtr<Iks_ToolbarItems> List;
        OleCheck(I->get_ToolBarItems(List.put()));
        std::int32_t Count = 0;
        OleCheck(List->get_Count(&Count));
        for (std::int32_t N = 0; N < Count; ++N) {
            ComPtr<IDispatch> Entry;
            OleCheck(List->get_Items(N, Entry.put()));
            Items.push_back(Entry.as<Iks_ToolbarItem>());
            BSTR Value;
            OleCheck(Items.back()->get_Code(&Value));
            Codes << Value;
            OleCheck(Items.back()->get_Caption(&Value));
            Captions << Value;
            OleCheck(Items.back()->get_ShortCut(&Value));
            ShortCuts << Value;
        }
    }
    QString States() const
    {
        QStringList S;
        for (const ComPtr<Iks_ToolbarItem>& C : Items) {
            VARIANT_BOOL Visible, Enabled;
            OleCheck(C->get_Visible(&Visible));
            OleCheck(C->get_Enabled(&Enabled));
            S << QString(Visible ? "V" : "") + (Enabled ? "E" : "") + (!Visible && !Enabled ? "-" : "");
        }
        return S.join(' ');
    }
    QStringList Codes, Captions, ShortCuts;
    std::vector<ComPtr<Iks_ToolbarItem>> Items;
};

// One item kind of a component library: its index among the plug-in's items, its
// internal code, its runtime library file, the golden definition of a new project
// (tests/data/fixtures/) and its project extension.
struct TEdition {
    int Index;
    const char* Code;
    const char* Library;
    const char* Golden;
    const char* Ext;
};

// What the fixture needs to know of one component library.
struct TComponentLibrary {
    const char* Library;    // "ksGridPlugin"
    const char* Code;       // the standard item's internal code: "Grid"
    const char* MainScript; // "ksgriddef.js"
};

// The seven libraries, for tests over every component.
inline const TComponentLibrary kComponentLibraries[] = {
    {"ksGridPlugin", "Grid", "ksgriddef.js"},      {"ksTablePlugin", "Table", "kstabledef.js"},
    {"ksMenuPlugin", "Menu", "kestrovami.js"},     {"ksXPBarPlugin", "XPBar", "kestrovaxpbi.js"},
    {"ksTreePlugin", "Tree", "kestrovati.js"},     {"ksTabPlugin", "Tab", "kstabdef.js"},
    {"ksCalendarPlugin", "Calendar", "kestrovaci.js"},
};

// A fixture over one component library: the plug-in made by its ProgID with its
// items prepared; what the items send goes to Sink; prompts are scripted.
class ComponentPluginTest : public ::testing::Test
{
protected:
    explicit ComponentPluginTest(const TComponentLibrary& Component) : FComponent(Component) {}

    void SetUp() override
    {
        static QSet<QString> Registered;
        for (const QString& Name : {QStringLiteral("ksBasePlugin"), QString::fromLatin1(FComponent.Library)})
            if (!Registered.contains(Name)) {
                RegisterLibrary(Name + QStringLiteral(".so"));
                Registered.insert(Name);
            }
        ASSERT_TRUE(QFileInfo(QCoreApplication::applicationDirPath() + "/System/" + FComponent.Code + "/index.html")
                        .isFile())
            << "the test runs beside a copy of the installation data";
        CLSID ClassID;
        const QString Stem = QString::fromLatin1(FComponent.Library).mid(2).chopped(6); // ks<Stem>Plugin
        ASSERT_EQ(CLSIDFromProgID(QString::fromLatin1(FComponent.Library) + ".ks_" + Stem + "Plugin", &ClassID), S_OK);
        Plugin = KsCreateComObject<Iks_BasePlugin>(ClassID);
        ASSERT_EQ(Plugin->PrepareItems(KS_NO_WINDOW), S_OK);
        Prompts.Answers.clear();
    }

    void TearDown() override
    {
        for (auto& [Index, Item] : Prepared)
            Item->Close();
        Prepared.clear();
    }

    ComPtr<Iks_BasePluginItem> Item(int Index)
    {
        ComPtr<IDispatch> Entry;
        OleCheck(Plugin->get_Items(Index, Entry.put()));
        return Entry ? Entry.as<Iks_BasePluginItem>() : ComPtr<Iks_BasePluginItem>();
    }

    // The item with its window and the host's sink connected.
    ComPtr<Iks_BasePluginItem> PrepareItem(int Index)
    {
        ComPtr<Iks_BasePluginItem> I = Item(Index);
        quintptr Handle = 0;
        OleCheck(I->PrepareItem(KS_NO_WINDOW, &Handle));
        ComPtr<IConnectionPoint> Point;
        OleCheck(I.as<IConnectionPointContainer>()->FindConnectionPoint(DIID_Iks_BasePluginItemEvents, Point.put()));
        ULONG Cookie = 0;
        OleCheck(Point->Advise(Sink->identity(), &Cookie));
        Prepared[Index] = I;
        return I;
    }

    // A prepared item with a new project.
    ComPtr<Iks_BasePluginItem> NewProject(int Index)
    {
        ComPtr<Iks_BasePluginItem> I = PrepareItem(Index);
        VARIANT_BOOL Made = VARIANT_FALSE;
        OleCheck(I->New(VARIANT_FALSE, &Made));
        EXPECT_EQ(Made, VARIANT_TRUE);
        return I;
    }

    // The generated files of the item: file name -> bytes.
    static TksParams Files(Iks_BasePluginItem* I, bool OnlyMainScript)
    {
        OleVariant Body;
        OleCheck(I->GetProjectFilesBody(OnlyMainScript ? VARIANT_TRUE : VARIANT_FALSE, &Body));
        TksParams Params;
        OleCheck(Params.SetParams(Body));
        return Params;
    }

    // The generated files of item I of edition E are Names, in this order: the runtime
    // files with the bytes installed in System/<Code>/, the main script the golden
    // definition of E (and the style sheet).
    void ExpectProjectFiles(Iks_BasePluginItem* I, const TEdition& E, const QStringList& Names) const
    {
        const TksParams Params = Files(I, false);
        QStringList Generated;
        for (int N = 0; N < Params.GetCount(); ++N)
            Generated << Params.GetName(N);
        EXPECT_EQ(Generated, Names);
        const QString System = QStringLiteral(KS_BIN_DIR "/System/") + E.Code + "/";
        for (const QString& File : Names) {
            if (File != QLatin1String(FComponent.MainScript) && File != QLatin1String("styles.css")) {
                EXPECT_EQ(Params.GetValueByName(File).toBytes(), ReadFile(System + File)) << File.toStdString();
            }
        }
        EXPECT_EQ(QString::fromUtf8(Params.GetValueByName(QString::fromLatin1(FComponent.MainScript)).toBytes()),
                  QString::fromUtf8(ReadFile(kSource + "/tests/data/fixtures/" + E.Golden)));
    }

    // Page part P of item I, and each of the three parts standing line by line in
    // the installed page System/<Code>/index.html.
    static QString Part(Iks_BasePluginItem* I, int P)
    {
        BSTR Src;
        OleCheck(I->GetScriptPartSrc(ksScriptPart(P), &Src));
        return Src;
    }
    static void ExpectPartsInInstalledPage(Iks_BasePluginItem* I, const char* Code)
    {
        const QString Page = QString::fromUtf8(ReadFile(QStringLiteral(KS_BIN_DIR "/System/") + Code + "/index.html"));
        for (int P : {spFileDefinition, spVarDefinition, spCreateDefinition})
            EXPECT_TRUE(Page.contains(Part(I, P).replace(QStringLiteral("\r\n"), QStringLiteral("\n")))) << P;
    }

    QString Script(Iks_BasePluginItem* I) const
    {
        return QString::fromUtf8(Files(I, true).GetValueByName(QString::fromLatin1(FComponent.MainScript)).toBytes());
    }

    static QString Save(Iks_BasePluginItem* I, const QString& File)
    {
        BSTR Error;
        OleCheck(I->Save(File, &Error));
        return Error;
    }

    static QString Open(Iks_BasePluginItem* I, const QString& File)
    {
        BSTR Error;
        OleCheck(I->Open(File, &Error));
        return Error;
    }

    // Saves I's project to File with its data (the Data element of the element
    // Component) set to Data and one column (an element Column of the element
    // ColumnList) per title, and opens it again. The first error, or empty.
    static QString OpenWithColumns(Iks_BasePluginItem* I, const QString& File, const char* Component,
                                   const char* ColumnList, const char* Column, const QStringList& Titles,
                                   const QString& Data)
    {
        if (QString Error = Save(I, File); !Error.isEmpty())
            return Error;
        pugi::xml_document Doc;
        if (!Doc.load_file(QFile::encodeName(File).constData(), pugi::parse_default | pugi::parse_declaration))
            return QStringLiteral("not XML");
        pugi::xml_node Root = Doc.document_element();
        pugi::xml_node Owner = Root.child(Component);
        Owner.remove_child("Data");
        Owner.append_child("Data").text().set(Data.toUtf8().constData());
        pugi::xml_node List = Root.child(ColumnList);
        while (List.first_child())
            List.remove_child(List.first_child());
        for (const QString& Title : Titles)
            List.append_child(Column).append_child("Title").text().set(Title.toUtf8().constData());
        if (!Doc.save_file(QFile::encodeName(File).constData()))
            return QStringLiteral("not saved");
        return Open(I, File);
    }

    // Data of three columns as a data editor writes it, Rows rows of it (between a
    // row's values Separator, "," for the grid and "|" for the table, and the same
    // between rows), saved by the studio, opened again and saved once more: every row
    // comes back, in the file and in the script, and nothing is said. Data of 3,000
    // rows is longer than any limit a text once had; 100,000 rows is what a bench
    // designs.
    void ExpectDataComesBackWhole(const QString& Ext, const char* Component, const char* ColumnList,
                                  const char* Column, char Separator)
    {
        ComPtr<Iks_BasePluginItem> I = NewProject(0);
        for (const int Rows : {3000, 100000}) {
            SCOPED_TRACE(Rows);
            const QString Sep(QChar::fromLatin1(Separator));
            QStringList RowTexts, ScriptRows;
            for (int Row = 0; Row < Rows; ++Row) {
                const QStringList Values = {QStringLiteral("\"a%1\"").arg(Row), QStringLiteral("\"b%1\"").arg(Row),
                                            QStringLiteral("\"%1\"").arg(Row * 7)};
                RowTexts << u'[' + Values.join(Sep) + u']';
                ScriptRows << u'[' + Values.join(u',') + u']';
            }
            const QString Data = u'[' + RowTexts.join(Sep) + u']';
            const QString First = Dir.filePath(QStringLiteral("data.") + Ext);
            const QString Saved = Dir.filePath(QStringLiteral("saved.") + Ext);
            ASSERT_EQ(OpenWithColumns(I.get(), First, Component, ColumnList, Column, {"A", "B", "C"}, Data), QString());
            ASSERT_EQ(Save(I.get(), Saved), QString());
            ASSERT_EQ(Open(I.get(), Saved), QString());
            EXPECT_TRUE(Prompts.Messages.empty()) << Prompts.Messages.front().text.toStdString();
            EXPECT_TRUE(Script(I.get()).contains(QStringLiteral("data:[") + ScriptRows.join(u',') + u']'));
            ASSERT_EQ(Save(I.get(), Saved), QString());
            pugi::xml_document Doc;
            ASSERT_TRUE(Doc.load_file(QFile::encodeName(Saved).constData()));
            EXPECT_TRUE(QString::fromUtf8(Doc.document_element().child(Component).child("Data").text().get()) == Data);
        }
    }

    // Data of 3,000 rows saved by the studio, with a damaged character reference put
    // into the second row's first value by hand (a number that wraps round to 0 in 32
    // or 64 bits among them): the open keeps every row, reads the reference as U+FFFD
    // and names the data among what it changed.
    void ExpectDataKeepsEveryRowPastADamagedReference(const QString& Ext, const char* Component,
                                                      const char* ColumnList, const char* Column, char Separator)
    {
        ComPtr<Iks_BasePluginItem> I = NewProject(0);
        const QString Sep(QChar::fromLatin1(Separator));
        QStringList RowTexts;
        for (int Row = 0; Row < 3000; ++Row)
            RowTexts << QStringLiteral("[\"Person %1\"%2\"b\"%2\"%3\"]").arg(Row, 4, 10, QChar(u'0')).arg(Sep).arg(Row);
        const QString File = Dir.filePath(QStringLiteral("persons.") + Ext);
        ASSERT_EQ(OpenWithColumns(I.get(), File, Component, ColumnList, Column, {"A", "B", "C"},
                                  u'[' + RowTexts.join(Sep) + u']'),
                  QString());
        ASSERT_EQ(Save(I.get(), File), QString());
        QFile Saved(File);
        ASSERT_TRUE(Saved.open(QIODevice::ReadOnly));
        const QByteArray Bytes = Saved.readAll();
        Saved.close();
        const QByteArray Was = "\"Person 0001\"";
        ASSERT_EQ(Bytes.count(Was), 1);
        for (const char* Reference : {"&#4294967296;", "&#x100000000;", "&#18446744073709551616;", "&#0;",
                                      "&#xD800;", "&#x110000;", "&#99999999999;", "&#;"}) {
            SCOPED_TRACE(Reference);
            QByteArray Damaged = Bytes;
            Damaged.replace(Was, "\"Pers" + QByteArray(Reference) + "on 0001\"");
            QFile Out(File);
            ASSERT_TRUE(Out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            Out.write(Damaged);
            Out.close();
            Prompts.Messages.clear();
            ASSERT_EQ(Open(I.get(), File), QString());
            const QString Text = Script(I.get());
            EXPECT_TRUE(Text.contains(QStringLiteral("[\"Person 0000\",\"b\",\"0\"],[\"Pers")));
            EXPECT_TRUE(Text.contains(QStringLiteral("on 0001\",\"b\",\"1\"],[\"Person 0002\"")));
            EXPECT_TRUE(Text.contains(QStringLiteral("[\"Person 2999\",\"b\",\"2999\"]]")));
            ASSERT_EQ(Prompts.Messages.size(), 1u);
            EXPECT_TRUE(Prompts.Messages[0].text.endsWith(QStringLiteral("Data: damaged characters, read as U+FFFD")))
                << Prompts.Messages[0].text.toStdString();
        }
    }

    static bool Action(Iks_BasePluginItem* I, int NodeID, const char* Code)
    {
        VARIANT_BOOL Changed = VARIANT_FALSE;
        OleCheck(I->DoToolbarItemAction(NodeID, 0, QString::fromLatin1(Code), &Changed));
        return Changed == VARIANT_TRUE;
    }

    // Adds an item with the command Code below the deepest item (the first child of
    // the first child, from the list node down) for as long as the command is enabled
    // there; then the command refuses to act, and the tree saved to File opens again
    // whole. Answers the levels below the list node that were built.
    int ExpectDeepestBuildReopens(Iks_BasePluginItem* I, const char* Code, const QString& File)
    {
        const TCommands Commands(I);
        const qsizetype Command = Commands.Codes.indexOf(QString::fromLatin1(Code));
        EXPECT_GE(Command, 0) << Code;
        const auto Deepest = [this] {
            std::vector<Node> Nodes = Tree();
            int ID = -1;
            for (const std::vector<Node>* Level = &Nodes; !Level->empty(); Level = &Level->front().Children)
                ID = Level->front().ID;
            return ID;
        };
        int Levels = 1;
        for (; Levels < 200; ++Levels) {
            OleCheck(I->ObjTreeItemActivated(Deepest()));
            if (!Commands.States().split(' ').value(Command).contains('E'))
                break;
            if (!Action(I, Deepest(), Code))
                ADD_FAILURE() << "the enabled command did not add an item at level " << Levels;
        }
        EXPECT_FALSE(Action(I, Deepest(), Code)) << "a disabled command adds nothing either";
        const QString Built = Outline();
        EXPECT_EQ(Save(I, File), QString());
        EXPECT_EQ(Open(I, File), QString()) << "everything built opens again";
        EXPECT_EQ(Outline(), Built);
        return Levels;
    }

    std::vector<Node> Tree() const { return ReadTree(Sink->Tree.get()); }
    // The captions of the tree the item sent, as "caption(children...)", nodes joined by ",".
    QString Outline() const { return OutlineOf(Tree()); }

    // Each edition refuses the other's project file (Ext, ProExt: the item kinds'
    // extensions), the PRO file named as a template and a broken file of the
    // standard one (of Type), and opens its own.
    void ExpectEditionsKeepToTheirFiles(const char* Ext, const char* ProExt, const char* Type)
    {
        ComPtr<Iks_BasePluginItem> Standard = NewProject(0);
        ComPtr<Iks_BasePluginItem> Pro = NewProject(1);
        const QString File = Dir.filePath(QStringLiteral("a.") + Ext);
        const QString ProFile = Dir.filePath(QStringLiteral("a.") + ProExt);
        const QString ProTemplate = Dir.filePath(QStringLiteral("a.t") + ProExt);
        const QString Broken = Dir.filePath(QStringLiteral("broken.") + Ext);
        ASSERT_EQ(Save(Standard.get(), File), QString());
        ASSERT_EQ(Save(Pro.get(), ProFile), QString());
        ASSERT_TRUE(QFile::copy(ProFile, ProTemplate));
        ASSERT_TRUE(WriteFile(Broken, "<?xml version=\"1.0\"?><Project Type=\"" + QByteArray(Type) + "\">"));

        struct Case {
            Iks_BasePluginItem* Item;
            QString File;
            QString Error;
        };
        for (const Case& C : {Case{Standard.get(), ProFile, kInvalid}, Case{Standard.get(), ProTemplate, kInvalid},
                              Case{Pro.get(), File, kInvalid}, Case{Standard.get(), Broken, kInvalid},
                              Case{Standard.get(), File, QString()}, Case{Pro.get(), ProFile, QString()}}) {
            SCOPED_TRACE(C.File.toStdString());
            EXPECT_EQ(Open(C.Item, C.File), C.Error);
        }
    }

    // Cycles times: opens File, then saves it anew (extension Ext) and takes the saved
    // file as the next File. Check looks at the item after every open; every save writes
    // the bytes of the first one.
    void ExpectSaveCyclesHold(Iks_BasePluginItem* I, QString File, int Cycles, const QString& Ext,
                              const std::function<void()>& Check)
    {
        QByteArray First;
        for (int N = 0; N < Cycles; ++N) {
            SCOPED_TRACE(N);
            ASSERT_EQ(Open(I, File), QString());
            Check();
            File = Dir.filePath(QStringLiteral("cycle%1.").arg(N) + Ext);
            ASSERT_EQ(Save(I, File), QString());
            if (N == 0)
                First = ReadFile(File);
            else
                EXPECT_EQ(ReadFile(File), First);
        }
    }

    // One row the inspector shows: the node it belongs to, its property and value.
    struct TRow {
        int Node = -1;
        QString NodeCode;
        int ID = -1;
        QString Key; // "node|row path" (node: its index path; row path: real names joined by ".")
        QString Value;
        ksPropType Type = ptString;
    };
    // Every visible leaf row of every node, in tree order.
    std::vector<TRow> InspectorRows(Iks_BasePluginItem* I)
    {
        std::vector<TRow> Out;
        std::function<void(Iks_Properties*, const Node&, const QString&, const QString&)> Rows =
            [&](Iks_Properties* Props, const Node& N, const QString& Where, const QString& Path) {
                for (const auto& P : KsEntries<Iks_Property>(Props)) {
                    BSTR Name, Value;
                    VARIANT_BOOL Visible = VARIANT_FALSE;
                    ComPtr<Iks_Properties> Nested;
                    OleCheck(P->get_RealName(&Name));
                    OleCheck(P->get_PropValue(&Value));
                    OleCheck(P->get_IsVisible(&Visible));
                    OleCheck(P->get_Properties(Nested.put()));
                    if (!Visible)
                        continue;
                    const QString Key = Path.isEmpty() ? QString(Name) : Path + "." + QString(Name);
                    std::int32_t Count = 0;
                    if (Nested)
                        OleCheck(Nested->get_Count(&Count));
                    if (Count > 0) {
                        Rows(Nested.get(), N, Where, Key);
                        continue;
                    }
                    TRow R{N.ID, N.Code, -1, Where + "|" + Key, Value, ptString};
                    OleCheck(P->get_ID(&R.ID));
                    OleCheck(P->get_PropType(&R.Type));
                    Out.push_back(R);
                }
            };
        std::function<void(const std::vector<Node>&, const QString&)> Walk = [&](const std::vector<Node>& Nodes,
                                                                                const QString& Above) {
            for (std::size_t N = 0; N < Nodes.size(); ++N) {
                const QString Here = Above + "/" + QString::number(N);
                ComPtr<Iks_Properties> Props;
                OleCheck(I->RequestOTProperties(Nodes[N].ID, Props.put()));
                Rows(Props.get(), Nodes[N], Here, QString());
                Walk(Nodes[N].Children, Here);
            }
        };
        Walk(Tree(), QString());
        return Out;
    }

    // Every value the inspector shows of every node, in tree order, by "node|row path";
    // each leaf row's node and property ID goes into IDs by the same key when asked for.
    std::map<QString, QString> ShownValues(Iks_BasePluginItem* I, std::map<QString, std::pair<int, int>>* IDs = nullptr)
    {
        std::map<QString, QString> Values;
        for (const TRow& R : InspectorRows(I)) {
            Values[R.Key] = R.Value;
            if (IDs)
                (*IDs)[R.Key] = {R.Node, R.ID};
        }
        return Values;
    }

    // Every row of a new project of edition Index that shows a value is emptied through
    // the inspector's call; after save and reopen, twice, every row shows what it
    // showed once emptied (a cleared value does not come back as the starting one).
    // Answers how many rows were emptied.
    int ExpectEmptiedRowsStayEmpty(int Index, const char* Ext)
    {
        ComPtr<Iks_BasePluginItem> I = NewProject(Index);
        std::map<QString, std::pair<int, int>> IDs;
        const std::map<QString, QString> Start = ShownValues(I.get(), &IDs);
        int Emptied = 0;
        for (const auto& [Key, Value] : Start)
            if (!Value.isEmpty()) {
                OleCheck(I->ObjTreeItemActivated(IDs[Key].first));
                OleCheck(I->UpdatePropertyValue(IDs[Key].second, QString(), OleVariant()));
                ++Emptied;
            }
        const std::map<QString, QString> Set = ShownValues(I.get());
        EXPECT_EQ(Set.size(), Start.size());
        for (const char* Name : {"first.", "second."}) {
            SCOPED_TRACE(Name);
            const QString File = Dir.filePath(QLatin1String(Name) + Ext);
            EXPECT_EQ(Save(I.get(), File), QString());
            EXPECT_EQ(Open(I.get(), File), QString());
            const std::map<QString, QString> Reopened = ShownValues(I.get());
            for (const auto& [Key, Value] : Set)
                EXPECT_EQ(Reopened.count(Key) ? Reopened.at(Key) : QStringLiteral("<no row>"), Value) << Key.toStdString();
        }
        return Emptied;
    }

    // One item kind as the library offers it.
    struct TItemValues {
        const char *Code, *Caption, *Description, *Ext, *TemplateExt;
        int ProKind;
    };
    // The plug-in's Description, version 1, no properties, and Items in this order,
    // each with its values, its picture and one options sheet of code and caption
    // Sheet (nullptr: the item's own code and caption), kept and without a page.
    void ExpectOffers(const char* Description, const std::vector<TItemValues>& Items, const char* Sheet = nullptr)
    {
        std::int32_t Count = 0;
        OleCheck(Plugin->get_Count(&Count));
        ASSERT_EQ(Count, std::int32_t(Items.size()));
        BSTR Text_;
        OleCheck(Plugin->get_Description(&Text_));
        EXPECT_EQ(Text_, QLatin1String(Description));
        std::int32_t Version = 0;
        OleCheck(Plugin->get_SupportVersion(&Version));
        EXPECT_EQ(Version, 1);
        VARIANT_BOOL HasProperties = VARIANT_TRUE;
        OleCheck(Plugin->get_HaveProperties(&HasProperties));
        EXPECT_EQ(HasProperties, VARIANT_FALSE);
        for (int Index = 0; Index < int(Items.size()); ++Index) {
            const TItemValues& R = Items[std::size_t(Index)];
            SCOPED_TRACE(R.Code);
            ComPtr<Iks_BasePluginItem> I = Item(Index);
            EXPECT_EQ(Text(I.get(), &Iks_BasePluginItem::get_InternalCode), R.Code);
            EXPECT_EQ(Text(I.get(), &Iks_BasePluginItem::get_WorkDirName), R.Code);
            EXPECT_EQ(Text(I.get(), &Iks_BasePluginItem::get_Caption), R.Caption);
            EXPECT_EQ(Text(I.get(), &Iks_BasePluginItem::get_Description), R.Description);
            EXPECT_EQ(Text(I.get(), &Iks_BasePluginItem::get_SupportFileExt), R.Ext);
            EXPECT_EQ(Text(I.get(), &Iks_BasePluginItem::get_TemplateFileExt), R.TemplateExt);
            std::int32_t ProKind = -1;
            OleCheck(I->get_ProKind(&ProKind));
            EXPECT_EQ(ProKind, R.ProKind);
            OleVariant Image;
            OleCheck(I->get_SmallImage(&Image));
            EXPECT_TRUE(Image.toBytes().startsWith("BM"));

            ComPtr<Iks_OptionsSheet> First, Again;
            OleCheck(I->get_OptionsSheet(First.put()));
            OleCheck(I->get_OptionsSheet(Again.put()));
            ASSERT_TRUE(First);
            EXPECT_EQ(First.get(), Again.get());
            BSTR SheetText;
            OleCheck(First->get_Code(&SheetText));
            EXPECT_EQ(SheetText, QLatin1String(Sheet ? Sheet : R.Code));
            OleCheck(First->get_Caption(&SheetText));
            EXPECT_EQ(SheetText, QLatin1String(Sheet ? Sheet : R.Caption));
            quintptr Page = 0;
            OleCheck(First->PrepareForm(KS_NO_WINDOW, &Page));
            EXPECT_EQ(Page, KS_NO_WINDOW);
        }
    }

    ComPtr<Iks_BasePlugin> Plugin;
    ComPtr<HostSink> Sink = KsMakeObject<HostSink>();
    std::map<int, ComPtr<Iks_BasePluginItem>> Prepared;
    KsScriptedPromptService Prompts;
    KsPromptScope PromptScope{Prompts};
    QTemporaryDir Dir;

private:
    TComponentLibrary FComponent;
};

// Answers the next modal dialog the item opens, once it shows: lets Fill work on
// it, then accepts or rejects it, and tells which class of dialog it was.
class DialogAnswer
{
public:
    explicit DialogAnswer(bool Accept, std::function<void(QDialog*)> Fill = nullptr) : FFill(std::move(Fill))
    {
        QTimer::singleShot(0, &Context, [this, Accept] { Answer(Accept, 0); });
    }
    QString ClassName;

private:
    void Answer(bool Accept, int Tries)
    {
        auto* Dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!Dialog) {
            if (Tries < 200)
                QTimer::singleShot(10, &Context, [this, Accept, Tries] { Answer(Accept, Tries + 1); });
            return;
        }
        ClassName = QString::fromLatin1(Dialog->metaObject()->className());
        if (FFill)
            FFill(Dialog);
        Accept ? Dialog->accept() : Dialog->reject();
    }
    std::function<void(QDialog*)> FFill;
    QObject Context; // its timers end with it
};

class ConsolePage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;
    QStringList Errors;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel Level, const QString& Message, int Line,
                                  const QString& Source) override
    {
        if (Level == ErrorMessageLevel)
            Errors << QStringLiteral("%1:%2: %3").arg(Source).arg(Line).arg(Message);
    }
};

} // namespace componentplugintest
