/*
 * Tests the case-insensitive INI reader TksIniFile and the language catalogues built on it. The
 * fixture writes several .kslg files into a temporary folder. LoadLanguageList scans them for one
 * file-name prefix into a TksLangList, and GetLanguageText looks up a resource number with
 * fallback to built-in texts. The tests check that each code is listed once, that a copied list
 * owns its items, and that the loaded catalogue is cached until a different one is asked for. They
 * also check that shipped catalogues have non-empty texts for numbers 100 to 128.
 */
#include "ksinifile.h"
#include "kslangs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// WriteFile replaces the whole file with Body as raw bytes; a failed open reports the path and
// returns only from this helper.
void WriteFile(const QString& Path, const QByteArray& Body)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << Path.toStdString();
    f.write(Body);
}

} // namespace

TEST(IniFile, MatchesNamesIgnoringCaseAndReadsValuesAsWritten)
{
    TksIniFile ini;
    // The text has a key before any section, a comment line, a padded key and value, a repeated
    // key, an empty value, a value holding '=', lines without '=' or without a key, and a second
    // spelling of an existing section.
    ini.SetText(QString::fromUtf8("\xEF\xBB\xBF"
                                  "orphan=outside any section\r\n"
                                  "; a comment\r\n"
                                  "[Description]\r\n"
                                  "  Code =  DE  \r\n"
                                  "Name=Deutsch\r\n"
                                  "code=second one loses\r\n"
                                  "[resources]\n"
                                  "105=\n"
                                  "106=a=b\n"
                                  "no equals sign\n"
                                  "=no key\n"
                                  "[DESCRIPTION]\n"
                                  "Extra=merged\n"));

    struct Case { const char* section; const char* key; const char* value; bool exists; };
    // The padded Code reads as DE, the first "code" wins over the later one, [DESCRIPTION] merges
    // into Description, and the key before any section cannot be reached even through an empty
    // section name.
    const Case cases[] = {
        {"DESCRIPTION", "CODE", "DE", true},
        {"description", "name", "Deutsch", true},
        {"Description", "Extra", "merged", true},
        {"RESOURCES", "105", "", true},
        {"Resources", "106", "a=b", true},
        {"RESOURCES", "107", "<default>", false},
        {"NOSECTION", "Code", "<default>", false},
        {"", "orphan", "<default>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.ValueExists(c.section, c.key), c.exists);
        EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), QString::fromUtf8(c.value));
    }
    // Sections keep the spelling of their first appearance and are listed once; the lines without
    // '=' or without a key add nothing to resources.
    EXPECT_EQ(ini.ReadSections(), QStringList({"Description", "resources"}));
    EXPECT_EQ(ini.ReadSection("RESOURCES"), QStringList({"105", "106"}));
    EXPECT_TRUE(ini.FileName().isEmpty());
}

TEST(IniFile, UnreadableFileLeavesAnEmptyDocument)
{
    TksIniFile ini;
    ini.SetText("[A]\nx=1\n");
    // A path that cannot be opened makes loading fail and also drops the text set before, instead
    // of keeping it.
    EXPECT_FALSE(ini.LoadFromFile("/nonexistent/folder/file.kslg"));
    EXPECT_TRUE(ini.IsEmpty());
    EXPECT_FALSE(ini.SectionExists("A"));
    EXPECT_TRUE(ini.FileName().isEmpty());
}

class LanguageCatalogues : public ::testing::Test
{
protected:
    // Catalogue a is complete German, b repeats code de in lower-case names, c has no description,
    // d has a code but no name, e is French, f has another prefix and g another extension; only a
    // and e are expected in the list.
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        WriteFile(Path("KSStudio_a.kslg"),
                  "[DESCRIPTION]\nCode=DE\nName=Deutsch\n"
                  "[RESOURCES]\n105=\n106=Projekt \xC3\xB6\x66\x66nen\n999=Nur im Katalog\n");
        WriteFile(Path("KSStudio_b.kslg"), "[description]\ncode=de\nname=Second German\n");
        WriteFile(Path("KSStudio_c.kslg"), "[RESOURCES]\n105=No description section\n");
        WriteFile(Path("KSStudio_d.kslg"), "[DESCRIPTION]\nCode=XX\n");
        WriteFile(Path("KSStudio_e.kslg"), "[DESCRIPTION]\nCode=FR\nName=Fran\xC3\xA7\x61is\n"
                                           "[RESOURCES]\n106=Ouvrir\n");
        WriteFile(Path("Other_f.kslg"), "[DESCRIPTION]\nCode=IT\nName=Italiano\n");
        WriteFile(Path("KSStudio_g.txt"), "[DESCRIPTION]\nCode=ES\nName=Espanol\n");
        LoadLanguageList(Dir.path(), "KSStudio", List);
    }

    // Path gives the full name of a file inside the temporary folder.
    QString Path(const QString& Name) const { return QDir(Dir.path()).filePath(Name); }

    QTemporaryDir Dir;
    TksLangList List;
};

TEST_F(LanguageCatalogues, ListsEachCodeOnceFromTheFirstValidCatalogue)
{
    ASSERT_EQ(List.Count(), 2);
    EXPECT_EQ(List.GetItem(0)->Code, "DE");
    EXPECT_EQ(List.GetItem(0)->Name, "Deutsch");
    EXPECT_EQ(List.GetItem(0)->FileName, Path("KSStudio_a.kslg"));
    EXPECT_EQ(List.GetItem(1)->Code, "FR");
    EXPECT_EQ(List.GetItem(1)->Name, QString::fromUtf8("Fran\xC3\xA7\x61is"));
    EXPECT_EQ(List.FindByCode("fr"), List.GetItem(1));
    EXPECT_EQ(List.IndexOfCode("de"), 0);
    EXPECT_EQ(List.FindByCode("IT"), nullptr);
    EXPECT_EQ(List.GetItem(2), nullptr);

    // The copy must own its items: renaming the original's first item afterwards leaves the copy's
    // name as it was.
    TksLangList copy(List);
    List.GetItem(0)->Name = "changed";
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.GetItem(0)->Name, "Deutsch");

    // Loading from a folder that does not exist empties the list instead of keeping the earlier
    // entries.
    LoadLanguageList(Path("missing-folder"), "KSStudio", List);
    EXPECT_EQ(List.Count(), 0);
}

TEST_F(LanguageCatalogues, TranslationWinsAndMissingOrEmptyTextFallsBack)
{
    const TksLangItem* de = List.FindByCode("DE");
    ASSERT_NE(de, nullptr);
    struct Case { const TksLangItem* item; int number; const char* text; };
    // A non-empty catalogue text wins, and an empty or absent one falls back to the built-in text
    // for that number. With no item, only built-in texts are used; these exist for 100 and 128 but
    // not for 99 or 129.
    const Case cases[] = {
        {de, 106, "Projekt \xC3\xB6\x66\x66nen"}, // translated
        {de, 105, "&New project"},                // empty translation
        {de, 117, "&Recent Files"},               // missing translation
        {de, 999, "Nur im Katalog"},              // no built-in text, catalogue has one
        {de, 998, ""},                            // neither
        {nullptr, 100, "&File"},                  // no language selected
        {nullptr, 128, "From template ..."},
        {nullptr, 99, ""},
        {nullptr, 129, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(GetLanguageText(c.item, c.number), QString::fromUtf8(c.text));
    }
}

TEST_F(LanguageCatalogues, CatalogueIsReadAgainOnlyWhenAnotherOneIsAsked)
{
    const TksLangItem* de = List.FindByCode("DE");
    const TksLangItem* fr = List.FindByCode("FR");
    ASSERT_TRUE(de && fr);
    // French is loaded and then German, so German is the cached catalogue when its file is
    // rewritten below.
    EXPECT_EQ(GetLanguageText(fr, 106), "Ouvrir");
    EXPECT_EQ(GetLanguageText(de, 107), "&Save");

    // The rewrite adds 107 on disk, but the cached German copy does not see it until another
    // catalogue has been loaded in between.
    WriteFile(de->FileName, "[DESCRIPTION]\nCode=DE\nName=Deutsch\n[RESOURCES]\n107=Speichern\n");
    EXPECT_EQ(GetLanguageText(de, 107), "&Save") << "same language: the cached catalogue is used";
    EXPECT_EQ(GetLanguageText(fr, 106), "Ouvrir");
    EXPECT_EQ(GetLanguageText(de, 107), "Speichern") << "switching back reads the file again";

    // An item whose file does not exist yields built-in texts, and the French lookup after it
    // still works.
    TksLangItem gone;
    gone.FileName = Path("deleted.kslg");
    EXPECT_EQ(GetLanguageText(&gone, 105), "&New project");
    EXPECT_EQ(GetLanguageText(fr, 106), "Ouvrir");
}

TEST(ShippedCatalogues, EveryCatalogueTranslatesEveryMenuText)
{
    TksLangList list;
    // The DE catalogue must be among those under KS_SOURCE_DIR/data, so the loop checks at least
    // one file.
    LoadLanguageList(QStringLiteral(KS_SOURCE_DIR "/data"), "KSStudio", list);
    ASSERT_NE(list.FindByCode("DE"), nullptr);
    for (int i = 0; i < list.Count(); ++i) {
        TksIniFile ini;
        ASSERT_TRUE(ini.LoadFromFile(list.GetItem(i)->FileName));
        // Any number from 100 through 128 that is missing or empty in any listed catalogue fails
        // this test.
        for (int n = 100; n <= 128; ++n)
            EXPECT_FALSE(ini.ReadString("RESOURCES", QString::number(n)).isEmpty())
                << list.GetItem(i)->Code.toStdString() << " lacks text " << n;
    }
}
