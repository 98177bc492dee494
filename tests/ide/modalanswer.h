#pragma once
// Answers the next modal dialog of a test, from inside its event loop:
//
//     ModalAnswer answer([](QDialog* dialog) { ... fill it ...; return true; });  // then OK
//     view->OpenSomething();                                                        // runs exec()
//     EXPECT_TRUE(answer.Answered);
//
// Fill sets the dialog up and tells whether it found what it looked for; then the
// dialog is accepted, else rejected. With Closes, Fill works the dialog's own
// buttons instead (so that their checks run) and answers its outcome; a dialog
// still open afterwards is cancelled, so a test never hangs on it.
#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QTimer>

#include <functional>

class ModalAnswer
{
public:
    explicit ModalAnswer(std::function<bool(QDialog*)> fill, bool closes = false)
        : Fill(std::move(fill)), Closes(closes)
    {
        QTimer::singleShot(0, &Context, [this] { Answer(0); });
    }
    bool Answered = false;

private:
    void Answer(int tries)
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (tries < 200) QTimer::singleShot(10, &Context, [this, tries] { Answer(tries + 1); });
            return;
        }
        Answered = Fill(dialog);
        if (!Closes)
            Answered ? dialog->accept() : dialog->reject();
        else if (dialog->isVisible())
            dialog->reject();
    }
    std::function<bool(QDialog*)> Fill;
    bool Closes;
    QObject Context; // its timers end with it
};
