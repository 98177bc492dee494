#pragma once
// Helpers of the studio tests that run a real component plug-in headless: the
// program folder with the component's library, the component's item, node
// selection, what an inspector row shows and the text of a generated file. Every
// component's studio tests use them with its library, item codes and definition
// file name (studiorowedits.h runs the every-row test over them).
#include "ksassoc.h"
#include "ksobjectinspector.h"
#include "ksoiloader.h"
#include "ksotcontrol.h"
#include "kspaths.h"
#include "ufrmmain.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace gridstudiotest {

inline QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// True when the build has the component library Library ("ksMenuPlugin");
// registers the base library and makes the build's program folder the studio's.
inline bool PrepareProgramFolder(const QString& library)
{
    const QString bin = KS_BIN_DIR;
    if (!QFileInfo::exists(bin + "/" + library + ".so")) return false;
    KsRegisterBaseLibrary(bin);
    SetProgramFolder(bin);
    return true;
}

inline bool PrepareGridProgramFolder()
{
    return PrepareProgramFolder("ksGridPlugin");
}

// The definition script the item Code last wrote into its preview folder
// (FileName: "ksgriddef.js", "kestrovami.js", ...).
inline QString PreviewScriptPath(const QString& code, const QString& fileName)
{
    return PreviewFolder() + code + "/" + fileName;
}

// The registered item with this internal code; null when none.
inline TksPluginItem* FindItem(TfrmKSIDE& window, const QString& code)
{
    for (TksPluginItem* item : window.Plugins()->AllItems())
        if (item->Info.InternalCode == code) return item;
    return nullptr;
}

// The object ids of every node of the object tree, in tree order.
inline std::vector<int> NodeIDs(TfrmKSIDE& window)
{
    std::vector<int> ids;
    std::function<void(TksTreeNode*)> collect = [&](TksTreeNode* node) {
        for (int i = 0; i < node->ChildCount(); ++i) {
            ids.push_back(window.ObjectTree()->GetNodeObjectID(node->Child(i)));
            collect(node->Child(i));
        }
    };
    collect(window.ObjectTree()->Model()->Root());
    return ids;
}

// Selects the node as a click does; the inspector loads its properties.
inline void SelectNode(TfrmKSIDE& window, TksTreeNode* node)
{
    window.SelectNodeByID(window.ObjectTree()->GetNodeObjectID(node));
}

// What the value column of the row shows; "<no row>" when the inspector lacks it.
inline QString RowText(TfrmKSIDE& window, const QString& path)
{
    TksObjectInspector* view = window.Inspector();
    TksOIRow* row = view->Loader().FindRow(path);
    if (!row) return "<no row>";
    return view->RowModel()->data(view->RowModel()->IndexOf(row, 1), Qt::DisplayRole).toString();
}

// Types Text into the row's editor and commits it, as a person does.
inline void TypeIntoRow(TfrmKSIDE& window, const QString& path, const QString& text)
{
    TksObjectInspector* view = window.Inspector();
    TksOIRow* row = view->Loader().FindRow(path);
    ASSERT_NE(row, nullptr) << path.toStdString();
    const QModelIndex index = view->RowModel()->IndexOf(row, 1);
    view->SetFocusedRow(row);
    QWidget* editor = view->itemDelegate()->createEditor(view->viewport(), QStyleOptionViewItem(), index);
    ASSERT_NE(editor, nullptr);
    view->itemDelegate()->setEditorData(editor, index);
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line) line = editor->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    line->setText(text);
    view->itemDelegate()->setModelData(editor, view->model(), index);
    delete editor;
}

} // namespace gridstudiotest
