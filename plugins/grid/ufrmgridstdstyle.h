#pragma once
// The grid style dialog: the inline style object of a standard-edition grid
// style property, edited as sixteen named settings.

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

#include "ksgriddataliteral.h"
#include "ksstrutils.h"
#include "ksbaseform.h"

class QTableWidget;

// Chooses a colour, preset to Color; true (and Color changed) on OK.
using TksChooseColor = std::function<bool(QWidget* Parent, TColor& Color)>;
// The standard form: the colour dialog.
bool ksChooseColorDialog(QWidget* Parent, TColor& Color);

class TfrmGridStdStyle : public QDialog, public TksBaseForm
{
    Q_OBJECT

public:
    enum class TksStyleEditor { Text, Choice, Color };
    struct TksStyleRow
    {
        const char* Caption;
        TksStyleEditor Editor;
        QStringList Choices;
    };
    // The settings, in the order they are shown and written.
    static const QList<TksStyleRow>& Rows();

    explicit TfrmGridStdStyle(QWidget* Parent = nullptr);
    ~TfrmGridStdStyle() override;

    // In: the property value; out (after OK): the rebuilt text.
    void SetStyleText(const QString& Value) { FStyleText = Value; }
    QString StyleText() const { return FStyleText; }

    void SetChooseColor(TksChooseColor Choose) { FChooseColor = std::move(Choose); }

    // The value a row holds. A colour row holds a colour number as a decimal
    // text, or a colour text it does not know (kept as written).
    QString RowValue(int Row) const;
    QString RowValue(const QString& Caption) const;
    void SetRowValue(int Row, const QString& Value);
    int RowOf(const QString& Caption) const;

    // The custom-colour command of a colour row: opens the colour chooser preset
    // to the row's colour; true when a colour was taken.
    bool PickColor(int Row);

    QTableWidget* Table() const { return FTable; }

    void accept() override;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void LoadRows();

    QString FStyleText;
    TksChooseColor FChooseColor = ksChooseColorDialog;
    QTableWidget* FTable = nullptr;
};

// What a colour row holds for a text typed or read: a colour number (as
// decimal text) for "#RRGGBB", a colour name or an integer; otherwise the
// text as it is.
QString GridStyleColorValue(const QString& Text);
// The text written for a colour row's value: a colour number becomes its
// lower-case name or "#RRGGBB"; other texts are written as they are.
QString GridStyleColorText(const QString& Value);
