/*
 * Gives panel controls a two-step set-up. After construction, Loaded runs once: it registers
 * command handlers, records the window, and then, through DoLoaded, builds actions; in
 * TksBMWinControl it also finds or creates the window's bar manager and image list. Actions made
 * by AddCommandActions look up their handler by name each time they fire. TksBMWinControl loads
 * its toolbar strip into a possibly shared list and tells subclasses where its own images begin.
 */
#include "kswincontrol.h"

#include "ksprompt.h"
#include "ksstrutils.h"

#include <QEvent>
#include <QImage>
#include <QPainter>

// ---------------------------------------------------------------------------
// TksBarManager

TksBarManager::TksBarManager(QObject* owner) : QObject(owner) {}

// ---------------------------------------------------------------------------
// TksCustomWinControl

TksCustomWinControl::TksCustomWinControl(QWidget* owner) : QWidget(owner) {}

TksCustomWinControl::~TksCustomWinControl()
{
    // Handlers are released last first, then the actions the control owns.
    while (!m_handlers.empty()) m_handlers.pop_back();
    qDeleteAll(m_actions);
    m_actions.clear();
}

void TksCustomWinControl::Loaded()
{
    // Later calls return at once, so handlers and actions are not rebuilt.
    if (m_loadedControl) return;
    m_loadedControl = true;
    RegisterProcHandlers();
    // Set before DoLoaded, because CreateBarManager looks for a shared manager on this window.
    m_parentForm = FindParentForm();
    DoLoaded();
}

void TksCustomWinControl::DoLoaded()
{
    CreateActionList();
}

void TksCustomWinControl::SetReadOnly(bool value)
{
    m_readOnly = value;
}

QWidget* TksCustomWinControl::FindParentForm()
{
    QWidget* owner = parentWidget();
    return owner ? owner->window() : nullptr;
}

void TksCustomWinControl::DoChange()
{
    emit OnChange();
}

void TksCustomWinControl::CreateActionList()
{
    qDeleteAll(m_actions);
    m_actions.clear();
}

void TksCustomWinControl::RegisterProcHandlers()
{
    // Clearing first lets a subclass call its base and then register its own handlers without
    // duplicates.
    m_handlers.clear();
}

void TksCustomWinControl::RegisterProcHandler(const QString& name, TksProcHandler handler)
{
    m_handlers.push_back({name, std::move(handler)});
}

TksProcHandler TksCustomWinControl::FindProcHandler(const QString& name) const
{
    // The stored name is prefixed with the current object name at lookup time. For example, object
    // "ul1" and handler "actInfo" match "UL1ACTINFO", and the first match wins.
    for (const auto& e : m_handlers)
        if (IsSameText(objectName() + e.name, name)) return e.handler;
    return {};
}

QAction* TksCustomWinControl::FindAction(const QString& name) const
{
    for (QAction* a : m_actions)
        if (IsSameText(a->objectName(), name)) return a;
    return nullptr;
}

void TksCustomWinControl::AddCommandActions(const QStringList& commands)
{
    for (const QString& command : commands) {
        // The action has no parent; the control deletes it in CreateActionList or its destructor.
        auto* action = new QAction(command, nullptr);
        action->setObjectName(objectName() + "act" + command);
        action->setCheckable(false);
        action->setEnabled(true);
        action->setVisible(true);
        const QString name = action->objectName();
        // The name is captured, not the handler, so the lookup happens again on every trigger.
        connect(action, &QAction::triggered, this, [this, name] {
            TksProcHandler h = FindProcHandler(name);
            if (!h) return;
            try {
                h();
            } catch (const std::exception& e) { // nothing may leave a slot
                KsPrompt().MessageBox(KsMsgType::Error, QString::fromUtf8(e.what()), KsMsgButtons::OK, this);
            }
        });
        m_actions.append(action);
    }
}

void TksCustomWinControl::SetEnabledControl(bool enabled)
{
    setEnabled(enabled);
}

void TksCustomWinControl::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Before Loaded the actions may not exist yet, so state updates start only afterwards.
    if (event->type() == QEvent::EnabledChange && m_loadedControl) UpdateControlState();
}

// ---------------------------------------------------------------------------
// TksBMWinControl

TksBMWinControl::TksBMWinControl(QWidget* owner) : TksCustomWinControl(owner) {}

TksBMWinControl::~TksBMWinControl()
{
    // A QPointer becomes null once Qt has destroyed its object along with a parent, and deleting
    // null does nothing.
    if (m_ownsImages) delete m_images.data();
    if (m_ownsBarManager) delete m_barManager.data();
}

void TksBMWinControl::DoLoaded()
{
    // Actions are built first because BarImagesLoaded overrides look up actions to give them
    // icons. The bar manager comes before the image list, which checks it.
    TksCustomWinControl::DoLoaded();
    CreateBarManager();
    CreateImageList();
}

void TksBMWinControl::CreateBarManager()
{
    QObject* form = ParentForm();
    // Only a manager that is a direct child of the window is shared. Otherwise one is made,
    // parented to the window or, when there is none, to this control.
    TksBarManager* shared = form ? form->findChild<TksBarManager*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (shared) {
        m_barManager = shared;
        m_ownsBarManager = false;
    } else {
        auto* manager = new TksBarManager(form ? form : this);
        manager->setObjectName("barMain" + RandomDigits(5));
        m_barManager = manager;
        m_ownsBarManager = true;
    }
    SetupBarManager();
}

void TksBMWinControl::CreateImageList()
{
    // A new list is made when this control made the manager or the shared manager has none. The
    // list is then handed to the manager so later panels on the window reuse it.
    if (m_ownsBarManager || !m_barManager || !m_barManager->Images()) {
        auto* list = new TksImageList(this);
        list->setObjectName(objectName() + "imlMain" + RandomDigits(8));
        m_images = list;
        m_ownsImages = true;
    } else {
        m_images = m_barManager->Images();
        m_ownsImages = false;
    }
    m_firstOwnImage = LoadImageStrip(m_images, GetBarImagesResName());
    BarImagesLoaded(m_firstOwnImage);
    if (m_ownsImages && m_barManager) m_barManager->SetImages(m_images);
}

int TksBMWinControl::LoadImageStrip(TksImageList* list, const QString& resName)
{
    if (!list) return 0;
    const int count = list->Count();
    list->SetImageSize(QSize(16, 16));
    // The image size is set to 16 x 16 even when no strip is added. For example, a list of 4
    // images returns 4, and the strip's images start at index 4.
    if (resName.isEmpty()) return count;
    const QImage strip(resName);
    if (strip.isNull()) return count;
    list->AddStrip(strip, 0xFFFF00FF);
    return count;
}
