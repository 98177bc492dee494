// Records, image and style holders, the image loader and window embedding.
#include "ksimagelist.h"
#include "kssharedclasses.h"
#include "kswindowhandle.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QWidget>

namespace {

// Parses xml into doc and returns its root element. The node is only valid while doc lives, so
// each caller keeps the document in scope.
pugi::xml_node loadNode(pugi::xml_document& doc, const char* xml)
{
    EXPECT_TRUE(doc.load_string(xml));
    return doc.first_child();
}

// Builds a 4×4 image file in memory in the given format. It is filled with body except the
// bottom-left pixel (0, 3), which gets corner; the loader test relies on that corner as the colour
// made transparent.
QByteArray imageFile(const QColor& corner, const QColor& body, const char* format)
{
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(body);
    img.setPixelColor(0, 3, corner);
    QByteArray bytes;
    // The QBuffer writes into bytes, so what save encodes ends up in the returned array.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

} // namespace

TEST(StyleHolder, LoadKeepsTheFirstOfANameAndSkipsEmptyBodies)
{
    pugi::xml_document doc;
    // Names compare ignoring case, so TITLE repeats Title and is dropped. Empty has no body and is
    // skipped, and the comment is no style, which leaves two styles.
    pugi::xml_node project = loadNode(doc, R"(<Project><__STYLES>
        <__Style Name="Title" Group="Heads">color:red</__Style>
        <!-- comment -->
        <__Style Name="TITLE" Group="Other">color:blue</__Style>
        <__Style Name="Empty" Group="Heads"></__Style>
        <__Style Name="Body">margin:0</__Style>
      </__STYLES></Project>)");

    TksStyleHolder styles;
    // The second argument decides whether Group is read. Loaded with false, the groups stay empty,
    // as the second load shows.
    styles.LoadFromXml(project, true);
    ASSERT_EQ(styles.Count(), 2);
    EXPECT_EQ(styles.GetItem(0)->Name, "Title");
    EXPECT_EQ(styles.GetItem(0)->Value, "color:red");
    EXPECT_EQ(styles.GetItem(0)->Group, "Heads");
    EXPECT_EQ(styles.GetItem(1)->Name, "Body");
    EXPECT_EQ(styles.FindByName("title"), styles.GetItem(0));

    // Loading again replaces the content rather than adding to it, since the count stays 2.
    styles.LoadFromXml(project, false);
    ASSERT_EQ(styles.Count(), 2);
    EXPECT_TRUE(styles.GetItem(0)->Group.isEmpty());

    pugi::xml_document none;
    // A project without a styles element, and a null node, both leave the holder empty and clear
    // what the earlier load put in.
    styles.LoadFromXml(loadNode(none, "<Project/>"), true);
    EXPECT_EQ(styles.Count(), 0);
    styles.LoadFromXml(pugi::xml_node(), true);
    EXPECT_EQ(styles.Count(), 0);
}

TEST(StyleHolder, SaveWritesStylesWithBodiesAndGroupsOnRequest)
{
    TksStyleHolder styles;
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Project");
    // Saving an empty holder adds no styles element at all.
    styles.SaveToXml(root, true);
    EXPECT_FALSE(root.first_child()) << "an empty holder writes nothing";

    TksStyleHolderItem* a = styles.Add();
    a->Name = "Title";
    a->Value = "color:red";
    a->Group = "Heads";
    styles.Add()->Name = "NoBody";

    // Saving with false writes no Group attribute. NoBody has no value and is skipped, so one
    // __Style child results, under an element named __Styles.
    styles.SaveToXml(root, false);
    pugi::xml_node saved = root.child("__Styles");
    ASSERT_TRUE(saved);
    ASSERT_EQ(std::distance(saved.begin(), saved.end()), 1);
    EXPECT_STREQ(saved.first_child().name(), "__Style");
    EXPECT_STREQ(saved.first_child().attribute("Name").value(), "Title");
    EXPECT_FALSE(saved.first_child().attribute("Group"));
    EXPECT_STREQ(saved.first_child().text().get(), "color:red");

    pugi::xml_document withGroups;
    pugi::xml_node root2 = withGroups.append_child("Project");
    styles.SaveToXml(root2, true);
    TksStyleHolder back;
    // Written and read back with groups on both sides, the group survives.
    back.LoadFromXml(root2, true);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.GetItem(0)->Group, "Heads");
}

TEST(ImageHolder, AddImageRefusesEmptyAndKnownNames)
{
    TksImageHolder images;
    const OleVariant body = OleVariant::fromBytes("GIF89a");
    ASSERT_NE(images.AddImage("img/Logo.gif", body), nullptr);
    // Image names compare ignoring case, so this name counts as known and AddImage returns
    // nullptr; an empty name is refused too.
    EXPECT_EQ(images.AddImage("IMG/logo.GIF", body), nullptr);
    EXPECT_EQ(images.AddImage("", body), nullptr);
    EXPECT_EQ(images.Count(), 1);
    EXPECT_EQ(images.FindByName("img/logo.gif")->ImageBody, body);
    // A newly added image has no list index yet, so ImageIndex is -1.
    EXPECT_EQ(images.GetItem(0)->ImageIndex, -1);

    TksImageHolder copy;
    copy.Add()->ImageName = "old";
    // Assign replaces the old item with copies: the count becomes 1, and the item is a different
    // object from the source's.
    copy.Assign(images);
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy.GetItem(0)->ImageName, "img/Logo.gif");
    EXPECT_NE(copy.GetItem(0), images.GetItem(0));
}

// The holders find names through an index: it follows additions, renames and Clear.
TEST(Holders, NameLookupsFollowTheContent)
{
    TksStyleHolder styles;
    EXPECT_EQ(styles.FindByName("a"), nullptr);
    TksStyleHolderItem* a = styles.Add();
    // The name must be set before the next lookup so that the index picks it up.
    a->Name = "Alpha"; // named right after Add, before the next lookup
    EXPECT_EQ(styles.FindByName("ALPHA"), a);
    TksStyleHolderItem* second = styles.Add();
    second->Name = "alpha"; // a second of the name: the first still wins
    EXPECT_EQ(styles.FindByName("alpha"), a);

    // Rename goes through the holder, so the index follows: beta now finds a, and alpha falls to
    // the second item.
    styles.Rename(a, "Beta");
    EXPECT_EQ(styles.FindByName("beta"), a);
    EXPECT_EQ(styles.FindByName("alpha"), second);

    // After a direct assignment the index still maps beta to a. FindByName checks the hit's actual
    // name and rejects the stale entry, then still finds a under its new name.
    a->Name = "Gamma"; // renamed behind the holder's back: an old hit is not trusted
    EXPECT_EQ(styles.FindByName("beta"), nullptr);
    EXPECT_EQ(styles.FindByName("gamma"), a);

    styles.Clear();
    EXPECT_EQ(styles.FindByName("gamma"), nullptr);
    styles.Add()->Name = "Gamma";
    EXPECT_EQ(styles.FindByName("GAMMA"), styles.GetItem(0));

    TksImageHolder images;
    // A thousand images check that lookups and the refusal of known names hold in a large holder.
    for (int i = 0; i < 1000; ++i) images.AddImage(QString("img%1.gif").arg(i), OleVariant::fromBytes("x"));
    EXPECT_EQ(images.AddImage("IMG999.GIF", OleVariant::fromBytes("y")), nullptr);
    EXPECT_EQ(images.FindByName("Img500.gif"), images.GetItem(500));
    images.Rename(images.GetItem(500), "moved.gif");
    EXPECT_EQ(images.FindByName("img500.gif"), nullptr);
    // After the rename the old name is free again and can be added.
    EXPECT_NE(images.AddImage("img500.gif", OleVariant::fromBytes("z")), nullptr);
}

TEST(PluginRecords, ClearingKeepsOnlyTheItemIndex)
{
    TksPluginItemInfo item;
    item.InternalCode = "GridPro";
    item.SmallImage = OleVariant::fromBytes("x");
    item.ItemIndex = 3;
    item.Pro = true;
    item.SupportImport = true;
    ClearPluginItemInfo(item);
    EXPECT_TRUE(item.InternalCode.isEmpty());
    EXPECT_TRUE(item.SmallImage.isEmpty());
    EXPECT_FALSE(item.Pro);
    EXPECT_FALSE(item.SupportImport);
    EXPECT_EQ(item.ItemIndex, 3);

    // ClearPluginInfo empties the file and class names, nulls the GUID and clears HaveProperties.
    TksPluginInfo plugin{"a.so", "d", "x.y", CreateGUID(), true};
    ClearPluginInfo(plugin);
    EXPECT_TRUE(plugin.FileName.isEmpty() && plugin.ComClassName.isEmpty());
    EXPECT_TRUE(plugin.ClassGUID.isNull());
    EXPECT_FALSE(plugin.HaveProperties);
}

TEST(ImageLoader, LoadsEachKeyOnceWithTheCornerColourTransparent)
{
    TksImageList list;
    TksImageLoader loader(&list);
    // A magenta corner on a blue body, saved as BMP, which carries no alpha of its own.
    const OleVariant bitmap = OleVariant::fromBytes(imageFile(Qt::magenta, Qt::blue, "BMP"));
    const int first = loader.AddImage(5, bitmap, false);
    ASSERT_EQ(first, 0);
    // Asking again with key 5 returns the same index without adding a second image.
    EXPECT_EQ(loader.AddImage(5, bitmap, false), first);
    EXPECT_EQ(list.Count(), 1);
    const QImage shown = list.Image(first).toImage();
    // The bottom-left pixel, the corner colour, becomes fully transparent, while body pixels stay
    // opaque.
    EXPECT_EQ(qAlpha(shown.pixel(0, shown.height() - 1)), 0);
    EXPECT_EQ(qAlpha(shown.pixel(1, 1)), 255);

    // Bytes that are no image, and an empty variant, both return -1 and register nothing under
    // their keys.
    EXPECT_EQ(loader.AddImage(6, OleVariant::fromBytes("not an image"), false), -1);
    EXPECT_EQ(loader.AddImage(7, OleVariant(), true), -1);
    EXPECT_EQ(loader.FindByID(6), nullptr);
    // The next success takes index 1, the next free slot, so the failed adds used up no index.
    EXPECT_EQ(loader.AddImage(8, OleVariant::fromBytes(imageFile(Qt::red, Qt::red, "PNG")), true), 1);
    EXPECT_EQ(list.Count(), 2);
}

TEST(EmbedWindow, ChildFillsTheParentAndFocusStays)
{
    QWidget host;
    host.resize(300, 200);
    QLineEdit focusKeeper(&host);
    host.show();
    focusKeeper.setFocus();
    QWidget panel(&host);
    panel.setGeometry(10, 10, 120, 80);
    panel.show();
    // designer starts as a top-level window with no parent. Once embedded, panel is its parent and
    // deletes it with itself.
    auto* designer = new QWidget;
    designer->setWindowTitle("designer");
    designer->resize(50, 50);

    const bool hadFocus = focusKeeper.hasFocus();
    EmbedWindow(KsWindowHandleOf(designer), KsWindowHandleOf(&panel));
    EXPECT_EQ(designer->parentWidget(), &panel);
    EXPECT_FALSE(designer->isWindow());
    // The embedded window fills panel's whole area, 120×80 at the origin, whatever its own earlier
    // 50×50 size.
    EXPECT_EQ(designer->geometry(), QRect(0, 0, 120, 80));
    EXPECT_TRUE(designer->isVisible());
    // Embedding must not take keyboard focus away from the line edit.
    EXPECT_EQ(focusKeeper.hasFocus(), hadFocus);

    EmbedWindow(KS_NO_WINDOW, KsWindowHandleOf(&panel)); // unknown handles do nothing
}
