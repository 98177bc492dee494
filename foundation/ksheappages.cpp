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
    // The program's own file by its name, so the restarted process keeps its name.
    char Path[4096];
    const ssize_t Length = readlink("/proc/self/exe", Path, sizeof(Path) - 1);
    if (Length <= 0)
        return;
    Path[Length] = '\0';
    execv(Path, argv);
    // The restart failed: go on with ordinary pages.
#else
    (void)argv;
#endif
}
