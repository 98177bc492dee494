// The tree definition run by the JavaScript engine: whatever the texts and code of
// the nodes hold, with keys quoted or not, the page's runtime receives a valid
// script whose objects hold the designed values, the nodes at their indices.
#include "treedesigner_fixture.h"

#include "ksjsevaluate.h"

namespace {

TEST_F(TreeDesignerTest, NestedTreesRunInTheEngineAndHoldTheirValues)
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
        auto D = NewTree(true);
        ComPtr<Iks_ObjectTreeItem> Level = LevelNode(*D);
        At(*D, Level.get(), {"UseDual"}).SetValue(QStringLiteral("false"));
        At(*D, Level.get(), {"Style", "Css"}).SetValue(QStringLiteral("tcls"));
        At(*D, Level.get(), {"Style", "ImgDir"}).IsVariable = true;
        ComPtr<Iks_ObjectTreeItem> A = Child(Level.get(), 0);
        At(*D, A.get(), {"Text"}).SetValue(QStringLiteral("say \"hi\" \\ </script> \r\n  next line"));
        At(*D, A.get(), {"OnOpen"}).SetValue(QStringLiteral("opened(\"A\\n\"); return;"));
        ComPtr<Iks_ObjectTreeItem> B = AddNode(*D, A.get(), QStringLiteral("B"));
        At(*D, B.get(), {"Action", "JS"}).SetValue(QStringLiteral("alert('x')"));
        ComPtr<Iks_ObjectTreeItem> C3 = AddNode(*D, B.get(), QStringLiteral("<b>C</b>"));
        At(*D, C3.get(), {"Style", "Form"}).SetValue(QStringLiteral("true"));
        // A node that writes nothing keeps its place in the list.
        AddNode(*D, Level.get(), QString());
        AddNode(*D, Level.get(), QStringLiteral("D"));

        const QString Script = D->GenerateMainScript();
        EXPECT_EQ(KsEvaluateScript(Script, QStringLiteral(
                                       "var b = TreeDef.items[0].menu.items[0], c = b.menu.items[0];"
                                       "[TreeDef.items.length, TreeDef.useDual, TreeDef.style.css,"
                                       " IMGDIR1 === TreeDef.style.imgdir, TreeDef.items[0].text,"
                                       " TreeDef.items[0].onopen, b.text, b.action.js, c.text, c.style.form,"
                                       " JSON.stringify(TreeDef.items[1]), TreeDef.items[2].text].join('|')")),
                  QStringLiteral("3|false|tcls|true|say \"hi\" \\ </script>next line|opened(\"A\\n\"); "
                                 "return;|B|alert('x')|<b>C</b>|true|{}|D"))
            << Script.toStdString();
    }
}

} // namespace
