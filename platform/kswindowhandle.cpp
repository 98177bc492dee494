/*
 * Keeps a process-wide two-way map between widgets and handles from a counter, guarded by one
 * mutex. KsWindowHandleOf makes handles on first request, KsWidgetOfHandle looks them up, and each
 * widget's destroyed signal drops its entries.
 */
#include "kswindowhandle.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QWidget>

namespace {

struct HandleTable {
    QMutex mutex;
    // Starts at 1, so 0 never names a widget, and only increases, so no handle is issued twice.
    KsWindowHandle next = 1;
    QHash<KsWindowHandle, QPointer<QWidget>> widgets;
    QHash<const QWidget*, KsWindowHandle> handles;
};

HandleTable& table()
{
    // Never deleted, so destroyed handlers that run late in process shutdown still find a live
    // table.
    static HandleTable* t = new HandleTable; // outlives every widget
    return *t;
}

} // namespace

KsWindowHandle KsWindowHandleOf(QWidget* widget)
{
    if (!widget) return KS_NO_WINDOW;
    HandleTable& t = table();
    QMutexLocker lock(&t.mutex);
    if (KsWindowHandle h = t.handles.value(widget)) {
        if (t.widgets.value(h) == widget) return h;
        // A new widget at the address of a destroyed one: give it a handle of its own.
        t.widgets.remove(h);
    }
    const KsWindowHandle h = t.next++;
    t.widgets.insert(h, widget);
    t.handles.insert(widget, h);
    // Captures the handle and address by value; the widget itself is never dereferenced after
    // destruction.
    QObject::connect(widget, &QObject::destroyed, [h, widget] {
        HandleTable& t = table();
        QMutexLocker lock(&t.mutex);
        t.widgets.remove(h);
        // Removes the address entry only while it still maps to this handle, so a newer widget at
        // the same address keeps its own.
        if (t.handles.value(widget) == h) t.handles.remove(widget);
    });
    return h;
}

QWidget* KsWidgetOfHandle(KsWindowHandle handle)
{
    if (handle == 0 || handle == KS_NO_WINDOW) return nullptr;
    HandleTable& t = table();
    QMutexLocker lock(&t.mutex);
    // The default QPointer of an unknown handle and the QPointer of a destroyed widget both give
    // null.
    return t.widgets.value(handle).data();
}
