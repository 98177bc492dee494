#pragma once
// The studio's settings: every value of section "Settings" below KsStudioRegistryKey
// (HKEY_CURRENT_USER), with its name and default, in one place. The options dialog
// edits them, the designers read their code-view part, the main window its
// language, the online update its Internet part; all through this record:
//
//     TksRegistryIniFile Ini(HKEY_CURRENT_USER, QString::fromLatin1(KsStudioRegistryKey));
//     TksStudioSettings S;            // the defaults
//     S.Load(Ini);                    // missing or unreadable values keep them
//     S.NextExpressionIndent = 2;
//     S.Save(Ini);                    // throws KsException when a value is refused
//
// Values are text in the registry: integers and colours in decimal (a colour is a
// TColor, so clWindow is "-16777211"), Booleans "0" or "1". The proxy password is
// not one of them: it lives in the desktop keyring (ide/kssecretstore.h).
#include "ksconst.h"

#include <QString>

class TksRegistryIniFile;

inline constexpr const char* KsSettingsSection = "Settings";

// The range of blanks per nesting level that the options dialog offers.
inline constexpr int MinExpressionIndent = 1;
inline constexpr int MaxExpressionIndent = 10;

// The system colour of a window's background ($FF000005).
inline constexpr TColor clWindow = TColor(0xFF000005u);

// One token group of the code views: its value names are Name + "FColor", "BColor",
// "BStyle" (bold), "IStyle" (italic), "UStyle" (underline) and "SStyle" (strike-out).
struct TksTokenGroup {
    const char* Name;    // "Commentary"
    const char* Caption; // " Commentary ": the group box of the options dialog
    TColor FColor;       // default text colour ($BBGGRR)
    bool BStyle, IStyle, UStyle, SStyle;
};

inline constexpr int KsTokenGroupCount = 6;
// Commentary, Identifier, Keyword, Numbers, Strings, Symbol: the order of the dialog.
extern const TksTokenGroup KsTokenGroups[KsTokenGroupCount];

// The settings of one token group.
struct TksTokenStyle {
    TColor FColor = 0;
    TColor BColor = clWindow;
    bool BStyle = false, IStyle = false, UStyle = false, SStyle = false;
};

struct TksStudioSettings {
    QString Language;            // code of the chosen catalogue; empty: English
    int VisualStyle = 1;         // 0 flat, 1 XP, 2 Office 11
    bool PropNameWithComma = false;
    int NextExpressionIndent = 4; // blanks per level, 1..10 (another stored value reads as 4)
    bool ShowLineNumbers = true;
    TksTokenStyle Tokens[KsTokenGroupCount]; // by the positions of KsTokenGroups
    bool IntDirectConnect = true;
    QString IntProxyAddress;
    QString IntProxyPort;        // as typed
    bool IntNeedUserInfo = false;
    QString IntUserName;

    TksStudioSettings(); // the defaults

    // Reads every value of section "Settings" of Ini; a missing or unreadable one keeps
    // the default.
    void Load(const TksRegistryIniFile& Ini);
    // Writes every value; a refused write throws KsException. Callers that must not
    // leave half the values written group the call in one KsRegistryUpdate.
    void Save(TksRegistryIniFile& Ini) const;
};

// The value name of token group G with one of the suffixes above ("KeywordBStyle").
QString KsTokenIdent(const TksTokenGroup& G, const char* Suffix);
