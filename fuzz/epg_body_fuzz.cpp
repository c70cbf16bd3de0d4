// The guide's streaming reader against the records: for any bytes both must
// agree on whether the envelope is readable, and when it is, the walk must
// hand out exactly the programmes the records hold, in the same order. The
// same bytes fed in pieces (cut at points drawn from the input) must read
// exactly as the whole body does.
#include <algorithm>
#include <vector>

#include "FuzzSupport.h"
#include "api/EpgAllBody.h"
#include "api/EpgStreamReader.h"
#include "api/JsonReader.h"
#include "api/QuibResponse.h"

using namespace com::fendo::quib::tv;

namespace {
struct Programme {
    int channelId;
    QString title, description;
    qint64 begin, end;
    int duration;
    bool operator==(const Programme&) const = default;
};

Programme Seen(const EpgProgrammeView& p) {
    return {p.ChannelId,
            QString::fromUtf8(p.Title.data(), qsizetype(p.Title.size())),
            QString::fromUtf8(p.Description.data(), qsizetype(p.Description.size())),
            p.Begin,
            p.End,
            p.Duration};
}

// The body fed in pieces of 1 to 64 bytes, their sizes drawn from the bytes themselves.
EpgReadSummary ReadInPieces(const uint8_t* data, size_t size, std::vector<Programme>& out) {
    EpgStreamReader reader([&out](const EpgProgrammeView& p) {
        out.push_back(Seen(p));
        return true;
    });
    uint32_t state = 2166136261u;
    for (size_t i = 0; i < size; ++i) state = (state ^ data[i]) * 16777619u;
    size_t at = 0;
    while (at < size) {
        state = state * 1103515245u + 12345u;
        const size_t piece = std::min<size_t>(size - at, 1 + (state >> 16) % 64);
        if (!reader.Feed(reinterpret_cast<const char*>(data) + at, piece)) break;
        at += piece;
    }
    return reader.Finish();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = FuzzBytes(data, size);
    EpgAllBody body(bytes);
    const EpgAllBody::Summary summary = body.Scan();

    std::vector<Programme> pieces;
    const EpgReadSummary inPieces = ReadInPieces(data, size, pieces);
    FUZZ_CHECK(inPieces.result == summary.result, "pieces give the whole body's verdict");

    QuibResponse<EpgAllResponse> envelope;
    QString error;
    const bool recordsOk = QuibResponse<EpgAllResponse>::Read(bytes, envelope, &error) == JsonReadResult::Ok;
    const bool bodyOk = summary.result == EpgAllBody::Result::Ok;
    FUZZ_CHECK(bodyOk == recordsOk, (bodyOk ? error : summary.error).toUtf8().constData());
    if (!bodyOk) {
        FUZZ_CHECK(!body.ForEachProgramme([](const EpgProgrammeView&) { return true; }), "walk agrees with scan");
        return 0;
    }
    FUZZ_CHECK(summary.code == envelope.Code, "code");
    FUZZ_CHECK(summary.message == envelope.Message, "message");

    std::vector<Programme> expected;
    int channels = 0;
    for (const EpgAllDTO& channel : envelope.Response.EpgAllList) {
        ++channels;
        if (!channel.Schedules) continue;
        for (const EpgDTO& p : *channel.Schedules)
            expected.push_back({channel.ChannelId, p.Title, p.Description, p.Begin, p.End, p.Duration});
    }
    std::vector<Programme> walked;
    const bool all = body.ForEachProgramme([&walked](const EpgProgrammeView& p) {
        walked.push_back(Seen(p));
        return true;
    });
    FUZZ_CHECK(all, "a readable body walks to the end");
    FUZZ_CHECK(summary.programmes == qint64(expected.size()), "programme count");
    FUZZ_CHECK(summary.channels == channels, "channel count");
    FUZZ_CHECK(walked == expected, "programmes");
    FUZZ_CHECK(inPieces.code == summary.code && inPieces.message == summary.message, "pieces: code and message");
    FUZZ_CHECK(pieces == expected, "pieces: programmes");
    return 0;
}
