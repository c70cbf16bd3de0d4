/*
 * Packs messages into frames of a four-byte length and a serialized body, and unpacks them from a
 * byte stream. Feed accepts pieces of any size; Next takes at most one frame per call, so it is
 * called until it returns NeedMore. Unread bytes start at _offset in _buffer, and _skip counts the
 * bytes of an oversized frame that have yet to arrive.
 */
#include "castwire/CastFrame.h"

#include <algorithm>

namespace castwire {

CastMessage MakeMessage(const std::string& source, const std::string& destination, const std::string& ns,
                        const std::string& utf8Payload) {
    CastMessage m;
    m.set_protocol_version(CastMessage::CASTV2_1_0);
    m.set_source_id(source);
    m.set_destination_id(destination);
    m.set_namespace_(ns);
    m.set_payload_type(CastMessage::STRING);
    m.set_payload_utf8(utf8Payload);
    return m;
}

// An empty result means failure; a real frame has at least its four length bytes.
std::string EncodeFrame(const CastMessage& message) {
    if (!message.IsInitialized()) return {};
    std::string body;
    if (!message.SerializeToString(&body) || body.size() > kMaxFrameBytes) return {};
    const auto n = static_cast<uint32_t>(body.size());
    std::string frame;
    frame.reserve(4 + body.size());
    // The length goes out with its highest byte first: 300 becomes 00 00 01 2C.
    frame.push_back(static_cast<char>((n >> 24) & 0xFF));
    frame.push_back(static_cast<char>((n >> 16) & 0xFF));
    frame.push_back(static_cast<char>((n >> 8) & 0xFF));
    frame.push_back(static_cast<char>(n & 0xFF));
    frame += body;
    return frame;
}

void FrameReader::Feed(std::string_view bytes) {
    // The rest of an oversized body is dropped before it reaches the buffer; what follows it
    // begins the next frame.
    if (_skip > 0) {
        const std::size_t dropped = static_cast<std::size_t>(std::min<uint64_t>(_skip, bytes.size()));
        _skip -= dropped;
        bytes.remove_prefix(dropped);
    }
    if (bytes.empty()) return;
    // Drop what was consumed before growing the buffer again.
    if (_offset > 0 && _offset >= _buffer.size() / 2) {
        _buffer.erase(0, _offset);
        _offset = 0;
    }
    _buffer.append(bytes.data(), bytes.size());
}

void FrameReader::Consume(std::size_t n) {
    _offset += n;
    if (_offset >= _buffer.size()) {
        _buffer.clear();
        _offset = 0;
    }
}

FrameReader::Result FrameReader::Next(CastMessage& out) {
    if (_skip > 0 || Buffered() < 4) return Result::NeedMore;
    const auto* p = reinterpret_cast<const unsigned char*>(_buffer.data() + _offset);
    const uint32_t n = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
    if (n > kMaxFrameBytes) {
        _lastLength = n;
        Consume(4);
        // Whatever of the body is here already goes now, the rest as it arrives.
        const std::size_t here = static_cast<std::size_t>(std::min<uint64_t>(n, Buffered()));
        Consume(here);
        // If 100 bytes of the body are here, n - 100 remain to be skipped. A nonzero rest means
        // the buffer is now empty.
        _skip = n - here;
        return Result::TooLarge;
    }
    // The length stays in the buffer, so the next call reads it again.
    if (Buffered() < 4 + static_cast<std::size_t>(n)) return Result::NeedMore;
    out.Clear();
    // Broken bytes and missing required fields both make the frame malformed
    // (checked here rather than by ParseFromArray, which logs on its own).
    const bool ok = out.ParsePartialFromArray(_buffer.data() + _offset + 4, static_cast<int>(n)) &&
                    out.IsInitialized() && HasConsistentPayload(out);
    // Consumed whether or not it parsed, so a malformed frame does not block the ones behind it.
    Consume(4 + n);
    if (!ok) {
        out.Clear();
        return Result::Malformed;
    }
    return Result::Message;
}

// The payload field that the type names must be present, though it may be empty.
bool HasConsistentPayload(const CastMessage& message) {
    if (message.payload_type() == CastMessage::STRING) return message.has_payload_utf8();
    return message.has_payload_binary();
}

}  // namespace castwire
