#pragma once
// The studio started by root. The browser engine refuses to start its sandbox as
// root, and the process then ends without a word at its first web view (New, Open,
// the templates dialog). Run as root, the studio starts the browser without its
// sandbox and says so once on standard error:
//
//     KsPrepareBrowserForRoot(KsRunsAsRoot(), stderr);   // in main, before the application object
#include <cstdio>

bool KsRunsAsRoot();

// With IsRoot: sets QTWEBENGINE_DISABLE_SANDBOX=1 unless the environment already
// sets it, and writes one line to Err saying so. Answers whether it set it.
bool KsPrepareBrowserForRoot(bool IsRoot, std::FILE* Err);
