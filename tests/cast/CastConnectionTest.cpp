// The sender's session against the stand-in receiver over loopback TLS.
#include <gtest/gtest.h>

#include <QJsonObject>
#include <QSignalSpy>
#include <memory>

#include "TestEnv.h"
#include "cast/CastConnection.h"
#include "cast/CastNamespaces.h"
#include "cast/CastTrust.h"
#include "castwire/CastFrame.h"
#include "engine/BuildSettings.h"
#include "standin/CastReceiver.h"

using namespace com::fendo::quib::tv;
using com::fendo::quib::tv::test::LogCapture;
using com::fendo::quib::tv::test::WaitUntil;
using quib_standin::CastFault;
using quib_standin::CastReceiver;
using quib_standin::CastReceiverOptions;

namespace {

// Gives Open the same parsed form that a receiver address list yields. value(0) falls back to a
// default-constructed info when the text parses to no entry, where at(0) would assert.
CastReceiverInfo InfoFor(const CastReceiver& receiver) {
    return CastReceiverInfo::ParseList(QString::fromStdString(receiver.Address())).value(0);
}

// GoogleTest builds a new fixture for each test, so each test starts with its own receiver, an
// empty message record and no fault set.
class CastConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        CastReceiverOptions options;
        // A certificate made for this receiver gives it a fingerprint of its own, which the
        // certificate test needs to tell two devices at one address apart.
        options.freshCertificate = true;
        options.heartbeatMs = 100;
        receiver = std::make_unique<CastReceiver>(options);
        // A failed assertion here makes GoogleTest skip the test body, so no test runs against a
        // receiver that did not start.
        ASSERT_TRUE(receiver->Start()) << receiver->LastError();
    }

    // The connection comes back unopened, so a test can attach its signal spies before Open and
    // miss nothing. The long default heartbeat keeps our own PINGs rare; the heartbeat test passes
    // 50 to get several rounds quickly.
    std::unique_ptr<CastConnection> MakeConnection(int heartbeatMs = 5000) {
        CastConnection::Options options;
        options.appId = QStringLiteral("CC1AD845");
        options.heartbeatMs = heartbeatMs;
        options.requestTimeoutMs = 3000;
        auto connection = std::make_unique<CastConnection>(options);
        return connection;
    }

    // Opens and waits for the launched application's transport.
    bool Connect(CastConnection& connection) {
        connection.Open(InfoFor(*receiver));
        // The wait ends on success or on failure, so a refused attempt returns without running out
        // the time limit; the check after it tells the two apart. It counts on Open having left
        // the Disconnected state by the time it returns, also when a closed connection is opened
        // again.
        return WaitUntil([&] {
                   return connection.IsConnected() || connection.GetState() == CastConnection::State::Disconnected;
               }) &&
               connection.IsConnected();
    }

    // Counts what the receiver has recorded since it started or since the last ClearRecords.
    // Messages still on their way are not included, so wait for a later event before relying on an
    // exact number.
    int CountType(const std::string& ns, const std::string& type) const {
        int n = 0;
        for (const auto& r : receiver->Received(ns))
            if (r.type == type) ++n;
        return n;
    }

    std::unique_ptr<CastReceiver> receiver;
};

TEST_F(CastConnectionTest, ConnectsLaunchesLoadsLiveMediaAndClosesCleanly) {
    auto connection = MakeConnection();
    QSignalSpy connectedSpy(connection.get(), &CastConnection::connected);
    QSignalSpy disconnectedSpy(connection.get(), &CastConnection::disconnected);
    ASSERT_TRUE(Connect(*connection));
    EXPECT_EQ(connectedSpy.count(), 1);
    EXPECT_TRUE(receiver->IsAppRunning());
    EXPECT_FALSE(connection->TransportId().isEmpty());
    EXPECT_EQ(connection->Fingerprint().toStdString(), receiver->Fingerprint());

    // The order a device expects: CONNECT to the platform, status, launch, CONNECT to the transport.
    std::vector<std::string> steps;
    // Heartbeats are left out because their number and place depend on timing. The rest become
    // type@destination, such as LAUNCH@receiver-0, so one comparison checks kind, target and
    // order.
    for (const auto& r : receiver->Received())
        if (r.ns != castns::HEARTBEAT) steps.push_back(r.type + "@" + r.destination);
    const std::string transport = connection->TransportId().toStdString();
    EXPECT_EQ(steps, (std::vector<std::string>{"CONNECT@receiver-0", "GET_STATUS@receiver-0", "LAUNCH@receiver-0",
                                               "CONNECT@" + transport}));

    QSignalSpy loadedSpy(connection.get(), &CastConnection::mediaLoaded);
    // Nothing has to be playable at these addresses: the test compares only the fields that reach
    // the receiver. The query token is there for the log check below.
    CastMedia media{QStringLiteral("http://127.0.0.1:1/live/1003/index.m3u8?token=secret123"),
                    QStringLiteral("News 24"), QStringLiteral("Evening news"),
                    QStringLiteral("http://127.0.0.1:1/media/logos/3.png")};
    // Capturing starts before Load so that whatever the load writes to the log is covered.
    LogCapture log;
    const int requestId = connection->Load(media);
    ASSERT_GT(requestId, 0);
    ASSERT_TRUE(WaitUntil([&] { return loadedSpy.count() == 1; }));
    // The signal's first argument is the id that Load returned, which lets a caller match the
    // answer to its request.
    EXPECT_EQ(loadedSpy.at(0).at(0).toInt(), requestId);
    EXPECT_EQ(connection->PlayingTitle(), QStringLiteral("News 24"));
    ASSERT_EQ(receiver->Loads().size(), 1u);
    const auto load = receiver->Loads().at(0);
    // The receiver must get the address whole, token included, while the log must not show that
    // token.
    EXPECT_EQ(load.url, media.url.toStdString());
    // The media above names neither a stream type nor a content type, so both are filled in on the
    // way to the receiver.
    EXPECT_EQ(load.streamType, "LIVE");
    EXPECT_EQ(load.contentType, "application/x-mpegURL");
    EXPECT_EQ(load.title, "News 24");
    EXPECT_EQ(load.subtitle, "Evening news");
    EXPECT_EQ(load.imageUrl, media.imageUrl.toStdString());
    EXPECT_EQ(load.sessionId, connection->SessionId().toStdString());
    EXPECT_FALSE(log.Contains(QStringLiteral("secret123"))) << log.Lines().join(QLatin1Char('\n')).toStdString();

    connection->Close(true);
    // There is no wait here, so Close has to emit the signal before it returns. The empty reason
    // marks a close that was asked for; the failure tests expect a text instead.
    EXPECT_EQ(disconnectedSpy.count(), 1);
    EXPECT_EQ(disconnectedSpy.at(0).at(0).toString(), QString());
    EXPECT_EQ(connection->GetState(), CastConnection::State::Disconnected);
    // The receiver learns of the close over the socket, so its counts are read only once it has
    // seen the clean end.
    ASSERT_TRUE(WaitUntil([&] { return receiver->ClosedCleanly() == 1; }));
    EXPECT_EQ(CountType(castns::RECEIVER, "STOP"), 1);
    EXPECT_EQ(CountType(castns::CONNECTION, "CLOSE"), 2) << "to the transport and to the platform";
    EXPECT_FALSE(receiver->IsAppRunning());
    EXPECT_EQ(connection->Load(media), 0) << "nothing is sent without a session";
}

TEST_F(CastConnectionTest, JoinsARunningApplicationWithoutLaunchingAgain) {
    auto first = MakeConnection();
    ASSERT_TRUE(Connect(*first));
    first->Close(false);
    EXPECT_TRUE(receiver->IsAppRunning()) << "a close without stop leaves the receiver playing";
    // Drops the first connection's LAUNCH from the record, so the zero below speaks for the second
    // connection alone.
    receiver->ClearRecords();
    auto second = MakeConnection();
    ASSERT_TRUE(Connect(*second));
    EXPECT_EQ(CountType(castns::RECEIVER, "LAUNCH"), 0);
}

TEST_F(CastConnectionTest, HeartbeatRunsBothWaysAndASilentReceiverEndsTheSession) {
    auto connection = MakeConnection(50);
    ASSERT_TRUE(Connect(*connection));
    // The receiver pings every 100 ms and is answered; our PINGs are answered too.
    ASSERT_TRUE(WaitUntil([&] { return receiver->PongsReceived() >= 2 && receiver->PingsAnswered() >= 2; }));
    EXPECT_TRUE(connection->IsConnected());

    QSignalSpy disconnectedSpy(connection.get(), &CastConnection::disconnected);
    // Set only after the heartbeat has worked, so the end of the session can be put down to the
    // missing answers.
    receiver->SetFault(CastFault::NoPong);
    ASSERT_TRUE(WaitUntil([&] { return disconnectedSpy.count() == 1; }));
    EXPECT_EQ(disconnectedSpy.at(0).at(0).toString(), QStringLiteral("The receiver stopped answering"));
    EXPECT_EQ(connection->GetState(), CastConnection::State::Disconnected);
}

TEST_F(CastConnectionTest, ReceiverFaultsEndInADisconnectedStateWithTheirReason) {
    struct Case {
        const char* name;
        std::function<void(CastReceiver&)> fault;
        // Chooses when the fault strikes: false sets it before Open, so it hits the launch; true
        // waits for a working session first. The launch refusal therefore expects no connected
        // signal and one disconnected signal, the others one of each.
        bool connectFirst;
        QString error;
    };
    const std::vector<Case> cases = {
        {"launch refused", [](CastReceiver& r) { r.SetFault(CastFault::RefuseLaunch); }, false,
         QStringLiteral("The receiver refused to start the application (NOT_ALLOWED)")},
        {"connection dropped on load", [](CastReceiver& r) { r.SetFault(CastFault::DropOnLoad); }, true,
         QStringLiteral("The receiver closed the connection")},
        {"connection cut", [](CastReceiver& r) { r.DropConnections(); }, true,
         QStringLiteral("The receiver closed the connection")},
        {"session ended by the receiver", [](CastReceiver& r) { r.EndSession(); }, true,
         QStringLiteral("The receiver closed the session")},
    };
    for (const Case& c : cases) {
        // All cases share one receiver, so a fault left over from the case before must not reach
        // this one.
        receiver->SetFault(CastFault::None);
        if (!c.connectFirst) c.fault(*receiver);
        auto connection = MakeConnection();
        QSignalSpy disconnectedSpy(connection.get(), &CastConnection::disconnected);
        QSignalSpy connectedSpy(connection.get(), &CastConnection::connected);
        connection->Open(InfoFor(*receiver));
        if (c.connectFirst) {
            ASSERT_TRUE(WaitUntil([&] { return connection->IsConnected(); })) << c.name;
            c.fault(*receiver);
            // Only the drop-on-load case needs this request to trigger its fault. In the others
            // the session may already be ending, so the result is ignored.
            connection->Load(CastMedia{QStringLiteral("http://127.0.0.1:1/live/1/stream.ts"), {}, {}, {}});
        }
        // Waiting for more than zero and then expecting exactly one makes a doubled signal show up
        // as a wrong count, not as a timeout.
        ASSERT_TRUE(WaitUntil([&] { return disconnectedSpy.count() > 0; })) << c.name;
        EXPECT_EQ(disconnectedSpy.count(), 1) << c.name;
        EXPECT_EQ(disconnectedSpy.at(0).at(0).toString(), c.error) << c.name;
        EXPECT_EQ(connectedSpy.count(), c.connectFirst ? 1 : 0) << c.name;
        EXPECT_EQ(connection->GetState(), CastConnection::State::Disconnected) << c.name;
        receiver->SetFault(CastFault::None);
        // Ends what the case may have left running, so the next one does not join it.
        receiver->EndSession();
    }
}

TEST_F(CastConnectionTest, BadInputIsDroppedWithALogLineAndTheSessionGoesOn) {
    auto connection = MakeConnection();
    ASSERT_TRUE(Connect(*connection));
    LogCapture log;
    QSignalSpy messages(connection.get(), &CastConnection::messageReceived);
    const std::string media = castns::MEDIA;
    // The length is spelled out because the literal holds zero bytes. The prefix is 65536 + 1 =
    // 65537 and matches the body, so size is the only thing wrong, one byte over 64 KiB. The
    // connection must skip the entire body, or it would read the next length from the wrong place.
    receiver->SendRaw(std::string("\x00\x01\x00\x01", 4) + std::string(65537, 'x'));  // 65537 bytes
    // The prefix says 5 and five bytes follow, so the framing is right and only the content is
    // unreadable.
    receiver->SendRaw(std::string("\x00\x00\x00\x05", 4) + "\xff\xff\xff\xff\xff");
    // Valid JSON but an array; the next payload is not JSON at all. Both fall under the same "not
    // a JSON object" log line.
    receiver->SendMessage(media, "[1,2,3]");
    receiver->SendMessage(media, "{not json");
    receiver->SendMessage("urn:x-cast:com.example.unknown", R"({"type":"HELLO"})");
    // Well formed, but its request id belongs to no request this connection has made.
    receiver->SendMessage(media, R"({"type":"MEDIA_STATUS","requestId":987654,"status":[]})");
    receiver->SendMessage(castns::HEARTBEAT, R"({"type":"PING"})", "receiver-0", "sender-9");
    receiver->SetFault(CastFault::MalformedFrame);  // a broken frame before each answer from now on
    QSignalSpy loadedSpy(connection.get(), &CastConnection::mediaLoaded);
    connection->Load(CastMedia{QStringLiteral("http://127.0.0.1:1/live/1/stream.ts"), QStringLiteral("T"), {}, {}});
    // Frames arrive in the order they were sent, so once the load is answered the earlier bad ones
    // have been dealt with and the log can be checked without another wait.
    ASSERT_TRUE(WaitUntil([&] { return loadedSpy.count() == 1; }));
    EXPECT_TRUE(connection->IsConnected());
    for (const char* line : {"Dropped a frame of 65537 bytes", "Dropped a malformed message",
                             "payload is not a JSON object", "unknown namespace (urn:x-cast:com.example.unknown)",
                             "answering no request (requestId 987654)", "another destination (sender-9)"})
        EXPECT_TRUE(log.Contains(QString::fromLatin1(line))) << line << "\n"
                                                             << log.Lines().join(QLatin1Char('\n')).toStdString();
    // The first argument is the namespace: a message from an unknown one must not be passed on to
    // listeners.
    for (const auto& args : messages)
        EXPECT_NE(args.at(0).toString(), QStringLiteral("urn:x-cast:com.example.unknown"));
}

TEST_F(CastConnectionTest, ACertificateChangeIsReportedOnceAndRemembered) {
    // Read now because the receiver is destroyed before its replacement takes over the same port.
    const int port = receiver->Port();
    const std::string firstPrint = receiver->Fingerprint();
    {
        auto connection = MakeConnection();
        QSignalSpy changed(connection.get(), &CastConnection::certificateChanged);
        ASSERT_TRUE(Connect(*connection));
        // A certificate seen for the first time is remembered without being reported as a change.
        EXPECT_EQ(changed.count(), 0);
        connection->Close(true);
    }
    const CastReceiverInfo info = InfoFor(*receiver);
    EXPECT_EQ(CastTrust::Remembered(info.id).toStdString(), firstPrint);
    // Frees the port; the replacement could not listen on it while the first receiver still held
    // it.
    receiver.reset();
    // Another device (another certificate) answers at the same address.
    CastReceiverOptions options;
    options.port = port;
    options.freshCertificate = true;
    receiver = std::make_unique<CastReceiver>(options);
    ASSERT_TRUE(receiver->Start()) << receiver->LastError();
    // With equal fingerprints there would be no change to report and the checks below would mean
    // nothing.
    ASSERT_NE(receiver->Fingerprint(), firstPrint);
    LogCapture log;
    auto connection = MakeConnection();
    QSignalSpy changed(connection.get(), &CastConnection::certificateChanged);
    // The changed certificate is reported but does not stop the session from being set up.
    ASSERT_TRUE(Connect(*connection));
    ASSERT_EQ(changed.count(), 1);
    // Arguments 1 and 2 carry the old and the new fingerprint, in that order.
    EXPECT_EQ(changed.at(0).at(1).toString().toStdString(), firstPrint);
    EXPECT_EQ(changed.at(0).at(2).toString().toStdString(), receiver->Fingerprint());
    EXPECT_TRUE(log.Contains(QStringLiteral("has changed")));
    connection->Close(true);
    // Opens the same connection object again with its spy still attached, so a second report would
    // raise the count to 2.
    ASSERT_TRUE(Connect(*connection));
    EXPECT_EQ(changed.count(), 1) << "told once; the new certificate is remembered";
}

TEST_F(CastConnectionTest, NoReceiverAtTheAddressEndsTheAttempt) {
    // The address must be read while the receiver still exists; after the reset nothing listens
    // there.
    const CastReceiverInfo info = InfoFor(*receiver);
    receiver.reset();
    auto connection = MakeConnection();
    QSignalSpy disconnectedSpy(connection.get(), &CastConnection::disconnected);
    connection->Open(info);
    ASSERT_TRUE(WaitUntil([&] { return disconnectedSpy.count() == 1; }));
    // Only the presence of a reason is checked, not its wording; an empty one would look like a
    // close that was asked for.
    EXPECT_FALSE(disconnectedSpy.at(0).at(0).toString().isEmpty());
    EXPECT_EQ(connection->GetState(), CastConnection::State::Disconnected);
}

}  // namespace
