/*
 * Gives each base window its minimum size and visual style. The constructor installs a filter on
 * the Qt window, which applies the style on each show Qt itself makes and again on each
 * style-change event. The window is also marked with a property so that KsBroadcastStyleChange can
 * find every base window and send it that event. The destructor deletes the filter and clears the
 * mark.
 */
#include "ksbaseform.h"

#include "ksregistry.h"

#include <QApplication>
#include <QList>
#include <QWidget>

#include <exception>

namespace {

// This is constexpr FNV-1a over the name's bytes, so every library that compiles it derives the
// same number from the same name.
constexpr std::uint32_t NameHash(const char* Text)
{
    std::uint32_t h = 2166136261u; // FNV-1a
    for (; *Text; ++Text)
        h = (h ^ std::uint8_t(*Text)) * 16777619u;
    return h;
}

void EnsureMinimumSize(QWidget* Window)
{
    // expandedTo keeps the larger value of each side: a minimum of 80 x 60 becomes 100 x 60.
    const QSize min = Window->minimumSize().expandedTo(TksBaseForm::MinimumFormSize);
    if (min != Window->minimumSize())
        Window->setMinimumSize(min);
}

} // namespace

// Watches the window for its show and the style-change notification.
class TksBaseFormFilter : public QObject
{
public:
    TksBaseFormFilter(TksBaseForm* Form, QWidget* Window) : QObject(Window), FForm(Form) {}

    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        // The filter is a child of the window it watches, so only that window's events are
        // handled.
        if (Watched != parent())
            return false;
        if (Event->type() == QEvent::Show && !Event->spontaneous()) {
            EnsureMinimumSize(static_cast<QWidget*>(Watched));
            Apply("on show");
        } else if (Event->type() == KsStyleChangeEventType()) {
            Apply(nullptr);
            // The style event is consumed here and goes no further.
            return true;
        }
        return false;
    }

private:
    // No failure may leave the event handler; the window keeps its previous look.
    void Apply(const char* Reported)
    {
        try {
            FForm->ApplyVisualStyle();
        } catch (const std::exception& e) {
            if (Reported)
                qWarning("Visual style not applied %s: %s", Reported, e.what());
        } catch (...) {
            if (Reported)
                qWarning("Visual style not applied %s", Reported);
        }
    }

    TksBaseForm* FForm;
};

TksBaseForm::TksBaseForm(QWidget* Window)
    : FWindow(Window)
{
    Q_ASSERT(Window);
    // Because the window is the filter's parent, the filter dies with the window, and FFilter then
    // reads null.
    auto* filter = new TksBaseFormFilter(this, Window);
    FFilter = filter;
    Window->installEventFilter(filter);
    Window->setProperty(KsBaseFormProperty, true);
    EnsureMinimumSize(Window);
}

TksBaseForm::~TksBaseForm()
{
    // When the Qt part of the window outlives this part, nothing may call back.
    delete FFilter.data();
    if (FWindow)
        FWindow->setProperty(KsBaseFormProperty, QVariant());
}

int TksBaseForm::ApplyVisualStyle()
{
    const int style = ReadVisualStyle();
    if (FWindow)
        GlobalHelper().ApplyStyle(FWindow, style, FKind, FNative);
    return style;
}

int TksBaseForm::ReadVisualStyle()
{
    KsRegistry& reg = KsRegistry::instance();
    const QString key = QString::fromLatin1(KsStudioRegistryKey);
    reg.createKey(HKEY_CURRENT_USER, key);
    bool ok = false;
    const int style = reg.value(HKEY_CURRENT_USER, key + QStringLiteral("\\Settings"),
                                QStringLiteral("VisualStyle"))
                          .trimmed()
                          .toInt(&ok);
    // A value of " 3 " gives 3; a missing value or "abc" gives 1.
    return ok ? style : 1;
}

QEvent::Type KsStyleChangeEventType()
{
    // With Qt's User 1000 and MaxUser 65535, span is 63511, so the type lies in 1512..65022.
    constexpr int span = QEvent::MaxUser - QEvent::User - 1024;
    return QEvent::Type(QEvent::User + 512 + int(NameHash("KS_GLOBAL_CHANGE_CTRLSTYLE") % span));
}

void KsBroadcastStyleChange()
{
    QList<QPointer<QWidget>> forms;
    // The windows are held through QPointer because restyling one window may delete another.
    for (QWidget* w : QApplication::allWidgets())
        if (w->property(KsBaseFormProperty).toBool())
            forms << w;
    for (const QPointer<QWidget>& w : forms) {
        if (!w)
            continue; // closed by an earlier window's restyling
        QEvent event(KsStyleChangeEventType());
        QCoreApplication::sendEvent(w, &event);
    }
}
