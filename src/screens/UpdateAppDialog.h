#pragma once
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "api/ApplicationDTO.h"
#include "platform/RequestHandle.h"
#include "session/AppUpdateOffer.h"
#include "ui/UiLayer.h"

namespace com::fendo::quib::tv {

class PictureElement;

// Offers a newer version of the app: its title, version and picture, with
// Update (download, check and install it) and Cancel. The picture is
// downloaded while the dialog shows; without it the dialog shows anyway.
class UpdateAppDialog : public UiLayer, public AppUpdateOffer {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_MOC_INCLUDE("storage/PictureElement.h")
    Q_PROPERTY(QString titleText READ TitleText NOTIFY applicationChanged)
    Q_PROPERTY(QString descriptionText READ DescriptionText NOTIFY applicationChanged)
    Q_PROPERTY(int versionNumber READ VersionNumber NOTIFY applicationChanged)
    Q_PROPERTY(PictureElement* logoImage READ LogoImageObject CONSTANT)

public:
    static constexpr const char* FIRST_CONTROL = "updateButton";
    static constexpr double CANCEL_DELAY = 0.1;

    explicit UpdateAppDialog(QObject* parent = nullptr);
    ~UpdateAppDialog() override;

    void ShowPanel(const ApplicationDTO& application) override;
    Q_INVOKABLE void OnUpdateClick();
    Q_INVOKABLE void OnCancelClick();
    Q_INVOKABLE void CloseDialog();

    QString TitleText() const { return _application.Title; }
    QString DescriptionText() const { return _application.Description; }
    int VersionNumber() const { return _application.VersionNumber; }
    const ApplicationDTO& Application() const { return _application; }
    PictureElement* LogoImage() const { return _logoImage; }

Q_SIGNALS:
    void applicationChanged();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    PictureElement* LogoImageObject() const;

    ApplicationDTO _application;
    PictureElement* _logoImage;
    RequestHandlePtr _loadImageHttpRequest;
};

}  // namespace com::fendo::quib::tv
