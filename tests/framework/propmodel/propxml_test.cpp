// The project-file form of a property tree.
#include "propmodel_fixture.h"

#include <sstream>

namespace {

// Writes the whole document on one line with no indent, so a test can compare it with an expected
// string byte for byte. The XML declaration still comes first, as the expected texts show.
std::string Serialize(const pugi::xml_document& Doc)
{
    std::ostringstream Out;
    Doc.save(Out, "", pugi::format_raw);
    return Out.str();
}

// A project-like document: the item's element below a root in the default namespace.
pugi::xml_node ItemElement(pugi::xml_document& Doc)
{
    // Builds a root that sets a default namespace, so a save into the child element can be checked
    // for never resetting it.
    pugi::xml_node Root = Doc.append_child("Project");
    Root.append_attribute("xmlns").set_value("Kestrova");
    return Root.append_child("GColumn");
}

} // namespace

// Reuses the property-model fixture unchanged, including the LoadChanges list that one test reads.
class PropXmlTest : public PropModelTest
{
};

// Only values that differ from where the item started, plus every variable mark, are expected in
// the save, in slot order. Width is saved at "80" because it started empty. IsVisible is saved at
// its default "true" only because it carries a mark. The Image block writes its own text "[Image]"
// before its changed child Height.
TEST_F(PropXmlTest, SavesOnlyChangedValuesAndMarks)
{
    auto Item = ksNewProperty<TTestItem>(nullptr, 0, 0);
    // In element text, <, > and & are escaped, while the double quotes stay as they are.
    Item->Prop("Title").SetValue("A <b> & \"c\"");
    Item->Prop("Width").SetValue("80"); // its default, but it started empty: saved
    Item->Prop("Color").SetValue("red");
    Item->Prop("Color").IsVariable = true;
    Item->Prop("IsVisible").IsVariable = true; // a variable on its default value
    Item->Prop("Image").Prop("Height").SetValue("16");

    pugi::xml_document Doc;
    // The item writes its slots as child elements of GColumn, not as a new element of its own.
    Item->SaveSubPropertiesToXml(ItemElement(Doc));
    EXPECT_EQ(Serialize(Doc),
              "<?xml version=\"1.0\"?>"
              "<Project xmlns=\"Kestrova\"><GColumn>"
              "<Title>A &lt;b&gt; &amp; \"c\"</Title>"
              "<Type_>String</Type_>"
              "<IsVisible IsVariable=\"1\">true</IsVisible>"
              "<Width>80</Width>"
              "<Color IsVariable=\"1\">red</Color>"
              "<Image>[Image]<Height>16</Height></Image>"
              "</GColumn></Project>");
}

// A value, a mark or a nested block that is saved and loaded into a fresh item of the same class
// must match slot by slot. The script the copy writes must also equal the original's.
TEST_F(PropXmlTest, RoundTripKeepsValuesMarksAndScript)
{
    auto Item = ksNewProperty<TTestDerivedItem>(nullptr, 0, 0);
    Item->Prop("Title").SetValue("T");
    Item->Prop("Type_").SetValue("Number");
    Item->Prop("IsVisible").IsVariable = true;     // default value, variable
    Item->Prop("Width").SetValue("120");
    Item->Prop("Width").IsVariable = true;
    Item->Prop("Image").Prop("Src").SetValue("/p/a.gif");
    Item->Prop("Size").Prop("H").SetValue("5");
    Item->Prop("Html").SetValue("<p class=\"x\">\u00e9</p>");
    Item->Prop("Extra").SetValue(" padded ");
    Item->Prop("Color").SetValue("  "); // blanks alone survive any parse options

    pugi::xml_document Doc;
    Item->SaveSubPropertiesToXml(ItemElement(Doc));
    const std::string Text = Serialize(Doc);
    // A child written under a namespaced root must not get an empty xmlns, or a reader would place
    // it outside the root's namespace.
    EXPECT_EQ(Text.find("xmlns=\"\""), std::string::npos);

    pugi::xml_document Loaded;
    ASSERT_TRUE(Loaded.load_string(Text.c_str()));
    auto Copy = ksNewProperty<TTestDerivedItem>(nullptr, 0, 0);
    // The load starts from GColumn's first child and walks its siblings. The empty stop list means
    // no element name ends the walk.
    Copy->LoadSubPropertiesFromXml(Loaded.child("Project").child("GColumn").first_child(), "");

    // Slots are compared by index, so both items must come from the same class with the same slot
    // order.
    for (int I = 0; I < Item->SubPropertyCount(); ++I) {
        SCOPED_TRACE(Item->SlotName(I).toStdString());
        EXPECT_EQ(Copy->SubProperty(I)->GetValue(), Item->SubProperty(I)->GetValue());
        EXPECT_EQ(Copy->SubProperty(I)->IsVariable, Item->SubProperty(I)->IsVariable);
    }
    TksJSVariableList VarsA, VarsB;
    // Each side gets its own variable list, so names that one script declares cannot change what
    // the other writes.
    EXPECT_EQ(Copy->WriteSubPropertiesScript(0, &VarsB), Item->WriteSubPropertiesScript(0, &VarsA));
}

// Slot names match ignoring case. Comments and unknown elements are skipped, together with
// anything nested inside them. A block element loads its children. A name from the stop list ends
// the load before anything after it is read.
TEST_F(PropXmlTest, LoadMatchesNamesIgnoringCaseAndStopsAtItems)
{
    const char* Xml = "<MLevel>"
                      "<width>5</width>"
                      "<!-- a comment -->"
                      "<Unknown>x<Title>not mine</Title></Unknown>"
                      "<IMAGE>[Image]<SRC IsVariable=\"True\">b.gif</SRC></IMAGE>"
                      "<Color IsVariable=\"0\"><b>mixed</b></Color>"
                      "<mitem><Title>child item</Title></mitem>"
                      "<Title>after the stop</Title>"
                      "</MLevel>";
    pugi::xml_document Doc;
    ASSERT_TRUE(Doc.load_string(Xml));
    auto Item = ksNewProperty<TTestItem>(nullptr, 0, 0);
    Item->Prop("Color").SetValue("blue");
    Item->Prop("Color").IsVariable = true;
    // The stop list separates words with semicolons and matches them ignoring case, so <mitem>
    // ends the load. This leaves the later Title unread.
    Item->LoadSubPropertiesFromXml(Doc.first_child().first_child(), "MLevel;MItem");

    EXPECT_EQ(Item->Prop("Width").GetValue(), "5");
    EXPECT_EQ(Item->Prop("Title").GetValue(), "Column"); // untouched: no element, stop honoured
    EXPECT_EQ(Item->Prop("Image").Prop("Src").GetValue(), "b.gif");
    // The mark is taken from "True" as well as from "1".
    EXPECT_TRUE(Item->Prop("Image").Prop("Src").IsVariable);
    EXPECT_EQ(Item->Prop("Color").GetValue(), ""); // an element holding elements gives no text
    // An explicit "0" clears the mark that was set before the load.
    EXPECT_FALSE(Item->Prop("Color").IsVariable);
}

// A style that is not a class name is saved as its name. After a load it keeps the name as its
// stored value, while GetValue resolves the name through the OnRequestValue callback.
TEST_F(PropXmlTest, NamedStyleIsSavedByName)
{
    auto Style = ksNewProperty<TksStyleProperty>(nullptr, 0, 0);
    Style->IsClassName = false;
    Style->SetValue("Title");
    // The callback answers every name with "color=red". The expected GetValue "color:\"red\""
    // shows that this text is rewritten rather than returned as given.
    Style->OnRequestValue() = [](TksBaseProperty*, const QString&, OleVariant& Value) {
        Value = OleVariant(QStringLiteral("color=red"));
    };
    pugi::xml_document Doc;
    // SaveToXml creates the element with the given name under the document and returns it, so its
    // text can be read directly.
    pugi::xml_node Node = Style->SaveToXml(Doc, "TitleClass");
    EXPECT_STREQ(Node.child_value(), "Title");
    // The value is cleared first, so that only the load can bring the name back.
    Style->SetValue("");
    Style->LoadFromXmlNode(Node, "");
    EXPECT_EQ(Style->GetStoredValue(), "Title");
    EXPECT_EQ(Style->GetValue(), "color:\"red\"");
}

TEST_F(PropXmlTest, TextFormHasTheBytesOfTheSavedDocument)
{
    // The designers save the text form; it must equal pugixml's save of the element
    // form, which is what the files held before, but for a CR in a text, which the text
    // form writes as a reference (a reader would make it a line feed).
    struct Case {
        const char* Name;
        void (*Change)(TksBaseProperty& Item);
    };
    // Each case changes a fresh derived item, and each is run with both a tab and a two-space
    // indent. This covers escaping, CDATA for text that is only blanks, text that is only blanks
    // but holds a CR, multi-byte characters, marks inside a block, and blocks that changed or did
    // not change.
    const Case Cases[] = {
        {"nothing changed", [](TksBaseProperty&) {}},
        {"entities, tab and line ends",
         [](TksBaseProperty& Item) {
             Item.Prop("Title").SetValue(QString::fromUtf8("a<b>&\"c\" 'd'\t\r\n end"));
         }},
        {"blanks alone as CDATA", [](TksBaseProperty& Item) { Item.Prop("Color").SetValue(" \t\n "); }},
        {"blanks alone with a CR as text", [](TksBaseProperty& Item) { Item.Prop("Color").SetValue(" \t\r\n "); }},
        {"non-ASCII",
         [](TksBaseProperty& Item) { Item.Prop("Html").SetValue(QString::fromUtf8("\u00e9 \u65e5\u672c \U0001F600")); }},
        {"variable marks on defaults, one inside a block",
         [](TksBaseProperty& Item) {
             Item.Prop("IsVisible").IsVariable = true;
             Item.Prop("Image").Prop("Width").IsVariable = true;
         }},
        {"a cleared value kept at its default", [](TksBaseProperty& Item) { Item.Prop("Title").SetValue(QString()); }},
        {"blocks changed below, one left as it was",
         [](TksBaseProperty& Item) {
             Item.Prop("Size").Prop("H").SetValue("5");
             Item.Prop("Extra").SetValue("x");
         }},
    };
    for (const Case& C : Cases)
        for (const char* Indent : {"\t", "  "}) {
            SCOPED_TRACE(std::string(C.Name) + ", indent '" + Indent + "'");
            auto Item = ksNewProperty<TTestDerivedItem>(nullptr, 0, 0);
            C.Change(*Item);

            pugi::xml_document Whole;
            Item->SaveSubPropertiesToXml(ItemElement(Whole));
            std::ostringstream Saved;
            // The indented save is the reference that the text form must reproduce byte for byte.
            Whole.save(Saved, Indent, pugi::format_default, pugi::encoding_utf8);

            pugi::xml_document Frame;
            const pugi::xml_node Element = ItemElement(Frame);
            QByteArray Text;
            TksXmlTextWriter Writer(Text, Indent);
            // WriteDocument walks the frame's elements and calls the callback for each one. Only
            // at GColumn does the item write its slots through the writer.
            Writer.WriteDocument(Frame, [&](pugi::xml_node E, TksXmlTextWriter& W) {
                if (E == Element)
                    Item->SaveSubPropertiesToXml(W);
            });
            std::string Expected = Saved.str();
            // Each CR in the reference becomes &#13;. The search can restart at the same position
            // because the inserted text holds no CR.
            for (std::size_t At = Expected.find('\r'); At != std::string::npos; At = Expected.find('\r', At))
                Expected.replace(At, 1, "&#13;");
            EXPECT_EQ(Text.toStdString(), Expected);
        }
}

// Values are checked one forbidden character at a time: NUL, U+0001 and U+001F.
TEST_F(PropXmlTest, AValueNoFileCanHoldStopsBothFormsAndIsNamed)
{
    // NUL and the control characters XML 1.0 forbids are never written, in the element
    // form or the text form: the save stops, naming the value and the character.
    for (const QChar Forbidden : {QChar(0), QChar(1), QChar(0x1f)}) {
        SCOPED_TRACE(int(Forbidden.unicode()));
        auto Item = ksNewProperty<TTestDerivedItem>(nullptr, 0, 0);
        Item->Prop("Title").SetValue(QStringLiteral("ab") + Forbidden + "cd");

        pugi::xml_document Whole;
        try {
            // The element form must throw before the save completes. The exception names the slot
            // path "Title" and a non-empty description of the character.
            Item->SaveSubPropertiesToXml(ItemElement(Whole));
            ADD_FAILURE() << "the element form was written";
        } catch (const EXmlUnwritableValue& E) {
            EXPECT_EQ(E.Path, "Title");
            EXPECT_FALSE(E.Character.isEmpty());
        }

        pugi::xml_document Frame;
        const pugi::xml_node Element = ItemElement(Frame);
        QByteArray Text;
        TksXmlTextWriter Writer(Text, "\t");
        // The text form must refuse the same value with the same exception type.
        EXPECT_THROW(Writer.WriteDocument(Frame,
                                          [&](pugi::xml_node E, TksXmlTextWriter& W) {
                                              if (E == Element)
                                                  Item->SaveSubPropertiesToXml(W);
                                          }),
                     EXmlUnwritableValue);
    }
}

// One rule decides what a value of each kind may hold, wherever it comes from: a
// number, a Boolean or a colour up to the length a file gives back whole, any other
// text however long, and no character a file cannot hold. A save meets the rule too:
// what it writes a load reads back as it was, and a value past the rule stops it by
// name instead of being cut when the file is opened again.
TEST_F(PropXmlTest, ASaveWritesOnlyWhatTheRuleTakesAndALoadReadsItBackWhole)
{
    // Each case gives a slot path, the kind that slot must have, a value, and either the expected
    // refusal text or empty for a value that is accepted.
    struct Case {
        const char* Path; // slots of TTestDerivedItem
        ksPropType Type;
        QString Value;
        QString Refusal; // empty: taken
    };
    // Builds the refusal text for a short kind that is too long. For example, TooLong(65, "a
    // number") gives "is 65 characters long, and a number holds at most 64 characters".
    const auto TooLong = [](qsizetype Length, const char* Kind) {
        return QStringLiteral("is %1 characters long, and %2 holds at most 64 characters").arg(Length).arg(Kind);
    };
    // Long texts of every sort of character a text holds, lines too.
    QString Long, Lines;
    // The loop stops at the first size of at least 70000. Each emoji adds two QChars, since a
    // QString counts UTF-16 units.
    while (Long.size() < 70000)
        Long += QString::fromUtf8("a <b>&amp;\"x\" 'y' \u00e9\U0001F600 ");
    for (int I = 0; Lines.size() < 70000; ++I)
        Lines += QStringLiteral("  line %1 <i>&</i>\r\n").arg(I);
    // Number, Boolean and colour values are refused past 64 characters, while a value of
    // KS_SHORT_VALUE_LENGTH characters must be accepted. Text, combo, large-text and image values
    // are accepted at over 70000 characters. A NUL is refused in any kind.
    const Case Cases[] = {
        {"Width", ptInteger, QString(KS_SHORT_VALUE_LENGTH, u'9'), {}},
        {"Width", ptInteger, QStringLiteral("80%"), {}},
        {"Width", ptInteger, QString(65, u'9'), TooLong(65, "a number")},
        {"Size.W", ptInteger, QString(70000, u'7'), TooLong(70000, "a number")},
        {"IsVisible", ptBoolean, QString(65, u't'), TooLong(65, "a Boolean")},
        {"Color", ptColor, QString(KS_SHORT_VALUE_LENGTH, u'c'), {}},
        {"Color", ptColor, QString(65, u'c'), TooLong(65, "a colour")},
        {"Title", ptString, Long, {}},
        {"Type_", ptCombo, Long, {}},
        {"Html", ptLargeString, Lines, {}},
        {"Image.Src", ptImage, Long, {}},
        {"Title", ptString, QStringLiteral("a") + QChar(0) + "b",
         QStringLiteral("holds a NUL character (U+0000), which a project file cannot hold")},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(QStringLiteral("%1, %2 characters").arg(QLatin1String(C.Path)).arg(C.Value.size()).toStdString());
        auto Item = ksNewProperty<TTestDerivedItem>(nullptr, 0, 0);
        TksBaseProperty* P = Item.get();
        // Walks a dotted path one slot at a time. For example, "Size.W" resolves Size and then its
        // W.
        for (const QString& Name : QString::fromLatin1(C.Path).split(u'.'))
            P = &P->Prop(Name);
        // Guards the table: the refusal being checked is the one for the slot's real kind.
        ASSERT_EQ(P->Desc().PropType, C.Type);
        EXPECT_EQ(ValueRefusal(C.Type, C.Value), C.Refusal);
        // The value is stored even when the rule refuses it, so the refusal tested below must come
        // from the save.
        P->SetValue(C.Value);

        // Saved in the text form, as a project file is written.
        pugi::xml_document Frame;
        const pugi::xml_node Element = ItemElement(Frame);
        QByteArray Text;
        TksXmlTextWriter Writer(Text, "\t");
        const auto Save = [&] {
            Writer.WriteDocument(Frame, [&](pugi::xml_node E, TksXmlTextWriter& W) {
                if (E == Element)
                    Item->SaveSubPropertiesToXml(W);
            });
        };
        // A refused value must stop the save with the slot's dotted path and exactly the reason
        // ValueRefusal gives.
        if (!C.Refusal.isEmpty()) {
            try {
                Save();
                ADD_FAILURE() << "a value past the rule was saved";
            } catch (const EXmlUnwritableValue& E) {
                EXPECT_EQ(E.Path, QLatin1String(C.Path));
                EXPECT_EQ(E.Reason, C.Refusal);
            }
            continue;
        }
        Save();
        pugi::xml_document Loaded;
        // pugixml's parse_default drops text that is only blanks and turns CR LF into LF. The
        // writer must therefore use forms that survive it, such as the CR references that keep the
        // Lines value whole.
        ASSERT_TRUE(Loaded.load_buffer(Text.constData(), std::size_t(Text.size()), pugi::parse_default));
        // The list is emptied so that it holds only what this load records; a load that reads back
        // its own save must record nothing.
        LoadChanges.clear();
        auto Copy = ksNewProperty<TTestDerivedItem>(nullptr, 0, 0);
        Copy->LoadSubPropertiesFromXml(Loaded.child("Project").child("GColumn").first_child(), "");
        TksBaseProperty* Read = Copy.get();
        for (const QString& Name : QString::fromLatin1(C.Path).split(u'.'))
            Read = &Read->Prop(Name);
        // Equality is checked without printing 70000 characters on failure, only the length that
        // was read.
        EXPECT_TRUE(Read->GetValue() == C.Value) << Read->GetValue().size();
        EXPECT_TRUE(LoadChanges.empty());
    }
}

TEST_F(PropXmlTest, LoadingTheValueHeldChangesNothing)
{
    // Loading a value equal to the one held skips setting it: the object stays as
    // it was, and another value still loads.
    pugi::xml_document Doc;
    // The Color text is the UTF-8 form of the value set below, so it must compare equal after
    // decoding.
    ASSERT_TRUE(Doc.load_string("<I><Title>Column</Title><Width>80</Width><Color>caf\xc3\xa9</Color></I>"));
    auto Item = ksNewProperty<TTestItem>(nullptr, 0, 0);
    Item->Prop("Width").SetValue("80");
    Item->Prop("Color").SetValue(QString::fromUtf8("caf\u00e9"));
    Item->LoadSubPropertiesFromXml(Doc.first_child().first_child(), "");
    EXPECT_EQ(Item->Prop("Title").GetValue(), "Column");
    EXPECT_EQ(Item->Prop("Width").GetValue(), "80");
    EXPECT_EQ(Item->Prop("Color").GetValue(), QString::fromUtf8("caf\u00e9"));

    pugi::xml_document Empty;
    // The second document puts 80 back over a Width of 120. Its Title element has no text, so the
    // load must set Title to empty.
    ASSERT_TRUE(Empty.load_string("<I><Width>80</Width><Title></Title></I>"));
    Item->Prop("Width").SetValue("120");
    Item->LoadSubPropertiesFromXml(Empty.first_child().first_child(), "");
    EXPECT_EQ(Item->Prop("Width").GetValue(), "80");
    EXPECT_EQ(Item->Prop("Title").GetValue(), ""); // an element without text gives empty text
}

TEST_F(PropXmlTest, AValueSavesByWhereItStartedAndASaveReadsBackAlike)
{
    // Each case edits a fresh item (whose designer may give it starting values), saves
    // it, loads the save into another fresh item and saves that: both saves hold
    // Expected. A value at its default is saved only when the object started off it;
    // one that started there and came back saves nothing, however it got back. (The
    // item starts with Title "Column", Type_ "String" and Width empty over "80".)
    struct Case {
        const char* Name;
        void (*Start)(TksBaseProperty& Item); // what the designer gives every such item
        void (*Edit)(TksBaseProperty& Item);
        const char* Expected;
    };
    // A start step that does nothing, for cases whose item keeps only the class's own starting
    // values.
    const auto None = [](TksBaseProperty&) {};
    // ASSERT_TRUE inside this lambda ends only the lambda, not the test.
    const auto LoadText = [](TksBaseProperty& Item, const std::string& Xml) {
        pugi::xml_document Doc;
        ASSERT_TRUE(Doc.load_string(Xml.c_str()));
        Item.LoadSubPropertiesFromXml(Doc.first_child().first_child(), "");
    };
    // Each case gives a start step, an edit step and the exact children that the first save must
    // hold.
    const Case Cases[] = {
        {"set and set back to its default", None,
         [](TksBaseProperty& Item) {
             Item.Prop("Color").SetValue("red");
             Item.Prop("Color").SetValue("");
         },
         "<Title>Column</Title><Type_>String</Type_><Width/>"},
        {"the same inside a block kept once", None,
         [](TksBaseProperty& Item) {
             Item.Prop("Image").Prop("Width").SetValue("12");
             Item.Prop("Image").Prop("Width").SetValue("");
         },
         "<Title>Column</Title><Type_>String</Type_><Width/>"},
        {"a value and then an empty one for the same slot in a file", None,
         [](TksBaseProperty& Item) {
             pugi::xml_document Doc;
             // The same slot appears twice in the file. The later, empty Color wins, which puts it
             // back at its start, so nothing is saved for it.
             ASSERT_TRUE(Doc.load_string("<I><Color>red</Color><Color></Color></I>"));
             Item.LoadSubPropertiesFromXml(Doc.first_child().first_child(), "");
         },
         "<Title>Column</Title><Type_>String</Type_><Width/>"},
        {"a text cleared from its starting one", None, [](TksBaseProperty& Item) { Item.Prop("Title").SetValue(""); },
         "<Title/><Type_>String</Type_><Width/>"},
        {"a number set to its default over the empty one it started with", None,
         [](TksBaseProperty& Item) { Item.Prop("Width").SetValue("80"); },
         "<Title>Column</Title><Type_>String</Type_><Width>80</Width>"},
        {"a starting value the designer gives, cleared",
         [](TksBaseProperty& Item) { Item.Prop("Html").SetStartValue("Tree node"); },
         [](TksBaseProperty& Item) { Item.Prop("Html").SetValue(""); },
         "<Title>Column</Title><Type_>String</Type_><Width/><Html/>"},
        {"a starting value the designer gives, set back to it",
         [](TksBaseProperty& Item) { Item.Prop("Html").SetStartValue("Tree node"); },
         [](TksBaseProperty& Item) {
             Item.Prop("Html").SetValue("");
             Item.Prop("Html").SetValue("Tree node");
         },
         "<Title>Column</Title><Type_>String</Type_><Width/><Html>Tree node</Html>"},
    };
    // Prints only the <I> element, without the declaration, so the expected children can be
    // written inline.
    const auto Save = [](const TksBaseProperty& Item) {
        pugi::xml_document Doc;
        Item.SaveSubPropertiesToXml(Doc.append_child("I"));
        std::ostringstream Out;
        Doc.first_child().print(Out, "", pugi::format_raw);
        return Out.str();
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto Item = ksNewProperty<TTestItem>(nullptr, 0, 0);
        // The start step must come before the edit, because a save compares against where the slot
        // started.
        C.Start(*Item);
        C.Edit(*Item);
        const std::string First = Save(*Item);
        EXPECT_EQ(First, std::string("<I>") + C.Expected + "</I>");
        auto Reopened = ksNewProperty<TTestItem>(nullptr, 0, 0);
        // The reopened item gets the same start step, or a starting value it lacks would make the
        // second save differ.
        C.Start(*Reopened);
        LoadText(*Reopened, First);
        EXPECT_EQ(Save(*Reopened), First);
    }
}

TEST_F(PropXmlTest, LoadReadsEveryFormOfNameStopAndText)
{
    // Each case loads the children of <I> into a fresh item and reads Title, Width
    // and Title's variable mark back.
    struct Case {
        const char* Name;
        const char* Xml;
        const char* Stops;
        const char* Title;
        const char* Width;
        bool TitleVariable;
    };
    // The cases cover a later duplicate name overriding an earlier one and non-ASCII names that do
    // or do not fold to a slot. They also cover stop words that are empty, padded with a blank or
    // non-ASCII, and a stop word that folds to two letters. For text they cover CDATA joined with
    // plain text, text beside a child element, blanks in CDATA, and marks written in various
    // forms.
    const Case Cases[] = {
        {"elements out of slot order", "<Width>7</Width><Title>T</Title><WIDTH>9</WIDTH>", "", "T", "9", false},
        {"a name ignoring case beyond ASCII", "<W\xc4\xb1" "dth>7</W\xc4\xb1" "dth><Title>T</Title>", "", "T", "7", false},
        {"a name beyond ASCII that is no slot", "<W\xc3\xafdth>7</W\xc3\xafdth><Title>T</Title>", "", "T", "", false},
        {"empty words of the stop list", "<Title>T</Title><MItem/><Width>7</Width>", ";;mitem;", "T", "", false},
        {"a stop word kept with its blank", "<Title>T</Title><MItem/><Width>7</Width>", " MItem", "T", "7", false},
        {"a stop word beyond ASCII", "<Title>T</Title><MItem/><Width>7</Width>", "M\xc4\xb1tem", "T", "", false},
        {"a name beyond ASCII stops", "<Title>T</Title><M\xc4\xb1tem/><Width>7</Width>", "MLevel;MItem", "T", "", false},
        {"a name beyond ASCII from its first letter", "<Title>T</Title><\xc4\xb1tem/><Width>7</Width>", "Item", "T", "", false},
        {"a word beyond ASCII as long as two letters", "<Title>T</Title><ssx/><Width>7</Width>", "MItem;\xc3\x9fx", "T", "", false},
        {"text in several parts", "<Title>a<![CDATA[ <b> ]]>c</Title>", "", "a <b> c", "", false},
        {"text beside an element", "<Title>a<b/></Title>", "", "", "", false},
        {"blanks in CDATA", "<Title><![CDATA[  ]]></Title>", "", "  ", "", false},
        {"a mark in any case", "<Title IsVariable=\"tRUE\">T</Title>", "", "T", "", true},
        {"a mark of 1", "<Title IsVariable=\"1\">T</Title>", "", "T", "", true},
        {"an empty mark", "<Title IsVariable=\"\">T</Title>", "", "T", "", false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        pugi::xml_document Doc;
        // The case's XML is wrapped in <I>, and loading starts at its first child.
        ASSERT_TRUE(Doc.load_string((std::string("<I>") + C.Xml + "</I>").c_str()));
        auto Item = ksNewProperty<TTestItem>(nullptr, 0, 0);
        // The mark starts opposite to the expected one, so the check proves that the load set it
        // or cleared it.
        Item->Prop("Title").IsVariable = !C.TitleVariable;
        Item->LoadSubPropertiesFromXml(Doc.first_child().first_child(), QString::fromUtf8(C.Stops));
        EXPECT_EQ(Item->Prop("Title").GetValue(), QString::fromUtf8(C.Title));
        EXPECT_EQ(Item->Prop("Width").GetValue(), QString::fromUtf8(C.Width));
        EXPECT_EQ(Item->Prop("Title").IsVariable, C.TitleVariable);
    }
}
