// Qt WebEngine, which is not ours, deletes an object of its own with the size of another
// as its page goes (in ~WebContentsAdapter), and AddressSanitizer reports that as a
// new-delete type mismatch; its runtime cannot suppress that kind of report by name.
// Linked into the studio and every test of a sanitized build (ks_sanitize, the
// top-level CMakeLists.txt), so that a person can work in the sanitized studio: a
// sized delete called from that library goes on without its size, every other one,
// ours and the plug-ins' included, is checked as before.
#include <dlfcn.h>
#include <link.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace {

struct Library {
    std::uintptr_t begin = 0, end = 0;
};

// Where the loaded library whose file name contains Name lies in memory.
Library Loaded(const char* name)
{
    struct Search {
        const char* name;
        Library found;
    } search{name, {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            if (!info->dlpi_name || !std::strstr(info->dlpi_name, s->name))
                return 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD)
                    continue;
                const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
                if (!s->found.begin || begin < s->found.begin)
                    s->found.begin = begin;
                if (begin + segment.p_memsz > s->found.end)
                    s->found.end = begin + segment.p_memsz;
            }
            return 1;
        },
        &search);
    return search.found;
}

} // namespace

// The unsized delete stays the sanitizer's own.
#pragma GCC diagnostic ignored "-Wsized-deallocation"
__attribute__((visibility("default"))) void operator delete(void* object, std::size_t size) noexcept
{
    static const Library webEngine = Loaded("libQt6WebEngineCore.so");
    static const auto sizedDelete = reinterpret_cast<void (*)(void*, std::size_t)>(dlsym(RTLD_NEXT, "_ZdlPvm"));
    const auto caller = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
    if (caller >= webEngine.begin && caller < webEngine.end)
        ::operator delete(object);
    else
        sizedDelete(object, size);
}
