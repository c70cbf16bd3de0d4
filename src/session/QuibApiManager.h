#pragma once
#include <QPointer>
#include <QString>
#include <QVector>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

#include "device/Singleton.h"
#include "engine/Component.h"
#include "platform/RequestHandle.h"
#include "session/OrbApiListener.h"

namespace com::fendo::quib::tv {

class ApplicationDTO;
class ApplicationResponse;
class DataLoadingDialog;
class AppUpdateOffer;
class LineUpStoreJob;
class OrbApiManager;
class ShowMessageDialog;
class TvGroupDTO;

// The main screens' data manager. Keeps the channel database filled with a
// line-up and a guide younger than the viewer's update interval, downloading
// each only when it is missing or stale, and tells the screens when the data
// is ready (OnDataLoadCallback). It signs in again, without a screen, when
// the middleware rejects the session token, and resolves stream addresses.
//
// One lives in the main group; reach it through Instance().
class QuibApiManager : public Component, public Singleton<QuibApiManager>, public OrbApiListener {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_MOC_INCLUDE("ui/ShowMessageDialog.h")
    Q_MOC_INCLUDE("ui/DataLoadingDialog.h")
    Q_PROPERTY(DataLoadingDialog* dataLoadingDialog READ DataLoadingDialogObject WRITE SetDataLoadingDialogObject)
    Q_PROPERTY(ShowMessageDialog* showMessageDialog READ ShowMessageDialogObject WRITE SetShowMessageDialogObject)
    Q_PROPERTY(QString homePanelErrorText READ HomePanelErrorText NOTIFY errorTextChanged)
    Q_PROPERTY(QString guidePanelErrorText READ GuidePanelErrorText NOTIFY errorTextChanged)
    Q_PROPERTY(QString tvPlayerPanelErrorText READ TvPlayerPanelErrorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool loading READ IsLoading NOTIFY loadingChanged)

public:
    static constexpr int SWISSCOM_CHANNEL_ID = 58;
    static constexpr int ADULT_CHANNEL_ID = 45;
    // How long a stream-address failure stays in the error labels.
    static constexpr double ERROR_MESSAGE_DURATION = 1.0;
    // Sign-ins after a rejected token without any accepted middleware answer
    // in between; a further rejection ends the load instead of signing in
    // again (a service that rejects every fresh token is not asked forever).
    static constexpr int MAX_SIGN_INS_IN_A_ROW = 2;
    // Connect time-out of the guide download.
    static constexpr int EPG_CONNECT_TIMEOUT_MS = 2 * 60 * 1000;

    using LoadChannelUrlSuccess = std::function<void(const QString& url)>;
    using LoadChannelUrlError = std::function<void(int code, const QString& message)>;

    explicit QuibApiManager(QObject* parent = nullptr);
    ~QuibApiManager() override;

    // Brings line-up and guide up to date, then raises OnDataLoadCallback.
    // Callers first call AbortRequests().
    Q_INVOKABLE void LoadChannelList();
    Q_INVOKABLE void CheckIsDataActual();
    // The guide half of the load.
    Q_INVOKABLE void LoadAllChannelEpg();
    // Aborts the channel, guide and stream-address requests (and a guide store still running).
    Q_INVOKABLE void AbortRequests();
    // The line-up and guide downloads and stores only: a stream address on
    // its way to a screen goes on.
    Q_INVOKABLE void AbortDataRequests();
    // Back on the loading dialog: when a line-up and a guide are stored, the
    // download is given up, the stored data stays (with its old time
    // stamps, so the next load tries again) and the screens are told the
    // data is ready. Without stored data there is nothing to go back to:
    // returns false and the load goes on.
    bool CancelLoadKeepingStoredData();
    // Downloads and stores the whole guide now, with the loading dialog up
    // (the settings menu's guide entry when the stored guide is stale).
    // `done` gets the number of programmes stored, or the error message; a
    // failed store keeps the previous guide and reports its message.
    // ---- Application update ----

    // The package download's time-out.
    static constexpr int APK_TIMEOUT_MS = 3 * 60 * 1000;
    // Asks the application-info document whether a newer build of this app
    // is published; errors are ignored.
    Q_INVOKABLE void CheckAppVersion();
    // Offers the first entry of this app's package name when its version
    // code is higher than the running one's.
    void HandleApplicationResponse(const ApplicationResponse& data);
    // Downloads the offered package and its signature (or reuses a copy on
    // disk that verifies), checks the signature against the build's update
    // key, and installs it for the next start.
    void LoadAndInstallApk(const ApplicationDTO& packageDto);
    enum class SaveResult { Installed, Refused, Failed };
    // Writes the package (temporary name, renamed once it verifies) with its
    // signature beside it, and installs it. Refused: the signature does not
    // match the build's key; the file is deleted. Any thread.
    static SaveResult SaveApk(const QByteArray& data, const QString& version, const QByteArray& signature,
                              QString* error = nullptr);
    // The package file of a version: "<product name>.<version>.apk" in the data folder.
    static QString ApkFilePath(const QString& version);
    // The dialog that offers a newer version (a QObject; it may go before the manager).
    void SetUpdateAppDialog(AppUpdateOffer* dialog);
    // An update is being downloaded, checked or installed.
    bool IsUpdateRunning() const { return _updateRunning; }

    using EpgDownloadDone = std::function<void(bool ok, qint64 programmes, const QString& message)>;
    void DownloadEpgNow(EpgDownloadDone done);
    // Signs in again with the stored credentials.
    void AuthorizeUser();
    // The stored active channel id if that row exists, else `defaultValue`.
    static int GetActiveChannel(int defaultValue);

    // Stream addresses. The caller keeps the handle and aborts it before asking again.
    RequestHandlePtr LoadActiveChannelUrl(bool isLog, LoadChannelUrlSuccess loadChannelUrlSuccess,
                                          LoadChannelUrlError loadChannelUrlError);
    RequestHandlePtr LoadChannelUrlById(int id, LoadChannelUrlSuccess loadChannelUrlSuccess,
                                        LoadChannelUrlError loadChannelUrlError, bool isLog = false);
    Q_INVOKABLE void ClearErrorMessage();
    void SetUrlLoadErrorMessage(const QString& message);

    // The groups that are stored: not empty, not 45, not 58; order kept.
    static QVector<TvGroupDTO> CheckGroups(const QVector<TvGroupDTO>& groups);

    // Sign-in chain outcomes of the re-authorisation.
    void OnUserNotExists() override;
    void OnSuccessLogin() override;
    void OnRequestError(const QString& message) override;

    DataLoadingDialog* DataLoadingDialogObject() const;
    void SetDataLoadingDialogObject(QObject* dialog);
    ShowMessageDialog* ShowMessageDialogObject() const;
    void SetShowMessageDialogObject(QObject* dialog);
    void SetDataLoadingDialog(DataLoadingDialog* dialog);
    void SetShowMessageDialog(ShowMessageDialog* dialog);

    QString HomePanelErrorText() const { return _homePanelErrorText; }
    QString GuidePanelErrorText() const { return _guidePanelErrorText; }
    QString TvPlayerPanelErrorText() const { return _tvPlayerPanelErrorText; }
    bool IsLoading() const { return _loading; }

Q_SIGNALS:
    // Line-up and guide are ready (stored and fresh). Screens connect to it at set-up.
    void OnDataLoadCallback();
    // The line-up is stored and fresh and the active channel is settled; the
    // guide may still be on its way (its dialog up). Raised by every load
    // before the guide half, so a preview can start without waiting for a
    // guide that takes seconds; OnDataLoadCallback follows when it is stored.
    void OnChannelsLoaded();
    // A refresh ended without OnDataLoadCallback (no answer, an error, a failed
    // store; not while signing in again) and a line-up is stored: the screens
    // go on with the stored line-up. The stamps stay as they were.
    void OnStoredDataFallback();
    void errorTextChanged();
    void loadingChanged();

protected:
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void HandleLoadChannelsResponse(const QVector<TvGroupDTO>& groups);
    // True when a 401 started signing in again (its load follows); false otherwise.
    bool HandleLoadError(int code, const QString& message);
    // A 401: signs in again, unless that already happened too often in a row (then false).
    bool HandleUnauthorized(const QString& message);
    void HandleEpgStored(bool ok, qint64 count);
    void HandleLineUpStored(bool ok, int firstChannelId);
    void ShowLoadingDialog(const QString& message);
    void HideLoadingDialog();
    void SetLoadingProgress(qint64 received, qint64 total);
    void SetErrorTexts(const QString& text);
    void ShowErrorAndSignOut(const QString& message);
    void RaiseDataLoaded();
    void RaiseStoredDataFallback();
    void SetLoading(bool loading);

    QPointer<DataLoadingDialog> _dataLoadingDialog;
    QPointer<ShowMessageDialog> _showMessageDialog;
    QString _homePanelErrorText;
    QString _guidePanelErrorText;
    QString _tvPlayerPanelErrorText;

    RequestHandlePtr _loadChannelListRequest;
    RequestHandlePtr _loadEpgRequest;
    RequestHandlePtr _getChannelUrlRequest;
    std::shared_ptr<LineUpStoreJob> _lineUpStoreJob;
    RequestHandlePtr _appInfoRequest;
    RequestHandlePtr _apkRequest;
    AppUpdateOffer* _updateAppDialog = nullptr;
    QPointer<QObject> _updateAppDialogObject;
    bool _updateRunning = false;
    void DownloadApk(const ApplicationDTO& packageDto);
    void SaveApkInBackground(const QByteArray& data, const QString& version, const QByteArray& signature);
    void FinishUpdate(SaveResult result, const QString& version, const QString& error);
    void AbortUpdateRequests();
    RequestHandlePtr _downloadEpgRequest;
    std::unique_ptr<OrbApiManager> _orbApiManager;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    bool _loading = false;
    int _signInsInRow = 0;
};

}  // namespace com::fendo::quib::tv
