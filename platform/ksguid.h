/*
 * Defines the GUID value type with equality, ordering and a null test. It also holds a constexpr
 * parser shared by the compile-time ks_guid literal and the runtime GUIDFromString. Both accept
 * only the 38-character braced form, with hex digits of either case.
 */
#pragma once
// GUID: the 128-bit identifier of classes, interfaces and type libraries.
#include "ksplatformexport.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>

struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    // Eight bytes kept in text order; the first two form the fourth group of the braced form.
    std::uint8_t Data4[8] = {0, 0, 0, 0, 0, 0, 0, 0};

    constexpr bool isNull() const
    {
        if (Data1 || Data2 || Data3) return false;
        for (auto b : Data4)
            if (b) return false;
        return true;
    }
    friend constexpr bool operator==(const GUID& a, const GUID& b)
    {
        if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
        for (int i = 0; i < 8; ++i)
            if (a.Data4[i] != b.Data4[i]) return false;
        return true;
    }
    friend constexpr bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
    // Fields compare in declaration order, which matches comparing their fixed-width upper-case
    // GUIDToString texts.
    friend constexpr bool operator<(const GUID& a, const GUID& b)
    {
        if (a.Data1 != b.Data1) return a.Data1 < b.Data1;
        if (a.Data2 != b.Data2) return a.Data2 < b.Data2;
        if (a.Data3 != b.Data3) return a.Data3 < b.Data3;
        for (int i = 0; i < 8; ++i)
            if (a.Data4[i] != b.Data4[i]) return a.Data4[i] < b.Data4[i];
        return false;
    }
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const GUID&;
using REFCLSID = const GUID&;

inline constexpr GUID GUID_NULL{};

namespace ks::detail {
constexpr int hexDigit(char c)
{
    // -1 marks a non-hex character, which makes parseGuid fail.
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
}
// Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces required); false on any fault.
constexpr bool parseGuid(const char* s, std::size_t n, GUID& g)
{
    // 38 is two braces, 32 hex digits and four dashes.
    if (n != 38 || s[0] != '{' || s[37] != '}') return false;
    std::uint64_t parts[5] = {0, 0, 0, 0, 0};
    const int lens[5] = {8, 4, 4, 4, 12};
    std::size_t pos = 1;
    for (int p = 0; p < 5; ++p) {
        for (int i = 0; i < lens[p]; ++i) {
            int d = hexDigit(s[pos++]);
            if (d < 0) return false;
            parts[p] = parts[p] * 16 + static_cast<std::uint64_t>(d);
        }
        // Dashes follow only the first four groups; the fifth is followed by the closing brace
        // checked above.
        if (p < 4 && s[pos++] != '-') return false;
    }
    // Example: {12345678-9ABC-DEF0-1122-334455667788} gives Data1 0x12345678, Data2 0x9ABC, Data3
    // 0xDEF0, and Data4 bytes 0x11, 0x22, then 0x33 through 0x88. The last group is split starting
    // from its high byte.
    g.Data1 = static_cast<std::uint32_t>(parts[0]);
    g.Data2 = static_cast<std::uint16_t>(parts[1]);
    g.Data3 = static_cast<std::uint16_t>(parts[2]);
    g.Data4[0] = static_cast<std::uint8_t>(parts[3] >> 8);
    g.Data4[1] = static_cast<std::uint8_t>(parts[3]);
    for (int i = 0; i < 6; ++i) g.Data4[2 + i] = static_cast<std::uint8_t>(parts[4] >> (8 * (5 - i)));
    return true;
}
} // namespace ks::detail

// Compile-time GUID from its braced text; a malformed literal does not compile.
consteval GUID ks_guid(const char* s)
{
    std::size_t n = 0;
    while (s[n]) ++n;
    GUID g;
    // Throwing during constant evaluation is what turns a bad literal into a compile error.
    if (!ks::detail::parseGuid(s, n, g)) throw "malformed GUID literal";
    return g;
}

// Parses the braced form ignoring case. False (and g left null) for any other text.
KS_PLATFORM_EXPORT bool GUIDFromString(const QString& text, GUID& g);
// Upper-case braced form: "{FF39C14E-B859-4B22-B7F2-C67EBAAB9296}".
KS_PLATFORM_EXPORT QString GUIDToString(const GUID& g);
// A new random (version 4) GUID.
KS_PLATFORM_EXPORT GUID CreateGUID();

KS_PLATFORM_EXPORT std::size_t qHash(const GUID& g, std::size_t seed = 0) noexcept;

template <>
struct std::hash<GUID> {
    std::size_t operator()(const GUID& g) const noexcept { return qHash(g); }
};
