#include "session/ApplicationSplashScreen.h"

#include <QCoreApplication>
#include <algorithm>

#include "device/UtilsMessage.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/StartTrace.h"
#include "platform/MpvLibrary.h"
#include "platform/VideoPlayers.h"
#include "session/AuthUtils.h"
#include "session/OrbApiManager.h"
#include "session/SceneNavigation.h"
#include "session/StreamAddressPrefetch.h"
#include "session/UtilsSession.h"
#include "storage/AppPrefs.h"

namespace com::fendo::quib::tv {

namespace {
const QString kOpenSceneStep = QString::fromLatin1(ApplicationSplashScreen::OPEN_SCENE_STEP);
}

ApplicationSplashScreen::ApplicationSplashScreen(QObject* parent) : Component(parent) {}

ApplicationSplashScreen::~ApplicationSplashScreen() = default;

void ApplicationSplashScreen::SetMinimalDuration(double seconds) {
    if (seconds == _minimalDuration) return;
    _minimalDuration = seconds;
    Q_EMIT minimalDurationChanged();
}

void ApplicationSplashScreen::Start() {
    StartTrace::Mark("splash");
    _startTime = Loop().Time();
    _orbApiManager = std::make_unique<OrbApiManager>(this);
    if (!AuthUtils::IsTokenExist()) {
        ScheduleAuthorizationScene();
        return;
    }
    _orbApiManager->AuthorizeUser(AppPrefs::GetUsername(), AppPrefs::GetPassword());
}

void ApplicationSplashScreen::OnDestroy() {
    if (_orbApiManager) _orbApiManager->AbortRequests();
}

double ApplicationSplashScreen::RemainingDisplayTime() const {
    return std::max(0.0, _minimalDuration - (Loop().Time() - _startTime));
}

void ApplicationSplashScreen::OnSuccessLogin() {
    StartTrace::Mark("signed-in");
    SetStatusText(QString());
    // The display time still to run covers the preview's address request.
    StreamAddressPrefetch::Start();
    ScheduleMainScene();
}

void ApplicationSplashScreen::OnUserNotExists() { ScheduleAuthorizationScene(); }

// The text is not shown at start-up: the sign-in screens follow.
void ApplicationSplashScreen::OnRequestError(const QString&) {
    SetStatusText(QString());
    ScheduleAuthorizationScene();
}

// A box that starts before its network is up must not lose its session: a
// chain without any answer is tried again a few times first. Any answer of
// a service (a rejection, an error message) takes the usual way at once.
void ApplicationSplashScreen::OnNoAnswer(const QString& message) {
    if (_noAnswerRetries >= NO_ANSWER_RETRIES) {
        OnRequestError(message);
        return;
    }
    const double wait = NO_ANSWER_RETRY_DELAYS[_noAnswerRetries++];
    Log::Warning(QStringLiteral("Start-up: no answer from the services (%1); trying again in %2 s (%3 of %4)")
                     .arg(message)
                     .arg(wait)
                     .arg(_noAnswerRetries)
                     .arg(NO_ANSWER_RETRIES));
    SetStatusText(QCoreApplication::translate("Ui", "Connecting…"));
    Delay(QString::fromLatin1(RETRY_STEP), wait,
          [this] { _orbApiManager->AuthorizeUser(AppPrefs::GetUsername(), AppPrefs::GetPassword()); });
}

void ApplicationSplashScreen::SetStatusText(const QString& text) {
    if (_statusText == text) return;
    _statusText = text;
    Q_EMIT statusTextChanged();
}

void ApplicationSplashScreen::ScheduleAuthorizationScene() {
    // A locked keyring hides the session without ending it: the stored
    // line-up and guide stay, and the viewer learns why sign-in is asked.
    const bool locked = AppPrefs::IsSessionStoreLocked();
    LoadVideoLibrary();
    Delay(kOpenSceneStep, RemainingDisplayTime(), [locked] {
        if (!locked) Utils::ClearData();
        SceneNavigation::OpenAuthorizationScene();
        if (locked) Utils::ShowMessage(KeyringLockedText());
    });
}

// The video library is loaded on a worker once the chain's outcome is known:
// not at process start (it held the first frame back by 70-100 ms), and not
// while this screen's first frames and the chain's first request load their
// own libraries (the loader takes one library at a time).
void ApplicationSplashScreen::LoadVideoLibrary() { MpvLibrary::LoadInBackground(); }

QString ApplicationSplashScreen::KeyringLockedText() {
    return QCoreApplication::translate(
        "Ui", "The keyring is locked, so the saved sign-in cannot be read. Unlock it and restart, or sign in again.");
}

void ApplicationSplashScreen::ScheduleMainScene() {
    const double remaining = RemainingDisplayTime();
    LoadVideoLibrary();
    // The home preview's player is made while this screen still shows.
    if (remaining > PLAYER_LEAD_TIME)
        Delay(QString::fromLatin1(MAKE_PLAYER_STEP), PLAYER_LEAD_TIME, [] { VideoPlayers::Shared(); });
    Delay(kOpenSceneStep, remaining, [] { SceneNavigation::OpenMainScene(); });
}

}  // namespace com::fendo::quib::tv
