#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <functional>
#include <memory>

#include "api/EpgAllResponse.h"
#include "api/EpgProgrammeView.h"
#include "api/EpgStreamReader.h"

namespace com::fendo::quib::tv {

// The "epgall" answer as downloaded: the whole envelope's bytes, already
// checked to be a readable envelope with code 200, not turned into records.
// The guide can be hundreds of MB; instead of building records, walk its
// programmes straight into the store:
//
//     QuibAPI::GetEpgAllBody([](const EpgAllBody& body) {
//         DbHelper::GetInstance().StoreEpgInBackground(
//             [body](EpgWriter& w) {
//                 return body.ForEachProgramme([&](const EpgProgrammeView& p) {
//                     return w.Add(p.ChannelId, p.Title, p.Description, p.Begin, p.End, p.Duration);
//                 });
//             }, done);
//     }, onError);
//
// Copies share the bytes. Any thread may walk a body; walks are independent.
// A walk is EpgStreamReader fed the whole body: a guide that arrives in
// pieces is read by the same rules without being kept (QuibAPI::StoreEpgAll).
class EpgAllBody {
public:
    // Returns false to stop the walk.
    using Visitor = EpgStreamReader::Visitor;
    using Result = EpgReadResult;
    // Envelope facts found by Scan().
    using Summary = EpgReadSummary;

    EpgAllBody() = default;
    explicit EpgAllBody(QByteArray bytes);

    // Reads the whole envelope once, checking every field's type and range,
    // without calling any visitor. Ok means the body is a readable envelope
    // (its code may still be other than 200).
    Summary Scan(const std::atomic<bool>* cancel = nullptr) const;

    // Calls `visitor` for every programme, channel by channel in the order of
    // the document. True when all were visited; false when the visitor
    // stopped, `cancel` became true or the body turned out unreadable
    // (discard what was visited then).
    bool ForEachProgramme(const Visitor& visitor, const std::atomic<bool>* cancel = nullptr) const;

    // The records (for small guides and tests): the envelope's payload.
    std::optional<EpgAllResponse> ToRecords() const;

    qint64 ProgrammeCount() const { return _programmes; }
    int ChannelCount() const { return _channels; }
    qint64 SizeBytes() const { return _bytes ? _bytes->size() : 0; }
    bool IsEmpty() const { return !_bytes || _bytes->isEmpty(); }

    // Runs Scan() and keeps its counts (used by the client before handing the body out).
    Summary ScanAndCount();

private:
    Summary Walk(const Visitor* visitor, const std::atomic<bool>* cancel) const;

    std::shared_ptr<const QByteArray> _bytes;
    qint64 _programmes = 0;
    int _channels = 0;
};

}  // namespace com::fendo::quib::tv
