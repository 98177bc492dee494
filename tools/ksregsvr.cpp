// ksregsvr: the registration tool of this platform.
//
//   ksregsvr LIB             registers the classes of LIB (its DllRegisterServer)
//   ksregsvr -u LIB          unregisters them (its DllUnregisterServer)
//   ksregsvr --list LIB      prints LIB's type-library entries, one a line:
//                            kind, name, GUID and help string, separated by tabs
//   ksregsvr --plugins DIR   registers the libraries of DIR and prints the plug-ins
//                            found there for contract version 1, one a line:
//                            ProgID, CLSID, description and file, separated by tabs.
//                            The base library beside this tool is registered first
//                            when it is not yet.
//
// Exit status: 0 on success, 1 when the library fails, 2 for a wrong command line.
#include "ksbaseplugin_tlb.h"
#include "kscomerror.h"
#include "kscomruntime.h"
#include "kstypelib.h"

#include <QApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

void out(const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
}

void err(const QString& line)
{
    std::fputs((QStringLiteral("ksregsvr: ") + line + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

int usage()
{
    err(QStringLiteral("usage: ksregsvr LIB | ksregsvr -u LIB | ksregsvr --list LIB | ksregsvr --plugins DIR"));
    return 2;
}

QString hrText(HRESULT hr)
{
    QString text = KsTakeErrorInfo();
    if (text.isEmpty()) text = KsHResultText(hr);
    return QStringLiteral("%1 (%2)").arg(text, QString::number(static_cast<quint32>(hr), 16).toUpper());
}

// Calls DllRegisterServer or DllUnregisterServer of the library.
int callEntry(const QString& library, const char* entryName)
{
    QString error;
    void* module = KsLoadModule(library, &error);
    if (!module) {
        err(QStringLiteral("cannot load \"%1\": %2").arg(library, error));
        return 1;
    }
    auto entry = reinterpret_cast<DllRegisterServerFn>(KsModuleSymbol(module, entryName));
    if (!entry) {
        err(QStringLiteral("\"%1\" has no entry point %2").arg(library, QLatin1String(entryName)));
        return 1;
    }
    KsClearErrorInfo();
    HRESULT hr;
    try {
        hr = entry();
    } catch (...) {
        hr = KsHandleException();
    }
    if (FAILED(hr)) {
        err(QStringLiteral("%1 in \"%2\" failed: %3").arg(QLatin1String(entryName), library, hrText(hr)));
        return 1;
    }
    return 0;
}

int list(const QString& library)
{
    QString error;
    const KsTypeLibTable* table = KsLoadTypeLib(library, &error);
    if (!table) {
        err(QStringLiteral("no type library in \"%1\": %2").arg(library, error));
        return 1;
    }
    for (const QString& line : KsListTypeLib(*table)) out(line);
    return 0;
}

QString fieldOf(HRESULT (Iks_PluginItem::*get)(BSTR*), Iks_PluginItem* item)
{
    QString value;
    OleCheck((item->*get)(&value));
    return value;
}

int plugins(const QString& folder)
{
    try {
        ComPtr<Iks_PluginList> list;
        HRESULT hr = CoCreateInstance(CLSID_ks_PluginList, nullptr, ks_uuidof<Iks_PluginList>(), list.putVoid());
        const QString base = QCoreApplication::applicationDirPath() + QStringLiteral("/ksBasePlugin.so");
        if (hr == REGDB_E_CLASSNOTREG && QFileInfo::exists(base)) {
            KsClearErrorInfo();
            if (callEntry(base, "DllRegisterServer") != 0) return 1;
            hr = CoCreateInstance(CLSID_ks_PluginList, nullptr, ks_uuidof<Iks_PluginList>(), list.putVoid());
        }
        OleCheck(hr);
        OleCheck(list->ReadPlugins(folder, 1));
        std::int32_t count = 0;
        OleCheck(list->get_Count(&count));
        for (std::int32_t i = 0; i < count; ++i) {
            ComPtr<IDispatch> entry;
            OleCheck(list->get_Items(i, entry.put()));
            ComPtr<Iks_PluginItem> item = entry.as<Iks_PluginItem>();
            if (!item) continue;
            GUID clsid;
            OleCheck(item->get_ClassGUID(&clsid));
            out(QStringList{fieldOf(&Iks_PluginItem::get_ComClassName, item.get()), GUIDToString(clsid),
                            fieldOf(&Iks_PluginItem::get_Description, item.get()),
                            fieldOf(&Iks_PluginItem::get_FileName, item.get())}
                    .join(QLatin1Char('\t')));
        }
        return 0;
    } catch (const std::exception& e) {
        err(QStringLiteral("cannot read the plug-ins of \"%1\": %2").arg(folder, QString::fromUtf8(e.what())));
        return 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // A command-line tool: libraries that touch widgets while registering get a
    // screen-less platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 1 && !args[0].startsWith(QLatin1Char('-')))
        return callEntry(QFileInfo(args[0]).absoluteFilePath(), "DllRegisterServer");
    if (args.size() != 2) return usage();
    const QString target = QFileInfo(args[1]).absoluteFilePath();
    if (args[0] == QLatin1String("-u")) return callEntry(target, "DllUnregisterServer");
    if (args[0] == QLatin1String("--list")) return list(target);
    if (args[0] == QLatin1String("--plugins")) return plugins(target);
    return usage();
}
