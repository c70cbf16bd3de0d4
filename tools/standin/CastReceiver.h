#pragma once
// A cast receiver on loopback for the sender's tests and for `scripts/run`:
// TLS with a self-signed certificate, length-prefixed CastMessage frames,
// the connection, heartbeat, receiver and media namespaces. It answers as a
// device does (GET_STATUS, LAUNCH, STOP, LOAD, PING) and records every
// message it receives.
//
//     quib_standin::CastReceiver receiver;          // ephemeral port
//     ASSERT_TRUE(receiver.Start()) << receiver.LastError();
//     BuildSettings::Set("cast_receivers", receiver.Address());
//
// Each connection runs on a thread of its own; every public method is
// thread-safe.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quib_standin {

struct CastReceiverOptions {
    std::string host = "127.0.0.1";
    int port = 0;  // 0 = ephemeral
    // Self-signed certificate and key (PEM). Empty: "cast.pem"/"cast.key" of
    // the assets folder (scripts/prepare-assets), else one made for this run.
    std::string certFile;
    std::string keyFile;
    std::string assetsDir;           // empty: $QUIB_STANDIN_ASSETS or the build's standin-assets
    bool freshCertificate = false;   // always make a new certificate (another device on the same address)
    std::string appId = "CC1AD845";  // the application it can launch
    std::string friendlyName = "Quib stand-in receiver";
    int heartbeatMs = 5000;  // the receiver's own PINGs to each sender
};

// Misbehaviour on purpose, for the sender's error paths.
enum class CastFault {
    None,
    RefuseLaunch,    // LAUNCH is answered with LAUNCH_ERROR
    DropOnLoad,      // the connection is cut without a word when a LOAD arrives
    NoPong,          // PINGs are no longer answered (the receiver keeps sending its own)
    MalformedFrame,  // a frame that is not a CastMessage goes before every answer
};

// One message as it arrived.
struct CastRecord {
    std::string source;
    std::string destination;
    std::string ns;
    std::string payload;  // the JSON text as sent
    std::string type;     // payload "type"
};

// One LOAD as it arrived.
struct CastLoad {
    std::string url;
    std::string contentType;
    std::string streamType;
    std::string title;
    std::string subtitle;
    std::string imageUrl;
    std::string sessionId;
};

class CastReceiver {
public:
    explicit CastReceiver(CastReceiverOptions options = {});
    ~CastReceiver();  // stops
    CastReceiver(const CastReceiver&) = delete;
    CastReceiver& operator=(const CastReceiver&) = delete;

    bool Start();
    void Stop();
    std::string LastError() const;
    int Port() const;
    std::string Address() const;      // "host:port"
    std::string Fingerprint() const;  // SHA-256 of the certificate, "AB:CD:..."
    const CastReceiverOptions& GetOptions() const;

    void SetFault(CastFault fault);
    // The receiver ends the application itself: CLOSE from its transport and
    // a status without it go to every connected sender.
    void EndSession();
    // Cuts every connection without a word.
    void DropConnections();
    // Sends raw bytes to every connected sender (broken frames, odd messages).
    void SendRaw(const std::string& bytes);
    // Sends a string message to every connected sender.
    void SendMessage(const std::string& ns, const std::string& json, const std::string& source = "receiver-0",
                     const std::string& destination = "*");

    std::vector<CastRecord> Received(const std::string& ns = "") const;
    std::vector<CastLoad> Loads() const;
    int PingsAnswered() const;
    int PongsReceived() const;
    bool IsAppRunning() const;
    int OpenConnections() const;
    int ConnectionsAccepted() const;
    // Connections that ended with the sender's CLOSE to "receiver-0".
    int ClosedCleanly() const;
    void ClearRecords();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace quib_standin
