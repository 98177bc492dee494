// The page integration wizard with the real grid plug-in, from a program-folder
// layout: the merged page byte for byte, the files beside it, pages it must not
// touch, a failed write, the marks of the grid's parts, and the merged page in
// the studio's embedded browser. Skipped while the grid plug-in is not part of the build.
#include "exporttest.h"
#include "gridstudiotest.h"
#include "ks_test_limits.h"
#include "ksprompt.h"
#include "ufrmexport.h"
#include "ufrmexportwizard.h"

#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>


namespace {

using namespace gridstudiotest;
using namespace exporttest;

// A page of the person's site in Latin-1 with LF line ends and no final line end.
const QByteArray kPage = "<html>\n"
                         "<head>\n"
                         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\n"
                         "<title>Caf\xE9</title>\n"
                         "</head>\n"
                         "<body>\n"
                         "<h1>Men\xFC</h1>\n"
                         "</body>\n"
                         "</html>";

// The same page with the grid's three parts before "</head>" and "</body>".
const QByteArray kMerged = "<html>\n"
                           "<head>\n"
                           "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\n"
                           "<title>Caf\xE9</title>\n"
                           "<link href=\"styles.css\" rel=\"stylesheet\" type=\"text/css\">\n"
                           "<script language=\"javascript1.2\" src=\"kestrovasdk.js\"></script>\n"
                           "<script language=\"javascript1.2\" src=\"kestrovagridstd.js\"></script>\n"
                           "<script language=\"javascript1.2\" src=\"kestrovatype.js\"></script>\n"
                           "<script language=\"javascript\" src=\"ksgriddef.js\"></script>\n"
                           "</head>\n"
                           "<body>\n"
                           "<h1>Men\xFC</h1>\n"
                           "<script language=\"javascript\">\n"
                           "  var g = new CKestrovaGrid(\"g\", 5, 6);\n"
                           "</script>\n"
                           "<script language=\"javascript\">\n"
                           "  g.init(gridDef);\n"
                           "  g.doAction();\n"
                           "</script>\n"
                           "</body>\n"
                           "</html>";

// The caret lines that put the parts there, the wizard's own: before "</head>",
// then twice before "</body>".
const int kCarets[3] = {5, 13, 16};
// The UTF-8 byte-order mark the export puts before scripts and style sheets.
const QByteArray kMark = "\xEF\xBB\xBF";

class GridExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PrepareGridProgramFolder()) GTEST_SKIP() << "ksGridPlugin.so is not built";
        window = std::make_unique<TfrmKSIDE>();
        TksPluginItem* grid = FindItem(*window, "Grid");
        ASSERT_NE(grid, nullptr);
        window->NewProject(grid->HostID);
        item = grid->GetItemIntf();
        images = KsCreateComObject<Iks_ImageList>(CLSID_ks_ImageList);
        OleCheck(item->PrepareImageList(images.get()));
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        wizard.reset();
        item.reset();
        images.reset();
        window.reset();
        SetProgramFolder(QString());
    }

    // A wizard on its last page, the grid's parts inserted into Page at Carets
    // (null: where the wizard puts the carets).
    void MergeInto(const QString& page, const int (*carets)[3] = nullptr)
    {
        wizard = std::make_unique<TfrmExportWizard>(images.get(), item.get());
        wizard->show();
        prompt.FileAnswers = {page};
        wizard->FileButton()->click();
        wizard->NextButton()->click();
        for (int p = 1; p <= 3; ++p) {
            if (carets) wizard->Editor(p)->setCursorPosition((*carets)[p - 1] - 1, 0);
            wizard->NextButton()->click();
        }
        ASSERT_EQ(wizard->PageIndex(), TfrmExportWizard::FinalPage);
    }

    QString System(const QString& name) const { return ProgramFolder() + "System/Grid/" + name; }

    KsScriptedPromptService prompt;
    KsPromptScope scope{prompt};
    QTemporaryDir dir;
    std::unique_ptr<TfrmKSIDE> window;
    ComPtr<Iks_BasePluginItem> item;
    ComPtr<Iks_ImageList> images;
    std::unique_ptr<TfrmExportWizard> wizard;
};

TEST_F(GridExport, MergesIntoALatin1PageWritesTheFilesBesideItAndTheGridShows)
{
    // A column title beyond Latin-1 and within it.
    TksTreeNode* columns = window->ObjectTree()->FindNodeByCaption("Columns");
    ASSERT_NE(columns, nullptr);
    ASSERT_GE(columns->ChildCount(), 1);
    SelectNode(*window, columns->Child(0));
    TypeIntoRow(*window, "Title", u"Preis \u20AC / Gr\u00FC\u00DFe"_qs);

    const QString page = dir.filePath("index.html");
    Write(page, kPage);
    MergeInto(page); // every caret where the wizard puts it
    wizard->NextButton()->click();
    // Nothing asked; the end names the page, what went into it and the files beside it.
    ASSERT_EQ(prompt.Messages.size(), 1u);
    EXPECT_EQ(prompt.Messages[0].type, KsMsgType::Information);
    EXPECT_EQ(prompt.Messages[0].text.toStdString(),
              ("The page \"" + QFileInfo(page).canonicalFilePath() +
               "\" was written with the declarations of the JavaScript files, the declarations of the JavaScript "
               "variables and the initialization of the JavaScript variables inserted.\n\nWritten beside it: "
               "kestrovasdk.js, kestrovagridstd.js, kestrovatype.js, ksgriddef.js, styles.css and 26 images in \"img\".")
                  .toStdString());
    EXPECT_FALSE(wizard->isVisible());

    EXPECT_EQ(ReadAll(page), kMerged) << "the sample page did not replace it";
    for (const char* name : {"kestrovasdk.js", "kestrovagridstd.js", "kestrovatype.js"})
        EXPECT_EQ(ReadAll(dir.filePath(name)), kMark + ReadAll(System(name))) << name;
    EXPECT_TRUE(ReadAll(dir.filePath("ksgriddef.js")).startsWith(kMark));
    EXPECT_TRUE(ReadAll(dir.filePath("ksgriddef.js")).contains("\r\nvar gridDef = {")) << "the grid's definition";
    EXPECT_TRUE(ReadAll(dir.filePath("styles.css")).startsWith(kMark));
    std::int32_t pictures = 0;
    OleCheck(images->get_Count(&pictures));
    EXPECT_EQ(pictures, 26) << "the toolbar's pictures, on and off";
    EXPECT_EQ(QDir(dir.filePath("img")).entryList(QDir::Files).size(), pictures);

    // The page in the browser: no script error, the grid's table with its five rows.
    const PageRun run = RunPage(page, "[document.querySelectorAll('#g table tbody tr').length,"
                                      " [...document.querySelectorAll('#g img')].filter(i => i.naturalWidth === 16).length,"
                                      " document.querySelector('h1').textContent, document.characterSet,"
                                      " ['Preis \u20AC', 'Gr\u00FC\u00DFe'].filter(t => document.getElementById('g')"
                                      "   .textContent.includes(t)).length].join('|')");
    ASSERT_TRUE(run.loaded);
    EXPECT_EQ(run.answer, u"5|13|Men\u00FC|windows-1252|2"_qs)
        << "five rows, the toolbar's pictures, the page's own text in its own encoding, both column titles";
    EXPECT_EQ(run.errors.join('\n').toStdString(), "");
}

TEST_F(GridExport, OnlyTheChosenPageChanges)
{
    struct Case {
        const char* what;
        const char* page;
        bool otherIndex; // an index.html of the person's lies beside the page
    };
    for (const Case& c : {Case{"another page next to an index.html of the person's", "other.html", true},
                          Case{"a folder without an index.html gets the sample page", "mine.htm", false}}) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QByteArray mine = "<p>the person's own index</p>\r\n";
        if (c.otherIndex) Write(folder.filePath("index.html"), mine);
        Write(folder.filePath(c.page), kPage);
        MergeInto(folder.filePath(c.page), &kCarets);
        wizard->NextButton()->click();
        EXPECT_EQ(ReadAll(folder.filePath(c.page)), kMerged);
        EXPECT_EQ(ReadAll(folder.filePath("index.html")), c.otherIndex ? mine : "<missing>");
    }
}

// A menu exported into the folder of a grid, where the person has put a style
// sheet of the site's own: one question names the grid's page and that style
// sheet, and the runtime both components share asks nothing.
TEST_F(GridExport, ASecondComponentAsksBeforeReplacingTheFirstOnesPageAndStyleSheet)
{
    if (!PrepareProgramFolder("ksMenuPlugin")) GTEST_SKIP() << "ksMenuPlugin.so is not built";
    const QString site = dir.filePath("site");
    const auto exportTo = [&](Iks_ImageList* list, Iks_BasePluginItem* from) {
        TfrmExport dialog(list, from, "site");
        prompt.FileAnswers = {site};
        dialog.FolderButton()->click();
        dialog.ExportButton()->click();
    };
    exportTo(images.get(), item.get());
    ASSERT_EQ(prompt.Messages.size(), 1u);
    ASSERT_EQ(prompt.Messages[0].type, KsMsgType::Information);
    Write(site + "/styles.css", "body { margin: 0 }");

    TksPluginItem* menu = FindItem(*window, "Menu");
    ASSERT_NE(menu, nullptr);
    prompt.Answers = {KsMsgResult::No}; // the new grid is not saved
    window->NewProject(menu->HostID);
    ComPtr<Iks_BasePluginItem> menuItem = menu->GetItemIntf();
    ComPtr<Iks_ImageList> menuImages = KsCreateComObject<Iks_ImageList>(CLSID_ks_ImageList);
    OleCheck(menuItem->PrepareImageList(menuImages.get()));

    const QStringList before = QDir(site).entryList(QDir::Files);
    const QByteArray gridPage = ReadAll(site + "/index.html");
    for (KsMsgResult answer : {KsMsgResult::No, KsMsgResult::Yes}) {
        SCOPED_TRACE(answer == KsMsgResult::Yes ? "Yes" : "No");
        prompt.Messages.clear();
        prompt.Answers = {answer};
        exportTo(menuImages.get(), menuItem.get());
        ASSERT_GE(prompt.Messages.size(), 1u);
        EXPECT_EQ(prompt.Messages[0].type, KsMsgType::Confirmation);
        EXPECT_EQ(prompt.Messages[0].text.toStdString(),
                  "These files already exist and would be replaced:\n\nindex.html\nstyles.css\n\n"
                  "Do you want to replace them?");
        const bool yes = answer == KsMsgResult::Yes;
        EXPECT_EQ(ReadAll(site + "/index.html"), yes ? ReadAll(System("index.html").replace("/Grid/", "/Menu/")) : gridPage);
        EXPECT_EQ(ReadAll(site + "/styles.css").startsWith(kMark), yes);
        EXPECT_EQ(QDir(site).entryList(QDir::Files).size() > before.size(), yes) << "the menu's own files";
    }
}

TEST_F(GridExport, AFailedPageWriteLeavesThePageAndKeepsTheWizard)
{
    const QString page = dir.filePath("index.html");
    Write(page, kPage);
    MergeInto(page, &kCarets);
    // A disk that takes no more than the old page held.
    KsWithFileSizeLimit(kPage.size() + 16, [&] { wizard->NextButton()->click(); });

    ASSERT_EQ(prompt.Messages.size(), 1u);
    EXPECT_EQ(prompt.Messages[0].type, KsMsgType::Error);
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->PageIndex(), TfrmExportWizard::FinalPage);
    EXPECT_EQ(ReadAll(page), kPage);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"index.html"})
        << "nothing else was written";
}

TEST_F(GridExport, TheFinalEditorMarksEveryPartWhereItEndedUp)
{
    const QString page = dir.filePath("index.html");
    Write(page, kPage);
    const int carets[3] = {5, 2, 1};
    MergeInto(page, &carets); // parts of 5, 3 and 4 lines
    EXPECT_EQ(MarkedLines(wizard->Editor(4)), "1:4 2:4 3:4 4:4 6:2 7:2 8:2 12:1 13:1 14:1 15:1 16:1");
}

} // namespace
