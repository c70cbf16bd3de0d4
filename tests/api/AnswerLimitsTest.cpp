// Hostile answers against the HTTP layer and the service clients: endless,
// stalled and dripping bodies, and CA files that are not certificate files.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

#include "StandInSignIn.h"
#include "TestEnv.h"
#include "api/QuibAPI.h"
#include "api/QuibOrbAPI.h"
#include "engine/BuildSettings.h"
#include "platform/HttpClient.h"
#include "standin/StandIn.h"
#include "storage/AppPrefs.h"

using namespace com::fendo::quib::tv;
using quib_standin::Fault;
using quib_standin::StandIn;
using test::WaitUntil;

namespace {

double ResidentMb() { return test::ResidentMb(); }
double PeakMb() { return test::PeakResidentMb(); }
void ResetPeak() { test::ResetPeakResident(); }

struct Outcome {
    int successes = 0, errors = 0, code = 0;
    int Calls() const { return successes + errors; }
};

class AnswerLimitsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        _standin = std::make_unique<StandIn>();
        ASSERT_TRUE(_standin->Start()) << _standin->LastError();
    }
    static void TearDownTestSuite() { _standin.reset(); }
    void SetUp() override {
        BuildSettings::Reset();
        for (const auto& [key, value] : _standin->ClientSettings(true))
            BuildSettings::Set(QString::fromStdString(key), QString::fromStdString(value));
        _standin->ClearFaults();
        if (_token.isEmpty()) {
            _token = QString::fromStdString(_standin->ValidTokens().empty() ? std::string()
                                                                            : _standin->ValidTokens().front());
            if (_token.isEmpty()) _token = test::SignInToStandIn(QStringLiteral("demo"), QStringLiteral("demo1234"));
        }
        AppPrefs::SetToken(_token);
    }
    void TearDown() override {
        _standin->ClearFaults();
        WaitUntil([] { return HttpClient::PendingCount() == 0; }, 10000);
        BuildSettings::Reset();
    }
    template <class T>
    static QuibAPI::QuibApiSuccess<T> Success(Outcome& o) {
        return [&o](const T&) { ++o.successes; };
    }
    static QuibAPI::QuibApiError Error(Outcome& o) {
        return [&o](int code, const QString&) {
            ++o.errors;
            o.code = code;
        };
    }

    static inline std::unique_ptr<StandIn> _standin;
    static inline QString _token;
};

// An endless answer ends at its kind's cap, while the main thread is too
// busy to read anything: the body is assembled and capped elsewhere, its
// memory does not grow past the cap and is given back afterwards.
TEST_F(AnswerLimitsTest, EndlessAnswersEndAtTheirCapWithBoundedMemory) {
    struct Row {
        const char* endpoint;
        qint64 cap;
        std::function<RequestHandlePtr(Outcome&)> send;
    };
    const Row rows[] = {
        {"channel_list", RequestHandle::MAX_LINEUP_BYTES,
         [](Outcome& o) { return QuibAPI::GetChannelList(Success<ChannelListResponse>(o), Error(o)); }},
        {"channel_url", RequestHandle::MAX_STREAM_ADDRESS_BYTES,
         [](Outcome& o) { return QuibAPI::GetChannelUrl(1001, false, Success<ChannelUrlResponse>(o), Error(o)); }},
        {"appinfo", RequestHandle::MAX_APP_INFO_BYTES,
         [](Outcome& o) { return QuibAPI::GetApplicationInfo(Success<ApplicationResponse>(o), Error(o)); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.endpoint);
        _standin->InjectFault(row.endpoint, Fault::WithBody(Fault::Body::Endless));
        WaitUntil([] { return false; }, 50);
        const double before = ResidentMb();
        ResetPeak();
        Outcome outcome;
        RequestHandlePtr handle = row.send(outcome);
        WaitUntil([&] { return handle->GetState() == RequestHandle::State::Processing; }, 5000);
        // The main thread does nothing for a while: the transfer goes on.
        QThread::msleep(1500);
        ASSERT_TRUE(WaitUntil([&] { return outcome.Calls() > 0; }, 20000));
        EXPECT_EQ(outcome.errors, 1);
        EXPECT_EQ(outcome.code, 408);
        EXPECT_TRUE(handle->ErrorString().contains(QStringLiteral("limit"))) << handle->ErrorString().toStdString();
        const double capMb = double(row.cap) / (1024 * 1024);
        EXPECT_LE(PeakMb() - before, capMb + 32) << "peak " << PeakMb() << " MB, before " << before << " MB";
        WaitUntil([] { return false; }, 100);
        EXPECT_LE(ResidentMb() - before, 16) << "resident " << ResidentMb() << " MB, before " << before << " MB";
    }
    // Answers of the usual size still arrive whole.
    Outcome lineUp;
    QuibAPI::GetChannelList(Success<ChannelListResponse>(lineUp), Error(lineUp));
    ASSERT_TRUE(WaitUntil([&] { return lineUp.Calls() > 0; }, 10000));
    EXPECT_EQ(lineUp.successes, 1);
}

// The caps hold for error answers too: an endless body under a 401 (the
// answer that starts the sign-in again) or a 500 ends at the request kind's
// cap like any other, for the middleware, the account service, the app info,
// feeds and pictures.
TEST_F(AnswerLimitsTest, EndlessErrorAnswersEndAtTheirCap) {
    struct Row {
        const char* endpoint;
        int status;
        qint64 cap;
        std::function<RequestHandlePtr(Outcome&)> send;
    };
    auto orbError = [](Outcome& o) {
        return [&o](int code, const QString&, const QVariantList&) {
            ++o.errors;
            o.code = code;
        };
    };
    auto orbSuccess = [](Outcome& o) { return [&o](const QuibOrbResponse&, const QVariantList&) { ++o.successes; }; };
    auto raw = [](std::string url, qint64 cap, bool picture) {
        return [url, cap, picture](Outcome& o) {
            auto done = [&o](const RequestHandlePtr&, HttpResponse& r) {
                if (r.IsSuccess())
                    ++o.successes;
                else
                    ++o.errors, o.code = r.received ? r.status : 408;
            };
            const QUrl address(QString::fromStdString(url));
            RequestHandlePtr h = picture ? HttpClient::GetImage(address, done) : HttpClient::Get(address, {}, done);
            h->SetMaxBodyBytes(cap);
            return h;
        };
    };
    const Row rows[] = {
        {"channel_url", 401, RequestHandle::MAX_STREAM_ADDRESS_BYTES,
         [](Outcome& o) { return QuibAPI::GetChannelUrl(1001, false, Success<ChannelUrlResponse>(o), Error(o)); }},
        {"channel_url", 500, RequestHandle::MAX_STREAM_ADDRESS_BYTES,
         [](Outcome& o) { return QuibAPI::GetChannelUrl(1001, false, Success<ChannelUrlResponse>(o), Error(o)); }},
        {"channel_list", 401, RequestHandle::MAX_LINEUP_BYTES,
         [](Outcome& o) { return QuibAPI::GetChannelList(Success<ChannelListResponse>(o), Error(o)); }},
        {"appinfo", 401, RequestHandle::MAX_APP_INFO_BYTES,
         [](Outcome& o) { return QuibAPI::GetApplicationInfo(Success<ApplicationResponse>(o), Error(o)); }},
        {"check_if_exists", 401, RequestHandle::MAX_SERVICE_ANSWER_BYTES,
         [&](Outcome& o) {
             return QuibOrbAPI::CheckIfUserExists(QStringLiteral("demo"), QStringLiteral("demo1234"), orbSuccess(o),
                                                  orbError(o));
         }},
        {"news_feed", 407, RequestHandle::DEFAULT_MAX_FEED_BYTES,
         raw(_standin->NewsFeedUrl(), RequestHandle::DEFAULT_MAX_FEED_BYTES, false)},
        {"logo", 401, RequestHandle::DEFAULT_MAX_IMAGE_BYTES,
         raw(_standin->MediaServer() + "/logos/ch1001.png", RequestHandle::DEFAULT_MAX_IMAGE_BYTES, true)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.endpoint) + " " + std::to_string(row.status));
        _standin->InjectFault(row.endpoint, Fault::EndlessWithStatus(row.status));
        WaitUntil([] { return false; }, 50);
        const double before = ResidentMb();
        ResetPeak();
        Outcome outcome;
        RequestHandlePtr handle = row.send(outcome);
        // Without a cap on the body this ends it early, so a failing run
        // cannot take the machine's memory.
        handle->SetConnectTimeout(3000);
        ASSERT_TRUE(WaitUntil([&] { return outcome.Calls() > 0; }, 20000));
        EXPECT_EQ(outcome.errors, 1);
        EXPECT_EQ(outcome.code, 408);
        EXPECT_TRUE(handle->ErrorString().contains(QStringLiteral("limit"))) << handle->ErrorString().toStdString();
        const double capMb = double(row.cap) / (1024 * 1024);
        EXPECT_LE(PeakMb() - before, capMb + 32) << "peak " << PeakMb() << " MB, before " << before << " MB";
        WaitUntil([] { return false; }, 100);
        EXPECT_LE(ResidentMb() - before, 16) << "resident " << ResidentMb() << " MB, before " << before << " MB";
        _standin->ClearFaults();
    }
}

// A body that stops coming, and one that trickles in, end the request
// without a response; a whole answer at full speed is not affected.
TEST_F(AnswerLimitsTest, StalledAndDrippingBodiesFail) {
    struct Row {
        const char* name;
        Fault fault;
        const char* error;
    };
    const Row rows[] = {
        {"stall mid-body", Fault::StallMidBody(2000), "stalled"},
        {"drip", Fault::Drip(200), "too slow"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        _standin->InjectFault("channel_list", row.fault);
        Outcome outcome;
        QElapsedTimer clock;
        clock.start();
        auto handle = QuibAPI::GetChannelList(Success<ChannelListResponse>(outcome), Error(outcome));
        handle->SetStallTimeout(500);
        handle->SetMinimumRate(1024, 1500);
        ASSERT_TRUE(WaitUntil([&] { return outcome.Calls() > 0; }, 15000));
        EXPECT_EQ(outcome.errors, 1);
        EXPECT_EQ(outcome.code, 408);
        EXPECT_TRUE(handle->ErrorString().contains(QLatin1String(row.error))) << handle->ErrorString().toStdString();
        EXPECT_LT(clock.elapsed(), 5000);
    }
    // A short pause mid-body is no stall, and a fast answer meets the rate floor.
    _standin->InjectFault("channel_list", Fault::StallMidBody(2000, 200));
    Outcome fine;
    auto handle = QuibAPI::GetChannelList(Success<ChannelListResponse>(fine), Error(fine));
    handle->SetStallTimeout(1000);
    handle->SetMinimumRate(1024, 1500);
    ASSERT_TRUE(WaitUntil([&] { return fine.Calls() > 0; }, 10000));
    EXPECT_EQ(fine.successes, 1) << handle->ErrorString().toStdString();
}

// A CA setting naming an endless device, a folder or a file that is too
// large is refused at once with a clear log line; HTTPS then trusts only the
// system's CAs.
TEST_F(AnswerLimitsTest, CaFilesThatAreNoCertificateFilesAreRefused) {
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.pem"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(HttpClient::MAX_CA_FILE_BYTES + 1, 'A'));
    }
    struct Row {
        QString path;
        const char* why;
    };
    const Row rows[] = {{QStringLiteral("/dev/zero"), "not a regular file"},
                        {dir.path(), "not a regular file"},
                        {big, "larger than"},
                        {dir.filePath(QStringLiteral("missing.pem")), "no such file"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        test::LogCapture log;
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(HttpClient::AddCaFile(row.path));
        BuildSettings::Set(QStringLiteral("ca_bundle"), row.path);
        HttpClient::LoadCaBundle();
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(log.Count(QLatin1String(row.why)), 2) << log.Lines().join('\n').toStdString();
        // The stand-in's certificate is now untrusted: the request fails cleanly.
        Outcome outcome;
        QuibAPI::GetApplicationInfo(Success<ApplicationResponse>(outcome), Error(outcome));
        ASSERT_TRUE(WaitUntil([&] { return outcome.Calls() > 0; }, 10000));
        EXPECT_EQ(outcome.code, 408);
    }
    // The stand-in's own CA file is read and trusted.
    BuildSettings::Set(QStringLiteral("ca_bundle"), QString::fromStdString(_standin->CaFile()));
    Outcome trusted;
    QuibAPI::GetApplicationInfo(Success<ApplicationResponse>(trusted), Error(trusted));
    ASSERT_TRUE(WaitUntil([&] { return trusted.Calls() > 0; }, 10000));
    EXPECT_EQ(trusted.successes, 1);
}

}  // namespace
