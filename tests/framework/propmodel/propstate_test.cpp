// Every library that links the property model keeps its own identifiers, script
// variables and writer settings.
#include "propmodel_fixture.h"

#include <dlfcn.h>

namespace {

// Loads one probe library and resolves its three exported functions. Ok holds only when the
// library and all three were found.
struct Probe {
    void* Handle = nullptr;
    int (*NewID)() = nullptr;
    int (*WriteVariable)(int) = nullptr;
    void (*SetIndent)(int) = nullptr;

    explicit Probe(const char* Name)
    {
        const std::string Path = std::string(KS_TEST_BIN_DIR) + "/" + Name;
        // RTLD_LOCAL keeps this library's symbols from resolving references of libraries loaded
        // later, so each probe links its own copy of the model.
        Handle = dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!Handle)
            return;
        NewID = reinterpret_cast<int (*)()>(dlsym(Handle, "PropProbeNewID"));
        WriteVariable = reinterpret_cast<int (*)(int)>(dlsym(Handle, "PropProbeWriteVariable"));
        SetIndent = reinterpret_cast<void (*)(int)>(dlsym(Handle, "PropProbeSetIndent"));
    }
    bool Ok() const { return Handle && NewID && WriteVariable && SetIndent; }
};

} // namespace

TEST_F(PropModelTest, LibrariesKeepSeparateState)
{
    Probe A("libpropstate_probe_a.so");
    Probe B("libpropstate_probe_b.so");
    ASSERT_TRUE(A.Ok()) << dlerror();
    ASSERT_TRUE(B.Ok()) << dlerror();

    const int Own = ksNewProperty<TksStrProperty>(nullptr, 0, 0)->ID;
    // Each library's counter starts at 0 and counts on its own. The test's own counter only moves
    // by the one property it makes itself.
    EXPECT_EQ(A.NewID(), 0);
    EXPECT_EQ(A.NewID(), 1);
    EXPECT_EQ(B.NewID(), 0);
    EXPECT_EQ(ksNewProperty<TksStrProperty>(nullptr, 0, 0)->ID, Own + 1);

    A.SetIndent(0);
    EXPECT_EQ(A.WriteVariable(1), 1 * 1000 + 0);
    EXPECT_EQ(A.WriteVariable(2), 2 * 1000 + 0);
    // B never had SetIndent(0), so it writes one variable with the default indent of 4.
    EXPECT_EQ(B.WriteVariable(1), 1 * 1000 + 4);
    // The test's own variable list and indent stay untouched by both probes.
    EXPECT_EQ(ScriptVariables.Count(), 0);
    EXPECT_EQ(ExpressionIndent, 4);
}
