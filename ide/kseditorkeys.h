#pragma once
// The keys a dialog keeps for itself while one of its text editors has the focus.
// A code editor takes every key it knows, Esc included, so Esc would never reach
// the dialog; a dialog that shows editors watches them:
//
//     auto* keys = new TksEditorKeys(this);            // Esc in an editor: the dialog's Cancel
//     keys->OnHelp = [this] { AppHelp(HelpContext()); }; // F1 in an editor (optional)
//     keys->IgnoreShiftEnter = true;                    // Shift+Enter does nothing (optional)
//     keys->Watch(editor);
#include <QObject>

#include <functional>

class QDialog;
class QWidget;

class TksEditorKeys : public QObject
{
public:
    explicit TksEditorKeys(QDialog* Dialog);

    void Watch(QWidget* Editor);

    std::function<void()> OnHelp;
    bool IgnoreShiftEnter = false;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QDialog* FDialog;
};
