#pragma once
// The studio's help: one HTML page per context number in the help folder of the
// program, shown in the desktop's browser; and any other page the studio shows
// there.
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// The page for context number Context: "<Context>.html" of the help folder when it
// exists, else the folder's "index.html". Empty when neither exists.
QString HelpPageOfContext(int Context);

// Shows the page of Context (OpenInBrowser). False when there is no page or it
// could not be shown.
bool ShowHelpContext(int Context);

// Shows Address (a help page, the maker's web site) in the desktop's browser.
// When no browser can be started the person is told so, with the address, and
// false is answered.
bool OpenInBrowser(const QUrl& Address, QWidget* Parent = nullptr);

// Whatever opens the pages of OpenInBrowser (the desktop's browser unless
// replaced, for example by a test): true when it showed the page. Answers the
// previous opener; an empty function restores the desktop's.
using KsHelpOpener = std::function<bool(const QUrl& Page)>;
KsHelpOpener SetHelpOpener(KsHelpOpener Opener);
