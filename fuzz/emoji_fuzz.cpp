// Emoji shortnames in any text: no crash, text without a colon comes back
// unchanged, and the codepoint and character forms replace the same names.
#include "FuzzSupport.h"
#include "feed/EmojiNameResolver.h"

using namespace com::fendo::quib::tv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString input = FuzzText(data, size);
    const QString chars = EmojiNameResolver::ShortnameToUnicode(input);
    const QString codes = EmojiNameResolver::ShortnameToCodepoint(input);
    if (!input.contains(QLatin1Char(':'))) {
        FUZZ_CHECK(chars == input, "no colon, no change");
        FUZZ_CHECK(codes == input, "no colon, no change");
    }
    // Known names are replaced in both forms or in neither.
    FUZZ_CHECK((chars == input) == (codes == input), input.toUtf8().constData());
    (void)EmojiNameResolver::Lookup(input);
    (void)EmojiNameResolver::ToUnicode(input);
    if (size >= 4) {
        char32_t cp = 0;
        for (int i = 0; i < 4; ++i) cp = (cp << 8) | data[i];
        (void)EmojiNameResolver::FlagRegion(cp);
    }
    return 0;
}
