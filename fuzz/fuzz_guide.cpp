// The guide's fast path against the records: both must take or refuse the
// same documents, and a taken one must give the same programmes.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "api/EpgAllBody.h"
#include "api/QuibResponse.h"

using namespace com::fendo::quib::tv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    EpgAllBody body{QByteArray(bytes)};
    const EpgAllBody::Summary fast = body.Scan();
    const auto records = QuibResponse<EpgAllResponse>::fromJson(bytes);
    const bool fastOk = fast.result == EpgAllBody::Result::Ok;
    if (fastOk != records.has_value()) std::abort();  // the two readers disagree
    if (!fastOk) return 0;
    if (fast.code != records->Code) std::abort();
    qint64 programmes = 0;
    for (const auto& channel : records->Response.EpgAllList)
        if (channel.Schedules) programmes += channel.Schedules->size();
    qint64 visited = 0;
    if (!body.ForEachProgramme([&](const EpgProgrammeView&) { return ++visited, true; })) std::abort();
    if (visited != fast.programmes || visited != programmes) std::abort();
    return 0;
}
