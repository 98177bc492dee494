// The variable list of generated scripts and the simple key/text list.
#include "ksclasses.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {
void addVariable(TksJSVariableList& list, const QString& name, const QString& value = {})
{
    TksJSVariable* v = list.Add();
    v->Name = name;
    v->Value = value;
}
} // namespace

TEST(Variables, UniqueNamesTakeTheFirstFreeNumber)
{
    const struct { QStringList taken; const char* prefix; const char* name; } cases[] = {
        {{}, "width", "WIDTH1"},
        {{"WIDTH1", "WIDTH3"}, "width", "WIDTH2"},        // first gap, not after the largest
        {{"COLOR1"}, "color", "COLOR2"},                  // taken names compare ignoring case
        {{"color1", "Color2"}, "COLOR", "COLOR3"},
        {{"WIDTH1"}, "height", "HEIGHT1"},
        {{"WIDTH10"}, "width", "WIDTH1"},
    };
    for (const auto& c : cases) {
        TksJSVariableList list;
        for (const QString& name : c.taken) addVariable(list, name);
        EXPECT_EQ(list.GetUniqueName(c.prefix), c.name) << c.prefix;
        EXPECT_EQ(list.Count(), c.taken.size()); // the list itself is not changed
    }
}

TEST(Variables, UniqueNamesGoOnBeyond256)
{
    TksJSVariableList list;
    for (int n = 1; n <= 300; ++n) addVariable(list, "IMG" + QString::number(n));
    EXPECT_EQ(list.GetUniqueName("img"), "IMG301");
}

// Each prefix goes on from where its last search ended, also after names are added
// between calls; a Clear starts over.
TEST(Variables, UniqueNamesFollowTheListAcrossCalls)
{
    TksJSVariableList list;
    for (int n = 1; n <= 5; ++n) {
        const QString name = list.GetUniqueName("title");
        EXPECT_EQ(name, "TITLE" + QString::number(n));
        addVariable(list, name);
    }
    EXPECT_EQ(list.GetUniqueName("Title"), "TITLE6"); // asked again without adding
    addVariable(list, "title6");
    addVariable(list, "TITLE7");
    EXPECT_EQ(list.GetUniqueName("TITLE"), "TITLE8");
    EXPECT_EQ(list.GetUniqueName("width"), "WIDTH1");
    list.Clear();
    EXPECT_EQ(list.GetUniqueName("title"), "TITLE1");
    addVariable(list, "TITLE1", "'a'");
    EXPECT_EQ(list.FindByValue("'A'"), list.GetItem(0));
}

TEST(Variables, LookupsIgnoreCaseAndTakeTheFirstMatch)
{
    TksJSVariableList list;
    addVariable(list, "WIDTH1", "100");
    addVariable(list, "COLOR1", "'#ff0000'");
    addVariable(list, "COLOR2", "'#FF0000'");
    EXPECT_EQ(list.FindByName("width1"), list.GetItem(0));
    EXPECT_EQ(list.FindByValue("'#FF0000'"), list.GetItem(1)); // colour literals differing in case share one
    EXPECT_EQ(list.FindByName("WIDTH2"), nullptr);
    EXPECT_EQ(list.FindByValue("200"), nullptr);
    EXPECT_EQ(list.GetItem(3), nullptr);
    EXPECT_EQ(list.GetItem(-1), nullptr);

    TksJSVariable copy;
    copy.Assign(*list.GetItem(1));
    EXPECT_EQ(copy.Name, "COLOR1");
    EXPECT_EQ(copy.Value, "'#ff0000'");

    TksJSVariable* first = list.GetItem(0);
    for (int i = 0; i < 100; ++i) list.Add(); // items keep their addresses as the list grows
    EXPECT_EQ(list.FindByName("WIDTH1"), first);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.GetUniqueName("width"), "WIDTH1");
}

TEST(SimpleList, KeysAndTexts)
{
    TksSimpleList list;
    TksSimpleListItem* keyed = list.AddKey(7);
    TksSimpleListItem* unkeyed = list.Add();
    list.Add();
    EXPECT_EQ(keyed->Key, 7);
    EXPECT_TRUE(keyed->Text.isEmpty());
    EXPECT_EQ(unkeyed->Key, -1);
    EXPECT_EQ(list.FindByKey(-1), unkeyed); // the first item that never got a key
    EXPECT_EQ(list.FindByKey(7), keyed);
    EXPECT_EQ(list.FindByKey(8), nullptr);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetItem(3), nullptr);

    keyed->Text = "Width";
    TksSimpleListItem copy;
    copy.Assign(*keyed);
    EXPECT_EQ(copy.Key, 7);
    EXPECT_EQ(copy.Text, "Width");
}
