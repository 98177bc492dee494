// Plug-in discovery over a folder of fixture libraries built with the tests:
//   ksagood.so        a sound plug-in (SupportVersion 1)
//   ksbgoodcopy.so    the same class again (its registration wins)
//   kscbadclsid.so    its ProgID's Clsid is of GUID shape but does not parse
//   ksdforeign.so     registers its class to another library
//   ksefailreg.so     its registration fails
//   ksfnoentry.so     a library without entry points
//   ksgnotalibrary.so a text file
//   otherplugin.so    a sound plug-in under a name that is not scanned
#include "basepluginlib.h"
#include "kscomerror.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString kFixtureDir = QStringLiteral(KS_TEST_BIN_DIR "/plugins");
constexpr GUID kGoodClsid = ks_guid("{3E5F1A52-9C1B-4D0E-8A77-51C2D3E4F601}");
constexpr GUID kOtherClsid = ks_guid("{3E5F1A52-9C1B-4D0E-8A77-51C2D3E4F605}");

struct Entry {
    QString progId;
    GUID clsid;
    QString description;
    QString fileName;
    bool haveProperties;
};

std::vector<Entry> readPlugins(const QString& folder, std::int32_t version)
{
    ComPtr<Iks_PluginList> list = Coks_PluginList::Create();
    EXPECT_EQ(list->ReadPlugins(folder, version), S_OK);
    std::vector<Entry> result;
    std::int32_t n = 0;
    OleCheck(list->get_Count(&n));
    for (std::int32_t i = 0; i < n; ++i) {
        ComPtr<IDispatch> d;
        OleCheck(list->get_Items(i, d.put()));
        ComPtr<Iks_PluginItem> item = d.as<Iks_PluginItem>();
        Entry e;
        VARIANT_BOOL have = 0;
        OleCheck(item->get_ComClassName(&e.progId));
        OleCheck(item->get_ClassGUID(&e.clsid));
        OleCheck(item->get_Description(&e.description));
        OleCheck(item->get_FileName(&e.fileName));
        OleCheck(item->get_HaveProperties(&have));
        e.haveProperties = have != VARIANT_FALSE;
        result.push_back(e);
    }
    return result;
}

class Discovery : public ::testing::Test {
protected:
    void SetUp() override { registerBasePlugin(); }
};

} // namespace

TEST_F(Discovery, KeepsOnlyTheSoundPluginOfTheFolder)
{
    const std::vector<Entry> found = readPlugins(kFixtureDir, 1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].progId, "ksFixtureGood.ks_FixturePlugin");
    EXPECT_EQ(found[0].clsid, kGoodClsid);
    EXPECT_EQ(found[0].description, "Fixture plug-in");
    EXPECT_TRUE(found[0].haveProperties);

    // The class is listed once; its library is the one its registration names,
    // i.e. the one that will be loaded for it: here the later copy.
    EXPECT_EQ(found[0].fileName, kFixtureDir + "/ksbgoodcopy.so");
    EXPECT_EQ(KsInprocServerPath(kGoodClsid), found[0].fileName);

    // Files not named like plug-in libraries are never loaded.
    EXPECT_TRUE(KsInprocServerPath(kOtherClsid).isEmpty());
}

TEST_F(Discovery, ContractVersionAboveThePluginsIsRefused)
{
    EXPECT_EQ(readPlugins(kFixtureDir, 1).size(), 1u);
    EXPECT_TRUE(readPlugins(kFixtureDir, 2).empty());
}

TEST_F(Discovery, FolderWithoutPluginLibrariesGivesAnEmptyList)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    ASSERT_TRUE(QFile(empty.filePath("readme.txt")).open(QIODevice::WriteOnly));
    EXPECT_TRUE(readPlugins(empty.path(), 1).empty());
    EXPECT_TRUE(readPlugins(empty.filePath("missing"), 1).empty());
    EXPECT_TRUE(readPlugins(QString(), 1).empty());

    // A list that held entries is rebuilt from empty.
    ComPtr<Iks_PluginList> list = Coks_PluginList::Create();
    ComPtr<IDispatch> d;
    OleCheck(list->Add(CreateGUID(), d.put()));
    ASSERT_EQ(list->ReadPlugins(empty.path(), 1), S_OK);
    std::int32_t n = -1;
    OleCheck(list->get_Count(&n));
    EXPECT_EQ(n, 0);
}

TEST_F(Discovery, TheBaseLibraryOffersNoPlugin)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QFile::link(basePluginPath(), folder.filePath("ksBasePlugin.so")));
    ASSERT_TRUE(QFile::link(kFixtureDir + "/ksagood.so", folder.filePath("ksagood.so")));
    const std::vector<Entry> found = readPlugins(folder.path(), 1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].clsid, kGoodClsid);
}
