#pragma once
// The stand-in's channel line-up and guide, generated deterministically from
// the size, the seed and the guide start.
//
// Shape (N = Options::channels ordinary channels, numbered 1..N):
//  - line-up entry id = 1000 + number, guide channel id = 5000 + 3 * number;
//  - ordinary groups with ids 1, 2, 3, ... (never 45 or 58), about 8 channels
//    each, in number order; two empty groups (ids 70 and 71);
//  - group 45 ("Adult", protected channels) and group 58 ("Partner") with two
//    channels each (numbers N+1..N+4), which the client drops;
//  - logos "/logos/ch<ID>.png", dark-background logos "/logos/ch<ID>_dark.png"
//    for even numbers ("" otherwise); number 5 has the undecodable
//    "/logos/broken.png" and number 6 the 4096x4096 "/logos/huge.png" as dark logo;
//  - guide: numbers divisible by 7 have no guide (has_epg false; absent from
//    "epgall"), except number 7 whose entry has an empty "epg" array; number 10
//    has an entry without the "epg" key; number 2's guide ends with a programme
//    in 2040, whose begin does not fit a signed 32-bit number;
//  - a few long names, titles and descriptions, and non-ASCII text.
//
// Guide styles: Plain (the above: 5-120 minute programmes, a few dozen
// texts) and Realistic, shaped like what a real service sends: 30-60
// programmes per channel and day, about 80 % of the titles with accents or
// other non-ASCII letters, distinct descriptions of 100-600 bytes, every
// non-ASCII character written as a \u escape, and the extra fields a
// service adds to each programme (id, category, genres, rating, picture,
// season and episode, language, flags). The special channels above keep
// their shapes in both.
#include <cstdint>
#include <string>
#include <vector>

namespace quib_standin {

struct LineupChannel {
    int id = 0;
    int channelId = 0;
    int position = 0;
    int groupId = 0;
    std::string name;
    std::string logo;
    std::string logo2;
    bool isProtected = false;
    enum class Guide { Normal, Absent, EmptyArray, NoKey } guide = Guide::Normal;
    bool HasEpg() const { return guide == Guide::Normal; }
    int variant = 0;        // pre-rendered stream it shows
    bool tsStream = false;  // answered as progressive MPEG-TS instead of HLS
};

struct LineupGroup {
    int id = 0;
    int position = 0;
    std::string name;
    std::string logo;
    std::vector<int> channels;  // indexes into Lineup::Channels()
};

enum class GuideStyle { Plain, Realistic };

struct Programme {
    std::string title;
    std::string description;
    int64_t begin = 0;
    int64_t end = 0;
    int duration = 0;   // minutes
    std::string extra;  // Realistic: the further fields, as JSON members (",\"id\":...")
};

class Lineup {
public:
    static constexpr int kVariants = 6;
    static constexpr int64_t kFarFutureBegin = 2208988800;  // 2040-01-01 00:00 UTC

    Lineup() = default;
    Lineup(int channels, int days, uint32_t seed, GuideStyle style = GuideStyle::Plain);
    GuideStyle Style() const { return _style; }

    const std::vector<LineupGroup>& Groups() const { return _groups; }
    const std::vector<LineupChannel>& Channels() const { return _channels; }
    const LineupChannel* FindById(int id) const;
    int Days() const { return _days; }

    // The programmes of one channel from `start` for Days() days (empty without guide).
    std::vector<Programme> Guide(const LineupChannel& channel, int64_t start) const;

    // Payloads (the envelope's "response").
    std::string ChannelListPayload() const;
    // "epgall" and "channel_listwithepg" are written piece by piece so that a
    // large guide can be streamed: Begin, then Piece(i) for i < PieceCount(), then End.
    size_t EpgAllPieceCount() const { return _channels.size(); }
    void EpgAllBegin(std::string& out) const;
    void EpgAllPiece(size_t i, int64_t start, bool& first, std::string& out) const;
    void EpgAllEnd(std::string& out) const;
    size_t WithEpgPieceCount() const { return _groups.size(); }
    void WithEpgBegin(std::string& out) const;
    void WithEpgPiece(size_t i, int64_t start, std::string& out) const;
    void WithEpgEnd(std::string& out) const;
    std::string EpgPayload(const LineupChannel& channel, int64_t from, int64_t to, int64_t start) const;

private:
    std::vector<LineupGroup> _groups;
    std::vector<LineupChannel> _channels;
    int _days = 2;
    uint32_t _seed = 1;
    GuideStyle _style = GuideStyle::Plain;
    std::vector<Programme> RealisticGuide(const LineupChannel& channel, int64_t start) const;
};

}  // namespace quib_standin
