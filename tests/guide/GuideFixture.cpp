#include "GuideFixture.h"

#include <QFile>
#include <ctime>

#include "device/PersistentSingleton.h"
#include "engine/BuildSettings.h"
#include "player/ChannelPlayback.h"
#include "session/OrbApiListener.h"
#include "session/OrbApiManager.h"
#include "storage/ChannelPrefs.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"

namespace com::fendo::quib::tv::test {

ZoneGuard::ZoneGuard(const char* zone) : _old(qgetenv("TZ")), _hadOld(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", zone);
    tzset();
}

ZoneGuard::~ZoneGuard() {
    if (_hadOld)
        qputenv("TZ", _old);
    else
        qunsetenv("TZ");
    tzset();
}

qint64 Local(int y, int mo, int d, int h, int mi) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime).toSecsSinceEpoch();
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

void PointAtService(const quib_standin::StandIn& service) {
    BuildSettings::Reset();
    for (const auto& [key, value] : service.ClientSettings(false))
        BuildSettings::Set(QString::fromStdString(key), QString::fromStdString(value));
}
}  // namespace

void GuideFixture::SetUpTestSuite() {
    quib_standin::Options options;
    options.httpsPort = -1;
    options.channels = 6;
    options.days = 1;
    _standin = std::make_unique<quib_standin::StandIn>(options);
    ASSERT_TRUE(_standin->Start()) << _standin->LastError();
    PointAtService(*_standin);
    _standin->AddUser("viewer", "viewer-pass");
    SignInListener listener;
    OrbApiManager chain(&listener);
    chain.AuthorizeUser(QStringLiteral("viewer"), QStringLiteral("viewer-pass"));
    ASSERT_TRUE(WaitUntil([&] { return listener.calls > 0; }, 10000));
    ASSERT_TRUE(listener.success) << "the suite needs a session token";
}

void GuideFixture::TearDownTestSuite() { _standin.reset(); }

ChannelModel GuideFixture::Channel(int id, int number, int group) {
    ChannelModel c;
    c.Id = id;
    c.ChannelId = 100 + number;
    c.Position = number;
    c.Name = QStringLiteral("Channel %1").arg(number);
    c.IsHasEpg = true;
    c.GroupId = group;
    c.GroupPosition = group;
    return c;
}

std::vector<ChannelModel> GuideFixture::Numbered(int count) {
    std::vector<ChannelModel> rows;
    for (int n = 1; n <= count; ++n) rows.push_back(Channel(1000 + n, n));
    return rows;
}

std::vector<ChannelModel> GuideFixture::ServiceChannels() {
    std::vector<ChannelModel> rows;
    const std::vector<int> ids = _standin->ChannelIds();
    for (int i = 0; i < 6; ++i) rows.push_back(Channel(ids.at(static_cast<size_t>(i)), i + 1, i < 4 ? 1 : 2));
    return rows;
}

void GuideFixture::StoreLineUp(const std::vector<ChannelModel>& channels, const std::vector<GroupModel>& groups) {
    std::vector<GroupModel> rows = groups;
    if (rows.empty())
        rows = {GroupModel{1, 1, QStringLiteral("News"), {}}, GroupModel{2, 2, QStringLiteral("Sport"), {}}};
    ASSERT_TRUE(DbHelper::GetInstance().SaveLineUp(rows, channels));
    ChannelPrefs::SetChannelUpdate(DateUtils::GetCurrentLocalTicks());
}

void GuideFixture::StoreGuide(const std::vector<EpgModel>& programmes) {
    auto writer = DbHelper::GetInstance().BeginEpgStore();
    for (const EpgModel& e : programmes) ASSERT_TRUE(writer->Add(e));
    ASSERT_TRUE(writer->Commit());
}

EpgModel GuideFixture::Programme(const ChannelModel& channel, qint64 begin, qint64 end, const QString& title) {
    EpgModel e;
    e.ChannelId = channel.ChannelId;
    e.Title = title;
    e.Description = title + QStringLiteral(" (about)");
    e.Begin = begin;
    e.End = end;
    return e;
}

void GuideFixture::SetNow(qint64 unixSeconds) {
    DateUtils::SetNowSource([unixSeconds] { return QDateTime::fromSecsSinceEpoch(unixSeconds, Qt::UTC); });
}

void GuideFixture::SetUp() {
    ASSERT_TRUE(_standin);
    _zone = std::make_unique<ZoneGuard>("UTC");
    PointAtService(*_standin);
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
    _home = std::make_unique<Component>();
    _home->SetActive(false);
    // One playback for the screens, as in the main group.
    _playback = std::make_unique<ChannelPlayback>();
    _playback->SetPlayer(_player.get());
    _playerPanel = std::make_unique<TvPlayerPanel>();
    _playerPanel->SetPlayback(_playback.get());
    _guide = std::make_unique<TvGuidePanel>();
    _guide->SetPlayback(_playback.get());
    // Seven rows fit; with the spare below, eight row objects.
    _guide->SetGridGeometry(100, 700, 1200);
    _navigation->SetLayers({{QStringLiteral("feed"), _home.get()},
                            {QStringLiteral("player"), _playerPanel.get()},
                            {QStringLiteral("guide"), _guide.get()}});
    Frames(1);
}

void GuideFixture::TearDown() {
    _guide.reset();
    _playerPanel.reset();
    _playback.reset();
    _home.reset();
    _navigation.reset();
    _manager.reset();
    _player.reset();
    _app.reset();
    _canvas.reset();
    _input.reset();
    DateUtils::ResetNowSource();
    _zone.reset();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void GuideFixture::Open(bool withGroups, int activeId) {
    if (activeId != 0) ChannelPrefs::SetActiveChannelId(activeId);
    _navigation->OpenTvGuidePanel(withGroups);
    Frames(2);
    ASSERT_TRUE(_guide->IsPanelStarted());
}

void GuideFixture::Frames(int n) {
    for (int i = 0; i < n; ++i) _input->Frame();
}

void GuideFixture::Key(int key, const QString& text) {
    _input->Tap(key, text);
    Frames(1);
}

void GuideFixture::Run(double seconds) { _input->time.Run(seconds); }

QString GuideFixture::WindowStart() const {
    return DateUtils::GetLocalUnixHourMinute(_guide->WindowBeginUnixSeconds());
}

}  // namespace com::fendo::quib::tv::test
