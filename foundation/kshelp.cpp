#include "kshelp.h"

#include "kspaths.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace {

KsHelpOpener& Opener()
{
    static KsHelpOpener Current;
    return Current;
}

} // namespace

QString HelpPageOfContext(int Context)
{
    for (const QString& Name : {QString::number(Context) + QStringLiteral(".html"), QStringLiteral("index.html")}) {
        const QString Page = PathInFolder(HelpFolder(), Name);
        if (QFileInfo(Page).isFile())
            return Page;
    }
    return QString();
}

bool ShowHelpContext(int Context)
{
    const QString Page = HelpPageOfContext(Context);
    if (Page.isEmpty())
        return false;
    const QUrl Url = QUrl::fromLocalFile(Page);
    if (const KsHelpOpener& Open = Opener())
        return Open(Url);
    return QDesktopServices::openUrl(Url);
}

KsHelpOpener SetHelpOpener(KsHelpOpener NewOpener)
{
    KsHelpOpener Previous = std::move(Opener());
    Opener() = std::move(NewOpener);
    return Previous;
}
