/*
 * Holds the registered session and supplies a never-connected one when there is none.
 */
#include "cast/CastSession.h"

#include <QPointer>

namespace com::fendo::quib::tv {

namespace {
QPointer<CastSession>& Registered() {
    static QPointer<CastSession> session;
    return session;
}
}  // namespace

CastSession::~CastSession() {
    if (Registered() == this) Registered() = nullptr;
}

CastSession* CastSession::Instance() {
    if (CastSession* session = Registered()) return session;
    // Registered() has run by now, so its static is destroyed after this one, whose destructor
    // still calls it.
    static NullCastSession never;
    return &never;
}

void CastSession::SetInstance(CastSession* session) { Registered() = session; }

}  // namespace com::fendo::quib::tv
