#pragma once
#include "screens/SceneGroup.h"

namespace com::fendo::quib::tv {

// The start-up group: the start-up screen alone (logo, product name, a
// progress ring). After its minimal display time it opens the next group.
class SplashScene : public SceneGroup {
    Q_OBJECT
    Q_PROPERTY(double minimalDuration READ MinimalDuration CONSTANT)

public:
    static constexpr const char* SCENE_NAME = "SplashScene";
    static constexpr double MINIMAL_DURATION = 2.0;

    explicit SplashScene(QObject* parent = nullptr);
    QUrl ViewUrl() const override;
    double MinimalDuration() const { return MINIMAL_DURATION; }

    // The group that opens after the start-up screen ("AuthScene" unless set;
    // the app's --open option sets it).
    static void SetNextScene(const QString& sceneName);
    static QString NextScene();

protected:
    void Start() override;
};

}  // namespace com::fendo::quib::tv
