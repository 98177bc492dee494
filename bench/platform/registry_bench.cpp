// A hive is read whole at the first call after it changed on disk. Sibling keys are
// found by name while the file is read, so a hive with many keys under one parent
// (a long list of recent files, many registered classes) must read in linear time.
#include "ksregistry.h"

#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A hive file with Count sibling keys of one value each, under one parent.
QByteArray SiblingHive(int Count)
{
    QByteArray Text = "; HKEY_CURRENT_USER\n";
    for (int I = 0; I < Count; ++I)
        Text += "[Software\\Many\\Key" + QByteArray::number(I) + "]\n\"V\"=\"" + QByteArray::number(I) + "\"\n";
    return Text;
}

// Writes the file anew each time (another process's write), then reads one value.
void ReadHiveWithSiblingKeys(benchmark::State& State)
{
    QTemporaryDir Home;
    qputenv("XDG_CONFIG_HOME", Home.path().toUtf8());
    const QString File = KsRegistry::hiveFileName(HKEY_CURRENT_USER);
    QDir().mkpath(Home.path() + "/kestrova-studio");
    const QByteArray Text = SiblingHive(int(State.range(0)));
    const QString Last = "Software\\Many\\Key" + QString::number(State.range(0) - 1);
    for (auto _ : State) {
        State.PauseTiming();
        QSaveFile F(File);
        F.open(QIODevice::WriteOnly);
        F.write(Text);
        F.commit();
        State.ResumeTiming();
        benchmark::DoNotOptimize(KsRegistry::instance().value(HKEY_CURRENT_USER, Last, "V"));
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(ReadHiveWithSiblingKeys)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);

} // namespace
