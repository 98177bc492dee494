/*
 * Shows the styles of a TksStyleHolder as a tree and keeps tree and holder in step on rename and
 * delete. FillTree walks the holder in order. It creates a top-level group node the first time a
 * group name appears and places each style under its group, or at the top level when the group is
 * empty. Every node carries a TksSLCInfo, because CreateNodeInfo makes only that type, and its
 * IsStyle flag tells styles from groups. Both commands act only on an editable, focused style node
 * and emit OnStylesAction after changing the tree and the holder.
 */
#include "ksstylelistcontrol.h"

#include "kscomerror.h"
#include "ksprompt.h"
#include "kssharedclasses.h"
#include "ksstrutils.h"
#include "ksxmlwriter.h"
#include "ufrmksinputtextbox.h"

namespace {

const QStringList Commands = {QStringLiteral("Rename"), QStringLiteral("Delete")};

// Node image indices in the tree strip: groups use 0 and styles use 1.
enum : int { imgGroup = 0, imgStyle = 1 };

TksSLCInfo* SLCInfo(TksTreeNode* node)
{
    // Null when there is no node or when the node's info is of another type.
    return node ? dynamic_cast<TksSLCInfo*>(node->Info()) : nullptr;
}

} // namespace

TksStyleListControl::TksStyleListControl(QWidget* owner) : TksCustomTreeControl(owner) {}

QString TksStyleListControl::GetNodeImagesResName() const
{
    return QStringLiteral(":/ide/panels/KS_SLC_TREE_IML.png");
}

QString TksStyleListControl::GetBarImagesResName() const
{
    return QStringLiteral(":/ide/panels/KS_SLC_BAR_IML.png");
}

void TksStyleListControl::BarImagesLoaded(int first)
{
    TksImageList* images = BarImages();
    // A command whose index first + i is past the strip's count is left without an icon instead of
    // reading beyond the strip.
    for (int i = 0; i < Commands.size(); ++i)
        if (QAction* action = FindAction(objectName() + "act" + Commands[i]); action && images)
            if (first + i < images->Count()) action->setIcon(QIcon(images->Image(first + i)));
}

void TksStyleListControl::RegisterProcHandlers()
{
    TksCustomTreeControl::RegisterProcHandlers();
    RegisterProcHandler(QStringLiteral("actRename"), [this] { Rename(); });
    RegisterProcHandler(QStringLiteral("actDelete"), [this] { Delete(); });
}

void TksStyleListControl::CreateActionList()
{
    TksCustomTreeControl::CreateActionList();
    AddCommandActions(Commands);
    // Every action in the list gets its text as its tooltip, including any action made by the base
    // CreateActionList.
    for (QAction* action : ActionList()) action->setToolTip(action->text());
}

int TksStyleListControl::CreateToolbar()
{
    return BuildCommandToolbar(Commands);
}

void TksStyleListControl::SetupTree()
{
    TksCustomTreeControl::SetupTree();
    AddTextColumn(QStringLiteral("Objects"), true);
}

void TksStyleListControl::LoadFromHolder(TksStyleHolder* holder)
{
    m_holder = holder;
    LoadTree();
}

void TksStyleListControl::FillTree()
{
    if (!m_holder) return;
    for (int i = 0; i < m_holder->Count(); ++i) {
        const TksStyleHolderItem* style = m_holder->GetItem(i);
        TksTreeNode* parent = nullptr;
        if (!style->Group.isEmpty()) {
            // Only top-level group nodes are searched, matched against the group name with
            // IsSameText; style nodes never serve as groups.
            for (int g = 0; g < Model()->Root()->ChildCount() && !parent; ++g) {
                TksTreeNode* top = Model()->Root()->Child(g);
                const TksSLCInfo* info = SLCInfo(top);
                if (info && !info->IsStyle && IsSameText(info->Caption, style->Group)) parent = top;
            }
            // A group node is made the first time its group appears, so groups keep the order of
            // their first style among the top-level rows.
            if (!parent) {
                parent = AddNode(nullptr);
                auto* group = SLCInfo(parent);
                group->Caption = style->Group;
                group->ImageIndex = group->SelectedIndex = imgGroup;
            }
        }
        auto* info = SLCInfo(AddNode(parent));
        info->IsStyle = true;
        info->Caption = style->Name;
        info->ExtraText = style->Value;
        info->ImageIndex = info->SelectedIndex = imgStyle;
    }
}

bool TksStyleListControl::IsStyleNode(TksTreeNode* node) const
{
    const TksSLCInfo* info = SLCInfo(node);
    return info && info->IsStyle;
}

void TksStyleListControl::GetNodeStyle(TksTreeNode* node, QString& name, QString& text) const
{
    name.clear();
    text.clear();
    const TksSLCInfo* info = SLCInfo(node ? node : FocusedNode());
    if (!info) return;
    name = info->Caption;
    if (info->IsStyle) text = info->ExtraText;
}

void TksStyleListControl::UpdateControlState()
{
    // Group nodes and nodes that cannot be edited switch both commands off.
    const bool enabled = CanEditNode(FocusedNode()) && IsStyleNode(FocusedNode());
    for (const QString& command : Commands)
        if (QAction* action = FindAction(objectName() + "act" + command)) action->setEnabled(enabled);
}

void TksStyleListControl::Rename()
{
    TksTreeNode* node = FocusedNode();
    if (!CanEditNode(node) || !IsStyleNode(node)) return;
    TksSLCInfo* info = SLCInfo(node);
    QString name = info->Caption;
    if (ShowInputBox(QStringLiteral("Style name"), QStringLiteral("Enter new style name:"), name, false, 32, this) !=
        QDialog::Accepted)
        return;
    // The name is trimmed after the box closes. A name holding a character the XML writer cannot
    // write stops the rename with an exception before anything changes.
    name = name.trimmed();
    if (const QString unwritable = XmlUnwritableCharacter(name); !unwritable.isEmpty())
        throw KsException(
            QStringLiteral("The style name holds %1, which the style repository cannot hold.").arg(unwritable));
    // Any node counts, groups and the style itself included.
    if (FindNodeByCaption(name))
        throw KsException(QStringLiteral("Style with name \"%1\" already exists.").arg(name));
    // The holder entry is looked up by the old caption, so this step must run before the caption
    // changes. A style the holder lacks is renamed in the tree only.
    if (m_holder)
        if (TksStyleHolderItem* style = m_holder->FindByName(info->Caption)) m_holder->Rename(style, name);
    info->Caption = name;
    Model()->RepaintNode(node);
    DoChange();
    MarkFocusedChanged();
    emit OnStylesAction();
}

void TksStyleListControl::Delete()
{
    TksTreeNode* node = FocusedNode();
    if (!CanEditNode(node) || !IsStyleNode(node)) return;
    // The name is copied now because the node is freed below and the holder entry is found by this
    // name afterwards.
    const QString name = SLCInfo(node)->Caption;
    if (KsPrompt().MessageBox(KsMsgType::Warning,
                              QStringLiteral("Are you sure to delete style \"%1\" from repository ?").arg(name),
                              KsMsgButtons::YesNo, this) != KsMsgResult::Yes)
        return;
    // A group that would be left empty goes with its last style.
    TksTreeNode* removed = node;
    if (TksTreeNode* parent = node->Parent(); parent != Model()->Root() && parent->ChildCount() == 1) removed = parent;
    // The selection moves to the node that will follow the removed one before that node is
    // deleted, so it never points at a freed node.
    SelectNode(GetNodeAfterDelete(removed), true);
    Model()->DeleteNode(removed);
    if (m_holder) m_holder->Delete(m_holder->FindByName(name));
    UpdateControlState();
    DoChange();
    emit OnStylesAction();
}
