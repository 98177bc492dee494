// The calendar model as its designer writes and imports it: the definition of a
// new calendar of each edition, what each edition shows and writes, the month names
// and year range a script gives, and a definition written by the designer read back
// into a new calendar. The designer runs in-process in batch mode from a folder laid
// out as the program folder.
#include "listdesigner_fixture.h"

#include "kscalendarprops.h"
#include "ksjsengine.h"
#include "ksparams.h"
#include "ksprompt.h"
#include "ufrmcalendardesigner.h"

#include <QFile>
#include <QTemporaryDir>

#include <map>

namespace {

// The definition of a new calendar, the same in both editions.
const QString KNewCalendar = ScriptLines({
    "// Calendar definition",
    "var CalendarDef = {",
    "    firstday:0, ",
    "    dtype:\"MM/dd/yyyy\", ",
    "    width:250, ",
    "    windoww:270, ",
    "    windowh:170, ",
    "    border_width:0, ",
    "    headerstyle:{",
    "        yearrange:[2004,2007]",
    "    }, ",
    "    monthnames:[\"January\",\"February\",\"March\",\"April\",\"May\",\"June\",\"July\",\"August\","
    "\"September\",\"October\",\"November\",\"December\"], ",
    "    daynames:[\"Su\",\"Mo\",\"Tu\",\"We\",\"Th\",\"Fr\",\"Sa\"], ",
    "    txt:[\"Previous year\",\"Previous month\",\"Next month\",\"Next year\",\"Apply\"]",
    "};",
});

class CalendarModel : public ListDesignerTest<TfrmCalendarDesigner>
{
protected:
    // A designer of the edition as its item prepares it, with a new calendar.
    static std::unique_ptr<TfrmCalendarDesigner> NewCalendar(bool Pro)
    {
        auto D = Pro ? Designer({"CalendarPro", "Calendar PRO", "kscp", "tkscp", true})
                     : Designer({"Calendar", "Calendar", "ksc", "tksc", false});
        EXPECT_TRUE(D->New(false));
        return D;
    }

    static ComPtr<Iks_ObjectTreeItem> Node(TfrmCalendarDesigner& D) { return KsTreeItem(D.ObjectTree.get(), 0); }
    // The property at Path ("Headerstyle.YearRange.StartYear") of the calendar.
    static TksBaseProperty& At(TfrmCalendarDesigner& D, const char* Path)
    {
        TksBaseProperty* P = D.NodeRoot(Node(D).get());
        for (const QString& Slot : QString::fromLatin1(Path).split(QLatin1Char('.')))
            P = &P->Prop(Slot);
        return *P;
    }

    // Imports Script into D; answers the error text (empty on success).
    QString Import(TfrmCalendarDesigner& D, const QByteArray& Script)
    {
        const QString File = Dir.filePath(QStringLiteral("import.js"));
        QFile F(File);
        EXPECT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
        F.write(Script);
        F.close();
        QString Error;
        const bool Imported = D.ImportScript(File, Error);
        EXPECT_EQ(Imported, Error.isEmpty());
        return Error;
    }

    QTemporaryDir Dir;
    KsScriptedPromptService Prompts;
    KsPromptScope PromptScope{Prompts};
};

TEST_F(CalendarModel, ANewCalendarIsOneNodeWithTheDefinitionOfItsEdition)
{
    for (const bool Pro : {false, true}) {
        SCOPED_TRACE(Pro ? "PRO" : "standard");
        auto D = NewCalendar(Pro);
        ASSERT_EQ(KsTreeCount(D->ObjectTree.get()), 1);
        EXPECT_EQ(KsItemCode(Node(*D).get()), "CLevel");
        BSTR Caption;
        OleCheck(Node(*D)->get_Caption(&Caption));
        EXPECT_EQ(Caption, Pro ? "Calendar PRO" : "Calendar");
        EXPECT_EQ(KsTreeCount(KsChildTree(Node(*D).get()).get()), 0);
        EXPECT_EQ(D->NodeRoot(Node(*D).get())->Level, 0);
        EXPECT_EQ(D->GenerateMainScript(), KNewCalendar);
    }
}

// One setting changed in a new calendar of each edition: the line it adds to the
// definition (empty: the definition stays as new), and whether it has a row.
TEST_F(CalendarModel, EditionsShowAndWriteTheirOwnSettings)
{
    struct Case {
        const char* Path;
        const char* Value;
        const char* Standard; // the changed line, or "" when the new definition stays
        const char* Pro;
        bool StandardRow;
    };
    const Case Cases[] = {
        {"Highlight_css", "hl", "", "    highlight_css:\"hl\", ", false},
        {"Preview_css", "pv", "", "    preview_css:\"pv\", ", false},
        {"Opacity", "50", "", "    opacity:50", false},
        {"Opacity", "100", "", "", false},
        {"Time_css", "tm", "    time_css:\"tm\", ", "    time_css:\"tm\", ", true},
        {"Multi", "true", "    multi:true, ", "    multi:true, ", true},
        {"Spr", ";", "    spr:\";\", ", "    spr:\";\", ", true},
        {"Headerstyle.Type_", "buttons", "        type:\"buttons\", ", "        type:\"buttons\", ", true},
        {"Daynames.Monday", "", "    daynames:[\"Su\",\"0\",\"Tu\",\"We\",\"Th\",\"Fr\",\"Sa\"], ",
         "    daynames:[\"Su\",\"0\",\"Tu\",\"We\",\"Th\",\"Fr\",\"Sa\"], ", true},
        {"Headerstyle.YearRange.EndYear", "", "        yearrange:[2004,0]", "        yearrange:[2004,0]", true},
        {"Dtype", "dd.MM.yyyy HH", "    dtype:\"dd.MM.yyyy HH\", ", "    dtype:\"dd.MM.yyyy HH\", ", true},
        // Pictures are file names: the page finds them in img_path, else in img/.
        {"Headerstyle.ImgNextm", "/home/me/pics/next.gif", "        imgnextm:\"next.gif\"",
         "        imgnextm:\"next.gif\"", true},
        {"ImgApply", "C:\\pics\\ok.gif", "    imgapply:\"ok.gif\"", "    imgapply:\"ok.gif\"", true},
    };
    for (const Case& C : Cases)
        for (const bool Pro : {false, true}) {
            SCOPED_TRACE(std::string(C.Path) + " = " + C.Value + (Pro ? " (PRO)" : ""));
            auto D = NewCalendar(Pro);
            TksBaseProperty& P = At(*D, C.Path);
            P.SetValue(QString::fromUtf8(C.Value));
            EXPECT_EQ(P.Desc().IsVisible, Pro || C.StandardRow);
            const QString Line = QString::fromUtf8(Pro ? C.Pro : C.Standard);
            const QString Script = D->GenerateMainScript();
            if (Line.isEmpty())
                EXPECT_EQ(Script, KNewCalendar);
            else
                EXPECT_TRUE(Script.contains(KsScriptLineBreak + Line + KsScriptLineBreak)) << Script.toStdString();
        }
}

TEST_F(CalendarModel, ClearingTheFirstDayRemovesItAndZeroBringsItBack)
{
    auto D = NewCalendar(false);
    At(*D, "Firstday").SetValue(QString());
    EXPECT_FALSE(D->GenerateMainScript().contains("firstday"));
    At(*D, "Firstday").SetValue(QStringLiteral("0"));
    EXPECT_EQ(D->GenerateMainScript(), KNewCalendar);
}

TEST_F(CalendarModel, TheHeaderTypeOffersButtonsAndComboboxes)
{
    auto D = NewCalendar(false);
    TksParams Params;
    Params.SetParams(At(*D, "Headerstyle.Type_").Desc().AddProps);
    EXPECT_EQ(Params.GetValueByName(QStringLiteral("SelectValues")).toString(), QStringLiteral("buttons;comboboxes"));
    EXPECT_EQ(At(*D, "Headerstyle.Type_").GetCaption(), QStringLiteral("Type"));
    Params.SetParams(At(*D, "Dtype").Desc().AddProps);
    EXPECT_EQ(Params.GetValueByName(QStringLiteral("SelectValues")).toString(),
              QStringLiteral("MM/dd/yyyy;dd/MM/yyyy;dd-MM-yyyy;dd.MM.yyyy"));
}

// Scripts given to a new calendar of each edition: what they change in its values.
TEST_F(CalendarModel, ImportedScriptsSetTheValuesTheirEditionHas)
{
    struct Case {
        const char* Name;
        const char* Script;
        const char* Path;
        const char* Standard; // the value after the import
        const char* Pro;
    };
    const Case Cases[] = {
        {"month names by index", "var c = {monthnames: [\"Jan\", \"Feb\"]};", "Monthnames",
         "[\"Jan\", \"Feb\", \"March\", \"April\", \"May\", \"June\", \"July\", \"August\", \"September\", "
         "\"October\", \"November\", \"December\"]",
         nullptr},
        {"month names that are numbers", "var c = {monthnames: [1, 2], MONTHNAMES: {\"11\": 12, \"12\": \"x\"}};",
         "Monthnames",
         "[\"January\", \"February\", \"March\", \"April\", \"May\", \"June\", \"July\", \"August\", \"September\", "
         "\"October\", \"November\", \"December\"]",
         nullptr},
        {"a year range with text for a number", "var c = {headerstyle: {yearrange: [\"1);x(\", 2010]}};",
         "Headerstyle.YearRange", "[2004, 2010]", nullptr},
        {"PRO settings", "var c = {opacity: 40, highlight_css: \"hl\"};", "Opacity", "40", nullptr},
        {"two objects, the later wins", "var a = {width: 300, spr: \",\"}; var b = {width: 320};", "Width", "320",
         nullptr},
        {"the header type", "var c = {headerstyle: {type: \"comboboxes\"}};", "Headerstyle.Type_", "comboboxes",
         nullptr},
    };
    for (const Case& C : Cases)
        for (const bool Pro : {false, true}) {
            SCOPED_TRACE(std::string(C.Name) + (Pro ? " (PRO)" : ""));
            auto D = NewCalendar(Pro);
            EXPECT_EQ(Import(*D, C.Script), QString());
            EXPECT_EQ(At(*D, C.Path).GetValue(), QString::fromUtf8(Pro && C.Pro ? C.Pro : C.Standard));
            // The standard calendar holds PRO values it never writes.
            EXPECT_EQ(D->GenerateMainScript().contains("opacity:40"), Pro && QByteArray(C.Script).contains("opacity"));
            EXPECT_EQ(D->GenerateMainScript().contains("highlight_css"), Pro && QByteArray(C.Script).contains("hl"));
        }
}

// Every value a calendar's definition gives, read from the definition.
std::map<QString, QString> Values(TksBaseProperty& Root)
{
    std::map<QString, QString> Result;
    std::function<void(TksBaseProperty&, const QString&)> Walk = [&](TksBaseProperty& P, const QString& Path) {
        if (P.SubPropertyCount() == 0)
            Result[Path] = P.GetValue();
        for (int I = 0; I < P.SubPropertyCount(); ++I)
            Walk(*P.SubProperty(I), Path + QLatin1Char('.') + P.SlotName(I));
    };
    Walk(Root, QStringLiteral("CalendarDef"));
    return Result;
}

// The definition a designer wrote ("kestrovaci.js"), with variables, quotes and line
// breaks, brings every value it holds into a new calendar; the variables come back as
// plain values.
TEST_F(CalendarModel, ADefinitionOfTheDesignerImportsIntoANewCalendar)
{
    for (const bool Quoted : {false, true}) {
        SCOPED_TRACE(Quoted ? "keys quoted" : "keys plain");
        Reset();
        QuotePropNames = Quoted;
        auto A = NewCalendar(true);
        const std::pair<const char*, const char*> Changes[] = {
            {"Firstday", "1"},
            {"Dtype", "dd-MM-yyyy"},
            {"Width", "300"},
            {"Border_color", "#FF0000"},
            {"Multi", "true"},
            {"Spr", "say \"hi\" \\ </script>\r\n  ; next"},
            {"Dn_css", "day\"names"},
            {"Highlight_css", "hl"},
            {"Headerstyle.Type_", "buttons"},
            {"Headerstyle.YearRange.StartYear", "1990"},
            {"Headerstyle.ImgNextm", "next.gif"},
            {"Monthnames.March", "M\u00e4rz"},
            {"Daynames.Sunday", ""},
            {"Txt.Apply", "O'K"},
            {"Preview", "true"},
            {"Showtime", "true"},
            {"Opacity", "80"},
            {"Img_path", "images/"},
        };
        for (const auto& [Path, Value] : Changes)
            At(*A, Path).SetValue(QString::fromUtf8(Value));
        for (const char* Path : {"Width", "Dtype", "Headerstyle", "Monthnames", "Multi"})
            At(*A, Path).IsVariable = true;
        const QString Script = A->GenerateMainScript();
        ASSERT_TRUE(Script.startsWith("// Variable definition")) << Script.toStdString();

        auto B = NewCalendar(true);
        ASSERT_EQ(Import(*B, Script.toUtf8()), QString());
        for (const char* Path : {"Width", "Dtype", "Headerstyle", "Monthnames", "Multi"})
            At(*A, Path).IsVariable = false;
        ScriptVariables.Clear();
        EXPECT_EQ(B->GenerateMainScript(), A->GenerateMainScript());
        std::map<QString, QString> Expected = Values(*A->NodeRoot(Node(*A).get()));
        // What the definition holds of the values: the written form of lines.
        Expected["CalendarDef.Spr"] = QStringLiteral("say \"hi\" \\ </script>; next");
        Expected["CalendarDef.Daynames.Sunday"] = QStringLiteral("0");
        EXPECT_EQ(Values(*B->NodeRoot(Node(*B).get())), Expected);
    }
}

} // namespace
