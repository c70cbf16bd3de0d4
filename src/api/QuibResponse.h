#pragma once
#include <QString>
#include <QtGlobal>
#include <tuple>

#include "api/JsonSerializable.h"

namespace com::fendo::quib::tv {

// The middleware's answer envelope: a result code (200 = success), a message
// used as the error text, the endpoint's payload and the server time.
template <class T>
class QuibResponse : public JsonSerializable<QuibResponse<T>> {
public:
    int Code = 0;     // "code"
    QString Message;  // "message"
    T Response{};     // "response"
    // "servertime": read and not used. Held in 64 bits so that a server
    // clock past 2038 cannot make every answer unreadable.
    qint64 Servertime = 0;

    static constexpr auto JsonFields() {
        return std::make_tuple(JsonKey("code", &QuibResponse::Code), JsonKey("message", &QuibResponse::Message),
                               JsonKey("response", &QuibResponse::Response),
                               JsonKey("servertime", &QuibResponse::Servertime));
    }
};

}  // namespace com::fendo::quib::tv
