// The grid data editor (its literal reader and writer, its records) and the
// grid style dialog (its pairs, its colour rows), driven without a person.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "ksprompt.h"
#include "ufrmgriddata.h"
#include "ufrmgridstdstyle.h"

namespace {

using Rows = TksGridDataRows;

TEST(GridDataLiteral, ReadsRowsOfValues)
{
    // A value of 300 characters checks that the reader returns a long string whole and does not
    // cut it at any fixed length.
    const QString longValue(300, QLatin1Char('x'));
    struct Case
    {
        const char* Name;
        QString Text;
        Rows Expected;
    } cases[] = {
        {"bare numbers", "[[1,2],[3,4]]", {{"1", "2"}, {"3", "4"}}},
        {"delimiters inside strings", R"([["a,b","c]d","e[f"],["x"]])", {{"a,b", "c]d", "e[f"}, {"x"}}},
        {"escaped and single quotes", R"([["say \"hi\"",'it\'s',"back\\slash"]])",
         {{"say \"hi\"", "it's", "back\\slash"}}},
        {"escape sequences", R"([["\u0041\x42\n\t\/","\u{1F600}"]])",
         {{"AB\n\t/", QString::fromUcs4(U"\U0001F600")}}},
        {"a hole keeps the columns in place", R"([["a",,"c"]])", {{"a", "", "c"}}},
        {"blanks, line ends and trailing commas", "  [\r\n [ \"a\" , \"b\" , ] ,\r\n [\"c\"],\r\n]  ",
         {{"a", "b"}, {"c"}}},
        {"empty rows give no record", R"([["a"],[],["b"]])", {{"a"}, {"b"}}},
        {"a flat array is one row", R"(["x","y"])", {{"x", "y"}}},
        {"rows without the outer brackets", R"(["a","b"],["c"])", {{"a", "b"}, {"c"}}},
        {"nothing", "", {}},
        {"two quotes", "\"\"", {}},
        {"null", "null", {}},
        {"empty array", "[]", {}},
        {"long values are whole", "[[\"" + longValue + "\"]]", {{longValue}}},
        {"nested values are kept as written", R"([[[1,"]"],{"a":1},"z"]])", {{R"([1,"]"])", R"({"a":1})", "z"}}},
        {"unescaped quotes of an old file", R"([["say "hi"","x"]])", {{"say \"hi\"", "x"}}},
        {"unterminated text keeps what was read", R"([["a","b"],["c","d)", {{"a", "b"}, {"c"}}},
        {"garbage after a value ends the reading", R"([["a" x],["c"]])", {{"a"}}},
    };
    // Each case runs under its own name, so a failure says which input was misread. The reader is
    // lenient: holes become empty cells, trailing commas and empty rows are dropped, and broken
    // text keeps the rows read before the break.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ParseGridData(c.Text), c.Expected);
    }
}

TEST(GridDataLiteral, WritesQuotedStringsThatReadBack)
{
    // No rows are written as an empty string, not as "[]"; the empty-text test of the data dialog
    // expects the same.
    EXPECT_EQ(BuildGridData({}), QString());
    EXPECT_EQ(BuildGridData({{"1", "2"}, {"3", "4"}}), QStringLiteral(R"([["1","2"],["3","4"]])"));
    EXPECT_EQ(BuildGridData({{""}}), QStringLiteral(R"([[""]])"));
    // Nothing a value holds can end the string or the page's script block.
    EXPECT_EQ(QuoteGridValue(QStringLiteral("a\"b\\c\r\nd</script>\u2028")),
              QStringLiteral(R"("a\"b\\c\r\nd<\/script>\u2028")"));

    // Every kind of delimiter, escape, line end, padding and non-BMP character a cell can hold
    // must come back unchanged through BuildGridData and then ParseGridData.
    const Rows tricky = {
        {"a,b", "c]d", "[x]", "say \"hi\"", "it's", "C:\\temp\\new", "two\r\nlines", "</script>", "", " pad "},
        {QString(500, QLatin1Char('y')), QString::fromUcs4(U"\u00e9\u2029\U0001F600")},
    };
    EXPECT_EQ(ParseGridData(BuildGridData(tricky)), tricky);
}

// The definition script takes the data only as rows of values, written again; any
// other text is no data to it.
TEST(GridDataLiteral, ScriptLiteralIsWrittenOnlyFromRowsOfValues)
{
    // "A|B" is included so the first case shows a pipe passing through as an ordinary character,
    // just as the last case shows it is no separator.
    const Rows tricky = {
        {"a,b", "c]d", "say \"hi\"", "it's", "C:\\temp", "two\r\nlines", "</script>", "", "A|B"},
        {QString::fromUcs4(U"\u00e9\u2028\U0001F600")},
    };
    const QString dialogText = BuildGridData(tricky);
    struct Case
    {
        const char* Name;
        QString Text;
        // A reference, so each case names one of the shared separator sets without copying it. The
        // table editor's set writes different text that must still come out as the dialog's own
        // literal.
        const TksDataSeparators& Separators;
        // Unlike the reader, the script literal is strict: holes, nested values, flat arrays, bare
        // words and anything after the closing bracket are all refused.
        QString Written; // empty: no data to the script
    } cases[] = {
        {"what the data editor writes, unchanged", dialogText, KsGridDataSeparators, dialogText},
        {"the table editor's form with commas", BuildGridData(tricky, KsTableDataSeparators), KsTableDataSeparators,
         dialogText},
        {"numbers and the three words as written", "[[1,-2.5,0,1e-3,6.02E+23],[true,false,null]]",
         KsGridDataSeparators, "[[1,-2.5,0,1e-3,6.02E+23],[true,false,null]]"},
        {"blanks dropped, single quotes and escapes read", "[ [ 'a' , \"\\u0041\" ],\r\n [] , ]",
         KsGridDataSeparators, R"([["a","A"],[]])"},
        {"trailing commas", R"([["a",],])", KsGridDataSeparators, R"([["a"]])"},
        {"old unescaped quotes", R"([["say "hi"","x"]])", KsGridDataSeparators, R"([["say \"hi\"","x"]])"},
        {"no rows", "[]", KsGridDataSeparators, "[]"},
        {"a bare word", "[[globalThis]]", KsGridDataSeparators, {}},
        {"an assignment", "[[globalThis.x=1]]", KsGridDataSeparators, {}},
        {"a call as a row", R"([["a"],alert(1)])", KsGridDataSeparators, {}},
        {"code after the array", R"([["a"]];globalThis.x=1)", KsGridDataSeparators, {}},
        {"code after a string", R"([["a"+(globalThis.x=1)]])", KsGridDataSeparators, {}},
        {"a nested array", R"([[["a"]]])", KsGridDataSeparators, {}},
        {"an object", R"([[{"a":1}]])", KsGridDataSeparators, {}},
        {"a hole", R"([["a",,"b"]])", KsGridDataSeparators, {}},
        {"a hole between rows", R"([["a"],,["b"]])", KsGridDataSeparators, {}},
        {"a flat array", R"(["a","b"])", KsGridDataSeparators, {}},
        {"rows without the outer brackets", R"(["a"],["b"])", KsGridDataSeparators, {}},
        {"words in another case", "[[True]]", KsGridDataSeparators, {}},
        {"not closed", R"([["a"])", KsGridDataSeparators, {}},
        {"a string", "\"[]\"", KsGridDataSeparators, {}},
        {"pipes are no separators of the grid", R"([["a"|"b"]])", KsGridDataSeparators, R"([["a\"|\"b"]])"},
    };
    // The output string starts as "untouched", so a false return is also checked to leave it
    // exactly as it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QString written = QStringLiteral("untouched");
        EXPECT_EQ(GridDataScriptLiteral(c.Text, c.Separators, written), !c.Written.isEmpty());
        EXPECT_EQ(written, c.Written.isEmpty() ? QStringLiteral("untouched") : c.Written);
    }
    // Numbers only in the form JSON writes them.
    for (const char* number : {"0x10", "01", "1.", ".5", "+1", "1e", "Infinity", "NaN", "1_000"}) {
        SCOPED_TRACE(number);
        // Each of these number forms must be refused even inside otherwise valid brackets. Only
        // the JSON form, as in "1e-3" or "6.02E+23" above, is taken.
        QString written;
        EXPECT_FALSE(GridDataScriptLiteral(QStringLiteral("[[%1]]").arg(QLatin1String(number)), KsGridDataSeparators,
                                           written));
    }

    // The inside of one row, as a table column's values.
    const std::pair<QString, QString> rows[] = {
        {"'Yes', \"No\", 2, true", R"(["Yes","No",2,true])"},
        {"'Change ID', 'callPopup()'", R"x(["Change ID","callPopup()"])x"},
        {"'a'], x:[f()", {}},
        {"'a'],['b'", {}},
        {"'a', f()", {}},
        {"'a',,'b'", {}},
        {"['a']", {}},
    };
    // GridRowScriptLiteral reads the inside of a single row. Text that could close the row early,
    // call code, leave a hole or nest a bracket writes nothing and leaves the output as
    // "untouched".
    for (const auto& [values, literal] : rows) {
        SCOPED_TRACE(values.toStdString());
        QString written = QStringLiteral("untouched");
        EXPECT_EQ(GridRowScriptLiteral(values, written), !literal.isEmpty());
        EXPECT_EQ(written, literal.isEmpty() ? QStringLiteral("untouched") : literal);
    }
}

class GridDataDialog : public ::testing::Test
{
protected:
    // Members are built in declaration order: the prompt service, then the scope that takes it,
    // then the dialog. They are destroyed in reverse, so the dialog goes before the scope and
    // service it asks its questions through.
    KsScriptedPromptService prompt;
    KsPromptScope scope{prompt};
    TfrmGridData dlg;
    void Open(const QString& Data, const QStringList& Titles)
    {
        dlg.SetDataText(Data);
        for (const QString& t : Titles)
            dlg.AddColumnTitle(t);
        dlg.show();
    }
    // Column 0 of the model is the hidden key column, so a record's values start at column 1.
    QString Cell(int Row, int Column) const { return dlg.Model()->item(Row, Column)->text(); }
    // Accepting is what makes DataText return the rows as edited. The cancel test shows that
    // rejecting leaves the text that was set.
    QString PressOK()
    {
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        return dlg.DataText();
    }
};

TEST_F(GridDataDialog, LoadsOneRecordPerRowAndWritesThemBack)
{
    // Two titles give three model columns, the hidden key plus one per title. Bare numbers read in
    // come back out as quoted strings.
    Open("[[1,2],[3,4]]", {"Name", "Price"});
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Grid Data"));
    ASSERT_EQ(dlg.Model()->rowCount(), 2);
    ASSERT_EQ(dlg.Model()->columnCount(), 3);
    EXPECT_TRUE(dlg.View()->isColumnHidden(0));
    EXPECT_EQ(dlg.Model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
    EXPECT_EQ(dlg.Model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Price"));
    EXPECT_EQ(dlg.View()->columnWidth(1), 80);
    EXPECT_EQ(Cell(1, 1), QStringLiteral("3"));
    EXPECT_EQ(PressOK(), QStringLiteral(R"([["1","2"],["3","4"]])"));
}

TEST_F(GridDataDialog, KeepsValuesBeyondTheColumnsAndFillsMissingOnes)
{
    // Only two titles are given, yet the third value of the first row is still written back. The
    // short second row is filled with an empty cell up to the two titled columns.
    Open(R"([["a","b","extra, with comma"],["c"]])", {"One", "Two"});
    EXPECT_EQ(Cell(0, 2), QStringLiteral("b"));
    EXPECT_EQ(Cell(1, 2), QString());
    EXPECT_EQ(PressOK(), QStringLiteral(R"([["a","b","extra, with comma"],["c",""]])"));
}

TEST_F(GridDataDialog, AddAndDeleteRecords)
{
    Open(R"([["a"]])", {"One"});
    dlg.AddRecordAction()->trigger();
    dlg.AddRecordAction()->trigger();
    ASSERT_EQ(dlg.Model()->rowCount(), 3);
    // Each record carries a key at Qt::UserRole + 1; three distinct keys show that added records
    // never reuse one.
    QSet<int> keys;
    for (int r = 0; r < 3; ++r)
        keys.insert(dlg.Model()->item(r, 0)->data(Qt::UserRole + 1).toInt());
    EXPECT_EQ(keys.size(), 3);
    EXPECT_EQ(dlg.View()->currentIndex().row(), 2); // the cursor is on the new record

    // An edit still open is taken by the next command.
    dlg.View()->edit(dlg.Model()->index(2, 1));
    auto* editor = dlg.View()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("typed"));
    // Answering No must leave all three records. The delete command still commits the open editor
    // first, which is why "typed" is in row 2 afterwards.
    prompt.Answers = {KsMsgResult::No};
    dlg.DeleteRecordAction()->trigger();
    ASSERT_EQ(prompt.Messages.size(), 1u);
    EXPECT_EQ(prompt.Messages[0].type, KsMsgType::Warning);
    EXPECT_EQ(prompt.Messages[0].text, QStringLiteral("Are you sure to delete this record ?"));
    EXPECT_EQ(dlg.Model()->rowCount(), 3);
    EXPECT_EQ(Cell(2, 1), QStringLiteral("typed"));

    prompt.Answers = {KsMsgResult::Yes};
    // With Yes, the record at row 1 (the empty one added first) is deleted, leaving "a" and
    // "typed" in that order.
    dlg.View()->setCurrentIndex(dlg.Model()->index(1, 1));
    dlg.DeleteRecordAction()->trigger();
    EXPECT_EQ(PressOK(), QStringLiteral(R"([["a"],["typed"]])"));
}

TEST_F(GridDataDialog, DeletingEveryRecordGivesTheEmptyText)
{
    Open(R"([["a"],["b"]])", {"One"});
    prompt.Answers = {KsMsgResult::Yes, KsMsgResult::Yes};
    // The limit of five questions stops the loop if a delete ever fails to remove its record. Two
    // records must take exactly two questions.
    while (dlg.Model()->rowCount() > 0 && prompt.Messages.size() < 5) {
        dlg.View()->setCurrentIndex(dlg.Model()->index(0, 1));
        dlg.DeleteRecordAction()->trigger();
    }
    EXPECT_EQ(prompt.Messages.size(), 2u);
    dlg.DeleteRecordAction()->trigger(); // nothing left: no question
    EXPECT_EQ(prompt.Messages.size(), 2u);
    // With no records left, OK gives the empty text, not "[]".
    EXPECT_EQ(PressOK(), QString());
}

TEST_F(GridDataDialog, CancelLeavesTheTextAlone)
{
    const QString data = R"([["a"]])";
    Open(data, {"One"});
    // A cell changed in the model is dropped by reject; DataText stays byte for byte what Open
    // set.
    dlg.Model()->item(0, 1)->setText(QStringLiteral("changed"));
    dlg.reject();
    EXPECT_EQ(dlg.DataText(), data);
}

TEST(GridStyleText, SplitsAtCommasOutsideQuotes)
{
    using P = QList<QPair<QString, QString>>;
    struct Case
    {
        const char* Name;
        QString Text;
        P Expected;
    } cases[] = {
        {"plain pairs", R"(color:"#FF0000",borderwidth:"thin")", {{"color", "#FF0000"}, {"borderwidth", "thin"}}},
        {"a comma inside quotes", R"(fontfamily:"Arial, sans-serif",padding:"2px")",
         {{"fontfamily", "Arial, sans-serif"}, {"padding", "2px"}}},
        {"other quotes and escapes inside", R"(fontfamily:"'Times New Roman', \"x\"",a:'b,c')",
         {{"fontfamily", "'Times New Roman', \"x\""}, {"a", "b,c"}}},
        {"blanks and empty words", R"( , color : "red" ,, )", {{"color", "red"}}},
        {"an unquoted value is kept whole", "borderwidth:1,color:rgb(1, 2, 3)",
         {{"borderwidth", "1"}, {"color", "rgb(1, 2, 3)"}}},
        {"a word without a colon", "junk,color:\"red\"", {{"", ""}, {"color", "red"}}},
        {"colon inside the value", R"x(backgroundimage:"url(http://x/a.gif)")x",
         {{"backgroundimage", "url(http://x/a.gif)"}}},
    };
    // A word without a colon still gives a pair, with an empty name and value, in its place.
    // Quotes protect commas, and an unquoted value such as rgb(1, 2, 3) is kept whole.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(SplitGridStyleText(c.Text), c.Expected);
    }
    // Joining and splitting again must return the same pairs, even with both kinds of quote and a
    // backslash inside the values.
    const P pairs = {{"fontfamily", "'A', \"B\""}, {"backgroundimage", "url(c:\\x.gif)"}};
    EXPECT_EQ(SplitGridStyleText(JoinGridStyleText(pairs)), pairs);
}

// The definition script writes the pairs the dialog reads: names that are
// identifiers, every value a string.
TEST(GridStyleText, ScriptTextKeepsNamedPairsWithStringValues)
{
    struct Case
    {
        const char* Name;
        QString Text;
        QString Written;
    } cases[] = {
        {"what the dialog writes, unchanged", R"(borderwidth:"thin",fontfamily:"Arial, sans-serif",cursor:"a\"b<\/c")",
         R"(borderwidth:"thin",fontfamily:"Arial, sans-serif",cursor:"a\"b<\/c")"},
        {"other quotes and bare values become strings", "color:'red',padding:2px",
         R"(color:"red",padding:"2px")"},
        {"code as a value is a string", "tableclass:(globalThis.x=1),a:b()",
         R"x(tableclass:"(globalThis.x=1)",a:"b()")x"},
        {"code around a string stays in the string", R"x(a:"x"+(globalThis.x=1)+"y")x",
         R"x(a:"x\"+(globalThis.x=1)+\"y")x"},
        {"names that are no identifiers are left out", R"(font-size:"1px","color":"red",[x]:"1",x y:"2",ok:"3")",
         R"(ok:"3")"},
        {"a reserved word is no name", R"(delete:"1",ok:"3")", R"(ok:"3")"},
        {"parts without a colon are left out", "(globalThis.x=1),color:\"red\"", R"(color:"red")"},
        {"nothing readable", "globalThis.x=1", QString()},
    };
    // The script text quotes every value as a string, so code given as a value stays inert. It
    // drops any pair whose name is no identifier or is a reserved word, and gives an empty string
    // when no pair remains.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(GridStyleScriptText(c.Text), c.Written);
    }
}

class GridStyleDialog : public ::testing::Test
{
protected:
    TfrmGridStdStyle dlg;

    // SetStyleText, show and accept in this order, then StyleText returns what the rows hold after
    // accepting.
    QString Run(const QString& Text)
    {
        dlg.SetStyleText(Text);
        dlg.show();
        dlg.accept();
        return dlg.StyleText();
    }
};

TEST_F(GridStyleDialog, WritesRowsInTableOrderWithColourNames)
{
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Grid style"));
    EXPECT_EQ(dlg.Table()->rowCount(), 16);
    // The output follows the table's row order, so borderwidth comes before color whatever order
    // the input has. A colour whose number matches a name is written by that name ("#FF0000" as
    // "red").
    EXPECT_EQ(Run(R"(color:"#FF0000",borderwidth:"thin")"), QStringLiteral(R"(borderwidth:"thin",color:"red")"));
}

TEST_F(GridStyleDialog, ColourRowsReadHexNamesAndNumbersAndKeepUnknownTexts)
{
    dlg.SetStyleText(
        R"(bordercolor:"#123456",backgroundcolor:"NAVY",color:"65535",)"
        R"(fontfamily:"Arial, sans-serif",padding:"1px",nosuchrow:"x")");
    dlg.show();
    // A colour row holds its value as a number with blue in the high byte: "#123456" reads as
    // 0x563412, "NAVY" (ignoring case) as 0x800000, and the plain number 65535 (0x00FFFF) is
    // written back as "yellow".
    EXPECT_EQ(dlg.RowValue("bordercolor"), QString::number(0x563412));
    EXPECT_EQ(dlg.RowValue("backgroundcolor"), QString::number(0x800000));
    EXPECT_EQ(dlg.RowValue("fontfamily"), QStringLiteral("Arial, sans-serif"));
    dlg.accept();
    EXPECT_EQ(dlg.StyleText(), QStringLiteral(R"(bordercolor:"#123456",backgroundcolor:"navy",color:"yellow",)"
                                              R"(fontfamily:"Arial, sans-serif",padding:"1px")"));

    // Colour texts the dialog has no colour for stay as they were written.
    for (const char* text : {"transparent", "rgb(10, 20, 30)", "#abc", "inherit"}) {
        SCOPED_TRACE(text);
        TfrmGridStdStyle other;
        other.SetStyleText(QStringLiteral("color:\"%1\"").arg(QLatin1String(text)));
        other.show();
        other.accept();
        EXPECT_EQ(other.StyleText(), QStringLiteral("color:\"%1\"").arg(QLatin1String(text)));
    }
}

TEST_F(GridStyleDialog, EmptyRowsAreLeftOutAndUnquotedValuesKept)
{
    // Empty input writes nothing. A value of blanks only, such as padding "  ", is left out; the
    // bare value 1 is written quoted.
    EXPECT_EQ(Run(QString()), QString());
    EXPECT_EQ(Run(R"(borderwidth:1,padding:"  ",cursor:"say \"x\"")"),
              QStringLiteral(R"(borderwidth:"1",cursor:"say \"x\"")"));
}

TEST_F(GridStyleDialog, CustomColourOpensTheChooserPresetToTheRow)
{
    TColor seen = -1;
    bool choose = true;
    // The chooser is replaced by a callback that records the colour it is preset to. When choose
    // is false it declines and leaves the colour unchanged.
    dlg.SetChooseColor([&](QWidget*, TColor& Color) {
        seen = Color;
        if (choose)
            Color = 0x0080FF;
        return choose;
    });
    dlg.SetStyleText(R"(bordercolor:"blue")");
    dlg.show();
    const int row = dlg.RowOf("bordercolor");

    choose = false;
    // Declining returns false and leaves the row at blue, 0xFF0000 in this byte order. Padding is
    // not a colour row, so PickColor returns false there too.
    EXPECT_FALSE(dlg.PickColor(row));
    EXPECT_EQ(seen, 0xFF0000);
    EXPECT_EQ(dlg.RowValue(row), QString::number(0xFF0000));
    EXPECT_FALSE(dlg.PickColor(dlg.RowOf("padding"))); // not a colour row

    // Through the row's editor: the button takes the chosen colour into it.
    choose = true;
    dlg.Table()->setCurrentCell(row, 1);
    auto* button = dlg.Table()->viewport()->findChild<QToolButton*>(QStringLiteral("btnCustomColor"));
    ASSERT_NE(button, nullptr);
    // The chosen 0x0080FF, in the same byte order, appears in the name box as "#FF8000" and is
    // written that way, since no name matches it.
    button->click();
    auto* names = dlg.Table()->viewport()->findChild<QComboBox*>(QStringLiteral("cbColorName"));
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->count(), 140);
    EXPECT_EQ(names->currentText(), QStringLiteral("#FF8000"));
    dlg.accept();
    EXPECT_EQ(dlg.StyleText(), QStringLiteral(R"(bordercolor:"#FF8000")"));
}

TEST_F(GridStyleDialog, TypedColourNamesAndChoicesAreTaken)
{
    dlg.show();
    // Entering a value cell opens its editor; leaving it takes the value.
    dlg.Table()->setCurrentCell(dlg.RowOf("color"), 1);
    auto* names = dlg.Table()->viewport()->findChild<QComboBox*>(QStringLiteral("cbColorName"));
    ASSERT_NE(names, nullptr);
    // Leaving the cell commits the typed name: teal is #008080, so the row holds 0x808000.
    names->setEditText(QStringLiteral("teal"));
    dlg.Table()->setCurrentCell(dlg.RowOf("fontweight"), 1);
    EXPECT_EQ(dlg.RowValue("color"), QString::number(0x808000));
    auto* choices = dlg.Table()->viewport()->findChild<QComboBox*>(QStringLiteral("cbChoice"));
    ASSERT_NE(choices, nullptr);
    EXPECT_EQ(choices->count(), 13);
    choices->setEditText(QStringLiteral("650"));
    // Accepting commits the fontweight editor that is still open, so "650" is written even though
    // no other cell was entered.
    dlg.accept(); // an edit still open is taken too
    EXPECT_EQ(dlg.StyleText(), QStringLiteral(R"(color:"teal",fontweight:"650")"));
}

// Typed into a choice row, a full choice stays that choice even where a longer one
// starts with it; a part is completed, other text kept.
TEST_F(GridStyleDialog, ATypedFullChoiceStaysThatChoice)
{
    // "bold" and "light" are each the start of a longer choice. A full choice must stay as typed,
    // a partial one ("bolde", "light") is completed, and text that matches no choice ("650") is
    // kept.
    const struct {
        const char* Typed;
        const char* Stored;
    } Cases[] = {
        {"bold", "bold"}, {"bolder", "bolder"}, {"bolde", "bolder"},
        {"light", "lighter"}, {"100", "100"}, {"650", "650"},
    };
    dlg.show();
    dlg.activateWindow();
    // The completer only acts on typed keys when the window has focus, so the test stops here if
    // focus cannot be had.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg)) << "completion needs the focus";
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Typed);
        dlg.Table()->setCurrentCell(dlg.RowOf("fontweight"), 1);
        auto* Choices = dlg.Table()->viewport()->findChild<QComboBox*>(QStringLiteral("cbChoice"));
        ASSERT_NE(Choices, nullptr);
        Choices->setFocus();
        Choices->lineEdit()->clear();
        QTest::keyClicks(Choices->lineEdit(), QString::fromLatin1(C.Typed));
        dlg.Table()->setCurrentCell(dlg.RowOf("color"), 1); // leaving the cell takes the value
        // Flushes deferred deletes so the editor closed by leaving the cell is gone before the
        // next case's findChild looks for the newly opened one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed editor goes
        EXPECT_EQ(dlg.RowValue("fontweight"), C.Stored);
    }
}

} // namespace
