// Every template of the installation's Templates folder, item by item through the
// plug-in contract: each item offers templates, each template file carries its
// caption and an icon, opens as a template, shows its preview in the studio's web
// engine without a console error and with every picture loaded, and saves and
// reopens as a project of its own that writes the same definition.
#include "componentplugintest.h"
#include "previewpage.h"

#include <QDir>
#include <QImage>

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

INSTANTIATE_TEST_SUITE_P(Items, ShippedTemplates, ::testing::ValuesIn(kComponentLibraries),
                         [](const auto& Info) { return std::string(Info.param.Code); });

} // namespace
