#pragma once
#include "screens/UiLayer.h"

namespace com::fendo::quib::tv {

// The full-screen player of the main group. Back (or the back button)
// returns to the home arrangement; Menu or Right opens the guide without its
// group dialog. Video, zapping and the overlays come with the player's work.
class TvPlayerPanel : public UiLayer {
    Q_OBJECT
public:
    static constexpr const char* VIDEO_SURFACE = "videoSurface";  // focused: OK reaches no button

    explicit TvPlayerPanel(QObject* parent = nullptr);

    Q_INVOKABLE void OnBackClick();
    Q_INVOKABLE void OpenTvGuide();

protected:
    void OnEnable() override;
    void Update() override;
};

}  // namespace com::fendo::quib::tv
