/*
 * Forwards both address lookups to the build settings and keeps no copy of its own.
 */
#include "api/QuibConstants.h"

#include "engine/BuildSettings.h"

namespace com::fendo::quib::tv {

QString QuibConstants::BASE_URL() { return BuildSettings::MiddlewareBaseUrl(); }

QString QuibConstants::URL_APPLICATIONS_INFO() { return BuildSettings::AppInfoUrl(); }

}  // namespace com::fendo::quib::tv
