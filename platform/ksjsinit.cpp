#include "ksjsinit.h"

#include <js/Initialization.h>

#include <cstdlib>
#include <mutex>

namespace {

thread_local bool ThreadClaimed = false;

} // namespace

bool KsJSClaimThread()
{
    if (ThreadClaimed)
        return false;
    ThreadClaimed = true;
    return true;
}

void KsJSReleaseThread()
{
    ThreadClaimed = false;
}

bool KsJSInit()
{
    static std::once_flag Once;
    static bool Running = false;
    std::call_once(Once, [] {
        Running = JS_Init();
        // Shut down once, at the process's end, before the engine's own statics go:
        // its helper threads would otherwise still hold locks those destroy.
        if (Running)
            std::atexit([] { JS_ShutDown(); });
    });
    return Running;
}
