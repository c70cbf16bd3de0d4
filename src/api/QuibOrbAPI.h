#pragma once
#include <QString>
#include <QVariantList>
#include <functional>

#include "api/QuibOrbConstants.h"
#include "api/QuibOrbResponse.h"
#include "api/UserOrbModel.h"
#include "platform/HttpClient.h"
#include "platform/RequestHandle.h"

namespace com::fendo::quib::tv {

// The account-service client: "light-rest" actions, each a GET whose query
// carries the credentials and the API key, answered by one flat record.
// Every operation returns the request handle at once and later calls exactly
// one callback on the main thread (none if aborted); `args` comes back
// unchanged in either callback.
//
// Failures: no connection or time-out: 408 "Server connection error"; HTTP
// success with an unreadable body: 500 "Not available for now"; HTTP success
// other than 200: the status and the body's message; HTTP failure: the
// status and the HTTP reason phrase. An action that the service refused
// arrives at the success callback with Status false and the reason in Error.
class QuibOrbAPI {
public:
    using QuibApiSuccess = std::function<void(const QuibOrbResponse& data, const QVariantList& args)>;
    using QuibApiError = std::function<void(int statusCode, const QString& message, const QVariantList& args)>;

    // What the service holds in the second mobile slot when it is free.
    static constexpr const char* DEFAULT_MAC_MOBILE_2 = "01:02:03:04:05:06";

    static RequestHandlePtr SendGetRequest(const QString& uri, QuibApiSuccess onSuccess, QuibApiError onError);
    static RequestHandlePtr SendPostRequest(const QString& uri, const QString& body, QuibApiSuccess onSuccess,
                                            QuibApiError onError, const QVariantList& args);
    static void HandleResponse(const HttpResponse& response, const QuibApiSuccess& onSuccess,
                               const QuibApiError& onError, const QVariantList& args);

    static RequestHandlePtr CheckIfUserExists(const QString& username, const QString& password,
                                              QuibApiSuccess onSuccess, QuibApiError onError);
    static RequestHandlePtr GetMacmobileOne(const QString& username, const QString& password, QuibApiSuccess onSuccess,
                                            QuibApiError onError);
    static RequestHandlePtr GetMacmobileTwo(const QString& username, const QString& password, QuibApiSuccess onSuccess,
                                            QuibApiError onError);
    static RequestHandlePtr SetMacmobileOne(const QString& username, const QString& password, const QString& mac,
                                            QuibApiSuccess onSuccess, QuibApiError onError);
    static RequestHandlePtr SetMacmobileTwo(const QString& username, const QString& password, const QString& mac,
                                            QuibApiSuccess onSuccess, QuibApiError onError);
    static RequestHandlePtr GetMacWired(const QString& username, const QString& password, QuibApiSuccess onSuccess,
                                        QuibApiError onError);
    static RequestHandlePtr AddUser(const UserOrbModel& user, QuibApiSuccess onSuccess, QuibApiError onError);

private:
    static RequestHandlePtr Send(HttpClient::Request request, QuibApiSuccess onSuccess, QuibApiError onError,
                                 const QVariantList& args);
    static RequestHandlePtr SendCredentials(const QString& action, const QString& username, const QString& password,
                                            QuibApiSuccess onSuccess, QuibApiError onError);
    static RequestHandlePtr SendCredentialsAndMac(const QString& action, const QString& username,
                                                  const QString& password, const QString& mac, QuibApiSuccess onSuccess,
                                                  QuibApiError onError);
};

}  // namespace com::fendo::quib::tv
