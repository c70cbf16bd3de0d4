// Signs in to the stand-in service through the client's own login call and
// returns the session token (empty when the sign-in failed or took more than
// 10 s), for tests of the calls that need a session.
#pragma once

#include <QString>

#include "TestEnv.h"
#include "api/QuibAPI.h"

namespace com::fendo::quib::tv::test {

inline QString SignInToStandIn(const QString& login, const QString& pass) {
    LoginRequest r;
    r.Login = login;
    r.Pass = pass;
    r.Serial = QStringLiteral("0123456789abcdef");
    r.Subsystem = 80777;
    QString token;
    bool done = false;
    QuibAPI::PostLogin(
        r,
        [&](const LoginResponse& answer) {
            token = answer.Data.Token;
            done = true;
        },
        [&](int, const QString&) { done = true; });
    WaitUntil([&] { return done; }, 10000);
    return token;
}

}  // namespace com::fendo::quib::tv::test
