/*
 * Builds one list of receivers from two sources: the parsed "cast_receivers" setting and the
 * services an Avahi browser finds. Start reads the setting and sets up the browser. On Avahi's
 * thread, OnBrowse then opens a resolver for each new service, and OnResolved reads its address
 * and TXT values. Neither touches the list directly: they hand their results to Post, which queues
 * them for the discovery object's thread. Receivers joins both sources on demand, and
 * receiversChanged tells listeners to read it again. Stop tears the browser down, after which
 * Start can build a new one.
 */
#include "cast/CastDiscovery.h"

#include <QMetaObject>
#include <QPointer>
#include <algorithm>
#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/thread-watch.h>

#include "cast/CastNamespaces.h"
#include "engine/BuildSettings.h"
#include "engine/Log.h"

namespace com::fendo::quib::tv {

namespace {
constexpr const char* kTag = "Cast";

// Gives an empty string when the key is absent, has no value or cannot be read. At most 256 bytes
// are converted, which bounds the text an announcement can put in the list.
QString TxtValue(AvahiStringList* txt, const char* key) {
    AvahiStringList* entry = avahi_string_list_find(txt, key);
    if (!entry) return {};
    char* k = nullptr;
    char* v = nullptr;
    size_t size = 0;
    if (avahi_string_list_get_pair(entry, &k, &v, &size) < 0) return {};
    QString value = v ? QString::fromUtf8(v, static_cast<qsizetype>(std::min<size_t>(size, 256))) : QString();
    // Avahi allocates the key and value for the caller, so both are released with its own
    // avahi_free once the QString holds a copy.
    avahi_free(k);
    avahi_free(v);
    return value;
}
}  // namespace

// The Avahi side: a client and a service browser on Avahi's own thread.
// Its callbacks run there and post what they found to the discovery object.
struct CastDiscovery::Browser {
    QPointer<CastDiscovery> owner;
    AvahiThreadedPoll* poll = nullptr;
    AvahiClient* client = nullptr;
    AvahiServiceBrowser* browser = nullptr;

    // The order matters. Stopping the poll first ends its thread, so no callback runs while the
    // objects go away. The browser is freed before the client, because avahi_client_free also
    // frees whatever is still attached to it, and the poll goes last because the client uses it.
    // The null checks cover a Begin that gave up half way.
    ~Browser() {
        if (poll) avahi_threaded_poll_stop(poll);
        if (browser) avahi_service_browser_free(browser);
        if (client) avahi_client_free(client);
        if (poll) avahi_threaded_poll_free(poll);
    }

    void Post(std::function<void(CastDiscovery*)> action) {
        CastDiscovery* target = owner.data();
        if (!target) return;
        // With target as the context object, Qt discards the queued call if target is destroyed
        // before delivery, so the raw pointer in the lambda is not used after that.
        QMetaObject::invokeMethod(
            target, [target, action = std::move(action)] { action(target); }, Qt::QueuedConnection);
    }

    static void OnClient(AvahiClient* c, AvahiClientState state, void* userdata) {
        auto* self = static_cast<Browser*>(userdata);
        if (state == AVAHI_CLIENT_FAILURE) {
            // The error is read from c, not from self->client: Avahi can call this from inside
            // avahi_client_new, before Begin has assigned the member.
            const QString error = QString::fromUtf8(avahi_strerror(avahi_client_errno(c)));
            self->Post([error](CastDiscovery*) {
                Log::Warning(kTag, QStringLiteral("Receiver discovery stopped: %1").arg(error));
            });
        }
    }

    static void OnResolved(AvahiServiceResolver* r, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                           const char* name, const char*, const char*, const char*, const AvahiAddress* address,
                           uint16_t port, AvahiStringList* txt, AvahiLookupResultFlags, void* userdata) {
        auto* self = static_cast<Browser*>(userdata);
        if (event == AVAHI_RESOLVER_FOUND && address && port != 0) {
            char text[AVAHI_ADDRESS_STR_MAX] = {};
            avahi_address_snprint(text, sizeof text, address);
            CastReceiverInfo info;
            info.host = QString::fromLatin1(text);
            info.port = port;
            info.name = TxtValue(txt, "fn");
            info.model = TxtValue(txt, "md");
            const QString id = TxtValue(txt, "id");
            // Receivers are compared by id, so one without an "id" record gets its address and
            // port as the key.
            info.id = id.isEmpty() ? info.Address() : id;
            const QString service = QString::fromUtf8(name ? name : "");
            // The lambda captures copies, because the name, address and TXT list belong to Avahi
            // and last only for this callback.
            self->Post([info, service](CastDiscovery* d) {
                CastReceiverInfo copy = info;
                if (copy.id.isEmpty()) copy.id = service;
                // Entries are keyed by service name because a removal event carries that name and
                // not the receiver's id. A service can be resolved once per interface and
                // protocol, so a later answer replaces the earlier one instead of adding a second
                // row.
                d->_announced.removeIf([&](const auto& entry) { return entry.first == service; });
                d->_announced.append({service, copy});
                Q_EMIT d->receiversChanged();
            });
        }
        // Freed after its first event, found or failed, since a living resolver would keep
        // reporting changes. OnBrowse stores no pointer to it, so it has to be released here.
        avahi_service_resolver_free(r);
    }

    static void OnBrowse(AvahiServiceBrowser*, AvahiIfIndex iface, AvahiProtocol protocol, AvahiBrowserEvent event,
                         const char* name, const char* type, const char* domain, AvahiLookupResultFlags,
                         void* userdata) {
        auto* self = static_cast<Browser*>(userdata);
        switch (event) {
            case AVAHI_BROWSER_NEW:
                // The query goes out on the interface and protocol the announcement came from,
                // while AVAHI_PROTO_UNSPEC lets the resulting address be IPv4 or IPv6.
                if (!avahi_service_resolver_new(self->client, iface, protocol, name, type, domain, AVAHI_PROTO_UNSPEC,
                                                static_cast<AvahiLookupFlags>(0), &Browser::OnResolved, self)) {
                    const QString error = QString::fromUtf8(avahi_strerror(avahi_client_errno(self->client)));
                    self->Post([error](CastDiscovery*) {
                        Log::Warning(kTag, QStringLiteral("A receiver could not be resolved: %1").arg(error));
                    });
                }
                break;
            case AVAHI_BROWSER_REMOVE: {
                const QString service = QString::fromUtf8(name ? name : "");
                self->Post([service](CastDiscovery* d) { d->RemoveAnnounced(service); });
                break;
            }
            case AVAHI_BROWSER_FAILURE: {
                const QString error = QString::fromUtf8(avahi_strerror(avahi_client_errno(self->client)));
                self->Post([error](CastDiscovery*) {
                    Log::Warning(kTag, QStringLiteral("Receiver discovery failed: %1").arg(error));
                });
                break;
            }
            default:
                break;
        }
    }

    // False (with a log line) when no Avahi daemon can be reached.
    bool Begin() {
        // The early returns below leave what was already created in the members; the destructor
        // frees it when Start drops the browser.
        poll = avahi_threaded_poll_new();
        if (!poll) return false;
        int error = 0;
        // If creation fails there is no client to ask for the reason, so it comes back through
        // error.
        client = avahi_client_new(avahi_threaded_poll_get(poll), static_cast<AvahiClientFlags>(0), &Browser::OnClient,
                                  this, &error);
        if (!client) {
            Log::Warning(kTag, QStringLiteral("No receivers on the local network: %1 (only cast_receivers are listed)")
                                   .arg(QString::fromUtf8(avahi_strerror(error))));
            return false;
        }
        browser = avahi_service_browser_new(client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, castns::SERVICE_TYPE, nullptr,
                                            static_cast<AvahiLookupFlags>(0), &Browser::OnBrowse, this);
        if (!browser) {
            Log::Warning(kTag, QStringLiteral("Receiver discovery could not start: %1")
                                   .arg(QString::fromUtf8(avahi_strerror(avahi_client_errno(client)))));
            return false;
        }
        // The thread starts last: until then no callback runs on it, so the client and browser can
        // be created without taking the poll's lock.
        if (avahi_threaded_poll_start(poll) < 0) {
            Log::Warning(kTag, QStringLiteral("Receiver discovery could not start its thread"));
            return false;
        }
        return true;
    }
};

CastDiscovery::CastDiscovery(QObject* parent) : QObject(parent) {}

CastDiscovery::~CastDiscovery() { Stop(); }

void CastDiscovery::Start() {
    const QList<CastReceiverInfo> configured =
        CastReceiverInfo::ParseList(BuildSettings::Get(QStringLiteral("cast_receivers")));
    const bool changed = configured != _static;
    _static = configured;
    if (!_started) {
        // Set before Begin and kept if it fails, so without a daemon later calls only refresh the
        // setting. Stop clears it, which allows a new attempt.
        _started = true;
        auto browser = std::make_unique<Browser>();
        browser->owner = this;
        if (browser->Begin()) _browser = std::move(browser);
    }
    if (changed) Q_EMIT receiversChanged();
}

void CastDiscovery::Stop() {
    _browser.reset();
    _started = false;
    if (!_announced.isEmpty()) {
        _announced.clear();
        Q_EMIT receiversChanged();
    }
}

bool CastDiscovery::IsBrowsing() const { return _browser != nullptr; }

QList<CastReceiverInfo> CastDiscovery::Receivers() const {
    QList<CastReceiverInfo> list = _static;
    QList<CastReceiverInfo> found;
    // Equality goes by id: an announced receiver whose id is already in the setting's list is left
    // out, and of two services with one id the earlier entry stays.
    for (const auto& entry : _announced)
        if (!list.contains(entry.second) && !found.contains(entry.second)) found.append(entry.second);
    std::sort(found.begin(), found.end(), [](const CastReceiverInfo& a, const CastReceiverInfo& b) {
        return a.DisplayName().compare(b.DisplayName(), Qt::CaseInsensitive) < 0;
    });
    list.append(found);
    return list;
}

// The receiver's id doubles as the service name here, so RemoveAnnounced must be given that id to
// take the entry out again.
void CastDiscovery::AddAnnounced(const CastReceiverInfo& receiver) {
    const QString service = receiver.id;
    _announced.removeIf([&](const auto& entry) { return entry.first == service; });
    _announced.append({service, receiver});
    Q_EMIT receiversChanged();
}

void CastDiscovery::RemoveAnnounced(const QString& serviceName) {
    const qsizetype before = _announced.size();
    _announced.removeIf([&](const auto& entry) { return entry.first == serviceName; });
    // A service can disappear without ever having been resolved; then nothing was removed and no
    // signal is sent.
    if (_announced.size() != before) Q_EMIT receiversChanged();
}

}  // namespace com::fendo::quib::tv
