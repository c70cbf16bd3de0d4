// The RSS reader on any document: no crash, no entity expansion, and the
// caps hold whatever the document holds.
#include "FuzzSupport.h"
#include "feed/RssReader.h"

using namespace com::fendo::quib::tv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // With no selector byte there is nothing to run, and size - 1 below would wrap round to a huge
    // length.
    if (size == 0) return 0;
    static const QString paths[] = {QStringLiteral("rss/channel/item"), QStringLiteral("rss/channel/item/title"),
                                    QStringLiteral("rss"), QStringLiteral("a/b")};
    RssReader::Limits limits;
    // Small caps let short inputs reach them.
    limits.maxBytes = 64 * 1024;
    limits.maxNodes = 8;
    limits.maxTextLength = 64;
    const QByteArray document = FuzzBytes(data + 1, size - 1);
    // The first byte picks the path and is not part of the document: a 6 gives 6 % 4 = 2, so
    // "rss".
    const auto result = RssReader::Select(document, paths[data[0] % 4], limits);
    if (!result.ok) {
        FUZZ_CHECK(!result.error.isEmpty(), "a refused document names its reason");
        return 0;
    }
    FUZZ_CHECK(document.size() <= limits.maxBytes, "size cap");
    FUZZ_CHECK(result.nodes.size() <= std::size_t(limits.maxNodes), "node cap");
    FUZZ_CHECK(result.dropped >= 0, "dropped count");
    for (const auto& node : result.nodes) {
        FUZZ_CHECK(node.text.size() <= limits.maxTextLength, "text cap");
        // The check runs one way only: a node marked overlong must hold exactly 64 characters, but
        // an unmarked one may hold 64 too.
        FUZZ_CHECK(!node.overlong || node.text.size() == limits.maxTextLength, "cut at the cap");
    }
    return 0;
}
