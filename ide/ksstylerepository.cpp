#include "ksstylerepository.h"

#include "kspaths.h"
#include "ksprompt.h"
#include "ksshellutils.h"
#include "ksstrutils.h"
#include "ksxmlutils.h"
#include "ksxmlwriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>


namespace {

const QString InvalidFormat = QStringLiteral("Invalid file format or file is corrupt");

bool HoldsOnlyText(pugi::xml_node Node)
{
    for (pugi::xml_node Child = Node.first_child(); Child; Child = Child.next_sibling())
        if (Child.type() != pugi::node_pcdata && Child.type() != pugi::node_cdata)
            return false;
    return true;
}

// Whether Doc holds its root element alone (after a declaration, if any). The parser
// takes a second root, or text, comments and instructions beside the root, without a
// word; the next save would lose them.
bool RootAlone(const pugi::xml_document& Doc)
{
    int Elements = 0;
    for (pugi::xml_node Node = Doc.first_child(); Node; Node = Node.next_sibling()) {
        if (Node.type() == pugi::node_declaration && Node == Doc.first_child())
            continue;
        if (Node.type() != pugi::node_element || ++Elements > 1)
            return false;
    }
    return true;
}

// Whether Styles read all of the repository Root: one style list holding only styles
// (a name, a group and a text each), every one of them read. Anything else (text,
// comments or foreign elements, a second list, a style of a name read before, an
// empty style) would be lost by the next save.
bool ReadWhole(pugi::xml_node Root, const TksStyleHolder& Styles)
{
    int Lists = 0, Found = 0;
    for (pugi::xml_node List = Root.first_child(); List; List = List.next_sibling()) {
        if (List.type() != pugi::node_element || !IsSameText(QString::fromUtf8(List.name()), QStringLiteral("__Styles"))
            || ++Lists > 1)
            return false;
        for (pugi::xml_node Style = List.first_child(); Style; Style = Style.next_sibling()) {
            if (Style.type() != pugi::node_element || !IsSameText(QString::fromUtf8(Style.name()), QStringLiteral("__Style"))
                || !HoldsOnlyText(Style))
                return false;
            for (pugi::xml_attribute A = Style.first_attribute(); A; A = A.next_attribute())
                if (!IsSameText(QString::fromUtf8(A.name()), QStringLiteral("Name"))
                    && !IsSameText(QString::fromUtf8(A.name()), QStringLiteral("Group")))
                    return false;
            ++Found;
        }
    }
    return Found == Styles.Count();
}

} // namespace

void TksStyleRepository::ShowError(const QString& Text) const
{
    KsPrompt().MessageBox(KsMsgType::Error, Text, KsMsgButtons::OK, MessageParent);
}

TksStyleRepository::TksStyleRepository(const QString& FileName)
    : FFileName(FileName.isEmpty() ? StyleRepositoryFile() : FileName)
{
}

bool TksStyleRepository::Load()
{
    FLoadSkipped = false;
    if (!QFileInfo::exists(FFileName))
        return true;
    QFile File(FFileName);
    if (!File.open(QIODevice::ReadOnly)) {
        FLoadFailed = true;
        ShowError(QStringLiteral("Cannot open file %1").arg(QDir::toNativeSeparators(FFileName)));
        return false;
    }
    const QByteArray Data = File.readAll();
    pugi::xml_document Doc;
    // Everything the file holds is kept in the document, so that what is read can be
    // told from what is not (comments and text beside the root among it).
    const unsigned Options = pugi::parse_default | pugi::parse_declaration | pugi::parse_doctype | pugi::parse_comments
                             | pugi::parse_pi | pugi::parse_fragment;
    const pugi::xml_node Root = LoadXmlBytes(Doc, Data, Options) ? Doc.document_element() : pugi::xml_node();
    // Only a repository is read: any other document would be lost by the next save.
    if (!Root || QString::fromUtf8(Root.name()).compare(QStringLiteral("Project"), Qt::CaseInsensitive) != 0) {
        FLoadFailed = true;
        ShowError(InvalidFormat + QStringLiteral("\n\n") + QDir::toNativeSeparators(FFileName));
        return false;
    }
    FLoadFailed = false;
    QStringList Damaged;
    FStyles.LoadFromXml(Root, true, &Damaged);
    // A style read from damaged characters is not what the file holds: the file is
    // kept aside as well when it is next replaced.
    FLoadSkipped = !RootAlone(Doc) || !ReadWhole(Root, FStyles) || !Damaged.isEmpty();
    if (!Damaged.isEmpty()) {
        constexpr qsizetype Shown = 10;
        QString Text = QStringLiteral("Some styles of the style repository %1 could not be read as they are and were "
                                      "changed; its other styles are kept.\n")
                           .arg(QDir::toNativeSeparators(FFileName));
        for (qsizetype I = 0; I < Damaged.size() && I < Shown; ++I)
            Text += QStringLiteral("\nThe style \"%1\": damaged characters, read as U+FFFD").arg(Damaged[I]);
        if (Damaged.size() > Shown)
            Text += QStringLiteral("\n... and %1 more").arg(Damaged.size() - Shown);
        KsPrompt().MessageBox(KsMsgType::Warning, Text, KsMsgButtons::OK, MessageParent);
    }
    return true;
}

QByteArray TksStyleRepository::DocumentBytes() const
{
    pugi::xml_document Doc;
    FStyles.SaveToXml(AppendProjectRoot(Doc, QStringLiteral("Style Repository")), true);
    return XmlDocumentBytes(Doc);
}

bool TksStyleRepository::KeepBadFile()
{
    if ((!FLoadFailed && !FLoadSkipped) || !QFileInfo::exists(FFileName))
        return true;
    const QString Stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString Target = FFileName + u'.' + Stamp + QStringLiteral(".bad");
    for (int N = 2; QFileInfo::exists(Target); ++N)
        Target = FFileName + u'.' + Stamp + u'-' + QString::number(N) + QStringLiteral(".bad");
    const QString Why = FLoadFailed ? QStringLiteral("could not be read") : QStringLiteral("held entries that could not be read");
    if (!QFile::rename(FFileName, Target)) {
        ShowError(QStringLiteral("The style repository %1 %2 and cannot be moved aside; nothing was saved.")
                      .arg(QDir::toNativeSeparators(FFileName), Why));
        return false;
    }
    FLoadFailed = FLoadSkipped = false;
    KsPrompt().MessageBox(KsMsgType::Warning,
                          QStringLiteral("The style repository %1 %2; it was kept as %3.")
                              .arg(QDir::toNativeSeparators(FFileName), Why, QDir::toNativeSeparators(Target)),
                          KsMsgButtons::OK, MessageParent);
    return true;
}

QString TksStyleRepository::UnwritableText() const
{
    for (int I = 0; I < FStyles.Count(); ++I) {
        const TksStyleHolderItem* Style = FStyles.GetItem(I);
        if (Style->Value.isEmpty()) // not saved
            continue;
        const std::pair<const char*, const QString*> Fields[] = {
            {"name", &Style->Name}, {"group", &Style->Group}, {"text", &Style->Value}};
        for (const auto& [Field, Text] : Fields)
            if (const QString Character = XmlUnwritableCharacter(*Text); !Character.isEmpty())
                return QStringLiteral("The style repository %1 was not saved: the %2 of the style \"%3\" holds %4, "
                                      "which a file cannot hold.")
                    .arg(QDir::toNativeSeparators(FFileName), QLatin1String(Field), XmlShownText(Style->Name),
                         Character);
    }
    return QString();
}

bool TksStyleRepository::Save()
{
    if (const QString Unwritable = UnwritableText(); !Unwritable.isEmpty()) {
        ShowError(Unwritable);
        return false;
    }
    const QString Folder = QFileInfo(FFileName).absolutePath();
    if (!CreateDirectoryPath(Folder)) {
        ShowError(QStringLiteral("Cannot create folder %1").arg(QDir::toNativeSeparators(Folder)));
        return false;
    }
    if (!KeepBadFile())
        return false;
    QByteArray Bytes;
    try {
        Bytes = DocumentBytes();
    } catch (const std::invalid_argument& E) { // a character no file can hold; styles are checked where they come in
        ShowError(QStringLiteral("The style repository %1 was not saved: %2")
                      .arg(QDir::toNativeSeparators(FFileName), QString::fromUtf8(E.what())));
        return false;
    }
    QString Error;
    if (!WriteFileAtomic(FFileName, Bytes, &Error)) {
        ShowError(Error.isEmpty() ? QStringLiteral("Cannot create file %1").arg(QDir::toNativeSeparators(FFileName))
                                  : Error);
        return false;
    }
    return true;
}

std::vector<TksStyleRepository::TksSnapshot> TksStyleRepository::Snapshot() const
{
    std::vector<TksSnapshot> Items;
    for (int I = 0; I < FStyles.Count(); ++I) {
        const TksStyleHolderItem* Item = FStyles.GetItem(I);
        Items.push_back({Item->Name, Item->Value, Item->Group});
    }
    return Items;
}

void TksStyleRepository::Restore(const std::vector<TksSnapshot>& Items)
{
    FStyles.Clear();
    for (const TksSnapshot& S : Items) {
        TksStyleHolderItem* Item = FStyles.Add();
        Item->Name = S.Name;
        Item->Value = S.Value;
        Item->Group = S.Group;
    }
}
