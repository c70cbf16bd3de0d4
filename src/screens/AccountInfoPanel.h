#pragma once
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "ui/UiLayer.h"

namespace com::fendo::quib::tv {

class LoginDTO;

// The account information over the parameters screen: app version, device
// address and the account's login, package, expiry and region. Its close
// button (or Back) returns to the parameters screen.
class AccountInfoPanel : public UiLayer {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by C++ code")
    Q_PROPERTY(QString appVersionText READ AppVersionText NOTIFY textsChanged)
    Q_PROPERTY(QString macAddressText READ MacAddressText NOTIFY textsChanged)
    Q_PROPERTY(QString loginText READ LoginText NOTIFY textsChanged)
    Q_PROPERTY(QString packageNameText READ PackageNameText NOTIFY textsChanged)
    Q_PROPERTY(QString expirationDateText READ ExpirationDateText NOTIFY textsChanged)
    Q_PROPERTY(QString regionText READ RegionText NOTIFY textsChanged)

public:
    static constexpr const char* CLOSE_BUTTON = "closeButton";

    struct Texts {
        QString appVersion, macAddress, login, packageName, expirationDate, region;
    };
    // Regions the middleware may send as numbers.
    enum class RegionEnum : qint32 { NorthAmerica = 1, Europe = 2 };

    explicit AccountInfoPanel(QObject* parent = nullptr);

    // Fills the labels from the session's login record (app version and the
    // device address from this device); ShowPanel shows the panel too.
    void SetLogin(const LoginDTO& loginDto);
    void SetTexts(const Texts& texts);
    void ShowPanel(const LoginDTO& loginDto);
    void ShowPanel(const Texts& texts);
    // The region as shown: a region number by its name, any other text as sent.
    static QString RegionText(const QString& region);
    Q_INVOKABLE void OnCloseClick();

    QString AppVersionText() const { return _texts.appVersion; }
    QString MacAddressText() const { return _texts.macAddress; }
    QString LoginText() const { return _texts.login; }
    QString PackageNameText() const { return _texts.packageName; }
    QString ExpirationDateText() const { return _texts.expirationDate; }
    QString RegionText() const { return _texts.region; }

Q_SIGNALS:
    void textsChanged();

protected:
    void OnEnable() override;

private:
    Texts _texts;
};

}  // namespace com::fendo::quib::tv
