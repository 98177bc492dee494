// Every template of the installation's Templates folder, item by item through the
// plug-in contract: each item offers templates, each template file carries its
// caption and an icon, opens as a template, shows its preview in the studio's web
// engine without a console error and with every picture loaded, and saves and
// reopens as a project of its own that writes the same definition. A tree template
// opens all its folders under a person's mouse; the pictures of the tree's lines
// stay the tree's.
#include "componentplugintest.h"
#include "pageview.h"
#include "ksdevtools.h"

#include <QDir>
#include <QImage>

#include <functional>

#include <pugixml.hpp>

namespace {

using namespace componentplugintest;

class ShippedTemplates : public ComponentPluginTest, public ::testing::WithParamInterface<TComponentLibrary>
{
protected:
    ShippedTemplates() : ComponentPluginTest(GetParam()) {}

    // The header a template scan reads: Type, SubType, Caption and the icon's bytes.
    struct Header {
        QString Type, SubType, Caption;
        QByteArray Icon;
    };
    static Header ReadHeader(const QString& File)
    {
        pugi::xml_document Doc;
        Header H;
        if (!Doc.load_file(File.toUtf8().constData()))
            return H;
        const pugi::xml_node Root = Doc.document_element();
        H.Type = QString::fromUtf8(Root.attribute("Type").value());
        H.SubType = QString::fromUtf8(Root.attribute("SubType").value());
        H.Caption = QString::fromUtf8(Root.attribute("Caption").value());
        if (Root.first_child().type() == pugi::node_cdata)
            H.Icon = QByteArray::fromHex(Root.first_child().value());
        return H;
    }

    // The preview of the open project: the console errors of its page, and the
    // pictures of the page that did not load.
    static void ExpectPreviewRuns(Iks_BasePluginItem* I)
    {
        BSTR Page;
        OleCheck(I->GeneratePreview(&Page));
        ASSERT_TRUE(QFileInfo(Page).isFile()) << QString(Page).toStdString();
        QWebEngineProfile Profile;
        previewpage::ConsolePage View(&Profile);
        ASSERT_TRUE(previewpage::loadPage(View, Page));
        QEventLoop Wait; // the page's own timers (a calendar opens after loading)
        QTimer::singleShot(300, &Wait, &QEventLoop::quit);
        Wait.exec();
        EXPECT_EQ(previewpage::evalIn(View, "[...document.images].filter(i => i.getAttribute('src') && (!i.complete || !i.naturalWidth))"
                                            ".map(i => i.getAttribute('src')).join(' ')")
                      .toString(),
                  QString());
        // What waits for a right click (a popup menu) shows on one.
        const QString Shown = "document.body.innerText.trim().length";
        if (previewpage::evalIn(View, Shown).toInt() == 0)
            previewpage::evalIn(View, "document.body.dispatchEvent(new MouseEvent('contextmenu', {bubbles: true,"
                                      " cancelable: true, clientX: 40, clientY: 40})); 0");
        EXPECT_GT(previewpage::evalIn(View, Shown).toInt(), 0) << "the page shows no text";
        // A grid's toolbar shows no button that can never act: on the first cell only
        // the resets wait for something to reset.
        EXPECT_EQ(previewpage::evalIn(View, "[...document.querySelectorAll('.ksg-button[data-state=off]')]"
                                            ".map(b => b.dataset.code).filter(c => !/^reset/.test(c)).join(' ')")
                      .toString(),
                  QString());
        // A side bar's room ends beside its groups as it begins: no strip to their right.
        EXPECT_EQ(previewpage::evalIn(View, "[...document.querySelectorAll('.ksx-bar')].map(b => {"
                                            " const r = b.getBoundingClientRect(), left = r.left + b.clientLeft,"
                                            " groups = [...b.querySelectorAll(':scope > .ksx-group')].map(g => g.getBoundingClientRect());"
                                            " return Math.round(left + b.clientWidth - Math.max(...groups.map(g => g.right)))"
                                            " - Math.round(Math.min(...groups.map(g => g.left)) - left); }).filter(d => d).join(' ')")
                      .toString(),
                  QString());
        EXPECT_EQ(View.errors.join('\n'), QString());
    }
};

TEST_P(ShippedTemplates, EveryTemplateOpensPreviewsAndSavesAsAProject)
{
    for (const int Edition : {0, 1}) {
        ComPtr<Iks_BasePluginItem> I = PrepareItem(Edition);
        const QString Code = Text(I.get(), &Iks_BasePluginItem::get_InternalCode);
        const QString Ext = Text(I.get(), &Iks_BasePluginItem::get_TemplateFileExt);
        const QString ProjectExt = Text(I.get(), &Iks_BasePluginItem::get_SupportFileExt);
        SCOPED_TRACE(Code.toStdString());
        const QDir Folder(QCoreApplication::applicationDirPath() + "/Templates/" + Code);
        const QStringList Files = Folder.entryList({"*." + Ext}, QDir::Files, QDir::Name);
        EXPECT_GE(Files.size(), 2) << "the item offers too few templates";

        for (const QString& Name : Files) {
            SCOPED_TRACE(Name.toStdString());
            const QString File = Folder.filePath(Name);
            const Header H = ReadHeader(File);
            EXPECT_EQ(H.Type, Code);
            EXPECT_EQ(H.SubType, QStringLiteral("Template"));
            EXPECT_FALSE(H.Caption.trimmed().isEmpty());
            EXPECT_FALSE(QImage::fromData(H.Icon, "ICO").isNull()) << "no icon";

            ASSERT_EQ(Open(I.get(), File), QString());
            const QString Definition = Script(I.get());
            ExpectPreviewRuns(I.get());

            // Saved as a project of its own it reopens to the same definition.
            const QString Project = Dir.filePath("fromtemplate." + ProjectExt);
            ASSERT_EQ(Save(I.get(), Project), QString());
            ASSERT_EQ(Open(I.get(), Project), QString());
            EXPECT_EQ(Script(I.get()), Definition);
        }
    }
}

// The dotted lines and plus boxes of the tree's pictures fit a tree only: the
// templates of the other components bring pictures of their own.
TEST(ShippedTemplatePictures, OnlyTreeTemplatesUseTheTreesPictures)
{
    const QDir Templates(QCoreApplication::applicationDirPath() + "/Templates");
    const QStringList Folders = Templates.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_GE(Folders.size(), 14);
    for (const QString& Folder : Folders) {
        if (Folder.startsWith(QStringLiteral("Tree")))
            continue;
        const QDir Dir(Templates.filePath(Folder));
        for (const QString& Name : Dir.entryList(QDir::Files)) {
            pugi::xml_document Doc;
            if (!Doc.load_file(Dir.filePath(Name).toUtf8().constData()))
                continue;
            for (const pugi::xpath_node& Image : Doc.select_nodes("//*[local-name()='__Image']"))
                EXPECT_FALSE(QString::fromUtf8(Image.node().attribute("Value").value()).startsWith("Images/Tree/"))
                    << (Folder + "/" + Name).toStdString() << ": " << Image.node().attribute("Value").value();
        }
    }
}

// Every folder of every tree template opens under the mouse of a visitor, one
// click on its icon (its plus box) each, and the page stays where it is: in the
// studio's preview, and in the exported page driven through a browser's
// debugging protocol.
class ShippedTreeTemplates : public ShippedTemplates
{
protected:
    // Opens each tree template of both editions, shows its page (the preview, or
    // with Exported the files its export writes) and calls Visit with the page.
    void ForEachTemplatePage(bool Exported, const std::function<void(previewpage::ConsolePage&)>& Visit)
    {
        for (const int Edition : {0, 1}) {
            ComPtr<Iks_BasePluginItem> I = PrepareItem(Edition);
            const QString Code = Text(I.get(), &Iks_BasePluginItem::get_InternalCode);
            const QDir Folder(QCoreApplication::applicationDirPath() + "/Templates/" + Code);
            for (const QString& Name :
                 Folder.entryList({"*." + Text(I.get(), &Iks_BasePluginItem::get_TemplateFileExt)})) {
                SCOPED_TRACE((Code + "/" + Name).toStdString());
                ASSERT_EQ(Open(I.get(), Folder.filePath(Name)), QString());
                BSTR Preview;
                OleCheck(I->GeneratePreview(&Preview));
                QString Page = Preview;
                if (Exported) {
                    // The export: the item's files, and the project's pictures in img/.
                    const QDir Out(Dir.filePath("export-" + Code + "-" + QFileInfo(Name).baseName()));
                    ASSERT_TRUE(QDir().mkpath(Out.filePath("img")));
                    const TksParams Body = Files(I.get(), false);
                    for (int N = 0; N < Body.GetCount(); ++N)
                        ASSERT_TRUE(WriteFile(Out.filePath(Body.GetName(N)), Body.GetValue(N).toBytes()));
                    const QDir Pictures(QFileInfo(Page).absolutePath() + "/img");
                    for (const QString& Picture : Pictures.entryList(QDir::Files))
                        ASSERT_TRUE(QFile::copy(Pictures.filePath(Picture), Out.filePath("img/" + Picture)));
                    Page = Out.filePath("index.html");
                }
                QWebEngineProfile Profile;
                previewpage::ConsolePage Loaded(&Profile);
                ASSERT_TRUE(previewpage::loadPage(Loaded, Page));
                Visit(Loaded);
            }
        }
    }

    // Clicks (through Click, on the icon a script answers) each closed folder
    // shown until none is left, then expects every row shown, the page where it
    // was and no error.
    static void OpenEveryFolder(previewpage::ConsolePage& Page, const std::function<bool(const QString&)>& Click)
    {
        const QString Closed = "[...document.querySelectorAll('.kst-item')].find(r => r.style.display !== 'none'"
                               " && /(^|\\/)[tl]?-?folder\\.gif$/.test(r.querySelector('img').getAttribute('src') || ''))";
        const QString Rows = "[...document.querySelectorAll('.kst-item')].filter(r => r.style.display !== 'none').length"
                             " + '/' + document.querySelectorAll('.kst-item').length";
        const QString Address = Page.url().toString();
        // The page counts the places it sets out for (a link followed, even to a place in
        // the page itself) during the click that sends it there.
        ASSERT_TRUE(previewpage::evalIn(Page, "window.ksDepartures = 0;"
                                              " navigation.addEventListener('navigate', () => ++window.ksDepartures); true")
                        .toBool());
        int Clicks = 0;
        while (previewpage::evalIn(Page, "!!" + Closed).toBool() && Clicks < 50) {
            ASSERT_TRUE(Click(Closed + ".querySelector('img')"));
            ++Clicks;
        }
        EXPECT_GT(Clicks, 0) << "no folder to open";
        // Every click has been handled (a page that has gone elsewhere has no count).
        EXPECT_EQ(previewpage::evalIn(Page, "String(window.ksDepartures)").toString(), QStringLiteral("0"));
        const QStringList Shown = previewpage::evalIn(Page, Rows).toString().split('/');
        ASSERT_EQ(Shown.size(), 2);
        EXPECT_NE(Shown[1], QStringLiteral("0")) << "the tree is gone";
        EXPECT_EQ(Shown[0], Shown[1]) << "every row shows once all folders are open";
        EXPECT_EQ(Page.url().toString(), Address);
        EXPECT_EQ(Page.errors.join('\n'), QString());
    }
};

TEST_P(ShippedTreeTemplates, EveryFolderOpensUnderTheMouse)
{
    ForEachTemplatePage(false, [](previewpage::ConsolePage& Page) {
        previewpage::PageView View(&Page);
        OpenEveryFolder(Page, [&](const QString& Part) { return View.hoverAndClick(Part); });
    });
}

TEST_P(ShippedTreeTemplates, EveryFolderOfTheExportedPageOpensUnderABrowsersMouse)
{
    ForEachTemplatePage(true, [](previewpage::ConsolePage& Page) {
        previewpage::PageView View(&Page); // shown, so that the page takes input
        ksdevtools::Session Browser;
        ASSERT_TRUE(Browser.Attach(&Page));
        OpenEveryFolder(Page, [&](const QString& Part) {
            const QPointF Point = Browser.CenterOf(Part);
            if (Point.isNull())
                return false;
            Browser.Move(Point);
            Browser.Click(Point);
            previewpage::settle(300);
            return true;
        });
    });
}

INSTANTIATE_TEST_SUITE_P(Items, ShippedTemplates, ::testing::ValuesIn(kComponentLibraries),
                         [](const auto& Info) { return std::string(Info.param.Code); });

INSTANTIATE_TEST_SUITE_P(Items, ShippedTreeTemplates, ::testing::Values(kComponentLibraries[4]),
                         [](const auto& Info) { return std::string(Info.param.Code); });

} // namespace
