/*
 * Shows update-list entries as tree nodes whose TksULInfo holds the file entry, its download
 * result and a check-box state. AddFileNode and SetResultInfo write that data, and the Tree*
 * overrides answer the tree's queries from it: status icons in two columns, boxes only where
 * HasCheckBox is set, and a note for files waiting for the updater. The Info command reaches
 * ShowResultMessage through the registered handler, and UpdateControlState enables it only for a
 * focused failed entry.
 */
#include "ksulcontrol.h"

#include "ksprompt.h"

#include <QIcon>

namespace {
const QStringList ULCommands{QStringLiteral("Info")};
} // namespace

TksULControl::TksULControl(QWidget* owner) : TksCustomTreeControl(owner) {}

TksTreeNode* TksULControl::AddFileNode(TksTreeNode* parent, const TksULFileInfo& fileInfo, quint8 state,
                                       const TksDownloadResultInfo& result)
{
    TksTreeNode* node = AddNode(parent);
    TksULInfo* info = ULInfo(node);
    info->Caption = fileInfo.Description;
    info->StaticText = fileInfo.FileName;
    info->ImageIndex = info->SelectedIndex = 0;
    info->State = state;
    info->FileInfo = fileInfo;
    info->Result = result;
    // Only an entry whose Status is usAvailable starts with a box, and that box starts checked.
    // Every other status gets no box, so it cannot be picked.
    info->HasCheckBox = info->Checked = result.Status == usAvailable;
    Model()->RepaintNode(node);
    return node;
}

TksULFileInfo TksULControl::GetFileInfo(TksTreeNode* node) const
{
    const TksULInfo* info = ULInfo(node);
    return info ? info->FileInfo : TksULFileInfo();
}

TksDownloadResultInfo TksULControl::GetResultInfo(TksTreeNode* node) const
{
    const TksULInfo* info = ULInfo(node);
    return info ? info->Result : TksDownloadResultInfo();
}

void TksULControl::SetResultInfo(TksTreeNode* node, const TksDownloadResultInfo& result, bool repaint)
{
    TksULInfo* info = ULInfo(node);
    if (!info) return;
    info->Result = result;
    // Up-to-date and updated entries lose their box for good, since SetChecked and
    // TreeGetCheckState ignore nodes without one. Available and failed entries keep the box as it
    // was.
    if (result.Status == usUpToDate || result.Status == usUpdated) info->HasCheckBox = info->Checked = false;
    if (repaint) Model()->RepaintNode(node);
    // Runs even without a repaint, so the Info action follows a status that just turned to or from
    // usFailed.
    UpdateControlState();
}

int TksULControl::CheckedCount() const
{
    int count = 0;
    // Only the root's direct children are counted; checked nodes deeper in the tree are not.
    for (int i = 0; i < Model()->Root()->ChildCount(); ++i)
        if (IsChecked(Model()->Root()->Child(i))) ++count;
    return count;
}

bool TksULControl::IsChecked(TksTreeNode* node) const
{
    const TksULInfo* info = ULInfo(node);
    return info && info->HasCheckBox && info->Checked;
}

void TksULControl::SetChecked(TksTreeNode* node, bool checked)
{
    TksULInfo* info = ULInfo(node);
    // Nodes without a box and unchanged values return early, so CheckedChanged fires only on a
    // real change.
    if (!info || !info->HasCheckBox || info->Checked == checked) return;
    info->Checked = checked;
    Model()->RepaintNode(node);
    emit CheckedChanged();
}

void TksULControl::ShowResultMessage()
{
    if (const TksULInfo* info = ULInfo(FocusedNode()))
        KsPrompt().MessageBox(KsMsgType::Error, info->Result.Message, KsMsgButtons::OK, this);
}

int TksULControl::TreeGetImageIndex(TksTreeNode* node, ImageKind kind, int column) const
{
    const TksULInfo* info = ULInfo(node);
    // Only normal and selected images are given. Any other kind, or a node without update data,
    // shows none.
    if (!info || (kind != ikNormal && kind != ikSelected)) return -1;
    const quint8 status = info->Result.Status;
    // Column 0 shows the state before fetching (done when up to date, download when available),
    // and column 1 shows the fetch outcome (done when updated, failed when failed). Each status
    // thus has an icon in at most one column.
    if (column == 0) return status == usUpToDate ? imDone : status == usAvailable ? imDownload : -1;
    if (column == 1) return status == usUpdated ? imDone : status == usFailed ? imFailed : -1;
    return -1;
}

QString TksULControl::WaitingMessage(TksTreeNode* node) const
{
    const TksULInfo* info = ULInfo(node);
    return info && info->Result.Status == usUpdated ? info->Result.Message : QString();
}

QString TksULControl::TreeGetText(TksTreeNode* node, int column, TextType type) const
{
    const QString text = TksCustomTreeControl::TreeGetText(node, column, type);
    const QString waiting = WaitingMessage(node);
    // Only the static text of the main column is extended. For example, base text "lib.so" with
    // waiting message "restart" becomes "lib.so — restart".
    if (type != ttStatic || column != MainColumn() || waiting.isEmpty()) return text;
    return text + QStringLiteral(" \u2014 ") + waiting;
}

QString TksULControl::TreeGetHint(TksTreeNode* node, int column) const
{
    const QString waiting = WaitingMessage(node);
    if (column != MainColumn() || waiting.isEmpty()) return TksCustomTreeControl::TreeGetHint(node, column);
    // The hint puts the caption on the first line and the waiting message on the second.
    return NodeInfo(node)->Caption + u'\n' + waiting;
}

std::optional<Qt::CheckState> TksULControl::TreeGetCheckState(TksTreeNode* node) const
{
    const TksULInfo* info = ULInfo(node);
    if (!info || !info->HasCheckBox) return std::nullopt;
    return info->Checked ? Qt::Checked : Qt::Unchecked;
}

void TksULControl::TreeSetCheckState(TksTreeNode* node, Qt::CheckState state)
{
    // Clicks on a box change nothing while the control is disabled or read-only.
    if (isEnabled() && !ReadOnly()) SetChecked(node, state == Qt::Checked);
}

QString TksULControl::GetBarImagesResName() const
{
    return QStringLiteral(":/ide/updatelist/KS_ULCTRL_IML.png");
}

QString TksULControl::GetNodeImagesResName() const
{
    return GetBarImagesResName();
}

void TksULControl::BarImagesLoaded(int first)
{
    // First is where this control's strip begins in a possibly shared list, so a first of 8 plus
    // imInfo 3 picks image 11.
    if (QAction* info = FindAction(objectName() + "actInfo"))
        if (BarImages()) info->setIcon(QIcon(BarImages()->Image(first + imInfo)));
}

void TksULControl::SetupTree()
{
    TksCustomTreeControl::SetupTree();
    AddTextColumn({}, false, palette().color(QPalette::Base));
}

void TksULControl::RegisterProcHandlers()
{
    TksCustomTreeControl::RegisterProcHandlers();
    // Registered as "actInfo" so it matches the action that AddCommandActions names object name +
    // "act" + "Info".
    RegisterProcHandler(QStringLiteral("actInfo"), [this] { ShowResultMessage(); });
}

void TksULControl::CreateActionList()
{
    TksCustomTreeControl::CreateActionList();
    AddCommandActions(ULCommands);
}

int TksULControl::CreateToolbar()
{
    return BuildCommandToolbar(ULCommands);
}

void TksULControl::UpdateControlState()
{
    QAction* info = FindAction(objectName() + "actInfo");
    if (!info) return;
    const TksULInfo* focused = ULInfo(FocusedNode());
    info->setEnabled(isEnabled() && !ReadOnly() && focused && focused->Result.Status == usFailed);
}
