// The calendar library through the plug-in contract alone, the way the host drives
// it (componentplugintest.h): its values, registration and discovery, a new
// calendar's export files, the page parts against the installed pages, save and
// reopen, templates, the other edition's files, nested and damaged files, and the
// import of a script.
#include "componentplugintest.h"
#include "kscalendarplugin_tlb.h"
#include "kspaths.h"

#include <QDir>
#include <QRegularExpression>

namespace {

using namespace componentplugintest;

struct Edition {
    int Index;
    const char* Code;
    const char* Library;
    const char* Ext;
};
const Edition kCalendar{0, "Calendar", "kestrovacalendarstd.js", "ksc"};
const Edition kCalendarPro{1, "CalendarPro", "kestrovacalendarpro.js", "kscp"};

class CalendarPlugin : public ComponentPluginTest
{
protected:
    CalendarPlugin() : ComponentPluginTest({"ksCalendarPlugin", "Calendar", "kestrovaci.js"}) {}

    // Imports Script through the item; answers the error text (empty on success).
    QString Import(Iks_BasePluginItem* I, const QByteArray& Script)
    {
        const QString File = Dir.filePath(QStringLiteral("import.js"));
        EXPECT_TRUE(WriteFile(File, Script));
        BSTR Error;
        VARIANT_BOOL Imported = VARIANT_FALSE;
        OleCheck(I->ImportScript(File, &Error, &Imported));
        EXPECT_EQ(Imported == VARIANT_TRUE, Error.isEmpty());
        return Error;
    }
};

TEST_F(CalendarPlugin, OffersTheStandardThenThePROCalendarWithOneSheet)
{
    ExpectOffers("Kestrova Calendar",
                 {{"Calendar", "Calendar", "Kestrova Calendar", "ksc", "tksc", 0},
                  {"CalendarPro", "Calendar PRO", "Kestrova Calendar PRO", "kscp", "tkscp", 1}},
                 "Calendar");
    EXPECT_EQ(DiscoveredPlugins(QStringLiteral("ksCalendarPlugin.")),
              QStringList({"ksCalendarPlugin.ks_CalendarPlugin Kestrova Calendar"}));
    for (int Index : {0, 1}) {
        VARIANT_BOOL Import = VARIANT_FALSE;
        OleCheck(Item(Index)->get_SupportImport(&Import));
        EXPECT_EQ(Import, VARIANT_TRUE) << Index;
    }
    // Both items share one options sheet code, so the host shows one page.
    ComPtr<Iks_OptionsSheet> First, Second;
    OleCheck(Item(0)->get_OptionsSheet(First.put()));
    OleCheck(Item(1)->get_OptionsSheet(Second.put()));
    BSTR Code0, Code1;
    OleCheck(First->get_Code(&Code0));
    OleCheck(Second->get_Code(&Code1));
    EXPECT_EQ(Code0, Code1);
}

TEST_F(CalendarPlugin, RegistrationPutsTheThreeClassesIntoTheCategory)
{
    ExpectRegistrationOfTheThreeClasses("Calendar", CLSID_ks_CalendarPluginItem, CLSID_ks_CalendarPlugin,
                                        CLSID_ks_CalendarOptionsSheet);
}

TEST_F(CalendarPlugin, NewCalendarExportsItsEditionFileAndItsDefinition)
{
    for (const Edition& E : {kCalendar, kCalendarPro}) {
        SCOPED_TRACE(E.Code);
        ComPtr<Iks_BasePluginItem> I = NewProject(E.Index);
        const TksParams Params = Files(I.get(), false);
        QStringList Names;
        for (int N = 0; N < Params.GetCount(); ++N)
            Names << Params.GetName(N);
        EXPECT_EQ(Names, QStringList({E.Library, "index.html", "kestrovaci.js", "styles.css"}));
        const QString System = QStringLiteral(KS_BIN_DIR "/System/") + E.Code + "/";
        for (const char* File : {E.Library, "index.html"})
            EXPECT_EQ(Params.GetValueByName(File).toBytes(), ReadFile(System + File)) << File;
        // The preview's page opens the calendar as it loads; the exported page leaves
        // it to the button.
        const QByteArray Opening = "c1.open()";
        EXPECT_TRUE(ReadFile(PreviewFolder() + E.Code + "/index.html").contains(Opening));
        EXPECT_FALSE(Params.GetValueByName("index.html").toBytes().contains(Opening));
        EXPECT_TRUE(Script(I.get()).startsWith("// Calendar definition\r\nvar CalendarDef = {\r\n    firstday:0, "));
        const std::vector<Node> Nodes = Tree();
        ASSERT_EQ(Nodes.size(), 1u);
        EXPECT_EQ(Nodes[0].Code, QStringLiteral("CLevel"));
        EXPECT_EQ(Nodes[0].Caption, QLatin1String(E.Index ? "Calendar PRO" : "Calendar"));
        EXPECT_TRUE(Nodes[0].Children.empty());
        I->Close();
        Prepared.clear();
    }
}

// The page parts are the installed page's: part 0 names the edition's own file (no
// shared library), and index.html holds the three parts line by line.
TEST_F(CalendarPlugin, PagePartsAreThoseOfTheInstalledPage)
{
    for (const Edition& E : {kCalendar, kCalendarPro}) {
        SCOPED_TRACE(E.Code);
        ComPtr<Iks_BasePluginItem> I = PrepareItem(E.Index);
        const auto Part = [&](int P) {
            BSTR Src;
            OleCheck(I->GetScriptPartSrc(ksScriptPart(P), &Src));
            return QString(Src);
        };
        EXPECT_EQ(Part(spFileDefinition),
                  QStringLiteral("<link href=\"styles.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"
                                 "<script language=\"javascript\" src=\"%1\"></script>\r\n"
                                 "<script language=\"javascript\" src=\"kestrovaci.js\"></script>")
                      .arg(QLatin1String(E.Library)));
        EXPECT_EQ(Part(spVarDefinition), QStringLiteral("<script language=\"javascript\">\r\n"
                                                        "  var c1 = new KestrovaCalendar(CalendarDef);\r\n</script>"));
        EXPECT_EQ(Part(spCreateDefinition), QStringLiteral("<script>\r\n  c1.create(document,\"id1\");\r\n</script>"));
        EXPECT_EQ(Part(3), QString());
        const QString Page = QString::fromUtf8(ReadFile(QStringLiteral(KS_BIN_DIR "/System/") + E.Code + "/index.html"));
        for (int P : {spFileDefinition, spVarDefinition, spCreateDefinition})
            EXPECT_TRUE(Page.contains(Part(P).replace(QStringLiteral("\r\n"), QStringLiteral("\n")))) << P;
    }
}

// "Save as template" writes a template and leaves the project as it was; a template
// has no such command, and the command needs a node.
TEST_F(CalendarPlugin, SaveAsTemplateIsOfferedForProjectsOnly)
{
    ComPtr<Iks_BasePluginItem> I = NewProject(kCalendar.Index);
    const TCommands Commands(I.get());
    EXPECT_EQ(Commands.Codes, QStringList({"SAVEASTEMPLATE"}));
    EXPECT_EQ(Commands.Captions, QStringList({"Save as template"}));
    EXPECT_EQ(Commands.ShortCuts, QStringList({"Ctrl+T"}));
    const int ID = Tree()[0].ID;
    OleCheck(I->ObjTreeItemActivated(ID));
    EXPECT_EQ(Commands.States(), "VE");

    // Without a node nothing is asked; with one the template questions come (and are
    // cancelled here); either way the project is not marked changed.
    EXPECT_FALSE(Action(I.get(), -1, "SAVEASTEMPLATE"));
    EXPECT_TRUE(Prompts.Messages.empty());
    {
        DialogAnswer Cancel(false);
        EXPECT_FALSE(Action(I.get(), ID, "saveastemplate"));
        EXPECT_FALSE(Cancel.ClassName.isEmpty());
    }

    const QString Template = Dir.filePath("t.tksc");
    ASSERT_EQ(Save(I.get(), Template), QString());
    ASSERT_EQ(Open(I.get(), Template), QString());
    OleCheck(I->ObjTreeItemActivated(Tree()[0].ID));
    EXPECT_EQ(Commands.States(), "E");
    const QString Project = Dir.filePath("p.ksc");
    ASSERT_EQ(Save(I.get(), Project), QString());
    ASSERT_EQ(Open(I.get(), Project), QString());
    OleCheck(I->ObjTreeItemActivated(Tree()[0].ID));
    EXPECT_EQ(Commands.States(), "VE");
}

// Saving keeps the old file until the new one is whole, and a reopened calendar
// writes the same definition and the same file.
TEST_F(CalendarPlugin, CalendarsSurviveSaveAndReopenByteForByte)
{
    for (const Edition& E : {kCalendar, kCalendarPro}) {
        SCOPED_TRACE(E.Code);
        ComPtr<Iks_BasePluginItem> I = NewProject(E.Index);
        ASSERT_EQ(Import(I.get(), "var c = {width: 321, monthnames: [\"Jan\"], headerstyle: {type: \"buttons\"},"
                                  " opacity: 60, spr: \"<&>\"};"),
                  QString());
        const QString Before = Script(I.get());
        const QString First = Dir.filePath(QStringLiteral("a.") + E.Ext);
        const QString Second = Dir.filePath(QStringLiteral("b.") + E.Ext);
        ASSERT_EQ(Save(I.get(), First), QString());
        ASSERT_EQ(Open(I.get(), First), QString());
        EXPECT_EQ(Script(I.get()), Before);
        ASSERT_EQ(Save(I.get(), Second), QString());
        EXPECT_EQ(ReadFile(Second), ReadFile(First));
        EXPECT_EQ(Before.contains("opacity:60"), E.Index == 1);
        I->Close();
        Prepared.clear();
    }
}

// A shipped template that shows the hour list writes the hour it picks: its date
// type holds "HH".
TEST_F(CalendarPlugin, ShippedTemplatesWithAnHourListWriteTheHour)
{
    int WithHours = 0;
    for (const Edition& E : {kCalendar, kCalendarPro}) {
        ComPtr<Iks_BasePluginItem> I = PrepareItem(E.Index);
        const QDir Folder(QStringLiteral(KS_BIN_DIR "/Templates/") + E.Code);
        for (const QString& Name : Folder.entryList({QStringLiteral("*.t") + E.Ext}, QDir::Files)) {
            SCOPED_TRACE(Name.toStdString());
            ASSERT_EQ(Open(I.get(), Folder.filePath(Name)), QString());
            const QString Definition = Script(I.get());
            if (!Definition.contains(QStringLiteral("showtime:true")))
                continue;
            ++WithHours;
            const QRegularExpression Dtype(QStringLiteral("dtype:\"([^\"]*)\""));
            EXPECT_TRUE(Dtype.match(Definition).captured(1).contains(QStringLiteral("HH"))) << Definition.toStdString();
        }
        I->Close();
        Prepared.clear();
    }
    EXPECT_GT(WithHours, 0);
}

TEST_F(CalendarPlugin, EachEditionRefusesTheOtherEditionsFiles)
{
    ExpectEditionsKeepToTheirFiles("ksc", "kscp", "Calendar");
}

// A row emptied in the inspector stays empty after save and reopen, in both editions.
TEST_F(CalendarPlugin, EmptiedRowsStayEmptyAfterSaveAndReopen)
{
    for (const auto& [Index, Ext] : {std::pair{0, "ksc"}, std::pair{1, "kscp"}}) {
        SCOPED_TRACE(Ext);
        EXPECT_GT(ExpectEmptiedRowsStayEmpty(Index, Ext), 0);
    }
}

// A "CLevel" nested in the first is a child node whose block the definition lists
// as "items"; a file nested deeper than the designers' bound is refused whole.
TEST_F(CalendarPlugin, NestedCalendarsAreItemsUpToTheNestingBound)
{
    ComPtr<Iks_BasePluginItem> I = PrepareItem(kCalendar.Index);
    const QString Nested = Dir.filePath("nested.ksc");
    ASSERT_TRUE(WriteFile(Nested, "<?xml version=\"1.0\"?><Project xmlns=\"Kestrova\" Type=\"Calendar\">"
                                  "<CLevel><Width>300</Width><CLevel><Width>200</Width></CLevel>"
                                  "<Spr>after</Spr></CLevel></Project>"));
    ASSERT_EQ(Open(I.get(), Nested), QString());
    const std::vector<Node> Nodes = Tree();
    ASSERT_EQ(Nodes.size(), 1u);
    ASSERT_EQ(Nodes[0].Children.size(), 1u);
    EXPECT_EQ(Nodes[0].Children[0].Code, QStringLiteral("CLevel"));
    const QString Definition = Script(I.get());
    EXPECT_TRUE(Definition.contains("    width:300, ")) << Definition.toStdString();
    EXPECT_FALSE(Definition.contains("after")) << "the settings end at the nested node";
    EXPECT_TRUE(Definition.contains(",\r\n    items: [ \r\n    {\r\n")) << Definition.toStdString();
    EXPECT_TRUE(Definition.contains("width:200")) << Definition.toStdString();
    // The definition runs: it imports into a new calendar.
    ComPtr<Iks_BasePluginItem> Other = NewProject(kCalendarPro.Index);
    EXPECT_EQ(Import(Other.get(), Definition.toUtf8()), QString());
    EXPECT_TRUE(Script(Other.get()).contains("    width:300, "));

    QByteArray Deep = "<?xml version=\"1.0\"?><Project xmlns=\"Kestrova\" Type=\"Calendar\">";
    for (int Level = 0; Level < 65; ++Level)
        Deep += "<CLevel>";
    for (int Level = 0; Level < 65; ++Level)
        Deep += "</CLevel>";
    Deep += "</Project>";
    const QString DeepFile = Dir.filePath("deep.ksc");
    ASSERT_TRUE(WriteFile(DeepFile, Deep));
    EXPECT_EQ(Open(I.get(), DeepFile), kInvalid);
}

// The host makes a new project and imports into it: a script fills the calendar, a
// broken one answers its error and changes nothing.
TEST_F(CalendarPlugin, ImportFillsANewCalendarOrAnswersTheError)
{
    ComPtr<Iks_BasePluginItem> I = NewProject(kCalendarPro.Index);
    const QString New = Script(I.get());
    const int Received = Sink->Count[Iks_BasePluginItemEvents::DISPID_OnReceiveObjectTree];
    const QString Error = Import(I.get(), "var c = {width: 100,\n\n  windoww: };");
    EXPECT_TRUE(Error.startsWith("Error importing file \"")) << Error.toStdString();
    EXPECT_TRUE(Error.endsWith("\". \r\nLine: 3, Message: SyntaxError: expected expression, got '}'"))
        << Error.toStdString();
    EXPECT_EQ(Script(I.get()), New);
    EXPECT_EQ(Sink->Count[Iks_BasePluginItemEvents::DISPID_OnReceiveObjectTree], Received);

    ASSERT_EQ(Import(I.get(), "var c = {width: 100, daynames: [\"S\", \"M\"]};"), QString());
    EXPECT_TRUE(Script(I.get()).contains("    width:100, "));
    EXPECT_TRUE(Script(I.get()).contains("daynames:[\"S\",\"M\",\"Tu\""));
    EXPECT_EQ(Sink->Count[Iks_BasePluginItemEvents::DISPID_OnReceiveObjectTree], Received + 1);
}

} // namespace
