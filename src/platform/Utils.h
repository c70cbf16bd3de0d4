#pragma once
#include <QString>

#include "platform/RequestHandle.h"

namespace com::fendo::quib::tv {

// Stateless helpers shared by screens and managers. Their definitions live
// beside the code they belong to: request handling in platform/Utils.cpp,
// session and data helpers in session/, messages with the toast layer.
class Utils {
public:
    // ---- Requests (platform/Utils.cpp) ----

    // Aborts a request that is still waiting to start, queued or in
    // progress; its callback never runs. An absent, finished or already
    // aborted handle is left alone.
    static void AbortRequest(const RequestHandlePtr& request);

    // ---- Session and data (session/) ----

    // Wipes the session token, the database, the active channel, the
    // download stamps and the cached logos.
    static void ClearData();
    static bool IsChannelsLoaded();
    static bool IsEpgActual();

    // ---- App facts (screens/) ----

    // "{version name} (build {version code})", e.g. "2.1.0 (build 37)".
    static QString GetAppVersion();

    // ---- Messages ----

    // A toast with the message plus one log line.
    static void ShowMessage(const QString& message);
};

}  // namespace com::fendo::quib::tv
