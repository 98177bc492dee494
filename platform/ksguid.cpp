/*
 * Converts GUIDs to and from braced text, creates random ones and hashes them.
 */
#include "ksguid.h"

#include <QHashFunctions>
#include <QUuid>

bool GUIDFromString(const QString& text, GUID& g)
{
    // Cleared first, so a failed parse always leaves g null.
    g = GUID_NULL;
    const QByteArray latin = text.toLatin1();
    if (text.size() != latin.size()) return false;
    GUID parsed;
    if (!ks::detail::parseGuid(latin.constData(), static_cast<std::size_t>(latin.size()), parsed)) return false;
    g = parsed;
    return true;
}

QString GUIDToString(const GUID& g)
{
    // Each group is fixed-width upper-case hex, and Data4's first two bytes form the fourth group.
    return QString::asprintf("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                             g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                             g.Data4[7]);
}

GUID CreateGUID()
{
    const QUuid u = QUuid::createUuid();
    GUID g;
    g.Data1 = u.data1;
    g.Data2 = u.data2;
    g.Data3 = u.data3;
    for (int i = 0; i < 8; ++i) g.Data4[i] = u.data4[i];
    return g;
}

std::size_t qHash(const GUID& g, std::size_t seed) noexcept
{
    // The struct's 16 bytes have no padding, so equal GUIDs hash equally.
    return qHashBits(&g, sizeof(GUID), seed);
}
