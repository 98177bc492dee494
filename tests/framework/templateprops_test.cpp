/*
 * Tests the template properties dialog through its widgets, found by object name, with a scripted
 * prompt service answering its message boxes and file choosers. Each test gets a fresh fixture
 * that opens the dialog with a preset name. The tests then check that a trimmed name is accepted,
 * that names a file cannot hold are refused while the dialog stays open keeping its name and icon,
 * that an icon can be chosen and cleared, and that cancelling changes nothing.
 */
#include "ufrmtemplateprops.h"

#include "ksprompt.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class TemplatePropsDialog : public ::testing::Test
{
protected:
    // The name is set before open() so the edit box starts with it, and processEvents lets the
    // opening finish so focus and visibility can be checked.
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Dialog.TemplateName = "Preset name";
        Dialog.open();
        QApplication::processEvents();
    }

    QLineEdit* Name() { return Dialog.findChild<QLineEdit*>("edtName"); }
    // ASSERT_NE in a void helper returns only from Click, so a missing button skips the click
    // while the test runs on to fail its own checks.
    void Click(const char* Button)
    {
        auto* b = Dialog.findChild<QPushButton*>(Button);
        ASSERT_NE(b, nullptr) << Button;
        b->click();
    }

    QTemporaryDir Dir;
    KsScriptedPromptService Prompt;
    // Members are built in declaration order, so the scope covers Prompt before Dialog exists and
    // outlives Dialog when they are destroyed in reverse.
    KsPromptScope Scope{Prompt};
    TfrmTemplateProps Dialog;
};

} // namespace

TEST_F(TemplatePropsDialog, ShowsThePresetNameAndAcceptsItTrimmed)
{
    ASSERT_NE(Name(), nullptr);
    EXPECT_EQ(Dialog.windowTitle(), "Template properties");
    EXPECT_EQ(Name()->text(), "Preset name");
    EXPECT_EQ(Dialog.focusWidget(), Name());
    EXPECT_EQ(Name()->maxLength(), 128);
    EXPECT_TRUE(Dialog.Icon.isEmpty());

    // Surrounding spaces are expected to be stripped, so "  My grid  " is stored as "My grid".
    Name()->setText("  My grid  ");
    Click("btnOK");
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(Dialog.isVisible());
    EXPECT_EQ(Dialog.TemplateName, "My grid");
    EXPECT_TRUE(Prompt.Messages.empty());
}

TEST_F(TemplatePropsDialog, RefusesANameNoTemplateCanHoldAndStaysOpenWithItsIcon)
{
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QString icoPath = Dir.filePath("red.ico");
    ASSERT_TRUE(red.save(icoPath, "ICO"));
    // The queued answer is what the scripted file chooser returns on the next btnSelect click, and
    // the dialog's icon is expected to hold that file's raw bytes.
    Prompt.FileAnswers.push_back(icoPath);
    Click("btnSelect");
    ASSERT_EQ(Prompt.FileDialogs.size(), 1u);
    EXPECT_TRUE(Prompt.FileDialogs[0].Filter.contains("*.ico"));
    EXPECT_EQ(Prompt.FileDialogs[0].DefaultExt, "ico");
    EXPECT_TRUE(Prompt.FileDialogs[0].MustExist);
    QFile ico(icoPath);
    ASSERT_TRUE(ico.open(QIODevice::ReadOnly));
    const QByteArray bytes = ico.readAll();
    EXPECT_EQ(Dialog.Icon.toBytes(), bytes);

    // The name becomes the caption in the template's file: what no file can hold is
    // refused here, by the rule every text that comes in is checked by.
    const QString Unwritable = QStringLiteral(", which a project file cannot hold.");
    const struct {
        QString Name;
        QString Message;
    } Cases[] = {
        {"", "Invalid template name"},
        {"   ", "Invalid template name"},
        {"a\x01" "b", "The template name holds a control character (U+0001)" + Unwritable},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), "The template name holds a NUL character (U+0000)" + Unwritable},
        {QStringLiteral("a") + QChar(0xD800), "The template name holds an unpaired surrogate (U+D800)" + Unwritable},
        {QStringLiteral("a") + QChar(0xFFFE), "The template name holds a noncharacter (U+FFFE)" + Unwritable},
    };
    // Messages are cleared for each case, so the count of one error checks only the current name.
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Message.toStdString());
        Prompt.Messages.clear();
        Name()->setText(C.Name);
        Click("btnOK");
        ASSERT_EQ(Prompt.Messages.size(), 1u);
        EXPECT_EQ(Prompt.Messages[0].type, KsMsgType::Error);
        EXPECT_EQ(Prompt.Messages[0].text, C.Message);
        EXPECT_TRUE(Dialog.isVisible());
        EXPECT_EQ(Dialog.result(), QDialog::Rejected);
        EXPECT_EQ(Dialog.TemplateName, "Preset name");
        EXPECT_EQ(Dialog.Icon.toBytes(), bytes);
    }

    // The icon box shows the chosen icon.
    QWidget* box = Dialog.findChild<QWidget*>("pbIcon");
    ASSERT_NE(box, nullptr);
    // grab renders the widget to a pixmap, and its centre pixel is red only while the chosen icon
    // is drawn there.
    const QImage shown = box->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)), QColor(Qt::red));

    Click("btnClear");
    EXPECT_TRUE(Dialog.Icon.isEmpty());
    const QImage cleared = box->grab().toImage();
    EXPECT_NE(QColor(cleared.pixel(cleared.width() / 2, cleared.height() / 2)), QColor(Qt::red));
}

TEST_F(TemplatePropsDialog, CancelledFileDialogAndCancelChangeNothing)
{
    Click("btnSelect"); // the scripted dialog answers empty: cancelled
    EXPECT_TRUE(Dialog.Icon.isEmpty());
    Name()->setText("Other");
    // Cancel must reject and keep the preset name even though the edit box now reads "Other".
    Click("btnCancel");
    EXPECT_EQ(Dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(Dialog.isVisible());
    EXPECT_EQ(Dialog.TemplateName, "Preset name");
}
