/*
 * Collects the login fields that PostLogin turns into the JSON body with toJson. Every field is
 * written, also those left at their defaults: an empty string goes out as "" and an unset number
 * as 0.
 */
#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <tuple>

#include "api/JsonSerializable.h"

namespace com::fendo::quib::tv {

// Body of the middleware login; the keys are written in this order.
class LoginRequest : public JsonSerializable<LoginRequest> {
public:
    QString Login;                   // "login"
    QString Pass;                    // "pass"
    QString Serial;                  // "serial"
    QString DeviceType;              // "device"
    QString DeviceModel;             // "dmodel"
    QString DeviceVersion;           // "dver"
    QString ClientVersion;           // "cver"
    int Subsystem = 0;               // "subsystem"
    // A number here, while LoginDTO holds the region as text.
    int Region = 0;                  // "region"
    bool IsVideoRestricted = false;  // "rvideos"

    // This tuple alone sets the order of the keys in the body; moving a member declaration above
    // changes nothing in the text.
    static constexpr auto JsonFields() {
        return std::make_tuple(
            JsonKey("login", &LoginRequest::Login), JsonKey("pass", &LoginRequest::Pass),
            JsonKey("serial", &LoginRequest::Serial), JsonKey("device", &LoginRequest::DeviceType),
            JsonKey("dmodel", &LoginRequest::DeviceModel), JsonKey("dver", &LoginRequest::DeviceVersion),
            JsonKey("cver", &LoginRequest::ClientVersion), JsonKey("subsystem", &LoginRequest::Subsystem),
            JsonKey("region", &LoginRequest::Region), JsonKey("rvideos", &LoginRequest::IsVideoRestricted));
    }
};

}  // namespace com::fendo::quib::tv
