// The contract's type-library table: every entry in declaration order with its
// kind, identifier and help string, and the interfaces of each class.
#include "ksbaseplugin_tlb.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// One expected table entry: its kind, name, GUID in the braced upper-case text that GUIDToString
// gives, and help string. An empty help string means the entry has none.
struct Expected {
    KsTypeKind kind;
    const char* name;
    const char* guid;
    const char* help;
};

// One-letter kind aliases keep each row of kExpected on a single line.
constexpr auto I = KsTypeKind::Interface;
constexpr auto D = KsTypeKind::DispInterface;
constexpr auto C = KsTypeKind::CoClass;
constexpr auto E = KsTypeKind::Enum;

// Exactly 33 rows in the table's own order, 13 of them classes. EntriesInDeclarationOrder compares
// row i with table entry i, so an entry that is added or moved in the table must be added or moved
// here too.
const Expected kExpected[] = {
    {I, "Iks_BasePluginItem", "{7A3B2DA6-6832-48EE-98E8-DCE463A74A74}", "Dispatch interface for ks_BasePluginItem Object"},
    {D, "Iks_BasePluginItemEvents", "{21803A44-34A0-4C8C-9D5F-BBF45DD640CC}", ""},
    {C, "ks_BasePluginItem", "{D47AF8C0-0A7C-459C-B980-CBC0CC062507}", "Base Plugin item class for Kestrova Studio"},
    {I, "Iks_BasePlugin", "{4B08A4EE-DA58-49E9-A365-4B82676C6C65}", "Dispatch interface for ks_BasePlugin Object"},
    {C, "ks_BasePlugin", "{FF39C14E-B859-4B22-B7F2-C67EBAAB9296}", "Base Plugin class for Kestrova Studio"},
    {I, "Iks_PluginList", "{AF3FB64C-E3AD-4154-8A6E-D31933323F01}", ""},
    {C, "ks_PluginList", "{1B442D6C-8812-4FE6-85C4-61B550189BC0}", "Plugin list for Kestrova Studio"},
    {I, "Iks_PluginItem", "{1806EA7B-9DBF-4487-8A01-866498BDBA8B}", ""},
    {C, "ks_PluginItem", "{8A01A5BD-BCF3-44E0-960C-BE3EEFCE92F1}", "Plugin item object for Kestrova Studio"},
    {I, "Iks_ToolbarItems", "{B4ECFE8B-8B86-4831-B7B1-2F692B8C47CF}", ""},
    {C, "ks_ToolbarItems", "{8DAED585-80A9-4630-8F69-8BB82E71C467}", "List of toolbar items for Kestrova Studio IDE"},
    {I, "Iks_ToolbarItem", "{3B283BCB-DA3C-4B54-8379-E22A9BEAC05B}", ""},
    {D, "Iks_ToolbarItemEvents", "{4E9A8757-D83A-4358-9069-DF2ADB42A097}", ""},
    {C, "ks_ToolbarItem", "{92CDCE0F-533D-4D72-90D8-0E69F570C635}", "Toolbar item for Kestrova Studio IDE"},
    {I, "Iks_Properties", "{6832D2BD-8FC6-4FAE-8970-3E92CC8A2D77}", ""},
    {C, "ks_Properties", "{1FF98871-2915-4828-ACBF-F22B4F08464D}", "Collection of Kestrova Studio properties"},
    {I, "Iks_Property", "{CFF8FF38-0589-4B8F-B05C-1BF80135EB26}", ""},
    {C, "ks_Property", "{D3C66989-6519-4FA7-9E2F-7F9957F5273F}", "Kestrova Studio property"},
    {E, "ksPropType", "{D345CEDB-5C50-4A32-8B76-6E89B54CA010}", ""},
    {I, "Iks_ObjectTree", "{5506AC6C-6B30-46D7-8448-958FAEFE4D1F}", ""},
    {C, "ks_ObjectTree", "{18C0D336-74BA-4FB9-AA32-F1B0226AD08D}", "Collection of Kestrova Studio tree objects"},
    {I, "Iks_ObjectTreeItem", "{4E0F28CA-6DC8-4146-96DE-CF32F64E9A52}", ""},
    {C, "ks_ObjectTreeItem", "{00B9D919-C91C-49CC-9980-DB3CAD11F617}", "Kestrova Studio tree object"},
    {E, "ksObjectState", "{A342AB99-E546-4CC1-870A-6BD050FD5869}", ""},
    {I, "Iks_OptionsSheet", "{54458E99-2E3E-4DB4-AA86-FB1FAE48008E}", ""},
    {D, "Iks_OptionsSheetEvents", "{13005802-FA00-43A9-B554-D3FA0A4E2E9B}", ""},
    {C, "ks_OptionsSheet", "{E4C90B73-7A5E-4137-8774-0C575E0C21DD}", "Kestrova plugin options sheet"},
    {I, "Iks_ImageList", "{250BDCFF-F8E5-4F00-ACD1-5ED394979C51}", ""},
    {C, "ks_ImageList", "{79FCCFEE-EEB3-4FE0-908D-B0FFA1F72BF2}", "Kestrova image list"},
    {I, "Iks_ImageItem", "{92A79D8C-F2C6-4BD7-93CE-D4235A38ABD5}", ""},
    {C, "ks_ImageItem", "{C2E70679-950A-4FDF-B208-DD87E1966DB1}", "Kestrova image item"},
    {E, "ksPluginMode", "{FF16287E-BC3A-4FCD-89EC-046B52F3DA57}", ""},
    {E, "ksScriptPart", "{B1B8E28B-6CB3-471F-BDCD-1560E3DD8D91}", ""},
};

// Linear scan that compares each entry's name exactly. It returns the first match, or nullptr when
// no entry has that name. The pointer refers into the table itself.
const KsTypeLibEntry* findEntry(const KsTypeLibTable& t, const QString& name)
{
    for (int i = 0; i < t.entryCount; ++i)
        if (name == QLatin1String(t.entries[i].name)) return &t.entries[i];
    return nullptr;
}

} // namespace

TEST(ContractTypeLib, LibraryIdentity)
{
    const KsTypeLibTable& t = ksBasePluginTypeLib();
    EXPECT_EQ(GUIDToString(t.libid), "{E93D8A3A-79C2-4249-BE74-DF6F1083B581}");
    EXPECT_STREQ(t.name, "ksBasePlugin");
    EXPECT_STREQ(t.helpString, "ksBasePlugin Library");
    EXPECT_EQ(t.majorVersion, 1);
    EXPECT_EQ(t.minorVersion, 0);
}

TEST(ContractTypeLib, EntriesInDeclarationOrder)
{
    const KsTypeLibTable& t = ksBasePluginTypeLib();
    // ASSERT, because the loop indexes kExpected by the table's position. Any count other than 33
    // would read past the end of kExpected.
    ASSERT_EQ(t.entryCount, 33);
    int coclasses = 0;
    for (int i = 0; i < t.entryCount; ++i) {
        SCOPED_TRACE(kExpected[i].name);
        const KsTypeLibEntry& e = t.entries[i];
        EXPECT_EQ(e.kind, kExpected[i].kind);
        EXPECT_STREQ(e.name, kExpected[i].name);
        EXPECT_EQ(GUIDToString(e.guid), kExpected[i].guid);
        EXPECT_STREQ(e.helpString, kExpected[i].help);
        if (e.kind == KsTypeKind::CoClass) {
            ++coclasses;
            ASSERT_GE(e.interfaceCount, 1);
            // A class's first listed interface is its default one, never an event (source)
            // interface.
            EXPECT_FALSE(e.interfaces[0].source) << "the default interface comes first";
        } else {
            // Non-class entries carry no interface list: a null pointer and a count of zero.
            EXPECT_EQ(e.interfaces, nullptr);
            EXPECT_EQ(e.interfaceCount, 0);
        }
    }
    EXPECT_EQ(coclasses, 13);
}

// Each class names its default interface (an interface entry of this table), and
// the three classes with events name their event interface as source.
TEST(ContractTypeLib, ClassInterfacesResolveToTableEntries)
{
    const KsTypeLibTable& t = ksBasePluginTypeLib();
    QStringList withSource;
    for (int i = 0; i < t.entryCount; ++i) {
        const KsTypeLibEntry& e = t.entries[i];
        if (e.kind != KsTypeKind::CoClass) continue;
        SCOPED_TRACE(e.name);
        // The default interface is named "I" followed by the class name; for example, ks_Property
        // must list Iks_Property first.
        EXPECT_EQ(QLatin1String(e.interfaces[0].name), "I" + QLatin1String(e.name));
        for (int k = 0; k < e.interfaceCount; ++k) {
            // Each listed interface must name a table entry. That entry's GUID must equal the
            // listed iid, and its kind must be DispInterface when the interface is a source and
            // Interface otherwise.
            const KsTypeLibEntry* target = findEntry(t, QLatin1String(e.interfaces[k].name));
            ASSERT_NE(target, nullptr) << e.interfaces[k].name;
            EXPECT_EQ(target->guid, e.interfaces[k].iid);
            EXPECT_EQ(target->kind, e.interfaces[k].source ? KsTypeKind::DispInterface : KsTypeKind::Interface);
            // The class name is appended once for each of its source interfaces. A class with two
            // source interfaces would therefore appear twice and fail the comparison below.
            if (e.interfaces[k].source) withSource << QLatin1String(e.name);
        }
    }
    // The names appear in table order, because the outer loop walks the table from its start.
    EXPECT_EQ(withSource, QStringList({"ks_BasePluginItem", "ks_ToolbarItem", "ks_OptionsSheet"}));
}

TEST(ContractTypeLib, EnumerationValuesAndEventIds)
{
    // These enumerator values and event dispatch ids are fixed numbers of the contract, so
    // renumbering an enum or an event method fails here.
    EXPECT_EQ(ptLargeString, 7);
    EXPECT_EQ(osNew, 2);
    EXPECT_EQ(pmBatch, 1);
    EXPECT_EQ(spCreateDefinition, 2);
    EXPECT_EQ(Iks_BasePluginItemEvents::DISPID_OnChange, 1);
    EXPECT_EQ(Iks_BasePluginItemEvents::DISPID_OnMoveToParentOTItem, 11);
    EXPECT_EQ(Iks_OptionsSheetEvents::DISPID_OnChange, 1);
    // Checked at compile time: a change in either enum's size stops the build rather than failing
    // at run time.
    static_assert(sizeof(ksPropType) == 4 && sizeof(ksObjectState) == 4);
}
