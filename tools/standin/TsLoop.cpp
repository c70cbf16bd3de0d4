/*
 * Load reads the segments into memory and counts the payload packets of each PID. Segment copies
 * the one its sequence number selects, turns the number of finished loops into a clock offset and
 * a counter shift per PID, and has Rewrite apply both to the copy. The stored segments stay
 * untouched, so a sequence gives the same bytes whatever was asked for before. Until a Load has
 * succeeded, Segment returns an empty string.
 */
#include "standin/TsLoop.h"

#include <fstream>
#include <sstream>

namespace quib_standin {

namespace {
constexpr size_t kPacket = 188;
constexpr int64_t kWrap = int64_t(1) << 33;

int64_t ReadTimestamp(const uint8_t* b) {
    return (static_cast<int64_t>((b[0] >> 1) & 7) << 30) | (static_cast<int64_t>(b[1]) << 22) |
           (static_cast<int64_t>(b[2] >> 1) << 15) | (static_cast<int64_t>(b[3]) << 7) | (b[4] >> 1);
}

// The mask 0xF1 keeps the prefix nibble and marker bit of the first byte; the markers in the third
// and fifth bytes are set again.
void WriteTimestamp(uint8_t* b, int64_t ts) {
    b[0] = static_cast<uint8_t>((b[0] & 0xF1) | ((ts >> 29) & 0x0E));
    b[1] = static_cast<uint8_t>(ts >> 22);
    b[2] = static_cast<uint8_t>(((ts >> 14) & 0xFE) | 1);
    b[3] = static_cast<uint8_t>(ts >> 7);
    b[4] = static_cast<uint8_t>(((ts << 1) & 0xFE) | 1);
}

// The excluded ids have no flags or timestamps after the length field, so patching them would
// damage payload.
bool HasPesHeader(uint8_t streamId) {
    return streamId >= 0xBD && streamId != 0xBE && streamId != 0xBF && streamId != 0xF0 && streamId != 0xF1 &&
           streamId != 0xF2 && streamId != 0xF8 && streamId != 0xFF;
}
}  // namespace

bool TsLoop::Load(const std::string& dir, int count, int segmentSeconds) {
    std::vector<std::string> segments;
    for (int i = 0; i < count; ++i) {
        std::ifstream in(dir + "/seg" + std::to_string(i) + ".ts", std::ios::binary);
        if (!in) return false;
        std::ostringstream data;
        data << in.rdbuf();
        if (data.str().size() < kPacket) return false;
        segments.push_back(std::move(data).str());
    }
    std::map<int, int> packets;
    for (const std::string& s : segments) {
        for (size_t at = 0; at + kPacket <= s.size(); at += kPacket) {
            const auto* p = reinterpret_cast<const uint8_t*>(s.data() + at);
            if (p[0] != 0x47) continue;
            const int pid = ((p[1] & 0x1F) << 8) | p[2];
            // Continuity counters advance only on packets with payload, so null packets and those
            // with just an adaptation field are not counted.
            if (pid != 0x1FFF && (p[3] & 0x10)) ++packets[pid];
        }
    }
    // Members change only after all files were read, so a failed call keeps the earlier loop.
    _segments = std::move(segments);
    _payloadPackets = std::move(packets);
    _segmentSeconds = segmentSeconds;
    return true;
}

std::string TsLoop::Segment(int64_t sequence) const {
    if (_segments.empty()) return {};
    const int64_t count = static_cast<int64_t>(_segments.size());
    if (sequence < 0) sequence = 0;
    const int64_t wraps = sequence / count;
    std::string data = _segments[static_cast<size_t>(sequence % count)];
    if (wraps == 0) return data;
    // With 5 segments of 2 seconds, sequence 12 is file 2 after 2 wraps: offset 2 * 10 * 90000 =
    // 1800000 ticks.
    const int64_t loop90k = count * _segmentSeconds * 90000;
    const int64_t offset = ((wraps % kWrap) * (loop90k % kWrap)) % kWrap;
    std::map<int, int> shift;
    // Counters have 4 bits: 37 payload packets per loop and 3 wraps give 3 * 5 % 16 = 15, the same
    // as 111 % 16.
    for (const auto& [pid, n] : _payloadPackets) shift[pid] = static_cast<int>((wraps % 16) * (n % 16) % 16);
    Rewrite(data, offset, shift);
    return data;
}

void TsLoop::Rewrite(std::string& data, int64_t offset90k, const std::map<int, int>& ccShift) {
    for (size_t at = 0; at + kPacket <= data.size(); at += kPacket) {
        auto* p = reinterpret_cast<uint8_t*>(data.data() + at);
        if (p[0] != 0x47) continue;
        const int pid = ((p[1] & 0x1F) << 8) | p[2];
        if (pid == 0x1FFF) continue;
        const int afc = (p[3] >> 4) & 3;
        if (afc & 1) {
            auto it = ccShift.find(pid);
            if (it != ccShift.end()) p[3] = static_cast<uint8_t>((p[3] & 0xF0) | ((p[3] + it->second) & 0x0F));
        }
        size_t payload = 4;
        if (afc & 2) {
            const size_t length = p[4];
            // A PCR needs 7 bytes here, the flags and 6 for the clock. Only its 90 kHz base moves;
            // the extension stays.
            if (length > 0 && 5 + length <= kPacket && (p[5] & 0x10) && length >= 7) {
                int64_t base =
                    (static_cast<int64_t>(p[6]) << 25) | (p[7] << 17) | (p[8] << 9) | (p[9] << 1) | (p[10] >> 7);
                base = (base + offset90k) % kWrap;
                p[6] = static_cast<uint8_t>(base >> 25);
                p[7] = static_cast<uint8_t>(base >> 17);
                p[8] = static_cast<uint8_t>(base >> 9);
                p[9] = static_cast<uint8_t>(base >> 1);
                p[10] = static_cast<uint8_t>(((base & 1) << 7) | (p[10] & 0x7F));
            }
            payload = 5 + length;
        }
        // 19 bytes cover the 9-byte PES header start and two 5-byte timestamps, which keeps the
        // accesses below inside the packet.
        if (!(afc & 1) || !(p[1] & 0x40) || payload + 19 > kPacket) continue;
        uint8_t* pes = p + payload;
        if (pes[0] != 0 || pes[1] != 0 || pes[2] != 1 || !HasPesHeader(pes[3])) continue;
        const uint8_t flags = pes[7];
        if (flags & 0x80) WriteTimestamp(pes + 9, (ReadTimestamp(pes + 9) + offset90k) % kWrap);
        if ((flags & 0xC0) == 0xC0) WriteTimestamp(pes + 14, (ReadTimestamp(pes + 14) + offset90k) % kWrap);
    }
}

}  // namespace quib_standin
