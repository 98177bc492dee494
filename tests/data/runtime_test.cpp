// The shared runtime files of the build: every component folder System/<Code>/ of
// the program folder and of the tests' program folders holds the same
// kestrovasdk.js, put together from runtime/sdk/ in the listed order, and the same
// kestrovatype.js as runtime/; the installation data keeps no copy of its own.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>

namespace {

const QString kSource = QStringLiteral(KS_SOURCE_DIR);

QByteArray ReadFile(const QString& Name)
{
    QFile File(Name);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// The System folders of the program folder and of every test program folder.
QStringList SystemFolders()
{
    QStringList Roots = {QStringLiteral(KS_BIN_DIR "/System")};
    const QDir Tests(QStringLiteral(KS_TEST_BIN_DIR));
    for (const QString& Name : Tests.entryList({"*.program"}, QDir::Dirs))
        Roots << Tests.filePath(Name) + "/System";
    QStringList Folders;
    for (const QString& Root : Roots)
        for (const QString& Code : QDir(Root).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            Folders << Root + "/" + Code;
    return Folders;
}

} // namespace

TEST(RuntimeFiles, EveryComponentFolderHoldsTheFilesBuiltFromRuntime)
{
    const QStringList Parts = QStringLiteral(KS_SDK_PARTS).split(u',');
    ASSERT_EQ(Parts.value(0), "sdk/common.js") << "the common helpers come first";
    QByteArray Sdk;
    for (const QString& Part : Parts) {
        const QByteArray Text = ReadFile(kSource + "/runtime/" + Part);
        ASSERT_FALSE(Text.isEmpty()) << Part.toStdString();
        ASSERT_TRUE(Text.endsWith('\n')) << Part.toStdString();
        Sdk += Text;
    }
    // No view file is left out of the list.
    for (const QString& Name : QDir(kSource + "/runtime/sdk").entryList({"*.js"}, QDir::Files))
        EXPECT_TRUE(Parts.contains("sdk/" + Name)) << Name.toStdString();
    const QByteArray Types = ReadFile(kSource + "/runtime/kestrovatype.js");
    ASSERT_FALSE(Types.isEmpty());

    int Pages = 0;
    for (const QString& Folder : SystemFolders()) {
        SCOPED_TRACE(Folder.toStdString());
        const QByteArray Page = ReadFile(Folder + "/index.html");
        if (Page.contains("\"kestrovasdk.js\"")) {
            ++Pages;
            EXPECT_EQ(ReadFile(Folder + "/kestrovasdk.js"), Sdk);
        }
        if (Page.contains("\"kestrovatype.js\"")) EXPECT_EQ(ReadFile(Folder + "/kestrovatype.js"), Types);
    }
    EXPECT_GE(Pages, 2) << "the grid's two editions at least";

    QDirIterator Data(kSource + "/data", {"kestrovasdk.js", "kestrovatype.js"}, QDir::Files,
                      QDirIterator::Subdirectories);
    EXPECT_FALSE(Data.hasNext()) << Data.next().toStdString();
}
