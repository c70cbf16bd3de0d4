// The records of both services read from outside text: whatever the bytes,
// reading ends in Ok, Null or Invalid (no crash, no sanitizer report), and a
// record that was read writes JSON that reads back to the same record.
// The first byte picks the record, the rest is the text.
#include "FuzzSupport.h"
#include "api/ApplicationResponse.h"
#include "api/ChannelListResponse.h"
#include "api/ChannelListWithEpgResponse.h"
#include "api/ChannelUrlResponse.h"
#include "api/EpgAllResponse.h"
#include "api/EpgResponse.h"
#include "api/JsonReader.h"
#include "api/LoginResponse.h"
#include "api/QuibOrbResponse.h"
#include "api/QuibResponse.h"
#include "api/UserOrbModel.h"
#include "api/VodGenreResponse.h"
#include "api/VodLibraryResponse.h"
#include "api/VodSearchResponse.h"
#include "api/VodUrlResponse.h"

using namespace com::fendo::quib::tv;

namespace {

template <class T>
void RoundTrip(const QByteArray& text) {
    T first{};
    QString error;
    const JsonReadResult r = T::Read(text, first, &error);
    if (r != JsonReadResult::Ok) {
        FUZZ_CHECK(r == JsonReadResult::Null || !error.isEmpty(), "a refused text names its reason");
        FUZZ_CHECK(!T::fromJson(text).has_value(), "fromJson agrees with Read");
        return;
    }
    const QByteArray written = first.toJsonBytes();
    T second{};
    FUZZ_CHECK(T::Read(written, second) == JsonReadResult::Ok, written.constData());
    FUZZ_CHECK(second.toJsonBytes() == written, written.constData());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const QByteArray text = FuzzBytes(data + 1, size - 1);
    switch (data[0] % 14) {
        case 0:
            RoundTrip<QuibResponse<ChannelListResponse>>(text);
            break;
        case 1:
            RoundTrip<QuibResponse<ChannelListWithEpgResponse>>(text);
            break;
        case 2:
            RoundTrip<QuibResponse<ChannelUrlResponse>>(text);
            break;
        case 3:
            RoundTrip<QuibResponse<EpgAllResponse>>(text);
            break;
        case 4:
            RoundTrip<QuibResponse<EpgResponse>>(text);
            break;
        case 5:
            RoundTrip<QuibResponse<LoginResponse>>(text);
            break;
        case 6:
            RoundTrip<QuibResponse<VodGenreResponse>>(text);
            break;
        case 7:
            RoundTrip<QuibResponse<VodLibraryResponse>>(text);
            break;
        case 8:
            RoundTrip<QuibResponse<VodSearchResponse>>(text);
            break;
        case 9:
            RoundTrip<QuibResponse<VodUrlResponse>>(text);
            break;
        case 10:
            RoundTrip<ApplicationResponse>(text);
            break;
        case 11:
            RoundTrip<QuibOrbResponse>(text);
            break;
        case 12:
            RoundTrip<UserOrbModel>(text);
            break;
        default: {
            // The padding helper on its own: the text must be unchanged.
            QByteArray copy = text;
            copy.squeeze();
            JsonReader::EnsurePadding(copy);
            FUZZ_CHECK(copy == text, "padding keeps the text");
            FUZZ_CHECK(copy.capacity() - copy.size() >= qsizetype(JsonReader::Padding()), "padding is there");
        }
    }
    return 0;
}
