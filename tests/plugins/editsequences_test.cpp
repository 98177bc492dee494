// Edit sequences through the plug-in contract of every component library, the way
// the host drives an item (the inspector's values, copy and paste of a node's
// properties, the add and delete commands), then save, open, save, open, save: the
// saved bytes are the same from the first save on, and the values the inspector
// shows come back as they were before the first save. A value set and set back to
// where it started leaves the file as a new project's.
//
// KS_EDIT_SEQUENCES=<n> runs n generated sequences per edition instead of the
// suite's few (a longer differential run, reported by the count it ran).
#include "componentplugintest.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cstdio>

namespace {

using namespace componentplugintest;

enum TStep { stSet, stClear, stBack, stPaste, stAdd, stDelete };
const char* const kStepNames[] = {"set", "clear", "back", "paste", "add", "delete"};

class EditSequences : public ComponentPluginTest, public ::testing::WithParamInterface<TComponentLibrary>
{
protected:
    EditSequences() : ComponentPluginTest(GetParam()) {}

    static std::map<QString, QString> Values(const std::vector<TRow>& Rows)
    {
        std::map<QString, QString> Out;
        for (const TRow& R : Rows)
            Out[R.Key] = R.Value;
        return Out;
    }

    static std::vector<Node> Flat(const std::vector<Node>& Nodes)
    {
        std::vector<Node> Out;
        for (const Node& N : Nodes) {
            Out.push_back(N);
            for (const Node& C : Flat(N.Children))
                Out.push_back(C);
        }
        return Out;
    }

    // Sets a row as the inspector does (images and styles without a body).
    static void SetRow(Iks_BasePluginItem* I, const TRow& R, const QString& Value)
    {
        OleCheck(I->ObjTreeItemActivated(R.Node));
        OleCheck(I->UpdatePropertyValue(R.ID, Value, OleVariant()));
    }

    // Copies the properties of node From and pastes them onto node To, as the host's
    // Copy and Paste commands do.
    static void CopyPaste(Iks_BasePluginItem* I, const Node& From, const Node& To)
    {
        ComPtr<Iks_Properties> Props;
        OleCheck(I->RequestOTProperties(From.ID, Props.put()));
        ComPtr<Iks_Properties> Clipboard = Coks_Properties::Create();
        OleCheck(Clipboard->AssignFrom(Props.get()));
        OleCheck(Clipboard->put_OwnerOTCode(From.Code));
        OleCheck(I->ObjTreeItemActivated(To.ID));
        OleCheck(I->UpdateOTItemProperties(To.ID, Clipboard.get()));
    }

    // Runs a command of the node whose code starts with Prefix ("ADD", "DELETE"),
    // the Index-th of those enabled there, answering Yes to a question.
    bool Command(Iks_BasePluginItem* I, const Node& At, const char* Prefix, quint32 Index)
    {
        OleCheck(I->ObjTreeItemActivated(At.ID));
        const TCommands Commands(I);
        const QStringList States = Commands.States().split(' ');
        QStringList Enabled;
        for (qsizetype C = 0; C < Commands.Codes.size(); ++C)
            if (Commands.Codes[C].startsWith(QLatin1String(Prefix)) && States.value(C).contains('E'))
                Enabled << Commands.Codes[C];
        if (Enabled.isEmpty())
            return false;
        Prompts.Answers = {KsMsgResult::Yes};
        const QString Code = Enabled[qsizetype(Index % quint32(Enabled.size()))];
        const bool Changed = Action(I, At.ID, Code.toLatin1().constData());
        Prompts.Answers.clear();
        return Changed;
    }

    // One step of a sequence, its targets picked by Pick; a description of what it did.
    QString Step(Iks_BasePluginItem* I, TStep Kind, QRandomGenerator& Pick, const std::map<QString, QString>& Start)
    {
        static const QString Texts[] = {"12", "red", "a b", "0", "true", "#00FF00"};
        const std::vector<TRow> Now = InspectorRows(I);
        const std::vector<Node> Nodes = Flat(Tree());
        if (Now.empty() || Nodes.empty())
            return "nothing";
        const TRow& R = Now[Pick.bounded(quint32(Now.size()))];
        switch (Kind) {
        case stSet: {
            const QString& Text = Texts[Pick.bounded(quint32(std::size(Texts)))];
            SetRow(I, R, Text);
            return "set " + R.Key + " to " + Text;
        }
        case stClear:
            SetRow(I, R, QString());
            return "clear " + R.Key;
        case stBack: {
            const auto It = Start.find(R.Key);
            SetRow(I, R, It == Start.end() ? QString() : It->second);
            return "back " + R.Key;
        }
        case stPaste: {
            const Node& From = Nodes[Pick.bounded(quint32(Nodes.size()))];
            std::vector<const Node*> Alike;
            for (const Node& N : Nodes)
                if (N.Code == From.Code && N.ID != From.ID)
                    Alike.push_back(&N);
            if (Alike.empty())
                return "paste: no node like " + From.Code;
            const Node& To = *Alike[Pick.bounded(quint32(Alike.size()))];
            CopyPaste(I, From, To);
            return "paste " + From.Caption + " onto " + To.Caption;
        }
        case stAdd:
        case stDelete: {
            const Node& At = Nodes[Pick.bounded(quint32(Nodes.size()))];
            const bool Done = Command(I, At, Kind == stAdd ? "ADD" : "DELETE", Pick.generate());
            return QString(kStepNames[Kind]) + " at " + At.Caption + (Done ? "" : " (refused)");
        }
        }
        return QString();
    }

    // Saves, opens and saves twice more; every save holds the first one's bytes and
    // the values shown after each open are those before the first save.
    void ExpectStableSaves(Iks_BasePluginItem* I, const QString& Ext, const QString& Name)
    {
        const std::map<QString, QString> Before = Values(InspectorRows(I));
        QByteArray First;
        for (int N = 0; N < 3; ++N) {
            SCOPED_TRACE(N);
            const QString File = Dir.filePath(Name + QString::number(N) + "." + Ext);
            ASSERT_EQ(Save(I, File), QString());
            const QByteArray Saved = ReadFile(File);
            if (N == 0)
                First = Saved;
            else
                EXPECT_EQ(FirstDifference(Saved, First), QString()) << "save " << N + 1 << " differs from the first";
            ASSERT_EQ(Open(I, File), QString());
            const std::map<QString, QString> After = Values(InspectorRows(I));
            for (const auto& [Key, Value] : Before)
                EXPECT_EQ(After.count(Key) ? After.at(Key) : QStringLiteral("<no row>"), Value) << Key.toStdString();
        }
    }

    // The first line where A and B differ, as "line N: A | B"; empty when they do not.
    static QString FirstDifference(const QByteArray& A, const QByteArray& B)
    {
        const QList<QByteArray> LinesA = A.split('\n'), LinesB = B.split('\n');
        for (qsizetype L = 0; L < std::max(LinesA.size(), LinesB.size()); ++L)
            if (LinesA.value(L) != LinesB.value(L))
                return QStringLiteral("line %1: %2 | %3")
                    .arg(L + 1)
                    .arg(QString::fromUtf8(LinesA.value(L)).trimmed(), QString::fromUtf8(LinesB.value(L)).trimmed());
        return QString();
    }

    QString ExtOf(int Edition)
    {
        return Text(Item(Edition).get(), &Iks_BasePluginItem::get_SupportFileExt).section(';', 0, 0).remove("*.");
    }
};

// Every row set to a text and back to the value it started with: the project saves
// as a new one does, however many values were changed on the way.
TEST_P(EditSequences, ValuesSetAndSetBackSaveAsANewProject)
{
    for (const int Edition : {0, 1}) {
        SCOPED_TRACE(Edition);
        const QString Ext = ExtOf(Edition);
        ComPtr<Iks_BasePluginItem> I = NewProject(Edition);
        const QString Fresh = Dir.filePath("fresh." + Ext);
        ASSERT_EQ(Save(I.get(), Fresh), QString());
        const std::vector<TRow> Start = InspectorRows(I.get());
        int Touched = 0;
        for (const TRow& R : Start) {
            // An image or a style keeps its body elsewhere: set back without one it is not
            // where it started.
            if (R.Type == ptImage || R.Type == ptStyle)
                continue;
            SetRow(I.get(), R, R.Value == "12" ? "13" : "12");
            SetRow(I.get(), R, QString());
            SetRow(I.get(), R, R.Value);
            ++Touched;
        }
        EXPECT_GT(Touched, 10);
        EXPECT_EQ(Values(InspectorRows(I.get())), Values(Start));
        const QString Back = Dir.filePath("back." + Ext);
        ASSERT_EQ(Save(I.get(), Back), QString());
        EXPECT_EQ(QString::fromUtf8(ReadFile(Back)), QString::fromUtf8(ReadFile(Fresh)));
    }
}

// A node whose properties were pasted from one with cleared values shows them
// cleared after save and reopen, as the node they came from does.
TEST_P(EditSequences, PastedClearedValuesStayClearedAfterReopen)
{
    ComPtr<Iks_BasePluginItem> I = NewProject(0);
    const QString Ext = ExtOf(0);
    // Two nodes of one kind: the last node and one added beside it when it has none.
    const auto Pair = [&]() -> std::pair<Node, Node> {
        const std::vector<Node> Nodes = Flat(Tree());
        for (std::size_t A = 0; A < Nodes.size(); ++A)
            for (std::size_t B = A + 1; B < Nodes.size(); ++B)
                if (Nodes[A].Code == Nodes[B].Code)
                    return {Nodes[A], Nodes[B]};
        return {};
    };
    for (int Tries = 0; Pair().first.ID < 0 && Tries < 3; ++Tries)
        Command(I.get(), Flat(Tree()).back(), "ADD", 0);
    const auto [From, To] = Pair();
    if (From.ID < 0)
        GTEST_SKIP() << "a project of one node";
    int Cleared = 0;
    for (const TRow& R : InspectorRows(I.get()))
        if (R.Node == From.ID && !R.Value.isEmpty()) {
            SetRow(I.get(), R, QString());
            ++Cleared;
        }
    ASSERT_GT(Cleared, 0);
    CopyPaste(I.get(), From, To);
    const auto Shown = [&](int NodeID) {
        std::map<QString, QString> Out;
        for (const TRow& R : InspectorRows(I.get()))
            if (R.Node == NodeID)
                Out[R.Key.section('|', 1)] = R.Value;
        return Out;
    };
    const std::map<QString, QString> Pasted = Shown(To.ID);
    EXPECT_EQ(Pasted, Shown(From.ID));
    ExpectStableSaves(I.get(), Ext, "pasted");
}

// Sequences of sets, clears, values set back, pastes, adds and deletes, drawn from a
// fixed seed per sequence so that a failure names the steps that led to it.
TEST_P(EditSequences, RecordedSequencesSaveTheSameBytesOnceSaved)
{
    const int Count = qEnvironmentVariableIsSet("KS_EDIT_SEQUENCES") ? qEnvironmentVariableIntValue("KS_EDIT_SEQUENCES") : 4;
    int Steps = 0;
    for (const int Edition : {0, 1}) {
        const QString Ext = ExtOf(Edition);
        ComPtr<Iks_BasePluginItem> I = PrepareItem(Edition);
        for (int Seed = 1; Seed <= Count; ++Seed) {
            VARIANT_BOOL Made = VARIANT_FALSE;
            OleCheck(I->New(VARIANT_FALSE, &Made));
            ASSERT_EQ(Made, VARIANT_TRUE);
            const std::map<QString, QString> Start = Values(InspectorRows(I.get()));
            QRandomGenerator Pick(quint32(Seed * 7919 + Edition));
            QStringList Done;
            const int Length = 4 + int(Pick.bounded(8u));
            for (int S = 0; S < Length; ++S) {
                // Value edits more often than tree edits, as a person makes them.
                static const TStep Kinds[] = {stSet, stSet, stClear, stClear, stBack, stPaste, stAdd, stDelete};
                Done << Step(I.get(), Kinds[Pick.bounded(quint32(std::size(Kinds)))], Pick, Start);
            }
            Steps += Length;
            SCOPED_TRACE(("edition " + QString::number(Edition) + ", seed " + QString::number(Seed) + ": "
                          + Done.join("; "))
                             .toStdString());
            ExpectStableSaves(I.get(), Ext, QStringLiteral("seq%1_").arg(Seed));
            if (HasFailure())
                return;
        }
    }
    if (qEnvironmentVariableIsSet("KS_EDIT_SEQUENCES"))
        std::printf("%s: %d sequences per edition, %d steps, every save alike\n", GetParam().Code, Count, Steps);
}

// After every edit of a sequence drawn from a seed (values, variable marks, styles with
// their bodies, pastes, adds, deletes, moves, the editor settings), the script the
// edit's preview holds is, byte for byte, the one written with every item afresh; at
// times several edits go by before it is compared, so that an edit also builds on
// scripts the edits before it kept.
TEST_P(EditSequences, EveryEditsPreviewHoldsTheScriptWrittenAfresh)
{
    const int Count = qEnvironmentVariableIsSet("KS_EDIT_SEQUENCES") ? qEnvironmentVariableIntValue("KS_EDIT_SEQUENCES") : 6;
    int Compared = 0;
    for (const int Edition : {0, 1}) {
        ComPtr<Iks_BasePluginItem> I = PrepareItem(Edition);
        for (int Seed = 1; Seed <= Count; ++Seed) {
            VARIANT_BOOL Made = VARIANT_FALSE;
            OleCheck(I->New(VARIANT_FALSE, &Made));
            ASSERT_EQ(Made, VARIANT_TRUE);
            BSTR Page;
            OleCheck(I->GeneratePreview(&Page));
            const QString Preview = QFileInfo(QString(Page)).dir().filePath(QString::fromLatin1(GetParam().MainScript));
            const auto Fresh = [&] {
                BSTR Again;
                OleCheck(I->GeneratePreview(&Again));
                return ReadFile(Preview);
            };
            const std::map<QString, QString> Start = Values(InspectorRows(I.get()));
            QRandomGenerator Pick(quint32(Seed * 104729 + Edition));
            QStringList Done;
            const int Length = 6 + int(Pick.bounded(10u));
            for (int S = 0; S < Length; ++S) {
                const std::vector<TRow> Rows = InspectorRows(I.get());
                const std::vector<Node> Nodes = Flat(Tree());
                if (Rows.empty() || Nodes.empty())
                    break;
                const TRow& R = Rows[Pick.bounded(quint32(Rows.size()))];
                std::vector<const TRow*> Styles;
                for (const TRow& Row : Rows)
                    if (Row.Type == ptStyle)
                        Styles.push_back(&Row);
                switch (Pick.bounded(12u)) {
                case 0:
                    OleCheck(I->ObjTreeItemActivated(R.Node));
                    OleCheck(I->UpdatePropVarFlag(R.ID, Pick.bounded(3u) ? VARIANT_TRUE : VARIANT_FALSE));
                    Done << "variable " + R.Key;
                    break;
                case 1:
                    if (Styles.empty()) {
                        Done << "no style";
                        break;
                    }
                    {
                        const TRow& Style = *Styles[Pick.bounded(quint32(Styles.size()))];
                        OleCheck(I->ObjTreeItemActivated(Style.Node));
                        OleCheck(I->UpdatePropertyValue(Style.ID, QStringLiteral("st%1").arg(Pick.bounded(2u)),
                                                        OleVariant(QStringLiteral("color=#%1").arg(Pick.bounded(1000u)))));
                        Done << "style " + Style.Key;
                    }
                    break;
                case 2: {
                    const Node& At = Nodes[Pick.bounded(quint32(Nodes.size()))];
                    const bool Moved = Command(I.get(), At, "MOVE", Pick.generate());
                    Done << "move at " + At.Caption + (Moved ? "" : " (refused)");
                    break;
                }
                case 3:
                    OleCheck(I->RefreshOptions());
                    Done << "settings";
                    break;
                default: {
                    static const TStep Kinds[] = {stSet, stSet, stSet, stClear, stBack, stPaste, stAdd, stDelete};
                    Done << Step(I.get(), Kinds[Pick.bounded(quint32(std::size(Kinds)))], Pick, Start);
                }
                }
                if (S + 1 < Length && Pick.bounded(2u))
                    continue;
                const QByteArray Written = ReadFile(Preview);
                ASSERT_EQ(QString::fromUtf8(Written), QString::fromUtf8(Fresh()))
                    << "edition " << Edition << ", seed " << Seed << ": " << Done.join("; ").toStdString();
                ++Compared;
            }
        }
    }
    if (qEnvironmentVariableIsSet("KS_EDIT_SEQUENCES"))
        std::printf("%s: %d sequences per edition, %d scripts compared, every one alike\n", GetParam().Code, Count,
                    Compared);
}

INSTANTIATE_TEST_SUITE_P(EveryComponent, EditSequences, ::testing::ValuesIn(kComponentLibraries),
                         [](const ::testing::TestParamInfo<TComponentLibrary>& Info) {
                             return std::string(Info.param.Code);
                         });

} // namespace
