// The studio's settings record: the values it writes for a fresh user, and how
// stored values read back.
#include "kssettings.h"

#include "ksregistry.h"
#include "ksregistryini.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

const QString StudioKey = QStringLiteral("Software\\Kestrova\\Studio");
const QString SettingsKey = StudioKey + QStringLiteral("\\Settings");

class StudioSettings : public ::testing::Test {
protected:
    void SetUp() override { KsRegistry::instance().deleteKey(HKEY_CURRENT_USER, QStringLiteral("Software")); }
    TksRegistryIniFile Ini{HKEY_CURRENT_USER, StudioKey};
};

// Saving a default-constructed record must write exactly these names, in this order and with this
// text, so any setting that is added, removed or reordered fails here.
TEST_F(StudioSettings, DefaultsWriteTheTable)
{
    TksStudioSettings().Save(Ini);
    QStringList Expected = {"Language=",           "VisualStyle=1", "PropNameWithComma=0", "NextExpressionIndent=4",
                            "ShowLineNumbers=1"};
    // Six token groups, each written as six values named by the group name followed by a suffix,
    // for example CommentaryFColor=32768 and CommentaryIStyle=1.
    const char* Groups[][7] = {
        // name, FColor, BColor, BStyle, IStyle, UStyle, SStyle
        {"Commentary", "32768", "-16777211", "0", "1", "0", "0"},
        {"Identifier", "0", "-16777211", "0", "0", "0", "0"},
        {"Keyword", "0", "-16777211", "1", "0", "0", "0"},
        {"Numbers", "32768", "-16777211", "0", "0", "0", "0"},
        {"Strings", "8388608", "-16777211", "0", "0", "0", "0"},
        {"Symbol", "0", "-16777211", "0", "0", "0", "0"},
    };
    for (const auto& G : Groups) {
        const QString Name = QLatin1String(G[0]);
        int I = 1;
        for (const char* Suffix : {"FColor", "BColor", "BStyle", "IStyle", "UStyle", "SStyle"})
            Expected << Name + QLatin1String(Suffix) + u'=' + QLatin1String(G[I++]);
    }
    Expected << "IntDirectConnect=1" << "IntProxyAddress=" << "IntProxyPort=" << "IntNeedUserInfo=0"
             << "IntUserName=";

    KsRegistry& Reg = KsRegistry::instance();
    QStringList Written;
    // The check compares whole lists, so the names valueNames returns must match Expected in order
    // as well as in content.
    for (const QString& Name : Reg.valueNames(HKEY_CURRENT_USER, SettingsKey))
        Written << Name + u'=' + Reg.value(HKEY_CURRENT_USER, SettingsKey, Name);
    EXPECT_EQ(Written, Expected);
    // The password value is not written at all with the defaults, not even as empty text.
    EXPECT_FALSE(Reg.valueExists(HKEY_CURRENT_USER, SettingsKey, QStringLiteral("IntUserPswd")));

    // Fields are moved away from their defaults before Load, which shows that Load overwrites them
    // with the stored values.
    TksStudioSettings Again;
    Again.ShowLineNumbers = false;
    Again.Tokens[0].FColor = 1;
    Again.Load(Ini);
    EXPECT_TRUE(Again.ShowLineNumbers);
    // 0x008000 is the same number as the stored 32768, so the colour comes back as the plain
    // integer that was written.
    EXPECT_EQ(Again.Tokens[0].FColor, 0x008000);
}

// Each case stores one text under one name and checks the field it feeds. For the indent, text
// that is not a number ("abc"), too large ("10000000") or not positive ("0", "-2") keeps the
// default 4, while " 7 " is trimmed to 7. For ShowLineNumbers, "yes" keeps the default true.
TEST_F(StudioSettings, StoredValuesReadBack)
{
    struct Case {
        const char* Name;
        const char* Stored;
        // Read turns the field under test into text, so fields of different types fit one table.
        std::function<QString(const TksStudioSettings&)> Read;
        const char* Expected;
    };
    // Tokens are indexed in table order, so 2 is Keyword and 4 is Strings. IntProxyPort stays
    // text, leading zero and all.
    const Case Cases[] = {
        {"NextExpressionIndent", "abc", [](auto& S) { return QString::number(S.NextExpressionIndent); }, "4"},
        {"NextExpressionIndent", " 7 ", [](auto& S) { return QString::number(S.NextExpressionIndent); }, "7"},
        {"NextExpressionIndent", "10", [](auto& S) { return QString::number(S.NextExpressionIndent); }, "10"},
        {"NextExpressionIndent", "10000000", [](auto& S) { return QString::number(S.NextExpressionIndent); }, "4"},
        {"NextExpressionIndent", "0", [](auto& S) { return QString::number(S.NextExpressionIndent); }, "4"},
        {"NextExpressionIndent", "-2", [](auto& S) { return QString::number(S.NextExpressionIndent); }, "4"},
        {"ShowLineNumbers", "0", [](auto& S) { return QString::number(S.ShowLineNumbers); }, "0"},
        {"ShowLineNumbers", "yes", [](auto& S) { return QString::number(S.ShowLineNumbers); }, "1"},
        {"IntDirectConnect", "0", [](auto& S) { return QString::number(S.IntDirectConnect); }, "0"},
        {"KeywordBColor", "-16777211", [](auto& S) { return QString::number(S.Tokens[2].BColor); }, "-16777211"},
        {"StringsFColor", "255", [](auto& S) { return QString::number(S.Tokens[4].FColor); }, "255"},
        {"Language", "de", [](auto& S) { return S.Language; }, "de"},
        {"IntProxyPort", "08080", [](auto& S) { return S.IntProxyPort; }, "08080"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name + std::string("=") + C.Stored);
        // Each case starts from an empty registry, so only the one stored value exists and every
        // other field loads its default.
        KsRegistry::instance().deleteKey(HKEY_CURRENT_USER, QStringLiteral("Software"));
        // The value is written through the view into the Settings section, the same place Save
        // writes to.
        Ini.WriteString(QStringLiteral("Settings"), QLatin1String(C.Name), QLatin1String(C.Stored));
        TksStudioSettings S;
        S.Load(Ini);
        EXPECT_EQ(C.Read(S), QLatin1String(C.Expected));
    }
}

} // namespace
