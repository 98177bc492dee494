#pragma once
// Runs Body while the process may write no file beyond Bytes: a disk that fills up,
// which also stops the superuser (a read-only folder does not). A write past the
// limit fails instead of raising SIGXFSZ.
#include <csignal>
#include <sys/resource.h>

template <class Body>
void KsWithFileSizeLimit(long long Bytes, Body&& Run)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit Saved{};
    getrlimit(RLIMIT_FSIZE, &Saved);
    rlimit Small = Saved;
    Small.rlim_cur = rlim_t(Bytes);
    setrlimit(RLIMIT_FSIZE, &Small);
    Run();
    setrlimit(RLIMIT_FSIZE, &Saved);
}

// Runs Body while a project or template file may hold no more than Bytes.
#include "ksxmlutils.h"

template <class Body>
void KsWithProjectFileLimit(long long Bytes, Body&& Run)
{
    const qint64 Saved = KsProjectFileLimit;
    KsProjectFileLimit = Bytes;
    Run();
    KsProjectFileLimit = Saved;
}
