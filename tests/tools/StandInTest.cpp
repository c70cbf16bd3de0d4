// The stand-in service over real loopback HTTP and HTTPS.
#include <gtest/gtest.h>

#include <QXmlStreamReader>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <map>
#include <regex>
#include <set>
#include <simdjson.h>

#include "standin/Lineup.h"
#include "standin/StandIn.h"
#include "standin/TsLoop.h"

using quib_standin::Fault;
using quib_standin::Options;
using quib_standin::StandIn;

namespace {

// The raw strings need the J delimiter because the version text contains a closing bracket
// followed by a quote, which would end a plain raw string. The two pieces join into one JSON
// object. Its serial is the address the device slot tests store.
const char* kLoginBody =
    R"J({"login":"demo","pass":"demo1234","serial":"A2:EA:3E:33:34:35","device":"arm","dmodel":"Box","dver":"12",)J"
    R"J("cver":"1.0.0 (build 100)","subsystem":80777,"region":2,"rvideos":false})J";

// Gives an empty string when the field is missing or is not a string, so a bad answer shows up in
// the caller's comparison instead of as an exception. The text is copied because the view points
// into the parser's memory.
std::string Str(simdjson::simdjson_result<simdjson::dom::element> e) {
    std::string_view v;
    return e.get(v) ? std::string() : std::string(v);
}

// Gives each test its own running service with default options, so accounts, faults, tokens and
// recorded requests do not leak from one test to the next.
class StandInTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so tests can rely on a running
    // service.
    void SetUp() override { ASSERT_TRUE(standin.Start()) << standin.LastError(); }

    std::unique_ptr<httplib::Client> Client(bool secure) {
        auto c = std::make_unique<httplib::Client>(secure ? standin.HttpsBase() : standin.HttpBase());
        // HTTPS clients trust the service's own CA file and keep verification on, so a secure
        // request also proves the certificate chain and host name.
        if (secure) {
            c->set_ca_cert_path(standin.CaFile().c_str());
            c->enable_server_certificate_verification(true);
        }
        c->set_read_timeout(10, 0);
        return c;
    }

    // Logs in as the demo account and returns the session token, or an empty string on any
    // failure. Each successful call can be used for a separate session, as the expiry test does.
    std::string Login(httplib::Client& c) {
        auto res = c.Post("/api/v1/login", kLoginBody, "application/json");
        if (!res || res->status != 200) return {};
        simdjson::dom::parser p;
        std::string_view token;
        // simdjson carries an error through the chained lookups, so this one check covers bad
        // JSON, a missing level and a value of the wrong type.
        if (p.parse(res->body)["response"]["data"]["token"].get(token)) return {};
        return std::string(token);
    }

    // Joins status and body so that one comparison checks both, as in 403 followed by the JSON.
    // The query is appended as given, so callers do their own percent-encoding.
    std::string Action(httplib::Client& c, const std::string& query) {
        auto res = c.Get("/account/misc/light-rest?action=" + query);
        return res ? std::to_string(res->status) + " " + res->body : "no answer";
    }

    StandIn standin;
};

// The parameter says whether the client uses HTTPS, so the same walk from login to logo runs over
// both transports.
class StandInTransportTest : public StandInTest, public ::testing::WithParamInterface<bool> {};

// Follows a client's first steps: log in, take the token and media server from the answer, fetch
// the line-up with the token, then load a logo from that media server.
TEST_P(StandInTransportTest, LoginGivesATokenThatOpensTheLineUp) {
    const bool secure = GetParam();
    auto c = Client(secure);
    auto login = c->Post("/api/v1/login", kLoginBody, "application/json");
    ASSERT_TRUE(login) << httplib::to_string(login.error());
    ASSERT_EQ(login->status, 200);
    simdjson::dom::parser p;
    simdjson::dom::element doc = p.parse(login->body);
    EXPECT_EQ(int64_t(doc["code"]), 200);
    const std::string token = Str(doc["response"]["data"]["token"]);
    const std::string media = Str(doc["response"]["data"]["mediaserver"]);
    // The address handed out has to match the transport of the login, so an HTTPS client is not
    // sent to plain HTTP.
    EXPECT_EQ(media, standin.MediaServer(secure));
    EXPECT_EQ(standin.LastRequest("login")->body, kLoginBody);
    EXPECT_EQ(standin.LastRequest("login")->https, secure);

    auto list = c->Get("/api/v1/channel_list?token=" + token + "&subsystem=80777");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->status, 200);
    // Elements point into their parser, and parsing again would invalidate them. A second parser
    // keeps `doc` usable.
    simdjson::dom::parser p2;
    simdjson::dom::element envelope = p2.parse(list->body);
    EXPECT_EQ(int64_t(envelope["code"]), 200);
    std::set<int64_t> groups, ids;
    int emptyGroups = 0, channels = 0;
    std::string firstLogo;
    for (simdjson::dom::element g : envelope["response"]["data"].get_array()) {
        groups.insert(int64_t(g["id"]));
        simdjson::dom::array list = g["channel"]["data"];
        if (list.size() == 0) ++emptyGroups;
        for (simdjson::dom::element ch : list) {
            ++channels;
            // insert reports false in `second` when the id was already there, in this group or an
            // earlier one.
            EXPECT_TRUE(ids.insert(int64_t(ch["id"])).second) << "line-up ids must be unique";
            if (firstLogo.empty()) firstLogo = Str(ch["logo"]);
        }
    }
    EXPECT_TRUE(groups.count(45) && groups.count(58));
    EXPECT_GE(emptyGroups, 1);
    EXPECT_EQ(channels, 12 + 4);

    // The logo path is relative to the media server the login named.
    ASSERT_EQ(firstLogo.front(), '/');
    // The client already knows the host, so only the path is kept: an address ending in /media
    // plus a logo of /x.png requests /media/x.png.
    auto logo = c->Get((media.substr(media.find("/media")) + firstLogo).c_str());
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->status, 200);
    // A PNG file starts with the byte 0x89 followed by these three letters, so the check skips the
    // first byte.
    EXPECT_EQ(logo->body.substr(1, 3), "PNG");
}

// Names the two runs Http and Https in the test output instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(HttpAndHttps, StandInTransportTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Https" : "Http"; });

TEST_F(StandInTest, HttpsIsRefusedWithoutTheTestCa) {
    httplib::Client c(standin.HttpsBase());
    c.set_ca_cert_path("/nonexistent");  // trust nothing
    c.enable_server_certificate_verification(true);
    auto res = c.Get("/app/info.json");
    EXPECT_FALSE(res);
    // The connection fails in the TLS handshake, before an HTTP request is sent, so nothing may
    // have been recorded.
    EXPECT_EQ(standin.RequestCount("appinfo"), 0);
}

// Goes through the ways a token can be bad: absent, made up, altered by one letter, expired by a
// fault, expired for everyone and too old by the clock.
TEST_F(StandInTest, DataRequestsWithoutAValidTokenAnswer401) {
    auto c = Client(false);
    const std::string token = Login(*c);
    ASSERT_FALSE(token.empty());
    // Gives the HTTP status and the envelope code as one text, such as 200/401. A code of -1 means
    // the body held none that could be read.
    auto status = [&](const std::string& query) {
        auto res = c->Get("/api/v1/channel_url?" + query + "&subsystem=80777&cid=1001&log=0");
        if (!res) return std::string("no answer");
        simdjson::dom::parser p;
        int64_t code = 0;
        if (p.parse(res->body)["code"].get(code)) code = -1;
        return std::to_string(res->status) + "/" + std::to_string(code);
    };
    EXPECT_EQ(status("token=" + token), "200/200");
    EXPECT_EQ(status("x=1"), "401/401");
    EXPECT_EQ(status("token=-1"), "401/401");
    EXPECT_EQ(status("token=" + token + "x"), "401/401");

    // The delivery as HTTP 200 with the code in the envelope.
    standin.SetUnauthorizedAsHttp200(true);
    // The same refusal now travels under HTTP 200, so a client that looks only at the status would
    // miss it.
    EXPECT_EQ(status("token=-1"), "200/401");
    standin.SetUnauthorizedAsHttp200(false);

    // Expiry: at one endpoint, for every token, and by the clock.
    const std::string other = Login(*c);
    standin.InjectFault("channel_url", Fault::TokenExpired());
    // The fault is used up by this request, yet the next one with the same token fails too: the
    // token itself was expired. The first session's token goes on working.
    EXPECT_EQ(status("token=" + other), "401/401");
    EXPECT_EQ(status("token=" + other), "401/401");
    EXPECT_EQ(status("token=" + token), "200/200");
    standin.ExpireTokens();
    EXPECT_EQ(status("token=" + token), "401/401");
    const double t0 = standin.Now();
    double now = t0;
    // The service now reads the local `now`, so the test moves time by assigning to it.
    standin.SetClock([&now] { return now; });
    standin.SetTokenLifetime(60);
    // This login follows the lifetime change, so its token is good for 60 seconds from t0:
    // accepted at 59 and refused at 61.
    const std::string shortLived = Login(*c);
    now = t0 + 59;
    EXPECT_EQ(status("token=" + shortLived), "200/200");
    now = t0 + 61;
    EXPECT_EQ(status("token=" + shortLived), "401/401");
    // The service is a fixture member and outlives `now`, so the clock that refers to it is taken
    // away before the test returns.
    standin.SetClock(nullptr);
}

// Walks an account's two slots through reading, setting and refusal. Account errors come back as
// HTTP 200 with ok false, except a wrong or absent key, which gives 403.
TEST_F(StandInTest, AccountActionsKeepTheTwoDeviceSlots) {
    auto c = Client(true);
    const std::string key = "&api_key=" + standin.ApiKey();
    // The upper-case name must find the account "demo", and the answer gives back the stored
    // spelling.
    const std::string cred = "&username=DEMO&password=demo1234";
    // The service spells the name its own way.
    EXPECT_EQ(Action(*c, "check_if_exists" + cred + key),
              R"(200 {"ok":true,"message":"User exists","username":"demo"})");
    EXPECT_EQ(Action(*c, "check_if_exists&username=demo&password=wrong" + key),
              R"(200 {"ok":false,"error":"User not found"})");
    // On a new service the first slot is empty and the second is taken, so both kinds of answer
    // are covered before anything is set.
    EXPECT_EQ(Action(*c, "get_macmobile1" + cred + key), R"(200 {"ok":true,"message":""})");
    EXPECT_EQ(Action(*c, "get_macmobile2" + cred + key), R"(200 {"ok":true,"message":"01:02:03:04:05:06"})");
    // %3A is an encoded colon. The answer and the stored slot both have to show the address
    // decoded.
    EXPECT_EQ(Action(*c, "set_macmobile1" + cred + "&mac=A2%3AEA%3A3E%3A33%3A34%3A35" + key),
              R"(200 {"ok":true,"message":"A2:EA:3E:33:34:35"})");
    EXPECT_EQ(standin.Slot("demo", 1), "A2:EA:3E:33:34:35");
    EXPECT_EQ(Action(*c, "get_macmobile1" + cred + key), R"(200 {"ok":true,"message":"A2:EA:3E:33:34:35"})");
    // Text that is not a MAC address is refused with an error in the body, not with an HTTP error
    // status.
    EXPECT_EQ(Action(*c, "set_macmobile2" + cred + "&mac=nonsense" + key),
              R"(200 {"ok":false,"error":"Invalid MAC address"})");
    EXPECT_EQ(Action(*c, "get_macmobile2&username=demo&password=x" + key),
              R"(200 {"ok":false,"error":"Invalid username or password"})");
    // The key is checked on every action.
    EXPECT_EQ(Action(*c, "get_macmobile1" + cred + "&api_key=wrong"), R"(403 {"ok":false,"error":"Invalid API key"})");
    EXPECT_EQ(Action(*c, "get_macmobile1" + cred), R"(403 {"ok":false,"error":"Invalid API key"})");
    // The account page.
    auto page = c->Get("/account/misc/light-rest/?action=login" + cred + key);
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("My account"), std::string::npos);
    EXPECT_NE(page->get_header_value("Content-Type").find("text/html"), std::string::npos);
    // The page shares the path of the actions but is counted under a name of its own.
    EXPECT_EQ(standin.RequestCount("account_page"), 1);
}

// The password holds the characters that mean something in a query, so it shows whether a client
// encodes its values.
TEST_F(StandInTest, EncodedPasswordArrivesUnchangedAndARawOneDoesNot) {
    standin.AddUser("amp", "a&b+c d%");
    auto c = Client(false);
    const std::string key = "&api_key=" + standin.ApiKey();
    // %26 is "&", %2B is "+", %20 a space and %25 the percent sign, so this decodes to the
    // password added above.
    EXPECT_EQ(Action(*c, "check_if_exists&username=amp&password=a%26b%2Bc%20d%25" + key),
              R"(200 {"ok":true,"message":"User exists","username":"amp"})");
    auto sent = standin.LastRequest("check_if_exists");
    EXPECT_EQ(sent->Param("password"), "a&b+c d%");
    // The raw query is recorded undecoded, which lets a test check the exact encoding a client
    // sent.
    EXPECT_NE(sent->rawQuery.find("password=a%26b%2Bc%20d%25&"), std::string::npos);
    // Not encoded: "&" splits the value and "+" becomes a space.
    EXPECT_EQ(Action(*c, "check_if_exists&username=amp&password=a&b+c d%25" + key),
              R"(200 {"ok":false,"error":"User not found"})");
}

TEST_F(StandInTest, MiddlewareLoginChecksCredentialsSubsystemAndDevice) {
    auto c = Client(false);
    // Returns HTTP status and envelope code together, or "unreadable" when there is no answer or
    // no code in it.
    auto code = [&](const std::string& body) {
        auto res = c->Post("/api/v1/login", body, "application/json");
        simdjson::dom::parser p;
        int64_t v = 0;
        if (!res || p.parse(res->body)["code"].get(v)) return std::string("unreadable");
        return std::to_string(res->status) + "/" + std::to_string(v);
    };
    EXPECT_EQ(code(kLoginBody), "200/200");
    // A wrong password and a wrong subsystem are reported in the envelope under HTTP 200. A body
    // that is not JSON fails at the HTTP level as well.
    EXPECT_EQ(code(R"({"login":"demo","pass":"nope","serial":"","subsystem":80777})"), "200/403");
    EXPECT_EQ(code(R"({"login":"demo","pass":"demo1234","serial":"","subsystem":1})"), "200/400");
    EXPECT_EQ(code("not json"), "400/400");

    Options strict;
    // The device check is off in the fixture's service, so a second service is started with it on.
    strict.checkDeviceSlot = true;
    strict.httpsPort = -1;
    StandIn checking(strict);
    ASSERT_TRUE(checking.Start()) << checking.LastError();
    httplib::Client c2(checking.HttpBase());
    // The login body's serial is in neither slot yet, so correct credentials are still refused.
    EXPECT_TRUE(c2.Post("/api/v1/login", kLoginBody, "application/json")->body.find("\"code\":403") !=
                std::string::npos);
    // Storing that serial in the second slot is enough: the same login then succeeds.
    checking.SetSlot("demo", 2, "A2:EA:3E:33:34:35");
    EXPECT_TRUE(c2.Post("/api/v1/login", kLoginBody, "application/json")->body.find("\"code\":200") !=
                std::string::npos);
}

// Each case injects one fault, sees it in the next answer and then sees a normal answer again.
// Delays, a lasting fault and the request record follow.
TEST_F(StandInTest, FaultsChangeTheNextAnswersOnly) {
    auto c = Client(false);
    const std::string token = Login(*c);
    const std::string path = "/api/v1/channel_list?token=" + token + "&subsystem=80777";
    const std::string normal = c->Get(path)->body;
    // Sets the HTTP status and the envelope code together, so the error status comes with a
    // readable body.
    Fault busy;
    busy.httpStatus = 500;
    busy.envelopeCode = 500;
    busy.message = "Busy";
    struct Case {
        const char* name;
        Fault fault;
        std::function<void(const httplib::Result&)> check;
    };
    const std::vector<Case> cases = {
        {"status", Fault::Status(503),
         [](const httplib::Result& r) {
             EXPECT_EQ(r->status, 503);
             EXPECT_EQ(r->body, "");
         }},
        {"envelope", Fault::Envelope(401, "x"),
         [](const httplib::Result& r) {
             EXPECT_EQ(r->status, 200);
             // rfind with position 0 tests for a prefix: the result is 0 only when the body begins
             // with this text.
             EXPECT_EQ(r->body.rfind(R"({"code":401,"message":"x",)", 0), 0u) << r->body;
         }},
        {"status with envelope", busy,
         [](const httplib::Result& r) {
             EXPECT_EQ(r->status, 500);
             EXPECT_NE(r->body.find(R"("message":"Busy")"), std::string::npos);
         }},
        {"html", Fault::WithBody(Fault::Body::Html),
         [](const httplib::Result& r) {
             EXPECT_EQ(r->status, 200);
             EXPECT_EQ(r->get_header_value("Content-Type"), "text/html");
             // The fault's type has to replace the usual header; adding a second one would leave
             // the client to choose.
             EXPECT_EQ(r->get_header_value_count("Content-Type"), 1u);
         }},
        {"malformed", Fault::WithBody(Fault::Body::Malformed),
         [](const httplib::Result& r) {
             simdjson::dom::parser p;
             EXPECT_TRUE(p.parse(r->body).error());
         }},
        {"truncated", Fault::WithBody(Fault::Body::Truncated),
         [&normal](const httplib::Result& r) {
             // A truncated answer is the first half of the normal body, so it starts correctly and
             // then breaks off inside the JSON.
             EXPECT_EQ(r->body.size(), normal.size() / 2);
             EXPECT_EQ(normal.substr(0, 40), r->body.substr(0, 40));
         }},
        {"dropped", Fault::Drop(), [](const httplib::Result& r) { EXPECT_FALSE(r); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        standin.InjectFault("channel_list", k.fault);
        auto res = c->Get(path);
        // A dropped connection leaves an empty result. It goes straight to its check, while the
        // other cases need an answer before theirs may dereference it.
        if (k.fault.dropConnection) {
            k.check(res);
        } else {
            ASSERT_TRUE(res);
            k.check(res);
        }
        // The fault was good for one answer, so this request must succeed and start like the
        // normal body.
        auto after = c->Get(path);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->body.substr(0, 100), normal.substr(0, 100));
    }

    // A delay, twice, then normal again; other endpoints untouched.
    standin.InjectFault("channel_list", Fault::Delay(200, 2));
    for (int i = 0; i < 3; ++i) {
        const auto t = std::chrono::steady_clock::now();
        ASSERT_TRUE(c->Get(path));
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count();
        // The delay was set for two requests: the first two take at least 200 ms, and the third
        // must be quicker.
        if (i < 2) {
            EXPECT_GE(ms, 200) << i;
        } else {
            EXPECT_LT(ms, 200);
        }
    }
    // One fault for every account-service action, until cleared.
    standin.InjectFault("light_rest", Fault::Envelope(0, "Maintenance", -1));
    // The key is wrong, yet the answer is the fault: faults come before the key check. After
    // ClearFaults the same kind of request gets the 403 again.
    EXPECT_EQ(Action(*c, "get_macmobile1&api_key=x"), R"(200 {"ok":false,"error":"Maintenance"})");
    EXPECT_EQ(Action(*c, "check_if_exists&api_key=x"), R"(200 {"ok":false,"error":"Maintenance"})");
    standin.ClearFaults();
    EXPECT_EQ(Action(*c, "check_if_exists&api_key=x"), R"(403 {"ok":false,"error":"Invalid API key"})");
    // What was recorded, including the dropped request.
    const auto sent = standin.Requests("channel_list");
    // One normal request, two for each of the 7 cases and three for the delay make 18.
    ASSERT_EQ(sent.size(), 1 + 2 * cases.size() + 3);
    EXPECT_EQ(sent[0].Param("token"), token);
    EXPECT_EQ(sent[0].Param("subsystem"), "80777");
    // Index 0 is the normal request, and the case at position k is at 1 + 2k. The dropped one is
    // at position 6, so its request is number 13, recorded with status 0 as no answer was sent.
    EXPECT_EQ(sent[13].status, 0);  // dropped
}

// Checks that the playlist is worked out from the clock: segments last 2 seconds, and the window
// moves on by one for each whole segment that passes.
TEST_F(StandInTest, LivePlaylistSlidesWithTheClock) {
    double now = 1'800'000'000.0;
    standin.SetClock([&now] { return now; });
    auto c = Client(false);
    const std::string token = Login(*c);
    auto url = c->Get("/api/v1/channel_url?token=" + token + "&subsystem=80777&cid=1001&log=1");
    ASSERT_TRUE(url);
    simdjson::dom::parser p;
    const std::string stream = Str(p.parse(url->body)["response"]["url"]);
    EXPECT_EQ(stream, standin.HttpBase() + "/live/1001/index.m3u8");
    // The client takes paths, so the scheme, host and port are cut off the address.
    const std::string path = stream.substr(standin.HttpBase().size());

    auto sequence = [&] {
        auto res = c->Get(path);
        const std::string tag = "#EXT-X-MEDIA-SEQUENCE:";
        const size_t at = res->body.find(tag);
        // stoll stops at the line end, so the rest of the playlist does no harm. -1 stands for a
        // missing tag.
        return at == std::string::npos ? -1 : std::stoll(res->body.substr(at + tag.size()));
    };
    const int64_t first = sequence();
    // 1,800,000,000 seconds divided by 2 is segment 900,000,000, which is still running. The
    // newest finished one is one lower, and the list counts back from it, hence -1, minus the
    // length, +1.
    EXPECT_EQ(first, 900'000'000 - 1 - StandIn::kPlaylistSegments + 1);
    EXPECT_EQ(first, standin.LiveMediaSequence());
    now += 1;
    // One second is only half a segment, so nothing moves yet.
    EXPECT_EQ(sequence(), first);
    now += 1;
    EXPECT_EQ(sequence(), first + 1);
    now += 20;
    // 22 seconds have passed since the start, which is 11 segments of 2 seconds.
    EXPECT_EQ(sequence(), first + 11);
    const std::string playlist = c->Get(path)->body;
    // The segment's file name is its sequence number, so the entry after a duration line must
    // match the media sequence.
    EXPECT_NE(playlist.find("#EXTINF:2.000,\n" + std::to_string(first + 11) + ".ts\n"), std::string::npos) << playlist;

    // Segments: listed ones exist, the future does not.
    if (!std::filesystem::exists(standin.AssetsDir() + "/hls/v0/seg14.ts"))
        GTEST_SKIP() << "no pre-rendered streams in " << standin.AssetsDir() << " (run scripts/prepare-assets)";
    auto segment = c->Get("/live/1001/" + std::to_string(first + 11) + ".ts");
    ASSERT_TRUE(segment);
    EXPECT_EQ(segment->status, 200);
    // A transport stream is made of 188-byte packets, each starting with the sync byte 0x47.
    EXPECT_EQ(segment->body.size() % 188, 0u);
    EXPECT_EQ(segment->body[0], 0x47);
    EXPECT_EQ(c->Get("/live/1001/" + std::to_string(first + 20) + ".ts")->status, 404);
    standin.SetClock(nullptr);
}

// One TS packet with a PCR and a PES header carrying PTS and DTS.
std::string TsPacket(int pid, int cc, int64_t pcr, int64_t pts, int64_t dts) {
    // The bytes not set below stay 0xFF, so two packets built from the same values are equal
    // throughout.
    std::string p(188, '\xFF');
    auto b = [&](size_t i, int v) { p[i] = static_cast<char>(v); };
    // The sync byte, the payload start flag with the high bits of the PID, the low PID bits, then
    // 0x30 for adaptation field plus payload with the continuity counter in the low four bits.
    b(0, 0x47), b(1, 0x40 | (pid >> 8)), b(2, pid & 0xFF), b(3, 0x30 | cc);
    // The adaptation field is 7 bytes long: one byte of flags, where 0x10 announces a PCR, and the
    // six PCR bytes.
    b(4, 7), b(5, 0x10);
    // The 33-bit PCR base is spread over four full bytes and the top bit of a fifth. The rest of
    // that byte is reserved ones, and the extension is 0.
    b(6, int(pcr >> 25) & 0xFF), b(7, int(pcr >> 17) & 0xFF), b(8, int(pcr >> 9) & 0xFF), b(9, int(pcr >> 1) & 0xFF);
    b(10, int((pcr & 1) << 7) | 0x7E), b(11, 0);
    // The payload starts after 4 header bytes, 1 length byte and the 7 bytes it counts.
    const size_t e = 12;
    // The PES start code, a video stream id and a length of 0 for unspecified. 0xC0 says that PTS
    // and DTS are both present, and 10 is their size, 5 bytes each.
    b(e, 0), b(e + 1, 0), b(e + 2, 1), b(e + 3, 0xE0), b(e + 4, 0), b(e + 5, 0), b(e + 6, 0x80), b(e + 7, 0xC0),
        b(e + 8, 10);
    // Packs a 33-bit time into 5 bytes as 3, 15 and 15 bits, each group followed by a marker bit
    // of 1. The prefix fills the top four bits of the first byte.
    auto ts = [&](size_t at, int prefix, int64_t v) {
        b(at, (prefix << 4) | int((v >> 29) & 0x0E) | 1);
        b(at + 1, int(v >> 22) & 0xFF);
        b(at + 2, int((v >> 14) & 0xFE) | 1);
        b(at + 3, int(v >> 7) & 0xFF);
        b(at + 4, int((v << 1) & 0xFE) | 1);
    };
    // Prefix 3 marks a PTS that is followed by a DTS, and prefix 1 marks that DTS.
    ts(e + 9, 3, pts);
    ts(e + 14, 1, dts);
    return p;
}

// Compares a rewritten packet with one built directly from the expected values, so a change to any
// other byte fails as well.
TEST(TsLoopTest, RewriteMovesTimestampsAndCountersWithWrapAround) {
    // PCR base, PTS and DTS are 33-bit counters and start again at 0 after this many ticks.
    const int64_t wrap = int64_t(1) << 33;
    struct Case {
        int64_t pcr, pts, dts, offset;
        int cc, shift;
    };
    // The second case crosses every limit: a PCR of wrap - 10 plus 100 becomes 90, the PTS 95 and
    // the DTS 92, and the counter 14 + 7 becomes 5.
    for (const Case& k : {Case{1000, 2000, 1500, 2'700'000, 3, 5}, Case{wrap - 10, wrap - 5, wrap - 8, 100, 14, 7}}) {
        std::string packet = TsPacket(256, k.cc, k.pcr, k.pts, k.dts);
        // The map gives a counter shift per PID; the one entry is for the packet's own PID.
        quib_standin::TsLoop::Rewrite(packet, k.offset, {{256, k.shift}});
        EXPECT_EQ(packet, TsPacket(256, (k.cc + k.shift) % 16, (k.pcr + k.offset) % wrap, (k.pts + k.offset) % wrap,
                                   (k.dts + k.offset) % wrap));
    }
}

// Requires the guide to repeat exactly for the same service and to contain the awkward shapes a
// client must cope with: an empty list, no list at all, channels left out and a very late
// programme.
TEST_F(StandInTest, GuideIsDeterministicCoversNowAndHasItsSpecialCases) {
    const std::string json = standin.EpgAllJson();
    // The envelope carries the server's clock, which may tick between the two calls.
    const auto withoutClock = [](std::string body) {
        return std::regex_replace(body, std::regex(R"("servertime":[0-9]+)"), "");
    };
    EXPECT_EQ(withoutClock(json), withoutClock(standin.EpgAllJson()));
    simdjson::dom::parser p;
    simdjson::dom::element doc = p.parse(json);
    const int64_t start = standin.GuideStart(), now = int64_t(standin.Now());
    int64_t latestBegin = 0;
    bool coversNow = false, emptyEpg = false, noEpgKey = false;
    std::set<int64_t> guideChannels;
    for (simdjson::dom::element ch : doc["response"]["data"].get_array()) {
        guideChannels.insert(int64_t(ch["channel_id"]));
        simdjson::dom::array epg;
        // An error here means the channel has no epg key, which is a different case from the empty
        // array checked below.
        if (ch["epg"].get(epg)) {
            noEpgKey = true;
            continue;
        }
        if (epg.size() == 0) emptyEpg = true;
        // Starting from the guide's start makes the first programme begin exactly there.
        int64_t previousEnd = start;
        for (simdjson::dom::element e : epg) {
            const int64_t b = e["begin"], en = e["end"];
            EXPECT_LT(b, en);
            // The far-future programme is meant to leave a gap, so only the ordinary ones must
            // begin where the one before ended.
            if (b < quib_standin::Lineup::kFarFutureBegin) {
                EXPECT_EQ(b, previousEnd) << "programmes follow each other";
            }
            previousEnd = en;
            latestBegin = std::max(latestBegin, b);
            // The end is exclusive, so at a change of programme just the new one counts as
            // running.
            coversNow = coversNow || (b <= now && now < en);
        }
    }
    EXPECT_TRUE(coversNow);
    EXPECT_TRUE(emptyEpg);
    EXPECT_TRUE(noEpgKey);
    // At least one start time does not fit in 32 signed bits, so a client that narrows its times
    // is caught.
    EXPECT_GT(latestBegin, int64_t(INT32_MAX));
    EXPECT_LT(guideChannels.size(), standin.ChannelIds().size()) << "some channels have no guide at all";

    Options other;
    other.seed = 2;
    EXPECT_NE(StandIn(other).EpgAllJson(), json);
}

// Stop has to end a connection idling in keep-alive and a download still in progress, both within
// the time limit.
TEST(StandInLifecycleTest, StartsQuicklyAndStopsWithOpenConnections) {
    const auto t0 = std::chrono::steady_clock::now();
    StandIn standin;
    ASSERT_TRUE(standin.Start()) << standin.LastError();
    const auto started = std::chrono::steady_clock::now();
    httplib::Client keepAlive(standin.HttpBase());
    keepAlive.set_keep_alive(true);
    ASSERT_TRUE(keepAlive.Get("/app/info.json"));
    // A progressive stream that never ends on its own.
    std::thread streaming([&] {
        httplib::Client c(standin.HttpBase());
        // The receiver keeps answering true, so the client never ends the download and it lasts
        // until the service closes it.
        c.Get("/live/1003/stream.ts", [](const char*, size_t) { return true; });
    });
    // Gives the thread time to get its stream going, so that Stop meets an active transfer.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto t1 = std::chrono::steady_clock::now();
    standin.Stop();
    const auto stopped = std::chrono::steady_clock::now();
    // Joined outside the timed part and before the checks. A thread that is still joinable when
    // destroyed would end the whole test process.
    streaming.join();
    using ms = std::chrono::milliseconds;
    // Stored as properties in the test report, so the timings can be read even when the limits
    // hold.
    RecordProperty("start_ms", int(std::chrono::duration_cast<ms>(started - t0).count()));
    RecordProperty("stop_ms", int(std::chrono::duration_cast<ms>(stopped - t1).count()));
    EXPECT_LT(std::chrono::duration_cast<ms>(started - t0).count(), 1000);
    EXPECT_LT(std::chrono::duration_cast<ms>(stopped - t1).count(), 3000);
    EXPECT_FALSE(standin.IsRunning());
}

// Points the service at a folder that does not exist. It must then make its own CA, which a
// verifying client can use, and delete the file on Stop.
TEST(StandInLifecycleTest, WithoutPreparedAssetsHttpsUsesATemporaryCa) {
    Options options;
    options.assetsDir = "/nonexistent/standin-assets";
    StandIn standin(options);
    ASSERT_TRUE(standin.Start()) << standin.LastError();
    const std::string ca = standin.CaFile();
    ASSERT_TRUE(std::filesystem::exists(ca));
    httplib::Client c(standin.HttpsBase());
    c.set_ca_cert_path(ca.c_str());
    c.enable_server_certificate_verification(true);
    auto res = c.Get("/media/posters/3.jpg");  // falls back to a picture made in memory
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body.substr(1, 3), "PNG");
    standin.Stop();
    EXPECT_FALSE(std::filesystem::exists(ca));
}

}  // namespace

// Asks for the whole guide in one answer, to show that a very large body arrives complete and
// parses.
TEST(StandInLargeGuideTest, ThousandChannelsForTwoWeeksStreamAsValidJson) {
    Options options;
    options.channels = 1000;
    options.days = 14;
    options.httpsPort = -1;
    StandIn standin(options);
    ASSERT_TRUE(standin.Start()) << standin.LastError();
    httplib::Client c(standin.HttpBase());
    // The large answer gets 60 seconds to arrive instead of the 10 the other tests allow.
    c.set_read_timeout(60, 0);
    auto login = c.Post("/api/v1/login", kLoginBody, "application/json");
    ASSERT_TRUE(login);
    simdjson::dom::parser p;
    const std::string token = Str(p.parse(login->body)["response"]["data"]["token"]);
    // The time runs from sending the request until the whole body has been received; parsing is
    // left out.
    const auto t0 = std::chrono::steady_clock::now();
    auto res = c.Get("/api/v1/epgall?token=" + token + "&subsystem=80777");
    const auto t1 = std::chrono::steady_clock::now();
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    simdjson::dom::parser big;
    simdjson::dom::element doc;
    // Takes the error code instead of converting directly, so invalid JSON is a plain test failure
    // and not an exception.
    ASSERT_EQ(big.parse(res->body).get(doc), simdjson::SUCCESS);
    EXPECT_EQ(int64_t(doc["code"]), 200);
    size_t programmes = 0, channels = 0;
    for (simdjson::dom::element ch : doc["response"]["data"].get_array()) {
        ++channels;
        simdjson::dom::array epg;
        // A channel without an epg key still counts as a channel but adds no programmes.
        if (!ch["epg"].get(epg)) programmes += epg.size();
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t1 - t0).count();
    std::printf("epgall 1000x14: %zu bytes, %zu channels, %zu programmes, %lld ms\n", res->body.size(), channels,
                programmes, static_cast<long long>(ms));
    RecordProperty("bytes", static_cast<int>(res->body.size()));
    RecordProperty("ms", static_cast<int>(ms));
    // 1000 channels over 14 days are 14,000 channel days, so this asks for a little over 21
    // programmes a day on average.
    EXPECT_GT(programmes, 300'000u);
    // The bound lies below 1000 because some channels are left out of the guide.
    EXPECT_GT(channels, 800u);
}

namespace {

// The text content of every element named `name` under rss/channel/item.
std::vector<std::string> ItemTexts(const std::string& xml, const QString& name) {
    std::vector<std::string> out;
    QXmlStreamReader r(QByteArray::fromStdString(xml));
    // Holds the names of the open elements, so a title of the channel itself, at
    // rss/channel/title, is not taken for an item's title.
    QStringList path;
    QString text;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            path << r.name().toString();
            // An empty `name` selects the item itself. Its text then includes that of its child
            // elements, since nothing is cleared until the next item starts.
            if (path.join('/') == "rss/channel/item" + (name.isEmpty() ? QString() : "/" + name)) text.clear();
        } else if (r.isCharacters()) {
            // The reader may deliver one text in several parts, so they are added together.
            text += r.text();
        } else if (r.isEndElement()) {
            // Compared before the name is removed, while the path still includes the element that
            // is ending.
            if (path.join('/') == "rss/channel/item" + (name.isEmpty() ? QString() : "/" + name))
                out.push_back(text.toStdString());
            path.removeLast();
        }
    }
    // Broken XML fails the calling test; the items found before the error are still returned.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

// Reads both feeds as a client would, takes the media addresses out of the items, and then
// requests every one of them.
TEST_F(StandInTest, FeedsNameMediaAndHeadlinesTheWayTheClientReadsThem) {
    auto c = Client(true);
    const std::string base = standin.HttpsBase();
    auto feed = c->Get(standin.MediaFeedUrl().substr(base.size()));
    ASSERT_TRUE(feed);
    std::vector<std::string> addresses;
    for (std::string text : ItemTexts(feed->body, {})) {
        // Removes the wrapper around each address: "<img src=ADDRESS >" becomes ADDRESS. The inner
        // loop repeats until the text holds no further copy.
        for (const std::string cut : {"<img src=", " >"})
            for (size_t at; (at = text.find(cut)) != std::string::npos;) text.erase(at, cut.size());
        addresses.push_back(text);
    }
    ASSERT_GE(addresses.size(), 6u);
    EXPECT_EQ(addresses[0], addresses[1]) << "a repeated item";
    bool video = false;
    for (const std::string& a : addresses) {
        // Each address must lie under this service's HTTPS media path, since the next line cuts
        // off the base and requests the rest.
        ASSERT_EQ(a.rfind(base + "/media/", 0), 0u) << a;
        auto media = c->Get(a.substr(base.size()));
        ASSERT_TRUE(media);
        // Pictures must always answer 200. A video may answer 404, but only when the clip is not
        // among the prepared assets.
        EXPECT_EQ(media->status,
                  a.ends_with(".mp4") && !std::filesystem::exists(standin.AssetsDir() + "/media/clip.mp4") ? 404 : 200)
            << a;
        video = video || a.ends_with(".mp4");
    }
    EXPECT_TRUE(video);

    auto news = c->Get(standin.NewsFeedUrl().substr(base.size()));
    ASSERT_TRUE(news);
    const auto titles = ItemTexts(news->body, "title");
    ASSERT_GE(titles.size(), 3u);
    EXPECT_EQ(titles[0], "Welcome to Quib TV :kivro: :smile:");
    standin.SetNewsHeadlines({"A & B :heart:"});
    // The "&" has to be escaped in the XML and come back as a plain character, while the text
    // between colons passes unchanged.
    EXPECT_EQ(ItemTexts(c->Get("/feed/")->body, "title"), std::vector<std::string>{"A & B :heart:"});
    EXPECT_EQ(c->Get("/webtoprint/rss?id=17")->status, 404) << "the media feed has one id";
}

// Checks that each fault serves the document it names, so that client tests can rely on it. The
// documents are searched as text here and not parsed.
TEST_F(StandInTest, FeedFaultsServeTheHostileDocuments) {
    auto c = Client(false);
    const struct {
        Fault::Body body;
        const char* contains;
    } cases[] = {
        {Fault::Body::EmptyFeed, "<channel><title>Quib</title></channel>"},
        {Fault::Body::ExternalEntity, "SYSTEM \"file:///etc/passwd\""},
        {Fault::Body::EntityBomb, "<!ENTITY l9 \"&l8;&l8;"},
        {Fault::Body::Malformed, "<rss><channel><item><title>broken"},
    };
    for (const auto& tc : cases) {
        standin.InjectFault("news_feed", Fault::WithBody(tc.body));
        auto news = c->Get("/feed/");
        ASSERT_TRUE(news);
        EXPECT_NE(news->body.find(tc.contains), std::string::npos) << news->body;
        // Even the broken document is announced as XML, so a client cannot sort it out by its
        // type.
        EXPECT_NE(news->get_header_value("Content-Type").find("xml"), std::string::npos);
    }
    // Feed pictures have faults of their own, and those of every picture.
    standin.InjectFault("feed_picture", Fault::Status(500));
    EXPECT_EQ(c->Get("/media/feed/1.jpg")->status, 500);
    // The fault on feed pictures does not reach other pictures.
    EXPECT_EQ(c->Get("/media/logos/app.png")->status, 200);
    standin.InjectFault("logo", Fault::Status(503));
    // The fault was set for "logo", but a feed picture meets it too and uses it up, so the next
    // request succeeds.
    EXPECT_EQ(c->Get("/media/feed/1.jpg")->status, 503);
    EXPECT_EQ(c->Get("/media/feed/1.jpg")->status, 200);
    // The three are the 500, the 503 and the 200; the app logo is not among them.
    EXPECT_EQ(standin.RequestCount("feed_picture"), 3);
}

}  // namespace

namespace {

// The file has one account per line, split at the first colon. It is written with both kinds of
// line end, a comment, a blank line, a line without a name and one without a colon.
TEST(StandInAccountsFileTest, LoadsUsersAndRefusesAMissingFile) {
    const std::string path = (std::filesystem::temp_directory_path() / "quib-standin-accounts-test.txt").string();
    {
        // Binary mode keeps the line ends exactly as written. The inner block closes the file, so
        // its content is on disk before Start reads it.
        std::ofstream out(path, std::ios::binary);
        out << "# test accounts\r\nalice:pa:ss:word\r\n\nbob:secret\n:nouser\nbroken\n";
    }
    Options options;
    options.accountsFile = path;
    options.httpsPort = -1;
    StandIn standin(options);
    ASSERT_TRUE(standin.Start()) << standin.LastError();
    // The password keeps its own colons, and the carriage return at the line end is not part of
    // it.
    EXPECT_EQ(standin.GetAccount("alice")->password, "pa:ss:word");
    // Names are found whatever their case.
    EXPECT_EQ(standin.GetAccount("BOB")->password, "secret");
    // The accounts in the file are added to the built-in one and do not replace it.
    EXPECT_TRUE(standin.GetAccount("demo").has_value());
    EXPECT_FALSE(standin.GetAccount("broken").has_value());
    EXPECT_FALSE(standin.GetAccount("").has_value());
    std::filesystem::remove(path);

    options.accountsFile = path;  // now gone
    StandIn missing(options);
    // A named file that cannot be read stops the service from starting, and the error contains the
    // path.
    EXPECT_FALSE(missing.Start());
    EXPECT_NE(missing.LastError().find(path), std::string::npos);
}

}  // namespace

// The realistic guide's shape: what the benchmarks rely on.
TEST(StandInRealisticGuideTest, HasTheShapeOfARealServicesGuide) {
    // Uses the line-up directly, with no service running: 60 channels over 3 days in the realistic
    // style.
    const quib_standin::Lineup lineup(60, 3, 1, quib_standin::GuideStyle::Realistic);
    const int64_t start = 1766620800;  // a UTC midnight
    size_t titles = 0, accented = 0;
    std::set<std::string> descriptions;
    size_t programmes = 0;
    for (const quib_standin::LineupChannel& c : lineup.Channels()) {
        if (!c.HasEpg() || c.position == 2) continue;  // number 2 ends with its far-future programme
        const std::vector<quib_standin::Programme> guide = lineup.Guide(c, start);
        std::map<int64_t, int> perDay;
        int64_t at = start;
        for (const quib_standin::Programme& p : guide) {
            EXPECT_EQ(p.begin, at) << "programmes follow each other";
            at = p.end;
            // Whole days since the start: a programme that begins 90,000 seconds in belongs to day
            // 1.
            ++perDay[(p.begin - start) / 86400];
            ++titles;
            // In UTF-8 every byte of a non-ASCII letter is 0x80 or more. The cast is needed
            // because char may be signed and would then compare as negative.
            accented += std::any_of(p.title.begin(), p.title.end(), [](char ch) { return (unsigned char)ch >= 0x80; });
            EXPECT_GE(p.description.size(), 100u);
            EXPECT_LE(p.description.size(), 600u);
            descriptions.insert(p.description);
            EXPECT_NE(p.extra.find("\"genres\":["), std::string::npos);
            ++programmes;
        }
        // With no gaps allowed above, this shows that each guide fills its three days to the
        // second.
        EXPECT_EQ(at, start + 3 * 86400);
        for (const auto& [day, count] : perDay) {
            EXPECT_GE(count, 30) << "day " << day;
            EXPECT_LE(count, 60) << "day " << day;
        }
    }
    ASSERT_GT(titles, 0u);
    const double share = double(accented) / double(titles);
    // Between 70 and 90 percent of the titles must contain a non-ASCII letter.
    EXPECT_GT(share, 0.7);
    EXPECT_LT(share, 0.9);
    // The set drops repeats, so equal counts mean that no description occurs twice across the
    // channels.
    EXPECT_EQ(descriptions.size(), programmes) << "every description differs";

    // Written with every non-ASCII letter escaped, and readable JSON.
    std::string payload;
    // Begin, the pieces in index order and End append to one text, which is a complete document
    // only after the last call.
    lineup.EpgAllBegin(payload);
    bool first = true;
    for (size_t i = 0; i < lineup.EpgAllPieceCount(); ++i) lineup.EpgAllPiece(i, start, first, payload);
    lineup.EpgAllEnd(payload);
    EXPECT_TRUE(std::all_of(payload.begin(), payload.end(), [](char ch) { return (unsigned char)ch < 0x80; }));
    // The letter é must appear as its six-character escape, so escaping is shown to have happened
    // and not merely plain titles.
    EXPECT_NE(payload.find("\\u00e9"), std::string::npos);
    simdjson::dom::parser parser;
    EXPECT_FALSE(parser.parse(payload).error());
}
