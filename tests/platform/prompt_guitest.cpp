// The message boxes of the Qt prompt service, shown for real (offscreen).
#include "ksprompt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QTextBoundaryFinder>
#include <QTimer>

namespace {

// The widest stretch of Text in which a line may not break, in Label's font.
int WidestUnbrokenStretch(const QLabel& Label)
{
    const QString Text = Label.text();
    const QFontMetrics Metrics(Label.font());
    QTextBoundaryFinder Breaks(QTextBoundaryFinder::Line, Text);
    int Widest = 0;
    for (qsizetype From = 0, To; (To = Breaks.toNextBoundary()) > 0; From = To)
        Widest = qMax(Widest, Metrics.horizontalAdvance(Text.mid(From, To - From).trimmed()));
    return Widest;
}

} // namespace

// A message of one long word (a cut error text, a deep path) wraps inside its box:
// no part of it, the closing "..." included, is clipped.
TEST(PromptBox, LongWordsWrapInsideTheBox)
{
    const QString Cut = QStringLiteral("Line: 1, Message: Error: ") + QString(300, u'x')
                        + QStringLiteral("... (the message is cut here; it holds 8388608 characters)");
    const QString Path = QStringLiteral("Cannot open file /") + QString(320, u'd');
    for (const QString& Text : {Cut, Path, QStringLiteral("Short words wrap as they did.")}) {
        SCOPED_TRACE(Text.left(40).toStdString());
        bool Seen = false;
        QTimer::singleShot(0, [&] {
            auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(Box, nullptr);
            const QLabel* Label = Box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(Label, nullptr);
            EXPECT_EQ(QString(Label->text()).remove(QChar(0x200B)), Text) << "the words are the message's";
            EXPECT_LE(WidestUnbrokenStretch(*Label), Label->contentsRect().width());
            Seen = true;
            Box->accept();
        });
        KsPrompt().MessageBox(KsMsgType::Error, Text, KsMsgButtons::OK);
        EXPECT_TRUE(Seen);
    }
}

TEST(PromptBox, WrappableTextBreaksOnlyLongStretches)
{
    const QString Z(QChar(0x200B));
    const QString Pair = QString::fromUtf8("\U0001D400"); // a letter, as a pair
    struct Case {
        QString Text;
        QString Wrappable;
    };
    const Case Cases[] = {
        {"a few short words", "a few short words"},
        {QString(10, u'x'), QString(10, u'x')},
        {QString(25, u'x'), QString(10, u'x') + Z + QString(10, u'x') + Z + QString(5, u'x')},
        {"ab " + QString(12, u'y'), "ab " + QString(10, u'y') + Z + "yy"},
        {QString(9, u'x') + Pair + "zz", QString(9, u'x') + Pair + Z + "zz"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(KsWrappableText(C.Text, 10), C.Wrappable) << C.Text.toStdString();
}
