#pragma once
// The repository list of the style viewer: the styles of a style holder as a
// tree, one node per group (in order of first use) with its styles below it,
// and styles without a group at the top level. Rename and Delete act on the
// focused style, in the tree and in the holder it was loaded from.
//
//     auto* List = new TksStyleListControl(Parent);
//     List->setObjectName("slcStyles");
//     List->Loaded();
//     List->LoadFromHolder(&Repository.Styles());
//     connect(List, &TksStyleListControl::OnStylesAction, ...);   // after a rename or delete
//     List->GetNodeStyle(nullptr, Name, Text);                     // the focused node's style
//
// Deleting a group's last style removes the emptied group too, so the tree is
// always what a fresh LoadFromHolder of the holder would show.
#include "kscustomtreecontrol.h"

class TksStyleHolder;

// Node data: a style node keeps its name as Caption and its style text as
// ExtraText (image 1); a group node keeps the group as Caption (image 0).
class TksSLCInfo : public TksNodeInfo {
public:
    bool IsStyle = false;
};

class TksStyleListControl : public TksCustomTreeControl {
    Q_OBJECT
public:
    explicit TksStyleListControl(QWidget* owner = nullptr);

    // Shows the styles of Holder, which the control edits from then on (it is not
    // owned and must outlive the control or the next load).
    void LoadFromHolder(TksStyleHolder* holder);
    // The style of Node (the focused node when null): its name and text; a group
    // node gives its group and an empty text; no node gives two empty texts.
    void GetNodeStyle(TksTreeNode* node, QString& name, QString& text) const;
    bool IsStyleNode(TksTreeNode* node) const;

    // The commands, as the toolbar runs them.
    void Rename();
    void Delete();

signals:
    // After a rename or a delete.
    void OnStylesAction();

protected:
    std::unique_ptr<TksNodeInfo> CreateNodeInfo() const override { return std::make_unique<TksSLCInfo>(); }
    QString GetNodeImagesResName() const override;
    QString GetBarImagesResName() const override;
    void BarImagesLoaded(int first) override;
    void RegisterProcHandlers() override;
    void CreateActionList() override;
    int CreateToolbar() override;
    void SetupTree() override;
    void FillTree() override;
    void UpdateControlState() override;

private:
    TksStyleHolder* m_holder = nullptr;
};
