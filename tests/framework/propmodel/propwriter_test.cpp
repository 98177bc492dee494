// The definition script a property tree writes.
#include "propmodel_fixture.h"

#include <functional>

namespace {

using Setup = std::function<void(TTestItem&)>;

// One named case: the slot to write, a step run on a fresh item, and the line expected at level 1.
struct LineCase {
    const char* What;
    const char* Slot;
    Setup Prepare;
    QString Expected;
};
} // namespace

class PropWriterTest : public PropModelTest
{
protected:
    // Built once for each test. LinesByKindOmissionAndKey replaces it for every case.
    std::unique_ptr<TTestItem> Item = ksNewProperty<TTestItem>(nullptr, 0, 0);

    // Writes the slot at level 1 with ":" between key and value, passing the slot name as the key.
    // The expected key is that name lower-cased, or the slot's script key.
    QString Line(const char* Slot)
    {
        return Item->Prop(QString::fromLatin1(Slot))
            .WriteScript(QString::fromLatin1(Slot), 1, &ScriptVariables, QStringLiteral(":"))
            .ToString();
    }
};

TEST_F(PropWriterTest, LinesByKindOmissionAndKey)
{
    // Each case starts from a fresh TTestItem, so values like "Column" for Title and "String" for
    // Type_ come from its constructor. An empty Expected means the slot writes nothing at all.
    const LineCase Cases[] = {
        // literal kinds
        {"text", "Title", [](TTestItem& I) { I.Prop("Title").SetValue("Hello"); }, "    title:\"Hello\""},
        {"multi-line text is trimmed and joined", "Html",
         [](TTestItem& I) { I.Prop("Html").SetValue("  a \r\n   \r\n b\n"); }, "    html:\"ab\""},
        {"integer bare", "Width", [](TTestItem& I) { I.Prop("Width").SetValue("30"); }, "    width:30"},
        {"integer that is no plain number is text", "Width", [](TTestItem& I) { I.Prop("Width").SetValue("12px"); },
         "    width:\"12px\""},
        {"boolean bare", "IsVisible", [](TTestItem& I) { I.Prop("IsVisible").SetValue("false"); },
         "    isvisible:false"},
        {"colour number", "Color", [](TTestItem& I) { I.Prop("Color").SetValue(" 255 "); },
         "    color:\"#FF0000\""},
        {"colour name as typed", "Color", [](TTestItem& I) { I.Prop("Color").SetValue("DarkBlue"); },
         "    color:\"DarkBlue\""},
        {"colour hash unchanged", "Color", [](TTestItem& I) { I.Prop("Color").SetValue("#abc"); },
         "    color:\"#abc\""},
        {"colour other text as it stands", "Color", [](TTestItem& I) { I.Prop("Color").SetValue("transparent"); },
         "    color:\"transparent\""},
        {"colour function as it stands", "Color", [](TTestItem& I) { I.Prop("Color").SetValue("rgb(1,2,3)"); },
         "    color:\"rgb(1,2,3)\""},
        {"colour number out of range as it stands", "Color",
         [](TTestItem& I) { I.Prop("Color").SetValue("99999999999"); }, "    color:\"99999999999\""},
        {"bare combo", "Type_", [](TTestItem& I) { I.Slot("Type_").Bare().Value("0"); }, "    type:0"},
        {"bare name with dots", "Type_", [](TTestItem& I) { I.Slot("Type_").Bare().Value(" KsType.compare "); },
         "    type:KsType.compare"},
        {"bare text that is no name is a string", "Type_",
         [](TTestItem& I) { I.Slot("Type_").Bare().Value("f(globalThis.x=\"1\")"); },
         "    type:\"f(globalThis.x=\\\"1\\\")\""},
        {"bare assignment to a name is a string", "Type_", [](TTestItem& I) { I.Slot("Type_").Bare().Value("a.b=1"); },
         "    type:\"a.b=1\""},
        {"bare reserved word is a string", "Type_", [](TTestItem& I) { I.Slot("Type_").Bare().Value("delete"); },
         "    type:\"delete\""},
        {"bare empty part of a name is a string", "Type_", [](TTestItem& I) { I.Slot("Type_").Bare().Value("a..b"); },
         "    type:\"a..b\""},
        // escaping of script strings
        {"quote, backslash, </ and line separators escaped", "Title",
         [](TTestItem& I) { I.Prop("Title").SetValue(QStringLiteral("a\"b\\c</d\u2028e\u2029f")); },
         "    title:\"a\\\"b\\\\c<\\/d\\u2028e\\u2029f\""},
        {"single-quoted string escapes its quote", "Title",
         [](TTestItem& I) { I.Slot("Title").Quotes("'", "'").Value("it's \"x\""); },
         "    title:'it\\'s \\\"x\\\"'"},
        {"braces are no string", "Title",
         [](TTestItem& I) { I.Slot("Title").Quotes("{", "}").Value("color:\"red\""); },
         "    title:{color:\"red\"}"},
        {"css form is no string", "Title", [](TTestItem& I) { I.Slot("Title").Quotes(" ", "").Value("a\"b"); },
         "    title: a\"b"},
        // omission
        {"empty", "Title", [](TTestItem& I) { I.Prop("Title").SetValue(""); }, ""},
        {"null in any case", "Title", [](TTestItem& I) { I.Prop("Title").SetValue("NuLL"); }, ""},
        {"empty brackets", "Title", [](TTestItem& I) { I.Prop("Title").SetValue("[]"); }, ""},
        {"default in another letter case", "IsVisible", [](TTestItem& I) { I.Prop("IsVisible").SetValue("TRUE"); },
         ""},
        {"no script", "Title", [](TTestItem& I) { I.Prop("Title").EditDesc().NoScript = true; }, ""},
        {"hidden rows are written", "Title", [](TTestItem& I) { I.Prop("Title").EditDesc().IsVisible = false; },
         "    title:\"Column\""},
        {"allowed empty value", "Title",
         [](TTestItem& I) { I.Slot("Title").DefaultValue("Column").AllowEmptyValue().Value(""); },
         "    title:\"\""},
        {"always written", "Title", [](TTestItem& I) { I.Slot("Title").AlwaysWritten().Value(""); },
         "    title:\"\""},
        // keys
        {"script key lower-cased", "Type_", [](TTestItem&) {}, "    type:\"String\""},
        {"kept key case", "Width", [](TTestItem& I) { I.Slot("Width").ScriptKey("amountPerPage").KeepKeyCase().Value("30"); },
         "    amountPerPage:30"},
        {"quoted names", "Type_", [](TTestItem&) { QuotePropNames = true; }, "    \"type\":\"String\""},
    };
    for (const LineCase& C : Cases) {
        SCOPED_TRACE(C.What);
        // Calling SetUp again resets QuotePropNames and the variable list; without it the "quoted
        // names" case would leak into any later case.
        SetUp();
        // A fresh item, so no case sees the description or value changes of an earlier one.
        Item = ksNewProperty<TTestItem>(nullptr, 0, 0);
        C.Prepare(*Item);
        EXPECT_EQ(Line(C.Slot), C.Expected);
    }
}

TEST_F(PropWriterTest, ImageTakesPrefixAndFileName)
{
    auto& Src = Item->Prop<TTestImage>("Image").Prop("Src");
    // Only the file name after the last '/', '\' or ':' is kept, behind the "img/" prefix. The
    // third case shows ':' splitting and the quote being escaped.
    const std::pair<QString, QString> Cases[] = {
        {"/home/me/pics/add.gif", "src:\"img/add.gif\""},
        {"C:\\pics\\a b.gif", "src:\"img/a b.gif\""},
        {"x:y\".gif", "src:\"img/y\\\".gif\""},
    };
    for (const auto& [Value, Expected] : Cases) {
        Src.SetValue(Value);
        // Level 0 and no variable list, so the line has no indent and is never turned into a
        // variable.
        EXPECT_EQ(Src.WriteScript("Src", 0, nullptr, ":"), Expected) << Value.toStdString();
    }
    // The prefix is a global read at write time. It is set back to "img/", the value the cases
    // above wrote with, so later tests see it unchanged.
    ImageUrlPrefix = "pictures/";
    EXPECT_EQ(Src.WriteScript("Src", 0, nullptr, ":"), "src:\"pictures/y\\\".gif\"");
    ImageUrlPrefix = "img/";
}

TEST_F(PropWriterTest, VariablesAreSharedByValueAndNamedByBareKey)
{
    auto A = ksNewProperty<TTestItem>(nullptr, 0, 0);
    auto B = ksNewProperty<TTestItem>(nullptr, 0, 0);
    A->Prop("Color").SetValue("#ff0000");
    B->Prop("Color").SetValue("#FF0000");
    A->Prop("Width").SetValue("100");
    B->Prop("Width").SetValue("200");
    // All four are written as variables; each line then names a variable instead of holding the
    // literal.
    for (auto* P : {&A->Prop("Color"), &B->Prop("Color"), &A->Prop("Width"), &B->Prop("Width")})
        P->IsVariable = true;
    QuotePropNames = true;

    EXPECT_EQ(A->Prop("Color").WriteScript("Color", 0, &ScriptVariables, ":"), "\"color\":COLOR1");
    // "#ff0000" and "#FF0000" reuse COLOR1, so values are compared without regard to case, and the
    // stored value keeps the first spelling.
    EXPECT_EQ(B->Prop("Color").WriteScript("Color", 0, &ScriptVariables, ":"), "\"color\":COLOR1");
    EXPECT_EQ(A->Prop("Width").WriteScript("Width", 0, &ScriptVariables, ":"), "\"width\":WIDTH1");
    // Different values under one key get separate names, WIDTH1 and WIDTH2.
    EXPECT_EQ(B->Prop("Width").WriteScript("Width", 0, &ScriptVariables, ":"), "\"width\":WIDTH2");

    // Three variables: one shared colour and two widths.
    ASSERT_EQ(ScriptVariables.Count(), 3);
    EXPECT_EQ(ScriptVariables.GetItem(0)->Name, "COLOR1");
    EXPECT_EQ(ScriptVariables.GetItem(0)->Value, "\"#ff0000\"");
    EXPECT_EQ(ScriptVariables.GetItem(2)->Name, "WIDTH2");
    EXPECT_EQ(ScriptVariables.GetItem(2)->Value, "200");

    // A whole block as a variable holds the complete literal.
    A->Prop("Image").IsVariable = true;
    A->Prop<TTestImage>("Image").Prop("Width").SetValue("16");
    // The line keeps the level-1 indent and the quoted key, while the variable's value is the
    // compact block with only the width that was set.
    EXPECT_EQ(A->Prop("Image").WriteScript("Image", 1, &ScriptVariables, ":"), "    \"image\":IMAGE1");
    // FindByName("image1") finds IMAGE1 regardless of case.
    EXPECT_EQ(ScriptVariables.FindByName("image1")->Value, "{\"width\":16}");
}

TEST_F(PropWriterTest, WholeItemWithBlocksArraysAndIndent)
{
    auto Derived = ksNewProperty<TTestDerivedItem>(nullptr, 0, 0);
    auto& Image = Derived->Prop<TTestImage>("Image");
    Image.Prop("Src").SetValue("/a/add.gif");
    Image.Prop("Width").SetValue("16");
    Image.Prop("Height").SetValue("16");
    Derived->Prop("Size").Prop("W").SetValue("100");
    Derived->Prop("Extra").SetValue("x");

    // Slots without a value are left out, and IsVisible is left out because "true" equals its
    // default. Image is compact, so it sits on one line. Size fills the empty H with 0, and Extra
    // keeps its key's case.
    const QString Expected4 = "\r\n    title:\"Column\", "
                              "\r\n    type:\"String\", "
                              "\r\n    image:{src:\"img/add.gif\", width:16, height:16}, "
                              "\r\n    size:[100,0], "
                              "\r\n    extraKey:\"x\"";
    // Level 0 indents each child by one step of four blanks.
    EXPECT_EQ(Derived->WriteSubPropertiesScript(0, &ScriptVariables), Expected4);

    // The same item as a non-compact block inside an owner, at level 1.
    Image.EditDesc().Compact = false;
    // At level 1 the key is indented by 4, the children by 8 and Image's children by 12.
    const QString Block = Derived->WriteScript("Item", 1, &ScriptVariables, ":").ToString();
    EXPECT_EQ(Block, "    item:{"
                     "\r\n        title:\"Column\", "
                     "\r\n        type:\"String\", "
                     "\r\n        image:{"
                     "\r\n            src:\"img/add.gif\", "
                     "\r\n            width:16, "
                     "\r\n            height:16"
                     "\r\n        }, "
                     "\r\n        size:[100,0], "
                     "\r\n        extraKey:\"x\""
                     "\r\n    }");

    // An indent of 0 strips all leading blanks; TearDown restores 4.
    ExpressionIndent = 0;
    const QString Flat = Derived->WriteScript("Item", 1, &ScriptVariables, ":").ToString();
    for (const QString& L : Flat.split("\r\n"))
        EXPECT_FALSE(L.startsWith(' ')) << L.toStdString();
    EXPECT_TRUE(Flat.startsWith("item:{\r\ntitle:"));
}

TEST_F(PropWriterTest, ItemSeparatorJoinsLines)
{
    Item->EditDesc().ItemSeparator = ";";
    Item->Prop("Width").SetValue("5");
    // The ";" replaces ", " after each line. Level -1 writes no indent, and the null list means no
    // variables.
    EXPECT_EQ(Item->WriteSubPropertiesScript(-1, nullptr),
              "\r\ntitle:\"Column\";\r\ntype:\"String\";\r\nwidth:5");
}

TEST_F(PropWriterTest, ArraysAndBlocksShowSummaries)
{
    auto& Size = Item->Prop<TTestSize>("Size");
    auto& Image = Item->Prop<TTestImage>("Image");
    // An array with no element values is empty, shows no summary and writes nothing.
    EXPECT_TRUE(Size.IsEmpty());
    EXPECT_EQ(Size.GetValue(), "");
    EXPECT_EQ(Size.WriteScript("Size", 0, nullptr, ":"), "");
    EXPECT_EQ(Image.GetValue(), "");
    EXPECT_EQ(Image.WriteScript("Image", 0, nullptr, ":"), "");

    Size.Prop("H").SetValue("20");
    // The summary separates elements with ", " while the script uses ",". The unset W is shown as
    // 0.
    EXPECT_EQ(Size.GetValue(), "[0, 20]");
    EXPECT_EQ(Size.WriteScript("Size", 0, nullptr, ":"), "size:[0,20]");
    // Defaults and NoScript of the array itself play no part.
    Size.EditDesc().DefaultValue = "[0, 20]";
    Size.EditDesc().NoScript = true;
    EXPECT_EQ(Size.WriteScript("Size", 0, nullptr, ":"), "size:[0,20]");

    // With quotes set on the array, every element is written as an escaped string, including the
    // number 20.
    Size.EditDesc().OpenQuote = Size.EditDesc().CloseQuote = "\"";
    Size.Prop("W").SetValue("a\"b");
    EXPECT_EQ(Size.WriteScript("Size", 0, nullptr, ":"), "size:[\"a\\\"b\",\"20\"]");

    Image.Prop("Height").SetValue("16");
    Image.SetCaption("Picture");
    // A block with any value set shows its caption in brackets as its summary.
    EXPECT_EQ(Image.GetValue(), "[Picture]");
}

TEST_F(PropWriterTest, StyleTextBecomesScriptEntries)
{
    auto Style = ksNewProperty<TksStyleProperty>(nullptr, 0, 0);
    // Entries are split at '|' and empty ones dropped. Each entry splits at its first '=', so
    // "a=b=c" keeps "b=c" as the value. Names that are no plain identifier, such as "font-family",
    // are quoted, and every value is written as a string.
    const std::pair<QString, QString> Cases[] = {
        {"color=red|width=10px", "color:\"red\",width:\"10px\""},
        {"|color=red||", "color:\"red\""},
        {"novalue|a=b=c", "\"\":\"\",a:\"b=c\""},
        {"font-family=\"Arial\", sans", "\"font-family\":\"\\\"Arial\\\", sans\""},
        {"x:(globalThis.y=1),z=1", "\"x:(globalThis.y\":\"1),z=1\""},
        {"a\"</b=1", "\"a\\\"<\\/b\":\"1\""},
        {"", ""},
    };
    for (const auto& [Text, Expected] : Cases)
        EXPECT_EQ(Style->StyleTextToScript(Text), Expected) << Text.toStdString();

    // A named style writes the body the designer answers for its name.
    Style->IsClassName = false;
    TksSlotSetter(*Style).Quotes("{", "}");
    Style->SetValue("Title");
    // The handler answers style text only for "Title" and null for any other name.
    Style->OnRequestValue() = [](TksBaseProperty*, const QString& Name, OleVariant& Value) {
        Value = Name == "Title" ? OleVariant(QStringLiteral("color=red")) : OleVariant::null();
    };
    // The answered text goes through the same conversion and is wrapped in the "{" "}" quotes.
    EXPECT_EQ(Style->WriteScript("DefaultClass", 0, nullptr, ":"), "defaultclass:{color:\"red\"}");
    Style->SetValue("Other");
    // "Other" gets a null answer, so the value reads as empty.
    EXPECT_EQ(Style->GetValue(), "");
}

TEST_F(PropWriterTest, WrapScriptBlock)
{
    // Single-line content is wrapped in place behind the level's indent.
    EXPECT_EQ(WrapScriptBlock(QStringLiteral("a:1"), 1, "{", "}"), "    {a:1}");
    // Content that starts with a line break gets its opening and closing brackets on their own
    // indented lines.
    EXPECT_EQ(WrapScriptBlock(QStringLiteral("\r\n a"), 1, "{", "}"), "\r\n    {\r\n a\r\n    }");
    EXPECT_EQ(WrapScriptBlock(QString(119, 'x'), 0, "{", "}"), "{" + QString(119, 'x') + "}");
    // 119 characters stay on one line; 120 move onto their own lines, as if they began with a line
    // break.
    EXPECT_EQ(WrapScriptBlock(QString(120, 'x'), 0, "{", "}"), "\r\n{" + QString(120, 'x') + "\r\n}");
}

TEST_F(PropWriterTest, IntegerAndBooleanAccessors)
{
    auto& Width = Item->Prop<TksIntProperty>("Width");
    Width.SetAsInteger(-12);
    EXPECT_EQ(Width.GetValue(), "-12");
    EXPECT_EQ(Width.GetAsInteger(), -12);
    // Both "" and "null" read as 0.
    for (const char* Empty : {"", "null"}) {
        Width.SetValue(Empty);
        EXPECT_EQ(Width.GetAsInteger(), 0);
    }
    Width.SetValue("12px");
    // Text that is no integer throws on reading, yet it is still written as a string.
    EXPECT_THROW(Width.GetAsInteger(), std::invalid_argument);
    EXPECT_EQ(Width.WriteScript("Width", 0, nullptr, ":"), "width:\"12px\"");

    auto& Visible = Item->Prop<TksBoolProperty>("IsVisible");
    // "1", "yes" and "TRUE" all read as true; "", "0" and "False" read as false.
    for (const char* T : {"1", "yes", "TRUE"}) {
        Visible.SetValue(T);
        EXPECT_TRUE(Visible.GetAsBoolean()) << T;
    }
    for (const char* F : {"", "0", "False"}) {
        Visible.SetValue(F);
        EXPECT_FALSE(Visible.GetAsBoolean()) << F;
    }
    Visible.SetAsBoolean(true);
    EXPECT_EQ(Visible.GetValue(), "true");
}
