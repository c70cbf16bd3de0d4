/*
 * Drives the main group's screens through a table of named arrangements; most of the open and
 * close methods just run one row. "Home", "Player", "Guide" and "LoginError" start from "Clear",
 * while the menu, parameters and account rows change only a few layers and build on the row before
 * them. No current state is stored, so CurrentArrangement works it out from the layers. The
 * account and help addresses open as web pages instead, outside the table.
 */
#include "shell/MainNavigation.h"

#include <QUrl>

#include "api/LoginDTO.h"
#include "device/UtilsMessage.h"
#include "engine/BuildSettings.h"
#include "engine/Log.h"
#include "guide/TvGuidePanel.h"
#include "player/TvPlayerPanel.h"
#include "screens/AccountInfoPanel.h"
#include "screens/DebugSettings.h"
#include "screens/HomePanel.h"
#include "screens/QuibWebView.h"
#include "screens/SettingListPanel.h"
#include "screens/SettingParametersPanel.h"
#include "session/AuthUtils.h"
#include "storage/AppPrefs.h"
#include "ui/StringConstants.h"

namespace com::fendo::quib::tv {

namespace {
using S = LayerStep;
}  // namespace

// The main group's arrangements. Layer names are those of MainScene's list.
const std::vector<Arrangement>& MainNavigation::Arrangements() {
    // Rows refer to each other and to layers by plain strings, so a misspelled row name shows up
    // only as a logged error when the step runs, and a misspelled layer is skipped silently.
    // "MenuClosed" shows home as well as making it live, because after "LoginError" home is still
    // hidden.
    static const std::vector<Arrangement> table = {
        // Every switchable screen hidden (the debug settings stay as they are).
        {"Clear",
         {{"home", S::Hide},
          {"menu", S::Hide},
          {"parameters", S::Hide},
          {"accountInfo", S::Hide},
          {"player", S::Hide},
          {"feed", S::Hide},
          {"ticker", S::Hide},
          {"guide", S::Hide}}},
        // Home takes the keys; the menu waits collapsed and inert at its side.
        {"Home",
         {{nullptr, S::Run, "Clear"},
          {"home", S::Live},
          {"home", S::Show},
          {"feed", S::Show},
          {"ticker", S::Show},
          {"menu", S::Show},
          {"menu", S::Inert}}},
        {"Player", {{nullptr, S::Run, "Clear"}, {"player", S::Show}}},
        {"Guide", {{nullptr, S::Run, "Clear"}, {"guide", S::Show}}},
        // The menu slides over home, which stays on screen (its live preview
        // keeps playing) but takes no input while the menu is open.
        {"Menu",
         {{"home", S::Inert},
          {"parameters", S::Show},
          {"parameters", S::Inert},
          {"menu", S::Live},
          {"menu", S::SlideIn}}},
        {"MenuClosed",
         {{"menu", S::SlideOut},
          {"parameters", S::Hide},
          {"menu", S::MarkEntry, ""},
          {"home", S::Show},
          {"home", S::Live}}},
        {"Parameters",
         {{"menu", S::Inert}, {"menu", S::MarkEntry, SettingListPanel::PARAMETERS_ENTRY}, {"parameters", S::SlideIn}}},
        {"ParametersClosed", {{"parameters", S::SlideOut}, {"menu", S::MarkEntry, ""}, {"menu", S::Live}}},
        {"AccountInfo", {{"parameters", S::Inert}, {"accountInfo", S::Show}}},
        {"AccountInfoClosed", {{"accountInfo", S::Hide}, {"parameters", S::Live}}},
        // A failed sign-in: the parameters over the menu, without home.
        {"LoginError",
         {{nullptr, S::Run, "Clear"},
          {"feed", S::Show},
          {"ticker", S::Show},
          {"menu", S::Show},
          {nullptr, S::Run, "Menu"},
          {nullptr, S::Run, "Parameters"}}},
        {"DebugSettings", {{"debugSettings", S::Show}, {"menu", S::Inert}}},
        {"DebugSettingsClosed", {{"debugSettings", S::Hide}, {"menu", S::Live}}},
    };
    return table;
}

MainNavigation::MainNavigation(QObject* parent) : Component(parent), _arrangements(Arrangements()) {
    setObjectName(QStringLiteral("MainNavigation"));
}

MainNavigation::~MainNavigation() = default;

void MainNavigation::SetLayers(std::vector<SceneLayer> layers, UiLayer* root) {
    _arrangements.SetLayers(std::move(layers));
    _root = root;
}

bool MainNavigation::Arrange(const QString& name) { return _arrangements.Apply(name); }

void MainNavigation::ClearAll() { Arrange(QStringLiteral("Clear")); }

// The row makes home live before showing it, since Show leaves the input state as it was.
void MainNavigation::OpenHomePanel() { Arrange(QStringLiteral("Home")); }

void MainNavigation::OpenTvPlayerPanel() { Arrange(QStringLiteral("Player")); }

// The group dialog is asked for only after the row has shown the guide.
void MainNavigation::OpenTvGuidePanel(bool isShowGroups) {
    Arrange(QStringLiteral("Guide"));
    if (auto* guide = Screen<TvGuidePanel>(); guide && isShowGroups) guide->ShowGroupDialog();
}

// The row slides the menu in but does not show it; it relies on "Home" or "LoginError" having done
// so. It also shows the parameters, inert, ready to slide in next.
void MainNavigation::OpenSettingListPanel() { Arrange(QStringLiteral("Menu")); }

void MainNavigation::CloseSettingListPanel() { Arrange(QStringLiteral("MenuClosed")); }

// Call this with the menu open: the row only slides the parameters in, and it is "Menu" that has
// shown them.
void MainNavigation::OpenSettingParametersPanel() { Arrange(QStringLiteral("Parameters")); }

void MainNavigation::CloseSettingParametersPanel() { Arrange(QStringLiteral("ParametersClosed")); }

// The record is set first, so the screen does not appear with the previous login's details.
void MainNavigation::OpenAccountInfoPanel(const LoginDTO& loginDto) {
    if (auto* info = Screen<AccountInfoPanel>()) info->SetLogin(loginDto);
    Arrange(QStringLiteral("AccountInfo"));
}

void MainNavigation::OpenAccountInfoPanel() { OpenAccountInfoPanel(AuthUtils::GetLoginDto()); }

void MainNavigation::CloseAccountInfoPanel() { Arrange(QStringLiteral("AccountInfoClosed")); }

// Traced through: "Clear" hides everything switchable, feed, ticker and menu are shown, "Menu"
// slides the menu in, and "Parameters" makes it inert and slides the parameters over it. Home
// stays hidden, because the only home step in those rows is Inert.
void MainNavigation::OpenParamsOnLoginError() { Arrange(QStringLiteral("LoginError")); }

// Encoding keeps a value from breaking the query: a password `a&b` becomes `a%26b`. The three
// values go into one arg() call on purpose, as chained calls would take the `%26` in an inserted
// value for a place marker. The path is appended without a slash, so the base address has to end
// in one.
QString MainNavigation::GetMyAccountUrl() const {
    const auto encode = [](const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    return BuildSettings::AccountPageUrl() +
           QStringLiteral("misc/light-rest/?action=login&username=%1&password=%2&api_key=%3")
               .arg(encode(AppPrefs::GetUsername()), encode(AppPrefs::GetPassword()),
                    encode(BuildSettings::AccountApiKey()));
}

void MainNavigation::OpenMyAccountUrl() {
    const QString url = GetMyAccountUrl();
    // The address carries the credentials in its query: never over plain HTTP.
    if (QUrl(url).scheme() != QLatin1String("https")) {
        Log::Warning(QStringLiteral("Account page refused: not an HTTPS address: %1").arg(Log::MaskSecrets(url)));
        Utils::ShowMessage(StringConstants::NOT_AVAILABLE_FOR_NOW());
        return;
    }
    OpenInWebView(url, StringConstants::TITLE_MY_ACCOUNT(), false);
}

void MainNavigation::OpenHelpUrl() { OpenInWebView(BuildSettings::HelpUrl(), StringConstants::TITLE_HELP(), true); }

QuibWebView* MainNavigation::OpenInWebView(const QString& url, const QString& title, bool closeOnPause) {
    // Without a root from SetLayers the page belongs to the navigator. The cast gives both
    // branches a common pointer type.
    QObject* parent = _root ? static_cast<QObject*>(_root) : this;
    return QuibWebView::OpenInWebView(url, title, parent, closeOnPause);
}

void MainNavigation::ShowDebugSettings(bool isShow) {
    Arrange(isShow ? QStringLiteral("DebugSettings") : QStringLiteral("DebugSettingsClosed"));
}

// The topmost screen is tested first, because the ones beneath stay shown: under the account
// information both the parameters and the menu are still visible. Visibility alone does not settle
// those two, since "Home" shows the menu collapsed and "Menu" shows the parameters before they
// slide in, so IsExpanded decides. After "LoginError" the answer is "Parameters".
QString MainNavigation::CurrentArrangement() const {
    const auto visible = [this](const char* name) {
        Component* c = _arrangements.Find(QString::fromLatin1(name));
        return c && c->IsActiveInHierarchy();
    };
    if (visible("player")) return QStringLiteral("Player");
    if (visible("guide")) return QStringLiteral("Guide");
    if (visible("accountInfo")) return QStringLiteral("AccountInfo");
    auto* menu = Screen<SettingListPanel>();
    auto* params = Screen<SettingParametersPanel>();
    if (params && visible("parameters") && params->IsExpanded()) return QStringLiteral("Parameters");
    if (menu && visible("menu") && menu->IsExpanded()) return QStringLiteral("Menu");
    if (visible("home")) return QStringLiteral("Home");
    return QString();
}

}  // namespace com::fendo::quib::tv
