#pragma once
// Small shared types: the records of an installed plug-in and of one of its
// items, the holders of a project's named images and CSS styles, the image
// loader of the host, window embedding, a lookup in an object tree, the base of
// the system's COM classes and the two settings of the script writer.
#include "ksbaseplugin_tlb.h"
#include "ksclasses.h"
#include "kscomobject.h"
#include "olevariant.h"

#include <QPointer>
#include <QStringList>
#include <QString>
#include <functional>
#include <pugixml.hpp>

class QIODevice;
class TksImageList;

// Settings of the script writer; every deliverable has its own copy.
extern int ExpressionIndent; // blanks per nesting level of generated script (4)
extern bool QuotePropNames;  // put property names of generated script in quotes (false)

// One installed plug-in class.
struct TksPluginInfo {
    QString FileName; // full path of the library
    QString Description;
    QString ComClassName; // the class's ProgID
    GUID ClassGUID;
    bool HaveProperties = false;
};
void ClearPluginInfo(TksPluginInfo& Info);

// One plug-in item as the host and the framework keep it.
struct TksPluginItemInfo {
    QString InternalCode;
    QString Caption;
    QString Description;
    OleVariant SmallImage; // the item icon as a byte array
    QString SupportFileExt;
    QString TemplateFileExt;
    QString WorkDirName;
    int ItemIndex = 0; // position in the plug-in's Items
    bool Pro = false;
    bool SupportImport = false;
};
// Empties everything but ItemIndex.
void ClearPluginItemInfo(TksPluginItemInfo& Info);

// --- image holder ----------------------------------------------------------------

class TksImageHolderItem {
public:
    virtual ~TksImageHolderItem() = default;
    QString ImageName;
    int ImageIndex = -1;   // index in an image list, when the owner keeps one
    OleVariant ImageBody;  // the image file's bytes
    virtual void Assign(const TksImageHolderItem& Source);
};

// A project's named images.
class TksImageHolder : public TksOwnedList<TksImageHolderItem> {
public:
    virtual ~TksImageHolder() = default;
    // The first image whose name equals Name by IsSameText; nullptr when none.
    // Constant time: the holder keeps an index by name.
    virtual TksImageHolderItem* FindByName(const QString& Name) const;
    // Appends Name with Body; nullptr (and nothing added) when Name is empty or known.
    TksImageHolderItem* AddImage(const QString& Name, const OleVariant& Body);
    // Clears, then appends a copy of every item of Source.
    void Assign(const TksImageHolder& Source);
    // Renames an image of this holder. Set the name of a new item right after Add;
    // once it has been looked up, rename it only here so that the index follows.
    void Rename(TksImageHolderItem* Item, const QString& Name);

private:
    TksTextIndex<TksImageHolderItem> FNames{&TksImageHolderItem::ImageName};
};

// Why the image file FileName cannot join a project whose images are Names; empty
// when it can (or FileName has no usable file name, which the caller refuses):
// FileName, the image's name in the project, holds a character no project file can
// hold (XmlUnwritableCharacter); or, as previews and exports write a project's
// images to img/<file name>, one file per name, an image of Names already has its
// file-name part (ignoring case).
QString KsImageFileRefusal(const QStringList& Names, const QString& FileName);

// --- style holder ----------------------------------------------------------------

class TksStyleHolderItem {
public:
    QString Name;  // the CSS class name
    QString Value; // the style body
    QString Group;
};

// A project's named CSS styles, with their XML form:
//   <__Styles><__Style Name="..." [Group="..."]>body</__Style>...</__Styles>
class TksStyleHolder : public TksOwnedList<TksStyleHolderItem> {
public:
    virtual ~TksStyleHolder() = default;
    // The first style whose name equals Name by IsSameText; nullptr when none.
    // Constant time: the holder keeps an index by name.
    virtual TksStyleHolderItem* FindByName(const QString& Name) const;
    // Renames a style of this holder. Set the name of a new item right after Add;
    // once it has been looked up, rename it only here so that the index follows.
    void Rename(TksStyleHolderItem* Item, const QString& Name);
    // Replaces the content by the "__Styles" child of Node. Styles without a body
    // are skipped, and so is every later style of a name already read. Texts are read
    // as XmlReadText reads them; Damaged, when given, gets the names (as read) of the
    // styles taken whose name, group or body held damaged characters.
    virtual void LoadFromXml(pugi::xml_node Node, bool WithGroups, QStringList* Damaged = nullptr);
    // Adds a "__Styles" child to Node (nothing when the holder is empty) with
    // every style that has a body.
    void SaveToXml(pugi::xml_node Node, bool WithGroups) const;

private:
    TksTextIndex<TksStyleHolderItem> FNames{&TksStyleHolderItem::Name};
};

// --- image loader (host) ---------------------------------------------------------

class TksImageLoaderItem {
public:
    int ID = -1; // the caller's key
    int ImageIndex = -1;
};

// Adds image bodies to an image list, each key once. The list is not owned; the
// loader stops adding when it is destroyed.
class TksImageLoader : public TksOwnedList<TksImageLoaderItem> {
public:
    explicit TksImageLoader(TksImageList* ImageList);
    virtual ~TksImageLoader() = default;
    virtual TksImageLoaderItem* FindByID(int Key) const;
    // A bitmap, made transparent where it has the colour of its bottom-left pixel.
    // Answers the image's index (the known index for a known key) or -1.
    int AddBitmap(int Key, QIODevice& Stream);
    // An icon (alpha kept). Answers the index or -1.
    int AddIcon(int Key, QIODevice& Stream);
    // Body is a byte array of a bitmap or icon file.
    int AddImage(int Key, const OleVariant& Body, bool IsIcon);

private:
    int addPixmap(int Key, QIODevice& Stream, bool IsIcon);
    QPointer<TksImageList> FImageList;
};

// A method pointer kept under a name by the panel controls.
class TksProcHandlerInfo {
public:
    explicit TksProcHandlerInfo(std::function<void()> Proc = {}) : FProc(std::move(Proc)) {}
    ~TksProcHandlerInfo() { FProc = nullptr; }
    const std::function<void()>& Proc() const { return FProc; }
    void SetProc(std::function<void()> Proc) { FProc = std::move(Proc); }

private:
    std::function<void()> FProc;
};

// The base of every COM class of the system.
template <class... Interfaces>
using TksAutoObject = KsComObject<Interfaces...>;

// Makes the window Child a child of Parent, filling Parent, and shows it; the
// keyboard focus stays where it was. Unknown handles do nothing.
void EmbedWindow(quintptr Child, quintptr Parent);

// The first node of the level Tree (this level only) whose Code equals Code by
// IsSameText; nil when none.
ComPtr<Iks_ObjectTreeItem> FindObjectTreeItemByCode(Iks_ObjectTree* Tree, const QString& Code);
