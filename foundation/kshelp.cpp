/*
 * Finds the help page for a context number and opens pages through a replaceable opener, warning
 * the person when no page can be shown.
 */
#include "kshelp.h"

#include "kspaths.h"
#include "ksprompt.h"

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
    // Tries the numbered page, then index.html: for Context 42 it checks "42.html" first, and the
    // first name that is an existing file wins.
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
    return OpenInBrowser(QUrl::fromLocalFile(Page));
}

bool OpenInBrowser(const QUrl& Address, QWidget* Parent)
{
    const KsHelpOpener& Open = Opener();
    // An empty opener falls back to the desktop; a false answer from either one leads to the
    // warning.
    if (Open ? Open(Address) : QDesktopServices::openUrl(Address))
        return true;
    KsPrompt().MessageBox(KsMsgType::Warning,
                          QStringLiteral("No web browser could be started to show \"%1\".")
                              .arg(Address.toDisplayString(QUrl::PreferLocalFile)),
                          KsMsgButtons::OK, Parent);
    return false;
}

KsHelpOpener SetHelpOpener(KsHelpOpener NewOpener)
{
    // Moving out first hands the old opener back to the caller before the slot takes the new one.
    KsHelpOpener Previous = std::move(Opener());
    Opener() = std::move(NewOpener);
    return Previous;
}
