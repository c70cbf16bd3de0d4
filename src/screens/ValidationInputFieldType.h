#pragma once
#include <QtGlobal>

namespace com::fendo::quib::tv {

// The rule a ValidationInputField checks a non-empty text against.
enum class ValidationInputFieldType : qint32 {
    Standart = 0,         // always valid
    Username = 1,         // a valid user name
    Email = 2,            // a valid e-mail address
    ExpirationDate = 3,   // a two-part date "MM/YY"
    UsernameOrEmail = 4,  // a valid e-mail address or a valid user name
};

}  // namespace com::fendo::quib::tv
