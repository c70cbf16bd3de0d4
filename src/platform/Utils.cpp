/*
 * Tolerates a null handle, so callers can abort without checking first.
 */
#include "platform/Utils.h"

namespace com::fendo::quib::tv {

void Utils::AbortRequest(const RequestHandlePtr& request) {
    if (request) request->Abort();
}

}  // namespace com::fendo::quib::tv
