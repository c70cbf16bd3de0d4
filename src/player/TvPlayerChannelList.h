#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtGlobal>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <vector>

#include "platform/RequestHandle.h"
#include "storage/ChannelModel.h"
#include "ui/UiLayer.h"

namespace com::fendo::quib::tv {

class ChannelItem;
class ChannelPlayback;
class ChannelListModel;
class PictureElement;
class TvPlayerEpgManager;
class TvPlayerGroupList;
class TvPlayerPanel;
class VideoPlayer;

// The channel list over the playing video: a header row for each group
// followed by the group's channel rows, favourites first. One channel row
// is highlighted and centred; beside the list the overlay shows that
// channel's name, now and next and (with a remote) a still picture taken
// from its stream by the stills player.
//
// Up and Down move the highlight over the channel rows (headers skipped),
// Right or a short OK chooses the channel and closes the overlay, a 1 s OK
// press adds the channel to the favourites or removes a favourite copy,
// Left opens the group list, Back closes. Favourite edits show at once and
// reach the database when the overlay closes, through the database's writer
// thread (a guide store may hold the write lock for its whole download);
// they are kept here until the write is confirmed, and given back to the
// next closing when it fails.
//
// Row objects exist only for the rows in the list's window around the
// highlight (and what the view reports on screen); the others are plain
// data in the model and hold no logo.
class TvPlayerChannelList : public UiLayer {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_MOC_INCLUDE("player/TvPlayerGroupList.h")
    Q_MOC_INCLUDE("storage/PictureElement.h")
    Q_MOC_INCLUDE("player/TvPlayerEpgManager.h")
    Q_MOC_INCLUDE("player/ChannelListModel.h")
    Q_PROPERTY(bool showChannels READ IsShowChannels NOTIFY showChannelsChanged)
    Q_PROPERTY(ChannelListModel* model READ ModelObject CONSTANT)
    Q_PROPERTY(int activeChannelPosition READ ActiveChannelPosition NOTIFY activeChannelPositionChanged)
    Q_PROPERTY(QString channelNameText READ ChannelNameText NOTIFY channelNameTextChanged)
    Q_PROPERTY(QString channelNumberText READ ChannelNumberText NOTIFY channelNameTextChanged)
    Q_PROPERTY(TvPlayerEpgManager* epgManager READ EpgManagerObject CONSTANT)
    Q_PROPERTY(PictureElement* playerDisplay READ PlayerDisplayObject CONSTANT)
    Q_PROPERTY(bool previewShown READ IsPreviewShown NOTIFY previewShownChanged)
    Q_PROPERTY(QString urlLoadErrorText READ UrlLoadErrorText NOTIFY urlLoadErrorTextChanged)
    Q_PROPERTY(bool loadingIconVisible READ IsLoadingIconVisible NOTIFY loadingIconVisibleChanged)
    Q_PROPERTY(TvPlayerGroupList* groupList READ GroupListObject CONSTANT)
    Q_PROPERTY(bool groupListOpen READ IsGroupListOpen NOTIFY groupListOpenChanged)

public:
    // How long OK must be held to toggle a favourite, seconds.
    static constexpr double LONG_PRESS_TIME = 1.0;
    // Rows kept active on either side of the highlight (remote, touch).
    static constexpr int WINDOW_HALF = 8;
    static constexpr int TOUCH_WINDOW_HALF = 16;
    // Rows kept active beyond what the view reports on screen.
    static constexpr int SPARE_ROWS = 4;

    explicit TvPlayerChannelList(TvPlayerPanel* panel, QObject* parent = nullptr);
    ~TvPlayerChannelList() override;

    // Shows the overlay (building or refreshing it) and slides it in.
    void OpenChannelList();
    // Slides it out and hides it at once: the preview stops and the pending
    // favourite edits are handed to the database's writer.
    void CloseChannelList();
    void OnOpenGroupList(bool isOpen);
    void CloseGroupList();
    // The group list's highlight moved: the first channel of that group
    // takes the highlight (nothing for an empty group).
    void OnGroupSelected(int groupId);
    void UpdateChannelList();

    // Touch entry points.
    Q_INVOKABLE void SelectChannelOnClick(int position);
    Q_INVOKABLE void OnChannelLongClick(int position);
    Q_INVOKABLE void OnLeftSwipe();
    Q_INVOKABLE void OnRightSwipe();
    // The view's list settled on `position` after a swipe (touch mode).
    Q_INVOKABLE void OnSnapSettled(int position);
    // The rows the view shows now; they and a few spares stay active.
    Q_INVOKABLE void SetVisibleRows(int first, int last);

    // Remote: the highlighted row moves; Next stays at the last channel,
    // Previous falls back to the first channel row.
    void NextChannelRow();
    void PreviousChannelRow();
    // Chooses the highlighted channel (Right, short OK).
    void ChooseHighlighted();
    // Long press: removes a favourite copy or adds a channel that is not yet one.
    void ToggleFavorite(int position);

    bool IsShowChannels() const { return _showChannels; }
    bool IsGroupListOpen() const { return _isGroupListOpen; }
    int ActiveChannelPosition() const { return _activeChannelPosition; }
    ChannelListModel* Model() const { return _model; }
    TvPlayerGroupList* GroupList() const { return _tvPlayerGroupList; }
    TvPlayerEpgManager* EpgManager() const { return _playerEpgManager; }
    PictureElement* PlayerDisplay() const { return _playerDisplay; }
    QString ChannelNameText() const { return _channelNameText; }
    QString ChannelNumberText() const { return _channelNumberText; }
    bool IsPreviewShown() const { return _previewShown; }
    QString UrlLoadErrorText() const { return _urlLoadErrorText; }
    bool IsLoadingIconVisible() const { return _loadingIconVisible; }
    bool IsKeyDownHeld() const { return _keyDownHeld; }
    bool IsBuilt() const { return _isStarted; }
    qint64 CurrentChannelsUpdateTime() const { return _currentChannelsUpdateTime; }
    const std::vector<ChannelModel>& PendingAdditions() const { return _addFavoriteChannelList; }
    const std::vector<ChannelModel>& PendingRemovals() const { return _removeFavoriteChannelList; }
    // Edits handed to the database's writer and not confirmed yet.
    bool IsFavoriteWriteOnItsWay() const { return _favoritesInFlight; }
    // The row objects alive now (in the window or kept as spares).
    int LiveItemCount() const { return static_cast<int>(_items.size()); }
    int ActiveItemCount() const;
    // The row object of a row while it is in the window, else null.
    ChannelItem* ItemAt(int position) const;

    // The stills player of the group's playback component.
    VideoPlayer* PreviewPlayer();

Q_SIGNALS:
    void showChannelsChanged();
    void activeChannelPositionChanged();
    void channelNameTextChanged();
    void previewShownChanged();
    void urlLoadErrorTextChanged();
    void loadingIconVisibleChanged();
    void groupListOpenChanged();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ChannelListModel* ModelObject() const;
    TvPlayerEpgManager* EpgManagerObject() const;
    PictureElement* PlayerDisplayObject() const;
    TvPlayerGroupList* GroupListObject() const;

    void BuildRows();
    int FindHighlightedRow() const;
    int FirstChannelRow() const;
    void SetActivePosition(int position);
    void Highlight(int position, bool on);
    void MoveHighlight(int position);
    void RefreshHighlighted();
    void AddFavorite(int position);
    void RemoveFavorite(int position);
    void WritePendingFavorites();
    void SendPendingFavorites();
    void OnFavoritesWritten(bool stored, const std::vector<ChannelModel>& additions,
                            const std::vector<ChannelModel>& removals);
    void UpdateWindow();
    void ReleaseAllItems();
    ChannelItem* TakeItem();
    void RenumberItems(int from);

    void LoadPreview();
    void StopPreview();
    void OnPreviewFirstFrame();
    void OnStillChanged();
    ChannelPlayback* Playback();
    void ConnectPlayback();
    void SetPreviewShown(bool shown);
    void SetLoadingIconVisible(bool visible);
    void SetUrlLoadErrorText(const QString& text);
    void SetShowChannels(bool show);
    void OnOkDown();
    void OnOkUp();

    TvPlayerPanel* _tvPlayerPanel;
    QPointer<ChannelPlayback> _connectedPlayback;
    PictureElement* _playerDisplay;
    ChannelListModel* _model;
    TvPlayerGroupList* _tvPlayerGroupList;
    TvPlayerEpgManager* _playerEpgManager;
    QString _channelNameText;
    QString _channelNumberText;
    QString _urlLoadErrorText;
    bool _loadingIconVisible = false;
    bool _previewShown = false;
    bool _showChannels = false;
    // Row objects: the ones in use sit in model rows, the rest are spares.
    std::vector<std::unique_ptr<ChannelItem>> _items;
    std::vector<ChannelItem*> _spareItems;
    std::vector<ChannelModel> _addFavoriteChannelList;
    std::vector<ChannelModel> _removeFavoriteChannelList;
    bool _favoritesInFlight = false;  // a write of edits is on its way
    bool _rowsMissWrite = false;      // the rows were read before that write was stored
    qint64 _currentChannelsUpdateTime = 0;
    int _activeChannelPosition = -1;
    bool _isGroupListOpen = false;
    bool _isStarted = false;
    bool _keyDownHeld = false;
    // This overlay saw the OK press go down (its release may choose).
    bool _okPressed = false;
    bool _previewAwaitingFrame = false;
    int _visibleFirst = -1;
    int _visibleLast = -1;
    // Frame in which the overlay opened: that frame's keys were the player's.
};

}  // namespace com::fendo::quib::tv
