// The menu definition run by the JavaScript engine: whatever the texts and code of
// the items hold, with keys quoted or not, the page's runtime receives a valid
// script whose objects hold the designed values.
#include "menudesigner_fixture.h"

#include "ksjsevaluate.h"

namespace {

TEST_F(MenuDesignerTest, ThreeLevelMenusRunInTheEngineAndHoldTheirValues)
{
    struct Case {
        const char* Name;
        bool Quoted;
        int Indent;
    };
    for (const Case& C : {Case{"keys plain", false, 4}, Case{"keys quoted, no indent", true, 0}}) {
        SCOPED_TRACE(C.Name);
        Reset();
        QuotePropNames = C.Quoted;
        ExpressionIndent = C.Indent;
        auto D = NewMenu(true);
        ComPtr<Iks_ObjectTreeItem> Level = LevelNode(*D);
        ComPtr<Iks_ObjectTreeItem> A = Child(Level.get(), 0);
        At(*D, A.get(), {"Text"}).SetValue(QStringLiteral("say \"hi\" \\ </script> \r\n  next line"));
        At(*D, A.get(), {"Text"}).IsVariable = true;
        At(*D, Level.get(), {"Style", "Size"}).IsVariable = true;
        ComPtr<Iks_ObjectTreeItem> B = AddItem(*D, A.get(), QStringLiteral("B"));
        At(*D, B.get(), {"Action", "JS"}).SetValue(QStringLiteral("alert(\"x\\n\"); return false;"));
        ComPtr<Iks_ObjectTreeItem> C3 = AddItem(*D, B.get(), QStringLiteral("<b>C</b>"));
        At(*D, C3.get(), {"Type_"}).SetValue(QStringLiteral("bool"));
        At(*D, C3.get(), {"ItemValue"}).SetValue(QStringLiteral("true"));
        // An item that writes nothing keeps its place in the list.
        AddItem(*D, Level.get(), QString());
        AddItem(*D, Level.get(), QStringLiteral("D"));

        const QString Script = D->GenerateMainScript();
        EXPECT_EQ(KsEvaluateScript(Script, QStringLiteral(
                                       "var b = MenuDef.items[0].menu.items[0], c = b.menu.items[0];"
                                       "[MenuDef.items.length, MenuDef.items[0].text, TEXT1 === MenuDef.items[0].text,"
                                       " MenuDef.style.size.join('x'), b.text, b.action.js, c.text, c.type, c.value,"
                                       " JSON.stringify(MenuDef.items[1]), MenuDef.items[2].text].join('|')")),
                  QStringLiteral("3|say \"hi\" \\ </script>next line|true|100x26|B|alert(\"x\\n\"); return false;|"
                                 "<b>C</b>|bool|true|{}|D"))
            << Script.toStdString();
    }
}

} // namespace
