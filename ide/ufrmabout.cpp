/*
 * Builds the About dialog: a picture, an OK button, a Modules button and a hidden list. Pressing
 * Modules fills the list with the name and version of each shared library in the program folder
 * and enlarges the dialog. Double-clicking the picture shows the program's internal version, and
 * F1 opens this dialog's help context.
 */
#include "ufrmabout.h"

#include "ksidesettings.h"
#include "kspaths.h"
#include "ksprompt.h"
#include "ksstrutils.h"
#include "ksversioninfo.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString VersionText(const KsFileVersion& V)
{
    return VersionToStr({V.Major, V.Minor, V.Release, V.Build}, vmAll);
}

} // namespace

QStringList ModuleVersionLines(const QString& Folder)
{
    QStringList Lines;
    const QDir Dir(Folder);
    // Only regular files matching *.so are listed, sorted by name. Each line is the file name, ":
    // " and its version text, and a file whose version cannot be read is left out.
    for (const QString& Name : Dir.entryList({QStringLiteral("*.so")}, QDir::Files, QDir::Name)) {
        KsFileVersion Version;
        if (KsReadFileVersion(Dir.filePath(Name), &Version)) Lines << Name + QStringLiteral(": ") + VersionText(Version);
    }
    return Lines;
}

QString InternalVersionText(const QString& ProgramFile)
{
    KsFileVersion Version;
    const bool Known = KsReadFileVersion(ProgramFile, &Version);
    // An unreadable version still gives the label, followed by nothing.
    return QStringLiteral("Kestrova Studio internal version \u2116: ") + (Known ? VersionText(Version) : QString());
}

TfrmAboutBox::TfrmAboutBox(QWidget* Parent) : QDialog(Parent), TksBaseForm(this)
{
    setWindowTitle(QStringLiteral("About Kestrova Studio"));

    FPicture = new QLabel(this);
    FPicture->setAlignment(Qt::AlignCenter);
    FPicture->setMinimumHeight(260);
    FPicture->setPixmap(ProgramIcon().pixmap(128, 128));
    // The dialog filters the picture's events so that a double click reaches ShowInternalVersion.
    FPicture->installEventFilter(this);

    auto* Ok = new QPushButton(QStringLiteral("OK"), this);
    Ok->setDefault(true);
    connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
    FModules = new QPushButton(QStringLiteral("Modules >"), this);
    connect(FModules, &QPushButton::clicked, this, &TfrmAboutBox::ShowModules);

    FList = new QListWidget(this);
    FList->setFixedHeight(ModuleListHeight);
    FList->hide();

    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    Buttons->addWidget(Ok);
    Buttons->addWidget(FModules);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FPicture, 1);
    Layout->addLayout(Buttons);
    Layout->addWidget(FList);

    setFixedSize(ClientWidth, ShownHeight);
}

void TfrmAboutBox::ShowModules()
{
    // The button works once: disabling it keeps the list from being reloaded and the dialog from
    // being resized again.
    FModules->setEnabled(false);
    FList->clear();
    FList->addItems(ModuleVersionLines(ProgramFolder()));
    FList->show();
    setFixedSize(ClientWidth, ModulesHeight);
}

void TfrmAboutBox::ShowInternalVersion()
{
    KsPrompt().MessageBox(KsMsgType::Information, InternalVersionText(QApplication::applicationFilePath()),
                          KsMsgButtons::OK, this);
}

bool TfrmAboutBox::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FPicture && Event->type() == QEvent::MouseButtonDblClick) {
        ShowInternalVersion();
        // Returning true consumes the double click, so the picture itself never sees it.
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

void TfrmAboutBox::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_F1) {
        AppHelp(HelpContextAbout);
        return;
    }
    QDialog::keyPressEvent(Event);
}
