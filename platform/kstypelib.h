#pragma once
// The type-library table every library exports: what the library declares, in
// order, with kind, name, identifier and help string; for classes, their
// interfaces (the first is the default one, `source` marks an event interface).
#include "ksguid.h"
#include "kshresult.h"
#include "ksplatformexport.h"

#include <QString>
#include <QStringList>
#include <vector>

enum class KsTypeKind { Interface, DispInterface, CoClass, Enum };

struct KsTypeLibClassInterface {
    const char* name;   // interface name, e.g. "Iks_BasePlugin"
    GUID iid;
    bool source;        // event interface served through a connection point
};

struct KsTypeLibEntry {
    KsTypeKind kind;
    const char* name;
    GUID guid;
    const char* helpString;
    const KsTypeLibClassInterface* interfaces; // coclasses only; else nullptr
    int interfaceCount;
};

struct KsTypeLibTable {
    GUID libid;
    const char* name;       // "ksBasePlugin"
    const char* helpString; // "ksBasePlugin Library"
    int majorVersion;
    int minorVersion;
    const KsTypeLibEntry* entries;
    int entryCount;
};

// Every library exports `extern "C" const KsTypeLibTable* KsGetTypeLibTable()`.
using KsGetTypeLibTableFn = const KsTypeLibTable* (*)();
constexpr const char* KS_TYPELIB_EXPORT_NAME = "KsGetTypeLibTable";

// Loads the library `fileName` (through the module cache: it stays loaded) and
// returns its table. Null when the file does not load or exports no table, with
// the reason in *error when given. The table lives as long as the process.
KS_PLATFORM_EXPORT const KsTypeLibTable* KsLoadTypeLib(const QString& fileName, QString* error = nullptr);

// "interface", "dispinterface", "coclass" or "enum".
KS_PLATFORM_EXPORT QString KsTypeKindName(KsTypeKind kind);

// One line per entry, in table order: kind, name, GUID and help string
// separated by tabs ("coclass\tks_BasePlugin\t{FF39...}\tBase Plugin class ...").
KS_PLATFORM_EXPORT QStringList KsListTypeLib(const KsTypeLibTable& table);
