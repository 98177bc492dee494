#pragma once
// Language catalogues of the studio: INI files named Prefix*.kslg in the program
// folder. Section "DESCRIPTION" holds "Code" and "Name"; section "RESOURCES" maps
// a text number to its translation. A missing or empty translation, or no
// selected catalogue, gives the text built into the program.
#include <QString>

#include <memory>
#include <vector>

class TksLangItem
{
public:
    QString FileName; // full path of the catalogue
    QString Code;     // identifies the catalogue, compared ignoring case
    QString Name;     // shown to the user

    void Assign(const TksLangItem& Source);
};

class TksLangList
{
public:
    TksLangList() = default;
    TksLangList(const TksLangList& Other) { Assign(Other); }
    TksLangList& operator=(const TksLangList& Other)
    {
        Assign(Other);
        return *this;
    }

    // Appends an empty item; the reference stays valid until the item is removed.
    TksLangItem& Add();
    TksLangItem* GetItem(int Index) const;
    int Count() const { return int(FItems.size()); }
    void Clear() { FItems.clear(); }
    // Clears the list, then appends a copy of every item of Source.
    void Assign(const TksLangList& Source);
    // The first item whose Code equals Code ignoring case; nullptr when none.
    TksLangItem* FindByCode(const QString& Code) const;
    // The position of the first item with that code; -1 when none.
    int IndexOfCode(const QString& Code) const;

private:
    std::vector<std::unique_ptr<TksLangItem>> FItems;
};

// Fills List from the catalogues Prefix*.kslg in Dir, in file-name order. A file
// that cannot be read, lacks "DESCRIPTION", a code or a name, or repeats a code
// already listed is passed over.
void LoadLanguageList(const QString& Dir, const QString& Prefix, TksLangList& List);

// The text Number of Item's catalogue, or the built-in text when Item is null
// or the catalogue has no non-empty text Number. The catalogue last used is
// kept in memory and read again only when another file is asked for.
QString GetLanguageText(const TksLangItem* Item, int Number);

// The text built into the program under Number; empty when there is none.
QString BuiltInLanguageText(int Number);
