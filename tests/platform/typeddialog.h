#pragma once
// A file or folder dialog of the Qt prompt service, typed into as a person does.
//
//     QStringList boxes;
//     const int typed = TypeIntoDialog({"site", ""}, boxes, [&] { answer = KsPrompt().GetExistingDirectory(o); });
//
// Each text is typed over the dialog's name box, which has the focus (a box
// without it gets the name of what the dialog's list selects), and ended with
// Enter. Message boxes are closed at once, their texts kept in Boxes. A dialog
// still open after the last text is cancelled. Answers how many texts were typed.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

inline int TypeIntoDialog(const QStringList& Typed, QStringList& Boxes, const std::function<void()>& Ask)
{
    int Step = 0;
    QTimer Boxer;
    QObject::connect(&Boxer, &QTimer::timeout, [&] {
        if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            Boxes << Box->text();
            Box->accept();
        }
    });
    QTimer Typist;
    QObject::connect(&Typist, &QTimer::timeout, [&] {
        auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!Dialog) return;
        if (Step == Typed.size()) {
            Dialog->reject(); // a step did not end it: the answer is empty
            return;
        }
        auto* Edit = Dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(Edit, nullptr);
        Dialog->activateWindow();
        Edit->setFocus();
        if (!Edit->hasFocus()) return; // the next turn, once the dialog is the active window
        Edit->selectAll();
        QTest::keyClick(Edit, Qt::Key_Delete);
        QTest::keyClicks(Edit, Typed[Step]);
        EXPECT_EQ(Edit->text().toStdString(), Typed[Step++].toStdString());
        QTest::keyClick(Edit, Qt::Key_Return);
    });
    Boxer.start(20);
    Typist.start(100);
    Ask();
    return Step;
}
