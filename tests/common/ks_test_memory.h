#pragma once
// What the process holds and takes, for tests that bound memory or time by what a
// loaded machine does not change: resident memory (now and at its peak since
// KsResetPeakMemory) and the processor time of the calling thread.
#include <QByteArray>
#include <QFile>

#include <ctime>

// A value of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 when it cannot be read.
inline long long KsMemoryKiB(const char* Key)
{
    QFile Status(QStringLiteral("/proc/self/status"));
    if (!Status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray Prefix = QByteArray(Key) + ':';
    for (const QByteArray& Line : Status.readAll().split('\n'))
        if (Line.startsWith(Prefix))
            return Line.mid(Prefix.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Starts a new peak (VmHWM) at the present resident size; false when the system
// does not let the process do it.
inline bool KsResetPeakMemory()
{
    QFile ClearRefs(QStringLiteral("/proc/self/clear_refs"));
    return ClearRefs.open(QIODevice::WriteOnly) && ClearRefs.write("5") == 1;
}

// The processor time of this thread in nanoseconds (a loaded machine does not stretch it).
inline long long KsThreadCpuNs()
{
    timespec Now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
    return static_cast<long long>(Now.tv_sec) * 1000000000LL + Now.tv_nsec;
}
