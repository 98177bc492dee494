// The Num Lock light through the X keyboard extension. Kept apart from the Qt
// code of the panel: the X headers define names (KeyPress, None, Bool) that
// clash with Qt's.
#include "kskeyboardstate.h"

#include <QGuiApplication>

#if __has_include(<X11/XKBlib.h>)
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#define KS_HAVE_XKB 1
#endif

TksKeyState KsNumLockState()
{
#ifdef KS_HAVE_XKB
    auto* X11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* Server = X11 ? X11->display() : nullptr;
    if (!Server) return TksKeyState::Unknown;
    const Atom Name = XInternAtom(Server, "Num Lock", True);
    int Index = 0;
    Bool On = False;
    if (Name == 0 || !XkbGetNamedIndicator(Server, Name, &Index, &On, nullptr, nullptr))
        return TksKeyState::Unknown;
    return On ? TksKeyState::On : TksKeyState::Off;
#else
    return TksKeyState::Unknown;
#endif
}
