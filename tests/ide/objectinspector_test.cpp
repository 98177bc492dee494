// The inspector's tree view: rows shown and hidden, editors per kind committing
// through the loader, the variable check box and the focused row.
#include "ksimagelist.h"
#include "ksobjectinspector.h"
#include "ksprompt.h"
#include "oitestprops.h"
#include "ufrmhtmleditor.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QHelpEvent>
#include <QAbstractItemView>

namespace {

// Four top-level rows in this order: Caption (tag 1), Color (2), Align (3) and Paging (10), with
// Paging holding AmountPerPage (11) and Visible (12); rows are found by their shown names joined
// with dots, as "Paging.AmountPerPage".
std::vector<PropDef> GridProps()
{
    PropDef Paging = Prop("Paging", ptString, "on", 10);
    PropDef Amount = Prop("AmountPerPage", ptInteger, "20", 11);
    // The name the loader reports differs from the shown name; the tests still look the row up by
    // "AmountPerPage".
    Amount.RealName = "amountPerPage";
    Paging.Children = {Amount, Prop("Visible", ptBoolean, "true", 12)};
    PropDef Align = Prop("Align", ptCombo, "left", 3);
    // The values offered by the combo editor, separated by semicolons.
    Align.AddProps = AddProps({{"SelectValues", OleVariant("left;center;right")}});
    return {Prop("Caption", ptString, "Grid", 1), Prop("Color", ptColor, "#000000", 2), Align, Paging};
}

struct InspectorFixture : ::testing::Test {
    TksObjectInspector View;
    // Tag and text of each value the loader reports through OnValueChanged, in order; tests clear
    // it before the step they check.
    std::vector<std::pair<int, QString>> Reports;

    void SetUp() override
    {
        View.Loader().OnValueChanged = [this](TksOIRow* Row, const QString& Value, const OleVariant&) {
            Reports.emplace_back(Row->Tag, Value);
        };
        // A shown view of a fixed size, so that rows have visual rects and editors get a geometry.
        View.resize(400, 400);
        View.show();
        View.LoadProperties("Grid", MakeProperties(GridProps()).get());
    }
    // Shows one long-text row "Html" holding Value, focused, and answers the
    // ellipsis button of its open editor.
    QToolButton* OpenLongTextRow(const QString& Value)
    {
        // Loading "Column" replaces the Grid rows with this single row.
        View.LoadProperties("Column", MakeProperties({Prop("Html", ptLargeString, Value, 8)}).get());
        View.SetFocusedRow(View.Loader().FindRow("Html"));
        QApplication::processEvents();
        // The ellipsis button of the editor that focusing the row opened; null if no editor with a
        // tool button opened.
        return View.viewport()->findChild<QToolButton*>();
    }
    QModelIndex ValueIndex(const QString& Path)
    {
        // Column 1 is the value cell, where editors open and values are shown.
        return View.RowModel()->IndexOf(View.Loader().FindRow(Path), 1);
    }
    // Opens the row's editor, lets Fill change it and commits it.
    void Edit(const QString& Path, const std::function<void(QWidget*)>& Fill)
    {
        // Drives the delegate directly, outside the view's own editing state, so that setModelData
        // alone commits the value through the loader.
        const QModelIndex Index = ValueIndex(Path);
        QStyleOptionViewItem Option;
        QWidget* Editor = View.itemDelegate()->createEditor(View.viewport(), Option, Index);
        ASSERT_NE(Editor, nullptr);
        View.itemDelegate()->setEditorData(Editor, Index);
        Fill(Editor);
        View.itemDelegate()->setModelData(Editor, View.model(), Index);
        // The editor was created here and not by the view, so it is deleted here.
        delete Editor;
    }
};

// The editor itself if it is a line edit, else the first line edit inside it, or null if there is
// none.
QLineEdit* LineIn(QWidget* Editor)
{
    if (auto* Line = qobject_cast<QLineEdit*>(Editor)) return Line;
    return Editor->findChild<QLineEdit*>();
}

// Same as LineIn for a combo box.
QComboBox* ComboIn(QWidget* Editor)
{
    if (auto* Combo = qobject_cast<QComboBox*>(Editor)) return Combo;
    return Editor->findChild<QComboBox*>();
}

} // namespace

TEST_F(InspectorFixture, ShowsRowsWithTheirValuesAndFollowsTheFilter)
{
    EXPECT_EQ(View.model()->rowCount(), 4);
    // The stored "#000000" is shown by its name.
    EXPECT_EQ(View.model()->data(ValueIndex("Color")).toString(), "Black");
    EXPECT_EQ(View.model()->data(ValueIndex("Paging.AmountPerPage")).toString(), "20");
    // The check box of a row reflects its variable flag, which GridProps leaves off.
    EXPECT_EQ(View.model()->data(ValueIndex("Paging"), Qt::CheckStateRole).toInt(), Qt::Unchecked);

    // "am" matches only AmountPerPage, ignoring case: Caption (row 0) hides, Paging stays because
    // its child matches, and its second child Visible hides.
    View.ApplyFilter("am", false);
    const QModelIndex Paging = View.RowModel()->IndexOf(View.Loader().FindRow("Paging"));
    EXPECT_TRUE(View.isRowHidden(0, {}));
    EXPECT_FALSE(View.isRowHidden(Paging.row(), {}));
    EXPECT_FALSE(View.isRowHidden(0, Paging));
    EXPECT_TRUE(View.isRowHidden(1, Paging));
    // An empty filter shows every row again.
    View.ApplyFilter("", false);
    EXPECT_FALSE(View.isRowHidden(0, {}));
}

TEST_F(InspectorFixture, ColourTextsThatNameNoColourKeepTheirTextAndAnEmptySwatch)
{
    const QColor Empty = QApplication::palette().color(QPalette::Button);
    auto SwatchCentre = [&](const QString& Path) {
        // Centre pixel (10, 6) of the swatch icon drawn at 20x12.
        return View.model()->data(ValueIndex(Path), Qt::DecorationRole).value<QIcon>().pixmap(20, 12).toImage().pixelColor(10, 6);
    };
    View.LoadProperties("Style", MakeProperties({Prop("Back", ptColor, "transparent", 1), Prop("Fore", ptColor, "Red", 2)}).get());
    EXPECT_EQ(View.model()->data(ValueIndex("Back")).toString(), "transparent");
    // A text that is kept as it is gets a swatch in the palette's button colour.
    EXPECT_EQ(SwatchCentre("Back"), Empty);
    EXPECT_EQ(SwatchCentre("Fore"), QColor(255, 0, 0));
    // Opening and closing the editor leaves the value untouched.
    Edit("Back", [](QWidget*) {});
    EXPECT_TRUE(Reports.empty());
}

TEST_F(InspectorFixture, RowsShowTheImageTheirOwnerGaveThem)
{
    TksImageList Images;
    QPixmap Picture(16, 16);
    Picture.fill(Qt::blue);
    Images.Add(Picture);
    View.Loader().OnGetRowImage = [](TksOIRow* Row, int& ImageIndex, const QString&) {
        ImageIndex = Row->Caption == "Caption" ? 0 : -1;
    };
    View.SetRowImages(&Images);
    View.LoadProperties("Other", MakeProperties(GridProps()).get());
    // Decoration of the name cell, column 0.
    const auto Decoration = [&](const char* Path) {
        return View.model()->data(View.RowModel()->IndexOf(View.Loader().FindRow(Path), 0), Qt::DecorationRole);
    };
    EXPECT_EQ(Decoration("Caption").value<QPixmap>().toImage().pixelColor(8, 8), QColor(Qt::blue));
    // An index of -1 gives the row no image at all.
    EXPECT_TRUE(Decoration("Align").isNull());
}

TEST_F(InspectorFixture, ExpandedRowsStayExpandedForTheSameKindOfObject)
{
    const QModelIndex Paging = View.RowModel()->IndexOf(View.Loader().FindRow("Paging"));
    View.expand(Paging);
    // Expanding in the view is stored on the row.
    EXPECT_TRUE(View.Loader().FindRow("Paging")->Expanded);
    View.LoadProperties("Column", MakeProperties({Prop("Width", ptInteger, "5", 1)}).get());
    // After a different kind of object, loading the same kind again restores the expansion.
    View.LoadProperties("Grid", MakeProperties(GridProps()).get());
    EXPECT_TRUE(View.isExpanded(View.RowModel()->IndexOf(View.Loader().FindRow("Paging"))));
}

TEST_F(InspectorFixture, EditorsCommitThroughTheLoader)
{
    struct Case {
        const char* Path;
        std::function<void(QWidget*)> Fill;
        QString Reported;
    };
    // The colour editor reports colours by name where it can ("#FF0000" as "red"); 66051 is
    // 0x010203 and is reported as "#030201", its low byte becoming the red part.
    const Case Cases[] = {
        {"Caption", [](QWidget* E) { LineIn(E)->setText("My grid"); }, "My grid"},
        {"Paging.AmountPerPage", [](QWidget* E) { LineIn(E)->setText("50"); }, "50"},
        {"Paging.Visible", [](QWidget* E) { ComboIn(E)->setCurrentText("false"); }, "false"},
        {"Color", [](QWidget* E) { ComboIn(E)->setEditText("#FF0000"); }, "red"},
        {"Color", [](QWidget* E) { ComboIn(E)->setEditText("66051"); }, "#030201"},
        {"Align", [](QWidget* E) { ComboIn(E)->setCurrentText("right"); }, "right"},
        // The most a number and a colour hold.
        {"Paging.AmountPerPage", [](QWidget* E) { LineIn(E)->setText(QString(64, u'7')); }, QString(64, u'7')},
        {"Color", [](QWidget* E) { ComboIn(E)->setEditText(QString(64, u'x')); }, QString(64, u'x')},
    };
    // Each edit must give exactly one report, carrying the tag of the edited row.
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Path);
        Reports.clear();
        Edit(C.Path, C.Fill);
        ASSERT_EQ(Reports.size(), 1u);
        EXPECT_EQ(Reports[0].first, View.Loader().FindRow(C.Path)->Tag);
        EXPECT_EQ(Reports[0].second, C.Reported);
    }
    // An integer editor takes digits and "-" only; an unchanged value reports nothing.
    Reports.clear();
    // The Fill only probes the validator and leaves the text as it was, so committing reports
    // nothing.
    Edit("Paging.AmountPerPage", [](QWidget* E) {
        int Pos = 0;
        QString Typed = "12px";
        EXPECT_NE(LineIn(E)->validator()->validate(Typed, Pos), QValidator::Acceptable);
    });
    EXPECT_TRUE(Reports.empty());
}

// In a cell narrower than its names the colour list still shows them whole, and a
// property name cut by its column shows whole on hover above its description.
TEST_F(InspectorFixture, ListsAndNamesShowTheirTextsWhole)
{
    // Both columns at 60 make the Color cell narrower than the longest colour name.
    View.SetNameColumnWidth(60);
    View.setColumnWidth(1, 60);
    const QModelIndex Index = ValueIndex("Color");
    QStyleOptionViewItem Option;
    Option.rect = View.visualRect(Index);
    std::unique_ptr<QWidget> Editor(View.itemDelegate()->createEditor(View.viewport(), Option, Index));
    Editor->setGeometry(0, 0, 60, Option.rect.height());
    Editor->show();
    QComboBox* Box = ComboIn(Editor.get());
    ASSERT_NE(Box, nullptr);
    Box->showPopup();
    QAbstractItemView* List = Box->view();
    // The widest entry measured as its text plus its icon.
    int Widest = 0;
    for (int i = 0; i < Box->count(); ++i)
        Widest = qMax(Widest, List->fontMetrics().horizontalAdvance(Box->itemText(i)) + Box->iconSize().width());
    EXPECT_GT(Widest, Box->width());
    EXPECT_GE(List->viewport()->width(), Widest);
    Box->hidePopup();

    // Sends a tool tip event to the centre of the row's name cell and returns the text of the tool
    // tip that shows, or an empty text if none does.
    auto HoverText = [&](const QString& Path) {
        QToolTip::hideText();
        const QRect Cell = View.visualRect(View.RowModel()->IndexOf(View.Loader().FindRow(Path), 0));
        QHelpEvent Hover(QEvent::ToolTip, Cell.center(), View.viewport()->mapToGlobal(Cell.center()));
        QApplication::sendEvent(View.viewport(), &Hover);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // At 30 the name "Caption" is cut, so the tool tip has to show it whole, before the
    // description.
    View.SetNameColumnWidth(30);
    EXPECT_TRUE(HoverText("Caption").startsWith("Caption")) << HoverText("Caption").toStdString();
    // The fit counts the rows of closed blocks with their indentation.
    View.collapseAll();
    EXPECT_GE(View.NameColumnFit(), View.indentation() * 2 + View.fontMetrics().horizontalAdvance("AmountPerPage"));
}

TEST_F(InspectorFixture, CheckBoxReportsTheVariableFlag)
{
    std::vector<std::pair<int, bool>> Flags;
    View.Loader().OnVarFlagChanged = [&](TksOIRow* Row, bool Flag) { Flags.emplace_back(Row->Tag, Flag); };
    // Checking Paging's value cell reports its tag 10 with the flag set and leaves the box
    // checked.
    EXPECT_TRUE(View.model()->setData(ValueIndex("Paging"), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(Flags, (std::vector<std::pair<int, bool>>{{10, true}}));
    EXPECT_EQ(View.model()->data(ValueIndex("Paging"), Qt::CheckStateRole).toInt(), Qt::Checked);
}

TEST_F(InspectorFixture, FocusedRowIsAnnouncedAndDroppedByALoad)
{
    // Records every FocusedRowChanged with the row it announces.
    QSignalSpy Spy(&View, &TksObjectInspector::FocusedRowChanged);
    TksOIRow* Amount = View.Loader().FindRow("Paging.AmountPerPage");
    View.SetFocusedRow(Amount);
    ASSERT_EQ(Spy.count(), 1);
    EXPECT_EQ(Spy.at(0).at(0).value<TksOIRow*>(), Amount);
    EXPECT_EQ(View.Loader().PropertyPathText(View.FocusedRow()), "Current property path: Paging \\ AmountPerPage");

    // Focusing the name cell focuses the value cell, where the editor opens.
    View.setCurrentIndex(View.RowModel()->IndexOf(View.Loader().FindRow("Caption"), 0));
    EXPECT_EQ(View.currentIndex().column(), 1);
    EXPECT_EQ(View.FocusedRow(), View.Loader().FindRow("Caption"));

    // A load drops the focused row and announces null.
    View.LoadProperties("Grid", MakeProperties(GridProps()).get());
    EXPECT_EQ(View.FocusedRow(), nullptr);
    EXPECT_EQ(Spy.last().at(0).value<TksOIRow*>(), nullptr);
}

TEST_F(InspectorFixture, StyleListSetWhenTheRowIsFocusedIsInItsEditor)
{
    View.LoadProperties("Column", MakeProperties({Prop("Class", ptStyle, "cell", 5)}).get());
    // Connected before the row is focused, so the items are in place when its editor opens; the
    // combo box then has three entries with the row's value current.
    QObject::connect(&View, &TksObjectInspector::FocusedRowChanged, &View, [](TksOIRow* Row) {
        if (auto* Editor = dynamic_cast<TksEditorRow*>(Row)) Editor->Items = QStringList{"", "cell", "header"};
    });
    View.SetFocusedRow(View.Loader().FindRow("Class"));
    QApplication::processEvents();
    auto* List = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(List, nullptr);
    EXPECT_EQ(List->count(), 3);
    EXPECT_EQ(List->currentText(), "cell");
}

TEST_F(InspectorFixture, ItemSendingPropertiesAgainDuringAnEditIsSafe)
{
    // This handler reloads inside the commit with Paging removed (index 3 of GridProps), so the
    // row being edited disappears during its own commit.
    View.Loader().OnValueChanged = [this](TksOIRow*, const QString& Value, const OleVariant&) {
        std::vector<PropDef> Props = GridProps();
        Props[3].Children[0].Value = Value;
        Props.pop_back(); // and the Paging row goes away
        View.LoadProperties("Grid", MakeProperties(Props).get());
    };
    Edit("Paging.AmountPerPage", [](QWidget* E) { LineIn(E)->setText("50"); });
    EXPECT_EQ(View.Loader().FindRow("Paging"), nullptr);
    // Caption, Color and Align are left.
    EXPECT_EQ(View.model()->rowCount(), 3);
}

TEST_F(InspectorFixture, TypingInTheValueCellAndEnterReportsTheValue)
{
    // The view must be active and focused, or the editor that opens on the focused row would not
    // get the focus.
    View.activateWindow();
    View.setFocus();
    View.SetFocusedRow(View.Loader().FindRow("Caption"));
    QApplication::processEvents();
    auto* Line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(Line, nullptr) << "no editor opened on the focused row";
    Line->selectAll();
    QTest::keyClicks(Line, "Typed");
    QTest::keyClick(Line, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Reports[0].second, "Typed");

    // An editor with an ellipsis button commits on Enter as well.
    View.SetFocusedRow(View.Loader().FindRow("Color"));
    QApplication::processEvents();
    QWidget* Field = QApplication::focusWidget();
    ASSERT_NE(Field, nullptr);
    // Ctrl+A selects the whole field so that the typed text replaces the old value.
    QTest::keyClick(Field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Field, "Red");
    QTest::keyClick(Field, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(Reports.size(), 2u);
    EXPECT_EQ(Reports[1].second, "red");
    // Drops the colour report so that the next value is again the second one.
    Reports.pop_back();

    // The item asks for the open editor's value before it reads values.
    View.SetFocusedRow(View.Loader().FindRow("Paging.AmountPerPage"));
    QApplication::processEvents();
    Line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(Line, nullptr);
    Line->setText("75");
    // Commits the open editor's text without Enter.
    View.PostEditorValue();
    ASSERT_EQ(Reports.size(), 2u);
    EXPECT_EQ(Reports[1].second, "75");
}

// What is pasted into a box stays whole there, however long: a text is taken as it
// is, and a number or a colour longer than a file gives back is refused by name as
// Enter commits it, the row keeping its value.
TEST_F(InspectorFixture, PastedValuesStayWholeAndWhatAFileCannotKeepIsRefusedOnEnter)
{
    KsScriptedPromptService Prompt;
    KsPromptScope Scope(Prompt);
    View.activateWindow();
    View.setFocus();
    // The arguments are the row name, the pasted length and the kind of value that holds at most
    // 64 characters.
    const QString TooLong = QStringLiteral("The value of \"%1\" is %2 characters long, and %3 holds at most 64 "
                                           "characters; it was not changed.");
    struct Case {
        const char* Path;
        QString Pasted;
        QString Refusal; // empty: taken
    };
    const Case Cases[] = {
        {"Paging.AmountPerPage", QString(70000, u'7'), TooLong.arg("AmountPerPage").arg(70000).arg("a number")},
        {"Color", QString(100, u'x'), TooLong.arg("Color").arg(100).arg("a colour")},
        {"Caption", QString(70000, u'y'), {}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Path);
        Reports.clear();
        Prompt.Messages.clear();
        TksEditorRow* Row = dynamic_cast<TksEditorRow*>(View.Loader().FindRow(C.Path));
        ASSERT_NE(Row, nullptr);
        const QString Before = Row->Value;
        // Clearing the focus first makes focusing the row open a fresh editor even when that row
        // was focused already.
        View.SetFocusedRow(nullptr);
        View.SetFocusedRow(Row);
        QApplication::processEvents();
        // The field that has the focus: a line, or the box of the colour list.
        QWidget* Field = QApplication::focusWidget();
        ASSERT_NE(Field, nullptr) << "no editor opened on the row";
        QLineEdit* Line = LineIn(Field);
        if (!Line)
            if (QComboBox* Box = ComboIn(Field)) Line = Box->lineEdit();
        ASSERT_NE(Line, nullptr);
        // The text is pasted through the clipboard, so the field must keep all of it.
        QGuiApplication::clipboard()->setText(C.Pasted);
        QTest::keyClick(Field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Line->text().size(), C.Pasted.size());
        QTest::keyClick(Field, Qt::Key_Return);
        QApplication::processEvents();
        if (C.Refusal.isEmpty()) {
            EXPECT_TRUE(Prompt.Messages.empty());
            ASSERT_EQ(Reports.size(), 1u);
            // A long plain text is reported whole.
            EXPECT_TRUE(Reports[0].second == C.Pasted);
            continue;
        }
        // A refused value reports nothing and leaves the row's value as it was, with one error
        // naming it.
        EXPECT_TRUE(Reports.empty());
        EXPECT_EQ(Row->Value, Before);
        ASSERT_EQ(Prompt.Messages.size(), 1u);
        EXPECT_EQ(Prompt.Messages[0].type, KsMsgType::Error);
        EXPECT_EQ(Prompt.Messages[0].text, C.Refusal);
    }
}

TEST_F(InspectorFixture, LongTextIsEditedInTheEditorDialog)
{
    QToolButton* Button = OpenLongTextRow("<b>old</b>");
    ASSERT_NE(Button, nullptr);

    struct Case {
        bool Accept;
        size_t Reports;
    };
    // Reject comes first and then accept; Reports is not cleared, so the count is 0 after the
    // reject and 1 after the accept.
    for (const Case C : {Case{false, 0}, Case{true, 1}}) {
        QString Seen;
        // Runs inside the dialog's event loop started by the button click.
        QTimer::singleShot(0, [&] {
            auto* Dialog = qobject_cast<TfrmHTMLEditor*>(QApplication::activeModalWidget());
            ASSERT_NE(Dialog, nullptr);
            Seen = Dialog->Text();
            // Trailing blanks before each line break are there to be dropped.
            Dialog->SetText("<i>new</i>   \r\nline\t\r\n");
            C.Accept ? Dialog->accept() : Dialog->reject();
        });
        Button->click();
        EXPECT_EQ(Seen, "<b>old</b>");
        ASSERT_EQ(Reports.size(), C.Reports);
    }
    // Blanks at the line ends are dropped.
    EXPECT_EQ(Reports[0].second, "<i>new</i>\r\nline\r\n");
    // The row's own value holds the trimmed text as well.
    EXPECT_EQ(static_cast<TksEditorRow*>(View.Loader().FindRow("Html"))->Value, Reports[0].second);
}

TEST_F(InspectorFixture, RowsReloadedWhileTheLongTextDialogIsOpenTakeNoEdit)
{
    QToolButton* Button = OpenLongTextRow("<b>old</b>");
    ASSERT_NE(Button, nullptr);
    // The dialog stays open while the rows are reloaded under it.
    QTimer::singleShot(0, [&] {
        auto* Dialog = qobject_cast<TfrmHTMLEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(Dialog, nullptr);
        // The item sends other properties while the dialog is open.
        View.LoadProperties("Grid", MakeProperties(GridProps()).get());
        Dialog->SetText("<i>new</i>");
        Dialog->accept();
    });
    Button->click();
    QApplication::processEvents();
    // The accepted text reaches no row, since the Html row is gone, so nothing is reported.
    EXPECT_TRUE(Reports.empty());
    EXPECT_EQ(View.Loader().FindRow("Html"), nullptr);
    // The rows just loaded keep their values.
    EXPECT_EQ(static_cast<TksEditorRow*>(View.Loader().FindRow("Caption"))->Value, "Grid");
}

// Shift+Del pressed in the field of an open image or style editor reaches the
// inspector's owner (who empties the row); a text field keeps the key for itself.
TEST_F(InspectorFixture, ShiftDelInAnImageOrStyleEditorReachesTheOwner)
{
    // A style row marked as an external style.
    PropDef External = Prop("Frame", ptStyle, "padding:\"2px\"", 7);
    External.AddProps = AddProps({{"ExternalStyle", OleVariant(true)}});
    View.LoadProperties("Button", MakeProperties({Prop("Caption", ptString, "Go", 1), Prop("Picture", ptImage, "a.gif", 5),
                                                  Prop("Class", ptStyle, "bold", 6), External})
                                      .get());
    // Counts each Shift+Del that reaches the view and consumes it; every other event passes on.
    struct Owner : QObject {
        int Presses = 0;
        bool eventFilter(QObject*, QEvent* Event) override
        {
            const auto* Key = static_cast<QKeyEvent*>(Event);
            // The cast is read only after the type check, because the || stops at a non-key event.
            if (Event->type() != QEvent::KeyPress || Key->key() != Qt::Key_Delete || Key->modifiers() != Qt::ShiftModifier)
                return false;
            ++Presses;
            return true;
        }
    } Owner;
    View.installEventFilter(&Owner);
    struct Case {
        const char* Path;
        int Presses;
    };
    for (const Case& C : {Case{"Picture", 1}, Case{"Class", 1}, Case{"Frame", 1}, Case{"Caption", 0}}) {
        SCOPED_TRACE(C.Path);
        Owner.Presses = 0;
        const QModelIndex Index = ValueIndex(C.Path);
        View.setCurrentIndex(Index);
        // Opens the editor through the view, so indexWidget returns it.
        View.edit(Index);
        QWidget* Editor = View.indexWidget(Index);
        ASSERT_NE(Editor, nullptr);
        QLineEdit* Field = LineIn(Editor);
        ASSERT_NE(Field, nullptr);
        // The key goes to the editor's field; a press counted by Owner means the field passed it
        // on to the inspector.
        QTest::keyClick(Field, Qt::Key_Delete, Qt::ShiftModifier);
        EXPECT_EQ(Owner.Presses, C.Presses);
        // Moves the current cell to the Caption row before the next case opens its editor.
        View.setCurrentIndex(View.RowModel()->IndexOf(View.Loader().FindRow("Caption"), 0));
    }
    // The filter is taken off before Owner goes out of scope.
    View.removeEventFilter(&Owner);
}
