#pragma once
// Symbols of libksplatform.so that other deliverables may use.
#define KS_PLATFORM_EXPORT __attribute__((visibility("default")))
// Entry points every library exports with C linkage.
#define KS_DLL_EXPORT extern "C" __attribute__((visibility("default")))
