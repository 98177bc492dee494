// The project-file form of a property tree.
#include "propmodel_fixture.h"

#include <sstream>

namespace {

std::string Serialize(const pugi::xml_document& Doc)
{
    std::ostringstream Out;
    Doc.save(Out, "", pugi::format_raw);
    return Out.str();
}

// A project-like document: the item's element below a root in the default namespace.
pugi::xml_node ItemElement(pugi::xml_document& Doc)
{
    pugi::xml_node Root = Doc.append_child("Project");
    Root.append_attribute("xmlns").set_value("Kestrova");
    return Root.append_child("GColumn");
}

} // namespace

class PropXmlTest : public PropModelTest
{
};

TEST_F(PropXmlTest, SavesOnlyChangedValuesAndMarks)
{
    auto Item = ksNewProperty<TTestItem>(nullptr, 0, 0);
    Item->Prop("Title").SetValue("A <b> & \"c\"");
    Item->Prop("Width").SetValue("80"); // its default
    Item->Prop("Color").SetValue("red");
    Item->Prop("Color").IsVariable = true;
    Item->Prop("IsVisible").IsVariable = true; // a variable on its default value
    Item->Prop("Image").Prop("Height").SetValue("16");

    pugi::xml_document Doc;
    Item->SaveSubPropertiesToXml(ItemElement(Doc));
    EXPECT_EQ(Serialize(Doc),
              "<?xml version=\"1.0\"?>"
              "<Project xmlns=\"Kestrova\"><GColumn>"
              "<Title>A &lt;b&gt; &amp; \"c\"</Title>"
              "<Type_>String</Type_>"
              "<IsVisible IsVariable=\"1\">true</IsVisible>"
              "<Color IsVariable=\"1\">red</Color>"
              "<Image>[Image]<Height>16</Height></Image>"
              "</GColumn></Project>");
}

TEST_F(PropXmlTest, RoundTripKeepsValuesMarksAndScript)
{
    auto Item = ksNewProperty<TTestDerivedItem>(nullptr, 0, 0);
    Item->Prop("Title").SetValue("T");
    Item->Prop("Type_").SetValue("Number");
    Item->Prop("IsVisible").IsVariable = true;     // default value, variable
    Item->Prop("Width").SetValue("120");
    Item->Prop("Width").IsVariable = true;
    Item->Prop("Image").Prop("Src").SetValue("/p/a.gif");
    Item->Prop("Size").Prop("H").SetValue("5");
    Item->Prop("Html").SetValue("<p class=\"x\">\u00e9</p>");
    Item->Prop("Extra").SetValue(" padded ");
    Item->Prop("Color").SetValue("  "); // blanks alone survive any parse options

    pugi::xml_document Doc;
    Item->SaveSubPropertiesToXml(ItemElement(Doc));
    const std::string Text = Serialize(Doc);
    EXPECT_EQ(Text.find("xmlns=\"\""), std::string::npos);

    pugi::xml_document Loaded;
    ASSERT_TRUE(Loaded.load_string(Text.c_str()));
    auto Copy = ksNewProperty<TTestDerivedItem>(nullptr, 0, 0);
    Copy->LoadSubPropertiesFromXml(Loaded.child("Project").child("GColumn").first_child(), "");

    for (int I = 0; I < Item->SubPropertyCount(); ++I) {
        SCOPED_TRACE(Item->SlotName(I).toStdString());
        EXPECT_EQ(Copy->SubProperty(I)->GetValue(), Item->SubProperty(I)->GetValue());
        EXPECT_EQ(Copy->SubProperty(I)->IsVariable, Item->SubProperty(I)->IsVariable);
    }
    TksJSVariableList VarsA, VarsB;
    EXPECT_EQ(Copy->WriteSubPropertiesScript(0, &VarsB), Item->WriteSubPropertiesScript(0, &VarsA));
}

TEST_F(PropXmlTest, LoadMatchesNamesIgnoringCaseAndStopsAtItems)
{
    const char* Xml = "<MLevel>"
                      "<width>5</width>"
                      "<!-- a comment -->"
                      "<Unknown>x<Title>not mine</Title></Unknown>"
                      "<IMAGE>[Image]<SRC IsVariable=\"True\">b.gif</SRC></IMAGE>"
                      "<Color IsVariable=\"0\"><b>mixed</b></Color>"
                      "<mitem><Title>child item</Title></mitem>"
                      "<Title>after the stop</Title>"
                      "</MLevel>";
    pugi::xml_document Doc;
    ASSERT_TRUE(Doc.load_string(Xml));
    auto Item = ksNewProperty<TTestItem>(nullptr, 0, 0);
    Item->Prop("Color").SetValue("blue");
    Item->Prop("Color").IsVariable = true;
    Item->LoadSubPropertiesFromXml(Doc.first_child().first_child(), "MLevel;MItem");

    EXPECT_EQ(Item->Prop("Width").GetValue(), "5");
    EXPECT_EQ(Item->Prop("Title").GetValue(), "Column"); // untouched: no element, stop honoured
    EXPECT_EQ(Item->Prop("Image").Prop("Src").GetValue(), "b.gif");
    EXPECT_TRUE(Item->Prop("Image").Prop("Src").IsVariable);
    EXPECT_EQ(Item->Prop("Color").GetValue(), ""); // an element holding elements gives no text
    EXPECT_FALSE(Item->Prop("Color").IsVariable);
}

TEST_F(PropXmlTest, NamedStyleIsSavedByName)
{
    auto Style = ksNewProperty<TksStyleProperty>(nullptr, 0, 0);
    Style->IsClassName = false;
    Style->SetValue("Title");
    Style->OnRequestValue() = [](TksBaseProperty*, const QString&, OleVariant& Value) {
        Value = OleVariant(QStringLiteral("color=red"));
    };
    pugi::xml_document Doc;
    pugi::xml_node Node = Style->SaveToXml(Doc, "TitleClass");
    EXPECT_STREQ(Node.child_value(), "Title");
    Style->SetValue("");
    Style->LoadFromXmlNode(Node, "");
    EXPECT_EQ(Style->GetStoredValue(), "Title");
    EXPECT_EQ(Style->GetValue(), "color:\"red\"");
}
