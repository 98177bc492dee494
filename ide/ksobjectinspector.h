#pragma once
// The object inspector panel: a tree view over the rows of a TksOILoader, with
// a name column and a value column whose editor follows the row's kind.
//
//     auto* oi = new TksObjectInspector(dockWidget);
//     oi->Loader().OnValueChanged = [this](TksOIRow* Row, const QString& V, const OleVariant& X) {...};
//     oi->LoadProperties(node->Code, props);        // when the item sends properties
//     oi->ApplyFilter(filterBox->text(), showValuesButton->isChecked());
//     connect(oi, &TksObjectInspector::FocusedRowChanged, ...);  // description and path
//
// Every editor hands its committed value to the loader, which reports it through
// its callbacks; exceptions raised there are shown as error messages and never
// leave the view.
#include "ksoiloader.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTreeView>

class TksImageList;
class TksObjectInspector;

// The rows of a loader as a two-column item model (name, value).
class TksOIItemModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    TksOIItemModel(TksOILoader& Loader, QObject* Parent);

    TksOIRow* RowAt(const QModelIndex& Index) const;
    QModelIndex IndexOf(const TksOIRow* Row, int Column = 0) const;
    // The text the value column shows for Row.
    static QString ValueText(const TksOIRow* Row);

    QModelIndex index(int Row, int Column, const QModelIndex& Parent = {}) const override;
    QModelIndex parent(const QModelIndex& Child) const override;
    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role) override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

    void Rebuild();
    void Refresh();

    // The pictures of the caption column: a row shows image ImageIndex of the list.
    void SetRowImages(TksImageList* Images);

private:
    TksOILoader& FLoader;
    QPointer<TksImageList> FRowImages;
};

// One editor per editor kind.
class TksOIDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    TksOIDelegate(TksObjectInspector* Inspector);

    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override;
    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override;
    void updateEditorGeometry(QWidget* Editor, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    bool helpEvent(QHelpEvent* Event, QAbstractItemView* View, const QStyleOptionViewItem& Option,
                   const QModelIndex& Index) override;

private:
    QWidget* CreateKindEditor(QWidget* Parent, const QModelIndex& Index) const;

    TksObjectInspector* FInspector;
};

class TksObjectInspector : public QTreeView
{
    Q_OBJECT
public:
    explicit TksObjectInspector(QWidget* Parent = nullptr);
    ~TksObjectInspector() override;

    TksOILoader& Loader() { return FLoader; }
    TksOIItemModel* RowModel() const { return FModel; }

    // Shorthands for the loader's operations.
    void LoadProperties(const QString& ObjectCode, Iks_Properties* Properties);
    void Clear() { FLoader.Clear(); }
    void ApplyFilter(const QString& Filter, bool ShowValued) { FLoader.ApplyFilter(Filter, ShowValued); }
    void SaveExpandState() { FLoader.SaveExpandState(); }

    TksOIRow* FocusedRow() const { return FLoader.FocusedRow(); }
    void SetFocusedRow(TksOIRow* Row);
    // Commits the value of an open editor: before the project is saved, closed,
    // refreshed or exported, and when the item asks before it reads values.
    void PostEditorValue();

    int NameColumnWidth() const;
    void SetNameColumnWidth(int Width);
    // The width of the name column that shows every row's name whole, the rows of
    // closed blocks included.
    int NameColumnFit() const;
    // The flat look of the Office 11 style, or the classic look.
    void SetFlatLook(bool Flat);
    // The image list whose picture ImageIndex each row shows before its caption
    // (OnGetRowImage sets the index); not owned. Null: no pictures.
    void SetRowImages(TksImageList* Images) { FModel->SetRowImages(Images); }

    // Runs Action; an exception becomes an error message. False when it raised.
    bool Guarded(const std::function<void()>& Action);

signals:
    // The focused row changed (nullptr: none). The host shows the row's
    // description (Loader().RowDescription) and path (Loader().PropertyPathText).
    void FocusedRowChanged(TksOIRow* Row);
    // The person typed into an open editor: a value waits to be committed, so
    // the host offers Save even for an unchanged project.
    void EditorTextEdited();

protected:
    void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;

private:
    void SyncRows();
    void OpenHtmlEditor(TksOIRow* Row);

    friend class TksOIDelegate;
    TksOILoader FLoader;
    TksOIItemModel* FModel = nullptr;
    TksOIDelegate* FDelegate = nullptr;
    bool FSyncing = false;
};
