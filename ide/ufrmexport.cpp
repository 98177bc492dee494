#include "ufrmexport.h"

#include "ksexportfiles.h"
#include "kspaths.h"
#include "ksprompt.h"
#include "ksshellutils.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TksExportTarget CreateExportTarget(QWidget* Page, const QString& Caption, const std::function<void()>& Browse,
                                   bool Editable)
{
    TksExportTarget Target;
    auto* Label = new QLabel(Caption, Page);
    Target.Box = new QLineEdit(Page);
    Target.Box->setReadOnly(!Editable);
    Label->setBuddy(Target.Box);
    Target.Button = new QToolButton(Page);
    Target.Button->setText(QStringLiteral("..."));
    QObject::connect(Target.Button, &QToolButton::clicked, Page, [Page, Browse] { KsRunGuarded(Page, Browse); });
    Target.WithImages = new QCheckBox(QStringLiteral("Export with images"), Page);
    Target.WithImages->setChecked(true);

    auto* Row = new QHBoxLayout;
    Row->addWidget(Target.Box, 1);
    Row->addWidget(Target.Button);
    auto* Layout = new QVBoxLayout(Page);
    Layout->addWidget(Label);
    Layout->addLayout(Row);
    Layout->addWidget(Target.WithImages);
    Layout->addStretch(1);
    return Target;
}

TfrmExport::TfrmExport(Iks_ImageList* ImageList, Iks_BasePluginItem* Item, const QString& ProjectName,
                       QWidget* Parent)
    : QDialog(Parent), TksBaseForm(this), FImageList(ImageList), FItem(Item)
{
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(QStringLiteral("Export to separate JS file"));

    pcMain = new QTabWidget(this);
    auto* General = new QWidget(pcMain);
    pcMain->addTab(General, QStringLiteral("General"));

    const TksExportTarget Target =
        CreateExportTarget(General, QStringLiteral("Select destination folder :"), [this] { SelectFolder(); }, true);
    edtFolder = Target.Box;
    btnFolder = Target.Button;
    chkImages = Target.WithImages;
    // The program folder is read-only once installed, and the documents folder
    // (or the home folder) is no place to scatter a page, its style sheet and
    // "img" into: the box starts at a folder of the project's own in it.
    const QString Name = SafeFileName(ProjectName);
    edtFolder->setText(UserDocumentsFolder() + (Name.isEmpty() ? QStringLiteral("Untitled") : Name));
    btnFolder->setToolTip(QStringLiteral("Select destination directory"));
    // The box has the keys from the moment the dialog shows, its text selected: a path
    // typed at once replaces it, and Enter exports to what was typed.
    edtFolder->selectAll();
    edtFolder->setFocus();

    btnExport = new QPushButton(QStringLiteral("Export"), this);
    btnExport->setDefault(true);
    connect(btnExport, &QPushButton::clicked, this, [this] { KsRunGuarded(this, [this] { btnExportClick(); }); });
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    Buttons->addWidget(btnExport);
    Buttons->addWidget(btnCancel);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(pcMain, 1);
    Layout->addLayout(Buttons);
    resize(420, 200);
}

TfrmExport::~TfrmExport() = default;

int TfrmExport::ApplyVisualStyle()
{
    const int Style = TksBaseForm::ApplyVisualStyle();
    GlobalHelper().ApplyLook(pcMain, LookAndFeelKind(), NativeLook());
    return Style;
}

void TfrmExport::SelectFolder()
{
    KsFileDialogOptions Options;
    Options.Title = QStringLiteral("Select destination directory");
    Options.InitialDir = edtFolder->text();
    const QString Folder = KsPrompt().GetExistingDirectory(Options, this);
    if (!Folder.isEmpty())
        edtFolder->setText(Folder);
}

void TfrmExport::btnExportClick()
{
    // Blanks around a typed or pasted path are no part of it.
    const QString Target = edtFolder->text().trimmed();
    edtFolder->setText(Target);
    // A folder no export may go to is refused before anything is asked.
    TksExportPlan Plan(Target, TksExportKind::Folder);
    // Any spelling of the program folder (a link, a trailing "/" or not) asks.
    if (IsSamePath(Plan.Folder(), ProgramFolder()) &&
        KsPrompt().MessageBox(KsMsgType::Warning, QStringLiteral("Are you sure export to Kestrova Studio root directory ?"),
                              KsMsgButtons::YesNo, this) != KsMsgResult::Yes)
        return;
    Plan.AddProjectFiles(FItem.get());
    if (chkImages->isChecked())
        Plan.AddImages(FImageList.get());
    if (!ConfirmExport(Plan, this))
        return;
    Plan.Write();
    // Named as typed, and as the system found it where that reads otherwise.
    KsPrompt().MessageBox(KsMsgType::Information, QStringLiteral("Export complete to directory %1").arg(Plan.NamedFolder()),
                          KsMsgButtons::OK, this);
    accept();
}

void TfrmExport::done(int Result)
{
    QDialog::done(Result);
    FItem.reset();
    FImageList.reset();
}
