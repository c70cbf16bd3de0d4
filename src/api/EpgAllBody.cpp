#include "api/EpgAllBody.h"

#include <optional>
#include <vector>

#include "api/JsonReader.h"
#include "api/JsonSimd.h"
#include "api/QuibResponse.h"

namespace com::fendo::quib::tv {

namespace od = simdjson::ondemand;

EpgAllBody::EpgAllBody(QByteArray bytes) {
    JsonReader::EnsurePadding(bytes);
    _bytes = std::make_shared<const QByteArray>(std::move(bytes));
}

EpgAllBody::Summary EpgAllBody::Scan(const std::atomic<bool>* cancel) const { return Walk(nullptr, cancel); }

EpgAllBody::Summary EpgAllBody::ScanAndCount() {
    Summary s = Walk(nullptr, nullptr);
    if (s.result == Result::Ok) {
        _programmes = s.programmes;
        _channels = s.channels;
    }
    return s;
}

bool EpgAllBody::ForEachProgramme(const Visitor& visitor, const std::atomic<bool>* cancel) const {
    return Walk(&visitor, cancel).result == Result::Ok;
}

std::optional<EpgAllResponse> EpgAllBody::ToRecords() const {
    if (!_bytes) return std::nullopt;
    auto envelope = QuibResponse<EpgAllResponse>::fromJson(*_bytes);
    if (!envelope) return std::nullopt;
    return std::move(envelope->Response);
}

namespace {
struct Stop {};  // the visitor or the cancel flag ended the walk

// Reads one channel's guide record; buffers its programmes (the channel id
// may follow the schedule) and hands them out at the end of the record.
void ReadChannel(od::value channelValue, std::vector<EpgProgrammeView>& buffer, const EpgAllBody::Visitor* visitor,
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
        if (!(*visitor)(p)) throw Stop{};
    }
}
}  // namespace

EpgAllBody::Summary EpgAllBody::Walk(const Visitor* visitor, const std::atomic<bool>* cancel) const {
    Summary s;
    qsizetype first = 0;
    if (_bytes)
        while (first < _bytes->size() && QChar::isSpace(uchar(_bytes->at(first)))) ++first;
    if (!_bytes || first == _bytes->size()) {
        s.error = QStringLiteral("empty body");
        return s;
    }
    try {
        od::parser parser;
        const QByteArray& b = *_bytes;
        simdjson::padded_string copy;
        simdjson::padded_string_view view;
        if (b.capacity() >= b.size() + qsizetype(simdjson::SIMDJSON_PADDING)) {
            view = simdjson::padded_string_view(b.constData(), std::size_t(b.size()), std::size_t(b.capacity()));
        } else {
            copy = simdjson::padded_string(b.constData(), std::size_t(b.size()));
            view = copy;
        }
        od::document doc = parser.iterate(view);
        if (doc.type() != od::json_type::object) JsonSimd::TypeError("expected the envelope object");
        std::vector<EpgProgrammeView> buffer;
        buffer.reserve(1024);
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
                    if (payloadKey != "data") {
                        od::value other = rf.value();
                        JsonSimd::Skip(other);
                        continue;
                    }
                    od::value list = rf.value();
                    if (JsonSimd::IsNull(list)) continue;
                    if (list.type() != od::json_type::array) JsonSimd::TypeError("expected the channel list");
                    for (auto channel : list.get_array()) {
                        if (cancel && cancel->load(std::memory_order_relaxed)) throw Stop{};
                        od::value cv = channel.value();
                        if (JsonSimd::IsNull(cv)) continue;
                        ReadChannel(cv, buffer, visitor, s.programmes);
                        ++s.channels;
                    }
                }
            }
        }
        if (!doc.current_location().error()) JsonSimd::TypeError("text after the envelope");
        s.result = Result::Ok;
    } catch (const Stop&) {
        s.result = Result::Stopped;
    } catch (const simdjson::simdjson_error& e) {
        s.error = QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        s.error = QString::fromUtf8(e.what());
    }
    return s;
}

}  // namespace com::fendo::quib::tv
