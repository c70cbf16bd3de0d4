// The application update of the data manager: the version check after a
// data load, the download of a newer package and its signature, the check
// against the build's update key, and the hand-over to the installer.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <memory>
#include <thread>

#include "api/ApplicationResponse.h"
#include "api/QuibAPI.h"
#include "device/UtilsMessage.h"
#include "engine/AppPaths.h"
#include "engine/BuildSettings.h"
#include "engine/Log.h"
#include "platform/HttpClient.h"
#include "platform/Utils.h"
#include "session/AppInstaller.h"
#include "session/AppPackage.h"
#include "session/AppUpdateOffer.h"
#include "session/QuibApiManager.h"
#include "ui/ShowMessageDialog.h"
#include "ui/StringConstants.h"

namespace com::fendo::quib::tv {

namespace {
constexpr const char* kTag = "Update";
constexpr int kSignatureTimeoutMs = 30 * 1000;

// Runs `fn` only while the manager lives.
template <typename F>
auto Guard(const std::shared_ptr<bool>& alive, F fn) {
    // A weak pointer, because a strong copy would keep the flag alive after the manager and
    // expired() would stay false. The check does not hold the manager during the call, so a
    // wrapped callback has to run on the thread that destroys it.
    std::weak_ptr<bool> weak = alive;
    return [weak, fn = std::move(fn)](auto&&... args) {
        if (weak.expired()) return;
        fn(std::forward<decltype(args)>(args)...);
    };
}

QString SignaturePath(const QString& packagePath) { return packagePath + QStringLiteral(".sig"); }

// A failed open or a short write never reaches commit, so a file already at the path keeps its old
// content.
bool WriteWhole(const QString& path, const QByteArray& data) {
    QSaveFile file(path);  // a temporary file beside it, renamed on commit
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

// Clears the three names one version can occupy. A missing file only makes its remove return
// false, which is ignored.
void RemovePackage(const QString& path) {
    QFile::remove(path);
    QFile::remove(SignaturePath(path));
    QFile::remove(path + QStringLiteral(".part"));
}
}  // namespace

void QuibApiManager::SetUpdateAppDialog(AppUpdateOffer* dialog) {
    _updateAppDialog = dialog;
    // The raw pointer cannot tell when the dialog is gone, so the same object is also tracked
    // through a QPointer. HandleApplicationResponse tests that one before it uses the raw pointer;
    // a dialog that is no QObject leaves it null and gets no offers.
    _updateAppDialogObject = dynamic_cast<QObject*>(dialog);
}

void QuibApiManager::AbortUpdateRequests() {
    // Stops network requests only. A worker thread that is already checking or installing a
    // package runs on, and its result is dropped only if the manager is gone by then.
    Utils::AbortRequest(_appInfoRequest);
    Utils::AbortRequest(_apkRequest);
}

QString QuibApiManager::ApkFilePath(const QString& version) {
    return AppPaths::DataDir() + QLatin1Char('/') + BuildSettings::ProductName() + QLatin1Char('.') + version +
           QStringLiteral(".apk");
}

void QuibApiManager::CheckAppVersion() {
    Utils::AbortRequest(_appInfoRequest);
    // The error callback needs no guard because it touches no member.
    _appInfoRequest = QuibAPI::GetApplicationInfo(
        Guard(_alive, [this](const ApplicationResponse& data) { HandleApplicationResponse(data); }),
        [](int, const QString& message) { Log::Info(kTag, QStringLiteral("No application info: %1").arg(message)); });
}

// With version code 120 running, a first entry of 121 is offered and one of 120 is not. Either way
// the search ends there, so a later entry of the same package with 130 is never looked at.
void QuibApiManager::HandleApplicationResponse(const ApplicationResponse& data) {
    const QString packageName = BuildSettings::PackageName();
    for (const ApplicationDTO& entry : data.packageList) {
        if (entry.PackageName != packageName) continue;
        // Only the first entry of this package counts.
        if (BuildSettings::VersionCode() < entry.VersionNumber && !_updateRunning && _updateAppDialogObject)
            _updateAppDialog->ShowPanel(entry);
        return;
    }
}

void QuibApiManager::LoadAndInstallApk(const ApplicationDTO& packageDto) {
    if (_updateRunning) return;
    _updateRunning = true;
    const QString version = QString::number(packageDto.VersionNumber);
    const QString path = ApkFilePath(version);
    // Both files are needed, since a package without its signature cannot be checked again.
    // SaveApk writes the signature last, so an interrupted save also ends up here.
    if (!QFile::exists(path) || !QFile::exists(SignaturePath(path))) {
        DownloadApk(packageDto);
        return;
    }
    // A package of this version is on disk: used only if it still verifies
    // (a tampered or half-written one is replaced by a new download).
    ShowLoadingDialog(StringConstants::DOWNLOAD_NEW_VERSION());
    std::weak_ptr<bool> alive = _alive;
    // The files are read and checked off the main thread. The thread only carries the this pointer
    // along: SaveApk is static, and members are touched in the posted lambda after the alive
    // check, on the main thread.
    std::thread([this, alive, path, version, packageDto] {
        QFile package(path), signature(SignaturePath(path));
        QByteArray data, sig;
        if (package.open(QIODevice::ReadOnly)) data = package.readAll();
        if (signature.open(QIODevice::ReadOnly)) sig = signature.readAll();
        const bool verifies = AppPackage::Verify(data, sig, AppPackage::BuildPublicKey());
        QString error;
        // SaveApk repeats the signature check and adds the manifest check, so a correctly signed
        // file of another version also comes back as Refused and is downloaded again.
        const SaveResult result = verifies ? SaveApk(data, version, sig, &error) : SaveResult::Refused;
        HttpClient::PostToMainThread([this, alive, result, version, error, packageDto] {
            if (alive.expired()) return;
            if (result == SaveResult::Refused) {
                Log::Warning(kTag,
                             QStringLiteral("The stored package of version %1 does not verify: downloading it again")
                                 .arg(version));
                RemovePackage(ApkFilePath(version));
                // _updateRunning stays true across this switch to the download, so a second
                // LoadAndInstallApk cannot slip in between.
                DownloadApk(packageDto);
                return;
            }
            HideLoadingDialog();
            FinishUpdate(result, version, error);
        });
    }).detach();
}

// Two requests in a row, first the package and then its signature, share _apkRequest, so
// AbortUpdateRequests stops whichever is running. The caller has already set _updateRunning; it is
// cleared by the failed lambda here or, after both answers, by FinishUpdate.
void QuibApiManager::DownloadApk(const ApplicationDTO& packageDto) {
    ShowLoadingDialog(StringConstants::DOWNLOAD_NEW_VERSION());
    const QString version = QString::number(packageDto.VersionNumber);
    const QUrl packageUrl(packageDto.ApkPath);
    const QUrl signatureUrl(packageDto.ApkPath + QStringLiteral(".sig"));
    const auto failed = [this](const QString& why) {
        // No answer or an HTTP failure: the dialog closes, nothing else happens.
        Log::Warning(kTag, QStringLiteral("Update download failed: %1").arg(why));
        HideLoadingDialog();
        _updateRunning = false;
    };
    _apkRequest = HttpClient::Get(
        packageUrl, {},
        Guard(
            _alive,
            [this, failed, version, signatureUrl](const RequestHandlePtr& handle, HttpResponse& response) {
                if (!response.IsSuccess()) {
                    failed(response.received ? QStringLiteral("HTTP %1").arg(response.status) : handle->ErrorString());
                    return;
                }
                const QByteArray data = std::move(response.body);
                // Replaces the finished package request in the member. The package bytes travel in
                // the callback's capture, and nothing is written to disk until the signature has
                // arrived too.
                _apkRequest = HttpClient::Get(
                    signatureUrl, {},
                    Guard(_alive,
                          [this, failed, version, data](const RequestHandlePtr& sigHandle, HttpResponse& sigResponse) {
                              _apkRequest.reset();
                              if (!sigResponse.IsSuccess()) {
                                  failed(sigResponse.received
                                             ? QStringLiteral("signature: HTTP %1").arg(sigResponse.status)
                                             : sigHandle->ErrorString());
                                  return;
                              }
                              // The dialog closes before the check and the installation, but the
                              // update still counts as running until FinishUpdate.
                              HideLoadingDialog();
                              SaveApkInBackground(data, version, sigResponse.body);
                          }),
                    kTag);
                if (_apkRequest) {
                    _apkRequest->SetTimeout(kSignatureTimeoutMs);
                    _apkRequest->SetMaxBodyBytes(RequestHandle::MAX_SIGNATURE_BYTES);
                }
            }),
        kTag);
    if (_apkRequest) {
        _apkRequest->SetTimeout(APK_TIMEOUT_MS);
        _apkRequest->SetConnectTimeout(APK_TIMEOUT_MS);
        std::weak_ptr<bool> alive = _alive;
        // The handler is not wrapped in Guard, so it tests the flag itself before it touches the
        // dialog.
        _apkRequest->SetProgressHandler([this, alive](qint64 received, qint64 total) {
            if (!alive.expired()) SetLoadingProgress(received, total);
        });
    }
}

void QuibApiManager::SaveApkInBackground(const QByteArray& data, const QString& version, const QByteArray& signature) {
    // Checking and unpacking a package of tens of MB is no work for the frame loop.
    std::weak_ptr<bool> alive = _alive;
    // The byte arrays are captured by value, so they outlive the response they came from; Qt
    // shares their content instead of copying it.
    std::thread([this, alive, data, version, signature] {
        QString error;
        const SaveResult result = SaveApk(data, version, signature, &error);
        HttpClient::PostToMainThread([this, alive, result, version, error] {
            if (!alive.expired()) FinishUpdate(result, version, error);
        });
    }).detach();
}

// Runs on worker threads, so it uses no member of the manager. The order is: write the temporary
// file, check the signature, compare the manifest, rename, write the signature beside it, install.
// Installed is returned only when the whole sequence has passed.
QuibApiManager::SaveResult QuibApiManager::SaveApk(const QByteArray& data, const QString& version,
                                                   const QByteArray& signature, QString* error) {
    const QString path = ApkFilePath(version);
    const QString part = path + QStringLiteral(".part");
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written under a temporary name first: a download cut short never sits
    // under the package's own name.
    if (!WriteWhole(part, data)) {
        QFile::remove(part);
        if (error) *error = QStringLiteral("cannot write %1").arg(part);
        return SaveResult::Failed;
    }
    AppPackage::Manifest manifest;
    QString why;
    // The bytes in memory are checked, and the same bytes are later installed; the file is not
    // read back. The manifest is read only after the signature matches, so an unsigned package is
    // never parsed.
    bool ok = AppPackage::Verify(data, signature, AppPackage::BuildPublicKey());
    if (!ok) why = QStringLiteral("the signature does not match this app's update key");
    if (ok && !AppPackage::ReadManifest(data, manifest, &why)) ok = false;
    // A valid signature alone does not say which version it covers. If version "121" was asked for
    // and the signed manifest says 120, the package is refused.
    if (ok &&
        (manifest.packageName != BuildSettings::PackageName() || QString::number(manifest.versionCode) != version)) {
        ok = false;
        why = QStringLiteral("the package is %1 %2, not %3 %4")
                  .arg(manifest.packageName)
                  .arg(manifest.versionCode)
                  .arg(BuildSettings::PackageName(), version);
    }
    if (!ok) {
        // Nothing of it is kept, run or unpacked; an older copy of the same name goes too.
        RemovePackage(path);
        if (error) *error = why;
        return SaveResult::Refused;
    }
    // QFile::rename does not overwrite, so an older file of the same name has to go first.
    if (!QFile::exists(path) || QFile::remove(path)) QFile::rename(part, path);
    // The signature comes last: if the app stops before this point, the package has no signature
    // beside it and the next attempt downloads again.
    if (!QFile::exists(path) || !WriteWhole(SignaturePath(path), signature)) {
        RemovePackage(path);
        if (error) *error = QStringLiteral("cannot keep the package in %1").arg(path);
        return SaveResult::Failed;
    }
    // A failed installation leaves package and signature on disk, so the next attempt can reuse
    // them without a download.
    if (!AppInstaller::Install(data, error)) return SaveResult::Failed;
    return SaveResult::Installed;
}

void QuibApiManager::FinishUpdate(SaveResult result, const QString& version, const QString& error) {
    // Cleared for every outcome, so the viewer can start another attempt after a failure.
    _updateRunning = false;
    QString message;
    switch (result) {
        case SaveResult::Installed:
            Log::Info(kTag, QStringLiteral("Version %1 installed").arg(version));
            message =
                QCoreApplication::translate("Ui", "Version %1 is installed. It starts the next time you open the app.")
                    .arg(version);
            break;
        case SaveResult::Refused:
            Log::Warning(kTag, QStringLiteral("Update package %1 refused: %2").arg(version, error));
            message = QCoreApplication::translate(
                "Ui", "The update package could not be verified. It was deleted and nothing was installed.");
            break;
        case SaveResult::Failed:
            Log::Warning(kTag, QStringLiteral("Update %1 not installed: %2").arg(version, error));
            message = QCoreApplication::translate("Ui", "The update could not be installed.");
            break;
    }
    // The QPointer turns null when the dialog is destroyed, which can happen during a long
    // download; the result is then shown through Utils instead.
    if (_showMessageDialog) {
        _showMessageDialog->ShowPanel(message, [] {});
    } else {
        Utils::ShowMessage(message);
    }
}

}  // namespace com::fendo::quib::tv
