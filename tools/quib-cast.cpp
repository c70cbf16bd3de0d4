// quib-cast: sends one live stream to a cast receiver, or lists receivers,
// with the app's own casting package. For support and scripted checks.
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <cstdio>

#include "cast/CastConnection.h"
#include "cast/CastDiscovery.h"
#include "engine/AppPaths.h"
#include "engine/BuildSettings.h"
#include "engine/Log.h"

using namespace com::fendo::quib::tv;

namespace {

// Goes to stdout with exit status 0 for --help, and to stderr with status 2 when the receiver or
// the stream address is missing. The option names, the 3 second wait and the three exit statuses
// are repeated by hand from main, so a change there needs the same change here.
const char* const kUsage =
    "Usage: quib-cast --receiver HOST:PORT --url URL [--title T] [--subtitle S] [--image URL] [--hold N]\n"
    "       quib-cast --discover [--wait SECONDS]\n"
    "Sends a live stream to a cast receiver and exits 0 once the receiver reports\n"
    "it loaded; prints every answer of the receiver as one JSON line.\n"
    "\n"
    "  --receiver HOST:PORT  the receiver (port 8009 when left out)\n"
    "  --url URL             stream address\n"
    "  --title T, --subtitle S, --image URL   what the receiver shows\n"
    "  --hold N              keep the session N seconds after loading (answering\n"
    "                        heartbeats), then close it cleanly\n"
    "  --app-id ID           receiver application (default: the build's cast_app_id)\n"
    "  --discover            list receivers (cast_receivers setting and the local network)\n"
    "  --wait SECONDS        how long --discover listens (default 3)\n"
    "  --settings FILE, --set key=value, --home DIR   as for the app\n"
    "Exit status: 0 loaded (or listed), 1 the receiver failed, 2 wrong usage.\n";

// The compact form holds no line breaks, so one object is one line and a script can parse the
// output line by line. The flush matters when stdout is a pipe: it is then block buffered, and a
// reader would see nothing until the buffer filled or the process ended.
void PrintJson(const QJsonObject& object) {
    std::fputs(QJsonDocument(object).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Stream addresses in the receiver's answers are printed with their secrets masked.
QJsonValue Masked(const QJsonValue& value, const QString& key = {}) {
    // toObject() gives a copy, which is changed through its iterator and returned, so the caller's
    // value stays as it was. Each member is passed down with its own key because the key decides
    // whether a string is masked.
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) it.value() = Masked(it.value(), it.key());
        return object;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        // Array elements have no key, but objects among them supply keys again one level down. For
        // {"status":[{"media":{"contentId":X}}]} the calls go through "status", the element and
        // "media", and X then arrives with the key "contentId" and is masked.
        for (auto it = array.begin(); it != array.end(); ++it) *it = Masked(*it);
        return array;
    }
    if (value.isString() && (key == QLatin1String("contentId") || key == QLatin1String("contentUrl")))
        return Log::MaskSecrets(value.toString());
    return value;
}

QJsonObject ReceiverJson(const CastReceiverInfo& r) {
    return QJsonObject{{QStringLiteral("event"), QStringLiteral("receiver")},
                       {QStringLiteral("id"), r.id},
                       {QStringLiteral("name"), r.name},
                       {QStringLiteral("model"), r.model},
                       {QStringLiteral("address"), r.Address()},
                       {QStringLiteral("configured"), r.fromSetting}};
}

}  // namespace

// Options are read first, then one of two modes runs inside the Qt event loop: a timed listing, or
// a session whose steps are driven by the signals of CastConnection. Usage errors end the process
// before the loop starts. Afterwards the exit status is whatever a handler passed to app.exit().
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // QSettings and QStandardPaths build their default locations from these two names, so they are
    // set before AppPaths and BuildSettings run.
    QCoreApplication::setOrganizationName(QStringLiteral("fendo"));
    QCoreApplication::setApplicationName(QStringLiteral("quib-tv"));
    const QStringList args = QCoreApplication::arguments();
    AppPaths::Init(args);
    BuildSettings::Init(args);

    // The application id starts from the build settings, which is why BuildSettings::Init has to
    // come earlier. --app-id replaces it in the loop below.
    QString receiverText, url, title, subtitle, image, appId = BuildSettings::CastAppId();
    bool discover = false;
    double hold = 0, wait = 3;
    for (qsizetype i = 1; i < args.size(); ++i) {
        // This refers to the list element, not to the index, so it still names the option in error
        // messages after value() has moved i on to the option's argument.
        const QString& a = args.at(i);
        const bool hasValue = i + 1 < args.size();
        auto value = [&]() -> QString { return hasValue ? args.at(++i) : QString(); };
        auto needValue = [&](QString& target) {
            if (!hasValue) {
                std::fprintf(stderr, "quib-cast: %s needs a value\n", qPrintable(a));
                std::exit(2);
            }
            target = value();
        };
        auto needNumber = [&](double& target) {
            QString text;
            needValue(text);
            bool ok = false;
            target = text.toDouble(&ok);
            if (!ok || target < 0) {
                std::fprintf(stderr, "quib-cast: %s needs a number of seconds\n", qPrintable(a));
                std::exit(2);
            }
        };
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == QLatin1String("--receiver")) {
            needValue(receiverText);
        } else if (a == QLatin1String("--url")) {
            needValue(url);
        } else if (a == QLatin1String("--title")) {
            needValue(title);
        } else if (a == QLatin1String("--subtitle")) {
            needValue(subtitle);
        } else if (a == QLatin1String("--image")) {
            needValue(image);
        } else if (a == QLatin1String("--app-id")) {
            needValue(appId);
        } else if (a == QLatin1String("--hold")) {
            needNumber(hold);
        } else if (a == QLatin1String("--wait")) {
            needNumber(wait);
        } else if (a == QLatin1String("--discover")) {
            discover = true;
        } else if (a == QLatin1String("--settings") || a == QLatin1String("--set") || a == QLatin1String("--home")) {
            // If the option is the last argument, i passes the end here and the loop condition
            // stops the loop.
            ++i;  // read by AppPaths and BuildSettings
        } else {
            std::fprintf(stderr, "quib-cast: unknown option %s (see --help)\n", qPrintable(a));
            return 2;
        }
    }

    // Discovery takes precedence: --receiver and --url are not looked at when --discover is given
    // too. The list is read once, when the timer fires, so --wait 0.5 prints what is known after
    // 500 ms. The lambda may refer to the local discovery object because exec() returns before
    // this block is left.
    if (discover) {
        CastDiscovery discovery;
        discovery.Start();
        QTimer::singleShot(static_cast<int>(wait * 1000), &app, [&] {
            for (const CastReceiverInfo& r : discovery.Receivers()) PrintJson(ReceiverJson(r));
            app.exit(0);
        });
        return app.exec();
    }

    const QList<CastReceiverInfo> receivers = CastReceiverInfo::ParseList(receiverText);
    // Exactly one receiver is accepted, so a text that parses into two entries is wrong usage, as
    // is a missing stream address.
    if (receivers.size() != 1 || url.isEmpty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    CastConnection::Options options;
    options.appId = appId;
    CastConnection connection(options);
    int loadId = 0;
    bool loaded = false;
    QObject::connect(&connection, &CastConnection::messageReceived, [](const QString& ns, const QJsonObject& payload) {
        PrintJson(QJsonObject{{QStringLiteral("namespace"), ns}, {QStringLiteral("payload"), Masked(payload)}});
    });
    QObject::connect(&connection, &CastConnection::certificateChanged,
                     [](const QString& id, const QString& previous, const QString& current) {
                         PrintJson(QJsonObject{{QStringLiteral("event"), QStringLiteral("certificate_changed")},
                                               {QStringLiteral("receiver"), id},
                                               {QStringLiteral("previous"), previous},
                                               {QStringLiteral("current"), current}});
                     });
    QObject::connect(&connection, &CastConnection::connected, [&] {
        PrintJson(QJsonObject{{QStringLiteral("event"), QStringLiteral("connected")},
                              {QStringLiteral("receiver"), connection.Receiver().Address()},
                              {QStringLiteral("session"), connection.SessionId()},
                              {QStringLiteral("fingerprint"), connection.Fingerprint()}});
        // The load can only be asked for once the connection is up. The returned id is kept so
        // that the two handlers below can tell the answer to this request from others.
        loadId = connection.Load(CastMedia{url, title, subtitle, image});
    });
    QObject::connect(&connection, &CastConnection::mediaLoaded, [&](int requestId, const QJsonObject&) {
        if (requestId != loadId) return;
        loaded = true;
        PrintJson(QJsonObject{{QStringLiteral("event"), QStringLiteral("loaded")}});
        // The exit is put off by --hold, with the event loop running meanwhile: 1.5 gives 1500 ms,
        // and 0 closes on the next pass of the loop. A disconnection with an error during this
        // time still ends the program with status 1, although "loaded" was already printed.
        QTimer::singleShot(static_cast<int>(hold * 1000), &app, [&] {
            connection.Close(false);
            // Let the goodbye reach the receiver before the process ends.
            QTimer::singleShot(200, &app, [&] { app.exit(0); });
        });
    });
    QObject::connect(&connection, &CastConnection::loadFailed, [&](int requestId, const QString& reason) {
        if (requestId != loadId) return;
        PrintJson(
            QJsonObject{{QStringLiteral("event"), QStringLiteral("load_failed")}, {QStringLiteral("reason"), reason}});
        connection.Close(false);
        app.exit(1);
    });
    QObject::connect(&connection, &CastConnection::disconnected, [&](const QString& error) {
        // Both handlers that call Close choose the exit status themselves, so a disconnection
        // without error text must not set one here.
        if (error.isEmpty()) return;  // our own close
        PrintJson(
            QJsonObject{{QStringLiteral("event"), QStringLiteral("disconnected")}, {QStringLiteral("error"), error}});
        app.exit(1);
    });
    // Opened only after the handlers are connected, so that no signal of the connection can be
    // missed.
    connection.Open(receivers.first());
    return app.exec();
}
