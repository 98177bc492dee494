// The page integration wizard with the test plug-in: inserting part lines, the
// page's encodings and line ends, the pages and their buttons, the marks of the
// parts, and what Finish writes and leaves alone.
#include "exporttest.h"
#include "fakeplugin.h"
#include "ksassoc.h"
#include "ksexportfiles.h"
#include "kshtmlpage.h"
#include "ksparams.h"
#include "ksprompt.h"
#include "ufrmexportwizard.h"
#include "ufrmmain.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace {

using namespace exporttest;

// Builds count lines that each end in their own LF, numbered from 1; Numbered(2) gives {"line1\n",
// "line2\n"}, and a count of zero or less gives an empty list.
QStringList Numbered(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i) lines << QString("line%1\n").arg(i);
    return lines;
}

// Each case inserts a part's text at a 1-based caret line into a list of lines that keep their own
// ends, and checks both the new list and the range of lines the part took.
TEST(InsertPartLines, GoldenTable)
{
    // One row of the table: the lines before, the part, the caret line, the lines expected after,
    // and the 1-based first and last line expected for the inserted range.
    struct Case {
        const char* what;
        QStringList lines;
        QString part;
        int caret;
        QStringList expected;
        int first, last; // 0, 0: inactive
    };
    // Several cases share this six-line text; mid(0, 2) takes its first two lines.
    const QStringList six = Numbered(6);
    const std::vector<Case> cases = {
        {"three lines at line 5: lines 5 to 7, the old line 5 is line 8", six, "a\r\nb\r\nc", 5,
         {"line1\n", "line2\n", "line3\n", "line4\n", "a\n", "b\n", "c\n", "line5\n", "line6\n"}, 5, 7},
        {"at line 1", six.mid(0, 2), "a", 1, {"a\n", "line1\n", "line2\n"}, 1, 1},
        {"at the last line, which has no line end", {"x\n", "last"}, "a\nb", 2, {"x\n", "a\n", "b\n", "last"}, 2, 3},
        {"at the empty line after the last line end", {"x\n", ""}, "a", 2, {"x\n", "a\n", ""}, 2, 2},
        {"an empty part inserts nothing", six.mid(0, 2), "", 1, six.mid(0, 2), 0, 0},
        {"CR, LF and CR LF all end part lines; a final line end adds no line", {"x\n"}, "a\rb\nc\r\n\r\nd\r\n", 1,
         {"a\n", "b\n", "c\n", "\n", "d\n", "x\n"}, 1, 5},
        {"a caret past the end stays on the last line", {"x\n", "y"}, "a", 9, {"x\n", "a\n", "y"}, 2, 2},
    };
    // Each case starts from its own copy of the lines, so no row sees another row's insertion.
    for (const Case& c : cases) {
        // SCOPED_TRACE puts the row's description on every failure raised inside this iteration.
        SCOPED_TRACE(c.what);
        QStringList lines = c.lines;
        // The range starts active with 99 in both lines, so the checks below see InsertPartLines
        // overwrite every field; for the empty part it has to turn Active off as well.
        TksInsertedRange range{true, 99, 99};
        // The last argument is the line end given to every inserted line, whatever mix of CR, LF
        // and CR LF ends the part's lines.
        TfrmExportWizard::InsertPartLines(c.part, lines, range, c.caret, "\n");
        EXPECT_EQ(lines, c.expected);
        // Active must be false exactly when the row gives 0 for its first line.
        EXPECT_EQ(range.Active, c.first != 0);
        // The line numbers are only compared for an active range; for an inactive one the table
        // states nothing about them.
        if (c.first != 0) {
            EXPECT_EQ(range.FirstLine, c.first);
            EXPECT_EQ(range.LastLine, c.last);
        }
    }
}

// Each case decodes a byte string, checks the encoding, text, line end and final-line-end flag it
// finds, then encodes the same text back and expects the very same bytes.
TEST(HtmlPage, DecodesExactlyAndWritesBackTheSameBytes)
{
    // One byte string and what the decoder must find in it: the encoding, the text as QString, the
    // line end used for inserted lines, and whether the text ends with a line end.
    struct Case {
        const char* what;
        QByteArray bytes;
        TksPageEncoding encoding;
        QString text;
        QString lineEnd;
        bool finalLineEnd;
    };
    // A UTF-8 mark gives Utf8Bom and only the first mark is taken off, so the second stays in the
    // text as U+FEFF. Bytes that are not valid UTF-8 are read as Latin-1. The first line end in
    // the file sets LineEnd, and a file with none, the empty file included, gets CR LF. The UTF-16
    // byte strings are built with explicit lengths because they hold NUL bytes, which would end a
    // plain char* string early.
    const std::vector<Case> cases = {
        {"UTF-8", "<p>\xC3\xA9t\xC3\xA9</p>\r\n", TksPageEncoding::Utf8, u"<p>été</p>\r\n"_qs, "\r\n", true},
        {"UTF-8 with its mark; a second mark is text", "\xEF\xBB\xBF\xEF\xBB\xBFx\ny", TksPageEncoding::Utf8Bom,
         u"\uFEFFx\ny"_qs, "\n", false},
        {"Latin-1: not valid UTF-8", "caf\xE9\r", TksPageEncoding::Latin1, u"café\r"_qs, "\r", true},
        {"UTF-16 little end", QByteArray("\xFF\xFEh\0\xE9\0\n\0", 8), TksPageEncoding::Utf16LE, u"hé\n"_qs, "\n", true},
        {"UTF-16 big end", QByteArray("\xFE\xFF\0h\0\r\0\n", 8), TksPageEncoding::Utf16BE, u"h\r\n"_qs, "\r\n", true},
        {"no line end: CR LF for inserted lines", "<html>", TksPageEncoding::Utf8, "<html>", "\r\n", false},
        {"mixed line ends: the first one counts", "a\nb\r\nc", TksPageEncoding::Utf8, "a\nb\r\nc", "\n", false},
        {"an empty file", "", TksPageEncoding::Utf8, "", "\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TksHtmlPage page;
        // ASSERT rather than EXPECT: after a failed decode the page's fields would say nothing
        // useful.
        ASSERT_TRUE(DecodeHtmlPage(c.bytes, page));
        EXPECT_EQ(page.Encoding, c.encoding);
        EXPECT_EQ(page.Text, c.text);
        EXPECT_EQ(page.LineEnd, c.lineEnd);
        EXPECT_EQ(page.FinalLineEnd, c.finalLineEnd);
        // The round trip has to restore the mark, the UTF-16 byte order and the final line end
        // from the page's own fields, since page.Text alone does not show them all.
        EXPECT_EQ(EncodeHtmlPage(page, page.Text), c.bytes);
    }
}

// A refused decode returns false and leaves the page as it was; an encode of text the page's
// encoding cannot hold throws.
TEST(HtmlPage, RefusesNulAndCharactersTheEncodingLacks)
{
    // The text is set beforehand so that the check after the loop can show that no refused input
    // touched the page.
    TksHtmlPage page;
    page.Text = "kept";
    // Each input is built with an explicit length so that its NUL bytes stay in it; the hex dump
    // names the input whose decode wrongly succeeded.
    for (const QByteArray& bytes : {QByteArray("<p>\0</p>", 8), QByteArray("\xFF\xFEh\0\0\xD8", 6) /* lone surrogate */,
                                    QByteArray("\xFF\xFEh\0x", 5) /* odd length */})
        EXPECT_FALSE(DecodeHtmlPage(bytes, page)) << bytes.toHex().constData();
    // None of the three refused decodes changed the page.
    EXPECT_EQ(page.Text, "kept");

    // "caf" followed by byte E9 is not valid UTF-8, so the page is read as Latin-1 with LF as its
    // line end and no final line end, because it ends in "x".
    ASSERT_TRUE(DecodeHtmlPage("caf\xE9\nx", page));
    ASSERT_EQ(page.Encoding, TksPageEncoding::Latin1);
    // EncodeHtmlPage reports a character it cannot encode by throwing KsException, not through its
    // return value.
    try {
        EncodeHtmlPage(page, u"caf\u00E9\n\u20AC"_qs);
        // Reached only if the call above did not throw.
        ADD_FAILURE() << "the euro sign has no Latin-1 code";
    } catch (const KsException& e) {
        // The message gives the character, its 1-based line (2 here, one LF comes before it) and
        // the name of the page's encoding.
        EXPECT_EQ(e.message(), u"The character \"\u20AC\" on line 2 cannot be saved in the page's encoding (Latin-1)"_qs);
    }
    // The final line end follows the page, whatever the editor's text does.
    EXPECT_EQ(EncodeHtmlPage(page, "a\n"), "a");
    // The page decoded above has no final line end, which is why "a\n" was written as "a"; with
    // the flag set, the page's LF is added to text that lacks one.
    page.FinalLineEnd = true;
    EXPECT_EQ(EncodeHtmlPage(page, "a"), "a\n");
}

// Each test gets a fresh fake item with three script parts, an image list, a temporary folder and
// a shown wizard, while every prompt goes to a scripted service that records it and answers from
// queues.
class ExportWizard : public ::testing::Test {
protected:
    // Runs before each test; the ASSERT in it stops the test when the temporary folder could not
    // be made.
    void SetUp() override
    {
        KsRegisterBaseLibrary(KS_BIN_DIR);
        // The item whose script parts, files and images the wizard exports; the tests below change
        // its fields before building a new wizard.
        item = KsMakeObject<FakeItem>("Grid", "Grid", "ksg", "tksg");
        // Part 0 is an external file reference; the tests expect it on the line of the caret left
        // on page 1, marked with bit 1.
        item->ScriptParts[0] = "<script src=\"a.js\"></script>";
        // Part 1 declares g over three lines with CR LF; the tests expect the inserted lines to
        // take the page's own line end, as in "<script>\nvar g;\n</script>" on an LF page.
        item->ScriptParts[1] = "<script>\r\nvar g;\r\n</script>";
        // Part 2 starts g on one line; it is marked with bit 4 once inserted.
        item->ScriptParts[2] = "<script>g.init();</script>";
        // One image list shared by every wizard a test builds; FinishAsksBeforeReplacing fills it
        // from the item's images before each case.
        images = KsCreateComObject<Iks_ImageList>(CLSID_ks_ImageList);
        ASSERT_TRUE(dir.isValid());
        // Tests that build a new wizard assign it here, which destroys the one before it.
        wizard = std::make_unique<TfrmExportWizard>(images.get(), item.get());
        // Shown so that key clicks reach the editors and isVisible tells whether Finish or Cancel
        // closed it.
        wizard->show();
    }

    // Chooses Name in the file dialog of page 0.
    void Choose(const QString& name)
    {
        // The scripted dialog returns this one path, inside the fixture's folder, when the file
        // button opens it; choosing a readable page loads it into editor 1 while the wizard stays
        // on page 0.
        prompt.FileAnswers = {dir.filePath(name)};
        wizard->FileButton()->click();
    }
    // Puts the caret of the page's editor on Line and goes on.
    void NextAt(int line)
    {
        // setCursorPosition counts lines from 0, so Line is 1-based here; the tests expect Next to
        // insert the page's part at this caret line in the next page's editor.
        wizard->Editor(wizard->PageIndex())->setCursorPosition(line - 1, 0);
        wizard->NextButton()->click();
    }

    // Records each message and file dialog and answers them from its Answers and FileAnswers
    // lists.
    KsScriptedPromptService prompt;
    // Built after prompt and destroyed before it, so the scope never refers to a destroyed
    // service.
    KsPromptScope scope{prompt};
    // QTemporaryDir deletes its folder and everything written into it when the test ends.
    QTemporaryDir dir;
    ComPtr<FakeItem> item;
    ComPtr<Iks_ImageList> images;
    // Declared last, so it is destroyed first, while the scope and the prompt service still exist.
    std::unique_ptr<TfrmExportWizard> wizard;
};

// Walks every page of the wizard, checking its texts, help context and buttons, after showing that
// page 0 will not move on without a readable page.
TEST_F(ExportWizard, PagesFollowTheirTableAndTheFileMustBeAPage)
{
    EXPECT_EQ(wizard->windowTitle(), "Script integration wizard");
    EXPECT_EQ(wizard->minimumSize(), QSize(450, 400));
    EXPECT_TRUE(wizard->WithImages()->isChecked());

    // No file is chosen yet, so this Next must not leave page 0.
    wizard->NextButton()->click(); // no file chosen
    // A page holding a NUL byte, which DecodeHtmlPage refuses.
    Write(dir.filePath("binary.html"), QByteArray("<p>\0</p>", 8));
    Choose("binary.html");
    // One file dialog so far, the one opened by Choose.
    ASSERT_EQ(prompt.FileDialogs.size(), 1u);
    EXPECT_EQ(prompt.FileDialogs[0].Filter, "HTML file (*.html);;HTM file (*.htm)");
    EXPECT_EQ(prompt.FileDialogs[0].DefaultExt, "html");
    EXPECT_TRUE(prompt.FileDialogs[0].MustExist);
    wizard->NextButton()->click();
    // By now exactly two messages, both the same error, and the wizard is still on page 0.
    ASSERT_EQ(prompt.Messages.size(), 2u);
    for (const auto& m : prompt.Messages) {
        EXPECT_EQ(m.type, KsMsgType::Error);
        EXPECT_EQ(m.text, "Invalid HTML file");
    }
    EXPECT_EQ(wizard->PageIndex(), 0);

    Write(dir.filePath("page.html"), "<html>\n</html>\n");
    Choose("page.html");
    // Choosing a readable page loads its text into editor 1 before any Next.
    EXPECT_EQ(wizard->Editor(1)->text(), "<html>\n</html>\n");
    // What each page must show: its title, subtitle, help context and the label of its Next
    // button.
    struct Page {
        const char* title;
        const char* subtitle;
        int help;
        const char* next;
    };
    // Five pages, the last of which turns Next into Finish; pages 2 and 3 share help context 136.
    const Page pages[] = {
        {"JavaScript code integration", "Select HTML file for integration", 133, "&Next >"},
        {"JavaScript code integration", "JavaScript external files references integration", 134, "&Next >"},
        {"JavaScript code integration", "JavaScript variables declaration integration", 136, "&Next >"},
        {"JavaScript code integration", "JavaScript initialization code integration", 136, "&Next >"},
        {"Ready", "The export is ready to begin", 137, "&Finish"},
    };
    // The index is asserted first so that a wizard stuck on a page stops the loop instead of
    // checking the wrong row; Next is clicked only on the first four pages, leaving the wizard on
    // its Finish page.
    for (int p = 0; p < TfrmExportWizard::PageCount; ++p) {
        SCOPED_TRACE(p);
        ASSERT_EQ(wizard->PageIndex(), p);
        EXPECT_EQ(wizard->Title(), pages[p].title);
        EXPECT_EQ(wizard->Subtitle(), pages[p].subtitle);
        EXPECT_EQ(wizard->HelpContext(), pages[p].help);
        EXPECT_EQ(wizard->NextButton()->text(), pages[p].next);
        // Prev is disabled on page 0 only.
        EXPECT_EQ(wizard->PrevButton()->isEnabled(), p > 0);
        if (p < 4) wizard->NextButton()->click();
    }
    // Walking through the pages raised no new message.
    EXPECT_EQ(prompt.Messages.size(), 2u);
    // Each part's source is fetched once over the walk, in the order 0, 1, 2.
    EXPECT_EQ(item->Calls.filter("GetScriptPartSrc"),
              QStringList({"GetScriptPartSrc 0", "GetScriptPartSrc 1", "GetScriptPartSrc 2"}));

    // Escape in the last editor closes the wizard without Finish, and the page on disk keeps its
    // bytes.
    QTest::keyClick(wizard->Editor(4), Qt::Key_Escape);
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(ReadAll(dir.filePath("page.html")), "<html>\n</html>\n") << "Cancel writes nothing";
}

// Marks follow the lines of the part they belong to as the person edits, and Prev returns to an
// editor as it was left.
TEST_F(ExportWizard, MarksMoveWithEditsAndPrevShowsTheEarlierEditor)
{
    // A CR LF page, so the part inserted below is expected with CR LF ends.
    Write(dir.filePath("page.html"), "1\r\n2\r\n3\r\n4\r\n");
    Choose("page.html");
    wizard->NextButton()->click();
    NextAt(3);
    QsciScintilla* editor2 = wizard->Editor(2);
    EXPECT_EQ(editor2->text(), "1\r\n2\r\n<script src=\"a.js\"></script>\r\n3\r\n4\r\n");
    // Bit 1 is part 0: one marked line, the third.
    EXPECT_EQ(MarkedLines(editor2), "3:1");
    EXPECT_TRUE(wizard->InsertedRange(0).Active);

    // Shift+Enter does nothing; the person's own lines above the part move its mark.
    editor2->setCursorPosition(0, 0);
    // The text has five line ends, so the editor has six lines; Shift+Enter adds none and does not
    // move to the next page.
    QTest::keyClick(editor2, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(editor2->lines(), 6);
    EXPECT_EQ(wizard->PageIndex(), 2);
    editor2->insertAt("new\r\nnew\r\n", 0, 0);
    EXPECT_EQ(MarkedLines(editor2), "5:1");

    NextAt(1);
    EXPECT_EQ(MarkedLines(wizard->Editor(3)), "1:2 2:2 3:2 8:1");

    // Prev drops the insertion made when leaving page 2, so range 1 turns inactive while range 0
    // stays.
    wizard->PrevButton()->click();
    EXPECT_EQ(wizard->PageIndex(), 2);
    EXPECT_FALSE(wizard->InsertedRange(1).Active);
    EXPECT_TRUE(wizard->InsertedRange(0).Active);
    EXPECT_EQ(MarkedLines(editor2), "5:1") << "the earlier editor keeps its own marks";
    int line = 0, index = 0;
    editor2->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 0) << "the caret is where the person left it";

    // Going forward again inserts the part afresh into a fresh copy.
    NextAt(7);
    EXPECT_EQ(MarkedLines(wizard->Editor(3)), "5:1 7:2 8:2 9:2");
    NextAt(10);
    EXPECT_EQ(MarkedLines(wizard->Editor(4)), "5:1 7:2 8:2 9:2 10:4");
}

// The site beside the page: what Finish writes, what it leaves alone and what
// it asks before replacing.
TEST_F(ExportWizard, FinishAsksBeforeReplacingTheSitesFilesAndWritesNoPage)
{
    using Files = std::map<QString, QByteArray>; // beside the page; "<missing>" for none
    // A body entry with this empty value names a file to delete: old.js is listed "(deleted)" and
    // removed after Yes, while gone.htm in the first case stays.
    const OleVariant none;
    // The page on disk before Finish, without a final line end.
    const QByteArray page = "<head>\n</head>\n<body>\n</body>";
    // What Finish must write: the line typed into the last editor first, part 0 before "</head>",
    // parts 1 and 2 before "</body>", and part 1's CR LF turned into the page's LF.
    const QByteArray merged = "<!-- mine -->\n<head>\n<script src=\"a.js\"></script>\n</head>\n<body>\n"
                              "<script>\nvar g;\n</script>\n<script>g.init();</script>\n</body>";
    // One site: the files of the item's body, the files already beside the page, the answer to the
    // question if one is asked, the files the question lists, the files after Finish, and the end
    // of the message Finish gives.
    struct Case {
        const char* what;
        std::vector<std::pair<QString, OleVariant>> body;
        Files before;
        std::optional<KsMsgResult> answer; // none: no question
        const char* asked;
        Files after;
        const char* told; // after the page's name, when Finish wrote
    };
    // First case: no .html or .htm file of the body is written, not even one named like the page;
    // a style sheet without rules is neither written nor asked about; x.js gets a UTF-8 mark; the
    // image goes to img/pic.gif. Second case: a style sheet with a rule, an existing script and a
    // deletion are listed, and No leaves every file, the page included, and writes no new one.
    // Third case: Yes writes and deletes exactly those, and y.js, which the body does not name,
    // stays.
    const std::vector<Case> cases = {
        {"no page is written or deleted, a style sheet without rules leaves the site's alone",
         {{"index.html", OleVariant::fromBytes("<p>sample</p>")},
          {"page.html", OleVariant::fromBytes("<p>sample under the page's name</p>")},
          {"gone.htm", none},
          {"new.htm", OleVariant::fromBytes("<p>new</p>")},
          {"styles.css", OleVariant::fromBytes("/* no rules {} */\r\n")},
          {"x.js", OleVariant::fromBytes("x")}},
         {{"gone.htm", "<p>mine</p>"}, {"styles.css", "body{}"}},
         std::nullopt, "",
         {{"page.html", merged}, {"index.html", "<missing>"}, {"gone.htm", "<p>mine</p>"}, {"new.htm", "<missing>"},
          {"styles.css", "body{}"}, {"x.js", "\xEF\xBB\xBFx"}, {"img/pic.gif", "GIF"}},
         " was written with the declarations of the JavaScript files, the declarations of the JavaScript variables "
         "and the initialization of the JavaScript variables inserted.\n\nWritten beside it: x.js and 1 image in \"img\"."},
        {"a style sheet with rules, a script of the same name and a deletion ask; No writes nothing",
         {{"styles.css", OleVariant::fromBytes(".g{}")}, {"x.js", OleVariant::fromBytes("x")}, {"old.js", none},
          {"new.js", OleVariant::fromBytes("n")}},
         {{"styles.css", "body{}"}, {"x.js", "mine"}, {"old.js", "old"}},
         KsMsgResult::No, "styles.css\nx.js\nold.js (deleted)",
         {{"page.html", page}, {"styles.css", "body{}"}, {"x.js", "mine"}, {"old.js", "old"}, {"new.js", "<missing>"},
          {"img/pic.gif", "<missing>"}},
         nullptr},
        {"Yes replaces exactly those",
         {{"styles.css", OleVariant::fromBytes(".g{}")}, {"x.js", OleVariant::fromBytes("x")}, {"old.js", none},
          {"new.js", OleVariant::fromBytes("n")}},
         {{"styles.css", "body{}"}, {"x.js", "mine"}, {"old.js", "old"}, {"y.js", "mine"}},
         KsMsgResult::Yes, "styles.css\nx.js\nold.js (deleted)",
         {{"page.html", merged}, {"styles.css", "\xEF\xBB\xBF.g{}"}, {"x.js", "\xEF\xBB\xBFx"}, {"old.js", "<missing>"},
          {"new.js", "\xEF\xBB\xBFn"}, {"y.js", "mine"}, {"img/pic.gif", "GIF"}},
         " was written with the declarations of the JavaScript files, the declarations of the JavaScript variables "
         "and the initialization of the JavaScript variables inserted.\n\nWritten beside it: styles.css, x.js, new.js "
         "and 1 image in \"img\".\n\nDeleted beside it: old.js."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own site folder, so no case sees another's files.
        QTemporaryDir site;
        TksParams body;
        // The body and the image are given to the item before the wizard is built for this case.
        for (const auto& [name, value] : c.body) body.SetValue(name, value);
        item->FilesBody = body.GetParams();
        item->Images = {{"pic.gif", OleVariant::fromBytes("GIF")}};
        OleCheck(item->PrepareImageList(images.get()));
        // The files already beside the page, written before the page itself.
        for (const auto& [name, bytes] : c.before) Write(site.filePath(name), bytes);
        Write(site.filePath("page.html"), page);
        // Only cases that expect the question queue an answer for it.
        prompt.Messages.clear();
        if (c.answer) prompt.Answers = {*c.answer};
        // A new wizard per case, built after the item holds this case's body and images.
        wizard = std::make_unique<TfrmExportWizard>(images.get(), item.get());
        wizard->show();
        prompt.FileAnswers = {site.filePath("page.html")};
        wizard->FileButton()->click();
        // Four Nexts reach the last page with every part inserted at the caret the wizard set.
        for (int i = 0; i < 4; ++i) wizard->NextButton()->click(); // every caret where the wizard puts it
        // Edits on the last page are written too.
        wizard->Editor(4)->insertAt("<!-- mine -->\n", 0, 0);
        // On the last page Next is Finish.
        wizard->NextButton()->click();

        // The question, if any, then what was written.
        QStringList said;
        // Each message is rendered as "type: text", so one comparison checks the order, the types
        // and the wording.
        for (const auto& m : prompt.Messages) said << QString("%1: %2").arg(int(m.type)).arg(m.text);
        QStringList expected;
        // The question lists the files it would replace, one per line, with deletions marked.
        if (c.answer)
            expected << QString("%1: These files already exist and would be replaced:\n\n%2\n\nDo you want to replace them?")
                            .arg(int(KsMsgType::Confirmation))
                            .arg(c.asked);
        // The page's path in the message is the canonical one, so the expected path is built the
        // same way.
        if (c.told)
            expected << QString("%1: The page \"%2\"%3")
                            .arg(int(KsMsgType::Information))
                            .arg(QFileInfo(site.path()).canonicalFilePath() + "/page.html", c.told);
        // The whole conversation is compared as one string, so a failure shows every message.
        EXPECT_EQ(said.join("\n---\n").toStdString(), expected.join("\n---\n").toStdString());
        // Only a No answer leaves the wizard open.
        EXPECT_EQ(wizard->isVisible(), c.answer == KsMsgResult::No) << "No keeps the wizard on its last page";
        // ReadAll gives "<missing>" for a file that cannot be opened, so those rows check that no
        // such file exists.
        for (const auto& [name, bytes] : c.after) EXPECT_EQ(ReadAll(site.filePath(name)), bytes) << name.toStdString();
    }
}

// With every caret left where the wizard puts it, the parts go before the closing head and body
// tags, and a second run on the written page inserts no file it already loads.
TEST_F(ExportWizard, CaretsStartBeforeHeadAndBodyAndASecondRunLoadsNoFileTwice)
{
    // Everything on default: the files go before "</head>", the rest before "</body>".
    Write(dir.filePath("page.html"), "<html>\n<head>\n<title>t</title>\n</HEAD>\n<body>\n<p>x</p>\n</body>\n</html>\n");
    Choose("page.html");
    const int expectedCarets[] = {0, 4, 8, 11};
    // Each Next leaves the page before and reaches page p, whose caret is then read.
    for (int p = 1; p <= 3; ++p) {
        wizard->NextButton()->click();
        SCOPED_TRACE(p);
        int line = 0, index = 0;
        wizard->Editor(p)->getCursorPosition(&line, &index);
        EXPECT_EQ(line + 1, expectedCarets[p]);
        // A nonzero SCI_GETCARETLINEVISIBLE means the caret's line is drawn highlighted.
        EXPECT_TRUE(wizard->Editor(p)->SendScintilla(QsciScintilla::SCI_GETCARETLINEVISIBLE)) << "its line is highlighted";
    }
    // On to page 4, then Finish.
    wizard->NextButton()->click();
    wizard->NextButton()->click();
    const QByteArray once = "<html>\n<head>\n<title>t</title>\n<script src=\"a.js\"></script>\n</HEAD>\n<body>\n<p>x</p>\n"
                            "<script>\nvar g;\n</script>\n<script>g.init();</script>\n</body>\n</html>\n";
    // ASSERT, because the second run below starts from this written page.
    ASSERT_EQ(ReadAll(dir.filePath("page.html")), once);

    // The same page again: the file it loads already is not inserted again.
    wizard = std::make_unique<TfrmExportWizard>(images.get(), item.get());
    wizard->show();
    Choose("page.html");
    // Five Nexts go from page 0 through Finish.
    for (int i = 0; i < 5; ++i) wizard->NextButton()->click();
    // The page already loads a.js, so part 0 is not inserted a second time and its range stays
    // inactive.
    EXPECT_EQ(ReadAll(dir.filePath("page.html")).count("src=\"a.js\""), 1);
    EXPECT_FALSE(wizard->InsertedRange(0).Active);
}

// A page whose "</head>" or "</body>" shares its line with other markup gets its
// parts inside the head and the body: the line is split at the tag. A second run,
// which inserts nothing, leaves the page as it is; going back and on again puts the
// part where it was.
TEST_F(ExportWizard, OnALineSharedWithOtherMarkupThePartsGoInsideTheHeadAndTheBody)
{
    // A page whose closing tags share lines with other markup, the page expected after Finish, and
    // the marks of the last editor on the first run.
    struct Case {
        const char* what;
        QByteArray page;
        QByteArray merged;
        const char* marks; // of the final editor
    };
    const Case cases[] = {
        {"<html><head></head> on one line", "<html><head></head>\n<body>\n<p>x</p>\n</body>\n</html>\n",
         "<html><head>\n<script src=\"a.js\"></script>\n</head>\n<body>\n<p>x</p>\n<script>\nvar g;\n</script>\n"
         "<script>g.init();</script>\n</body>\n</html>\n",
         "2:1 6:2 7:2 8:2 9:4"},
        {"<body>...</body></html> on one line, no final line end", "<html>\n<head>\n</head>\n<body><p>x</p></body></html>",
         "<html>\n<head>\n<script src=\"a.js\"></script>\n</head>\n<body><p>x</p>\n<script>\nvar g;\n</script>\n"
         "<script>g.init();</script>\n</body></html>",
         "3:1 6:2 7:2 8:2 9:4"},
        {"the whole page on one line", "<html><head><title>t</title></head><body><p>x</p></body></html>\r\n",
         "<html><head><title>t</title>\r\n<script src=\"a.js\"></script>\r\n</head><body><p>x</p>\r\n<script>\r\nvar g;\r\n"
         "</script>\r\n<script>g.init();</script>\r\n</body></html>\r\n",
         "2:1 4:2 5:2 6:2 7:4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(dir.filePath("page.html"), c.page);
        // The first run writes the page; the second reads that written page and has to leave it as
        // it is.
        for (const bool again : {false, true}) {
            // A new wizard for each run, so nothing carries over from the run before.
            wizard = std::make_unique<TfrmExportWizard>(images.get(), item.get());
            wizard->show();
            Choose("page.html");
            wizard->NextButton()->click();
            wizard->NextButton()->click();
            // On the first run only, Prev and Next again to check that part 0 lands where it did
            // the first time.
            if (!again) {
                // Back to the files and on: the same place.
                wizard->PrevButton()->click();
                wizard->NextButton()->click();
            }
            // Two more Nexts reach the last page.
            for (int i = 0; i < 2; ++i) wizard->NextButton()->click();
            // Marks are checked on the first run only, since the second inserts nothing.
            if (!again) {
                EXPECT_EQ(MarkedLines(wizard->Editor(4)), c.marks);
            }
            wizard->NextButton()->click();
            // Finish closed the wizard on both runs.
            EXPECT_FALSE(wizard->isVisible());
            EXPECT_EQ(ReadAll(dir.filePath("page.html")), c.merged) << (again ? "the second run" : "the first run");
        }
    }
}

// FindPartOnPage tells whether a part is on the page already (Present), whether an earlier run's
// script for the same name with other values or fewer statements is there (Other), whether the
// page's own code uses the name (Used), or none of these (Absent). It also gives the 1-based line
// spans of the scripts it found and the name they concern.
TEST(ExportWizardDefaults, APartIsFoundOnThePageByItsCodeOrItsName)
{
    using Held = TfrmExportWizard::TksPartOnPage;
    // A part that declares barVar, with a language attribute and blanks of its own.
    const QString varPart = "<script language=\"javascript1.2\">\r\n  var barVar = new CXPBar(BarDef, \"barVar\");\r\n</script>";
    // A part that starts barVar with two calls.
    const QString runPart = "<script>\r\n  barVar.create();\r\n  barVar.run();\r\n</script>";
    // The state is kept as an int so the table can list the states by value, and an empty scripts
    // or name means none was found.
    struct Case {
        const char* what;
        QString part;
        const char* page;
        int state;
        const char* scripts; // "first-last" of each script, joined by ","
        const char* name;
    };
    // Tags, attributes, blanks and line layout do not keep the same code from being Present. An
    // earlier run's script counts as Other only while it holds names, strings and numbers; page
    // calls in its arguments, a member or template string as a value, the declaration and the
    // start in one script, or other markup on its lines make it the page's own, Used. Used wins
    // over Other, and a declaration is no earlier start, nor a start an earlier declaration.
    const Case cases[] = {
        {"the same code in other tags and blanks", varPart,
         "<body>\n<script>\nvar barVar = new CXPBar(BarDef, \"barVar\");\n\n</script>\n</body>\n", Held::Present, "2-5", ""},
        {"the same calls on one line", runPart, "<p>x</p>\n<script>barVar.create(); barVar.run();</script>\n",
         Held::Present, "2-2", ""},
        {"the same calls, one a line", runPart, "<script>\n barVar.create();\n barVar.run();\n</script>\n", Held::Present, "1-4", ""},
        // What an earlier run wrote, with other values or fewer statements: it may go.
        {"the variable made otherwise", varPart,
         "<script>\nvar other = 1;\n</script>\n<script type=\"text/javascript\">\n  var barVar = new CXPBar(Old, \"barVar\");\n</script>\n",
         Held::Other, "4-6", "barVar"},
        {"the component started otherwise", runPart, "<script>barVar.create();</script>\n", Held::Other, "1-1", "barVar"},
        {"two earlier starts both go", runPart,
         "<script>barVar.create();</script>\n<p>x</p>\n<script>\nbarVar.run(1, 'a;b');\n</script>\n", Held::Other,
         "1-1,3-5", "barVar"},
        {"the declaration, for the part that starts it, is no earlier start", runPart,
         "<script>\nvar barVar = new CXPBar(BarDef, \"barVar\");\n</script>\n", Held::Absent, "", ""},
        {"the start, for the part that declares, is no earlier declaration", varPart,
         "<script>barVar.create(); barVar.run();</script>\n", Held::Absent, "", ""},
        // The page's own code uses the name: nothing may go.
        {"a function of the page's own starts it", runPart,
         "<script>\nfunction start() { loadNews(); barVar.create(); trackVisit(); }\n</script>\n", Held::Used, "1-3",
         "barVar"},
        {"the page's own code declares it among its own", varPart,
         "<head>\n<script>\nvar cart = [];\nvar barVar = new CXPBar(BarDef, \"barVar\");\nfunction buy(x) {\n"
         "  cart.push(x);\n}\n</script>\n",
         Held::Used, "2-8", "barVar"},
        {"own code wins over an earlier run's script", varPart,
         "<script>var barVar = new CXPBar(Old);</script>\n<script>\nwindow.onload = function () { barVar.create(); };\n</script>\n",
         Held::Used, "2-4", "barVar"},
        {"the start and more calls of the page's own", runPart, "<script>barVar.create(); barVar.hide();</script>\n",
         Held::Used, "1-1", "barVar"},
        {"a start with code in its arguments", runPart, "<script>barVar.create(function () { track(); });</script>\n",
         Held::Used, "1-1", "barVar"},
        {"declaration and start merged into one script", varPart,
         "<script>var barVar = new CXPBar(BarDef); barVar.create();</script>\n", Held::Used, "1-1", "barVar"},
        {"other markup on the script's lines", varPart, "<p>x</p><script>var barVar = 2;</script>\n", Held::Used, "1-1",
         "barVar"},
        // Page code where an earlier run writes only names, strings and numbers.
        {"page calls in a start's arguments", runPart,
         "<script>barVar.create(loadNews(), trackVisit(saveCart()));</script>\n", Held::Used, "1-1", "barVar"},
        {"a page call in a declaration's value", varPart,
         "<script>\nvar barVar = new CXPBar(makeDef(), \"barVar\");\n</script>\n", Held::Used, "1-3", "barVar"},
        {"a member of the page's own as the value", varPart, "<script>var barVar = window.bars[0];</script>\n",
         Held::Used, "1-1", "barVar"},
        {"a template string as an argument", runPart, "<script>barVar.create(`${id}`);</script>\n", Held::Used,
         "1-1", "barVar"},
        // Regular expressions and template strings are tokens: a quote or slash in one
        // hides nothing after it, and a template's substitutions are code.
        {"a regular expression holding a quote", runPart, "<script>var q = /'/; barVar.create();</script>\n",
         Held::Used, "1-1", "barVar"},
        {"a regular expression with a slash in a class and an escaped one", runPart,
         "<script>\nvar re = /[/\"]\\/*/g; barVar.create();\n</script>\n", Held::Used, "1-3", "barVar"},
        {"a regular expression after a keyword", runPart,
         "<script>\nfunction f(s) { return /'/.test(s); }\nbarVar.create();\n</script>\n", Held::Used, "1-4", "barVar"},
        {"division is no regular expression", runPart,
         "<script>var half = w / 2; barVar.create(); var third = (h) / 3;</script>\n", Held::Used, "1-1", "barVar"},
        {"a template string holding a quote and a nested template", runPart,
         "<script>\nvar t = `it's ${n ? `${m}'` : \"x\"}`;\nbarVar.create();\n</script>\n", Held::Used, "1-4",
         "barVar"},
        {"a template string over lines", runPart, "<script>\nvar t = `a'\nb/`; barVar.create();\n</script>\n",
         Held::Used, "1-4", "barVar"},
        {"the name in a template's substitution", runPart, "<script>\nlog(`${barVar.create()}`);\n</script>\n",
         Held::Used, "1-3", "barVar"},
        {"an earlier start with a string holding a slash and a quote", runPart,
         "<script>barVar.create(\"a/'b\", 'c\\'d');</script>\n", Held::Other, "1-1", "barVar"},
        // Not a use of the name.
        {"the name in a template's text or a regular expression", runPart,
         "<script>\nlog(`barVar.create()`, /barVar.create()/);\n</script>\n", Held::Absent, "", ""},
        {"another variable's start", runPart, "<script>\nmenuVar.create();\n</script>\n", Held::Absent, "", ""},
        {"the name as a member, in a string, in comments", runPart,
         "<script>\nshop.barVar.create(); log(\"barVar.create()\");\n// barVar.create();\n/* barVar.run(); */\n</script>\n",
         Held::Absent, "", ""},
        {"a file of that name loaded", varPart, "<script src=\"barVar.js\"></script>\n", Held::Absent, "", ""},
        {"no end tag", varPart, "<script>\nvar barVar = 2;\n", Held::Absent, "", ""},
    };
    // FindPartOnPage works on lines that keep their ends, so each case's page is split with
    // SplitLinesKeepEnds first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Held found = TfrmExportWizard::FindPartOnPage(c.part, SplitLinesKeepEnds(c.page));
        // Compared as an int because the table holds the states as ints.
        EXPECT_EQ(int(found.State), c.state);
        QStringList scripts;
        // Each span is rendered "first-last" and the spans joined with ",", as in "1-1,3-5" for
        // two earlier starts.
        for (const auto& span : found.Scripts) scripts << QString("%1-%2").arg(span.First).arg(span.Last);
        EXPECT_EQ(scripts.join(','), c.scripts);
        EXPECT_EQ(found.Name, c.name);
    }
}

// Where a "/" starts a regular expression and where it divides, as the language
// says: each script below holds a quote that a wrong reading takes for the start of
// a string, which would hide the start of barVar after it.
TEST(ExportWizardDefaults, ASlashIsReadAsTheLanguageReadsIt)
{
    // The same start part as above: two calls on barVar.
    const QString runPart = "<script>\r\n  barVar.create();\r\n  barVar.run();\r\n</script>";
    // Each script makes barVar's start the page's own through loadNews() in its arguments, and
    // each holds a quote inside a regular expression or a string. If the quote were taken for the
    // start of a string, barVar.create would be hidden and the state would come out Absent instead
    // of Used.
    const char* const scripts[] = {
        // A regular expression: after the ")" of if, while, for and with, the "}" of a
        // block or of a function declared, else, case and do.
        "if (ok) /'/.test(s) || barVar.create(loadNews());",
        "if (f(a, (b))) /'/.test(s) || barVar.create(loadNews());",
        "while (i--) /'/.test(s) && barVar.create(loadNews());",
        "for (;;) /'/.test(s) || barVar.create(loadNews());",
        "with (o) /'/.test(s) || barVar.create(loadNews());",
        "if (a) { f(); } /'/.test(s) || barVar.create(loadNews());",
        "function f() { return 1; } /'/.test(s) || barVar.create(loadNews());",
        "if (a) f(); else /'/.test(s) || barVar.create(loadNews());",
        "switch (a) { case /'/.test(s): barVar.create(loadNews()); }",
        "do /'/.test(s) || barVar.create(loadNews()); while (0);",
        "out: /'/.test(s) || barVar.create(loadNews());",
        // A division: after the ")" of a call, "]", a name after ".", "++" after a
        // value, the "}" of an object and of a function used as a value.
        "var h = f(x) / 2; var q = '/'; barVar.create(loadNews());",
        "var h = a[0] / 2; var q = '/'; barVar.create(loadNews());",
        "var h = o.return / 2; var q = '/'; barVar.create(loadNews());",
        "var h = i++ / 2; var q = '/'; barVar.create(loadNews());",
        "var h = {a: 1} / 2; var q = '/'; barVar.create(loadNews());",
        "var h = function () {} / 2; var q = '/'; barVar.create(loadNews());",
        "var h = { f() { return x ? {} : 1; } }.f() / 2; var q = '/'; barVar.create(loadNews());",
        "var t = `${ {a: 1}.a / 2 }` + \"/'\"; barVar.create(loadNews());",
    };
    // Each script is wrapped in its own three-line script element and checked alone.
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        const auto found = TfrmExportWizard::FindPartOnPage(runPart, SplitLinesKeepEnds(QString("<script>\n%1\n</script>\n").arg(script)));
        EXPECT_EQ(found.State, TfrmExportWizard::TksPartOnPage::Used);
        EXPECT_EQ(found.Name, "barVar");
    }
}

// The scripts the browser runs are the page's code, whatever other attributes they
// carry and however their tags are laid out; a script of another type, or one in a
// comment or in a textarea, is none.
TEST(ExportWizardDefaults, ThePagesCodeIsInTheScriptsTheBrowserRuns)
{
    // The start part again; a page whose scripts use barVar with page calls makes it Used.
    const QString runPart = "<script>\r\n  barVar.create();\r\n  barVar.run();\r\n</script>";
    // The page and the spans of the scripts expected to use barVar, empty when none does.
    struct Case {
        const char* what;
        const char* page;
        const char* scripts; // "first-last" of the scripts that use barVar; "" for none
    };
    // A src inside another attribute's name, a start tag over two lines, a ">" in a quoted value,
    // a module, a type in mixed case and an end tag in capitals with a blank still mark a script
    // the browser runs. A template type, another language, a comment, a textarea and lines
    // commented out by "<!--" or a leading "-->" give none.
    const Case cases[] = {
        {"another attribute with src in its name", "<script data-src=\"news.js\">\nbarVar.create(loadNews());\n</script>\n", "1-3"},
        {"after a script that loads a file, on its line",
         "<script src=\"a.js\"></script><script>barVar.create(loadNews());</script>\n", "1-1"},
        {"a start tag over two lines", "<script\n  type=\"text/javascript\">\nbarVar.create(loadNews());\n</script>\n", "1-4"},
        {"a \">\" in an attribute's value", "<script data-x=\"a>b\">barVar.create(loadNews());</script>\n", "1-1"},
        {"a module and a script of a JavaScript type",
         "<script type=\"module\">barVar.create(loadNews());</script>\n<script type=\"Text/JavaScript\">\nbarVar.run(x());\n</script>\n",
         "1-1,2-4"},
        {"an end tag in capitals, with a blank", "<script>\nbarVar.create(loadNews());\n</SCRIPT >\n", "1-3"},
        {"an end tag in a string, hidden by \"<!--\" and \"<script\"",
         "<script><!--\ndocument.write(\"<script>x</script>\");\nbarVar.create(loadNews());\n//--></script>\n", "1-4"},
        {"a template's type", "<script type=\"text/template\">barVar.create(loadNews());</script>\n", ""},
        {"another language", "<script language=\"vbscript\">barVar.create(loadNews())</script>\n", ""},
        {"in a comment", "<!-- <script>barVar.create(loadNews());</script> -->\n", ""},
        {"in a textarea", "<textarea><script>barVar.create(loadNews());</script></textarea>\n", ""},
        {"\"<!--\" and a \"-->\" first on its line comment out their line",
         "<script>\n<!-- barVar.create(loadNews());\n  --> barVar.run(x());\n</script>\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto found = TfrmExportWizard::FindPartOnPage(runPart, SplitLinesKeepEnds(c.page));
        QStringList scripts;
        for (const auto& span : found.Scripts) scripts << QString("%1-%2").arg(span.First).arg(span.Last);
        EXPECT_EQ(scripts.join(','), c.scripts);
        // The state is Used exactly when some script was listed, Absent when the list is empty.
        EXPECT_EQ(found.State, *c.scripts ? TfrmExportWizard::TksPartOnPage::Used : TfrmExportWizard::TksPartOnPage::Absent);
    }
}

// A second run finds every part already on the page, and a changed part raises a question before
// the earlier run's code is replaced.
TEST_F(ExportWizard, ASecondRunInsertsNoPartTwiceAndReplacesOtherCodeWhenAsked)
{
    // Each run builds a new wizard, chooses page.html and clicks Next five times, through Finish,
    // with every caret left where the wizard puts it.
    const auto run = [&] {
        wizard = std::make_unique<TfrmExportWizard>(images.get(), item.get());
        wizard->show();
        Choose("page.html");
        for (int i = 0; i < 5; ++i) wizard->NextButton()->click();
    };
    Write(dir.filePath("page.html"), "<html>\n<head>\n</head>\n<body>\n<p>x</p>\n</body>\n</html>\n");
    run();
    // The page after the first run, against which the later runs are compared.
    const QByteArray once = ReadAll(dir.filePath("page.html"));
    ASSERT_EQ(once, "<html>\n<head>\n<script src=\"a.js\"></script>\n</head>\n<body>\n<p>x</p>\n"
                    "<script>\nvar g;\n</script>\n<script>g.init();</script>\n</body>\n</html>\n");

    // The same project again: the page is written as it was, nothing asked, and the
    // person is told so.
    const QString told = "The page \"" + QFileInfo(dir.path()).canonicalFilePath() + "/page.html\" ";
    // Only the messages of the second run are counted.
    prompt.Messages.clear();
    run();
    EXPECT_EQ(ReadAll(dir.filePath("page.html")), once);
    // On the second run every part is found on the page, so no range is active.
    for (int part = 0; part < 3; ++part) EXPECT_FALSE(wizard->InsertedRange(part).Active) << part;
    // Nothing was asked; the one message says the page was left as it was.
    ASSERT_EQ(prompt.Messages.size(), 1u);
    EXPECT_EQ(prompt.Messages[0].type, KsMsgType::Information);
    EXPECT_EQ(prompt.Messages[0].text, told + "was left as it was: nothing was inserted.");

    // The project changed how it makes g: No keeps the page's code, Yes puts the new
    // code where the old stood (whatever the caret says) and marks it.
    item->ScriptParts[1] = "<script>\r\nvar g = 2;\r\n</script>";
    // No runs first and leaves the page as it was, so the Yes run reads the same page and finds
    // the same old lines.
    for (const KsMsgResult answer : {KsMsgResult::No, KsMsgResult::Yes}) {
        SCOPED_TRACE(answer == KsMsgResult::Yes ? "Yes" : "No");
        prompt.Messages.clear();
        prompt.Answers = {answer};
        run();
        ASSERT_EQ(prompt.Messages.size(), 2u);
        EXPECT_EQ(prompt.Messages[0].type, KsMsgType::Confirmation);
        // The question shows the old lines, 7 to 9 of the page, with the page's own LF ends.
        EXPECT_EQ(prompt.Messages[0].text, "The page holds other code for \"g\" that an earlier integration wrote:\n\n"
                                           "Lines 7 to 9:\n<script>\nvar g;\n</script>\n\n"
                                           "Do you want to replace these lines with the code of this project?");
        EXPECT_EQ(prompt.Messages[1].text, told + (answer == KsMsgResult::Yes
                                                       ? "was written with the declarations of the JavaScript variables inserted."
                                                       : "was left as it was: nothing was inserted."));
        QByteArray expected = once;
        // Yes puts the new declaration in the old one's lines and changes nothing else of the
        // page.
        if (answer == KsMsgResult::Yes) expected.replace("var g;", "var g = 2;");
        EXPECT_EQ(ReadAll(dir.filePath("page.html")), expected);
        EXPECT_EQ(wizard->InsertedRange(1).Active, answer == KsMsgResult::Yes);
        if (answer == KsMsgResult::Yes) {
            EXPECT_EQ(wizard->InsertedRange(1).FirstLine, 7);
            // Only part 1's lines are marked: parts 0 and 2 were already on the page and were not
            // inserted.
            EXPECT_EQ(MarkedLines(wizard->Editor(4)), "7:2 8:2 9:2");
        }
    }
}

TEST_F(ExportWizard, WhereThePagesOwnCodeUsesTheNamesNothingIsInsertedAndThePersonIsTold)
{
    // The page declares g among its own code and starts it in a function of its own.
    const QByteArray page = "<html>\n<head>\n<script src=\"a.js\"></script>\n<script>\nvar cart = [];\nvar g;\n"
                            "function buy(x) { cart.push(x); }\n</script>\n</head>\n<body onload=\"start()\">\n"
                            "<script>\nfunction start() { loadNews(); g.init(); trackVisit(); }\n</script>\n</body>\n</html>\n";
    // The page already loads a.js, so part 0 is Present; g is declared in the head script among
    // other code and started in a function of the page.
    Write(dir.filePath("page.html"), page);
    Choose("page.html");
    // Five Nexts from page 0 through Finish.
    for (int i = 0; i < 5; ++i) wizard->NextButton()->click();
    // Both parts are left out, each saying so: both scripts use g. Finish says that
    // nothing was inserted.
    ASSERT_EQ(prompt.Messages.size(), 3u);
    for (const auto& message : prompt.Messages) EXPECT_EQ(message.type, KsMsgType::Information);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(prompt.Messages[i].text.toStdString(), "The page's own code uses \"g\" (lines 4 to 8 and lines 11 to 13), "
                                                         "so the code of this project for it is not inserted: the page stays "
                                                         "as it is there.");
    EXPECT_TRUE(prompt.Messages[2].text.endsWith("/page.html\" was left as it was: nothing was inserted."))
        << prompt.Messages[2].text.toStdString();
    // Finish still closed the wizard and wrote no change to the page.
    EXPECT_FALSE(wizard->isVisible()) << "Finish went on";
    EXPECT_EQ(ReadAll(dir.filePath("page.html")), page);
    for (int part = 0; part < 3; ++part) EXPECT_FALSE(wizard->InsertedRange(part).Active) << part;
}

// The page's own script read as script, through the wizard's buttons: a regular
// expression holding a quote hides nothing (also after the ")" of an if), page calls
// in a start's arguments are the page's code, not what an earlier run wrote, and a
// script with attributes of its own is code all the same.
TEST_F(ExportWizard, ThePagesOwnScriptIsReadAsScript)
{
    // Each script starts g in a way that belongs to the page's own code: behind a regular
    // expression holding a quote, with page calls in its arguments, behind a regular expression
    // after "if (...)", or in a script with a data-src attribute.
    for (const char* script : {"<script>\nvar q = /'/; g.init();\n</script>",
                               "<script>\ng.init(loadNews(), trackVisit(saveCart()));\n</script>",
                               "<script>\nif (ok) /'/.test(s) || g.init(loadNews());\n</script>",
                               "<script data-src=\"news.js\">\ng.init(loadNews());\n</script>"}) {
        SCOPED_TRACE(script);
        const QByteArray page = "<html>\n<head>\n<script src=\"a.js\"></script>\n<script>\nvar g;\n</script>\n</head>\n"
                                "<body>\n" + QByteArray(script) + "\n</body>\n</html>\n";
        Write(dir.filePath("page.html"), page);
        prompt.Messages.clear();
        // A question asked by mistake would be answered Yes and the old code replaced, which both
        // the message list and the page comparison below would show.
        prompt.Answers = {KsMsgResult::Yes};
        wizard = std::make_unique<TfrmExportWizard>(images.get(), item.get());
        wizard->show();
        Choose("page.html");
        // Clicked through mouse events rather than click(), as a person would.
        for (int i = 0; i < 5; ++i) QTest::mouseClick(wizard->NextButton(), Qt::LeftButton);
        QStringList said;
        for (const auto& m : prompt.Messages) said << QString("%1: %2").arg(int(m.type)).arg(m.text);
        EXPECT_EQ(said.join('\n').toStdString(),
                  QString("%1: The page's own code uses \"g\" (lines 9 to 11), so the code of this project for it is "
                          "not inserted: the page stays as it is there.\n%1: The page \"%2/page.html\" was left as it "
                          "was: nothing was inserted.")
                      .arg(int(KsMsgType::Information))
                      .arg(QFileInfo(dir.path()).canonicalFilePath())
                      .toStdString());
        EXPECT_FALSE(wizard->isVisible());
        EXPECT_EQ(ReadAll(dir.filePath("page.html")), page);
    }
}

// DefaultCaret finds where the caret starts on a page, and WithoutPresentReferences drops the file
// references the page already loads; both take text only, with no wizard.
TEST(ExportWizardDefaults, CaretLineAndReferencesAlreadyLoaded)
{
    // Line is 1-based; index counts characters as the editor does.
    struct Caret {
        QString text;
        int page;
        int line;
        int index; // in characters, as the editor counts them
    };
    for (const Caret& c : {Caret{"<html>\r\n<head></head>\r\n<body>\r\n</body>", 1, 2, 6},
                           Caret{"<html>\r\n<head></head>\r\n<body>\r\n</body>", 2, 4, 0},
                           Caret{"<head>\n</head>\n</head>\n</BODY >", 3, 4, 0},
                           Caret{"<p>no head, no body</p>\n", 1, 1, 0},
                           Caret{"<head>\n</head>\n", 3, 1, 0},
                           Caret{"", 2, 1, 0},
                           // On the line of what comes before: at the tag.
                           Caret{"<html><head></head>\n<body>\n", 1, 1, 12},
                           Caret{"<html>\n<body><p>x</p></body></html>", 2, 2, 14},
                           Caret{"  </body>\n", 3, 1, 2},
                           Caret{u"<p>\U0001F600\u00E9</p></body>"_qs, 2, 1, 9},
                           // Tags the markup does not hold: in comments and scripts.
                           Caret{"<!-- </head> -->\n<head>\n</head>\n", 1, 3, 0},
                           Caret{"<script>document.write('</body>');</script>\n</body>\n", 2, 2, 0}})
        EXPECT_EQ(TfrmExportWizard::DefaultCaret(c.text, c.page), (TfrmExportWizard::TksCaret{c.line, c.index}))
            << c.text.toStdString() << " page " << c.page;

    // The page loads a style sheet and one script, with unquoted and capital attributes; the
    // anchor to lib.js loads nothing.
    const QString page = "<link rel=stylesheet href='styles.css'>\n<SCRIPT language=\"javascript1.2\" src=kestrovasdk.js></SCRIPT>\n"
                         "<a href=\"lib.js\">not a script</a>\n";
    struct Part {
        const char* part;
        const char* kept;
    };
    // A reference the page loads is dropped, whatever the order of its attributes; lib.js stays
    // because the anchor is no script. "Kestrovasdk.js" stays, so file names are matched with
    // their case. An inline script stays, and a part made only of loaded references comes back
    // empty.
    for (const Part& c : {
             Part{"<link href=\"styles.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"
                  "<script language=\"javascript1.2\" src=\"kestrovasdk.js\"></script>\r\n"
                  "<script language=\"javascript1.2\" src=\"lib.js\"></script>",
                  "<script language=\"javascript1.2\" src=\"lib.js\"></script>"},
             Part{"<script src=\"Kestrovasdk.js\"></script>", "<script src=\"Kestrovasdk.js\"></script>"},
             Part{"<script>\nvar g;\n</script>", "<script>\nvar g;\n</script>"},
             Part{"<script src=\"kestrovasdk.js\"></script>", ""},
         })
        EXPECT_EQ(TfrmExportWizard::WithoutPresentReferences(c.part, page), c.kept) << c.part;

    // What the page does not load: a reference in a comment or in a script's text, a
    // script of another type, a link to no style sheet.
    const QString unloaded = "<!-- <script src=\"kestrovasdk.js\"></script> -->\n"
                             "<script>document.write('<script src=\"lib.js\"></scr' + 'ipt>');</script>\n"
                             "<script type=\"text/template\" src=\"tpl.js\"></script>\n<link rel=\"icon\" href=\"styles.css\">\n";
    // Every reference of all is loaded nowhere on unloaded, so all comes back whole.
    const QString all = "<script src=\"kestrovasdk.js\"></script>\n<script src=\"lib.js\"></script>\n"
                        "<script src=\"tpl.js\"></script>\n<link rel=\"stylesheet\" href=\"styles.css\">";
    EXPECT_EQ(TfrmExportWizard::WithoutPresentReferences(all, unloaded), all);
}

// The page is a file of the export like the others: a link in its place is refused
// when the page is chosen and again at Finish, and nothing is written through it.
TEST_F(ExportWizard, APageThatIsALinkIsRefusedAndNothingIsWrittenThroughIt)
{
    // The body holds a.js so that Finish would write a file beside the page.
    TksParams body;
    body.SetValue("a.js", OleVariant::fromBytes("a"));
    item->FilesBody = body.GetParams();
    // The page outside the site; it must keep these bytes.
    const QByteArray victim = "<html>\n<body>\n</body>\n</html>\n";
    // The link is put in place either before the page is chosen or after the last page is reached.
    for (const bool linkedWhenChosen : {true, false}) {
        SCOPED_TRACE(linkedWhenChosen ? "linked when chosen" : "linked before Finish");
        // A fresh folder each time, with the page outside at outside/victim.html and the site
        // beside it.
        QTemporaryDir root;
        Write(root.filePath("outside/victim.html"), victim);
        // Canonical, because the refusal message is compared with this exact path.
        const QString site = QFileInfo(root.path()).canonicalFilePath() + "/site";
        const QString page = site + "/page.html";
        // Replaces the page with a symbolic link to the page outside; the ASSERT in it returns
        // from the lambda only.
        const auto link = [&] {
            QFile::remove(page);
            ASSERT_TRUE(QFile::link(root.filePath("outside/victim.html"), page));
        };
        Write(page, victim);
        if (linkedWhenChosen) link();
        prompt.Messages.clear();
        // Any question would be answered Yes, so a write through the link would not be held back
        // by a No.
        prompt.Answers = {KsMsgResult::Yes};
        wizard = std::make_unique<TfrmExportWizard>(images.get(), item.get());
        wizard->show();
        prompt.FileAnswers = {page};
        wizard->FileButton()->click();
        // When the page is already a link, this Next is refused and the wizard stays on page 0.
        wizard->NextButton()->click();
        if (!linkedWhenChosen) {
            // Otherwise the wizard goes on to the last page, the link is then put in place, and
            // Finish is refused.
            for (int i = 0; i < 3; ++i) wizard->NextButton()->click();
            link();
            wizard->NextButton()->click();
        }
        QStringList said;
        for (const auto& m : prompt.Messages) said << QString("%1: %2").arg(int(m.type)).arg(m.text);
        // The only message is this one error, naming the page's path.
        EXPECT_EQ(said.join('\n'), QString("%1: \"%2\" is a symbolic link: the export writes only regular files inside "
                                           "its folder. Nothing was written.")
                                       .arg(int(KsMsgType::Error))
                                       .arg(page));
        EXPECT_TRUE(wizard->isVisible());
        // The wizard stays where it was refused: page 0 when linked at the choice, page 4 at
        // Finish.
        EXPECT_EQ(wizard->PageIndex(), linkedWhenChosen ? 0 : 4);
        EXPECT_EQ(ReadAll(root.filePath("outside/victim.html")), victim);
        // The site holds only the link itself: no a.js, no image folder, no file of any other
        // kind, as QDir::System lists special entries too.
        EXPECT_EQ(QDir(site).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), QStringList{"page.html"});
    }
}

// Another process puts a link to a folder or page outside in the place of the page's
// folder, or of the page, while Finish writes: the page and the files beside it go
// into the folder that was checked, and nothing outside changes.
TEST_F(ExportWizard, ALinkPutInPlaceWhileFinishWritesSendsNothingOutside)
{
    // The body holds a.js so that Finish writes a file beside the page as well.
    TksParams body;
    body.SetValue("a.js", OleVariant::fromBytes("a"));
    item->FilesBody = body.GetParams();
    const QByteArray page = "<html>\n<body>\n</body>\n</html>\n";
    // Which place is swapped for a link while Finish checks it, and the folder where the written
    // page is expected afterwards.
    const struct Case {
        const char* swapped; // at the moment it is checked: moved aside to swapped + ".checked", then a link
        const char* landed;  // the folder the page is found in after
    } cases[] = {
        {"site/", "site.checked"},
        {"site/page.html", "site"},
    };
    // One case swaps the page's folder, the other the page itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.swapped);
        // Its own temporary folder, hiding the fixture's dir inside the loop.
        QTemporaryDir dir;
        // Canonical, with a trailing slash, so it matches the paths the hook receives.
        const QString root = QFileInfo(dir.path()).canonicalFilePath() + "/";
        Write(root + "site/page.html", page);
        // The files outside the site that a write through a link would reach; both must keep
        // "victim".
        Write(root + "outside/site/page.html", "victim");
        Write(root + "outside/site/a.js", "victim");
        // The hook is called with each path Finish checks; when that is this case's place, it
        // moves the real folder or page aside to ".checked" and puts a link to the same name under
        // outside in its place.
        SetExportWriteHook([&](const QString& checked) {
            if (checked != root + c.swapped) return;
            // cleanPath drops the trailing slash of "site/", so rename and link work on the folder
            // itself.
            const QString place = QDir::cleanPath(root + c.swapped);
            ASSERT_TRUE(QFile::rename(place, place + ".checked"));
            ASSERT_TRUE(QFile::link(QDir::cleanPath(root + "outside/" + c.swapped), place));
        });
        prompt.Messages.clear();
        wizard = std::make_unique<TfrmExportWizard>(images.get(), item.get());
        wizard->show();
        prompt.FileAnswers = {root + "site/page.html"};
        wizard->FileButton()->click();
        for (int i = 0; i < 5; ++i) wizard->NextButton()->click();
        // The hook is cleared so that no later write in the test is swapped.
        SetExportWriteHook({});
        // One informational message: Finish reported success, with no error about the swap.
        ASSERT_EQ(prompt.Messages.size(), 1u);
        EXPECT_EQ(prompt.Messages[0].type, KsMsgType::Information) << prompt.Messages[0].text.toStdString();
        EXPECT_FALSE(wizard->isVisible());
        EXPECT_EQ(ReadAll(root + "outside/site/page.html"), "victim");
        EXPECT_EQ(ReadAll(root + "outside/site/a.js"), "victim");
        // When the folder was swapped, the page was written into the folder Finish had checked,
        // now named site.checked.
        const QString written = root + c.landed + "/page.html";
        EXPECT_FALSE(QFileInfo(written).isSymLink());
        EXPECT_TRUE(ReadAll(written).contains("g.init();")) << ReadAll(written).toStdString();
        // a.js went into the same folder, with the UTF-8 mark added to its bytes.
        EXPECT_EQ(ReadAll(root + c.landed + "/a.js"), "\xEF\xBB\xBF" "a");
    }
}

// The file box takes a typed path: typed as a person types, and Enter, the page
// it names is the one read, also over a page chosen before; a path that names no
// page, or no full path, keeps the wizard on its first page and says why.
TEST_F(ExportWizard, APathTypedIntoTheFileBoxIsThePageUsed)
{
    // Two pages, one to choose through the dialog and one to type, so the editor's text shows
    // which was read.
    Write(dir.filePath("chosen.html"), "<p>chosen</p>\n");
    Write(dir.filePath("typed.html"), "<p>typed</p>\n");
    // The typed text, an optional page chosen before it, the expected error if any, and what
    // editor 1 shows after Enter.
    struct Case {
        const char* what;
        const char* chosen; // through the file dialog first, or none
        QString typed;
        const char* said;   // the error, or none
        const char* shown;  // editor 1 after Enter
    };
    // Blanks around a full path are ignored; a relative path is refused even over an earlier
    // choice; a folder or a missing file is no valid page.
    const Case cases[] = {
        {"a full path", nullptr, dir.filePath("typed.html"), nullptr, "<p>typed</p>\n"},
        {"over a page chosen", "chosen.html", dir.filePath("typed.html"), nullptr, "<p>typed</p>\n"},
        {"blanks around it", nullptr, "  " + dir.filePath("typed.html") + " ", nullptr, "<p>typed</p>\n"},
        {"no full path", "chosen.html", "typed.html", "Give the page's full path", ""},
        {"a folder", nullptr, dir.path(), "Invalid HTML file", ""},
        {"no file there", nullptr, dir.filePath("none.html"), "Invalid HTML file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompt.Messages.clear();
        wizard = std::make_unique<TfrmExportWizard>(images.get(), item.get());
        wizard->show();
        if (c.chosen) Choose(c.chosen);
        QLineEdit* box = wizard->FileBox();
        // The box is emptied as a person would, before the path is typed.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        // keyClicks types one character at a time, and the box has to hold exactly what was typed.
        QTest::keyClicks(box, c.typed);
        EXPECT_EQ(box->text(), c.typed);
        // Enter in the box moves on to page 1 when the path names a readable page.
        QTest::keyClick(box, Qt::Key_Return);
        QStringList said;
        for (const auto& m : prompt.Messages) said << m.text;
        // A case without an error expects no message at all.
        EXPECT_EQ(said.join('|'), c.said ? QString(c.said) : QString());
        EXPECT_EQ(wizard->PageIndex(), c.said ? 0 : 1);
        // After a refused path editor 1 is empty, also when a page was chosen before.
        EXPECT_EQ(wizard->Editor(1)->text(), c.shown);
    }
}

// "lnk/../page.html", where lnk is a link to a folder: the system opens the page
// beside the link's target, and so does the wizard, typed into its box or into the
// file dialog. That page is shown and written, and the files go beside it; the page
// of the same name beside the link stays as it was.
TEST_F(ExportWizard, APathThroughALinkAndDotDotIsThePageTheSystemOpens)
{
    // The body holds a.js so that Finish writes a file beside the page.
    TksParams body;
    body.SetValue("a.js", OleVariant::fromBytes("a"));
    item->FilesBody = body.GetParams();
    // Canonical, so the paths compared below match the ones the wizard reports.
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    // The page of the same name beside the link, which must not change.
    Write(root + "/site/page.html", "<p>beside the link</p>\n");
    ASSERT_TRUE(QDir().mkpath(root + "/real/sub"));
    // site/lnk points to real/sub, so site/lnk/../page.html opens real/page.html.
    ASSERT_TRUE(QFile::link(root + "/real/sub", root + "/site/lnk"));
    const QByteArray real = "<html>\n<head>\n</head>\n<body>\n</body>\n</html>\n";
    for (const bool inTheDialog : {false, true}) {
        SCOPED_TRACE(inTheDialog ? "typed into the file dialog" : "typed into the file box");
        // Written again each time and a.js removed, because the first round writes both.
        Write(root + "/real/page.html", real);
        QFile::remove(root + "/real/a.js");
        prompt.Messages.clear();
        wizard = std::make_unique<TfrmExportWizard>(images.get(), item.get());
        wizard->show();
        if (inTheDialog) {
            // The dialog of the desktop, as the person sees it: its name box typed into.
            KsPromptService* scripted = KsSetPromptService(nullptr);
            // Polls every 50 ms while the modal dialog runs inside click(), to type into it once
            // it is up.
            QTimer typist;
            bool typed = false;
            QObject::connect(&typist, &QTimer::timeout, [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                // Nothing to do until the dialog is the modal widget, and nothing once the path is
                // typed.
                if (!dialog || typed) return;
                // The dialog's name box, looked up by this object name.
                auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
                ASSERT_NE(edit, nullptr);
                // Into the box with the focus, as a person types.
                dialog->activateWindow();
                edit->setFocus();
                // Keys are typed only once the box has the focus; until then the timer tries
                // again.
                if (!edit->hasFocus()) return; // the next turn, once the dialog is the active window
                typed = true;
                // The typed relative name is read from site, where lnk is.
                dialog->setDirectory(root + "/site");
                QTest::keyClicks(edit, "lnk/../page.html");
                QTest::keyClick(edit, Qt::Key_Return);
            });
            typist.start(50);
            // Returns once the dialog has closed.
            wizard->FileButton()->click();
            KsSetPromptService(scripted);
            ASSERT_TRUE(typed);
        } else {
            QTest::keyClicks(wizard->FileBox(), root + "/site/lnk/../page.html");
        }
        // Through the dialog the box gets the resolved real path; typed into the box, the text
        // stays as it was typed.
        EXPECT_EQ(wizard->FileBox()->text(), inTheDialog ? root + "/real/page.html" : root + "/site/lnk/../page.html");
        QTest::keyClick(wizard->FileBox(), Qt::Key_Return);
        ASSERT_EQ(wizard->PageIndex(), 1);
        // Both ways the page used is the one the system opens, beside the link's target.
        EXPECT_EQ(wizard->PagePath(), root + "/real/page.html");
        EXPECT_EQ(wizard->Editor(1)->text(), real);
        // Four Nexts from page 1 through Finish.
        for (int i = 0; i < 4; ++i) wizard->NextButton()->click();
        EXPECT_FALSE(wizard->isVisible());
        EXPECT_TRUE(ReadAll(root + "/real/page.html").contains("<script src=\"a.js\"></script>"));
        EXPECT_EQ(ReadAll(root + "/real/a.js"), "\xEF\xBB\xBF" "a");
        EXPECT_EQ(ReadAll(root + "/site/page.html"), "<p>beside the link</p>\n");
        // Nothing was written beside the link.
        EXPECT_FALSE(QFileInfo::exists(root + "/site/a.js"));
        ASSERT_EQ(prompt.Messages.size(), 1u);
        EXPECT_TRUE(prompt.Messages[0].text.startsWith("The page \"" + root + "/real/page.html\" was written"))
            << prompt.Messages[0].text.toStdString();
    }
}

// Pages read by the wizard as a browser reads them, then run in the studio's
// browser: no script error, and the bar made once. A page's own start behind a
// regular expression after "if (...)", or in a script with attributes of its own,
// gets no second start; a declaration commented out is no declaration, so the page
// gets one before the start.
TEST_F(ExportWizard, ThePageRunsInTheBrowserAfterTheWizard)
{
    // bar.js makes the bar; create throws when an element with the bar's name as id is already
    // there, so a second start shows up as a script error.
    TksParams body;
    body.SetValue("bar.js", OleVariant::fromBytes(
                                "function CXPBar(name) { this.name = name; }\n"
                                "CXPBar.prototype.create = function (text) {\n"
                                "  if (document.getElementById(this.name)) throw new Error(this.name + ' is made twice');\n"
                                "  const bar = document.body.appendChild(document.createElement('div'));\n"
                                "  bar.id = this.name;\n"
                                "  bar.textContent = text || 'bar';\n"
                                "};\n"));
    item->FilesBody = body.GetParams();
    // Part 0 loads bar.js, part 1 declares barVar, part 2 starts it with the default text "bar".
    item->ScriptParts[0] = "<script src=\"bar.js\"></script>";
    item->ScriptParts[1] = "<script>var barVar = new CXPBar(\"barVar\");</script>";
    item->ScriptParts[2] = "<script>barVar.create();</script>";
    // A page head that already loads bar.js and declares barVar, so parts 0 and 1 are Present on
    // the first two pages.
    const QByteArray declared = "<html>\n<head>\n<script src=\"bar.js\"></script>\n"
                                "<script>var barVar = new CXPBar(\"barVar\");</script>\n</head>\n<body>\n";
    struct Case {
        const char* what;
        QByteArray page;
        const char* shown; // the bar's text
    };
    // A page's own start passes loadNews(), so the bar reads "news" and must not be started again;
    // when the declaration is commented out the page gets parts 1 and 2, and the bar reads "bar".
    const Case cases[] = {
        {"a regular expression after if (...)",
         declared + "<script>\nvar ok = true, s = \"plain\";\nfunction loadNews() { return \"news\"; }\n"
                    "if (ok) /'/.test(s) || barVar.create(loadNews());\n</script>\n</body>\n</html>\n",
         "news"},
        {"a script with a data-src",
         declared + "<script data-src=\"news.js\">\nfunction loadNews() { return \"news\"; }\nbarVar.create(loadNews());\n"
                    "</script>\n</body>\n</html>\n",
         "news"},
        {"a declaration commented out",
         "<html>\n<head>\n<script src=\"bar.js\"></script>\n"
         "<!-- <script>var barVar = new CXPBar(\"barVar\");</script> -->\n</head>\n<body>\n</body>\n</html>\n",
         "bar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir site;
        const QString page = site.filePath("page.html");
        Write(page, c.page);
        wizard = std::make_unique<TfrmExportWizard>(images.get(), item.get());
        wizard->show();
        prompt.FileAnswers = {page};
        wizard->FileButton()->click();
        for (int i = 0; i < 5; ++i) wizard->NextButton()->click();
        // Finish closed the wizard, so the page on disk holds what was written.
        ASSERT_FALSE(wizard->isVisible());

        // Lists the text of every element with id barVar, joined by "|", so two bars would read
        // "news|bar".
        const PageRun run = RunPage(page, "[...document.querySelectorAll('#barVar')].map(b => b.textContent).join('|')");
        // The page has to load before any script error or answer means anything.
        ASSERT_TRUE(run.loaded);
        // Every script error is joined into one string that must be empty; the page's text is
        // printed on failure.
        EXPECT_EQ(run.errors.join('\n').toStdString(), "") << ReadAll(page).toStdString();
        EXPECT_EQ(run.answer, c.shown) << ReadAll(page).toStdString();
    }
}

TEST_F(ExportWizard, APageThatCannotHoldTheTextIsLeftAsItWas)
{
    // Byte E9 makes the page Latin-1.
    Write(dir.filePath("page.html"), "caf\xE9\n");
    // An empty body, so Finish has no file to write beside the page.
    item->FilesBody = OleVariant();
    Choose("page.html");
    for (int i = 0; i < 4; ++i) wizard->NextButton()->click();
    // The euro sign has no Latin-1 code, so the page cannot hold the last editor's text.
    wizard->Editor(4)->insertAt(u"\u20AC"_qs, 0, 0);
    wizard->NextButton()->click();
    // One error message; the wizard stays on its last page.
    ASSERT_EQ(prompt.Messages.size(), 1u);
    EXPECT_EQ(prompt.Messages[0].type, KsMsgType::Error);
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->PageIndex(), 4);
    // The page keeps its bytes.
    EXPECT_EQ(ReadAll(dir.filePath("page.html")), "caf\xE9\n");
    // No other file or folder appears beside the page, the image folder included.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"page.html"});
}

} // namespace
