#include "kspluginlistintf.h"

#include "ksfieldprops.h"
#include "kscomruntime.h"
#include "kspaths.h"
#include "ksregistry.h"
#include "ksshellutils.h"

#include <QDir>
#include <QFileInfo>

KS_TEXT_PROPERTY(Tks_PluginItem, ComClassName)
KS_FIELD_PROPERTY(Tks_PluginItem, ClassGUID, const GUID&, GUID)
KS_TEXT_PROPERTY(Tks_PluginItem, Description)
KS_TEXT_PROPERTY(Tks_PluginItem, FileName)
KS_VALUE_PROPERTY(Tks_PluginItem, HaveProperties, VARIANT_BOOL)

namespace {

QString quoted(const QString& text)
{
    return '"' + text + '"';
}

} // namespace

int Tks_PluginList::IndexOfGUID(const GUID& Guid) const
{
    for (int i = 0; i < count(); ++i) {
        GUID g;
        if (SUCCEEDED(entries()[static_cast<std::size_t>(i)]->get_ClassGUID(&g)) && g == Guid) return i;
    }
    return -1;
}

ComPtr<Iks_PluginItem> Tks_PluginList::addGuid(const GUID& Guid)
{
    const int index = IndexOfGUID(Guid);
    if (index >= 0) return entries()[static_cast<std::size_t>(index)];
    ComPtr<Iks_PluginItem> entry = ksCreateOwn<Iks_PluginItem>(CLSID_ks_PluginItem);
    OleCheck(entry->put_ClassGUID(Guid));
    append(entry);
    return entry;
}

HRESULT Tks_PluginList::Add(const GUID& Guid, IDispatch** Value)
{
    return ks_guard(Value, [&] { *Value = addGuid(Guid).detach(); });
}

// Registers every plug-in library of the folder (the files "ks*.so", by name)
// and keeps each of their classes that is a plug-in for SupportVersion.
HRESULT Tks_PluginList::ReadPlugins(const BSTR& Path, std::int32_t SupportVersion)
{
    return ks_guard([&] {
        clearEntries();
        if (Path.isEmpty()) return;
        const QString folder = AddTrailingBackslash(QDir(Path).absolutePath());
        for (const QString& name : FindFiles(folder, QStringLiteral("ks*.so"))) {
            const QString library = folder + name;
            if (!RegisterPluginServer(library).isEmpty()) continue;
            QStringList progIds;
            ListTypeLibCoClasses(library, &progIds);
            for (const QString& progId : progIds) {
                PluginClass info;
                if (!CheckPluginClass(progId, library, SupportVersion, info)) continue;
                if (info.ClassID == CLSID_ks_BasePlugin) continue;
                if (const int known = IndexOfGUID(info.ClassID); known >= 0) {
                    // A later library registered the class again, so it is the
                    // one that will be loaded: the entry keeps its place and
                    // takes that library.
                    OleCheck(entries()[static_cast<std::size_t>(known)]->put_FileName(library));
                    continue;
                }
                ComPtr<Iks_PluginItem> entry = addGuid(info.ClassID);
                OleCheck(entry->put_Description(info.Description));
                OleCheck(entry->put_ComClassName(progId));
                OleCheck(entry->put_FileName(library));
                OleCheck(entry->put_HaveProperties(info.HaveProperties ? VARIANT_TRUE : VARIANT_FALSE));
            }
        }
    });
}

// Loads the library and runs its self-registration. A library that does not
// load, has no "DllRegisterServer" or whose registration fails gives a text.
QString Tks_PluginList::RegisterPluginServer(const QString& Library)
{
    void* module = KsLoadModule(Library);
    if (!module) return "Error open " + quoted(Library);
    auto registerServer = reinterpret_cast<DllRegisterServerFn>(KsModuleSymbol(module, "DllRegisterServer"));
    if (!registerServer) return "Invalid module " + quoted(Library);
    HRESULT hr = E_UNEXPECTED;
    try {
        hr = registerServer();
    } catch (...) {
        // An entry point must not throw; a library that does counts as failed.
    }
    if (FAILED(hr)) return "Error register " + quoted(Library) + "\r" + KsHResultText(hr);
    return {};
}

// The ProgIDs of the library's creatable classes, in type-library order.
bool Tks_PluginList::ListTypeLibCoClasses(const QString& Library, QStringList* List)
{
    if (!List) return false;
    List->clear();
    const KsTypeLibTable* table = KsLoadTypeLib(Library);
    if (!table) return false;
    for (int i = 0; i < table->entryCount; ++i) {
        const KsTypeLibEntry& entry = table->entries[i];
        if (entry.kind != KsTypeKind::CoClass) continue;
        QString progId;
        if (SUCCEEDED(ProgIDFromCLSID(entry.guid, &progId)) && !progId.isEmpty()) List->append(progId);
    }
    return !List->isEmpty();
}

// True when ProgID names a class of Library that answers Iks_BasePlugin with a
// SupportVersion not below the requested one.
bool Tks_PluginList::CheckPluginClass(const QString& ProgID, const QString& Library, std::int32_t SupportVersion,
                                      PluginClass& Info)
{
    Info = PluginClass();
    KsRegistry& reg = KsRegistry::instance();
    if (!reg.keyExists(HKEY_CLASSES_ROOT, ProgID)) {
        Info.ErrorText = "Class " + quoted(ProgID) + " not exists";
        return false;
    }
    const QString classText = reg.value(HKEY_CLASSES_ROOT, ProgID + QStringLiteral("\\Clsid"), QString());
    GUID classId;
    if (!IsGuidString(classText) || !GUIDFromString(classText, classId)) {
        Info.ErrorText = "Invalid GUID " + quoted(classText) + " in class " + quoted(ProgID);
        return false;
    }
    Info.ClassID = classId;
    const QString server = GetInprocServerPath(classId);
    if (!QFileInfo(server).isFile()) {
        Info.ErrorText = "Not found module " + quoted(server) + " for class " + quoted(ProgID);
        return false;
    }
    // The class must be served by the library being scanned: that is the file
    // the host will load for it.
    if (!IsSamePath(server, Library)) {
        Info.ErrorText = "Module " + quoted(server) + " of class " + quoted(ProgID) + " is not " + quoted(Library);
        return false;
    }
    try {
        ComPtr<IUnknown> instance = KsCreateComObject<IUnknown>(classId);
        ComPtr<Iks_BasePlugin> plugin = instance.as<Iks_BasePlugin>();
        if (!plugin) return false;
        std::int32_t version = 0;
        OleCheck(plugin->get_SupportVersion(&version));
        if (version < SupportVersion) return false;
        VARIANT_BOOL haveProperties = VARIANT_FALSE;
        OleCheck(plugin->get_Description(&Info.Description));
        OleCheck(plugin->get_HaveProperties(&haveProperties));
        Info.HaveProperties = haveProperties != VARIANT_FALSE;
        return true;
    } catch (const KsException& e) {
        Info.ErrorText = "Error on load class " + quoted(ProgID) + "\r" + e.message();
    } catch (const std::exception& e) {
        Info.ErrorText = "Error on load class " + quoted(ProgID) + "\r" + QString::fromLocal8Bit(e.what());
    }
    Info.Description.clear();
    Info.HaveProperties = false;
    return false;
}
