#pragma once
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "api/EpgProgrammeView.h"

namespace com::fendo::quib::tv {

// What a guide reader found in an "epgall" envelope.
enum class EpgReadResult { Ok, Invalid, Stopped };
struct EpgReadSummary {
    EpgReadResult result = EpgReadResult::Invalid;
    int code = 0;
    QString message;
    qint64 programmes = 0;
    int channels = 0;
    QString error;  // why the body is unreadable
};

// Reads the "epgall" envelope while its bytes arrive, in pieces of any size,
// and hands out its programmes channel by channel in the order of the
// document; the body is never kept whole.
//
// How: a byte scanner follows the envelope's structure (strings, nesting,
// the keys of the envelope and of its payload) and cuts the payload's
// channel list into its entries. Each entry, once complete, is read on its
// own with the same simdjson rules as the records (every field's type and
// range, invalid JSON anywhere, a repeated key); the rest of the envelope,
// with each entry replaced by null, is kept (it is small) and read the same
// way at Finish(). So the verdict is the one the records give for the whole
// document, and programmes handed out before a later fault must be
// discarded by the caller (a guide store rolls back).
//
//     EpgStreamReader reader(visitor);
//     while (more) if (!reader.Feed(data, size)) break;   // unreadable or stopped
//     EpgReadSummary summary = reader.Finish();            // Ok: every programme was handed out
//
// One thread at a time.
class EpgStreamReader {
public:
    // Returns false to stop the reading (Result::Stopped).
    using Visitor = std::function<bool(const EpgProgrammeView& programme)>;

    // `visitor` may be empty (checks only); `cancel` (optional) is read
    // between channels and stops the reading when true.
    explicit EpgStreamReader(Visitor visitor = {}, const std::atomic<bool>* cancel = nullptr);
    ~EpgStreamReader();
    EpgStreamReader(const EpgStreamReader&) = delete;
    EpgStreamReader& operator=(const EpgStreamReader&) = delete;

    // The next bytes of the body. False once the reading has ended (the
    // body is unreadable, the visitor stopped or cancel was set): feed no more.
    bool Feed(const char* data, size_t size);
    // The body is complete: reads the rest of the envelope.
    EpgReadSummary Finish();

    bool HasEnded() const { return _ended; }
    qint64 Programmes() const { return _summary.programmes; }

private:
    struct Parser;
    // Follows a channel entry's strings and nesting from `p`; returns where
    // the entry's value closed (back at the depth of the list), else `end`.
    const char* ScanEntry(const char* p, const char* end);
    // The same byte by byte over one block (n <= 64); null: the entry goes on.
    const char* WalkEntryBlock(const char* p, size_t n);
    void Flush(const char* to);
    void Route(bool toEntry, const char* at);
    void EndEntry();
    void ReadEntry();
    void EndKey();
    void Fail(const QString& why);
    bool TrackedObject() const { return (_tracked == 1 || _tracked == 2) && _depth == _tracked; }

    Visitor _visitor;
    const std::atomic<bool>* _cancel = nullptr;
    std::unique_ptr<Parser> _parser;
    EpgReadSummary _summary;
    bool _ended = false;  // failed or stopped
    bool _finished = false;

    // The scanner.
    enum class Slot { Key, Colon, Value, After };
    std::string _skeleton;  // the envelope with each channel entry replaced by null
    std::string _entry;     // the channel entry being received
    const char* _runStart = nullptr;
    bool _toEntry = false;
    bool _inString = false;
    bool _escape = false;
    bool _inKey = false;
    bool _started = false;                   // the first value of the body began
    qint64 _depth = 0;                       // nesting outside strings
    static constexpr qint64 kListDepth = 3;  // the channel list's own brackets
    // 0 none, 1 the envelope object, 2 its "response" object, 3 that
    // object's "data" list (entries are cut out).
    int _tracked = 0;
    Slot _slot = Slot::Key;
    std::string _key;  // raw text of the key being read (bounded)
    bool _keyTooLong = false;
    std::string _member;  // the current member's key, unescaped
};

}  // namespace com::fendo::quib::tv
