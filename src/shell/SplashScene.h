#pragma once
#include <QtQml/qqmlregistration.h>

#include "ui/SceneGroup.h"

namespace com::fendo::quib::tv {

class ApplicationSplashScreen;

// The start-up group: the start-up screen alone (logo, product name, a
// progress ring), its one layer. The start-up screen (ApplicationSplashScreen) decides,
// after its minimal display time, whether the sign-in or the main group
// follows; a group named with SetNextScene opens instead, without sign-in.
class SplashScene : public SceneGroup {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(double minimalDuration READ MinimalDuration CONSTANT)

public:
    static constexpr const char* SCENE_NAME = "SplashScene";
    static constexpr double MINIMAL_DURATION = 2.0;

    explicit SplashScene(QObject* parent = nullptr);
    double MinimalDuration() const { return MINIMAL_DURATION; }
    // The start-up screen (none while a next group is set).
    ApplicationSplashScreen* SplashScreen() const { return _splashScreen; }

    // The group that opens after the start-up screen ("AuthScene" unless set;
    // the app's --open option sets it). Empty: the start-up screen decides.
    static void SetNextScene(const QString& sceneName);
    static QString NextScene();

protected:
    void Start() override;

private:
    ApplicationSplashScreen* _splashScreen = nullptr;
};

}  // namespace com::fendo::quib::tv
