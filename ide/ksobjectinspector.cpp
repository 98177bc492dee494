/*
 * Shows an object's properties as a two-column tree of names and values over the rows a
 * TksOILoader holds, and edits the values in place. TksOIItemModel adapts the loader's rows to
 * Qt's item model, with each row pointer as its index's internal pointer. TksOIDelegate builds an
 * editor for each kind of value cell and hands committed texts to the loader through
 * TksObjectInspector::Guarded, which turns exceptions into message boxes. The view wires the
 * loader's callbacks so a rebuild resets the model and a change repaints it, then SyncRows copies
 * each row's Visible and Expanded flags onto the tree. Editors note the loader's Generation when
 * made and skip their work once it differs, because a dialog's event loop may reload the rows.
 */
#include "ksobjectinspector.h"

#include "kscolordialog.h"
#include "kscomerror.h"
#include "ksimagelist.h"
#include "ksprompt.h"
#include "ksproperties.h"
#include "ufrmhtmleditor.h"
#include "ufrmselectstyle.h"
#include "ufrmstyleeditor.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QToolTip>

#include <exception>
#include <limits>

namespace {

TksEditorRow* AsEditor(TksOIRow* Row)
{
    // Only a non-complex row is an editor row; a complex row or null gives nullptr, so callers
    // test the result instead of the kind.
    return Row && !Row->IsComplex() ? static_cast<TksEditorRow*>(Row) : nullptr;
}

QColor ToQColor(TColor Color)
{
    const TColor Rgb = ColorToRGB(Color);
    // The low byte of the RGB value is taken as red and the third as blue, so 0x0000FF becomes
    // pure red.
    return QColor(Rgb & 0xFF, (Rgb >> 8) & 0xFF, (Rgb >> 16) & 0xFF);
}

QIcon Swatch(const QColor& Color)
{
    QPixmap Picture(20, 12);
    Picture.fill(Color);
    // drawRect with a one-pixel pen covers x to x+width, so (0, 0, 19, 11) frames exactly the last
    // column and row of the 20 by 12 picture.
    QPainter Painter(&Picture);
    Painter.setPen(Qt::black);
    Painter.drawRect(0, 0, 19, 11);
    return QIcon(Picture);
}

// The shown text of a colour value: its name, or "#RRGGBB"; a text that names
// no colour ("transparent") as it is.
QString ColorText(const QString& Value)
{
    if (!IsIntegerText(Value)) return Value;
    const TColor Color = TColor(Value.toInt());
    const QString Name = ColorToColorName(Color);
    // An empty name means ColorToColorName knows no name for the number, so the '#' form from
    // ColorToHex is shown.
    return Name.isEmpty() ? u'#' + ColorToHex(Color) : Name;
}

// A field with an ellipsis button to its right.
class TksOIButtonEdit : public QWidget
{
public:
    // The value widget, a line edit or a combo box, owned by this widget once the constructor
    // reparents it.
    QWidget* Field = nullptr;
    QToolButton* Button = nullptr;

    // The field gets stretch 1 so it takes all the width the button leaves. The button takes no
    // focus, so clicking it keeps the focus in the field. The focus proxy hands the view's focus
    // to the field, and the filled background hides the cell text behind the editor.
    TksOIButtonEdit(QWidget* Parent, QWidget* AField) : QWidget(Parent), Field(AField)
    {
        auto* Layout = new QHBoxLayout(this);
        Layout->setContentsMargins(0, 0, 0, 0);
        Layout->setSpacing(0);
        Field->setParent(this);
        Layout->addWidget(Field, 1);
        Button = new QToolButton(this);
        Button->setText(QStringLiteral("..."));
        Button->setFocusPolicy(Qt::NoFocus);
        Layout->addWidget(Button);
        setFocusProxy(Field);
        setAutoFillBackground(true);
    }
};

// Shift+Del in the field of an image or style editor goes to the inspector,
// whose owner empties the row with it; the field itself would take it as Cut.
class TksOIShiftDelForwarder : public QObject
{
public:
    // Parented to the editor so it is destroyed with it; an editable combo's keys reach its inner
    // line edit, which is why that one is filtered too.
    TksOIShiftDelForwarder(TksObjectInspector* View, TksOIButtonEdit* Editor) : QObject(Editor), FView(View)
    {
        Editor->Field->installEventFilter(this);
        if (auto* Box = qobject_cast<QComboBox*>(Editor->Field); Box && Box->lineEdit())
            Box->lineEdit()->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() != QEvent::KeyPress) return false;
        const auto* Key = static_cast<QKeyEvent*>(Event);
        // Only Delete with exactly Shift passes; any other key or chord goes on to the field
        // unchanged.
        if (Key->key() != Qt::Key_Delete || Key->modifiers() != Qt::ShiftModifier) return false;
        QKeyEvent Forward(QEvent::KeyPress, Qt::Key_Delete, Qt::ShiftModifier);
        // The field loses the key only when the inspector's handling accepted the copy; otherwise
        // the field gets it as usual.
        return QCoreApplication::sendEvent(FView, &Forward) && Forward.isAccepted();
    }

private:
    TksObjectInspector* FView;
};

// TksOIButtonEdit has no Q_OBJECT macro, so it is found with dynamic_cast; a combo box, or a
// button edit around one, gives nullptr.
QLineEdit* LineOf(QWidget* Editor)
{
    if (auto* Line = qobject_cast<QLineEdit*>(Editor)) return Line;
    if (auto* Box = dynamic_cast<TksOIButtonEdit*>(Editor)) return qobject_cast<QLineEdit*>(Box->Field);
    return nullptr;
}

// A drop-down list at least as wide as its longest item, however narrow the cell
// its box stands in: otherwise the list is as narrow as the cell and cuts the names.
void FitListToItems(QComboBox* Box)
{
    QAbstractItemView* List = Box->view();
    const int Scroll = List->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, List);
    // Widest item plus scroll bar plus both frames: an item of 150 px, a bar of 16 and a frame of
    // 1 give a list at least 168 px wide.
    List->setMinimumWidth(List->sizeHintForColumn(0) + Scroll + 2 * List->frameWidth());
}

QComboBox* ComboOf(QWidget* Editor)
{
    if (auto* Combo = qobject_cast<QComboBox*>(Editor)) return Combo;
    if (auto* Box = dynamic_cast<TksOIButtonEdit*>(Editor)) return qobject_cast<QComboBox*>(Box->Field);
    return nullptr;
}

// A line edit is tried first, then a combo's current text; any other widget gives an empty text.
QString EditorText(QWidget* Editor)
{
    if (QLineEdit* Line = LineOf(Editor)) return Line->text();
    if (QComboBox* Combo = ComboOf(Editor)) return Combo->currentText();
    return {};
}

void SetEditorText(QWidget* Editor, const QString& Text)
{
    if (QLineEdit* Line = LineOf(Editor)) {
        Line->setText(Text);
    } else if (QComboBox* Combo = ComboOf(Editor)) {
        // MatchFixedString without MatchCaseSensitive compares without case, so "RED" selects the
        // item "red".
        const int At = Combo->findText(Text, Qt::MatchFixedString);
        if (At >= 0)
            Combo->setCurrentIndex(At);
        else if (Combo->isEditable())
            Combo->setEditText(Text);
        else
            Combo->setCurrentIndex(-1);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Model
// ---------------------------------------------------------------------------

TksOIItemModel::TksOIItemModel(TksOILoader& Loader, QObject* Parent) : QAbstractItemModel(Parent), FLoader(Loader)
{
}

TksOIRow* TksOIItemModel::RowAt(const QModelIndex& Index) const
{
    // The invalid index is the root, so nullptr here stands for the top level in the other
    // methods.
    return Index.isValid() ? static_cast<TksOIRow*>(Index.internalPointer()) : nullptr;
}

QModelIndex TksOIItemModel::IndexOf(const TksOIRow* Row, int Column) const
{
    if (!Row) return {};
    // Row->Index() is the position among siblings; a top row's position is taken from its place in
    // the loader's top list instead.
    int Position = Row->Index();
    if (!Row->Parent())
        for (int i = 0; i < FLoader.TopRowCount(); ++i)
            if (FLoader.TopRow(i) == Row) Position = i;
    // A negative position gives an invalid index instead of one pointing nowhere.
    return Position < 0 ? QModelIndex() : createIndex(Position, Column, const_cast<TksOIRow*>(Row));
}

QString TksOIItemModel::ValueText(const TksOIRow* Row)
{
    if (!Row) return {};
    // A complex row shows its EditorValue; an editor row its Value, a colour value through
    // ColorText.
    if (Row->IsComplex()) return static_cast<const TksMultiEditorRow*>(Row)->EditorValue;
    const auto* Editor = static_cast<const TksEditorRow*>(Row);
    return Editor->EditorKind == ekColor ? ColorText(Editor->Value) : Editor->Value;
}

QModelIndex TksOIItemModel::index(int Row, int Column, const QModelIndex& Parent) const
{
    // Only two columns exist; a null child from the parent or the loader gives an invalid index.
    if (Column < 0 || Column > 1) return {};
    TksOIRow* Up = RowAt(Parent);
    TksOIRow* Child = Up ? Up->Child(Row) : FLoader.TopRow(Row);
    return Child ? createIndex(Row, Column, Child) : QModelIndex();
}

QModelIndex TksOIItemModel::parent(const QModelIndex& Child) const
{
    const TksOIRow* Row = RowAt(Child);
    // Top rows have a null parent, for which IndexOf answers the invalid root index.
    return Row ? IndexOf(Row->Parent()) : QModelIndex();
}

int TksOIItemModel::rowCount(const QModelIndex& Parent) const
{
    // Only column 0 has children, so the tree hangs on the name cells.
    if (Parent.column() > 0) return 0;
    const TksOIRow* Row = RowAt(Parent);
    return Row ? Row->ChildCount() : FLoader.TopRowCount();
}

int TksOIItemModel::columnCount(const QModelIndex&) const
{
    return 2;
}

QVariant TksOIItemModel::data(const QModelIndex& Index, int Role) const
{
    const TksOIRow* Row = RowAt(Index);
    if (!Row) return {};
    if (Index.column() == 0) {
        if (Role == Qt::DisplayRole) return Row->Caption;
        if (Role == Qt::ToolTipRole) return FLoader.RowDescription(Row);
        // A picture is shown only when an image list is set and ImageIndex lies within it, so -1
        // means no picture.
        if (Role == Qt::DecorationRole && FRowImages && Row->ImageIndex >= 0 && Row->ImageIndex < FRowImages->Count())
            return FRowImages->Image(Row->ImageIndex);
        return {};
    }
    if (Role == Qt::DisplayRole || Role == Qt::EditRole) return ValueText(Row);
    if (Role == Qt::CheckStateRole && Row->IsComplex()) {
        const auto* Complex = static_cast<const TksMultiEditorRow*>(Row);
        // Only complex rows with a variable check box answer a check state; other rows show none.
        if (Complex->HasVarCheckBox) return Complex->VarFlag ? Qt::Checked : Qt::Unchecked;
    }
    if (Role == Qt::DecorationRole && Row->EditorKind == ekColor) {
        const QString Value = static_cast<const TksEditorRow*>(Row)->Value;
        // A colour number gets its own swatch; a text such as "transparent" gets the palette's
        // button colour as a neutral box.
        return Swatch(IsIntegerText(Value) ? ToQColor(TColor(Value.toInt()))
                                           : QApplication::palette().color(QPalette::Button));
    }
    return {};
}

bool TksOIItemModel::setData(const QModelIndex& Index, const QVariant& Value, int Role)
{
    TksOIRow* Row = RowAt(Index);
    // Only ticking the box of a complex row's value cell is written back; values come through the
    // delegate instead.
    if (!Row || Index.column() != 1 || Role != Qt::CheckStateRole || !Row->IsComplex()) return false;
    auto* View = qobject_cast<TksObjectInspector*>(QObject::parent());
    // Any state but Checked, partial included, is stored as 0.
    const int Flag = Value.toInt() == Qt::Checked ? 1 : 0;
    auto Edit = [&] { FLoader.EditVarFlag(Row, Flag); };
    // Inside an inspector the edit runs through Guarded, so an exception becomes a message box and
    // false; otherwise it runs directly and answers true.
    return View ? View->Guarded(Edit) : (Edit(), true);
}

Qt::ItemFlags TksOIItemModel::flags(const QModelIndex& Index) const
{
    const TksOIRow* Row = RowAt(Index);
    if (!Row) return Qt::NoItemFlags;
    // Value cells of editor rows are editable; those of complex rows only checkable when they
    // carry a box.
    Qt::ItemFlags Flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (Index.column() == 1) {
        if (!Row->IsComplex())
            Flags |= Qt::ItemIsEditable;
        else if (static_cast<const TksMultiEditorRow*>(Row)->HasVarCheckBox)
            Flags |= Qt::ItemIsUserCheckable;
    }
    return Flags;
}

QVariant TksOIItemModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole) return {};
    return Section == 0 ? QStringLiteral("Property") : QStringLiteral("Value");
}

void TksOIItemModel::SetRowImages(TksImageList* Images)
{
    FRowImages = Images;
    // A repaint is enough for new pictures, since the rows themselves did not change.
    Refresh();
}

void TksOIItemModel::Rebuild()
{
    // The loader has already replaced its rows, so nothing happens between the two calls; the
    // reset drops every index and open editor of the old rows.
    beginResetModel();
    endResetModel();
}

void TksOIItemModel::Refresh()
{
    std::function<void(const QModelIndex&)> Walk = [&](const QModelIndex& Parent) {
        const int Count = rowCount(Parent);
        if (Count == 0) return;
        // Both columns of each level are reported, closed blocks too: three top rows give one
        // signal from (0,0) to (2,1), then one for each row with children.
        emit dataChanged(index(0, 0, Parent), index(Count - 1, 1, Parent));
        for (int i = 0; i < Count; ++i) Walk(index(i, 0, Parent));
    };
    Walk({});
}

// ---------------------------------------------------------------------------
// Delegate
// ---------------------------------------------------------------------------

TksOIDelegate::TksOIDelegate(TksObjectInspector* Inspector) : QStyledItemDelegate(Inspector), FInspector(Inspector)
{
}

QWidget* TksOIDelegate::createEditor(QWidget* Parent, const QStyleOptionViewItem&, const QModelIndex& Index) const
{
    QWidget* Editor = CreateKindEditor(Parent, Index);
    QLineEdit* Line = LineOf(Editor);
    if (!Line)
        if (QComboBox* Combo = ComboOf(Editor)) Line = Combo->lineEdit();
    if (Line) {
        // The field takes what is typed or pasted whole, however long (a line editor
        // would cut it at 32767 characters without a word): what the property may
        // hold is decided as the value is committed (ValueRefusal), and a value it
        // may not hold is refused by name, not cut.
        Line->setMaxLength(std::numeric_limits<int>::max());
        // Every keystroke is reported to the inspector; a non-editable combo has no line edit, so
        // it reports nothing.
        QObject::connect(Line, &QLineEdit::textEdited, FInspector, &TksObjectInspector::EditorTextEdited);
    }
    return Editor;
}

QWidget* TksOIDelegate::CreateKindEditor(QWidget* Parent, const QModelIndex& Index) const
{
    TksEditorRow* Row = AsEditor(FInspector->RowModel()->RowAt(Index));
    // Complex rows and name cells get no editor, so the view opens none there.
    if (!Row || Index.column() != 1) return nullptr;
    TksOILoader& Loader = FInspector->Loader();
    TksObjectInspector* View = FInspector;
    // Kept so that click handlers can tell whether the rows were reloaded since this editor was
    // made.
    const quint64 Generation = Loader.Generation();

    auto Combo = [&](const QStringList& Items, bool Editable) {
        auto* Box = new QComboBox(Parent);
        Box->setEditable(Editable);
        Box->setInsertPolicy(QComboBox::NoInsert); // typed texts are values, not new items
        Box->addItems(Items);
        FitListToItems(Box);
        return Box;
    };
    auto WithButton = [&](QWidget* Field, std::function<void(TksOIButtonEdit*)> Click) {
        auto* Box = new TksOIButtonEdit(Parent, Field);
        QObject::connect(Box->Button, &QToolButton::clicked, Box, [View, Box, Click, &Loader, Generation] {
            // A click after a reload does nothing, since the captured row belongs to the earlier
            // load.
            if (Loader.Generation() != Generation) return;
            View->Guarded([&] { Click(Box); });
        });
        return Box;
    };
    // A fixed list commits as soon as an item is picked.
    auto CommitOnPick = [this](QComboBox* Box, QWidget* Editor) {
        // activated fires only on the person's pick; the outer editor is the one committed,
        // because that is the widget the view knows.
        QObject::connect(Box, &QComboBox::activated, Editor, [this, Editor] {
            emit const_cast<TksOIDelegate*>(this)->commitData(Editor);
        });
    };

    switch (Row->EditorKind) {
    case ekInteger: {
        auto* Line = new QLineEdit(Parent);
        // Accepts only digits and minus signs, empty included.
        Line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9]*")), Line));
        return Line;
    }
    case ekLargeText:
        // The field is reloaded from Row->Value only when the HTML editor's event loop left the
        // rows as they were.
        return WithButton(new QLineEdit, [View, Row, &Loader, Generation](TksOIButtonEdit* Editor) {
            View->OpenHtmlEditor(Row);
            if (Loader.Generation() == Generation) SetEditorText(Editor, Row->Value);
        });
    case ekBoolean: {
        // A fixed true/false list, committed as soon as a value is picked.
        auto* Box = Combo({QStringLiteral("true"), QStringLiteral("false")}, false);
        CommitOnPick(Box, Box);
        return Box;
    }
    case ekCombo: {
        auto* Box = Combo(Row->Items, Row->FreeText);
        // A free-text list is committed the way the view commits any editor; a fixed one commits
        // on each pick.
        if (!Row->FreeText) CommitOnPick(Box, Box);
        return Box;
    }
    case ekColor: {
        auto* Box = new QComboBox;
        Box->setEditable(true);
        Box->setInsertPolicy(QComboBox::NoInsert);
        // Each named colour shows with its swatch; the box stays editable so a "#RRGGBB" or other
        // text can be typed.
        for (int i = 0; i < HtmlColorCount; ++i)
            Box->addItem(Swatch(ToQColor(HtmlColorValues[i])), QString::fromLatin1(HtmlColorNames[i]));
        FitListToItems(Box);
        auto* Edit = WithButton(Box, [View, Row, &Loader, Generation](TksOIButtonEdit* Editor) {
            // The dialog starts at the row's colour; answering false on cancel lets the loader
            // leave the value untouched.
            Loader.PickCustomColor(Row, [View](TColor& Color) {
                TksColorDialog Dialog;
                Dialog.Color = Color;
                if (!Dialog.Execute(View)) return false;
                Color = Dialog.Color;
                return true;
            });
            if (Loader.Generation() == Generation) SetEditorText(Editor, ColorText(Row->Value));
        });
        CommitOnPick(Box, Edit);
        return Edit;
    }
    case ekImage: {
        auto* Line = new QLineEdit;
        // Read-only: the value of an image row changes only through the ellipsis, or Shift+Del
        // through the inspector.
        Line->setReadOnly(true);
        auto* Edit = WithButton(Line, [Row, &Loader, Generation](TksOIButtonEdit* Editor) {
            Loader.ImageEllipsis(Row);
            if (Loader.Generation() == Generation) SetEditorText(Editor, Row->Value);
        });
        new TksOIShiftDelForwarder(View, Edit);
        return Edit;
    }
    case ekStyle: {
        if (Row->ExternalStyle) {
            auto* Line = new QLineEdit;
            // An external style cannot be typed; it is chosen only through the ellipsis.
            Line->setReadOnly(true);
            auto* Edit = WithButton(Line, [Row, &Loader, Generation](TksOIButtonEdit* Editor) {
                Loader.StyleEllipsis(Row);
                if (Loader.Generation() == Generation) SetEditorText(Editor, Row->Value);
            });
            new TksOIShiftDelForwarder(View, Edit);
            return Edit;
        }
        auto* Box = new QComboBox;
        Box->setEditable(true);
        Box->setInsertPolicy(QComboBox::NoInsert);
        Box->addItems(Row->Items);
        FitListToItems(Box);
        auto* Edit = WithButton(Box, [Row, &Loader, Generation](TksOIButtonEdit* Editor) {
            // The typed text goes to the loader, which may change Row->Items and Row->Value.
            Loader.StyleEllipsis(Row, EditorText(Editor));
            if (Loader.Generation() != Generation) return;
            QComboBox* List = ComboOf(Editor);
            // Signals are held while the list is emptied and refilled, so that is not reported as
            // the person's choice.
            const QSignalBlocker Quiet(List);
            List->clear();
            List->addItems(Row->Items);
            FitListToItems(List);
            SetEditorText(Editor, Row->Value);
        });
        CommitOnPick(Box, Edit);
        new TksOIShiftDelForwarder(View, Edit);
        return Edit;
    }
    default:
        // Any other kind is edited as plain text.
        return new QLineEdit(Parent);
    }
}

void TksOIDelegate::setEditorData(QWidget* Editor, const QModelIndex& Index) const
{
    TksEditorRow* Row = AsEditor(FInspector->RowModel()->RowAt(Index));
    if (!Row) return;
    // A colour shows its name or "#RRGGBB", matching the cell's display text.
    SetEditorText(Editor, Row->EditorKind == ekColor ? ColorText(Row->Value) : Row->Value);
}

void TksOIDelegate::setModelData(QWidget* Editor, QAbstractItemModel*, const QModelIndex& Index) const
{
    TksEditorRow* Row = AsEditor(FInspector->RowModel()->RowAt(Index));
    // A read-only row never commits, whatever the editor holds.
    if (!Row || Row->ReadOnly) return;
    const QString Text = EditorText(Editor);
    TksOILoader& Loader = FInspector->Loader();
    FInspector->Guarded([&] {
        switch (Row->EditorKind) {
        case ekColor: {
            // The typed text is turned into the stored form first, so "red" is compared with the
            // value as it is kept.
            const QString Value = OIColorValue(Text);
            if (Value != Row->Value) Loader.EditColor(Row, Value);
            break;
        }
        case ekStyle:
            if (Text != Row->Value) Loader.EditStyleName(Row, Text);
            break;
        case ekCombo:
            // A fixed list ignores a text not among its items: with items "left" and "right",
            // "center" changes nothing.
            if (Text != Row->Value && (Row->FreeText || Row->Items.contains(Text))) Loader.EditValue(Row, Text);
            break;
        default:
            // An unchanged text calls nothing, so closing an editor without an edit leaves the
            // loader alone.
            if (Text != Row->Value) Loader.EditValue(Row, Text);
            break;
        }
    });
}

void TksOIDelegate::updateEditorGeometry(QWidget* Editor, const QStyleOptionViewItem& Option, const QModelIndex&) const
{
    // The editor fills the whole cell, button included.
    Editor->setGeometry(Option.rect);
}

void TksOIDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    QStyleOptionViewItem Item(Option);
    // The value cell of a row with child rows keeps the colours of an unfocused row.
    const TksOIRow* Row = FInspector->RowModel()->RowAt(Index);
    // Clearing only the selected state keeps the rest of the option, such as focus and hover.
    if (Index.column() == 1 && Row && Row->ChildCount() > 0) Item.state &= ~QStyle::State_Selected;
    QStyledItemDelegate::paint(Painter, Item, Index);
}

bool TksOIDelegate::helpEvent(QHelpEvent* Event, QAbstractItemView* View, const QStyleOptionViewItem& Option,
                              const QModelIndex& Index)
{
    // A property name cut by its column shows whole on hover, above the row's description.
    const TksOIRow* Row = FInspector->RowModel()->RowAt(Index);
    if (Event && Event->type() == QEvent::ToolTip && Index.column() == 0 && Row) {
        QStyleOptionViewItem Item(Option);
        initStyleOption(&Item, Index);
        const QWidget* Widget = Item.widget ? Item.widget : View;
        const QStyle* Style = Widget ? Widget->style() : QApplication::style();
        const QRect Text = Style->subElementRect(QStyle::SE_ItemViewItemText, &Item, Widget);
        // The caption must fit the text rectangle less a margin on each side: with a text width of
        // 100 and a margin of 3, a caption wider than 94 px gets its tooltip.
        const int Margin = Style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Widget) + 1;
        if (Item.fontMetrics.horizontalAdvance(Row->Caption) > Text.width() - 2 * Margin) {
            const QString Description = Index.data(Qt::ToolTipRole).toString();
            QToolTip::showText(Event->globalPos(),
                               Description.isEmpty() ? Row->Caption : Row->Caption + QLatin1Char('\n') + Description,
                               View);
            return true;
        }
    }
    // Otherwise the base class shows the row's description from ToolTipRole.
    return QStyledItemDelegate::helpEvent(Event, View, Option, Index);
}

QSize TksOIDelegate::sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    QSize Size = QStyledItemDelegate::sizeHint(Option, Index);
    // Rows are at least 20 px high, so editors with a button fit in them.
    Size.setHeight(qMax(Size.height(), 20));
    return Size;
}

// ---------------------------------------------------------------------------
// View
// ---------------------------------------------------------------------------

TksObjectInspector::TksObjectInspector(QWidget* Parent) : QTreeView(Parent)
{
    FModel = new TksOIItemModel(FLoader, this);
    FDelegate = new TksOIDelegate(this);
    setModel(FModel);
    setItemDelegate(FDelegate);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // CurrentChanged opens the editor as soon as a row becomes current, and AnyKeyPressed lets
    // typing start an edit.
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setAlternatingRowColors(false);
    setUniformRowHeights(true);
    header()->setStretchLastSection(true);
    header()->setSectionsMovable(false);
    setColumnWidth(0, 130);

    FLoader.ImageDialog.Title = QStringLiteral("Open image");
    FLoader.ImageDialog.Filter =
        QStringLiteral("Images (*.png *.gif *.jpg *.jpeg *.bmp *.ico *.svg);;All files (*)");
    // Answers false when the dialog is cancelled or nothing is selected; Chosen is set only on
    // success.
    FLoader.SelectStyle = [this](const QStringList& Names, QString& Chosen, bool AllowCancel) {
        TfrmSelectStyle Dialog(this);
        Dialog.SetNames(Names);
        Dialog.SetAllowCancel(AllowCancel);
        if (Dialog.exec() != QDialog::Accepted || Dialog.SelectedIndex() < 0) return false;
        Chosen = Names.at(Dialog.SelectedIndex());
        return true;
    };
    // Name and text go in and come back out; they change only when the editor is accepted.
    FLoader.EditStyle = [this](const QString& RepositoryGroup, QString& StyleName, QString& StyleText) {
        TfrmStyleEditor Editor(this);
        Editor.RepositoryGroup = RepositoryGroup;
        Editor.StyleName = StyleName;
        Editor.StyleText = StyleText;
        if (Editor.exec() != QDialog::Accepted) return false;
        StyleName = Editor.StyleName;
        StyleText = Editor.StyleText;
        return true;
    };
    FLoader.OnRowsRebuilt = [this] {
        // After the reset the tree has forgotten hidden rows and open blocks, so SyncRows applies
        // them again.
        FModel->Rebuild();
        SyncRows();
        // A rebuild that leaves no focused row tells the host so, since no currentChanged may
        // follow.
        if (!FLoader.FocusedRow()) emit FocusedRowChanged(nullptr);
    };
    FLoader.OnRowsChanged = [this] {
        FModel->Refresh();
        SyncRows();
    };
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& Index) {
        // While SyncRows applies the rows' own flags this is skipped, so only the person's opening
        // and closing changes Expanded.
        if (TksOIRow* Row = FModel->RowAt(Index); Row && !FSyncing) Row->Expanded = true;
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& Index) {
        if (TksOIRow* Row = FModel->RowAt(Index); Row && !FSyncing) Row->Expanded = false;
    });
}

TksObjectInspector::~TksObjectInspector()
{
    // The loader's notifications must not reach a view being destroyed.
    FLoader.OnRowsRebuilt = nullptr;
    FLoader.OnRowsChanged = nullptr;
}

void TksObjectInspector::LoadProperties(const QString& ObjectCode, Iks_Properties* Properties)
{
    FLoader.LoadProperties(ObjectCode, Properties);
}

void TksObjectInspector::SyncRows()
{
    // Set for the whole walk so that the expanded and collapsed handlers ignore the changes it
    // makes.
    FSyncing = true;
    std::function<void(const QModelIndex&)> Walk = [&](const QModelIndex& Parent) {
        for (int i = 0; i < FModel->rowCount(Parent); ++i) {
            const QModelIndex Index = FModel->index(i, 0, Parent);
            const TksOIRow* Row = FModel->RowAt(Index);
            // Every row is visited for its Visible flag; only rows with children are expanded and
            // walked further.
            setRowHidden(i, Parent, !Row->Visible);
            if (Row->ChildCount() > 0) {
                setExpanded(Index, Row->Expanded);
                Walk(Index);
            }
        }
    };
    Walk({});
    FSyncing = false;
}

void TksObjectInspector::SetFocusedRow(TksOIRow* Row)
{
    // Column 1 is chosen so the row's editor opens at once.
    setCurrentIndex(FModel->IndexOf(Row, 1));
}

void TksObjectInspector::currentChanged(const QModelIndex& Current, const QModelIndex& Previous)
{
    // A row is focused on its value cell, where its editor opens.
    if (Current.isValid() && Current.column() == 0) {
        QTreeView::currentChanged(Current, Previous);
        // Moving to the value cell calls this method again, and that second call updates the
        // loader and notifies the host.
        setCurrentIndex(Current.siblingAtColumn(1));
        return;
    }
    // The host hears of the row before its editor opens, so that what it sets
    // up for the row (the style list) is in the editor.
    TksOIRow* Row = FModel->RowAt(Current);
    // A row that is already focused is not announced again.
    if (Row != FLoader.FocusedRow()) {
        FLoader.SetFocusedRow(Row);
        emit FocusedRowChanged(Row);
    }
    QTreeView::currentChanged(Current, Previous);
}

void TksObjectInspector::PostEditorValue()
{
    // An open editor is a child of the viewport, focused or not (a menu or a
    // shortcut may hold the focus); committing any other child does nothing.
    // A commit may reload the rows and so close the other editors.
    QList<QPointer<QWidget>> Editors;
    // Guarded pointers, since committing one editor may reload the rows and delete the others
    // before their turn.
    for (QWidget* Child : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) Editors << Child;
    for (const QPointer<QWidget>& Editor : Editors)
        if (Editor) commitData(Editor);
}

int TksObjectInspector::NameColumnWidth() const
{
    return columnWidth(0);
}

void TksObjectInspector::SetNameColumnWidth(int Width)
{
    setColumnWidth(0, Width);
}

int TksObjectInspector::NameColumnFit() const
{
    // Every row counts, those of closed blocks too: the widest name, its picture and
    // its margins as the delegate measures them, and the indentation of its level.
    QStyleOptionViewItem Option;
    initViewItemOption(&Option);
    int Widest = 0;
    std::function<void(const QModelIndex&, int)> Walk = [&](const QModelIndex& Parent, int Depth) {
        for (int i = 0, n = FModel->rowCount(Parent); i < n; ++i) {
            const QModelIndex Index = FModel->index(i, 0, Parent);
            // An indentation of 20, a row at depth 1 and a decorated root give 40 px before the
            // name's own width.
            const int Indent = indentation() * (Depth + (rootIsDecorated() ? 1 : 0));
            Widest = qMax(Widest, Indent + FDelegate->sizeHint(Option, Index).width());
            Walk(Index, Depth + 1);
        }
    };
    Walk({}, 0);
    return Widest;
}

void TksObjectInspector::SetFlatLook(bool Flat)
{
    setFrameShape(Flat ? QFrame::NoFrame : QFrame::StyledPanel);
    // A flat look has no frame and no alternating colours; the normal look has both.
    setAlternatingRowColors(!Flat);
}

bool TksObjectInspector::Guarded(const std::function<void()>& Action)
{
    try {
        // True only when Action finished; any exception is shown as an error box and never reaches
        // Qt's event loop.
        Action();
        return true;
    } catch (const std::exception& Error) {
        KsPrompt().MessageBox(KsMsgType::Error, QString::fromUtf8(Error.what()), KsMsgButtons::OK, this);
    } catch (...) {
        KsPrompt().MessageBox(KsMsgType::Error, QStringLiteral("Unexpected error"), KsMsgButtons::OK, this);
    }
    return false;
}

void TksObjectInspector::OpenHtmlEditor(TksOIRow* Row)
{
    TksEditorRow* Editor = AsEditor(Row);
    // Only editor rows have a text to edit; others are left alone.
    if (!Editor) return;
    TfrmHTMLEditor Dialog(this);
    Dialog.SetText(Editor->Value);
    const quint64 Before = FLoader.Generation();
    // The dialog runs an event loop: the rows may have been reloaded meanwhile.
    if (Dialog.exec() != QDialog::Accepted || FLoader.Generation() != Before) return;
    // Reached only when the dialog was accepted and the rows are still those of before.
    FLoader.EditValue(Row, Dialog.Text());
}

