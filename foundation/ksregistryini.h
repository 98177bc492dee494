#pragma once
// A sectioned view of one registry key: a section is a subkey of the key (the
// empty section is the key itself), an identifier is a value name. Values are
// kept as text: numbers in decimal, Booleans as "0" or "1". Reads never fail
// (missing or unreadable values give the default); a write the registry refuses
// throws KsException.
#include "ksregistry.h"

#include <QString>

class TksRegistryIniFile
{
public:
    // Opens Key below Root and creates it when missing.
    TksRegistryIniFile(RegistryRoot Root, const QString& Key);

    RegistryRoot Root() const { return FRoot; }
    const QString& Key() const { return FKey; }

    bool ValueExists(const QString& Section, const QString& Ident) const;
    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
    // The value as a decimal integer; Default when missing or not a number.
    int ReadInteger(const QString& Section, const QString& Ident, int Default) const;
    // "0" is false, any other integer true; Default when missing or not a number.
    bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;

    void WriteString(const QString& Section, const QString& Ident, const QString& Value);
    void WriteInteger(const QString& Section, const QString& Ident, int Value);
    void WriteBool(const QString& Section, const QString& Ident, bool Value);
    // Removes one value; nothing when it does not exist.
    void DeleteKey(const QString& Section, const QString& Ident);

private:
    QString SectionKey(const QString& Section) const;

    RegistryRoot FRoot;
    QString FKey;
};
