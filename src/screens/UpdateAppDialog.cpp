/*
 * Presents one offered application and fetches its picture in the background. ShowPanel stores the
 * data, starts the download and activates the layer; Update and Cancel both end in CloseDialog,
 * whose deactivation leads to OnDisable and drops a download still running.
 */
#include "screens/UpdateAppDialog.h"

#include <QPointer>

#include "platform/HttpClient.h"
#include "platform/Utils.h"
#include "session/QuibApiManager.h"
#include "storage/PictureElement.h"

namespace com::fendo::quib::tv {

namespace {
const QString kClose = QStringLiteral("close");
}

UpdateAppDialog::UpdateAppDialog(QObject* parent) : UiLayer(parent), _logoImage(new PictureElement(this)) {
    setObjectName(QStringLiteral("UpdateAppDialog"));
    SetLayerKind(LayerKind::Dialog);
    SetKeymap({{UiAction::Back, [this] { OnCancelClick(); }}});
    SetActive(false);
}

UpdateAppDialog::~UpdateAppDialog() { Utils::AbortRequest(_loadImageHttpRequest); }

PictureElement* UpdateAppDialog::LogoImageObject() const { return _logoImage; }

void UpdateAppDialog::ShowPanel(const ApplicationDTO& application) {
    _application = application;
    Q_EMIT applicationChanged();
    // The former offer's download is ended first, so that its picture does not land on the new
    // offer.
    Utils::AbortRequest(_loadImageHttpRequest);
    _loadImageHttpRequest.reset();
    if (!application.Thumbnail.isEmpty()) {
        // The answer comes later and the dialog may be gone by then; the QPointer is null in that
        // case and the picture is dropped.
        QPointer<UpdateAppDialog> self(this);
        _loadImageHttpRequest =
            HttpClient::GetImage(QUrl(application.Thumbnail), [self](const RequestHandlePtr&, HttpResponse& response) {
                // On failure the picture stays as it was.
                if (self && response.IsSuccess() && !response.image.isNull())
                    self->_logoImage->SetImage(response.image);
            });
    }
    SetActive(true);
}

void UpdateAppDialog::OnEnable() {
    // A cancel still waiting from the last showing would close the dialog that has just opened.
    StopRoutine(kClose);
    RequestFocusAtEndOfFrame(QString::fromLatin1(FIRST_CONTROL));
}

void UpdateAppDialog::OnDisable() {
    Utils::AbortRequest(_loadImageHttpRequest);
    _loadImageHttpRequest.reset();
}

void UpdateAppDialog::OnUpdateClick() {
    if (QuibApiManager* manager = QuibApiManager::Instance()) manager->LoadAndInstallApk(_application);
    CloseDialog();
}

void UpdateAppDialog::OnCancelClick() {
    // Runs under the name kClose, by which OnEnable can stop it during the 0.1 s wait.
    Delay(kClose, CANCEL_DELAY, [this] { CloseDialog(); });
}

void UpdateAppDialog::CloseDialog() { SetActive(false); }

}  // namespace com::fendo::quib::tv
