// The studio's main window opening a large project of one component, one run to a
// process: the time from the start of the open until the preview page has settled,
// and the process's peak and current resident memory then. measure-projects.sh
// runs it over every component and size and prints the table.
//
//     projectopen_bench make CODE ITEMS NAME   a new project of the item CODE ("Tree"),
//                                              saved by its designer to NAME with the
//                                              item's extension, its item element
//                                              copied until ITEMS items; prints the file
//     projectopen_bench open CODE ITEMS FILE   opens FILE in the studio as File > Open
//                                              does (ITEMS only labels the line)
//     projectopen_bench new CODE               a new project of CODE: the baseline
//
// open and new print one line, "CODE ITEMS MS HWM RSS": the milliseconds to the
// settled preview, VmHWM and VmRSS in KiB. The preview has settled when a page of
// the preview folder has finished loading, no browser is loading and nothing has
// loaded again for a second; the time is taken at the last finished load.
//
// The plug-ins and runtime files come from the build's program folder; settings and
// previews go to a temporary home, never the person's own. Errors go to standard
// error with exit code 1.
#include "copieditems.h"
#include "ksassoc.h"
#include "ksheappages.h"
#include "ksobjectinspector.h"
#include "ksoiloader.h"
#include "ksotcontrol.h"
#include "kspaths.h"
#include "ksprompt.h"
#include "ksrootstart.h"
#include "ufrmmain.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Each component's standard edition: its item, what a user adds many of, and how
// its new project gets its one item where it has none (the node selected, then a
// value typed into an inspector row or a command of the designer run).
struct TComponent {
    const char* Code;
    TksItemElement Item;
    const char* Node = nullptr;    // the node's caption
    const char* Row = nullptr;     // the inspector row
    const char* Value = nullptr;   // ... and its value
    const char* Command = nullptr; // or the designer's command
};

const TComponent Components[] = {
    {"Grid", {"Data", nullptr, ','}, "Grid", "Data", R"([["Cell"]])"}, // a data row
    {"Table", {"Data", nullptr, '|'}, "Table", "Data", R"([["Cell"]])"}, // a data row
    {"Menu", {"MItem"}},                                                 // a menu item
    {"XPBar", {"BItem", "BItem"}, "Group", nullptr, nullptr, "Add item"}, // an item in a group
    {"Tree", {"TItem"}},                                                 // a node
    {"Tab", {"TabItem"}},                                                // a tab
    {"Calendar", {"CLevel"}},                                            // a calendar node
};

const TComponent* FindComponent(const QString& Code)
{
    for (const TComponent& C : Components)
        if (Code == QLatin1String(C.Code))
            return &C;
    return nullptr;
}

[[noreturn]] void Fail(const QString& Text)
{
    std::fprintf(stderr, "projectopen_bench: %s\n", qPrintable(Text));
    std::fflush(stderr);
    std::_Exit(1);
}

// A value of /proc/self/status in KiB ("VmHWM").
long StatusKiB(const char* Key)
{
    QFile Status(QStringLiteral("/proc/self/status"));
    if (!Status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray Prefix = QByteArray(Key) + ':';
    for (const QByteArray& Line : Status.readAll().split('\n'))
        if (Line.startsWith(Prefix))
            return Line.mid(Prefix.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Every web view that receives an event is watched from then on, so that a page
// whose load finished while the open was still running is not missed.
class TPreviewWatch : public QObject
{
public:
    explicit TPreviewWatch(const QElapsedTimer& Clock) : FClock(Clock) { qApp->installEventFilter(this); }
    ~TPreviewWatch() override { qApp->removeEventFilter(this); }

    qint64 LastFinished = -1; // Clock's time of the last finished load of a preview page
    QString Failed;           // a page that did not load

    bool Loading() const
    {
        for (const QPointer<QWebEngineView>& View : FViews)
            if (View && View->page() && View->page()->isLoading())
                return true;
        return false;
    }

    // Runs the event loop until the preview has settled or Timeout ms have passed.
    bool WaitUntilSettled(int QuietMs, int TimeoutMs)
    {
        QEventLoop Loop;
        QTimer Poll;
        const qint64 Start = FClock.elapsed();
        QObject::connect(&Poll, &QTimer::timeout, &Loop, [&] {
            const qint64 Now = FClock.elapsed();
            if (!Failed.isEmpty() || Now - Start > TimeoutMs
                || (LastFinished >= 0 && !Loading() && Now - LastFinished >= QuietMs))
                Loop.quit();
        });
        Poll.start(10);
        Loop.exec();
        return Failed.isEmpty() && LastFinished >= 0 && !Loading();
    }

protected:
    bool eventFilter(QObject* Object, QEvent* Event) override
    {
        if (auto* View = qobject_cast<QWebEngineView*>(Object); View && !FSeen.contains(View)) {
            FSeen.insert(View);
            FViews.push_back(View);
            connect(View, &QWebEngineView::loadFinished, this, [this, View](bool Ok) {
                const QString Preview = QUrl::fromLocalFile(PreviewFolder()).toString();
                if (!View->url().toString().startsWith(Preview))
                    return;
                LastFinished = FClock.elapsed();
                if (!Ok)
                    Failed = View->url().toString();
            });
        }
        return QObject::eventFilter(Object, Event);
    }

private:
    const QElapsedTimer& FClock;
    QSet<QObject*> FSeen;
    std::vector<QPointer<QWebEngineView>> FViews;
};

TksPluginItem* FindItem(TfrmKSIDE& Window, const QString& Code)
{
    for (TksPluginItem* Item : Window.Plugins()->AllItems())
        if (Item->Info.InternalCode == Code)
            return Item;
    Fail(QStringLiteral("no installed item \"%1\"").arg(Code));
}

// Gives the new project of Component its one item, as a person does.
void AddTheItem(TfrmKSIDE& Window, const TComponent& Component)
{
    if (!Component.Node)
        return;
    TksTreeNode* Node = Window.ObjectTree()->FindNodeByCaption(QLatin1String(Component.Node));
    if (!Node)
        Fail(QStringLiteral("no node \"%1\"").arg(QLatin1String(Component.Node)));
    Window.SelectNodeByID(Window.ObjectTree()->GetNodeObjectID(Node));
    if (Component.Row) {
        TksOIRow* Row = Window.Inspector()->Loader().FindRow(QLatin1String(Component.Row));
        if (!Row)
            Fail(QStringLiteral("no inspector row \"%1\"").arg(QLatin1String(Component.Row)));
        Window.OIValueChanged(Row, OleVariant(), QString::fromUtf8(Component.Value));
    }
    if (Component.Command) {
        const QList<QAction*> Buttons = Window.PluginButtons();
        const auto Button = std::find_if(Buttons.begin(), Buttons.end(), [&](QAction* A) {
            return A->text() == QLatin1String(Component.Command);
        });
        if (Button == Buttons.end())
            Fail(QStringLiteral("no command \"%1\"").arg(QLatin1String(Component.Command)));
        Window.PluginToolbarClick(*Button);
    }
}

// Prints the name of the file made: Name with the item's project extension.
void Make(TfrmKSIDE& Window, const TComponent& Component, int Items, const QString& Name)
{
    TksPluginItem* Item = FindItem(Window, QLatin1String(Component.Code));
    const QString File = KsProjectSaveTarget(Name, Item->Info.SupportFileExt);
    Window.NewProject(Item->HostID);
    AddTheItem(Window, Component);
    QString Error;
    if (!Window.SaveProjectFile(File, Error))
        Fail(QStringLiteral("the new project was not saved: %1").arg(Error));
    if (!KsCopyItemElement(File, Component.Item, Items))
        Fail(QStringLiteral("no item \"%1\" in %2").arg(QLatin1String(Component.Item.Element), File));
    std::printf("%s\n", qPrintable(File));
}

// Opens File (or makes a new project when File is empty) and prints the line.
void Measure(TfrmKSIDE& Window, const TComponent& Component, const QString& Items, const QString& File,
             KsScriptedPromptService& Prompt)
{
    Window.resize(1280, 860);
    Window.show();
    QCoreApplication::processEvents();
    QElapsedTimer Clock;
    TPreviewWatch Watch(Clock);
    Clock.start();
    try {
        if (File.isEmpty())
            Window.NewProject(FindItem(Window, QLatin1String(Component.Code))->HostID);
        else
            Window.OpenRecentFile(File);
    } catch (const std::exception& E) {
        Fail(QString::fromUtf8(E.what()));
    }
    if (!Window.CurrentItem())
        Fail(QStringLiteral("the project was not opened"));
    for (const KsScriptedPromptService::Asked& Asked : Prompt.Messages)
        if (Asked.type == KsMsgType::Error || Asked.type == KsMsgType::Warning)
            Fail(Asked.text);
    if (!Watch.WaitUntilSettled(1000, 600000))
        Fail(Watch.Failed.isEmpty() ? QStringLiteral("the preview did not settle")
                                    : QStringLiteral("the preview page failed to load: %1").arg(Watch.Failed));
    // The preview's error panel shows when a script of the page failed.
    for (QWidget* Widget : QApplication::allWidgets())
        if (qstrcmp(Widget->metaObject()->className(), "TksScriptErrorPanel") == 0 && Widget->isVisible())
            Fail(QStringLiteral("the preview page reported a script error"));
    std::printf("%s %s %lld %ld %ld\n", Component.Code, qPrintable(Items), static_cast<long long>(Watch.LastFinished),
                StatusKiB("VmHWM"), StatusKiB("VmRSS"));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    KsRestartWithLargeHeapPages(argv); // as the studio does
    const QStringList Args = [&] {
        QStringList L;
        for (int I = 1; I < argc; ++I)
            L << QString::fromLocal8Bit(argv[I]);
        return L;
    }();
    const QString Mode = Args.value(0);
    const TComponent* Component = FindComponent(Args.value(1));
    bool Numeric = false;
    const int Items = Args.value(2).toInt(&Numeric);
    if (!Component || !((Mode == QLatin1String("new") && Args.size() == 2)
                        || ((Mode == QLatin1String("make") || Mode == QLatin1String("open")) && Args.size() == 4
                            && Numeric && Items >= 1))) {
        std::fprintf(stderr, "usage: projectopen_bench make|open CODE ITEMS FILE, or new CODE\n"
                             "CODE: Grid, Table, Menu, XPBar, Tree, Tab or Calendar\n");
        return 2;
    }
    const QString File = Args.value(3).isEmpty() ? QString() : QFileInfo(Args.value(3)).absoluteFilePath();

    QTemporaryDir Home;
    qputenv("XDG_CONFIG_HOME", (Home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (Home.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (Home.path() + QStringLiteral("/cache")).toLocal8Bit());
    KsPrepareBrowserForRoot(KsRunsAsRoot(), stderr);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    int QtArgc = 1;
    QApplication App(QtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrova Studio"));
    SetProgramFolder(QStringLiteral(KS_BIN_DIR));
    KsRegisterBaseLibrary(QStringLiteral(KS_BIN_DIR));
    KsScriptedPromptService Prompt; // a question answers No, a file dialog nothing
    KsPromptScope Scope(Prompt);

    auto* Window = new TfrmKSIDE;
    if (Mode == QLatin1String("make"))
        Make(*Window, *Component, Items, File);
    else
        Measure(*Window, *Component, Mode == QLatin1String("new") ? QStringLiteral("0") : Args.value(2), File, Prompt);
    // Closing a large project is not what is measured: the process ends here.
    std::fflush(nullptr);
    std::_Exit(0);
}
