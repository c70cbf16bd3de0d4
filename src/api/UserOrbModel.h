#pragma once
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <tuple>

#include "api/JsonSerializable.h"

namespace com::fendo::quib::tv {

// Data of a new account for the account service's add-user action.
class UserOrbModel : public JsonSerializable<UserOrbModel> {
public:
    QString Username;  // "username"
    QString Password;  // "password"
    QString Email;     // "email"
    QString Phone;     // "phone"

    static constexpr auto JsonFields() {
        return std::make_tuple(JsonKey("username", &UserOrbModel::Username),
                               JsonKey("password", &UserOrbModel::Password), JsonKey("email", &UserOrbModel::Email),
                               JsonKey("phone", &UserOrbModel::Phone));
    }
};

}  // namespace com::fendo::quib::tv
