#pragma once
#include <Qt>
#include <QtQml/qqmlregistration.h>

#include "engine/Component.h"

namespace com::fendo::quib::tv {

// Reports the app's paused state to readers outside the app: "KEY_PAUSED" in
// the pause file "Quib" is true while the app is in the background
// (suspended or hidden) and false once it is active again. Focus moving to
// another window (inactive) changes nothing. The app itself never reads it.
class ApplicationPauseControl : public Component {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
public:
    static constexpr const char* KEY_PAUSED = "KEY_PAUSED";

    explicit ApplicationPauseControl(QObject* parent = nullptr);

    void OnApplicationStateChanged(Qt::ApplicationState state);
    void OnApplicationPause(bool paused);
};

}  // namespace com::fendo::quib::tv
