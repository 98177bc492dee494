/*
 * Lists the language catalogues found in a folder and answers translated texts from them, falling
 * back to a table compiled into the program. LoadLanguageList scans for catalogue files and fills
 * a TksLangList, whose items each hold a file path, a code and a name. A caller picks an item and
 * passes it to GetLanguageText together with a text number. GetLanguageText keeps one parsed
 * catalogue in a function-local static and reloads it only when a different file name is asked
 * for, so switching back and forth between two catalogues rereads the file each time. A null item,
 * a failed load and an empty text all end in BuiltInLanguageText.
 */
#include "kslangs.h"

#include "ksinifile.h"
#include "ksstrutils.h"

#include <QDir>

namespace {

// The catalogue GetLanguageText read last (one per deliverable, like the
// program's own string table).
TksIniFile& LanguageFileCache()
{
    // Built on the first call and kept for the rest of the program; it is the only state
    // GetLanguageText keeps between calls.
    static TksIniFile cache;
    return cache;
}

} // namespace

void TksLangItem::Assign(const TksLangItem& Source)
{
    FileName = Source.FileName;
    Code = Source.Code;
    Name = Source.Name;
}

TksLangItem& TksLangList::Add()
{
    // Items are held through unique_ptr, so a reference handed out by Add stays valid when the
    // vector grows and moves its pointers.
    FItems.push_back(std::make_unique<TksLangItem>());
    return *FItems.back();
}

TksLangItem* TksLangList::GetItem(int Index) const
{
    // An out-of-range index, including the -1 that IndexOfCode gives for no match, answers nullptr
    // instead of touching the vector.
    if (Index < 0 || Index >= Count())
        return nullptr;
    return FItems[size_t(Index)].get();
}

void TksLangList::Assign(const TksLangList& Source)
{
    // Without this check, self-assignment would Clear the source before copying it and leave an
    // empty list.
    if (&Source == this)
        return;
    Clear();
    for (const auto& item : Source.FItems)
        Add().Assign(*item);
}

TksLangItem* TksLangList::FindByCode(const QString& Code) const
{
    return GetItem(IndexOfCode(Code));
}

int TksLangList::IndexOfCode(const QString& Code) const
{
    // The scan runs in list order, so if two codes are the same the earlier item wins; IsSameText
    // lets "EN" match "en".
    for (int i = 0; i < Count(); ++i)
        if (IsSameText(FItems[size_t(i)]->Code, Code))
            return i;
    return -1;
}

void LoadLanguageList(const QString& Dir, const QString& Prefix, TksLangList& List)
{
    List.Clear();
    const QDir dir(Dir);
    // QDir::Hidden also lists catalogues whose name starts with a dot. Sorting by name fixes the
    // order, and that order decides which file keeps a code that appears twice.
    const QStringList names = dir.entryList({Prefix + QStringLiteral("*.kslg")},
                                            QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        TksIniFile ini;
        const QString path = dir.filePath(name);
        // An unreadable file, or one without DESCRIPTION, is skipped rather than ending the scan.
        if (!ini.LoadFromFile(path) || !ini.SectionExists(QStringLiteral("DESCRIPTION")))
            continue;
        const QString code = ini.ReadString(QStringLiteral("DESCRIPTION"), QStringLiteral("Code"));
        const QString langName = ini.ReadString(QStringLiteral("DESCRIPTION"), QStringLiteral("Name"));
        // FindByCode runs before Add, so a later file with the same code in any case is dropped.
        // If two matching files both have the code "DE", only the first by name is listed.
        if (code.isEmpty() || langName.isEmpty() || List.FindByCode(code))
            continue;
        TksLangItem& item = List.Add();
        item.FileName = path;
        item.Code = code;
        item.Name = langName;
    }
}

QString GetLanguageText(const TksLangItem* Item, int Number)
{
    if (!Item)
        return BuiltInLanguageText(Number);
    TksIniFile& cache = LanguageFileCache();
    // File names are compared exactly: on this system two names that differ only
    // in case are two files.
    if (cache.FileName().isEmpty() || cache.FileName() != Item->FileName) {
        // Loading replaces the cached catalogue; if loading fails, this number gets the built-in
        // text.
        if (!cache.LoadFromFile(Item->FileName))
            return BuiltInLanguageText(Number);
    }
    // Keys in RESOURCES are the decimal number, so text 107 is read from the key "107".
    const QString text = cache.ReadString(QStringLiteral("RESOURCES"), QString::number(Number));
    // An entry that is present but empty counts as missing.
    return text.isEmpty() ? BuiltInLanguageText(Number) : text;
}

QString BuiltInLanguageText(int Number)
{
    static const char* const texts[] = {
        "&File",               // 100
        "&Edit",               // 101
        "&Tools",              // 102
        "&Window",             // 103
        "&Help",               // 104
        "&New project",        // 105
        "&Open project",       // 106
        "&Save",               // 107
        "S&ave as ...",        // 108
        "&Exit",               // 109
        "Cut",                 // 110
        "Copy",                // 111
        "Paste",               // 112
        "Delete",              // 113
        "Help Topics",         // 114
        "About Kestrova Studio", // 115
        "Options",             // 116
        "&Recent Files",       // 117
        "Objects Tree",        // 118
        "Object Inspector",    // 119
        "Plugins",             // 120
        "Image Preview",       // 121
        "Designer",            // 122
        "&Close",              // 123
        "Description",         // 124
        "NUM",                 // 125
        "INS",                 // 126
        "Get Started",         // 127
        "From template ...",   // 128
    };
    // The table starts at 100 and has count entries. With 29 entries the valid numbers are
    // 100..128, and 99 or 129 give empty text.
    constexpr int first = 100;
    constexpr int count = int(sizeof(texts) / sizeof(texts[0]));
    if (Number < first || Number >= first + count)
        return QString();
    // fromLatin1 is enough because every built-in text is plain ASCII.
    return QString::fromLatin1(texts[Number - first]);
}
