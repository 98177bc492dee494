// The CSS style model: its rows, the style text, the CSS block and the parser of
// typed or pasted CSS.
#include "ksparams.h"
#include "ksstyleprops.h"
#include "ksvariantutils.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Parses the row description's AddProps as parameters and returns the value named Key as text.
QString AddProp(const TksBaseProperty& Prop, const char* Key)
{
    TksParams Params;
    Params.SetParams(Prop.Desc().AddProps);
    return Params.GetValueByName(QString::fromLatin1(Key)).toString();
}

// True only when NonFixedCMB is present, neither null nor empty, and converts to true.
bool NonFixed(const TksBaseProperty& Prop)
{
    TksParams Params;
    Params.SetParams(Prop.Desc().AddProps);
    const OleVariant Value = Params.GetValueByName(QStringLiteral("NonFixedCMB"));
    return !VarIsNullOrEmpty(Value) && VariantToBool(Value);
}

// The fixture builds a fresh model for each test. Row assumes the caption exists, because it
// dereferences what FindByCaption returns.
struct StyleTest : ::testing::Test {
    std::unique_ptr<TksIE6Style> Style = TksIE6Style::CreateModel();
    TksBaseProperty& Row(const char* Css) { return *Style->FindByCaption(QString::fromLatin1(Css)); }
    QString Value(const char* Css) { return Row(Css).GetValue(); }
};

TEST_F(StyleTest, RowsFollowTheTable)
{
    // The model has 100 rows, one per CSS property in the table, and its items are separated by
    // ";".
    ASSERT_EQ(Style->SubPropertyCount(), 100);
    EXPECT_EQ(Style->Desc().ItemSeparator, ";");
    EXPECT_EQ(Style->Level, 99999);
    struct Case {
        int Index;
        const char* Slot;
        const char* Css;
        ksPropType Type;
        const char* Group;
        // nullptr marks a row without AddProps. An empty string marks a list row whose
        // SelectValues is empty but which still accepts any typed text.
        const char* Values; // list rows only
    };
    // A sample across the table: cursor at index 25 is the row with an empty group, and zoom at
    // index 99 is the last row.
    const Case Cases[] = {
        {0, "background_attachment", "background-attachment", ptCombo, "Color and Background", "scroll;fixed"},
        {1, "background_color", "background-color", ptColor, "Color and Background", nullptr},
        {6, "border_style", "border-style", ptCombo, "Box",
         "none;solid;double;groove;ridge;inset;outset;dotted;dashed"},
        {25, "cursor", "cursor", ptCombo, "",
         "auto;all-scroll;col-resize;crosshair;default;hand;help;move;no-drop;not-allowed;pointer;progress;"
         "row-resize;text;vertical-text;wait;e-resize;ne-resize;nw-resize;n-resize;se-resize;sw-resize;s-resize;"
         "w-resize"},
        {29, "font_family", "font-family", ptString, "Font", nullptr},
        {53, "min_height", "min-height", ptCombo, "Positioning", ""},
        {57, "padding", "padding", ptString, "Box", nullptr},
        {70, "scrollbar_3dlight_color", "scrollbar-3dlight-color", ptColor, "Scrollbar", nullptr},
        {82, "text_indent", "text-indent", ptCombo, "Text", ""},
        {98, "z_index", "z-index", ptCombo, "Positioning", "auto"},
        {99, "zoom", "zoom", ptCombo, "Box", "normal"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Slot);
        const TksBaseProperty& S = *Style->SubProperty(C.Index);
        EXPECT_EQ(Style->SlotName(C.Index), C.Slot);
        EXPECT_EQ(S.GetCaption(), C.Css);
        EXPECT_EQ(S.Desc().ScriptKey, C.Css);
        EXPECT_EQ(S.Desc().PropType, C.Type);
        EXPECT_EQ(S.Desc().Group, C.Group);
        // Every sampled row writes " " before its value and nothing after it.
        EXPECT_EQ(S.Desc().OpenQuote, " ");
        EXPECT_EQ(S.Desc().CloseQuote, "");
        EXPECT_TRUE(S.Desc().DefaultValue.isEmpty());
        EXPECT_TRUE(S.Desc().Description.isEmpty());
        if (C.Values) {
            EXPECT_EQ(AddProp(S, "SelectValues"), C.Values);
            EXPECT_TRUE(NonFixed(S)); // an editable list: any text may be typed
        } else {
            EXPECT_TRUE(VarIsNullOrEmpty(S.Desc().AddProps));
        }
    }
    // Every slot is its CSS name with "_", and every row but cursor has a group.
    for (int I = 0; I < Style->SubPropertyCount(); ++I) {
        const TksBaseProperty& S = *Style->SubProperty(I);
        EXPECT_EQ(QString(S.GetCaption()).replace(u'-', u'_'), Style->SlotName(I));
        EXPECT_EQ(S.Desc().Group.isEmpty(), S.GetCaption() == "cursor") << S.GetCaption().toStdString();
    }
}

TEST_F(StyleTest, StyleTextAndCssBlock)
{
    struct Case {
        const char* Name;
        std::vector<std::pair<const char*, const char*>> Values;
        const char* StyleText;
        QString Block;
    };
    // The colour number 255 is written as #FF0000, and " Arial " is trimmed. "null", "[]" and
    // "NULL" count as unset. With no selector the block starts with " {", and each declaration but
    // the last ends with ";" before CRLF. Output follows table order, not the order in which
    // values were set.
    const std::vector<Case> Cases = {
        {"nothing set", {}, "", " {" + CRLF + "}"},
        {"colour number and padded font",
         {{"background-color", "255"}, {"font-family", " Arial "}},
         "background-color=#FF0000|font-family=Arial",
         " {" + CRLF + "    background-color: #FF0000;" + CRLF + "    font-family: Arial" + CRLF + "}"},
        {"colour name kept", {{"color", "Red"}}, "color=Red", " {" + CRLF + "    color: Red" + CRLF + "}"},
        {"hex colour kept", {{"color", " #00ff00 "}}, "color=#00ff00", " {" + CRLF + "    color: #00ff00" + CRLF + "}"},
        {"transparent kept", {{"background-color", "transparent"}}, "background-color=transparent",
         " {" + CRLF + "    background-color: transparent" + CRLF + "}"},
        {"custom property kept", {{"border-color", "var(--a)"}}, "border-color=var(--a)",
         " {" + CRLF + "    border-color: var(--a)" + CRLF + "}"},
        {"null and [] write nothing", {{"color", "null"}, {"width", "[]"}, {"height", "NULL"}}, "", " {" + CRLF + "}"},
        {"no script escaping", {{"font-family", "\"Times New Roman\", serif"}},
         "font-family=\"Times New Roman\", serif",
         " {" + CRLF + "    font-family: \"Times New Roman\", serif" + CRLF + "}"},
        {"table order, not setting order",
         {{"zoom", "normal"}, {"background-attachment", "fixed"}},
         "background-attachment=fixed|zoom=normal",
         " {" + CRLF + "    background-attachment: fixed;" + CRLF + "    zoom: normal" + CRLF + "}"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Clearing per case keeps one case's values out of the next.
        Style->ClearValues();
        for (const auto& [Css, V] : C.Values)
            Row(Css).SetValue(QString::fromUtf8(V));
        EXPECT_EQ(Style->WriteStyleText(), C.StyleText);
        EXPECT_EQ(Style->WriteCssBlock(), C.Block);
        // HasNoValues must agree with an empty style text in every case.
        EXPECT_EQ(Style->HasNoValues(), QString::fromLatin1(C.StyleText).isEmpty());
    }
}

TEST_F(StyleTest, StyleTextReadsBackEveryRow)
{
    for (int I = 0; I < Style->SubPropertyCount(); ++I) {
        TksBaseProperty& S = *Style->SubProperty(I);
        // Colour rows get valid hex such as "#0A0B01" for I = 1, and other rows get "value 1", so
        // every row survives writing unchanged.
        S.SetValue(S.Desc().PropType == ptColor ? QStringLiteral("#0A0B%1").arg(I, 2, 10, QLatin1Char('0'))
                                         : QStringLiteral("value %1").arg(I));
    }
    const QString Text = Style->WriteStyleText();
    const QStringList Before = [&] {
        QStringList Values;
        for (int I = 0; I < Style->SubPropertyCount(); ++I)
            Values << Style->SubProperty(I)->GetValue();
        return Values;
    }();
    auto Other = TksIE6Style::CreateModel();
    Other->Prop("zoom").SetValue("2"); // replaced: reading clears first
    Other->ReadStyleText(Text);
    for (int I = 0; I < Other->SubPropertyCount(); ++I)
        EXPECT_EQ(Other->SubProperty(I)->GetValue(), Before[I]) << I;
    // Reading the text back restores every row, and writing again reproduces the same text.
    EXPECT_EQ(Other->WriteStyleText(), Text);
}

TEST_F(StyleTest, ReadingStyleTextSkipsWhatItDoesNotKnow)
{
    // Empty pieces, "no equals", and the unknown names "unknown" and "url" are skipped without
    // stopping the read.
    Style->ReadStyleText("||COLOR=red|no equals|unknown=1|font-family= Arial |url=x=y|background-image=url(a=b)");
    EXPECT_EQ(Value("color"), "red");                   // captions ignore case
    EXPECT_EQ(Value("font-family"), " Arial ");         // values are taken as they stand
    EXPECT_EQ(Value("background-image"), "url(a=b)");   // the name ends at the first "="
    // Writing trims " Arial " and orders the entries by table, not by the order in the text.
    EXPECT_EQ(Style->WriteStyleText(), "background-image=url(a=b)|color=red|font-family=Arial");
}

TEST_F(StyleTest, ParseCss)
{
    struct Case {
        const char* Name;
        QString Css;
        const char* RuleName;
        const char* StyleText;
    };
    const QString L = CRLF;
    // ParseCss returns the rule's name and fills the rows. Leading dots are stripped, so
    // "..sample" gives "sample". A slot name such as background_color is accepted, as are
    // upper-case names. Empty ";;" pieces and unknown properties are dropped, and nothing after
    // the first closing "}" is read.
    const Case Cases[] = {
        // The canonical layout: selector, "{" alone, one declaration per line, "}".
        {"canonical layout",
         "..sample" + L + "{" + L + "    background_color: #FF0000;;" + L + "    font-family: Arial;" + L +
             "    BACKGROUND-IMAGE: none;" + L + "    unknown-thing: 1;" + L + "}" + L + "    color: red;" + L,
         "sample", "background-color=#FF0000|background-image=none|font-family=Arial"},
        {"selector line trimmed before its dots go", "   .title   \n\n{\ncolor: blue\n}", "title", "color=blue"},
        {"later { lines take the nearest name", "a\n{\ncolor: blue\nb\n{\nzoom: 1\n}", "b", "color=blue|zoom=1"},
        {"selector on the { line", ".x { color: red;\nzoom: 2;\n}", "x", "color=red|zoom=2"},
        {"a whole rule on one line", "a { color: red }", "a", "color=red"},
        {"one line, no blanks, the next rule not read", "td{color:red;zoom:2}.b{width:1px}", "td", "color=red|zoom=2"},
        {"{ and declarations on the line after the selector", "h1, .b\n{ color: red }", "h1, .b", "color=red"},
        {"a { inside quotes opens nothing", ".a {\nfont-family: \"{x}\"\n}", "a", "font-family=\"{x}\""},
        {"several declarations on a line", ".a\n{\ncolor: red; font-weight: bold\n}", "a",
         "color=red|font-weight=bold"},
        {"a closing brace after a value ends the rule", ".a\n{\nfont-weight: bold }\ncolor: red\n}", "a",
         "font-weight=bold"},
        {"the next rule is not read", ".a\n{\ncolor: red;\n}\n.b\n{\nzoom: 2;\n}", "a", "color=red"},
        {"commented-out declarations are dropped",
         ".a\n{\n/* color: red; */\nzoom: 2; /* width: 1px;\nheight: 2px; */\npadding: 1px\n}", "a",
         "padding=1px|zoom=2"},
        {"comment markers inside quotes are text", ".a\n{\nfont-family: \"/* x */\"\n}", "a",
         "font-family=\"/* x */\""},
        {"a ; inside parentheses or quotes stays",
         ".a\n{\nbackground-image: url(data:image/png;base64,AAA=); font-family: 'a;b'\n}", "a",
         "background-image=url(data:image/png;base64,AAA=)|font-family='a;b'"},
        {"a } inside quotes does not end the rule", ".a\n{\nfont-family: \"}\"; color: red\n}", "a",
         "color=red|font-family=\"}\""},
        {"CR line ends", ".a\r{\rcolor: red\r}", "a", "color=red"},
        {"no name and no values", "", "", ""},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Set through its slot name before every parse. No expected text includes it, so each
        // parse must clear old values first.
        Style->Prop("padding_top").SetValue("9px"); // cleared by every parse
        EXPECT_EQ(Style->ParseCss(C.Css), C.RuleName);
        EXPECT_EQ(Style->WriteStyleText(), C.StyleText);
    }
}

} // namespace
