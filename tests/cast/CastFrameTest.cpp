// The cast wire format: frames cut from a byte stream, and what is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cast/CastHeartbeat.h"
#include "cast/CastMedia.h"
#include "cast/CastReceiverInfo.h"
#include "castwire/CastFrame.h"

using castwire::CastMessage;
using castwire::EncodeFrame;
using castwire::FrameReader;
using castwire::MakeMessage;
using Result = FrameReader::Result;
using namespace com::fendo::quib::tv;

namespace {

// Checks the rules for cast bytes and text: framing, the heartbeat count, the receiver setting and
// content types. Prefix and Frame build frames by hand, high byte first, so the reader and the
// encoder are tested against something other than each other. ReadAll passes such bytes to one
// FrameReader in chunks and takes results after each Feed until it answers NeedMore.
std::string Prefix(uint32_t n) {
    std::string p(4, '\0');
    p[0] = static_cast<char>(n >> 24);
    p[1] = static_cast<char>(n >> 16);
    p[2] = static_cast<char>(n >> 8);
    p[3] = static_cast<char>(n);
    return p;
}

// Accepts any body, so a broken one can travel behind a correct length, which EncodeFrame would
// refuse to produce.
std::string Frame(const std::string& body) { return Prefix(static_cast<uint32_t>(body.size())) + body; }

const CastMessage kPing =
    MakeMessage("sender-0", "receiver-0", "urn:x-cast:com.google.cast.tp.heartbeat", R"({"type":"PING"})");

// A message with a required field missing, serialised without the check.
std::string MissingNamespaceBody() {
    CastMessage m = kPing;
    m.clear_namespace_();
    return m.SerializePartialAsString();
}

std::string BinaryTypeWithStringPayload() {
    // The message names the binary type but has only a text payload. All required fields are
    // present, so protobuf parses it and only the reader's own check can refuse it.
    CastMessage m = kPing;
    m.set_payload_type(CastMessage::BINARY);
    return m.SerializeAsString();
}

// A chunk may complete several frames or none, so the inner loop drains the reader before more is
// fed. Payloads are gathered only for whole messages, and only when the caller passes a list.
std::vector<Result> ReadAll(const std::string& bytes, size_t chunk, std::vector<std::string>* payloads = nullptr) {
    FrameReader reader;
    std::vector<Result> results;
    for (size_t i = 0; i < bytes.size(); i += chunk) {
        reader.Feed(std::string_view(bytes).substr(i, chunk));
        CastMessage m;
        for (Result r = reader.Next(m); r != Result::NeedMore; r = reader.Next(m)) {
            results.push_back(r);
            if (r == Result::Message && payloads) payloads->push_back(m.payload_utf8());
        }
    }
    return results;
}

}  // namespace

TEST(CastFrameTest, EncodesEveryRequiredFieldBehindABigEndianLength) {
    const std::string frame = EncodeFrame(kPing);
    ASSERT_GT(frame.size(), 4u);
    EXPECT_EQ(frame.substr(0, 4), Prefix(static_cast<uint32_t>(frame.size() - 4)));
    CastMessage back;
    ASSERT_TRUE(back.ParseFromString(frame.substr(4)));  // fails when a required field is absent
    EXPECT_EQ(back.protocol_version(), CastMessage::CASTV2_1_0);
    EXPECT_EQ(back.source_id(), "sender-0");
    EXPECT_EQ(back.destination_id(), "receiver-0");
    EXPECT_EQ(back.namespace_(), "urn:x-cast:com.google.cast.tp.heartbeat");
    EXPECT_EQ(back.payload_type(), CastMessage::STRING);
    EXPECT_EQ(back.payload_utf8(), R"({"type":"PING"})");

    CastMessage incomplete = kPing;
    incomplete.clear_source_id();
    EXPECT_TRUE(EncodeFrame(incomplete).empty()) << "a message without a required field is never sent";
    // The payload alone already fills the limit, so the other fields push the body over it and
    // nothing is encoded.
    EXPECT_TRUE(EncodeFrame(MakeMessage("s", "d", "n", std::string(castwire::kMaxFrameBytes, 'x'))).empty());
}

TEST(CastFrameTest, ReadsValidAndBrokenFramesFromAStream) {
    const std::string ping = EncodeFrame(kPing);
    const std::string pong = EncodeFrame(
        MakeMessage("receiver-0", "sender-0", "urn:x-cast:com.google.cast.tp.heartbeat", R"({"type":"PONG"})"));
    // The prefix announces one byte more than the limit and exactly that many bytes follow. The
    // reader can therefore skip to the start of the next frame and stay in step.
    const std::string oversized = Prefix(castwire::kMaxFrameBytes + 1) + std::string(castwire::kMaxFrameBytes + 1, 'z');
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<Result> expected;
        std::vector<std::string> payloads;
    };
    // A malformed body still has a true length, so the reader drops it and goes on with the next
    // frame. The large valid body takes 40 off the limit to leave room for the rest: 13 bytes for
    // the two enum fields and three one-letter strings, plus the payload's tag and length.
    // Truncated input gives no result at all, since it may still be completed.
    const std::vector<Case> cases = {
        {"one frame", ping, {Result::Message}, {R"({"type":"PING"})"}},
        {"two frames back to back",
         ping + pong,
         {Result::Message, Result::Message},
         {R"({"type":"PING"})", R"({"type":"PONG"})"}},
        {"an empty body", Frame(""), {Result::Malformed}, {}},
        {"garbage body, then a good frame",
         Frame("\x0a\xff\xff\xff\xff\x0f junk") + ping,
         {Result::Malformed, Result::Message},
         {R"({"type":"PING"})"}},
        {"a required field missing", Frame(MissingNamespaceBody()), {Result::Malformed}, {}},
        {"binary type without binary payload", Frame(BinaryTypeWithStringPayload()), {Result::Malformed}, {}},
        {"a body just under the limit is read",
         Frame(MakeMessage("a", "b", "c", std::string(castwire::kMaxFrameBytes - 40, 'y')).SerializeAsString()),
         {Result::Message},
         {}},
        {"one byte over the limit is skipped, the next frame still read",
         oversized + ping,
         {Result::TooLarge, Result::Message},
         {R"({"type":"PING"})"}},
        {"a length of 4 GiB - 1 is refused before any body", Prefix(0xFFFFFFFFu) + "abc", {Result::TooLarge}, {}},
        {"a truncated frame waits", ping.substr(0, ping.size() - 1), {}, {}},
        {"a lone partial length waits", std::string("\0\0", 2), {}, {}},
    };
    for (const Case& c : cases) {
        // The result must not depend on how the stream is cut. Chunks of 1 split even the length,
        // chunks of 7 first bring the 4 length bytes with 3 of the body, and chunks of 1 MiB can
        // bring several frames at once.
        for (size_t chunk : {size_t{1}, size_t{7}, size_t{1} << 20}) {
            std::vector<std::string> payloads;
            const std::vector<Result> results = ReadAll(c.bytes, chunk, &payloads);
            EXPECT_EQ(results, c.expected) << c.name << " (chunks of " << chunk << ")";
            // A case without listed payloads is compared by results only, which spares the large
            // body from being written out again.
            if (!c.payloads.empty()) {
                EXPECT_EQ(payloads, c.payloads) << c.name << " (chunks of " << chunk << ")";
            }
        }
    }
}

TEST(CastFrameTest, SkippedOversizedBodiesAreNotKept) {
    FrameReader reader;
    // Only the 4 length bytes are fed, so the refusal must come from the announced size, before
    // any of the body arrives.
    reader.Feed(Prefix(50u * 1024 * 1024));
    CastMessage m;
    EXPECT_EQ(reader.Next(m), Result::TooLarge);
    EXPECT_EQ(reader.LastLength(), 50u * 1024 * 1024);
    const std::string block(1 << 20, 'q');
    // Fifty blocks of 1 MiB are exactly the announced 50 MiB. Feed must drop each block itself, as
    // Next is not called in between, and the byte after the last block begins a new frame.
    for (int i = 0; i < 50; ++i) {
        reader.Feed(block);
        EXPECT_EQ(reader.Buffered(), 0u);
    }
    reader.Feed(EncodeFrame(kPing));
    EXPECT_EQ(reader.Next(m), Result::Message);
}

TEST(CastFrameTest, HeartbeatIsDeadAfterThreeUnansweredPings) {
    CastHeartbeat beat(3);
    EXPECT_EQ(beat.Tick(), CastHeartbeat::Action::SendPing);  // first PING
    EXPECT_EQ(beat.Tick(), CastHeartbeat::Action::SendPing);  // 1 missed
    beat.OnPong();                                            // an answer clears the count
    // The first tick after the answer counts no miss, the second and third bring the count to 1
    // and 2. The fourth finds a third unanswered PING, which reaches the limit of 3 and gives
    // Dead.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(beat.Tick(), CastHeartbeat::Action::SendPing) << i;
    EXPECT_EQ(beat.Missed(), 2);
    EXPECT_EQ(beat.Tick(), CastHeartbeat::Action::Dead);
}

TEST(CastFrameTest, ReceiverListAndContentTypes) {
    // Four of the 13 entries remain. Spaces are trimmed and a missing port becomes 8009. Dropped
    // are a port that is no number, an empty host, ports 0 and 70000, an IPv6 address without
    // brackets, two ports, a repeated address, a host with a semicolon and a name that is a
    // control character.
    const QList<CastReceiverInfo> list = CastReceiverInfo::ParseList(QStringLiteral(
        " 127.0.0.1:8010, tv.local ,[::1]:9000,bad:port,:80,a:0,x:70000,::1,host:1:2,127.0.0.1:8010,q;rm:1,"
        "Living room @ 127.0.0.5:8011,\x01@127.0.0.6"));
    QStringList addresses;
    for (const auto& r : list) addresses << r.Address() + QLatin1Char('/') + r.name;
    EXPECT_EQ(addresses, (QStringList{QStringLiteral("127.0.0.1:8010/"), QStringLiteral("tv.local:8009/"),
                                      QStringLiteral("[::1]:9000/"), QStringLiteral("127.0.0.5:8011/Living room")}));
    EXPECT_TRUE(list.at(0).fromSetting);
    EXPECT_EQ(list.at(0).DisplayName(), QStringLiteral("127.0.0.1:8010"));

    // The type follows the extension at the end of the path, without the query and in either case.
    // A folder called x.mp4 does not count, and a path with no extension is taken as a transport
    // stream.
    const std::vector<std::pair<const char*, const char*>> types = {
        {"http://h/live/1/index.m3u8?token=x", "application/x-mpegURL"},
        {"https://h/a/PLAYLIST.M3U8", "application/x-mpegURL"},
        {"http://h/live/3/stream.ts", "video/mp2t"},
        {"http://h/movie.mp4", "video/mp4"},
        {"http://h/manifest.mpd", "application/dash+xml"},
        {"http://h/live/7", "video/mp2t"},
        {"http://h/x.mp4/index.m3u8", "application/x-mpegURL"},
    };
    for (const auto& [url, type] : types)
        EXPECT_EQ(CastMedia::ContentTypeFor(QString::fromLatin1(url)), QString::fromLatin1(type)) << url;
}
