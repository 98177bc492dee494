/*
 * Lets a dialog keep Esc, F1 and, optionally, Shift+Enter while one of its editors has the focus.
 * Watch installs this object as an event filter on an editor, and eventFilter consumes those keys
 * before the editor sees them.
 */
#include "kseditorkeys.h"

#include <QDialog>
#include <QKeyEvent>

TksEditorKeys::TksEditorKeys(QDialog* Dialog) : QObject(Dialog), FDialog(Dialog)
{
}

void TksEditorKeys::Watch(QWidget* Editor)
{
    Editor->installEventFilter(this);
}

bool TksEditorKeys::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::KeyPress || Event->type() == QEvent::ShortcutOverride) {
        const auto* Key = static_cast<QKeyEvent*>(Event);
        // The keypad flag is dropped, so keypad Enter with Shift counts as Shift+Enter.
        const Qt::KeyboardModifiers Modifiers = Key->modifiers() & ~Qt::KeypadModifier;
        const bool Enter = Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter;
        if (IgnoreShiftEnter && Enter && Modifiers == Qt::ShiftModifier)
            return true;
        // Esc and F1 act only on a press with no modifier. Ctrl+Esc, for example, reaches the
        // editor.
        if (Event->type() == QEvent::KeyPress && Modifiers == Qt::NoModifier) {
            // Without an OnHelp, F1 goes on to the editor.
            if (Key->key() == Qt::Key_F1 && OnHelp) {
                OnHelp();
                return true;
            }
            if (Key->key() == Qt::Key_Escape) {
                FDialog->reject();
                return true;
            }
        }
    }
    return QObject::eventFilter(Watched, Event);
}
