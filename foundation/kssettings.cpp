/*
 * Holds the studio's options and keeps them in the registry section named by KsSettingsSection.
 * The constructor fills each token group's entry from the KsTokenGroups table. Load and Save then
 * walk the one list of names in VisitSettings. On Load a Reader replaces each field with its
 * stored value, with the field's current value as the default; on Save a Writer stores each field.
 * Because both use that list, a setting added there is read and written under the same name.
 */
#include "kssettings.h"

#include "ksregistryini.h"

// The row order is the index into Tokens, and it fixes the order in which the groups are read and
// stored.
const TksTokenGroup KsTokenGroups[KsTokenGroupCount] = {
    {"Commentary", " Commentary ", 0x008000, false, true, false, false},
    {"Identifier", " Identifier ", 0x000000, false, false, false, false},
    {"Keyword", " Keyword ", 0x000000, true, false, false, false},
    {"Numbers", " Numbers ", 0x008000, false, false, false, false},
    {"Strings", " Strings ", 0x800000, false, false, false, false},
    {"Symbol", " Symbol ", 0x000000, false, false, false, false},
};

QString KsTokenIdent(const TksTokenGroup& G, const char* Suffix)
{
    // A stored name joins the group name and the field: "Keyword" with "FColor" gives
    // "KeywordFColor".
    return QString::fromLatin1(G.Name) + QString::fromLatin1(Suffix);
}

TksStudioSettings::TksStudioSettings()
{
    for (int I = 0; I < KsTokenGroupCount; ++I) {
        const TksTokenGroup& G = KsTokenGroups[I];
        // Every group starts with clWindow as its BColor; only FColor and the four style flags
        // come from the table.
        Tokens[I] = {G.FColor, clWindow, G.BStyle, G.IStyle, G.UStyle, G.SStyle};
    }
}

namespace {

// Visits every value of the settings with its name: the one list that Load and Save share.
// Ini is a const or non-const TksRegistryIniFile, S the matching settings record.
template <class Settings, class Visitor>
void VisitSettings(Settings& S, Visitor&& V)
{
    // Values are visited in this order. If a Writer throws partway, the values before it have
    // already been stored.
    V.Text("Language", S.Language);
    V.Integer("VisualStyle", S.VisualStyle);
    V.Bool("PropNameWithComma", S.PropNameWithComma);
    V.Integer("NextExpressionIndent", S.NextExpressionIndent);
    V.Bool("ShowLineNumbers", S.ShowLineNumbers);
    for (int I = 0; I < KsTokenGroupCount; ++I) {
        const TksTokenGroup& G = KsTokenGroups[I];
        auto& T = S.Tokens[I];
        V.Integer(KsTokenIdent(G, "FColor"), T.FColor);
        V.Integer(KsTokenIdent(G, "BColor"), T.BColor);
        V.Bool(KsTokenIdent(G, "BStyle"), T.BStyle);
        V.Bool(KsTokenIdent(G, "IStyle"), T.IStyle);
        V.Bool(KsTokenIdent(G, "UStyle"), T.UStyle);
        V.Bool(KsTokenIdent(G, "SStyle"), T.SStyle);
    }
    V.Bool("IntDirectConnect", S.IntDirectConnect);
    V.Text("IntProxyAddress", S.IntProxyAddress);
    V.Text("IntProxyPort", S.IntProxyPort);
    V.Bool("IntNeedUserInfo", S.IntNeedUserInfo);
    V.Text("IntUserName", S.IntUserName);
}

struct Reader {
    const TksRegistryIniFile& Ini;
    const QString Section = QString::fromLatin1(KsSettingsSection);
    // The field's present value is the default, so a missing entry leaves the constructor's value
    // in place.
    void Text(const QString& Name, QString& Value) const { Value = Ini.ReadString(Section, Name, Value); }
    void Integer(const QString& Name, int& Value) const { Value = Ini.ReadInteger(Section, Name, Value); }
    void Bool(const QString& Name, bool& Value) const { Value = Ini.ReadBool(Section, Name, Value); }
};

struct Writer {
    TksRegistryIniFile& Ini;
    const QString Section = QString::fromLatin1(KsSettingsSection);
    // Each write may throw KsException, which ends Save at that setting.
    void Text(const QString& Name, const QString& Value) const { Ini.WriteString(Section, Name, Value); }
    void Integer(const QString& Name, int Value) const { Ini.WriteInteger(Section, Name, Value); }
    void Bool(const QString& Name, bool Value) const { Ini.WriteBool(Section, Name, Value); }
};

} // namespace

void TksStudioSettings::Load(const TksRegistryIniFile& Ini)
{
    // The Reader fills every field first; only the indent is range-checked afterwards. With the
    // 1..10 range, a stored 0 or 50 reads back as 4.
    VisitSettings(*this, Reader{Ini});
    // The options dialog offers 1..10 blanks; any other stored number (a huge one
    // would exhaust memory on the first script) reads as the default.
    if (NextExpressionIndent < MinExpressionIndent || NextExpressionIndent > MaxExpressionIndent)
        NextExpressionIndent = 4;
}

void TksStudioSettings::Save(TksRegistryIniFile& Ini) const
{
    // Every field is written, token colours included, even when it still holds its default.
    VisitSettings(*this, Writer{Ini});
}
