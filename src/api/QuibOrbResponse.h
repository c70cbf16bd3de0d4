#pragma once
#include <QString>
#include <tuple>

#include "api/JsonSerializable.h"

namespace com::fendo::quib::tv {

// The account service's answer to an action.
class QuibOrbResponse : public JsonSerializable<QuibOrbResponse> {
public:
    // "ok": the outcome, a JSON boolean held as its text ("True"/"False").
    QString Status;
    QString Message;   // "message": action-specific result (e.g. the address in a slot)
    QString Error;     // "error": failure text
    QString Username;  // "username": the user name as the service spells it

    // True only when Status is "true", ignoring case and surrounding blanks.
    bool IsStatus() const { return Status.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }

    static constexpr auto JsonFields() {
        return std::make_tuple(JsonKey("ok", &QuibOrbResponse::Status), JsonKey("message", &QuibOrbResponse::Message),
                               JsonKey("error", &QuibOrbResponse::Error),
                               JsonKey("username", &QuibOrbResponse::Username));
    }
};

}  // namespace com::fendo::quib::tv
