#pragma once
// A small designer written the way the component designers are: a two-level
// model (levels holding items) built from slot tables, a tree loader and a
// definition script, over an installation folder and a base plug-in library made
// for the test.
#include "ksbasepluginclasses.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

class TTestSize : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TTestSize, TksSubItemProperty)
public:
    explicit TTestSize(const TksCreateArgs& Args);
};

class TTestLevel : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TTestLevel, TksSubItemProperty)
public:
    explicit TTestLevel(const TksCreateArgs& Args);
};

class TTestEntry : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TTestEntry, TksSubItemProperty)
public:
    explicit TTestEntry(const TksCreateArgs& Args);
};

class TTestDesigner : public TksBasePluginForm
{
public:
    explicit TTestDesigner(QWidget* Parent = nullptr);

    QString GetMainScriptFileName() override { return QStringLiteral("test.js"); }
    void FillSupportFiles() override;
    bool New(bool ATemplateMode) override;
    void LoadObjectTree(pugi::xml_node Node, Iks_ObjectTreeItem* Parent) override;
    QStringList ObjectTreeElementNames() override { return {QStringLiteral("TLevel"), QStringLiteral("TItem")}; }
    QStringList TemplateFileExtensions() override;
    TksScriptText WriteMainScript() override;
    bool RefreshDesigner() override;

    // Adds a level (Parent nil) or an item and its property set; answers the item.
    ComPtr<Iks_ObjectTreeItem> AddLevel(ksObjectState State);
    ComPtr<Iks_ObjectTreeItem> AddEntry(Iks_ObjectTreeItem* Level, ksObjectState State);
    // The root property of the set of tree item ID.
    TksBaseProperty* Root(int ID) const;

    QString LastPagePath;
    int Refreshes = 0;
    // The script is a definition as the components write theirs (GenerateDefinitionScript)
    // instead of the list above.
    bool WritesDefinition = false;
    TksPropItem* LastSet = nullptr; // the set of the item added last
    using TksBasePluginForm::KeptRunLength;
};

// Registers the base plug-in library of the build (once per process), points the
// program folder at a fresh installation (System/Test with the runtime files
// "testlib.js" and "index.html", System/1x1.gif) and empties the preview folder.
class TTestInstallation
{
public:
    TTestInstallation();
    ~TTestInstallation();
    QString ProgramDir() const { return FDir.path() + QLatin1Char('/'); }
    // Item values as the item sets them.
    static void SetItemInfo(TksBasePluginForm& Form);

private:
    QTemporaryDir FDir;
};

// Makes a designer of N nodes: N/10 levels with 9 items each (for benchmarks).
void FillLargeProject(TTestDesigner& Designer, int Nodes);
