#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <QtQml/qqmlregistration.h>

#include "platform/RequestHandle.h"
#include "ui/UiLayer.h"

namespace com::fendo::quib::tv {

// The headline ticker of the home screen. The headlines are the titles of
// the news feed (a built-in address), emoji shortnames already replaced; one
// at a time slides down into place, stays, fades out, and after a pause the
// next one slides down, alternately aligned left and right. Each activation
// shows the headlines once, from the first; they are fetched again when the
// last successful read is more than `feedUpdateHoursDelay` hours old. It takes
// no focus and no keys.
//
// The view binds the block's vertical offset (`positionY`: the start height
// while waiting, 0 once in place; larger is higher up), its opacity, the
// alignment and the headline as styled text with inline emoji pictures.
class FeedMessagePanel : public UiLayer {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(QString messageText READ MessageText NOTIFY messageChanged)
    Q_PROPERTY(QString messageMarkup READ MessageMarkup NOTIFY messageChanged)
    Q_PROPERTY(double positionY READ PositionY NOTIFY positionChanged)
    Q_PROPERTY(double blockOpacity READ BlockOpacity NOTIFY positionChanged)
    Q_PROPERTY(bool leftAligned READ IsLeftAligned NOTIFY alignmentChanged)
    // A headline is on its way, in place, fading or about to be followed by the next one.
    Q_PROPERTY(bool showing READ IsShowing NOTIFY showingChanged)
    Q_PROPERTY(int emojiSize READ EmojiSize WRITE SetEmojiSize NOTIFY messageChanged)
    // Layout values.
    Q_PROPERTY(double startHeight READ StartHeight WRITE SetStartHeight NOTIFY layoutChanged)
    Q_PROPERTY(double slideDownSpeed MEMBER _slideDownSpeed NOTIFY layoutChanged)
    Q_PROPERTY(double fadeOutSpeed MEMBER _fadeOutSpeed NOTIFY layoutChanged)
    Q_PROPERTY(double messageVisibleSeconds MEMBER _messageVisibleSeconds NOTIFY layoutChanged)
    Q_PROPERTY(double messageSwitchSeconds MEMBER _messageSwitchSeconds NOTIFY layoutChanged)
    Q_PROPERTY(double feedUpdateHoursDelay MEMBER _feedUpdateHoursDelay NOTIFY layoutChanged)

public:
    static constexpr const char* TAG = "Feed";
    static constexpr qint64 MAX_FEED_BYTES = 1024 * 1024;
    static constexpr int MAX_HEADLINES = 200;
    static constexpr int MAX_HEADLINE_LENGTH = 500;

    explicit FeedMessagePanel(QObject* parent = nullptr);
    ~FeedMessagePanel() override;

    // The news feed's address (a setting of the build).
    static QString ScrollingTextUrl();

    QString MessageText() const { return _messageText; }
    QString MessageMarkup() const;
    double PositionY() const { return _positionY; }
    double BlockOpacity() const { return _opacity; }
    bool IsLeftAligned() const { return _leftAligned; }
    bool IsShowing() const { return _phase != Phase::Idle; }
    int EmojiSize() const { return _emojiSize; }
    void SetEmojiSize(int size);
    double StartHeight() const { return _feedMessageAnchoredPositionY; }
    // The block's offset as laid out (the start height of every slide); taken
    // before the first activation.
    void SetStartHeight(double y);
    void SetSlideDownSpeed(double v) { _slideDownSpeed = v; }
    void SetFadeOutSpeed(double v) { _fadeOutSpeed = v; }
    void SetMessageVisibleSeconds(double v) { _messageVisibleSeconds = v; }
    void SetMessageSwitchSeconds(double v) { _messageSwitchSeconds = v; }
    void SetFeedUpdateHoursDelay(double v) { _feedUpdateHoursDelay = v; }

    const QStringList& Messages() const { return _feedMessageList; }
    int ActiveMessagePosition() const { return _activeMessagePosition; }
    qint64 LastUpdateTime() const { return _lastUpdateTime; }
    bool IsLoading() const { return _loadXmlRequest && _loadXmlRequest->IsPending(); }
    // "idle", "loading", "sliding", "visible", "fading" or "pausing" (tests, diagnostics).
    QString State() const;

    static QString ParseEmojis(const QString& text);

Q_SIGNALS:
    void messageChanged();
    void positionChanged();
    void alignmentChanged();
    void showingChanged();
    void layoutChanged();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool IsUpdateMessage() const;
    void LoadText();
    struct Parsed {
        bool ok = false;
        QString error;
        int dropped = 0;
        QStringList messages;
    };
    // Reads the document and resolves the emoji of its titles (any thread).
    static Parsed ParseNodes(const QByteArray& xml);
    bool ApplyNodes(const Parsed& parsed);
    void SetAlignment(bool isLeft);
    void StartSlideDown();
    void StartFadeOut();
    void SetDefaultPosition();
    void SetFeedMessagePositionY(double y);
    void SetBlockOpacity(double opacity);
    enum class Phase { Idle, Sliding, Visible, Fading, Pausing };
    void SetPhase(Phase phase);
    void SetMessage(const QString& text);
    void ShowNextMessage();

    double _feedUpdateHoursDelay = 2.0;
    double _slideDownSpeed = 16.0;  // x 10 layout units per second
    double _fadeOutSpeed = 4.0;     // opacity per second
    double _messageVisibleSeconds = 6.0;
    double _messageSwitchSeconds = 0.6;
    RequestHandlePtr _loadXmlRequest;
    QStringList _feedMessageList;
    qint64 _lastUpdateTime = 0;
    int _activeMessagePosition = 0;
    double _feedMessageAnchoredPositionY = 72.0;

    double _positionY = 72.0;
    double _opacity = 1.0;
    bool _leftAligned = true;
    QString _messageText;
    int _emojiSize = 28;
    Phase _phase = Phase::Idle;
};

}  // namespace com::fendo::quib::tv
