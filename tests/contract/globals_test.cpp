// Two loaded libraries keep separate copies of a foundation setting.
#include "kscomruntime.h"
#include "kssharedclasses.h"

#include <gtest/gtest.h>

namespace {
// Loads a fixture library and looks up its two exported accessors. If loading fails, the
// expectation reports the error and both pointers stay null, which the test then rejects.
struct GlobalsLibrary {
    int (*get)() = nullptr;
    void (*set)(int) = nullptr;
    explicit GlobalsLibrary(const char* file)
    {
        QString error;
        void* module = KsLoadModule(QStringLiteral(KS_TEST_BIN_DIR "/") + file, &error);
        EXPECT_NE(module, nullptr) << error.toStdString();
        if (!module) return;
        get = reinterpret_cast<int (*)()>(KsModuleSymbol(module, "fixtureExpressionIndent"));
        set = reinterpret_cast<void (*)(int)>(KsModuleSymbol(module, "fixtureSetExpressionIndent"));
    }
};
} // namespace

TEST(FoundationCopies, EachLibraryHasItsOwnScriptWriterSettings)
{
    GlobalsLibrary a("fixture_globals_a.so");
    GlobalsLibrary b("fixture_globals_b.so");
    ASSERT_TRUE(a.get && a.set && b.get && b.set);
    // Each library starts at 4. Setting library a to 8 must leave library b and this test's own
    // ExpressionIndent at 4.
    EXPECT_EQ(a.get(), 4);
    a.set(8);
    EXPECT_EQ(a.get(), 8);
    EXPECT_EQ(b.get(), 4);
    EXPECT_EQ(ExpressionIndent, 4);
    EXPECT_FALSE(QuotePropNames);
}
