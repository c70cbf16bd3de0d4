/*
 * Runs the session tests against one in-process service per suite and gives every test the same
 * starting state. SetUpTestSuite starts the service; SetUp then recreates the account and resets
 * preferences, database, clock and scene navigation. Toasts and scene switches are captured in
 * lists that tests can inspect. The service pointer, the toast list and the app manager are static
 * and outlive a single test, so state left in them has to be cleared in SetUp.
 */
#include "SessionFixture.h"

#include <QFile>
#include <QTcpServer>

#include "device/AppManager.h"
#include "device/UtilsMessage.h"
#include "engine/BuildSettings.h"
#include "engine/FrameLoop.h"
#include "harness/ScreenFixture.h"
#include "platform/SettingsStore.h"
#include "session/AuthUtils.h"
#include "session/OrbApiListener.h"
#include "session/OrbApiManager.h"
#include "session/SceneNavigation.h"
#include "storage/AppPrefs.h"
#include "storage/ChannelPrefs.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"

namespace com::fendo::quib::tv::test {

namespace {
// The overlay layer of the app-wide manager: records the toasts.
class ToastRecorder : public ISystemCanvas {
public:
    void ShowToast(const QString& message) override { SessionFixture_Toasts() << message; }
    void ShowLoadingOverlay(bool value) override { _overlay = value; }
    bool IsLoadingOverlayVisible() const override { return _overlay; }
    // Function-local static: the list is created on first use and shared by the whole process, so
    // it holds earlier tests' toasts until SetUp clears it.
    static QStringList& SessionFixture_Toasts() {
        static QStringList toasts;
        return toasts;
    }

private:
    bool _overlay = false;
};

// One app-wide manager for the whole run, as in the app.
void EnsureAppManager() {
    // Static because the manager is handed its address and stays in use after this function
    // returns. The lambda below runs on the first call only.
    static ToastRecorder canvas;
    static AppManager* manager = [] {
        auto* m = new AppManager();
        m->SetSystemCanvas(&canvas);
        return m;
    }();
    (void)manager;
}
}  // namespace

QStringList& SessionFixture::Toasts() { return ToastRecorder::SessionFixture_Toasts(); }

quib_standin::Options SessionFixture::ServiceOptions() {
    quib_standin::Options options;
    options.httpsPort = -1;  // plain loopback HTTP keeps the tests fast
    options.channels = 12;
    options.days = 1;
    options.checkDeviceSlot = true;
    return options;
}

void SessionFixture::SetUpTestSuite() {
    // ServiceOptions is static, not virtual: a derived fixture that hides it does not change the
    // options used here.
    _standin = std::make_unique<quib_standin::StandIn>(ServiceOptions());
    ASSERT_TRUE(_standin->Start()) << _standin->LastError();
}

void SessionFixture::TearDownTestSuite() { _standin.reset(); }

void SessionFixture::SetUp() {
    ASSERT_TRUE(_standin);
    EnsureAppManager();
    Toasts().clear();
    DbHelper::SetMessageHandler([](const QString& message) { Utils::ShowMessage(message); });
    // Repeated for each test because GoOffline overwrites the base URLs and TearDown does not put
    // them back.
    PointAtStandIn(*_standin, false);
    _standin->ClearFaults();
    _standin->SetUnauthorizedAsHttp200(false);
    _standin->ClearRequests();
    _standin->RemoveAccount(User().toStdString());
    _standin->AddUser(User().toStdString(), Password().toStdString());

    AppPrefs::SetToken(QString::fromLatin1(AppPrefs::NO_TOKEN));
    AppPrefs::SetUsername(QString());
    AppPrefs::SetPassword(QString());
    AppPrefs::SetMediaServer(QString());
    AppPrefs::SetUpdateInterval(AppPrefs::DEFAULT_UPDATE_INTERVAL);
    AppPrefs::SetMacmobileTwoAuthorized(false);
    ChannelPrefs::SetActiveChannelId(0);
    ChannelPrefs::SetChannelUpdate(0);
    ChannelPrefs::SetEpgUpdate(0);
    ChannelPrefs::SetCurrentChannelUrl(QString());
    // A fresh database file: favourites survive a wipe, tests start without any.
    DbHelper::ReleaseInstance();
    // The suffixed names are SQLite's side files; a leftover log could be applied to the next
    // database of that name.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(DbHelper::DatabasePath() + suffix);
    DateUtils::ResetNowSource();

    SceneNavigation::Reset();
    // The loader captures this, so it must not be called once the fixture is destroyed. Both lists
    // grow together: equal indexes mean the same switch.
    SceneNavigation::SetSceneLoader([this](const QString& name) {
        _scenes << name;
        _sceneTimes << FrameLoop::Instance().Time();
    });
}

void SessionFixture::TearDown() {
    SceneNavigation::Reset();
    DateUtils::ResetNowSource();
    // Let late answers of aborted requests drain and destroyed components go.
    QCoreApplication::processEvents();
    // processEvents does not deliver DeferredDelete events, so they are sent explicitly; the null
    // receiver covers all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool SessionFixture::SignIn() { return SignInWithChain(User(), Password()); }

void SessionFixture::GoOffline() {
    // A port that was free a moment ago: connections are refused.
    QTcpServer probe;
    // Port 0 lets the system pick a free port, which must be read before close() because
    // serverPort() returns 0 afterwards.
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);
    BuildSettings::Set(QStringLiteral("middleware_base_url"), base + QStringLiteral("/api/v1/"));
    BuildSettings::Set(QStringLiteral("account_base_url"), base + QStringLiteral("/account"));
}

}  // namespace com::fendo::quib::tv::test
