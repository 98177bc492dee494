#include "kssecretstore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <qt6keychain/keychain.h>

KsSecretStore::~KsSecretStore() = default;

namespace {

const QString KeyringService = QStringLiteral("Kestrova Studio");
// A keyring that asks the person to unlock it may take a while; one that hangs must not
// keep the studio waiting for ever.
constexpr int KeyringTimeoutMs = 60000;

// A session bus is what every desktop keyring is reached through: without one there is
// nobody to ask, and the answer is given at once.
bool SessionBusAvailable()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
    const QString Runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !Runtime.isEmpty() && QFileInfo::exists(Runtime + QStringLiteral("/bus"));
}

class TksKeyringStore final : public KsSecretStore {
public:
    bool Read(const QString& Key, QString& Value, QString& Error) override
    {
        Value.clear();
        auto* Job = new QKeychain::ReadPasswordJob(KeyringService);
        Job->setKey(Key);
        const std::optional<QKeychain::Error> Result =
            Run(Job, Error, [&Value](QKeychain::Job* Done) {
                Value = static_cast<QKeychain::ReadPasswordJob*>(Done)->textData();
            });
        return Result && (*Result == QKeychain::NoError || *Result == QKeychain::EntryNotFound);
    }

    bool Write(const QString& Key, const QString& Value, QString& Error) override
    {
        auto* Job = new QKeychain::WritePasswordJob(KeyringService);
        Job->setKey(Key);
        Job->setTextData(Value);
        const std::optional<QKeychain::Error> Result = Run(Job, Error);
        return Result && *Result == QKeychain::NoError;
    }

    bool Remove(const QString& Key, QString& Error) override
    {
        auto* Job = new QKeychain::DeletePasswordJob(KeyringService);
        Job->setKey(Key);
        const std::optional<QKeychain::Error> Result = Run(Job, Error);
        return Result && (*Result == QKeychain::NoError || *Result == QKeychain::EntryNotFound);
    }

private:
    // Starts Job (taken over) and waits for it. Empty when it could not run or did not
    // answer in time (the job then deletes itself once it ends); otherwise its result,
    // with Error set for a failure other than a missing entry. OnSuccess reads a job
    // that answered without error before it is deleted.
    static std::optional<QKeychain::Error> Run(QKeychain::Job* Job, QString& Error,
                                               const std::function<void(QKeychain::Job*)>& OnSuccess = {})
    {
        Error.clear();
        std::unique_ptr<QKeychain::Job> Owned(Job);
        Job->setAutoDelete(false);
        Job->setInsecureFallback(false);
        if (!QCoreApplication::instance() || !SessionBusAvailable()) {
            Error = QStringLiteral("no desktop keyring is available");
            return std::nullopt;
        }
        QEventLoop Loop;
        bool Finished = false;
        const QMetaObject::Connection Done = QObject::connect(Job, &QKeychain::Job::finished, &Loop, [&] {
            Finished = true;
            Loop.quit();
        });
        QTimer::singleShot(KeyringTimeoutMs, &Loop, &QEventLoop::quit);
        Job->start();
        if (!Finished) Loop.exec(QEventLoop::ExcludeUserInputEvents);
        QObject::disconnect(Done);
        if (!Finished) {
            Owned.release()->setAutoDelete(true);
            Error = QStringLiteral("the desktop keyring did not answer");
            return std::nullopt;
        }
        const QKeychain::Error Result = Job->error();
        if (Result == QKeychain::NoError && OnSuccess) OnSuccess(Job);
        if (Result != QKeychain::NoError && Result != QKeychain::EntryNotFound) {
            Error = Job->errorString();
            if (Error.isEmpty()) Error = QStringLiteral("the desktop keyring refused the request");
        }
        return Result;
    }
};

KsSecretStore* InstalledStore = nullptr;
std::optional<QString> SessionProxyPassword;

} // namespace

KsSecretStore& KsSecrets()
{
    static TksKeyringStore Keyring;
    return InstalledStore ? *InstalledStore : Keyring;
}

KsSecretStore* KsSetSecretStore(KsSecretStore* Store)
{
    return std::exchange(InstalledStore, Store);
}

// --- KsMemorySecretStore -------------------------------------------------------------------

bool KsMemorySecretStore::Read(const QString& Key, QString& Value, QString& Error)
{
    Value.clear();
    if (Failing) {
        Error = QStringLiteral("no desktop keyring is available");
        return false;
    }
    const auto Found = Values.find(Key);
    if (Found != Values.end()) Value = Found->second;
    return true;
}

bool KsMemorySecretStore::Write(const QString& Key, const QString& Value, QString& Error)
{
    ++Writes;
    if (Failing) {
        Error = QStringLiteral("no desktop keyring is available");
        return false;
    }
    Values[Key] = Value;
    return true;
}

bool KsMemorySecretStore::Remove(const QString& Key, QString& Error)
{
    ++Writes;
    if (Failing) {
        Error = QStringLiteral("no desktop keyring is available");
        return false;
    }
    Values.erase(Key);
    return true;
}

// --- the proxy password ------------------------------------------------------------------------

QString KsProxyPassword()
{
    if (SessionProxyPassword) return *SessionProxyPassword;
    QString Value, Error;
    return KsSecrets().Read(QString::fromLatin1(KsProxyPasswordKey), Value, Error) ? Value : QString();
}

bool KsSaveProxyPassword(const QString& Password, QString& Error)
{
    const QString Key = QString::fromLatin1(KsProxyPasswordKey);
    const bool Stored =
        Password.isEmpty() ? KsSecrets().Remove(Key, Error) : KsSecrets().Write(Key, Password, Error);
    if (Stored)
        SessionProxyPassword.reset();
    else
        SessionProxyPassword = Password;
    return Stored;
}

void KsForgetSessionProxyPassword()
{
    SessionProxyPassword.reset();
}
