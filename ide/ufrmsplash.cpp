/*
 * Builds the frameless start-up window: a picture painted in code above a sunken status line.
 * SetStatus writes to that line, then repaints and processes pending events at once, so the text
 * shows even while the start-up holds the event loop. The global guarded pointer lets other code
 * reach the window while it exists and test for null once it is gone.
 */
#include "ufrmsplash.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

// QPointer turns null by itself when the splash widget is destroyed, so callers test it before
// calling SetStatus.
QPointer<TfrmSplash> frmSplash;

namespace {

// Paints the picture at the label's own size: a diagonal gradient across the whole pixmap with a
// bold white caption centred on it.
QPixmap SplashPicture(QSize size)
{
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(0x1F, 0x3A, 0x68));
    gradient.setColorAt(1, QColor(0x4A, 0x7D, 0xC0));
    painter.fillRect(pixmap.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPointSize(22);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, "Kestrova Studio");
    return pixmap;
}

} // namespace

TfrmSplash::TfrmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName("frmSplash");
    // The 439 by 305 window holds the 430 by 275 picture plus 4 px margins and spacing, which
    // leaves the status line about 18 px of height (305 - 275 - 4 - 8).
    setFixedSize(439, 305);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    imgSplash = new QLabel(this);
    imgSplash->setFixedSize(430, 275);
    imgSplash->setPixmap(SplashPicture(imgSplash->size()));
    layout->addWidget(imgSplash, 0, Qt::AlignHCenter);
    pnlLoadInfo = new QLabel(this);
    pnlLoadInfo->setObjectName("pnlLoadInfo");
    pnlLoadInfo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlLoadInfo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(pnlLoadInfo);
    // Centres on the primary screen; with no screen the window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TfrmSplash::SetStatus(const QString& text)
{
    pnlLoadInfo->setText("  " + text);
    // repaint() paints now instead of queuing an update, and processEvents() lets the window
    // system put the frame on screen.
    pnlLoadInfo->repaint();
    QCoreApplication::processEvents();
}

QString TfrmSplash::Status() const
{
    // Holds the two leading spaces that SetStatus adds.
    return pnlLoadInfo->text();
}
