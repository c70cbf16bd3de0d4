#include "PlayerFixture.h"

#include <QFile>

#include "device/AppManager.h"
#include "device/PersistentSingleton.h"
#include "engine/BuildSettings.h"
#include "player/TvPlayerPanel.h"
#include "session/OrbApiListener.h"
#include "session/OrbApiManager.h"
#include "session/QuibApiManager.h"
#include "shell/MainNavigation.h"
#include "storage/AppPrefs.h"
#include "storage/ChannelPrefs.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"
#include "storage/GroupModel.h"
#include "ui/SystemCanvas.h"
#include "ui/UniToastMessage.h"

namespace com::fendo::quib::tv::test {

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

void PointAtService(const quib_standin::StandIn& service) {
    BuildSettings::Reset();
    for (const auto& [key, value] : service.ClientSettings(false))
        BuildSettings::Set(QString::fromStdString(key), QString::fromStdString(value));
}

const int kNumbers[] = {1, 2, 5, 7, 12};
}  // namespace

void PlayerFixture::SetUpTestSuite() {
    quib_standin::Options options;
    options.httpsPort = -1;
    options.channels = 6;
    options.days = 1;
    _standin = std::make_unique<quib_standin::StandIn>(options);
    ASSERT_TRUE(_standin->Start()) << _standin->LastError();
    tv::test::PointAtService(*_standin);
    _standin->AddUser("viewer", "viewer-pass");
    SignInListener listener;
    OrbApiManager chain(&listener);
    chain.AuthorizeUser(QStringLiteral("viewer"), QStringLiteral("viewer-pass"));
    ASSERT_TRUE(WaitUntil([&] { return listener.calls > 0; }, 10000));
    ASSERT_TRUE(listener.success) << "the suite needs a session token";
}

void PlayerFixture::PointAtService() { tv::test::PointAtService(*_standin); }

void PlayerFixture::TearDownTestSuite() { _standin.reset(); }

std::vector<ChannelModel> PlayerFixture::Channels() {
    std::vector<ChannelModel> rows;
    const std::vector<int> ids = _standin->ChannelIds();
    for (size_t i = 0; i < std::size(kNumbers); ++i) {
        ChannelModel c;
        c.Id = ids.at(i);
        c.ChannelId = 5000 + static_cast<int>(i);
        c.Position = kNumbers[i];
        c.Name = QStringLiteral("Channel %1").arg(kNumbers[i]);
        c.Logo = QStringLiteral("logos/%1.png").arg(c.Id);
        c.IsHasEpg = kNumbers[i] != 12;  // 12 has no guide data
        c.GroupId = i < 3 ? 1 : 2;
        c.GroupPosition = i < 3 ? 1 : 2;
        rows.push_back(c);
    }
    return rows;
}

int PlayerFixture::IdOf(int number) {
    for (const ChannelModel& c : Channels())
        if (c.Position == number) return c.Id;
    return 0;
}

void PlayerFixture::StoreLineUp(const std::vector<int>& favouriteNumbers) {
    GroupModel one{1, 1, QStringLiteral("One"), {}};
    GroupModel two{2, 2, QStringLiteral("Two"), {}};
    auto& db = DbHelper::GetInstance();
    ASSERT_TRUE(db.SaveLineUp({one, two}, Channels()));
    std::vector<ChannelModel> copies;
    for (int number : favouriteNumbers)
        for (const ChannelModel& c : Channels())
            if (c.Position == number) copies.push_back(FavoriteChannelId::CreateFavoriteChannelModel(c));
    if (!copies.empty()) {
        ASSERT_TRUE(db.SaveFavoriteChannelList(copies));
    }
    ChannelPrefs::SetChannelUpdate(DateUtils::GetCurrentLocalTicks());
}

void PlayerFixture::StoreGuide(const std::vector<EpgModel>& programmes) {
    auto writer = DbHelper::GetInstance().BeginEpgStore();
    for (const EpgModel& e : programmes) ASSERT_TRUE(writer->Add(e));
    ASSERT_TRUE(writer->Commit());
}

void PlayerFixture::SetNow(qint64 unixSeconds) {
    DateUtils::SetNowSource([unixSeconds] { return QDateTime::fromSecsSinceEpoch(unixSeconds, Qt::UTC); });
}

void PlayerFixture::SetUp() {
    ASSERT_TRUE(_standin);
    tv::test::PointAtService(*_standin);
    _standin->ClearFaults();
    _standin->ClearRequests();
    DbHelper::ReleaseInstance();
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(DbHelper::DatabasePath() + suffix);
    DateUtils::ResetNowSource();
    ChannelPrefs::SetActiveChannelId(0);
    ChannelPrefs::SetCurrentChannelUrl(QString());

    _input = std::make_unique<InputFixture>();
    PersistentSingleton<AppManager>::ResetQuittingForTests();
    _canvas = std::make_unique<SystemCanvas>();
    _app = std::make_unique<AppManager>();
    _app->SetSystemCanvas(_canvas.get());
    _input->input->SetLoadingOverlayQuery([] { return false; });
    _manager = std::make_unique<QuibApiManager>();
    _navigation = std::make_unique<MainNavigation>();
    _player = std::make_unique<RecordingPlayer>();
    _panel = std::make_unique<TvPlayerPanel>();
    _panel->SetMediaPlayer(_player.get());
    _navigation->SetLayers({{QStringLiteral("player"), _panel.get()}});
    Frames(1);
}

void PlayerFixture::TearDown() {
    _panel.reset();
    _navigation.reset();
    _manager.reset();
    _player.reset();
    _app.reset();
    _canvas.reset();
    _input.reset();
    DateUtils::ResetNowSource();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void PlayerFixture::ShowPanel(int activeId) {
    ChannelPrefs::SetActiveChannelId(activeId);
    // As after the home preview: the active channel is open and showing.
    if (!_player->IsMediaOpen()) {
        _player->Open(QStringLiteral("http://127.0.0.1:9/preview"), false);
        _player->FirstFrame();
        _player->opened.clear();
    }
    _navigation->OpenTvPlayerPanel();
    Frames(2);
    ASSERT_TRUE(_panel->IsPanelStarted());
}

void PlayerFixture::Frames(int n) {
    for (int i = 0; i < n; ++i) _input->Frame();
}

void PlayerFixture::Key(int key, const QString& text) {
    _input->Tap(key, text);
    Frames(1);
}

bool PlayerFixture::WaitForOpened(int count, int timeoutMs) {
    return WaitUntil([&] { return _player->opened.size() >= count; }, timeoutMs);
}

QString PlayerFixture::Toast() const {
    return _canvas->ToastMessage()->IsActiveSelf() ? _canvas->ToastMessage()->Text() : QString();
}

}  // namespace com::fendo::quib::tv::test
