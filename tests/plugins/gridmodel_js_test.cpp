// The grid definition script run by the JavaScript engine: what the page's runtime
// receives is a valid script whose objects hold the designed values.
#include "gridmodel_tree.h"

#include <js/CompilationAndEvaluation.h>
#include <js/Conversions.h>
#include <js/Initialization.h>
#include <js/SourceText.h>
#include <jsapi.h>

#include <functional>

// The engine's stack roots link local variables into the context by design; GCC 12
// takes that for a dangling pointer.
#pragma GCC diagnostic ignored "-Wdangling-pointer"

namespace {

// Runs Script in a fresh global, then Expression; answers the expression's value as
// text, or "error: " and the exception's text.
QString Evaluate(const QString& Script, const QString& Expression)
{
    // One engine for the test program, shut down at its end.
    struct Engine {
        JSContext* Cx = nullptr;
        Engine()
        {
            if (JS_Init() && (Cx = JS_NewContext(32L * 1024 * 1024)) && !JS::InitSelfHostedCode(Cx)) {
                JS_DestroyContext(Cx);
                Cx = nullptr;
            }
        }
        ~Engine()
        {
            if (Cx)
                JS_DestroyContext(Cx);
            JS_ShutDown();
        }
    };
    static Engine TheEngine;
    JSContext* Cx = TheEngine.Cx;
    if (!Cx)
        return QStringLiteral("error: no engine");
    static const JSClass GlobalClass = {"global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps,
                                            nullptr, nullptr, nullptr};
    JS::RealmOptions Options;
    JS::RootedObject Global(Cx, JS_NewGlobalObject(Cx, &GlobalClass, nullptr, JS::FireOnNewGlobalHook, Options));
    if (!Global)
        return QStringLiteral("error: no global");
    JSAutoRealm Realm(Cx, Global);
    if (!JS::InitRealmStandardClasses(Cx))
        return QStringLiteral("error: no standard classes");

    JS::RootedValue Result(Cx);
    auto Run = [&](const QString& Text, const char* File) {
        JS::CompileOptions Compile(Cx);
        Compile.setFileAndLine(File, 1);
        JS::SourceText<char16_t> Source;
        return Source.init(Cx, reinterpret_cast<const char16_t*>(Text.utf16()), std::size_t(Text.size()),
                           JS::SourceOwnership::Borrowed)
            && JS::Evaluate(Cx, Compile, Source, &Result);
    };
    const bool Ok = Run(Script, "ksgriddef.js") && Run(Expression, "check");
    QString Prefix;
    if (!Ok) {
        Prefix = QStringLiteral("error: ");
        if (!JS_GetPendingException(Cx, &Result))
            return Prefix + QStringLiteral("uncatchable");
        JS_ClearPendingException(Cx);
    }
    JS::RootedString Text(Cx, JS::ToString(Cx, Result));
    if (!Text)
        return Prefix + QStringLiteral("(no text)");
    JS::UniqueChars Utf8 = JS_EncodeStringToUTF8(Cx, Text);
    return Prefix + QString::fromUtf8(Utf8.get());
}

TEST_F(GridModelTest, GeneratedScriptsRunInTheEngine)
{
    using Change = std::function<void(TGridTestTree&)>;
    auto FirstColumn = [](TGridTestTree& Tree) {
        return Tree.Root(Tree.Children(Tree.Find(gitColumns)).front());
    };
    struct Case {
        const char* Name;
        int ProFlag;
        Change Edit;
        const char* Expression;
        const char* Expected;
    };
    const Case Cases[] = {
        {"new standard grid", 0, nullptr,
         "[gridDef.colDef.length, gridDef.toolBar.buttons.length, gridDef.toolBar.buttons[12].name, "
         "gridDef.tableStyle.overflow, gridDef.data === '', DATE_FORMAT, DEFAULT_COLDEF.title].join('|')",
         "1|13|setamount|auto|true|mm/dd/yyyy|Column"},
        {"new PRO grid", 1, nullptr,
         "[gridDef.colDef.length, gridDef.toolBar.buttons.length, gridDef.toolBar.buttons[6].name, "
         "gridDef.toolBar.buttons[12].img_on.src].join('|')",
         "1|22|copy|img/MultisortDesc.gif"},
        {"variables", 0,
         [&](TGridTestTree& Tree) {
             Tree.RootOf(gitGrid).Prop(QStringLiteral("AmountPerPage")).IsVariable = true;
             FirstColumn(Tree)->Prop(QStringLiteral("Title")).IsVariable = true;
             Tree.RootOf(gitStatusbar).Prop(QStringLiteral("Bgcolor")).IsVariable = true;
         },
         "[gridDef.amountPerPage, gridDef.colDef[0].title, gridDef.statusBar.bgcolor, BGCOLOR1].join('|')",
         "30|Column|#D4D0C8|#D4D0C8"},
        {"texts with quotes and line breaks", 0,
         [&](TGridTestTree& Tree) {
             Tree.RootOf(gitGridVars).Prop(QStringLiteral("EmptyRow")).SetValue(QStringLiteral("a\"b\r\n</script>"));
             FirstColumn(Tree)->Prop(QStringLiteral("Title")).SetValue(QStringLiteral("say \"hi\""));
         },
         "[JSON.stringify(EMPTY_ROW), gridDef.colDef[0].title].join('|')", "\"a\\\"b\\r\\n</script>\"|say \"hi\""},
        {"standard inline style", 0,
         [](TGridTestTree& Tree) {
             Tree.RootOf(gitGrid)
                 .Prop(QStringLiteral("TableStyle"))
                 .Prop(QStringLiteral("TableClass"))
                 .SetValue(QStringLiteral("borderwidth:\"1\",fontfamily:\"Arial, sans-serif\""));
         },
         "gridDef.tableStyle.tableClass.fontfamily", "Arial, sans-serif"},
        {"quoted keys, no indent", 1,
         [](TGridTestTree&) {
             QuotePropNames = true;
             ExpressionIndent = 0;
         },
         "[gridDef.colDef.length, gridDef.toolBar.buttons.length, gridDef.pageTurnBar.width].join('|')", "1|22|65"},
        {"data rows", 0,
         [](TGridTestTree& Tree) {
             Tree.RootOf(gitGrid).Prop(QStringLiteral("Data")).SetValue(QStringLiteral("[[\"1\",\"a]\"],[\"2\"]]"));
         },
         "gridDef.data[0][1] + gridDef.data.length", "a]2"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Reset();
        TGridTestTree Tree(C.ProFlag);
        Tree.BuildNew();
        if (C.Edit)
            C.Edit(Tree);
        EXPECT_EQ(Evaluate(Tree.Script(), QString::fromLatin1(C.Expression)), QString::fromUtf8(C.Expected));
    }
}

TEST_F(GridModelTest, ScriptsWithMissingOrEmptyItemsRun)
{
    // No columns at all, and a column list holding an item that writes nothing.
    TGridTestTree NoColumns(0);
    NoColumns.Add(gitGridVars, -1);
    NoColumns.Add(gitGrid, -1);
    NoColumns.Add(gitColumns, -1);
    NoColumns.Add(gitStatusbar, -1);
    EXPECT_EQ(Evaluate(NoColumns.Script(), QStringLiteral("typeof gridDef.colDef + gridDef.statusBar.height")),
              QStringLiteral("undefined29"));

    TGridTestTree Mixed(1);
    Mixed.BuildNew();
    const int Columns = Mixed.Find(gitColumns);
    Mixed.AddRoot(ksSlot<TksSubItemProperty>(), Columns);
    Mixed.Add(gitColumn, Columns);
    const int Toolbar = Mixed.Find(gitToolbar);
    Mixed.AddRoot(ksSlot<TksSubItemProperty>(), Toolbar);
    Mixed.Add(gitToolbarButton, Toolbar);
    EXPECT_EQ(Evaluate(Mixed.Script(), QStringLiteral("gridDef.colDef.length + ':' + gridDef.toolBar.buttons.length + "
                                                      "':' + gridDef.toolBar.buttons[22].name")),
              QStringLiteral("2:23:addrowto"));

    // Nothing but the grid.
    TGridTestTree GridOnly(0);
    GridOnly.Add(gitGrid, -1);
    EXPECT_EQ(Evaluate(GridOnly.Script(), QStringLiteral("gridDef.amountPerPage")), QStringLiteral("30"));
}

} // namespace
