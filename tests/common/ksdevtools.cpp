/*
 * Drives the embedded browser through its remote debugging protocol. A static initializer picks a
 * free loopback port and sets QTWEBENGINE_REMOTE_DEBUGGING before main runs. Attach polls the
 * port's /json/list for the page's target and opens its WebSocket. Send numbers each command, and
 * the socket handler files every answer under its id until Send takes it. Waiting always spins the
 * event loop through waitFor, so network replies and socket messages keep arriving. Eval, mouse
 * and key input are all built on Send.
 */
#include "ksdevtools.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ksdevtools {

namespace {

// Zero means no port was obtained; Attach and EnableRemoteDebugging report that as a test failure.
int gPort = 0;

// Runs the event loop until `done` answers true or the time is up.
template <typename Done>
bool waitFor(Done done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // done is checked before the deadline, so a condition met just as time runs out still answers
    // true.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Each round runs a nested event loop for about 10 ms, letting the network reply and the
        // WebSocket deliver their signals.
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Answers an empty array on timeout, and also when the body is not a JSON array.
QJsonArray listTargets(int timeoutMs)
{
    QNetworkAccessManager net;
    QNetworkReply* reply = net.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/json/list").arg(gPort))));
    if (!waitFor([&] { return reply->isFinished(); }, timeoutMs)) {
        reply->abort();
        reply->deleteLater();
        return {};
    }
    const QJsonArray targets = QJsonDocument::fromJson(reply->readAll()).array();
    reply->deleteLater();
    return targets;
}

// What the protocol needs to know of a key named as the DOM names it.
struct KeyInfo {
    QString code;
    int virtualKey = 0;
    QString text; // what it types, if anything
};

// Maps a DOM key name to the protocol's code, virtual key and typed text. Named keys come from the
// table. "F2" yields virtual key 111+2 = 113. A single ASCII letter "a" yields code "KeyA" with
// virtual key 65 and text "a". A digit "7" yields "Digit7". Anything else, such as "$", keeps only
// its text, with an empty code and virtual key 0.
KeyInfo keyInfo(const QString& key)
{
    static const QHash<QString, KeyInfo> named = {
        {"Enter", {"Enter", 13, "\r"}},     {"Tab", {"Tab", 9, {}}},
        {"Escape", {"Escape", 27, {}}},     {"Backspace", {"Backspace", 8, {}}},
        {"Delete", {"Delete", 46, {}}},     {"Insert", {"Insert", 45, {}}},
        {"Home", {"Home", 36, {}}},         {"End", {"End", 35, {}}},
        {"PageUp", {"PageUp", 33, {}}},     {"PageDown", {"PageDown", 34, {}}},
        {"ArrowLeft", {"ArrowLeft", 37, {}}}, {"ArrowUp", {"ArrowUp", 38, {}}},
        {"ArrowRight", {"ArrowRight", 39, {}}}, {"ArrowDown", {"ArrowDown", 40, {}}},
        {" ", {"Space", 32, " "}},
    };
    if (auto it = named.constFind(key); it != named.constEnd())
        return *it;
    // A lone "F" fails the size check and is treated as the letter F. "F13" fails the range and
    // keeps only its text.
    if (key.size() > 1 && key[0] == 'F') {
        bool ok = false;
        const int n = key.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 12)
            return {key, 111 + n, {}};
    }
    KeyInfo info{{}, 0, key};
    if (key.size() == 1) {
        const QChar c = key[0];
        // The unicode < 128 test keeps non-ASCII letters to text only.
        if (c.isLetter() && c.unicode() < 128) {
            info.code = QStringLiteral("Key") + c.toUpper();
            info.virtualKey = c.toUpper().unicode();
        } else if (c.isDigit()) {
            info.code = QStringLiteral("Digit") + c;
            info.virtualKey = c.unicode();
        }
    }
    return info;
}

} // namespace

namespace {

// The engine reads its debugging address once, as the application object is made, so
// a test program that links this driver asks for it before main runs.
int OpenDebuggingPort()
{
    // Binding to port 0 lets the system choose a free loopback port. The probe socket is closed
    // afterwards so the browser can bind that port.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (probe >= 0)
        ::close(probe);
    // If socket creation, bind or getsockname fails, port stays 0 and the variable is not set.
    if (port)
        qputenv("QTWEBENGINE_REMOTE_DEBUGGING", QByteArray("127.0.0.1:") + QByteArray::number(port));
    return port;
}

// Runs during static initialization, before main constructs the application object that reads the
// variable.
[[maybe_unused]] const int gOpened = [] { return gPort = OpenDebuggingPort(); }();

} // namespace

void EnableRemoteDebugging()
{
    if (!gPort)
        ADD_FAILURE() << "no free port for the browser's debugging port";
}

struct Session::Data {
    QWebSocket socket;
    int nextId = 1;
    // Answers keyed by command id until Send takes them out.
    QHash<int, QJsonObject> answers;
};

Session::Session()
    : d(std::make_unique<Data>())
{
    QObject::connect(&d->socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        // Messages without an id, such as protocol events, are dropped.
        if (message.contains("id"))
            d->answers.insert(message.value("id").toInt(), message);
    });
}

Session::~Session() = default;

bool Session::Attach(QWebEnginePage* page, int timeoutMs)
{
    if (!gPort) {
        ADD_FAILURE() << "the browser has no debugging port";
        return false;
    }
    const QString url = page->url().toString();
    QString socketUrl;
    QStringList seen;
    QDeadlineTimer deadline(timeoutMs);
    // One deadline covers both finding the target and connecting. seen keeps only the last round's
    // targets, for the failure message.
    while (socketUrl.isEmpty() && !deadline.hasExpired()) {
        seen.clear();
        for (const QJsonValue& target : listTargets(int(deadline.remainingTime()))) {
            const QJsonObject t = target.toObject();
            seen << t.value("type").toString() + " " + t.value("url").toString();
            // The target must be of type "page" with a URL exactly equal to the page's current
            // URL.
            if (t.value("type").toString() == "page" && t.value("url").toString() == url)
                socketUrl = t.value("webSocketDebuggerUrl").toString();
        }
        // Waits about 50 ms between rounds while the target has not appeared.
        if (socketUrl.isEmpty())
            waitFor([] { return false; }, 50);
    }
    if (socketUrl.isEmpty()) {
        ADD_FAILURE() << "no debugging target shows " << url.toStdString() << " on port " << gPort
                      << "; the targets: " << seen.join(", ").toStdString();
        return false;
    }
    d->socket.open(QUrl(socketUrl));
    if (!waitFor([this] { return d->socket.state() == QAbstractSocket::ConnectedState; },
                 int(deadline.remainingTime()))) {
        ADD_FAILURE() << "cannot connect to " << socketUrl.toStdString() << ": "
                      << d->socket.errorString().toStdString();
        return false;
    }
    // Input reaches a page only once it has drawn a frame.
    Eval("new Promise(done => requestAnimationFrame(() => requestAnimationFrame(() => done(true))))");
    return true;
}

QJsonObject Session::Send(const QString& method, const QJsonObject& params, int timeoutMs)
{
    // Ids start at 1 and rise with each command, so each answer matches exactly one Send.
    const int id = d->nextId++;
    const QJsonObject message{{"id", id}, {"method", method}, {"params", params}};
    d->socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    if (!waitFor([&] { return d->answers.contains(id); }, timeoutMs)) {
        ADD_FAILURE() << method.toStdString() << ": no answer within " << timeoutMs << " ms";
        return {};
    }
    // take removes the answer, so the hash holds only answers not yet collected.
    const QJsonObject answer = d->answers.take(id);
    if (answer.contains("error")) {
        ADD_FAILURE() << method.toStdString() << ": "
                      << QJsonDocument(answer.value("error").toObject()).toJson().toStdString();
        return {};
    }
    return answer.value("result").toObject();
}

QJsonValue Session::Eval(const QString& js)
{
    const QJsonObject result = Send("Runtime.evaluate", {{"expression", js},
                                                         {"returnByValue", true},
                                                         {"awaitPromise", true}});
    // A thrown script exception arrives as a successful result with exceptionDetails, so it is
    // checked separately from protocol errors.
    if (result.contains("exceptionDetails")) {
        const QJsonObject details = result.value("exceptionDetails").toObject();
        ADD_FAILURE() << "script failed: " << js.toStdString() << "\n"
                      << details.value("exception").toObject().value("description").toString().toStdString();
        return {};
    }
    return result.value("result").toObject().value("value");
}

void Session::NextFrame()
{
    // requestAnimationFrame waits for the next frame; the setTimeout inside then lets tasks queued
    // by that frame run before the promise resolves.
    Eval("new Promise(done => requestAnimationFrame(() => setTimeout(done)))");
}

QPointF Session::CenterOf(const QString& jsElementExpr)
{
    // The expression is evaluated once inside an arrow function. If it yields null, the function
    // returns null, the array has size 0 and the test fails.
    const QJsonArray at = Eval(QStringLiteral("(() => { const e = (%1); if (!e) return null;"
                                              " e.scrollIntoView({block: 'nearest', inline: 'nearest'});"
                                              " const r = e.getBoundingClientRect();"
                                              " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                                  .arg(jsElementExpr))
                              .toArray();
    if (at.size() != 2) {
        ADD_FAILURE() << "no element: " << jsElementExpr.toStdString();
        return {};
    }
    return {at[0].toDouble(), at[1].toDouble()};
}

void Session::Move(QPointF p)
{
    Send("Input.dispatchMouseEvent", {{"type", "mouseMoved"}, {"x", p.x()}, {"y", p.y()}});
}

void Session::Click(QPointF p, int clickCount, int modifiers)
{
    Move(p);
    // buttons is 1 while pressed and 0 on release, matching the left button's state after each
    // event.
    for (const char* type : {"mousePressed", "mouseReleased"})
        Send("Input.dispatchMouseEvent", {{"type", type}, {"x", p.x()}, {"y", p.y()},
                                          {"button", "left"}, {"buttons", QString(type) == "mousePressed" ? 1 : 0},
                                          {"clickCount", clickCount}, {"modifiers", modifiers}});
}

void Session::DoubleClick(QPointF p)
{
    // Two full press-release pairs at the same point; the second carries count 2, as a person's
    // second click does.
    Click(p, 1);
    Click(p, 2);
}

void Session::Key(const QString& key, int modifiers)
{
    const KeyInfo info = keyInfo(key);
    // A key pressed with Ctrl, Alt or Meta types nothing.
    const bool types = !info.text.isEmpty() && !(modifiers & (Ctrl | Alt | Meta));
    QJsonObject down{{"type", types ? "keyDown" : "rawKeyDown"},
                     {"key", key}, {"code", info.code},
                     {"windowsVirtualKeyCode", info.virtualKey}, {"nativeVirtualKeyCode", info.virtualKey},
                     {"modifiers", modifiers}};
    if (types)
        down.insert("text", info.text), down.insert("unmodifiedText", info.text);
    Send("Input.dispatchKeyEvent", down);
    // keyUp reuses the keyDown fields but never carries text.
    QJsonObject up = down;
    up.insert("type", "keyUp");
    up.remove("text");
    up.remove("unmodifiedText");
    Send("Input.dispatchKeyEvent", up);
}

void Session::Type(const QString& text)
{
    // Uppercase characters add Shift. "A" is sent with code "KeyA", virtual key 65 and text "A",
    // while "$" goes without Shift and with an empty code.
    for (const QChar c : text)
        Key(QString(c), c.isUpper() ? Shift : 0);
}

} // namespace ksdevtools
