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
        Text += WrapScriptBlock(List.Items(I)->Property->WriteSubPropertiesScript(1, &ScriptVariables), 1, "{", "}")
                    .ToString();
    }
    return Text;
}

// The frame of the saved text: a root and one element per item.
pugi::xml_node AppendFrame(pugi::xml_document& Doc, int Count)
{
    pugi::xml_node Root = Doc.append_child("Project");
    Root.append_attribute("xmlns").set_value("Kestrova");
    for (int I = 0; I < Count; ++I)
        Root.append_child("Item");
    return Root;
}

// The project-file text as the designers save it: the frame as a document, each
// item's properties written into it as text.
QByteArray SaveXml(const TksPropList& List)
{
    pugi::xml_document Doc;
    const pugi::xml_node Root = AppendFrame(Doc, List.Count());
    QByteArray Text;
    TksXmlTextWriter Writer(Text, "\t");
    int I = 0;
    Writer.WriteDocument(Doc, [&](pugi::xml_node Element, TksXmlTextWriter& W) {
        if (Element != Root)
            List.Items(I++)->Property->SaveSubPropertiesToXml(W);
    });
    return Text;
}

// The same text through a whole document of the properties and pugixml's save.
std::string SaveXmlDocument(const TksPropList& List)
{
    pugi::xml_document Doc;
    pugi::xml_node Item = AppendFrame(Doc, List.Count()).first_child();
    for (int I = 0; I < List.Count(); ++I, Item = Item.next_sibling())
        List.Items(I)->Property->SaveSubPropertiesToXml(Item);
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
    if (SaveXml(*List).toStdString() != SaveXmlDocument(*List))
        State.SkipWithError("the text differs from pugixml's save of the same elements");
    for (auto _ : State)
        benchmark::DoNotOptimize(SaveXml(*List));
}
BENCHMARK(BM_XmlSaveModel)->Arg(10000)->Unit(benchmark::kMillisecond);

// The elements of every item as a document, without the text form.
void BM_XmlBuildElements(benchmark::State& State)
{
    auto List = BuildList(int(State.range(0)));
    for (auto _ : State) {
        pugi::xml_document Doc;
        pugi::xml_node Item = AppendFrame(Doc, List->Count()).first_child();
        for (int I = 0; I < List->Count(); ++I, Item = Item.next_sibling())
            List->Items(I)->Property->SaveSubPropertiesToXml(Item);
        benchmark::DoNotOptimize(Doc.first_child());
    }
}
BENCHMARK(BM_XmlBuildElements)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_XmlLoadModel(benchmark::State& State)
{
    const int Count = int(State.range(0));
    const std::string Text = SaveXmlDocument(*BuildList(Count));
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

// pugixml's own parse and save of the same text. Like the load above, they take
// the text from the element form's save, so the benches start from the same heap
// as before the text form existed: on this machine memory new to the process costs
// far more than the work, so where it comes from must not change between figures.
void BM_PugiParseOnly(benchmark::State& State)
{
    const std::string Text = SaveXmlDocument(*BuildList(int(State.range(0))));
    for (auto _ : State) {
        pugi::xml_document Doc;
        benchmark::DoNotOptimize(Doc.load_buffer(Text.data(), Text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single));
    }
}
BENCHMARK(BM_PugiParseOnly)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PugiSaveOnly(benchmark::State& State)
{
    const std::string Text = SaveXmlDocument(*BuildList(int(State.range(0))));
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
