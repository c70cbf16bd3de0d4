#pragma once
// The stand-in service: middleware ("/api/v1/"), account service
// ("light-rest" actions), media server, live HLS test streams, feeds,
// application-info document and web pages, on loopback HTTP and HTTPS.
//
// Tests start one in-process on ephemeral ports:
//
//     quib_standin::StandIn standin;            // default Options
//     ASSERT_TRUE(standin.Start()) << standin.LastError();
//     BuildSettings::Set("middleware_base_url", standin.MiddlewareBase());
//     ...
//
// Every request is answered on the server's worker threads; all public
// methods are thread-safe and may be called while the server runs.
//
// Addresses (same on HTTP and HTTPS):
//   /api/v1/<endpoint>                 middleware (POST login, GET the rest; token + subsystem 80777)
//   <any prefix>/misc/light-rest[/]?action=...   account service (AccountBase() = /account)
//   /media/logos/..., /media/posters/N.jpg, /media/feed/N.jpg, /media/feed/clip.mp4   media server
//                                      (/media/feed/broken.jpg is not a picture)
//   /live/<id>/index.m3u8, /live/<id>/<sequence>.ts   live HLS (2 s segments, 5 listed, sliding with the clock)
//   /live/<id>/stream.ts               progressive live MPEG-TS (channels numbered 3, 13, 23, ...)
//   /webtoprint/rss?id=18               RSS media feed: <item><description>&lt;img src=URL &gt; (other ids: 404)
//   /feed/                              RSS news feed: rss/channel/item/title with emoji shortnames
//   /app/info.json                     application-info document
//   /app/quib-tv-<N>.apk, ...apk.sig   the app's update package of version N and its Ed25519 signature
//   /app/*.apk                         a dummy package (other apps)
//   /pages/help, /pages/register, /    HTML pages
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "standin/Lineup.h"

namespace quib_standin {

// Placeholder the account service keeps in the second mobile slot when it is free.
inline constexpr const char* kFreeSlotTwo = "01:02:03:04:05:06";
// Subsystem number every middleware request must carry.
inline constexpr int kSubsystem = 80777;

struct Options {
    std::string host = "127.0.0.1";
    int httpPort = 0;   // 0 = ephemeral, -1 = off
    int httpsPort = 0;  // 0 = ephemeral, -1 = off
    // Certificates and pre-rendered media (see scripts/prepare-assets). Empty:
    // $QUIB_STANDIN_ASSETS, else the build directory's "standin-assets".
    // Missing certificates are generated in memory for this run (CaFile()
    // then names a temporary file); missing media fall back to in-memory
    // pictures, and stream segments answer 404.
    std::string assetsDir;
    int channels = 12;  // channels in ordinary groups (groups 45 and 58 add a few more)
    int days = 2;       // guide length
    // Plain: the test guide; Realistic: shaped like a real service's (see Lineup.h).
    GuideStyle guideStyle = GuideStyle::Plain;
    uint32_t seed = 1;
    std::string
        accountsFile;  // optional; lines "user:password" (the rest of the line after the first ':'), '#' comments

    int tokenLifetimeSec = 3600;
    std::string apiKey = "Qb7RdK2mX9vLp4Tn8WsZ";  // account-service key, 20 letters and digits
    // The middleware login also checks that the sent serial occupies one of
    // the account's two mobile slots (as the real service does after the
    // account-service steps). Off by default so API tests can log in directly.
    bool checkDeviceSlot = false;
    // Application-info document.
    std::string appPackageName = "com.fendo.quib.tv";
    int appVersionCode = 100;
    // Guide start in unix seconds; 0 = derived from the clock (UTC midnight of
    // the current day minus 6 hours), so the guide always covers "now".
    int64_t guideStart = 0;
    // "channel_url" answers plain-HTTP stream addresses (players need no CA);
    // true: HTTPS ones (when HTTPS is on).
    bool secureStreams = false;
    bool verbose = false;  // one line per request on stderr (secrets masked)
};

struct Account {
    std::string username;
    std::string password;
    std::string email;
    std::string phone;
    std::string macMobile1;                 // empty = free
    std::string macMobile2 = kFreeSlotTwo;  // placeholder = free
    std::string macWired;
};

// What a fault does to the answer of one endpoint. Fields combine: e.g. a
// delay plus an HTTP status. Applied to the next `times` requests of the
// endpoint (-1 = until cleared); faults queued for one endpoint apply in turn.
//  - httpStatus alone: that status with an empty body;
//  - envelopeCode: the body becomes {"code":X,"message":message,"servertime":..}
//    for the middleware, {"ok":false,"error":message} for the account service,
//    answered with HTTP 200 unless httpStatus is set too (e.g. 500 + "Busy");
//  - body: replaces the body (Truncated cuts the endpoint's real body);
//  - dropConnection: the socket is reset before any byte is answered. Note an
//    HTTP client may retry a request on a reused connection once: use times=2
//    to make sure the caller sees the failure.
struct Fault {
    enum class Body {
        Normal,     // the endpoint's usual body (or the envelope below)
        Malformed,  // broken JSON / XML ("{\"code\":200,\"resp")
        Html,       // an HTML error page with Content-Type text/html
        Truncated,  // the real body cut in half (Content-Length matches the cut)
        Empty,      // no body at all
        Custom,     // customBody with customContentType
        // Feeds (RSS documents, served as application/rss+xml):
        EmptyFeed,       // a well-formed feed without items
        ExternalEntity,  // a DTD declaring an external entity (a local file) used in an item
        EntityBomb,      // a DTD of nested entities that would expand to gigabytes
        // A chunked body that never ends: the endpoint's JSON envelope opens
        // a list and then repeats list entries for ever.
        Endless,
    };
    int httpStatus = 0;               // 0 = the endpoint's own status
    std::optional<int> envelopeCode;  // middleware envelope {"code":X,"message":message}
    std::string message;              // envelope / account-service error text
    int delayMs = 0;                  // wait before answering
    Body body = Body::Normal;
    std::string customBody;
    std::string customContentType = "application/json";
    bool dropConnection = false;  // close the socket without any answer
    bool expireToken = false;     // the request's session token expires now: this and later uses answer 401
    // Pacing of the body (sent chunked, without a length, when any is set):
    // the first `stallAfterBytes` bytes at once, then nothing for `stallMs`
    // (-1: until the client gives up or the server stops), then the rest;
    // `dripBytesPerSecond` sends the whole body at that rate instead.
    int64_t stallAfterBytes = -1;
    int stallMs = -1;
    int dripBytesPerSecond = 0;
    int times = 1;  // -1 = every request until cleared

    static Fault Status(int httpStatus, int times = 1) {
        Fault f;
        f.httpStatus = httpStatus;
        f.times = times;
        return f;
    }
    static Fault Envelope(int code, std::string msg, int times = 1) {
        Fault f;
        f.envelopeCode = code;
        f.message = std::move(msg);
        f.times = times;
        return f;
    }
    static Fault Delay(int ms, int times = 1) {
        Fault f;
        f.delayMs = ms;
        f.times = times;
        return f;
    }
    static Fault WithBody(Body b, int times = 1) {
        Fault f;
        f.body = b;
        f.times = times;
        return f;
    }
    static Fault Drop(int times = 1) {
        Fault f;
        f.dropConnection = true;
        f.times = times;
        return f;
    }
    static Fault StallMidBody(int64_t afterBytes, int ms = -1, int times = 1) {
        Fault f;
        f.stallAfterBytes = afterBytes;
        f.stallMs = ms;
        f.times = times;
        return f;
    }
    static Fault Drip(int bytesPerSecond, int times = 1) {
        Fault f;
        f.dripBytesPerSecond = bytesPerSecond;
        f.times = times;
        return f;
    }
    // The endless body (see Body::Endless) under another status: an error
    // answer (401, 500, ...) that never ends.
    static Fault EndlessWithStatus(int httpStatus, int times = 1) {
        Fault f;
        f.httpStatus = httpStatus;
        f.body = Body::Endless;
        f.times = times;
        return f;
    }
    static Fault TokenExpired(int times = 1) {
        Fault f;
        f.expireToken = true;
        f.times = times;
        return f;
    }
};

// One request as it arrived.
struct RecordedRequest {
    std::string endpoint;  // endpoint name (see EndpointNames()), "" for unmatched paths
    std::string method;
    std::string path;                                          // decoded path
    std::string target;                                        // path and query exactly as sent (not decoded)
    std::string rawQuery;                                      // the part of target after '?', not decoded
    std::vector<std::pair<std::string, std::string>> params;   // decoded, in order
    std::vector<std::pair<std::string, std::string>> headers;  // names as sent
    std::string body;
    bool https = false;
    int status = 0;  // the HTTP status answered (0 = dropped)

    std::string Param(const std::string& key) const;  // first value or ""
    bool HasParam(const std::string& key) const;
    std::string Header(const std::string& name) const;  // case-insensitive, first or ""
};

// Endpoint names, for faults and counters:
//   middleware: "login", "channel_list", "channel_listwithepg", "channel_url",
//     "epg", "epgall", "vod_genres", "vod_library", "vod_info", "vod_search", "vod_url"
//   account service: "check_if_exists", "get_macmobile1", "get_macmobile2",
//     "set_macmobile1", "set_macmobile2", "get_macwired", "add_user",
//     "account_page" (action "login"); "light_rest" = any action (fault only)
//   others: "appinfo", "apk", "apk_sig", "media_feed", "news_feed", "logo" (any media-server
//     picture: logos, posters, feed pictures), "feed_picture" (the feed's pictures
//     only; faults of "logo" apply to them too), "feed_video", "hls_playlist",
//     "hls_segment", "ts_stream", "page" (help/register pages)
std::vector<std::string> EndpointNames();

class Lineup;  // Lineup.h: the generated line-up and guide (shapes documented there)

class StandIn {
public:
    explicit StandIn(Options options = {});
    ~StandIn();  // stops
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    bool Start();  // binds and serves; false (see LastError) on failure
    void Stop();   // idempotent; ends open streams
    bool IsRunning() const;
    std::string LastError() const;
    const Options& GetOptions() const;

    int HttpPort() const;           // -1 when off
    int HttpsPort() const;          // -1 when off
    std::string HttpBase() const;   // "http://127.0.0.1:PORT" (no trailing slash)
    std::string HttpsBase() const;  // "https://127.0.0.1:PORT"
    // Service addresses on HTTPS (HTTP when HTTPS is off); pass secure=false for HTTP.
    std::string MiddlewareBase(bool secure = true) const;  // ".../api/v1/"
    std::string AccountBase(bool secure = true) const;  // ".../account" (the client appends "/misc/light-rest?action=")
    std::string AccountPageBase(
        bool secure = true) const;  // ".../account/" (the client appends "misc/light-rest/?action=login...")
    std::string MediaFeedUrl(bool secure = true) const;  // ".../webtoprint/rss?id=18"
    std::string NewsFeedUrl(bool secure = true) const;   // ".../feed/"
    std::string AppInfoUrl(bool secure = true) const;    // ".../app/info.json"
    std::string HelpUrl(bool secure = true) const;       // ".../pages/help"
    std::string RegisterUrl(bool secure = true) const;   // ".../pages/register"
    std::string MediaServer(bool secure = true) const;   // what login returns as "mediaserver": ".../media"
    std::string ApiKey() const;
    std::string CaFile() const;  // PEM of the test CA (trust it for HTTPS)
    std::string AssetsDir() const;
    // Every client build-settings key that names this service, ready for
    // BuildSettings::Set(key, value): middleware_base_url, account_base_url,
    // account_api_key, rss_media_feed_url, rss_news_feed_url, app_info_url,
    // help_url, register_url, account_page_url, ca_bundle, update_public_key.
    std::map<std::string, std::string> ClientSettings(bool secure = true) const;

    // --- accounts (the demo account "demo" / "demo1234" always exists) ---
    void AddAccount(const Account& account);  // replaces one of the same name
    void AddUser(const std::string& username, const std::string& password);
    bool RemoveAccount(const std::string& username);
    std::optional<Account> GetAccount(const std::string& username) const;  // case-insensitive
    std::string Slot(const std::string& username, int slot) const;         // slot 1 or 2; "" if no such user
    bool SetSlot(const std::string& username, int slot, const std::string& mac);

    // --- sessions ---
    void SetTokenLifetime(int seconds);  // for tokens issued from now on
    void ExpireTokens();                 // every issued token becomes invalid: next data request answers 401
    // 401 delivery: HTTP 401 with envelope {"code":401,...} (default) or HTTP 200 with that envelope.
    void SetUnauthorizedAsHttp200(bool on);
    std::vector<std::string> ValidTokens() const;

    // --- faults ---
    void InjectFault(const std::string& endpoint, const Fault& fault);  // queued after earlier faults of the endpoint
    void ClearFaults(const std::string& endpoint = "");                 // "" = all

    // --- request log ---
    std::vector<RecordedRequest> Requests(const std::string& endpoint = "") const;  // "" = all, in arrival order
    std::optional<RecordedRequest> LastRequest(const std::string& endpoint) const;
    int RequestCount(const std::string& endpoint) const;
    void ClearRequests();

    // --- content ---
    // Clock used for tokens, guide anchor, live streams: unix time in seconds.
    void SetClock(std::function<double()> nowUnixSeconds);  // nullptr = system clock
    double Now() const;
    int64_t GuideStart() const;  // first programme begin of the guide
    void SetAppVersion(int versionCode);
    // How the update package is signed: properly with the update key, signed
    // and then changed ("tampered"), or signed with another key. Truncated and
    // slow downloads are faults of the "apk" endpoint (WithBody(Truncated), Drip).
    enum class PackageSigning { Good, Tampered, WrongKey };
    void SetPackageSigning(PackageSigning signing);
    // The update key's public half as the client's "update_public_key" setting takes it.
    std::string UpdatePublicKey() const;
    void SetMediaFeedItems(std::vector<std::string> itemTexts);  // raw item texts; empty vector = default feed
    void SetNewsHeadlines(std::vector<std::string> titles);      // empty vector = default headlines
    // Answer bodies as the service would send them now (for tests and benches).
    std::string ChannelListJson() const;
    std::string EpgAllJson() const;
    // Line-up facts (ids: 1000 + channel number; guide channel ids: 5000 + 3 * number).
    const Lineup& GetLineup() const;
    std::vector<int> ChannelIds() const;                              // every line-up entry id, groups 45/58 included
    std::string StreamUrl(int channelId, bool secure = false) const;  // what "channel_url" answers
    static constexpr int kSegmentSeconds = 2;
    static constexpr int kPlaylistSegments = 5;
    int64_t LiveMediaSequence() const;  // media sequence of the first segment in a live playlist now

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace quib_standin
