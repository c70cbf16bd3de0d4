/*
 * Checks how QuibApiManager turns a channel id into a stream address and how it reports failures.
 * SetUp signs in and loads the channel list first, because the tests need a valid token and a real
 * active channel. Each request ends in a success or an error callback, or in neither when it is
 * aborted or the token has expired; in that last case the data-load signal tells the screen to ask
 * again. The error labels run on frame time and the requests on real time, so the tests advance
 * each separately.
 */
#include "SessionFixture.h"
#include "platform/Utils.h"
#include "session/QuibApiManager.h"
#include "storage/AppPrefs.h"
#include "storage/ChannelPrefs.h"
#include "storage/DbHelper.h"

using namespace com::fendo::quib::tv;
using namespace com::fendo::quib::tv::test;

namespace {

class StreamAddressTest : public SessionFixture {
protected:
    // The manager exists before the first ASSERT here, so TearDown can use it even when signing in
    // or loading fails.
    void SetUp() override {
        SessionFixture::SetUp();
        _manager = new QuibApiManager();
        QObject::connect(_manager, &QuibApiManager::OnDataLoadCallback, [this] { ++_loaded; });
        _time.Frame();
        ASSERT_TRUE(SignIn());
        _manager->LoadChannelList();
        ASSERT_TRUE(WaitUntil([&] { return _loaded == 1; }, 20000));
        // Back to zero, so that a 1 later on is a reload caused by the test itself.
        _loaded = 0;
        _channel = ChannelPrefs::GetActiveChannelId();
    }
    void TearDown() override {
        _manager->Destroy();
        _time.Frame();
        SessionFixture::TearDown();
    }
    // Home, guide and player panel are expected to show the same text at all times, which is why
    // the tests compare all three at once with All.
    QStringList Labels() const {
        return {_manager->HomePanelErrorText(), _manager->GuidePanelErrorText(), _manager->TvPlayerPanelErrorText()};
    }
    static QStringList All(const QString& text) { return {text, text, text}; }
    // Resolves a channel and waits for its callback.
    void Resolve(int id) {
        // Emptied first, so the wait cannot end on the result of an earlier call. If nothing
        // arrives in time both lists stay empty and the caller's check fails.
        _successes.clear();
        _errors.clear();
        _manager->LoadChannelUrlById(
            id, [this](const QString& url) { _successes << url; },
            [this](int code, const QString& message) { _errors << QStringLiteral("%1 %2").arg(code).arg(message); },
            true);
        WaitUntil([&] { return !_successes.isEmpty() || !_errors.isEmpty(); }, 10000);
    }

    ManualTime _time;
    QuibApiManager* _manager = nullptr;
    int _loaded = 0;
    int _channel = 0;
    QStringList _successes, _errors;
};

TEST_F(StreamAddressTest, FavouriteCopyResolvesItsSourceChannel) {
    auto& db = DbHelper::GetInstance();
    const auto row = db.GetChannelById(_channel);
    ASSERT_TRUE(row);
    ASSERT_TRUE(db.SaveFavoriteChannelList({FavoriteChannelId::CreateFavoriteChannelModel(*row)}));
    // A favourite copy has the negated id of its source: channel 11 becomes -11. The request below
    // must still carry the positive id, as the service knows only the source.
    ChannelPrefs::SetActiveChannelId(-_channel);

    QStringList urls;
    auto handle = _manager->LoadActiveChannelUrl(
        false, [&](const QString& url) { urls << url; }, [](int, const QString&) {});
    ASSERT_TRUE(handle);
    ASSERT_TRUE(WaitUntil([&] { return !urls.isEmpty(); }));
    const auto request = Service().LastRequest("channel_url");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->Param("cid"), std::to_string(_channel));
    // Follows the flag given to the load call: false sends "0" here, and the true in Resolve sends
    // "1" further down.
    EXPECT_EQ(request->Param("log"), "0");
    EXPECT_EQ(urls.value(0).toStdString(), Service().StreamUrl(_channel));
    EXPECT_EQ(ChannelPrefs::GetCurrentChannelUrl(), urls.value(0));

    Resolve(_channel);
    EXPECT_EQ(_successes, urls) << "the copy and its source play the same address";
    EXPECT_EQ(Service().LastRequest("channel_url")->Param("log"), "1");
}

TEST_F(StreamAddressTest, NoActiveRowSendsNothing) {
    // No channel row has the id 0, so there is nothing to resolve: the handle is empty and neither
    // callback runs.
    ChannelPrefs::SetActiveChannelId(0);
    Service().ClearRequests();
    bool called = false;
    auto handle = _manager->LoadActiveChannelUrl(
        false, [&](const QString&) { called = true; }, [&](int, const QString&) { called = true; });
    EXPECT_FALSE(handle);
    WaitUntil([] { return false; }, 100);
    EXPECT_FALSE(called);
    EXPECT_EQ(Service().RequestCount("channel_url"), 0);
}

TEST_F(StreamAddressTest, ErrorLabelsShowEachFailureForOneSecond) {
    Service().InjectFault("channel_url", quib_standin::Fault::Envelope(503, "Busy"));
    Resolve(_channel);
    EXPECT_EQ(_errors, QStringList{"503 Busy"});
    EXPECT_EQ(Labels(), All("Busy"));
    _time.Run(0.5);
    EXPECT_EQ(Labels(), All("Busy"));

    // A second failure 0.5 s later replaces the text and restarts the second.
    Service().InjectFault("channel_url", quib_standin::Fault::Drop(-1));
    Resolve(_channel);
    Service().ClearFaults();
    EXPECT_EQ(_errors, QStringList{"408 Server connection error"});
    EXPECT_EQ(Labels(), All("Server connection error"));
    // At this point 1.4 s have passed since the first failure, so its timer would already have
    // emptied the labels had it not been replaced. Another 0.15 s makes 1.05 s since the second
    // failure, and the text goes.
    _time.Run(0.9);
    EXPECT_EQ(Labels(), All("Server connection error"));
    _time.Run(0.15);
    EXPECT_EQ(Labels(), All(QString()));

    // A new resolution empties the labels at once.
    Service().InjectFault("channel_url", quib_standin::Fault::Envelope(500, "Down"));
    Resolve(_channel);
    EXPECT_EQ(Labels(), All("Down"));
    _time.Run(0.5);
    // The delay keeps any answer away, so the labels can only have been emptied by the start of
    // the request.
    Service().InjectFault("channel_url", quib_standin::Fault::Delay(200));
    _manager->LoadChannelUrlById(
        _channel, [](const QString&) {}, [](int, const QString&) {});
    EXPECT_EQ(Labels(), All(QString()));
}

TEST_F(StreamAddressTest, AbortedRequestCallsNothing) {
    Service().InjectFault("channel_url", quib_standin::Fault::Delay(200));
    bool called = false;
    auto handle = _manager->LoadChannelUrlById(
        _channel, [&](const QString&) { called = true; }, [&](int, const QString&) { called = true; });
    Utils::AbortRequest(handle);
    // Longer than the delay, so an answer that got past the abort would be noticed.
    WaitUntil([] { return false; }, 400);
    EXPECT_FALSE(called);
}

TEST_F(StreamAddressTest, ExpiredTokenSignsInSilentlyAndAnnouncesTheReload) {
    // The stored token stays as it is but the service no longer accepts it, so the next request is
    // refused.
    Service().ExpireTokens();
    Service().ClearRequests();
    bool called = false;
    _manager->LoadChannelUrlById(
        _channel, [&](const QString&) { called = true; }, [&](int, const QString&) { called = true; }, true);
    // The refused request is not repeated for its caller: the manager signs in once, signals the
    // reload and leaves both callbacks uncalled and the labels empty.
    ASSERT_TRUE(WaitUntil([&] { return _loaded == 1; }, 15000));
    EXPECT_FALSE(called);
    EXPECT_EQ(Labels(), All(QString()));
    EXPECT_EQ(Service().RequestCount("login"), 1);
    // The screen asks again after the notification and now succeeds.
    Resolve(_channel);
    EXPECT_EQ(_successes.size(), 1);
}

}  // namespace
