#pragma once
// The JavaScript engine of the process. The engine is started once per process and
// shut down only when the process exits: a second start, or a start after a
// shut-down, crashes it. The
// guard lives in libksplatform.so, so every library of the process (the studio,
// each plug-in, a test program) shares it. Call it before making an engine context;
// the framework's TksJSEngine (ksjsengine.h) does.
//
//     if (!KsJSInit())
//         return Fail("The JavaScript engine could not be started");
#include "ksplatformexport.h"

// Starts the engine on the first call; answers whether it runs. Thread-safe; the
// first call should come from the thread that makes the first context.
KS_PLATFORM_EXPORT bool KsJSInit();

// A thread holds at most one engine context (a second one crashes the engine),
// whichever library makes it. KsJSClaimThread answers false when the calling thread
// holds one already; KsJSReleaseThread ends the claim when the context is destroyed.
KS_PLATFORM_EXPORT bool KsJSClaimThread();
KS_PLATFORM_EXPORT void KsJSReleaseThread();
