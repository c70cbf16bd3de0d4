// Aborting requests whose failure the network thread has already reported:
// the abort must stay quiet (Qt warns about a second error when a cancelled
// reply still receives the failure that was on its way).
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QThread>
#include <QUrl>

#include "TestEnv.h"
#include "platform/HttpClient.h"
#include "platform/Utils.h"

using namespace com::fendo::quib::tv;

namespace {

// A loopback port nobody listens on: connections to it are refused at once.
quint16 ClosedPort() {
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) return 0;
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

TEST(HttpAbort, AbortAfterARefusedConnectionIsQuietAndNeverCallsBack) {
    const quint16 port = ClosedPort();
    ASSERT_NE(port, 0);
    test::LogCapture log;
    for (const char* scheme : {"http", "https"}) {
        // On a loaded machine the refusal can be delivered while we wait for the
        // request to start; such a round has no race to test and is tried again.
        int raced = 0;
        for (int attempt = 0; attempt < 20 && raced < 3; ++attempt) {
            int calls = 0;
            const QUrl url(QStringLiteral("%1://127.0.0.1:%2/x").arg(QLatin1String(scheme)).arg(port));
            RequestHandlePtr handle =
                HttpClient::Get(url, {}, [&](const RequestHandlePtr&, HttpResponse&) { ++calls; });
            ASSERT_TRUE(test::WaitUntil(
                [&] {
                    const auto state = handle->GetState();
                    return state == RequestHandle::State::Processing || state == RequestHandle::State::Finished;
                },
                5000));
            if (handle->GetState() == RequestHandle::State::Finished) continue;
            // Let the network thread meet the refusal and post it to the reply
            // without delivering it: the abort below then races that failure.
            QThread::msleep(30);
            Utils::AbortRequest(handle);
            EXPECT_EQ(handle->GetState(), RequestHandle::State::Aborted);
            test::WaitUntil([] { return false; }, 50);
            EXPECT_EQ(calls, 0) << scheme;
            ++raced;
        }
        EXPECT_GT(raced, 0) << scheme << ": every request finished before it could be aborted";
    }
    EXPECT_EQ(HttpClient::PendingCount(), 0);
    EXPECT_FALSE(log.Contains(QStringLiteral("must only be called once"))) << log.Lines().join('\n').toStdString();
}

}  // namespace
