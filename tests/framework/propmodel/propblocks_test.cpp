// Blocks kept once: a root made with its unchanged blocks kept once reads, writes,
// saves and finds exactly as one made whole, and a block is made again, as it was,
// when model code reaches it.
#include "propmodel_fixture.h"

#include <climits>
#include <functional>

namespace {

// A block of blocks, with a named style whose body the root hands out and a list
// of child items the root writes: what a form answers depends on where it stands.
class TBlockStyle : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TBlockStyle, TksSubItemProperty)
public:
    explicit TBlockStyle(const TksCreateArgs& Args) : TksSubItemProperty(Args)
    {
        Prop<TksStyleProperty>("Css").IsClassName = false;
        Slot("Css").Value("Named");
        Slot("Color").Value("#FF0000");
        Prop("Image").Prop("Width").SetValue("16");
    }
};

class TBlockChildren : public TksBaseProperty
{
    KS_PROPERTY_CLASS(TBlockChildren, TksBaseProperty)
public:
    explicit TBlockChildren(const TksCreateArgs& Args) : TksBaseProperty(Args) { SetKind(ptString, vkObject); }
    TksScriptText WriteScript(const QString&, int Level, TksJSVariableList*, const QString& Separator) const override
    {
        TksScriptText Children;
        if (const TksBaseProperty* Root = GetRootProperty(); Root && Root->OnWriteSubItems())
            Root->OnWriteSubItems()(Root->PropItem(), Level, Children);
        return Children.isEmpty() ? TksScriptText() : Indent(Level) + "items" + Separator + Children;
    }
};

class TBlockMenu : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TBlockMenu, TksSubItemProperty)
public:
    explicit TBlockMenu(const TksCreateArgs& Args) : TksSubItemProperty(Args) {}
};

class TBlockRoot : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TBlockRoot, TksSubItemProperty)
public:
    static inline int Runs = 0;
    explicit TBlockRoot(const TksCreateArgs& Args) : TksSubItemProperty(Args)
    {
        ++Runs;
        Slot("Text").Value("Item");
        Prop("StyleOver").Prop("Color").SetValue("#00FF00");
    }
};

// A root that counts how often its constructor runs and writes its arguments into
// a value: a root made again with the same arguments is a copy, with others made.
class TCountedRoot : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TCountedRoot, TksSubItemProperty)
public:
    static inline int Runs = 0;
    explicit TCountedRoot(const TksCreateArgs& Args) : TksSubItemProperty(Args)
    {
        ++Runs;
        Slot("Text").Value(QString::number(Args.Level()) + "/" + QString::number(Args.ProFlag()));
        Prop("StyleOver").Prop("Color").SetValue("#00FF00");
    }
};

// A class with a field of its own and no state hooks: never kept once.
class TFieldBlock : public TksSubItemProperty
{
    KS_PROPERTY_CLASS(TFieldBlock, TksSubItemProperty)
public:
    explicit TFieldBlock(const TksCreateArgs& Args) : TksSubItemProperty(Args) {}
    int Field = 0;
};

} // namespace

KS_PROPERTY_SLOTS(TBlockStyle,
    {"Css", ksSlot<TksStyleProperty>},
    {"Color", ksSlot<TksColorProperty>},
    {"Image", ksSlot<TTestImage>},
    {"Size", ksSlot<TTestSize>})

KS_PROPERTY_SLOTS(TBlockChildren)

KS_PROPERTY_SLOTS(TBlockMenu,
    {"Style", ksSlot<TBlockStyle>},
    {"Items", ksSlot<TBlockChildren>})

KS_PROPERTY_SLOTS(TBlockRoot,
    {"Text", ksSlot<TksStrProperty>},
    {"Style", ksSlot<TBlockStyle>},
    {"StyleOver", ksSlot<TBlockStyle>},
    {"Menu", ksSlot<TBlockMenu>},
    {"Field", ksSlot<TFieldBlock>})

KS_PROPERTY_SLOTS(TCountedRoot,
    {"Text", ksSlot<TksStrProperty>},
    {"Style", ksSlot<TBlockStyle>},
    {"StyleOver", ksSlot<TBlockStyle>},
    {"Menu", ksSlot<TBlockMenu>})

KS_PROPERTY_SLOTS(TFieldBlock,
    {"A", ksSlot<TksStrProperty>},
    {"B", ksSlot<TksStrProperty>},
    {"C", ksSlot<TksStrProperty>})

namespace {

class PropBlocksTest : public PropModelTest
{
protected:
    void TearDown() override
    {
        TksPropertyClass::SetBlockSharing(true);
        PropModelTest::TearDown();
    }

    // A root in a set, its named styles answered and one child item written.
    template <class T = TBlockRoot>
    std::unique_ptr<TksPropItem> MakeRoot(bool Sharing, int Level = 0, int ProFlag = 0)
    {
        TksPropertyClass::SetBlockSharing(Sharing);
        auto Set = std::make_unique<TksPropItem>();
        TksBaseProperty* Root = Set->CreateProperty<T>(Level, ProFlag);
        TksPropertyClass::SetBlockSharing(true);
        Root->OnRequestValue() = [](TksBaseProperty* Sender, const QString& Name, OleVariant& Value) {
            Value = OleVariant(Name + "=" + Sender->GetRootProperty()->Prop("Text").Value);
        };
        Root->OnWriteSubItems() = [](TksPropItem* Item, int Level, TksScriptText& Text) {
            Text = TksBaseProperty::Indent(Level) + "[child of " + Item->Property->Prop("Text").Value + "]";
        };
        return Set;
    }

    // Everything a walk that changes nothing reads.
    static QString Reading(const TksPropItem& Set)
    {
        const TksBaseProperty& Root = *Set.Property;
        QByteArray Saved;
        {
            TksXmlTextWriter Writer(Saved, " ");
            Writer.StartElement("Item");
            Root.SaveSubPropertiesToXml(Writer);
            Writer.EndElement();
        }
        int Min = INT_MAX, Max = -INT_MAX;
        Root.CollectIDRange(Min, Max);
        return Root.WriteSubPropertiesScript(0, &ScriptVariables).ToString() + "\n" + QString::fromUtf8(Saved) + "\n"
            + QString::number(Root.HasChangedValues()) + " " + QString::number(Max - Min) + "\n" + Root.GetValue();
    }

    // Every ID's object, as FindByID answers (which makes the block it lies in).
    static QString Lookups(const TksPropItem& Set)
    {
        const TksBaseProperty& Root = *Set.Property;
        int Min = INT_MAX, Max = -INT_MAX;
        Root.CollectIDRange(Min, Max);
        QString Text;
        for (int ID = Min; ID <= Max; ++ID) {
            const TksBaseProperty* P = Root.FindByID(ID);
            Text += P ? QString::number(ID - Min) + " " + P->ClassName() + " " + P->OwnerSlotName() + " " + P->Value
                    + " " + P->GetCaption() + "\n"
                      : "none\n";
        }
        return Text;
    }

    static std::vector<bool> Made(const TksBaseProperty& P)
    {
        std::vector<bool> Result;
        for (int I = 0; I < P.SubPropertyCount(); ++I)
            Result.push_back(P.SlotIsMade(I));
        return Result;
    }
};

TEST_F(PropBlocksTest, KeptBlocksReadAsMadeOnesAndAreMadeWhenReached)
{
    const std::unique_ptr<TksPropItem> Whole = MakeRoot(false);
    const std::unique_ptr<TksPropItem> Kept = MakeRoot(true);
    const std::unique_ptr<TksPropItem> Other = MakeRoot(true);
    // Text is a value; the three blocks are kept once; a class with a field is not.
    EXPECT_EQ(Made(*Kept->Property), (std::vector<bool>{true, false, false, false, true}));
    EXPECT_EQ(Made(*Whole->Property), (std::vector<bool>{true, true, true, true, true}));
    Kept->Property->Prop("Text").SetValue("Kept");
    Whole->Property->Prop("Text").SetValue("Kept");
    const QString Expected = Reading(*Whole);
    ASSERT_TRUE(Expected.contains("Named:\\\"Kept\\\"")) << Expected.toStdString(); // the root's answer
    ASSERT_TRUE(Expected.contains("[child of Kept]")) << Expected.toStdString();
    EXPECT_EQ(Reading(*Kept), Expected);
    EXPECT_EQ(Made(*Kept->Property), (std::vector<bool>{true, false, false, false, true})) << "a reading made a block";
    EXPECT_EQ(Lookups(*Kept), Lookups(*Whole));
    const std::unique_ptr<TksPropItem> Later = MakeRoot(true);

    // Reaching a block makes it with its IDs and values; the blocks it holds stay kept.
    EXPECT_EQ(Made(*Later->Property), (std::vector<bool>{true, false, false, false, true}));
    TksBaseProperty& Style = Later->Property->Prop("StyleOver");
    EXPECT_EQ(Style.ID, Whole->Property->Prop("StyleOver").ID - Whole->Property->ID + Later->Property->ID);
    EXPECT_EQ(Style.Prop("Color").Value, "#00FF00");
    EXPECT_FALSE(Style.Prop<TksStyleProperty>("Css").IsClassName);
    EXPECT_EQ(Made(Style), (std::vector<bool>{true, true, false, true}));
    Later->Property->Prop("Text").SetValue("Kept");
    EXPECT_EQ(Reading(*Later), Expected);

    // A change reaches only its block; a block reached through an ID is made too.
    Style.Prop("Image").Prop("Src").SetValue("a.gif");
    Whole->Property->Prop("StyleOver").Prop("Image").Prop("Src").SetValue("a.gif");
    const int MenuColor = Whole->Property->Prop("Menu").Prop("Style").Prop("Color").ID - Whole->Property->ID;
    Later->Property->FindByID(Later->Property->ID + MenuColor)->SetValue("#0000FF");
    Whole->Property->FindByID(Whole->Property->ID + MenuColor)->SetValue("#0000FF");
    EXPECT_EQ(Reading(*Later), Reading(*Whole));
    EXPECT_EQ(Other->Property->Prop("StyleOver").Prop("Image").Prop("Src").Value, "");
    EXPECT_EQ(Other->Property->Prop("Menu").Prop("Style").Prop("Color").Value, "#FF0000");
}

TEST_F(PropBlocksTest, LoadingKeepsUnchangedBlocksOnce)
{
    struct Case {
        const char* Name;
        const char* Xml;
        int Slot; // of the block the element is for
        bool Made;
        const char* Color;
    };
    const Case Cases[] = {
        {"same values", "<Style><Color>#FF0000</Color><Image><Width>16</Width></Image></Style>", 1, false, "#FF0000"},
        {"a changed value", "<Style><Color>#123456</Color></Style>", 1, true, "#123456"},
        {"a variable mark", "<Style><Color IsVariable=\"1\">#FF0000</Color></Style>", 1, true, "#FF0000"},
        {"an unknown element", "<Style><Nothing>1</Nothing></Style>", 1, false, "#FF0000"},
        {"a block holding a kept block", "<Menu><Style><Color>#FF0000</Color></Style></Menu>", 3,
         false, "#FF0000"},
        {"a change in it", "<Menu><Style><Color>#123456</Color></Style></Menu>", 3, true, "#FF0000"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        const std::unique_ptr<TksPropItem> Set = MakeRoot(true);
        const std::unique_ptr<TksPropItem> Whole = MakeRoot(false);
        pugi::xml_document Doc;
        ASSERT_TRUE(Doc.load_string(C.Xml));
        Set->Property->LoadSubPropertiesFromXml(Doc.first_child(), QString());
        Whole->Property->LoadSubPropertiesFromXml(Doc.first_child(), QString());
        EXPECT_EQ(Set->Property->SlotIsMade(C.Slot), C.Made);
        EXPECT_EQ(Reading(*Set), Reading(*Whole));
        EXPECT_EQ(Set->Property->Prop("Style").Prop("Color").Value, C.Color);
    }
}

TEST_F(PropBlocksTest, ARootMadeAgainIsACopyOfTheFirstAsMade)
{
    struct Case {
        int Level, ProFlag;
        bool Runs; // the constructor runs: the first root of its arguments
    };
    const Case Cases[] = {{0, 0, true}, {0, 0, false}, {1, 0, true}, {0, 1, true},
                          {1, 0, false}, {0, 0, false}, {0, 1, false}};
    std::vector<std::unique_ptr<TksPropItem>> Kept;
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << "level " << C.Level << ", flags " << C.ProFlag << ", root " << Kept.size());
        const int Before = TCountedRoot::Runs;
        Kept.push_back(MakeRoot<TCountedRoot>(true, C.Level, C.ProFlag));
        EXPECT_EQ(TCountedRoot::Runs - Before, C.Runs ? 1 : 0);
        const TksPropItem& Copy = *Kept.back();
        const std::unique_ptr<TksPropItem> Whole = MakeRoot<TCountedRoot>(false, C.Level, C.ProFlag);
        // A run of IDs of its own: the root made next starts right after it.
        int Min = INT_MAX, Max = -INT_MAX;
        Copy.Property->CollectIDRange(Min, Max);
        EXPECT_EQ(Min, Copy.Property->ID);
        EXPECT_EQ(Whole->Property->ID, Max + 1);
        EXPECT_EQ(Copy.Property->Prop("Text").Value, QString::number(C.Level) + "/" + QString::number(C.ProFlag));
        EXPECT_EQ(Made(*Copy.Property), (std::vector<bool>{true, false, false, false}));
        EXPECT_EQ(Reading(Copy), Reading(*Whole));
        EXPECT_EQ(Lookups(Copy), Lookups(*Whole));
    }
    // A copy changed, in a value and in a block, changes no other root and no root made later.
    Kept[1]->Property->Prop("Text").SetValue("Changed");
    Kept[1]->Property->Prop("Style").Prop("Color").SetValue("#123456");
    const std::unique_ptr<TksPropItem> Later = MakeRoot<TCountedRoot>(true);
    for (const TksPropItem* Set : {Kept[0].get(), Kept[5].get(), Later.get()}) {
        EXPECT_EQ(Set->Property->Prop("Text").Value, "0/0");
        EXPECT_EQ(Set->Property->Prop("Style").Prop("Color").Value, "#FF0000");
    }
    EXPECT_EQ(Kept[1]->Property->Prop("Style").Prop("Color").Value, "#123456");
    // A root holding an object that cannot be copied is made each time.
    const int Before = TBlockRoot::Runs;
    MakeRoot(true);
    MakeRoot(true);
    EXPECT_EQ(TBlockRoot::Runs - Before, 2);
}

TEST_F(PropBlocksTest, OnlyClassesThatCopyTheirStateAreKeptOnce)
{
    EXPECT_TRUE(TksStyleProperty::ClassInfo().PlainState());
    EXPECT_TRUE(TTestImage::ClassInfo().PlainState());
    EXPECT_FALSE(TFieldBlock::ClassInfo().PlainState());
    // The field a class copies is part of the block: a change to it stays with its block.
    const std::unique_ptr<TksPropItem> A = MakeRoot(true);
    A->Property->Prop("Style").Prop<TksStyleProperty>("Css").IsClassName = true;
    const std::unique_ptr<TksPropItem> B = MakeRoot(true);
    EXPECT_FALSE(B->Property->Prop("Style").Prop<TksStyleProperty>("Css").IsClassName);
    EXPECT_TRUE(A->Property->Prop("Style").Prop<TksStyleProperty>("Css").IsClassName);
}

} // namespace
