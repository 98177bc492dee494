// The style repository file: its exact form, what loading takes and refuses, and
// that a file which cannot be read or written is never lost.
#include "ksprompt.h"
#include "ksstylerepository.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct RepositoryTest : ::testing::Test {
    QTemporaryDir Dir;
    KsScriptedPromptService Prompt;
    KsPromptScope Scope{Prompt};
    // FileName is built from Dir, so Dir must stay declared above it: members are set up in
    // declaration order, and the path would otherwise come from a temporary folder not yet made.
    QString FileName = Dir.filePath("ksStyles.ksst");

    // ASSERT_TRUE inside a void helper returns only from this helper; the test goes on and fails
    // later, when it compares what it reads back.
    void Write(const QByteArray& Data)
    {
        QFile File(FileName);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Data);
    }
    QByteArray Read(const QString& Name)
    {
        QFile File(Name);
        // An unopenable file reads as the text "<missing>" rather than as empty bytes, so a failed
        // comparison shows plainly that the file was absent.
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<missing>");
    }
    // Adds the style straight into the collection with no check of its text.
    // AFailedWriteIsShownAndLeavesTheFile relies on this to put characters into a style that no
    // file can hold.
    static void AddStyle(TksStyleRepository& R, const char* Name, const char* Value, const char* Group)
    {
        TksStyleHolderItem* Item = R.Styles().Add();
        Item->Name = Name;
        Item->Value = Value;
        Item->Group = Group;
    }
    // Gives one "Name/Group/Value" string per style, in collection order. An empty group gives two
    // slashes in a row, e.g. "cell//font-family=...".
    static QStringList Names(const TksStyleRepository& R)
    {
        QStringList List;
        for (int I = 0; I < R.Styles().Count(); ++I) {
            const TksStyleHolderItem* S = R.Styles().GetItem(I);
            List << S->Name + u'/' + S->Group + u'/' + S->Value;
        }
        return List;
    }
};

TEST_F(RepositoryTest, SavesTheGoldenFile)
{
    // A repository with no styles still saves the declaration and a self-closing Project element.
    TksStyleRepository R(FileName);
    ASSERT_TRUE(R.Save());
    EXPECT_EQ(Read(FileName), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                              "<Project xmlns=\"Kestrova\" Type=\"Style Repository\" />\n");

    AddStyle(R, "title", "color=red|font-weight=bold", "KSGRID");
    AddStyle(R, "empty", "", "KSGRID"); // a style without values is not written
    // The '&' in the value must come out as "&amp;", while the double quotes in element text are
    // written as they are.
    AddStyle(R, "cell", "font-family=\"A & B\"", "");
    ASSERT_TRUE(R.Save());
    EXPECT_EQ(Read(FileName), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                              "<Project xmlns=\"Kestrova\" Type=\"Style Repository\">\n"
                              "  <__Styles>\n"
                              "    <__Style Name=\"title\" Group=\"KSGRID\">color=red|font-weight=bold</__Style>\n"
                              "    <__Style Name=\"cell\" Group=\"\">font-family=\"A &amp; B\"</__Style>\n"
                              "  </__Styles>\n"
                              "</Project>\n");
    // A save with only writable content shows no message at all.
    EXPECT_TRUE(Prompt.Messages.empty());

    // Reading back gives the two written styles in file order. The style with an empty value was
    // never written, so it does not return.
    TksStyleRepository Again(FileName);
    ASSERT_TRUE(Again.Load());
    EXPECT_EQ(Names(Again), QStringList({"title/KSGRID/color=red|font-weight=bold", "cell//font-family=\"A & B\""}));
}

TEST_F(RepositoryTest, LoadTakesRepositoriesOnly)
{
    // Every refused load shows this text followed by the file's path in native form.
    const QString Invalid = QStringLiteral("Invalid file format or file is corrupt\n\n");
    struct Case {
        const char* What;
        const char* File; // nullptr: no file
        bool Loads;
        QStringList Styles; // after loading over one style "kept"
        bool Warns = false; // about what the load changed
    };
    // Each case starts from a repository that holds the style "kept". A refused load leaves it in
    // place. An accepted load replaces the collection with the file's styles, which may be none. A
    // missing file loads as success and changes nothing.
    const Case Cases[] = {
        {"missing file leaves the styles", nullptr, true, {"kept//x=1"}},
        {"not XML", "this is not XML", false, {"kept//x=1"}},
        {"cut short", "<?xml version=\"1.0\"?><Project><__Styles><__Style Name=\"a\">x=1", false, {"kept//x=1"}},
        {"another document", "<Template><__Styles><__Style Name=\"a\">x=1</__Style></__Styles></Template>", false,
         {"kept//x=1"}},
        {"no declaration", "<Project><__Styles><__Style Name=\"a\" Group=\"G\">x=1</__Style></__Styles></Project>",
         true, {"a/G/x=1"}},
        {"no styles", "<?xml version=\"1.0\"?><Project xmlns=\"Kestrova\"/>", true, {}},
        {"first of a name wins, empty texts are skipped",
         "<?xml version=\"1.0\"?><Project><__Styles>"
         "<__Style Name=\"a\"></__Style><__Style Name=\"A\">x=2</__Style><__Style Name=\"a\">x=3</__Style>"
         "<__Style Name=\"b\">y=1</__Style></__Styles></Project>",
         true, {"A//x=2", "b//y=1"}},
        {"a reference to NUL keeps the text after it, and says so",
         "<?xml version=\"1.0\"?><Project><__Styles><__Style Name=\"a\">x=1&#0;y=2</__Style></__Styles></Project>",
         true, {QString::fromUtf8("a//x=1\uFFFDy=2")}, true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        // Removed first, so that the no-file case does not see the file a previous case wrote.
        QFile::remove(FileName);
        if (C.File) Write(C.File);
        Prompt.Messages.clear();
        TksStyleRepository R(FileName);
        AddStyle(R, "kept", "x=1", "");
        EXPECT_EQ(R.Load(), C.Loads);
        // LoadFailed must agree with what Load returned.
        EXPECT_EQ(R.LoadFailed(), !C.Loads);
        EXPECT_EQ(Names(R), C.Styles);
        // One message when the load is refused or changed what it read; none for a plain success
        // or a missing file.
        ASSERT_EQ(Prompt.Messages.size(), C.Loads && !C.Warns ? 0u : 1u);
        if (!C.Loads) EXPECT_EQ(Prompt.Messages[0].text, Invalid + QDir::toNativeSeparators(FileName));
    }
}

TEST_F(RepositoryTest, AnUnreadableFileIsKeptBesideTheNewOne)
{
    Write("not a repository");
    TksStyleRepository R(FileName);
    // The refused load leaves the unreadable bytes on disk. The following save must not simply
    // overwrite them.
    EXPECT_FALSE(R.Load());
    AddStyle(R, "title", "color=red", "KSGRID");
    Prompt.Messages.clear();
    ASSERT_TRUE(R.Save());

    // The part between "ksStyles.ksst." and ".bad" is not fixed by the test, so a wildcard finds
    // the kept copy.
    const QStringList Bad = QDir(Dir.path()).entryList({"ksStyles.ksst.*.bad"}, QDir::Files);
    ASSERT_EQ(Bad.size(), 1);
    EXPECT_EQ(Read(Dir.filePath(Bad[0])), "not a repository");
    ASSERT_EQ(Prompt.Messages.size(), 1u);
    EXPECT_EQ(Prompt.Messages[0].type, KsMsgType::Warning);
    // The warning names the kept copy, so the user can find the old bytes.
    EXPECT_TRUE(Prompt.Messages[0].text.contains(Bad[0])) << Prompt.Messages[0].text.toStdString();

    TksStyleRepository Again(FileName);
    ASSERT_TRUE(Again.Load());
    EXPECT_EQ(Names(Again), QStringList{"title/KSGRID/color=red"});

    // The next save writes over the file it made.
    ASSERT_TRUE(R.Save());
    EXPECT_EQ(QDir(Dir.path()).entryList({"ksStyles.ksst.*.bad"}, QDir::Files).size(), 1);
}

// A file whose load left anything out is read as far as it goes, and kept beside the
// first save, which would lose the rest.
TEST_F(RepositoryTest, AFileReadInPartIsKeptBesideTheFirstSave)
{
    const QByteArray Head = "<?xml version=\"1.0\"?><Project xmlns=\"Kestrova\" Type=\"Style Repository\">";
    struct Case {
        const char* What;
        QByteArray File;
        bool Kept;
    };
    // Only the last two cases hold nothing the load leaves out, and trailing blank lines count as
    // nothing. Every other case holds something a rewrite would drop, so its first save must keep
    // a copy.
    const Case Cases[] = {
        {"two styles of one name", Head + "<__Styles><__Style Name=\"a\">x=1</__Style><__Style Name=\"A\">x=2</__Style>"
                                          "</__Styles></Project>", true},
        {"a foreign element among the styles", Head + "<__Styles><__Style Name=\"a\">x=1</__Style><Other>o</Other>"
                                                      "</__Styles></Project>", true},
        {"a foreign element beside the styles", Head + "<__Styles><__Style Name=\"a\">x=1</__Style></__Styles>"
                                                       "<Other/></Project>", true},
        {"a second list", Head + "<__Styles><__Style Name=\"a\">x=1</__Style></__Styles>"
                                 "<__Styles><__Style Name=\"b\">y=1</__Style></__Styles></Project>", true},
        {"an element inside a style", Head + "<__Styles><__Style Name=\"a\">x=1<b/></__Style></__Styles></Project>",
         true},
        {"an attribute of its own", Head + "<__Styles><__Style Name=\"a\" Note=\"n\">x=1</__Style></__Styles></Project>",
         true},
        {"a second root element", Head + "<__Styles><__Style Name=\"a\">x=1</__Style></__Styles></Project>"
                                         "<Project><__Styles><__Style Name=\"b\">y=1</__Style></__Styles></Project>",
         true},
        {"text after the root", Head + "<__Styles><__Style Name=\"a\">x=1</__Style></__Styles></Project>\nmore", true},
        {"a comment after the root", Head + "<__Styles><__Style Name=\"a\">x=1</__Style></__Styles></Project><!--b-->",
         true},
        {"a comment among the styles", Head + "<__Styles><__Style Name=\"a\">x=1</__Style><!--b--></__Styles></Project>",
         true},
        {"a whole file ending in blank lines", Head + "<__Styles><__Style Name=\"a\">x=1</__Style></__Styles></Project>"
                                                      "\n\n",
         false},
        {"a whole file", Head + "<__Styles><__Style Name=\"a\" Group=\"G\">x=1</__Style>"
                                "<__Style Name=\"b\">y=1</__Style></__Styles></Project>", false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        // Copies from the previous case are deleted because the count of .bad files is checked
        // exactly.
        for (const QString& Bad : QDir(Dir.path()).entryList({"ksStyles.ksst.*.bad"}, QDir::Files))
            QFile::remove(Dir.filePath(Bad));
        Write(C.File);
        Prompt.Messages.clear();
        TksStyleRepository R(FileName);
        // The partial read is silent at load time. The warning comes only with the save that keeps
        // the copy.
        ASSERT_TRUE(R.Load());
        EXPECT_FALSE(R.LoadFailed());
        // value(0) gives an empty string when nothing was loaded, so the failure shows as a text
        // mismatch rather than a crash. Only "a whole file" gives its first style a group, hence
        // "a/G/x=1".
        EXPECT_EQ(Names(R).value(0), QStringLiteral("a/%1/x=1").arg(C.What == QLatin1String("a whole file") ? "G" : ""));
        EXPECT_TRUE(Prompt.Messages.empty());
        ASSERT_TRUE(R.Save());
        const QStringList Bad = QDir(Dir.path()).entryList({"ksStyles.ksst.*.bad"}, QDir::Files);
        ASSERT_EQ(Bad.size(), C.Kept ? 1 : 0);
        if (!C.Kept) {
            EXPECT_TRUE(Prompt.Messages.empty());
            continue;
        }
        EXPECT_EQ(Read(Dir.filePath(Bad[0])), C.File);
        ASSERT_EQ(Prompt.Messages.size(), 1u);
        EXPECT_EQ(Prompt.Messages[0].type, KsMsgType::Warning);
        EXPECT_TRUE(Prompt.Messages[0].text.contains("held entries that could not be read; it was kept as"))
            << Prompt.Messages[0].text.toStdString();
        // Only the first save keeps a copy.
        ASSERT_TRUE(R.Save());
        EXPECT_EQ(QDir(Dir.path()).entryList({"ksStyles.ksst.*.bad"}, QDir::Files).size(), 1);
    }
}

TEST_F(RepositoryTest, AFailedWriteIsShownAndLeavesTheFile)
{
    // The folder of the file lies below a regular file: it cannot be created,
    // whoever runs the test.
    Write("<Project/>");
    // FileName is a regular file, so the folder "…/ksStyles.ksst/styles" cannot be created, and
    // the save must fail.
    TksStyleRepository Blocked(FileName + "/styles/ksStyles.ksst");
    AddStyle(Blocked, "title", "color=red", "");
    // The failure returns false and shows exactly one Error message. The file at FileName keeps
    // its bytes.
    EXPECT_FALSE(Blocked.Save());
    ASSERT_EQ(Prompt.Messages.size(), 1u);
    EXPECT_EQ(Prompt.Messages[0].type, KsMsgType::Error);
    EXPECT_EQ(Read(FileName), "<Project/>");
    // A style holding what no file can hold, from a caller that did not check it: the
    // save names the style and the field and writes nothing.
    const QString R(QChar::ReplacementCharacter);
    const struct {
        QString Name, Value, Group;
        QString Said;
    } Cases[] = {
        {"title", "color=r\x01" "ed", "", "the text of the style \"title\" holds a control character (U+0001)"},
        {"title", QStringLiteral("x=1") + QChar(0) + QStringLiteral("y=2"), "",
         "the text of the style \"title\" holds a NUL character (U+0000)"},
        {"ti\x1btle", "x=1", "", "the name of the style \"ti" + R + "tle\" holds a control character (U+001B)"},
        {QStringLiteral("t") + QChar(0xFFFE), "x=1", "", "the name of the style \"t" + R + "\" holds a noncharacter (U+FFFE)"},
        {"title", "x=1", QString(QChar(0xDC00)), "the group of the style \"title\" holds an unpaired surrogate (U+DC00)"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Said.toStdString());
        Prompt.Messages.clear();
        // A fresh repository per case holds a valid style before the bad one. This shows that one
        // bad field stops the whole save, not just that style.
        TksStyleRepository Held(FileName);
        AddStyle(Held, "kept", "x=1", "");
        TksStyleHolderItem* Item = Held.Styles().Add();
        Item->Name = C.Name;
        Item->Value = C.Value;
        Item->Group = C.Group;
        EXPECT_FALSE(Held.Save());
        ASSERT_EQ(Prompt.Messages.size(), 1u);
        EXPECT_EQ(Prompt.Messages[0].type, KsMsgType::Error);
        // The message names the file, the style, the field (text, name or group) and the kind of
        // character.
        EXPECT_EQ(Prompt.Messages[0].text, "The style repository " + QDir::toNativeSeparators(FileName)
                                               + " was not saved: " + C.Said + ", which a file cannot hold.");
        EXPECT_EQ(Read(FileName), "<Project/>");
    }
}

// A damaged character reference in a style's name, group or text is read as one
// U+FFFD with the text after it kept (two names that differ after it stay two); the
// load names the styles, and the first save keeps the file as it was beside the new one.
TEST_F(RepositoryTest, ADamagedReferenceIsReadAsOneReplacementNamedAndTheFileKept)
{
    const QString R(QChar::ReplacementCharacter);
    // Each reference cannot stand for a character in a style, either by its value or by being
    // empty. Every one must be read the same way.
    for (const char* Reference : {"&#0;", "&#4294967296;", "&#x10000000000000000;", "&#xDFFF;", "&#1114112;", "&#;"}) {
        SCOPED_TRACE(Reference);
        // Kept copies from the previous reference are deleted because exactly one is expected per
        // round.
        for (const QString& Bad : QDir(Dir.path()).entryList({"ksStyles.ksst.*.bad"}, QDir::Files))
            QFile::remove(Dir.filePath(Bad));
        const QByteArray Ref(Reference);
        // "head…er" and "head…ing" differ only after the reference. They stay two styles, which
        // shows the text after U+FFFD is kept rather than cut off.
        const QByteArray File = "<?xml version=\"1.0\"?><Project Type=\"Style Repository\"><__Styles>"
                                "<__Style Name=\"head" + Ref + "er\" Group=\"G\">x=1</__Style>"
                                "<__Style Name=\"head" + Ref + "ing\" Group=\"G" + Ref + "H\">x=2</__Style>"
                                "<__Style Name=\"body\" Group=\"\">x=3" + Ref + "y=4</__Style>"
                                "<__Style Name=\"foot\" Group=\"G\">x=5</__Style></__Styles></Project>";
        Write(File);
        Prompt.Messages.clear();
        TksStyleRepository Repository(FileName);
        ASSERT_TRUE(Repository.Load());
        EXPECT_EQ(Names(Repository), QStringList({"head" + R + "er/G/x=1", "head" + R + "ing/G" + R + "H/x=2",
                                                  "body//x=3" + R + "y=4", "foot/G/x=5"}));
        ASSERT_EQ(Prompt.Messages.size(), 1u);
        EXPECT_EQ(Prompt.Messages[0].type, KsMsgType::Warning);
        // The warning lists only the styles the reference touched, in file order. "foot" is clean
        // and is not named.
        EXPECT_EQ(Prompt.Messages[0].text,
                  "Some styles of the style repository " + QDir::toNativeSeparators(FileName)
                      + " could not be read as they are and were changed; its other styles are kept.\n"
                        "\nThe style \"head" + R + "er\": damaged characters, read as U+FFFD"
                        "\nThe style \"head" + R + "ing\": damaged characters, read as U+FFFD"
                        "\nThe style \"body\": damaged characters, read as U+FFFD");
        ASSERT_TRUE(Repository.Save());
        const QStringList Bad = QDir(Dir.path()).entryList({"ksStyles.ksst.*.bad"}, QDir::Files);
        ASSERT_EQ(Bad.size(), 1);
        // The kept copy holds the file byte for byte, damaged references included.
        EXPECT_EQ(Read(Dir.filePath(Bad[0])), File);
        // What was saved reads back as it was, without a word.
        Prompt.Messages.clear();
        // U+FFFD is an ordinary character once saved, so the rewritten file loads with the same
        // styles and without a warning.
        TksStyleRepository Again(FileName);
        ASSERT_TRUE(Again.Load());
        EXPECT_EQ(Names(Again), Names(Repository));
        EXPECT_TRUE(Prompt.Messages.empty());
    }
}

} // namespace
