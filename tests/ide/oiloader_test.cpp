// The inspector's rows without a window: shown values, edits and what they
// report, complex rows, filter, reloads and the expanded-state memory.
#include "ksoiloader.h"
#include "oitestprops.h"

#include "ksprompt.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

// One OnValueChanged call as recorded: the row's Tag, the reported text, and the extra value,
// which later cases check for image bytes and style text.
struct Report {
    int Tag;
    QString Value;
    OleVariant ExtValue;
};

// A loader whose value reports are recorded.
struct Recorder {
    TksOILoader Loader;
    std::vector<Report> Reports;
    // Each OnVarFlagChanged call as a pair of the row's Tag and the new flag, kept in call order.
    std::vector<std::pair<int, bool>> Flags;

    // Both hooks are set before any load, so every report from the first load on is captured. A
    // test that assigns its own OnValueChanged replaces this recording.
    Recorder()
    {
        Loader.OnValueChanged = [this](TksOIRow* Row, const QString& Value, const OleVariant& Ext) {
            Reports.push_back({Row->Tag, Value, Ext});
        };
        Loader.OnVarFlagChanged = [this](TksOIRow* Row, bool Flag) { Flags.emplace_back(Row->Tag, Flag); };
    }
    // The collection returned by MakeProperties is a temporary that lives only until the end of
    // this statement. "Grid" is the default object code, so tests that don't care about codes
    // share one.
    void Load(const std::vector<PropDef>& Props, const QString& Code = QStringLiteral("Grid"))
    {
        Loader.LoadProperties(Code, MakeProperties(Props).get());
    }
    // dynamic_cast gives nullptr both for an unknown path and for a row of the other class. A
    // wrong row kind therefore shows up as a null row.
    TksEditorRow* Editor(const QString& Path) { return dynamic_cast<TksEditorRow*>(Loader.FindRow(Path)); }
    TksMultiEditorRow* Complex(const QString& Path)
    {
        return dynamic_cast<TksMultiEditorRow*>(Loader.FindRow(Path));
    }
    // Captions come in AllRows order, so the filter cases compare an ordered list. A row counts
    // only when its Visible flag is set.
    QStringList VisibleCaptions()
    {
        QStringList Captions;
        for (TksOIRow* Row : Loader.AllRows())
            if (Row->Visible) Captions << Row->Caption;
        return Captions;
    }
};

// Writes Bytes into a file Name of Dir and answers its path.
QString WriteFile(const QTemporaryDir& Dir, const QString& Name, const QByteArray& Bytes)
{
    // EXPECT_TRUE rather than ASSERT_TRUE, because gtest's ASSERT macros can only be used in
    // functions returning void. Out closes when it leaves scope, so the bytes are on disk before
    // the path is used.
    const QString Path = Dir.filePath(Name);
    QFile Out(Path);
    EXPECT_TRUE(Out.open(QIODevice::WriteOnly));
    Out.write(Bytes);
    return Path;
}

} // namespace

// Loads one property per case and checks which editor kind the loader picks and what text it
// shows.
TEST(OILoaderValues, EachKindShowsItsValueByTheDisplayRules)
{
    struct Case {
        const char* What;
        PropDef Def;
        quint8 Kind;
        QString Shown;
    };
    // For text, a non-empty VisibleValue is shown instead of the value; an empty one falls back to
    // the value itself.
    PropDef VisibleOverProp = Prop("T", ptString, "prop");
    VisibleOverProp.VisibleValue = QStringLiteral("visible");
    PropDef EmptyVisible = Prop("T", ptString, "prop");
    EmptyVisible.VisibleValue = QString();
    // For Booleans the visible value wins only when it differs from the value by more than case.
    // "1" against "false" shows false, while "TRUE" against "true" keeps the value's own reading,
    // true.
    PropDef BoolVisibleDiffers = Prop("B", ptBoolean, "1");
    BoolVisibleDiffers.VisibleValue = QStringLiteral("false");
    PropDef BoolSameButCase = Prop("B", ptBoolean, "TRUE");
    BoolSameButCase.VisibleValue = QStringLiteral("true");
    PropDef Image = Prop("I", ptImage, "/home/me/pictures/logo.png");
    // Kind 42 is no known ksPropType, so the row falls back to a text editor.
    PropDef Unknown = Prop("U", ksPropType(42), "x");

    // Integers keep their leading sign and digits: "12px" shows 12, "auto" shows 0, and empty or
    // "1-2" shows empty. The longest integer case is "-00" plus 61 nines, 64 characters, shown as
    // "-" plus the 61 nines. Every colour form that converts shows 255. Texts that don't convert,
    // such as "transparent", are kept, trimmed as in the rgb() case.
    const Case Cases[] = {
        {"text shows the visible value", VisibleOverProp, ekText, "visible"},
        {"text falls back to the value", EmptyVisible, ekText, "prop"},
        {"large text", Prop("L", ptLargeString, "<b>x</b>"), ekLargeText, "<b>x</b>"},
        {"unknown kinds are text", Unknown, ekText, "x"},
        {"TRUE is true", Prop("B", ptBoolean, "TRUE"), ekBoolean, "true"},
        {"1 is true", Prop("B", ptBoolean, "1"), ekBoolean, "true"},
        {"yes is false", Prop("B", ptBoolean, "yes"), ekBoolean, "false"},
        {"empty is false", Prop("B", ptBoolean, ""), ekBoolean, "false"},
        {"a differing visible value wins", BoolVisibleDiffers, ekBoolean, "false"},
        {"same text but case keeps the value", BoolSameButCase, ekBoolean, "true"},
        {"integer with trailing letters", Prop("N", ptInteger, "12px"), ekInteger, "12"},
        {"negative integer", Prop("N", ptInteger, "-5"), ekInteger, "-5"},
        {"integer without digits", Prop("N", ptInteger, "auto"), ekInteger, "0"},
        {"empty integer", Prop("N", ptInteger, ""), ekInteger, ""},
        {"integer that does not convert", Prop("N", ptInteger, "1-2"), ekInteger, ""},
        {"integer past the 32-bit range shows its digits", Prop("N", ptInteger, "99999999999"), ekInteger,
         "99999999999"},
        {"so does the longest a number holds, without its leading zeros",
         Prop("N", ptInteger, "-00" + QString(61, u'9')), ekInteger, "-" + QString(61, u'9')},
        {"hex colour", Prop("C", ptColor, "#FF0000"), ekColor, "255"},
        {"colour name", Prop("C", ptColor, "Red"), ekColor, "255"},
        {"colour name in other case, padded", Prop("C", ptColor, " rED "), ekColor, "255"},
        {"colour number", Prop("C", ptColor, "255"), ekColor, "255"},
        {"empty colour", Prop("C", ptColor, ""), ekColor, ""},
        // Texts that name no colour stay as typed (and show an empty swatch), never black.
        {"colour that does not convert", Prop("C", ptColor, "1-2"), ekColor, "1-2"},
        {"transparent", Prop("C", ptColor, "transparent"), ekColor, "transparent"},
        {"rgb() colour, padded", Prop("C", ptColor, " rgb(1, 2, 3) "), ekColor, "rgb(1, 2, 3)"},
        {"image shows the file name", Image, ekImage, "logo.png"},
    };
    // A fresh Recorder per case, so no loaded rows or remembered class state carry from one case
    // into the next.
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        Recorder R;
        R.Load({C.Def});
        TksEditorRow* Row = R.Editor(C.Def.Name);
        ASSERT_NE(Row, nullptr);
        EXPECT_EQ(Row->EditorKind, C.Kind);
        EXPECT_EQ(Row->Value, C.Shown);
    }
}

// A backslash path also splits to its file name for display. FullValue keeps the whole path, and
// the row refuses typing.
TEST(OILoaderValues, ImageRowKeepsTheFullValueAndIsReadOnly)
{
    Recorder R;
    R.Load({Prop("Logo", ptImage, "C:\\pics\\logo.png")});
    TksEditorRow* Row = R.Editor("Logo");
    EXPECT_EQ(Row->Value, "logo.png");
    EXPECT_EQ(Row->FullValue, "C:\\pics\\logo.png");
    EXPECT_TRUE(Row->ReadOnly);
}

// SelectValues "a; b;;c" gives the items a, b, c: entries are trimmed and the empty one is
// dropped. An empty first item is added unless DisableEmptyCMB is set.
TEST(OILoaderValues, ComboListAndValue)
{
    struct Case {
        const char* What;
        QString Value;
        bool NonFixed;
        bool DisableEmpty;
        QStringList Items;
        QString Shown;
    };
    // With the leading "", the empty value or a value not in a fixed list selects the blank entry.
    const QStringList WithEmpty{"", "a", "b", "c"};
    const Case Cases[] = {
        {"item in the list's case", "B", false, false, WithEmpty, "b"},
        {"not in a fixed list", "x", false, false, WithEmpty, ""},
        {"free text kept", "x", true, false, WithEmpty, "x"},
        {"empty value", "", false, false, WithEmpty, ""},
        {"no empty entry", "c", false, true, {"a", "b", "c"}, "c"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        // A fresh property per case with the same SelectValues, varying only the value and the two
        // flags.
        PropDef S = Prop("Align", ptCombo, C.Value);
        S.AddProps = AddProps({{"SelectValues", OleVariant("a; b;;c")},
                               {"NonFixedCMB", OleVariant(C.NonFixed)},
                               {"DisableEmptyCMB", OleVariant(C.DisableEmpty)}});
        Recorder R;
        R.Load({S});
        TksEditorRow* Row = R.Editor("Align");
        EXPECT_EQ(Row->Items, C.Items);
        EXPECT_EQ(Row->Value, C.Shown);
        // FreeText follows NonFixedCMB, and that flag alone decides whether "x" survives.
        EXPECT_EQ(Row->FreeText, C.NonFixed);
    }
}

// The editor value is a decimal colour number whose low byte is red. For example, 1 | 2<<8 | 3<<16
// = 197121 is reported as #010203. A colour with a name is reported as that name in lower case
// instead of hex.
TEST(OILoaderEdits, ColourEditsReportNamesOrHex)
{
    struct Case {
        const char* What;
        QString EditorValue;
        QString Reported;
    };
    const Case Cases[] = {
        {"picking red", QString::number(0x0000FF), "red"},
        {"a named colour is lower case", QString::number(0xFFFF00), "aqua"},
        {"RGB 1,2,3", QString::number(1 | 2 << 8 | 3 << 16), "#010203"},
        {"empty cell", "", ""},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        Recorder R;
        // The fourth Prop argument is the row's Tag, 7, which must come back in the report.
        R.Load({Prop("Back", ptColor, "#000000", 7)});
        R.Loader.EditColor(R.Editor("Back"), C.EditorValue);
        ASSERT_EQ(R.Reports.size(), 1u);
        EXPECT_EQ(R.Reports[0].Tag, 7);
        EXPECT_EQ(R.Reports[0].Value, C.Reported);
        // Colour edits carry no extra value.
        EXPECT_TRUE(R.Reports[0].ExtValue.isEmpty());
    }
}

// PickCustomColor hands the callback the row's current colour and reports only when the callback
// returns true.
TEST(OILoaderEdits, CustomColourReportsThePickAndCancelReportsNothing)
{
    Recorder R;
    R.Load({Prop("Back", ptColor, "Red")});
    TksEditorRow* Row = R.Editor("Back");
    // Preset starts at -1, so the check below proves the callback ran and received the preset
    // colour.
    TColor Preset = -1;
    R.Loader.PickCustomColor(Row, [&](TColor& Color) {
        Preset = Color;
        return false;
    });
    EXPECT_EQ(Preset, 0x0000FF);
    EXPECT_TRUE(R.Reports.empty());
    // After a cancel, SkipColorChange must be clear again, and the shown value is untouched.
    EXPECT_FALSE(R.Loader.SkipColorChange);
    EXPECT_EQ(Row->Value, "255");

    // 0x332211 has red 0x11, green 0x22 and blue 0x33, hence #112233.
    R.Loader.PickCustomColor(Row, [](TColor& Color) {
        Color = 0x332211;
        return true;
    });
    ASSERT_EQ(R.Reports.size(), 1u);
    EXPECT_EQ(R.Reports[0].Value, "#112233");
}

// For simple kinds, EditValue reports the cleaned editor text and stores the same text as the
// row's Value.
TEST(OILoaderEdits, SimpleEditsReportTheEditorText)
{
    struct Case {
        const char* What;
        PropDef Def;
        QString Typed;
        QString Reported;
    };
    const Case Cases[] = {
        {"text", Prop("Caption", ptString, "a"), "Hello", "Hello"},
        {"integer keeps digits and minus", Prop("Width", ptInteger, "1"), "12px", "12"},
        {"negative integer", Prop("Width", ptInteger, "1"), "-40", "-40"},
        {"Boolean", Prop("Visible", ptBoolean, "true"), "false", "false"},
        {"large text", Prop("Html", ptLargeString, ""), "<i>x</i>", "<i>x</i>"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        Recorder R;
        R.Load({C.Def});
        R.Loader.EditValue(R.Editor(C.Def.Name), C.Typed);
        ASSERT_EQ(R.Reports.size(), 1u);
        EXPECT_EQ(R.Reports[0].Value, C.Reported);
        // The row is looked up again rather than held, and it must show exactly what was reported.
        EXPECT_EQ(R.Editor(C.Def.Name)->Value, C.Reported);
    }
    Recorder Quiet;
    Quiet.Load({Prop("Caption", ptString, "a")});
    // With EventsEnabled cleared, EditValue reports nothing. The variable-flag check box below
    // behaves differently.
    Quiet.Loader.EventsEnabled = false;
    Quiet.Loader.EditValue(Quiet.Editor("Caption"), "b");
    EXPECT_TRUE(Quiet.Reports.empty());
}

// A value a project file cannot hold is refused with a message naming it, however it
// comes in (typed, a typed style name, a custom style value, an image file's name);
// the row keeps its value and nothing is reported. A CR or a whole surrogate pair is
// kept. So is a number or a colour longer than a file gives back refused, typed or
// pasted, while a text of any length is taken.
TEST(OILoaderEdits, ValuesAFileCannotHoldAreRefused)
{
    // Holds the image files made by the ImageFile entry point; QTemporaryDir removes them when the
    // test ends.
    QTemporaryDir Dir;
    using TEnter = std::function<void(TksOILoader&, TksEditorRow*, const QString&)>;
    // Each TEnter drives a different entry point, so one table checks that the same refusal
    // applies whichever way a value arrives.
    const TEnter Typed = [](TksOILoader& L, TksEditorRow* Row, const QString& Text) { L.EditValue(Row, Text); };
    const TEnter StyleName = [](TksOILoader& L, TksEditorRow* Row, const QString& Text) { L.EditStyleName(Row, Text); };
    // OIColorValue turns the text into the editor's form before EditColor sees it.
    const TEnter Colour = [](TksOILoader& L, TksEditorRow* Row, const QString& Text) {
        L.EditColor(Row, OIColorValue(Text));
    };
    // The custom value comes back from OnEditCustomValue as changed, which StyleEllipsis reads on
    // an ExternalStyle row.
    const TEnter CustomStyle = [](TksOILoader& L, TksEditorRow* Row, const QString& Text) {
        L.OnEditCustomValue = [Text](QString& Value, bool& Changed) {
            Value = Text;
            Changed = true;
        };
        L.StyleEllipsis(Row);
    };
    // A real file with the text as its name is written and its full path passed, so the check
    // applies to the name within the path.
    const TEnter ImageFile = [&Dir](TksOILoader& L, TksEditorRow* Row, const QString& Name) {
        L.EditImageFile(Row, WriteFile(Dir, Name, "PNGDATA"));
    };
    PropDef External = Prop("Skin", ptStyle, "old");
    External.AddProps = AddProps({{"ExternalStyle", OleVariant(true)}});
    struct Case {
        const char* What;
        PropDef Def;
        TEnter Enter;
        QString Text;
        QString Refusal; // empty: taken
    };
    const QString Format = QStringLiteral("The value of \"%1\" holds %2, which a project file cannot hold; it was not "
                                          "changed.");
    const QString FileFormat = QStringLiteral("The file name \"%1\" for \"Logo\" holds %2, which a project file "
                                              "cannot hold; it was not changed.");
    // Numbers and colours are capped at 64 characters: 65 is refused with its length in the
    // message, and 64 is taken.
    const QString TooLong = QStringLiteral("The value of \"%1\" is %2 characters long, and %3 holds at most 64 "
                                           "characters; it was not changed.");
    // In file-name messages, the offending character appears as U+FFFD in the quoted path, while
    // its code point is named separately.
    const QString R(QChar::ReplacementCharacter);
    // A 70000-character text is taken while a 70000-digit number is refused. A carriage return and
    // a complete surrogate pair pass, a lone low surrogate is refused, and a NUL inside an
    // integer's text is taken with one report.
    const Case Cases[] = {
        {"a number longer than a file keeps", Prop("Width", ptInteger, "1"), Typed, QString(65, u'9'),
         TooLong.arg("Width").arg(65).arg("a number")},
        {"a pasted number of 70000 digits", Prop("Width", ptInteger, "1"), Typed, QString(70000, u'7'),
         TooLong.arg("Width").arg(70000).arg("a number")},
        {"the most a number holds", Prop("Width", ptInteger, "1"), Typed, QString(64, u'9'), {}},
        {"a colour text longer than a file keeps", Prop("Color", ptColor, "red"), Colour, QString(65, u'c'),
         TooLong.arg("Color").arg(65).arg("a colour")},
        {"the longest colour text", Prop("Color", ptColor, "red"), Colour, QString(64, u'c'), {}},
        {"a text of any length", Prop("Caption", ptString, "a"), Typed, QString(70000, u'x'), {}},
        {"NUL in a text", Prop("Format", ptString, "a"), Typed, QStringLiteral("dd") + QChar(0) + ".MM.yyyy",
         Format.arg("Format", "a NUL character (U+0000)")},
        {"NUL in a large text", Prop("Html", ptLargeString, ""), Typed, QString(QChar(0)),
         Format.arg("Html", "a NUL character (U+0000)")},
        {"half a pair", Prop("Caption", ptString, "a"), Typed, QString(QChar(0xDE00)) + "x",
         Format.arg("Caption", "an unpaired surrogate (U+DE00)")},
        {"NUL among an integer's letters", Prop("Width", ptInteger, "1"), Typed, QStringLiteral("1") + QChar(0) + "2", {}},
        {"CR and a whole pair", Prop("Caption", ptString, "a"), Typed, QString::fromUtf8("Prev\ryear \U0001F600"), {}},
        {"a control character in a typed style name", Prop("Class", ptStyle, "old"), StyleName, "head\x01" "er",
         Format.arg("Class", "a control character (U+0001)")},
        {"a noncharacter in a custom style value", External, CustomStyle, QString(QChar(0xFFFF)),
         Format.arg("Skin", "a noncharacter (U+FFFF)")},
        {"an escape in an image file's name", Prop("Logo", ptImage, ""), ImageFile, "a\x1b" "b.png",
         FileFormat.arg(Dir.filePath("a" + R + "b.png"), "a control character (U+001B)")},
        {"U+FFFE in an image file's name", Prop("Logo", ptImage, ""), ImageFile, QStringLiteral("c") + QChar(0xFFFE) + ".png",
         FileFormat.arg(Dir.filePath("c" + R + ".png"), "a noncharacter (U+FFFE)")},
        {"an image file's name of any other letters", Prop("Logo", ptImage, ""), ImageFile,
         QString::fromUtf8("\u00e9t\u00e9 \U0001F600.png"), {}},
    };
    // A fresh scripted prompt per case; KsPromptScope routes prompts to it, so messages land in
    // Prompt.Messages.
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        KsScriptedPromptService Prompt;
        KsPromptScope Scope(Prompt);
        Recorder R;
        R.Load({C.Def});
        // Value and FullValue are saved before the edit to prove that a refusal changes neither of
        // them.
        const QString Before = R.Editor(C.Def.Name)->Value;
        const QString FullBefore = R.Editor(C.Def.Name)->FullValue;
        C.Enter(R.Loader, R.Editor(C.Def.Name), C.Text);
        // An empty Refusal means the value is taken: no message and exactly one report.
        if (C.Refusal.isEmpty()) {
            EXPECT_TRUE(Prompt.Messages.empty());
            ASSERT_EQ(R.Reports.size(), 1u);
            continue;
        }
        EXPECT_TRUE(R.Reports.empty());
        EXPECT_EQ(R.Editor(C.Def.Name)->Value, Before);
        EXPECT_EQ(R.Editor(C.Def.Name)->FullValue, FullBefore);
        ASSERT_EQ(Prompt.Messages.size(), 1u);
        EXPECT_EQ(Prompt.Messages[0].type, KsMsgType::Error);
        EXPECT_EQ(Prompt.Messages[0].text, C.Refusal);
    }
}

// Chooses an image through ImageEllipsis, whose file dialog answer comes from the scripted prompt.
TEST(OILoaderEdits, ImageFileReportsTheFullNameWithItsBytes)
{
    QTemporaryDir Dir;
    const QString File = WriteFile(Dir, "pic.png", "PNGDATA");

    Recorder R;
    R.Load({Prop("Logo", ptImage, "", 4)});
    KsScriptedPromptService Prompt;
    KsPromptScope Scope(Prompt);
    // One queued answer, the written file's full path.
    Prompt.FileAnswers.push_back(File);
    R.Loader.ImageEllipsis(R.Editor("Logo"));

    ASSERT_EQ(R.Reports.size(), 1u);
    EXPECT_EQ(R.Reports[0].Value, File);
    // The report's ExtValue carries the file's bytes, and the same bytes are stored in AddInfo
    // under the row's Tag, 4.
    EXPECT_EQ(R.Reports[0].ExtValue.toBytes(), QByteArray("PNGDATA"));
    EXPECT_EQ(R.Editor("Logo")->Value, "pic.png");
    EXPECT_EQ(R.Editor("Logo")->FullValue, File);
    EXPECT_EQ(R.Loader.AddInfo().FindByID(4)->ExtValue.toBytes(), QByteArray("PNGDATA"));

    // A cancelled dialog reports nothing.
    R.Loader.ImageEllipsis(R.Editor("Logo"));
    // The only queued answer was used by the first call, so the report count must stay at 1.
    EXPECT_EQ(R.Reports.size(), 1u);
}

// The style list is ';'-separated full names. A typed name is matched against the part after the
// dot.
TEST(OILoaderEdits, StyleNamesResolveAgainstTheProjectStyles)
{
    struct Case {
        const char* What;
        QString Typed;
        QStringList Offered; // what the select-style dialog lists
        QString Reported;    // empty: no report
    };
    const QString Styles = QStringLiteral("grid.header;toolbar.header;grid.cell");
    // "header" matches two styles, so a dialog is offered and this stub picks the last one. "cell"
    // matches one, taken without a dialog. "footer" matches none and is reported as typed.
    const Case Cases[] = {
        {"two styles share the class", "header", {"grid.header", "toolbar.header"}, "toolbar.header"},
        {"one style has it", "cell", {}, "grid.cell"},
        {"no style has it", "footer", {}, "footer"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        Recorder R;
        R.Loader.OnRequestStyleList = [&](QString& List) { List = Styles; };
        QStringList Offered;
        bool MayCancel = true;
        R.Loader.SelectStyle = [&](const QStringList& Names, QString& Chosen, bool AllowCancel) {
            Offered = Names;
            MayCancel = AllowCancel;
            Chosen = Names.last();
            return true;
        };
        R.Load({Prop("Class", ptStyle, "")});
        R.Loader.EditStyleName(R.Editor("Class"), C.Typed);
        EXPECT_EQ(Offered, C.Offered);
        // Checked only when a dialog was shown. A typed name gives no cancel option.
        if (!Offered.isEmpty()) EXPECT_FALSE(MayCancel) << "a typed name must resolve to a value";
        ASSERT_EQ(R.Reports.size(), 1u);
        EXPECT_EQ(R.Reports[0].Value, C.Reported);
    }

    // Behind the ellipsis the choice may be cancelled.
    Recorder Ellipsis;
    // Lists the same styles as the cases above.
    Ellipsis.Loader.OnRequestStyleList = [&](QString& List) { List = Styles; };
    bool MayCancel = false;
    // From the ellipsis the chooser may be cancelled. Returning false here is a cancel and must
    // report nothing.
    Ellipsis.Loader.SelectStyle = [&](const QStringList&, QString&, bool AllowCancel) {
        MayCancel = AllowCancel;
        return false;
    };
    Ellipsis.Load({Prop("Class", ptStyle, "header")});
    Ellipsis.Loader.StyleEllipsis(Ellipsis.Editor("Class"));
    EXPECT_TRUE(MayCancel);
    EXPECT_TRUE(Ellipsis.Reports.empty());

    Recorder Cancelled;
    Cancelled.Loader.OnRequestStyleList = [&](QString& List) { List = Styles; };
    // Even for a typed name, a chooser that returns false ends with no report.
    Cancelled.Loader.SelectStyle = [](const QStringList&, QString&, bool) { return false; };
    Cancelled.Load({Prop("Class", ptStyle, "")});
    Cancelled.Loader.EditStyleName(Cancelled.Editor("Class"), "header");
    EXPECT_TRUE(Cancelled.Reports.empty());
}

// StyleEllipsis with a second argument edits that text, typed but not committed, instead of the
// row's value "old".
TEST(OILoaderEdits, StyleEllipsisEditsTheNameInTheEditor)
{
    Recorder R;
    R.Load({Prop("Class", ptStyle, "old")});
    QString Seen;
    R.Loader.EditStyle = [&](const QString&, QString& Name, QString& Text) {
        Seen = Name;
        Name = QStringLiteral("grid.typed");
        Text = QStringLiteral("color=red");
        return true;
    };
    // EditStyle returns the full name and the style text, reported as Value and ExtValue. The row
    // then shows only the class part: "grid.typed" shows "typed".
    R.Loader.StyleEllipsis(R.Editor("Class"), "typed"); // typed, not yet committed
    EXPECT_EQ(Seen, "typed");
    ASSERT_EQ(R.Reports.size(), 1u);
    EXPECT_EQ(R.Reports[0].Value, "grid.typed");
    EXPECT_EQ(R.Reports[0].ExtValue, OleVariant(QStringLiteral("color=red")));
    EXPECT_EQ(R.Editor("Class")->Value, "typed"); // the class part
}

// An ExternalStyle row is read-only and edited through OnEditCustomValue, which starts from the
// row's current value.
TEST(OILoaderEdits, ExternalStyleEllipsisReportsTheCustomValue)
{
    Recorder R;
    PropDef S = Prop("Skin", ptStyle, "old");
    S.AddProps = AddProps({{"ExternalStyle", OleVariant(true)}});
    R.Load({S});
    TksEditorRow* Row = R.Editor("Skin");
    EXPECT_TRUE(Row->ReadOnly);
    QString Seen;
    R.Loader.OnEditCustomValue = [&](QString& Value, bool& Changed) {
        Seen = Value;
        Value = QStringLiteral("new");
        Changed = true;
    };
    R.Loader.StyleEllipsis(Row);
    EXPECT_EQ(Seen, "old");
    ASSERT_EQ(R.Reports.size(), 1u);
    EXPECT_EQ(R.Reports[0].Value, "new");
    // The custom path reports an empty string as its extra value, and the row takes the new value.
    EXPECT_EQ(R.Reports[0].ExtValue, OleVariant(QString()));
    EXPECT_EQ(Row->Value, "new");
}

namespace {

// Grid > Toolbar (complex, 10) > Font (complex, 20) > Size (30), Color (31); Width (40)
std::vector<PropDef> NestedProps()
{
    // Font's value "12px red" is its own text; its children are Size, tag 30, and Color, tag 31.
    PropDef Font = Prop("Font", ptString, "12px red", 20);
    Font.Children = {Prop("Size", ptInteger, "12", 30), Prop("Color", ptColor, "red", 31)};
    PropDef Toolbar = Prop("Toolbar", ptString, "visible", 10);
    // Variable gives Toolbar a VarFlag of 1. Font leaves it unset and gets 0.
    Toolbar.Variable = true;
    Toolbar.Children = {Font, Prop("Height", ptInteger, "24", 11)};
    // Two top rows: Toolbar, which also holds Height with tag 11, and Width.
    return {Toolbar, Prop("Width", ptInteger, "100", 40)};
}

} // namespace

// After an edit, OnRequestComplexValues receives the Keys of the complex rows above it. The Text
// written into each item becomes that row's EditorValue.
TEST(OILoaderComplex, ComplexRowsCarryTheirFlagAndRefreshAfterAnEditBelow)
{
    Recorder R;
    std::vector<int> Asked;
    // Each asked Key is recorded and answered with "fresh <key>", so the refresh order and
    // destination can be read back.
    R.Loader.OnRequestComplexValues = [&](TksSimpleList& List) {
        for (int i = 0; i < List.Count(); ++i) {
            Asked.push_back(List.GetItem(i)->Key);
            List.GetItem(i)->Text = QStringLiteral("fresh %1").arg(List.GetItem(i)->Key);
        }
    };
    R.Load(NestedProps());
    TksMultiEditorRow* Toolbar = R.Complex("Toolbar");
    ASSERT_NE(Toolbar, nullptr);
    EXPECT_EQ(Toolbar->EditorKind, ekComplex);
    EXPECT_EQ(Toolbar->EditorValue, "visible");
    EXPECT_EQ(Toolbar->VarFlag, 1);
    EXPECT_EQ(R.Complex("Toolbar.Font")->VarFlag, 0);

    R.Loader.EditValue(R.Editor("Toolbar.Font.Size"), "14");
    // Editing Size, tag 30, asks Font, 20, before Toolbar, 10.
    EXPECT_EQ(Asked, (std::vector<int>{20, 10})); // nearest first
    EXPECT_EQ(R.Complex("Toolbar.Font")->EditorValue, "fresh 20");
    EXPECT_EQ(Toolbar->EditorValue, "fresh 10");

    Asked.clear();
    R.Loader.EditValue(R.Editor("Width"), "5"); // no complex row above: nothing asked
    EXPECT_TRUE(Asked.empty());

    // EditVarFlag reports (Tag, flag) through OnVarFlagChanged, and keeps reporting after
    // EventsEnabled is cleared.
    R.Loader.EditVarFlag(Toolbar, 0);
    R.Loader.EventsEnabled = false; // the check box reports regardless
    R.Loader.EditVarFlag(R.Complex("Toolbar.Font"), 1);
    EXPECT_EQ(R.Flags, (std::vector<std::pair<int, bool>>{{10, false}, {20, true}}));
}

// ForceDisableVariable removes the check box, and an EditVarFlag call on such a row reports
// nothing.
TEST(OILoaderComplex, ForcedVariableFlagHasNoCheckBox)
{
    Recorder R;
    PropDef Fixed = Prop("Paging", ptString, "", 5);
    Fixed.ForceDisableVariable = true;
    Fixed.Children = {Prop("Size", ptInteger, "10", 6)};
    R.Load({Fixed});
    EXPECT_FALSE(R.Complex("Paging")->HasVarCheckBox);
    R.Loader.EditVarFlag(R.Complex("Paging"), 1);
    EXPECT_TRUE(R.Flags.empty());
}

TEST(OILoaderPaths, StatusPathJoinsTheCaptions)
{
    Recorder R;
    R.Load(NestedProps());
    TksOIRow* Size = R.Loader.FindRow("Toolbar.Font.Size");
    EXPECT_EQ(R.Loader.GetRowFullPath(Size), "Toolbar.Font.Size.");
    EXPECT_EQ(R.Loader.PropertyPathText(Size), "Current property path: Toolbar \\ Font \\ Size");
    EXPECT_EQ(FormatPropertyPath("..a..b.", "/"), "a/b");
    EXPECT_EQ(FormatPropertyPath("", "/"), "");
}

// Filter words are split on ';' or ',' and matched against captions ignoring case; a matching row
// also shows its ancestors. ShowValued keeps only rows whose value differs from their Default,
// again with their ancestors.
TEST(OILoaderFilter, WordsShowMatchingRowsWithTheirAncestors)
{
    struct Case {
        const char* What;
        QString Filter;
        bool ShowValued;
        QStringList Visible;
    };
    // With "wi" and ShowValued together, only Width matches the word, and its value equals its
    // default, so nothing shows.
    const Case Cases[] = {
        {"no filter shows all but hidden", "", false, {"Toolbar", "Font", "Size", "Color", "Height", "Width"}},
        {"two words with ;", "wi;he", false, {"Toolbar", "Height", "Width"}},
        {"two words with , in any case", "SI,co", false, {"Toolbar", "Font", "Size", "Color"}},
        {"no match", "zzz", false, {}},
        {"values that differ from the default", "", true, {"Toolbar", "Font", "Color"}},
        {"both tests", "wi", true, {}},
    };
    // Props[0] is Toolbar, its Children[0] is Font with Size and Color, and its Children[1] is
    // Height; Props[1] is Width.
    std::vector<PropDef> Props = NestedProps();
    // Defaults: every value but Color's equals its default.
    Props[0].Children[0].Children[0].Default = "12";
    Props[0].Children[0].Children[1].Default = "blue";
    Props[0].Children[1].Default = "24";
    Props[1].Default = "100";
    // "Wide" would match "wi", but with Visible false it stays Hidden under every filter.
    PropDef Secret = Prop("Wide", ptString, "x", 99);
    Secret.Visible = false;
    Props.push_back(Secret);
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        Recorder R;
        R.Load(Props);
        R.Loader.ApplyFilter(C.Filter, C.ShowValued);
        EXPECT_EQ(R.VisibleCaptions(), C.Visible);
        EXPECT_TRUE(R.Loader.FindRow("Wide")->Hidden);
    }
}

// Reloading with the same code, ignoring case, reuses rows matched by RealName, not by caption.
TEST(OILoaderReload, SameCodeKeepsRowsMatchedByRealNameAndDropsStaleOnes)
{
    Recorder R;
    PropDef A = Prop("Caption", ptString, "one", 1);
    A.RealName = "caption";
    PropDef B = Prop("Width", ptInteger, "10", 2);
    B.RealName = "width";
    // Tags 1 and 2 here are replaced by 12 and 13 on the reload below.
    R.Load({A, B}, "Column");
    TksOIRow* Width = R.Loader.FindRow("Width");

    // The same kind of object with another caption text for the same property,
    // and without Caption: the Width row is reused, Caption's row goes.
    PropDef B2 = Prop("Breite", ptInteger, "20", 12);
    B2.RealName = "width";
    PropDef C = Prop("Caption", ptString, "other", 13);
    C.RealName = "title";
    // Width's row object survives under its new caption and takes the new tag and value. Caption's
    // RealName changed from "caption" to "title", so its row is built anew.
    R.Load({B2, C}, "COLUMN");
    ASSERT_EQ(R.Loader.TopRowCount(), 2);
    EXPECT_EQ(R.Loader.TopRow(0), Width);
    EXPECT_EQ(Width->Tag, 12);
    EXPECT_EQ(static_cast<TksEditorRow*>(Width)->Value, "20");
    EXPECT_EQ(R.Loader.TopRow(1)->Tag, 13);
    EXPECT_EQ(static_cast<TksEditorRow*>(R.Loader.TopRow(1))->Value, "other");

    // A property that changes its kind gets a row of the new kind.
    PropDef B3 = Prop("Width", ptBoolean, "1", 22);
    B3.RealName = "width";
    R.Load({B3}, "Column");
    EXPECT_EQ(R.Loader.TopRow(0)->EditorKind, ekBoolean);

    // An empty collection leaves no row, whatever the code.
    R.Load({}, "Column");
    // Both an empty collection and a null pointer clear the rows.
    EXPECT_EQ(R.Loader.TopRowCount(), 0);
    R.Loader.LoadProperties("Column", nullptr);
    EXPECT_EQ(R.Loader.TopRowCount(), 0);
}

// Expanded flags are saved per object code in ClassList, keyed by row path. A load under another
// code doesn't lose them.
TEST(OILoaderReload, ExpandedStateIsRememberedPerObjectCode)
{
    Recorder R;
    R.Load(NestedProps(), "Grid");
    EXPECT_FALSE(R.Complex("Toolbar")->Expanded);
    R.Complex("Toolbar")->Expanded = true;
    R.Complex("Toolbar.Font")->Expanded = true;

    R.Load({Prop("Caption", ptString, "c")}, "Column");
    EXPECT_EQ(R.Loader.TopRowCount(), 1);
    // "grid" finds the state saved under "Grid", and the lookup below by "GRID" finds the same
    // entry.
    R.Load(NestedProps(), "grid");
    EXPECT_TRUE(R.Complex("Toolbar")->Expanded);
    EXPECT_TRUE(R.Complex("Toolbar.Font")->Expanded);
    const TksTOClassItem* Grid = R.Loader.ClassList().FindByName("GRID");
    ASSERT_NE(Grid, nullptr);
    EXPECT_NE(Grid->ExpandSaver.FindByName("Toolbar.Font"), nullptr);
}

// AddInfo is keyed by Tag. Two properties sharing tag 3 give one entry holding the first
// description, which the later row also reads.
TEST(OILoaderReload, AddInfoHoldsDescriptionsAndTheFirstIDWins)
{
    Recorder R;
    PropDef A = Prop("A", ptString, "", 3);
    A.Description = "first";
    PropDef B = Prop("B", ptString, "", 3);
    B.Description = "second";
    R.Load({A, B});
    EXPECT_EQ(R.Loader.AddInfo().Count(), 1);
    EXPECT_EQ(R.Loader.RowDescription(R.Loader.FindRow("B")), "first");
    EXPECT_TRUE(R.Loader.AddInfo().FindByID(3)->ExtValue.isEmpty());
}

// FailOnValue makes reading Broken throw EOleException. The row read before it stays, later ones
// are never built, and OnRowsRebuilt still runs once.
TEST(OILoaderReload, FailingPropertyEndsTheLoadKeepingTheRowsReadSoFar)
{
    Recorder R;
    int Rebuilt = 0;
    R.Loader.OnRowsRebuilt = [&] { ++Rebuilt; };
    PropDef Broken = Prop("Broken", ptString, "", 2);
    Broken.FailOnValue = true;
    // The three properties come in order, so Good is read before the failure and Later after it.
    const auto Failing = oitest::MakeFake({Prop("Good", ptString, "g", 1), Broken, Prop("Later", ptString, "", 3)});
    EXPECT_THROW(R.Loader.LoadProperties("Grid", Failing.get()), EOleException);
    EXPECT_NE(R.Loader.FindRow("Good"), nullptr);
    EXPECT_EQ(R.Loader.FindRow("Later"), nullptr);
    EXPECT_EQ(Rebuilt, 1); // the update bracket was closed
}

// The value report's handler loads another object, removing the edited row while its edit is still
// running.
TEST(OILoaderReload, ReloadInsideAValueReportIsSafe)
{
    // The item answers an edit by sending the properties again.
    Recorder R;
    const std::vector<PropDef> Props = NestedProps();
    int Asked = 0;
    R.Loader.OnRequestComplexValues = [&](TksSimpleList&) { ++Asked; };
    // This replaces the Recorder's hook, so R.Reports is not used here. Asked staying 0 shows that
    // no complex refresh ran on the removed rows.
    R.Loader.OnValueChanged = [&](TksOIRow*, const QString&, const OleVariant&) {
        R.Loader.LoadProperties("Other", MakeProperties({Prop("X", ptString, "")}).get());
    };
    R.Load(Props);
    R.Loader.EditValue(R.Editor("Toolbar.Font.Size"), "14");
    EXPECT_EQ(Asked, 0);
    EXPECT_NE(R.Loader.FindRow("X"), nullptr);
}

namespace {

// A file dialog that lets the item send new properties before it answers.
class ReloadingPrompt : public KsScriptedPromptService {
public:
    // Runs before the scripted answer is returned, like properties arriving during a dialog's
    // event loop.
    std::function<void()> During;
    QString GetOpenFileName(const KsFileDialogOptions& Options, QWidget* Parent) override
    {
        if (During) During();
        return KsScriptedPromptService::GetOpenFileName(Options, Parent);
    }
};

} // namespace

// For each dialog path, Reload runs inside the callback before the answer is given. Afterwards
// there must be no report and only the new row X.
TEST(OILoaderReload, ReloadWhileADialogIsOpenDropsTheEdit)
{
    // A dialog runs an event loop in which the item may send new properties: the
    // row being edited is gone when the dialog returns, and nothing is reported.
    QTemporaryDir Dir;
    const QString File = WriteFile(Dir, "pic.png", "PNG");

    auto External = Prop("Skin", ptStyle, "old");
    External.AddProps = AddProps({{"ExternalStyle", OleVariant(true)}});
    struct Case {
        const char* What;
        // decltype(External) is PropDef.
        decltype(External) Row;
        // Runs the row's dialog; Reload sends the new properties from inside it.
        std::function<void(TksOILoader&, TksOIRow*, const std::function<void()>& Reload)> Edit;
    };
    const Case Cases[] = {
        {"colour dialog", Prop("Back", ptColor, "Red"),
         [](TksOILoader& L, TksOIRow* Row, const std::function<void()>& Reload) {
             // The colour callback reloads first and then accepts a colour, which must be dropped.
             L.PickCustomColor(Row, [&](TColor& Color) {
                 Reload();
                 Color = 0x112233;
                 return true;
             });
         }},
        {"image dialog", Prop("Logo", ptImage, ""),
         [&File](TksOILoader& L, TksOIRow* Row, const std::function<void()>& Reload) {
             // The scope installs the prompt only for this lambda's call.
             ReloadingPrompt Prompt;
             KsPromptScope Scope(Prompt);
             Prompt.During = Reload;
             Prompt.FileAnswers.push_back(File);
             L.ImageEllipsis(Row);
         }},
        {"style chooser", Prop("Class", ptStyle, ""),
         [](TksOILoader& L, TksOIRow* Row, const std::function<void()>& Reload) {
             // Two styles end in "header", so the chooser dialog is shown and the reload can
             // happen inside it.
             L.OnRequestStyleList = [](QString& List) { List = QStringLiteral("grid.header;bar.header"); };
             L.SelectStyle = [&](const QStringList& Names, QString& Chosen, bool) {
                 Reload();
                 Chosen = Names.first();
                 return true;
             };
             L.EditStyleName(Row, QStringLiteral("header"));
         }},
        {"style editor", Prop("Class", ptStyle, "cell"),
         [](TksOILoader& L, TksOIRow* Row, const std::function<void()>& Reload) {
             // The style editor reloads and then returns a changed name and text, which must not
             // be reported.
             L.EditStyle = [&](const QString&, QString& Name, QString& Text) {
                 Reload();
                 Name = QStringLiteral("grid.cell");
                 Text = QStringLiteral("color=red");
                 return true;
             };
             L.StyleEllipsis(Row);
         }},
        {"designer's own style editor", External,
         [](TksOILoader& L, TksOIRow* Row, const std::function<void()>& Reload) {
             // The custom editor reloads and then returns a changed value, which must not be
             // reported.
             L.OnEditCustomValue = [&](QString& Value, bool& Changed) {
                 Reload();
                 Value = QStringLiteral("new");
                 Changed = true;
             };
             L.StyleEllipsis(Row);
         }},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        Recorder R;
        R.Load({C.Row});
        TksOIRow* Row = R.Loader.FindRow(C.Row.Name);
        ASSERT_NE(Row, nullptr);
        // Reload loads code "Other" with one row X valued "x"; R is captured by reference, so it
        // acts on this iteration's loader.
        C.Edit(R.Loader, Row, [&] { R.Loader.LoadProperties("Other", MakeProperties({Prop("X", ptString, "x")}).get()); });
        EXPECT_TRUE(R.Reports.empty());
        ASSERT_EQ(R.Loader.TopRowCount(), 1);
        // X keeps its loaded value, so the dropped edit was not applied to the new rows.
        EXPECT_EQ(R.Editor("X")->Value, "x") << "the new rows are untouched";
    }
}
