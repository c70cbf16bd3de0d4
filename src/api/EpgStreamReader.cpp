#include "api/EpgStreamReader.h"

#include <optional>
#include <vector>

#include "api/JsonSimd.h"

namespace com::fendo::quib::tv {

namespace od = simdjson::ondemand;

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

// Reads one channel's guide record; buffers its programmes (the channel id
// may follow the schedule) and hands them out at the end of the record.
void ReadChannel(od::value channelValue, std::vector<EpgProgrammeView>& buffer, const EpgStreamReader::Visitor& visitor,
                 qint64& programmes) {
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
        JsonSimd::Validate(p.checker, view.data(), view.length());
        od::document doc = p.entries.iterate(view);
        int values = 0;
        for (auto item : doc.get_array()) {
            if (++values > 1) JsonSimd::TypeError("two values in a channel entry");
            od::value cv = item.value();
            if (JsonSimd::IsNull(cv)) continue;
            ReadChannel(cv, p.buffer, _visitor, _summary.programmes);
            ++_summary.channels;
        }
        if (!doc.current_location().error()) JsonSimd::TypeError("text after a channel entry");
    } catch (const Stop&) {
        _ended = true;
        _summary.result = EpgReadResult::Stopped;
    } catch (const simdjson::simdjson_error& e) {
        Fail(QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        Fail(QString::fromUtf8(e.what()));
    }
}

bool EpgStreamReader::Feed(const char* data, size_t size) {
    if (_ended || _finished) return false;
    const char* p = data;
    const char* const end = data + size;
    _runStart = p;
    while (p < end && !_ended) {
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
