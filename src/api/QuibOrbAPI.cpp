/*
 * Turns each account action into one HTTP request and its answer into one callback. The named
 * operations pick an action address and go through one of two credential helpers, except AddUser,
 * which builds its own longer query. Both paths continue through SendGetRequest to Send, where
 * POST requests also arrive, and HandleResponse later sorts the answer. No state is kept between
 * calls: callbacks and `args` travel inside the completion.
 */
#include "api/QuibOrbAPI.h"

#include "api/QuibAPI.h"
#include "engine/Log.h"

namespace com::fendo::quib::tv {

// Checks run from transport to HTTP status to body, and each failing one returns, so at most one
// callback fires. An empty callback is skipped and that outcome is dropped silently.
void QuibOrbAPI::HandleResponse(const HttpResponse& response, const QuibApiSuccess& onSuccess,
                                const QuibApiError& onError, const QVariantList& args) {
    if (!response.received) {
        if (onError) onError(408, QString::fromLatin1(QuibAPI::SERVER_CONNECTION_ERROR), args);
        return;
    }
    // The body is not read here, so its message is lost on an HTTP failure; QuibAPI::MapResponse,
    // in contrast, prefers the envelope's message.
    if (!response.IsSuccess()) {
        if (onError) onError(response.status, response.reasonPhrase, args);
        return;
    }
    QuibOrbResponse record;
    // Reading comes before the test for 200, so a 201 with an unreadable body is reported as 500,
    // not 201.
    if (QuibOrbResponse::Read(response.body, record) != JsonReadResult::Ok) {
        if (onError) onError(500, QString::fromLatin1(QuibAPI::NOT_AVAILABLE), args);
        return;
    }
    if (response.status == 200) {
        if (onSuccess) onSuccess(record, args);
    } else if (onError) {
        // For example, a 201 with a readable body ends here as an error with code 201 and the
        // record's own message.
        onError(response.status, record.Message, args);
    }
}

// The common exit of GET and POST. The completion owns the moved callbacks and a copy of `args`,
// because it runs after this call has returned and the caller's list may be gone.
RequestHandlePtr QuibOrbAPI::Send(HttpClient::Request request, QuibApiSuccess onSuccess, QuibApiError onError,
                                  const QVariantList& args) {
    request.logTag = DTag::NETWORK;
    auto handle = HttpClient::Send(std::move(request), [onSuccess = std::move(onSuccess), onError = std::move(onError),
                                                        args](const RequestHandlePtr&, HttpResponse& response) {
        HandleResponse(response, onSuccess, onError, args);
    });
    // The cap belongs to the handle, so it can be set only once Send has returned one.
    handle->SetMaxBodyBytes(RequestHandle::MAX_SERVICE_ANSWER_BYTES);
    return handle;
}

// Leaves method, body and headers at the request's defaults and passes an empty `args`, so
// callbacks of GET operations always receive an empty list.
RequestHandlePtr QuibOrbAPI::SendGetRequest(const QString& uri, QuibApiSuccess onSuccess, QuibApiError onError) {
    HttpClient::Request request;
    request.url = QuibAPI::ToUrl(uri);
    return Send(std::move(request), std::move(onSuccess), std::move(onError), {});
}

// The one sender here that hands on the caller's `args`, which lets a callback tell which request
// it answers.
RequestHandlePtr QuibOrbAPI::SendPostRequest(const QString& uri, const QString& body, QuibApiSuccess onSuccess,
                                             QuibApiError onError, const QVariantList& args) {
    HttpClient::Request request;
    request.method = "POST";
    request.url = QuibAPI::ToUrl(uri);
    request.body = body.toUtf8();
    request.headers = {{"Content-Type", "application/json"}};
    return Send(std::move(request), std::move(onSuccess), std::move(onError), args);
}

RequestHandlePtr QuibOrbAPI::SendCredentials(const QString& action, const QString& username, const QString& password,
                                             QuibApiSuccess onSuccess, QuibApiError onError) {
    // `action` fills {0} unencoded and must already contain the start of the query, since the
    // first field is joined with "&". The other values are encoded: a password "a&b" is sent as
    // "a%26b" and cannot split into two fields. Their order must match the placeholders.
    const QString uri = QuibAPI::FormatQuery(QStringLiteral("{0}&username={1}&password={2}&api_key={3}"), action,
                                             {username, password, QuibOrbConstants::API_KEY()});
    return SendGetRequest(uri, std::move(onSuccess), std::move(onError));
}

RequestHandlePtr QuibOrbAPI::SendCredentialsAndMac(const QString& action, const QString& username,
                                                   const QString& password, const QString& mac,
                                                   QuibApiSuccess onSuccess, QuibApiError onError) {
    // The extra field moves the key from {3} to {4}; format and value list have to change
    // together.
    const QString uri = QuibAPI::FormatQuery(QStringLiteral("{0}&username={1}&password={2}&mac={3}&api_key={4}"),
                                             action, {username, password, mac, QuibOrbConstants::API_KEY()});
    return SendGetRequest(uri, std::move(onSuccess), std::move(onError));
}

RequestHandlePtr QuibOrbAPI::CheckIfUserExists(const QString& username, const QString& password,
                                               QuibApiSuccess onSuccess, QuibApiError onError) {
    return SendCredentials(QuibOrbConstants::CHECK_IF_EXISTS(), username, password, std::move(onSuccess),
                           std::move(onError));
}

RequestHandlePtr QuibOrbAPI::GetMacmobileOne(const QString& username, const QString& password, QuibApiSuccess onSuccess,
                                             QuibApiError onError) {
    return SendCredentials(QuibOrbConstants::GET_MACMOBILE_1(), username, password, std::move(onSuccess),
                           std::move(onError));
}

// Differs from the first slot only in the action address. A slot holding DEFAULT_MAC_MOBILE_2
// counts as free.
RequestHandlePtr QuibOrbAPI::GetMacmobileTwo(const QString& username, const QString& password, QuibApiSuccess onSuccess,
                                             QuibApiError onError) {
    return SendCredentials(QuibOrbConstants::GET_MACMOBILE_2(), username, password, std::move(onSuccess),
                           std::move(onError));
}

// `mac` is passed on without a check of its form, so the caller supplies it as the service
// expects.
RequestHandlePtr QuibOrbAPI::SetMacmobileOne(const QString& username, const QString& password, const QString& mac,
                                             QuibApiSuccess onSuccess, QuibApiError onError) {
    return SendCredentialsAndMac(QuibOrbConstants::SET_MACMOBILE_1(), username, password, mac, std::move(onSuccess),
                                 std::move(onError));
}

RequestHandlePtr QuibOrbAPI::SetMacmobileTwo(const QString& username, const QString& password, const QString& mac,
                                             QuibApiSuccess onSuccess, QuibApiError onError) {
    return SendCredentialsAndMac(QuibOrbConstants::SET_MACMOBILE_2(), username, password, mac, std::move(onSuccess),
                                 std::move(onError));
}

RequestHandlePtr QuibOrbAPI::GetMacWired(const QString& username, const QString& password, QuibApiSuccess onSuccess,
                                         QuibApiError onError) {
    return SendCredentials(QuibOrbConstants::GET_MACWIRED(), username, password, std::move(onSuccess),
                           std::move(onError));
}

// `user` is read completely while the address is built, so it need not outlive the call. The
// country is fixed in the format, which leaves five encoded values with the key last.
RequestHandlePtr QuibOrbAPI::AddUser(const UserOrbModel& user, QuibApiSuccess onSuccess, QuibApiError onError) {
    const QString uri =
        QuibAPI::FormatQuery(QStringLiteral("{0}&username={1}&password={2}&email={3}&phone={4}&country=CH&api_key={5}"),
                             QuibOrbConstants::ADD_USER(),
                             {user.Username, user.Password, user.Email, user.Phone, QuibOrbConstants::API_KEY()});
    return SendGetRequest(uri, std::move(onSuccess), std::move(onError));
}

}  // namespace com::fendo::quib::tv
