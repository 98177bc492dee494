#pragma once
// The studio's help: one HTML page per context number in the help folder of the
// program, shown in the desktop's browser.
#include <QString>
#include <QUrl>

#include <functional>

// The page for context number Context: "<Context>.html" of the help folder when it
// exists, else the folder's "index.html". Empty when neither exists.
QString HelpPageOfContext(int Context);

// Shows the page of Context. False when there is no page or it could not be shown.
bool ShowHelpContext(int Context);

// Whatever opens the pages (the desktop's browser unless replaced, for example by a
// test). Answers the previous opener; an empty function restores the desktop's.
using KsHelpOpener = std::function<bool(const QUrl& Page)>;
KsHelpOpener SetHelpOpener(KsHelpOpener Opener);
