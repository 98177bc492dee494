#pragma once
// The templates of the plug-in items, as the start page and the "New project"
// dialog list them.
//
// A template is a project file an item saved in template mode: its root element
// carries Type (the item's InternalCode), SubType "Template", a Caption and, as
// its first child, the bytes of an icon file as hexadecimal CDATA. Each item has
// two template folders, both named by its WorkDirName:
//
//     <program folder>/Templates/<WorkDirName>/    shipped with the installation
//     <user folder>/Templates/<WorkDirName>/       where "Save as template" writes
//
// ScanTemplates lists the files "*." + TemplateFileExt of both, shipped first:
//
//     TksTemplGroups groups;
//     ScanTemplates(groups, *window.Plugins(), nullptr);  // no icons (start page)
//     for (int i = 0; i < groups.Count(); ++i) ... groups.GetItem(i)->Templates ...
//
// With an icon list, image 0 of the list is the default template icon and every
// listed template whose icon can be read gets an image of its own; a template
// without a usable icon keeps ImageIndex -1 and is shown with image 0.
#include "ksclasses.h"

#include <QPixmap>
#include <QString>
#include <QStringList>

class TksImageList;
class TksImageLoader;
class TksPlugins;
struct TksPluginItemInfo;

class TksTemplate {
public:
    QString Name;        // the Caption, or the file name without extension when that is empty
    QString FileName;    // full path
    int ImageIndex = -1; // in the scan's icon list; -1 without an icon of its own
    int ItemID = -1;     // host ID of the item
    bool IsPro = false;
};

class TksTemplates : public TksOwnedList<TksTemplate> {};

// The templates of one item.
class TksTemplGroup {
public:
    QString Code;    // the item's InternalCode
    QString Caption; // the item's Caption
    int ItemID = -1; // host ID of the item
    bool IsPro = false;
    TksTemplates Templates;
};

class TksTemplGroups : public TksOwnedList<TksTemplGroup> {
public:
    // The first group of that item; null when none.
    TksTemplGroup* FindByItemID(int ID) const;
};

// The default icon of a template, 32 x 32: image 0 of every scan's icon list.
QPixmap DefaultTemplateIcon();

// The template folders of an item, shipped first, each with a trailing "/";
// a WorkDirName that is no plain folder name gives none.
QString ShippedTemplateFolder(const TksPluginItemInfo& Info);
QString UserTemplateFolder(const TksPluginItemInfo& Info);

// Fills Groups with one group per item of Plugins, in registry order, also for
// items without templates. The user's template folder of each item is created
// when missing (a failure is no error); the shipped one is only read. ImageList,
// when given, is emptied and gets the default icon and the templates' icons.
void ScanTemplates(TksTemplGroups& Groups, const TksPlugins& Plugins, TksImageList* ImageList);

// Reads the header of FileName and, when it is a template of Group's item, adds
// it to Group and answers true. Files that do not exist, cannot be parsed, or
// carry another Type or SubType are skipped (false). With a Loader the icon of a
// listed template is added to the loader's list.
bool ReadTemplateHeader(TksTemplGroup& Group, const QString& FileName, bool IsPro, TksImageLoader* Loader);
