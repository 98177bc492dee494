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
//     projectopen_bench value Grid MIB NAME    a new grid saved to NAME, its data then rows
//                                              of about 64 bytes until the value holds MIB
//                                              MiB; prints the file
//     projectopen_bench refuse CODE FILE       opens FILE, which the studio must refuse:
//                                              "CODE 0 MS HWM RSS", MS until the error
//     projectopen_bench edit Tree MIB [FILE]   a new tree (or the tree of FILE) whose first
//                                              node "Tree node" gets six action texts
//                                              (JS ... Title) of MIB MiB, one after another,
//                                              through its inspector rows: one line an edit,
//                                              "edit K MS SETTLED HWM RSS", MS until the
//                                              edit returned, SETTLED until the preview
//                                              settled again
//
// open and new print one line, "CODE ITEMS MS HWM RSS OPENED": the milliseconds to the
// settled preview, VmHWM and VmRSS in KiB, and the milliseconds until the studio had
// opened the project (its own work, before the page's). The preview has settled when a page of
// the preview folder has finished loading, no browser is loading and nothing has
// loaded again for a second; the time is taken at the last finished load.
//
// The plug-ins and runtime files come from the build's program folder; settings and
// previews go to a temporary home, never the person's own. Errors go to standard
// error with exit code 1.
#include "copieditems.h"
#include "ks_test_memory.h"
#include "ksassoc.h"
#include "ksheappages.h"
#include "ksobjectinspector.h"
#include "ksoiloader.h"
#include "ksotcontrol.h"
#include "kspaths.h"
#include "ksprompt.h"
#include "ksrootstart.h"
#include "ufrmmain.h"

#include <pugixml.hpp>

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

// A new project of Component with its one item, saved to Name with the item's project
// extension; answers the file.
QString SaveNewProject(TfrmKSIDE& Window, const TComponent& Component, const QString& Name)
{
    TksPluginItem* Item = FindItem(Window, QLatin1String(Component.Code));
    const QString File = KsProjectSaveTarget(Name, Item->Info.SupportFileExt);
    Window.NewProject(Item->HostID);
    AddTheItem(Window, Component);
    QString Error;
    if (!Window.SaveProjectFile(File, Error))
        Fail(QStringLiteral("the new project was not saved: %1").arg(Error));
    return File;
}

// Prints the name of the file made: Name with the item's project extension.
void Make(TfrmKSIDE& Window, const TComponent& Component, int Items, const QString& Name)
{
    const QString File = SaveNewProject(Window, Component, Name);
    if (!KsCopyItemElement(File, Component.Item, Items))
        Fail(QStringLiteral("no item \"%1\" in %2").arg(QLatin1String(Component.Item.Element), File));
    std::printf("%s\n", qPrintable(File));
}

// The main window shown at the size of a desktop's, before anything is measured.
void ShowWindow(TfrmKSIDE& Window)
{
    Window.resize(1280, 860);
    Window.show();
    QCoreApplication::processEvents();
}

// Opens File in Window, or makes a new project of Component when File is empty.
void OpenOrNew(TfrmKSIDE& Window, const TComponent& Component, const QString& File)
{
    try {
        if (File.isEmpty())
            Window.NewProject(FindItem(Window, QLatin1String(Component.Code))->HostID);
        else
            Window.OpenRecentFile(File);
    } catch (const std::exception& E) {
        Fail(QString::fromUtf8(E.what()));
    }
}

// Opens File (or makes a new project when File is empty) and prints the line.
void Measure(TfrmKSIDE& Window, const TComponent& Component, const QString& Items, const QString& File,
             KsScriptedPromptService& Prompt)
{
    ShowWindow(Window);
    QElapsedTimer Clock;
    TPreviewWatch Watch(Clock);
    Clock.start();
    OpenOrNew(Window, Component, File);
    const qint64 Opened = Clock.elapsed();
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
    std::printf("%s %s %lld %lld %lld %lld\n", Component.Code, qPrintable(Items), static_cast<long long>(Watch.LastFinished),
                KsMemoryKiB("VmHWM"), KsMemoryKiB("VmRSS"), static_cast<long long>(Opened));
    std::fflush(stdout);
}


// The data of a grid: rows of three values, about 64 bytes a row, until Bytes.
QByteArray DataRows(qint64 Bytes)
{
    QByteArray Rows;
    Rows.reserve(Bytes + 128);
    Rows += '[';
    for (int Row = 0; Rows.size() < Bytes; ++Row) {
        if (Row > 0)
            Rows += ',';
        Rows += "[\"Row " + QByteArray::number(Row).rightJustified(8, '0') + "\",\"a value of the row " +
                QByteArray::number(Row % 1000) + "\",\"" + QByteArray::number(Row * 7) + "\"]";
    }
    Rows += ']';
    return Rows;
}

// Prints the name of the file made: a new grid whose data holds MiB MiB of rows.
void MakeValue(TfrmKSIDE& Window, const TComponent& Component, int MiB, const QString& Name)
{
    if (qstrcmp(Component.Code, "Grid") != 0)
        Fail(QStringLiteral("value: only a grid's data is made"));
    const QString File = SaveNewProject(Window, Component, Name);
    pugi::xml_document Doc;
    const QByteArray Path = QFile::encodeName(File);
    if (!Doc.load_file(Path.constData(), pugi::parse_default | pugi::parse_declaration))
        Fail(QStringLiteral("%1 cannot be read").arg(File));
    pugi::xml_node Data = Doc.find_node([](pugi::xml_node N) { return qstrcmp(N.name(), "Data") == 0; });
    if (!Data)
        Fail(QStringLiteral("no data in %1").arg(File));
    Data.text().set(DataRows(qint64(MiB) << 20).constData());
    if (!Doc.save_file(Path.constData(), "  "))
        Fail(QStringLiteral("%1 cannot be written").arg(File));
    std::printf("%s\n", qPrintable(File));
}

// Opens File, which must be refused with an error, and prints the line.
void Refuse(TfrmKSIDE& Window, const TComponent& Component, const QString& File, KsScriptedPromptService& Prompt)
{
    ShowWindow(Window);
    QElapsedTimer Clock;
    Clock.start();
    // The refusal comes as the error the studio shows: thrown, or a message box.
    QString Refused;
    try {
        Window.OpenRecentFile(File);
    } catch (const std::exception& E) {
        Refused = QString::fromUtf8(E.what());
    }
    const qint64 Ms = Clock.elapsed();
    for (const KsScriptedPromptService::Asked& Asked : Prompt.Messages)
        if (Refused.isEmpty() && Asked.type == KsMsgType::Error)
            Refused = Asked.text;
    if (Window.CurrentItem() || Refused.isEmpty())
        Fail(QStringLiteral("the file was not refused"));
    std::fprintf(stderr, "%s\n", qPrintable(Refused));
    std::printf("%s 0 %lld %lld %lld\n", Component.Code, static_cast<long long>(Ms), KsMemoryKiB("VmHWM"),
                KsMemoryKiB("VmRSS"));
}

// Six action texts of MiB MiB each given to a new tree's node through the inspector.
void Edit(TfrmKSIDE& Window, const TComponent& Component, int MiB, const QString& File,
          KsScriptedPromptService& Prompt)
{
    if (qstrcmp(Component.Code, "Tree") != 0)
        Fail(QStringLiteral("edit: only a tree's node is edited"));
    ShowWindow(Window);
    QElapsedTimer Clock;
    TPreviewWatch Watch(Clock);
    Clock.start();
    OpenOrNew(Window, Component, File);
    if (!Watch.WaitUntilSettled(1000, 600000))
        Fail(QStringLiteral("the tree's preview did not settle"));
    TksTreeNode* Node = Window.ObjectTree()->FindNodeByCaption(QStringLiteral("Tree node"));
    if (!Node)
        Fail(QStringLiteral("no node \"Tree node\""));
    Window.SelectNodeByID(Window.ObjectTree()->GetNodeObjectID(Node));
    const char* Rows[] = {"Action.JS", "Action.JSOver", "Action.JSOut", "Action.URL", "Action.Target", "Action.Title"};
    int K = 0;
    for (const char* RowPath : Rows) {
        TksOIRow* Row = Window.Inspector()->Loader().FindRow(QLatin1String(RowPath));
        if (!Row)
            Fail(QStringLiteral("no inspector row \"%1\"").arg(QLatin1String(RowPath)));
        const QString Value = QString(qsizetype(MiB) << 20, QLatin1Char('a' + K));
        // Settled once the page the edit wrote has loaded, not the one before it.
        Watch.LastFinished = -1;
        const qint64 Start = Clock.elapsed();
        Window.OIValueChanged(Row, OleVariant(), Value);
        const qint64 Returned = Clock.elapsed() - Start;
        if (!Watch.WaitUntilSettled(1000, 600000))
            Fail(QStringLiteral("the preview did not settle after the edit of %1").arg(QLatin1String(RowPath)));
        for (const KsScriptedPromptService::Asked& Asked : Prompt.Messages)
            if (Asked.type == KsMsgType::Error || Asked.type == KsMsgType::Warning)
                Fail(Asked.text);
        std::printf("edit %d %lld %lld %lld %lld\n", ++K, static_cast<long long>(Returned),
                    static_cast<long long>(Watch.LastFinished - Start), KsMemoryKiB("VmHWM"), KsMemoryKiB("VmRSS"));
        std::fflush(stdout);
    }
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
    const bool Sized = (Mode == QLatin1String("make") || Mode == QLatin1String("open") || Mode == QLatin1String("value"))
                       && Args.size() == 4 && Numeric && Items >= 1;
    if (!Component || !((Mode == QLatin1String("new") && Args.size() == 2) || Sized
                        || (Mode == QLatin1String("refuse") && Args.size() == 3)
                        || (Mode == QLatin1String("edit") && (Args.size() == 3 || Args.size() == 4) && Numeric
                            && Items >= 1))) {
        std::fprintf(stderr, "usage: projectopen_bench make|open CODE ITEMS FILE, value Grid MIB FILE, refuse CODE FILE,\n"
                             "       edit Tree MIB [FILE], or new CODE\n"
                             "CODE: Grid, Table, Menu, XPBar, Tree, Tab or Calendar\n");
        return 2;
    }
    const QString FileArg = Mode == QLatin1String("refuse") ? Args.value(2) : Args.value(3);
    const QString File = FileArg.isEmpty() ? QString() : QFileInfo(FileArg).absoluteFilePath();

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
    else if (Mode == QLatin1String("value"))
        MakeValue(*Window, *Component, Items, File);
    else if (Mode == QLatin1String("refuse"))
        Refuse(*Window, *Component, File, Prompt);
    else if (Mode == QLatin1String("edit"))
        Edit(*Window, *Component, Items, File, Prompt);
    else
        Measure(*Window, *Component, Mode == QLatin1String("new") ? QStringLiteral("0") : Args.value(2), File, Prompt);
    // Closing a large project is not what is measured: the process ends here.
    std::fflush(nullptr);
    std::_Exit(0);
}
