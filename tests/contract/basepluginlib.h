#pragma once
// The base plug-in library of the build, registered in this test's registry so
// that its classes can be created by class identifier.
#include "ksbaseplugin_tlb.h"
#include "kscomruntime.h"

#include <gtest/gtest.h>

#include <QString>

inline QString basePluginPath()
{
    return QStringLiteral(KS_BIN_DIR "/ksBasePlugin.so");
}

template <class Fn>
Fn basePluginEntry(const char* name)
{
    QString error;
    void* module = KsLoadModule(basePluginPath(), &error);
    EXPECT_NE(module, nullptr) << error.toStdString();
    return module ? reinterpret_cast<Fn>(KsModuleSymbol(module, name)) : nullptr;
}

// Registers the library once per process.
inline void registerBasePlugin()
{
    static const HRESULT hr = [] {
        auto registerServer = basePluginEntry<DllRegisterServerFn>("DllRegisterServer");
        return registerServer ? registerServer() : E_FAIL;
    }();
    ASSERT_EQ(hr, S_OK);
}

// S_OK when no object of the library is alive.
inline HRESULT basePluginCanUnloadNow()
{
    auto canUnload = basePluginEntry<DllCanUnloadNowFn>("DllCanUnloadNow");
    return canUnload ? canUnload() : E_FAIL;
}

// A test of the library's objects: the library is registered first, and every
// object the test made is gone at its end (no leak, no reference cycle).
class BasePluginTest : public ::testing::Test {
protected:
    void SetUp() override { registerBasePlugin(); }
    void TearDown() override { EXPECT_EQ(basePluginCanUnloadNow(), S_OK); }
};
