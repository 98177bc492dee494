/*
 * Implements the shared records and holders declared in kssharedclasses.h: resetting plug-in
 * records, two name-indexed lists of a project's images and CSS styles, a loader that adds image
 * bytes to an image list once per key, and helpers for image file names, window embedding and
 * object-tree lookup. Both holders keep their FNames index in step with the names by resetting it
 * on each Rename. The style holder also reads and writes the "__Styles" XML element, and its load
 * skips exactly what its save leaves out.
 */
#include "kssharedclasses.h"

#include "ksimagelist.h"
#include "kspaths.h"
#include "ksstrutils.h"
#include "ksxmlutils.h"
#include "ksxmlwriter.h"
#include "kswindowhandle.h"

#include <QApplication>
#include <QBitmap>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QWidget>

int ExpressionIndent = 4;
bool QuotePropNames = false;

void ClearPluginInfo(TksPluginInfo& Info)
{
    Info.FileName.clear();
    Info.Description.clear();
    Info.ComClassName.clear();
    Info.ClassGUID = GUID_NULL;
    Info.HaveProperties = false;
}

void ClearPluginItemInfo(TksPluginItemInfo& Info)
{
    // ItemIndex is saved before the whole record is replaced by a default one, which would set it
    // back to 0; every other field returns to its default.
    const int itemIndex = Info.ItemIndex;
    Info = TksPluginItemInfo();
    Info.ItemIndex = itemIndex;
}

// --- image holder ----------------------------------------------------------------

void TksImageHolderItem::Assign(const TksImageHolderItem& Source)
{
    // The index is copied along with the name and body, so the copy points at the same image-list
    // entry as its source.
    ImageName = Source.ImageName;
    ImageIndex = Source.ImageIndex;
    ImageBody = Source.ImageBody;
}

TksImageHolderItem* TksImageHolder::FindByName(const QString& Name) const
{
    return FNames.Find(*this, Name);
}

void TksImageHolder::Rename(TksImageHolderItem* Item, const QString& Name)
{
    if (!Item) return;
    Item->ImageName = Name;
    // The name index was built from the old names; Reset keeps FindByName from still answering to
    // the old name.
    FNames.Reset();
}

TksImageHolderItem* TksImageHolder::AddImage(const QString& Name, const OleVariant& Body)
{
    // Checking before Add keeps names unique as FindByName compares them by IsSameText: with
    // "Logo.png" held, "LOGO.PNG" answers nullptr and adds nothing.
    if (Name.isEmpty() || FindByName(Name)) return nullptr;
    TksImageHolderItem* item = Add();
    item->ImageName = Name;
    item->ImageBody = Body;
    return item;
}

void TksImageHolder::Assign(const TksImageHolder& Source)
{
    // Without this test, Clear would empty Source itself before any of its items were copied.
    if (&Source == this) return;
    Clear();
    for (int i = 0; i < Source.Count(); ++i) Add()->Assign(*Source.GetItem(i));
}

// --- style holder ----------------------------------------------------------------

namespace {
const char* const kStylesElement = "__Styles";
const char* const kStyleElement = "__Style";
} // namespace

TksStyleHolderItem* TksStyleHolder::FindByName(const QString& Name) const
{
    return FNames.Find(*this, Name);
}

void TksStyleHolder::Rename(TksStyleHolderItem* Item, const QString& Name)
{
    if (!Item) return;
    Item->Name = Name;
    FNames.Reset();
}

void TksStyleHolder::LoadFromXml(pugi::xml_node Node, bool WithGroups, QStringList* Damaged)
{
    // Clearing first means a null Node or a missing "__Styles" child leaves the holder empty
    // rather than holding the old styles.
    Clear();
    if (!Node) return;
    const pugi::xml_node styles = FindChildNode(Node, QString::fromLatin1(kStylesElement));
    if (!styles) return;
    for (pugi::xml_node element = styles.first_child(); element; element = element.next_sibling()) {
        if (element.type() != pugi::node_element) continue;
        // One flag per element collects damage from the body, the name and, with WithGroups, the
        // group, so a style is reported once whichever of its texts was damaged.
        bool damaged = false;
        const QString value = NodeText(element, damaged);
        // An empty body is skipped, matching SaveToXml, which never writes one.
        if (value.isEmpty()) continue;
        const QString name = AttributeText(element, "Name", damaged);
        // The first style of a name wins; later ones with a known name are dropped before Add, so
        // this load adds no second item of a name.
        if (FindByName(name)) continue;
        TksStyleHolderItem* item = Add();
        item->Name = name;
        item->Value = value;
        if (WithGroups) item->Group = AttributeText(element, "Group", damaged);
        if (damaged && Damaged) Damaged->append(name);
    }
}

void TksStyleHolder::SaveToXml(pugi::xml_node Node, bool WithGroups) const
{
    if (!Node) return;
    // A style without a body is not saved, and a list of none saves no element:
    // loading would not bring it back, and the next save would differ.
    pugi::xml_node styles;
    for (int i = 0; i < Count(); ++i) {
        const TksStyleHolderItem* item = GetItem(i);
        if (item->Value.isEmpty()) continue;
        if (!styles) styles = Node.append_child(kStylesElement);
        pugi::xml_node element = styles.append_child(kStyleElement);
        element.append_attribute("Name").set_value(item->Name.toUtf8().constData());
        if (WithGroups) element.append_attribute("Group").set_value(item->Group.toUtf8().constData());
        // The name and group are attributes and the body is element text: the form LoadFromXml
        // reads back.
        element.text().set(item->Value.toUtf8().constData());
    }
}

// --- image loader ----------------------------------------------------------------

TksImageLoader::TksImageLoader(TksImageList* ImageList) : FImageList(ImageList) {}

TksImageLoaderItem* TksImageLoader::FindByID(int Key) const
{
    return FindFirst([&](const TksImageLoaderItem& item) { return item.ID == Key; });
}

int TksImageLoader::addPixmap(int Key, QIODevice& Stream, bool IsIcon)
{
    // A known key answers its recorded index without touching Stream, so each key adds at most one
    // image to the list.
    if (const TksImageLoaderItem* known = FindByID(Key)) return known->ImageIndex;
    // FImageList is a QPointer; once the list is destroyed it reads as null and nothing more is
    // added.
    if (!FImageList) return -1;
    if (!Stream.isOpen() && !Stream.open(QIODevice::ReadOnly)) return -1;
    // Rewinding means a stream that was already read from is decoded from its start; a sequential
    // stream cannot seek and is read from where it stands.
    if (!Stream.isSequential()) Stream.seek(0);
    QImageReader reader(&Stream);
    QImage image = reader.read();
    // A failed decode records nothing, so a later call with the same key tries again.
    if (image.isNull()) return -1;
    QPixmap pixmap = QPixmap::fromImage(image);
    if (!IsIcon) {
        // The automatic transparent colour: the bottom-left pixel's.
        const QRgb transparent = image.pixel(0, image.height() - 1);
        pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(transparent, Qt::MaskInColor)));
    }
    // The key is recorded only after the list has taken the pixmap, pairing Key with the index the
    // list answered.
    const int index = FImageList->Add(pixmap);
    TksImageLoaderItem* item = Add();
    item->ID = Key;
    item->ImageIndex = index;
    return index;
}

int TksImageLoader::AddBitmap(int Key, QIODevice& Stream)
{
    return addPixmap(Key, Stream, false);
}

int TksImageLoader::AddIcon(int Key, QIODevice& Stream)
{
    return addPixmap(Key, Stream, true);
}

int TksImageLoader::AddImage(int Key, const OleVariant& Body, bool IsIcon)
{
    // The buffer reads these bytes in place; bytes is declared before stream so that it outlives
    // the buffer.
    QByteArray bytes = Body.toBytes();
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    return IsIcon ? AddIcon(Key, stream) : AddBitmap(Key, stream);
}

// --- windows and trees -----------------------------------------------------------

QString KsImageFileRefusal(const QStringList& Names, const QString& FileName)
{
    // The checks run in order: no usable file name answers empty, then a character XML cannot
    // hold, then a file-name part already in Names ignoring case, as when "Logo.PNG" refuses
    // "logo.png".
    const QString Name = SafeFileName(FileName);
    if (Name.isEmpty()) return QString();
    if (const QString Unwritable = XmlUnwritableCharacter(FileName); !Unwritable.isEmpty())
        return QStringLiteral("The file name \"%1\" holds %2, which a project file cannot hold; the image was not "
                              "added.")
            .arg(XmlShownText(FileName), Unwritable);
    for (const QString& Other : Names)
        if (IsSameText(SafeFileName(Other), Name))
            return QStringLiteral("The project already has an image with the file name \"%1\".").arg(Name);
    return QString();
}

void EmbedWindow(quintptr Child, quintptr Parent)
{
    QWidget* child = KsWidgetOfHandle(Child);
    QWidget* parent = KsWidgetOfHandle(Parent);
    if (!child || !parent || child == parent) return;
    // The focus is taken before reparenting and showing so that it can be put back; the QPointer
    // turns null if that widget is destroyed meanwhile, and then the focus is left alone.
    QPointer<QWidget> focused = QApplication::focusWidget();
    const QSize size = parent->size();
    child->setParent(parent, Qt::Widget);
    child->setGeometry(0, 0, size.width(), size.height());
    child->show();
    if (focused) focused->setFocus();
}

ComPtr<Iks_ObjectTreeItem> FindObjectTreeItemByCode(Iks_ObjectTree* Tree, const QString& Code)
{
    if (!Tree) return {};
    std::int32_t count = 0;
    OleCheck(Tree->get_Count(&count));
    for (std::int32_t i = 0; i < count; ++i) {
        ComPtr<IDispatch> entry;
        OleCheck(Tree->get_Items(i, entry.put()));
        // Entries that do not expose Iks_ObjectTreeItem are passed over rather than ending the
        // search.
        ComPtr<Iks_ObjectTreeItem> item = entry.as<Iks_ObjectTreeItem>();
        if (!item) continue;
        BSTR code;
        OleCheck(item->get_Code(&code));
        if (IsSameText(code, Code)) return item;
    }
    return {};
}
