// Writes the shipped templates of data/Templates from the recipes of
// templaterecipes.cpp (templatemaker.h tells how a recipe reads). Run it after
// changing a recipe, an icon (tools/pictures) or what a designer writes, and
// commit what it wrote:
//
//     cmake --build build --target maketemplates
//     build/testbin/maketemplates.program/maketemplates [--gtest_filter=*Menu*]
//
// It writes into the source tree's data/Templates/<Code>/, or into the folder
// named by KS_TEMPLATES_FOLDER; each template's icon, <File>.ico, must be there.
#include "componentplugintest.h"
#include "ksobjecttreeaccess.h"
#include "templatemaker.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace {

using namespace componentplugintest;
using namespace templatemaker;

// The libraries whose templates have recipes (the grid's templates were made before this tool).
const TComponentLibrary kLibraries[] = {
    {"ksTablePlugin", "Table", "kstabledef.js"}, {"ksMenuPlugin", "Menu", "kestrovami.js"},
    {"ksXPBarPlugin", "XPBar", "kestrovaxpbi.js"}, {"ksTreePlugin", "Tree", "kestrovati.js"},
    {"ksTabPlugin", "Tab", "kstabdef.js"},         {"ksCalendarPlugin", "Calendar", "kestrovaci.js"},
};

QString TemplatesFolder()
{
    const QString Folder = qEnvironmentVariable("KS_TEMPLATES_FOLDER");
    return Folder.isEmpty() ? kSource + QStringLiteral("/data/Templates") : Folder;
}

// The rows of a node as "path=value" texts, for a recipe that names a row the node lacks.
void ListRows(Iks_Properties* Props, const QString& Prefix, QStringList& Rows)
{
    for (const auto& P : KsEntries<Iks_Property>(Props)) {
        BSTR Name, Value;
        OleCheck(P->get_RealName(&Name));
        OleCheck(P->get_PropValue(&Value));
        Rows << Prefix + Name + "=" + Value;
        ComPtr<Iks_Properties> Inner;
        OleCheck(P->get_Properties(Inner.put()));
        if (Inner)
            ListRows(Inner.get(), Prefix + Name + ".", Rows);
    }
}

// The ID of the row at Path ("Style.Bgcolor") among Props; -1 when there is none.
int FindRow(Iks_Properties* Props, const QStringList& Path)
{
    for (const auto& P : KsEntries<Iks_Property>(Props)) {
        BSTR Name;
        OleCheck(P->get_RealName(&Name));
        if (QString(Name).compare(Path.first(), Qt::CaseInsensitive) != 0)
            continue;
        if (Path.size() == 1) {
            std::int32_t ID = -1;
            OleCheck(P->get_ID(&ID));
            return ID;
        }
        ComPtr<Iks_Properties> Inner;
        OleCheck(P->get_Properties(Inner.put()));
        return Inner ? FindRow(Inner.get(), Path.mid(1)) : -1;
    }
    return -1;
}

// Adds Rows to the open data editor as new records, one column each text after
// the record's number.
void TypeRecords(QDialog* Dialog, const std::vector<QStringList>& Rows)
{
    auto* View = Dialog->findChild<QTableView*>();
    auto* Model = View ? qobject_cast<QStandardItemModel*>(View->model()) : nullptr;
    auto* Add = Dialog->findChild<QAction*>(QStringLiteral("actAddRecord"));
    ASSERT_TRUE(Model && Add);
    for (const QStringList& Row : Rows) {
        Add->trigger();
        const int Record = Model->rowCount() - 1;
        for (int C = 0; C < Row.size(); ++C)
            Model->item(Record, C + 1)->setText(Row[C]);
    }
}

class MakeTemplates : public ComponentPluginTest, public ::testing::WithParamInterface<TComponentLibrary>
{
protected:
    MakeTemplates() : ComponentPluginTest(GetParam()) {}

    // The registrations and the user folder of the run stay in a folder of its own.
    void SetUp() override
    {
        static QTemporaryDir Home;
        for (const char* Name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qputenv(Name, Home.filePath(QString::fromLatin1(Name)).toUtf8());
        ComponentPluginTest::SetUp();
    }

    int NodeID(const Path& Path)
    {
        std::vector<Node> Nodes = Tree();
        int ID = -1;
        for (const int Index : Path) {
            if (Index >= int(Nodes.size()))
                return -1;
            ID = Nodes[std::size_t(Index)].ID;
            std::vector<Node> Children = std::move(Nodes[std::size_t(Index)].Children);
            Nodes = std::move(Children);
        }
        return ID;
    }

    void Run(Iks_BasePluginItem* I, const Step& S)
    {
        const int ID = NodeID(S.Node);
        ASSERT_NE(ID, -1) << "no node at that path";
        if (S.What == Step::Command) {
            OleCheck(I->ObjTreeItemActivated(ID));
            Action(I, ID, S.Name.toLatin1().constData());
            return;
        }
        if (S.What == Step::Records) {
            OleCheck(I->ObjTreeItemActivated(ID));
            DialogAnswer Answer(true, [&](QDialog* Dialog) { TypeRecords(Dialog, S.Rows); });
            Action(I, ID, S.Name.toLatin1().constData());
            ASSERT_FALSE(Answer.ClassName.isEmpty()) << "no data editor showed";
            return;
        }
        ComPtr<Iks_Properties> Props;
        OleCheck(I->RequestOTProperties(ID, Props.put()));
        const int Row = FindRow(Props.get(), S.Name.split('.'));
        if (Row == -1) {
            QStringList Rows;
            ListRows(Props.get(), QString(), Rows);
            FAIL() << "no row " << S.Name.toStdString() << "; the node has " << Rows.join(' ').toStdString();
        }
        OleCheck(I->ObjTreeItemActivated(ID));
        if (S.What == Step::Value)
            OleCheck(I->UpdatePropertyValue(Row, S.Text, OleVariant()));
        else
            PickPicture(I, Row, S.Text);
    }

    // The picture File (a name under the program folder) picked for the row Row of
    // the active node.
    static void PickPicture(Iks_BasePluginItem* I, int Row, const QString& File)
    {
        const QByteArray Bytes = ReadFile(ProgramFolder() + File);
        ASSERT_FALSE(Bytes.isEmpty()) << File.toStdString();
        OleCheck(I->UpdatePropertyValue(Row, File, OleVariant::fromBytes(Bytes)));
    }
    static QString ProgramFolder() { return QCoreApplication::applicationDirPath() + "/"; }

    // A new project names the installation's pictures (the blank picture, the tree's
    // lines and folders) by where they are on the machine that made it. A template is
    // made on one machine and opened on others, so its pictures are picked again
    // under their names in the installation ("Images/Tree/line.gif"), and the old
    // names go from the project's images as in the project images dialog.
    void NamePicturesByTheInstallation(Iks_BasePluginItem* I, const std::vector<Node>& Nodes)
    {
        for (const Node& N : Nodes) {
            ComPtr<Iks_Properties> Props;
            OleCheck(I->RequestOTProperties(N.ID, Props.put()));
            OleCheck(I->ObjTreeItemActivated(N.ID));
            RenamePictureRows(I, Props.get());
            NamePicturesByTheInstallation(I, N.Children);
        }
    }
    void RenamePictureRows(Iks_BasePluginItem* I, Iks_Properties* Props)
    {
        for (const auto& P : KsEntries<Iks_Property>(Props)) {
            ksPropType Type;
            OleCheck(P->get_PropType(&Type));
            BSTR Value;
            OleCheck(P->get_PropValue(&Value));
            if (Type == ptImage && QString(Value).startsWith(ProgramFolder())) {
                std::int32_t Row = -1;
                OleCheck(P->get_ID(&Row));
                PickPicture(I, Row, QString(Value).mid(ProgramFolder().size()));
            }
            ComPtr<Iks_Properties> Inner;
            OleCheck(P->get_Properties(Inner.put()));
            if (Inner)
                RenamePictureRows(I, Inner.get());
        }
    }
    static void DropPicturesNamedByTheMachine(Iks_BasePluginItem* I)
    {
        ComPtr<Iks_ImageList> List = Coks_ImageList::Create();
        OleCheck(I->PrepareImageList(List.get()));
        std::int32_t Count = 0;
        OleCheck(List->get_Count(&Count));
        for (std::int32_t N = Count - 1; N >= 0; --N) {
            ComPtr<IDispatch> Entry;
            OleCheck(List->get_Items(N, Entry.put()));
            BSTR Name;
            OleCheck(Entry.as<Iks_ImageItem>()->get_Name(&Name));
            if (QString(Name).startsWith(ProgramFolder()))
                OleCheck(List->Delete(N));
        }
        OleCheck(I->UpdateImageList(List.get()));
    }

    // "Save as template" on the top node: the properties dialog gets the caption and
    // the icon file, the file dialog the template's name.
    void SaveAsTemplate(Iks_BasePluginItem* I, const Recipe& R, const QString& Folder)
    {
        const QString Icon = Folder + "/" + R.File + ".ico";
        ASSERT_TRUE(QFileInfo(Icon).isFile()) << Icon.toStdString() << ": draw it with tools/pictures first";
        const QString File = Folder + "/" + R.File + "." + Text(I, &Iks_BasePluginItem::get_TemplateFileExt);
        Prompts.FileAnswers = {Icon, File};
        bool Filled = false;
        QTimer::singleShot(0, [&] {
            auto* Dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!Dialog)
                return;
            Dialog->findChild<QLineEdit*>()->setText(QString::fromUtf8(R.Caption));
            Dialog->findChild<QPushButton*>(QStringLiteral("btnSelect"))->click();
            for (QPushButton* B : Dialog->findChildren<QPushButton*>())
                if (B->text() == QStringLiteral("OK"))
                    B->click();
            Filled = true;
        });
        const int Top = NodeID({0});
        OleCheck(I->ObjTreeItemActivated(Top));
        QFile::remove(File); // the file dialog has asked whether to replace it
        Action(I, Top, "SAVEASTEMPLATE");
        EXPECT_TRUE(Filled) << "the template properties dialog did not show";
        EXPECT_TRUE(Prompts.FileAnswers.empty());
        EXPECT_TRUE(Prompts.Messages.empty()) << Prompts.Messages.front().text.toStdString();
        ASSERT_TRUE(QFileInfo(File).isFile()) << File.toStdString();
        EXPECT_EQ(Open(I, File), QString());
        std::printf("%s\n", qPrintable(QDir(kSource).relativeFilePath(File)));
    }
};

TEST_P(MakeTemplates, WritesTheTemplatesOfTheLibrary)
{
    for (const Recipe& R : Recipes()) {
        if (QLatin1String(R.Library) != QLatin1String(GetParam().Library))
            continue;
        SCOPED_TRACE(R.File);
        // An item is prepared once; each further recipe starts a new project in it.
        ComPtr<Iks_BasePluginItem> I = Prepared.count(R.Edition) ? Prepared[R.Edition] : PrepareItem(R.Edition);
        VARIANT_BOOL Made = VARIANT_FALSE;
        OleCheck(I->New(VARIANT_FALSE, &Made));
        ASSERT_EQ(Made, VARIANT_TRUE);
        const QString Folder = TemplatesFolder() + "/" + Text(I.get(), &Iks_BasePluginItem::get_InternalCode);
        ASSERT_TRUE(QDir().mkpath(Folder));
        for (const Step& S : R.Steps) {
            SCOPED_TRACE((S.Name + " " + S.Text).toStdString());
            Run(I.get(), S);
            if (HasFatalFailure())
                return;
        }
        NamePicturesByTheInstallation(I.get(), Tree());
        DropPicturesNamedByTheMachine(I.get());
        SaveAsTemplate(I.get(), R, Folder);
        EXPECT_FALSE(ReadFile(Folder + "/" + R.File + "." + Text(I.get(), &Iks_BasePluginItem::get_TemplateFileExt))
                         .contains(ProgramFolder().toUtf8()))
            << "a name of the machine stayed";
        Prompts.Messages.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Libraries, MakeTemplates, ::testing::ValuesIn(kLibraries),
                         [](const auto& Info) { return std::string(Info.param.Code); });

} // namespace
