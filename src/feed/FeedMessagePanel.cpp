/*
 * Loads the titles of an RSS feed and shows them one after another: each slides to position 0,
 * stays for a while, fades out and gives way to the next. OnEnable either fetches the feed or
 * replays the list it already has. A fetched document is parsed on a pool thread and handed back
 * to the main thread, where ApplyNodes stores it and StartSlideDown begins the cycle. From there
 * StartSlideDown, StartFadeOut and ShowNextMessage call each other through named routines and
 * delays until the list ends, and OnDisable stops whichever is running.
 */
#include "feed/FeedMessagePanel.h"

#include <QPointer>
#include <QThreadPool>
#include <QUrl>

#include "engine/BuildSettings.h"
#include "engine/Log.h"
#include "feed/EmojiNameResolver.h"
#include "feed/EmojiSpriteSheet.h"
#include "feed/RssReader.h"
#include "platform/HttpClient.h"
#include "platform/Utils.h"
#include "storage/DateUtils.h"

namespace com::fendo::quib::tv {

namespace {
const QString kSlideDown = QStringLiteral("FeedMessageSlideDown");
const QString kFadeOut = QStringLiteral("FeedMessageFadeOut");
const QString kWait = QStringLiteral("FeedMessageWait");
}  // namespace

FeedMessagePanel::FeedMessagePanel(QObject* parent) : UiLayer(parent) {
    setObjectName(QStringLiteral("FeedMessagePanel"));
    SetInteractable(false);
}

FeedMessagePanel::~FeedMessagePanel() { Utils::AbortRequest(_loadXmlRequest); }

QString FeedMessagePanel::ScrollingTextUrl() { return BuildSettings::RssNewsFeedUrl(); }

QString FeedMessagePanel::MessageMarkup() const { return EmojiSpriteSheet::ToStyledText(_messageText, _emojiSize); }

void FeedMessagePanel::SetEmojiSize(int size) {
    if (size <= 0 || size == _emojiSize) return;
    _emojiSize = size;
    // The size is part of the markup that MessageMarkup builds, so the unchanged text has to be
    // announced again.
    Q_EMIT messageChanged();
}

void FeedMessagePanel::SetStartHeight(double y) {
    const double start = std::max(0.0, y);
    if (start == _feedMessageAnchoredPositionY) return;
    _feedMessageAnchoredPositionY = start;
    // A running slide keeps its course; the new start height then takes effect at the next
    // SetDefaultPosition.
    if (_phase == Phase::Idle) SetFeedMessagePositionY(start);
    Q_EMIT layoutChanged();
}

QString FeedMessagePanel::State() const {
    // A running request hides the phase, whatever that is.
    if (IsLoading()) return QStringLiteral("loading");
    switch (_phase) {
        case Phase::Idle:
            return QStringLiteral("idle");
        case Phase::Sliding:
            return QStringLiteral("sliding");
        case Phase::Visible:
            return QStringLiteral("visible");
        case Phase::Fading:
            return QStringLiteral("fading");
        case Phase::Pausing:
            return QStringLiteral("pausing");
    }
    return {};
}

QString FeedMessagePanel::ParseEmojis(const QString& text) { return EmojiNameResolver::ShortnameToUnicode(text); }

void FeedMessagePanel::OnEnable() {
    if (IsUpdateMessage()) {
        LoadText();
        return;
    }
    // The list is still fresh, so it is replayed from the first headline without a request.
    SetAlignment(true);
    _activeMessagePosition = 0;
    StartSlideDown();
}

void FeedMessagePanel::OnDisable() {
    // The request goes first, then the routines, and only then are phase and position reset, so
    // that no later step moves the block again. The headline list is kept for the next OnEnable.
    Utils::AbortRequest(_loadXmlRequest);
    StopRoutine(kSlideDown);
    StopRoutine(kFadeOut);
    StopRoutine(kWait);
    SetPhase(Phase::Idle);
    SetDefaultPosition();
}

bool FeedMessagePanel::IsUpdateMessage() const {
    // Zero means that no document has been accepted yet.
    if (_lastUpdateTime == 0) return true;
    const double hours = static_cast<double>(DateUtils::GetCurrentLocalTicks() - _lastUpdateTime) /
                         static_cast<double>(DateUtils::TICKS_PER_HOUR);
    // An age of exactly the delay still counts as fresh.
    return hours > _feedUpdateHoursDelay;
}

void FeedMessagePanel::LoadText() {
    SetAlignment(true);
    _activeMessagePosition = 0;
    // The old headlines go before the request starts, so a failed load leaves nothing to show.
    // _lastUpdateTime is not touched, which makes the next OnEnable try again.
    _feedMessageList.clear();
    Utils::AbortRequest(_loadXmlRequest);
    const QUrl url(ScrollingTextUrl());
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        Log::Warning(TAG, QStringLiteral("Headlines: the news feed address is not an http(s) address"));
        return;
    }
    // The panel may be destroyed before the answer arrives; the guarded pointer is then null and
    // the callbacks stop.
    QPointer<FeedMessagePanel> self(this);
    _loadXmlRequest = HttpClient::Get(
        url, {},
        [self](const RequestHandlePtr& handle, HttpResponse& response) {
            if (!self) return;
            if (!response.IsSuccess()) {
                Log::Warning(
                    TAG, QStringLiteral("Headlines not loaded: %1")
                             .arg(response.received ? QStringLiteral("HTTP %1").arg(response.status) : response.error));
                return;
            }
            // Read and resolved on a worker; shown from the main thread.
            handle->KeepOpen();
            // Copied here because the worker must not read the panel's members. It only carries
            // `self` along to the main thread.
            const int emojiSize = self->_emojiSize;
            QThreadPool::globalInstance()->start([self, handle, emojiSize, body = std::move(response.body)] {
                auto parsed = std::make_shared<Parsed>(ParseNodes(body));
                // The emoji pictures too: laying out a headline then only looks them up.
                for (const QString& message : parsed->messages) EmojiSpriteSheet::Prepare(message, emojiSize);
                HttpClient::PostToMainThread([self, handle, parsed] {
                    // Finish stands first so that it is called even when the panel is gone,
                    // matching KeepOpen above.
                    if (!handle->Finish() || !self) return;
                    if (self->ApplyNodes(*parsed)) self->StartSlideDown();
                });
            });
        },
        TAG);
    _loadXmlRequest->SetMaxBodyBytes(MAX_FEED_BYTES);
    _loadXmlRequest->SetTimeout(60 * 1000);
}

// Runs on a pool thread, so it uses only its argument and constants and returns the outcome,
// errors included, as a value.
FeedMessagePanel::Parsed FeedMessagePanel::ParseNodes(const QByteArray& xml) {
    RssReader::Limits limits;
    limits.maxBytes = MAX_FEED_BYTES;
    limits.maxNodes = MAX_HEADLINES;
    limits.maxTextLength = MAX_HEADLINE_LENGTH;
    const RssReader::Result result = RssReader::Select(xml, QStringLiteral("rss/channel/item/title"), limits);
    Parsed parsed;
    parsed.ok = result.ok;
    parsed.error = result.error;
    parsed.dropped = result.dropped;
    for (const RssReader::Node& node : result.nodes)
        parsed.messages.push_back(ParseEmojis(node.overlong ? node.text + QChar(0x2026) : node.text));
    return parsed;
}

bool FeedMessagePanel::ApplyNodes(const Parsed& parsed) {
    if (!parsed.ok) {
        Log::Warning(TAG, QStringLiteral("Headlines refused: %1").arg(parsed.error));
        return false;
    }
    if (parsed.dropped > 0)
        Log::Warning(TAG,
                     QStringLiteral("Headlines: %1 past the first %2 left out").arg(parsed.dropped).arg(MAX_HEADLINES));
    if (parsed.messages.isEmpty()) Log::Warning(TAG, QStringLiteral("Headlines: the document has no titles"));
    _feedMessageList = parsed.messages;
    // Stamped for any document that parsed, even one without titles: an empty feed is not fetched
    // again until the delay has passed.
    _lastUpdateTime = DateUtils::GetCurrentLocalTicks();
    return true;
}

void FeedMessagePanel::SetAlignment(bool isLeft) {
    if (_leftAligned == isLeft) return;
    _leftAligned = isLeft;
    Q_EMIT alignmentChanged();
}

void FeedMessagePanel::SetDefaultPosition() {
    SetFeedMessagePositionY(_feedMessageAnchoredPositionY);
    SetBlockOpacity(1.0);
}

void FeedMessagePanel::StartSlideDown() {
    SetDefaultPosition();
    // Also the way out for an empty list: the block goes idle with its text cleared.
    if (_activeMessagePosition < 0 || _activeMessagePosition >= _feedMessageList.size()) {
        SetPhase(Phase::Idle);
        SetMessage(QString());
        return;
    }
    SetPhase(Phase::Sliding);
    SetMessage(_feedMessageList.at(_activeMessagePosition));
    // Shared pointers keep the offset and the first-frame flag alive between frames, and each
    // slide gets its own pair.
    auto offset = std::make_shared<double>(_positionY);
    auto first = std::make_shared<bool>(true);
    StartRoutine(kSlideDown, [this, offset, first](double dt) {
        // The first frame only shows the block at its start height. After that a speed of 5 moves
        // it 50 units a second, so a start height of 100 takes about two seconds.
        if (!*first) *offset -= _slideDownSpeed * 10.0 * dt;
        *first = false;
        if (*offset >= 0) {
            SetFeedMessagePositionY(*offset);
            return false;
        }
        // The last step usually overshoots below 0, so the position is set to exactly 0.
        SetFeedMessagePositionY(0);
        SetPhase(Phase::Visible);
        // Both waits use the name kWait. They never overlap, and OnDisable can stop either with
        // one call.
        Delay(kWait, _messageVisibleSeconds, [this] { StartFadeOut(); });
        return true;
    });
}

void FeedMessagePanel::StartFadeOut() {
    SetPhase(Phase::Fading);
    auto value = std::make_shared<double>(1.0);
    StartRoutine(kFadeOut, [this, value](double dt) {
        *value -= _fadeOutSpeed * dt;
        // The value may fall below 0 on the last frame, while the opacity must not. At a speed of
        // 0.5 the fade lasts about two seconds.
        SetBlockOpacity(std::max(0.0, *value));
        if (*value >= 0) return false;
        SetPhase(Phase::Pausing);
        Delay(kWait, _messageSwitchSeconds, [this] { ShowNextMessage(); });
        return true;
    });
}

void FeedMessagePanel::ShowNextMessage() {
    // Headlines alternate sides: the first is left-aligned, the second is not, the third is again.
    // OnEnable and LoadText return to the left.
    SetAlignment(!_leftAligned);
    ++_activeMessagePosition;
    if (_activeMessagePosition < _feedMessageList.size()) {
        StartSlideDown();
        return;
    }
    // After the last headline the cycle ends rather than starting over; the next OnEnable begins
    // it again.
    SetPhase(Phase::Idle);
    SetDefaultPosition();
}

void FeedMessagePanel::SetFeedMessagePositionY(double y) {
    if (y == _positionY) return;
    _positionY = y;
    Q_EMIT positionChanged();
}

void FeedMessagePanel::SetBlockOpacity(double opacity) {
    if (opacity == _opacity) return;
    _opacity = opacity;
    // Opacity has no signal of its own and is announced together with the position.
    Q_EMIT positionChanged();
}

void FeedMessagePanel::SetPhase(Phase phase) {
    if (phase == _phase) return;
    // Read before the phase changes, so the signal goes out only when visibility really flips and
    // not at every step of the cycle.
    const bool was = IsShowing();
    _phase = phase;
    if (IsShowing() != was) Q_EMIT showingChanged();
}

void FeedMessagePanel::SetMessage(const QString& text) {
    if (text == _messageText) return;
    _messageText = text;
    Q_EMIT messageChanged();
}

}  // namespace com::fendo::quib::tv
