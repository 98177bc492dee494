/*
 * Loads a library's exported type-library table through the module loader and turns its entries
 * into tab-separated text lines, one per entry, in table order.
 */
#include "kstypelib.h"

#include "kscomruntime.h"

const KsTypeLibTable* KsLoadTypeLib(const QString& fileName, QString* error)
{
    QString why;
    void* module = KsLoadModule(fileName, &why);
    if (!module) {
        if (error) *error = why;
        return nullptr;
    }
    auto get = reinterpret_cast<KsGetTypeLibTableFn>(KsModuleSymbol(module, KS_TYPELIB_EXPORT_NAME));
    // A missing export and an export that returns a null table both end in the same "no type
    // library" message.
    const KsTypeLibTable* table = get ? get() : nullptr;
    if (!table && error) *error = QStringLiteral("no type library");
    return table;
}

QString KsTypeKindName(KsTypeKind kind)
{
    switch (kind) {
    case KsTypeKind::Interface: return QStringLiteral("interface");
    case KsTypeKind::DispInterface: return QStringLiteral("dispinterface");
    case KsTypeKind::CoClass: return QStringLiteral("coclass");
    case KsTypeKind::Enum: return QStringLiteral("enum");
    }
    // Reached only for a value outside the four named kinds, which leaves the kind column empty.
    return QString();
}

QStringList KsListTypeLib(const KsTypeLibTable& table)
{
    QStringList lines;
    for (int i = 0; i < table.entryCount; ++i) {
        const KsTypeLibEntry& e = table.entries[i];
        // A null help string becomes an empty last column, so every line keeps four tab-separated
        // fields.
        lines << QStringList{KsTypeKindName(e.kind), QString::fromUtf8(e.name), GUIDToString(e.guid),
                             QString::fromUtf8(e.helpString ? e.helpString : "")}
                     .join(QLatin1Char('\t'));
    }
    return lines;
}
