/*
 * Shows the entries of an Iks_ImageList as top-level tree rows and runs the add, delete and save
 * commands on the list and the tree together. Row N stands for list entry N: FillTree makes one
 * row per entry in list order, AddImage adds an entry and a row, and DeleteImage removes both, so
 * FindImageIndex maps a row to its entry by position alone. Selecting a row reads that entry's
 * body and hands it to OnSelectImage. While a delete leaves the rows one ahead of the list,
 * m_deleting holds the preview back. Row icons come from the system icon of each file type and are
 * cached per suffix.
 */
#include "ksprimgscontrol.h"

#include "kscomerror.h"
#include "ksobjecttreeaccess.h"
#include "kspaths.h"
#include "ksprompt.h"
#include "kssharedclasses.h"
#include "ksshellutils.h"
#include "ksvariantutils.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace {

// Command names in toolbar order; BarImagesLoaded gives command i the strip image first + i, so
// this order must match the order of the images in the strip.
const QStringList PrImCommands = {QStringLiteral("AddImage"), QStringLiteral("DelImage"), QStringLiteral("SaveImage")};

} // namespace

TksPrImControl::TksPrImControl(QWidget* owner) : TksCustomTreeControl(owner) {}

QString TksPrImControl::GetBarImagesResName() const
{
    return QStringLiteral(":/ide/panels/KS_PRIMCTRL_IML.png");
}

void TksPrImControl::BarImagesLoaded(int first)
{
    if (!BarImages()) return;
    for (int i = 0; i < PrImCommands.size(); ++i)
        if (QAction* action = FindAction(objectName() + QStringLiteral("act") + PrImCommands[i]))
            action->setIcon(QIcon(BarImages()->Image(first + i)));
}

void TksPrImControl::SetupTree()
{
    TksCustomTreeControl::SetupTree();
    AddTextColumn(QStringLiteral("Image local path"), true);
}

void TksPrImControl::RegisterProcHandlers()
{
    TksCustomTreeControl::RegisterProcHandlers();
    RegisterProcHandler(QStringLiteral("actAddImage"), [this] { AddImage(); });
    RegisterProcHandler(QStringLiteral("actDelImage"), [this] { DeleteImage(); });
    RegisterProcHandler(QStringLiteral("actSaveImage"), [this] { SaveImage(); });
}

void TksPrImControl::CreateActionList()
{
    TksCustomTreeControl::CreateActionList();
    AddCommandActions(PrImCommands);
}

int TksPrImControl::CreateToolbar()
{
    return BuildCommandToolbar(PrImCommands);
}

void TksPrImControl::UpdateControlState()
{
    // Adding needs a writable, enabled control that has a tree, and deleting also needs a focused
    // row. The save command is not switched on or off here.
    const bool canAdd = !ReadOnly() && isEnabled() && Tree();
    if (QAction* add = FindAction(objectName() + QStringLiteral("actAddImage"))) add->setEnabled(canAdd);
    if (QAction* del = FindAction(objectName() + QStringLiteral("actDelImage")))
        del->setEnabled(canAdd && FocusedNode());
}

void TksPrImControl::FillTree()
{
    for (const ComPtr<Iks_ImageItem>& image : KsEntries<Iks_ImageItem>(Images.get())) {
        QString name;
        OleCheck(image->get_Name(&name));
        // Loaded entries get state 0, and each row's caption is the name stored in the entry.
        AddImageNode(nullptr, name, 0);
    }
}

ComPtr<Iks_ImageItem> TksPrImControl::ImageItem(int index) const
{
    ComPtr<IDispatch> entry;
    OleCheck(Images->get_Items(index, entry.put()));
    ComPtr<Iks_ImageItem> item = entry.as<Iks_ImageItem>();
    // An entry that does not answer as an Iks_ImageItem raises a KsException instead of coming
    // back null, so callers use the result without checking it.
    if (!item) throw KsException(QStringLiteral("The image list has no image %1").arg(index));
    return item;
}

int TksPrImControl::IconIndex(const QString& name)
{
    if (!NodeImages()) return -1;
    // The cache key is the lowercased suffix, so "a.PNG" and "b.png" share one icon, taken from
    // whichever file of that type came first.
    const QString type = QFileInfo(name).suffix().toLower();
    if (const auto known = m_icons.constFind(type); known != m_icons.constEnd()) return *known;
    const QIcon icon = GetFileIconIndex(name);
    // A type without a system icon is cached as -1 as well, so the lookup is not repeated for it.
    const int index = icon.isNull() ? -1 : NodeImages()->Add(icon.pixmap(16, 16));
    m_icons.insert(type, index);
    return index;
}

TksTreeNode* TksPrImControl::AddImageNode(TksTreeNode* parent, const QString& name, quint8 state)
{
    TksTreeNode* node = AddNode(parent);
    TksNodeInfo* info = node->Info();
    info->Caption = name;
    info->ImageIndex = info->SelectedIndex = IconIndex(name);
    info->State = state;
    return node;
}

QString TksPrImControl::TreeGetText(TksTreeNode* node, int column, TextType type) const
{
    const QString text = TksCustomTreeControl::TreeGetText(node, column, type);
    // Only the normal text of column 1 is shortened to the file name; when SafeFileName gives
    // nothing, the stored text is shown unchanged.
    if (column != 1 || type != ttNormal) return text;
    const QString name = SafeFileName(text);
    return name.isEmpty() ? text : name;
}

QString TksPrImControl::TreeGetHint(TksTreeNode* node, int column) const
{
    if (column != 1) return TksCustomTreeControl::TreeGetHint(node, column);
    const TksNodeInfo* info = NodeInfo(node);
    return info ? info->Caption : QString();
}

int TksPrImControl::FindImageIndex(TksTreeNode* node) const
{
    // Only rows directly under the root map to entries. A row whose position is at or past the
    // list's count gives -1.
    if (!Images || !node || !node->Info() || node->Parent() != Model()->Root()) return -1;
    std::int32_t count = 0;
    OleCheck(Images->get_Count(&count));
    const int index = node->Index();
    return index < count ? index : -1;
}

void TksPrImControl::SelectImage(const OleVariant& body)
{
    if (OnSelectImage) OnSelectImage(this, body);
}

void TksPrImControl::TreeChange(TksTreeNode* node)
{
    TksCustomTreeControl::TreeChange(node);
    // While DeleteImage runs, selection changes skip the preview, because the rows are then one
    // ahead of the list and would show the wrong entry.
    if (!m_deleting) PreviewNode(node);
}

void TksPrImControl::PreviewNode(TksTreeNode* node)
{
    if (!OnSelectImage) return;
    const int index = FindImageIndex(node);
    if (index < 0) return;
    OleVariant body;
    OleCheck(ImageItem(index)->get_Body(&body));
    SelectImage(body);
}

void TksPrImControl::AddImage()
{
    if (!Images) return;
    QString fileName;
    // OnRequestImage fills fileName. Nothing is added when there is no handler, when the answer is
    // empty, or when the path is not an existing file.
    if (OnRequestImage) OnRequestImage(this, fileName);
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) return;

    // One file per name in the project's img/ folder.
    QStringList names;
    for (const ComPtr<Iks_ImageItem>& image : KsEntries<Iks_ImageItem>(Images.get())) {
        QString name;
        OleCheck(image->get_Name(&name));
        names << name;
    }
    // KsImageFileRefusal is given the names already in the list. A non-empty answer is shown as a
    // warning and stops the add before anything changes.
    if (const QString refusal = KsImageFileRefusal(names, fileName); !refusal.isEmpty()) {
        KsPrompt().MessageBox(KsMsgType::Warning, refusal, KsMsgButtons::OK, this);
        return;
    }

    // The file is read before the list grows, so a read that throws leaves both list and tree
    // unchanged.
    const OleVariant body = FileToVariant(fileName);
    ComPtr<IDispatch> added;
    OleCheck(Images->Add(added.put()));
    ComPtr<Iks_ImageItem> item = added.as<Iks_ImageItem>();
    if (!item) throw KsException(QStringLiteral("The image list made no image entry"));
    OleCheck(item->put_Name(fileName));
    OleCheck(item->put_Body(body));
    // The row is appended under the root with the full path as its caption and state 2, then
    // selected, which previews it through TreeChange.
    TksTreeNode* node = AddImageNode(nullptr, fileName, 2);
    SelectNode(node, true);
}

void TksPrImControl::DeleteImage()
{
    TksTreeNode* node = FocusedNode();
    const int index = FindImageIndex(node);
    if (index < 0) return;
    // The entry goes first and the row afterwards. Example: with rows A, B and C, deleting B
    // leaves the list as A, C. Until B's row is gone, C's row still sits at position 2 and maps to
    // no entry.
    OleCheck(Images->Delete(index));
    // The node goes with its entry; the one that takes its place is selected when the
    // rows match the list again.
    TksTreeNode* next = GetNodeAfterDelete(node);
    {
        // The scope guard clears m_deleting even if deleting the node or selecting the next one
        // throws.
        m_deleting = true;
        const auto done = qScopeGuard([this] { m_deleting = false; });
        Model()->DeleteNode(node);
        SelectNode(next, true);
    }
    // Once the rows match the list again, the new selection is previewed. When no row is left, the
    // owner is sent an empty body so it can clear its view.
    if (next)
        PreviewNode(next);
    else if (Model()->Root()->ChildCount() == 0)
        SelectImage(OleVariant());
}

void TksPrImControl::SaveImage()
{
    TksTreeNode* node = FocusedNode();
    if (!node || !node->Info()) return;
    const QString path = node->Info()->Caption;
    KsFileDialogOptions options;
    options.Title = QStringLiteral("Save image");
    options.OverwritePrompt = true;
    options.Filter = QStringLiteral("All files (*)");
    // The default name and extension come from the file-name part of the stored path, and the
    // dialog starts in the user's documents folder.
    options.DefaultExt = QFileInfo(SafeFileName(path)).suffix();
    options.FileName = SafeFileName(path);
    options.InitialDir = UserDocumentsFolder();
    const int index = FindImageIndex(node);
    // A row with no list entry ends here, before the dialog is shown.
    if (index < 0) return;
    const QString target = KsPrompt().GetSaveFileName(options, this);
    if (target.isEmpty()) return;
    OleVariant body;
    OleCheck(ImageItem(index)->get_Body(&body));
    // The body is read only after a target has been chosen, and VariantToFile then writes it
    // there.
    VariantToFile(target, body);
}
