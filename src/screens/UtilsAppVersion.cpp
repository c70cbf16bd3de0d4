// The app-facts operations of Utils: the version text shown for support.
#include "engine/BuildSettings.h"
#include "platform/Utils.h"

namespace com::fendo::quib::tv {

QString Utils::GetAppVersion() {
    return QStringLiteral("%1 (build %2)").arg(BuildSettings::VersionName()).arg(BuildSettings::VersionCode());
}

}  // namespace com::fendo::quib::tv
