/*
 * Maps section and identifier reads and writes onto value names below one registry key, through
 * the KsRegistry singleton. Each call builds its key path from the stored root and key with
 * SectionKey, so the section "Editor" under the key "K" reads from "K\Editor". Typed values travel
 * as text: integers are parsed back from trimmed decimal text, and Booleans are stored and read as
 * integers.
 */
#include "ksregistryini.h"

#include "kscomerror.h"

TksRegistryIniFile::TksRegistryIniFile(RegistryRoot Root, const QString& Key) : FRoot(Root), FKey(Key)
{
    KsRegistry::instance().createKey(FRoot, FKey);
}

QString TksRegistryIniFile::SectionKey(const QString& Section) const
{
    return Section.isEmpty() ? FKey : FKey + QLatin1Char('\\') + Section;
}

bool TksRegistryIniFile::ValueExists(const QString& Section, const QString& Ident) const
{
    return KsRegistry::instance().valueExists(FRoot, SectionKey(Section), Ident);
}

QString TksRegistryIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) const
{
    return KsRegistry::instance().value(FRoot, SectionKey(Section), Ident, Default);
}

int TksRegistryIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) const
{
    bool Ok = false;
    // The empty default makes a missing value fail the parse and fall back to Default. " 7 " reads
    // as 7; "0x10" or "12abc" give Default.
    const int Value = ReadString(Section, Ident, QString()).trimmed().toInt(&Ok);
    return Ok ? Value : Default;
}

bool TksRegistryIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const
{
    // Default goes through as 1 or 0, so a missing or non-numeric value gives Default back, and
    // "2" reads as true.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TksRegistryIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
    const QString Path = SectionKey(Section);
    if (!KsRegistry::instance().writeValue(FRoot, Path, Ident, Value))
        throw KsException(QStringLiteral("Failed to set data for '%1' in '%2'").arg(Ident, Path));
}

void TksRegistryIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value)
{
    WriteString(Section, Ident, QString::number(Value));
}

void TksRegistryIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TksRegistryIniFile::DeleteKey(const QString& Section, const QString& Ident)
{
    KsRegistry& Registry = KsRegistry::instance();
    const QString Path = SectionKey(Section);
    // A missing value is skipped before deleting, so only a refused delete of an existing value
    // throws.
    if (Registry.valueExists(FRoot, Path, Ident) && !Registry.deleteValue(FRoot, Path, Ident))
        throw KsException(QStringLiteral("Failed to delete '%1' in '%2'").arg(Ident, Path));
}
