#include "api/EpgStreamReader.h"

#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "api/JsonSimd.h"

namespace com::fendo::quib::tv {

namespace od = simdjson::ondemand;
namespace dom = simdjson::dom;

namespace {
struct Stop {};  // the visitor or the cancel flag ended the reading

// An entry is read inside a list of its own ("[" entry "]"), so that it is
// an inner value as in the whole document (simdjson reads a document's root
// scalars by other rules). There it is two levels less deep than inside the
// envelope object, its payload object and the channel list.
constexpr size_t kEntryDepthOffset = 2;
// A key longer than this is neither "response" nor "data", however escaped.
constexpr size_t kMaxKeyBytes = 64;
// What the envelope holds beside the channel entries (code, message, one
// null per entry) is small; a body whose bytes pile up there instead (a
// "response" that is a list, an endless message) is refused at this size
// rather than kept up to the answer's cap.
constexpr size_t kMaxEnvelopeBytes = size_t(4) << 20;

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Reads one channel's guide record into `buffer` (the channel id may follow
// the schedule); returns the channel id. The on-demand reading: every field
// checked as the records check it.
int ReadChannel(od::value channelValue, std::vector<EpgProgrammeView>& buffer) {
    if (channelValue.type() != od::json_type::object) JsonSimd::TypeError("expected a channel object");
    int channelId = 0;
    buffer.clear();
    od::object channel = channelValue.get_object();
    JsonSimd::Keys channelKeys;
    for (auto field : channel) {
        const std::string_view key = field.unescaped_key();
        channelKeys.Add(key);
        od::value v = field.value();
        if (key == "epg") {
            if (JsonSimd::IsNull(v)) continue;
            if (v.type() != od::json_type::array) JsonSimd::TypeError("expected the programme list");
            for (auto item : v.get_array()) {
                od::value pv = item.value();
                if (JsonSimd::IsNull(pv)) continue;  // a null entry is no programme
                if (pv.type() != od::json_type::object) JsonSimd::TypeError("expected a programme object");
                EpgProgrammeView p;
                // The five fields by bit; any other key is read through.
                unsigned seen = 0;
                std::optional<JsonSimd::Keys> others;
                auto once = [&seen](unsigned bit) {
                    if (seen & bit) JsonSimd::TypeError("repeated key");
                    seen |= bit;
                };
                for (auto pf : pv.get_object()) {
                    const std::string_view pk = pf.unescaped_key();
                    od::value x = pf.value();
                    if (pk == "title") {
                        once(1);
                        if (!JsonSimd::IsNull(x)) p.Title = JsonSimd::TextView(x);
                    } else if (pk == "description") {
                        once(2);
                        if (!JsonSimd::IsNull(x)) p.Description = JsonSimd::TextView(x);
                    } else if (pk == "begin") {
                        once(4);
                        if (!JsonSimd::IsNull(x)) p.Begin = JsonSimd::Int64(x);
                    } else if (pk == "end") {
                        once(8);
                        if (!JsonSimd::IsNull(x)) p.End = JsonSimd::Int64(x);
                    } else if (pk == "duration") {
                        once(16);
                        if (!JsonSimd::IsNull(x)) p.Duration = JsonSimd::Int32(x);
                    } else {
                        if (!others) others.emplace();
                        others->Add(pk);
                        JsonSimd::Skip(x);
                    }
                }
                buffer.push_back(p);
            }
        } else if (JsonSimd::IsNull(v)) {
            continue;
        } else if (key == "channel_id") {
            channelId = JsonSimd::Int32(v);
        } else if (key == "id") {
            (void)JsonSimd::Int32(v);
        } else if (key == "name") {
            (void)JsonSimd::TextView(v);
        } else {
            JsonSimd::Skip(v);
        }
    }
    return channelId;
}

// The same reading from the tree the well-formedness check built (one pass
// over the entry instead of two). It decides only where the tree holds all
// the on-demand reading looks at; a fraction where a whole number is wanted
// and a number as text (taken as its JSON text, which the tree does not
// keep) throw Unsure, and the entry is read the on-demand way instead.
struct Unsure {};
using TreeType = dom::element_type;

qint64 TreeInt64(dom::element v) {
    switch (v.type()) {
        case TreeType::INT64:
            return v.get_int64().value_unsafe();
        case TreeType::UINT64:
            JsonSimd::TypeError("number out of range");
        case TreeType::DOUBLE:
            throw Unsure{};
        default:
            JsonSimd::TypeError("expected a number");
    }
}
int TreeInt32(dom::element v) {
    const qint64 n = TreeInt64(v);
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        JsonSimd::TypeError("number out of the 32-bit range");
    return int(n);
}
// As JsonSimd::TextView; `keep` false: only checked (no text needed).
std::string_view TreeText(dom::element v, bool keep = true) {
    switch (v.type()) {
        case TreeType::STRING:
            return v.get_string().value_unsafe();
        case TreeType::BOOL:
            return v.get_bool().value_unsafe() ? std::string_view("True") : std::string_view("False");
        case TreeType::INT64:
        case TreeType::UINT64:
        case TreeType::DOUBLE:
            if (keep) throw Unsure{};
            return {};
        case TreeType::NULL_VALUE:
            return {};
        default:
            JsonSimd::TypeError("expected text");
    }
}
// As JsonSimd::Skip: the tree is well-formed, so only repeated keys and the
// depth remain to be checked.
void TreeSkip(dom::element v, int depth = 0) {
    if (depth > JsonSimd::kMaxDepth) JsonSimd::TypeError("nested too deeply");
    switch (v.type()) {
        case TreeType::OBJECT: {
            JsonSimd::Keys keys;
            for (const dom::key_value_pair field : dom::object(v.get_object().value_unsafe())) {
                keys.Add(field.key);
                TreeSkip(field.value, depth + 1);
            }
            break;
        }
        case TreeType::ARRAY:
            for (const dom::element e : dom::array(v.get_array().value_unsafe())) TreeSkip(e, depth + 1);
            break;
        default:
            break;
    }
}

int ReadChannelTree(dom::element channelValue, std::vector<EpgProgrammeView>& buffer) {
    if (channelValue.type() != TreeType::OBJECT) JsonSimd::TypeError("expected a channel object");
    int channelId = 0;
    buffer.clear();
    JsonSimd::Keys channelKeys;
    for (const dom::key_value_pair field : dom::object(channelValue.get_object().value_unsafe())) {
        const std::string_view key = field.key;
        channelKeys.Add(key);
        const dom::element v = field.value;
        const TreeType type = v.type();
        if (key == "epg") {
            if (type == TreeType::NULL_VALUE) continue;
            if (type != TreeType::ARRAY) JsonSimd::TypeError("expected the programme list");
            for (const dom::element pv : dom::array(v.get_array().value_unsafe())) {
                const TreeType programmeType = pv.type();
                if (programmeType == TreeType::NULL_VALUE) continue;  // a null entry is no programme
                if (programmeType != TreeType::OBJECT) JsonSimd::TypeError("expected a programme object");
                EpgProgrammeView p;
                unsigned seen = 0;
                std::optional<JsonSimd::Keys> others;
                auto once = [&seen](unsigned bit) {
                    if (seen & bit) JsonSimd::TypeError("repeated key");
                    seen |= bit;
                };
                for (const dom::key_value_pair pf : dom::object(pv.get_object().value_unsafe())) {
                    const std::string_view pk = pf.key;
                    const dom::element x = pf.value;
                    const bool null = x.type() == TreeType::NULL_VALUE;
                    if (pk == "title") {
                        once(1);
                        if (!null) p.Title = TreeText(x);
                    } else if (pk == "description") {
                        once(2);
                        if (!null) p.Description = TreeText(x);
                    } else if (pk == "begin") {
                        once(4);
                        if (!null) p.Begin = TreeInt64(x);
                    } else if (pk == "end") {
                        once(8);
                        if (!null) p.End = TreeInt64(x);
                    } else if (pk == "duration") {
                        once(16);
                        if (!null) p.Duration = TreeInt32(x);
                    } else {
                        if (!others) others.emplace();
                        others->Add(pk);
                        TreeSkip(x);
                    }
                }
                buffer.push_back(p);
            }
        } else if (type == TreeType::NULL_VALUE) {
            continue;
        } else if (key == "channel_id") {
            channelId = TreeInt32(v);
        } else if (key == "id") {
            (void)TreeInt32(v);
        } else if (key == "name") {
            (void)TreeText(v, false);
        } else {
            TreeSkip(v);
        }
    }
    return channelId;
}

// Hands out a channel's programmes.
void HandOut(std::vector<EpgProgrammeView>& buffer, int channelId, const EpgStreamReader::Visitor& visitor,
             qint64& programmes) {
    programmes += qint64(buffer.size());
    if (!visitor) return;
    for (EpgProgrammeView& p : buffer) {
        p.ChannelId = channelId;
        if (!visitor(p)) throw Stop{};
    }
}

// Text of `s` with room for simdjson's padding after it.
simdjson::padded_string_view Padded(std::string& s) {
    s.reserve(s.size() + simdjson::SIMDJSON_PADDING);
    return simdjson::padded_string_view(s.data(), s.size(), s.capacity());
}

// The envelope without its channel entries (each replaced by null): every
// field checked, the code and the message taken.
void ReadEnvelope(od::parser& parser, std::string& skeleton, EpgReadSummary& s) {
    const simdjson::padded_string_view view = Padded(skeleton);
    JsonSimd::Validate(view.data(), view.length());
    od::document doc = parser.iterate(view);
    if (doc.type() != od::json_type::object) JsonSimd::TypeError("expected the envelope object");
    JsonSimd::Keys envelopeKeys;
    for (auto field : doc.get_object()) {
        const std::string_view key = field.unescaped_key();
        envelopeKeys.Add(key);
        od::value v = field.value();
        if (JsonSimd::IsNull(v)) continue;
        if (key == "code") {
            s.code = JsonSimd::Int32(v);
        } else if (key == "message") {
            const std::string_view m = JsonSimd::TextView(v);
            s.message = QString::fromUtf8(m.data(), qsizetype(m.size()));
        } else if (key == "servertime") {
            (void)JsonSimd::Int64(v);
        } else if (key != "response") {
            JsonSimd::Skip(v);
        } else {
            if (v.type() != od::json_type::object) JsonSimd::TypeError("expected the payload object");
            JsonSimd::Keys payloadKeys;
            for (auto rf : v.get_object()) {
                const std::string_view payloadKey = rf.unescaped_key();
                payloadKeys.Add(payloadKey);
                od::value other = rf.value();
                if (payloadKey != "data") {
                    JsonSimd::Skip(other);
                    continue;
                }
                if (JsonSimd::IsNull(other)) continue;
                if (other.type() != od::json_type::array) JsonSimd::TypeError("expected the channel list");
                for (auto channel : other.get_array()) {
                    od::value cv = channel.value();
                    // The scanner cut every entry out; one left here means
                    // it followed the document wrongly: refuse rather than
                    // lose a channel.
                    if (!JsonSimd::IsNull(cv)) JsonSimd::TypeError("channel entry not read");
                }
            }
        }
    }
    if (!doc.current_location().error()) JsonSimd::TypeError("text after the envelope");
}
}  // namespace

struct EpgStreamReader::Parser {
    simdjson::dom::parser checker;  // entries: brackets, commas and all (see JsonSimd::Validate)
    od::parser entries;
    od::parser envelope;
    std::vector<EpgProgrammeView> buffer;
    bool allocated = false;
};

EpgStreamReader::EpgStreamReader(Visitor visitor, const std::atomic<bool>* cancel)
    : _visitor(std::move(visitor)), _cancel(cancel), _parser(std::make_unique<Parser>()) {
    _parser->buffer.reserve(1024);
    _entry.assign(1, '[');
}

EpgStreamReader::~EpgStreamReader() = default;

void EpgStreamReader::Fail(const QString& why) {
    if (_ended) return;
    _ended = true;
    _summary.result = EpgReadResult::Invalid;
    _summary.error = why;
}

void EpgStreamReader::Flush(const char* to) {
    if (_runStart && to > _runStart) (_toEntry ? _entry : _skeleton).append(_runStart, size_t(to - _runStart));
    _runStart = to;
    if (_skeleton.size() > kMaxEnvelopeBytes)
        Fail(QStringLiteral("the envelope outside the channel list is too large"));
}

void EpgStreamReader::Route(bool toEntry, const char* at) {
    Flush(at);
    _toEntry = toEntry;
}

void EpgStreamReader::EndKey() {
    _member.clear();
    if (_keyTooLong) return;
    if (_key.find('\\') == std::string::npos) {
        _member = _key;
        return;
    }
    // An escaped key: unescaped by the JSON reader (an invalid escape makes
    // the envelope unreadable at Finish anyway).
    std::string quoted;
    quoted.reserve(_key.size() + 2 + simdjson::SIMDJSON_PADDING);
    quoted.append(1, '"').append(_key).append(1, '"');
    od::parser parser;
    auto doc = parser.iterate(Padded(quoted));
    std::string_view text;
    if (!doc.error() && !doc.get_string().get(text)) _member.assign(text);
}

void EpgStreamReader::EndEntry() {
    bool blank = true;
    for (size_t i = 1; i < _entry.size(); ++i)
        if (!IsSpace(_entry[i])) {
            blank = false;
            break;
        }
    if (blank) {
        // Nothing between two separators: the envelope keeps the gap, so
        // that "[,]" stays what it is.
        _skeleton.append(_entry, 1);
    } else {
        _skeleton.append("null");
        ReadEntry();
    }
    _entry.assign(1, '[');
}

void EpgStreamReader::ReadEntry() {
    if (_cancel && _cancel->load(std::memory_order_relaxed)) {
        _ended = true;
        _summary.result = EpgReadResult::Stopped;
        return;
    }
    Parser& p = *_parser;
    try {
        _entry.push_back(']');
        if (!p.allocated) {
            const auto rc = p.entries.allocate(std::max<size_t>(_entry.size(), 1 << 16),
                                               simdjson::DEFAULT_MAX_DEPTH - kEntryDepthOffset);
            if (rc) throw simdjson::simdjson_error(rc);
            const auto checkerRc = p.checker.allocate(std::max<size_t>(_entry.size(), 1 << 16),
                                                      simdjson::DEFAULT_MAX_DEPTH - kEntryDepthOffset);
            if (checkerRc) throw simdjson::simdjson_error(checkerRc);
            p.allocated = true;
        }
        const simdjson::padded_string_view view = Padded(_entry);
        // The check builds the entry's tree; the entry is read from it.
        dom::element root;
        if (const auto rc = p.checker.parse(view.data(), view.length(), false).get(root))
            throw simdjson::simdjson_error(rc);
        int channelId = 0;
        bool channel = false;
        try {
            const dom::array list(root.get_array().value_unsafe());
            if (list.size() > 1) JsonSimd::TypeError("two values in a channel entry");
            for (const dom::element cv : list) {
                if (cv.type() == TreeType::NULL_VALUE) continue;
                channelId = ReadChannelTree(cv, p.buffer);
                channel = true;
            }
        } catch (const Unsure&) {
            channel = false;
            od::document doc = p.entries.iterate(view);
            int values = 0;
            for (auto item : doc.get_array()) {
                if (++values > 1) JsonSimd::TypeError("two values in a channel entry");
                od::value cv = item.value();
                if (JsonSimd::IsNull(cv)) continue;
                channelId = ReadChannel(cv, p.buffer);
                channel = true;
            }
            if (!doc.current_location().error()) JsonSimd::TypeError("text after a channel entry");
        }
        if (channel) {
            HandOut(p.buffer, channelId, _visitor, _summary.programmes);
            ++_summary.channels;
        }
    } catch (const Stop&) {
        _ended = true;
        _summary.result = EpgReadResult::Stopped;
    } catch (const simdjson::simdjson_error& e) {
        Fail(QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        Fail(QString::fromUtf8(e.what()));
    }
}

namespace {
// One block of up to 64 bytes of a channel entry, as bit masks (bit i: byte i).
struct Block {
    uint64_t quotes = 0, backslashes = 0, opens = 0, closes = 0;
};

Block Classify(const char* p, size_t n) {
    alignas(16) char tail[64];
    if (n < 64) {
        // Zeros after the end: none of the bytes looked for.
        std::memset(tail, 0, sizeof tail);
        std::memcpy(tail, p, n);
        p = tail;
    }
    Block out;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    // '[' and ']' differ from '{' and '}' only in the bit 0x20.
    const __m128i fold = _mm_set1_epi8(0x20);
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    const auto masks = [&](const char* at, uint32_t& q, uint32_t& b, uint32_t& o, uint32_t& c) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i folded = _mm_or_si128(v, fold);
        q = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, quote)));
        b = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, backslash)));
        o = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(folded, open)));
        c = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(folded, close)));
    };
    uint32_t q[4], b[4], o[4], c[4];
    masks(p, q[0], b[0], o[0], c[0]);
    masks(p + 16, q[1], b[1], o[1], c[1]);
    masks(p + 32, q[2], b[2], o[2], c[2]);
    masks(p + 48, q[3], b[3], o[3], c[3]);
    const auto join = [](const uint32_t* m) {
        return uint64_t(m[0]) | uint64_t(m[1]) << 16 | uint64_t(m[2]) << 32 | uint64_t(m[3]) << 48;
    };
    out.quotes = join(q);
    out.backslashes = join(b);
    out.opens = join(o);
    out.closes = join(c);
#else
    for (size_t i = 0; i < 64; ++i) {
        const uint64_t bit = uint64_t(1) << i;
        switch (p[i]) {
            case '"':
                out.quotes |= bit;
                break;
            case '\\':
                out.backslashes |= bit;
                break;
            case '{':
            case '[':
                out.opens |= bit;
                break;
            case '}':
            case ']':
                out.closes |= bit;
                break;
            default:
                break;
        }
    }
#endif
    return out;
}

// Bit i set where an odd number of bits of `x` are at i or below.
uint64_t PrefixParity(uint64_t x) {
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

// Set bits of a sparse mask (brackets are few; std::popcount is a library
// call on a baseline x86-64 build).
qint64 Count(uint64_t x) {
    qint64 n = 0;
    for (; x; x &= x - 1) ++n;
    return n;
}

constexpr uint64_t kEvenBits = 0x5555555555555555ull;
}  // namespace

// Inside an entry only strings and nesting matter, so a block is followed
// through its masks: escaped bytes, then the quotes that open and close
// strings, then the brackets outside strings. A backslash escapes the next
// byte only inside a string (JSON allows none elsewhere; the entry is then
// unreadable anyway): a block with one outside is walked byte by byte, so
// that the cut is the same either way.
const char* EpgStreamReader::ScanEntry(const char* p, const char* const end) {
    while (p < end) {
        const size_t n = std::min<size_t>(64, size_t(end - p));
        const Block block = Classify(p, n);
        // Escaped bytes. A run of backslashes escapes every other byte after
        // its start, the byte after the run included when the run is odd;
        // adding a run's start bit to the run clears it and sets the byte
        // after it, so (run + start) ^ run is the run with that byte.
        const uint64_t carriedEscape = _escape ? 1 : 0;
        const uint64_t backslashes = block.backslashes & ~carriedEscape;
        const uint64_t starts = backslashes & ~(backslashes << 1);
        const uint64_t evenStarts = starts & kEvenBits;
        const uint64_t oddStarts = starts & ~kEvenBits;
        const uint64_t fromEven = (backslashes + evenStarts) ^ backslashes;
        uint64_t oddSum = 0;
        const bool oddCarry = __builtin_add_overflow(backslashes, oddStarts, &oddSum);
        const uint64_t fromOdd = oddSum ^ backslashes;
        const uint64_t escaped = carriedEscape | (fromEven & ~kEvenBits) | (fromOdd & kEvenBits);
        const uint64_t quotes = block.quotes & ~escaped;
        const uint64_t inside = PrefixParity(quotes) ^ (_inString ? ~uint64_t(0) : 0);
        if (block.backslashes & ~inside) {
            const char* const stop = WalkEntryBlock(p, n);
            if (stop) return stop;
            p += n;
            continue;
        }
        const uint64_t opens = block.opens & ~inside;
        const uint64_t closes = block.closes & ~inside;
        const qint64 closeCount = Count(closes);
        if (_depth - closeCount > kListDepth) {
            // The entry cannot end in this block.
            _depth += Count(opens) - closeCount;
        } else {
            for (uint64_t brackets = opens | closes; brackets; brackets &= brackets - 1) {
                const int i = std::countr_zero(brackets);
                if (opens >> i & 1) {
                    ++_depth;
                } else if (--_depth == kListDepth) {
                    _inString = false;
                    _escape = false;
                    return p + i + 1;
                }
            }
        }
        _inString = (inside >> (n - 1)) & 1;
        _escape = n < 64 ? (escaped >> n) & 1 : oddCarry;
        p += n;
    }
    return end;
}

const char* EpgStreamReader::WalkEntryBlock(const char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const char c = p[i];
        if (_escape) {
            _escape = false;
        } else if (_inString) {
            if (c == '"')
                _inString = false;
            else if (c == '\\')
                _escape = true;
        } else if (c == '"') {
            _inString = true;
        } else if (c == '{' || c == '[') {
            ++_depth;
        } else if ((c == '}' || c == ']') && --_depth == kListDepth) {
            return p + i + 1;
        }
    }
    return nullptr;
}

bool EpgStreamReader::Feed(const char* data, size_t size) {
    if (_ended || _finished) return false;
    const char* p = data;
    const char* const end = data + size;
    _runStart = p;
    while (p < end && !_ended) {
        if (_tracked == 3 && _depth > kListDepth) {
            // Inside a channel entry's object or list.
            p = ScanEntry(p, end);
            continue;
        }
        if (_inString) {
            if (_escape) {
                _escape = false;
                if (_inKey && !_keyTooLong) _key.push_back(*p);
                if (_key.size() > kMaxKeyBytes) _keyTooLong = true;
                ++p;
                continue;
            }
            const char* q = p;
            while (q < end && *q != '"' && *q != '\\') ++q;
            if (_inKey && !_keyTooLong) {
                if (_key.size() + size_t(q - p) > kMaxKeyBytes)
                    _keyTooLong = true;
                else
                    _key.append(p, size_t(q - p));
            }
            p = q;
            if (p == end) break;
            if (*p == '\\') {
                _escape = true;
                if (_inKey && !_keyTooLong) _key.push_back('\\');
            } else {
                _inString = false;
                if (_inKey) {
                    _inKey = false;
                    _slot = Slot::Colon;
                    EndKey();
                }
            }
            ++p;
            continue;
        }
        const char c = *p;
        switch (c) {
            case '"':
                _inString = true;
                if (TrackedObject()) {
                    if (_slot == Slot::Key) {
                        _inKey = true;
                        _key.clear();
                        _keyTooLong = false;
                    } else if (_slot == Slot::Value) {
                        _slot = Slot::After;
                    }
                }
                if (!_started) _started = true;
                break;
            case '{':
            case '[':
                if (!_started) {
                    _started = true;
                    if (c == '{') {
                        _tracked = 1;
                        _slot = Slot::Key;
                    }
                } else if (TrackedObject() && _slot == Slot::Value) {
                    if (_tracked == 1 && c == '{' && _member == "response") {
                        _tracked = 2;
                        _slot = Slot::Key;
                    } else if (_tracked == 2 && c == '[' && _member == "data") {
                        _tracked = 3;
                        Route(true, p + 1);  // entries start after the bracket
                    } else {
                        _slot = Slot::After;
                    }
                }
                ++_depth;
                break;
            case '}':
            case ']':
                if (_tracked == 3 && _depth == 3) {
                    Route(false, p);
                    EndEntry();
                    _tracked = 2;
                    _slot = Slot::After;
                } else if (TrackedObject()) {
                    --_tracked;
                    _slot = Slot::After;
                }
                if (_depth > 0) --_depth;
                break;
            case ',':
                if (_tracked == 3 && _depth == 3) {
                    Route(false, p);
                    EndEntry();
                    Route(true, p + 1);
                } else if (TrackedObject()) {
                    _slot = Slot::Key;
                }
                break;
            case ':':
                if (TrackedObject() && _slot == Slot::Colon) _slot = Slot::Value;
                break;
            default:
                if (!IsSpace(c)) {
                    if (!_started) _started = true;
                    if (TrackedObject() && _slot == Slot::Value) _slot = Slot::After;
                }
                break;
        }
        ++p;
    }
    if (!_ended) Flush(end);
    _runStart = nullptr;
    return !_ended;
}

EpgReadSummary EpgStreamReader::Finish() {
    if (_finished) return _summary;
    _finished = true;
    if (_ended) return _summary;
    if (_tracked == 3) {
        // The body ended inside the channel list: what came of the last
        // entry goes to the envelope, which is then unreadable.
        _skeleton.append(_entry, 1);
    }
    bool blank = true;
    for (char c : _skeleton)
        if (!IsSpace(c)) {
            blank = false;
            break;
        }
    if (blank) {
        Fail(QStringLiteral("empty body"));
        return _summary;
    }
    try {
        ReadEnvelope(_parser->envelope, _skeleton, _summary);
        _summary.result = EpgReadResult::Ok;
    } catch (const simdjson::simdjson_error& e) {
        Fail(QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        Fail(QString::fromUtf8(e.what()));
    }
    _ended = true;
    std::string().swap(_skeleton);
    std::string().swap(_entry);
    return _summary;
}

}  // namespace com::fendo::quib::tv
