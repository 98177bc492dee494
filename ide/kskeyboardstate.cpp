#include "kskeyboardstate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

TksKeyIndicator::TksKeyIndicator(QWidget* Parent) : QLabel(Parent)
{
    setAlignment(Qt::AlignCenter);
}

void TksKeyIndicator::SetState(TksKeyState State)
{
    if (State == FState) return;
    FState = State;
    update();
}

void TksKeyIndicator::paintEvent(QPaintEvent*)
{
    if (FState == TksKeyState::Unknown) return;
    QPainter Painter(this);
    QPalette Colours = palette();
    if (FState == TksKeyState::Off) Colours.setCurrentColorGroup(QPalette::Disabled);
    style()->drawItemText(&Painter, contentsRect(), int(alignment()), Colours, FState == TksKeyState::On, text(),
                          foregroundRole());
}

TksKeyboardState::TksKeyboardState(TksKeyIndicator* NumLock, TksKeyIndicator* Insert, QObject* Parent)
    : QObject(Parent), FNumLock(NumLock), FInsert(Insert)
{
    qApp->installEventFilter(this);
    Refresh();
    // Only a platform that can tell the light is asked again and again.
    if (KsNumLockState() != TksKeyState::Unknown) {
        FTimer = new QTimer(this);
        connect(FTimer, &QTimer::timeout, this, &TksKeyboardState::Refresh);
        FTimer->start(PollInterval);
    }
}

TksKeyboardState::~TksKeyboardState()
{
    if (qApp) qApp->removeEventFilter(this);
}

void TksKeyboardState::Refresh()
{
    if (FNumLock) FNumLock->SetState(KsNumLockState());
    if (FInsert) FInsert->SetState(FOverwrite ? TksKeyState::On : TksKeyState::Off);
}

bool TksKeyboardState::eventFilter(QObject* Watched, QEvent* Event)
{
    // A key from the window system reaches its window first, then the focus widget
    // and its parents: only the window's copy counts, so that each key counts once.
    if ((Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease) && Watched->isWindowType()) {
        auto* Key = static_cast<QKeyEvent*>(Event);
        const Qt::KeyboardModifiers Chord = Key->modifiers() & ~Qt::KeypadModifier;
        if (Event->type() == QEvent::KeyPress && Key->key() == Qt::Key_Insert && Chord == Qt::NoModifier &&
            !Key->isAutoRepeat())
            FOverwrite = !FOverwrite;
        Refresh();
    }
    return QObject::eventFilter(Watched, Event);
}
