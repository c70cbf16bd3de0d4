// The line-up and login records of the middleware and the account service's
// answer: any bytes give a record or a refusal, never a crash.
#include <QByteArray>
#include <cstdint>

#include "api/ChannelListResponse.h"
#include "api/LoginResponse.h"
#include "api/QuibOrbResponse.h"
#include "api/QuibResponse.h"

using namespace com::fendo::quib::tv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)QuibResponse<ChannelListResponse>::fromJson(bytes);
    (void)QuibResponse<LoginResponse>::fromJson(bytes);
    QuibOrbResponse orb;
    (void)QuibOrbResponse::Read(bytes, orb);
    return 0;
}
