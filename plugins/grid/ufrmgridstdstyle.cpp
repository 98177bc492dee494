/*
 * Edits the inline style of a grid style property as a table of sixteen settings: captions in the
 * first column, values in the second. Each time the dialog is shown, LoadRows clears all values
 * and fills the rows named in FStyleText, turning colours into decimal colour numbers. On OK,
 * accept commits the open edit, skips empty rows, turns colour numbers back into names or
 * "#RRGGBB" and rebuilds FStyleText. TksStyleDelegate gives each row kind its editor, and the
 * colour editor's button goes through PickColor to the replaceable FChooseColor.
 */
#include "ufrmgridstdstyle.h"

#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "kscolordialog.h"
#include "kscolorswatch.h"
#include "ufrmgriddata.h"

#include <algorithm>

namespace {

// Column indexes used by the table, the delegate and the row accessors; only the value column is
// ever edited.
constexpr int CaptionColumn = 0;
constexpr int ValueColumn = 1;

// Turns Latin-1 literals into a QStringList in the given order, for the choice lists of Rows.
QStringList Words(std::initializer_list<const char*> List)
{
    QStringList out;
    for (const char* w : List)
        out.append(QString::fromLatin1(w));
    return out;
}

// The text a colour row shows for what it holds.
QString ColorDisplayText(const QString& Value)
{
    // Texts that are not integers, such as an unknown colour text a row keeps as written, are
    // shown unchanged; colour numbers are shown as '#' plus ColorToHex.
    if (!IsIntegerText(Value))
        return Value;
    return QLatin1Char('#') + ColorToHex(Value.trimmed().toInt());
}

// Inline completion offers the first choice that starts with the typed text: with
// the shorter choices first a typed full choice stays that choice ("bold" is not
// completed to "bolder"), while the drop-down keeps the choices' own order.
void KeepTypedChoices(QComboBox* Combo, QStringList Choices)
{
    // The sort is stable, so choices of equal length keep their order. For fontweight, "100" to
    // "900" (3 letters) come first, then "bold" (4) before "bolder" (6), so typing "bold"
    // completes to "bold". Choices is a copy, so the drop-down's own list keeps the order of Rows.
    std::stable_sort(Choices.begin(), Choices.end(),
                     [](const QString& A, const QString& B) { return A.size() < B.size(); });
    // The completer is parented to the combo, so it is deleted with the editor.
    auto* Completer = new QCompleter(Choices, Combo);
    Completer->setCaseSensitivity(Qt::CaseInsensitive);
    Completer->setCompletionMode(QCompleter::InlineCompletion);
    Combo->setCompleter(Completer);
}

// Colour row editor: the named colours in a drop-down the user may also type
// into, and a button for a custom colour.
class TksColorRowEditor : public QWidget
{
public:
    explicit TksColorRowEditor(QWidget* Parent)
        : QWidget(Parent)
    {
        // Zero margins and spacing let the combo and button fill the table cell.
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        FCombo = new QComboBox(this);
        FCombo->setObjectName(QStringLiteral("cbColorName"));
        FCombo->setEditable(true);
        // Typed text is never added to the colour list; it only becomes the editor's text.
        FCombo->setInsertPolicy(QComboBox::NoInsert);
        // One entry per named colour, each with a swatch icon of its colour value.
        for (int i = 0; i < HtmlColorCount; ++i)
            FCombo->addItem(ColorSwatchIcon(HtmlColorValues[i]), QString::fromLatin1(HtmlColorNames[i]));
        FButton = new QToolButton(this);
        FButton->setObjectName(QStringLiteral("btnCustomColor"));
        FButton->setText(QStringLiteral("..."));
        layout->addWidget(FCombo, 1);
        layout->addWidget(FButton);
        // Focus given to the editor lands in the combo, so typing starts there.
        setFocusProxy(FCombo);
    }
    QToolButton* CustomButton() const { return FButton; }
    QString Text() const { return FCombo->currentText(); }
    void SetText(const QString& Value)
    {
        // The drop-down shows the named colour when there is one, so its
        // swatch matches the text.
        FCombo->setCurrentIndex(FCombo->findText(Value, Qt::MatchFixedString));
        // findText with MatchFixedString matches a name regardless of case; on no match the index
        // becomes -1. setEditText comes after, so the text shown is exactly Value and not the
        // matched item's spelling.
        FCombo->setEditText(Value);
    }

private:
    QComboBox* FCombo;
    QToolButton* FButton;
};

class TksStyleDelegate : public QStyledItemDelegate
{
public:
    explicit TksStyleDelegate(TfrmGridStdStyle* Dialog)
        : QStyledItemDelegate(Dialog), FDialog(Dialog)
    {
    }

    // The caption column returns no editor; its items also lack the editable flag.
    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        if (Index.column() != ValueColumn)
            return nullptr;
        // Table row r was built from Rows()[r], so the model row indexes Rows directly.
        const auto& row = TfrmGridStdStyle::Rows()[Index.row()];
        switch (row.Editor) {
        case TfrmGridStdStyle::TksStyleEditor::Choice: {
            auto* combo = new QComboBox(Parent);
            combo->setObjectName(QStringLiteral("cbChoice"));
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->addItems(row.Choices);
            KeepTypedChoices(combo, row.Choices);
            return combo;
        }
        case TfrmGridStdStyle::TksStyleEditor::Color: {
            // The row is captured by value, and the connection's context is the editor, so the
            // lambda goes away when the editor closes.
            const int r = Index.row();
            auto* editor = new TksColorRowEditor(Parent);
            QObject::connect(editor->CustomButton(), &QToolButton::clicked, editor, [this, r, editor] {
                // PickColor has already stored the decimal colour in the cell. The editor's text
                // is refreshed so that committing the editor later writes the same colour back
                // instead of the text shown before.
                if (FDialog->PickColor(r))
                    editor->SetText(ColorDisplayText(FDialog->RowValue(r)));
            });
            return editor;
        }
        // Text rows fall through to the base editor for the cell's string value.
        case TfrmGridStdStyle::TksStyleEditor::Text: break;
        }
        return QStyledItemDelegate::createEditor(Parent, Option, Index);
    }

    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override
    {
        const QString value = Index.data(Qt::EditRole).toString();
        // TksColorRowEditor declares no Q_OBJECT, so dynamic_cast is used instead of qobject_cast.
        // The colour case is tested first, and the stored number is shown as '#' and hex.
        if (auto* color = dynamic_cast<TksColorRowEditor*>(Editor))
            color->SetText(ColorDisplayText(value));
        else if (auto* combo = qobject_cast<QComboBox*>(Editor))
            combo->setEditText(value);
        else
            QStyledItemDelegate::setEditorData(Editor, Index);
    }

    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override
    {
        // A colour editor's text is normalised before storing. A typed name, "#RRGGBB" or integer
        // becomes a decimal colour number, and any other text is kept as typed.
        if (auto* color = dynamic_cast<TksColorRowEditor*>(Editor))
            Model->setData(Index, GridStyleColorValue(color->Text()), Qt::EditRole);
        else if (auto* combo = qobject_cast<QComboBox*>(Editor))
            Model->setData(Index, combo->currentText(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(Editor, Model, Index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override
    {
        QStyledItemDelegate::initStyleOption(Option, Index);
        // Only value cells of colour rows get a swatch, and only when they hold a colour number.
        // Unknown colour texts are painted plain.
        if (Index.column() != ValueColumn
            || TfrmGridStdStyle::Rows()[Index.row()].Editor != TfrmGridStdStyle::TksStyleEditor::Color)
            return;
        const QString value = Index.data(Qt::EditRole).toString();
        if (!IsIntegerText(value))
            return;
        Option->text = ColorDisplayText(value);
        Option->features |= QStyleOptionViewItem::HasDecoration;
        Option->icon = ColorSwatchIcon(value.trimmed().toInt());
        Option->decorationSize = QSize(16, 12);
    }

private:
    TfrmGridStdStyle* FDialog;
};

} // namespace

bool ksChooseColorDialog(QWidget* Parent, TColor& Color)
{
    // On cancel Color is left as passed in.
    TksColorDialog dialog;
    dialog.Color = Color;
    if (!dialog.Execute(Parent))
        return false;
    Color = dialog.Color;
    return true;
}

QString GridStyleColorValue(const QString& Text)
{
    const QString t = Text.trimmed();
    // Only '#' followed by exactly six hex digits is converted. "#12345" or "#GGGGGG" returns the
    // untrimmed original text.
    if (t.startsWith(QLatin1Char('#'))) {
        const QString digits = t.mid(1);
        if (digits.size() == 6 && KeepHexDigits(digits) == digits)
            return QString::number(HexToColor(digits));
        return Text;
    }
    if (IsColorName(t))
        return QString::number(ColorNameToColor(t));
    // An integer text is normalised by round-tripping through int: " 0042 " becomes "42".
    if (IsIntegerText(t))
        return QString::number(t.toInt());
    return Text;
}

QString GridStyleColorText(const QString& Value)
{
    // The inverse of GridStyleColorValue for writing. A known colour number gives its lower-case
    // name, any other number gives "#" plus hex, and non-integers are returned as they are.
    if (!IsIntegerText(Value))
        return Value;
    const TColor color = Value.trimmed().toInt();
    const QString name = ColorToColorName(color);
    if (!name.isEmpty())
        return name.toLower();
    return QLatin1Char('#') + ColorToHex(color);
}

const QList<TfrmGridStdStyle::TksStyleRow>& TfrmGridStdStyle::Rows()
{
    using E = TksStyleEditor;
    // Built once on first use and shared by the dialog, the delegate and the loaders. A row's
    // place in this list is its table row and its position in the written style text.
    static const QList<TksStyleRow> rows = {
        {"borderwidth", E::Choice, Words({"thin", "medium", "thick"})},
        {"bordercolor", E::Color, {}},
        {"borderstyle", E::Choice,
         Words({"none", "solid", "double", "groove", "ridge", "inset", "outset", "dotted", "dashed"})},
        {"backgroundcolor", E::Color, {}},
        {"backgroundimage", E::Text, {}},
        {"backgroundrepeat", E::Choice, Words({"repeat-x", "repeat-y", "no-repeat", "repeat"})},
        {"color", E::Color, {}},
        {"fontfamily", E::Text, {}},
        {"fontstyle", E::Choice, Words({"normal", "italic", "oblique"})},
        {"fontweight", E::Choice,
         Words({"normal", "bolder", "bold", "lighter", "100", "200", "300", "400", "500", "600", "700", "800",
                "900"})},
        {"fontsize", E::Choice,
         Words({"larger", "smaller", "xx-small", "x-small", "small", "medium", "large", "x-large", "xx-large"})},
        {"textalign", E::Choice, Words({"left", "right", "center", "justify"})},
        {"textdecoration", E::Choice, Words({"none", "underline", "overline", "line-through"})},
        {"verticalalign", E::Choice,
         Words({"baseline", "sub", "super", "top", "middle", "bottom", "text-top", "text-bottom"})},
        {"padding", E::Text, {}},
        {"cursor", E::Choice,
         Words({"auto", "all-scroll", "col-resize", "crosshair", "default", "hand", "help", "move", "no-drop",
                "not-allowed", "pointer", "progress", "row-resize", "text", "vertical-text", "wait", "e-resize",
                "ne-resize", "nw-resize", "n-resize", "se-resize", "sw-resize", "s-resize", "w-resize"})},
    };
    return rows;
}

TfrmGridStdStyle::TfrmGridStdStyle(QWidget* Parent)
    : QDialog(Parent), TksBaseForm(this)
{
    setObjectName(QStringLiteral("frmGridStdStyle"));
    setWindowTitle(QStringLiteral("Grid style"));
    resize(380, 500);

    const auto& rows = Rows();
    // One table row per entry of Rows, with two columns.
    FTable = new QTableWidget(int(rows.size()), 2, this);
    FTable->setObjectName(QStringLiteral("grdStyle"));
    // The delegate keeps this dialog to reach PickColor and RowValue from the colour editor's
    // button.
    FTable->setItemDelegate(new TksStyleDelegate(this));
    FTable->horizontalHeader()->hide();
    FTable->verticalHeader()->hide();
    FTable->horizontalHeader()->setStretchLastSection(true);
    FTable->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any trigger, such as a click, a key press or selection, opens the row's editor.
    FTable->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Rows are made taller than the font so the combo and button editors fit.
    FTable->verticalHeader()->setDefaultSectionSize(FTable->fontMetrics().height() + 10);
    for (int r = 0; r < rows.size(); ++r) {
        auto* caption = new QTableWidgetItem(QString::fromLatin1(rows[r].Caption));
        // Captions can be selected but not edited.
        caption->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        FTable->setItem(r, CaptionColumn, caption);
        // Value cells start empty; LoadRows fills them when the dialog is shown.
        FTable->setItem(r, ValueColumn, new QTableWidgetItem());
    }
    FTable->resizeColumnToContents(CaptionColumn);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(ok, &QPushButton::clicked, this, &TfrmGridStdStyle::accept);
    connect(cancel, &QPushButton::clicked, this, &TfrmGridStdStyle::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(FTable, 1);
    main->addLayout(buttons);
}

TfrmGridStdStyle::~TfrmGridStdStyle() = default;

int TfrmGridStdStyle::RowOf(const QString& Caption) const
{
    const auto& rows = Rows();
    // Returns the first row whose caption matches by IsSameText, or -1 when none matches.
    for (int r = 0; r < rows.size(); ++r)
        if (IsSameText(QString::fromLatin1(rows[r].Caption), Caption))
            return r;
    return -1;
}

QString TfrmGridStdStyle::RowValue(int Row) const
{
    // A missing item, for example for row -1 from an unknown caption, gives an empty string.
    const QTableWidgetItem* item = FTable->item(Row, ValueColumn);
    return item ? item->text() : QString();
}

QString TfrmGridStdStyle::RowValue(const QString& Caption) const
{
    return RowValue(RowOf(Caption));
}

void TfrmGridStdStyle::SetRowValue(int Row, const QString& Value)
{
    // Rows without an item, including -1, are ignored.
    if (QTableWidgetItem* item = FTable->item(Row, ValueColumn))
        item->setText(Value);
}

bool TfrmGridStdStyle::PickColor(int Row)
{
    // Refuses rows out of range, non-colour rows and a dialog whose chooser was set to an empty
    // function.
    if (Row < 0 || Row >= Rows().size() || Rows()[Row].Editor != TksStyleEditor::Color || !FChooseColor)
        return false;
    const QString value = RowValue(Row);
    // A cell that holds no colour number presets the chooser to colour 0.
    TColor color = IsIntegerText(value) ? value.trimmed().toInt() : 0;
    if (!FChooseColor(this, color))
        return false;
    // The picked colour is stored as decimal text, the same form LoadRows and setModelData
    // produce.
    SetRowValue(Row, QString::number(color));
    return true;
}

void TfrmGridStdStyle::showEvent(QShowEvent* Event)
{
    // Reloading on every show makes the table match FStyleText. Edits left by a cancelled showing
    // are discarded.
    LoadRows();
    QDialog::showEvent(Event);
}

void TfrmGridStdStyle::LoadRows()
{
    const auto& rows = Rows();
    // All rows are cleared first, so settings absent from the text show empty rather than keeping
    // old values.
    for (int r = 0; r < rows.size(); ++r)
        SetRowValue(r, QString());
    for (const auto& [name, value] : SplitGridStyleText(FStyleText)) {
        // Names not among the rows are dropped. When a name appears twice, the later value wins.
        const int r = RowOf(name);
        if (r < 0)
            continue;
        SetRowValue(r, rows[r].Editor == TksStyleEditor::Color ? GridStyleColorValue(value) : value);
    }
}

void TfrmGridStdStyle::accept()
{
    // Leaving the current cell commits a pending edit.
    FTable->setCurrentIndex(QModelIndex());

    const auto& rows = Rows();
    QList<QPair<QString, QString>> pairs;
    for (int r = 0; r < rows.size(); ++r) {
        QString value = RowValue(r);
        // Blank rows are left out of the rebuilt text altogether.
        if (value.trimmed().isEmpty())
            continue;
        if (rows[r].Editor == TksStyleEditor::Color)
            value = GridStyleColorText(value);
        pairs.append({QString::fromLatin1(rows[r].Caption), value});
    }
    // Pairs are joined in Rows order, whatever order the loaded text had.
    FStyleText = JoinGridStyleText(pairs);
    QDialog::accept();
}
