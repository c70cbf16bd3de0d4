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
    // A request of the chain got no answer at all (no connection, time-out);
    // `message` is the text to show. Unless a listener wants to tell this
    // apart, it is a failure like any other.
    virtual void OnNoAnswer(const QString& message) { OnRequestError(message); }
};

}  // namespace com::fendo::quib::tv
