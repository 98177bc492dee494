// Slots, identifiers, lookups and property sets of the property model.
#include "propmodel_fixture.h"

#include <map>

namespace {

// Appends the node's ID before recursing into its sub-properties in index order, which gives the
// depth-first pre-order that IdentifiersRunInPreOrder expects to be numbered consecutively.
void PreOrder(const TksBaseProperty& P, std::vector<int>& IDs)
{
    IDs.push_back(P.ID);
    for (int I = 0; I < P.SubPropertyCount(); ++I)
        PreOrder(*P.SubProperty(I), IDs);
}

// Exists only so that ModelMistakesFailLoudly can build it. Its slot table names two slots that
// differ only in letter case.
class TTwiceNamed : public TksBaseProperty
{
    KS_PROPERTY_CLASS(TTwiceNamed, TksBaseProperty)
public:
    explicit TTwiceNamed(const TksCreateArgs& Args) : TksBaseProperty(Args) {}
};

} // namespace

// "Width" and "WIDTH" clash because slot names are compared without regard to case. Constructing
// this class is expected to throw std::logic_error.
KS_PROPERTY_SLOTS(TTwiceNamed,
    {"Width", ksSlot<TksIntProperty>},
    {"WIDTH", ksSlot<TksIntProperty>})

class PropCoreTest : public PropModelTest
{
};

TEST_F(PropCoreTest, SlotsInDeclarationOrderInheritedFirst)
{
    // Level 3 and ProFlag 1 are passed to the root, and every slot is expected to take them over,
    // with the item itself as Owner.
    auto Item = ksNewProperty<TTestDerivedItem>(nullptr, 3, 1);
    // The eight TTestItem slots come in their table order, then the one slot of TTestDerivedItem,
    // giving nine names.
    const QStringList Expected = {"Title", "Type_", "IsVisible", "Width", "Color", "Image", "Size", "Html", "Extra"};
    // ASSERT rather than EXPECT, so that the loop below never reads Expected past its end.
    ASSERT_EQ(Item->SubPropertyCount(), Expected.size());
    for (int I = 0; I < Item->SubPropertyCount(); ++I) {
        const TksBaseProperty& S = *Item->SubProperty(I);
        EXPECT_EQ(Item->SlotName(I), Expected[I]);
        EXPECT_EQ(S.Owner, Item.get());
        EXPECT_EQ(S.Level, 3);
        EXPECT_EQ(S.ProFlag, 1);
        // The child's own view of its slot name must agree with the owner's SlotName for the same
        // index.
        EXPECT_EQ(S.OwnerSlotName(), Expected[I]);
    }
    // Captions default to the slot name; adjustments of the base constructor stay.
    EXPECT_EQ(Item->Prop("Title").GetCaption(), "Title");
    // "Type" comes from Caption("Type") in TTestItem's constructor. Title has no caption set, so
    // it falls back to its slot name.
    EXPECT_EQ(Item->Prop("Type_").GetCaption(), "Type");
    // The item has no owner and therefore no slot name, so its caption stays empty.
    EXPECT_EQ(Item->Desc().Caption, "");
    EXPECT_EQ(Item->ClassName(), "TTestDerivedItem");
    // The class check walks through TTestItem up to TksSubItemProperty.
    EXPECT_TRUE(Item->Class().InheritsFrom(TksSubItemProperty::ClassInfo()));

    // Slot names never clash with the fields of the base: "IsVisible" is a child.
    EXPECT_TRUE(Item->Desc().IsVisible);
    // The child's "true" is the Value("true") set by TTestItem's constructor.
    EXPECT_EQ(Item->Prop<TksBoolProperty>("IsVisible").GetValue(), "true");

    // The kinds of the value classes.
    EXPECT_EQ(Item->Prop("Type_").Desc().PropType, ptCombo);
    EXPECT_EQ(Item->Prop("Html").Desc().PropType, ptLargeString);
    EXPECT_EQ(Item->Prop("Color").Desc().ValueKind, vkColor);
    // Src is a TksImageProperty slot of TTestImage, so the kind is checked one level down.
    EXPECT_EQ(Item->Prop("Image").Prop("Src").Desc().PropType, ptImage);
    // TTestSize derives from TksArrayProperty, while TTestImage derives from TksSubItemProperty
    // and reports vkObject.
    EXPECT_EQ(Item->Prop("Size").Desc().ValueKind, vkArray);
    EXPECT_EQ(Item->Prop("Image").Desc().ValueKind, vkObject);

    // Choices travel as a parameter table; the shared work table is left empty.
    TksParams Params;
    // AddProps holds what SelectValues and DisableEmptyCMB put there in the constructor. SetParams
    // reads it back as exactly two named entries.
    Params.SetParams(Item->Prop("Type_").Desc().AddProps);
    EXPECT_EQ(Params.GetCount(), 2);
    EXPECT_EQ(Params.GetValueByName("selectvalues").toString(), "String;Number");
    EXPECT_TRUE(Params.GetValueByName("DisableEmptyCMB").toBool());
    EXPECT_EQ(GetGlobalParams().GetCount(), 0);
    // Title got no choices, so its AddProps carries nothing from the combo.
    EXPECT_TRUE(Item->Prop("Title").Desc().AddProps.isEmpty());
}

TEST_F(PropCoreTest, ModelMistakesFailLoudly)
{
    auto Item = ksNewProperty<TTestItem>(nullptr, 0, 0);
    // A misspelt name throws, unlike FindByName, which answers nullptr for an unknown name.
    EXPECT_THROW(Item->Prop("Wdith"), std::logic_error);
    EXPECT_THROW(Item->Prop("width"), std::logic_error); // exact name in model code
    // The typed Prop checks the slot's class. Width holds a TksIntProperty, which is no
    // TksStrProperty.
    EXPECT_THROW(Item->Prop<TksStrProperty>("Width"), std::logic_error);
    EXPECT_NO_THROW(Item->Prop<TksStrProperty>("Type_")); // a combo is a text property
    // The duplicate-name check runs while the object is built, not on first lookup.
    EXPECT_THROW(ksNewProperty<TTwiceNamed>(nullptr, 0, 0), std::logic_error);
}

TEST_F(PropCoreTest, IdentifiersRunInPreOrder)
{
    // First is made before Second, so Second's IDs continue from First's.
    auto First = ksNewProperty<TTestDerivedItem>(nullptr, 0, 0);
    auto Second = ksNewProperty<TTestItem>(nullptr, 0, 0);
    for (const TksBaseProperty* Tree : {static_cast<TksBaseProperty*>(First.get()), static_cast<TksBaseProperty*>(Second.get())}) {
        std::vector<int> IDs;
        PreOrder(*Tree, IDs);
        // The derived tree has 15 nodes: the root, 9 slots, 3 under Image and 2 under Size.
        // TTestItem lacks Extra, giving 14.
        ASSERT_EQ(IDs.size(), 15u - (Tree == Second.get() ? 1u : 0u));
        for (std::size_t I = 1; I < IDs.size(); ++I)
            EXPECT_EQ(IDs[I], IDs[0] + int(I));
        int Min = 0, Max = 0;
        // The bounds are seeded at the extremes so that the result must be the tree's own smallest
        // and largest ID.
        Min = INT_MAX;
        Max = -INT_MAX;
        Tree->CollectIDRange(Min, Max);
        EXPECT_EQ(Min, IDs.front());
        EXPECT_EQ(Max, IDs.back());
    }
    // Second was made right after First, which used 15 IDs, so the counter is shared by all trees
    // made here.
    EXPECT_EQ(Second->ID, First->ID + 15);
}

TEST_F(PropCoreTest, ObjectsMadeAlikeShareOneDescriptionUntilOneChanges)
{
    auto A = ksNewProperty<TTestItem>(nullptr, 0, 0);
    auto B = ksNewProperty<TTestItem>(nullptr, 0, 0);
    // The test compares addresses, not contents: two objects of one class point to the same
    // description for each slot.
    for (const char* Slot : {"Title", "Type_", "Width", "Image"})
        EXPECT_EQ(&A->Prop(Slot).Desc(), &B->Prop(Slot).Desc()) << Slot;
    // Sharing reaches nested slots too, such as Src inside Image.
    EXPECT_EQ(&A->Prop("Image").Prop("Src").Desc(), &B->Prop("Image").Prop("Src").Desc());
    // Values as they started, or set back to the default, share their text too.
    EXPECT_EQ(A->Prop("Title").Value.constData(), B->Prop("Title").Value.constData());
    // "80" is built by concatenation so that it starts as a separate string. After SetValue it is
    // expected to use the default's data, because the text equals DefaultValue.
    B->Prop("Width").SetValue(QStringLiteral("8") + QStringLiteral("0"));
    EXPECT_EQ(B->Prop("Width").Value.constData(), B->Prop("Width").Desc().DefaultValue.constData());

    // A change reaches only the object changed; the next object made is as before.
    A->Prop("Type_").SetCaption("Kind");
    // Both changes go through A only. Each one must give A its own copy of the description.
    TksSlotSetter(A->Prop("Width")).IsVisible(false).Description("Changed");
    // B still reads the shared descriptions, so A's changes did not alter them.
    EXPECT_EQ(B->Prop("Type_").GetCaption(), "Type");
    EXPECT_TRUE(B->Prop("Width").Desc().IsVisible);
    EXPECT_EQ(B->Prop("Width").Desc().Description, "");
    // An object made after the change shares with B again, so the class's shared descriptions
    // stayed as they were.
    auto C = ksNewProperty<TTestItem>(nullptr, 0, 0);
    EXPECT_EQ(&C->Prop("Type_").Desc(), &B->Prop("Type_").Desc());
    EXPECT_EQ(&C->Prop("Width").Desc(), &B->Prop("Width").Desc());
    EXPECT_EQ(A->Prop("Type_").GetCaption(), "Kind");
    EXPECT_FALSE(A->Prop("Width").Desc().IsVisible);
}

TEST_F(PropCoreTest, LookupsByNameCaptionKeyAndID)
{
    auto Item = ksNewProperty<TTestDerivedItem>(nullptr, 0, 0);
    // FindByName matches the slot name without regard to case.
    EXPECT_EQ(Item->FindByName(u"wIDTH"), &Item->Prop("Width"));
    // FindByName does not look at captions, so the caption "Type" finds nothing.
    EXPECT_EQ(Item->FindByName(u"Type"), nullptr);
    // FindByCaption ignores case, so "TYPE" matches the caption "Type".
    EXPECT_EQ(Item->FindByCaption("TYPE"), &Item->Prop("Type_"));
    EXPECT_EQ(Item->FindByScriptKey("type"), &Item->Prop("Type_"));     // script key
    EXPECT_EQ(Item->FindByScriptKey("EXTRAKEY"), &Item->Prop("Extra")); // script key, any case
    // Html has no script key, so the match here comes from its caption, which defaults to the slot
    // name.
    EXPECT_EQ(Item->FindByScriptKey("html"), &Item->Prop("Html"));      // caption
    Item->Prop("Html").SetCaption("");
    EXPECT_EQ(Item->FindByScriptKey("html"), &Item->Prop("Html")); // slot name
    // nullptr when neither key, caption nor slot name matches.
    EXPECT_EQ(Item->FindByScriptKey("nothing"), nullptr);

    const TksBaseProperty& Height = Item->Prop("Image").Prop("Height");
    // FindByID searches the whole subtree, including grandchildren such as Image's Height.
    EXPECT_EQ(Item->FindByID(Height.ID), &Height);
    EXPECT_EQ(Item->FindByID(Item->ID), Item.get());
    // IDs start at the root, so an ID below the root's is outside this tree.
    EXPECT_EQ(Item->FindByID(Item->ID - 1), nullptr);
}

TEST_F(PropCoreTest, ValuesChangesRootsAndRequests)
{
    auto Item = ksNewProperty<TTestItem>(nullptr, 0, 0);
    EXPECT_TRUE(Item->HasChangedValues()); // Title "Column", Type_ "String"
    // ClearValues empties every value, including those the constructor set.
    Item->ClearValues();
    EXPECT_EQ(Item->Prop("Title").GetValue(), "");
    EXPECT_EQ(Item->Prop("IsVisible").GetValue(), "");
    Item->Prop("IsVisible").SetValue("true");
    Item->Prop("Width").SetValue("80");
    // IsVisible "true" and Width "80" equal their defaults, and the cleared values equal none, so
    // nothing counts as changed.
    EXPECT_FALSE(Item->HasChangedValues());
    Item->Prop("Image").Prop("Width").SetValue("1");
    // Image's Width has no default, so "1" is a change, and a change inside a nested block counts
    // for the item.
    EXPECT_TRUE(Item->HasChangedValues());

    // A property made by ksNewProperty without an owning set has no root.
    EXPECT_EQ(Item->Prop("Image").Prop("Src").GetRootProperty(), nullptr);
    TksPropItem Set;
    TksBaseProperty* Root = Set.CreateProperty<TTestItem>(0, 0);
    // A property created through a TksPropItem is the root that every descendant reports.
    EXPECT_EQ(Root->Prop("Image").Prop("Src").GetRootProperty(), Root);

    // Requests climb to the first owner that answers.
    QString Asked;
    // The handler is set on Root only, so Src's request must climb through Image to reach it.
    Root->OnRequestValue() = [&](TksBaseProperty* Sender, const QString& Name, OleVariant& Value) {
        Asked = Sender->GetCaption() + "/" + Name;
        Value = OleVariant(QStringLiteral("answer"));
    };
    TksBaseProperty& Src = Root->Prop("Image").Prop("Src");
    EXPECT_EQ(Src.RequestValue(&Src, "x").toString(), "answer");
    // The Sender passed in arrives unchanged, so the caption read is Src's.
    EXPECT_EQ(Asked, "Src/x");
    // Nothing in Item's chain answers, so the result is an empty variant.
    EXPECT_TRUE(Item->Prop("Title").RequestValue(nullptr, "x").isEmpty());
}

TEST_F(PropCoreTest, PropertySetsFindPropertiesByID)
{
    TksPropList List;
    TksPropItem* Empty = List.Add(); // a set without a property
    TksPropItem* A = List.Add();
    // A's tree is a TTestItem of 14 IDs.
    A->CreateProperty<TTestItem>(1, 0);
    auto Outside = ksNewProperty<TTestItem>(nullptr, 0, 0); // IDs between the sets
    TksPropItem* B = List.Add();
    // ItemID is the number FindByID looks for; it is separate from the property IDs.
    B->ItemID = 7;
    B->CreateProperty<TksStrProperty>(1, 0); // a root without sub-properties
    TksPropItem* C = List.Add();
    C->CreateProperty<TTestDerivedItem>(1, 0);

    // A set without a property keeps -1 as its lower bound.
    EXPECT_EQ(Empty->MinPropID, -1);
    // A root without sub-properties spans one ID, so both bounds equal its own ID.
    EXPECT_EQ(B->MinPropID, B->Property->ID);
    EXPECT_EQ(B->MaxPropID, B->Property->ID);
    EXPECT_EQ(List.FindByID(7), B);
    EXPECT_EQ(List.FindByID(8), nullptr);

    // Every ID in each set's range must resolve to the same node that the set's own tree finds for
    // it.
    for (TksPropItem* Set : {A, B, C})
        for (int ID = Set->MinPropID; ID <= Set->MaxPropID; ++ID) {
            TksBaseProperty* Found = List.FindPropertyByID(ID);
            ASSERT_NE(Found, nullptr) << ID;
            EXPECT_EQ(Found->ID, ID);
            EXPECT_EQ(Found, Set->Property->FindByID(ID));
        }
    // These IDs are checked as lying outside every set's tree: -1, one below A, the Outside root
    // (whose ID falls between A's and B's ranges), one above C, and INT_MAX.
    for (int ID : {-1, A->MinPropID - 1, Outside->ID, C->MaxPropID + 1, INT_MAX})
        EXPECT_EQ(List.FindPropertyByID(ID), nullptr) << ID;

    // Replacing and deleting sets is seen at once.
    const int OldA = A->Property->ID;
    // Recreating the property gives A new IDs after everything made so far, and its range bounds
    // move with them.
    A->CreateProperty<TTestItem>(1, 0);
    // The old root's ID is no longer found anywhere once A holds the new tree.
    EXPECT_EQ(List.FindPropertyByID(OldA), nullptr);
    EXPECT_EQ(List.FindPropertyByID(A->MaxPropID), A->Property->FindByID(A->MaxPropID));
    const int FirstOfC = C->MinPropID;
    // Index 3 is C, since Empty, A, B and C were added in that order.
    List.Delete(3);
    EXPECT_EQ(List.FindPropertyByID(FirstOfC), nullptr);

    // Overlapping ranges set by hand: the first set in order that finds the ID answers.
    B->MaxPropID = A->MaxPropID;
    // A comes before B in the list and its tree holds this ID, so A answers although B's range
    // covers it too.
    EXPECT_EQ(List.FindPropertyByID(A->MaxPropID), A->Property->FindByID(A->MaxPropID));
    // B's lower bound lies below A's new range, so only B can answer for it.
    EXPECT_EQ(List.FindPropertyByID(B->MinPropID), B->Property);
}

namespace {

// A script object made of a map of values.
class TFakeJSObject : public TksJSObjectView
{
public:
    // Type is one of the TksJSObjectView js constants, Text is the value the accessors parse,
    // Integer answers ValueIsInteger, and Object is the nested object, if any.
    struct Entry {
        int Type;
        QString Text;
        bool Integer = false;
        std::shared_ptr<TFakeJSObject> Object = {};
    };
    // Kept as ordered pairs, so PropertyNames lists keys in the order given.
    std::vector<std::pair<QString, Entry>> Entries;

    // Linear search with exact, case-sensitive key comparison. It answers the first match or
    // nullptr.
    const Entry* Get(const QString& Name) const
    {
        for (const auto& [K, E] : Entries)
            if (K == Name)
                return &E;
        return nullptr;
    }
    QStringList PropertyNames() const override
    {
        QStringList Names;
        for (const auto& E : Entries)
            Names << E.first;
        return Names;
    }
    // Unknown names report jsUndefined. The value accessors below expect a name that TypeOf has
    // reported.
    int TypeOf(const QString& Name) const override { return Get(Name) ? Get(Name)->Type : jsUndefined; }
    QString ValueAsText(const QString& Name) const override { return Get(Name)->Text; }
    // QString::toInt answers 0 for text that is no integer.
    int ValueAsInt32(const QString& Name) const override { return Get(Name)->Text.toInt(); }
    bool ValueAsBoolean(const QString& Name) const override { return Get(Name)->Text == "true"; }
    bool ValueIsInteger(const QString& Name) const override { return Get(Name)->Integer; }
    std::unique_ptr<TksJSObjectView> ValueAsObject(const QString& Name) const override
    {
        const Entry* E = Get(Name);
        // Hands out a fresh copy of the nested object, owned by the caller, or nullptr when the
        // entry is missing or holds no object.
        return E && E->Object ? std::make_unique<TFakeJSObject>(*E->Object) : nullptr;
    }
};

} // namespace

TEST_F(PropCoreTest, ImportTakesMatchingKeysAndTypes)
{
    auto Item = ksNewProperty<TTestItem>(nullptr, 0, 0);
    auto Image = std::make_shared<TFakeJSObject>();
    // Both keys differ in case from the slots Src and Width, which the import still fills.
    Image->Entries = {{"SRC", {TksJSObjectView::jsString, "a.gif"}}, {"width", {TksJSObjectView::jsNumber, "16", true}}};
    auto Size = std::make_shared<TFakeJSObject>();
    // Array-like object: three indexed elements and a length, while TTestSize has only the two
    // slots W and H.
    Size->Entries = {{"0", {TksJSObjectView::jsNumber, "100", true}},
                     {"1", {TksJSObjectView::jsNumber, "20", true}},
                     {"2", {TksJSObjectView::jsNumber, "5", true}},
                     {"length", {TksJSObjectView::jsNumber, "3", true}}};
    TFakeJSObject Script;
    Script.Entries = {
        {"TYPE", {TksJSObjectView::jsString, "Number"}},      // key in another case
        {"title", {TksJSObjectView::jsNumber, "5", true}},    // number for a text: ignored
        {"width", {TksJSObjectView::jsString, "50"}},         // text for an integer: ignored
        {"isvisible", {TksJSObjectView::jsBoolean, "false"}},
        {"html", {TksJSObjectView::jsNumber, "1.5", false}},
        {"image", {TksJSObjectView::jsObject, "", false, Image}},
        {"size", {TksJSObjectView::jsObject, "", false, Size}},
        {"unknown", {TksJSObjectView::jsString, "x"}},
    };
    // Each key is matched against the item's slots and taken only when the value's type fits the
    // slot's kind.
    Item->ImportFromJSObject(Script);
    EXPECT_EQ(Item->Prop("Type_").GetValue(), "Number");
    // The number was ignored, so Title keeps the constructor's "Column".
    EXPECT_EQ(Item->Prop("Title").GetValue(), "Column");
    // Width had no value set before, and the string "50" was ignored, so it stays empty.
    EXPECT_EQ(Item->Prop("Width").GetValue(), "");
    EXPECT_EQ(Item->Prop("IsVisible").GetValue(), "false");
    EXPECT_EQ(Item->Prop("Image").Prop("Src").GetValue(), "a.gif");
    EXPECT_EQ(Item->Prop("Image").Prop("Width").GetValue(), "16");
    // The third element finds no slot and is dropped. The summary lists W and H.
    EXPECT_EQ(Item->Prop("Size").GetValue(), "[100, 20]");
}
