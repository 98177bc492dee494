// Speed of the property model on a designer's worth of items: writing the
// definition, finding properties by ID, and the project-file form against
// pugixml's own parse and save of the same text.
#include "ksproperties.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <sstream>

namespace {

class TBenchItem : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TBenchItem, TksSubItemProperty)
public:
    explicit TBenchItem(const TksCreateArgs& Args) : TksSubItemProperty(Args)
    {
        Slot("Kind").SelectValues("a;b;c").DisableEmptyCMB();
        Slot("Width").DefaultValue("80");
        Slot("Visible").Value("true");
    }
};

} // namespace

KS_PROPERTY_SLOTS(TBenchItem,
    {"Title", ksSlot<TksStrProperty>},
    {"Kind", ksSlot<TksComboProperty>},
    {"Width", ksSlot<TksIntProperty>},
    {"Height", ksSlot<TksIntProperty>},
    {"Visible", ksSlot<TksBoolProperty>},
    {"Color", ksSlot<TksColorProperty>},
    {"Back", ksSlot<TksColorProperty>},
    {"Image", ksSlot<TksImageProperty>},
    {"Style", ksSlot<TksStyleProperty>},
    {"Note", ksSlot<TksStrLargeProperty>})

namespace {

void Fill(TksBaseProperty& Root, int N)
{
    Root.Prop("Title").SetValue(QStringLiteral("Item %1 \"quoted\"").arg(N));
    Root.Prop("Kind").SetValue("b");
    Root.Prop("Width").SetValue(QString::number(100 + N % 50));
    Root.Prop("Height").SetValue(QString::number(N));
    Root.Prop("Visible").SetValue(N % 2 ? "true" : "false");
    Root.Prop("Color").SetValue(QString::number(N * 97));
    Root.Prop("Back").SetValue("#D4D0C8");
    Root.Prop("Image").SetValue(QStringLiteral("/images/item%1.gif").arg(N));
    Root.Prop("Style").SetValue("itemClass");
    Root.Prop("Note").SetValue("line one\r\n  line two  \r\n");
}

std::unique_ptr<TksPropList> BuildList(int Count)
{
    auto List = std::make_unique<TksPropList>();
    for (int I = 0; I < Count; ++I) {
        TksPropItem* Set = List->Add();
        Set->ItemID = I;
        Fill(*Set->CreateProperty<TBenchItem>(1, 0), I);
    }
    return List;
}

QString WriteDefinition(const TksPropList& List)
{
    ScriptVariables.Clear();
    QString Text;
    for (int I = 0; I < List.Count(); ++I) {
        if (I)
            Text += QLatin1Char(',');
        Text += WrapScriptBlock(List.Items(I)->Property->WriteSubPropertiesScript(1, &ScriptVariables), 1, "{", "}");
    }
    return Text;
}

std::string SaveXml(const TksPropList& List)
{
    pugi::xml_document Doc;
    pugi::xml_node Root = Doc.append_child("Project");
    Root.append_attribute("xmlns").set_value("Kestrova");
    for (int I = 0; I < List.Count(); ++I)
        List.Items(I)->Property->SaveSubPropertiesToXml(Root.append_child("Item"));
    std::ostringstream Out;
    Doc.save(Out);
    return Out.str();
}

void BM_WriteDefinition(benchmark::State& State)
{
    auto List = BuildList(int(State.range(0)));
    for (auto _ : State)
        benchmark::DoNotOptimize(WriteDefinition(*List));
    State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_WriteDefinition)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

// The items' texts alone, without joining them into one text.
void BM_WriteItems(benchmark::State& State)
{
    auto List = BuildList(int(State.range(0)));
    for (auto _ : State) {
        ScriptVariables.Clear();
        qsizetype Size = 0;
        for (int I = 0; I < List->Count(); ++I)
            Size += List->Items(I)->Property->WriteSubPropertiesScript(1, &ScriptVariables).size();
        benchmark::DoNotOptimize(Size);
    }
    State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_WriteItems)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_FindPropertyByIDAll(benchmark::State& State)
{
    auto List = BuildList(int(State.range(0)));
    const int First = List->Items(0)->MinPropID;
    const int Last = List->Items(List->Count() - 1)->MaxPropID;
    for (auto _ : State)
        for (int ID = First; ID <= Last; ++ID)
            benchmark::DoNotOptimize(List->FindPropertyByID(ID));
    State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_FindPropertyByIDAll)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_XmlSaveModel(benchmark::State& State)
{
    auto List = BuildList(int(State.range(0)));
    for (auto _ : State)
        benchmark::DoNotOptimize(SaveXml(*List));
}
BENCHMARK(BM_XmlSaveModel)->Arg(10000)->Unit(benchmark::kMillisecond);

// The model's part of saving: the elements of every item, without the text form.
void BM_XmlBuildElements(benchmark::State& State)
{
    auto List = BuildList(int(State.range(0)));
    for (auto _ : State) {
        pugi::xml_document Doc;
        pugi::xml_node Root = Doc.append_child("Project");
        for (int I = 0; I < List->Count(); ++I)
            List->Items(I)->Property->SaveSubPropertiesToXml(Root.append_child("Item"));
        benchmark::DoNotOptimize(Root.first_child());
    }
}
BENCHMARK(BM_XmlBuildElements)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_XmlLoadModel(benchmark::State& State)
{
    const int Count = int(State.range(0));
    const std::string Text = SaveXml(*BuildList(Count));
    auto Target = BuildList(Count);
    for (auto _ : State) {
        pugi::xml_document Doc;
        Doc.load_buffer(Text.data(), Text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
        int I = 0;
        for (pugi::xml_node Item : Doc.child("Project").children("Item"))
            Target->Items(I++)->Property->LoadSubPropertiesFromXml(Item.first_child(), "MLevel;MItem");
    }
}
BENCHMARK(BM_XmlLoadModel)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PugiParseOnly(benchmark::State& State)
{
    const std::string Text = SaveXml(*BuildList(int(State.range(0))));
    for (auto _ : State) {
        pugi::xml_document Doc;
        benchmark::DoNotOptimize(
            Doc.load_buffer(Text.data(), Text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single));
    }
}
BENCHMARK(BM_PugiParseOnly)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PugiSaveOnly(benchmark::State& State)
{
    const std::string Text = SaveXml(*BuildList(int(State.range(0))));
    pugi::xml_document Doc;
    Doc.load_buffer(Text.data(), Text.size());
    for (auto _ : State) {
        std::ostringstream Out;
        Doc.save(Out);
        benchmark::DoNotOptimize(Out.str());
    }
}
BENCHMARK(BM_PugiSaveOnly)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
