// Class registrations read from the HKEY_CLASSES_ROOT hive.
#include "kscomerror.h"
#include "ksregistry.h"
#include "ksshellutils.h"

#include <gtest/gtest.h>

TEST(Registration, GuidShapeOfTexts)
{
    // IsGuidString checks only the shape, braces around 8-4-4-4-12 groups joined by hyphens, and
    // not the digits, so x characters pass; text outside the braces or another separator fails.
    const struct { QString text; bool shape; } cases[] = {
        {"{FF39C14E-B859-4B22-B7F2-C67EBAAB9296}", true},
        {"FF39C14E-B859-4B22-B7F2-C67EBAAB9296", false},
        {"{" + QString(8, 'x') + "-" + QString(4, 'x') + "-" + QString(4, 'x') + "-" + QString(4, 'x') + "-" +
             QString(12, 'x') + "}",
         true},
        {"{FF39C14E-B859-4B22-B7F2-C67EBAAB9296}x", false},
        {"{FF39C14E_B859-4B22-B7F2-C67EBAAB9296}", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsGuidString(c.text), c.shape) << c.text.toStdString();
}

TEST(Registration, ClassesAndProgIdsOfTheClassesRoot)
{
    auto& reg = KsRegistry::instance();
    // Fresh GUIDs on every run keep entries left by earlier runs from matching; the lookups read
    // the same hive that KsRegistry writes here.
    const GUID registered = CreateGUID(), other = CreateGUID();
    const QString key = "CLSID\\" + GUIDToString(registered);
    ASSERT_TRUE(reg.writeValue(HKEY_CLASSES_ROOT, key + "\\InprocServer32", "", "/opt/ks/ksTestPlugin.so"));
    ASSERT_TRUE(reg.writeValue(HKEY_CLASSES_ROOT, "ksTest.ks_Thing\\Clsid", "", GUIDToString(registered)));
    const GUID bare = CreateGUID();
    // A CLSID key without an InprocServer32 subkey yields an empty server path.
    ASSERT_TRUE(reg.createKey(HKEY_CLASSES_ROOT, "CLSID\\" + GUIDToString(bare)));

    EXPECT_TRUE(IsClsidRegistered(registered));
    EXPECT_FALSE(IsClsidRegistered(other));
    EXPECT_EQ(GetInprocServerPath(registered), "/opt/ks/ksTestPlugin.so");
    EXPECT_EQ(GetInprocServerPath(bare), "");  // key without a server
    EXPECT_EQ(GetInprocServerPath(other), "");

    // ProgID lookup ignores case, and an empty text or a lone backslash is refused rather than
    // naming the root.
    EXPECT_TRUE(IsProgIdRegistered("KSTEST.KS_THING"));
    EXPECT_FALSE(IsProgIdRegistered("ksTest.ks_Other"));
    EXPECT_FALSE(IsProgIdRegistered(""));   // would name the root
    EXPECT_FALSE(IsProgIdRegistered("\\"));

    // IsComClassRegistered takes a GUID text in either case or a ProgID; a braced GUID-shaped text
    // with a non-hex digit raises EOleException instead of returning false.
    EXPECT_TRUE(IsComClassRegistered(GUIDToString(registered).toLower()));
    EXPECT_TRUE(IsComClassRegistered("ksTest.ks_Thing"));
    EXPECT_FALSE(IsComClassRegistered(GUIDToString(other)));
    EXPECT_THROW(IsComClassRegistered("{GF39C14E-B859-4B22-B7F2-C67EBAAB9296}"), EOleException);

    // Deleting the CLSID key removes both the registration and its server path.
    ASSERT_TRUE(reg.deleteKey(HKEY_CLASSES_ROOT, key));
    EXPECT_FALSE(IsClsidRegistered(registered));
    EXPECT_EQ(GetInprocServerPath(registered), "");
}
