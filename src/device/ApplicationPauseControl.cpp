/*
 * Turns application state changes into a stored paused flag, written through OnApplicationPause().
 */
#include "device/ApplicationPauseControl.h"

#include <QGuiApplication>

#include "platform/SettingsStore.h"

namespace com::fendo::quib::tv {

ApplicationPauseControl::ApplicationPauseControl(QObject* parent) : Component(parent) {
    // Without an application object there is no signal to connect, and the flag then changes only
    // through direct calls.
    if (qGuiApp) {
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                &ApplicationPauseControl::OnApplicationStateChanged);
    }
}

void ApplicationPauseControl::OnApplicationStateChanged(Qt::ApplicationState state) {
    switch (state) {
        case Qt::ApplicationSuspended:
        case Qt::ApplicationHidden:
            OnApplicationPause(true);
            break;
        case Qt::ApplicationActive:
            OnApplicationPause(false);
            break;
        // Writes nothing, so the last stored value stands: hidden, inactive, active stores true
        // and then, only at the last step, false.
        case Qt::ApplicationInactive:
            break;
    }
}

void ApplicationPauseControl::OnApplicationPause(bool paused) {
    SettingsStore::PauseFile().SetBool(QString::fromLatin1(KEY_PAUSED), paused);
}

}  // namespace com::fendo::quib::tv
