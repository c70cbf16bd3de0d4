#pragma once
#include <QString>
#include <memory>

#include "platform/RequestHandle.h"

namespace com::fendo::quib::tv {

class LoginDTO;
class OrbApiListener;
class QuibOrbResponse;

// The sign-in chain: the account service confirms the user, the device takes
// or reuses one of the account's two mobile device slots, the middleware
// login returns the session token, and the session is stored. The steps run
// strictly one after another; every run ends in exactly one listener call
// unless it is aborted.
class OrbApiManager {
public:
    explicit OrbApiManager(OrbApiListener* orbApiListener);
    ~OrbApiManager();  // aborts what is open; no listener call follows
    OrbApiManager(const OrbApiManager&) = delete;
    OrbApiManager& operator=(const OrbApiManager&) = delete;

    void AuthorizeUser(const QString& username, const QString& password);
    // Aborts every request the chain may have open; no listener call follows.
    void AbortRequests();

    // Stores a login's session: news-feed flag and address, token, media server.
    static void SaveUserInfo(const LoginDTO& loginDto);

private:
    void CheckUser(const QString& username, const QString& password);
    void ReadSlotOne();
    void WriteSlotOne();
    void ReadSlotTwo();
    void WriteSlotTwo();
    void Login(bool isSlotTwo);
    // A failed request: OnNoAnswer when no answer came, else OnRequestError.
    void ReportFailure(int code, const QString& message);
    // Runs `fn` only while this object lives.
    template <typename F>
    auto Guarded(F fn);

    OrbApiListener* _orbApiListener;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    RequestHandlePtr _checkUserRequest;
    RequestHandlePtr _getMacOneRequest;
    RequestHandlePtr _setMacOneRequest;
    RequestHandlePtr _getMacTwoRequest;
    RequestHandlePtr _setMacTwoRequest;
    RequestHandlePtr _loginRequest;
};

}  // namespace com::fendo::quib::tv
