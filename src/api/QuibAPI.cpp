/*
 * Sends the requests of the middleware API and hands each result to a success or an error
 * callback. The plain GET requests fill a query template with the token and the subsystem number
 * and pass it to SendGetRequest with the type to read. The full guide is handled apart: Detach
 * moves its parsing to a worker and returns to the main thread for the callbacks, while
 * StoreEpgAll parses and stores the body as it arrives. Where outcomes are mapped here, a missing
 * answer is reported as 408 and an unreadable successful one as 500.
 */
#include "api/QuibAPI.h"

#include <QThreadPool>
#include <memory>

#include "api/EpgStreamReader.h"
#include "platform/BodyStream.h"
#include "storage/AppPrefs.h"
#include "storage/DbHelper.h"
#include "storage/EpgWriter.h"

namespace com::fendo::quib::tv {

namespace {
// Runs `work` on a worker thread, then `deliver` on the main thread unless
// the request was aborted meanwhile. Call inside the client's completion.
void Detach(const RequestHandlePtr& handle, std::function<void()> work, std::function<void()> deliver) {
    // The request lives on without its owner keeping the handle: holding it
    // is only needed to abort.
    handle->KeepOpen();
    // An abort before the worker starts skips work, but the delivery is still posted and left to
    // Finish to refuse. The lambda is mutable so that deliver can be moved into the posted
    // callback.
    QThreadPool::globalInstance()->start([handle, work = std::move(work), deliver = std::move(deliver)]() mutable {
        if (!handle->IsAborted()) work();
        HttpClient::PostToMainThread([handle, deliver = std::move(deliver)] {
            // Asked on the main thread after work has ended, so an abort made while work was
            // running still holds back the callback.
            if (handle->Finish()) deliver();
        });
    });
}
}  // namespace

// TolerantMode lets Qt repair common slips, such as a lone percent sign, rather than reject the
// address.
QUrl QuibAPI::ToUrl(const QString& uri) { return QUrl(uri, QUrl::TolerantMode); }

// Replaces {0} with the address as it stands and {n} with the n-th value, percent-encoded. With
// the value "a b&c", "keyword={1}" becomes "keyword=a%20b%26c", so the & does not start another
// parameter. Inserted text is not scanned again, so braces in the address are not taken for
// placeholders.
QString QuibAPI::FormatQuery(const QString& format, const QString& address, std::initializer_list<QString> values) {
    QString out;
    out.reserve(format.size() + address.size() + 64);
    const QString* vals = values.begin();
    const qsizetype count = qsizetype(values.size());
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('{')) {
            const qsizetype close = format.indexOf(QLatin1Char('}'), i);
            bool ok = false;
            // A missing closing brace gives -1, and text that is no number leaves ok false; in
            // both cases the opening brace is copied as ordinary text.
            const int n = close > i ? format.mid(i + 1, close - i - 1).toInt(&ok) : -1;
            if (ok && n == 0) {
                out += address;
                i = close;
                continue;
            }
            // Values count from 1 in the format but from 0 in the list: with two values, {2} takes
            // vals[1] and {3} stays in the output unchanged.
            if (ok && n > 0 && n <= count) {
                out += QString::fromLatin1(QUrl::toPercentEncoding(vals[n - 1]));
                i = close;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// The token is fetched from AppPrefs at each call rather than kept here, and is encoded like the
// other values.
QString QuibAPI::TokenQuery(const QString& endpoint) {
    return FormatQuery(QStringLiteral("{0}?token={1}&subsystem={2}"), endpoint,
                       {AppPrefs::GetToken(), QString::number(QuibConstants::SUBSYSTEM)});
}

// The record is turned into text before the request is sent, so later changes to loginRequest do
// not reach the body.
RequestHandlePtr QuibAPI::PostLogin(const LoginRequest& loginRequest, QuibApiSuccess<LoginResponse> onSuccess,
                                    QuibApiError onError) {
    return SendPostRequest<LoginResponse>(QuibConstants::POST_LOGIN(), loginRequest.toJson(), std::move(onSuccess),
                                          std::move(onError));
}

RequestHandlePtr QuibAPI::GetChannelList(QuibApiSuccess<ChannelListResponse> onSuccess, QuibApiError onError) {
    return SendGetRequest<ChannelListResponse>(TokenQuery(QuibConstants::GET_CHANNEL_LIST()), std::move(onSuccess),
                                               std::move(onError), RequestHandle::MAX_LINEUP_BYTES);
}

// Parses the whole guide into records on a worker. The first lambda writes outcome and the second
// reads it; the second is posted only after the first has returned, so the two need no lock.
RequestHandlePtr QuibAPI::GetEpgAll(QuibApiSuccess<EpgAllResponse> onSuccess, QuibApiError onError) {
    auto completion = [onSuccess = std::move(onSuccess), onError = std::move(onError)](const RequestHandlePtr& handle,
                                                                                       HttpResponse& response) {
        // Taken over from the reference because the worker may run after this completion has
        // returned. The shared pointers keep the lambdas copyable, as std::function demands, and
        // let both see one outcome.
        auto moved = std::make_shared<HttpResponse>(std::move(response));
        auto outcome = std::make_shared<Outcome<EpgAllResponse>>();
        Detach(
            handle, [moved, outcome] { *outcome = MapResponse<EpgAllResponse>(*moved); },
            [outcome, onSuccess, onError] { Dispatch(*outcome, onSuccess, onError); });
    };
    auto handle = HttpClient::Get(ToUrl(TokenQuery(QuibConstants::GET_EPG_ALL())), {}, std::move(completion), LOG_TAG);
    handle->SetMaxBodyBytes(RequestHandle::MAX_GUIDE_BYTES);
    return handle;
}

// Gives out the guide as a scanned EpgAllBody instead of a record list. A missing answer is
// reported at once, without going through a worker.
RequestHandlePtr QuibAPI::GetEpgAllBody(QuibApiSuccess<EpgAllBody> onSuccess, QuibApiError onError) {
    auto completion = [onSuccess = std::move(onSuccess), onError = std::move(onError)](const RequestHandlePtr& handle,
                                                                                       HttpResponse& response) {
        if (!response.received) {
            if (onError) onError(408, QString::fromLatin1(SERVER_CONNECTION_ERROR));
            return;
        }
        struct Work {
            int status = 0;
            bool success = false;
            QString reason;
            QByteArray bytes;
            EpgAllBody body;
            EpgAllBody::Summary summary;
        };
        // Shared by both lambdas: the worker fills body and summary, and the main thread reads
        // them afterwards.
        auto work = std::make_shared<Work>();
        work->status = response.status;
        work->success = response.IsSuccess();
        work->reason = response.reasonPhrase;
        work->bytes = std::move(response.body);
        // The body is built on the worker (it may copy the bytes for the
        // JSON reader's padding), and one that will not be handed out is
        // freed there too: the main thread never touches the whole guide.
        Detach(
            handle,
            [work] {
                work->body = EpgAllBody(std::move(work->bytes));
                work->bytes = QByteArray();
                work->summary = work->body.ScanAndCount();
                // Only a successful answer with code 200 keeps its body. The summary stays in
                // every case, since the error callbacks need its code and message.
                if (!work->success || work->summary.result != EpgAllBody::Result::Ok || work->summary.code != 200)
                    work->body = EpgAllBody();
            },
            [work, onSuccess, onError] {
                const bool readable = work->summary.result == EpgAllBody::Result::Ok;
                // Two codes count here: HTTP 200 with code 200 in the body is a success, HTTP 200
                // with code 403 gives onError(403, message), and HTTP 200 with an unreadable body
                // gives 500.
                if (work->success) {
                    if (!readable) {
                        if (onError) onError(500, QString::fromLatin1(NOT_AVAILABLE));
                    } else if (work->summary.code == 200) {
                        if (onSuccess) onSuccess(work->body);
                    } else if (onError) {
                        onError(work->summary.code, work->summary.message);
                    }
                    return;
                }
                // An HTTP error is reported with its own status, and with the body's message if
                // there is one, otherwise the reason phrase.
                if (onError)
                    onError(work->status,
                            readable && !work->summary.message.isEmpty() ? work->summary.message : work->reason);
            });
    };
    auto handle = HttpClient::Get(ToUrl(TokenQuery(QuibConstants::GET_EPG_ALL())), {}, std::move(completion), LOG_TAG);
    handle->SetMaxBodyBytes(RequestHandle::MAX_GUIDE_BYTES);
    return handle;
}

// Stores the guide while it is downloading: the client fills a BodyStream, the store's worker
// takes chunks from it, and EpgStreamReader passes each programme to EpgWriter. The download and
// the store each have a completion that calls deliver, and the later of the two gives the answer.
// onStored receives the store's success and count, with a count of 0 on failure.
RequestHandlePtr QuibAPI::StoreEpgAll(EpgStored onStored, QuibApiError onError, qint64 maxQueuedBytes) {
    // What the download and the store found; each half reports on the main
    // thread and the answer is mapped once both have.
    struct Load {
        std::shared_ptr<BodyStream> stream;
        std::shared_ptr<EpgStoreJob> job;
        bool downloaded = false, stored = false;
        bool received = false;
        int status = 0;
        QString reason;
        // Written on the worker before the store's completion is posted.
        EpgReadSummary summary;
        bool readerEnded = false;  // the reader stopped before the body's end
        EpgStoreJob::Result result;
    };
    auto load = std::make_shared<Load>();
    load->stream = std::make_shared<BodyStream>(maxQueuedBytes);
    auto deliver = [load, onStored = std::move(onStored),
                    onError = std::move(onError)](const RequestHandlePtr& handle) {
        // The order of the tests matters: the half that ends first returns before Finish is
        // called, so the request is finished only when both are through.
        if (!load->downloaded || !load->stored || !handle->Finish()) return;
        const EpgReadSummary& s = load->summary;
        const bool readable = s.result == EpgReadResult::Ok;
        const bool success = (load->status >= 200 && load->status <= 299) || load->status == 304;
        // Tested before the connection error, because a reader that stops cancels the stream, and
        // the download may then end without a received response.
        if (load->readerEnded && s.result == EpgReadResult::Stopped) {
            if (onStored) onStored(false, 0);  // the store gave up (its error is logged)
            return;
        }
        if (!load->readerEnded && !load->received) {
            if (onError) onError(408, QString::fromLatin1(SERVER_CONNECTION_ERROR));
            return;
        }
        if (success) {
            if (!readable) {
                if (onError) onError(500, QString::fromLatin1(NOT_AVAILABLE));
            } else if (s.code == 200) {
                if (onStored) onStored(load->result.ok, load->result.ok ? load->result.count : 0);
            } else if (onError) {
                onError(s.code, s.message);
            }
            return;
        }
        if (onError) onError(load->status, readable && !s.message.isEmpty() ? s.message : load->reason);
    };
    auto shared = std::make_shared<decltype(deliver)>(std::move(deliver));
    auto completion = [load, shared](const RequestHandlePtr& handle, HttpResponse& response) {
        handle->KeepOpen();  // until the store is through
        load->downloaded = true;
        load->received = response.received;
        if (response.received) {
            load->status = response.status;
            load->reason = response.reasonPhrase;
        } else if (load->status == 0) {
            load->status = load->stream->Status();
            load->reason = load->stream->ReasonPhrase();
        }
        (*shared)(handle);
    };
    auto handle = HttpClient::Get(ToUrl(TokenQuery(QuibConstants::GET_EPG_ALL())), {}, std::move(completion), LOG_TAG);
    handle->SetMaxBodyBytes(RequestHandle::MAX_GUIDE_BYTES);
    handle->SetBodyStream(load->stream);
    const std::shared_ptr<BodyStream> stream = load->stream;
    // The first lambda runs on the worker and holds load as a plain pointer, while the completion
    // beside it holds a shared one. The worker's answer is true only for a whole, successful and
    // readable body with code 200.
    load->job = DbHelper::GetInstance().StoreEpgInBackground(
        [load = load.get(), stream](EpgWriter& writer) {
            EpgStreamReader reader([&writer](const EpgProgrammeView& p) {
                return writer.Add(p.ChannelId, p.Title, p.Description, p.Begin, p.End, p.Duration);
            });
            QByteArray chunk;
            bool whole = false;
            // Runs until the reader wants no more or Pop returns something other than a chunk.
            // Only End marks the body as whole; any other outcome leaves whole false.
            for (;;) {
                const BodyStream::Next next = stream->Pop(chunk);
                if (next == BodyStream::Next::Chunk) {
                    const bool more = reader.Feed(chunk.constData(), size_t(chunk.size()));
                    // Lets go of these bytes before the next Pop, which may wait for the download.
                    chunk = QByteArray();
                    if (!more) break;
                    continue;
                }
                whole = next == BodyStream::Next::End;
                break;
            }
            if (reader.HasEnded()) {
                // Unreadable, or the store refused a programme: the rest of
                // the body is not wanted.
                load->readerEnded = true;
                stream->Cancel();
            }
            // After a cut-off download the reader has no complete text to judge, so the default
            // summary is used instead of calling Finish.
            load->summary = reader.HasEnded() || whole ? reader.Finish() : EpgReadSummary{};
            // Taken from the stream, because load->status is filled in on the main thread when the
            // download completes, which may not have happened yet.
            const int status = stream->Status();
            const bool success = (status >= 200 && status <= 299) || status == 304;
            return whole && success && load->summary.result == EpgReadResult::Ok && load->summary.code == 200;
        },
        [load, shared, handle](const EpgStoreJob::Result& result) {
            load->stored = true;
            load->result = result;
            (*shared)(handle);
        });
    // A cancelled store (sign-out's wipe, quit) must not wait for the body:
    // a worker blocked on a stalled download would keep the store's write
    // lock until the transfer ends.
    load->job->SetOnCancel([stream] { stream->Cancel(); });
    // An abort has to stop both halves: the job, if there is one, and the stream that feeds it.
    handle->SetAbortHook([load] {
        if (load->job) load->job->Cancel();
        load->stream->Cancel();
    });
    return handle;
}

// For channel 7 with isLog set, the query ends in cid=7&log=1; without it, in log=0.
RequestHandlePtr QuibAPI::GetChannelUrl(int channelId, bool isLog, QuibApiSuccess<ChannelUrlResponse> onSuccess,
                                        QuibApiError onError) {
    const QString uri =
        FormatQuery(QStringLiteral("{0}?token={1}&subsystem={2}&cid={3}&log={4}"), QuibConstants::GET_CHANNEL_URL(),
                    {AppPrefs::GetToken(), QString::number(QuibConstants::SUBSYSTEM), QString::number(channelId),
                     isLog ? QStringLiteral("1") : QStringLiteral("0")});
    return SendGetRequest<ChannelUrlResponse>(uri, std::move(onSuccess), std::move(onError),
                                              RequestHandle::MAX_STREAM_ADDRESS_BYTES);
}

RequestHandlePtr QuibAPI::GetChannelListWithEpg(QuibApiSuccess<ChannelListWithEpgResponse> onSuccess,
                                                QuibApiError onError) {
    return SendGetRequest<ChannelListWithEpgResponse>(TokenQuery(QuibConstants::GET_CHANNEL_LIST_WITH_EPG()),
                                                      std::move(onSuccess), std::move(onError),
                                                      RequestHandle::MAX_LINEUP_BYTES);
}

// The caller settles the form of day, which goes into the query as given apart from the
// percent-encoding.
RequestHandlePtr QuibAPI::GetEpg(int channelId, const QString& day, int range, QuibApiSuccess<EpgResponse> onSuccess,
                                 QuibApiError onError) {
    const QString uri =
        FormatQuery(QStringLiteral("{0}?token={1}&subsystem={2}&cid={3}&day={4}&range={5}"), QuibConstants::GET_EPG(),
                    {AppPrefs::GetToken(), QString::number(QuibConstants::SUBSYSTEM), QString::number(channelId), day,
                     QString::number(range)});
    // No size limit is passed, unlike for the line-up and library requests, so the default of
    // SendGetRequest applies.
    return SendGetRequest<EpgResponse>(uri, std::move(onSuccess), std::move(onError));
}

RequestHandlePtr QuibAPI::GetVodGenreList(QuibApiSuccess<VodGenreResponse> onSuccess, QuibApiError onError) {
    return SendGetRequest<VodGenreResponse>(TokenQuery(QuibConstants::GET_VOD_GENRE_LIST()), std::move(onSuccess),
                                            std::move(onError));
}

RequestHandlePtr QuibAPI::GetVodLibrary(QuibApiSuccess<VodLibraryResponse> onSuccess, QuibApiError onError) {
    return SendGetRequest<VodLibraryResponse>(TokenQuery(QuibConstants::GET_VOD_LIBRARY()), std::move(onSuccess),
                                              std::move(onError), RequestHandle::MAX_LINEUP_BYTES);
}

// FormatQuery encodes the search text, so spaces, & and letters outside ASCII reach the service as
// part of keyword.
RequestHandlePtr QuibAPI::GetVodSearch(const QString& value, QuibApiSuccess<VodSearchResponse> onSuccess,
                                       QuibApiError onError) {
    const QString uri =
        FormatQuery(QStringLiteral("{0}?token={1}&subsystem={2}&keyword={3}"), QuibConstants::GET_VOD_SEARCH(),
                    {AppPrefs::GetToken(), QString::number(QuibConstants::SUBSYSTEM), value});
    return SendGetRequest<VodSearchResponse>(uri, std::move(onSuccess), std::move(onError),
                                             RequestHandle::MAX_LINEUP_BYTES);
}

RequestHandlePtr QuibAPI::GetVodUrl(int fileId, QuibApiSuccess<VodUrlDTO> onSuccess, QuibApiError onError) {
    const QString uri =
        FormatQuery(QStringLiteral("{0}?token={1}&subsystem={2}&fid={3}"), QuibConstants::GET_VOD_URL(),
                    {AppPrefs::GetToken(), QString::number(QuibConstants::SUBSYSTEM), QString::number(fileId)});
    return SendGetRequest<VodUrlDTO>(uri, std::move(onSuccess), std::move(onError));
}

// Uses a fixed address without token or subsystem. The body is read straight into the record, with
// no look at a code inside it, and an HTTP error is reported by status and reason phrase without
// reading the body.
RequestHandlePtr QuibAPI::GetApplicationInfo(QuibApiSuccess<ApplicationResponse> onSuccess, QuibApiError onError) {
    auto completion = [onSuccess = std::move(onSuccess), onError = std::move(onError)](const RequestHandlePtr&,
                                                                                       HttpResponse& response) {
        if (!response.received) {
            if (onError) onError(408, QString::fromLatin1(SERVER_CONNECTION_ERROR));
            return;
        }
        if (!response.IsSuccess()) {
            if (onError) onError(response.status, response.reasonPhrase);
            return;
        }
        ApplicationResponse record;
        // An empty body or a bare null is not Ok either, so it ends in the same 500 as broken
        // JSON; absent keys only leave defaults.
        if (ApplicationResponse::Read(response.body, record) != JsonReadResult::Ok) {
            if (onError) onError(500, QString::fromLatin1(NOT_AVAILABLE));
            return;
        }
        if (onSuccess) onSuccess(record);
    };
    auto handle = HttpClient::Get(ToUrl(QuibConstants::URL_APPLICATIONS_INFO()), {}, std::move(completion), LOG_TAG);
    handle->SetMaxBodyBytes(RequestHandle::MAX_APP_INFO_BYTES);
    return handle;
}

}  // namespace com::fendo::quib::tv
