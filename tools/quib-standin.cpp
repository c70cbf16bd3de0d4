// quib-standin: runs the stand-in service on its own (demo backend).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "standin/CastReceiver.h"
#include "standin/StandIn.h"

namespace {

// The defaults quoted here are set separately at the top of main, for example 8080, 8443, 40
// channels and 3 days. Change both places together.
const char* const kUsage =
    "Usage: quib-standin [options]\n"
    "Serves the middleware, the account service, the media server, live test\n"
    "streams, feeds and pages on loopback for the Quib TV client.\n"
    "\n"
    "  --host ADDR           address to listen on (default 127.0.0.1)\n"
    "  --http-port N         plain HTTP port (default 8080; 0 = any free port, -1 = off)\n"
    "  --https-port N        HTTPS port (default 8443; 0 = any free port, -1 = off)\n"
    "  --channels N          channels in the line-up (default 40; 1..1000 and more)\n"
    "  --days N              days of guide (default 3; up to 14 and more)\n"
    "  --seed N              seed of the generated line-up and guide (default 1)\n"
    "  --guide-style S       plain (default) or realistic: 30-60 programmes a day,\n"
    "                        accented titles as \\u escapes, long distinct descriptions,\n"
    "                        the extra fields a real service sends\n"
    "  --accounts FILE       extra accounts, one \"user:password\" per line ('#' comments)\n"
    "  --assets DIR          certificates and media from scripts/prepare-assets\n"
    "                        (default $QUIB_STANDIN_ASSETS or the build's standin-assets)\n"
    "  --token-lifetime SEC  lifetime of middleware session tokens (default 86400)\n"
    "  --api-key KEY         account-service API key (default the built-in test key)\n"
    "  --app-version N       version code in the application-info document (default 100)\n"
    "  --package-fault F     the update package: tampered, wrong-key, truncated or slow\n"
    "  --no-device-check     let the middleware login skip the device-slot check\n"
    "  --secure-streams      answer stream addresses on HTTPS instead of plain HTTP\n"
    "  --cast-port N         cast receiver (TLS) port (default 8009; 0 = any free port, -1 = off)\n"
    "  --cast-name NAME      the receiver's friendly name\n"
    "  --write-settings FILE write the client settings (INI) for this instance, then serve\n"
    "  --verbose             one line per request on stderr (secrets masked)\n"
    "  --help                this text\n"
    "\n"
    "Demo account: user \"demo\", password \"demo1234\" (\"busy\"/\"busy1234\" has both\n"
    "device slots taken). Stops on SIGTERM or SIGINT.\n";

// Takes a decimal number only if nothing follows it: "80x" stops at the x and is refused, while
// "-1" passes, as the port options need it for "off". A null value, which is what main hands over
// when the option is the last argument, is refused too. On failure out is left untouched.
bool IntArg(const char* value, int& out) {
    if (!value) return false;
    char* end = nullptr;
    const long v = std::strtol(value, &end, 10);
    if (*end != '\0') return false;
    out = static_cast<int>(v);
    return true;
}

// Wraps a value for the settings file. Inner quotes and backslashes get a backslash in front, so
// the only bare quotes are the outer pair: a"b\c becomes "a\"b\\c".
std::string Quote(const std::string& v) {
    std::string out = "\"";
    for (char c : v) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

}  // namespace

// Reads the options, blocks the stop signals, starts the service and then the cast receiver,
// prints where they listen, writes the settings file if asked, and sleeps until a signal arrives.
// The order matters: threads must start after the signals are blocked, and addresses are known
// only after the start. Status 1 means that a server did not start, 2 wrong usage.
int main(int argc, char** argv) {
    quib_standin::Options opt;
    opt.httpPort = 8080;
    opt.httpsPort = 8443;
    opt.channels = 40;
    opt.days = 3;
    opt.tokenLifetimeSec = 86400;
    opt.checkDeviceSlot = true;
    std::string settingsFile;
    std::string packageFault;
    quib_standin::CastReceiverOptions castOpt;
    castOpt.port = 8009;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Only a look ahead; i moves when needInt or needText accepts the value. Options without a
        // value therefore leave the following argument to be read as an option of its own.
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        int n = 0;
        auto needInt = [&](int& target) {
            if (!IntArg(next, n)) {
                std::fprintf(stderr, "quib-standin: %s needs a number\n", a.c_str());
                std::exit(2);
            }
            target = n;
            ++i;
        };
        auto needText = [&](std::string& target) {
            if (!next) {
                std::fprintf(stderr, "quib-standin: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            target = next;
            ++i;
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--host")
            needText(opt.host);
        else if (a == "--http-port")
            needInt(opt.httpPort);
        else if (a == "--https-port")
            needInt(opt.httpsPort);
        else if (a == "--channels")
            needInt(opt.channels);
        else if (a == "--days")
            needInt(opt.days);
        else if (a == "--guide-style") {
            // Takes its value directly instead of through needText, so a missing value and an
            // unknown style end in the same message and status 2.
            const char* v = i + 1 < argc ? argv[++i] : nullptr;
            if (v && std::strcmp(v, "plain") == 0)
                opt.guideStyle = quib_standin::GuideStyle::Plain;
            else if (v && std::strcmp(v, "realistic") == 0)
                opt.guideStyle = quib_standin::GuideStyle::Realistic;
            else {
                std::fprintf(stderr, "--guide-style: plain or realistic\n");
                return 2;
            }
        } else if (a == "--seed") {
            // The option parser works on int while the seed is unsigned, hence the detour through
            // a local. A negative number wraps around: -1 becomes 4294967295.
            int seed = 0;
            needInt(seed);
            opt.seed = static_cast<uint32_t>(seed);
        } else if (a == "--accounts")
            needText(opt.accountsFile);
        else if (a == "--assets")
            needText(opt.assetsDir);
        else if (a == "--token-lifetime")
            needInt(opt.tokenLifetimeSec);
        else if (a == "--api-key")
            needText(opt.apiKey);
        else if (a == "--app-version")
            needInt(opt.appVersionCode);
        else if (a == "--package-fault")
            needText(packageFault);
        else if (a == "--no-device-check")
            opt.checkDeviceSlot = false;
        else if (a == "--secure-streams")
            opt.secureStreams = true;
        else if (a == "--cast-port")
            needInt(castOpt.port);
        else if (a == "--cast-name")
            needText(castOpt.friendlyName);
        else if (a == "--write-settings")
            needText(settingsFile);
        else if (a == "--verbose")
            opt.verbose = true;
        else {
            std::fprintf(stderr, "quib-standin: unknown option %s (see --help)\n", a.c_str());
            return 2;
        }
    }

    // Signals are taken by this thread only: block them before any server thread starts.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    // New threads inherit the signal mask of the thread that creates them, so this one call covers
    // the server threads as well. A SIGTERM that arrives during start-up stays pending and is
    // picked up by sigwait at the end, instead of killing the process halfway.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    quib_standin::StandIn standin(opt);
    if (!standin.Start()) {
        std::fprintf(stderr, "quib-standin: %s\n", standin.LastError().c_str());
        return 1;
    }
    // The word is checked here, not in the option loop, because the faults are set on the running
    // service. Two of them change how the package is signed, the other two are injected under the
    // name "apk".
    if (packageFault == "tampered") {
        standin.SetPackageSigning(quib_standin::StandIn::PackageSigning::Tampered);
    } else if (packageFault == "wrong-key") {
        standin.SetPackageSigning(quib_standin::StandIn::PackageSigning::WrongKey);
    } else if (packageFault == "truncated") {
        standin.InjectFault("apk", quib_standin::Fault::WithBody(quib_standin::Fault::Body::Truncated, -1));
    } else if (packageFault == "slow") {
        standin.InjectFault("apk", quib_standin::Fault::Drip(32 * 1024, -1));
    } else if (!packageFault.empty()) {
        std::fprintf(stderr, "quib-standin: --package-fault takes tampered, wrong-key, truncated or slow\n");
        return 2;
    }
    // Copied after the option loop, so --host and --assets reach the cast receiver wherever they
    // stand on the command line.
    castOpt.host = opt.host;
    castOpt.assetsDir = opt.assetsDir;
    quib_standin::CastReceiver receiver(castOpt);
    // A negative port skips Start() through the short circuit, and the later cast output tests the
    // same condition. Port 0 does start the receiver, and its address is then asked from the
    // receiver itself.
    if (castOpt.port >= 0 && !receiver.Start()) {
        std::fprintf(stderr, "quib-standin: cast receiver: %s\n", receiver.LastError().c_str());
        return 1;
    }
    // Asks the running service rather than opt, since opt.httpsPort may be 0 for "any free port".
    // The result selects HTTPS or plain HTTP for the addresses printed below and for the client
    // settings.
    const bool secure = standin.HttpsPort() > 0;
    if (standin.HttpPort() > 0) std::printf("HTTP:       %s\n", standin.HttpBase().c_str());
    if (standin.HttpsPort() > 0)
        std::printf("HTTPS:      %s (CA: %s)\n", standin.HttpsBase().c_str(), standin.CaFile().c_str());
    std::printf("Middleware: %s\n", standin.MiddlewareBase(secure).c_str());
    std::printf("Accounts:   %s/misc/light-rest?action=...\n", standin.AccountBase(secure).c_str());
    std::printf("Feeds:      %s  %s\n", standin.MediaFeedUrl(secure).c_str(), standin.NewsFeedUrl(secure).c_str());
    std::printf("App info:   %s\n", standin.AppInfoUrl(secure).c_str());
    std::printf("Line-up:    %d channels, %d days of guide, seed %u\n", opt.channels, opt.days, opt.seed);
    if (castOpt.port >= 0)
        std::printf("Cast:       %s (\"%s\", certificate %s)\n", receiver.Address().c_str(),
                    castOpt.friendlyName.c_str(), receiver.Fingerprint().c_str());
    std::printf("Demo account: demo / demo1234\n");
    // The process now blocks for an unknown time. Without the flush, a script reading the
    // addresses through a pipe would wait for text still in the buffer.
    std::fflush(stdout);
    if (!settingsFile.empty()) {
        // The file is built under a temporary name and then renamed, so a script waiting for it
        // finds either no new file or the complete one. The suffix keeps both names in the same
        // directory, as rename cannot cross file systems.
        const std::string temp = settingsFile + ".tmp";
        {
            // The inner block is there to destroy the stream, which flushes and closes the file,
            // before the rename.
            std::ofstream out(temp);
            out << "; Client settings for the stand-in service at "
                << (secure ? standin.HttpsBase() : standin.HttpBase()) << "\n[General]\n";
            // The settings come from the started service, so they can name ports that were picked
            // at start.
            for (const auto& [key, value] : standin.ClientSettings(secure)) out << key << "=" << Quote(value) << "\n";
            // The entry has the form NAME@ADDRESS and is quoted as a whole, so quotes inside the
            // friendly name are escaped as well.
            if (castOpt.port >= 0)
                out << "cast_receivers=" << Quote(castOpt.friendlyName + "@" + receiver.Address()) << "\n";
        }
        std::rename(temp.c_str(), settingsFile.c_str());
    }

    int received = 0;
    // Takes one of the two blocked signals, or returns at once if one is already pending. No
    // signal handler is involved, so the shutdown below is ordinary code, free of the limits that
    // apply inside handlers.
    sigwait(&signals, &received);
    std::printf("quib-standin: stopping (%s)\n", received == SIGINT ? "SIGINT" : "SIGTERM");
    // Also reached when a negative --cast-port left the receiver unstarted, so Stop() has to
    // accept that state.
    receiver.Stop();
    standin.Stop();
    return 0;
}
