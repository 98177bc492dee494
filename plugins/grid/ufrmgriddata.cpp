#include "ufrmgriddata.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "ksprompt.h"

namespace {

constexpr int KeyRole = Qt::UserRole + 1;
// Values of a row beyond the grid's columns, kept so that OK writes them back.
constexpr int ExtraValuesRole = Qt::UserRole + 2;
constexpr int ColumnWidth = 80;

bool IsBlank(QChar C)
{
    return C.isSpace();
}

// A cursor over a data literal. Reading never throws: a malformed piece ends
// the reading and the caller keeps what it has.
class TksLiteralReader
{
public:
    explicit TksLiteralReader(const QString& Text) : FText(Text) {}

    void SkipBlanks()
    {
        while (FPos < FText.size() && IsBlank(FText[FPos]))
            ++FPos;
    }
    bool AtEnd() const { return FPos >= FText.size(); }
    QChar Peek() const { return AtEnd() ? QChar() : FText[FPos]; }
    void Next() { ++FPos; }

    // The elements of the array at the cursor, each read by ReadElement (which
    // returns false when it cannot read one). A hole between two commas gives
    // Hole(). Returns true when the closing "]" was reached.
    template <typename ReadElement, typename Hole>
    bool ReadArray(ReadElement&& Element, Hole&& HoleFound)
    {
        if (Peek() != QLatin1Char('['))
            return false;
        Next();
        bool expectValue = true;
        for (;;) {
            SkipBlanks();
            if (AtEnd())
                return false;
            const QChar c = Peek();
            if (c == QLatin1Char(']')) {
                Next();
                return true;
            }
            if (c == QLatin1Char(',')) {
                if (expectValue)
                    HoleFound();
                expectValue = true;
                Next();
                continue;
            }
            if (!expectValue || !Element())
                return false; // two values without a comma, or an unreadable one
            expectValue = false;
        }
    }

    // One row: its values. Returns true when the row was closed.
    bool ReadRow(QStringList& Values)
    {
        return ReadArray(
            [&] {
                QString value;
                if (!ReadValue(value))
                    return false;
                Values.append(value);
                return true;
            },
            [&] { Values.append(QString()); });
    }

    // A value inside a row: a string, a nested array or object (kept as
    // written) or a bare word (number, true, null ...). Stops before "," or "]".
    bool ReadValue(QString& Value)
    {
        SkipBlanks();
        const QChar c = Peek();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int start = FPos;
            const bool read = ReadGridStringLiteral(FText, FPos, Value);
            if (read && AtValueEnd())
                return true;
            const int end = FPos;
            FPos = start;
            if (ReadLegacyString(Value))
                return true;
            // Not an old-style string either: keep the string, the text after
            // it ends the reading.
            FPos = end;
            return read;
        }
        if (c == QLatin1Char('[') || c == QLatin1Char('{'))
            return ReadNested(Value);
        const int start = FPos;
        while (!AtEnd() && Peek() != QLatin1Char(',') && Peek() != QLatin1Char(']'))
            ++FPos;
        Value = FText.mid(start, FPos - start).trimmed();
        return true;
    }

private:
    // Only blanks stand between the cursor and a ",", a "]" or the end.
    bool AtValueEnd() const
    {
        int i = FPos;
        while (i < FText.size() && IsBlank(FText[i]))
            ++i;
        return i >= FText.size() || FText[i] == QLatin1Char(',') || FText[i] == QLatin1Char(']');
    }

    // A string written without escaping, with quotes inside it: a quote
    // counts as closing only where a ",", a "]" or the end follows. Such
    // strings never held a "]" (it ended their row), so none is crossed.
    bool ReadLegacyString(QString& Value)
    {
        const QChar quote = FText[FPos];
        for (int i = FPos + 1; i < FText.size(); ++i) {
            if (FText[i] == QLatin1Char(']'))
                return false;
            if (FText[i] != quote)
                continue;
            const int save = FPos;
            FPos = i + 1;
            if (AtValueEnd()) {
                Value = FText.mid(save + 1, i - save - 1);
                return true;
            }
            FPos = save;
        }
        return false;
    }

    // A nested array or object, kept as its source text.
    bool ReadNested(QString& Value)
    {
        const int start = FPos;
        int depth = 0;
        while (!AtEnd()) {
            const QChar c = Peek();
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                QString ignored;
                if (!ReadGridStringLiteral(FText, FPos, ignored))
                    return false;
                continue;
            }
            if (c == QLatin1Char('[') || c == QLatin1Char('{'))
                ++depth;
            else if (c == QLatin1Char(']') || c == QLatin1Char('}'))
                --depth;
            Next();
            if (depth == 0) {
                Value = FText.mid(start, FPos - start);
                return true;
            }
        }
        return false;
    }

    const QString& FText;
    int FPos = 0;
};

int HexValue(QChar C)
{
    const char16_t c = C.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Reads exactly Count hex digits at Pos; -1 when they are not there.
int ReadHex(const QString& Text, int Pos, int Count)
{
    if (Pos + Count > Text.size())
        return -1;
    int v = 0;
    for (int i = 0; i < Count; ++i) {
        const int d = HexValue(Text[Pos + i]);
        if (d < 0)
            return -1;
        v = v * 16 + d;
    }
    return v;
}

} // namespace

bool ReadGridStringLiteral(const QString& Text, int& Pos, QString& Value)
{
    if (Pos >= Text.size())
        return false;
    const QChar quote = Text[Pos];
    QString out;
    int i = Pos + 1;
    while (i < Text.size()) {
        const QChar c = Text[i];
        if (c == quote) {
            Value = out;
            Pos = i + 1;
            return true;
        }
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return false; // a line end cannot stand in a string literal
        if (c != QLatin1Char('\\')) {
            out += c;
            ++i;
            continue;
        }
        if (++i >= Text.size())
            return false;
        const QChar e = Text[i++];
        switch (e.unicode()) {
        case u'n': out += QLatin1Char('\n'); break;
        case u'r': out += QLatin1Char('\r'); break;
        case u't': out += QLatin1Char('\t'); break;
        case u'b': out += QLatin1Char('\b'); break;
        case u'f': out += QLatin1Char('\f'); break;
        case u'v': out += QLatin1Char('\v'); break;
        case u'0': out += QChar(0); break;
        case u'\r':
            if (i < Text.size() && Text[i] == QLatin1Char('\n'))
                ++i;
            break; // line continuation
        case u'\n': break;
        case u'x': {
            const int v = ReadHex(Text, i, 2);
            if (v < 0)
                return false;
            out += QChar(v);
            i += 2;
            break;
        }
        case u'u': {
            if (i < Text.size() && Text[i] == QLatin1Char('{')) {
                const int close = Text.indexOf(QLatin1Char('}'), i);
                bool ok = false;
                const uint code = close < 0 ? 0 : Text.mid(i + 1, close - i - 1).toUInt(&ok, 16);
                if (!ok || code > 0x10FFFF)
                    return false;
                const char32_t cp = code;
                out += QString::fromUcs4(&cp, 1);
                i = close + 1;
            } else {
                const int v = ReadHex(Text, i, 4);
                if (v < 0)
                    return false;
                out += QChar(v);
                i += 4;
            }
            break;
        }
        default: out += e; // \" \' \\ \/ and any other character stand for themselves
        }
    }
    return false;
}

QString QuoteGridValue(const QString& Value)
{
    QString out;
    out.reserve(Value.size() + 2);
    out += QLatin1Char('"');
    for (int i = 0; i < Value.size(); ++i) {
        const QChar c = Value[i];
        switch (c.unicode()) {
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'"': out += QLatin1String("\\\""); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case 0x2028: out += QLatin1String("\\u2028"); break;
        case 0x2029: out += QLatin1String("\\u2029"); break;
        case u'/':
            // "</" would end a script block of the page the grid sits in.
            out += (i > 0 && Value[i - 1] == QLatin1Char('<')) ? QLatin1String("\\/") : QLatin1String("/");
            break;
        default: out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

TksGridDataRows ParseGridData(const QString& Text)
{
    TksLiteralReader reader(Text);
    reader.SkipBlanks();
    TksGridDataRows rows;
    // The usual form: an array whose elements are the rows.
    QStringList flat;
    bool closed = reader.ReadArray(
        [&] {
            reader.SkipBlanks();
            if (reader.Peek() == QLatin1Char('[')) {
                QStringList row;
                const bool rowClosed = reader.ReadRow(row);
                rows.append(row);
                return rowClosed;
            }
            QString value;
            if (!reader.ReadValue(value))
                return false;
            flat.append(value);
            return true;
        },
        [&] { flat.append(QString()); });
    // An array of plain values is one row; so is each further array in a
    // list of arrays written without the enclosing brackets.
    if (rows.isEmpty() && !flat.isEmpty()) {
        rows.append(flat);
        for (reader.SkipBlanks(); closed && reader.Peek() == QLatin1Char(','); reader.SkipBlanks()) {
            reader.Next();
            reader.SkipBlanks();
            QStringList row;
            closed = reader.ReadRow(row);
            rows.append(row);
        }
    }
    rows.removeIf([](const QStringList& Row) { return Row.isEmpty(); });
    return rows;
}

QString BuildGridData(const TksGridDataRows& Rows)
{
    if (Rows.isEmpty())
        return QString();
    QStringList rowTexts;
    rowTexts.reserve(Rows.size());
    for (const QStringList& row : Rows) {
        QStringList quoted;
        quoted.reserve(row.size());
        for (const QString& v : row)
            quoted.append(QuoteGridValue(v));
        rowTexts.append(QLatin1Char('[') + quoted.join(QLatin1Char(',')) + QLatin1Char(']'));
    }
    return QLatin1Char('[') + rowTexts.join(QLatin1Char(',')) + QLatin1Char(']');
}

TfrmGridData::TfrmGridData(QWidget* Parent)
    : QDialog(Parent), TksBaseForm(this)
{
    setObjectName(QStringLiteral("frmGridData"));
    setWindowTitle(QStringLiteral("Grid Data"));
    resize(560, 360);

    FModel = new QStandardItemModel(this);
    auto* view = new QTableView(this);
    view->setObjectName(QStringLiteral("grdData"));
    view->setModel(FModel);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    FView = view;

    auto* tools = new QToolBar(QStringLiteral("Tools"), this);
    tools->setObjectName(QStringLiteral("tbTools"));
    tools->setOrientation(Qt::Vertical);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FActAdd = tools->addAction(QStringLiteral("Add record"), this, &TfrmGridData::AddRecord);
    FActAdd->setObjectName(QStringLiteral("actAddRecord"));
    FActDelete = tools->addAction(QStringLiteral("Delete record"), this, &TfrmGridData::DeleteRecord);
    FActDelete->setObjectName(QStringLiteral("actDeleteRecord"));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(ok, &QPushButton::clicked, this, &TfrmGridData::accept);
    connect(cancel, &QPushButton::clicked, this, &TfrmGridData::reject);

    auto* body = new QHBoxLayout;
    body->addWidget(FView, 1);
    body->addWidget(tools);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(body, 1);
    main->addLayout(buttons);
}

TfrmGridData::~TfrmGridData() = default;

QTableView* TfrmGridData::View() const
{
    return FView;
}

void TfrmGridData::showEvent(QShowEvent* Event)
{
    LoadRecords();
    QDialog::showEvent(Event);
}

void TfrmGridData::LoadRecords()
{
    FModel->clear();
    FModel->setColumnCount(FTitles.size() + 1);
    FModel->setHeaderData(0, Qt::Horizontal, QStringLiteral("ID"));
    for (int i = 0; i < FTitles.size(); ++i)
        FModel->setHeaderData(i + 1, Qt::Horizontal, FTitles[i]);
    FView->setColumnHidden(0, true);
    for (int i = 0; i < FTitles.size(); ++i)
        FView->setColumnWidth(i + 1, ColumnWidth);

    const TksGridDataRows rows = ParseGridData(FDataText);
    for (const QStringList& row : rows)
        AppendRecord(row);
}

void TfrmGridData::AppendRecord(const QStringList& Values)
{
    QList<QStandardItem*> items;
    auto* key = new QStandardItem(QString::number(FNextKey));
    key->setData(FNextKey, KeyRole);
    key->setEditable(false);
    ++FNextKey;
    if (Values.size() > FTitles.size())
        key->setData(QStringList(Values.mid(FTitles.size())), ExtraValuesRole);
    items.append(key);
    for (int i = 0; i < FTitles.size(); ++i)
        items.append(new QStandardItem(i < Values.size() ? Values[i] : QString()));
    FModel->appendRow(items);
}

void TfrmGridData::FinishEdit()
{
    // Leaving the current cell commits a pending edit.
    const QModelIndex current = FView->currentIndex();
    FView->setCurrentIndex(QModelIndex());
    FView->setCurrentIndex(current);
}

void TfrmGridData::AddRecord()
{
    FinishEdit();
    AppendRecord(QStringList());
    const QModelIndex index = FModel->index(FModel->rowCount() - 1, FTitles.isEmpty() ? 0 : 1);
    FView->setCurrentIndex(index);
}

void TfrmGridData::DeleteRecord()
{
    FinishEdit();
    const QModelIndex current = FView->currentIndex();
    if (!current.isValid())
        return;
    if (KsPrompt().MessageBox(KsMsgType::Warning, QStringLiteral("Are you sure to delete this record ?"),
                              KsMsgButtons::YesNo, this)
        != KsMsgResult::Yes)
        return;
    FModel->removeRow(current.row());
}

void TfrmGridData::accept()
{
    FinishEdit();
    TksGridDataRows rows;
    for (int r = 0; r < FModel->rowCount(); ++r) {
        QStringList values;
        for (int c = 1; c <= FTitles.size(); ++c)
            values.append(FModel->item(r, c)->text());
        values += FModel->item(r, 0)->data(ExtraValuesRole).toStringList();
        rows.append(values);
    }
    FDataText = BuildGridData(rows);
    QDialog::accept();
}
