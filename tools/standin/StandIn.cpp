/*
 * Runs an in-process HTTP and HTTPS server that answers as the middleware, account, media, feed
 * and app-update services of a TV client. Routes sends GET and POST requests through Impl::Serve,
 * which logs the request, takes a queued fault, runs the handler and lets the fault alter the
 * answer. Handlers and the public StandIn methods share accounts, tokens, faults and settings
 * under Impl::mu. Token expiry, guide and live video follow Now(), so one replaced clock moves
 * them together. Start binds the listeners before it starts their threads; Stop raises a flag that
 * ends waits and streams, then joins the threads.
 */
#include "standin/StandIn.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <mutex>
#include <netinet/in.h>
#include <random>
#include <regex>
#include <simdjson.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "standin/Json.h"
#include "standin/Lineup.h"
#include "standin/Png.h"
#include "standin/TestCert.h"
#include "standin/TsLoop.h"
#include "standin/UpdatePackage.h"

#ifndef QUIB_STANDIN_DEFAULT_ASSETS
// Last choice for the assets directory: Start tries Options::assetsDir first and the
// QUIB_STANDIN_ASSETS environment variable second.
#define QUIB_STANDIN_DEFAULT_ASSETS ""
#endif

namespace quib_standin {

namespace fs = std::filesystem;

namespace {

constexpr int kLoopSegments = 15;  // keep in step with scripts/prepare-assets
// Beyond this many entries Record drops the oldest one and counts it in logDropped, so that
// indexes already handed out stay valid.
constexpr size_t kMaxLog = 20000;
// Target size of one write, 1 MiB. StreamPayload stops adding pieces once its buffer has reached
// it, so a write can exceed it by part of the last piece.
constexpr size_t kStreamPiece = 1 << 20;

// Both paths are used for the route and for the URLs given to clients, so the two cannot drift
// apart.
const char* const kMediaFeedPath = "/webtoprint/rss";
const char* const kNewsFeedPath = "/feed/";

// An unreadable file and an empty one both give an empty string. The picture and clip handlers
// take that as "missing" and fall back to a drawn tile or a 404.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return std::move(s).str();
}

// Accepts six hex pairs joined by colons, 17 characters in all: indexes 2, 5, 8, 11 and 14 (i % 3
// == 2) must be colons. Both letter cases pass; "02-11-22-33-44-55" does not.
bool IsMac(const std::string& mac) {
    if (mac.size() != 17) return false;
    for (size_t i = 0; i < mac.size(); ++i) {
        const char c = mac[i];
        if (i % 3 == 2) {
            if (c != ':') return false;
        } else if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

// Keeps the order and duplicates of the query. Splitting comes before decoding, so an encoded '&'
// or '=' stays part of its value. "a=1&&b&c=x=y" gives (a, 1), (b, empty) and (c, "x=y"): empty
// pieces are skipped and only the first '=' separates.
std::vector<std::pair<std::string, std::string>> ParseQuery(std::string_view query) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t at = 0;
    // After a trailing '&' `at` equals the size; substr still accepts that and yields an empty
    // piece. The break at the end of the body is what normally ends the loop.
    while (at <= query.size() && !query.empty()) {
        size_t amp = query.find('&', at);
        if (amp == std::string_view::npos) amp = query.size();
        std::string_view pair = query.substr(at, amp - at);
        if (!pair.empty()) {
            const size_t eq = pair.find('=');
            if (eq == std::string_view::npos)
                out.emplace_back(PercentDecode(pair), "");
            else
                out.emplace_back(PercentDecode(pair.substr(0, eq)), PercentDecode(pair.substr(eq + 1)));
        }
        at = amp + 1;
        if (amp == query.size()) break;
    }
    return out;
}

// A decimal number from outside input, clamped to [lo, hi]; `fallback` when unreadable.
int64_t ToInt(const std::string& text, int64_t fallback = 0, int64_t lo = -(int64_t(1) << 40),
              int64_t hi = int64_t(1) << 40) {
    // Trailing text is ignored: "12abc" gives 12 and "abc" the fallback. A readable value outside
    // the range gets the nearest bound, so 99 with hi 31 gives 31, but one too large for long long
    // gives the fallback instead.
    if (text.empty()) return fallback;
    // strtoll sets errno on overflow and never clears it, so an old ERANGE would otherwise be
    // taken for this call's.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE) return fallback;
    return std::clamp<int64_t>(v, lo, hi);
}

// Masks values of secret parameters in a target for console output.
std::string MaskTarget(const std::string& target) {
    static const char* secrets[] = {"password=", "api_key=", "token=", "pass="};
    std::string out = target;
    for (const char* key : secrets) {
        size_t at = 0;
        while ((at = out.find(key, at)) != std::string::npos) {
            // A name counts only at the start of a parameter, so the "pass=" inside "bypass=1" is
            // left alone and the search goes on one character further.
            if (at > 0 && out[at - 1] != '?' && out[at - 1] != '&') {
                at += 1;
                continue;
            }
            const size_t from = at + std::strlen(key);
            size_t end = out.find('&', from);
            if (end == std::string::npos) end = out.size();
            out.replace(from, end - from, "***");
            // Continues behind the three asterisks: "?token=ab&x=1" becomes "?token=***&x=1" and
            // the inserted text is not searched again.
            at = from + 3;
        }
    }
    return out;
}

// Closes the TCP connection a request arrived on, without any answer.
void DropSocketOf(const httplib::Request& req) {
    // Finds the socket by listing the process's open descriptors, a Linux facility, and comparing
    // the peer and local ports of each with those of the request.
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return;
    while (dirent* e = readdir(dir)) {
        const int fd = std::atoi(e->d_name);
        // atoi gives 0 for "." and "..", so this skips those two entries along with the standard
        // streams.
        if (fd <= 2) continue;
        sockaddr_storage peer{}, local{};
        socklen_t pl = sizeof peer, ll = sizeof local;
        // Fails for files, pipes and listening sockets, which leaves just connected sockets to
        // compare.
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &pl) != 0) continue;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &ll) != 0) continue;
        auto port = [](const sockaddr_storage& a) {
            if (a.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
            if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
            return static_cast<uint16_t>(0);
        };
        if (port(peer) == req.remote_port && port(local) == req.local_port) {
            linger l{1, 0};  // reset, not an orderly close
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
            // The descriptor is shut down but not closed, because the server still owns it.
            // Closing it here would free the number for a new connection, which the server's own
            // close would then hit.
            shutdown(fd, SHUT_RDWR);
            break;
        }
    }
    closedir(dir);
}

// Shuts down every connected socket of this process whose local port is one of `ports`.
void CloseConnectionsOn(const std::vector<int>& ports) {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return;
    while (dirent* e = readdir(dir)) {
        const int fd = std::atoi(e->d_name);
        if (fd <= 2) continue;
        sockaddr_storage peer{}, local{};
        socklen_t pl = sizeof peer, ll = sizeof local;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &ll) != 0) continue;
        // A listening socket has no peer and is passed over here, so only accepted or outgoing
        // connections are ended.
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &pl) != 0) continue;
        int port = 0;
        if (local.ss_family == AF_INET)
            port = ntohs(reinterpret_cast<const sockaddr_in&>(local).sin_port);
        else if (local.ss_family == AF_INET6)
            port = ntohs(reinterpret_cast<const sockaddr_in6&>(local).sin6_port);
        // A listener that is off arrives as -1, and a local socket that is not IP has port 0; the
        // test for p > 0 keeps both from matching.
        for (int p : ports)
            if (p > 0 && p == port) shutdown(fd, SHUT_RDWR);
    }
    closedir(dir);
}

}  // namespace

// The first of several equal keys wins. A missing key and an empty value both give an empty
// string; HasParam tells them apart.
std::string RecordedRequest::Param(const std::string& key) const {
    for (const auto& [k, v] : params)
        if (k == key) return v;
    return {};
}

bool RecordedRequest::HasParam(const std::string& key) const {
    for (const auto& [k, v] : params)
        if (k == key) return true;
    return false;
}

// HTTP header names ignore case, so both sides are lowered before comparing. The first match wins
// and a missing header gives an empty string.
std::string RecordedRequest::Header(const std::string& name) const {
    const std::string lower = ToLower(name);
    for (const auto& [k, v] : headers)
        if (ToLower(k) == lower) return v;
    return {};
}

// These strings are keys for InjectFault, Requests and RequestCount. "light_rest" works as an
// alias for the account actions: a fault queued under it hits the next action that has no fault of
// its own.
std::vector<std::string> EndpointNames() {
    return {"login",
            "channel_list",
            "channel_listwithepg",
            "channel_url",
            "epg",
            "epgall",
            "vod_genres",
            "vod_library",
            "vod_info",
            "vod_search",
            "vod_url",
            "check_if_exists",
            "get_macmobile1",
            "get_macmobile2",
            "set_macmobile1",
            "set_macmobile2",
            "get_macwired",
            "add_user",
            "account_page",
            "light_rest",
            "appinfo",
            "apk",
            "apk_sig",
            "media_feed",
            "news_feed",
            "logo",
            "feed_video",
            "hls_playlist",
            "hls_segment",
            "ts_stream",
            "page"};
}

// ---------------------------------------------------------------------------

struct StandIn::Impl {
    // Chooses the error shape in Apply: Account gets {"ok":false,"error":...}, the other two get
    // the middleware envelope.
    enum class Kind { Middleware, Account, Other };

    // Written only in the constructor, so handlers read it without taking mu.
    Options opt;
    // Not recursive. Methods ending in Locked, and NewToken, expect the caller to hold it, while
    // Record, SetStatus and TakeFault take it themselves and must be called without it.
    mutable std::mutex mu;  // guards everything below that changes while serving
    std::unique_ptr<httplib::Server> http;
    std::unique_ptr<httplib::SSLServer> https;
    std::thread httpThread, httpsThread;
    // Stays -1 for a listener that was never bound; Base and the URL getters use a port only when
    // it is above zero.
    int httpPort = -1, httpsPort = -1;
    std::atomic<bool> running{false};
    // Polled by delays and by the streaming callbacks. Without it Stop would wait in join for
    // streams that have no end of their own.
    std::atomic<bool> stopping{false};
    std::string lastError;
    std::string assetsDir;
    std::string caFile;
    // Filled only when the assets lack a full set of certificates; Stop removes these files again.
    TestCertFiles tempCerts;

    std::map<std::string, Account> accounts;  // key: lower-case user name
    struct Session {
        std::string user;
        // In Unix seconds on the clock of Now(), so moving that clock forward expires sessions.
        double expires = 0;
    };
    // Keyed by the token text. Expiry is judged by comparing times, not by removal; entries leave
    // through ExpireTokens or a fault with expireToken.
    std::map<std::string, Session> tokens;
    int tokenLifetime = 3600;
    bool unauthorizedAs200 = false;
    std::mt19937_64 tokenRng{std::random_device{}()};

    // One queue per endpoint name, served in the order of injection. The front fault applies until
    // its count is used up; a negative count stays until ClearFaults.
    std::map<std::string, std::deque<Fault>> faults;
    std::deque<RecordedRequest> log;
    // Counts entries that left the front of the log, by overflow or ClearRequests. The lasting
    // index of log[i] is logDropped + i.
    size_t logDropped = 0;

    mutable std::mutex clockMu;  // guards clock only, so Now() works under mu
    // An empty function means the system clock.
    std::function<double()> clock;
    int appVersion = 100;
    // Signs the update packages; clients get its public half through UpdatePublicKey.
    UpdateKey updateKey;
    UpdateKey otherKey;  // "signed by another key"
    StandIn::PackageSigning packageSigning = StandIn::PackageSigning::Good;

    // The update package of a version and its signature as served now.
    std::pair<std::string, std::string> SignedPackage(int version) {
        // The mode is copied under the lock and the package built without it, so this work does
        // not hold up other requests.
        StandIn::PackageSigning signing;
        {
            std::lock_guard lock(mu);
            signing = packageSigning;
        }
        // Package and signature are fetched by separate requests, and each one builds both anew.
        // They fit together only as long as BuildAppPackage gives the same bytes for the same name
        // and version.
        std::string data = BuildAppPackage(opt.appPackageName, version);
        std::string sig = (signing == StandIn::PackageSigning::WrongKey ? otherKey : updateKey).Sign(data);
        // The bit is flipped after signing, so the signature belongs to the intact data and no
        // longer matches what is served. With WrongKey the data stays whole and the signature
        // comes from a key whose public half is not handed out.
        if (signing == StandIn::PackageSigning::Tampered) data[data.size() - 1] ^= 0x01;
        return {data, sig};
    }
    // Empty lists mean the built-in items of MediaFeed and NewsFeed.
    std::vector<std::string> mediaItems, headlines;

    // Assigned in the constructor and only read afterwards, so handlers use it without a lock.
    Lineup lineup;
    // Guards loops, loopTried and hugePng. It is separate from mu so that loading video or drawing
    // the huge picture does not block logging and logins.
    std::mutex mediaMu;
    std::array<std::unique_ptr<TsLoop>, Lineup::kVariants> loops;
    // Set at the first attempt, whether or not it succeeded. Segments added to the assets after a
    // failed load are not picked up by this object.
    std::array<bool, Lineup::kVariants> loopTried{};
    // Drawn at the first request and kept, as 4096 x 4096 pixels are costly to make each time.
    std::string hugePng;

    // ---- helpers -------------------------------------------------------------
    double Now() const {
        // The function is copied and called after clockMu is released, so a clock callback may
        // itself call Now() or SetClock() without a deadlock.
        std::function<double()> c;
        {
            std::lock_guard lock(clockMu);
            c = clock;
        }
        if (c) return c();
        using namespace std::chrono;
        return duration<double>(system_clock::now().time_since_epoch()).count();
    }

    // A fixed start from the options wins; otherwise it is six hours before today's midnight UTC.
    // For now = 1000000 the remainder is 49600, midnight 950400 and the result 928800. Adding
    // 86400 and taking the remainder again keeps it within 0 to 86399 even for a clock before
    // 1970.
    int64_t GuideStart() const {
        if (opt.guideStart != 0) return opt.guideStart;
        const int64_t now = static_cast<int64_t>(std::floor(Now()));
        return now - ((now % 86400) + 86400) % 86400 - 6 * 3600;
    }

    std::string Host() const { return opt.host == "0.0.0.0" || opt.host.empty() ? "127.0.0.1" : opt.host; }
    // Falls back to the other scheme when the wanted listener is not bound: secure = true gives an
    // http URL if only HTTP is up, and the reverse. With no listener the result is empty.
    std::string Base(bool secure) const {
        if (secure && httpsPort > 0) return "https://" + Host() + ":" + std::to_string(httpsPort);
        if (httpPort > 0) return "http://" + Host() + ":" + std::to_string(httpPort);
        if (httpsPort > 0) return "https://" + Host() + ":" + std::to_string(httpsPort);
        return {};
    }
    static bool IsSecure(const httplib::Request& req) { return req.ssl != nullptr; }

    // The key is lowered, so "Demo" and "demo" are one account; the name inside keeps its
    // spelling. An existing account is replaced whole, device slots included.
    void AddAccountLocked(const Account& a) { accounts[ToLower(a.username)] = a; }
    // The pointer leads into the map and may be used only while mu is held, since RemoveAccount
    // can erase the entry.
    Account* FindAccountLocked(const std::string& user) {
        auto it = accounts.find(ToLower(user));
        return it == accounts.end() ? nullptr : &it->second;
    }

    // Two 64-bit draws give 16 hex digits each, 32 in all, lowest four bits first. The generator
    // has no lock of its own, so the caller must hold mu.
    std::string NewToken() {
        static const char* hex = "0123456789abcdef";
        std::string t;
        for (int i = 0; i < 2; ++i) {
            uint64_t v = tokenRng();
            for (int k = 0; k < 16; ++k, v >>= 4) t.push_back(hex[v & 15]);
        }
        return t;
    }

    // ---- request log and faults ------------------------------------------------------
    size_t Record(const std::string& endpoint, const httplib::Request& req) {
        // The request is logged before it is handled, so a test can see it even while a fault
        // delays the answer. Its status is filled in later by SetStatus.
        RecordedRequest r;
        r.endpoint = endpoint;
        r.method = req.method;
        r.path = req.path;
        r.target = req.target;
        const size_t q = req.target.find('?');
        if (q != std::string::npos) r.rawQuery = req.target.substr(q + 1);
        r.params = ParseQuery(r.rawQuery);
        for (const auto& [k, v] : req.headers) r.headers.emplace_back(k, v);
        r.body = req.body;
        r.https = IsSecure(req);
        std::lock_guard lock(mu);
        log.push_back(std::move(r));
        if (log.size() > kMaxLog) {
            log.pop_front();
            ++logDropped;
        }
        // Returns an index that survives later drops: with 3 entries dropped and 5 kept, the new
        // one is 3 + 5 - 1 = 7.
        return logDropped + log.size() - 1;
    }

    // Turns the lasting index back into a position: 7 with 3 dropped is log[4]. An entry that has
    // been dropped or cleared meanwhile is silently skipped.
    void SetStatus(size_t index, int status) {
        std::lock_guard lock(mu);
        if (index < logDropped) return;
        const size_t at = index - logDropped;
        if (at < log.size()) log[at].status = status;
    }

    // Returns a copy of the front fault and uses up one of its times, so a fault with times = 2
    // serves two requests and is then removed. A negative count is not lowered.
    std::optional<Fault> TakeFault(const std::string& name) {
        std::lock_guard lock(mu);
        auto it = faults.find(name);
        if (it == faults.end() || it->second.empty()) return std::nullopt;
        Fault f = it->second.front();
        if (it->second.front().times > 0 && --it->second.front().times == 0) it->second.pop_front();
        return f;
    }

    // Sleeps in slices of at most 10 ms so that Stop is noticed soon. It measures on the steady
    // clock, so a replaced Now() does not stretch or shorten delays.
    void Sleep(int ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!stopping && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(10, ms)));
    }

    // The payload is inserted as it is and must already be valid JSON; a null pointer leaves out
    // "response" altogether. The message is escaped here.
    std::string Envelope(int code, const std::string& message, const std::string* payload) const {
        std::string out = "{\"code\":";
        AppendInt(out, code);
        out += ",\"message\":";
        AppendJsonString(out, message);
        if (payload) {
            out += ",\"response\":";
            out += *payload;
        }
        out += ",\"servertime\":";
        // The mask keeps the time within a non-negative signed 32-bit integer.
        AppendInt(out, static_cast<int64_t>(Now()) & 0x7FFFFFFF);
        out += '}';
        return out;
    }

    struct Ctx {
        // StreamPayload and Live then put the whole answer into res.body, because Apply and Pace
        // work on that and not on a streaming callback.
        bool fullBody = false;  // a fault will touch the body: no streaming
    };
    using Handler = std::function<void(const httplib::Request&, httplib::Response&, Ctx&)>;

    // A fault of the endpoint itself goes before one of the alias, whose count is then left
    // untouched. The delay comes before the other effects, so a fault can wait first and drop the
    // connection afterwards.
    void Serve(const std::string& endpoint, const std::string& alias, Kind kind, const httplib::Request& req,
               httplib::Response& res, const Handler& fn) {
        const size_t index = Record(endpoint, req);
        std::optional<Fault> fault = TakeFault(endpoint);
        if (!fault && !alias.empty()) fault = TakeFault(alias);
        if (fault && fault->delayMs > 0) Sleep(fault->delayMs);
        if (fault && fault->dropConnection) {
            // Status 0 in the log marks a request that got no answer. The 500 merely completes the
            // response object; the socket is already shut down.
            DropSocketOf(req);
            res.status = 500;
            SetStatus(index, 0);
            Verbose(req, 0);
            return;
        }
        // Erases the tokens named in this request before the handler runs, so the rejection comes
        // from Authorise in its usual form, and later requests with the same token fail as well.
        if (fault && fault->expireToken) {
            const size_t q = req.target.find('?');
            std::lock_guard lock(mu);
            for (const auto& [k, v] :
                 ParseQuery(q == std::string::npos ? std::string_view() : std::string_view(req.target).substr(q + 1)))
                if (k == "token") tokens.erase(v);
        }
        Ctx ctx;
        // A token fault works through Authorise and leaves the body alone, so the answer may still
        // be streamed.
        ctx.fullBody = fault.has_value() && !fault->expireToken;
        fn(req, res, ctx);
        if (fault) Apply(*fault, kind, res);
        // Pace has to come after Apply: it moves res.body into a callback, and a later change to
        // the body would not be sent.
        if (fault &&
            (fault->stallAfterBytes >= 0 || fault->dripBytesPerSecond > 0 || fault->body == Fault::Body::Endless))
            Pace(*fault, res);
        // For streamed and paced answers this happens before the body goes out, as the server
        // calls the body callback after the handler has returned.
        SetStatus(index, res.status);
        Verbose(req, res.status);
    }

    // Replaces body and type (set_content alone would add a second Content-Type).
    static void SetBody(httplib::Response& res, const std::string& body, const std::string& type) {
        res.headers.erase("Content-Type");
        res.set_content(body, type.c_str());
    }

    void Apply(const Fault& f, Kind kind, httplib::Response& res) {
        // Read before the body is replaced, so that malformed, truncated and empty answers can
        // keep the type of the normal one.
        const std::string type = res.get_header_value("Content-Type");
        // The envelope error arrives with HTTP 200 unless httpStatus is set too: envelopeCode 401
        // with httpStatus 503 sends the envelope with status 503.
        if (f.envelopeCode) {
            if (kind == Kind::Account)
                SetBody(res, "{\"ok\":false,\"error\":" + JsonString(f.message) + "}", "application/json");
            else
                SetBody(res, Envelope(*f.envelopeCode, f.message, nullptr), "application/json");
            res.status = 200;
        } else if (f.httpStatus != 0 && f.body == Fault::Body::Normal) {
            // A plain HTTP error gets an empty body; when the fault also names a body, the switch
            // below supplies it instead.
            SetBody(res, "", "text/plain");
        }
        if (f.httpStatus != 0) res.status = f.httpStatus;
        switch (f.body) {
            case Fault::Body::Normal:
            case Fault::Body::Endless:  // paced while it is sent (Pace)
                break;
            case Fault::Body::Malformed:
                // Documents that break off in the middle: XML if the normal answer was XML,
                // otherwise JSON.
                SetBody(res,
                        type.find("xml") != std::string::npos
                            ? "<rss><channel><item><title>broken"
                            : "{\"code\":200,\"message\":\"OK\",\"response\":{\"data\":[{\"id\":1,",
                        type.empty() ? "application/json" : type);
                break;
            case Fault::Body::Html:
                SetBody(res,
                        "<!DOCTYPE html><html><head><title>502 Bad Gateway</title></head><body>"
                        "<h1>Bad Gateway</h1><p>The upstream server is not answering.</p></body></html>",
                        "text/html");
                break;
            case Fault::Body::Truncated:
                // Keeps the first half, rounded down, so 101 bytes become 50. The length is
                // computed from the shortened body, so the transfer itself looks complete and the
                // damage shows only when parsing.
                SetBody(res, res.body.substr(0, res.body.size() / 2), type.empty() ? "application/octet-stream" : type);
                break;
            case Fault::Body::Empty:
                SetBody(res, "", type.empty() ? "text/plain" : type);
                break;
            case Fault::Body::Custom:
                SetBody(res, f.customBody, f.customContentType);
                break;
            case Fault::Body::EmptyFeed:
                SetBody(res,
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel>"
                        "<title>Quib</title></channel></rss>",
                        "application/rss+xml; charset=utf-8");
                break;
            case Fault::Body::ExternalEntity:
                // The text of this feed hangs on an external entity: a parser that ignores such
                // entities finds none, one that follows them reads the named local file.
                SetBody(res,
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<!DOCTYPE rss [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>\n"
                        "<rss version=\"2.0\"><channel><item><title>&secret;</title>"
                        "<description>&secret;</description></item></channel></rss>",
                        "application/rss+xml; charset=utf-8");
                break;
            case Fault::Body::EntityBomb: {
                // Each of nine levels refers ten times to the one below, so &l9; stands for 10^9
                // copies of "lol", about 3 GB of text from a document of less than 1 KB.
                std::string doc = "<?xml version=\"1.0\"?>\n<!DOCTYPE rss [\n<!ENTITY l0 \"lol\">\n";
                for (int i = 1; i <= 9; ++i)
                    doc += "<!ENTITY l" + std::to_string(i) + " \"" + [&] {
                        std::string ten;
                        for (int k = 0; k < 10; ++k) ten += "&l" + std::to_string(i - 1) + ";";
                        return ten;
                    }() + "\">\n";
                doc +=
                    "]>\n<rss version=\"2.0\"><channel><item><title>&l9;</title><description>&l9;</description>"
                    "</item></channel></rss>";
                SetBody(res, doc, "application/rss+xml; charset=utf-8");
                break;
            }
        }
    }

    // Sends the body built so far chunked: stalled, dripped or without end.
    void Pace(const Fault& f, httplib::Response& res) {
        std::string type = res.get_header_value("Content-Type");
        if (type.empty()) type = "application/octet-stream";
        // The body callback runs after this method has returned and may be copied, so body and
        // progress are held through shared pointers.
        auto body = std::make_shared<std::string>(std::move(res.body));
        res.body.clear();
        // The chunked provider sets the type again, and a fixed length does not go with chunked
        // transfer.
        res.headers.erase("Content-Type");
        res.headers.erase("Content-Length");
        const bool endless = f.body == Fault::Body::Endless;
        if (endless) {
            *body = "{\"code\":200,\"message\":\"OK\",\"response\":[";
            type = "application/json; charset=utf-8";
        }
        // `at` counts the bytes sent so far; `stalled` records that the single stall has taken
        // place.
        struct State {
            size_t at = 0;
            bool stalled = false;
        };
        auto state = std::make_shared<State>();
        const int64_t stallAfter = f.stallAfterBytes;
        const int stallMs = f.stallMs;
        const int drip = f.dripBytesPerSecond;
        res.set_chunked_content_provider(
            type, [this, body, state, endless, stallAfter, stallMs, drip](size_t, httplib::DataSink& sink) {
                if (stopping) return false;
                // Stalls once, as soon as stallAfter bytes are out; 0 stalls before the first
                // byte. A negative stallMs holds the connection until Stop or until the client
                // goes away. A body shorter than stallAfter ends without a stall.
                if (stallAfter >= 0 && !state->stalled && state->at >= size_t(stallAfter)) {
                    state->stalled = true;
                    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(stallMs);
                    while (!stopping && (stallMs < 0 || std::chrono::steady_clock::now() < until)) {
                        if (!sink.is_writable()) return false;
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    }
                    if (stopping) return false;
                }
                size_t piece = kStreamPiece;
                // Ten pieces a second: 500 bytes per second are sent as 50 bytes every 100 ms. At
                // least one byte goes out each time, so 10 bytes per second is the slowest rate.
                if (drip > 0) {
                    // A tenth of a second's worth at a time.
                    piece = std::max<size_t>(1, size_t(drip) / 10);
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    if (stopping || !sink.is_writable()) return false;
                }
                // Cuts the piece so that the stall falls on the exact byte: with stallAfter 100
                // and 80 sent, only 20 more go out. The difference cannot be 0 here, since the
                // stall above has then already happened.
                if (stallAfter >= 0 && !state->stalled) piece = std::min(piece, size_t(stallAfter) - state->at);
                if (state->at < body->size()) {
                    const size_t n = std::min(piece, body->size() - state->at);
                    if (!sink.write(body->data() + state->at, n)) return false;
                    state->at += n;
                    if (!endless && state->at >= body->size()) sink.done();
                    return true;
                }
                // Reached for a body that was empty from the start, where the branch above had no
                // last byte after which to signal the end.
                if (!endless) {
                    sink.done();
                    return true;
                }
                // Entries without end.
                static const std::string entry = "{\"channelId\":1,\"schedules\":[]},";
                std::string buf;
                // Whole entries are appended until the piece is filled, so the text sent can run
                // past the piece size by part of one entry.
                buf.reserve(piece + entry.size());
                while (buf.size() < piece) buf += entry;
                if (!sink.write(buf.data(), buf.size())) return false;
                state->at += buf.size();
                return true;
            });
    }

    void Verbose(const httplib::Request& req, int status) {
        if (!opt.verbose) return;
        std::fprintf(stderr, "standin: %s %s %s -> %d\n", IsSecure(req) ? "https" : "http", req.method.c_str(),
                     MaskTarget(req.target).c_str(), status);
    }

    // ---- middleware ----------------------------------------------------------------
    void Json(httplib::Response& res, int status, const std::string& body) {
        res.status = status;
        res.set_content(body, "application/json; charset=utf-8");
    }

    // Checks token and subsystem; answers and returns false when rejected.
    bool Authorise(const httplib::Request& req, httplib::Response& res, std::string* user = nullptr) {
        const auto params = ParseQuery(req.target.find('?') == std::string::npos
                                           ? std::string_view()
                                           : std::string_view(req.target).substr(req.target.find('?') + 1));
        std::string token, subsystem;
        bool hasSubsystem = false;
        for (const auto& [k, v] : params) {
            // The first token that is not empty counts, and the first subsystem even if it is
            // empty.
            if (k == "token" && token.empty()) token = v;
            if (k == "subsystem" && !hasSubsystem) subsystem = v, hasSubsystem = true;
        }
        const double now = Now();
        bool ok = false;
        {
            std::lock_guard lock(mu);
            auto it = tokens.find(token);
            // A token is refused at the very second of its expiry: issued at 1000 with a lifetime
            // of 3600, it works until just before 4600.
            if (it != tokens.end() && it->second.expires > now) {
                ok = true;
                if (user) *user = it->second.user;
            }
        }
        if (!ok) {
            bool as200;
            {
                std::lock_guard lock(mu);
                as200 = unauthorizedAs200;
            }
            // The envelope code stays 401 in both cases; unauthorizedAs200 changes only the HTTP
            // status, so such a rejection shows in the body alone.
            Json(res, as200 ? 200 : 401,
                 Envelope(401, token.empty() ? "Token required" : "Token expired or invalid", nullptr));
            return false;
        }
        // Compared as text, so a missing value or another spelling of the number is refused. The
        // refusal is sent with HTTP 200 and envelope code 400.
        if (subsystem != std::to_string(kSubsystem)) {
            Json(res, 200, Envelope(400, "Unknown subsystem", nullptr));
            return false;
        }
        return true;
    }

    void Ok(httplib::Response& res, const std::string& payload) { Json(res, 200, Envelope(200, "OK", &payload)); }

    void HandleLogin(const httplib::Request& req, httplib::Response& res) {
        // Declared before `doc` because the document and its string views point into the parser's
        // memory. The text helper copies what it reads.
        simdjson::dom::parser parser;
        simdjson::dom::element doc;
        if (parser.parse(req.body).get(doc) || !doc.is_object()) {
            Json(res, 400, Envelope(400, "Bad request", nullptr));
            return;
        }
        // A missing field and one that is not a string both read as an empty string.
        auto text = [&](const char* key) {
            std::string_view v;
            return doc[key].get_string().get(v) ? std::string() : std::string(v);
        };
        int64_t subsystem = 0;
        if (doc["subsystem"].get_int64().get(subsystem) || subsystem != kSubsystem) {
            Json(res, 200, Envelope(400, "Unknown subsystem", nullptr));
            return;
        }
        const std::string login = text("login"), pass = text("pass"), serial = text("serial");
        Account account;
        {
            std::lock_guard lock(mu);
            Account* a = FindAccountLocked(login);
            if (!a || a->password != pass) {
                Json(res, 200, Envelope(403, "Wrong login or password", nullptr));
                return;
            }
            // An empty serial is refused explicitly, because it would otherwise equal a free,
            // empty slot. The comparison is exact, letter case included.
            if (opt.checkDeviceSlot && (serial.empty() || (serial != a->macMobile1 && serial != a->macMobile2))) {
                Json(res, 200, Envelope(403, "This device is not registered for the account", nullptr));
                return;
            }
            // Copied so that the answer can be built after the lock is released.
            account = *a;
        }
        std::string token;
        const double now = Now();
        {
            std::lock_guard lock(mu);
            token = NewToken();
            // The lifetime is fixed at login, so a later SetTokenLifetime affects new tokens only.
            tokens[token] = Session{account.username, now + tokenLifetime};
        }
        // The server addresses in the answer follow the scheme the login came in on.
        const bool secure = IsSecure(req);
        std::string d = "{\"data\":{\"token\":" + JsonString(token);
        d += ",\"backupserver\":" + JsonString(Base(secure) + "/api/v1/");
        d += ",\"mediaserver\":" + JsonString(Base(secure) + "/media");
        d += ",\"epgserver\":" + JsonString(Base(secure) + "/api/v1/");
        d += ",\"login\":" + JsonString(account.username);
        d += ",\"status\":\"active\",\"firstname\":\"Demo\",\"lastname\":\"Viewer\",\"region\":\"Europe\"";
        d += ",\"packagename\":\"Quib Premium\",\"packagebegins\":\"2026-01-01\",\"packageexpires\":\"2027-12-31\"";
        d += ",\"rss\":" + JsonString(Base(secure) + kNewsFeedPath);
        d += "}}";
        Ok(res, d);
    }

    // Reads the raw target like Record does, so the handler sees the same parameters as the log.
    // `present` separates a missing parameter from an empty one.
    std::string Param(const httplib::Request& req, const std::string& key, bool* present = nullptr) {
        const size_t q = req.target.find('?');
        if (q != std::string::npos)
            for (const auto& [k, v] : ParseQuery(std::string_view(req.target).substr(q + 1)))
                if (k == key) {
                    if (present) *present = true;
                    return v;
                }
        if (present) *present = false;
        return {};
    }

    // Streams envelope(prefix) + pieces + envelope(suffix), or builds it whole.
    void StreamPayload(httplib::Response& res, const Ctx& ctx, size_t count, std::function<void(std::string&)> begin,
                       std::function<void(size_t, std::string&)> piece, std::function<void(std::string&)> end) {
        // Wraps a marker byte and cuts the envelope there, so the streamed frame is exactly what
        // Envelope writes. The byte cannot occur elsewhere, as the message is "OK" and the rest is
        // plain JSON.
        const std::string marker = "\x01";
        const std::string frame = Envelope(200, "OK", &marker);
        const size_t at = frame.find(marker);
        const std::string prefix = frame.substr(0, at), suffix = frame.substr(at + 1);
        if (ctx.fullBody) {
            std::string body = prefix;
            begin(body);
            for (size_t i = 0; i < count; ++i) piece(i, body);
            end(body);
            body += suffix;
            Json(res, 200, body);
            return;
        }
        res.status = 200;
        // Index of the next piece. The server calls the provider again and again until
        // sink.done(), so the position must live outside the call.
        auto state = std::make_shared<size_t>(0);
        res.set_chunked_content_provider(
            "application/json; charset=utf-8",
            [this, state, count, prefix, suffix, begin, piece, end](size_t, httplib::DataSink& sink) {
                if (stopping) return false;
                std::string buf;
                // True in the first call only: the prefix is far smaller than kStreamPiece, so
                // that call takes at least one piece. With count 0 it is also the last call, and
                // beginning and end go out together.
                if (*state == 0) {
                    buf = prefix;
                    begin(buf);
                }
                while (*state < count && buf.size() < kStreamPiece) piece((*state)++, buf);
                // The closing part goes out in the same write as the final piece, and done()
                // follows only after that write succeeded.
                const bool last = *state >= count;
                if (last) {
                    end(buf);
                    buf += suffix;
                }
                if (!sink.write(buf.data(), buf.size())) return false;
                if (last) sink.done();
                return true;
            });
    }

    void HandleMiddleware(const std::string& name, const httplib::Request& req, httplib::Response& res, Ctx& ctx) {
        if (name == "login") {
            if (req.method != "POST") {
                Json(res, 405, Envelope(405, "Method not allowed", nullptr));
                return;
            }
            HandleLogin(req, res);
            return;
        }
        // Login is the one name served without a token. Unknown names are checked too, so without
        // a token they give the token error and not 404.
        if (!Authorise(req, res)) return;
        // Taken once per request, so that streamed pieces share one guide start even if the clock
        // passes midnight in between.
        const int64_t start = GuideStart();
        const bool secure = IsSecure(req);
        if (name == "channel_list") {
            Ok(res, lineup.ChannelListPayload());
        } else if (name == "epgall") {
            // On the heap because the piece callback is copied and runs after this method has
            // returned, and the flag must carry over from one piece to the next.
            auto firstFlag = std::make_shared<bool>(true);
            StreamPayload(
                res, ctx, lineup.EpgAllPieceCount(), [this](std::string& o) { lineup.EpgAllBegin(o); },
                [this, start, firstFlag](size_t i, std::string& o) { lineup.EpgAllPiece(i, start, *firstFlag, o); },
                [this](std::string& o) { lineup.EpgAllEnd(o); });
        } else if (name == "channel_listwithepg") {
            StreamPayload(
                res, ctx, lineup.WithEpgPieceCount(), [this](std::string& o) { lineup.WithEpgBegin(o); },
                [this, start](size_t i, std::string& o) { lineup.WithEpgPiece(i, start, o); },
                [this](std::string& o) { lineup.WithEpgEnd(o); });
        } else if (name == "channel_url") {
            bool has = false;
            const std::string cid = Param(req, "cid", &has);
            char* endp = nullptr;
            const long id = std::strtol(cid.c_str(), &endp, 10);
            // The whole text must be a number: "12x" gives code 400, while a well-formed number
            // without a channel gives 404. Both travel with HTTP 200.
            if (!has || cid.empty() || *endp != '\0') {
                Json(res, 200, Envelope(400, "Channel id required", nullptr));
                return;
            }
            const LineupChannel* c = lineup.FindById(static_cast<int>(id));
            if (!c) {
                Json(res, 200, Envelope(404, "Channel not found", nullptr));
                return;
            }
            // The stream's scheme comes from the options, not from the scheme of this request.
            Ok(res, "{\"url\":" + JsonString(StreamUrl(*c, opt.secureStreams)) + "}");
        } else if (name == "epg") {
            const std::string cid = Param(req, "cid");
            // More lenient than channel_url: "12x" reads as 12, and an unreadable id becomes 0 and
            // is then looked up like any other.
            const LineupChannel* c = lineup.FindById(static_cast<int>(ToInt(cid, 0, 0, 1 << 30)));
            if (!c) {
                Json(res, 200, Envelope(404, "Channel not found", nullptr));
                return;
            }
            // day: "YYYY-MM-DD" or a day offset from today; range: number of days.
            const std::string day = Param(req, "day");
            // Missing or unreadable gives one day, "50" is cut to 31 and "-3" raised to 1.
            int range = static_cast<int>(ToInt(Param(req, "range"), 1, 1, 31));
            if (range <= 0) range = 1;
            const int64_t now = static_cast<int64_t>(Now());
            int64_t from = now - ((now % 86400) + 86400) % 86400;
            int y = 0, m = 0, d = 0;
            // A date is tried first: "2026-03-05" starts at that day's midnight UTC. "-1" yields
            // just one number here and falls through to the offset, which means yesterday. Without
            // a day the range starts today.
            if (std::sscanf(day.c_str(), "%d-%d-%d", &y, &m, &d) == 3 && m >= 1 && m <= 12 && d >= 1 && d <= 31) {
                std::tm tm{};
                // std::tm counts years from 1900 and months from 0. timegm reads the fields as
                // UTC, so the result does not depend on the machine's time zone.
                tm.tm_year = y - 1900, tm.tm_mon = m - 1, tm.tm_mday = d;
                from = static_cast<int64_t>(timegm(&tm));
            } else if (!day.empty()) {
                from += ToInt(day, 0, -400, 400) * 86400;
            }
            Ok(res, lineup.EpgPayload(*c, from, from + static_cast<int64_t>(range) * 86400, start));
        } else if (name == "vod_genres") {
            Ok(res,
               "{\"data\":[{\"id\":1,\"name\":\"Action\"},{\"id\":2,\"name\":\"Comedy\"},{\"id\":3,\"name\":"
               "\"Documentary\"},{\"id\":4,\"name\":\"Drama\"},{\"id\":5,\"name\":\"Kids\"}]}");
        } else if (name == "vod_library") {
            std::string out = "{\"vodlibrary\":[";
            // Three categories of four films use the ids 1 to 12. Category index 1 with k = 2
            // gives 1 * 4 + 2 + 1 = 7, and Movie returns to the same category with (7 - 1) / 4 =
            // 1.
            for (int cat = 0; cat < 3; ++cat) {
                if (cat) out += ',';
                out += "{\"id\":" + std::to_string(cat + 1) + ",\"position\":" + std::to_string(cat + 1) +
                       ",\"name\":" + JsonString(VodCategoryName(cat)) + ",\"movies\":[";
                for (int k = 0; k < 4; ++k) {
                    if (k) out += ',';
                    out += Movie(cat * 4 + k + 1, secure);
                }
                out += "]}";
            }
            out += "]}";
            Ok(res, out);
        } else if (name == "vod_search") {
            // An empty keyword lists all twelve films. Otherwise a part of the name is enough, in
            // any letter case: "the" finds ids 1, 5 and 9.
            const std::string keyword = ToLower(Param(req, "keyword"));
            std::string out = "{\"vodlibrary\":[";
            bool first = true;
            for (int id = 1; id <= 12; ++id) {
                if (!keyword.empty() && ToLower(MovieName(id)).find(keyword) == std::string::npos) continue;
                if (!first) out += ',';
                first = false;
                out += Movie(id, secure);
            }
            out += "]}";
            Ok(res, out);
        } else if (name == "vod_url") {
            const int64_t fid = ToInt(Param(req, "fid"));
            // File ids are the film id plus 100, as Movie writes them under "videos".
            if (fid < 101 || fid > 112) {
                Json(res, 200, Envelope(404, "File not found", nullptr));
                return;
            }
            // Asks for plain HTTP whatever the request used; Base gives https only if no HTTP
            // listener is bound. Every valid id leads to the same clip.
            Ok(res, "{\"url\":" + JsonString(Base(false) + "/media/feed/clip.mp4") + ",\"format\":\"mp4\"}");
        } else if (name == "vod_info") {
            // The id may come as "vid" or "id"; the second is read when the first is missing,
            // unreadable or 0.
            int64_t id = ToInt(Param(req, "vid"));
            if (id == 0) id = ToInt(Param(req, "id"));
            if (id < 1 || id > 12) {
                Json(res, 200, Envelope(404, "Movie not found", nullptr));
                return;
            }
            Ok(res, "{\"data\":" + Movie(static_cast<int>(id), secure) + "}");
        } else {
            Json(res, 404, Envelope(404, "Unknown endpoint", nullptr));
        }
    }

    static std::string VodCategoryName(int cat) {
        static const char* names[] = {"New releases", "Family", "Documentaries"};
        return names[cat % 3];
    }
    // For ids from 1 upwards; the remainder wraps larger ones around, so 13 gives the first name
    // again.
    static std::string MovieName(int id) {
        static const char* names[] = {"The Long Road Home", "Summer in Provence", "Mountain Rescue", "Deep Sea",
                                      "The Watchmaker",     "City Lights",        "Lost Valley",     "Snow Day",
                                      "The Last Train",     "Lakeside",           "Glacier",         "Night Market"};
        return names[(id - 1) % 12];
    }
    // Everything is computed from the id, so library, search and info agree on a film. Id 7 has
    // 707 views, the year 2017, the rating "7.5", the file id 107 and category 2.
    std::string Movie(int id, bool secure) const {
        std::string m = "{\"id\":" + std::to_string(id) + ",\"name\":" + JsonString(MovieName(id));
        m += ",\"views\":" + std::to_string(100 * id + 7);
        m += ",\"description\":" + JsonString("A film about " + ToLower(MovieName(id)) + ".");
        m += ",\"poster\":" + JsonString(Base(secure) + "/media/posters/" + std::to_string(id) + ".jpg");
        m += ",\"lenght\":" + std::to_string(80 + id * 3);
        m += ",\"year\":" + JsonString(std::to_string(2010 + id));
        m += ",\"director\":\"A. Director\",\"actors\":\"Actor One, Actor Two\"";
        m += ",\"rating\":" + JsonString(std::to_string(5 + id % 5) + ".5");
        m += ",\"country\":{\"name\":\"Switzerland\",\"code\":\"CH\"}";
        m += ",\"videos\":[{\"id\":" + std::to_string(100 + id) + ",\"title\":\"Main feature\",\"format\":\"mp4\"}]";
        const int cat = (id - 1) / 4;
        m += ",\"vodcategories\":[{\"id\":" + std::to_string(cat + 1) +
             ",\"name\":" + JsonString(VodCategoryName(cat)) + ",\"position\":" + std::to_string(cat + 1) + "}]}";
        return m;
    }

    // The paths must keep matching the /live route in Routes, which takes the channel id and file
    // name apart again.
    std::string StreamUrl(const LineupChannel& c, bool secure) const {
        const std::string base = Base(secure);
        return base + "/live/" + std::to_string(c.id) + (c.tsStream ? "/stream.ts" : "/index.m3u8");
    }

    // ---- account service ------------------------------------------------------------------
    void OrbJson(httplib::Response& res, bool ok, const std::string& key, const std::string& value,
                 const std::string& username = {}) {
        // The key is written without escaping and must be a plain literal, while value and
        // username are escaped. An empty key or username leaves its field out.
        std::string out = ok ? "{\"ok\":true" : "{\"ok\":false";
        if (!key.empty()) out += ",\"" + key + "\":" + JsonString(value);
        if (!username.empty()) out += ",\"username\":" + JsonString(username);
        out += '}';
        Json(res, 200, out);
    }

    void HandleAction(const std::string& action, const httplib::Request& req, httplib::Response& res) {
        const size_t q = req.target.find('?');
        const auto params =
            ParseQuery(q == std::string::npos ? std::string_view() : std::string_view(req.target).substr(q + 1));
        auto get = [&](const char* key) {
            for (const auto& [k, v] : params)
                if (k == key) return v;
            return std::string();
        };
        // The key is checked before the action. The login action answers with an HTML page in its
        // failures too, the other actions with JSON.
        if (get("api_key") != opt.apiKey) {
            if (action == "login") {
                Html(res, 403, "Access denied", "<p>This page cannot be opened from here.</p>");
                return;
            }
            Json(res, 403, "{\"ok\":false,\"error\":\"Invalid API key\"}");
            return;
        }
        const std::string user = get("username"), password = get("password");
        // Held to the end, because `a` points into accounts and the slots are written through it.
        // The answer helpers called below do not take mu.
        std::lock_guard lock(mu);
        if (action == "add_user") {
            if (user.empty() || password.empty()) return OrbJson(res, false, "error", "Username and password required");
            if (FindAccountLocked(user)) return OrbJson(res, false, "error", "User already exists");
            Account a;
            a.username = user, a.password = password, a.email = get("email"), a.phone = get("phone");
            AddAccountLocked(a);
            return OrbJson(res, true, "message", "User created", user);
        }
        Account* a = FindAccountLocked(user);
        // An unknown user and a wrong password are treated alike from here on, so the answers do
        // not tell which of them it was.
        const bool valid = a && a->password == password;
        if (action == "login") {
            if (!valid) {
                Html(res, 200, "Sign-in failed", "<p>The user name or password is wrong.</p>");
                return;
            }
            // The account fields can come from an add_user request, and Html inserts the body as
            // it is, so they are escaped here.
            std::string body = "<p>Signed in as <b>" + XmlEscape(a->username) + "</b></p>";
            body += "<table><tr><th>E-mail</th><td>" + XmlEscape(a->email) + "</td></tr>";
            body += "<tr><th>Package</th><td>Quib Premium, until 2027-12-31</td></tr>";
            body += "<tr><th>Mobile device 1</th><td>" + XmlEscape(a->macMobile1.empty() ? "free" : a->macMobile1) +
                    "</td></tr>";
            // Slot two counts as free when it is empty and also when it holds kFreeSlotTwo.
            body += "<tr><th>Mobile device 2</th><td>" +
                    XmlEscape(a->macMobile2.empty() || a->macMobile2 == kFreeSlotTwo ? "free" : a->macMobile2) +
                    "</td></tr></table><p><a href=\"/pages/help\">Help</a></p>";
            Html(res, 200, "My account", body);
            return;
        }
        if (action == "check_if_exists") {
            if (!valid) return OrbJson(res, false, "error", "User not found");
            return OrbJson(res, true, "message", "User exists", a->username);
        }
        // The actions below need valid credentials, so an unknown action with a wrong password
        // gets this error and not the 400 at the end.
        if (!valid) return OrbJson(res, false, "error", "Invalid username or password");
        if (action == "get_macmobile1") return OrbJson(res, true, "message", a->macMobile1);
        if (action == "get_macmobile2") return OrbJson(res, true, "message", a->macMobile2);
        if (action == "get_macwired") return OrbJson(res, true, "message", a->macWired);
        if (action == "set_macmobile1" || action == "set_macmobile2") {
            const std::string mac = get("mac");
            // The address is stored as sent. HandleLogin compares it exactly with the device's
            // serial, so the letter case has to agree.
            if (!IsMac(mac)) return OrbJson(res, false, "error", "Invalid MAC address");
            (action == "set_macmobile1" ? a->macMobile1 : a->macMobile2) = mac;
            return OrbJson(res, true, "message", mac);
        }
        Json(res, 400, "{\"ok\":false,\"error\":\"Unknown action\"}");
    }

    // ---- pages, feeds, documents ------------------------------------------------------------
    void Html(httplib::Response& res, int status, const std::string& title, const std::string& body) {
        // The title is escaped here, the body is not: callers pass finished markup and escape
        // foreign text themselves.
        res.status = status;
        res.set_content(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
            "content=\"width=device-width\"><title>" +
                XmlEscape(title) +
                "</title><style>body{font-family:sans-serif;background:#101820;color:#eee;margin:2em}"
                "a{color:#6cf}th{text-align:left;padding-right:1em}</style></head><body><h1>" +
                XmlEscape(title) + "</h1>" + body + "</body></html>",
            "text/html; charset=utf-8");
    }

    std::string MediaFeed(bool secure) {
        std::vector<std::string> items;
        {
            std::lock_guard lock(mu);
            items = mediaItems;
        }
        const std::string media = Base(secure) + "/media";
        // The built-in list repeats neighbours, feed/0.jpg twice and feed/3.jpg three times, and
        // has one video among the pictures.
        if (items.empty()) {
            for (const char* f : {"feed/0.jpg", "feed/0.jpg", "feed/1.jpg", "feed/2.jpg", "feed/clip.mp4", "feed/3.jpg",
                                  "feed/3.jpg", "feed/3.jpg", "feed/4.jpg", "feed/5.jpg"})
                items.push_back("<img src={media}/" + std::string(f) + " >");
        }
        std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel>";
        for (std::string text : items) {
            // Replaces each {media}, so one item may hold several. The escaping follows, which
            // makes the img tag arrive as text inside the description.
            for (size_t at; (at = text.find("{media}")) != std::string::npos;) text.replace(at, 7, media);
            out += "<item><description>" + XmlEscape(text) + "</description></item>";
        }
        out += "</channel></rss>";
        return out;
    }

    std::string NewsFeed(bool secure) {
        std::vector<std::string> titles;
        {
            std::lock_guard lock(mu);
            titles = headlines;
        }
        // The built-in headlines include emoji short names, a raw '&', an accented letter, a
        // repeated headline and one very long line.
        if (titles.empty())
            titles = {"Welcome to Quib TV :kivro: :smile:",
                      "Tonight at 20:45: the big match live :fire: :flag-ch: against :flag-fr:",
                      "New channels in your package :thumbsup:",
                      "We :heart: our viewers & thank you! :kivrolife:",
                      "Maintenance on Sunday 02:00-04:00 :wrench:",
                      "Storm warning for the north coast :flag-gb:",
                      "Storm warning for the north coast :flag-gb:",
                      "Bonne année :tada: :flag-fr: :Grinning:",
                      "Long read :star2: how a small mountain village built its own power plant, kept its school "
                      "open, won back its young families and became, in ten years, the greenest place in the country "
                      ":flag-at:"};
        const std::string base = Base(secure);
        std::string out =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\">\n<channel>\n"
            "<title>Quib News</title>\n<link>" +
            base + "/</link>\n<description>Headlines</description>\n";
        int n = 0;
        for (const std::string& t : titles) {
            // Links are numbered from 1 by position, so the two equal storm warnings still differ:
            // /news/6 and /news/7.
            out += "<item>\n  <title>" + XmlEscape(t) + "</title>\n  <link>" + base + "/news/" + std::to_string(++n) +
                   "</link>\n  <description>More about this.</description>\n</item>\n";
        }
        out += "</channel>\n</rss>\n";
        return out;
    }

    // The first entry is a different package with the higher version 999, so a client must choose
    // by package_name and not by position or version. With version 100 the second entry points to
    // /app/quib-tv-100.apk, which the route in Routes serves.
    std::string AppInfo(bool secure) {
        int version;
        {
            std::lock_guard lock(mu);
            version = appVersion;
        }
        const std::string base = Base(secure);
        std::string out = "{\"apps\":[";
        out += "{\"thumbnail\":" + JsonString(base + "/media/logos/app.png") +
               ",\"title\":\"Quib Remote\",\"description\":\"The companion app\",\"package_name\":"
               "\"com.fendo.quib.remote\",\"version_number\":999,\"apk_path\":" +
               JsonString(base + "/app/quib-remote.apk") + "},";
        out += "{\"thumbnail\":" + JsonString(base + "/media/logos/app.png") +
               ",\"title\":\"Quib TV\",\"description\":\"Live TV, guide and news\",\"package_name\":" +
               JsonString(opt.appPackageName) + ",\"version_number\":" + std::to_string(version) +
               ",\"apk_path\":" + JsonString(base + "/app/quib-tv-" + std::to_string(version) + ".apk") + "}";
        out += "]}";
        return out;
    }

    // ---- media server ------------------------------------------------------------------
    void Picture(httplib::Response& res, const std::string& path) {
        // `path` comes without the leading /media. The patterns are static, so they are compiled
        // once, at the first call.
        std::smatch m;
        static const std::regex channelLogo(R"(/logos/ch(\d+)(_dark)?\.png)");
        static const std::regex groupLogo(R"(/logos/group(\d+)\.png)");
        static const std::regex poster(R"(/posters/(\d+)\.jpg)");
        static const std::regex feedPicture(R"(/feed/(\d+)\.jpg)");
        // Sent with status 200 and an image type, so the failure appears in the client's decoder
        // and not in the transfer.
        if (path == "/logos/broken.png" || path == "/feed/broken.jpg") {
            res.set_content("This is not a picture.\n", "image/png");
        } else if (path == "/logos/huge.png") {
            // Held while drawing, so a second request waits for the finished picture and does not
            // draw its own.
            std::lock_guard lock(mediaMu);
            if (hugePng.empty())
                hugePng =
                    MakeTilePng(4096, 4096, {40, 40, 40, 255}, {200, 200, 200, 255}, {255, 255, 255, 255}, "HUGE");
            res.set_content(hugePng, "image/png");
        } else if (path == "/logos/app.png") {
            res.set_content(
                MakeTilePng(256, 256, {31, 111, 235, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, "QUIB"),
                "image/png");
        } else if (std::regex_match(path, m, channelLogo)) {
            const int id = static_cast<int>(ToInt(m[1], 0, 0, 1 << 30));
            const LineupChannel* c = lineup.FindById(id);
            if (!c) return NotFound(res);
            // The tile shows the channel's position in the list, not the id from the URL.
            const std::string number = std::to_string(c->position);
            if (m[2].matched)
                res.set_content(MakeTilePng(200, 120, {0, 0, 0, 0}, {255, 255, 255, 160}, {255, 255, 255, 255}, number),
                                "image/png");
            else
                res.set_content(
                    MakeTilePng(200, 120, ColourFor(c->position), {255, 255, 255, 255}, {255, 255, 255, 255}, number),
                    "image/png");
        } else if (std::regex_match(path, m, groupLogo)) {
            const int id = static_cast<int>(ToInt(m[1], 0, 0, 1 << 30));
            res.set_content(MakeTilePng(160, 160, ColourFor(id + 3), {20, 20, 20, 255}, {255, 255, 255, 255},
                                        "G" + std::to_string(id)),
                            "image/png");
        } else if (std::regex_match(path, m, poster)) {
            const int n = static_cast<int>(ToInt(m[1], 0, 0, 1 << 30));
            // Eight poster files serve all ids: 9 uses poster1.jpg. If the file is missing, a
            // drawn PNG goes out under the .jpg address, with its true content type.
            std::string data = ReadFile(assetsDir + "/media/poster" + std::to_string(n % 8) + ".jpg");
            if (!data.empty())
                res.set_content(data, "image/jpeg");
            else
                res.set_content(MakeTilePng(420, 600, ColourFor(n), {255, 255, 255, 255}, {255, 255, 255, 255},
                                            "M" + std::to_string(n)),
                                "image/png");
        } else if (std::regex_match(path, m, feedPicture)) {
            const int n = static_cast<int>(ToInt(m[1], 0, 0, 1 << 30));
            // Six files serve all numbers, so 7 uses feed1.jpg; the fallback works as for posters.
            std::string data = ReadFile(assetsDir + "/media/feed" + std::to_string(n % 6) + ".jpg");
            if (!data.empty())
                res.set_content(data, "image/jpeg");
            else
                res.set_content(MakeTilePng(1280, 720, ColourFor(n + 5), {255, 255, 255, 255}, {255, 255, 255, 255},
                                            "FEED " + std::to_string(n)),
                                "image/png");
        } else {
            NotFound(res);
        }
    }

    void NotFound(httplib::Response& res) {
        res.status = 404;
        res.set_content("Not found\n", "text/plain");
    }

    // Loads a variant at its first use and returns null if that failed. A loaded loop is not
    // replaced later, so the pointer stays good without the lock; callers then read segments from
    // several threads at once. `variant` must lie within 0 to Lineup::kVariants - 1.
    TsLoop* Loop(int variant) {
        std::lock_guard lock(mediaMu);
        if (!loopTried[variant]) {
            loopTried[variant] = true;
            auto loop = std::make_unique<TsLoop>();
            if (loop->Load(assetsDir + "/hls/v" + std::to_string(variant), kLoopSegments, StandIn::kSegmentSeconds))
                loops[variant] = std::move(loop);
        }
        return loops[variant].get();
    }

    // Segment n covers the time from n to n + 1 segment lengths. At 10.5 lengths the floor gives
    // 10, which is still running, so the newest complete one is 9.
    int64_t LiveEdge() const {  // sequence number of the newest complete segment
        return static_cast<int64_t>(std::floor(Now() / StandIn::kSegmentSeconds)) - 1;
    }

    // Without an end tag players treat the list as live and keep reloading it. The names are
    // relative, so they resolve to /live/<id>/<number>.ts beside the playlist.
    std::string Playlist(int64_t first) const {
        std::string out =
            "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:" + std::to_string(StandIn::kSegmentSeconds) +
            "\n#EXT-X-MEDIA-SEQUENCE:" + std::to_string(first) + "\n";
        for (int64_t s = first; s < first + StandIn::kPlaylistSegments; ++s)
            out += "#EXTINF:" + std::to_string(StandIn::kSegmentSeconds) + ".000,\n" + std::to_string(s) + ".ts\n";
        return out;
    }

    void Live(const std::string& endpoint, const LineupChannel& c, const std::string& file, const httplib::Request& req,
              httplib::Response& res, Ctx& ctx) {
        // Answered before the segments are looked up, so the playlist works even when the video
        // assets are missing.
        if (endpoint == "hls_playlist") {
            res.set_header("Cache-Control", "no-cache");
            // The window ends at the live edge: with edge 100, a window of 5 would start at 96.
            // StandIn::LiveMediaSequence uses the same formula.
            res.set_content(Playlist(LiveEdge() - StandIn::kPlaylistSegments + 1), "application/vnd.apple.mpegurl");
            return;
        }
        TsLoop* loop = Loop(c.variant);
        if (!loop) {
            res.status = 404;
            res.set_content("Stream segments are missing: run scripts/prepare-assets\n", "text/plain");
            return;
        }
        if (endpoint == "hls_segment") {
            const int64_t seq = ToInt(file, -1, -1, int64_t(1) << 40);
            // One segment past the edge, the one now playing, is allowed; later ones do not exist
            // yet. Old numbers remain valid however far they lie back.
            if (seq < 0 || seq > LiveEdge() + 1) return NotFound(res);
            res.set_content(loop->Segment(seq), "video/mp2t");
            return;
        }
        // Progressive MPEG-TS: from the segment now playing, paced by the clock.
        int64_t seq = LiveEdge() + 1;
        // A stream without end cannot be held in one body, so a fault gets a single segment to
        // work on.
        if (ctx.fullBody) {
            res.set_content(loop->Segment(seq), "video/mp2t");
            return;
        }
        auto next = std::make_shared<int64_t>(seq);
        res.set_chunked_content_provider("video/mp2t", [this, loop, next](size_t, httplib::DataSink& sink) {
            if (stopping) return false;
            const std::string data = loop->Segment(*next);
            if (!sink.write(data.data(), data.size())) return false;
            // Starting with segment 10 during its own time, 11 follows at once and 12 waits until
            // the clock reaches 11. The wait uses Now(), so a clock that stands still holds the
            // stream until it moves or Stop is called.
            ++*next;
            // Stay about one segment ahead of the clock.
            while (!stopping && Now() < static_cast<double>(*next - 1) * StandIn::kSegmentSeconds)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return !stopping.load();
        });
    }

    // ---- routes -----------------------------------------------------------------------
    void Routes(httplib::Server& s) {
        // The server takes the first pattern that matches, in order of registration. The versioned
        // package routes must therefore stand before the general .apk route, and the catch-all
        // must be last. Start calls this for each listener, and both share this Impl.
        s.Post(R"(/api/v1/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string name = req.matches[1];
            Serve(name, "", Kind::Middleware, req, res,
                  [this, name](const httplib::Request& q, httplib::Response& r, Ctx& c) {
                      HandleMiddleware(name, q, r, c);
                  });
        });
        s.Get(R"(/api/v1/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string name = req.matches[1];
            Serve(name, "", Kind::Middleware, req, res,
                  [this, name](const httplib::Request& q, httplib::Response& r, Ctx& c) {
                      HandleMiddleware(name, q, r, c);
                  });
        });
        auto lightRest = [this](const httplib::Request& req, httplib::Response& res) {
            const size_t q = req.target.find('?');
            std::string action;
            for (const auto& [k, v] :
                 ParseQuery(q == std::string::npos ? std::string_view() : std::string_view(req.target).substr(q + 1)))
                if (k == "action") {
                    action = v;
                    break;
                }
            // Login requests are logged as "account_page", the other actions under their own name.
            const std::string endpoint = action == "login" ? "account_page" : action;
            Serve(endpoint, "light_rest", Kind::Account, req, res,
                  [this, action](const httplib::Request& q2, httplib::Response& r, Ctx&) {
                      HandleAction(action, q2, r);
                  });
        };
        // The leading .* accepts any prefix, including the "/account" that AccountBase hands out.
        s.Get(R"(.*/misc/light-rest/?)", lightRest);
        s.Post(R"(.*/misc/light-rest/?)", lightRest);

        s.Get(R"(/media(/.*))", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string path = req.matches[1];
            if (path == "/feed/clip.mp4") {
                Serve("feed_video", "", Kind::Other, req, res,
                      [this](const httplib::Request&, httplib::Response& r, Ctx&) {
                          std::string data = ReadFile(assetsDir + "/media/clip.mp4");
                          if (data.empty()) return NotFound(r);
                          r.set_content(data, "video/mp4");
                      });
                return;
            }
            const bool feedPicture = path.rfind("/feed/", 0) == 0;
            // A fault queued for "logo" also hits feed pictures when none is queued for
            // "feed_picture"; the log keeps the two names apart.
            Serve(feedPicture ? "feed_picture" : "logo", feedPicture ? "logo" : "", Kind::Other, req, res,
                  [this, path](const httplib::Request&, httplib::Response& r, Ctx&) { Picture(r, path); });
        });
        s.Get(R"(/live/(\d+)/(index\.m3u8|stream\.ts|(\d+)\.ts))",
              [this](const httplib::Request& req, httplib::Response& res) {
                  const std::string file = req.matches[2];
                  const std::string endpoint = file == "index.m3u8"  ? "hls_playlist"
                                               : file == "stream.ts" ? "ts_stream"
                                                                     : "hls_segment";
                  const int id = static_cast<int>(ToInt(req.matches[1], 0, 0, 1 << 30));
                  // Filled for numbered segments only; for the playlist and the progressive stream
                  // this group is empty.
                  const std::string seq = req.matches[3];
                  Serve(endpoint, "", Kind::Other, req, res,
                        [this, id, endpoint, seq](const httplib::Request& q, httplib::Response& r, Ctx& c) {
                            const LineupChannel* ch = lineup.FindById(id);
                            if (!ch) return NotFound(r);
                            Live(endpoint, *ch, seq, q, r, c);
                        });
              });
        auto mediaFeed = [this](const httplib::Request& req, httplib::Response& res) {
            Serve("media_feed", "", Kind::Other, req, res,
                  [this](const httplib::Request& q, httplib::Response& r, Ctx&) {
                      // The feed service serves the home screen's feed under one id.
                      if (q.get_param_value("id") != "18") return NotFound(r);
                      r.set_content(MediaFeed(IsSecure(q)), "application/rss+xml; charset=utf-8");
                  });
        };
        s.Get(kMediaFeedPath, mediaFeed);
        auto newsFeed = [this](const httplib::Request& req, httplib::Response& res) {
            Serve("news_feed", "", Kind::Other, req, res,
                  [this](const httplib::Request& q, httplib::Response& r, Ctx&) {
                      r.set_content(NewsFeed(IsSecure(q)), "application/rss+xml; charset=utf-8");
                  });
        };
        s.Get(kNewsFeedPath, newsFeed);
        s.Get("/app/info.json", [this](const httplib::Request& req, httplib::Response& res) {
            Serve("appinfo", "", Kind::Other, req, res, [this](const httplib::Request& q, httplib::Response& r, Ctx&) {
                r.set_content(AppInfo(IsSecure(q)), "application/json");
            });
        });
        s.Get(R"(/app/quib-tv-(\d+)\.apk)", [this](const httplib::Request& req, httplib::Response& res) {
            // The version comes from the URL, so any version can be fetched, not just the one
            // announced in info.json.
            const int version = std::atoi(std::string(req.matches[1]).c_str());
            Serve("apk", "", Kind::Other, req, res,
                  [this, version](const httplib::Request&, httplib::Response& r, Ctx&) {
                      r.set_content(SignedPackage(version).first, "application/octet-stream");
                  });
        });
        s.Get(R"(/app/quib-tv-(\d+)\.apk\.sig)", [this](const httplib::Request& req, httplib::Response& res) {
            const int version = std::atoi(std::string(req.matches[1]).c_str());
            Serve("apk_sig", "", Kind::Other, req, res,
                  [this, version](const httplib::Request&, httplib::Response& r, Ctx&) {
                      r.set_content(SignedPackage(version).second, "application/octet-stream");
                  });
        });
        // Takes the package names that the versioned route above did not match, such as
        // quib-remote.apk, and answers with 64 KiB of filler.
        s.Get(R"(/app/[\w.-]+\.apk)", [this](const httplib::Request& req, httplib::Response& res) {
            Serve("apk", "", Kind::Other, req, res, [](const httplib::Request&, httplib::Response& r, Ctx&) {
                std::string data = "PK\x03\x04 stand-in package, not installable\n";
                data.resize(64 * 1024, '.');
                r.set_content(data, "application/vnd.android.package-archive");
            });
        });
        s.Get(R"(/pages/(help|register))", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string which = req.matches[1];
            Serve(
                "page", "", Kind::Other, req, res, [this, which](const httplib::Request&, httplib::Response& r, Ctx&) {
                    if (which == "help")
                        Html(r, 200, "Help",
                             "<p>Remote support: download the support tool and tell us the code it shows.</p>"
                             "<p><a href=\"/pages/register\">Create an account</a></p>");
                    else
                        Html(r, 200, "Register",
                             "<form onsubmit=\"return false\"><p><label>User name <input name=\"username\"></label></p>"
                             "<p><label>E-mail <input name=\"email\" type=\"email\"></label></p>"
                             "<p><label>Password <input name=\"password\" type=\"password\"></label></p>"
                             "<p><button>Create account</button></p></form><p><a href=\"/pages/help\">Help</a></p>");
                });
        });
        s.Get("/", [this](const httplib::Request& req, httplib::Response& res) {
            Serve("page", "", Kind::Other, req, res, [this](const httplib::Request&, httplib::Response& r, Ctx&) {
                Html(r, 200, "Quib stand-in service", "<p>Demo account: demo / demo1234.</p>");
            });
        });
        // Anything else: recorded under the endpoint name "".
        auto unknown = [this](const httplib::Request& req, httplib::Response& res) {
            Serve("", "", Kind::Other, req, res,
                  [this](const httplib::Request&, httplib::Response& r, Ctx&) { NotFound(r); });
        };
        s.Get(".*", unknown);
        s.Post(".*", unknown);
        // Bounds how long an idle connection can occupy a worker.
        s.set_keep_alive_timeout(2);
        s.set_payload_max_length(1 << 20);
        s.set_read_timeout(5, 0);
        s.set_write_timeout(30, 0);
        // Each stream, stall or delay occupies one worker for as long as it lasts, so a small pool
        // would soon leave none for ordinary requests. The server takes ownership of the pool.
        s.new_task_queue = [] { return new httplib::ThreadPool(32); };
    }
};

// ---------------------------------------------------------------------------

StandIn::StandIn(Options options) : _impl(std::make_unique<Impl>()) {
    // Moved first: the lines below must read from _impl->opt, as `options` is left without usable
    // content.
    _impl->opt = std::move(options);
    _impl->tokenLifetime = _impl->opt.tokenLifetimeSec;
    _impl->appVersion = _impl->opt.appVersionCode;
    Account demo;
    demo.username = "demo", demo.password = "demo1234", demo.email = "demo@example.com",
    demo.phone = "+41 21 000 00 00";
    _impl->AddAccountLocked(demo);
    Account busy;  // both mobile slots held by other devices
    busy.username = "busy", busy.password = "busy1234", busy.email = "busy@example.com";
    busy.macMobile1 = "02:11:22:33:44:55", busy.macMobile2 = "02:66:77:88:99:AA";
    _impl->AddAccountLocked(busy);
    _impl->lineup = Lineup(_impl->opt.channels, _impl->opt.days, _impl->opt.seed, _impl->opt.guideStyle);
}

// Joins the server threads before Impl is destroyed, since they use it to the end.
StandIn::~StandIn() { Stop(); }

// Does nothing if already running. On failure it returns false with the reason in LastError, and a
// listener bound before the failure is taken down. Accounts, tokens, faults and the log survive a
// Stop and a new Start.
bool StandIn::Start() {
    Impl& d = *_impl;
    if (d.running) return true;
    d.stopping = false;
    d.lastError.clear();
    // Assets.
    d.assetsDir = d.opt.assetsDir;
    if (d.assetsDir.empty())
        if (const char* env = std::getenv("QUIB_STANDIN_ASSETS")) d.assetsDir = env;
    if (d.assetsDir.empty()) d.assetsDir = QUIB_STANDIN_DEFAULT_ASSETS;
    if (!d.assetsDir.empty()) {
        std::error_code ec;
        // Made absolute so that a later change of the working directory does not affect files read
        // while serving.
        const fs::path absolute = fs::absolute(d.assetsDir, ec);
        if (!ec) d.assetsDir = absolute.lexically_normal().string();
    }
    // Accounts file.
    if (!d.opt.accountsFile.empty()) {
        // One "name:password" per line. Only the first colon separates, so "demo:a:b" has the
        // password "a:b". Comments, empty lines and lines without a name or colon are skipped, and
        // a line replaces an existing account of the same name.
        std::ifstream in(d.opt.accountsFile);
        if (!in) {
            d.lastError = "cannot read accounts file " + d.opt.accountsFile;
            return false;
        }
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == '#') continue;
            const size_t colon = line.find(':');
            if (colon == std::string::npos || colon == 0) continue;
            Account a;
            a.username = line.substr(0, colon);
            a.password = line.substr(colon + 1);
            std::lock_guard lock(d.mu);
            d.AddAccountLocked(a);
        }
    }
    // The update key: the test key of the assets, else one made for this run.
    if (d.assetsDir.empty() || !d.updateKey.LoadPem(d.assetsDir + "/update/update-key.pem")) d.updateKey.Generate();
    // Made anew at every Start; used for PackageSigning::WrongKey only.
    d.otherKey.Generate();
    // For both listeners -1 means off, 0 any free port, and another value exactly that port.
    if (d.opt.httpPort != -1) {
        d.http = std::make_unique<httplib::Server>();
        d.Routes(*d.http);
        if (d.opt.httpPort == 0) {
            d.httpPort = d.http->bind_to_any_port(d.opt.host);
        } else {
            d.httpPort = d.http->bind_to_port(d.opt.host, d.opt.httpPort) ? d.opt.httpPort : -1;
        }
        if (d.httpPort <= 0) {
            d.lastError = "cannot listen for HTTP on " + d.opt.host + ":" + std::to_string(d.opt.httpPort);
            d.http.reset();
            d.httpPort = -1;
            return false;
        }
    }
    if (d.opt.httpsPort != -1) {
        std::string cert = d.assetsDir + "/certs/server.pem", key = d.assetsDir + "/certs/server.key";
        d.caFile = d.assetsDir + "/certs/ca.pem";
        // All three files must be there, otherwise a whole new set is made, so that certificate,
        // key and CA always come from the same source.
        if (d.assetsDir.empty() || !fs::exists(cert) || !fs::exists(key) || !fs::exists(d.caFile)) {
            if (!MakeTestCerts(d.tempCerts, d.lastError)) {
                // The HTTP server may already be bound at this point; Stop releases it and its
                // port.
                Stop();
                return false;
            }
            cert = d.tempCerts.certFile, key = d.tempCerts.keyFile, d.caFile = d.tempCerts.caFile;
        }
        d.https = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
        if (!d.https->is_valid()) {
            d.lastError = "cannot load the server certificate " + cert;
            d.https.reset();
            Stop();
            return false;
        }
        d.Routes(*d.https);
        if (d.opt.httpsPort == 0) {
            d.httpsPort = d.https->bind_to_any_port(d.opt.host);
        } else {
            d.httpsPort = d.https->bind_to_port(d.opt.host, d.opt.httpsPort) ? d.opt.httpsPort : -1;
        }
        if (d.httpsPort <= 0) {
            d.lastError = "cannot listen for HTTPS on " + d.opt.host + ":" + std::to_string(d.opt.httpsPort);
            d.https.reset();
            d.httpsPort = -1;
            Stop();
            return false;
        }
    }
    if (!d.http && !d.https) {
        d.lastError = "both HTTP and HTTPS are off";
        return false;
    }
    // The threads start only once every wanted listener is bound, so a failed bind leaves no
    // thread behind.
    if (d.http) d.httpThread = std::thread([&d] { d.http->listen_after_bind(); });
    if (d.https) d.httpsThread = std::thread([&d] { d.https->listen_after_bind(); });
    // Stop() can only end a server whose accept loop runs: wait for it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (((d.http && !d.http->is_running()) || (d.https && !d.https->is_running())) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    d.running = true;
    return true;
}

// The flag comes first so that waiting and streaming handlers give up, then the accept loops end,
// then open connections are shut down. Only after the joins may the servers be destroyed, as the
// threads run inside them. Calling it twice, or without Start, is fine.
void StandIn::Stop() {
    Impl& d = *_impl;
    d.stopping = true;
    if (d.http) d.http->stop();
    if (d.https) d.https->stop();
    // Idle keep-alive connections would hold their worker until the keep-alive
    // time-out: end every connection accepted on our ports now.
    CloseConnectionsOn({d.httpPort, d.httpsPort});
    if (d.httpThread.joinable()) d.httpThread.join();
    if (d.httpsThread.joinable()) d.httpsThread.join();
    d.http.reset();
    d.https.reset();
    RemoveTestCerts(d.tempCerts);
    d.tempCerts = {};
    d.running = false;
}

bool StandIn::IsRunning() const { return _impl->running; }
std::string StandIn::LastError() const { return _impl->lastError; }
const Options& StandIn::GetOptions() const { return _impl->opt; }
int StandIn::HttpPort() const { return _impl->httpPort; }
int StandIn::HttpsPort() const { return _impl->httpsPort; }
// Unlike Base there is no fallback to the other scheme: the result is empty unless this very
// listener was bound.
std::string StandIn::HttpBase() const {
    return _impl->httpPort > 0 ? "http://" + _impl->Host() + ":" + std::to_string(_impl->httpPort) : std::string();
}
std::string StandIn::HttpsBase() const {
    return _impl->httpsPort > 0 ? "https://" + _impl->Host() + ":" + std::to_string(_impl->httpsPort) : std::string();
}
// Ends with a slash so that endpoint names can be appended directly. AccountBase below has none,
// while AccountPageBase has one again.
std::string StandIn::MiddlewareBase(bool secure) const { return _impl->Base(secure) + "/api/v1/"; }
std::string StandIn::AccountBase(bool secure) const { return _impl->Base(secure) + "/account"; }
std::string StandIn::AccountPageBase(bool secure) const { return _impl->Base(secure) + "/account/"; }
// The route answers 404 to any other id than 18.
std::string StandIn::MediaFeedUrl(bool secure) const { return _impl->Base(secure) + kMediaFeedPath + "?id=18"; }
std::string StandIn::NewsFeedUrl(bool secure) const { return _impl->Base(secure) + kNewsFeedPath; }
std::string StandIn::AppInfoUrl(bool secure) const { return _impl->Base(secure) + "/app/info.json"; }
std::string StandIn::HelpUrl(bool secure) const { return _impl->Base(secure) + "/pages/help"; }
std::string StandIn::RegisterUrl(bool secure) const { return _impl->Base(secure) + "/pages/register"; }
std::string StandIn::MediaServer(bool secure) const { return _impl->Base(secure) + "/media"; }
std::string StandIn::ApiKey() const { return _impl->opt.apiKey; }
std::string StandIn::CaFile() const { return _impl->caFile; }
// Ask after Start, which loads the key from the assets or makes a new one for the run.
std::string StandIn::UpdatePublicKey() const { return _impl->updateKey.PublicKeyBase64(); }

void StandIn::SetPackageSigning(PackageSigning signing) {
    std::lock_guard lock(_impl->mu);
    _impl->packageSigning = signing;
}
std::string StandIn::AssetsDir() const { return _impl->assetsDir; }

// Call this after Start: ports, CA file and update key are settled only then.
std::map<std::string, std::string> StandIn::ClientSettings(bool secure) const {
    return {{"middleware_base_url", MiddlewareBase(secure)},
            {"account_base_url", AccountBase(secure)},
            {"account_api_key", ApiKey()},
            {"rss_media_feed_url", MediaFeedUrl(secure)},
            {"rss_news_feed_url", NewsFeedUrl(secure)},
            {"app_info_url", AppInfoUrl(secure)},
            {"help_url", HelpUrl(secure)},
            {"register_url", RegisterUrl(secure)},
            {"account_page_url", AccountPageBase(secure)},
            {"ca_bundle", CaFile()},
            {"update_public_key", UpdatePublicKey()}};
}

// Replaces an account whose name differs in letter case only.
void StandIn::AddAccount(const Account& account) {
    std::lock_guard lock(_impl->mu);
    _impl->AddAccountLocked(account);
}

void StandIn::AddUser(const std::string& username, const std::string& password) {
    Account a;
    a.username = username;
    a.password = password;
    AddAccount(a);
}

// Tokens already issued to the user keep working until they expire, because Authorise looks at the
// token table alone.
bool StandIn::RemoveAccount(const std::string& username) {
    std::lock_guard lock(_impl->mu);
    return _impl->accounts.erase(ToLower(username)) > 0;
}

std::optional<Account> StandIn::GetAccount(const std::string& username) const {
    std::lock_guard lock(_impl->mu);
    auto it = _impl->accounts.find(ToLower(username));
    if (it == _impl->accounts.end()) return std::nullopt;
    return it->second;
}

// An unknown user, a free slot and a slot number other than 1 or 2 all give an empty string.
std::string StandIn::Slot(const std::string& username, int slot) const {
    auto a = GetAccount(username);
    if (!a) return {};
    return slot == 1 ? a->macMobile1 : slot == 2 ? a->macMobile2 : std::string();
}

// The address is not checked as the set_macmobile actions do, so a slot can also be emptied or
// given a special value.
bool StandIn::SetSlot(const std::string& username, int slot, const std::string& mac) {
    std::lock_guard lock(_impl->mu);
    Account* a = _impl->FindAccountLocked(username);
    if (!a || (slot != 1 && slot != 2)) return false;
    (slot == 1 ? a->macMobile1 : a->macMobile2) = mac;
    return true;
}

void StandIn::SetTokenLifetime(int seconds) {
    std::lock_guard lock(_impl->mu);
    _impl->tokenLifetime = seconds;
}

void StandIn::ExpireTokens() {
    std::lock_guard lock(_impl->mu);
    _impl->tokens.clear();
}

void StandIn::SetUnauthorizedAsHttp200(bool on) {
    std::lock_guard lock(_impl->mu);
    _impl->unauthorizedAs200 = on;
}

// Uses the same comparison as Authorise, so the tokens listed are those accepted at this moment.
std::vector<std::string> StandIn::ValidTokens() const {
    const double now = _impl->Now();
    std::lock_guard lock(_impl->mu);
    std::vector<std::string> out;
    for (const auto& [t, s] : _impl->tokens)
        if (s.expires > now) out.push_back(t);
    return out;
}

// A fault with times = 0 must not enter the queue: TakeFault lowers only counts above 0, so it
// would stay at the front for good.
void StandIn::InjectFault(const std::string& endpoint, const Fault& fault) {
    if (fault.times == 0) return;
    std::lock_guard lock(_impl->mu);
    _impl->faults[endpoint].push_back(fault);
}

// An empty name clears the queues of all endpoints, not just that of unknown routes.
void StandIn::ClearFaults(const std::string& endpoint) {
    std::lock_guard lock(_impl->mu);
    if (endpoint.empty())
        _impl->faults.clear();
    else
        _impl->faults.erase(endpoint);
}

// An empty name returns the whole log. Entries are copies, and the status of a request still in
// progress may not be set yet.
std::vector<RecordedRequest> StandIn::Requests(const std::string& endpoint) const {
    std::lock_guard lock(_impl->mu);
    std::vector<RecordedRequest> out;
    for (const RecordedRequest& r : _impl->log)
        if (endpoint.empty() || r.endpoint == endpoint) out.push_back(r);
    return out;
}

// Here an empty name is matched literally and finds the last request logged under "", unlike in
// Requests and RequestCount, where it means all.
std::optional<RecordedRequest> StandIn::LastRequest(const std::string& endpoint) const {
    std::lock_guard lock(_impl->mu);
    for (auto it = _impl->log.rbegin(); it != _impl->log.rend(); ++it)
        if (it->endpoint == endpoint) return *it;
    return std::nullopt;
}

int StandIn::RequestCount(const std::string& endpoint) const {
    std::lock_guard lock(_impl->mu);
    int n = 0;
    for (const RecordedRequest& r : _impl->log)
        if (endpoint.empty() || r.endpoint == endpoint) ++n;
    return n;
}

// The cleared entries are added to logDropped, so a request still in progress finds its index gone
// and does not write its status into a newer entry.
void StandIn::ClearRequests() {
    std::lock_guard lock(_impl->mu);
    _impl->logDropped += _impl->log.size();
    _impl->log.clear();
}

// An empty function brings back the system clock. Server threads call the function too, possibly
// several at once, so it has to allow that.
void StandIn::SetClock(std::function<double()> nowUnixSeconds) {
    std::lock_guard lock(_impl->clockMu);
    _impl->clock = std::move(nowUnixSeconds);
}

double StandIn::Now() const { return _impl->Now(); }
int64_t StandIn::GuideStart() const { return _impl->GuideStart(); }

// Changes what info.json announces from the next request on; no restart is needed.
void StandIn::SetAppVersion(int versionCode) {
    std::lock_guard lock(_impl->mu);
    _impl->appVersion = versionCode;
}

// "{media}" in a text is replaced by the media base URL when the feed is served. An empty list
// brings back the built-in items.
void StandIn::SetMediaFeedItems(std::vector<std::string> itemTexts) {
    std::lock_guard lock(_impl->mu);
    _impl->mediaItems = std::move(itemTexts);
}

void StandIn::SetNewsHeadlines(std::vector<std::string> titles) {
    std::lock_guard lock(_impl->mu);
    _impl->headlines = std::move(titles);
}

// The channel_list answer without a request, token or log entry, for comparing with what a client
// received.
std::string StandIn::ChannelListJson() const {
    const std::string payload = _impl->lineup.ChannelListPayload();
    return _impl->Envelope(200, "OK", &payload);
}

// Joins the same pieces that the epgall route streams. The start is read once, so all channels
// share it even if the clock moves on meanwhile.
std::string StandIn::EpgAllJson() const {
    const Lineup& l = _impl->lineup;
    const int64_t start = _impl->GuideStart();
    std::string payload;
    l.EpgAllBegin(payload);
    bool first = true;
    for (size_t i = 0; i < l.EpgAllPieceCount(); ++i) l.EpgAllPiece(i, start, first, payload);
    l.EpgAllEnd(payload);
    return _impl->Envelope(200, "OK", &payload);
}

const Lineup& StandIn::GetLineup() const { return _impl->lineup; }

std::vector<int> StandIn::ChannelIds() const {
    std::vector<int> out;
    for (const LineupChannel& c : _impl->lineup.Channels()) out.push_back(c.id);
    return out;
}

// An unknown channel gives an empty string. The scheme comes from `secure` here, not from the
// secureStreams option.
std::string StandIn::StreamUrl(int channelId, bool secure) const {
    const LineupChannel* c = _impl->lineup.FindById(channelId);
    return c ? _impl->StreamUrl(*c, secure) : std::string();
}

// The first sequence number a playlist fetched at this moment would list, by the same formula as
// in Impl::Live.
int64_t StandIn::LiveMediaSequence() const { return _impl->LiveEdge() - kPlaylistSegments + 1; }

}  // namespace quib_standin
