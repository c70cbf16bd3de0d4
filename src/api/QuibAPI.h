#pragma once
#include <QString>
#include <QUrl>
#include <functional>
#include <initializer_list>
#include <optional>

#include "api/ApplicationResponse.h"
#include "api/ChannelListResponse.h"
#include "api/ChannelListWithEpgResponse.h"
#include "api/ChannelUrlResponse.h"
#include "api/EpgAllBody.h"
#include "api/EpgAllResponse.h"
#include "api/EpgResponse.h"
#include "api/LoginRequest.h"
#include "api/LoginResponse.h"
#include "api/QuibConstants.h"
#include "api/QuibResponse.h"
#include "api/VodGenreResponse.h"
#include "api/VodLibraryResponse.h"
#include "api/VodSearchResponse.h"
#include "api/VodUrlDTO.h"
#include "platform/HttpClient.h"
#include "platform/RequestHandle.h"

namespace com::fendo::quib::tv {

// The middleware client. Every operation returns the request handle at once
// and later calls exactly one of its callbacks on the main thread (none if
// the handle was aborted). Answers come in the QuibResponse envelope; the
// success callback gets its payload.
//
// Failures: no connection or time-out: 408 "Server connection error"; HTTP
// success with an unreadable body: 500 "Not available for now"; HTTP success
// with an envelope code other than 200: that code and the envelope's
// message; HTTP failure: its status with the envelope's message, or the HTTP
// reason phrase when there is none.
class QuibAPI {
public:
    template <class T>
    using QuibApiSuccess = std::function<void(const T& data)>;
    using QuibApiError = std::function<void(int statusCode, const QString& message)>;

    static constexpr const char* SERVER_CONNECTION_ERROR = "Server connection error";
    static constexpr const char* NOT_AVAILABLE = "Not available for now";
    static constexpr const char* LOG_TAG = "Api";

    // ---- Frame ----

    // `maxBodyBytes`: the cap of this kind of answer (RequestHandle::MAX_...).
    template <class T>
    static RequestHandlePtr SendGetRequest(const QString& uri, QuibApiSuccess<T> onSuccess, QuibApiError onError,
                                           qint64 maxBodyBytes = RequestHandle::MAX_SERVICE_ANSWER_BYTES) {
        auto handle = HttpClient::Get(ToUrl(uri), {}, Completion<T>(std::move(onSuccess), std::move(onError)), LOG_TAG);
        handle->SetMaxBodyBytes(maxBodyBytes);
        return handle;
    }
    // POST with `body` as UTF-8 and "Content-Type: application/json".
    template <class T>
    static RequestHandlePtr SendPostRequest(const QString& uri, const QString& body, QuibApiSuccess<T> onSuccess,
                                            QuibApiError onError) {
        auto handle = HttpClient::Post(ToUrl(uri), body.toUtf8(), {{"Content-Type", "application/json"}},
                                       Completion<T>(std::move(onSuccess), std::move(onError)), LOG_TAG);
        handle->SetMaxBodyBytes(RequestHandle::MAX_SERVICE_ANSWER_BYTES);
        return handle;
    }
    // The answer mapping (see the class comment).
    template <class T>
    static void HandleResponse(const HttpResponse& response, const QuibApiSuccess<T>& onSuccess,
                               const QuibApiError& onError) {
        Outcome<T> outcome = MapResponse<T>(response);
        Dispatch(outcome, onSuccess, onError);
    }

    // ---- Endpoints ----

    static RequestHandlePtr PostLogin(const LoginRequest& loginRequest, QuibApiSuccess<LoginResponse> onSuccess,
                                      QuibApiError onError);
    static RequestHandlePtr GetChannelList(QuibApiSuccess<ChannelListResponse> onSuccess, QuibApiError onError);
    // The guide as records, read on a worker thread. For large guides prefer GetEpgAllBody.
    static RequestHandlePtr GetEpgAll(QuibApiSuccess<EpgAllResponse> onSuccess, QuibApiError onError);
    // The guide as checked bytes (see EpgAllBody): the envelope is read and
    // every field checked on a worker thread; the success callback gets a
    // body whose programmes can be streamed into the store. Same failures
    // as the other endpoints.
    static RequestHandlePtr GetEpgAllBody(QuibApiSuccess<EpgAllBody> onSuccess, QuibApiError onError);
    // The guide downloaded and stored while it arrives: the body goes chunk
    // by chunk to a reader on a worker thread (EpgStreamReader) that feeds
    // the guide store (DbHelper::StoreEpgInBackground) in one transaction,
    // committed only when the whole answer is a readable envelope with code
    // 200; on anything else the stored guide stays as it was. The body is
    // never kept whole. `onStored(ok, count)`: the answer was a guide; `ok`
    // when it is stored (false: the store failed, e.g. a full disk).
    // `onError`: the same failures as the other endpoints. Aborting the
    // handle ends the download and the store (nothing replaced, no callback).
    // `maxQueuedBytes`: how much of the body may wait for the reader.
    using EpgStored = std::function<void(bool ok, qint64 count)>;
    static RequestHandlePtr StoreEpgAll(EpgStored onStored, QuibApiError onError,
                                        qint64 maxQueuedBytes = 8LL * 1024 * 1024);
    // `channelId`: the line-up entry id (never negative); `isLog` is sent as "1"/"0".
    static RequestHandlePtr GetChannelUrl(int channelId, bool isLog, QuibApiSuccess<ChannelUrlResponse> onSuccess,
                                          QuibApiError onError);
    static RequestHandlePtr GetChannelListWithEpg(QuibApiSuccess<ChannelListWithEpgResponse> onSuccess,
                                                  QuibApiError onError);
    static RequestHandlePtr GetEpg(int channelId, const QString& day, int range, QuibApiSuccess<EpgResponse> onSuccess,
                                   QuibApiError onError);
    static RequestHandlePtr GetVodGenreList(QuibApiSuccess<VodGenreResponse> onSuccess, QuibApiError onError);
    static RequestHandlePtr GetVodLibrary(QuibApiSuccess<VodLibraryResponse> onSuccess, QuibApiError onError);
    static RequestHandlePtr GetVodSearch(const QString& value, QuibApiSuccess<VodSearchResponse> onSuccess,
                                         QuibApiError onError);
    static RequestHandlePtr GetVodUrl(int fileId, QuibApiSuccess<VodUrlDTO> onSuccess, QuibApiError onError);

    // The application-info document: a plain GET, not enveloped. No
    // response: 408 "Server connection error"; HTTP success: the record, or
    // 500 "Not available for now" when unreadable; otherwise the HTTP
    // status and reason phrase.
    static RequestHandlePtr GetApplicationInfo(QuibApiSuccess<ApplicationResponse> onSuccess, QuibApiError onError);

    // ---- Helpers ----

    // Fills "{0}", "{1}", ... of `format`: {0} with `address` as it is, every
    // other placeholder with its value percent-encoded as a URI query
    // component.
    static QString FormatQuery(const QString& format, const QString& address, std::initializer_list<QString> values);
    static QUrl ToUrl(const QString& uri);

    template <class T>
    struct Outcome {
        std::optional<T> data;
        int code = 0;
        QString message;
    };
    template <class T>
    static Outcome<T> MapResponse(const HttpResponse& response) {
        Outcome<T> out;
        if (!response.received) {
            out.code = 408;
            out.message = QString::fromLatin1(SERVER_CONNECTION_ERROR);
            return out;
        }
        QuibResponse<T> envelope;
        const bool readable = QuibResponse<T>::Read(response.body, envelope) == JsonReadResult::Ok;
        if (response.IsSuccess()) {
            if (!readable) {
                out.code = 500;
                out.message = QString::fromLatin1(NOT_AVAILABLE);
            } else if (envelope.Code == 200) {
                out.code = 200;
                out.data = std::move(envelope.Response);
            } else {
                out.code = envelope.Code;
                out.message = envelope.Message;
            }
            return out;
        }
        out.code = response.status;
        out.message = readable && !envelope.Message.isEmpty() ? envelope.Message : response.reasonPhrase;
        return out;
    }
    template <class T>
    static void Dispatch(Outcome<T>& outcome, const QuibApiSuccess<T>& onSuccess, const QuibApiError& onError) {
        if (outcome.data) {
            if (onSuccess) onSuccess(*outcome.data);
        } else if (onError) {
            onError(outcome.code, outcome.message);
        }
    }

private:
    template <class T>
    static HttpClient::Completion Completion(QuibApiSuccess<T> onSuccess, QuibApiError onError) {
        return
            [onSuccess = std::move(onSuccess), onError = std::move(onError)](
                const RequestHandlePtr&, HttpResponse& response) { HandleResponse<T>(response, onSuccess, onError); };
    }
    static QString TokenQuery(const QString& endpoint);
};

}  // namespace com::fendo::quib::tv
