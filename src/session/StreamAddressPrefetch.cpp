/*
 * Asks for the active channel's stream address ahead of time and keeps the answer for a single
 * use. Start drops the previous attempt and sends a request; Take hands out the address if it fits
 * the channel and is fresh, and clears the record either way. All calls share one static record,
 * whose serial number tells a current answer from an outdated one.
 */
#include "session/StreamAddressPrefetch.h"

#include <QElapsedTimer>
#include <cstdlib>

#include "api/ChannelUrlResponse.h"
#include "api/QuibAPI.h"
#include "engine/Log.h"
#include "engine/StartTrace.h"
#include "platform/Utils.h"
#include "session/UtilsSession.h"
#include "storage/ChannelPrefs.h"
#include "storage/DbHelper.h"

namespace com::fendo::quib::tv {

namespace {
constexpr const char* kTag = "Playback";

struct Prefetch {
    int channelId = 0;
    RequestHandlePtr request;
    bool answered = false;
    QString url;
    QElapsedTimer age;
    quint64 serial = 0;
};

Prefetch& P() {
    static Prefetch p;
    return p;
}
}  // namespace

bool StreamAddressPrefetch::Start() {
    Reset();
    if (!Utils::IsChannelsLoaded()) return false;
    const auto channel = DbHelper::GetInstance().GetChannelById(ChannelPrefs::GetActiveChannelId());
    if (!channel) return false;
    Prefetch& p = P();
    p.channelId = channel->Id;
    p.age.start();
    const quint64 serial = p.serial;
    // The request uses the absolute id while the record keeps the sign: row -7 is asked for as 7,
    // but only Take(-7) gets the address.
    p.request = QuibAPI::GetChannelUrl(
        std::abs(channel->Id), false,
        [serial](const ChannelUrlResponse& response) {
            Prefetch& p = P();
            if (serial != p.serial) return;
            StartTrace::MarkOnce("prefetch-url");
            p.request.reset();
            p.answered = true;
            p.url = response.ChannelUrl;
            // Restarted here, so the age limit counts from the answer and not from the request.
            p.age.start();
        },
        [serial](int code, const QString& message) {
            Prefetch& p = P();
            if (serial != p.serial) return;
            // The preview asks the usual way and hears of a failure then.
            Log::Info(kTag, QStringLiteral("Early stream address failed (%1: %2)").arg(code).arg(message));
            Reset();
        });
    return true;
}

bool StreamAddressPrefetch::Take(int channelId, QString* url) {
    Prefetch& p = P();
    const bool usable =
        p.channelId != 0 && p.channelId == channelId && p.answered && p.age.isValid() && p.age.elapsed() <= MAX_AGE_MS;
    if (usable && url) *url = p.url;
    // Used once; an answer still on its way when the preview asks is not
    // waited for (the preview's own request goes out at once).
    Reset();
    return usable;
}

bool StreamAddressPrefetch::HasAddress() { return P().answered; }

void StreamAddressPrefetch::Reset() {
    Prefetch& p = P();
    // Raised before the abort, so a callback fired by it is already outdated. A request sent with
    // serial 1 finds 2 here and returns without touching the newer record.
    ++p.serial;
    p.channelId = 0;
    p.answered = false;
    p.url.clear();
    Utils::AbortRequest(p.request);
    p.request.reset();
}

}  // namespace com::fendo::quib::tv
