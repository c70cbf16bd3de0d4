// The toast operation of Utils: the app-wide manager's toast plus one log line.
#include "device/UtilsMessage.h"

#include "device/AppManager.h"
#include "engine/Log.h"

namespace com::fendo::quib::tv {

void Utils::ShowMessage(const QString& message) {
    Log::Info("Message", message);
    if (AppManager* manager = AppManager::Instance()) {
        manager->ShowToast(message);
    } else {
        Log::Warning(QStringLiteral("No app manager for the toast: ") + message);
    }
}

}  // namespace com::fendo::quib::tv
