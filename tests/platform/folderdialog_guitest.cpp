// The folder browser of the Qt prompt service, typed into as a person does:
// what it answers is the folder its name box named when it was accepted.
#include "ksprompt.h"
#include "typeddialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(FolderDialog, AnswersTheFolderTheNameBoxNames)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath("site/pages"));
    QFile(root.filePath("file.txt")).open(QIODevice::WriteOnly);
    const QString site = root.filePath("site");

    struct Case {
        const char* what;
        QString start;       // the folder the dialog shows first
        QStringList typed;   // each typed over the name box and ended with Enter
        QString answer;
        int refused;         // "Directory not found" boxes
    };
    const Case cases[] = {
        {"a folder that does not exist, then another full path", root.path(),
         {root.filePath("nope/deeper"), site + "/pages"}, site + "/pages", 1},
        {"a name in the folder shown", root.path(), {"site"}, site, 0},
        {"nothing typed: the folder shown", site, {""}, site, 0},
        {"a file is no folder", root.path(), {root.filePath("file.txt"), site + "/"}, site, 1},
        {"one folder up, then the folder shown", site + "/pages", {"..", ""}, site, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KsFileDialogOptions options;
        options.Title = "Select destination directory";
        options.InitialDir = c.start;
        QStringList boxes;
        QString answer;
        EXPECT_EQ(TypeIntoDialog(c.typed, boxes, [&] { answer = KsPrompt().GetExistingDirectory(options); }),
                  c.typed.size());
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(boxes.size(), c.refused) << boxes.join('|').toStdString();
        for (const QString& box : boxes) EXPECT_TRUE(box.contains("Directory not found.")) << box.toStdString();
    }
}

} // namespace
