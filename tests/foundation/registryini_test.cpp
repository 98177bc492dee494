// The sectioned registry view the options windows keep their values in.
#include "ksregistryini.h"

#include "kscomerror.h"

#include <gtest/gtest.h>

namespace {

TEST(RegistryIniFile, ReadsTypedValuesWithDefaults)
{
    TksRegistryIniFile Ini(HKEY_CURRENT_USER, QStringLiteral("Software\\Kestrova\\IniTest"));
    EXPECT_TRUE(KsRegistry::instance().keyExists(HKEY_CURRENT_USER, QStringLiteral("Software\\Kestrova\\IniTest")))
        << "opening creates the key";

    Ini.WriteString(QStringLiteral("Editor"), QStringLiteral("Text"), QStringLiteral("abc"));
    Ini.WriteInteger(QString(), QStringLiteral("Number"), -42);
    Ini.WriteBool(QStringLiteral("Editor"), QStringLiteral("Flag"), true);
    Ini.WriteBool(QStringLiteral("Editor"), QStringLiteral("Off"), false);
    // A section is a subkey; the empty section is the key itself.
    EXPECT_EQ(KsRegistry::instance().value(HKEY_CURRENT_USER, QStringLiteral("Software\\Kestrova\\IniTest\\Editor"),
                                           QStringLiteral("Flag")),
              QStringLiteral("1"));

    struct Case {
        const char* Section;
        const char* Ident;
        int IntDefault;
        int Int;
        bool Bool; // read with default true
    };
    const Case Cases[] = {
        {"", "Number", 5, -42, true},
        {"Editor", "Flag", 5, 1, true},
        {"Editor", "Off", 5, 0, false},
        {"Editor", "Text", 5, 5, true},     // not a number: the defaults
        {"Editor", "Missing", 5, 5, true},  // missing: the defaults
        {"Nowhere", "Number", 5, 5, true},  // missing section
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(C.Section) + "/" + C.Ident);
        EXPECT_EQ(Ini.ReadInteger(QLatin1String(C.Section), QLatin1String(C.Ident), C.IntDefault), C.Int);
        EXPECT_EQ(Ini.ReadBool(QLatin1String(C.Section), QLatin1String(C.Ident), true), C.Bool);
    }
    EXPECT_EQ(Ini.ReadString(QStringLiteral("Editor"), QStringLiteral("Text"), QString()), QStringLiteral("abc"));
    EXPECT_FALSE(Ini.ReadBool(QStringLiteral("Editor"), QStringLiteral("Missing"), false));

    Ini.DeleteKey(QStringLiteral("Editor"), QStringLiteral("Text"));
    Ini.DeleteKey(QStringLiteral("Editor"), QStringLiteral("Text")); // gone already: nothing
    EXPECT_FALSE(Ini.ValueExists(QStringLiteral("Editor"), QStringLiteral("Text")));
}

TEST(RegistryIniFile, RefusedWriteThrows)
{
    // A key name with a control character is invalid, so every write fails.
    TksRegistryIniFile Ini(HKEY_CURRENT_USER, QStringLiteral("Software\\Bad\x01Key"));
    EXPECT_THROW(Ini.WriteString(QString(), QStringLiteral("A"), QStringLiteral("b")), KsException);
}

} // namespace
