#pragma once
#include <QString>

namespace com::fendo::quib::tv {

// How the sign-in chain reports. Every run ends in exactly one of these calls,
// unless it is aborted first.
class OrbApiListener {
public:
    virtual ~OrbApiListener() = default;
    // The account service does not know this user name with this password.
    virtual void OnUserNotExists() = 0;
    // The session is stored; the main screens may open.
    virtual void OnSuccessLogin() = 0;
    // Any other failure, with the text to show.
    virtual void OnRequestError(const QString& message) = 0;
};

}  // namespace com::fendo::quib::tv
