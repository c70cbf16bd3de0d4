#pragma once
#include "screens/UiLayer.h"

namespace com::fendo::quib::tv {

// The programme guide of the main group. Back (or the home button) returns
// to the home arrangement, OK opens the player. Its group dialog can be open
// over it (opened from the settings menu); Back or OK closes the dialog
// first. The grid, the preview and the group list come with the guide's work.
class TvGuidePanel : public UiLayer {
    Q_OBJECT
    Q_PROPERTY(bool groupDialogVisible READ IsGroupDialogVisible NOTIFY groupDialogVisibleChanged)

public:
    static constexpr const char* GRID = "grid";  // focused: OK opens the player, not a button
    static constexpr const char* GROUP_LIST = "groupList";

    explicit TvGuidePanel(QObject* parent = nullptr);

    Q_INVOKABLE void ShowGroupDialog();
    Q_INVOKABLE void CloseGroupDialog();
    bool IsGroupDialogVisible() const { return _groupDialogVisible; }
    Q_INVOKABLE void OnHomeClick();
    Q_INVOKABLE void OnWatchClick();

Q_SIGNALS:
    void groupDialogVisibleChanged();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void SetGroupDialogVisible(bool value);

    bool _groupDialogVisible = false;
    quint64 _groupDialogFrame = 0;
};

}  // namespace com::fendo::quib::tv
