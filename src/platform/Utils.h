#pragma once
#include "platform/RequestHandle.h"

namespace com::fendo::quib::tv {

// Stateless helpers shared by screens and managers. Each lives with the
// layer that defines it: request handling here, the toast in
// device/UtilsMessage.h, the session and data checks in session/UtilsSession.h.
namespace Utils {

// Aborts a request that is still waiting to start, queued or in progress;
// its callback never runs. An absent, finished or already aborted handle is
// left alone.
void AbortRequest(const RequestHandlePtr& request);

}  // namespace Utils

}  // namespace com::fendo::quib::tv
