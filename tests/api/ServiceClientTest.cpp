// The two service clients and the HTTP layer against the stand-in over real
// loopback HTTP and HTTPS (certificates verified against the test CA).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <memory>
#include <optional>

#include "TestEnv.h"
#include "api/QuibAPI.h"
#include "api/QuibOrbAPI.h"
#include "engine/BuildSettings.h"
#include "platform/HttpClient.h"
#include "platform/Utils.h"
#include "standin/StandIn.h"
#include "storage/AppPrefs.h"

using namespace com::fendo::quib::tv;
using quib_standin::Fault;
using quib_standin::StandIn;
using test::WaitUntil;

namespace {

// What a client reported: exactly one callback is expected.
struct Report {
    int successes = 0;
    int errors = 0;
    // Stays 0 unless an error callback runs, so a check for 0 also means that no error was
    // reported.
    int code = 0;
    QString message;
    QString text;  // a payload field worth checking (stream address, user name, ...)
    QString status;
    // Counts both kinds of callback, so one success followed by one error is noticed as two calls.
    int Calls() const { return successes + errors; }
};

class ServiceClientTest : public ::testing::TestWithParam<bool> {
protected:
    static void SetUpTestSuite() {
        quib_standin::Options o;
        o.verbose = getenv("STANDIN_VERBOSE") != nullptr;
        _standin = std::make_unique<StandIn>(o);
        ASSERT_TRUE(_standin->Start()) << _standin->LastError();
    }
    // Ends the server with the suite rather than during the destruction of static objects at
    // program exit.
    static void TearDownTestSuite() { _standin.reset(); }

    void SetUp() override {
        ASSERT_TRUE(_standin);
        UseSettings(GetParam());
        HttpClient::ClearExtraCas();
        _standin->ClearFaults();
        _standin->ClearRequests();
        // A valid session token for the middleware's data endpoints.
        if (_token.isEmpty()) _token = SignIn();
        ASSERT_FALSE(_token.isEmpty());
        // Stored again before every test, because LoginBodyAndDataQueries leaves "-1" behind as
        // the token.
        AppPrefs::SetToken(_token);
    }
    void TearDown() override {
        _standin->ClearFaults();
        // Let late answers drain before the next test.
        WaitUntil([] { return HttpClient::PendingCount() == 0; }, 5000);
    }

    static void UseSettings(bool secure) {
        BuildSettings::Reset();
        for (const auto& [key, value] : _standin->ClientSettings(secure))
            BuildSettings::Set(QString::fromStdString(key), QString::fromStdString(value));
    }

    // Fixed device data around the given credentials. LoginBodyAndDataQueries looks for this
    // subsystem and region in the body that was sent, so the values have to change in both places.
    static LoginRequest Login(const QString& user, const QString& password) {
        LoginRequest r;
        r.Login = user;
        r.Pass = password;
        r.Serial = QStringLiteral("0123456789abcdef");
        r.DeviceType = QStringLiteral("arm");
        r.DeviceModel = QStringLiteral("TestBox");
        r.DeviceVersion = QStringLiteral("12");
        r.ClientVersion = QStringLiteral("1.0.0 (build 100)");
        r.Subsystem = 80777;
        r.Region = 2;
        return r;
    }

    // Turns the asynchronous login into a plain call by waiting for either callback. On failure
    // the returned token is empty, which makes the assertion in SetUp stop the test, and the next
    // test tries again.
    QString SignIn() {
        Report report;
        QuibAPI::PostLogin(
            Login(QStringLiteral("demo"), QStringLiteral("demo1234")),
            [&](const LoginResponse& r) {
                ++report.successes;
                report.text = r.Data.Token;
            },
            [&](int code, const QString& message) {
                ++report.errors;
                report.message = message;
            });
        // EXPECT rather than ASSERT, because the fatal form returns without a value and so only
        // compiles in functions returning void.
        EXPECT_TRUE(WaitUntil([&] { return report.Calls() > 0; }, 10000));
        EXPECT_EQ(report.successes, 1) << report.message.toStdString();
        return report.text;
    }

    // Waits for the one callback, then a little longer for a second one that must not come.
    static void Settle(const Report& report) {
        EXPECT_TRUE(WaitUntil([&] { return report.Calls() > 0; }, 10000));
        WaitUntil([] { return false; }, 30);
        EXPECT_EQ(report.Calls(), 1);
    }

    template <class T>
    static QuibAPI::QuibApiError MwError(Report& r) {
        // The callback keeps a reference to the report, so the report has to outlive the request.
        // Tests meet this by waiting with Settle before it goes out of scope.
        return [&r](int code, const QString& message) {
            ++r.errors;
            r.code = code;
            r.message = message;
        };
    }
    // Success here means that an answer was read, not that the account was accepted: a refusal
    // arrives with status "False" and its reason in message.
    static QuibOrbAPI::QuibApiSuccess OrbSuccess(Report& r) {
        return [&r](const QuibOrbResponse& data, const QVariantList&) {
            ++r.successes;
            r.status = data.Status;
            r.text = data.Username;
            r.message = data.Error;
        };
    }
    static QuibOrbAPI::QuibApiError OrbError(Report& r) {
        // The caller's arguments are ignored here; AccountArgsComeBackUnchanged uses a callback of
        // its own to check them.
        return [&r](int code, const QString& message, const QVariantList&) {
            ++r.errors;
            r.code = code;
            r.message = message;
        };
    }

    static inline std::unique_ptr<StandIn> _standin;
    static inline QString _token;
};

// Chooses the endpoint, the client call and the pair of callbacks for a row of the mapping table.
enum class Frame { Middleware, Account, AppInfo };

struct MappingCase {
    const char* name;
    Frame frame;
    std::optional<Fault> fault;
    bool success;
    // Compared only when an error is expected; rows that succeed carry 0 as a filler.
    int code;
    const char* message;  // expected error text, or the account answer's Status on success
};

// The fault is taken by value, so the caller's fault is unchanged and the calls can be nested in
// the table below.
Fault With(Fault f, int status) {
    f.httpStatus = status;
    return f;
}
Fault Custom(int status, const char* body, const char* type = "application/json") {
    Fault f;
    f.httpStatus = status;
    f.body = Fault::Body::Custom;
    f.customBody = body;
    f.customContentType = type;
    return f;
}

// An unreadable body under HTTP 200 becomes 500 "Not available for now", and no answer at all
// becomes 408. The frames differ on HTTP errors: the middleware prefers the envelope's message
// ("Busy") over the reason phrase, while the account service ignores the body, except that a 201
// is an error carrying its message. Under HTTP 200 or 201 the middleware's envelope code decides.
// The overflow row uses 4294967496 = 2^32 + 200, which would pass for 200 if it wrapped.
const MappingCase kMappingCases[] = {
    // Middleware frame ("channel_url")
    {"mw_ok", Frame::Middleware, std::nullopt, true, 0, ""},
    {"mw_envelope_401_on_http_200", Frame::Middleware, Fault::Envelope(401, "x"), false, 401, "x"},
    {"mw_envelope_404", Frame::Middleware, Fault::Envelope(404, "Channel not found"), false, 404, "Channel not found"},
    {"mw_http_500_empty", Frame::Middleware, With(Fault::WithBody(Fault::Body::Empty), 500), false, 500,
     "Internal Server Error"},
    {"mw_http_500_envelope_message", Frame::Middleware, With(Fault::Envelope(500, "Busy"), 500), false, 500, "Busy"},
    {"mw_http_400_envelope_message", Frame::Middleware, With(Fault::Envelope(400, "Bad channel"), 400), false, 400,
     "Bad channel"},
    {"mw_http_401_envelope", Frame::Middleware, With(Fault::Envelope(401, "Token expired"), 401), false, 401,
     "Token expired"},
    {"mw_http_502_html", Frame::Middleware, With(Fault::WithBody(Fault::Body::Html), 502), false, 502, "Bad Gateway"},
    {"mw_http_200_html", Frame::Middleware, Fault::WithBody(Fault::Body::Html), false, 500, "Not available for now"},
    {"mw_malformed", Frame::Middleware, Fault::WithBody(Fault::Body::Malformed), false, 500, "Not available for now"},
    {"mw_truncated", Frame::Middleware, Fault::WithBody(Fault::Body::Truncated), false, 500, "Not available for now"},
    {"mw_empty_200", Frame::Middleware, Fault::WithBody(Fault::Body::Empty), false, 500, "Not available for now"},
    {"mw_wrong_type", Frame::Middleware, Custom(200, R"({"code":200,"response":{"url":["u"]}})"), false, 500,
     "Not available for now"},
    {"mw_int32_overflow", Frame::Middleware, Custom(200, R"({"code":4294967496,"response":{"url":"u"}})"), false, 500,
     "Not available for now"},
    {"mw_http_201_envelope_ok", Frame::Middleware, Custom(201, R"({"code":200,"response":{"url":"u"}})"), true, 0, ""},
    // The HTTP stack sends a GET again once when the connection drops before
    // any answer, so the drop is repeated.
    {"mw_dropped", Frame::Middleware, Fault::Drop(-1), false, 408, "Server connection error"},
    // Account-service frame ("check_if_exists")
    {"orb_ok", Frame::Account, std::nullopt, true, 0, "True"},
    {"orb_refused_is_success", Frame::Account, Custom(200, R"({"ok":false,"error":"e"})"), true, 0, "False"},
    {"orb_http_201_uses_message", Frame::Account, Custom(201, R"({"ok":true,"message":"made"})"), false, 201, "made"},
    {"orb_http_500_empty", Frame::Account, With(Fault::WithBody(Fault::Body::Empty), 500), false, 500,
     "Internal Server Error"},
    {"orb_http_503_ignores_body", Frame::Account, Custom(503, R"({"ok":false,"message":"m","error":"e"})"), false, 503,
     "Service Unavailable"},
    {"orb_http_400", Frame::Account, Custom(400, R"({"ok":false,"error":"Unknown action"})"), false, 400,
     "Bad Request"},
    {"orb_http_200_html", Frame::Account, Fault::WithBody(Fault::Body::Html), false, 500, "Not available for now"},
    {"orb_malformed", Frame::Account, Fault::WithBody(Fault::Body::Malformed), false, 500, "Not available for now"},
    {"orb_truncated", Frame::Account, Fault::WithBody(Fault::Body::Truncated), false, 500, "Not available for now"},
    {"orb_dropped", Frame::Account, Fault::Drop(-1), false, 408, "Server connection error"},
    // Application-info document
    {"app_ok", Frame::AppInfo, std::nullopt, true, 0, ""},
    {"app_404", Frame::AppInfo, Fault::Status(404), false, 404, "Not Found"},
    {"app_html", Frame::AppInfo, Fault::WithBody(Fault::Body::Html), false, 500, "Not available for now"},
    {"app_null", Frame::AppInfo, Custom(200, "null"), false, 500, "Not available for now"},
    {"app_dropped", Frame::AppInfo, Fault::Drop(-1), false, 408, "Server connection error"},
};

}  // namespace

TEST_P(ServiceClientTest, AnswerMappingOfBothFrames) {
    for (const MappingCase& c : kMappingCases) {
        SCOPED_TRACE(c.name);
        // Some rows drop the connection repeatedly; without this, such a fault could still be
        // active for the next row that uses the same endpoint.
        _standin->ClearFaults();
        const char* endpoint = c.frame == Frame::Middleware ? "channel_url"
                               : c.frame == Frame::Account  ? "check_if_exists"
                                                            : "appinfo";
        if (c.fault) _standin->InjectFault(endpoint, *c.fault);
        Report r;
        RequestHandlePtr handle;
        switch (c.frame) {
            case Frame::Middleware:
                handle = QuibAPI::GetChannelUrl(
                    _standin->ChannelIds().front(), false,
                    [&](const ChannelUrlResponse& data) {
                        ++r.successes;
                        r.text = data.ChannelUrl;
                    },
                    MwError<ChannelUrlResponse>(r));
                break;
            case Frame::Account:
                handle = QuibOrbAPI::CheckIfUserExists(QStringLiteral("demo"), QStringLiteral("demo1234"),
                                                       OrbSuccess(r), OrbError(r));
                break;
            case Frame::AppInfo:
                handle = QuibAPI::GetApplicationInfo(
                    [&](const ApplicationResponse& data) {
                        ++r.successes;
                        r.text = data.packageList.isEmpty() ? QString() : data.packageList.front().PackageName;
                    },
                    MwError<ApplicationResponse>(r));
                break;
        }
        ASSERT_TRUE(handle);
        // The caller holds the handle only once the send call has returned. A callback from inside
        // that call would reach code that cannot yet tell which request it belongs to.
        EXPECT_EQ(r.Calls(), 0) << "a callback ran inside the send call";
        Settle(r);
        if (c.success) {
            EXPECT_EQ(r.successes, 1) << r.code << " " << r.message.toStdString();
            if (c.frame == Frame::Account) {
                // For the account service, message holds the expected Status, so a refusal expects
                // "False" here and still counts as a success.
                EXPECT_EQ(r.status.toStdString(), c.message);
            } else if (c.frame == Frame::Middleware && !c.fault) {
                EXPECT_FALSE(r.text.isEmpty());
            }
            if (c.frame == Frame::AppInfo) {
                EXPECT_FALSE(r.text.isEmpty());
            }
        } else {
            EXPECT_EQ(r.errors, 1);
            EXPECT_EQ(r.code, c.code);
            EXPECT_EQ(r.message.toStdString(), c.message);
        }
        // Finished covers failures too: it says that the request ended and reported, not that it
        // went well. Only an abort ends in another state.
        EXPECT_EQ(handle->GetState(), RequestHandle::State::Finished);
    }
}

TEST_P(ServiceClientTest, AbortedRequestsNeverCallBack) {
    // Aborted while queued: never sent at all.
    Report queued;
    auto h1 = QuibAPI::GetChannelList([&](const ChannelListResponse&) { ++queued.successes; },
                                      MwError<ChannelListResponse>(queued));
    // Nothing has waited since the send call, so the request cannot have started yet. The check at
    // the end that channel_list was never requested depends on aborting at this point.
    EXPECT_EQ(h1->GetState(), RequestHandle::State::Queued);
    Utils::AbortRequest(h1);
    EXPECT_EQ(h1->GetState(), RequestHandle::State::Aborted);

    // Aborted while the server is working on it.
    _standin->InjectFault("check_if_exists", Fault::Delay(400));
    Report running;
    auto h2 = QuibOrbAPI::CheckIfUserExists(QStringLiteral("demo"), QStringLiteral("demo1234"), OrbSuccess(running),
                                            OrbError(running));
    // Waits until the server has the request. The 400 ms delay then leaves time to abort while the
    // answer is still outstanding.
    ASSERT_TRUE(WaitUntil([&] { return _standin->RequestCount("check_if_exists") > 0; }, 5000));
    EXPECT_EQ(h2->GetState(), RequestHandle::State::Processing);
    Utils::AbortRequest(h2);
    EXPECT_EQ(h2->GetState(), RequestHandle::State::Aborted);

    // Absent, finished and aborted handles are left alone.
    Utils::AbortRequest(nullptr);
    // A second abort on the same handle must change nothing; neither may the abort of the finished
    // h3 below turn its state into Aborted.
    Utils::AbortRequest(h2);
    Report done;
    auto h3 = QuibAPI::GetApplicationInfo([&](const ApplicationResponse&) { ++done.successes; },
                                          MwError<ApplicationResponse>(done));
    Settle(done);
    Utils::AbortRequest(h3);
    EXPECT_EQ(h3->GetState(), RequestHandle::State::Finished);

    // Longer than the 400 ms delay, so an answer to the aborted request would have had time to
    // arrive and be counted.
    WaitUntil([] { return false; }, 700);
    EXPECT_EQ(queued.Calls(), 0);
    EXPECT_EQ(running.Calls(), 0);
    EXPECT_EQ(_standin->RequestCount("channel_list"), 0);
}

TEST_P(ServiceClientTest, AccountArgsComeBackUnchanged) {
    // Two values of different types, a number and a text, to show that the list comes back with
    // its types and order intact.
    const QVariantList args{42, QStringLiteral("tag")};
    QVariantList seen;
    int calls = 0;
    auto error = [&](int, const QString&, const QVariantList& a) {
        ++calls;
        seen = a;
    };
    // A POST the service does not take: an HTTP failure.
    QuibOrbAPI::SendPostRequest(QuibOrbConstants::CHECK_IF_EXISTS(), QStringLiteral("{}"), nullptr, error, args);
    ASSERT_TRUE(WaitUntil([&] { return calls == 1; }, 10000));
    EXPECT_EQ(seen, args);
    auto req = _standin->LastRequest("check_if_exists");
    ASSERT_TRUE(req);
    EXPECT_EQ(req->method, "POST");
    // Searched for rather than compared, so that a parameter such as a charset may follow the
    // type.
    EXPECT_NE(req->Header("Content-Type").find("application/json"), std::string::npos);
    // No connection at all.
    _standin->InjectFault("light_rest", Fault::Drop(-1));
    // Emptied so that the comparison after the second call cannot pass on the arguments of the
    // first.
    seen.clear();
    QuibOrbAPI::SendPostRequest(QuibOrbConstants::CHECK_IF_EXISTS(), QStringLiteral("{}"), nullptr, error, args);
    ASSERT_TRUE(WaitUntil([&] { return calls == 2; }, 10000));
    EXPECT_EQ(seen, args);
}

TEST_P(ServiceClientTest, GuideBodyAbortedWhileBeingCheckedNeverCallsBack) {
    Report r;
    RequestHandlePtr handle = QuibAPI::GetEpgAllBody([&](const EpgAllBody&) { ++r.successes; }, MwError<EpgAllBody>(r));
    // The answer has arrived and is being checked on a worker: still abortable.
    ASSERT_TRUE(
        WaitUntil([&] { return _standin->RequestCount("epgall") > 0 && HttpClient::PendingCount() == 0; }, 10000));
    // The pending count is already 0, because the network part is over, but the callback has not
    // run yet. Zero pending requests therefore does not mean that no callback is still to come.
    Utils::AbortRequest(handle);
    WaitUntil([] { return false; }, 300);
    EXPECT_EQ(r.Calls(), 0);
}

TEST_P(ServiceClientTest, CredentialsAndKeyArriveUnchangedInOrder) {
    // Each special character breaks the query in its own way if left bare: & starts a new
    // parameter, + turns into a space, = can be taken for a separator and % begins an escape.
    _standin->AddUser("amp+user", "p&ss+w=rd %");
    Report r;
    QuibOrbAPI::CheckIfUserExists(QStringLiteral("amp+user"), QStringLiteral("p&ss+w=rd %"), OrbSuccess(r),
                                  OrbError(r));
    Settle(r);
    EXPECT_EQ(r.successes, 1) << r.message.toStdString();
    EXPECT_EQ(r.status, QStringLiteral("True"));
    auto req = _standin->LastRequest("check_if_exists");
    ASSERT_TRUE(req);
    // Param gives the decoded value and rawQuery below the bytes as sent. Checking both tells a
    // wrong encoding apart from one that merely happens to decode correctly.
    EXPECT_EQ(req->Param("password"), "p&ss+w=rd %");
    EXPECT_EQ(req->Param("username"), "amp+user");
    // The order of the parameters is fixed, with the key last. The password shows each rule: & is
    // %26, + is %2B, = is %3D, the space is %20 and % is %25.
    EXPECT_EQ(req->rawQuery, "action=check_if_exists&username=amp%2Buser&password=p%26ss%2Bw%3Drd%20%25&api_key=" +
                                 _standin->ApiKey());
    // Confirms that the HTTPS run really went over TLS and did not reach the plain port.
    EXPECT_EQ(req->https, GetParam());

    Report set;
    QuibOrbAPI::SetMacmobileTwo(QStringLiteral("amp+user"), QStringLiteral("p&ss+w=rd %"),
                                QStringLiteral("aa:bb:cc:dd:ee:0f"), OrbSuccess(set), OrbError(set));
    Settle(set);
    EXPECT_EQ(set.status, QStringLiteral("True"));
    // The address is stored with its colons, although it travels with each of them as %3A: the
    // server has decoded it.
    EXPECT_EQ(_standin->Slot("amp+user", 2), "aa:bb:cc:dd:ee:0f");
    auto setReq = _standin->LastRequest("set_macmobile2");
    ASSERT_TRUE(setReq);
    EXPECT_TRUE(QString::fromStdString(setReq->rawQuery)
                    .endsWith(QStringLiteral("&mac=aa%3Abb%3Acc%3Add%3Aee%3A0f&api_key=") +
                              QString::fromStdString(_standin->ApiKey())));
}

TEST_P(ServiceClientTest, LoginBodyAndDataQueries) {
    Report login;
    QuibAPI::PostLogin(
        Login(QStringLiteral("demo"), QStringLiteral("demo1234")),
        [&](const LoginResponse& data) {
            ++login.successes;
            login.text = data.Data.MediaServerUrl;
        },
        MwError<LoginResponse>(login));
    Settle(login);
    EXPECT_EQ(login.successes, 1);
    EXPECT_EQ(login.text.toStdString(), _standin->MediaServer(GetParam()));
    auto req = _standin->LastRequest("login");
    ASSERT_TRUE(req);
    EXPECT_EQ(req->method, "POST");
    EXPECT_NE(req->Header("Content-Type").find("application/json"), std::string::npos);
    const QString body = QString::fromStdString(req->body);
    // Matches a quoted run of small letters only when a colon follows, which picks out keys and
    // passes over values, since those are followed by a comma or a brace.
    QRegularExpression keyRe(QStringLiteral("\"([a-z]+)\":"));
    QStringList keys;
    for (auto it = keyRe.globalMatch(body); it.hasNext();) keys << it.next().captured(1);
    // Compared as a list, so a missing, extra or moved key fails the test.
    EXPECT_EQ(keys, (QStringList{"login", "pass", "serial", "device", "dmodel", "dver", "cver", "subsystem", "region",
                                 "rvideos"}));
    EXPECT_TRUE(body.contains(QStringLiteral("\"subsystem\":80777,\"region\":2,\"rvideos\":false}")));

    Report url;
    // Only the query is of interest, so either outcome will do. The flag true has to appear as
    // log=1.
    QuibAPI::GetChannelUrl(
        1234, true, [&](const ChannelUrlResponse&) { ++url.successes; }, MwError<ChannelUrlResponse>(url));
    Settle(url);
    auto urlReq = _standin->LastRequest("channel_url");
    ASSERT_TRUE(urlReq);
    // The token is percent-encoded like any other value; the expected text encodes it the same
    // way, whatever characters the token contains.
    EXPECT_EQ(urlReq->rawQuery, "token=" + QString::fromLatin1(QUrl::toPercentEncoding(_token)).toStdString() +
                                    "&subsystem=80777&cid=1234&log=1");

    // A signed-out token is sent as it is; the rejection arrives as an error.
    AppPrefs::SetToken(QStringLiteral("-1"));
    Report rejected;
    QuibAPI::GetChannelList([&](const ChannelListResponse&) { ++rejected.successes; },
                            MwError<ChannelListResponse>(rejected));
    Settle(rejected);
    EXPECT_EQ(rejected.code, 401);
    // Shows that the client did send the request with this token and that the 401 came from the
    // server, not from a check made before sending.
    EXPECT_EQ(_standin->LastRequest("channel_list")->Param("token"), "-1");
}

TEST_P(ServiceClientTest, LineUpAndGuideFromTheService) {
    Report lineup;
    int groups = 0;
    QuibAPI::GetChannelList(
        [&](const ChannelListResponse& data) {
            ++lineup.successes;
            groups = int(data.TvGroupList.size());
        },
        MwError<ChannelListResponse>(lineup));
    Settle(lineup);
    EXPECT_EQ(lineup.successes, 1) << lineup.message.toStdString();
    EXPECT_GT(groups, 0);

    // Streamed guide body and records agree.
    Report guide;
    std::optional<EpgAllBody> body;
    // -1 marks that no progress was reported; a body of size 0 could otherwise not be told from a
    // handler that never ran.
    qint64 lastProgress = -1, total = 0;
    auto handle = QuibAPI::GetEpgAllBody(
        [&](const EpgAllBody& b) {
            ++guide.successes;
            body = b;
        },
        MwError<EpgAllBody>(guide));
    // Options are set on the handle after the send call has returned. They still take effect
    // because the request is only queued until the test starts waiting.
    handle->SetConnectTimeout(2 * 60 * 1000);
    handle->SetProgressHandler([&](qint64 received, qint64 t) {
        lastProgress = received;
        total = t;
    });
    Settle(guide);
    ASSERT_TRUE(body);
    EXPECT_GT(body->ProgrammeCount(), 0);
    // The last progress report has to cover the whole body. The total may be -1, as Qt reports
    // when the length is not known in advance.
    EXPECT_EQ(lastProgress, body->SizeBytes());
    EXPECT_TRUE(total == -1 || total == body->SizeBytes());
    qint64 walked = 0;
    // The visitor returns false at the first programme that does not end after it begins, and the
    // walk then returns false. One check of the result thus covers the times of all programmes.
    EXPECT_TRUE(body->ForEachProgramme([&](const EpgProgrammeView& p) {
        ++walked;
        return p.End > p.Begin;
    }));
    EXPECT_EQ(walked, body->ProgrammeCount());

    Report records;
    qint64 recordCount = 0;
    QuibAPI::GetEpgAll(
        [&](const EpgAllResponse& data) {
            ++records.successes;
            for (const auto& c : data.EpgAllList)
                if (c.Schedules) recordCount += c.Schedules->size();
        },
        MwError<EpgAllResponse>(records));
    Settle(records);
    EXPECT_EQ(recordCount, walked);
}

TEST_P(ServiceClientTest, GuideTimesPast2038AndEnvelopeCodesOfTheGuide) {
    // 4102444800 lies above 2147483647, the largest signed 32-bit number, so one narrow variable
    // anywhere between the JSON and the callback would spoil it.
    Fault late = Custom(200, R"({"code":200,"message":"","response":{"data":[{"id":1,"channel_id":7,"name":"A",
        "epg":[{"title":"Future","description":"","begin":4102444800,"end":4102448400,"duration":3600}]}]},"servertime":1})");
    // Injected twice because two requests follow, one read as records and one streamed, and each
    // needs the late guide.
    _standin->InjectFault("epgall", late);
    _standin->InjectFault("epgall", late);
    Report r1;
    qint64 begin = 0;
    QuibAPI::GetEpgAll(
        [&](const EpgAllResponse& d) {
            ++r1.successes;
            begin = d.EpgAllList.at(0).Schedules->at(0).Begin;
        },
        MwError<EpgAllResponse>(r1));
    Settle(r1);
    EXPECT_EQ(begin, 4102444800LL);
    Report r2;
    qint64 streamedBegin = 0;
    QuibAPI::GetEpgAllBody(
        [&](const EpgAllBody& b) {
            ++r2.successes;
            b.ForEachProgramme([&](const EpgProgrammeView& p) {
                streamedBegin = p.Begin;
                return true;
            });
        },
        MwError<EpgAllBody>(r2));
    Settle(r2);
    EXPECT_EQ(streamedBegin, 4102444800LL);

    // The guide body goes through the same mapping.
    struct Row {
        Fault fault;
        int code;
        const char* message;
    };
    // The streamed body takes another path through the client than the records do, so the main
    // kinds of failure are repeated here: refused by the envelope, cut off, an HTTP error without
    // a body, and no answer.
    const Row rows[] = {
        {Fault::Envelope(401, "Token expired"), 401, "Token expired"},
        {Fault::WithBody(Fault::Body::Truncated), 500, "Not available for now"},
        {With(Fault::WithBody(Fault::Body::Empty), 503), 503, "Service Unavailable"},
        {Fault::Drop(-1), 408, "Server connection error"},
    };
    for (const Row& row : rows) {
        // Takes away the fault of the row before, so that each request meets only its own.
        _standin->ClearFaults();
        _standin->InjectFault("epgall", row.fault);
        Report r;
        QuibAPI::GetEpgAllBody([&](const EpgAllBody&) { ++r.successes; }, MwError<EpgAllBody>(r));
        Settle(r);
        EXPECT_EQ(r.code, row.code) << row.message;
        EXPECT_EQ(r.message.toStdString(), row.message);
    }
}

TEST_P(ServiceClientTest, TimeOutsAndBodyCapEndWithoutResponse) {
    // Connect time-out: the answer's headers do not arrive in time.
    _standin->InjectFault("channel_list", Fault::Delay(1500));
    Report slow;
    auto h = QuibAPI::GetChannelList([&](const ChannelListResponse&) { ++slow.successes; },
                                     MwError<ChannelListResponse>(slow));
    // 200 ms against a delay of 1500 ms leaves a wide margin, so the limit is reached first even
    // on a slow machine.
    h->SetConnectTimeout(200);
    Settle(slow);
    EXPECT_EQ(slow.code, 408);
    EXPECT_EQ(slow.message, QStringLiteral("Server connection error"));
    // The callback gets the same general message for every lost connection; the actual cause is
    // found only in the handle's ErrorString.
    EXPECT_TRUE(h->ErrorString().contains(QStringLiteral("time-out")));

    // Whole-request time-out.
    _standin->InjectFault("check_if_exists", Fault::Delay(1500));
    Report whole;
    auto w = QuibOrbAPI::CheckIfUserExists(QStringLiteral("demo"), QStringLiteral("demo1234"), OrbSuccess(whole),
                                           OrbError(whole));
    // Set to 0 so that the whole-request limit is the one being tested and the connect limit does
    // not end the request first.
    w->SetConnectTimeout(0);
    w->SetTimeout(200);
    Settle(whole);
    EXPECT_EQ(whole.code, 408);
    EXPECT_EQ(whole.message, QStringLiteral("Server connection error"));

    // A body over the cap fails the request instead of being buffered.
    Report big;
    auto g = QuibAPI::GetEpgAllBody([&](const EpgAllBody&) { ++big.successes; }, MwError<EpgAllBody>(big));
    g->SetMaxBodyBytes(1000);
    Settle(big);
    EXPECT_EQ(big.code, 408);
    EXPECT_TRUE(g->ErrorString().contains(QStringLiteral("limit")));
}

TEST_P(ServiceClientTest, PicturesAreDecodedWithinLimits) {
    const QString media = QString::fromStdString(_standin->MediaServer(GetParam()));
    int calls = 0;
    QImage picture;
    QString error;
    // Shared by the three requests below; the value of calls shows which of them has answered.
    // Picture and error are overwritten each time.
    auto done = [&](const RequestHandlePtr&, HttpResponse& response) {
        ++calls;
        picture = response.image;
        error = response.error;
    };
    HttpClient::GetImage(QUrl(media + QStringLiteral("/logos/app.png")), done);
    ASSERT_TRUE(WaitUntil([&] { return calls == 1; }, 10000));
    EXPECT_EQ(picture.size(), QSize(256, 256));

    auto h = HttpClient::GetImage(QUrl(media + QStringLiteral("/logos/huge.png")), done);
    // One million pixels, which huge.png exceeds. The request still calls back, with a null
    // picture and an error that names the pixel limit.
    h->SetMaxImagePixels(1000 * 1000);
    ASSERT_TRUE(WaitUntil([&] { return calls == 2; }, 10000));
    EXPECT_TRUE(picture.isNull());
    EXPECT_TRUE(error.contains(QStringLiteral("pixel")));

    HttpClient::GetImage(QUrl(media + QStringLiteral("/logos/broken.png")), done);
    ASSERT_TRUE(WaitUntil([&] { return calls == 3; }, 10000));
    EXPECT_TRUE(picture.isNull());
}

// Both schemes run through every test of the class, and the test names end in Http or Https
// instead of 0 or 1.
INSTANTIATE_TEST_SUITE_P(Loopback, ServiceClientTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Https") : std::string("Http"); });

// Certificates: only the system's CAs and the ones added are trusted.
TEST(HttpsTrust, UntrustedCertificateFailsAndAddedCaIsTrusted) {
    StandIn standin;
    ASSERT_TRUE(standin.Start()) << standin.LastError();
    BuildSettings::Reset();
    for (const auto& [key, value] : standin.ClientSettings(true))
        BuildSettings::Set(QString::fromStdString(key), QString::fromStdString(value));
    BuildSettings::Set(QStringLiteral("ca_bundle"), QString());
    HttpClient::ClearExtraCas();

    // Waits for the callback before returning, since the callbacks refer to the local report. The
    // caller then gets its own copy.
    auto fetch = [] {
        Report r;
        QuibAPI::GetApplicationInfo([&](const ApplicationResponse&) { ++r.successes; },
                                    [&](int code, const QString& message) {
                                        ++r.errors;
                                        r.code = code;
                                        r.message = message;
                                    });
        EXPECT_TRUE(WaitUntil([&] { return r.Calls() > 0; }, 10000));
        return r;
    };
    const Report untrusted = fetch();
    EXPECT_EQ(untrusted.successes, 0);
    EXPECT_EQ(untrusted.code, 408);
    // The connection has to fail during the handshake, before the request with its address is
    // sent.
    EXPECT_EQ(standin.RequestCount("appinfo"), 0);

    // The failure is logged without the credentials of the address.
    {
        test::LogCapture log;
        Report orb;
        QuibOrbAPI::CheckIfUserExists(
            QStringLiteral("demo"), QStringLiteral("s3cr3t-pw"),
            [&](const QuibOrbResponse&, const QVariantList&) { ++orb.successes; },
            [&](int code, const QString&, const QVariantList&) {
                ++orb.errors;
                orb.code = code;
            });
        ASSERT_TRUE(WaitUntil([&] { return orb.Calls() > 0; }, 10000));
        EXPECT_EQ(orb.code, 408);
        EXPECT_TRUE(log.Contains(QStringLiteral("TLS verification failed")));
        // The password and the key are part of the request's query, so a log line quoting the full
        // address would reveal both.
        EXPECT_FALSE(log.Contains(QStringLiteral("s3cr3t-pw")));
        EXPECT_FALSE(log.Contains(QString::fromStdString(standin.ApiKey())));
    }

    ASSERT_TRUE(HttpClient::AddCaFile(QString::fromStdString(standin.CaFile())));
    // The same call succeeds now, so an added CA applies to the next request without a restart,
    // and the earlier failure is not remembered.
    EXPECT_EQ(fetch().successes, 1);
    // Removes the added CA so that the next success can come only from the ca_bundle setting, the
    // second way to trust it.
    HttpClient::ClearExtraCas();
    BuildSettings::Set(QStringLiteral("ca_bundle"), QString::fromStdString(standin.CaFile()));
    EXPECT_EQ(fetch().successes, 1);
    BuildSettings::Reset();
}

// Even a request that cannot start answers later, never inside the send call.
TEST(HttpClientCalls, FailuresBeforeTheWireStillCallBackLater) {
    struct Row {
        const char* url;
    };
    // Three kinds of failure: a scheme the client does not handle, a text that is no address, and
    // a local port expected to refuse the connection.
    const Row rows[] = {{"ftp://127.0.0.1/x"}, {"not an address"}, {"http://127.0.0.1:1/closed-port"}};
    for (const Row& row : rows) {
        int calls = 0;
        // Starts as true, so the check for false below proves that the callback set it.
        bool received = true;
        auto handle =
            HttpClient::Get(QUrl(QString::fromLatin1(row.url)), {}, [&](const RequestHandlePtr&, HttpResponse& r) {
                ++calls;
                received = r.received;
            });
        EXPECT_EQ(calls, 0) << row.url;
        EXPECT_TRUE(WaitUntil([&] { return calls > 0; }, 10000)) << row.url;
        // A short extra wait to catch a second callback, which would make the count 2.
        WaitUntil([] { return false; }, 20);
        EXPECT_EQ(calls, 1) << row.url;
        EXPECT_FALSE(received) << row.url;
        // With no response to look at, the handle's error text is where a caller finds the reason,
        // so it must be filled in for these early failures as well.
        EXPECT_FALSE(handle->ErrorString().isEmpty()) << row.url;
        EXPECT_EQ(handle->GetState(), RequestHandle::State::Finished);
    }
}
