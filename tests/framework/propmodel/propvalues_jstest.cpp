// Number and Boolean values in the definition script, run by the JavaScript
// engine: only a plain integer or true/false is written as code; any other text a
// project, a template or the clipboard brings is a string the script holds as it is.
#include "ksjsevaluate.h"
#include "propmodel_fixture.h"

class PropValuesTest : public PropModelTest
{
};

TEST_F(PropValuesTest, OnlyPlainNumbersAndBooleansAreWrittenBare)
{
    struct Case {
        const char* Slot; // of TTestItem; "Size.W" and "Size.H" are elements of an integer array
        QString Value;
        QString Written;  // the value as the script writes it
        QString Held;     // JSON.stringify of what the engine holds
    };
    const Case Cases[] = {
        {"Width", "12", "12", "12"},
        {"Width", "-3", "-3", "-3"},
        {"Width", " 007 ", "7", "7"},
        {"Width", "20%", "\"20%\"", "\"20%\""},
        {"Width", "1);x(", "\"1);x(\"", "\"1);x(\""},
        {"Width", "1e3", "\"1e3\"", "\"1e3\""},
        {"Width", "0x10", "\"0x10\"", "\"0x10\""},
        {"Width", "-", "\"-\"", "\"-\""},
        {"Width", "</script>\"", "\"<\\/script>\\\"\"", "\"</script>\\\"\""},
        {"IsVisible", "TRUE", "true", "true"},
        {"IsVisible", "False", "false", "false"},
        {"IsVisible", "yes", "\"yes\"", "\"yes\""},
        {"IsVisible", "1", "\"1\"", "\"1\""},
        {"IsVisible", "true;alert(1)", "\"true;alert(1)\"", "\"true;alert(1)\""},
        {"Size.W", "12", "[12,0]", "[12,0]"},
        {"Size.H", "-3", "[0,-3]", "[0,-3]"},
        {"Size.W", "20%", "[\"20%\",0]", "[\"20%\",0]"},
        {"Size.H", "1);x(", "[0,\"1);x(\"]", "[0,\"1);x(\"]"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(QStringLiteral("%1 = %2").arg(QLatin1String(C.Slot), C.Value).toStdString());
        SetUp();
        auto Item = ksNewProperty<TTestItem>(nullptr, 0, 0);
        Item->Prop("IsVisible").EditDesc().DefaultValue.clear(); // "true" would be left out as the default
        const QString Path = QString::fromLatin1(C.Slot);
        const QString Key = Path.section(u'.', 0, 0);
        TksBaseProperty& Slot = Item->Prop(Key);
        if (Path.contains(u'.'))
            Slot.Prop(Path.section(u'.', 1)).SetValue(C.Value);
        else
            Slot.SetValue(C.Value);
        const QString Line = Slot.WriteScript(Key, 0, &ScriptVariables, QStringLiteral(":")).ToString();
        EXPECT_EQ(Line, Key.toLower() + u':' + C.Written);
        const QString Script = QStringLiteral("var item = {")
            + Item->WriteSubPropertiesScript(0, &ScriptVariables).ToString() + QStringLiteral("\r\n};");
        EXPECT_EQ(KsEvaluateScript(Script, QStringLiteral("JSON.stringify(item.%1)").arg(Key.toLower())), C.Held)
            << Script.toStdString();
    }
}

// A bare text (a function name, a choice number) and the names of a style body: a
// name stays code, and nothing else a file brings runs.
TEST_F(PropValuesTest, BareTextsAndStyleNamesNeverRunAsCode)
{
    const QString Before = QStringLiteral("var hit = 0; var KsType = {compare: \"fn\"};\r\n");
    const std::pair<QString, QString> Bare[] = {
        {"KsType.compare", "[\"fn\",0]"},
        {"7", "[7,0]"},
        {"hit=1", "[\"hit=1\",0]"},
        {"(hit=1)", "[\"(hit=1)\",0]"},
        {"hit++", "[\"hit++\",0]"},
        {"KsType.compare;hit=1", "[\"KsType.compare;hit=1\",0]"},
        {"`${hit=1}`", "[\"`${hit=1}`\",0]"},
        {QStringLiteral("a\u2028hit=1"), "[\"a\u2028hit=1\",0]"},
        {"new Function(\"hit=1\")()", "[\"new Function(\\\"hit=1\\\")()\",0]"},
    };
    for (const auto& [Value, Held] : Bare) {
        SCOPED_TRACE(Value.toStdString());
        SetUp();
        auto Item = ksNewProperty<TTestItem>(nullptr, 0, 0);
        TksSlotSetter(Item->Prop("Type_")).Bare().Value(Value);
        const QString Script = Before + QStringLiteral("var item = {")
            + Item->WriteSubPropertiesScript(0, &ScriptVariables).ToString() + QStringLiteral("\r\n};");
        EXPECT_EQ(KsEvaluateScript(Script, QStringLiteral("JSON.stringify([item.type, hit])")), Held)
            << Script.toStdString();
    }

    auto Style = ksNewProperty<TksStyleProperty>(nullptr, 0, 0);
    const QString Body = Style->StyleTextToScript(
        QStringLiteral("color=red|x:(hit=1),y=2|font-family=a\"b|[hit=1]=3|a\u2028b=4|=5"));
    EXPECT_EQ(KsEvaluateScript(Before + QStringLiteral("var s = {") + Body + QStringLiteral("};"),
                               QStringLiteral("JSON.stringify([s, hit])")),
              QStringLiteral("[{\"color\":\"red\",\"x:(hit\":\"1),y=2\",\"font-family\":\"a\\\"b\",\"[hit\":\"1]=3\","
                             "\"a\u2028b\":\"4\",\"\":\"5\"},0]"))
        << Body.toStdString();
}
