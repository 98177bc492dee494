/*
 * Builds the style dialog in one of two modes. When editing, each inspector row is tied to a model
 * property, so every edit changes the model and then rewrites the CSS view and the temporary
 * sample page. In viewer mode, a repository list takes the place of the editing panels, and
 * choosing a node shows that style. Nothing is loaded until Prepare runs, just after the first
 * show. OK hands StyleName and StyleText back to the caller, or saves the repository when the
 * viewer changed it. The window placement, together with two splitter sizes, is restored on the
 * first show and saved on every close.
 */
#include "ufrmstyleeditor.h"

#include "ksimagelist.h"
#include "ksobjectinspector.h"
#include "kspaths.h"
#include "ksprompt.h"
#include "ksshellutils.h"
#include "ksstrutils.h"
#include "ksstylelistcontrol.h"
#include "kswebbrowser.h"
#include "ufrmseparsefromtext.h"
#include "ksxmlwriter.h"

#include <Qsci/qscilexercss.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Separates the lines of the generated preview page.
const QString CRLF = QStringLiteral("\r\n");

// The widest the property names' column grows to fit its names.
constexpr int MaxNameColumnWidth = 240;

// The groups of the CSS rows, in the order of their icons (1 to 8).
const char* const GroupNames[] = {"Box",         "Classification", "Color and Background", "Font",
                                  "Positioning", "Printing",       "Scrollbar",            "Text"};

// Whether Name (trimmed) may name a style: it is not empty, and a file can hold it.
bool IsStyleName(const QString& Name)
{
    // An empty result from XmlUnwritableCharacter means every character can be written, the same
    // test ParseFromText uses.
    return !Name.isEmpty() && XmlUnwritableCharacter(Name).isEmpty();
}

// A panel: its caption above its content.
QWidget* NewPanel(const QString& Caption, QWidget* Content, QWidget* Parent)
{
    // Adding Content to the layout reparents it into the panel, so the panel owns it.
    auto* Panel = new QWidget(Parent);
    auto* Layout = new QVBoxLayout(Panel);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(2);
    auto* Title = new QLabel(Caption, Panel);
    // The object name lets style sheets target the caption labels.
    Title->setObjectName(QStringLiteral("PanelCaption"));
    Title->setAutoFillBackground(true);
    Title->setBackgroundRole(QPalette::Mid);
    Title->setForegroundRole(QPalette::BrightText);
    Title->setContentsMargins(4, 2, 4, 2);
    Layout->addWidget(Title);
    // Stretch 1: the content takes all the height the caption leaves.
    Layout->addWidget(Content, 1);
    return Panel;
}

void ShowError(QWidget* Parent, const QString& Text)
{
    // Errors go through the prompt service as a box with only an OK button.
    KsPrompt().MessageBox(KsMsgType::Error, Text, KsMsgButtons::OK, Parent);
}

} // namespace

// The model is created in the initialiser list, before BuildWindow, because the inspector
// callbacks wired there use it.
TfrmStyleEditor::TfrmStyleEditor(QWidget* Parent, bool ViewerMode)
    : QDialog(Parent), TksBaseForm(this), FViewerMode(ViewerMode), FStyleModel(TksIE6Style::CreateModel()),
      FPlacement(this, QStringLiteral("StyleEditor"))
{
    setObjectName(QStringLiteral("frmStyleEditor"));
    setWindowTitle(ViewerMode ? QStringLiteral("Style repository viewer") : QStringLiteral("Style Editor"));
    resize(796, 542);
    BuildWindow();
    // The code panel keeps its height and the panel on the left its width; the
    // preview takes what the window gains.
    FPlacement.AddSize(
        QStringLiteral("dpStyleCode.Height"), [this] { return FRightSplitter->sizes().value(1); },
        [this](int Height) {
            const QList<int> Sizes = FRightSplitter->sizes();
            // Keeps the splitter's total and gives the preview the rest. Example: sizes {300, 200}
            // with a stored height of 150 become {350, 150}. qMax keeps the preview at least 1 px
            // when the stored height exceeds the total.
            FRightSplitter->setSizes({qMax(1, Sizes.value(0) + Sizes.value(1) - Height), Height});
        });
    FPlacement.AddSize(
        QStringLiteral("dpStyleProps.Width"), [this] { return FMainSplitter->sizes().value(0); },
        [this](int Width) {
            const QList<int> Sizes = FMainSplitter->sizes();
            // Same sum rule on the horizontal splitter: a stored width of 400 with sizes {330,
            // 466} gives {400, 396}.
            FMainSplitter->setSizes({Width, qMax(1, Sizes.value(0) + Sizes.value(1) - Width)});
        });
}

TfrmStyleEditor::~TfrmStyleEditor()
{
    // Removes the temporary sample page, if one was ever written.
    if (!FPreviewFile.isEmpty()) QFile::remove(FPreviewFile);
}

void TfrmStyleEditor::BuildWindow()
{
    FGroupImages = new TksImageList(this);
    // The legend and the row icons use indices 1 to 8 of this strip, one per entry of GroupNames.
    TksBMWinControl::LoadImageStrip(FGroupImages, QStringLiteral(":/ide/styles/KS_SE_GROUP_IML.png"));

    // Toolbar
    FToolBar = new QToolBar(this);
    FToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FShowValues = FToolBar->addAction(QStringLiteral("Show values"));
    FShowValues->setCheckable(true);
    // Toggling "Show values" re-runs the filter with the new flag.
    connect(FShowValues, &QAction::toggled, this, [this] { ApplyFilter(); });
    // Each command becomes a text-only toolbar action that calls the given member function when
    // triggered.
    auto AddCommand = [this](const QString& Caption, void (TfrmStyleEditor::*Command)()) {
        QAction* Action = FToolBar->addAction(Caption);
        connect(Action, &QAction::triggered, this, [this, Command] { (this->*Command)(); });
    };
    AddCommand(QStringLiteral("Save style to repository"), &TfrmStyleEditor::SaveStyleToRepository);
    AddCommand(QStringLiteral("Load style from repository"), &TfrmStyleEditor::LoadStyleFromRepository);
    AddCommand(QStringLiteral("Parse from text"), &TfrmStyleEditor::ParseFromText);

    // Style name
    FNameEdit = new QLineEdit;
    FNamePanel = NewPanel(QStringLiteral("Style name"), FNameEdit, this);
    FNamePanel->setFixedHeight(52);

    // Properties: filter box over the inspector
    auto* Props = new QWidget;
    auto* PropsLayout = new QVBoxLayout(Props);
    PropsLayout->setContentsMargins(0, 0, 0, 0);
    auto* FilterRow = new QHBoxLayout;
    auto* FilterLabel = new QLabel(QStringLiteral("Filter"));
    FFilterEdit = new QLineEdit;
    FilterLabel->setBuddy(FFilterEdit);
    FilterRow->addWidget(FilterLabel);
    FilterRow->addWidget(FFilterEdit, 1);
    PropsLayout->addLayout(FilterRow);
    FInspector = new TksObjectInspector;
    // The starting width; LoadInspector may widen it to fit the names.
    FInspector->SetNameColumnWidth(144);
    FInspector->SetRowImages(FGroupImages);
    PropsLayout->addWidget(FInspector, 1);
    connect(FFilterEdit, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
    TksOILoader& Loader = FInspector->Loader();
    // Row->Tag is looked up as a model property ID; a row with no match changes nothing, but the
    // preview is still redrawn. The preview is titled with StyleName, not with the name edit's
    // current text.
    Loader.OnValueChanged = [this](TksOIRow* Row, const QString& Value, const OleVariant&) {
        if (TksBaseProperty* P = FStyleModel->FindByID(Row->Tag)) P->SetValue(Value);
        UpdatePreview(StyleName);
    };
    Loader.OnGetRowImage = [](TksOIRow*, int& ImageIndex, const QString& Group) {
        // Rows whose group matches none of the names get -1.
        ImageIndex = GroupImageIndex(Group);
    };

    // Styles in repository (viewer)
    FStyleList = new TksStyleListControl;
    FStyleList->setObjectName(QStringLiteral("slcStyles"));

    // Preview and code
    FBrowser = new TksWebBrowser;
    FCodeView = new QsciScintilla;
    FCodeView->setLexer(new QsciLexerCSS(FCodeView));
    FCodeView->setReadOnly(true);
    FCodeView->setUtf8(true);
    FLegend = new QWidget;
    auto* LegendLayout = new QGridLayout(FLegend);
    LegendLayout->setContentsMargins(2, 2, 2, 2);
    // Lays out the eight groups in two rows of four: icon in column 2k, name in column 2k+1. For
    // example, I = 5 ("Printing") goes in row 1, columns 2 and 3.
    for (int I = 0; I < 8; ++I) {
        auto* Icon = new QLabel;
        Icon->setPixmap(FGroupImages->Image(I + 1));
        LegendLayout->addWidget(Icon, I / 4, (I % 4) * 2);
        LegendLayout->addWidget(new QLabel(QString::fromLatin1(GroupNames[I])), I / 4, (I % 4) * 2 + 1);
    }
    auto* Code = new QWidget;
    auto* CodeLayout = new QVBoxLayout(Code);
    CodeLayout->setContentsMargins(0, 0, 0, 0);
    CodeLayout->addWidget(FCodeView, 1);
    CodeLayout->addWidget(FLegend);

    FRightSplitter = new QSplitter(Qt::Vertical);
    FRightSplitter->addWidget(NewPanel(QStringLiteral("Preview"), FBrowser, FRightSplitter));
    FRightSplitter->addWidget(NewPanel(QStringLiteral("Code"), Code, FRightSplitter));
    // The preview takes any height the window gains; the code panel keeps its height.
    FRightSplitter->setStretchFactor(0, 1);
    FRightSplitter->setStretchFactor(1, 0);
    FRightSplitter->setSizes({300, 200});
    // On the left the properties (editing) or the repository list (viewer).
    auto* Left = new QWidget;
    auto* LeftLayout = new QVBoxLayout(Left);
    LeftLayout->setContentsMargins(0, 0, 0, 0);
    FPropsPanel = NewPanel(QStringLiteral("Properties"), Props, Left);
    FListPanel = NewPanel(QStringLiteral("Styles in repository"), FStyleList, Left);
    LeftLayout->addWidget(FPropsPanel);
    LeftLayout->addWidget(FListPanel);
    FMainSplitter = new QSplitter(Qt::Horizontal);
    FMainSplitter->addWidget(Left);
    FMainSplitter->addWidget(FRightSplitter);
    // The left panel keeps its width; the initial sizes 330 + 466 equal the window width of 796.
    FMainSplitter->setStretchFactor(0, 0);
    FMainSplitter->setStretchFactor(1, 1);
    FMainSplitter->setSizes({330, 466});

    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK goes through OkClick, which may refuse and keep the dialog open; Cancel closes directly.
    connect(Buttons, &QDialogButtonBox::accepted, this, &TfrmStyleEditor::OkClick);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FToolBar);
    Layout->addWidget(FNamePanel);
    Layout->addWidget(FMainSplitter, 1);
    Layout->addWidget(Buttons);

    // The viewer lists the repository in place of the editing parts.
    FToolBar->setVisible(!FViewerMode);
    FNamePanel->setVisible(!FViewerMode);
    FPropsPanel->setVisible(!FViewerMode);
    FLegend->setVisible(!FViewerMode);
    FListPanel->setVisible(FViewerMode);
    FStyleList->Loaded();
    connect(FStyleList, &TksStyleListControl::OnChangeNode, this, [this] { StyleListNodeChanged(); });
    connect(FStyleList, &TksStyleListControl::OnStylesAction, this, [this] { StylesAction(); });
}

int TfrmStyleEditor::GroupImageIndex(const QString& Group)
{
    // For example, "Font" returns 4, and a name that is not in the list returns -1.
    for (int I = 0; I < 8; ++I)
        if (IsSameText(Group, QString::fromLatin1(GroupNames[I]))) return I + 1;
    return -1;
}

void TfrmStyleEditor::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // Placement and preparation happen only on the first show; later shows skip both.
    if (!FPlaced) {
        FPlaced = true;
        // The first time, the window stands in the middle of the screen.
        if (!FPlacement.Restore() && screen()) move(screen()->availableGeometry().center() - rect().center());
        // Prepared once the window is on the screen, so that a message about the
        // repository stands in front of it.
        QTimer::singleShot(0, this, [this] { Prepare(); });
    }
}

void TfrmStyleEditor::Prepare()
{
    // Prepare is public and may run before the timer fires; the flag keeps the second call from
    // reloading.
    if (FPrepared) return;
    FPrepared = true;
    FNameEdit->setText(StyleName);
    // Repository messages are parented to this window.
    FRepository.MessageParent = this;
    FRepository.Load();
    if (FViewerMode) {
        FStyleList->LoadFromHolder(&FRepository.Styles());
        // An empty repository shows the no-selection page instead of a style.
        if (FStyleList->Model()->Root()->ChildCount() == 0)
            ShowNoSelection();
        else
            StyleListNodeChanged();
    } else {
        // Loads the name and text the caller set before exec.
        LoadStyle(StyleName, StyleText);
    }
}

void TfrmStyleEditor::done(int Result)
{
    // done() runs for both accept and reject, so the placement is saved on every close.
    FPlacement.Save();
    QDialog::done(Result);
}

void TfrmStyleEditor::LoadInspector()
{
    ComPtr<Iks_Properties> Properties = Coks_Properties::Create();
    ExportPropertyTree(Properties.get(), FStyleModel.get());
    // The model's properties are exported into a fresh property set; the inspector's Guarded wraps
    // the load.
    FInspector->Guarded([&] { FInspector->LoadProperties(QString(), Properties.get()); });
    // The property names show whole: the column grows to the longest one, up to a
    // limit that leaves the values room; a name cut beyond it shows whole on hover.
    const int Fit = qMin(FInspector->NameColumnFit(), MaxNameColumnWidth);
    if (FInspector->NameColumnWidth() < Fit) FInspector->SetNameColumnWidth(Fit);
    // The reload replaces every row, so the current filter must be applied again.
    ApplyFilter();
}

void TfrmStyleEditor::LoadStyle(const QString& Name, const QString& Text)
{
    // Order matters: the model reads the text first, then the inspector is built from the model,
    // then the preview is written from it.
    FStyleModel->ReadStyleText(Text);
    LoadInspector();
    UpdatePreview(Name);
}

void TfrmStyleEditor::ApplyFilter()
{
    FInspector->ApplyFilter(FFilterEdit->text(), FShowValues->isChecked());
}

void TfrmStyleEditor::UpdatePreview(const QString& Name)
{
    const QString Declarations = FStyleModel->WriteCssBlock();
    // The code view shows the upper-cased name followed by the declarations.
    FCodeView->setText(Name.toUpper() + Declarations);
    // A value cannot end the style element early ("</" is written "<\/", the
    // same text to CSS).
    QString Block = Declarations;
    Block.replace(QStringLiteral("</"), QStringLiteral("<\\/"));
    // The declarations apply to BODY and TD, so the single sample cell shows the style.
    const QString Page = QStringLiteral("<html><head>") + CRLF + QStringLiteral("<style type=\"text/css\">") + CRLF +
                         QStringLiteral("BODY, TD") + Block + QStringLiteral("</style></head>") + CRLF +
                         QStringLiteral("<body>") + CRLF +
                         QStringLiteral("<table><tr><td>Text Sample</td></tr></table>") + CRLF +
                         QStringLiteral("</body></html>") + CRLF;
    // The temporary file is created once and reused; if none can be made, no preview is written
    // and no error is shown.
    if (FPreviewFile.isEmpty()) FPreviewFile = GetTempFile(QStringLiteral("p123"), QStringLiteral(".html"));
    if (FPreviewFile.isEmpty()) return;
    QFile::remove(FPreviewFile);
    QString Error;
    // On a failed write the error is shown and the browser keeps its previous page.
    if (!WriteTextFileAtomic(FPreviewFile, Page, &Error)) {
        ShowError(this, Error);
        return;
    }
    FBrowser->Navigate(FPreviewFile);
}

void TfrmStyleEditor::ShowNoSelection()
{
    FCodeView->clear();
    // Shows the no-selection page from the system folder.
    FBrowser->Navigate(SystemFolder() + QStringLiteral("NoSelection.htm"));
}

void TfrmStyleEditor::StyleListNodeChanged()
{
    QString Name, Text;
    // The inspector is not reloaded here; only the model and the preview follow the chosen node.
    FStyleList->GetNodeStyle(nullptr, Name, Text);
    FStyleModel->ReadStyleText(Text);
    UpdatePreview(Name);
}

void TfrmStyleEditor::StylesAction()
{
    // Any rename or delete in the list marks the repository for saving when OK is pressed.
    RepositoryChanged = true;
    if (FStyleList->Model()->Root()->ChildCount() == 0) ShowNoSelection();
}

void TfrmStyleEditor::OkClick()
{
    if (FViewerMode) {
        // A failed save keeps the viewer open; an unchanged repository is not written.
        if (RepositoryChanged && !FRepository.Save()) return;
        QString Name, Text;
        // A group node names no style.
        if (FStyleList->IsStyleNode(FStyleList->FocusedNode())) FStyleList->GetNodeStyle(nullptr, Name, Text);
        StyleName = Name;
    } else {
        const QString Name = FNameEdit->text().trimmed();
        if (!IsStyleName(Name)) {
            ShowError(this, QStringLiteral("Invalid style name"));
            return;
        }
        StyleName = Name;
        StyleText = FStyleModel->WriteStyleText();
    }
    accept();
}

void TfrmStyleEditor::SaveStyleToRepository()
{
    const QString Name = FNameEdit->text().trimmed();
    if (!IsStyleName(Name)) {
        ShowError(this, QStringLiteral("Invalid style name"));
        return;
    }
    // A style without values would not be written: saving it would drop it.
    const QString Text = FStyleModel->WriteStyleText();
    if (Text.isEmpty()) {
        ShowError(this, QStringLiteral("Style with name \"%1\" has no values.").arg(Name));
        return;
    }
    // The snapshot lets a failed save put the repository back as it was.
    const auto Before = FRepository.Snapshot();
    TksStyleHolderItem* Style = FRepository.Styles().FindByName(Name);
    if (Style) {
        // Answering anything but Yes leaves the existing style and the repository untouched.
        if (KsPrompt().MessageBox(KsMsgType::Warning,
                                  QStringLiteral("Style with name \"%1\" already exists. Would you like to replace "
                                                 "the existing style ?")
                                      .arg(Name),
                                  KsMsgButtons::YesNo, this) != KsMsgResult::Yes)
            return;
    } else {
        Style = FRepository.Styles().Add();
        Style->Name = Name;
    }
    // A replaced style also moves to the current group. StyleText takes the saved text even if the
    // dialog is later cancelled.
    Style->Group = RepositoryGroup;
    Style->Value = Text;
    StyleText = Text;
    if (!FRepository.Save()) {
        // The repository returns to the snapshot; the save reports its own error.
        FRepository.Restore(Before);
        return;
    }
    KsPrompt().MessageBox(KsMsgType::Information, QStringLiteral("Style with name \"%1\" saved to repository.").arg(Name),
                          KsMsgButtons::OK, this);
}

void TfrmStyleEditor::LoadStyleFromRepository()
{
    // A modal viewer on its own repository instance, filed under the same group.
    TfrmStyleEditor Viewer(this, true);
    Viewer.RepositoryGroup = RepositoryGroup;
    if (Viewer.exec() != QDialog::Accepted) return;
    // The viewer saved its renames and deletes itself, so this copy is reloaded before looking the
    // chosen name up.
    if (Viewer.RepositoryChanged) FRepository.Load();
    if (Viewer.StyleName.isEmpty()) return;
    // A chosen name missing from the reloaded repository loads nothing.
    if (const TksStyleHolderItem* Style = FRepository.Styles().FindByName(Viewer.StyleName))
        LoadStyle(Style->Name, Style->Value);
}

void TfrmStyleEditor::ParseFromText()
{
    TfrmSEParseFromText Dialog(this);
    if (Dialog.exec() != QDialog::Accepted) return;
    // A text holding what no file can hold (a pasted control character) would not be
    // saved: the style stays as it is.
    if (const QString Unwritable = XmlUnwritableCharacter(Dialog.Text()); !Unwritable.isEmpty()) {
        KsPrompt().MessageBox(KsMsgType::Error,
                              QStringLiteral("The text holds %1, which a style cannot hold; the style was not changed.")
                                  .arg(Unwritable),
                              KsMsgButtons::OK, this);
        return;
    }
    // A text the model reads nothing from leaves the style as it is, and says so.
    const std::unique_ptr<TksIE6Style> Probe = TksIE6Style::CreateModel();
    Probe->ParseCss(Dialog.Text());
    if (Probe->HasNoValues()) {
        KsPrompt().MessageBox(KsMsgType::Information, QStringLiteral("No style was found in the text."),
                              KsMsgButtons::OK, this);
        return;
    }
    const QString Name = FStyleModel->ParseCss(Dialog.Text());
    // ParseCss returns the style name found in the text; an empty result leaves the name edit as
    // it was, though the preview is titled with it.
    if (!Name.isEmpty()) FNameEdit->setText(Name);
    LoadInspector();
    UpdatePreview(Name);
}
