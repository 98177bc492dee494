// The open and save dialogs of the Qt prompt service, typed into as a person does:
// a name with a ".." answers the file the system finds there, a link before the
// ".." followed first.
#include "ksprompt.h"
#include "typeddialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

TEST(FileDialog, ANameWithDotDotAnswersTheFileTheSystemFinds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    // site/lnk leads to real/sub: "site/lnk/.." is "real", not "site".
    ASSERT_TRUE(QDir().mkpath(root + "/real/sub"));
    ASSERT_TRUE(QDir().mkpath(root + "/site"));
    for (const QString& page : {root + "/real/page.html", root + "/site/page.html"}) {
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(root + "/real/sub", root + "/site/lnk"));
    ASSERT_TRUE(QFile::link(root + "/gone", root + "/site/dangling"));

    struct Case {
        const char* what;
        bool save;
        QStringList typed; // each typed over the name box and ended with Enter
        QString answer;
        int refused;       // "Directory not found" boxes
    };
    const Case cases[] = {
        {"relative to the folder shown", false, {"lnk/../page.html"}, root + "/real/page.html", 0},
        {"a full path", false, {root + "/site/lnk/../page.html"}, root + "/real/page.html", 0},
        {"the default extension added", false, {"lnk/../page"}, root + "/real/page.html", 0},
        {"a folder first, then a name in it", false, {"lnk/..", "page.html"}, root + "/real/page.html", 0},
        {"a link that leads nowhere", false, {"dangling/../page.html", "page.html"}, root + "/site/page.html", 1},
        {"a name without a ..", false, {"page.html"}, root + "/site/page.html", 0},
        {"a new file to save", true, {"lnk/../new.html"}, root + "/real/new.html", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KsFileDialogOptions options;
        options.Title = c.save ? "Save" : "Open";
        options.InitialDir = root + "/site";
        options.Filter = "HTML file (*.html)";
        options.DefaultExt = "html";
        QStringList boxes;
        QString answer;
        EXPECT_EQ(TypeIntoDialog(c.typed, boxes, [&] {
                      answer = c.save ? KsPrompt().GetSaveFileName(options) : KsPrompt().GetOpenFileName(options);
                  }),
                  c.typed.size());
        EXPECT_EQ(answer.toStdString(), c.answer.toStdString());
        EXPECT_EQ(boxes.size(), c.refused) << boxes.join('|').toStdString();
        for (const QString& box : boxes) EXPECT_TRUE(box.contains("Directory not found.")) << box.toStdString();
    }
}

} // namespace
