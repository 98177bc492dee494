#pragma once
// The update list: one node per entry of the update list with its state. Entries
// that need an update carry a check box (checked) so the person picks what to
// fetch; the toolbar's "Info" shows why an entry failed. A file that waits for the
// updater says so in its row, after its file name, and in the row's hint: its tick
// alone would read as "up to date".
//
//     list->AddFileNode(nullptr, entry, 0, {QString(), TksULControl::usAvailable});
//     ... list->SetResultInfo(node, {QString(), TksULControl::usUpdated}, true);
#include "kscustomtreecontrol.h"
#include "kstypes.h"

// The state of one entry.
struct TksDownloadResultInfo {
    QString Message; // why it failed (Status 3)
    quint8 Status = 0;
};

// Node data of the update list.
class TksULInfo : public TksNodeInfo {
public:
    TksULFileInfo FileInfo;
    TksDownloadResultInfo Result;
    bool HasCheckBox = false;
    bool Checked = false;
};

class TksULControl : public TksCustomTreeControl {
    Q_OBJECT
public:
    enum Status : quint8 { usUpToDate = 0, usAvailable = 1, usUpdated = 2, usFailed = 3 };
    // Images of the strip "KS_ULCTRL_IML".
    enum Image { imDownload = 0, imDone = 1, imFailed = 2, imInfo = 3 };

    explicit TksULControl(QWidget* owner = nullptr);

    // A new child of Parent (null: a top-level node); an entry with Status 1 gets a
    // checked check box.
    TksTreeNode* AddFileNode(TksTreeNode* parent, const TksULFileInfo& fileInfo, quint8 state,
                             const TksDownloadResultInfo& result);
    TksULFileInfo GetFileInfo(TksTreeNode* node) const;
    TksDownloadResultInfo GetResultInfo(TksTreeNode* node) const;
    // Stores Result; Status 0 or 2 removes the node's check box.
    void SetResultInfo(TksTreeNode* node, const TksDownloadResultInfo& result, bool repaint);
    // Top-level nodes with a checked check box.
    int CheckedCount() const;
    bool IsChecked(TksTreeNode* node) const;
    void SetChecked(TksTreeNode* node, bool checked);
    // "Info": the focused entry's message in an error box.
    void ShowResultMessage();

    int TreeGetImageIndex(TksTreeNode* node, ImageKind kind, int column) const override;
    QString TreeGetText(TksTreeNode* node, int column, TextType type) const override;
    QString TreeGetHint(TksTreeNode* node, int column) const override;
    std::optional<Qt::CheckState> TreeGetCheckState(TksTreeNode* node) const override;
    void TreeSetCheckState(TksTreeNode* node, Qt::CheckState state) override;

signals:
    void CheckedChanged();

protected:
    std::unique_ptr<TksNodeInfo> CreateNodeInfo() const override { return std::make_unique<TksULInfo>(); }
    QString GetBarImagesResName() const override;
    QString GetNodeImagesResName() const override;
    void BarImagesLoaded(int first) override;
    int GetServiceColumnWidth() const override { return 24; }
    void SetupTree() override;
    void RegisterProcHandlers() override;
    void CreateActionList() override;
    int CreateToolbar() override;
    void UpdateControlState() override;

private:
    TksULInfo* ULInfo(TksTreeNode* node) const { return dynamic_cast<TksULInfo*>(NodeInfo(node)); }
    // The message of a node whose file waits for the updater; empty for any other.
    QString WaitingMessage(TksTreeNode* node) const;
};
