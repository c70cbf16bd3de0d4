#include "session/OrbApiManager.h"

#include "api/LoginDTO.h"
#include "api/LoginResponse.h"
#include "api/QuibAPI.h"
#include "api/QuibOrbAPI.h"
#include "api/QuibOrbResponse.h"
#include "engine/BuildSettings.h"
#include "engine/Log.h"
#include "engine/StartTrace.h"
#include "platform/Utils.h"
#include "session/AuthUtils.h"
#include "session/OrbApiListener.h"
#include "storage/AppPrefs.h"
#include "ui/StringConstants.h"

namespace com::fendo::quib::tv {

namespace {
constexpr const char* kTag = "SignIn";

bool IsOk(const QuibOrbResponse& response) { return response.IsStatus(); }

// The news feed address: the feed service's host with the news path and query.
// The media feed of the home screen: a setting of the build (the login answer's "rss" is not used).
QString MediaFeedUrl() { return BuildSettings::RssMediaFeedUrl(); }
}  // namespace

template <typename F>
auto OrbApiManager::Guarded(F fn) {
    std::weak_ptr<bool> alive = _alive;
    return [alive, fn = std::move(fn)](auto&&... args) {
        if (alive.expired()) return;
        fn(std::forward<decltype(args)>(args)...);
    };
}

OrbApiManager::OrbApiManager(OrbApiListener* orbApiListener) : _orbApiListener(orbApiListener) {}

OrbApiManager::~OrbApiManager() {
    AbortRequests();
    _alive.reset();
}

void OrbApiManager::AbortRequests() {
    Utils::AbortRequest(_checkUserRequest);
    Utils::AbortRequest(_getMacOneRequest);
    Utils::AbortRequest(_setMacOneRequest);
    Utils::AbortRequest(_getMacTwoRequest);
    Utils::AbortRequest(_setMacTwoRequest);
    Utils::AbortRequest(_loginRequest);
}

void OrbApiManager::ReportFailure(int code, const QString& message) {
    // The clients' own "no answer" (no connection, time-out, an unreadable
    // transfer) is not something a service said.
    if (code == 408 && message == QLatin1String(QuibAPI::SERVER_CONNECTION_ERROR))
        _orbApiListener->OnNoAnswer(message);
    else
        _orbApiListener->OnRequestError(message);
}

void OrbApiManager::AuthorizeUser(const QString& username, const QString& password) { CheckUser(username, password); }

// Step 1: the account service knows this user with this password.
void OrbApiManager::CheckUser(const QString& username, const QString& password) {
    _checkUserRequest = QuibOrbAPI::CheckIfUserExists(
        username, password, Guarded([this, username, password](const QuibOrbResponse& response, const QVariantList&) {
            StartTrace::MarkOnce("chain-user");
            if (!IsOk(response)) {
                _orbApiListener->OnUserNotExists();
                return;
            }
            // The service's spelling of the name is the one every later step
            // and every later start uses. An answer without a name keeps the
            // typed one rather than storing nothing.
            const QString serviceName = response.Username.trimmed().isEmpty() ? username : response.Username;
            AppPrefs::SetUsername(serviceName);
            AppPrefs::SetPassword(password);
            ReadSlotOne();
        }),
        Guarded([this](int code, const QString& message, const QVariantList&) { ReportFailure(code, message); }));
}

// Step 2: slot one empty, this device, or another device.
void OrbApiManager::ReadSlotOne() {
    _getMacOneRequest = QuibOrbAPI::GetMacmobileOne(
        AppPrefs::GetUsername(), AppPrefs::GetPassword(),
        Guarded([this](const QuibOrbResponse& response, const QVariantList&) {
            StartTrace::MarkOnce("chain-slot-one");
            if (!IsOk(response)) {
                _orbApiListener->OnRequestError(response.Error);
                return;
            }
            if (response.Message.isEmpty()) {
                WriteSlotOne();
            } else if (response.Message == AuthUtils::GetMacAddress()) {
                Login(false);
            } else {
                ReadSlotTwo();
            }
        }),
        Guarded([this](int code, const QString& message, const QVariantList&) { ReportFailure(code, message); }));
}

// Step 3: take slot one.
void OrbApiManager::WriteSlotOne() {
    _setMacOneRequest = QuibOrbAPI::SetMacmobileOne(
        AppPrefs::GetUsername(), AppPrefs::GetPassword(), AuthUtils::GetMacAddress(),
        Guarded([this](const QuibOrbResponse& response, const QVariantList&) {
            if (!IsOk(response)) {
                _orbApiListener->OnRequestError(response.Error);
                return;
            }
            Login(false);
        }),
        Guarded([this](int code, const QString& message, const QVariantList&) { ReportFailure(code, message); }));
}

// Step 4: slot two free (empty or the placeholder), this device, or another device.
void OrbApiManager::ReadSlotTwo() {
    _getMacTwoRequest = QuibOrbAPI::GetMacmobileTwo(
        AppPrefs::GetUsername(), AppPrefs::GetPassword(),
        Guarded([this](const QuibOrbResponse& response, const QVariantList&) {
            if (!IsOk(response)) {
                _orbApiListener->OnRequestError(response.Error);
                return;
            }
            if (response.Message.isEmpty() || response.Message == QLatin1String(QuibOrbAPI::DEFAULT_MAC_MOBILE_2)) {
                WriteSlotTwo();
            } else if (response.Message == AuthUtils::GetMacAddress()) {
                Login(true);
            } else {
                _orbApiListener->OnRequestError(StringConstants::ERROR_LOGOUT_SECOND_DEVICE());
            }
        }),
        Guarded([this](int code, const QString& message, const QVariantList&) { ReportFailure(code, message); }));
}

// Step 5: take slot two.
void OrbApiManager::WriteSlotTwo() {
    _setMacTwoRequest = QuibOrbAPI::SetMacmobileTwo(
        AppPrefs::GetUsername(), AppPrefs::GetPassword(), AuthUtils::GetMacAddress(),
        Guarded([this](const QuibOrbResponse& response, const QVariantList&) {
            if (!IsOk(response)) {
                _orbApiListener->OnRequestError(response.Error);
                return;
            }
            Login(true);
        }),
        Guarded([this](int code, const QString& message, const QVariantList&) { ReportFailure(code, message); }));
}

// Step 6: the middleware login with the stored credentials.
void OrbApiManager::Login(bool isSlotTwo) {
    _loginRequest =
        QuibAPI::PostLogin(AuthUtils::GetLoginRequestBody(), Guarded([this, isSlotTwo](const LoginResponse& response) {
                               StartTrace::MarkOnce("chain-login");
                               AppPrefs::SetMacmobileTwoAuthorized(isSlotTwo);
                               SaveUserInfo(response.Data);
                               Log::Info(kTag, QStringLiteral("Signed in"));
                               _orbApiListener->OnSuccessLogin();
                           }),
                           Guarded([this](int code, const QString& message) { ReportFailure(code, message); }));
}

void OrbApiManager::SaveUserInfo(const LoginDTO& loginDto) {
    AppPrefs::SetUpdateRssFeed(true);
    AppPrefs::SetRssFeedUrl(MediaFeedUrl());
    AppPrefs::SetToken(loginDto.Token);
    AppPrefs::SetMediaServer(loginDto.MediaServerUrl);
    AuthUtils::SetLoginDto(loginDto);
}

}  // namespace com::fendo::quib::tv
