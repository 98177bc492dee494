// The Plugins panel: plug-ins and their items with their own images, the "Info"
// command's enabling, and the plug-in information it shows.
#include "fakeplugin.h"
#include "kspilcontrol.h"
#include "ufrmmain.h"
#include "ufrmpluginiteminfo.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <set>

namespace {

// A 16 x 16 bitmap of one colour, as an item's small image.
OleVariant Bitmap(QColor Colour)
{
    // Encodes a 16x16 RGB32 image of one colour as BMP bytes in memory. Two calls with the same
    // colour give equal bytes, which the first test relies on.
    QImage Image(16, 16, QImage::Format_RGB32);
    Image.fill(Colour);
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, "BMP");
    return OleVariant::fromBytes(Bytes);
}

// Form is the parent of Panel. Plugins is filled through AddPlugin, and Fakes keeps the fake
// plug-in objects referenced for the whole test.
class PluginList : public ::testing::Test {
protected:
    void SetUp() override
    {
        Panel = new TksPILControl(&Form);
        Panel->setObjectName("ksPILControl");
        Form.setCentralWidget(Panel);
        // Loaded runs once the panel is the window's central widget and before any LoadPlugins
        // call.
        Panel->Loaded();
    }
    // A plug-in of Count items, each with Image as its small image.
    TksPlugin* AddPlugin(const QString& Description, int Count, const OleVariant& Image)
    {
        auto Fake = KsMakeObject<FakePlugin>();
        for (int I = 0; I < Count; ++I) {
            auto Item = KsMakeObject<FakeItem>("Item" + QString::number(I), "Item " + QString::number(I), "ksx", "tksx");
            Item->SmallImage = Image;
            Fake->Items.push_back(Item);
        }
        Fakes.push_back(Fake);
        return AddFakePlugin(Plugins, Fake, Description);
    }
    TksPILInfo* Info(TksTreeNode* Node) const { return static_cast<TksPILInfo*>(Node->Info()); }
    // The I-th plug-in node directly under the model root.
    TksTreeNode* Top(int I) const { return Panel->Model()->Root()->Child(I); }

    QMainWindow Form;
    TksPILControl* Panel = nullptr;
    TksPlugins Plugins;
    std::vector<ComPtr<FakePlugin>> Fakes;
};

// Plug-in nodes carry kind 0, image 0 and ID -1. Item nodes carry kind 1, their HostID, and an
// image index of 2 or more that is also their selected image.
TEST_F(PluginList, ItemsKeepTheirOwnImagesAndPluginsTheStripsPicture)
{
    AddPlugin("Kestrova Grid", 3, Bitmap(Qt::red));
    // Equal bitmap bytes under other item keys must still give separate image indexes.
    AddPlugin("Kestrova Table", 3, Bitmap(Qt::red)); // equal bytes, other keys
    AddPlugin("Kestrova Empty", 1, OleVariant());
    Panel->LoadPlugins(&Plugins);
    // The panel's Plugins pointer is expected to be null again once LoadPlugins returns.
    EXPECT_EQ(Panel->Plugins, nullptr) << "set only while filling";

    ASSERT_EQ(Panel->Model()->Root()->ChildCount(), 3);
    std::set<int> ItemImages;
    for (int P = 0; P < 2; ++P) {
        TksTreeNode* Plugin = Top(P);
        EXPECT_EQ(Info(Plugin)->Kind, 0);
        EXPECT_EQ(Info(Plugin)->ImageIndex, 0);
        EXPECT_EQ(Info(Plugin)->ID, -1);
        ASSERT_EQ(Plugin->ChildCount(), 3);
        for (int I = 0; I < 3; ++I) {
            const TksPILInfo* Item = Info(Plugin->Child(I));
            EXPECT_EQ(Item->Kind, 1);
            EXPECT_EQ(Item->Caption, "Item " + QString::number(I));
            EXPECT_EQ(Item->ID, Plugins.Plugin(P)->Items[size_t(I)]->HostID);
            EXPECT_EQ(Item->ImageIndex, Item->SelectedIndex);
            EXPECT_GE(Item->ImageIndex, 2) << "after the strip's two pictures";
            ItemImages.insert(Item->ImageIndex);
        }
    }
    // Two plug-ins of three items give 6 distinct indexes; the third plug-in's image-less item is
    // checked separately.
    EXPECT_EQ(ItemImages.size(), 6u) << "one image per item";
    EXPECT_EQ(Info(Top(0))->Caption, "Kestrova Grid");
    EXPECT_EQ(Info(Top(2)->Child(0))->ImageIndex, -1) << "an item without a bitmap has no image";
    EXPECT_EQ(Panel->Model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Loaded plugins");
}

// Info is enabled only while an item node is current and the panel is not read-only.
TEST_F(PluginList, InfoFollowsTheSelectedNode)
{
    AddPlugin("Kestrova Grid", 2, Bitmap(Qt::blue));
    AddPlugin("Kestrova Nothing", 0, OleVariant());
    Panel->LoadPlugins(&Plugins);
    QAction* InfoAction = Panel->InfoAction();
    ASSERT_NE(InfoAction, nullptr);
    EXPECT_FALSE(InfoAction->icon().isNull());

    struct Case {
        const char* What;
        TksTreeNode* Node;
        bool Enabled;
    };
    // The cases alternate between plug-in and item nodes, so both the enabling and the disabling
    // transitions are checked.
    for (const Case& C : {Case{"plug-in", Top(0), false}, Case{"item", Top(0)->Child(1), true},
                          Case{"plug-in without items", Top(1), false}, Case{"item again", Top(0)->Child(0), true}}) {
        Panel->Tree()->setCurrentIndex(Panel->Model()->IndexOf(C.Node));
        EXPECT_EQ(InfoAction->isEnabled(), C.Enabled) << C.What;
    }
    EXPECT_EQ(Top(1)->ChildCount(), 0);
    // Read-only disables Info even when an item node is current.
    Panel->SetReadOnly(true);
    Panel->Tree()->setCurrentIndex(Panel->Model()->IndexOf(Top(0)->Child(1)));
    EXPECT_FALSE(InfoAction->isEnabled()) << "read-only";
}

TEST_F(PluginList, InfoShowsTheLibraryAndItsVersion)
{
    // Copying the library into a temporary directory lets the test delete it later without
    // touching the build output.
    QTemporaryDir Dir;
    const QString Library = Dir.filePath("ksGridPlugin.so");
    ASSERT_TRUE(QFile::copy(KS_BIN_DIR "/ksGridPlugin.so", Library));
    TksPlugin* Plugin = AddPlugin("Kestrova Grid", 1, Bitmap(Qt::green));
    Plugin->Info.FileName = Library;
    Panel->LoadPlugins(&Plugins);
    Panel->Tree()->setCurrentIndex(Panel->Model()->IndexOf(Top(0)->Child(0)));

    struct Shown {
        QString Title, Caption, File, Description, Version;
        bool Picture = false;
    };
    // The zero-delay timer is queued before trigger(). It fires inside the modal dialog's own
    // event loop, copies the shown texts into S and accepts the dialog. If no modal dialog is
    // active, S keeps its defaults.
    const auto RunInfo = [&] {
        Shown S;
        QTimer::singleShot(0, [&] {
            auto* Dialog = qobject_cast<TfrmPluginItemInfo*>(QApplication::activeModalWidget());
            if (!Dialog) return;
            S = {Dialog->windowTitle(), Dialog->CaptionText(), Dialog->FileText(), Dialog->DescriptionText(),
                 Dialog->VersionText(), Dialog->HasPicture()};
            Dialog->accept();
        });
        Panel->InfoAction()->trigger();
        return S;
    };
    Shown S = RunInfo();
    EXPECT_EQ(S.Title, "Plugin information");
    EXPECT_EQ(S.Caption, "Kestrova Item 0");
    EXPECT_EQ(S.File, Library);
    EXPECT_EQ(S.Description, "Description : Kestrova Grid");
    // The version is read from the copied library file named in Info.FileName.
    EXPECT_EQ(S.Version, "2.2.0.19");
    EXPECT_TRUE(S.Picture);

    ASSERT_TRUE(QFile::remove(Library));
    EXPECT_EQ(RunInfo().Version, "0.0.0.0") << "a library deleted since loading";
    // The same fallback comes back for an existing file that has no version record.
    EXPECT_EQ(KsLibraryVersionText(KS_SOURCE_DIR "/README.md"), "0.0.0.0") << "a file without version record";
}

TEST(PluginListInMainWindow, FilledWhenThePluginsAreLoaded)
{
    auto Fake = KsMakeObject<FakePlugin>();
    for (const char* Code : {"Grid", "GridPro"})
        Fake->Items.push_back(KsMakeObject<FakeItem>(Code, Code, "ksg", "tksg"));
    // The window's constructor takes a callback that fills its plug-in registry; the panel is
    // expected to be filled from that registry without any further call.
    TfrmKSIDE Window([&](TksPlugins& Plugins) { AddFakePlugin(Plugins, Fake, "Kestrova Grid"); });
    TksPILControl* List = Window.PluginList();
    ASSERT_NE(List, nullptr);
    TksTreeNode* Root = List->Model()->Root();
    ASSERT_EQ(Root->ChildCount(), 1);
    EXPECT_EQ(Root->Child(0)->Info()->Caption, "Kestrova Grid");
    ASSERT_EQ(Root->Child(0)->ChildCount(), 2);
    EXPECT_EQ(Root->Child(0)->Child(1)->Info()->Caption, "GridPro");
}

} // namespace
