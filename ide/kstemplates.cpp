/*
 * Builds the template lists of the plug-in items. ScanTemplates makes or reuses one group per item
 * host ID and passes each matching file of the item's shipped and user folders to
 * ReadTemplateHeader. ReadTemplateHeader parses the XML root, rejects files of another Type or
 * SubType, and appends a TksTemplate to the group. With an icon list, one TksImageLoader lives for
 * the whole scan, so each listed template's icon lands after the default icon at index 0.
 */
#include "kstemplates.h"

#include "ksideclasses.h"
#include "ksimagelist.h"
#include "kspaths.h"
#include "kssharedclasses.h"
#include "ksshellutils.h"
#include "ksstrutils.h"
#include "ksxmlutils.h"
#include "olevariant.h"

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <pugixml.hpp>

namespace {

const QSize TemplateIconSize(32, 32);

QString Attribute(const pugi::xml_node& Node, const char* Name)
{
    return QString::fromUtf8(Node.attribute(Name).value());
}

} // namespace

TksTemplGroup* TksTemplGroups::FindByItemID(int ID) const
{
    return FindFirst([ID](const TksTemplGroup& Group) { return Group.ItemID == ID; });
}

QPixmap DefaultTemplateIcon()
{
    QPixmap Icon(QStringLiteral(":/ide/templates/KS_TEMPLATE_ICON.png"));
    // Without the resource, a transparent 32 x 32 pixmap still takes index 0, so the scan's other
    // images start at 1.
    if (Icon.isNull()) {
        Icon = QPixmap(TemplateIconSize);
        Icon.fill(Qt::transparent);
    }
    return Icon;
}

QString ShippedTemplateFolder(const TksPluginItemInfo& Info)
{
    // The trailing separator lets ScanTemplates join the folder and a found file name by plain
    // concatenation.
    return AddTrailingBackslash(PathInFolder(ShippedTemplatesFolder(), Info.WorkDirName));
}

QString UserTemplateFolder(const TksPluginItemInfo& Info)
{
    return AddTrailingBackslash(PathInFolder(UserTemplatesFolder(), Info.WorkDirName));
}

bool ReadTemplateHeader(TksTemplGroup& Group, const QString& FileName, bool IsPro, TksImageLoader* Loader)
{
    // A template that would be refused when opened is not listed, nor read.
    QByteArray Content;
    if (!QFileInfo(FileName).isFile() || ReadFileBounded(FileName, KsProjectFileLimit, Content) != KsBoundedRead::Read)
        return false;
    pugi::xml_document Doc;
    if (!LoadXmlBytes(Doc, Content, pugi::parse_default | pugi::parse_declaration))
        return false;
    const pugi::xml_node Root = Doc.document_element();
    if (!Root) return false;
    // Only a template of this item is listed, and only a listed template adds an icon.
    if (!IsSameText(Attribute(Root, "Type"), Group.Code) || !IsSameText(Attribute(Root, "SubType"), "Template"))
        return false;

    int ImageIndex = -1;
    const pugi::xml_node First = Root.first_child();
    // The icon is read only when a loader was given and the root's very first child is CDATA. Hex
    // that decodes to no bytes leaves ImageIndex at -1, so the template is drawn with image 0.
    if (Loader && First.type() == pugi::node_cdata) {
        const OleVariant Bytes = HexToByteArray(OleVariant(LeadingNodeText(Root)));
        if (!Bytes.isEmpty()) ImageIndex = Loader->AddImage(Loader->Count(), Bytes, true);
    }

    TksTemplate* Template = Group.Templates.Add();
    Template->ImageIndex = ImageIndex;
    // Read as the designer reads it when the template is opened.
    Template->Name = XmlFileText(Root.attribute("Caption").value());
    // A template with no Caption, or an empty one, is listed under its file name without
    // extension.
    if (Template->Name.isEmpty()) Template->Name = ExtractFileNameOnly(FileName);
    Template->FileName = FileName;
    Template->ItemID = Group.ItemID;
    Template->IsPro = IsPro;
    return true;
}

void ScanTemplates(TksTemplGroups& Groups, const TksPlugins& Plugins, TksImageList* ImageList)
{
    // Earlier results are dropped first, so a rescan never duplicates groups or icons.
    Groups.Clear();
    std::unique_ptr<TksImageLoader> Loader;
    if (ImageList) {
        ImageList->Clear();
        ImageList->Add(DefaultTemplateIcon()); // image 0: the icon of every template without one
        Loader = std::make_unique<TksImageLoader>(ImageList);
    }
    for (TksPluginItem* Item : Plugins.AllItems()) {
        // Items with the same HostID share one group, which keeps the Code, Caption and Pro flag
        // of the first of them. Every file of that group is then matched against that first Code.
        TksTemplGroup* Group = Groups.FindByItemID(Item->HostID);
        if (!Group) {
            Group = Groups.Add();
            Group->ItemID = Item->HostID;
            Group->Code = Item->Info.InternalCode;
            Group->Caption = Item->Info.Caption;
            Group->IsPro = Item->Info.Pro;
        }
        const QString UserFolder = UserTemplateFolder(Item->Info);
        // A failed creation is not treated as an error, and the folder is still scanned.
        if (!UserFolder.isEmpty() && !FolderExists(UserFolder)) CreateDirectoryPath(UserFolder);
        // Within each group, shipped templates come before the user's, and an empty folder path is
        // skipped.
        for (const QString& Folder : {ShippedTemplateFolder(Item->Info), UserFolder}) {
            if (Folder.isEmpty()) continue;
            for (const QString& Name : FindFiles(Folder, "*." + Item->Info.TemplateFileExt))
                ReadTemplateHeader(*Group, Folder + Name, Item->Info.Pro, Loader.get());
        }
    }
}
