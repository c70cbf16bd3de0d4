/*
 * Wraps the session found under "data"; if that key is absent or null, Data keeps its empty
 * strings and the read still succeeds.
 */
#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <tuple>

#include "api/JsonSerializable.h"
#include "api/LoginDTO.h"

namespace com::fendo::quib::tv {

// Payload of the middleware login.
class LoginResponse : public JsonSerializable<LoginResponse> {
public:
    LoginDTO Data;  // "data"

    static constexpr auto JsonFields() { return std::make_tuple(JsonKey("data", &LoginResponse::Data)); }
};

}  // namespace com::fendo::quib::tv
