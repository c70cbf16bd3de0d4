
/*
 * Takes QuibApiManager through line-up and guide loads against a local service that can be told to
 * fail, stall or expire its tokens, with the clock held still. The two stamps in ChannelPrefs and
 * the rows in the database decide what is stale, so tests set these, start a load and wait for its
 * end. Results are read from request counts, rows, stamps, toasts and dialogs. Database and
 * preferences carry over from one load to the next, which is why many tests load once first and
 * judge a second load against it.
 */
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMap>
#include <QQuickWindow>
#include <QThread>
#include <QTimer>
#include <sqlite3.h>

#include "../input/InputTestSupport.h"
#include "SessionFixture.h"
#include "device/AppManager.h"
#include "engine/FrameLoop.h"
#include "input/AppInputWrapper.h"
#include "input/EventSystem.h"
#include "platform/HttpClient.h"
#include "session/AuthUtils.h"
#include "session/QuibApiManager.h"
#include "session/UtilsSession.h"
#include "storage/AppPrefs.h"
#include "storage/ChannelPrefs.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"
#include "ui/DataLoadingDialog.h"
#include "ui/ShowMessageDialog.h"
#include "ui/StringConstants.h"

using namespace com::fendo::quib::tv;
using namespace com::fendo::quib::tv::test;

namespace {

constexpr qint64 kMinute = DateUtils::TICKS_PER_MINUTE;
constexpr qint64 kHour = DateUtils::TICKS_PER_HOUR;

// A fixed "now" for the freshness rules.
const QDateTime kNow(QDate(2026, 12, 23), QTime(15, 0), Qt::UTC);

// channel_id is ten times the id, so a mix-up of the two shows: channel 901 has the channel_id
// 9010.
std::string ChannelJson(int id, int position) {
    return "{\"id\":" + std::to_string(id) + ",\"channel_id\":" + std::to_string(id * 10) +
           ",\"position\":" + std::to_string(position) + ",\"name\":\"C" + std::to_string(id) +
           "\",\"logo\":\"l.png\",\"logo2\":\"\",\"protected\":false,\"has_epg\":true}";
}

// Channels get positions from 1 in the order given. An empty list gives a valid group without
// channels.
std::string GroupJson(int id, int position, const std::vector<int>& channels) {
    std::string list;
    for (size_t i = 0; i < channels.size(); ++i) list += (i ? "," : "") + ChannelJson(channels[i], int(i) + 1);
    return "{\"id\":" + std::to_string(id) + ",\"position\":" + std::to_string(position) + ",\"name\":\"G" +
           std::to_string(id) + "\",\"logo\":\"\",\"channel\":{\"data\":[" + list + "]}}";
}

// Wraps the groups in a successful answer. It is returned as a Fault because a custom body is the
// way to replace what an endpoint normally sends. The groups stay in the order given, which need
// not follow their positions.
quib_standin::Fault LineUp(const std::vector<std::string>& groups) {
    std::string data;
    for (size_t i = 0; i < groups.size(); ++i) data += (i ? "," : "") + groups[i];
    quib_standin::Fault f = quib_standin::Fault::WithBody(quib_standin::Fault::Body::Custom);
    f.customBody = "{\"code\":200,\"message\":\"\",\"response\":{\"data\":[" + data + "]},\"servertime\":1}";
    return f;
}

// Counts the two kinds of notification and records what is visible when one arrives, so tests can
// check the order of effects as well as the final state.
class DataLoadingTest : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        // With the clock fixed, the stamp a load writes equals the one a test computes, so stamps
        // can be compared exactly.
        DateUtils::SetNowSource([] { return kNow; });
        _manager = new QuibApiManager();
        _loadingDialog = new DataLoadingDialog(_manager);
        _loadingDialog->SetActive(false);
        _messageDialog = new ShowMessageDialog(_manager);
        _messageDialog->SetActive(false);
        _manager->SetDataLoadingDialog(_loadingDialog);
        _manager->SetShowMessageDialog(_messageDialog);
        // The snapshot is taken inside the callback because the order matters: the dialog has to
        // be hidden, the stamp written and any toast raised before the screens are told. The
        // connection has no context object, so the lambda runs in the thread that emits, which
        // gives the thread check its meaning.
        QObject::connect(_manager, &QuibApiManager::OnDataLoadCallback, [this] {
            ++_loaded;
            // What the screens see when they hear of the data.
            _atNotification =
                QStringLiteral("main thread %1, dialog %2, guide stamp %3, toasts %4")
                    .arg(QThread::currentThread() == qApp->thread())
                    .arg(_loadingDialog->IsActiveSelf() ? "shown" : "hidden")
                    .arg(ChannelPrefs::GetEpgUpdate() == DateUtils::GetCurrentLocalTicks() ? "now" : "old")
                    .arg(Toasts().join("|"));
        });
        QObject::connect(_manager, &QuibApiManager::OnStoredDataFallback, [this] { ++_fallbacks; });
        // Keeps the whole sequence of messages, as the dialog itself holds only the latest.
        QObject::connect(_loadingDialog, &DataLoadingDialog::messageChanged,
                         [this] { _dialogMessages << _loadingDialog->Message(); });
        _time.Frame();
    }
    void TearDown() override {
        _manager->Destroy();
        _time.Frame();
        SessionFixture::TearDown();
    }
    // Starts a load as the home screen does and waits for its notification.
    void Load() {
        // Counts on from the present value, so Load can be used repeatedly in a test without a
        // reset.
        const int before = _loaded;
        _manager->AbortRequests();
        _manager->LoadChannelList();
        // Both conditions are needed: the notification has come and the manager is idle. A timeout
        // is recorded, but the test goes on.
        EXPECT_TRUE(WaitUntil([&] { return _loaded > before && !_manager->IsLoading(); }, 20000));
        // Nothing else may follow.
        WaitUntil([] { return false; }, 50);
    }
    void StampBoth(qint64 age) {
        const qint64 now = DateUtils::GetCurrentLocalTicks();
        ChannelPrefs::SetChannelUpdate(now - age);
        ChannelPrefs::SetEpgUpdate(now - age);
    }

    ManualTime _time;
    QuibApiManager* _manager = nullptr;
    DataLoadingDialog* _loadingDialog = nullptr;
    ShowMessageDialog* _messageDialog = nullptr;
    int _loaded = 0;
    int _fallbacks = 0;  // failed refreshes announced with a stored line-up
    QStringList _dialogMessages;
    QString _atNotification;
};

TEST_F(DataLoadingTest, FreshnessBoundaries) {
    // Freshness needs rows as well as a recent stamp, so one group, one channel and one programme
    // are stored first. The programme's 110 is the channel's second number, not its id 11.
    ASSERT_TRUE(DbHelper::GetInstance().SaveLineUp({GroupModel{7, 1, "G", ""}},
                                                   {ChannelModel{11, 110, 1, "C", "", "", false, true, 7, 1}}));
    auto writer = DbHelper::GetInstance().BeginEpgStore();
    writer->Add(110, "Show", "", 1000, 2000, 1000);
    ASSERT_TRUE(writer->Commit());
    const qint64 now = DateUtils::GetCurrentLocalTicks();
    struct Case {
        const char* name;
        int interval;
        qint64 stamp;  // ticks; 0 = never
        bool fresh;
    };
    // An age has to be below the interval: 5 h 59 min of 6 h is fresh, exactly 6 h is not. A stamp
    // even one tick ahead is stale; otherwise a clock set back would keep old data fresh for too
    // long. An interval of -1 switches the age limit off.
    const Case cases[] = {
        {"5 h 59 min of 6 h", 6, now - (5 * kHour + 59 * kMinute), true},
        {"exactly 6 h", 6, now - 6 * kHour, false},
        {"6 h and a tick", 6, now - 6 * kHour - 1, false},
        {"updates disabled, a year old", -1, now - 8760 * kHour, true},
        {"stamp in the future (the clock was set back)", 6, now + 3 * kHour, false},
        {"stamp a tick ahead", 6, now + 1, false},
        {"24 h interval, 23 h", 24, now - 23 * kHour, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppPrefs::SetUpdateInterval(c.interval);
        // Both halves get the same stamp because they share the age rule. They differ only below,
        // for a stamp of 0 with updates disabled.
        ChannelPrefs::SetChannelUpdate(c.stamp);
        ChannelPrefs::SetEpgUpdate(c.stamp);
        EXPECT_EQ(Utils::IsChannelsLoaded(), c.fresh);
        EXPECT_EQ(Utils::IsEpgActual(), c.fresh);
    }
    // A channel stamp of 0 is "never loaded", even with rows and updates disabled;
    // the guide only needs rows then.
    AppPrefs::SetUpdateInterval(-1);
    ChannelPrefs::SetChannelUpdate(0);
    ChannelPrefs::SetEpgUpdate(0);
    EXPECT_FALSE(Utils::IsChannelsLoaded());
    EXPECT_TRUE(Utils::IsEpgActual());
    AppPrefs::SetUpdateInterval(6);
    EXPECT_FALSE(Utils::IsEpgActual());
    // No rows: never fresh.
    DbHelper::GetInstance().ClearDatabase();
    // Stamps and interval are as favourable as they can be, so only the missing rows can make the
    // answers false.
    AppPrefs::SetUpdateInterval(-1);
    ChannelPrefs::SetChannelUpdate(now);
    ChannelPrefs::SetEpgUpdate(now);
    EXPECT_FALSE(Utils::IsChannelsLoaded());
    EXPECT_FALSE(Utils::IsEpgActual());
}

TEST_F(DataLoadingTest, FirstLoadStoresFilteredLineUpAndGuide) {
    ASSERT_TRUE(SignIn());
    Service().ClearRequests();
    // Group 9 is sent before group 4 although its position is higher. The order of the answer and
    // the stored order therefore differ, and the checks below can tell which of them each result
    // follows.
    Service().InjectFault("channel_list",
                          LineUp({GroupJson(45, 1, {4501, 4502}), GroupJson(3, 2, {}), GroupJson(58, 3, {5801}),
                                  GroupJson(9, 5, {901, 902}), GroupJson(4, 4, {401})}));
    Load();
    EXPECT_EQ(_loaded, 1);
    EXPECT_EQ(Service().RequestCount("channel_list"), 1);
    EXPECT_EQ(Service().RequestCount("epgall"), 1);
    // The line-up comes first and the guide second, each announced once.
    EXPECT_EQ(_dialogMessages,
              QStringList({StringConstants::DOWNLOAD_CHANNELS(), StringConstants::DOWNLOAD_CHANNELS_SCHEDULE()}));
    EXPECT_FALSE(_loadingDialog->IsActiveSelf());
    EXPECT_EQ(_atNotification, "main thread 1, dialog hidden, guide stamp now, toasts ");

    auto& db = DbHelper::GetInstance();
    QList<int> groups;
    for (const auto& g : db.GetAllGroups()) groups << g.Id;
    // The -1 is not in the answer; it is a group that the database lists in addition.
    EXPECT_EQ(groups, QList<int>({-1, 4, 9})) << "45, 58 and the empty group are not stored";
    EXPECT_FALSE(db.IsChannelExist(4501));
    EXPECT_FALSE(db.IsChannelExist(5801));
    // The three are 901, 902 and 401. The channels of the groups left out do not count.
    EXPECT_EQ(db.GetChannelsCount(), 3);
    // The first channel of the first remaining group in the middleware's order.
    EXPECT_EQ(ChannelPrefs::GetActiveChannelId(), 901);
    const qint64 now = DateUtils::GetCurrentLocalTicks();
    EXPECT_EQ(ChannelPrefs::GetChannelUpdate(), now);
    EXPECT_EQ(ChannelPrefs::GetEpgUpdate(), now);
    EXPECT_GT(db.GetEpgCount(), 0);
    EXPECT_TRUE(Utils::IsChannelsLoaded());
    EXPECT_TRUE(Utils::IsEpgActual());

    // Fresh data is not downloaded again; the notification follows at once.
    Service().ClearRequests();
    _manager->CheckIsDataActual();
    // There is no wait before this check, so with fresh data the notification has to be raised
    // inside the call.
    EXPECT_EQ(_loaded, 2);
    EXPECT_EQ(Service().RequestCount(""), 0);
}

TEST_F(DataLoadingTest, OnlyTheStaleHalfIsDownloaded) {
    ASSERT_TRUE(SignIn());
    Load();
    ASSERT_EQ(_loaded, 1);
    const qint64 now = DateUtils::GetCurrentLocalTicks();

    // Stale guide, fresh line-up.
    ChannelPrefs::SetEpgUpdate(now - 7 * kHour);
    Service().ClearRequests();
    // The first load stamped the line-up with the fixed time, so only the guide is past its
    // interval.
    Load();
    EXPECT_EQ(_loaded, 2);
    EXPECT_EQ(Service().RequestCount("channel_list"), 0);
    EXPECT_EQ(Service().RequestCount("epgall"), 1);

    // Stale line-up, fresh guide.
    ChannelPrefs::SetChannelUpdate(now - 7 * kHour);
    // The guide needs no new stamp, since the load just before renewed it.
    Service().ClearRequests();
    Load();
    EXPECT_EQ(_loaded, 3);
    EXPECT_EQ(Service().RequestCount("channel_list"), 1);
    EXPECT_EQ(Service().RequestCount("epgall"), 0);

    // Updates disabled: old data is fresh.
    AppPrefs::SetUpdateInterval(-1);
    StampBoth(1000 * kHour);
    Service().ClearRequests();
    // Called directly and not through Load, so that the count is read without any wait in between.
    _manager->LoadChannelList();
    EXPECT_EQ(_loaded, 4) << "raised at once";
    EXPECT_EQ(Service().RequestCount(""), 0);
}

TEST_F(DataLoadingTest, ActiveChannelSurvivesAReloadWhileItExists) {
    ASSERT_TRUE(SignIn());
    Load();
    auto& db = DbHelper::GetInstance();
    const auto channels = db.GetChannelsByGroupId(db.GetAllGroups().at(2).Id);
    ASSERT_FALSE(channels.empty());
    const int kept = channels.back().Id;
    const int first = ChannelPrefs::GetActiveChannelId();
    // If the two were equal, keeping the active channel and falling back to the first one would
    // give the same result.
    ASSERT_NE(kept, first);

    struct Case {
        const char* name;
        int stored;
        int expected;
    };
    // A favourite copy goes by the negated channel id, so -kept names an existing channel only
    // once this favourite is stored.
    ASSERT_TRUE(db.SaveFavoriteChannelList({FavoriteChannelId::CreateFavoriteChannelModel(channels.back())}));
    const Case cases[] = {
        {"still in the line-up", kept, kept},
        {"a favourite copy that still exists", -kept, -kept},
        {"gone from the line-up", 987654, first},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChannelPrefs::SetActiveChannelId(c.stored);
        // A stamp of 0 makes the line-up stale in each row. With a fresh one no download would run
        // and the active channel would not be put to the test.
        ChannelPrefs::SetChannelUpdate(0);
        Load();
        EXPECT_EQ(ChannelPrefs::GetActiveChannelId(), c.expected);
    }
}

TEST_F(DataLoadingTest, FailedDownloadKeepsThePreviousData) {
    ASSERT_TRUE(SignIn());
    Load();
    ASSERT_EQ(_loaded, 1);
    auto& db = DbHelper::GetInstance();
    const int channels = db.GetChannelsCount();
    const int programmes = db.GetEpgCount();
    // Seven hours is past the interval in force here, and it is a value the checks can recognise
    // afterwards, unlike 0.
    const qint64 stale = DateUtils::GetCurrentLocalTicks() - 7 * kHour;
    struct Case {
        const char* name;
        const char* endpoint;
        quib_standin::Fault fault;
        QString toast;  // empty: nothing shown
    };
    // A lost connection, an HTTP error or a cut body shows no toast. Only an answer that brings
    // its own message, as the two 404 envelopes do, has that text shown.
    const Case cases[] = {
        {"line-up: no connection", "channel_list", quib_standin::Fault::Drop(-1), {}},
        {"line-up: 500", "channel_list", quib_standin::Fault::Status(500), {}},
        {"line-up: 404 shows the message", "channel_list", quib_standin::Fault::Envelope(404, "No package"),
         "No package"},
        {"guide: no connection", "epgall", quib_standin::Fault::Drop(-1), {}},
        {"guide: cut short", "epgall", quib_standin::Fault::WithBody(quib_standin::Fault::Body::Truncated), {}},
        {"guide: 404 shows the message", "epgall", quib_standin::Fault::Envelope(404, "No guide"), "No guide"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Toasts().clear();
        ChannelPrefs::SetChannelUpdate(stale);
        ChannelPrefs::SetEpgUpdate(stale);
        Service().ClearRequests();
        Service().InjectFault(c.endpoint, c.fault);
        // Both counters restart in each row, so exactly one fallback and no load notification can
        // be expected.
        _loaded = 0;
        _fallbacks = 0;
        _manager->AbortRequests();
        _manager->LoadChannelList();
        // The request count keeps an idle moment before the faulty endpoint is asked from passing
        // for the end of the load. The second wait gives a load that is still busy more time.
        WaitUntil([&] { return !_manager->IsLoading() && Service().RequestCount(c.endpoint) > 0; }, 15000);
        WaitUntil([&] { return !_manager->IsLoading(); }, 15000);
        EXPECT_FALSE(_loadingDialog->IsActiveSelf());
        EXPECT_EQ(_loaded, 0) << "no notification";
        EXPECT_EQ(_fallbacks, 1) << "the screens go on with the stored line-up";
        EXPECT_EQ(db.GetChannelsCount(), channels);
        EXPECT_EQ(db.GetEpgCount(), programmes);
        // In the guide rows the line-up may be refreshed before the guide fails, so its stamp is
        // compared only where the line-up itself failed. The guide's stamp must stay old in both
        // kinds, so that the next load tries again.
        if (QString(c.endpoint) == "channel_list") {
            EXPECT_EQ(ChannelPrefs::GetChannelUpdate(), stale);
        }
        EXPECT_EQ(ChannelPrefs::GetEpgUpdate(), stale);
        EXPECT_EQ(Toasts(), c.toast.isEmpty() ? QStringList() : QStringList{c.toast});
        // Without this the fault could remain and also hit the next row.
        Service().ClearFaults();
    }
}

// A refresh while another connection holds the database's write lock (a
// guide store, or the journal copy after one, holds it for up to a second):
// the line-up waits for it off the main thread, which keeps running; the
// previous line-up stays readable meanwhile and the new one follows.
TEST_F(DataLoadingTest, LineUpStoreWaitsForTheWriteLockOffTheMainThread) {
    ASSERT_TRUE(SignIn());
    Load();
    auto& db = DbHelper::GetInstance();
    const int channelsBefore = db.GetChannelsCount();
    const qint64 stale = DateUtils::GetCurrentLocalTicks() - 7 * kHour;
    // Only the line-up is made stale, so the guide cannot delay the load or add to it.
    ChannelPrefs::SetChannelUpdate(stale);
    Service().InjectFault("channel_list", LineUp({GroupJson(9, 1, {901, 902})}));

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(DbHelper::DatabasePath()).constData(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, not at the first write. SQLite still lets
    // other connections read, while their writes have to wait.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longestGap = 0;
    QTimer tick;
    // The timer fires only when the main thread gets back to its event loop. The longest gap
    // between two ticks is therefore about the longest time that thread was held up.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, clock.elapsed() - last);
        last = clock.elapsed();
    });
    tick.start(1);
    Service().ClearRequests();
    _loaded = 0;
    _manager->AbortRequests();
    _manager->LoadChannelList();
    ASSERT_TRUE(WaitUntil([&] { return Service().RequestCount("channel_list") > 0; }));
    WaitUntil([] { return false; }, 400);  // the answer is in; its store waits for the lock
    EXPECT_LT(longestGap, 1000) << "the main thread waited for the write lock";
    EXPECT_TRUE(_manager->IsLoading());
    EXPECT_TRUE(_loadingDialog->IsActiveSelf());
    EXPECT_EQ(_loadingDialog->Message(), StringConstants::DOWNLOAD_CHANNELS());
    EXPECT_EQ(_loaded, 0);
    EXPECT_EQ(db.GetChannelsCount(), channelsBefore) << "the previous line-up stays readable";
    // The stamp may move only once the rows are stored. Otherwise a store that fails later would
    // leave the old line-up looking fresh.
    EXPECT_EQ(ChannelPrefs::GetChannelUpdate(), stale);

    // The rollback changes no data and releases the lock, so the waiting store can go through.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(WaitUntil([&] { return _loaded == 1 && !_manager->IsLoading(); }));
    // Waiting for the lock only delays the refresh and must not be announced as a failed one.
    EXPECT_EQ(_fallbacks, 0);
    EXPECT_EQ(db.GetChannelsCount(), 2);
    // The channel active before is not in the new line-up, so the first channel of its first group
    // takes over.
    EXPECT_EQ(ChannelPrefs::GetActiveChannelId(), 901);
    EXPECT_EQ(ChannelPrefs::GetChannelUpdate(), DateUtils::GetCurrentLocalTicks());
}

TEST_F(DataLoadingTest, EmptyGuideIsStoredAndAnnounced) {
    ASSERT_TRUE(SignIn());
    Load();
    ChannelPrefs::SetEpgUpdate(0);
    quib_standin::Fault empty = quib_standin::Fault::WithBody(quib_standin::Fault::Body::Custom);
    // A successful answer with an empty list is not a failure. It replaces the stored guide,
    // renews the stamp so the guide is not asked for again at once, and tells the viewer through a
    // toast.
    empty.customBody = R"({"code":200,"message":"","response":{"data":[]}})";
    Service().InjectFault("epgall", empty);
    // Toasts from signing in and the first load are dropped, so the list below holds just this
    // load's.
    Toasts().clear();
    _loaded = 0;
    Load();
    EXPECT_EQ(_loaded, 1);
    EXPECT_EQ(DbHelper::GetInstance().GetEpgCount(), 0);
    EXPECT_EQ(Toasts(), QStringList{"EPG is not available"});
    // The toast is already in the snapshot, so it was raised before the screens were notified.
    EXPECT_EQ(_atNotification, "main thread 1, dialog hidden, guide stamp now, toasts EPG is not available");
    EXPECT_EQ(ChannelPrefs::GetEpgUpdate(), DateUtils::GetCurrentLocalTicks());
}

TEST_F(DataLoadingTest, ExpiredTokenSignsInSilentlyAndReloads) {
    ASSERT_TRUE(SignIn());
    Load();
    struct Case {
        const char* name;
        bool staleLineUp;
        int lineUpRequests, guideRequests;  // after the 401: the rejected one and the retry
        bool http200;                       // the rejection as an envelope code in an HTTP 200 answer
    };
    // After a rejection the manager signs in and starts the load again. In the first row the fresh
    // line-up is not requested and the guide is requested twice. In the other two the line-up is
    // requested twice, and the guide once, with the new token.
    const Case cases[] = {
        {"guide rejected, line-up still fresh", false, 0, 2, false},
        {"line-up rejected", true, 2, 1, false},
        {"line-up rejected in the envelope", true, 2, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The guide is stale in all rows, so each load has at least one request that the expired
        // token can fail on.
        ChannelPrefs::SetEpgUpdate(0);
        if (c.staleLineUp) ChannelPrefs::SetChannelUpdate(0);
        Service().SetUnauthorizedAsHttp200(c.http200);
        const QString oldToken = AppPrefs::GetToken();
        // Only the service drops the tokens. The client still holds its old one and learns of the
        // expiry from the rejected request.
        Service().ExpireTokens();
        Service().ClearRequests();
        _loaded = 0;
        _fallbacks = 0;
        Load();
        EXPECT_EQ(_loaded, 1);
        EXPECT_EQ(_fallbacks, 0) << "signing in again is not a failed refresh";
        EXPECT_EQ(Service().RequestCount("check_if_exists"), 1);
        EXPECT_EQ(Service().RequestCount("login"), 1);
        EXPECT_EQ(Service().RequestCount("channel_list"), c.lineUpRequests);
        EXPECT_EQ(Service().RequestCount("epgall"), c.guideRequests);
        EXPECT_NE(AppPrefs::GetToken(), oldToken);
        EXPECT_FALSE(_messageDialog->IsActiveSelf());
        // Together with the hidden message dialog this is what silent means: no scene change takes
        // the viewer to the sign-in.
        EXPECT_TRUE(_scenes.isEmpty());
    }
    // Later tests get the usual form of rejection again.
    Service().SetUnauthorizedAsHttp200(false);
}

TEST_F(DataLoadingTest, ServiceRejectingEveryFreshSessionIsNotAskedForever) {
    ASSERT_TRUE(SignIn());
    Load();
    ChannelPrefs::SetEpgUpdate(0);
    Service().InjectFault("epgall", quib_standin::Fault::Envelope(401, "Session refused", -1));
    Service().ClearRequests();
    Toasts().clear();
    _loaded = 0;
    _manager->AbortRequests();
    _manager->LoadChannelList();
    ASSERT_TRUE(WaitUntil([&] { return Toasts().contains("Session refused"); }, 15000));
    // Leaves time for a further sign-in or request, which would spoil the exact counts below.
    WaitUntil([] { return false; }, 300);
    EXPECT_EQ(Service().RequestCount("login"), QuibApiManager::MAX_SIGN_INS_IN_A_ROW);
    // The guide is requested once at first and once after each sign-in. A limit of 2 would give 2
    // sign-ins and 3 guide requests. Without a limit the two would follow each other endlessly.
    EXPECT_EQ(Service().RequestCount("epgall"), QuibApiManager::MAX_SIGN_INS_IN_A_ROW + 1);
    EXPECT_EQ(_loaded, 0);
    EXPECT_FALSE(_loadingDialog->IsActiveSelf());
    EXPECT_FALSE(_messageDialog->IsActiveSelf());
    EXPECT_TRUE(AuthUtils::IsTokenExist()) << "the session and the data stay";
    EXPECT_GT(DbHelper::GetInstance().GetEpgCount(), 0);

    // Once the service accepts the session again, the next load works as before.
    Service().ClearFaults();
    // The limit is for sign-ins in a row, so those spent above do not hold this load back.
    Load();
    EXPECT_EQ(_loaded, 1);
}

TEST_F(DataLoadingTest, ExpiredTokenWithAWrongStoredPasswordEndsAtSignIn) {
    ASSERT_TRUE(SignIn());
    Load();
    ChannelPrefs::SetEpgUpdate(0);
    // With the token expired and the stored password wrong, the silent sign-in cannot succeed and
    // the viewer has to be asked.
    AppPrefs::SetPassword(QStringLiteral("changed-elsewhere"));
    Service().ExpireTokens();
    _manager->AbortRequests();
    _manager->LoadChannelList();
    ASSERT_TRUE(WaitUntil([&] { return _messageDialog->IsActiveSelf(); }, 15000));
    EXPECT_EQ(_messageDialog->Text(), StringConstants::ERROR_INVALID_USERNAME_PASSWORD());
    EXPECT_FALSE(_loadingDialog->IsActiveSelf());
    EXPECT_TRUE(_scenes.isEmpty()) << "nothing happens before the viewer confirms";
    // The stored line-up is kept as long as the message is open; it goes only after OK.
    EXPECT_GT(DbHelper::GetInstance().GetChannelsCount(), 0);

    _messageDialog->OnButtonOkClick();
    // Runs the time on so that what OK starts can complete before the checks.
    _time.Run(0.2);
    EXPECT_EQ(_scenes, QStringList{"AuthScene"});
    EXPECT_FALSE(AuthUtils::IsTokenExist());
    EXPECT_EQ(DbHelper::GetInstance().GetChannelsCount(), 0);
    EXPECT_EQ(ChannelPrefs::GetChannelUpdate(), 0);
    // Token, line-up and stamp are cleared, but the user name stays.
    EXPECT_EQ(AppPrefs::GetUsername(), User());
}

TEST_F(DataLoadingTest, ReauthorisationFailureShowsItsText) {
    ASSERT_TRUE(SignIn());
    Load();
    ChannelPrefs::SetChannelUpdate(0);
    Service().ExpireTokens();
    // The fault hits the account check, which is the step before the login request.
    Service().InjectFault("check_if_exists", quib_standin::Fault::Drop(-1));
    _manager->AbortRequests();
    _manager->LoadChannelList();
    ASSERT_TRUE(WaitUntil([&] { return _messageDialog->IsActiveSelf(); }, 15000));
    // A failure while signing in again is shown in the message dialog, whereas a line-up or guide
    // request that loses its connection shows nothing.
    EXPECT_EQ(_messageDialog->Text(), "Server connection error");
}

TEST_F(DataLoadingTest, DownloadProgressReachesTheDialog) {
    ASSERT_TRUE(SignIn());
    // The last progress each download showed, by the dialog's message.
    QMap<QString, QString> last;
    QObject::connect(_loadingDialog, &DataLoadingDialog::progressChanged, [&] {
        // The signal also comes without progress to show. Leaving those out keeps the last real
        // value of each download from being overwritten.
        if (_loadingDialog->HasProgress())
            last[_loadingDialog->Message()] =
                QStringLiteral("%1 %2").arg(_loadingDialog->IsTotalKnown()).arg(_loadingDialog->Fraction());
    });
    Load();
    ASSERT_EQ(_loaded, 1);
    // The first 1 says that the total was known, the second that the fraction reached 1.
    EXPECT_EQ(last.value(StringConstants::DOWNLOAD_CHANNELS()), "1 1");
    EXPECT_EQ(last.value(StringConstants::DOWNLOAD_CHANNELS_SCHEDULE()), "1 1");
}

// Back on the loading dialog of a guide that stopped coming: with a stored
// line-up and guide the download is given up and the stored data is used;
// without stored data Back changes nothing.
TEST_F(DataLoadingTest, BackOnAStalledDownloadKeepsTheStoredData) {
    QQuickWindow window;
    window.show();
    EventSystem::Instance().SetWindow(&window);
    test::FakeControllerSource pad;
    AppInputWrapper input;
    input.SetControllerSource(&pad);
    // Escape serves as Back. Both key events go to the window before time moves on, and the two
    // frames let the input code act on them.
    auto back = [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &press);
        QCoreApplication::sendEvent(&window, &release);
        _time.Frame();
        _time.Frame();
    };

    ASSERT_TRUE(SignIn());
    Load();
    ASSERT_EQ(_loaded, 1);
    auto& db = DbHelper::GetInstance();
    const int programmes = db.GetEpgCount();
    const qint64 stale = DateUtils::GetCurrentLocalTicks() - 7 * kHour;
    // With both halves stale the line-up is loaded first, and the load then stops at the guide.
    StampBoth(7 * kHour);

    Service().InjectFault("epgall", quib_standin::Fault::StallMidBody(1000));
    // The requests are not cleared here, so the wait below looks for a count above this one.
    const int guides = Service().RequestCount("epgall");
    _manager->AbortRequests();
    _manager->LoadChannelList();
    ASSERT_TRUE(WaitUntil([&] { return Service().RequestCount("epgall") > guides && _loadingDialog->IsActiveSelf(); }));
    EXPECT_EQ(_loadingDialog->Message(), StringConstants::DOWNLOAD_CHANNELS_SCHEDULE());
    back();
    EXPECT_FALSE(_loadingDialog->IsActiveSelf());
    EXPECT_FALSE(_manager->IsLoading());
    // Back raises the same notification as a completed load, not the fallback that a failed
    // download raises.
    EXPECT_EQ(_loaded, 2) << "the screens go on with the stored data";
    EXPECT_EQ(db.GetEpgCount(), programmes);
    EXPECT_EQ(ChannelPrefs::GetEpgUpdate(), stale) << "the next load tries again";
    // The stalled request has to be gone from HttpClient too, not just ignored by the manager.
    EXPECT_TRUE(WaitUntil([] { return HttpClient::PendingCount() == 0; }));
    Service().ClearFaults();

    // Nothing stored: Back leaves the first download running.
    db.ClearDatabase();
    // The rows are gone, so these stamps cannot make anything count as loaded, and the line-up is
    // the first thing requested.
    StampBoth(7 * kHour);
    Service().InjectFault("channel_list", quib_standin::Fault::StallMidBody(100));
    const int lineUps = Service().RequestCount("channel_list");
    _manager->AbortRequests();
    _manager->LoadChannelList();
    ASSERT_TRUE(WaitUntil([&] { return Service().RequestCount("channel_list") > lineUps; }));
    ASSERT_TRUE(_loadingDialog->IsActiveSelf());
    back();
    // With nothing stored the screens would have nothing to go on with, so Back must leave both
    // dialog and download alone.
    EXPECT_TRUE(_loadingDialog->IsActiveSelf());
    EXPECT_TRUE(_manager->IsLoading());
    // The answer is still stalled, so the download is ended here and not left for teardown.
    _manager->AbortRequests();
    Service().ClearFaults();
    // The window is local to this test while EventSystem lives on, so the pointer is cleared
    // before the window is destroyed.
    EventSystem::Instance().SetWindow(nullptr);
}

}  // namespace
