/*
 * Loads the channel line-up, then the programme guide, and fetches stream addresses, signing in
 * again when the middleware answers 401. A load runs from CheckIsDataActual through
 * LoadChannelList and a background store to LoadAllChannelEpg, and ends in OnDataLoadCallback, or
 * in OnStoredDataFallback when it fails with channels still stored. A successful sign-in re-enters
 * at LoadChannelList; a failed one clears the data and leads to the sign-in screens. _signInsInRow
 * links these paths: each new sign-in raises it and an accepted answer resets it, which stops an
 * endless loop of rejected sessions.
 */
#include "session/QuibApiManager.h"

#include <cstdlib>

#include "api/ChannelListResponse.h"
#include "api/ChannelUrlResponse.h"
#include "api/EpgProgrammeView.h"
#include "api/QuibAPI.h"
#include "api/TvGroupDTO.h"
#include "device/UtilsMessage.h"
#include "engine/Log.h"
#include "engine/StartTrace.h"
#include "platform/Utils.h"
#include "session/OrbApiManager.h"
#include "session/SceneNavigation.h"
#include "session/StreamAddressPrefetch.h"
#include "session/UtilsSession.h"
#include "storage/AppPrefs.h"
#include "storage/ChannelPrefs.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"
#include "storage/EpgStoreJob.h"
#include "ui/DataLoadingDialog.h"
#include "ui/ShowMessageDialog.h"
#include "ui/StringConstants.h"

namespace com::fendo::quib::tv {

namespace {
constexpr const char* kTag = "Data";
// Delay and StopRoutine must be given this same key, or the pending clearing step could not be
// stopped.
const QString kClearErrorStep = QStringLiteral("clear-error-message");

// Wraps a callback so that it does nothing once the owner's _alive is gone. The weak pointer does
// not prolong that life; the callbacks capture a raw `this`, so the check has to come before fn
// runs.
template <typename F>
auto Guard(const std::shared_ptr<bool>& alive, F fn) {
    std::weak_ptr<bool> weak = alive;
    return [weak, fn = std::move(fn)](auto&&... args) {
        if (weak.expired()) return;
        fn(std::forward<decltype(args)>(args)...);
    };
}
}  // namespace

QuibApiManager::QuibApiManager(QObject* parent) : Component(parent) {}

// Requests are aborted while the members still exist; resetting _alive afterwards turns any
// guarded callback that still arrives into a no-op.
QuibApiManager::~QuibApiManager() {
    AbortRequests();
    AbortUpdateRequests();
    if (_orbApiManager) _orbApiManager->AbortRequests();
    _alive.reset();
}

void QuibApiManager::Start() { _orbApiManager = std::make_unique<OrbApiManager>(this); }

// Stops the data and stream address requests but leaves a running sign-in chain alone; that one is
// aborted in OnDestroy.
void QuibApiManager::OnDisable() {
    AbortRequests();
    // The clearing step stops with the component: do not leave a message behind.
    SetErrorTexts(QString());
}

void QuibApiManager::OnDestroy() {
    AbortUpdateRequests();
    if (_orbApiManager) _orbApiManager->AbortRequests();
}

// ---- Dialogs and labels ----------------------------------------------------

DataLoadingDialog* QuibApiManager::DataLoadingDialogObject() const { return _dataLoadingDialog.data(); }
// An object of another type casts to null, which detaches the current dialog just as passing null
// does.
void QuibApiManager::SetDataLoadingDialogObject(QObject* dialog) {
    SetDataLoadingDialog(qobject_cast<DataLoadingDialog*>(dialog));
}
ShowMessageDialog* QuibApiManager::ShowMessageDialogObject() const { return _showMessageDialog.data(); }
void QuibApiManager::SetShowMessageDialogObject(QObject* dialog) {
    SetShowMessageDialog(qobject_cast<ShowMessageDialog*>(dialog));
}
void QuibApiManager::SetDataLoadingDialog(DataLoadingDialog* dialog) {
    _dataLoadingDialog = dialog;
    // The dialog is modal: the screens under it take no keys, so Back reaches only this.
    QPointer<QuibApiManager> self(this);
    if (dialog)
        dialog->SetKeymap({{UiAction::Back, [self] {
                                if (self) self->CancelLoadKeepingStoredData();
                            }}});
}
void QuibApiManager::SetShowMessageDialog(ShowMessageDialog* dialog) { _showMessageDialog = dialog; }

// The loading flag is set before the dialog is looked for, so loadingChanged still reports a load
// in a layout without a dialog. Clearing the progress removes what the line-up download left
// behind before the guide download starts.
void QuibApiManager::ShowLoadingDialog(const QString& message) {
    SetLoading(true);
    if (!_dataLoadingDialog) return;
    _dataLoadingDialog->SetMessage(message);
    _dataLoadingDialog->ClearProgress();
    _dataLoadingDialog->SetActive(true);
}

void QuibApiManager::HideLoadingDialog() {
    SetLoading(false);
    if (_dataLoadingDialog) _dataLoadingDialog->SetActive(false);
}

void QuibApiManager::SetLoadingProgress(qint64 received, qint64 total) {
    if (_dataLoadingDialog) _dataLoadingDialog->SetProgress(received, total);
}

// The early return lets callers hide the dialog without knowing whether it was shown:
// LoadAllChannelEpg does so when the guide is already up to date, and no signal is sent.
void QuibApiManager::SetLoading(bool loading) {
    if (_loading == loading) return;
    _loading = loading;
    Q_EMIT loadingChanged();
}

// The three texts are assigned before the one shared signal, so a handler that reads several of
// them sees the same message in each.
void QuibApiManager::SetErrorTexts(const QString& text) {
    if (_homePanelErrorText == text && _guidePanelErrorText == text && _tvPlayerPanelErrorText == text) return;
    _tvPlayerPanelErrorText = text;
    _guidePanelErrorText = text;
    _homePanelErrorText = text;
    Q_EMIT errorTextChanged();
}

void QuibApiManager::RaiseDataLoaded() {
    StartTrace::MarkOnce("data-loaded");
    Q_EMIT OnDataLoadCallback();
}

// With no channels stored there is nothing to go on with, so no signal is sent and the failure
// ends here.
void QuibApiManager::RaiseStoredDataFallback() {
    if (DbHelper::GetInstance().GetChannelsCount() <= 0) return;
    Log::Info(kTag, QStringLiteral("Refresh failed; going on with the stored line-up"));
    Q_EMIT OnStoredDataFallback();
}

// ---- Line-up and guide -------------------------------------------------------

void QuibApiManager::CheckIsDataActual() {
    // Earlier requests are dropped first so that two loads do not write the line-up or report
    // their end side by side. This also drops a pending stream address request.
    AbortRequests();
    LoadChannelList();
}

void QuibApiManager::AbortRequests() {
    AbortDataRequests();
    Utils::AbortRequest(_getChannelUrlRequest);
}

// Covers each stage of a load, since any one of them may be open: the line-up request, its
// background store, the guide request and the separate guide download.
void QuibApiManager::AbortDataRequests() {
    Utils::AbortRequest(_loadChannelListRequest);
    if (_lineUpStoreJob) {
        _lineUpStoreJob->Cancel();
        _lineUpStoreJob.reset();
    }
    Utils::AbortRequest(_loadEpgRequest);
    Utils::AbortRequest(_downloadEpgRequest);
}

// Fetches the guide without touching the line-up and reports through `done` alone: a 401 here
// starts no sign-in, and neither OnDataLoadCallback nor OnStoredDataFallback is raised.
void QuibApiManager::DownloadEpgNow(EpgDownloadDone done) {
    Utils::AbortRequest(_downloadEpgRequest);
    ShowLoadingDialog(StringConstants::DOWNLOAD_CHANNELS_SCHEDULE());
    // Shared because the success and the error callback both need the one `done`, and just one of
    // them can take it by move.
    auto finish = std::make_shared<EpgDownloadDone>(std::move(done));
    _downloadEpgRequest =
        QuibAPI::StoreEpgAll(Guard(_alive,
                                   [this, finish](bool ok, qint64 count) {
                                       // The handle is released before `done` runs. If `done`
                                       // starts another download, its new handle is then not wiped
                                       // by this callback.
                                       _downloadEpgRequest.reset();
                                       HideLoadingDialog();
                                       if (!ok) {
                                           if (*finish)
                                               (*finish)(false, 0, StringConstants::ERROR_TV_GUIDE_UNAVAILABLE());
                                           return;
                                       }
                                       // Stamped on success alone, so a failed store does not make
                                       // the old guide look fresh.
                                       ChannelPrefs::SetEpgUpdate(DateUtils::GetCurrentLocalTicks());
                                       if (*finish) (*finish)(true, count, QString());
                                   }),
                             Guard(_alive, [this, finish](int, const QString& message) {
                                 _downloadEpgRequest.reset();
                                 HideLoadingDialog();
                                 if (*finish) (*finish)(false, 0, message);
                             }));
    if (_downloadEpgRequest) {
        _downloadEpgRequest->SetConnectTimeout(EPG_CONNECT_TIMEOUT_MS);
        std::weak_ptr<bool> alive = _alive;
        _downloadEpgRequest->SetProgressHandler([this, alive](qint64 received, qint64 total) {
            if (!alive.expired()) SetLoadingProgress(received, total);
        });
    }
}

// Gives up a download when both channels and programmes are stored, and then reports the load as
// done. With 200 channels but no programmes it returns false and the download goes on, because
// there is no complete set to fall back on.
bool QuibApiManager::CancelLoadKeepingStoredData() {
    auto& db = DbHelper::GetInstance();
    if (db.GetChannelsCount() <= 0 || db.GetEpgCount() <= 0) return false;
    Log::Warning(kTag, QStringLiteral("Download given up by the viewer; keeping the stored line-up and guide"));
    // Aborting comes before the signal so that the dropped download does not finish later and
    // report a second time.
    AbortRequests();
    HideLoadingDialog();
    RaiseDataLoaded();
    return true;
}

void QuibApiManager::LoadChannelList() {
    // A current line-up skips the download and the store, yet OnChannelsLoaded is still sent and
    // the guide is still checked, so listeners see the same sequence in both cases.
    if (Utils::IsChannelsLoaded()) {
        DbHelper::GetInstance().HandleFavoriteGroup();
        Q_EMIT OnChannelsLoaded();
        LoadAllChannelEpg();
        return;
    }
    ShowLoadingDialog(StringConstants::DOWNLOAD_CHANNELS());
    _loadChannelListRequest = QuibAPI::GetChannelList(
        Guard(_alive,
              [this](const ChannelListResponse& response) { HandleLoadChannelsResponse(response.TvGroupList); }),
        Guard(_alive, [this](int code, const QString& message) {
            HideLoadingDialog();
            // True means that a sign-in has started, and its success calls LoadChannelList again.
            // Raising the fallback as well would let the screens go on while that reload is still
            // to come.
            if (!HandleLoadError(code, message)) RaiseStoredDataFallback();
        }));
    if (_loadChannelListRequest) {
        std::weak_ptr<bool> alive = _alive;
        _loadChannelListRequest->SetProgressHandler([this, alive](qint64 received, qint64 total) {
            if (!alive.expired()) SetLoadingProgress(received, total);
        });
    }
}

// Keeps the order of the groups and leaves out two fixed ids and groups without channels. The
// first group kept therefore has a first channel, which the caller uses as the default.
QVector<TvGroupDTO> QuibApiManager::CheckGroups(const QVector<TvGroupDTO>& groups) {
    QVector<TvGroupDTO> kept;
    kept.reserve(groups.size());
    for (const TvGroupDTO& group : groups) {
        if (group.Id == SWISSCOM_CHANNEL_ID || group.Id == ADULT_CHANNEL_ID) continue;
        if (group.GroupChannelDataDto.ChannelList.isEmpty()) continue;
        kept.push_back(group);
    }
    return kept;
}

void QuibApiManager::HandleLoadChannelsResponse(const QVector<TvGroupDTO>& groups) {
    // An answered request proves that the session was accepted, so the count of consecutive
    // sign-ins starts again.
    _signInsInRow = 0;
    const QVector<TvGroupDTO> filtered = CheckGroups(groups);
    // Stays 0 when no group is left after filtering.
    int firstChannelId = 0;
    if (!filtered.isEmpty() && !filtered.front().GroupChannelDataDto.ChannelList.isEmpty())
        firstChannelId = filtered.front().GroupChannelDataDto.ChannelList.front().Id;
    // Stored on a worker: the write may wait there for a guide store or a
    // journal copy, never on the main thread. The dialog stays meanwhile.
    if (_lineUpStoreJob) _lineUpStoreJob->Cancel();
    _lineUpStoreJob = DbHelper::GetInstance().StoreGroupsWithChannelsInBackground(
        filtered, Guard(_alive, [this, firstChannelId](bool ok) { HandleLineUpStored(ok, firstChannelId); }));
}

void QuibApiManager::HandleLineUpStored(bool ok, int firstChannelId) {
    _lineUpStoreJob.reset();
    HideLoadingDialog();
    if (!ok) {
        // The previous line-up and its time stamp stay; the next load tries again.
        Log::Warning(kTag, QStringLiteral("Storing the line-up failed; keeping the previous one"));
        RaiseStoredDataFallback();
        return;
    }
    // Has to follow the store, because GetActiveChannel looks the id up in the new line-up. If
    // channel 42 was active but is gone and the first channel is 7, the active channel becomes 7.
    ChannelPrefs::SetActiveChannelId(GetActiveChannel(firstChannelId));
    ChannelPrefs::SetChannelUpdate(DateUtils::GetCurrentLocalTicks());
    StartTrace::MarkOnce("lineup-stored");
    Q_EMIT OnChannelsLoaded();
    LoadAllChannelEpg();
}

// Returns true just when a new sign-in was started, which tells the caller to wait for it. A 404,
// or a 401 past the limit, shows the message and returns false; other codes return false without a
// message.
bool QuibApiManager::HandleLoadError(int code, const QString& message) {
    if (code == 404) {
        Utils::ShowMessage(message);
    } else if (code == 401) {
        if (HandleUnauthorized(message)) return true;
        Utils::ShowMessage(message);
    }
    return false;
}

bool QuibApiManager::HandleUnauthorized(const QString& message) {
    // With a limit of 2, the first and second 401 in a row each start a sign-in and the third
    // returns false. Without the limit, a middleware that accepts the login but rejects its token
    // would be asked forever.
    if (_signInsInRow >= MAX_SIGN_INS_IN_A_ROW) {
        Log::Warning(
            kTag,
            QStringLiteral("The middleware keeps rejecting fresh sessions (%1); not signing in again").arg(message));
        return false;
    }
    ++_signInsInRow;
    AuthorizeUser();
    return true;
}

int QuibApiManager::GetActiveChannel(int defaultValue) {
    const int id = ChannelPrefs::GetActiveChannelId();
    return DbHelper::GetInstance().IsChannelExist(id) ? id : defaultValue;
}

void QuibApiManager::LoadAllChannelEpg() {
    // Last step of a load. A current guide ends it at once without a request; this is also how a
    // load finishes when nothing needs refreshing.
    if (Utils::IsEpgActual()) {
        HideLoadingDialog();
        RaiseDataLoaded();
        return;
    }
    ShowLoadingDialog(StringConstants::DOWNLOAD_CHANNELS_SCHEDULE());
    // The guide can be hundreds of MB: it is read and stored on worker
    // threads while it arrives, so the frame loop keeps running while it
    // loads, and the previous guide stays until the new one is whole.
    _loadEpgRequest = QuibAPI::StoreEpgAll(Guard(_alive,
                                                 [this](bool ok, qint64 count) {
                                                     // Reset whether or not the guide could be stored: a
                                                     // failed store is no sign of a rejected session.
                                                     _signInsInRow = 0;
                                                     HandleEpgStored(ok, count);
                                                 }),
                                           Guard(_alive, [this](int code, const QString& message) {
                                               // The dialog closes even when a sign-in was started;
                                               // LoadChannelList opens it again if a download is
                                               // needed after the login.
                                               const bool signingIn = HandleLoadError(code, message);
                                               HideLoadingDialog();
                                               if (!signingIn) RaiseStoredDataFallback();
                                           }));
    // The progress handler is not wrapped by Guard, so it makes the same check on _alive itself.
    if (_loadEpgRequest) {
        _loadEpgRequest->SetConnectTimeout(EPG_CONNECT_TIMEOUT_MS);
        std::weak_ptr<bool> alive = _alive;
        _loadEpgRequest->SetProgressHandler([this, alive](qint64 received, qint64 total) {
            if (!alive.expired()) SetLoadingProgress(received, total);
        });
    }
}

void QuibApiManager::HandleEpgStored(bool ok, qint64 count) {
    _loadEpgRequest.reset();
    if (!ok) {
        // Nothing was replaced: the previous guide and its time stamp stay.
        HideLoadingDialog();
        Log::Warning(kTag, QStringLiteral("Storing the guide failed; keeping the previous one"));
        RaiseStoredDataFallback();
        return;
    }
    Log::Info(kTag, QStringLiteral("Guide stored: %1 programmes").arg(count));
    StartTrace::MarkOnce("guide-stored");
    // The time stamp is written and the dialog closed before the signal, so listeners find the
    // guide marked as updated and loading finished.
    ChannelPrefs::SetEpgUpdate(DateUtils::GetCurrentLocalTicks());
    HideLoadingDialog();
    RaiseDataLoaded();
}

// ---- Re-authorisation ----------------------------------------------------------

void QuibApiManager::AuthorizeUser() {
    // Start normally creates the manager; this covers a call that comes before it.
    if (!_orbApiManager) _orbApiManager = std::make_unique<OrbApiManager>(this);
    // Ends a chain that is still running, so that two chains do not both report to this object.
    _orbApiManager->AbortRequests();
    _orbApiManager->AuthorizeUser(AppPrefs::GetUsername(), AppPrefs::GetPassword());
}

// Restarts from the line-up even when a stream address request met the 401. Parts that are still
// current are passed over, and OnDataLoadCallback then tells the waiting caller that the session
// is renewed.
void QuibApiManager::OnSuccessLogin() { LoadChannelList(); }

void QuibApiManager::OnUserNotExists() { ShowErrorAndSignOut(StringConstants::ERROR_INVALID_USERNAME_PASSWORD()); }

void QuibApiManager::OnRequestError(const QString& message) { ShowErrorAndSignOut(message); }

void QuibApiManager::ShowErrorAndSignOut(const QString& message) {
    // Captures nothing, so the dialog can keep and run it even after this component is gone.
    auto signOut = [] {
        Utils::ClearData();
        SceneNavigation::OpenAuthorizationScene();
    };
    if (_showMessageDialog) {
        _showMessageDialog->ShowPanel(message, signOut);
    } else {
        // Without a dialog in the layout the viewer still has to reach the sign-in screens.
        Log::Warning(kTag, QStringLiteral("No message dialog; signing out: %1").arg(message));
        signOut();
    }
}

// ---- Stream addresses ------------------------------------------------------------

RequestHandlePtr QuibApiManager::LoadActiveChannelUrl(bool isLog, LoadChannelUrlSuccess loadChannelUrlSuccess,
                                                      LoadChannelUrlError loadChannelUrlError) {
    const auto channel = DbHelper::GetInstance().GetChannelById(ChannelPrefs::GetActiveChannelId());
    // A channel that is no longer in the line-up gives an empty handle, and neither callback is
    // called.
    if (!channel) return {};
    return LoadChannelUrlById(channel->Id, std::move(loadChannelUrlSuccess), std::move(loadChannelUrlError), isLog);
}

RequestHandlePtr QuibApiManager::LoadChannelUrlById(int id, LoadChannelUrlSuccess loadChannelUrlSuccess,
                                                    LoadChannelUrlError loadChannelUrlError, bool isLog) {
    ClearErrorMessage();
    // The preview's first address may have been asked for during start-up.
    QString early;
    // A request with isLog set skips the prefetched address and goes to the middleware. On a hit
    // the success callback runs before this method returns, and the returned handle is empty, so
    // an empty handle does not mean failure.
    if (!isLog && StreamAddressPrefetch::Take(id, &early)) {
        if (loadChannelUrlSuccess) loadChannelUrlSuccess(early);
        ChannelPrefs::SetCurrentChannelUrl(early);
        return {};
    }
    _getChannelUrlRequest = QuibAPI::GetChannelUrl(
        std::abs(id), isLog,
        Guard(_alive,
              [this, onSuccess = std::move(loadChannelUrlSuccess)](const ChannelUrlResponse& response) {
                  _signInsInRow = 0;
                  // The caller opens the stream first: the settings write then runs
                  // while the decoder starts, not before it.
                  const QString url = response.ChannelUrl;
                  if (onSuccess) onSuccess(url);
                  ChannelPrefs::SetCurrentChannelUrl(url);
              }),
        Guard(_alive, [this, onError = std::move(loadChannelUrlError)](int code, const QString& message) {
            // The caller hears of the new session through OnDataLoadCallback.
            if (code == 401 && HandleUnauthorized(message)) return;
            // A 401 gets this far once the sign-in limit is reached, and is then shown like any
            // other failure.
            SetUrlLoadErrorMessage(message);
            if (onError) onError(code, message);
        }));
    return _getChannelUrlRequest;
}

void QuibApiManager::ClearErrorMessage() {
    // The pending step is stopped first; left running, it could wipe out the text of a later
    // failure before its time.
    StopRoutine(kClearErrorStep);
    SetErrorTexts(QString());
}

// Shows the text on the panels and clears it after ERROR_MESSAGE_DURATION, unless the next address
// request or OnDisable clears it sooner.
void QuibApiManager::SetUrlLoadErrorMessage(const QString& message) {
    SetErrorTexts(message);
    Delay(kClearErrorStep, ERROR_MESSAGE_DURATION, [this] { ClearErrorMessage(); });
}

}  // namespace com::fendo::quib::tv
