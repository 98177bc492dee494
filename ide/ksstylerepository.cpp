#include "ksstylerepository.h"

#include "kspaths.h"
#include "ksprompt.h"
#include "ksshellutils.h"
#include "ksxmlutils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>


namespace {

const QString InvalidFormat = QStringLiteral("Invalid file format or file is corrupt");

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
    const pugi::xml_node Root = Doc.load_buffer(Data.constData(), std::size_t(Data.size())) ? Doc.document_element()
                                                                                            : pugi::xml_node();
    // Only a repository is read: any other document would be lost by the next save.
    if (!Root || QString::fromUtf8(Root.name()).compare(QStringLiteral("Project"), Qt::CaseInsensitive) != 0) {
        FLoadFailed = true;
        ShowError(InvalidFormat);
        return false;
    }
    FLoadFailed = false;
    FStyles.LoadFromXml(Root, true);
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
    if (!FLoadFailed || !QFileInfo::exists(FFileName))
        return true;
    const QString Stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString Target = FFileName + u'.' + Stamp + QStringLiteral(".bad");
    for (int N = 2; QFileInfo::exists(Target); ++N)
        Target = FFileName + u'.' + Stamp + u'-' + QString::number(N) + QStringLiteral(".bad");
    if (!QFile::rename(FFileName, Target)) {
        ShowError(QStringLiteral("The style repository %1 could not be read and cannot be moved aside; "
                                 "nothing was saved.")
                      .arg(QDir::toNativeSeparators(FFileName)));
        return false;
    }
    FLoadFailed = false;
    KsPrompt().MessageBox(KsMsgType::Warning,
                          QStringLiteral("The style repository %1 could not be read; it was kept as %2.")
                              .arg(QDir::toNativeSeparators(FFileName), QDir::toNativeSeparators(Target)),
                          KsMsgButtons::OK, MessageParent);
    return true;
}

bool TksStyleRepository::Save()
{
    const QString Folder = QFileInfo(FFileName).absolutePath();
    if (!CreateDirectoryPath(Folder)) {
        ShowError(QStringLiteral("Cannot create folder %1").arg(QDir::toNativeSeparators(Folder)));
        return false;
    }
    if (!KeepBadFile())
        return false;
    QString Error;
    if (!WriteFileAtomic(FFileName, DocumentBytes(), &Error)) {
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
