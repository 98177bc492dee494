#pragma once
// The project images panel: the images of the current project, one node per
// image in list order, with the commands "AddImage", "DelImage" and "SaveImage".
// It edits an image list in place (Images); its owner decides whether the edited
// list goes back to the plug-in item.
//
//     Panel->Images = List;                   // from the item's PrepareImageList
//     Panel->OnSelectImage = [](QObject*, const OleVariant& Body) { ... };  // Unassigned: none
//     Panel->OnRequestImage = [](QObject*, QString& FileName) { ... };      // a file to add
//     Panel->LoadTree();
//
// Node N is entry N of the list: each node keeps its own entry, so two images whose
// names differ only in letter case stay apart. Added images carry the "new" marker.
#include "ksbaseplugin_tlb.h"
#include "kscomptr.h"
#include "kscustomtreecontrol.h"
#include "olevariant.h"

#include <QHash>
#include <functional>

class TksPrImControl : public TksCustomTreeControl {
    Q_OBJECT
public:
    explicit TksPrImControl(QWidget* owner = nullptr);

    ComPtr<Iks_ImageList> Images;
    std::function<void(QObject* Sender, const OleVariant& Body)> OnSelectImage;
    std::function<void(QObject* Sender, QString& FileName)> OnRequestImage;

    TksTreeNode* AddImageNode(TksTreeNode* parent, const QString& name, quint8 state);
    // The list position of Node's image; -1 when it has none.
    int FindImageIndex(TksTreeNode* node) const;
    // A row shows the image's file name; its full path is the hint.
    QString TreeGetText(TksTreeNode* node, int column, TextType type) const override;
    QString TreeGetHint(TksTreeNode* node, int column) const override;
    // The commands.
    void AddImage();
    void DeleteImage();
    void SaveImage();

protected:
    QString GetBarImagesResName() const override;
    void BarImagesLoaded(int first) override;
    void SetupTree() override;
    void RegisterProcHandlers() override;
    void CreateActionList() override;
    int CreateToolbar() override;
    void UpdateControlState() override;
    void FillTree() override;
    void TreeChange(TksTreeNode* node) override;

private:
    ComPtr<Iks_ImageItem> ImageItem(int index) const;
    int IconIndex(const QString& name);
    void SelectImage(const OleVariant& body);
    // Shows the image of node through OnSelectImage.
    void PreviewNode(TksTreeNode* node);

    QHash<QString, int> m_icons; // file type -> node image
    bool m_deleting = false;
};
