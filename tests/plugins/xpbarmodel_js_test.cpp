// The side-bar definition run by the JavaScript engine: whatever the texts and code
// of the groups and items hold, with keys quoted or not, the page's runtime receives
// a valid script whose objects hold the designed values.
#include "xpbardesigner_fixture.h"

#include "ksjsevaluate.h"

namespace {

TEST_F(XPBarDesignerTest, BarsOfGroupsRunInTheEngineAndHoldTheirValues)
{
    ForEachKeyStyle([&] {
        auto D = NewProject(true);
        ComPtr<Iks_ObjectTreeItem> Bar = ListNode(*D);
        ComPtr<Iks_ObjectTreeItem> A = Child(Bar.get(), 0);
        At(*D, A.get(), {"Text"}).SetValue(QStringLiteral("say \"hi\" \\ </script>"));
        At(*D, A.get(), {"Text"}).IsVariable = true;
        At(*D, Bar.get(), {"Style", "Size"}).IsVariable = true;
        At(*D, Bar.get(), {"Style", "Radio"}).SetValue(QStringLiteral("true"));
        ComPtr<Iks_ObjectTreeItem> A1 = Add(*D, A.get(), QStringLiteral("A1"));
        At(*D, A1.get(), {"Action", "JS"}).SetValue(QStringLiteral("alert(\"x\\n\"); return false;"));
        // An item that writes nothing keeps its place in the list.
        Add(*D, A.get(), QString());
        ComPtr<Iks_ObjectTreeItem> A3 = Add(*D, A.get(), QStringLiteral("<b>A3</b>"));
        At(*D, A3.get(), {"Type_"}).SetValue(QStringLiteral("bool"));
        ComPtr<Iks_ObjectTreeItem> B = Add(*D, Bar.get(), QStringLiteral("B"));
        Add(*D, B.get(), QStringLiteral("B1"));

        const QString Script = D->GenerateMainScript();
        EXPECT_EQ(KsEvaluateScript(Script, QStringLiteral(
                                       "var a = BarDef.items[0].menu.items, b = BarDef.items[1].menu.items;"
                                       "[BarDef.items.length, BarDef.items[0].text, TEXT1 === BarDef.items[0].text,"
                                       " BarDef.style.size.join('x'), BarDef.style.radio, BarDef.position.pos.join(),"
                                       " BarDef.position.absolute, a.length, a[0].text, a[0].action.js,"
                                       " JSON.stringify(a[1]), a[2].text, a[2].type, b.length, b[0].text].join('|')")),
                  QStringLiteral("2|say \"hi\" \\ </script>|true|100x26|true|0,0|true|3|A1|"
                                 "alert(\"x\\n\"); return false;|{}|<b>A3</b>|bool|1|B1"))
            << Script.toStdString();
    });
}

} // namespace
