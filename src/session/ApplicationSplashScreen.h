#pragma once
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "engine/Component.h"
#include "session/OrbApiListener.h"

namespace com::fendo::quib::tv {

class OrbApiManager;

// The first screen of the app. It decides whether the viewer goes to the
// sign-in group or straight to the main group: with a stored session it runs
// the sign-in chain again, so the services re-check the device at each start.
// The next group opens no earlier than the minimal display time after start.
class ApplicationSplashScreen : public Component, public OrbApiListener {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(double minimalDuration READ MinimalDuration WRITE SetMinimalDuration NOTIFY minimalDurationChanged)
    Q_PROPERTY(QString statusText READ StatusText NOTIFY statusTextChanged)

public:
    // A chain that got no answer (the network is not up yet) is run again
    // this many times, after these waits (s), before it counts as failed.
    static constexpr int NO_ANSWER_RETRIES = 3;
    static constexpr double NO_ANSWER_RETRY_DELAYS[NO_ANSWER_RETRIES] = {2.0, 3.0, 5.0};
    static constexpr const char* RETRY_STEP = "retry-chain";
    // Kind of the delayed step that opens the next group.
    static constexpr const char* OPEN_SCENE_STEP = "open-scene";
    static constexpr const char* MAKE_PLAYER_STEP = "make-player";
    // How long after the sign-in the home preview's player is made, when the
    // display time leaves more than this.
    static constexpr double PLAYER_LEAD_TIME = 0.3;

    explicit ApplicationSplashScreen(QObject* parent = nullptr);
    ~ApplicationSplashScreen() override;

    double MinimalDuration() const { return _minimalDuration; }
    void SetMinimalDuration(double seconds);

    void OnUserNotExists() override;
    void OnSuccessLogin() override;
    void OnRequestError(const QString& message) override;
    void OnNoAnswer(const QString& message) override;
    // "Connecting…" while the chain is tried again, else empty.
    QString StatusText() const { return _statusText; }

    // Shown over the sign-in screens when the keyring stayed locked.
    static QString KeyringLockedText();

Q_SIGNALS:
    void minimalDurationChanged();
    void statusTextChanged();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    double RemainingDisplayTime() const;
    void ScheduleAuthorizationScene();
    void ScheduleMainScene();
    void LoadVideoLibrary();
    void SetStatusText(const QString& text);

    double _minimalDuration = 2.0;
    double _startTime = 0.0;
    int _noAnswerRetries = 0;
    QString _statusText;
    std::unique_ptr<OrbApiManager> _orbApiManager;
};

}  // namespace com::fendo::quib::tv
