#pragma once
#include <QString>

namespace com::fendo::quib::tv {

// Whole-string pattern checks for the sign-in fields.
class ValidationUtils {
public:
    // One or more ASCII letters, digits, underscores or hyphens.
    static bool IsUsernameValid(const QString& username);
    // Two digits, a slash, two digits; the numbers are not range-checked.
    static bool IsExpDateValid(const QString& expirationDate);
    // A lower-case address: dot-atom or quoted local part, an at sign and a
    // dotted domain whose top label neither starts nor ends with a digit.
    // Letters beyond ASCII are accepted in U+00A0-U+D7FF, U+F900-U+FDCF and
    // U+FDF0-U+FFEF.
    static bool IsEmailValid(const QString& email);
};

}  // namespace com::fendo::quib::tv
