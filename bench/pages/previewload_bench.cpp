// The tree's and the menu's pages of pagesbench.html in the studio's own browser
// engine, as the designer's preview shows them after every edit: the page loaded
// again in a shown view, timed from the load to the first frame drawn after the
// component is built, and the memory of the engine's helper processes then.
//
// Run by hand: build/testbin/previewload_bench [items...] (10,000 by default);
// QT_QPA_PLATFORM=offscreen and QTWEBENGINE_DISABLE_SANDBOX=1 when run as root.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

// The runtime files of the build, the bench page and the tree's pictures in Dir.
bool LayOut(const QString& Dir)
{
    const QString Bin = QStringLiteral(KS_BIN_DIR "/System/");
    const QString Source = QStringLiteral(KS_SOURCE_DIR);
    QStringList Files = {Bin + "Tree/kestrovasdk.js", Bin + "Tree/kestrovatreestd.js", Bin + "TreePro/kestrovatreepro.js",
                         Bin + "Menu/kestrovamenustd.js", Bin + "MenuPro/kestrovamenupro.js",
                         Source + "/bench/pages/pagesbench.html"};
    QDir().mkpath(Dir + "/img");
    for (const QString& Name : QDir(Source + "/data/Images/Tree").entryList({"*.gif"}, QDir::Files))
        Files << Source + "/data/Images/Tree/" + Name;
    Files << Bin + "1x1.gif";
    for (const QString& File : Files) {
        const QString To = (File.endsWith(".gif") ? Dir + "/img/" : Dir + "/") + QFileInfo(File).fileName();
        if (!QFile::copy(File, To))
            return false;
    }
    return true;
}

// The resident memory (MiB) of the processes this one started, and of theirs.
double HelpersMiB()
{
    std::vector<int> Parents = {int(getpid())};
    double Kib = 0;
    for (std::size_t I = 0; I < Parents.size(); ++I)
        for (const QString& Pid : QDir("/proc").entryList(QDir::Dirs)) {
            QFile Stat("/proc/" + Pid + "/stat");
            if (Pid.toInt() <= 0 || !Stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray Text = Stat.readAll();
            const QList<QByteArray> Fields = Text.mid(Text.lastIndexOf(')') + 2).split(' ');
            if (Fields.size() < 2 || Fields[1].toInt() != Parents[I])
                continue;
            Parents.push_back(Pid.toInt());
            QFile Status("/proc/" + Pid + "/status");
            if (Status.open(QIODevice::ReadOnly))
                for (const QByteArray& Line : Status.readAll().split('\n'))
                    if (Line.startsWith("VmRSS:"))
                        Kib += Line.mid(6).trimmed().split(' ').value(0).toDouble();
        }
    return Kib / 1024;
}

// Loads Url into the view and answers the page's first lines once its first frame
// is drawn; Ms gets the time from the load to then.
QString LoadOnce(QWebEngineView& View, const QUrl& Url, double& Ms)
{
    QEventLoop Loop;
    QElapsedTimer Clock;
    Clock.start();
    QString Answer;
    auto Done = QObject::connect(View.page(), &QWebEnginePage::loadFinished, &Loop, [&](bool) {
        // The page resolves its promise at its first frame; ask until it has.
        auto Ask = std::make_shared<std::function<void()>>();
        *Ask = [&, Ask] {
            View.page()->runJavaScript("window.benchFrame", [&, Ask](const QVariant& V) {
                if (V.toString().isEmpty())
                    QTimer::singleShot(5, *Ask);
                else {
                    Ms = double(Clock.nsecsElapsed()) / 1e6;
                    Answer = V.toString();
                    Loop.quit();
                }
            });
        };
        View.page()->runJavaScript("window.benchResult.then(v => window.benchFrame = v)");
        (*Ask)();
    });
    QTimer::singleShot(300000, &Loop, &QEventLoop::quit);
    View.load(Url);
    Loop.exec();
    QObject::disconnect(Done);
    return Answer;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication App(argc, argv);
    QTemporaryDir Dir;
    if (!Dir.isValid() || !LayOut(Dir.path())) {
        std::fprintf(stderr, "the runtime files of the build were not found\n");
        return 1;
    }
    QStringList Sizes = App.arguments().mid(1);
    if (Sizes.isEmpty())
        Sizes << "10000";
    QWebEngineView View;
    View.resize(1000, 800);
    View.show();
    for (const QString& Items : Sizes)
        for (const char* Kind : {"tree", "menu"})
            for (const char* Shape : {"flat", "nested"}) {
                const QUrl Url = QUrl::fromLocalFile(Dir.filePath("pagesbench.html"));
                QUrl Page = Url;
                Page.setQuery(QStringLiteral("kind=%1&items=%2&shape=%3").arg(Kind, Items, Shape));
                std::vector<double> Times;
                QString Lines;
                for (int Run = 0; Run < 4; ++Run) { // the first load starts the renderer and is not counted
                    double Ms = 0;
                    Lines = LoadOnce(View, Page, Ms);
                    if (Run > 0)
                        Times.push_back(Ms);
                }
                std::sort(Times.begin(), Times.end());
                std::printf("%s %s items %s: load to first frame %.0f ms (least of 3), %s, helpers %.0f MiB\n", Kind,
                            Shape, qPrintable(Items), Times.front(),
                            qPrintable(Lines.split('\n').filter("elements").value(0)), HelpersMiB());
                std::fflush(stdout);
            }
    return 0;
}
