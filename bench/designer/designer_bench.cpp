// The designer window: a property change up to the rewritten preview files, and
// opening plus saving a large project.
//
// Run by hand: build/testbin/designer_bench. The registry and the preview folder go
// to a temporary home, never the person's own.
#include "designer_fixture.h"

#include "kspaths.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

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

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir Home;
    qputenv("XDG_CONFIG_HOME", (Home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (Home.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (Home.path() + QStringLiteral("/cache")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
