#pragma once
// An endless live MPEG-TS stream made from a short loop of pre-rendered
// segments: segment `sequence` is file (sequence mod count) with its PCR, PTS
// and DTS moved on by whole loop durations and its continuity counters
// shifted, so the stream runs on without timestamp jumps or counter gaps.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quib_standin {

class TsLoop {
public:
    // Reads dir/seg0.ts .. seg{count-1}.ts; false when any is missing or empty.
    bool Load(const std::string& dir, int count, int segmentSeconds);
    bool IsLoaded() const { return !_segments.empty(); }
    std::string Segment(int64_t sequence) const;

    // Rewrites TS packets in place: timestamps + offset90k (mod 2^33), CC + ccShift[pid].
    static void Rewrite(std::string& data, int64_t offset90k, const std::map<int, int>& ccShift);

private:
    std::vector<std::string> _segments;
    std::map<int, int> _payloadPackets;  // per PID, over the whole loop
    int _segmentSeconds = 2;
};

}  // namespace quib_standin
