#pragma once
#include <QPointer>
#include <QString>
#include <QtGlobal>
#include <QtQml/qqmlregistration.h>
#include <vector>

#include "platform/VideoPlayer.h"
#include "storage/ChannelModel.h"
#include "storage/EpgModel.h"
#include "ui/UiLayer.h"

namespace com::fendo::quib::tv {

class ChannelEpgItem;
class ChannelPlayback;
class EpgItem;
class EpgTimePeriodList;
class GuideRowList;
class InputChannelPosition;
class TvGuideGroupDialog;
class TvGuideSearch;

// The programme guide: one row per channel of the chosen group, each with
// the programmes of a two-hour window laid out in proportion to their
// length; a time header above, and a details area with the selected
// programme, channel and group beside a live preview of the selected
// channel.
//
// The window starts at the last hh:00 or hh:30 of the local clock when the
// screen is shown and pages by whole windows (Right past a row's last cell,
// Left before its first), no further than the stored guide reaches. Up and
// Down move between channels and keep the selected row two rows from the
// list's edges; the cell nearest in time to the one selected before is
// selected in the new row. Moving the cursor makes the channel the active
// one and the preview plays it. Digits jump to a channel number, Menu opens
// the group dialog, OK watches the selected channel in the player, Back goes
// home. On touch devices rows and cells are tapped, the grid is swiped to
// page, and the home, category and close-category buttons stand in for keys.
//
// Times: the window is held as a unix second (so that a repeated hour on the
// day the clocks go back pages like any other), and as local ticks in
// BeginTimeTicks; pages are one window length of real time apart.
class TvGuidePanel : public UiLayer {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_MOC_INCLUDE("player/InputChannelPosition.h")
    Q_MOC_INCLUDE("guide/TvGuideSearch.h")
    Q_MOC_INCLUDE("guide/TvGuideGroupDialog.h")
    Q_MOC_INCLUDE("guide/EpgTimePeriodList.h")
    Q_MOC_INCLUDE("guide/GuideRowList.h")
    Q_PROPERTY(bool groupDialogVisible READ IsGroupDialogVisible NOTIFY groupDialogVisibleChanged)
    Q_PROPERTY(QString groupName READ GroupName NOTIFY detailsChanged)
    Q_PROPERTY(QString channelName READ ChannelName NOTIFY detailsChanged)
    Q_PROPERTY(QString channelNumber READ ChannelNumber NOTIFY detailsChanged)
    // "GROUP  ·  number  CHANNEL" over the details, in capitals (the group alone without a channel).
    Q_PROPERTY(QString channelLabel READ ChannelLabel NOTIFY detailsChanged)
    Q_PROPERTY(QString programmeTitle READ ProgrammeTitle NOTIFY detailsChanged)
    Q_PROPERTY(QString programmeTime READ ProgrammeTime NOTIFY detailsChanged)
    Q_PROPERTY(QString programmeDescription READ ProgrammeDescription NOTIFY detailsChanged)
    Q_PROPERTY(bool hasChannels READ HasChannels NOTIFY detailsChanged)
    Q_PROPERTY(int channelCount READ ChannelCount NOTIFY detailsChanged)
    Q_PROPERTY(GuideRowList* rows READ RowsObject CONSTANT)
    Q_PROPERTY(EpgTimePeriodList* timeHeader READ TimeHeaderObject CONSTANT)
    Q_PROPERTY(TvGuideGroupDialog* groupDialog READ GroupDialogObject CONSTANT)
    Q_PROPERTY(TvGuideSearch* search READ SearchObject CONSTANT)
    Q_PROPERTY(bool searchVisible READ IsSearchVisible NOTIFY searchVisibleChanged)
    Q_PROPERTY(InputChannelPosition* inputChannelPosition READ InputChannelPositionObject CONSTANT)
    Q_PROPERTY(VideoPlayer* mediaPlayer READ MediaPlayerObject NOTIFY mediaPlayerChanged)
    Q_PROPERTY(bool loadingIconVisible READ IsLoadingIconVisible NOTIFY loadingIconVisibleChanged)
    // Where the current time falls in the programme area (layout units from
    // its left edge); -1 when it is outside the window.
    Q_PROPERTY(double nowLineX READ NowLineX NOTIFY nowLineXChanged)
    Q_PROPERTY(double hourWidth READ HourWidth NOTIFY geometryChanged)
    Q_PROPERTY(bool homeButtonVisible READ IsHomeButtonVisible NOTIFY touchButtonsChanged)
    Q_PROPERTY(bool categoryButtonVisible READ IsCategoryButtonVisible NOTIFY touchButtonsChanged)
    Q_PROPERTY(bool closeCategoryButtonVisible READ IsCloseCategoryButtonVisible NOTIFY touchButtonsChanged)

public:
    static constexpr const char* GRID = "grid";  // focused: OK and the arrows reach no button
    static constexpr qint64 WINDOW_SECONDS = 7200;
    static constexpr qint64 HALF_HOUR_SECONDS = 1800;
    // Width of one hour of programmes, layout units, until the view tells its own.
    static constexpr double DEFAULT_HOUR_WIDTH = 744;
    // Time after a group is chosen before the dialog hides, seconds.
    static constexpr double HIDE_GROUP_DIALOG_DELAY = 0.1;

    explicit TvGuidePanel(QObject* parent = nullptr);
    ~TvGuidePanel() override;

    // ---- Group dialog ----
    Q_INVOKABLE void ShowGroupDialog();
    Q_INVOKABLE void HideGroupDialog();
    bool IsGroupDialogVisible() const;
    void OnGroupSelected(const QString& groupName, int id);

    // ---- Programme search ----
    // Opens the search over the guide (from the group dialog's search entry).
    Q_INVOKABLE void ShowSearch();
    Q_INVOKABLE void HideSearch();
    bool IsSearchVisible() const;
    // Shows `programme` in the grid: its channel (in the group shown, or in
    // all channels when the group lacks it) selected, the window at the
    // half hour it begins in, its cell selected.
    void ShowProgramme(const ChannelModel& channel, const EpgModel& programme);
    // A key that the view acted on (OK on a search result) still reaches the
    // next frame's input: the guide leaves that frame's keys alone.
    void IgnoreKeysOfNextFrame();

    // ---- Used by the rows and cells ----
    qint64 BeginTimeTicks() const { return _beginTimeTicks; }
    // Start of the window, unix seconds.
    qint64 WindowBeginUnixSeconds() const { return _windowBegin; }
    qint64 LastSelectedEpgBegin() const { return _lastSelectedEpgBegin; }
    qint64 NowUnixSeconds() const;
    double HourWidth() const { return _hourWidth; }
    ChannelModel GetChannelAtPosition(int position) const;
    void HandleChannelSelection(ChannelEpgItem* row);
    void SelectChannelOnTouch(ChannelEpgItem* row);
    void OnEpgSelected(EpgItem* cell);
    void DeselectEpgItem();
    Q_INVOKABLE void HandleChannelEpgSubmit();
    void SelectChannelById(int channelId);

    // ---- Window ----
    void CalculateEpgPeriod();
    void ShowNextEpgPeriod();
    void ShowPreviousEpgPeriod();
    void UpdateChannelEpgs();

    // ---- Channels ----
    void UpdateChannels();
    void SetActiveChannelAtPosition(int position);
    bool FindCellPositionForChannel(int position);
    void SelectNextChannel();
    void SelectPreviousChannel();
    void SelectNextEpg();
    void SelectPreviousEpg();

    // ---- Touch ----
    Q_INVOKABLE void OnLeftSwipe();
    Q_INVOKABLE void OnRightSwipe();
    Q_INVOKABLE void OnHomeButtonClick();
    Q_INVOKABLE void OnCategoryButtonClick();
    Q_INVOKABLE void OnCloseCategoryButtonClick();

    // ---- Layout ----
    // The grid's row height and the height of its rows' viewport, and the
    // width of the programme area (two hours), layout units.
    Q_INVOKABLE void SetGridGeometry(double rowHeight, double viewportHeight, double programmeAreaWidth);

    // ---- State ----
    const std::vector<ChannelModel>& ChannelList() const { return _channelModelList; }
    int SelectedChannelPosition() const { return _selectedChannelPosition; }
    int SelectedCellPosition() const { return _selectedCellPosition; }
    int VisibleItemsCount() const { return _visibleItemsCount; }
    ChannelEpgItem* SelectedRow() const;
    EpgItem* SelectedCell() const;
    GuideRowList* Rows() const { return _rows; }
    EpgTimePeriodList* TimeHeader() const { return _timeHeader; }
    TvGuideGroupDialog* GroupDialog() const { return _groupDialog; }
    TvGuideSearch* Search() const { return _search; }
    InputChannelPosition* ChannelPositionInput() const { return _inputChannelPosition; }
    qint64 MinimalBegin() const { return _minimalBegin; }
    qint64 MaximalEnd() const { return _maximalEnd; }
    double ScrollSpeed() const { return _scrollSpeed; }
    void SetScrollSpeed(double speed) { _scrollSpeed = speed; }
    int ScrollItemOffset() const { return _scrollItemOffset; }
    void SetScrollItemOffset(int offset) { _scrollItemOffset = offset; }
    bool IsPanelStarted() const { return _isStarted; }
    QString GroupName() const { return _groupName; }
    QString ChannelName() const { return _channelName; }
    QString ChannelNumber() const { return _channelNumber; }
    QString ChannelLabel() const;
    QString ProgrammeTitle() const { return _programmeTitle; }
    QString ProgrammeTime() const { return _programmeTime; }
    QString ProgrammeDescription() const { return _programmeDescription; }
    bool HasChannels() const { return !_channelModelList.empty(); }
    int ChannelCount() const { return static_cast<int>(_channelModelList.size()); }
    bool IsLoadingIconVisible() const;
    double NowLineX() const { return _nowLineX; }
    bool IsHomeButtonVisible() const { return _homeButtonVisible; }
    bool IsCategoryButtonVisible() const { return _categoryButtonVisible; }
    bool IsCloseCategoryButtonVisible() const { return _closeCategoryButtonVisible; }
    // The preview: the shared playback of the main group (a screen's own
    // unless set before set-up) and its player.
    void SetPlayback(ChannelPlayback* playback);
    ChannelPlayback* Playback();
    VideoPlayer* MediaPlayer() const;
    void SetMediaPlayer(VideoPlayer* player);

Q_SIGNALS:
    void groupDialogVisibleChanged();
    void searchVisibleChanged();
    void detailsChanged();
    void mediaPlayerChanged();
    void loadingIconVisibleChanged();
    void nowLineXChanged();
    void geometryChanged();
    void touchButtonsChanged();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    GuideRowList* RowsObject() const;
    EpgTimePeriodList* TimeHeaderObject() const;
    TvGuideGroupDialog* GroupDialogObject() const;
    TvGuideSearch* SearchObject() const;
    InputChannelPosition* InputChannelPositionObject() const;
    VideoPlayer* MediaPlayerObject() const;

    void SetWindowBegin(qint64 unixSeconds);
    void LoadChannelsByChannelId();
    void UpdateList();
    void UpdateChannel();
    void ScrollToSelectedChannel();
    void ClearEpgDescription();
    void HandleTouchButtonVisibility();
    void RefreshNow(bool force);
    void SetDetails(const QString& title, const QString& time, const QString& description);

    // Preview
    void LoadActiveChannelUrl();

    GuideRowList* _rows;
    EpgTimePeriodList* _timeHeader;
    TvGuideGroupDialog* _groupDialog;
    TvGuideSearch* _search;
    InputChannelPosition* _inputChannelPosition;
    QPointer<ChannelPlayback> _playback;
    QPointer<VideoPlayer> _pendingPlayer;

    qint64 _beginTimeTicks = 0;
    qint64 _windowBegin = 0;
    qint64 _lastSelectedEpgBegin = 0;
    qint64 _minimalBegin = 0;
    qint64 _maximalEnd = 0;
    std::vector<ChannelModel> _channelModelList;
    int _selectedChannelPosition = 0;
    int _selectedCellPosition = 0;
    int _visibleItemsCount = 0;
    QPointer<ChannelEpgItem> _lastSelectedChannelItem;
    QPointer<EpgItem> _lastSelectedEpgItem;
    bool _isStarted = false;
    double _scrollSpeed = 800;
    int _scrollItemOffset = 2;
    double _hourWidth = DEFAULT_HOUR_WIDTH;

    QString _groupName;
    QString _channelName;
    QString _channelNumber;
    QString _programmeTitle;
    QString _programmeTime;
    QString _programmeDescription;
    double _nowLineX = -1;
    qint64 _nowSeconds = -1;
    qint64 _nowMinute = -1;
    bool _homeButtonVisible = true;
    bool _categoryButtonVisible = true;
    bool _closeCategoryButtonVisible = false;
    // Keys of frames up to this one are left alone (IgnoreKeysOfNextFrame).
    quint64 _ignoreKeysUntilFrame = 0;
};

}  // namespace com::fendo::quib::tv
