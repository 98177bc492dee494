#pragma once
// Secrets of the studio (the proxy password) live in the desktop keyring, never
// in the registry files. One process-wide store answers every reader and writer;
// tests install their own, as they do with the prompt service:
//
//     KsMemorySecretStore store;            // or store.Failing = true
//     KsSecretStoreScope scope(store);
//     ... options dialog, online update ...
//
// The default store talks to the desktop keyring (service "Kestrova Studio")
// and waits for each answer in a local event loop. Where no keyring answers (no
// session bus, no keyring service, a refused unlock) every call fails at once
// with a text saying why; nothing is ever written in the clear instead.
//
// The proxy password on top of it: KsSaveProxyPassword keeps a password the store
// refused in memory for the rest of this run, so the connection still works, and
// KsProxyPassword answers that copy before asking the store.
#include <QString>
#include <map>

class KsSecretStore {
public:
    virtual ~KsSecretStore();
    // Each answers whether the store answered; Error says why not. A key that is
    // not stored reads as empty text and removes without error.
    virtual bool Read(const QString& Key, QString& Value, QString& Error) = 0;
    virtual bool Write(const QString& Key, const QString& Value, QString& Error) = 0;
    virtual bool Remove(const QString& Key, QString& Error) = 0;
};

// The store in force: the installed one, else the desktop keyring.
KsSecretStore& KsSecrets();
// Installs a store (not owned; nullptr restores the keyring). Answers the previous one.
KsSecretStore* KsSetSecretStore(KsSecretStore* Store);

// A store in memory for tests; with Failing set every call fails as a missing keyring does.
class KsMemorySecretStore : public KsSecretStore {
public:
    std::map<QString, QString> Values;
    bool Failing = false;
    int Writes = 0; // Write and Remove calls that reached the store

    bool Read(const QString& Key, QString& Value, QString& Error) override;
    bool Write(const QString& Key, const QString& Value, QString& Error) override;
    bool Remove(const QString& Key, QString& Error) override;
};

// Installs a store for the lifetime of the guard.
class KsSecretStoreScope {
public:
    explicit KsSecretStoreScope(KsSecretStore& Store) : FPrevious(KsSetSecretStore(&Store)) {}
    ~KsSecretStoreScope() { KsSetSecretStore(FPrevious); }
    KsSecretStoreScope(const KsSecretStoreScope&) = delete;
    KsSecretStoreScope& operator=(const KsSecretStoreScope&) = delete;

private:
    KsSecretStore* FPrevious;
};

// The key of the proxy password in the store (and the name of the registry value
// that older versions kept it in, in the clear).
inline constexpr const char* KsProxyPasswordKey = "IntUserPswd";

// The proxy password: the copy kept for this run when the store refused it, else
// the store's; empty when neither has one.
QString KsProxyPassword();
// Stores the proxy password (an empty one removes the entry). When the store does
// not answer, the password is kept in memory for this run and false is answered
// with the reason in Error.
bool KsSaveProxyPassword(const QString& Password, QString& Error);
// Forgets the copy kept for this run (tests).
void KsForgetSessionProxyPassword();
