// Words, lists and the small text helpers.
#include "ksstrutils.h"

#include <QSet>

#include <gtest/gtest.h>

TEST(Words, SameTextComparesUpperCasedForms)
{
    // Each pair is compared both ways, since the result must not depend on argument order; the ß
    // and umlaut rows hold only because both sides are compared upper-cased, where ß becomes SS.
    const struct { const char* a; const char* b; bool same; } cases[] = {
        {"abc", "ABC", true}, {"", "", true}, {"a", "", false}, {"Grid", "GridPro", false},
        {"straße", "STRASSE", true}, {"ÄÖÜ", "äöü", true}, {"ab", "a b", false}, {"i", "I", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsSameText(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.same) << c.a << "/" << c.b;
        EXPECT_EQ(IsSameText(QString::fromUtf8(c.b), QString::fromUtf8(c.a)), c.same) << c.b << "/" << c.a;
    }
    // StartsWithText ignores case too, an empty prefix matches, and a prefix longer than the text
    // does not.
    EXPECT_TRUE(StartsWithText("ksGridPlugin", "KSGRID"));
    EXPECT_TRUE(StartsWithText("abc", ""));
    EXPECT_FALSE(StartsWithText("ab", "abc"));
}

TEST(Words, SplitAndJoin)
{
    const struct { const char* text; const char* delims; bool trim; QStringList words; } cases[] = {
        {"a;;b; ", ";", true, {"a", "b"}},
        {"a;;b; ", ";", false, {"a", "b", " "}},
        {";;", ";", true, {}},
        {" x , y;z ", ",;", true, {"x", "y", "z"}},
        {"", ";", true, {}},
        {"one", ";", false, {"one"}},
    };
    for (const auto& c : cases) {
        // The list starts non-empty, so the check also shows that SplitToList replaces the list's
        // contents instead of appending to them.
        QStringList list{"stale"};
        SplitToList(c.text, list, c.delims, c.trim);
        EXPECT_EQ(list, c.words) << c.text;
        // WordCount is compared only with the untrimmed list, where a blank segment still counts:
        // "a;;b; " gives 3 (a, b and the trailing blank), while the empty segment between ";;" is
        // dropped.
        if (!c.trim) {
            EXPECT_EQ(WordCount(c.text, c.delims), c.words.size()) << c.text;
        }
    }
    // ExtractWord counts from 1 and skips empty segments: in "..a..bc." word 1 is "a", word 2 is
    // "bc", and there is no word 3.
    EXPECT_EQ(ExtractWord(2, "..a..bc.", "."), "bc");
    EXPECT_EQ(ExtractWord(3, "..a..bc.", "."), "");
    EXPECT_EQ(JoinList({"a", "b", "c"}, ", "), "a, b, c");
    EXPECT_EQ(JoinList({}, ","), "");
    // Whole words are compared ignoring case, so "KSG" matches but "tksg" does not.
    EXPECT_TRUE(IsWordInList("ksg", "tksg;KSG", ";"));
    EXPECT_FALSE(IsWordInList("ksg", "tksg; ksg", ";")); // words are not trimmed
}

TEST(Words, PairsAndSuffixes)
{
    EXPECT_EQ(ExtractBefore("color=red", "="), "color");
    EXPECT_EQ(ExtractBefore("color", "="), "");
    EXPECT_EQ(ExtractAfter("color=red", "color", "="), "red");
    EXPECT_EQ(ExtractAfter("color=red", "size", "="), "");
    // Only the first separator splits the pair, so the value keeps its own "=".
    EXPECT_EQ(ExtractAfter("a=b=c", "a", "="), "b=c");
    // With no separator in the text, the whole text comes back, unlike the empty key in the next
    // line, which gives nothing.
    EXPECT_EQ(ExtractAfter("color", "col", "="), "color");
    EXPECT_EQ(ExtractAfter("red", ExtractBefore("red", "="), "="), ""); // no pair, no value

    EXPECT_EQ(ExtractAfterLastDot("ksStyles.ksst"), "ksst");
    EXPECT_EQ(ExtractAfterLastDot("noext"), "noext");
    // A trailing dot gives an empty extension, while a name with no dot comes back whole.
    EXPECT_EQ(ExtractAfterLastDot("a.b."), "");
    EXPECT_EQ(CharsAfterLast('.', "a.b.cde"), 3);
    // The character is matched ignoring case: 'X' finds the 'x' at index 1, leaving "bc", 2
    // characters; no match gives 0.
    EXPECT_EQ(CharsAfterLast('X', "axbc"), 2);
    EXPECT_EQ(CharsAfterLast('.', "abc"), 0);

    QStringList list;
    // Only names whose extension equals that of "x.ksg", ignoring case, are kept; the rest of the
    // name is not compared.
    FilterByExtension("a.ksg; b.tksg;c.KSG", "x.ksg", list);
    EXPECT_EQ(list, QStringList({"a.ksg", "c.KSG"}));

    QStringList suffixes{"js"};
    // Suffixes already in the list or repeated in the input are matched ignoring case, so "JS" and
    // the second "png" add nothing; the expected list is in case-insensitive order.
    AddUniqueSuffixes("a.Png,b.JS;c.gif,d.png", suffixes, true);
    EXPECT_EQ(suffixes, QStringList({"", "gif", "js", "Png"}));
}

TEST(Words, HeadsTailsAndTrims)
{
    // Counts below zero or past the length are clamped: CopyHead("abc", -1) gives nothing,
    // CopyHead("abc", 9) the whole text, DeleteLeft("abc", -2) the text unchanged.
    const struct { QString got; QString want; } cases[] = {
        {CopyHead("abcdef", 2), "ab"},     {CopyHead("abc", -1), ""},      {CopyHead("abc", 9), "abc"},
        {CopyTail("abcdef", 2), "ef"},     {CopyTail("abc", 9), "abc"},    {CopyTail("abc", 0), ""},
        {CopyTail("", 3), ""},             {DeleteLeft("abcdef", 2), "cdef"}, {DeleteLeft("abc", 9), ""},
        {DeleteLeft("abc", -2), "abc"},    {DeleteRight("abcdef", 2), "abcd"}, {DeleteRight("abc", 9), ""},
        {TrimLeftChar("00120", '0'), "120"}, {TrimRightChar("00120", '0'), "0012"},
        {TrimRightChar("xxx", 'x'), ""},   {MakeSpaces(3), "   "},        {MakeSpaces(0), ""},
        {RemoveLineBreaks("a\r\nb\nc\r"), "abc"},
        {JoinTrimmedLines("  a \r\n b\n\r c \r"), "abc"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
    EXPECT_TRUE(HasLineBreak("a\r\nb"));
    // Only a CR LF pair counts here; a lone LF and a trailing CR do not.
    EXPECT_FALSE(HasLineBreak("a\nb\r"));
}

TEST(Words, BooleansAndNullTexts)
{
    // Only "1" and "true" in any case read as true; a leading blank, "yes" and other numbers do
    // not.
    const struct { const char* text; bool value; } bools[] = {
        {"TRUE", true}, {"true", true}, {"1", true}, {"yes", false}, {" 1", false}, {"", false}, {"-1", false},
    };
    for (const auto& c : bools) EXPECT_EQ(TextToBool(c.text), c.value) << c.text;
    EXPECT_EQ(BoolToInt(true), 1);
    EXPECT_EQ(BoolToInt(false), 0);
    // Only 1 maps to true, not every nonzero value.
    EXPECT_TRUE(IntToBool(1));
    EXPECT_FALSE(IntToBool(-1));
    EXPECT_FALSE(IntToBool(2));

    // With the flag set, an empty text no longer counts as null, while "NULL" and "[]" do; with it
    // clear, neither "[ ]" nor "0" counts.
    EXPECT_TRUE(IsNullText("", false));
    EXPECT_FALSE(IsNullText("", true));
    EXPECT_TRUE(IsNullText("NULL", true));
    EXPECT_TRUE(IsNullText("[]", true));
    EXPECT_FALSE(IsNullText("[ ]", false));
    EXPECT_FALSE(IsNullText("0", false));
}

TEST(Words, RandomDigitsNeverHoldANine)
{
    EXPECT_EQ(RandomDigits(0), "");
    // Across 50 strings of 255 digits, 12750 in all, each of 0 to 8 is all but sure to appear, so
    // exactly 9 distinct characters and no '9' are expected.
    QSet<QChar> seen;
    for (int i = 0; i < 50; ++i) {
        const QString s = RandomDigits(255);
        ASSERT_EQ(s.size(), 255);
        for (QChar c : s) seen.insert(c);
    }
    EXPECT_EQ(seen.size(), 9);
    EXPECT_FALSE(seen.contains(u'9'));
    // Two 12-digit draws from 9 digits match only once in 9^12 tries.
    EXPECT_NE(RandomDigits(12), RandomDigits(12));
}
