#pragma once
#include <QObject>
#include <QtGlobal>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <vector>

#include "ui/UiLayer.h"

namespace com::fendo::quib::tv {

class GroupItem;
class GroupListModel;
class TvPlayerChannelList;

// The group list beside the channel list: every group, favourites first.
// Moving through it moves the channel list's highlight to the first channel
// of the highlighted group at once; OK or Right closes it and leaves the
// viewer on that channel. It slides out for 0.5 s before it is hidden.
class TvPlayerGroupList : public UiLayer {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_MOC_INCLUDE("player/GroupListModel.h")
    Q_PROPERTY(bool showGroups READ IsShowGroups NOTIFY showGroupsChanged)
    Q_PROPERTY(GroupListModel* model READ ModelObject CONSTANT)
    Q_PROPERTY(int activeGroupPosition READ ActiveGroupPosition NOTIFY activeGroupPositionChanged)

public:
    // Time the list takes to slide out before it is hidden, seconds.
    static constexpr double HIDE_DELAY = 0.5;
    // Rows kept active (logos loaded) on either side of the highlight.
    static constexpr int WINDOW_HALF = 10;

    TvPlayerGroupList(TvPlayerChannelList* channelList, QObject* parent = nullptr);
    ~TvPlayerGroupList() override;

    void OpenGroupList(int groupId);
    void CloseGroupList();
    // Hidden at once (the channel list closes under it).
    void HideNow();
    void UpdateActiveGroupPosition();

    // Up: the next group, Down: the previous one; no wrap-around.
    void NextGroup();
    void PreviousGroup();
    // The view's list settled on `position` after a swipe (touch mode).
    Q_INVOKABLE void OnSnapSettled(int position);

    bool IsShowGroups() const { return _showGroups; }
    int ActiveGroupPosition() const { return _activeGroupPosition; }
    int ChannelGroupId() const { return _channelGroupId; }
    GroupListModel* Model() const { return _model; }
    const std::vector<GroupItem*>& Items() const { return _groupItemList; }
    GroupItem* ItemAt(int position) const;
    qint64 CurrentChannelsUpdateTime() const { return _currentChannelsUpdateTime; }

Q_SIGNALS:
    void showGroupsChanged();
    void activeGroupPositionChanged();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    GroupListModel* ModelObject() const;
    void BuildRows();
    void SetActivePosition(int position);
    void MoveTo(int position);
    void UpdateWindow();
    void SetShowGroups(bool show);
    void ScrollToRow(int position);

    TvPlayerChannelList* _tvPlayerChannelList;
    GroupListModel* _model;
    std::vector<GroupItem*> _groupItemList;
    int _activeGroupPosition = 0;
    bool _isStarted = false;
    qint64 _currentChannelsUpdateTime = 0;
    int _channelGroupId = 0;
    bool _showGroups = false;
};

}  // namespace com::fendo::quib::tv
