#include "kscomponentdesigner.h"

#include "ksprompt.h"
#include "kswebbrowser.h"

#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qsciscintilla.h>

#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

namespace {

// The code view is read-only and help belongs to the window: Shift+Enter (a line
// break) and F1 do nothing there.
void RemoveCodeViewKeys(QsciScintilla& View)
{
    for (QsciCommand* Command : View.standardCommands()->commands()) {
        for (const int Key : {(Qt::SHIFT | Qt::Key_Return).toCombined(), int(Qt::Key_F1)}) {
            if (Command->key() == Key)
                Command->setKey(0);
            if (Command->alternateKey() == Key)
                Command->setAlternateKey(0);
        }
    }
}

} // namespace

TksComponentDesigner::TksComponentDesigner(QWidget* Parent) : TksBasePluginForm(Parent)
{
    FPages = new QTabWidget(this);
    FPages->setTabPosition(QTabWidget::South);

    FPreviewPage = new QWidget(FPages);
    auto* PreviewLayout = new QVBoxLayout(FPreviewPage);
    PreviewLayout->setContentsMargins(0, 0, 0, 0);
    FBrowser = new TksPreviewBrowser(FPreviewPage);
    PreviewLayout->addWidget(FBrowser);
    ConnectPreviewBrowser(FBrowser);

    FCodePage = new QWidget(FPages);
    auto* CodeLayout = new QVBoxLayout(FCodePage);
    CodeLayout->setContentsMargins(0, 0, 0, 0);
    FCode = new QsciScintilla(FCodePage);
    FLexer = new QsciLexerJavaScript(FCode);
    FCode->setLexer(FLexer);
    FCode->setReadOnly(true);
    FCode->setUtf8(true);
    FCode->setEolMode(QsciScintilla::EolWindows);
    RemoveCodeViewKeys(*FCode);
    CodeLayout->addWidget(FCode);

    FPages->addTab(FPreviewPage, QStringLiteral("Preview"));
    FPages->addTab(FCodePage, QStringLiteral("Code"));
    FPages->setCurrentWidget(FPreviewPage);

    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(FPages);

    QObject::connect(FPages, &QTabWidget::currentChanged, this, [this](int) { PagesChanged(); });
}

TksComponentDesigner::~TksComponentDesigner() = default;

std::span<const TksCommandDef> TksComponentDesigner::Commands() const
{
    return {};
}

int TksComponentDesigner::ApplyVisualStyle()
{
    const int Style = TksBasePluginForm::ApplyVisualStyle();
    if (FPages)
        FPages->setDocumentMode(Style == 2);
    return Style;
}

void TksComponentDesigner::PagesChanged()
{
    if (!Prepared)
        return;
    // A slot of the event loop: a failure is shown, never thrown on.
    try {
        RefreshDesigner();
    } catch (const std::exception& E) {
        KsPrompt().MessageBox(KsMsgType::Error, QString::fromLocal8Bit(E.what()), KsMsgButtons::OK, this);
    }
}

bool TksComponentDesigner::New(bool ATemplateMode)
{
    TksBasePluginForm::New(ATemplateMode);
    FBrowser->HideErrorPanel();
    return true;
}

void TksComponentDesigner::FillToolbarItems()
{
    FillCommands(Commands());
}

bool TksComponentDesigner::RefreshDesigner()
{
    if (!TksBasePluginForm::RefreshDesigner())
        return false;
    const bool Normal = Mode == pmNormal;
    const bool ShowCode = Normal && FPages->currentWidget() == FCodePage;
    const bool ShowPreview = Normal && FPages->currentWidget() == FPreviewPage && PreviewOutOfDate;
    QString PagePath;
    QString Script;
    BuildPreview(ShowCode, ShowPreview, ShowPreview, FBrowser, QStringLiteral("img"), GetMainScriptFileName(),
                 GetStylesFileName(), GetIndexFileName(), ItemInfo.InternalCode, PagePath, Script);
    if (ShowCode) {
        const int TopLine = FCode->firstVisibleLine();
        FCode->setReadOnly(false);
        FCode->setText(Script);
        FCode->setReadOnly(true);
        FCode->setFirstVisibleLine(TopLine);
    }
    return true;
}

void TksComponentDesigner::LoadEditorSettings(bool Refresh)
{
    TksBasePluginForm::LoadEditorSettings(Refresh);
    if (Refresh && Mode == pmNormal)
        RefreshDesigner();
}

QsciLexer* TksComponentDesigner::GetHighlighter()
{
    return FLexer;
}

QsciScintilla* TksComponentDesigner::GetCodeEditor()
{
    return FCode;
}
