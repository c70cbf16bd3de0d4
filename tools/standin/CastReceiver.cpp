/*
 * Plays a Cast device on an IPv4 TLS socket. Start prepares the context, certificate and listener,
 * then launches AcceptLoop, which hands each accepted socket to a thread running Serve. Serve
 * turns received bytes into messages for Handle, which records them, changes the device state
 * under Impl::mutex and queues replies in the connection's outbox; Flush later writes them. While
 * that thread runs, it alone uses the SSL object, so other threads just append to the outbox or
 * set flags. Stop must end the accept thread before it joins the connections, and the destructor
 * calls it.
 */
#include "standin/CastReceiver.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <list>
#include <mutex>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <simdjson.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "castwire/CastFrame.h"
#include "standin/Json.h"

namespace quib_standin {

namespace {
constexpr const char* kConnectionNs = "urn:x-cast:com.google.cast.tp.connection";
constexpr const char* kHeartbeatNs = "urn:x-cast:com.google.cast.tp.heartbeat";
constexpr const char* kReceiverNs = "urn:x-cast:com.google.cast.receiver";
constexpr const char* kMediaNs = "urn:x-cast:com.google.cast.media";
constexpr const char* kPlatform = "receiver-0";
// Upper bound on one wait in Serve and Flush. It is also how long bytes queued by another thread,
// or a stop request, may go unnoticed on an idle connection.
constexpr int kPollMs = 10;
constexpr int kHandshakeMs = 5000;

using Clock = std::chrono::steady_clock;

// Taken from the steady clock, so the deadlines and ping times built on it do not jump when the
// wall clock is set.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// A missing key, a value that is not a string and a parent that is not an object all give an empty
// string, so callers need no error path for odd payloads.
std::string Str(simdjson::dom::element e, const char* key) {
    std::string_view v;
    if (e[key].get(v)) return {};
    return std::string(v);
}

// Same leniency as Str: a missing, fractional or non-numeric value gives 0, which then goes back
// to the sender as the requestId.
int64_t Int(simdjson::dom::element e, const char* key) {
    int64_t v = 0;
    if (e[key].get(v)) return 0;
    return v;
}

// A garbage body with a valid length prefix: not a CastMessage.
std::string MalformedFrame() {
    const std::string body = "\x0a\xff\xff\xff\xff\x0f garbage";
    std::string frame(4, '\0');
    // The prefix is four bytes, high byte first. The body has 14 bytes, so it reads 0, 0, 0, 14;
    // filling just the last byte works while the body stays below 256 bytes.
    frame[3] = static_cast<char>(body.size());
    return frame + body;
}

// Deleters that let unique_ptr release the OpenSSL objects on every return path of Start and
// MakeSelfSigned.
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
};

// A self-signed certificate as a receiver has one (no CA behind it).
bool MakeSelfSigned(std::unique_ptr<EVP_PKEY, KeyFree>& key, std::unique_ptr<X509, CertFree>& cert) {
    // Atomic and shared by the whole process, so two receivers in one test run get certificates
    // with different serial numbers, even when they start at the same time.
    static std::atomic<long> serial{1000};
    key.reset(EVP_EC_gen("P-256"));
    if (!key) return false;
    cert.reset(X509_new());
    // The field counts from zero: 2 means X.509 version 3.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
    // Valid from an hour ago until two days from now, so a small difference between clocks does
    // not make a new certificate look not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 60L * 60 * 24 * 2);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Quib stand-in receiver"), -1, -1, 0);
    // Using the subject as issuer makes the certificate self-issued. Signing has to stay last,
    // because the signature covers all the fields set above.
    X509_set_issuer_name(cert.get(), name);
    return X509_sign(cert.get(), key.get(), EVP_sha256()) > 0;
}

// Writes the SHA-256 digest as uppercase hex pairs with colons between them: 32 bytes become 64
// digits and 31 colons, 95 characters. A null certificate or a failed digest gives an empty
// string.
std::string FingerprintOf(X509* cert) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (!cert || X509_digest(cert, EVP_sha256(), md, &n) != 1) return {};
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned int i = 0; i < n; ++i) {
        if (i) out.push_back(':');
        out.push_back(hex[md[i] >> 4]);
        out.push_back(hex[md[i] & 15]);
    }
    return out;
}
}  // namespace

struct CastReceiver::Impl {
    CastReceiverOptions opt;
    // Guards the device state, the connection list and the senderId, connectedToTransport and
    // closedCleanly of each connection. Where outMutex is needed as well, this one is taken first;
    // keep that order, or two threads can block each other.
    mutable std::mutex mutex;
    std::string lastError;
    int listenFd = -1;
    int port = 0;
    SSL_CTX* ctx = nullptr;
    std::string fingerprint;
    std::atomic<bool> running{false};
    std::thread acceptThread;

    struct Connection {
        int fd = -1;
        SSL* ssl = nullptr;
        std::thread thread;
        std::mutex outMutex;
        std::string outbox;  // bytes waiting to be written by the connection's thread
        // A request to the connection's thread to end without a TLS goodbye. The thread polls it,
        // so it takes effect within a short wait.
        std::atomic<bool> drop{false};
        // Set by the connection's thread as its last step. From then on Reap may join it, and
        // queued messages skip it.
        std::atomic<bool> done{false};
        // The name replies are addressed to. It starts with this default and follows the source_id
        // of the latest JSON message that carried one.
        std::string senderId = "sender-0";
        bool connectedToTransport = false;
        bool closedCleanly = false;
    };
    // Held by pointer, so the raw pointer given to a connection's thread stays valid while entries
    // are added, erased or moved into Reap's own list.
    std::list<std::unique_ptr<Connection>> connections;

    // Shared state of the device, under `mutex`.
    CastFault fault = CastFault::None;
    bool appRunning = false;
    // Never reset, so a relaunched application gets new ids: the first launch gives "web-1", the
    // next one after a stop "web-2". Messages for the old transport then no longer match.
    int sessionCounter = 0;
    std::string sessionId;
    std::string transportId;
    // 0 means nothing has been loaded in this session. Each LOAD raises it by one, and a stop or a
    // new launch sets it back.
    int mediaSessionId = 0;
    std::string mediaJson;  // the media object of the last LOAD
    std::vector<CastRecord> records;
    std::vector<CastLoad> loads;
    int pingsAnswered = 0;
    int pongsReceived = 0;
    int accepted = 0;
    int closedCleanly = 0;

    // Can be called from any thread, since it touches the outbox and not the SSL object. The bytes
    // leave when the connection's own thread next runs Flush.
    static void Queue(Connection& c, const std::string& bytes) {
        std::lock_guard lock(c.outMutex);
        c.outbox += bytes;
    }

    static void QueueMessage(Connection& c, const std::string& source, const std::string& destination,
                             const std::string& ns, const std::string& json) {
        Queue(c, castwire::EncodeFrame(castwire::MakeMessage(source, destination, ns, json)));
    }

    // Answers, with the fault that applies (under `mutex`).
    void Answer(Connection& c, const std::string& source, const std::string& ns, const std::string& json) {
        if (fault == CastFault::MalformedFrame) Queue(c, MalformedFrame());
        QueueMessage(c, source, c.senderId, ns, json);
    }

    // Reads the session state, so the caller holds `mutex`. Without a running application the
    // "applications" key is left out altogether and just the volume remains. A requestId of 0
    // marks a status nobody asked for.
    std::string ReceiverStatusJson(int64_t requestId) const {
        std::string json = "{\"type\":\"RECEIVER_STATUS\",\"requestId\":" + std::to_string(requestId) + ",\"status\":{";
        if (appRunning) {
            json += "\"applications\":[{\"appId\":" + JsonString(opt.appId) + ",\"displayName\":\"Quib receiver\"," +
                    "\"isIdleScreen\":false,\"namespaces\":[{\"name\":" + JsonString(kMediaNs) +
                    "}],\"sessionId\":" + JsonString(sessionId) + ",\"statusText\":\"Quib receiver\"," +
                    "\"transportId\":" + JsonString(transportId) + "}],";
        }
        json += "\"volume\":{\"level\":1.0,\"muted\":false}}}";
        return json;
    }

    // The caller holds `mutex`. Before the first LOAD the status array is empty; afterwards it has
    // one entry that always reports PLAYING at time 0, because no playback is simulated. mediaJson
    // goes in unescaped, as it is JSON text already.
    std::string MediaStatusJson(int64_t requestId) const {
        std::string json = "{\"type\":\"MEDIA_STATUS\",\"requestId\":" + std::to_string(requestId) + ",\"status\":[";
        if (mediaSessionId > 0) {
            json += "{\"mediaSessionId\":" + std::to_string(mediaSessionId) +
                    ",\"playbackRate\":1,\"playerState\":\"PLAYING\",\"currentTime\":0,\"supportedMediaCommands\":1,"
                    "\"volume\":{\"level\":1,\"muted\":false},\"media\":" +
                    mediaJson + "}";
        }
        json += "]}";
        return json;
    }

    // One message from a sender (the connection's thread, without `mutex`).
    // Returns false when the connection is to be cut.
    bool Handle(Connection& c, const castwire::CastMessage& m) {
        CastRecord record{m.source_id(), m.destination_id(), m.namespace_(), m.payload_utf8(), {}};
        // The parser owns the memory that doc and the elements taken from it point into, so it has
        // to live until the end of this method. Parsing is done before the lock, so a large
        // payload does not hold up the other connections.
        simdjson::dom::parser parser;
        simdjson::dom::element doc;
        const bool isObject = m.payload_type() == castwire::CastMessage::STRING &&
                              !parser.parse(record.payload).get(doc) && doc.is_object();
        if (isObject) record.type = Str(doc, "type");
        std::lock_guard lock(mutex);
        // Recorded before any check, so tests also see binary or non-JSON messages, with an empty
        // type. Those get no reply and the connection stays open.
        records.push_back(record);
        if (!isObject) return true;
        if (!m.source_id().empty()) c.senderId = m.source_id();
        const std::string& type = record.type;
        const int64_t requestId = Int(doc, "requestId");
        const std::string& ns = record.ns;
        if (ns == kConnectionNs) {
            // A CONNECT to "receiver-0" is recorded but changes nothing here; just one to the
            // running application's transport makes this connection a target for the CLOSE in
            // StopApp.
            if (type == "CONNECT" && m.destination_id() == transportId && appRunning) c.connectedToTransport = true;
            if (type == "CLOSE" && m.destination_id() == kPlatform) {
                // Returning false makes Serve leave its loop, and Serve adds this flag to the
                // shared counter there.
                c.closedCleanly = true;
                return false;
            }
            if (type == "CLOSE" && m.destination_id() == transportId) c.connectedToTransport = false;
        } else if (ns == kHeartbeatNs) {
            // Under NoPong the PING is still in the records but is neither counted nor answered.
            // PONGs from the sender are counted whatever the fault.
            if (type == "PING" && fault != CastFault::NoPong) {
                ++pingsAnswered;
                // The PONG comes from the address that was pinged, so a PING to the transport is
                // answered by the transport and one to "receiver-0" by the platform.
                QueueMessage(c, m.destination_id(), c.senderId, kHeartbeatNs, "{\"type\":\"PONG\"}");
            } else if (type == "PONG") {
                ++pongsReceived;
            }
        } else if (ns == kReceiverNs) {
            if (type == "GET_STATUS") {
                Answer(c, kPlatform, kReceiverNs, ReceiverStatusJson(requestId));
            } else if (type == "LAUNCH") {
                const std::string appId = Str(doc, "appId");
                // The fault is looked at first: with RefuseLaunch even the right appId gets
                // NOT_ALLOWED, while an unknown appId without the fault gets NOT_FOUND.
                if (fault == CastFault::RefuseLaunch || appId != opt.appId) {
                    Answer(c, kPlatform, kReceiverNs,
                           "{\"type\":\"LAUNCH_ERROR\",\"requestId\":" + std::to_string(requestId) + ",\"reason\":" +
                               JsonString(fault == CastFault::RefuseLaunch ? "NOT_ALLOWED" : "NOT_FOUND") + "}");
                } else {
                    // A LAUNCH while the application runs joins the existing session: the ids
                    // stay, the loaded media stays, and the sender just gets the current status.
                    if (!appRunning) {
                        appRunning = true;
                        ++sessionCounter;
                        sessionId = "5e55-" + std::to_string(sessionCounter);
                        transportId = "web-" + std::to_string(sessionCounter);
                        mediaSessionId = 0;
                    }
                    Answer(c, kPlatform, kReceiverNs, ReceiverStatusJson(requestId));
                }
            } else if (type == "STOP") {
                // The asking connection is passed as the exception, so it gets one status,
                // carrying its own requestId, instead of an additional unsolicited one. With
                // nothing running StopApp does nothing and the status is still sent.
                StopApp(&c);
                Answer(c, kPlatform, kReceiverNs, ReceiverStatusJson(requestId));
            } else {
                Answer(c, kPlatform, kReceiverNs,
                       "{\"type\":\"INVALID_REQUEST\",\"requestId\":" + std::to_string(requestId) +
                           ",\"reason\":\"INVALID_COMMAND\"}");
            }
        } else if (ns == kMediaNs) {
            if (!appRunning || m.destination_id() != transportId) {
                // After a stop transportId is empty, so the refusal then comes from "receiver-0"
                // instead of from an empty source.
                Answer(c, transportId.empty() ? kPlatform : transportId, kMediaNs,
                       "{\"type\":\"INVALID_REQUEST\",\"requestId\":" + std::to_string(requestId) +
                           ",\"reason\":\"INVALID_MEDIA_SESSION_ID\"}");
            } else if (type == "LOAD") {
                // Cut before the load is stored: the message shows up in Received() but not in
                // Loads(), and mediaSessionId does not move.
                if (fault == CastFault::DropOnLoad) return false;
                simdjson::dom::element media;
                simdjson::dom::element metadata;
                CastLoad load;
                // Every part is optional. Fields that are absent leave the matching members of the
                // CastLoad empty, and the load is stored all the same, so tests can check what the
                // sender left out.
                if (!doc["media"].get(media)) {
                    load.url = Str(media, "contentId");
                    load.contentType = Str(media, "contentType");
                    load.streamType = Str(media, "streamType");
                    if (!media["metadata"].get(metadata)) {
                        load.title = Str(metadata, "title");
                        load.subtitle = Str(metadata, "subtitle");
                        simdjson::dom::array images;
                        if (!metadata["images"].get(images) && images.size() > 0)
                            load.imageUrl = Str(images.at(0), "url");
                    }
                    // Kept as text, because the element is tied to the parser, which ends with
                    // this call. Later GET_STATUS replies repeat it.
                    mediaJson = simdjson::minify(media);
                }
                load.sessionId = Str(doc, "sessionId");
                loads.push_back(load);
                ++mediaSessionId;
                Answer(c, transportId, kMediaNs, MediaStatusJson(requestId));
            } else if (type == "GET_STATUS") {
                Answer(c, transportId, kMediaNs, MediaStatusJson(requestId));
            } else {
                Answer(c, transportId, kMediaNs,
                       "{\"type\":\"INVALID_REQUEST\",\"requestId\":" + std::to_string(requestId) +
                           ",\"reason\":\"INVALID_COMMAND\"}");
            }
        }
        return true;
    }

    // Ends the application (under `mutex`): every sender on its transport
    // hears CLOSE from it and a status without it (except `except`, which gets its answer).
    void StopApp(Connection* except) {
        if (!appRunning) return;
        const std::string transport = transportId;
        // Cleared before the loop, because ReceiverStatusJson reads it: the statuses queued below
        // must no longer list the application.
        appRunning = false;
        mediaSessionId = 0;
        for (auto& other : connections) {
            if (other->done) continue;
            if (other->connectedToTransport)
                QueueMessage(*other, transport, other->senderId, kConnectionNs, "{\"type\":\"CLOSE\"}");
            // Reset for each live connection, so a sender has to CONNECT again to the transport of
            // the next session.
            other->connectedToTransport = false;
            if (other.get() != except)
                QueueMessage(*other, kPlatform, other->senderId, kReceiverNs, ReceiverStatusJson(0));
        }
        transportId.clear();
        sessionId.clear();
    }

    // Writes what is queued; false when the peer is gone.
    static bool Flush(Connection& c) {
        std::string bytes;
        {
            std::lock_guard lock(c.outMutex);
            // Swapping out the whole outbox keeps the lock short, so threads calling Queue do not
            // wait for the network. Bytes queued meanwhile go out with the next Flush.
            bytes.swap(c.outbox);
        }
        size_t done = 0;
        const int64_t deadline = NowMs() + 2000;
        while (done < bytes.size()) {
            // After a WANT result OpenSSL expects the same write again. `bytes` and `done` do not
            // change in between, so the retry passes the same pointer and length.
            const int n = SSL_write(c.ssl, bytes.data() + done, static_cast<int>(bytes.size() - done));
            if (n > 0) {
                done += static_cast<size_t>(n);
                continue;
            }
            const int err = SSL_get_error(c.ssl, n);
            // The two-second limit covers the whole batch and is checked when a write cannot
            // proceed, so a peer that stops reading cannot hold the thread for good.
            if ((err != SSL_ERROR_WANT_WRITE && err != SSL_ERROR_WANT_READ) || NowMs() > deadline) return false;
            // Waits in the direction TLS asked for: a write can need incoming bytes first, and
            // then waiting for POLLOUT would return immediately and spin.
            pollfd p{c.fd, static_cast<short>(err == SSL_ERROR_WANT_WRITE ? POLLOUT : POLLIN), 0};
            poll(&p, 1, kPollMs);
        }
        return true;
    }

    // Life of one connection on its own thread: handshake, then a loop of flush, ping, read and
    // handle, then the farewell. It ends when the peer closes, Handle returns false, `drop` is set
    // or the receiver stops.
    void Serve(Connection& c) {
        // TLS handshake on the non-blocking socket.
        const int64_t handshakeEnd = NowMs() + kHandshakeMs;
        while (true) {
            const int r = SSL_accept(c.ssl);
            if (r == 1) break;
            const int err = SSL_get_error(c.ssl, r);
            // A peer that connects but never completes the handshake is given up after
            // kHandshakeMs. A stop or drop also ends the wait, at the latest one poll later.
            if ((err != SSL_ERROR_WANT_READ && err != SSL_ERROR_WANT_WRITE) || NowMs() > handshakeEnd || !running ||
                c.drop) {
                c.done = true;
                return;
            }
            pollfd p{c.fd, static_cast<short>(err == SSL_ERROR_WANT_WRITE ? POLLOUT : POLLIN), 0};
            poll(&p, 1, kPollMs);
        }
        castwire::FrameReader reader;
        int64_t nextPing = NowMs() + opt.heartbeatMs;
        char buffer[16384];
        bool alive = true;
        while (alive && running && !c.drop) {
            if (!Flush(c)) break;
            if (NowMs() >= nextPing) {
                nextPing = NowMs() + opt.heartbeatMs;
                std::string sender;
                {
                    std::lock_guard lock(mutex);
                    sender = c.senderId;
                }
                QueueMessage(c, kPlatform, sender, kHeartbeatNs, "{\"type\":\"PING\"}");
                // Goes round again so the PING is flushed right away instead of after the wait
                // below.
                continue;
            }
            // Bytes OpenSSL has already decrypted do not make the socket readable. Without this
            // check the rest of a record could sit there until the peer sends more.
            if (SSL_pending(c.ssl) == 0) {
                pollfd p{c.fd, POLLIN, 0};
                if (poll(&p, 1, kPollMs) <= 0) continue;
            }
            const int n = SSL_read(c.ssl, buffer, sizeof buffer);
            if (n <= 0) {
                const int err = SSL_get_error(c.ssl, n);
                if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) continue;
                break;  // closed or broken
            }
            reader.Feed(std::string_view(buffer, static_cast<size_t>(n)));
            castwire::CastMessage message;
            // One read can hold several frames or just part of one. The reader keeps a partial
            // frame until the next Feed, and a result that is neither Message nor NeedMore is
            // skipped without closing the connection.
            while (alive) {
                const auto result = reader.Next(message);
                if (result == castwire::FrameReader::Result::NeedMore) break;
                if (result != castwire::FrameReader::Result::Message) continue;
                alive = Handle(c, message);
            }
        }
        // Last chance for queued replies, for example when the receiver stops. It is skipped when
        // Handle ended the connection or it was dropped.
        if (alive && !c.drop) Flush(c);
        {
            std::lock_guard lock(mutex);
            if (c.closedCleanly) ++closedCleanly;
        }
        if (!c.drop) SSL_shutdown(c.ssl);
        // Comes after the counter, so once OpenConnections no longer counts this connection,
        // ClosedCleanly already includes it.
        c.done = true;
    }

    void AcceptLoop() {
        while (running) {
            pollfd p{listenFd, POLLIN, 0};
            // The 50 ms limit bounds how long Stop waits for this thread, and the idle rounds are
            // used to clear away finished connections.
            if (poll(&p, 1, 50) <= 0) {
                Reap(false);
                continue;
            }
            const int fd = accept(listenFd, nullptr, nullptr);
            if (fd < 0) continue;
            // Serve and Flush depend on a non-blocking socket: otherwise SSL_accept or SSL_read
            // could block past their deadlines and ignore `running` and `drop`.
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            auto conn = std::make_unique<Connection>();
            conn->fd = fd;
            conn->ssl = SSL_new(ctx);
            SSL_set_fd(conn->ssl, fd);
            Connection* raw = conn.get();
            {
                std::lock_guard lock(mutex);
                ++accepted;
                connections.push_back(std::move(conn));
            }
            // Started after the connection is in the list, so DropConnections and SendRaw can
            // reach it from its first moment. The thread member is used just here and in Reap,
            // which runs on this thread or after it was joined.
            raw->thread = std::thread([this, raw] { Serve(*raw); });
            Reap(false);
        }
    }

    // Joins finished connections (all of them when `all`).
    void Reap(bool all) {
        // Entries are taken out under the lock but joined outside it. Serve locks `mutex` in
        // Handle and on its way out, so joining while holding it would block forever.
        std::list<std::unique_ptr<Connection>> finished;
        {
            std::lock_guard lock(mutex);
            for (auto it = connections.begin(); it != connections.end();) {
                if (all || (*it)->done) {
                    finished.push_back(std::move(*it));
                    it = connections.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (auto& c : finished) {
            c->drop = c->drop || all;
            // The join has to precede freeing the SSL object and closing the descriptor, which the
            // thread uses until it returns.
            if (c->thread.joinable()) c->thread.join();
            if (c->ssl) SSL_free(c->ssl);
            if (c->fd >= 0) close(c->fd);
        }
    }
};

// Just stores the options; no socket, thread or certificate exists until Start.
CastReceiver::CastReceiver(CastReceiverOptions options) : _impl(std::make_unique<Impl>()) {
    _impl->opt = std::move(options);
}

CastReceiver::~CastReceiver() { Stop(); }

// Returns true at once when already running. Each failure after the context exists calls Stop,
// which releases what was opened so far, and leaves the reason in lastError.
bool CastReceiver::Start() {
    Impl& d = *_impl;
    if (d.running) return true;
    d.ctx = SSL_CTX_new(TLS_server_method());
    if (!d.ctx) {
        d.lastError = "cannot create a TLS context";
        return false;
    }
    // Order of choice: the certFile option, then the assets folder unless freshCertificate is set,
    // then a generated certificate. A certFile that is given is used even with freshCertificate.
    std::string cert = d.opt.certFile, key = d.opt.keyFile;
    if (cert.empty() && !d.opt.freshCertificate) {
        std::string assets = d.opt.assetsDir;
        if (assets.empty())
            if (const char* env = std::getenv("QUIB_STANDIN_ASSETS")) assets = env;
#ifdef QUIB_STANDIN_DEFAULT_ASSETS
        if (assets.empty()) assets = QUIB_STANDIN_DEFAULT_ASSETS;
#endif
        // Both files must be readable; if one is missing the generated certificate is used. A
        // certFile from the options has no such fallback, and failing to load it fails Start.
        if (!assets.empty() && access((assets + "/certs/cast.pem").c_str(), R_OK) == 0 &&
            access((assets + "/certs/cast.key").c_str(), R_OK) == 0) {
            cert = assets + "/certs/cast.pem";
            key = assets + "/certs/cast.key";
        }
    }
    if (!cert.empty()) {
        if (SSL_CTX_use_certificate_file(d.ctx, cert.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_use_PrivateKey_file(d.ctx, key.c_str(), SSL_FILETYPE_PEM) != 1) {
            d.lastError = "cannot read the receiver certificate " + cert;
            Stop();
            return false;
        }
    } else {
        std::unique_ptr<EVP_PKEY, KeyFree> k;
        std::unique_ptr<X509, CertFree> c;
        if (!MakeSelfSigned(k, c) || SSL_CTX_use_certificate(d.ctx, c.get()) != 1 ||
            SSL_CTX_use_PrivateKey(d.ctx, k.get()) != 1) {
            d.lastError = "cannot make a receiver certificate";
            Stop();
            return false;
        }
    }
    // Read back from the context, so it describes the certificate actually served, whichever way
    // it was chosen.
    d.fingerprint = FingerprintOf(SSL_CTX_get0_certificate(d.ctx));

    d.listenFd = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    // Lets a fixed port be bound again soon after a Stop, while old connections are still in
    // TIME_WAIT.
    setsockopt(d.listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(d.opt.port));
    // Accepts numeric IPv4 only and does no name lookup, so "localhost" is refused here.
    if (inet_pton(AF_INET, d.opt.host.c_str(), &addr.sin_addr) != 1) {
        d.lastError = "the receiver needs an IPv4 address, not " + d.opt.host;
        Stop();
        return false;
    }
    if (bind(d.listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(d.listenFd, 8) != 0) {
        // Built before Stop, whose own system calls could overwrite errno.
        d.lastError = "cannot listen on " + d.opt.host + ":" + std::to_string(d.opt.port) + ": " + std::strerror(errno);
        Stop();
        return false;
    }
    // With port 0 the kernel picks a free one at bind, so the real number has to be asked for.
    // Port and Address report it from here on.
    socklen_t len = sizeof addr;
    getsockname(d.listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
    d.port = ntohs(addr.sin_port);
    // Must be set before the thread starts, since AcceptLoop returns as soon as it finds it false.
    d.running = true;
    d.acceptThread = std::thread([&d] { d.AcceptLoop(); });
    return true;
}

// The order matters: clear the flag, join the accept thread so no connection can be added, join
// the connections, then close the listener and free the context. Each step checks for its
// resource, so it also works after a failed Start or a second time. Records, counters and
// application state are kept.
void CastReceiver::Stop() {
    Impl& d = *_impl;
    d.running = false;
    if (d.acceptThread.joinable()) d.acceptThread.join();
    d.Reap(true);
    if (d.listenFd >= 0) close(d.listenFd);
    d.listenFd = -1;
    if (d.ctx) SSL_CTX_free(d.ctx);
    d.ctx = nullptr;
}

std::string CastReceiver::LastError() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->lastError;
}
int CastReceiver::Port() const { return _impl->port; }
std::string CastReceiver::Address() const { return _impl->opt.host + ":" + std::to_string(_impl->port); }
std::string CastReceiver::Fingerprint() const { return _impl->fingerprint; }
const CastReceiverOptions& CastReceiver::GetOptions() const { return _impl->opt; }

// Applies to messages handled from now on and stays until another fault or None is set; replies
// already queued are not changed.
void CastReceiver::SetFault(CastFault fault) {
    std::lock_guard lock(_impl->mutex);
    _impl->fault = fault;
}

void CastReceiver::EndSession() {
    std::lock_guard lock(_impl->mutex);
    _impl->StopApp(nullptr);
}

void CastReceiver::DropConnections() {
    std::lock_guard lock(_impl->mutex);
    for (auto& c : _impl->connections) {
        // Raised before the shutdown wakes the thread, so Serve sees it and leaves without
        // flushing or a TLS goodbye. The descriptor is still open here, because Reap takes a
        // connection off the list under this mutex before closing it.
        c->drop = true;
        shutdown(c->fd, SHUT_RDWR);
    }
}

// No framing is added: the caller supplies the length prefix, right or wrong. A connection still
// in its handshake gets the bytes once that completes.
void CastReceiver::SendRaw(const std::string& bytes) {
    std::lock_guard lock(_impl->mutex);
    for (auto& c : _impl->connections)
        if (!c->done) Impl::Queue(*c, bytes);
}

// Encoded once for all connections, so everyone gets the given destination, not their own
// senderId.
void CastReceiver::SendMessage(const std::string& ns, const std::string& json, const std::string& source,
                               const std::string& destination) {
    SendRaw(castwire::EncodeFrame(castwire::MakeMessage(source, destination, ns, json)));
}

// An empty namespace returns everything. The result is a copy in order of arrival, so it stays
// valid while more messages come in.
std::vector<CastRecord> CastReceiver::Received(const std::string& ns) const {
    std::lock_guard lock(_impl->mutex);
    if (ns.empty()) return _impl->records;
    std::vector<CastRecord> out;
    for (const auto& r : _impl->records)
        if (r.ns == ns) out.push_back(r);
    return out;
}

std::vector<CastLoad> CastReceiver::Loads() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->loads;
}

int CastReceiver::PingsAnswered() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->pingsAnswered;
}

int CastReceiver::PongsReceived() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->pongsReceived;
}

bool CastReceiver::IsAppRunning() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->appRunning;
}

// Includes connections still in their handshake, and leaves out finished ones that Reap has not
// collected yet.
int CastReceiver::OpenConnections() const {
    std::lock_guard lock(_impl->mutex);
    int n = 0;
    for (const auto& c : _impl->connections)
        if (!c->done) ++n;
    return n;
}

int CastReceiver::ConnectionsAccepted() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->accepted;
}

int CastReceiver::ClosedCleanly() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->closedCleanly;
}

// Empties just the two lists. The ping, pong and connection counters go on, as do the session and
// its mediaSessionId.
void CastReceiver::ClearRecords() {
    std::lock_guard lock(_impl->mutex);
    _impl->records.clear();
    _impl->loads.clear();
}

}  // namespace quib_standin
