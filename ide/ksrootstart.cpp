/*
 * Tells whether the process runs with effective user id 0 and, when it does, switches off the
 * browser engine's sandbox through its environment variable, telling the user once.
 */
#include "ksrootstart.h"

#include <QByteArray>
#include <QtGlobal>

#include <unistd.h>

namespace {
const char* const SandboxVariable = "QTWEBENGINE_DISABLE_SANDBOX";
}

bool KsRunsAsRoot()
{
    return ::geteuid() == 0;
}

bool KsPrepareBrowserForRoot(bool IsRoot, std::FILE* Err)
{
    // An unset or empty variable is set to 1. Any other value is kept as it is, and then nothing
    // is printed.
    if (!IsRoot || !qEnvironmentVariableIsEmpty(SandboxVariable)) return false;
    qputenv(SandboxVariable, QByteArrayLiteral("1"));
    std::fputs("Kestrova Studio runs as root: its browser runs without the sandbox "
               "(QTWEBENGINE_DISABLE_SANDBOX=1). Run it as an ordinary user to keep the sandbox.\n",
               Err);
    std::fflush(Err);
    return true;
}
