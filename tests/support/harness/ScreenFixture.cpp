#include "ScreenFixture.h"

#include <QDateTime>
#include <QFile>

#include "device/PersistentSingleton.h"
#include "engine/BuildSettings.h"
#include "session/OrbApiListener.h"
#include "session/OrbApiManager.h"
#include "storage/ChannelPrefs.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"

namespace com::fendo::quib::tv::test {

void PointAtStandIn(const quib_standin::StandIn& service, bool tls) {
    // Settings left from an earlier service go first, so only this one's remain.
    BuildSettings::Reset();
    for (const auto& [key, value] : service.ClientSettings(tls))
        BuildSettings::Set(QString::fromStdString(key), QString::fromStdString(value));
}

namespace {
struct SignInListener : OrbApiListener {
    int calls = 0;
    bool success = false;
    void OnUserNotExists() override { ++calls; }
    void OnSuccessLogin() override {
        ++calls;
        success = true;
    }
    void OnRequestError(const QString&) override { ++calls; }
};
}  // namespace

bool SignInWithChain(const QString& user, const QString& password) {
    SignInListener listener;
    OrbApiManager chain(&listener);
    chain.AuthorizeUser(user, password);
    // Any of the three callbacks ends the wait, so a refused sign-in returns at once instead of
    // using up the 10 seconds.
    if (!WaitUntil([&] { return listener.calls > 0; }, 10000)) return false;
    return listener.success;
}

void ScreenFixture::SetUpTestSuite() {
    quib_standin::Options options;
    options.httpsPort = -1;
    options.channels = 6;
    options.days = 1;
    _standin = std::make_unique<quib_standin::StandIn>(options);
    ASSERT_TRUE(_standin->Start()) << _standin->LastError();
    PointAtService();
    _standin->AddUser("viewer", "viewer-pass");
    ASSERT_TRUE(SignInWithChain(QStringLiteral("viewer"), QStringLiteral("viewer-pass")))
        << "the suite needs a session token";
}

void ScreenFixture::TearDownTestSuite() { _standin.reset(); }

void ScreenFixture::StoreGuide(const std::vector<EpgModel>& programmes) {
    auto writer = DbHelper::GetInstance().BeginEpgStore();
    // A failed ASSERT leaves only this helper, before Commit; the calling test continues.
    for (const EpgModel& e : programmes) ASSERT_TRUE(writer->Add(e));
    ASSERT_TRUE(writer->Commit());
}

void ScreenFixture::SetNow(qint64 unixSeconds) {
    // Time stands still at this value until ResetNowSource, which SetUp and TearDown both call.
    DateUtils::SetNowSource([unixSeconds] { return QDateTime::fromSecsSinceEpoch(unixSeconds, Qt::UTC); });
}

void ScreenFixture::SetUp() {
    ASSERT_TRUE(_standin);
    PointAtService();
    _standin->ClearFaults();
    _standin->ClearRequests();
    // The instance is released before its files are deleted. SQLite's side files go too, as a
    // leftover journal could be applied to the new database.
    DbHelper::ReleaseInstance();
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(DbHelper::DatabasePath() + suffix);
    DateUtils::ResetNowSource();
    ChannelPrefs::SetActiveChannelId(0);
    ChannelPrefs::SetCurrentChannelUrl(QString());

    _input = std::make_unique<InputFixture>();
    PersistentSingleton<AppManager>::ResetQuittingForTests();
    _canvas = std::make_unique<SystemCanvas>();
    _app = std::make_unique<AppManager>();
    // Passed as a raw pointer, so TearDown destroys the app before the canvas.
    _app->SetSystemCanvas(_canvas.get());
    _input->input->SetLoadingOverlayQuery([] { return false; });
    _manager = std::make_unique<QuibApiManager>();
    _navigation = std::make_unique<MainNavigation>();
    _player = std::make_unique<RecordingPlayer>();
}

void ScreenFixture::TearDown() {
    _navigation.reset();
    _manager.reset();
    _player.reset();
    _app.reset();
    _canvas.reset();
    _input.reset();
    DateUtils::ResetNowSource();
    QCoreApplication::processEvents();
    // processEvents alone does not run deleteLater() deletions here, so they are sent explicitly
    // before the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ScreenFixture::Frames(int n) {
    for (int i = 0; i < n; ++i) _input->Frame();
}

void ScreenFixture::Key(int key, const QString& text) {
    // The extra frame lets the key take effect before the test looks at the result.
    _input->Tap(key, text);
    Frames(1);
}

}  // namespace com::fendo::quib::tv::test
