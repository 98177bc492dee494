// Loading and filtering the inspector's rows: a first load, a reload of the
// same kind of object (rows reused), and a filter over all rows.
#include "ksoiloader.h"
#include "oitestprops.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

// Groups of ten properties of every kind, each group a complex property.
ComPtr<Iks_Properties> Collection(int Groups)
{
    const ksPropType Kinds[] = {ptString, ptInteger, ptBoolean, ptColor, ptCombo};
    std::vector<PropDef> Props;
    int ID = 0;
    for (int g = 0; g < Groups; ++g) {
        PropDef Group = Prop(QStringLiteral("Group%1").arg(g), ptString, "", ++ID);
        for (int i = 0; i < 10; ++i) {
            PropDef P = Prop(QStringLiteral("Property%1").arg(i), Kinds[i % 5], QString::number(i), ++ID);
            P.AddProps = AddProps({{"SelectValues", OleVariant("0;1;2;3;4;5;6;7;8;9")}});
            Group.Children.push_back(P);
        }
        Props.push_back(Group);
    }
    return MakeProperties(Props);
}

void FirstLoad(benchmark::State& State)
{
    const auto Props = Collection(int(State.range(0)));
    int n = 0;
    for (auto _ : State) {
        TksOILoader Loader;
        Loader.LoadProperties(QStringLiteral("Grid%1").arg(++n), Props.get());
    }
    State.SetItemsProcessed(State.iterations() * State.range(0) * 11);
}

void SameKindReload(benchmark::State& State)
{
    const auto Props = Collection(int(State.range(0)));
    TksOILoader Loader;
    Loader.LoadProperties(QStringLiteral("Grid"), Props.get());
    for (auto _ : State) Loader.LoadProperties(QStringLiteral("Grid"), Props.get());
    State.SetItemsProcessed(State.iterations() * State.range(0) * 11);
}

void Filter(benchmark::State& State)
{
    TksOILoader Loader;
    Loader.LoadProperties(QStringLiteral("Grid"), Collection(int(State.range(0))).get());
    for (auto _ : State) Loader.ApplyFilter(QStringLiteral("property1;property7"), true);
    State.SetItemsProcessed(State.iterations() * State.range(0) * 11);
}

BENCHMARK(FirstLoad)->Arg(5)->Arg(30);
BENCHMARK(SameKindReload)->Arg(5)->Arg(30);
BENCHMARK(Filter)->Arg(5)->Arg(30);

} // namespace

int main(int argc, char** argv)
{
    // The base library is registered in a registry of the run's own.
    QTemporaryDir Home;
    qputenv("XDG_CONFIG_HOME", Home.path().toUtf8());
    QCoreApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
