#include "api/QuibOrbConstants.h"

#include "engine/BuildSettings.h"

namespace com::fendo::quib::tv {

QString QuibOrbConstants::BASE_URL() {
    QString base = BuildSettings::AccountBaseUrl();
    // The prefix starts with "/": a base given with a trailing slash must not double it.
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base;
}

QString QuibOrbConstants::API_KEY() { return BuildSettings::AccountApiKey(); }

}  // namespace com::fendo::quib::tv
