// Crafted project files opened through the plug-in contract: whatever a property of
// the file holds, the definition script of the grid holds it as data. The script is
// run by the JavaScript engine; a payload that would set a global never does, and
// the values of the same rows that are data are written as before.
#include "componentplugintest.h"
#include "ksjsevaluate.h"

#include <pugixml.hpp>

#include <initializer_list>

namespace {

using namespace componentplugintest;

class GridPluginValues : public ComponentPluginTest
{
protected:
    GridPluginValues() : ComponentPluginTest({"ksGridPlugin", "Grid", "ksgriddef.js"}) {}
};

// Sets the text of the element at Path below Parent, adding the elements missing.
void SetElement(pugi::xml_node Parent, std::initializer_list<const char*> Path, const QString& Text)
{
    pugi::xml_node Node = Parent;
    for (const char* Name : Path) {
        pugi::xml_node Child = Node.child(Name);
        Node = Child ? Child : Node.append_child(Name);
    }
    Node.text().set(Text.toUtf8().constData());
}

TEST_F(GridPluginValues, NoValueOfACraftedFileRunsAsCode)
{
    struct Route {
        const char* Name;
        std::initializer_list<const char*> Path; // below the project element
        QString Payload;                         // sets the global "pwned" if it ran
        QString Ordinary;
        QString Written;    // the ordinary value's line, as the grid writes it
        const char* Held;   // JSON of what the engine holds for the ordinary value
        const char* Read;   // the expression that reads it
    };
    const Route Routes[] = {
        {"style body", {"Grid", "TableStyle", "TableClass"}, "a:(globalThis.pwned=1)",
         "borderwidth:\"thin\",fontfamily:\"Arial, sans-serif\"",
         "tableClass:{borderwidth:\"thin\",fontfamily:\"Arial, sans-serif\"}",
         R"({"borderwidth":"thin","fontfamily":"Arial, sans-serif"})", "gridDef.tableStyle.tableClass"},
        {"style body breaking out of its braces", {"Grid", "CellStyle", "MarkClass"},
         "color:\"red\"},pwned:(globalThis.pwned=1),x:{y:\"z\"", "color:\"red\"", "markClass:{color:\"red\"}",
         R"({"color":"red"})", "gridDef.cellStyle.markClass"},
        {"style body of a bar", {"GToolbar", "DefaultClass"}, "(globalThis.pwned=1)", "backgroundcolor:\"navy\"",
         "defaultClass:{backgroundcolor:\"navy\"}", R"({"backgroundcolor":"navy"})", "gridDef.toolBar.defaultClass"},
        {"compare function", {"GColumns", "GColumn", "CompareFunction"}, "(globalThis.pwned=1)", "sortByDate",
         "compareFunction:sortByDate", R"("by date")", "gridDef.colDef[0].compareFunction"},
        {"compare function as a call", {"GColumns", "GColumn", "CompareFunction"}, "sortByDate(globalThis.pwned=1)",
         "KsType.compare", "compareFunction:KsType.compare", R"("built in")", "gridDef.colDef[0].compareFunction"},
        {"data", {"Grid", "Data"}, "[[\"a\"]].concat((globalThis.pwned=1,[]))", "[[\"a\",\"1\"],[2,true,null]]",
         "data:[[\"a\",\"1\"],[2,true,null]]", R"([["a","1"],[2,true,null]])", "gridDef.data"},
        {"data after its array", {"Grid", "Data"}, "[[\"a\"]],pwned:(globalThis.pwned=1)", "[]", "data:[]", "[]",
         "gridDef.data"},
        {"a number", {"Grid", "AmountPerPage"}, "1,x:(globalThis.pwned=1)", "25", "amountPerPage:25", "25",
         "gridDef.amountPerPage"},
        {"a Boolean", {"Grid", "UseProgress"}, "false||(globalThis.pwned=1)", "false", "useProgress:false", "false",
         "gridDef.useProgress"},
        {"a choice written bare", {"Grid", "TableStyle", "Position"}, "1+(globalThis.pwned=1)", "1", "position:1", "1",
         "gridDef.tableStyle.position"},
    };
    // What the page defines before the definition script runs.
    const QString Page = QStringLiteral("var sortByDate = \"by date\"; var KsType = {compare: \"built in\"};\r\n");

    ComPtr<Iks_BasePluginItem> I = NewProject(0);
    const QString Base = Dir.filePath(QStringLiteral("base.ksg"));
    ASSERT_EQ(Save(I.get(), Base), QString());
    const QByteArray BaseBytes = ReadFile(Base);
    int Files = 0;
    // The script of the new grid with the element at Path holding Text.
    auto ScriptWith = [&](std::initializer_list<const char*> Path, const QString& Text) {
        pugi::xml_document Doc;
        EXPECT_TRUE(Doc.load_buffer(BaseBytes.constData(), std::size_t(BaseBytes.size()),
                                    pugi::parse_default | pugi::parse_declaration));
        SetElement(Doc.document_element(), Path, Text);
        const QString File = Dir.filePath(QStringLiteral("crafted%1.ksg").arg(++Files));
        EXPECT_TRUE(Doc.save_file(QFile::encodeName(File).constData()));
        EXPECT_EQ(Open(I.get(), File), QString());
        return Script(I.get());
    };
    for (const Route& R : Routes) {
        SCOPED_TRACE(R.Name);
        const QString Crafted = ScriptWith(R.Path, R.Payload);
        EXPECT_EQ(KsEvaluateScript(Page + Crafted, QStringLiteral("[typeof gridDef, typeof pwned].join()")),
                  QStringLiteral("object,undefined"))
            << Crafted.toStdString();

        const QString Ordinary = ScriptWith(R.Path, R.Ordinary);
        EXPECT_TRUE(Ordinary.contains(R.Written)) << Ordinary.toStdString();
        EXPECT_EQ(KsEvaluateScript(Page + Ordinary, QStringLiteral("JSON.stringify(%1)").arg(QLatin1String(R.Read))),
                  QString::fromUtf8(R.Held));
    }
}

} // namespace
