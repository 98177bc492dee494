/*
 * Shows a "New project" dialog: a vertical splitter with tabbed icon lists of templates on top and
 * a web preview below, plus OK and Cancel. The first programmatic show sizes the splitter from the
 * restored preview height and fills one tab per template group found by ScanTemplates in Plugins,
 * which must be set by then. Selecting exactly one entry enables OK and previews it through a
 * separate plug-in instance that opens the template and generates a page. Failures fall back to
 * the no-selection page. Accepting stores the entry's ItemID and FileName, and done() sets
 * FClosing so later previews are skipped.
 */
#include "ufrmtemplates.h"

#include "kscomerror.h"
#include "kscomruntime.h"
#include "ksideclasses.h"
#include "ksimagelist.h"
#include "kspaths.h"
#include "ksprompt.h"
#include "kstemplates.h"
#include "kswebbrowser.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Each list entry stores its TksLIPIData under this role, and AcceptSelection and PreviewTemplate
// read it back with the same role.
constexpr int EntryDataRole = Qt::UserRole;
// Holds a group's ItemID on both its page and its list, so ActiveListView can rebuild the list's
// object name from the page.
const char* const TagProperty = "Tag";

// Returns null for a null list and for zero or several selected entries, so callers act only on
// one unambiguous choice.
QListWidgetItem* SingleSelected(QListWidget* ListView)
{
    if (!ListView) return nullptr;
    const QList<QListWidgetItem*> selected = ListView->selectedItems();
    return selected.size() == 1 ? selected.first() : nullptr;
}

} // namespace

TfrmTemplates::TfrmTemplates(QWidget* Parent)
    : QDialog(Parent), TksBaseForm(this), FPlacement(this, QStringLiteral("TemplatesForm"))
{
    setObjectName(QStringLiteral("frmTemplates"));
    setWindowTitle(QStringLiteral("New project"));
    // One 32x32 image list is shared by every tab; ScanTemplates fills it and each list takes its
    // icon size from it.
    FIcons = new TksImageList(this, QSize(32, 32));

    auto* mainLayout = new QVBoxLayout(this);
    FSplitter = new QSplitter(Qt::Vertical, this);
    FSplitter->setObjectName(QStringLiteral("dsMain"));
    FSplitter->setChildrenCollapsible(false);
    FTemplates = new QTabWidget(FSplitter);
    FTemplates->setObjectName(QStringLiteral("Templates"));
    FPreview = new TksWebBrowser(FSplitter);
    FPreview->setObjectName(QStringLiteral("Preview"));
    // Equal stretch makes both panes grow alike when the dialog is resized; the first split is set
    // in showEvent.
    FSplitter->setStretchFactor(0, 1);
    FSplitter->setStretchFactor(1, 1);
    mainLayout->addWidget(FSplitter, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    FOK = new QPushButton(QStringLiteral("OK"), this);
    FOK->setObjectName(QStringLiteral("btnOK"));
    FOK->setDefault(true);
    // OK stays off until UpdateOKButton finds exactly one selected entry.
    FOK->setEnabled(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(FOK);
    buttons->addWidget(cancel);
    mainLayout->addLayout(buttons);
    connect(FOK, &QPushButton::clicked, this, &TfrmTemplates::OKClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A tab switch re-evaluates OK and the preview for the newly active list.
    connect(FTemplates, &QTabWidget::currentChanged, this, [this] { TabChanged(); });

    resize(DefaultSize);
    // The getter saves the preview pane's height (value(1) gives 0 if the splitter has no second
    // pane), and the setter only records it, because showEvent can apply it once the splitter is
    // laid out. AddSize must come before Restore so that Restore can hand the height back.
    FPlacement.AddSize(QStringLiteral("dpPreview.Height"), [this] { return FSplitter->sizes().value(1); },
                       [this](int Height) { FPreviewHeight = Height; });
    if (!FPlacement.Restore()) {
        // Centred over the window it belongs to (the platform may not place it).
        const QWidget* owner = Parent ? Parent->window() : nullptr;
        const QRect area = owner ? owner->geometry() : screen()->availableGeometry();
        // Centres the dialog; e.g. an owner at (100,100) sized 800x600 has centre (499,399), and a
        // 493x392 dialog has rect centre (246,195), so it moves to (253,204).
        move(area.center() - rect().center());
    }
}

TfrmTemplates::~TfrmTemplates()
{
    // From here PreviewTemplate and ShowNoSelection do nothing, and a null Plugins finds no item,
    // so late signals during teardown touch nothing.
    FClosing = true;
    Plugins = nullptr;
}

QListWidget* TfrmTemplates::ActiveListView() const
{
    const QWidget* page = FTemplates->currentWidget();
    if (!page) return nullptr;
    // For a page tagged 7 this looks for a child named "ListView7". It gives null when there is no
    // current page or no such child.
    return findChild<QListWidget*>(QStringLiteral("ListView") + page->property(TagProperty).toString());
}

void TfrmTemplates::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // Runs once, and a spontaneous show from the window system does not trigger the fill.
    if (FFilled || Event->spontaneous()) return;
    FFilled = true;
    // The splitter shares out its height once it is laid out: the kept preview
    // height, else half each.
    layout()->activate();
    const int total = FSplitter->height() - FSplitter->handleWidth();
    // E.g. a 350-pixel splitter with a 5-pixel handle gives total 345: with no kept height the
    // preview gets 172 and the list 173; a kept 400 is clamped to 344, leaving the list 1.
    const int preview = FPreviewHeight >= 0 ? std::min(FPreviewHeight, total - 1) : total / 2;
    if (total > 1) FSplitter->setSizes({total - preview, preview});
    FClosing = false;
    FillTemplates();
}

void TfrmTemplates::FillTemplates()
{
    {
        // Suppresses currentChanged while tabs are removed and added, so TabChanged runs once at
        // the end instead of per tab.
        const QSignalBlocker blocker(FTemplates);
        while (FTemplates->count() > 0) {
            QWidget* page = FTemplates->widget(0);
            FTemplates->removeTab(0);
            // Deleting the page also deletes its list, which ends that list's connections.
            delete page;
        }
        if (Plugins) {
            TksTemplGroups groups;
            ScanTemplates(groups, *Plugins, FIcons);
            for (int g = 0; g < groups.Count(); ++g) {
                const TksTemplGroup* group = groups.GetItem(g);
                // A group without templates gets no tab.
                if (group->Templates.Count() == 0) continue;
                const QString id = QString::number(group->ItemID);
                auto* page = new QWidget;
                page->setObjectName(QStringLiteral("TabSheet") + id);
                page->setProperty(TagProperty, group->ItemID);
                auto* list = new QListWidget(page);
                list->setObjectName(QStringLiteral("ListView") + id);
                list->setProperty(TagProperty, group->ItemID);
                list->setViewMode(QListView::IconMode);
                list->setIconSize(FIcons->ImageSize());
                list->setSelectionMode(QAbstractItemView::SingleSelection);
                list->setMovement(QListView::Static);
                list->setResizeMode(QListView::Adjust);
                list->setWordWrap(true);
                // The selection stays visible while the list has no focus.
                QPalette palette = list->palette();
                for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
                    palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
                list->setPalette(palette);
                auto* pageLayout = new QVBoxLayout(page);
                pageLayout->setContentsMargins(0, 0, 0, 0);
                pageLayout->addWidget(list);
                for (int t = 0; t < group->Templates.Count(); ++t) {
                    const TksTemplate* templ = group->Templates.GetItem(t);
                    auto* entry = new QListWidgetItem(
                        QIcon(FIcons->Image(templ->ImageIndex < 0 ? 0 : templ->ImageIndex)), templ->Name, list);
                    entry->setData(EntryDataRole, QVariant::fromValue(TksLIPIData{0, templ->ItemID, templ->FileName}));
                    entry->setToolTip(templ->FileName);
                }
                // Only the active tab's list answers selection and double clicks.
                connect(list, &QListWidget::itemSelectionChanged, this, [this, list] {
                    if (list == ActiveListView()) SelectionChanged(list);
                });
                connect(list, &QListWidget::itemDoubleClicked, this, [this, list] {
                    if (list == ActiveListView()) AcceptSelection(list);
                });
                FTemplates->addTab(page, group->Caption);
            }
        }
    }
    // After the blocker ends, OK and the preview follow whichever tab is now current, the first
    // one or none.
    TabChanged();
}

void TfrmTemplates::TabChanged()
{
    QListWidget* list = ActiveListView();
    // With no tab, OK goes off and the preview is left as it was.
    if (!list) {
        FOK->setEnabled(false);
        return;
    }
    UpdateOKButton(list);
    PreviewTemplate(list);
}

void TfrmTemplates::SelectionChanged(QListWidget* ListView)
{
    UpdateOKButton(ListView);
    // An emptied selection only turns OK off; the last preview stays shown.
    if (!ListView->selectedItems().isEmpty()) PreviewTemplate(ListView);
}

bool TfrmTemplates::UpdateOKButton(QListWidget* ListView)
{
    const bool single = ListView && ListView->count() > 0 && ListView->selectedItems().size() == 1;
    FOK->setEnabled(single);
    return single;
}

void TfrmTemplates::AcceptSelection(QListWidget* ListView)
{
    QListWidgetItem* entry = SingleSelected(ListView);
    if (!entry) return;
    const auto data = entry->data(EntryDataRole).value<TksLIPIData>();
    SelectedItemID = data.ItemID;
    SelectedFileName = data.FileName;
    accept();
}

void TfrmTemplates::OKClicked()
{
    QListWidget* list = ActiveListView();
    // Reads the active list again and accepts only if it still has exactly one selected entry.
    if (UpdateOKButton(list)) AcceptSelection(list);
}

void TfrmTemplates::done(int Result)
{
    // Closing is marked before the base class closes, so previews triggered meanwhile are skipped.
    // The placement, preview height included, is saved on accept and on reject alike.
    FClosing = true;
    FPlacement.Save();
    QDialog::done(Result);
}

ComPtr<Iks_BasePlugin> TfrmTemplates::CreatePreviewPlugin(TksPluginItem* Item)
{
    // Each call creates a fresh object from the plug-in's class GUID; being virtual, a subclass
    // can supply it instead.
    return KsCreateComObject<Iks_BasePlugin>(Item->GetPlugin()->Info.ClassGUID);
}

void TfrmTemplates::PreviewTemplate(QListWidget* ListView)
{
    if (FClosing) return;
    QListWidgetItem* entry = SingleSelected(ListView);
    if (!entry) {
        ShowNoSelection();
        return;
    }
    const auto data = entry->data(EntryDataRole).value<TksLIPIData>();
    TksPluginItem* item = Plugins ? Plugins->FindItemByID(data.ItemID) : nullptr;
    // An entry whose item is no longer registered leaves the current preview unchanged.
    if (!item) return;
    QString failure;
    try {
        // A second instance of the item, apart from the one the main window drives.
        ComPtr<Iks_BasePlugin> plugin = CreatePreviewPlugin(item);
        if (!plugin) throw KsException(QStringLiteral("Cannot create the plug-in \"%1\"").arg(item->GetPlugin()->Info.Description));
        // The calls run in this order: PrepareItems, get_Items, then on the item put_Mode,
        // PrepareItem, Open and GeneratePreview. Any failing OleCheck or thrown KsException ends
        // in the catch blocks.
        OleCheck(plugin->PrepareItems(Plugins->AppHandle));
        ComPtr<IDispatch> itemEntry;
        OleCheck(plugin->get_Items(item->PluginItemIndex, itemEntry.put()));
        ComPtr<Iks_BasePluginItem> instance;
        if (itemEntry) OleCheck(itemEntry->QueryInterface(ks_uuidof<Iks_BasePluginItem>(), instance.putVoid()));
        if (!instance) throw KsException(QStringLiteral("The plug-in has no item %1").arg(item->PluginItemIndex));
        // Its designer window goes with it however the preview ends.
        const auto close = qScopeGuard([&instance] { instance->Close(); });
        OleCheck(instance->put_Mode(pmBatch));
        quintptr window = 0;
        OleCheck(instance->PrepareItem(Plugins->AppHandle, &window));
        QString error;
        OleCheck(instance->Open(data.FileName, &error));
        QString page;
        // A template the item cannot read shows no preview; choosing it reports why.
        if (error.isEmpty()) OleCheck(instance->GeneratePreview(&page));
        // An empty page returns from inside the try, and the scope guard still closes the
        // instance.
        if (page.isEmpty()) {
            ShowNoSelection();
            return;
        }
        FPreview->Navigate(page);
        // The record changes only after navigation to a real page.
        FPreviewed = {data.ItemID, data.FileName};
    } catch (const KsException& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // The guard has already closed the instance here, before the modal error box appears.
    if (!failure.isEmpty()) {
        ShowNoSelection();
        KsPrompt().MessageBox(KsMsgType::Error, failure, KsMsgButtons::OK, this);
    }
}

void TfrmTemplates::ShowNoSelection()
{
    if (FClosing) return;
    // Clears the record so PreviewedTemplate shows nothing is previewed.
    FPreviewed = TksSelectionRecord();
    FPreview->Navigate(SystemFolder() + QStringLiteral("NoSelection.htm"));
}
