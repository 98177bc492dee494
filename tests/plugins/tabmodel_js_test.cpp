// The tab definition run by the JavaScript engine: whatever the texts and code of
// the tabs hold, with keys quoted or not, the page's runtime receives a valid script
// whose objects hold the designed values, an empty tab keeping its index.
#include "tabdesigner_fixture.h"

#include "ksjsevaluate.h"

namespace {

TEST_F(TabDesignerTest, TabSetsRunInTheEngineAndHoldTheirValues)
{
    struct Case {
        const char* Name;
        bool Pro, Quoted;
        int Indent;
    };
    for (const Case& C : {Case{"standard, keys plain", false, false, 4}, Case{"PRO, keys quoted, no indent", true, true, 0}}) {
        SCOPED_TRACE(C.Name);
        Reset();
        QuotePropNames = C.Quoted;
        ExpressionIndent = C.Indent;
        auto D = NewTabSet(C.Pro);
        ComPtr<Iks_ObjectTreeItem> First = TabNode(*D, 0);
        At(*D, First.get(), {"Text"}).SetValue(QStringLiteral("say \"hi\" \\ </script>"));
        At(*D, First.get(), {"Hint"}).SetValue(QStringLiteral("<b>line</b>\r\n  next"));
        At(*D, First.get(), {"Hint"}).IsVariable = true;
        At(*D, First.get(), {"Action", "JS"}).SetValue(QStringLiteral("alert(\"x\\n\");"));
        At(*D, SetNode(*D).get(), {"Width"}).SetValue(QStringLiteral("80%"));
        TksPropItem* Set = nullptr;
        // A tab that writes nothing (standard) keeps the index of the next one.
        D->AddTabItemOTItem(GroupNode(*D).get(), Set, osNew);
        Set->Property->Prop(QStringLiteral("Text")).SetValue(QString());
        Set->Property->Prop(QStringLiteral("Hint")).SetValue(QString());
        D->AddTabItemOTItem(GroupNode(*D).get(), Set, osNew);
        Set->Property->Prop(QStringLiteral("Text")).SetValue(QStringLiteral("Third"));

        const QString Script = D->GenerateMainScript();
        EXPECT_EQ(KsEvaluateScript(Script, QStringLiteral(
                                       "var t = tabDef.tabs;"
                                       "[t.length, t[0].text, t[0].hint, HINT1 === t[0].hint, t[0].action.js,"
                                       " tabDef.width, tabDef.x, t[1].text === undefined, t[2].text,"
                                       " t[2].align || '-'].join('|')")),
                  QStringLiteral("3|say \"hi\" \\ </script>|<b>line</b>next|true|alert(\"x\\n\");|80%|10|true|"
                                 "Third|")
                      + (C.Pro ? "center" : "-"))
            << Script.toStdString();
    }
}

} // namespace
