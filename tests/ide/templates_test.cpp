// The template scan over a program and a user folder of its own, with two fake
// items (a standard and a PRO edition).
#include "fakeplugin.h"
#include "ks_test_limits.h"
#include "ksimagelist.h"
#include "kstemplates.h"
#include "templatefiles.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using namespace templatefiles;

// A comparable summary of one listed template, so that a whole group can be checked with a single
// EXPECT_EQ.
struct Listed {
    QString name;
    QString file; // relative to the temporary folder: "shipped/..." or "user/..."
    // True only for ImageIndex above 0. Index 0 is the default icon, and -1 means none was taken.
    bool ownIcon;
    bool operator==(const Listed&) const = default;
};

// Lets gtest print a Listed when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Listed& l)
{
    return out << l.name.toStdString() << " " << l.file.toStdString() << (l.ownIcon ? " icon" : "");
}

class TemplateScan : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid = MakeFakeGridPlugin();
        AddFakePlugin(plugins, grid, "Kestrova Grid");
        // The icon bytes are hex-encoded in upper case, the form ProjectText puts into the CDATA
        // section.
        red = IconFile(Qt::red).toHex().toUpper();

        // One file per case, in the shipped folder of the standard item.
        const QString shipped = folders.Shipped("Grid");
        WriteFile(shipped + "a.tksg", ProjectText("Grid", "Template", "Alpha", red));
        WriteFile(shipped + "b.tksg", ProjectText("Grid", "Template", ""));             // listed by file name
        // Type and SubType match regardless of case: both c and d are listed.
        WriteFile(shipped + "c.tksg", ProjectText("grid", "template", "Lower case"));
        WriteFile(shipped + "d.tksg", ProjectText("Grid", "TEMPLATE", "Upper case"));
        // Without a SubType the file is a plain project, not a template, and is skipped.
        WriteFile(shipped + "e.tksg", ProjectText("Grid", QString(), "Project file", red)); // no SubType
        WriteFile(shipped + "f.tksg", ProjectText("GridPro", "Template", "Other item", red));
        // Not XML, so it is skipped without stopping the scan.
        WriteFile(shipped + "g.tksg", "this is not XML <Project Type=\"Grid\"");
        // The icon text is not hex, yet the template is listed, with no icon index.
        WriteFile(shipped + "h.tksg", ProjectText("Grid", "Template", "Bad icon", "ZZ00QQ11"));
        WriteFile(shipped + "i.txt", ProjectText("Grid", "Template", "Other extension"));
        WriteFile(folders.User("Grid") + "0.tksg", ProjectText("Grid", "Template", "Saved by the user", red));
    }

    // Also checks that each template carries its group's ItemID and IsPro. Folder prefixes are
    // rewritten to "shipped/" and "user/" so that the expectations do not depend on the temporary
    // path.
    std::vector<Listed> ListedOf(const TksTemplGroup& group) const
    {
        std::vector<Listed> out;
        for (int i = 0; i < group.Templates.Count(); ++i) {
            const TksTemplate* t = group.Templates.GetItem(i);
            EXPECT_EQ(t->ItemID, group.ItemID);
            EXPECT_EQ(t->IsPro, group.IsPro);
            QString file = t->FileName;
            file.replace(ShippedTemplatesFolder(), "shipped/").replace(UserTemplatesFolder(), "user/");
            out.push_back({t->Name, file, t->ImageIndex > 0});
        }
        return out;
    }

    // Declared first, so the program and user folders exist before the plug-ins are made, and they
    // are restored last.
    Folders folders;
    TksPlugins plugins;
    ComPtr<FakePlugin> grid;
    QByteArray red;
};

TEST_F(TemplateScan, ListsTheTemplatesOfEachItemShippedFirst)
{
    for (bool withIcons : {true, false}) {
        SCOPED_TRACE(withIcons ? "icon list" : "no icon list");
        TksImageList icons(nullptr, QSize(32, 32));
        // With a list, the scan clears it first: the final count of 3 is the default icon plus the
        // icons of Alpha and "Saved by the user".
        icons.Add(QPixmap(32, 32)); // whatever the list held before goes
        TksTemplGroups groups;
        ScanTemplates(groups, plugins, withIcons ? &icons : nullptr);

        ASSERT_EQ(groups.Count(), 2);
        const TksTemplGroup* standard = groups.GetItem(0);
        const TksTemplGroup* pro = groups.GetItem(1);
        // Items[1] of the fake plug-in is the PRO item, and its group comes second.
        EXPECT_EQ(groups.FindByItemID(plugins.Plugin(0)->Items[1]->HostID), pro);
        EXPECT_EQ(groups.FindByItemID(-1), nullptr);
        EXPECT_EQ(standard->Code, "Grid");
        EXPECT_EQ(standard->Caption, "Grid");
        EXPECT_FALSE(standard->IsPro);
        EXPECT_EQ(pro->Code, "GridPro");
        EXPECT_EQ(pro->Caption, "Grid PRO");
        EXPECT_TRUE(pro->IsPro);
        // f.tksg declares GridPro but lies in the Grid folder, so it is listed under neither
        // group.
        EXPECT_EQ(pro->Templates.Count(), 0);

        // Shipped templates come first, then the user's. A template with an empty caption ("b")
        // takes its file's base name.
        const std::vector<Listed> expected = {
            {"Alpha", "shipped/Grid/a.tksg", withIcons},
            {"b", "shipped/Grid/b.tksg", false},
            {"Lower case", "shipped/Grid/c.tksg", false},
            {"Upper case", "shipped/Grid/d.tksg", false},
            {"Bad icon", "shipped/Grid/h.tksg", false},
            {"Saved by the user", "user/Grid/0.tksg", withIcons},
        };
        EXPECT_EQ(ListedOf(*standard), expected);

        if (withIcons) {
            // Image 0 is the default icon; only the two listed templates added theirs,
            // the skipped project file and the other item's template did not.
            ASSERT_EQ(icons.Count(), 3);
            EXPECT_EQ(icons.Image(0).toImage(), DefaultTemplateIcon().toImage());
            EXPECT_EQ(standard->Templates.GetItem(0)->ImageIndex, 1);
            // The user template comes sixth in the list, and its icon is the second one added.
            EXPECT_EQ(standard->Templates.GetItem(5)->ImageIndex, 2);
            EXPECT_EQ(icons.Image(1).toImage().pixelColor(16, 16), QColor(Qt::red));
            // A template whose icon cannot be read gets -1, not the default icon at 0.
            EXPECT_EQ(standard->Templates.GetItem(4)->ImageIndex, -1);
        } else {
            EXPECT_EQ(icons.Count(), 1) << "a scan without a list leaves lists alone";
        }
    }
}

TEST(TemplateIcon, TheDefaultIconIsDrawnOnATransparentGround)
{
    const QImage icon = DefaultTemplateIcon().toImage();
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0) << "the magenta ground is keyed out";
    EXPECT_EQ(icon.pixelColor(16, 16).alpha(), 255);
}

TEST_F(TemplateScan, CreatesTheUserFoldersAndLeavesTheShippedOnes)
{
    const QStringList shippedBefore = QDir(folders.Shipped("Grid")).entryList(QDir::Files);
    ASSERT_FALSE(QFileInfo::exists(folders.User("GridPro")));
    TksTemplGroups groups;
    ScanTemplates(groups, plugins, nullptr);
    EXPECT_TRUE(QFileInfo(folders.User("GridPro")).isDir());
    EXPECT_TRUE(QFileInfo(folders.User("Grid")).isDir());
    // Scanning never creates folders under the program folder; only the user side is made.
    EXPECT_FALSE(QFileInfo::exists(folders.Shipped("GridPro"))) << "the program folder is only read";
    EXPECT_EQ(QDir(folders.Shipped("Grid")).entryList(QDir::Files), shippedBefore);
}

TEST_F(TemplateScan, AUserFolderThatCannotBeMadeIsNoError)
{
    // A file where the user's template folder should be.
    QDir(UserTemplatesFolder()).removeRecursively();
    // chopped(1) drops the trailing slash, so a regular file takes the user folder's place and the
    // folder cannot be created.
    WriteFile(UserTemplatesFolder().chopped(1), "in the way");
    TksTemplGroups groups;
    ScanTemplates(groups, plugins, nullptr);
    ASSERT_EQ(groups.Count(), 2);
    // 5 are a, b, c, d and h. The user template cannot be read, because its folder is a file.
    EXPECT_EQ(groups.GetItem(0)->Templates.Count(), 5) << "the shipped templates are still listed";
}

TEST_F(TemplateScan, AGroupCollectsOnlyItsOwnTypeAndAMissingFileIsSkipped)
{
    TksTemplGroup group;
    group.Code = "GridPro";
    group.ItemID = 7;
    // ReadTemplateHeader returns true only when it adds a template. The file's Type must name the
    // group's Code, so f (GridPro) is added and a (Grid) is not.
    EXPECT_TRUE(ReadTemplateHeader(group, folders.Shipped("Grid") + "f.tksg", true, nullptr));
    EXPECT_FALSE(ReadTemplateHeader(group, folders.Shipped("Grid") + "a.tksg", true, nullptr));
    EXPECT_FALSE(ReadTemplateHeader(group, folders.Shipped("Grid") + "missing.tksg", true, nullptr));
    ASSERT_EQ(group.Templates.Count(), 1);
    EXPECT_EQ(group.Templates.GetItem(0)->Name, "Other item");
    EXPECT_EQ(group.Templates.GetItem(0)->ItemID, 7);
    // The added template takes ItemID from the group, and IsPro from the true passed above.
    EXPECT_TRUE(group.Templates.GetItem(0)->IsPro);
}

// The caption is read as the designer reads it when the template is opened: a damaged
// character reference becomes one U+FFFD and the caption goes on after it; a sound
// one is its character.
TEST_F(TemplateScan, ACaptionIsReadWholePastADamagedReference)
{
    const QString R(QChar::ReplacementCharacter);
    const struct {
        const char* Caption; // as in the file
        QString Name;
    } Cases[] = {
        {"Head&#0;er", "Head" + R + "er"},
        {"Head&#4294967296;er", "Head" + R + "er"},
        {"Head&#x100000000;er", "Head" + R + "er"},
        {"Head&#18446744073709551616;er", "Head" + R + "er"},
        {"Head&#xD800;er", "Head" + R + "er"},
        {"Head&#x110000;er", "Head" + R + "er"},
        {"Head&#;er", "Head" + R + "er"},
        {"Head&#65;&amp;er", "HeadA&er"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Caption);
        // The same file is rewritten each round. A fresh group each time makes GetItem(0) this
        // round's template.
        const QString File = folders.User("Grid") + "damaged.tksg";
        WriteFile(File, ProjectText("Grid", "Template", QString::fromLatin1(C.Caption), red));
        TksTemplGroup group;
        group.Code = "Grid";
        ASSERT_TRUE(ReadTemplateHeader(group, File, false, nullptr));
        EXPECT_EQ(group.Templates.GetItem(0)->Name, C.Name);
    }
}

// The start page lists only what opens: a template past the bound of a project file is
// neither read nor listed.
TEST_F(TemplateScan, ATemplateLargerThanAProjectFileMayBeIsNotListed)
{
    const QString file = folders.Shipped("Grid") + "a.tksg";
    const qint64 size = QFileInfo(file).size();
    // A limit equal to the file's size still lists it, and one byte less does not: the bound
    // includes its own value.
    for (const qint64 limit : {size, size - 1}) {
        SCOPED_TRACE(limit);
        TksTemplGroup group;
        group.Code = "Grid";
        // KsWithProjectFileLimit runs the read with the project file limit set to the given value.
        KsWithProjectFileLimit(limit, [&] { EXPECT_EQ(ReadTemplateHeader(group, file, false, nullptr), limit >= size); });
        EXPECT_EQ(group.Templates.Count(), limit >= size ? 1 : 0);
    }
}

} // namespace
