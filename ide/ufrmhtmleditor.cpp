#include "ufrmhtmleditor.h"

#include "ksregistry.h"

#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

const QString PlacementKey = QStringLiteral("Software\\Brenlow\\Velmarine\\FormHTMLEditor");

} // namespace

TfrmHTMLEditor::TfrmHTMLEditor(QWidget* Parent) : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("Editor"));
    resize(593, 480);

    FEditor = new QsciScintilla(this);
    FEditor->setLexer(new QsciLexerHTML(FEditor));
    FEditor->setAutoIndent(true);
    FEditor->setIndentationsUseTabs(false);
    FEditor->setUtf8(true);

    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FEditor, 1);
    Layout->addWidget(Buttons);

    // Only the position is kept; the size stays the editor's own.
    KsRegistry& Registry = KsRegistry::instance();
    bool XOk = false, YOk = false;
    const int X = Registry.value(HKEY_CURRENT_USER, PlacementKey, QStringLiteral("Left")).toInt(&XOk);
    const int Y = Registry.value(HKEY_CURRENT_USER, PlacementKey, QStringLiteral("Top")).toInt(&YOk);
    if (XOk && YOk) move(X, Y);
}

TfrmHTMLEditor::~TfrmHTMLEditor() = default;

void TfrmHTMLEditor::done(int Result)
{
    KsRegistry& Registry = KsRegistry::instance();
    Registry.writeValue(HKEY_CURRENT_USER, PlacementKey, QStringLiteral("Left"), QString::number(x()));
    Registry.writeValue(HKEY_CURRENT_USER, PlacementKey, QStringLiteral("Top"), QString::number(y()));
    QDialog::done(Result);
}

QString TfrmHTMLEditor::Text() const
{
    QString Value = FEditor->text();
    static const QRegularExpression TrailingBlanks(QStringLiteral("[ \\t]+(?=\\r?\\n|\\r|$)"));
    Value.remove(TrailingBlanks);
    return Value;
}

void TfrmHTMLEditor::SetText(const QString& Value)
{
    FEditor->setText(Value);
}

void TfrmHTMLEditor::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        reject();
        return;
    }
    QDialog::keyPressEvent(Event);
}
