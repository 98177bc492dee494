// ksregsvr: the registration tool of this platform.
//
//   ksregsvr LIB             registers the classes of LIB (its DllRegisterServer)
//   ksregsvr -u LIB          unregisters them (its DllUnregisterServer)
//   ksregsvr --list LIB      prints LIB's type-library entries, one a line:
//                            kind, name, GUID and help string, separated by tabs
//
// Exit status: 0 on success, 1 when the library fails, 2 for a wrong command line.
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
    err(QStringLiteral("usage: ksregsvr LIB | ksregsvr -u LIB | ksregsvr --list LIB"));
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
    return usage();
}
