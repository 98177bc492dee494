#include "ksheappages.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

void KsRestartWithLargeHeapPages(char* argv[])
{
#if defined(__GLIBC__)
    static const char KTunable[] = "glibc.malloc.hugetlb=1";
    const char* Now = std::getenv("GLIBC_TUNABLES");
    if (Now && std::strstr(Now, "glibc.malloc.hugetlb"))
        return;
    const std::string Value = Now && *Now ? std::string(Now) + ':' + KTunable : std::string(KTunable);
    if (setenv("GLIBC_TUNABLES", Value.c_str(), 1) != 0)
        return;
    execv("/proc/self/exe", argv);
    // The restart failed: go on with ordinary pages.
#else
    (void)argv;
#endif
}
