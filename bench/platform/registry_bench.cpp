// A hive is read whole at the first call after it changed on disk. Sibling keys and
// the values of a key are found by name while the file is read, so a hive with many
// keys under one parent (many registered classes) or many values in one key (a long
// list of last folders) must read in linear time.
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

// A hive file with Count values in one key.
QByteArray ValueHive(int Count)
{
    QByteArray Text = "; HKEY_CURRENT_USER\n[Software\\Many]\n";
    for (int I = 0; I < Count; ++I)
        Text += "\"Value" + QByteArray::number(I) + "\"=\"" + QByteArray::number(I) + "\"\n";
    return Text;
}

// Writes Text as the hive anew each time (another process's write), then reads the
// value Name of key Path.
void ReadHive(benchmark::State& State, const QByteArray& Text, const QString& Path, const QString& Name)
{
    QTemporaryDir Home;
    qputenv("XDG_CONFIG_HOME", Home.path().toUtf8());
    const QString File = KsRegistry::hiveFileName(HKEY_CURRENT_USER);
    QDir().mkpath(Home.path() + "/kestrova-studio");
    for (auto _ : State) {
        State.PauseTiming();
        QSaveFile F(File);
        F.open(QIODevice::WriteOnly);
        F.write(Text);
        F.commit();
        State.ResumeTiming();
        benchmark::DoNotOptimize(KsRegistry::instance().value(HKEY_CURRENT_USER, Path, Name));
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

void ReadHiveWithSiblingKeys(benchmark::State& State)
{
    ReadHive(State, SiblingHive(int(State.range(0))), "Software\\Many\\Key" + QString::number(State.range(0) - 1),
             "V");
}
BENCHMARK(ReadHiveWithSiblingKeys)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);

void ReadHiveWithValuesInOneKey(benchmark::State& State)
{
    ReadHive(State, ValueHive(int(State.range(0))), "Software\\Many", "Value" + QString::number(State.range(0) - 1));
}
BENCHMARK(ReadHiveWithValuesInOneKey)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);

} // namespace
