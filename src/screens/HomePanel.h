#pragma once
#include "screens/UiLayer.h"

namespace com::fendo::quib::tv {

class ShowMessageDialog;

// The home screen of the main group: the live preview behind the watch-now
// button. OK (or the button) opens the player, Left (or the menu button) the
// settings menu; Back quits from here (allowed one frame after it shows).
// The preview and the data loading are filled in by the home screen's work.
class HomePanel : public UiLayer {
    Q_OBJECT
    Q_PROPERTY(QObject* showMessageDialog READ ShowMessageDialogObject CONSTANT)

public:
    static constexpr const char* WATCH_NOW_BUTTON = "watchNowButton";

    explicit HomePanel(QObject* parent = nullptr);

    Q_INVOKABLE void ShowPanel();
    Q_INVOKABLE void OnWatchNowClick();
    Q_INVOKABLE void OpenMenuOnTouch();
    bool IsDialogVisible() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    QObject* ShowMessageDialogObject() const;

    ShowMessageDialog* _showMessageDialog;
};

}  // namespace com::fendo::quib::tv
