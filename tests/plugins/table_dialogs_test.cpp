// The table data editor: the data literal read with the table's separators ("," or
// "|" outside the values) and written with "|", the script writer's change back to
// ",", the dialog's records, its caption and the placement it keeps.
#include <gtest/gtest.h>

#include <QStandardItemModel>
#include <QTableView>

#include "ksprompt.h"
#include "ksregistry.h"
#include "ufrmtabledata.h"

namespace {

using Rows = TksGridDataRows;

// Each case is read with the table's separators, which take "," and "|" alike between values but
// leave them alone inside quotes. For example, [["a"||"c"]] gives three cells with an empty middle
// one, so later values keep their columns.
TEST(TableDataLiteral, ReadsTheTableTheGridAndOldForms)
{
    struct Case {
        const char* Name;
        QString Text;
        Rows Expected;
    } cases[] = {
        {"the table's form", R"([["a"|"b"]|["c"|"d"]])", {{"a", "b"}, {"c", "d"}}},
        {"the grid's form", R"([["a","b"],["c","d"]])", {{"a", "b"}, {"c", "d"}}},
        {"both separators mixed", R"([["a","b"]|["c"|"d"]])", {{"a", "b"}, {"c", "d"}}},
        {"separators inside values", R"([["A|B"|"C,D"]|["x]y"|"q\"|\\"]])", {{"A|B", "C,D"}, {"x]y", "q\"|\\"}}},
        {"old unescaped values", R"([["say "hi""|"x"]|["1"|"2"]])", {{"say \"hi\"", "x"}, {"1", "2"}}},
        {"bare values", "[[1|2]|[3|4]]", {{"1", "2"}, {"3", "4"}}},
        {"a hole keeps the columns in place", R"([["a"||"c"]])", {{"a", "", "c"}}},
        {"rows without the outer brackets", R"(["a"|"b"]|["c"])", {{"a", "b"}, {"c"}}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The table's form and the grid's form give the same rows, so the editor can load data
        // saved in either form.
        EXPECT_EQ(ParseGridData(c.Text, KsTableDataSeparators), c.Expected);
    }
    // The grid's reader keeps "|" as part of a bare value.
    EXPECT_EQ(ParseGridData("[[1|2]]"), Rows({{"1|2"}}));
}

// The tricky rows hold both separators, brackets, quotes, a backslash, an empty value, a line
// break, "</script>" and a character outside the basic plane. Each must come back unchanged from
// the stored text.
TEST(TableDataLiteral, WritesPipesThatReadBackAndBecomeCommasForTheScript)
{
    const Rows tricky = {
        {"A|B", "C,D", "]", "say \"hi\"", "back\\slash", "", "[|,]"},
        {"two\r\nlines", "</script>", QString::fromUcs4(U"\u00e9\U0001F600")},
    };
    const QString stored = BuildGridData(tricky, KsTableDataSeparators);
    // Rows are written as they are, without padding. Here the second row keeps its single value.
    EXPECT_EQ(BuildGridData({{"1", "2"}, {"3"}}, KsTableDataSeparators), QStringLiteral(R"([["1"|"2"]|["3"]])"));
    EXPECT_EQ(ParseGridData(stored, KsTableDataSeparators), tricky);

    // The script gets the grid's literal: the same values, joined by ",".
    const QString script = ChangeDataSeparators(stored, KsTableDataSeparators, QLatin1Char(','));
    // Swapping the separators of the stored text gives exactly what the grid's writer builds from
    // the same rows, so the script reads it with the grid's default reader.
    EXPECT_EQ(script, BuildGridData(tricky));
    EXPECT_EQ(ParseGridData(script), tricky);

    // Only separators between values change. Quoted text, blanks, the old unescaped quotes and a
    // quote inside a bare value all stay as they are, and an empty text stays empty.
    struct Case {
        const char* Name;
        QString Stored;
        QString Script;
    } cases[] = {
        {"separators between values only", R"([["a|b"|"c"]|["d,e"]])", R"([["a|b","c"],["d,e"]])"},
        {"the grid's form unchanged", R"([["a","b"]])", R"([["a","b"]])"},
        {"old unescaped values", R"([["say "x|y""|"z"]])", R"([["say "x|y"","z"]])"},
        {"bare values", "[[1|2]|[3]]", "[[1,2],[3]]"},
        {"blanks kept", "[ [ 'a' | \"b\" ] | [ ] ]", "[ [ 'a' , \"b\" ] , [ ] ]"},
        {"a quote inside a bare value", "[[it's|x]]", "[[it's,x]]"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ChangeDataSeparators(c.Stored, KsTableDataSeparators, QLatin1Char(',')), c.Script);
    }
}

// SetUp deletes the dialog's registry section, so no test starts with a placement that an earlier
// dialog kept.
class TableDataDialog : public ::testing::Test
{
protected:
    void SetUp() override { KsRegistry::instance().deleteKey(HKEY_CURRENT_USER, SectionKey()); }
    static QString SectionKey()
    {
        return QString::fromLatin1(KsStudioRegistryKey) + QStringLiteral("\\TableDataForm");
    }
    // Loads the data and column titles, shows the dialog, lets Edit change it, then closes it with
    // OK or Cancel. Returns the text the dialog holds afterwards.
    static QString Run(const QString& Data, const QStringList& Titles, bool Ok,
                       const std::function<void(TfrmTableData&)>& Edit = nullptr)
    {
        TfrmTableData dlg;
        dlg.SetDataText(Data);
        dlg.SetColumnTitles(Titles);
        dlg.show();
        if (Edit)
            Edit(dlg);
        Ok ? dlg.accept() : dlg.reject();
        return dlg.DataText();
    }
    // The prompt service is declared before the scope, so it is built before the scope that refers
    // to it and outlives it.
    KsScriptedPromptService prompt;
    KsPromptScope scope{prompt};
};

// There are two titled columns in each case. A short row is padded with "" to fill the columns,
// while values beyond the columns are kept rather than cut off.
TEST_F(TableDataDialog, LoadsEveryFormAndWritesPipes)
{
    struct Case {
        const char* Name;
        QString Data;
        QString Written;
    } cases[] = {
        {"the grid's form", R"([["1","2"],["3","4"]])", R"([["1"|"2"]|["3"|"4"]])"},
        {"the table's form", R"([["A|B"|"C,D"]])", R"([["A|B"|"C,D"]])"},
        {"an old text", "[[a|b]|[c]]", R"([["a"|"b"]|["c"|""]])"},
        {"values beyond the columns stay", R"([["a"|"b"|"c,|d"]])", R"([["a"|"b"|"c,|d"]])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Run(c.Data, {"One", "Two"}, true), c.Written);
    }
}

TEST_F(TableDataDialog, TypedValuesWithSeparatorsSurviveAndCancelChangesNothing)
{
    // Two added records plus the loaded row make three rows, and each row's first-column item
    // carries its own key. Columns 1 and 2 hold the two values, which the expected text confirms.
    const auto Type = [](TfrmTableData& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Table Data"));
        dlg.AddRecordAction()->trigger();
        dlg.AddRecordAction()->trigger();
        ASSERT_EQ(dlg.Model()->rowCount(), 3);
        QSet<int> keys;
        for (int r = 0; r < 3; ++r)
            keys.insert(dlg.Model()->item(r, 0)->data(Qt::UserRole + 1).toInt());
        EXPECT_EQ(keys.size(), 3);
        dlg.Model()->item(1, 1)->setText(QStringLiteral("A|B"));
        dlg.Model()->item(1, 2)->setText(QStringLiteral("C,D"));
        dlg.Model()->item(2, 1)->setText(QStringLiteral("\"]\\"));
    };
    const QString data = R"([["x"|"y"]])";
    // Cancel returns the loaded text even though the records were edited.
    EXPECT_EQ(Run(data, {"One", "Two"}, false, Type), data);
    const QString written = Run(data, {"One", "Two"}, true, Type);
    EXPECT_EQ(written, QStringLiteral(R"([["x"|"y"]|["A|B"|"C,D"]|["\"]\\"|""]])"));
    // The written text loads and writes back identically.
    EXPECT_EQ(Run(written, {"One", "Two"}, true), written);
}

TEST_F(TableDataDialog, ANewDialogComesBackWhereTheLastOneWas)
{
    QRect kept;
    {
        TfrmTableData dlg;
        dlg.show();
        // The dialog is moved by 30 and 20 and resized to 611 by 377. A new dialog must then show
        // this exact rectangle, not its default one.
        dlg.setGeometry(dlg.geometry().x() + 30, dlg.geometry().y() + 20, 611, 377);
        kept = dlg.geometry();
        dlg.reject(); // Cancel keeps the placement too
    }
    TfrmTableData again;
    EXPECT_EQ(again.size(), kept.size());
    EXPECT_EQ(again.pos(), kept.topLeft());
    // The grid's editor keeps none.
    TfrmGridData grid;
    // The grid data dialog opens at its own size, not the size the table dialog kept.
    EXPECT_NE(grid.size(), kept.size());
}

} // namespace
