#pragma once
// Framing of a cast connection, shared by the sender and the stand-in
// receiver: each message is a 4-byte big-endian length followed by that many
// bytes of a serialised CastMessage (proto2, every required field present).
// Plain C++ (no Qt) so that both sides build it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "castwire/cast_channel.pb.h"

namespace castwire {

// Largest message body either side accepts; a longer frame is skipped unread.
inline constexpr uint32_t kMaxFrameBytes = 64 * 1024;

// A string-payload message (the JSON of a namespace).
CastMessage MakeMessage(const std::string& source, const std::string& destination, const std::string& ns,
                        const std::string& utf8Payload);

// The frame for a message: length prefix and body. Empty when the message
// lacks a required field or its body exceeds kMaxFrameBytes.
std::string EncodeFrame(const CastMessage& message);

// Collects bytes as they arrive and cuts them into messages.
class FrameReader {
public:
    enum class Result {
        NeedMore,   // no complete frame yet
        Message,    // `out` holds the next message
        Malformed,  // a complete frame whose body is not a valid CastMessage; skipped, reading goes on
        TooLarge,   // the announced length exceeds kMaxFrameBytes; its body is skipped as it arrives
    };

    void Feed(std::string_view bytes);
    // Takes the next frame out of the buffer. A frame that is too large is
    // reported once, when its length arrives; its body is then dropped
    // without being kept, and reading goes on after it.
    Result Next(CastMessage& out);
    std::size_t Buffered() const { return _buffer.size() - _offset; }
    // Length announced by the last frame that was too large.
    uint32_t LastLength() const { return _lastLength; }

private:
    void Consume(std::size_t n);

    std::string _buffer;
    std::size_t _offset = 0;
    uint64_t _skip = 0;  // bytes of an oversized body still to drop
    uint32_t _lastLength = 0;
};

// True when the message's payload fields agree with its payload type
// (string payloads need payload_utf8, binary ones payload_binary).
bool HasConsistentPayload(const CastMessage& message);

}  // namespace castwire
