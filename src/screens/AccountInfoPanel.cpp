/*
 * Fills six account labels from a login record or a ready-made set of texts and shows them as a
 * layer. Both ways of showing the panel replace the whole set first, with one change signal for
 * all labels, and activate the layer afterwards. Closing is left to the current navigator; the
 * layer does not hide itself here.
 */
#include "screens/AccountInfoPanel.h"

#include "api/LoginDTO.h"
#include "engine/BuildSettings.h"
#include "session/AuthUtils.h"
#include "ui/MainNavigator.h"

namespace com::fendo::quib::tv {

AccountInfoPanel::AccountInfoPanel(QObject* parent) : UiLayer(parent) {
    setObjectName(QStringLiteral("AccountInfoPanel"));
    SetKeymap({{UiAction::Back, [this] { OnCloseClick(); }}});
    SetActive(false);
}

QString AccountInfoPanel::RegionText(const QString& region) {
    // Spaces are trimmed for the number test only: " 1 " gives "North America" and "2" gives
    // "Europe", while "3", "EU" or an empty string come back exactly as received.
    bool ok = false;
    const int number = region.trimmed().toInt(&ok);
    if (ok && number == static_cast<int>(RegionEnum::NorthAmerica)) return QStringLiteral("North America");
    if (ok && number == static_cast<int>(RegionEnum::Europe)) return QStringLiteral("Europe");
    return region;
}

void AccountInfoPanel::SetLogin(const LoginDTO& loginDto) {
    Texts texts;
    texts.appVersion = BuildSettings::VersionText();
    texts.macAddress = AuthUtils::GetMacAddress();
    texts.login = loginDto.Username;
    texts.packageName = loginDto.PackageName;
    texts.expirationDate = loginDto.PackageExpires;  // as the middleware sends it
    texts.region = RegionText(loginDto.Region);
    SetTexts(texts);
}

void AccountInfoPanel::SetTexts(const Texts& texts) {
    _texts = texts;
    Q_EMIT textsChanged();
}

void AccountInfoPanel::ShowPanel(const LoginDTO& loginDto) {
    SetLogin(loginDto);
    SetActive(true);
}

void AccountInfoPanel::ShowPanel(const Texts& texts) {
    SetTexts(texts);
    SetActive(true);
}

void AccountInfoPanel::OnEnable() { RequestFocusAtEndOfFrame(QString::fromLatin1(CLOSE_BUTTON)); }

void AccountInfoPanel::OnCloseClick() {
    // Without a current navigator the click does nothing.
    if (auto* navigation = MainNavigator::Current()) navigation->CloseAccountInfoPanel();
}

}  // namespace com::fendo::quib::tv
