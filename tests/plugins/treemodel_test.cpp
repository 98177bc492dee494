// The tree model as the designer writes it: the definition of a new tree of each
// edition with its default pictures, what each edition and level shows and writes,
// variables, quoted keys and nested subtrees.
#include "treedesigner_fixture.h"

#include "ks_test_memory.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Builds the path from the compile-time KS_SOURCE_DIR string. A file that cannot be opened yields
// an empty QString rather than an error, so each caller must check for emptiness itself.
QString ReadFixture(const char* Name)
{
    QFile F(QStringLiteral(KS_SOURCE_DIR "/tests/data/fixtures/") + QLatin1String(Name));
    return F.open(QIODevice::ReadOnly) ? QString::fromUtf8(F.readAll()) : QString();
}

// Runs once for each edition. Both editions must produce the same fixture script and the same
// picture count, so the default tree does not depend on the edition.
TEST_F(TreeDesignerTest, ANewTreeIsOneLevelWithOneNodeAndTheDefaultPictures)
{
    const QString Expected = ReadFixture("kestrovati_tree.js");
    // Without this check, a missing fixture would compare the script against an empty string and
    // report a misleading mismatch.
    ASSERT_FALSE(Expected.isEmpty());
    for (const bool Pro : {false, true}) {
        SCOPED_TRACE(Pro ? "PRO" : "standard");
        auto D = NewTree(Pro);
        ComPtr<Iks_ObjectTreeItem> Level = LevelNode(*D);
        // The top tree holds only the level item. Its child tree holds the single node, so the
        // level's Level is 0 and the node's Level is 1.
        ASSERT_EQ(KsTreeCount(D->ObjectTree.get()), 1);
        EXPECT_EQ(KsItemCode(Level.get()), "TLevel");
        ASSERT_EQ(KsTreeCount(KsChildTree(Level.get()).get()), 1);
        ComPtr<Iks_ObjectTreeItem> Node = Child(Level.get(), 0);
        EXPECT_EQ(KsItemCode(Node.get()), "TItem");
        EXPECT_EQ(D->NodeRoot(Level.get())->Level, 0);
        EXPECT_EQ(D->NodeRoot(Node.get())->Level, 1);
        // The ten pictures and the blank image.
        EXPECT_EQ(D->Images.Count(), 11);
        // GenerateMainScript ends without a final line break while the fixture file ends with one,
        // so KsScriptLineBreak is appended before comparing.
        EXPECT_EQ(D->GenerateMainScript() + KsScriptLineBreak, Expected);
        // A second New on the same window starts afresh.
        ASSERT_TRUE(D->New(false));
        EXPECT_EQ(D->Images.Count(), 11);
        EXPECT_EQ(KsTreeCount(KsChildTree(LevelNode(*D).get()).get()), 1);
        EXPECT_EQ(D->GenerateMainScript() + KsScriptLineBreak, Expected);
    }
}

TEST_F(TreeDesignerTest, AMissingDefaultPictureLeavesItsIconEmpty)
{
    // The picture file sits in the Images/Tree folder next to the running executable.
    const QString Line = QCoreApplication::applicationDirPath() + QStringLiteral("/Images/Tree/line.gif");
    // The picture is moved away only while the tree is built, and is put back before any
    // expectation runs. That way a failed expectation cannot leave the folder without the file for
    // later tests.
    ASSERT_TRUE(QFile::rename(Line, Line + ".away"));
    auto D = NewTree(false);
    ASSERT_TRUE(QFile::rename(Line + ".away", Line));
    // With one of the eleven pictures missing, the count drops to 10.
    EXPECT_EQ(D->Images.Count(), 10);
    EXPECT_EQ(At(*D, LevelNode(*D).get(), {"Style", "ImgLine"}).GetValue(), QString());
    const QString Script = D->GenerateMainScript();
    // The missing picture's key is left out entirely rather than written empty. The previous key,
    // imgdiropen_l, therefore closes the level's style block with no separator after it.
    EXPECT_FALSE(Script.contains(QStringLiteral("imgline"))) << Script.toStdString();
    EXPECT_TRUE(Script.contains(QStringLiteral("imgdiropen_l:\"img/l-folder-open.gif\"\r\n    },")))
        << Script.toStdString();
}

TEST_F(TreeDesignerTest, SingleEditsWriteWhatEachEditionAndLevelWrites)
{
    // A child "Child" below the first node, and one below that child.
    const Change Children = [](TfrmTreeDesigner& D) {
        // Child1 is the node that AddNode returns, so the grandchild hangs below the new child
        // rather than below the first node.
        ComPtr<Iks_ObjectTreeItem> Child1 = AddNode(D, Child(LevelNode(D).get(), 0).get(), "Child");
        AddNode(D, Child1.get(), "Grandchild");
    };
    // Present is matched case-sensitively, so the capitals in useDual and useIconLink are checked.
    // Absent is matched case-insensitively, so ruling out "usedual" also rules out "useDual".
    struct Case {
        const char* Name;
        bool Pro;
        Change Edit;
        const char* Present; // nullptr: nothing to look for
        const char* Absent;  // nullptr: nothing to rule out
    };
    // Each case is one edition plus one edit, with a substring to find and/or a substring to rule
    // out. For example, setting only Size.Width to 120 must give size:[120,0] right after the line
    // picture. Setting UseDual to TRUE, NoMoreStyle to False and Absolute_ to true writes no
    // usedual at all, because those values are the defaults. A text holding a quote, a backslash
    // and </script> is written with each escaped.
    const Case Cases[] = {
        {"useDual keeps its capital", false, Set(false, {"UseDual"}, "false"), "    useDual:false", nullptr},
        {"useIconLink keeps its capital", true, Set(false, {"UseIconLink"}, "false"), "    useIconLink:false",
         nullptr},
        {"nomorestyle is lower case", false, Set(false, {"NoMoreStyle"}, "true"), "    nomorestyle:true", nullptr},
        {"the defaults write nothing", true,
         Both(Both(Set(false, {"UseDual"}, "TRUE"), Set(false, {"NoMoreStyle"}, "False")),
              Set(false, {"Position", "Absolute_"}, "true")),
         nullptr, "usedual"},
        {"standard: absolute false read from a file", false, Set(false, {"Position", "Absolute_"}, "false"),
         "    position:{absolute:false}", nullptr},
        {"PRO: absolute and pos on one line", true,
         Both(Set(false, {"Position", "Absolute_"}, "false"), Set(false, {"Position", "Pos", "X"}, "5")),
         "    position:{pos:[5,0], absolute:false}", nullptr},
        {"standard: no css", false, Set(false, {"Style", "Css"}, "tcls"), nullptr, "css"},
        {"standard: no css of a node", false, Set(true, {"StyleOver", "Css"}, "tcls"), nullptr, "css"},
        {"PRO: css", true, Set(false, {"Style", "Css"}, "tcls"), "        css:\"tcls\", ", nullptr},
        {"a hidden z of the hovered style is written", false, Set(false, {"StyleOver", "Z"}, "5"),
         "    styleover:{\r\n        z:5\r\n    }", nullptr},
        {"a node's hidden offset is written", true, Set(true, {"Style", "ItemOffset", "X"}, "3"),
         "        style:{\r\n            itemoffset:{x:3}\r\n        }", nullptr},
        {"compact border and shadow", true,
         Both(Set(false, {"Style", "Border", "Width"}, "2"), Set(false, {"Style", "Shadow", "Color"}, "gray")),
         "        border:{width:2}, \r\n        shadow:{color:\"gray\"}, ", nullptr},
        {"a width alone gives a height of 0", false, Set(false, {"Style", "Size", "Width"}, "120"),
         "img/line.gif\", \r\n        size:[120,0]\r\n    },", nullptr},
        {"a form node", false, Set(true, {"Style", "Form"}, "true"),
         "        style:{\r\n            form:true\r\n        }", nullptr},
        {"a node's action and events", false,
         Both(Set(true, {"Action", "URL"}, "a.html"), Set(true, {"OnOpen"}, "opened()")),
         "        action:{\r\n            url:\"a.html\"\r\n        }, \r\n        onopen:\"opened()\"", nullptr},
        {"a node's id comes first", false, Set(true, {"ID", }, "n1"), "    {\r\n        id:\"n1\", \r\n        text:",
         nullptr},
        {"a subtree's target", false, Set(true, {"Menu", "Target"}, "_top"),
         "        menu:{\r\n            target:\"_top\"\r\n        }", nullptr},
        {"an emptied text is no key, the node stays", false, Set(true, {"Text"}, ""), "    items: [     {}\r\n    ]",
         "text"},
        {"children in the subtree's list", false, Children,
         "    {\r\n"
         "        text:\"Tree node\", \r\n"
         "        menu:{\r\n"
         "            items:[\r\n"
         "            {\r\n"
         "                text:\"Child\", \r\n"
         "                menu:{\r\n"
         "                    items:[\r\n"
         "                    {\r\n"
         "                        text:\"Grandchild\"\r\n"
         "                    }\r\n"
         "                    ]\r\n"
         "                }\r\n"
         "            }\r\n"
         "            ]\r\n"
         "        }\r\n"
         "    }\r\n"
         "    ]\r\n"
         "};",
         nullptr},
        {"a text is a string literal", false, Set(true, {"Text"}, "a\"b\\c</script>"),
         "        text:\"a\\\"b\\\\c<\\/script>\"", nullptr},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Every case starts from Reset and a fresh designer, so an earlier case's edit or setting
        // cannot show up in a later script.
        Reset();
        auto D = NewTree(C.Pro);
        C.Edit(*D);
        const QString Script = D->GenerateMainScript();
        // A null Present or Absent skips that check, so a case can test only for presence or only
        // for absence.
        if (C.Present)
            EXPECT_TRUE(Script.contains(QString::fromLatin1(C.Present))) << Script.toStdString();
        if (C.Absent)
            EXPECT_FALSE(Script.contains(QString::fromLatin1(C.Absent), Qt::CaseInsensitive)) << Script.toStdString();
    }
}

TEST_F(TreeDesignerTest, EditionsAndLevelsShowTheirOwnRows)
{
    // Node selects the level's first node; otherwise the row is looked up on the level itself.
    struct Case {
        bool Pro;
        bool Node; // the first node, else the level
        std::initializer_list<const char*> Path;
        bool Visible;
    };
    const Case Cases[] = {
        {false, false, {"Style", "Css"}, false},
        {true, false, {"Style", "Css"}, true},
        {false, true, {"StyleOver", "Css"}, false},
        {true, true, {"Menu", "Style", "Css"}, true},
        {true, false, {"StyleOver", "Color"}, true},
        {true, false, {"StyleOver", "Z"}, false},
        {true, false, {"StyleOver", "ImgLine"}, false},
        {true, true, {"StyleOver", "OverExpand"}, false},
        {true, false, {"Style", "OverExpand"}, true},
        {true, true, {"Style", "ImgItem"}, true},
        {true, true, {"Style", "ItemOffset"}, false},
        {true, true, {"Style", "Lined"}, false},
        {true, true, {"Style", "Form"}, true},
        {false, false, {"Position", "Absolute_"}, false},
        {true, false, {"Position", "Absolute_"}, true},
        {true, false, {"UseDual"}, true},
        {true, true, {"Menu", "UseDual"}, false},
        {true, true, {"Menu", "NoMoreStyle"}, false},
        {true, true, {"Menu", "Position"}, false},
        {true, true, {"Menu", "Position", "Pos"}, false},
        {true, true, {"Menu", "Items"}, false},
        {true, true, {"Menu", "Target"}, true},
        {true, true, {"Menu", "Style", "ItemOffset"}, true},
    };
    // The two designers are built once and shared by all cases, because reading a row's visibility
    // leaves them unchanged.
    std::unique_ptr<TfrmTreeDesigner> Trees[2] = {NewTree(false), NewTree(true)};
    for (const Case& C : Cases) {
        TfrmTreeDesigner& D = *Trees[C.Pro ? 1 : 0];
        ComPtr<Iks_ObjectTreeItem> Item = LevelNode(D);
        if (C.Node)
            Item = Child(Item.get(), 0);
        // Turns a path such as {"Style", "Css"} into ".Style.Css" for the failure message.
        QString Name;
        for (const char* Slot : C.Path)
            Name += QLatin1Char('.') + QString::fromLatin1(Slot);
        EXPECT_EQ(At(D, Item.get(), C.Path).Desc().IsVisible, C.Visible)
            << (C.Pro ? "PRO " : "standard ") << (C.Node ? "node" : "level") << Name.toStdString();
    }
    // The standard edition hides Absolute_ on the level. Its caption still drops the trailing
    // underscore, and its value defaults to "true".
    const TksBaseProperty& Absolute = At(*Trees[0], LevelNode(*Trees[0]).get(), {"Position", "Absolute_"});
    EXPECT_EQ(Absolute.GetCaption(), "Absolute");
    EXPECT_EQ(Absolute.GetValue(), "true");
}

TEST_F(TreeDesignerTest, VariablesAndQuotedKeys)
{
    auto D = NewTree(false);
    ComPtr<Iks_ObjectTreeItem> Level = LevelNode(*D);
    // Marking a property as a variable moves its value into a "var NAME1 = value;" line under "//
    // Variable definition". The definition then refers to that name instead of the literal.
    At(*D, Level.get(), {"Style", "ImgLine"}).IsVariable = true;
    At(*D, Child(Level.get(), 0).get(), {"Text"}).IsVariable = true;
    // With this set, every key in the definition is written in double quotes, for example "style"
    // and "imgline".
    QuotePropNames = true;
    const QString Script = D->GenerateMainScript();
    EXPECT_TRUE(Script.startsWith(ScriptLines({"// Variable definition", "var IMGLINE1 = \"img/line.gif\";",
                                               "var TEXT1 = \"Tree node\";", "// Tree definition",
                                               "var TreeDef = {", "    \"style\":{",
                                               "        \"imgitem\":\"img/t-item.gif\", "})))
        << Script.toStdString();
    EXPECT_TRUE(Script.contains(QStringLiteral("        \"imgline\":IMGLINE1\r\n    },\r\n    \"items\": [ ")))
        << Script.toStdString();
    EXPECT_TRUE(Script.contains(QStringLiteral("        \"text\":TEXT1\r\n"))) << Script.toStdString();
    // Each script starts afresh.
    EXPECT_EQ(D->GenerateMainScript(), Script);
}

TEST_F(TreeDesignerTest, ALevelWithNothingToWriteIsAnEmptyDefinition)
{
    // The designer is built without New, so it has no default node or pictures. Only a bare level
    // is added, the way a file being read adds one.
    auto D = Designer(true);
    TksPropItem* Set = nullptr;
    D->AddTLevelOTItem(nullptr, Set, osNormal);
    EXPECT_EQ(D->Images.Count(), 0) << "a level read from a file takes no pictures";
    // A level with nothing set writes an empty object and no variable section.
    EXPECT_EQ(D->GenerateMainScript(), "var TreeDef = {};");
}

// A node's "Menu" block holds its list of child nodes: its "[Menu]" summary is saved
// exactly when the node has children or the block writes something of its own, and
// a variable mark deep inside keeps the block without a summary.
TEST_F(TreeDesignerTest, SavedNodesSummariseTheirSubtreeBlock)
{
    auto D = NewTree(true);
    ComPtr<Iks_ObjectTreeItem> Level = LevelNode(*D);
    // Worked example: "Tree node" gets child A, and A gets A1. Both therefore have children and
    // are expected to save the "[Menu]" summary.
    ComPtr<Iks_ObjectTreeItem> A = AddNode(*D, Child(Level.get(), 0).get(), "A");
    AddNode(*D, A.get(), "A1");
    ComPtr<Iks_ObjectTreeItem> B = AddNode(*D, Level.get(), "B");
    // B has no children, and its only mark is a variable on a default value. Its block is kept
    // with a Z entry but without a summary.
    At(*D, B.get(), {"Menu", "Style", "Z"}).IsVariable = true; // on its default value
    ComPtr<Iks_ObjectTreeItem> C = AddNode(*D, Level.get(), "C");
    // C has no children, but a red colour makes its block write something, so it gets both a
    // summary and a Color entry.
    At(*D, C.get(), {"Menu", "Style", "Color"}).SetValue("red");

    QTemporaryDir Dir;
    const QString File = Dir.filePath(QStringLiteral("nodes.kstp"));
    QString Error;
    D->Save(File, Error);
    ASSERT_EQ(Error, QString());
    pugi::xml_document Doc;
    // parse_ws_pcdata_single keeps a text child that is only whitespace when it is the element's
    // sole child. The summary text is therefore read as saved rather than dropped.
    ASSERT_TRUE(Doc.load_file(File.toUtf8().constData(), pugi::parse_default | pugi::parse_ws_pcdata_single));
    // Each node in file order: its text, its block's summary and what the block's
    // style holds.
    QStringList Nodes;
    // A lambda cannot name itself, so Walk receives itself as Self in order to recurse. The walk
    // is depth-first, listing each node before its children, which gives the order in the expected
    // string.
    const auto Walk = [&](const auto& Self, pugi::xml_node Parent) -> void {
        for (pugi::xml_node Item = Parent.child("TItem"); Item; Item = Item.next_sibling("TItem")) {
            const pugi::xml_node Menu = Item.child("Menu");
            QString Shape = QString::fromUtf8(Item.child_value("Text")) + QLatin1Char('=');
            // child_value returns the Menu element's first text child, which is the summary. It
            // returns an empty string when there is none, as for A1 and B.
            Shape += QString::fromUtf8(Menu.child_value());
            // Only element children are listed, so text inside Style does not show up as a tag.
            for (pugi::xml_node E = Menu.child("Style").first_child(); E; E = E.next_sibling())
                if (E.type() == pugi::node_element)
                    Shape += QLatin1Char('<') + QString::fromUtf8(E.name()) + QLatin1Char('>');
            Nodes << Shape;
            Self(Self, Item);
        }
    };
    Walk(Walk, Doc.document_element().child("TLevel"));
    EXPECT_EQ(Nodes.join(' '), "Tree node=[Menu] A=[Menu] A1= B=<Z> C=[Menu]<Color>");
}

// A long value opens, and goes into the preview's script, in time that grows with its
// length and in a few bytes of memory for each byte of the file: the text is read once
// and passes up the levels of the definition without a copy at each.
TEST_F(TreeDesignerTest, ALongValueOpensInLinearTimeAndAFewBytesOfMemoryPerByte)
{
    QTemporaryDir Dir;
    const QString New = Dir.filePath(QStringLiteral("new.kst"));
    {
        // The designer lives only in this block, so the saved file is complete and closed before
        // it is read back.
        auto D = NewTree(false);
        QString Error;
        D->Save(New, Error);
        ASSERT_EQ(Error, QString());
    }
    QFile NewFile(New);
    ASSERT_TRUE(NewFile.open(QIODevice::ReadOnly));
    // The saved new tree serves as the frame. Each long file is this frame with a long action
    // inserted after the node's text.
    const QByteArray Frame = NewFile.readAll();
    ASSERT_TRUE(Frame.contains("<Text>Tree node</Text>"));
    // The node's action holds mixed text: two- and three-byte characters, escaped markup,
    // line breaks and CDATA sections.
    const QByteArray Unit = QByteArray("ab\xc3\xa9 &amp;\xe4\xb8\xad&lt;x\r\n  y").repeated(8) + "<![CDATA[z<w]]>.";
    // UnitText is what Unit must read back as: entities become their characters, CR LF becomes LF,
    // and the CDATA contents are taken literally.
    const QString UnitText = QString::fromUtf8("ab\xc3\xa9 &\xe4\xb8\xad<x\n  y").repeated(8) + "z<w.";
    const auto Write = [&](int MiB) {
        // Units is the number of whole units that fit in MiB mebibytes, using integer division.
        // For 6, that is 6 × 1048576 divided by Unit.size(), rounded down.
        const qsizetype Units = (qsizetype(MiB) << 20) / Unit.size();
        QByteArray File = Frame;
        File.replace("<Text>Tree node</Text>",
                     "<Text>Tree node</Text><Action><JS>" + Unit.repeated(Units) + "</JS></Action>");
        const QString Name = Dir.filePath(QStringLiteral("long%1.kst").arg(MiB));
        QFile Out(Name);
        EXPECT_TRUE(Out.open(QIODevice::WriteOnly) && Out.write(File) == File.size());
        // The unit count is returned together with the name, so each open can check the decoded
        // value exactly.
        return std::pair{Name, Units};
    };
    struct Opened {
        long long Ns;
        long long PeakBytes;
    };
    // The shortest time of three opens (the first may pay for the heap to grow; a busy
    // machine only ever adds time, through page faults and a shared cache), and the
    // highest peak.
    const auto Open = [&](int MiB) {
        const auto [Name, Units] = Write(MiB);
        Opened Best{0, 0};
        std::vector<long long> Times;
        for (int Run = 0; Run < 3; ++Run) {
            auto D = Designer(false);
            // The peak is taken as the rise of VmHWM over the VmRSS measured just before, after
            // KsResetPeakMemory clears the high-water mark. KsThreadCpuNs counts only this
            // thread's CPU time.
            EXPECT_TRUE(KsResetPeakMemory());
            const long long Before = KsMemoryKiB("VmRSS");
            const long long Start = KsThreadCpuNs();
            QString Error;
            D->Open(Name, Error);
            EXPECT_EQ(Error, QString());
            // RefreshDesigner falls inside the timed span, so building the preview script counts
            // toward the time as well as the open.
            EXPECT_TRUE(D->RefreshDesigner());
            Times.push_back(KsThreadCpuNs() - Start);
            Best.PeakBytes = std::max(Best.PeakBytes, (KsMemoryKiB("VmHWM") - Before) * 1024);
            // Reaches the level's first node through the object tree, then reads Action.JS to
            // confirm that the long value survived intact.
            ComPtr<Iks_ObjectTree> Nodes = KsChildTree(KsTreeItem(D->ObjectTree.get(), 0).get());
            const QString JS = D->NodeRoot(KsTreeItem(Nodes.get(), 0).get())->Prop("Action").Prop("JS").GetValue();
            EXPECT_TRUE(JS == UnitText.repeated(Units)) << JS.size();
        }
        // The fastest run is kept for time and the highest run for memory, so noise can only
        // loosen the time bound and never the memory bound.
        Best.Ns = *std::min_element(Times.begin(), Times.end());
        return Best;
    };
    const Opened Small = Open(6);
    // The two sizes differ by a factor of four. That makes linear growth (about four times) easy
    // to tell apart from quadratic growth (about sixteen times).
    const Opened Large = Open(24);
    // The file is read, the value held and written as parts: about three bytes a byte.
    EXPECT_LT(Large.PeakBytes, 4 * QFileInfo(Dir.filePath(QStringLiteral("long24.kst"))).size()) << Large.PeakBytes;
    // Four times the text takes about four times as long, nowhere near sixteen.
    EXPECT_LT(Large.Ns, 8 * Small.Ns) << Small.Ns << " " << Large.Ns;
}

} // namespace
