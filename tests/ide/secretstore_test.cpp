// The secret store: the proxy password goes to the store, is kept for the run when
// the store does not answer, and the desktop keyring fails at once where there is none.
#include "kssecretstore.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

class ProxyPassword : public ::testing::Test {
protected:
    void TearDown() override { KsForgetSessionProxyPassword(); }
    KsMemorySecretStore Store;
    KsSecretStoreScope Scope{Store};
};

TEST_F(ProxyPassword, ReachesTheStoreAndEmptyRemovesIt)
{
    QString Error;
    EXPECT_TRUE(KsSaveProxyPassword(QStringLiteral("s3cret"), Error));
    EXPECT_EQ(Store.Values[QStringLiteral("IntUserPswd")], QStringLiteral("s3cret"));
    EXPECT_EQ(KsProxyPassword(), QStringLiteral("s3cret"));

    EXPECT_TRUE(KsSaveProxyPassword(QString(), Error));
    EXPECT_EQ(Store.Values.count(QStringLiteral("IntUserPswd")), 0u);
    EXPECT_EQ(KsProxyPassword(), QString());
}

TEST_F(ProxyPassword, RefusedPasswordIsKeptForTheRunOnly)
{
    Store.Failing = true;
    QString Error;
    EXPECT_FALSE(KsSaveProxyPassword(QStringLiteral("s3cret"), Error));
    EXPECT_FALSE(Error.isEmpty());
    EXPECT_TRUE(Store.Values.empty());
    EXPECT_EQ(KsProxyPassword(), QStringLiteral("s3cret")) << "the connection still works in this run";

    // Once the store answers again, a saved password replaces the kept copy.
    Store.Failing = false;
    EXPECT_TRUE(KsSaveProxyPassword(QStringLiteral("other"), Error));
    Store.Values[QStringLiteral("IntUserPswd")] = QStringLiteral("from store");
    EXPECT_EQ(KsProxyPassword(), QStringLiteral("from store"));
}

TEST(DesktopKeyring, WithoutSessionBusFailsAtOnce)
{
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", QByteArray(KS_TEST_BIN_DIR "/no-runtime-dir"));
    QElapsedTimer Clock;
    Clock.start();
    QString Value = QStringLiteral("stale"), Error;
    EXPECT_FALSE(KsSecrets().Read(QStringLiteral("IntUserPswd"), Value, Error));
    EXPECT_TRUE(Value.isEmpty());
    EXPECT_FALSE(KsSecrets().Write(QStringLiteral("IntUserPswd"), QStringLiteral("x"), Error));
    EXPECT_FALSE(Error.isEmpty());
    EXPECT_LT(Clock.elapsed(), 2000);
}

} // namespace
