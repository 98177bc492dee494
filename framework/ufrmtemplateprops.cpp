/*
 * Builds the template properties dialog by hand: a name field and an icon box with Select and
 * Clear buttons on one tab, and OK and Cancel below. The caller sets TemplateName and Icon before
 * showing the dialog, and showEvent copies them into the widgets. OK writes the trimmed name back
 * only after checking it, so TemplateName changes only when the dialog is accepted. Icon, by
 * contrast, changes as soon as an icon is chosen or cleared, whether or not the dialog is then
 * accepted.
 */
#include "ufrmtemplateprops.h"

#include "ksprompt.h"
#include "ksxmlwriter.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// The icon box: the button face, with the icon drawn on it when there is one.
class TksIconBox : public QFrame
{
public:
    explicit TksIconBox(QWidget* Parent) : QFrame(Parent)
    {
        setObjectName(QStringLiteral("pbIcon"));
        setFrameShape(QFrame::StyledPanel);
        setFixedSize(52, 52);
    }

    // The bytes are loaded as an image of whatever format loadFromData detects; empty or
    // unreadable bytes leave a null pixmap, and the box shows only its face.
    void SetIcon(const OleVariant& Bytes)
    {
        FPixmap = QPixmap();
        const QByteArray data = Bytes.toBytes();
        if (!data.isEmpty())
            FPixmap.loadFromData(data);
        update();
    }
    const QPixmap& Pixmap() const { return FPixmap; }

protected:
    void paintEvent(QPaintEvent* Event) override
    {
        {
            // The painter is ended by its inner scope before the frame is drawn, since
            // QFrame::paintEvent paints this widget with a painter of its own.
            QPainter p(this);
            // The face is filled over the whole contents area, so a cleared icon leaves nothing of
            // the old one.
            p.fillRect(contentsRect(), palette().color(QPalette::Button));
            if (!FPixmap.isNull()) {
                // The icon is scaled to fit the contents area while keeping its shape, then
                // centred. A wide icon, say 32 by 16, fills the width and sits with equal margins
                // above and below.
                const QPixmap shown = FPixmap.scaled(contentsRect().size(), Qt::KeepAspectRatio,
                                                     Qt::SmoothTransformation);
                const QRect target(QPoint(), shown.size());
                p.drawPixmap(target.translated(contentsRect().center() - target.center()), shown);
            }
        }
        QFrame::paintEvent(Event);
    }

private:
    QPixmap FPixmap;
};

TfrmTemplateProps::TfrmTemplateProps(QWidget* Parent)
    : QDialog(Parent), TksBaseForm(this)
{
    setWindowTitle(QStringLiteral("Template properties"));

    // The tab widget takes ownership of the page when it is added, so the page needs no parent
    // here.
    auto* pages = new QTabWidget(this);
    auto* general = new QWidget;
    pages->addTab(general, QStringLiteral("General"));
    auto* grid = new QGridLayout(general);

    FName = new QLineEdit(general);
    FName->setObjectName(QStringLiteral("edtName"));
    FName->setMaxLength(128);
    auto* nameLabel = new QLabel(QStringLiteral("Template name :"), general);
    nameLabel->setBuddy(FName);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(FName, 0, 1, 1, 2);

    FIconBox = new TksIconBox(general);
    auto* select = new QPushButton(QStringLiteral("Select ..."), general);
    select->setObjectName(QStringLiteral("btnSelect"));
    // Auto-default is off on every button except OK, so Enter presses OK rather than whichever
    // button last had focus.
    select->setAutoDefault(false);
    auto* clear = new QPushButton(QStringLiteral("Clear"), general);
    clear->setObjectName(QStringLiteral("btnClear"));
    clear->setAutoDefault(false);
    auto* iconButtons = new QVBoxLayout;
    iconButtons->addWidget(select);
    iconButtons->addWidget(clear);
    iconButtons->addStretch();
    grid->addWidget(new QLabel(QStringLiteral("Template icon :"), general), 1, 0, Qt::AlignTop);
    grid->addWidget(FIconBox, 1, 1, Qt::AlignTop);
    grid->addLayout(iconButtons, 1, 2);
    grid->setColumnStretch(2, 1);
    // The empty third row takes the extra height, keeping the name and icon rows at the top.
    grid->setRowStretch(2, 1);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &TfrmTemplateProps::OkClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(select, &QPushButton::clicked, this, &TfrmTemplateProps::SelectIcon);
    connect(clear, &QPushButton::clicked, this, &TfrmTemplateProps::ClearIcon);
}

TfrmTemplateProps::~TfrmTemplateProps()
{
    Icon.clear();
}

void TfrmTemplateProps::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // The widgets are filled on every show, so the member values set after construction are what
    // the user sees.
    FName->setText(TemplateName);
    FName->setFocus();
    FIconBox->SetIcon(Icon);
}

void TfrmTemplateProps::OkClicked()
{
    // A name of blanks only would give a template without a name.
    const QString name = FName->text().trimmed();
    if (name.isEmpty()) {
        KsPrompt().MessageBox(KsMsgType::Error, QStringLiteral("Invalid template name"),
                              KsMsgButtons::OK, this);
        FName->setFocus();
        return;
    }
    // The name is the template's caption in its file: a character no file can hold
    // is refused here, where it can still be mended.
    if (const QString unwritable = XmlUnwritableCharacter(name); !unwritable.isEmpty()) {
        KsPrompt().MessageBox(KsMsgType::Error,
                              QStringLiteral("The template name holds %1, which a project file cannot hold.")
                                  .arg(unwritable),
                              KsMsgButtons::OK, this);
        FName->setFocus();
        return;
    }
    // Only the trimmed name is stored, and only once both checks have passed.
    TemplateName = name;
    accept();
}

void TfrmTemplateProps::SelectIcon()
{
    KsFileDialogOptions options;
    options.Filter = QStringLiteral("Windows Icon Image (*.ico)");
    options.DefaultExt = QStringLiteral("ico");
    options.MustExist = true;
    const QString fileName = KsPrompt().GetOpenFileName(options, this);
    // An empty file name means the user cancelled, and the current icon stays.
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    // A file that cannot be opened leaves Icon as it was.
    if (!file.open(QIODevice::ReadOnly)) {
        KsPrompt().MessageBox(KsMsgType::Error,
                              QStringLiteral("Cannot open file \"%1\".").arg(fileName),
                              KsMsgButtons::OK, this);
        return;
    }
    // The whole file is kept as raw bytes; if they are not an image the box shows a blank face,
    // but the bytes are still kept in Icon.
    Icon = OleVariant::fromBytes(file.readAll());
    FIconBox->SetIcon(Icon);
}

void TfrmTemplateProps::ClearIcon()
{
    // Clearing leaves Icon empty, which SetIcon turns into a blank face.
    Icon.clear();
    FIconBox->SetIcon(Icon);
}
