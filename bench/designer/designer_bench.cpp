// The designer window: a property change up to the rewritten preview files, and
// opening plus saving a large project; the tree designer's script and save of a
// large tree; the tree's and the menu's projects of 1,000 and 10,000 items as a
// user makes them (open, an edit up to the preview files and up to the first frame
// the shown preview draws, save).
//
// Run by hand: build/testbin/designer_bench. The registry and the preview folder go
// to a temporary home, never the person's own.
#include "copieditems.h"
#include "designer_fixture.h"

#include "ksheappages.h"
#include "ksobjecttreeaccess.h"
#include "kspaths.h"
#include "ksrootstart.h"
#include "ufrmmenudesigner.h"
#include "ufrmtreedesigner.h"

#include <benchmark/benchmark.h>

#include "kswebbrowser.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <deque>
#include <memory>

namespace {

int FirstLevelID(TTestDesigner& D)
{
    ComPtr<IDispatch> Entry;
    D.ObjectTree->get_Items(0, Entry.put());
    std::int32_t ID = -1;
    Entry.as<Iks_ObjectTreeItem>()->get_ID(&ID);
    return ID;
}

// UpdatePropertyValue of a level caption in a designer of N nodes: the model
// changes, the definition script is written again and the preview files are checked.
void BM_UpdatePropertyValueToPreview(benchmark::State& State)
{
    TTestInstallation Install;
    TTestDesigner D;
    TTestInstallation::SetItemInfo(D);
    FillLargeProject(D, int(State.range(0)));
    const int LevelID = FirstLevelID(D);
    D.ObjTreeItemActivated(LevelID);
    const int Caption = D.Root(LevelID)->Prop("Caption").ID;
    const QString Script = PreviewFolder() + QStringLiteral("Test/test.js");
    int N = 0;
    for (auto _ : State) {
        D.UpdatePropertyValue(Caption, QStringLiteral("Level %1").arg(++N), OleVariant());
        benchmark::DoNotOptimize(QFileInfo(Script).size());
    }
    State.SetLabel(QStringLiteral("%1 bytes of script").arg(QFileInfo(Script).size()).toStdString());
}
BENCHMARK(BM_UpdatePropertyValueToPreview)->Arg(1000)->Unit(benchmark::kMillisecond);

// Open and Save of a project of N nodes.
void BM_OpenAndSave(benchmark::State& State)
{
    TTestInstallation Install;
    QTemporaryDir Dir;
    const QString File = Dir.filePath(QStringLiteral("large.ksto"));
    {
        TTestDesigner Maker;
        TTestInstallation::SetItemInfo(Maker);
        FillLargeProject(Maker, int(State.range(0)));
        QString Error;
        Maker.Save(File, Error);
        if (!Error.isEmpty()) {
            State.SkipWithError(Error.toStdString().c_str());
            return;
        }
    }
    TTestDesigner D;
    TTestInstallation::SetItemInfo(D);
    D.Mode = pmBatch; // no preview: the file work alone
    for (auto _ : State) {
        QString Error;
        D.Open(File, Error);
        if (Error.isEmpty())
            D.Save(File, Error);
        if (!Error.isEmpty()) {
            State.SkipWithError(Error.toStdString().c_str());
            break;
        }
    }
    State.SetLabel(QStringLiteral("%1 bytes").arg(QFileInfo(File).size()).toStdString());
}
BENCHMARK(BM_OpenAndSave)->Arg(10000)->Unit(benchmark::kMillisecond);

// Open of a project with N images or N styles: each name is checked against those
// read before it, so the time must grow with N, not N^2 (compare the two sizes).
QString WriteProjectWith(const QTemporaryDir& Dir, int Images, int Styles)
{
    QByteArray Xml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                     "\n<Project xmlns=\"Kestrova\" Type=\"Test\"><TLevel/>";
    Xml += "<__Images>";
    for (int I = 0; I < Images; ++I)
        Xml += "<__Image Value=\"img" + QByteArray::number(I) + ".gif\"><![CDATA[4749463839]]></__Image>";
    Xml += "</__Images><__Styles>";
    for (int I = 0; I < Styles; ++I)
        Xml += "<__Style Name=\"s" + QByteArray::number(I) + "\">color=red</__Style>";
    Xml += "</__Styles></Project>";
    const QString File = Dir.filePath(QStringLiteral("many.ksto"));
    QFile Out(File);
    Out.open(QIODevice::WriteOnly);
    Out.write(Xml);
    return File;
}

void OpenRepeatedly(benchmark::State& State, const QString& File)
{
    TTestDesigner D;
    TTestInstallation::SetItemInfo(D);
    D.Mode = pmBatch;
    for (auto _ : State) {
        QString Error;
        D.Open(File, Error);
        if (!Error.isEmpty()) {
            State.SkipWithError(Error.toStdString().c_str());
            break;
        }
    }
}

void BM_OpenManyImages(benchmark::State& State)
{
    TTestInstallation Install;
    QTemporaryDir Dir;
    OpenRepeatedly(State, WriteProjectWith(Dir, int(State.range(0)), 0));
}
BENCHMARK(BM_OpenManyImages)->Arg(32000)->Arg(64000)->Unit(benchmark::kMillisecond);

void BM_OpenManyStyles(benchmark::State& State)
{
    TTestInstallation Install;
    QTemporaryDir Dir;
    OpenRepeatedly(State, WriteProjectWith(Dir, 0, int(State.range(0))));
}
BENCHMARK(BM_OpenManyStyles)->Arg(128000)->Arg(256000)->Unit(benchmark::kMillisecond);

// Open, and save, of a project whose one text value is a grid's data of N rows of
// three columns (as the data editor writes it): the value is read and written whole.
// The label gives the file's size and the process's peak resident memory.
QString WriteProjectWithData(const QTemporaryDir& Dir, int Rows)
{
    QByteArray Data = "[";
    for (int Row = 0; Row < Rows; ++Row)
        Data += (Row ? ",[\"" : "[\"") + QByteArray::number(Row) + "\",\"name " + QByteArray::number(Row)
                + "\",\"" + QByteArray::number(Row * 7) + "\"]";
    Data += "]";
    const QString File = Dir.filePath(QStringLiteral("data.ksto"));
    QFile Out(File);
    Out.open(QIODevice::WriteOnly);
    Out.write("<?xml version=\"1.0\"?>\n<Project xmlns=\"Kestrova\" Type=\"Test\"><TLevel><Background>"
              + QString::fromUtf8(Data).toHtmlEscaped().toUtf8() + "</Background></TLevel></Project>\n");
    return File;
}

long long PeakKiB()
{
    QFile Status(QStringLiteral("/proc/self/status"));
    Status.open(QIODevice::ReadOnly);
    for (const QByteArray& Line : Status.readAll().split('\n'))
        if (Line.startsWith("VmHWM:"))
            return Line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

void BM_OpenLargeData(benchmark::State& State)
{
    TTestInstallation Install;
    QTemporaryDir Dir;
    const QString File = WriteProjectWithData(Dir, int(State.range(0)));
    OpenRepeatedly(State, File);
    State.SetLabel(QStringLiteral("%1 bytes, peak %2 KiB").arg(QFileInfo(File).size()).arg(PeakKiB()).toStdString());
}
BENCHMARK(BM_OpenLargeData)->Arg(3000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SaveLargeData(benchmark::State& State)
{
    TTestInstallation Install;
    QTemporaryDir Dir;
    const QString File = WriteProjectWithData(Dir, int(State.range(0)));
    TTestDesigner D;
    TTestInstallation::SetItemInfo(D);
    D.Mode = pmBatch;
    QString Error;
    D.Open(File, Error);
    for (auto _ : State) {
        if (Error.isEmpty())
            D.Save(Dir.filePath(QStringLiteral("saved.ksto")), Error);
        if (!Error.isEmpty()) {
            State.SkipWithError(Error.toStdString().c_str());
            break;
        }
    }
    State.SetLabel(QStringLiteral("%1 bytes, peak %2 KiB")
                       .arg(QFileInfo(Dir.filePath(QStringLiteral("saved.ksto"))).size())
                       .arg(PeakKiB())
                       .toStdString());
}
BENCHMARK(BM_SaveLargeData)->Arg(3000)->Arg(100000)->Unit(benchmark::kMillisecond);

// An edit in a project of N levels whose captions are all variables: the script with
// its N "var" lines is written again (each name and value is looked up once).
void BM_EditWithVariableCaptions(benchmark::State& State)
{
    TTestInstallation Install;
    TTestDesigner D;
    TTestInstallation::SetItemInfo(D);
    D.New(false);
    OleCheck(D.ObjectTree->Clear());
    D.PropSets.Clear();
    int LevelID = -1;
    for (int I = 0; I < int(State.range(0)); ++I) {
        ComPtr<Iks_ObjectTreeItem> Level = D.AddLevel(osNormal);
        std::int32_t ID = 0;
        Level->get_ID(&ID);
        TksBaseProperty& Caption = D.Root(ID)->Prop("Caption");
        Caption.SetValue(QStringLiteral("Title %1").arg(I));
        Caption.IsVariable = true;
        LevelID = ID;
    }
    D.ObjTreeItemActivated(LevelID);
    const int Caption = D.Root(LevelID)->Prop("Caption").ID;
    int N = 0;
    for (auto _ : State)
        D.UpdatePropertyValue(Caption, QStringLiteral("Last %1").arg(++N), OleVariant());
}
BENCHMARK(BM_EditWithVariableCaptions)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

// The tree designer over a large PRO tree: the definition script written again after
// an edit (every edit rewrites it), and saving the project.
// A PRO tree of N nodes, five node levels deep, five nodes to a list, filled level
// by level; answers the last node added.
ComPtr<Iks_ObjectTreeItem> FillTree(TfrmTreeDesigner& D, int Nodes)
{
    D.ItemInfo.InternalCode = QStringLiteral("TreePro");
    D.ItemInfo.Caption = QStringLiteral("Tree PRO");
    D.ItemInfo.Pro = true;
    D.Mode = pmBatch;
    D.New(false);
    std::deque<ComPtr<Iks_ObjectTreeItem>> Parents{KsTreeItem(D.ObjectTree.get(), 0)};
    ComPtr<Iks_ObjectTreeItem> Last = KsTreeItem(KsChildTree(Parents.front().get()).get(), 0);
    for (int Added = 1; Added < Nodes && !Parents.empty();) {
        ComPtr<Iks_ObjectTreeItem> Parent = Parents.front();
        Parents.pop_front();
        for (int I = KsTreeCount(KsChildTree(Parent.get()).get()); I < 5 && Added < Nodes; ++I, ++Added) {
            TksPropItem* Set = nullptr;
            Last = D.AddTItemOTItem(Parent.get(), Set, osNew);
            Set->Property->Prop(QStringLiteral("Text")).SetValue(QStringLiteral("Node %1").arg(Added));
            if (KsItemLevel(Last.get()) < 5)
                Parents.push_back(Last);
        }
    }
    return Last;
}

void BM_TreeScriptAfterAnEdit(benchmark::State& State)
{
    TTestInstallation Install;
    TfrmTreeDesigner D;
    ComPtr<Iks_ObjectTreeItem> Last = FillTree(D, int(State.range(0)));
    TksBaseProperty& Text = D.NodeRoot(Last.get())->Prop(QStringLiteral("Text"));
    int N = 0;
    qsizetype Size = 0;
    for (auto _ : State) {
        Text.SetValue(QStringLiteral("Edited %1").arg(++N));
        Size = D.GenerateMainScript().size();
        benchmark::DoNotOptimize(Size);
    }
    State.SetLabel(QStringLiteral("%1 characters of script").arg(Size).toStdString());
}
BENCHMARK(BM_TreeScriptAfterAnEdit)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_TreeSave(benchmark::State& State)
{
    TTestInstallation Install;
    QTemporaryDir Dir;
    const QString File = Dir.filePath(QStringLiteral("large.kstp"));
    TfrmTreeDesigner D;
    FillTree(D, int(State.range(0)));
    for (auto _ : State) {
        QString Error;
        D.Save(File, Error);
        if (!Error.isEmpty()) {
            State.SkipWithError(Error.toStdString().c_str());
            break;
        }
    }
    State.SetLabel(QStringLiteral("%1 bytes").arg(QFileInfo(File).size()).toStdString());
}
BENCHMARK(BM_TreeSave)->Arg(1000)->Unit(benchmark::kMillisecond);

// --- the tree's and the menu's projects as users make them --------------------------

// A list component of one edition: how its item prepares the designer.
struct TListKind {
    std::unique_ptr<TksComponentDesigner> (*Make)();
    const char* InternalCode;
    const char* Caption;
    const char* Ext;
    const char* ItemCode; // element of an item in the project file
};

template <class TDesigner>
std::unique_ptr<TksComponentDesigner> MakeDesigner()
{
    return std::make_unique<TDesigner>();
}

const TListKind KTree{&MakeDesigner<TfrmTreeDesigner>, "Tree", "Tree", "kst", "TItem"};
const TListKind KMenu{&MakeDesigner<TfrmMenuDesigner>, "Menu", "Menu", "ksm", "MItem"};

// The runtime files come from the build's program folder; previews go to the
// temporary home.
struct TProgramFolder {
    TTestInstallation Install; // registers the base plug-in library
    TProgramFolder() { SetProgramFolder(QStringLiteral(KS_BIN_DIR)); }
};

std::unique_ptr<TksComponentDesigner> ListDesigner(const TListKind& Kind)
{
    std::unique_ptr<TksComponentDesigner> D = Kind.Make();
    D->ItemInfo.InternalCode = QString::fromLatin1(Kind.InternalCode);
    D->ItemInfo.Caption = QString::fromLatin1(Kind.Caption);
    D->ItemInfo.SupportFileExt = QString::fromLatin1(Kind.Ext);
    D->ItemInfo.TemplateFileExt = QStringLiteral("t") + QString::fromLatin1(Kind.Ext);
    D->ItemInfo.WorkDirName = D->ItemInfo.InternalCode;
    D->Mode = pmBatch; // the preview files are written, no page is shown
    D->FillSupportFiles();
    D->FillToolbarItems();
    return D;
}

// A new project saved with its one item, whose element is then copied until the
// level holds Items items.
QString WriteCopiedItems(const TListKind& Kind, const QTemporaryDir& Dir, int Items)
{
    const QString File = Dir.filePath(QStringLiteral("large.") + QString::fromLatin1(Kind.Ext));
    {
        std::unique_ptr<TksComponentDesigner> D = ListDesigner(Kind);
        D->New(false);
        QString Error;
        D->Save(File, Error);
        if (!Error.isEmpty())
            return QString();
    }
    return KsCopyItemElement(File, {Kind.ItemCode}, Items) ? File : QString();
}

// A designer with the project of State.range(0) items open; nil, the benchmark
// skipped, when it could not be made or opened.
std::unique_ptr<TksComponentDesigner> OpenCopiedItems(benchmark::State& State, const TListKind& Kind,
                                                      const QTemporaryDir& Dir)
{
    const QString File = WriteCopiedItems(Kind, Dir, int(State.range(0)));
    std::unique_ptr<TksComponentDesigner> D = ListDesigner(Kind);
    QString Error;
    if (!File.isEmpty())
        D->Open(File, Error);
    if (File.isEmpty() || !Error.isEmpty()) {
        State.SkipWithError("the project could not be opened");
        return nullptr;
    }
    return D;
}

// The text of the last item of the level.
int LastItemTextID(TksComponentDesigner& D)
{
    ComPtr<Iks_ObjectTree> Items = KsChildTree(KsTreeItem(D.ObjectTree.get(), 0).get());
    ComPtr<Iks_ObjectTreeItem> Last = KsTreeItem(Items.get(), KsTreeCount(Items.get()) - 1);
    D.ObjTreeItemActivated(KsItemID(Last.get()));
    return D.NodeRoot(Last.get())->Prop(QStringLiteral("Text")).ID;
}

// Open and the preview files of the opened project.
void BM_ListOpen(benchmark::State& State, const TListKind& Kind)
{
    TProgramFolder Program;
    QTemporaryDir Dir;
    const QString File = WriteCopiedItems(Kind, Dir, int(State.range(0)));
    if (File.isEmpty()) {
        State.SkipWithError("the project could not be made");
        return;
    }
    for (auto _ : State) {
        std::unique_ptr<TksComponentDesigner> D = ListDesigner(Kind);
        QString Error;
        D->Open(File, Error);
        if (Error.isEmpty() && !D->RefreshDesigner())
            Error = QStringLiteral("no preview files");
        if (!Error.isEmpty()) {
            State.SkipWithError(Error.toStdString().c_str());
            break;
        }
        State.PauseTiming(); // closing is not opening
        D.reset();
        State.ResumeTiming();
    }
    State.SetLabel(QStringLiteral("%1 bytes").arg(QFileInfo(File).size()).toStdString());
}
BENCHMARK_CAPTURE(BM_ListOpen, Tree, KTree)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ListOpen, Menu, KMenu)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The text of the last item changed through the inspector, up to the rewritten
// preview files.
void BM_ListEditToPreview(benchmark::State& State, const TListKind& Kind)
{
    TProgramFolder Program;
    QTemporaryDir Dir;
    std::unique_ptr<TksComponentDesigner> D = OpenCopiedItems(State, Kind, Dir);
    if (!D)
        return;
    const int Text = LastItemTextID(*D);
    int N = 0;
    for (auto _ : State)
        D->UpdatePropertyValue(Text, QStringLiteral("Edited %1").arg(++N), OleVariant());
}
BENCHMARK_CAPTURE(BM_ListEditToPreview, Tree, KTree)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ListEditToPreview, Menu, KMenu)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Waits until Browser has loaded the page it was asked for and drawn its first frame;
// false after 60 s.
bool LoadedAndDrawn(TksWebBrowser& Browser)
{
    // The page's answers may come after the wait is over: they find it through a weak
    // pointer, and find nothing then.
    struct TWait {
        QEventLoop Loop;
        bool Drawn = false;
        bool Asking = false;
    };
    const auto Wait = std::make_shared<TWait>();
    const std::weak_ptr<TWait> Later = Wait;
    QWebEnginePage* Page = Browser.page();
    QTimer Limit;
    Limit.setSingleShot(true);
    QObject::connect(&Limit, &QTimer::timeout, &Wait->Loop, &QEventLoop::quit);
    Limit.start(60000);
    // Once loaded, the page asks for a frame and is asked every millisecond until it
    // has had it.
    QTimer Poll;
    Poll.setInterval(1);
    QObject::connect(&Poll, &QTimer::timeout, [&] {
        if (Wait->Asking)
            return;
        Wait->Asking = true;
        Page->runJavaScript(QStringLiteral("window.ksFramed === true"), [Later](const QVariant& Framed) {
            if (const std::shared_ptr<TWait> W = Later.lock()) {
                W->Asking = false;
                W->Drawn = Framed.toBool();
                if (W->Drawn)
                    W->Loop.quit();
            }
        });
    });
    QObject::connect(&Browser, &TksWebBrowser::DownloadComplete, &Poll, [&] {
        Page->runJavaScript(QStringLiteral("requestAnimationFrame(() => setTimeout(() => { window.ksFramed = true; }))"));
        Poll.start();
    });
    Wait->Loop.exec();
    return Wait->Drawn;
}

// The text of the last item changed through the inspector, up to the first frame
// that the shown preview draws of the page loaded again: what a person waits for
// after each edit.
void BM_ListEditToFirstFrame(benchmark::State& State, const TListKind& Kind)
{
    TProgramFolder Program;
    QTemporaryDir Dir;
    const QString File = WriteCopiedItems(Kind, Dir, int(State.range(0)));
    std::unique_ptr<TksComponentDesigner> D = ListDesigner(Kind);
    D->Mode = pmNormal;
    D->resize(1200, 800);
    D->show();
    TksWebBrowser* Browser = D->findChild<TksWebBrowser*>();
    QString Error;
    if (!File.isEmpty() && Browser)
        D->Open(File, Error);
    if (File.isEmpty() || !Browser || !Error.isEmpty() || !LoadedAndDrawn(*Browser)) {
        State.SkipWithError("the project could not be opened and shown");
        return;
    }
    const int Text = LastItemTextID(*D);
    int N = 0;
    for (auto _ : State) {
        QElapsedTimer Clock;
        Clock.start();
        D->UpdatePropertyValue(Text, QStringLiteral("Edited %1").arg(++N), OleVariant());
        if (!LoadedAndDrawn(*Browser)) {
            State.SkipWithError("the preview did not load again");
            break;
        }
        State.SetIterationTime(double(Clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK_CAPTURE(BM_ListEditToFirstFrame, Tree, KTree)
    ->Arg(10000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ListEditToFirstFrame, Menu, KMenu)
    ->Arg(10000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ListSave(benchmark::State& State, const TListKind& Kind)
{
    TProgramFolder Program;
    QTemporaryDir Dir;
    std::unique_ptr<TksComponentDesigner> D = OpenCopiedItems(State, Kind, Dir);
    if (!D)
        return;
    const QString Copy = Dir.filePath(QStringLiteral("copy.") + QString::fromLatin1(Kind.Ext));
    for (auto _ : State) {
        QString Error;
        D->Save(Copy, Error);
        if (!Error.isEmpty()) {
            State.SkipWithError(Error.toStdString().c_str());
            break;
        }
    }
}
BENCHMARK_CAPTURE(BM_ListSave, Tree, KTree)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ListSave, Menu, KMenu)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    KsRestartWithLargeHeapPages(argv); // as the studio does
    QTemporaryDir Home;
    qputenv("XDG_CONFIG_HOME", (Home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (Home.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (Home.path() + QStringLiteral("/cache")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The designers' previews are web views: the browser is prepared as the studio
    // prepares it, or it ends the program at the first view when run by root.
    KsPrepareBrowserForRoot(KsRunsAsRoot(), stderr);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
