/*
 * Puts three string validators through tables of inputs and expected verdicts. Each test hands
 * Check a function pointer, a printable name and its rows. Check reports a mismatch without
 * stopping, so one run shows all the wrong rows.
 */
#include <gtest/gtest.h>

#include "screens/ValidationUtils.h"

using namespace com::fendo::quib::tv;

namespace {
struct Case {
    QString text;
    bool valid;
};

// The name travels separately because a function pointer cannot print itself. The quotes around
// the text make an empty or newline-ended input visible in the failure output.
void Check(bool (*fn)(const QString&), const char* name, std::initializer_list<Case> cases) {
    for (const auto& c : cases) EXPECT_EQ(fn(c.text), c.valid) << name << "(\"" << c.text.toStdString() << "\")";
}
}  // namespace

TEST(ValidationUtils, Username) {
    Check(&ValidationUtils::IsUsernameValid, "IsUsernameValid",
          {{"demo_user-01", true},
           {"A", true},
           {"", false},
           {"with space", false},
           {"bob@example.com", false},
           {"bob.smith", false},
           {"bob\n", false},
           {QString::fromUtf8("jürgen"), false}});
}

// Only the shape counts: two digits, a slash, two digits. 99/99 and 00/00 pass, so a true result
// is no proof of a real month. The newline row matters because a plain $ in a regular expression
// also matches before a final newline.
TEST(ValidationUtils, ExpirationDate) {
    Check(&ValidationUtils::IsExpDateValid, "IsExpDateValid",
          {{"12/25", true},
           {"99/99", true},
           {"00/00", true},
           {"1/25", false},
           {"12/2025", false},
           {"12-25", false},
           {"ab/cd", false},
           {"12/25\n", false},
           {"", false}});
}

// U+D7FF is the last code unit before the surrogates and still passes. The emoji is held in a
// QString as two surrogates, just above that edge, and is rejected.
TEST(ValidationUtils, Email) {
    Check(&ValidationUtils::IsEmailValid, "IsEmailValid",
          {
              {"john.doe@mail.example.com", true},
              {"a@b.co", true},
              {"x!#$%&'*+-/=?^_`{|}~@host.org", true},
              {"dot.at.end@example.com.", true},              // optional final dot
              {"\"quoted name\"@example.com", true},          // quoted local part with a space
              {"\"a\\\"b\"@example.com", true},               // quoted pair
              {"\"fold\r\n more\"@example.com", true},        // folding white space
              {QString::fromUtf8("jürgen@bücher.de"), true},  // letters above U+00A0
              {"user@sub-domain.ex_am~ple.com", true},
              {"user@9host.com", true},         // digits allowed at label ends
              {"John.Doe@example.com", false},  // upper case is rejected
              {"john@Example.com", false},
              {"john@localhost", false},   // no dot in the domain
              {"john@example.c0", false},  // top label ends with a digit
              {"john@example.9com", false},
              {".john@example.com", false},
              {"john.@example.com", false},
              {"jo..hn@example.com", false},
              {"john@-example.com", false},
              {"john@example..com", false},
              {"johnexample.com", false},
              {"john@@example.com", false},
              {"demo_user", false},
              {"\"unterminated@example.com", false},
              {"john@example.com\n", false},
              {QString::fromUtf8("emoji\xF0\x9F\x98\x80@example.com"), false},  // above U+FFFF
              {QString(QChar(0xD7FF)) + "@example.com", true},
              {QString(QChar(0xFDD0)) + "@example.com", false},  // gap between the two upper ranges
              {"", false},
          });
}
