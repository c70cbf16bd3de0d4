/*
 * Keeps one shared, read-only copy of a guide document and reads it in two ways. Scans and visits
 * both go through Walk, which feeds a fresh reader each time, while ToRecords parses the whole
 * envelope.
 */
#include "api/EpgAllBody.h"

#include <optional>
#include <vector>

#include "api/JsonReader.h"
#include "api/QuibResponse.h"

namespace com::fendo::quib::tv {

EpgAllBody::EpgAllBody(QByteArray bytes) {
    // Padding comes first, as the bytes are const once shared.
    JsonReader::EnsurePadding(bytes);
    _bytes = std::make_shared<const QByteArray>(std::move(bytes));
}

EpgAllBody::Summary EpgAllBody::Scan(const std::atomic<bool>* cancel) const { return Walk(nullptr, cancel); }

EpgAllBody::Summary EpgAllBody::ScanAndCount() {
    Summary s = Walk(nullptr, nullptr);
    // A failed scan leaves the earlier counts as they were.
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

EpgAllBody::Summary EpgAllBody::Walk(const Visitor* visitor, const std::atomic<bool>* cancel) const {
    // Without a visitor the reader gets an empty function, so a scan only checks and counts.
    EpgStreamReader reader(visitor ? *visitor : Visitor(), cancel);
    if (_bytes) reader.Feed(_bytes->constData(), size_t(_bytes->size()));
    return reader.Finish();
}

}  // namespace com::fendo::quib::tv
