#pragma once
// Bases of the studio's panel controls: a control with a read-only state, a
// change signal, the window it lives on, an action list and named command
// handlers (TksCustomWinControl); and one that adds a toolbar manager shared with
// its window and a toolbar image list (TksBMWinControl).
//
// Qt calls no virtual function of a derived class from a constructor, so a
// control is built in two steps: construct it, then call Loaded() once, which
// runs the virtual set-up (handlers, parts, actions, bar manager, images).
#include "ksimagelist.h"

#include <QAction>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

// The toolbar manager of one window; panels on that window share it.
class TksBarManager : public QObject {
    Q_OBJECT
public:
    explicit TksBarManager(QObject* owner);
    TksImageList* Images() const { return m_images; }
    void SetImages(TksImageList* images) { m_images = images; }

private:
    QPointer<TksImageList> m_images;
};

// A method of a panel registered under a command name.
using TksProcHandler = std::function<void()>;

class TksCustomWinControl : public QWidget {
    Q_OBJECT
public:
    explicit TksCustomWinControl(QWidget* owner = nullptr);
    ~TksCustomWinControl() override;

    // Runs the set-up that needs the derived class: call once after construction.
    void Loaded();
    bool IsLoadedControl() const { return m_loadedControl; }

    bool ReadOnly() const { return m_readOnly; }
    virtual void SetReadOnly(bool value);
    QWidget* ParentForm() const { return m_parentForm; }
    const QList<QAction*>& ActionList() const { return m_actions; }
    // The action named Name ignoring case, or null.
    QAction* FindAction(const QString& name) const;
    // The handler whose registered name, after the control's object name, equals
    // Name ignoring case; an empty function when none.
    virtual TksProcHandler FindProcHandler(const QString& name) const;
    void SetEnabledControl(bool enabled);

signals:
    void OnChange();

protected:
    virtual void DoLoaded();
    virtual void UpdateControlState() {}
    virtual QWidget* FindParentForm();
    virtual void DoChange();
    virtual void CreateActionList();
    // The base only clears the registry; panels register their handlers.
    virtual void RegisterProcHandlers();
    void RegisterProcHandler(const QString& name, TksProcHandler handler);
    // One action per command name E: named Name() + "act" + E, running the handler
    // registered as "act" + E.
    void AddCommandActions(const QStringList& commands);
    void changeEvent(QEvent* event) override;

private:
    struct HandlerEntry {
        QString name;
        TksProcHandler handler;
    };
    bool m_readOnly = false;
    bool m_loadedControl = false;
    QWidget* m_parentForm = nullptr;
    std::vector<HandlerEntry> m_handlers;
    QList<QAction*> m_actions;
};

class TksBMWinControl : public TksCustomWinControl {
    Q_OBJECT
public:
    explicit TksBMWinControl(QWidget* owner = nullptr);
    ~TksBMWinControl() override;

    TksBarManager* BarManager() const { return m_barManager; }
    bool OwnsBarManager() const { return m_ownsBarManager; }
    TksImageList* BarImages() const { return m_images; }
    bool OwnsBarImages() const { return m_ownsImages; }
    int FirstOwnImage() const { return m_firstOwnImage; }

    // Adds the image strip of resource ResName (a Qt resource path) to List and
    // answers the index of its first image (the list's count before); with no
    // list 0; with an empty name the count, adding nothing.
    static int LoadImageStrip(TksImageList* list, const QString& resName);

protected:
    void DoLoaded() override;
    virtual void CreateImageList();
    virtual void CreateBarManager();
    virtual void SetupBarManager() {}
    virtual QString GetBarImagesResName() const { return {}; }
    virtual void BarImagesLoaded(int first) { Q_UNUSED(first); }

private:
    QPointer<TksBarManager> m_barManager;
    bool m_ownsBarManager = false;
    QPointer<TksImageList> m_images;
    bool m_ownsImages = false;
    int m_firstOwnImage = 0;
};
