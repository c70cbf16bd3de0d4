// Web pages trust the build's private CA exactly as far as a verified chain
// goes: the stand-in's real certificate over TLS, checked with and without
// that CA and for another host name.
#include <gtest/gtest.h>

#include <QSslConfiguration>
#include <QSslSocket>

#include "TestEnv.h"
#include "screens/WebViewTrust.h"
#include "standin/StandIn.h"

using namespace com::fendo::quib::tv;

TEST(WebViewTrustTest, AcceptsOnlyChainsThatVerifyWithTheBundle) {
    quib_standin::Options options;
    options.httpPort = -1;
    quib_standin::StandIn standin(options);
    ASSERT_TRUE(standin.Start()) << standin.LastError();

    QSslSocket socket;
    socket.setPeerVerifyMode(QSslSocket::QueryPeer);  // only to read the chain the server sends
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), quint16(standin.HttpsPort()));
    ASSERT_TRUE(socket.waitForEncrypted(5000)) << socket.errorString().toStdString();
    const QList<QSslCertificate> chain = socket.peerCertificateChain();
    ASSERT_FALSE(chain.isEmpty());
    socket.disconnectFromHost();

    const QList<QSslCertificate> ca = QSslCertificate::fromPath(QString::fromStdString(standin.CaFile()));
    ASSERT_FALSE(ca.isEmpty());
    EXPECT_TRUE(WebViewTrust::VerifiesWithExtraCas(chain, QStringLiteral("127.0.0.1"), ca));
    EXPECT_FALSE(WebViewTrust::VerifiesWithExtraCas(chain, QStringLiteral("127.0.0.1"), {})) << "no bundle, no trust";
    EXPECT_FALSE(WebViewTrust::VerifiesWithExtraCas(chain, QStringLiteral("other.example"), ca)) << "host name checked";
    EXPECT_FALSE(WebViewTrust::VerifiesWithExtraCas({}, QStringLiteral("127.0.0.1"), ca));
    EXPECT_FALSE(QSslConfiguration::defaultConfiguration().caCertificates().contains(ca.first()))
        << "the check leaves the app's default trust as it was";
}
