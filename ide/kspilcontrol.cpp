/*
 * Builds the Plugins panel: a top-level node for each plug-in of the registry, with a node for
 * each of its items below it. It adds the "Info" command, which is enabled only on item nodes and
 * opens a modal dialog with the item's and its plug-in's information. LoadPlugins sets Plugins
 * only around LoadTree, so FillTree reads the registry only during that call. Toolbar and node
 * pictures both come from the same image strip resource.
 */
#include "kspilcontrol.h"

#include "ksideclasses.h"
#include "ufrmpluginiteminfo.h"

#include <QScopeGuard>

namespace {

// This one list feeds both the action list and the toolbar.
const QStringList PILCommands = {QStringLiteral("Info")};
const QString StripResource = QStringLiteral(":/ide/panels/KS_PILCTRL_IML.png");

} // namespace

TksPILControl::TksPILControl(QWidget* owner) : TksCustomTreeControl(owner) {}

QString TksPILControl::GetBarImagesResName() const
{
    return StripResource;
}

QString TksPILControl::GetNodeImagesResName() const
{
    return StripResource;
}

void TksPILControl::BarImagesLoaded(int first)
{
    // The Info icon is the strip image right after index first.
    if (QAction* info = InfoAction(); info && BarImages()) info->setIcon(QIcon(BarImages()->Image(first + 1)));
}

QAction* TksPILControl::InfoAction() const
{
    return FindAction(objectName() + QStringLiteral("actInfo"));
}

void TksPILControl::SetupTree()
{
    TksCustomTreeControl::SetupTree();
    AddTextColumn(QStringLiteral("Loaded plugins"), true);
}

void TksPILControl::RegisterProcHandlers()
{
    TksCustomTreeControl::RegisterProcHandlers();
    RegisterProcHandler(QStringLiteral("actInfo"), [this] { ShowItemInfo(); });
}

void TksPILControl::CreateActionList()
{
    TksCustomTreeControl::CreateActionList();
    AddCommandActions(PILCommands);
}

int TksPILControl::CreateToolbar()
{
    return BuildCommandToolbar(PILCommands);
}

void TksPILControl::UpdateControlState()
{
    QAction* info = InfoAction();
    if (!info) return;
    const auto* node = dynamic_cast<TksPILInfo*>(NodeInfo(FocusedNode()));
    // Info needs an editable, enabled panel and a focused item node (Kind 1). A plug-in node or no
    // focus disables it.
    info->setEnabled(!ReadOnly() && isEnabled() && node && node->Kind == 1);
}

void TksPILControl::LoadPlugins(TksPlugins* Registry)
{
    Plugins = Registry;
    // The guard clears Plugins even when LoadTree throws, so no pointer to the registry stays
    // behind.
    const auto done = qScopeGuard([this] { Plugins = nullptr; });
    LoadTree();
}

void TksPILControl::FillTree()
{
    // Outside LoadPlugins, Plugins is null and a refill adds nothing.
    if (!Plugins) return;
    TksImageLoader loader(NodeImages());
    for (int i = 0; i < Plugins->Count(); ++i) {
        TksPlugin* plugin = Plugins->Plugin(i);
        TksTreeNode* pluginNode = AddPluginNode(nullptr, plugin->Info, 0);
        for (int j = 0; j < plugin->Count(); ++j) {
            const TksPluginItem* item = plugin->Items[size_t(j)].get();
            // Keys stay distinct while no plug-in has 1000 items: item 2 of plug-in 1 gets key
            // 1002.
            const int image = loader.AddImage(j + i * 1000, item->Info.SmallImage, false);
            AddItemNode(pluginNode, item->Info, 0, item->HostID, image);
        }
    }
}

TksTreeNode* TksPILControl::AddPluginNode(TksTreeNode* parent, const TksPluginInfo& info, quint8 state)
{
    TksTreeNode* node = AddNode(parent);
    auto* data = static_cast<TksPILInfo*>(node->Info());
    data->Kind = 0;
    data->PluginInfo = info;
    data->Caption = info.Description;
    // Every plug-in node shows strip image 0 and has ID -1, since it stands for no host item.
    data->ImageIndex = data->SelectedIndex = 0;
    data->ID = -1;
    data->State = state;
    return node;
}

TksTreeNode* TksPILControl::AddItemNode(TksTreeNode* parent, const TksPluginItemInfo& info, quint8 state, int id,
                                        int imageIndex)
{
    TksTreeNode* node = AddNode(parent);
    auto* data = static_cast<TksPILInfo*>(node->Info());
    data->Kind = 1;
    data->ItemInfo = info;
    data->Caption = info.Caption;
    data->ImageIndex = data->SelectedIndex = imageIndex;
    // An item node's ID is the item's HostID.
    data->ID = id;
    data->State = state;
    return node;
}

void TksPILControl::ShowItemInfo()
{
    TksTreeNode* node = FocusedNode();
    if (!node) return;
    const auto* info = dynamic_cast<TksPILInfo*>(NodeInfo(node));
    if (!info) return;
    TfrmPluginItemInfo dialog(this);
    // The plug-in part is filled only when the parent node carries plug-in data.
    if (const auto* parent = dynamic_cast<TksPILInfo*>(NodeInfo(node->Parent())))
        dialog.SetPluginInfo(parent->PluginInfo);
    dialog.SetItemInfo(info->ItemInfo);
    // The picture is passed only for a valid image index.
    if (NodeImages() && info->ImageIndex >= 0) dialog.SetPicture(NodeImages()->Image(info->ImageIndex));
    dialog.exec();
}
