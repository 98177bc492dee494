/*
 * Shows one plugin item and the library file it comes from. The owner hands over the plugin
 * record, the item record and a picture through the setters. The two records are only stored, and
 * showEvent copies them into the labels, so a record set while the dialog is open appears at the
 * next show. SetPicture, in contrast, takes effect at once. The text accessors read back what the
 * widgets currently display.
 */
#include "ufrmpluginiteminfo.h"

#include "ksstrutils.h"
#include "ksversioninfo.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

QString KsLibraryVersionText(const QString& FileName)
{
    KsFileVersion Version;
    if (!QFileInfo(FileName).isFile() || !KsReadFileVersion(FileName, &Version)) return QStringLiteral("0.0.0.0");
    // The four fields are passed in the order Major, Minor, Release, Build, and vmAll asks
    // VersionToStr for the text built from them.
    return VersionToStr({Version.Major, Version.Minor, Version.Release, Version.Build}, vmAll);
}

TfrmPluginItemInfo::TfrmPluginItemInfo(QWidget* Parent) : QDialog(Parent), TksBaseForm(this)
{
    setObjectName(QStringLiteral("frmPluginItemInfo"));
    setWindowTitle(QStringLiteral("Plugin information"));
    auto* Layout = new QVBoxLayout(this);
    auto* Pages = new QTabWidget(this);
    auto* General = new QWidget(Pages);
    Pages->addTab(General, QStringLiteral("General"));
    Layout->addWidget(Pages, 1);

    auto* PageLayout = new QVBoxLayout(General);
    auto* Head = new QHBoxLayout;
    imgItem = new QLabel(General);
    imgItem->setObjectName(QStringLiteral("imgItem"));
    // The fixed 40x40 box keeps the caption at the same place whether or not a picture was set.
    imgItem->setFixedSize(40, 40);
    imgItem->setAlignment(Qt::AlignCenter);
    lblCaption = new QLabel(General);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    QFont Big = lblCaption->font();
    // The caption font is one and a half times the default and bold; for example, a 10-point
    // default becomes 15 points.
    Big.setPointSizeF(Big.pointSizeF() * 1.5);
    Big.setBold(true);
    lblCaption->setFont(Big);
    lblCaption->setWordWrap(true);
    Head->addWidget(imgItem);
    Head->addWidget(lblCaption, 1);
    PageLayout->addLayout(Head);

    auto* Form = new QFormLayout;
    teFile = new QLineEdit(General);
    teFile->setObjectName(QStringLiteral("teFile"));
    // The path can be selected and copied but not edited.
    teFile->setReadOnly(true);
    Form->addRow(QStringLiteral("File :"), teFile);
    lblVersion = new QLabel(QStringLiteral("0.0.0.0"), General);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    Form->addRow(QStringLiteral("Version :"), lblVersion);
    PageLayout->addLayout(Form);
    // showEvent replaces this text with the same prefix, a space and the plugin's description; an
    // empty description leaves only the prefix and the space.
    lblDescription = new QLabel(QStringLiteral("Description :"), General);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    PageLayout->addWidget(lblDescription);
    PageLayout->addStretch(1);

    auto* Buttons = new QDialogButtonBox(this);
    QPushButton* Ok = Buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    Ok->setDefault(true);
    connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
    Layout->addWidget(Buttons);
    resize(420, 260);
}

void TfrmPluginItemInfo::SetPicture(const QPixmap& Picture)
{
    imgItem->setPixmap(Picture);
}

// The texts are refilled on every show, so the version is read from the file again each time.
void TfrmPluginItemInfo::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    lblCaption->setText(FItemInfo.Description);
    teFile->setText(FPluginInfo.FileName);
    lblDescription->setText(QStringLiteral("Description :") + u' ' + FPluginInfo.Description);
    lblVersion->setText(KsLibraryVersionText(FPluginInfo.FileName));
}

QString TfrmPluginItemInfo::CaptionText() const
{
    return lblCaption->text();
}

QString TfrmPluginItemInfo::FileText() const
{
    return teFile->text();
}

QString TfrmPluginItemInfo::DescriptionText() const
{
    return lblDescription->text();
}

QString TfrmPluginItemInfo::VersionText() const
{
    return lblVersion->text();
}

bool TfrmPluginItemInfo::HasPicture() const
{
    // The pixmap stays null until SetPicture is given a non-null one, so this is false for a
    // dialog shown without a picture.
    return !imgItem->pixmap().isNull();
}
