// The designer window: a property change up to the rewritten preview files, and
// opening plus saving a large project.
//
// Run by hand: build/testbin/designer_bench. The registry and the preview folder go
// to a temporary home, never the person's own.
#include "designer_fixture.h"

#include "kspaths.h"

#include <benchmark/benchmark.h>

#include <QApplication>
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
