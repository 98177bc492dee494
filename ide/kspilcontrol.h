#pragma once
// The "Plugins" panel: every installed plug-in with its items below it (the kinds
// of component a person can create), and the command "Info", which shows the
// selected item's plug-in information.
//
// The main window fills it after loading the plug-ins:
//
//     ksPILControl->LoadPlugins(Plugins);   // Plugins is set only while filling
//
// The panel keeps copies of the records; it holds no reference to the registry.
// Node images: 0 is the plug-in picture of the strip "KS_PILCTRL_IML", and each
// item adds its own small image (key j + i * 1000 for item j of plug-in i).
#include "kscustomtreecontrol.h"
#include "kssharedclasses.h"

class TksPlugins;

// Node data: Kind 0 is a plug-in node (PluginInfo), 1 an item node (ItemInfo).
class TksPILInfo : public TksNodeInfo {
public:
    int Kind = 0;
    TksPluginInfo PluginInfo;
    TksPluginItemInfo ItemInfo;
};

class TksPILControl : public TksCustomTreeControl {
    Q_OBJECT
public:
    explicit TksPILControl(QWidget* owner = nullptr);

    // The registry being listed; set only while LoadPlugins fills the tree.
    TksPlugins* Plugins = nullptr;
    // Lists the plug-ins of Registry (Plugins is cleared again afterwards).
    void LoadPlugins(TksPlugins* Registry);

    TksTreeNode* AddPluginNode(TksTreeNode* parent, const TksPluginInfo& info, quint8 state);
    TksTreeNode* AddItemNode(TksTreeNode* parent, const TksPluginItemInfo& info, quint8 state, int id,
                             int imageIndex);
    // "Info": the plug-in information of the focused item, modal.
    void ShowItemInfo();
    QAction* InfoAction() const;

protected:
    std::unique_ptr<TksNodeInfo> CreateNodeInfo() const override { return std::make_unique<TksPILInfo>(); }
    QString GetBarImagesResName() const override;
    QString GetNodeImagesResName() const override;
    void BarImagesLoaded(int first) override;
    int GetServiceColumnWidth() const override { return 24; }
    void SetupTree() override;
    void RegisterProcHandlers() override;
    void CreateActionList() override;
    int CreateToolbar() override;
    void UpdateControlState() override;
    void FillTree() override;
};
