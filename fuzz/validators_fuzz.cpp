// The sign-in field checks on any text: they end quickly (the fuzzer's
// timeout catches runaway patterns) and what they accept has the shape
// they promise.
#include "FuzzSupport.h"
#include "screens/ValidationUtils.h"

using namespace com::fendo::quib::tv;

namespace {
bool IsUsernameChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-';
}
bool IsDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = FuzzText(data, size);
    const QByteArray shown = text.toUtf8();

    bool username = !text.isEmpty();
    for (const QChar c : text) username = username && IsUsernameChar(c);
    FUZZ_CHECK(ValidationUtils::IsUsernameValid(text) == username, shown.constData());

    const bool date = text.size() == 5 && IsDigit(text[0]) && IsDigit(text[1]) && text[2] == QLatin1Char('/') &&
                      IsDigit(text[3]) && IsDigit(text[4]);
    FUZZ_CHECK(ValidationUtils::IsExpDateValid(text) == date, shown.constData());

    if (ValidationUtils::IsEmailValid(text)) {
        const int at = text.lastIndexOf(QLatin1Char('@'));
        FUZZ_CHECK(at > 0 && at < text.size() - 1, shown.constData());
        FUZZ_CHECK(text.mid(at + 1).contains(QLatin1Char('.')), shown.constData());
        // The domain is lower case and has no blanks or controls (a quoted
        // local part may hold any of them).
        for (const QChar c : text.mid(at + 1)) {
            FUZZ_CHECK(!(c.unicode() >= 'A' && c.unicode() <= 'Z'), shown.constData());
            FUZZ_CHECK(c.unicode() > 0x20 && c.unicode() != 0x7f && !c.isSurrogate(), shown.constData());
        }
    }
    return 0;
}
