// Start-up with a stored session: the home preview does not wait for the
// guide. The stand-in holds the guide's body mid-way, so the guide is still
// on its way (its loading dialog up) while the preview has to start from the
// line-up alone; then the guide completes and the preview plays on.
#include "AppFlowFixture.h"
#include "player/ChannelPlayback.h"
#include "session/QuibApiManager.h"
#include "session/StreamAddressPrefetch.h"
#include "session/UtilsSession.h"
#include "shell/MainScene.h"
#include "storage/DateUtils.h"
#include "ui/DataLoadingDialog.h"

using namespace com::fendo::quib::tv;
using com::fendo::quib::tv::test::AppFlow;

namespace {

class StartUpFlow : public AppFlow {};

// What was true when the preview showed its first picture.
struct AtFirstPicture {
    bool seen = false;
    bool dialogUp = false;
    QString dialogMessage;
    bool guideFresh = true;
};

TEST_F(StartUpFlow, PreviewStartsBeforeTheGuideIsStoredAndPlaysOnWhenItIs) {
    AppPrefs::SetUsername(QStringLiteral("demo"));
    AppPrefs::SetPassword(QStringLiteral("demo1234"));
    AppPrefs::SetToken(QStringLiteral("stored-token"));

    struct Case {
        const char* name;
        bool lineUpStored;  // a fresh line-up from the start before, the guide stale
    };
    const Case cases[] = {
        {"first start: line-up and guide to load", false},
        {"line-up fresh, guide stale", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.lineUpStored) {
            ASSERT_GT(DbHelper::GetInstance().GetChannelsCount(), 0);
            ChannelPrefs::SetEpgUpdate(DateUtils::GetCurrentLocalTicks() - 7 * DateUtils::TICKS_PER_HOUR);
        }
        _standin->ClearRequests();
        // The guide's first bytes, then nothing for a while (well under the stall time-out).
        _standin->InjectFault("epgall", quib_standin::Fault::StallMidBody(1024, 6000));

        OpenScene(SplashScene::SCENE_NAME);
        // The group of the case before goes now, with its media, as a restart would take them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        VideoPlayers::Shared()->Close();
        ASSERT_TRUE(RunUntil([&] { return SceneName() == SceneNavigation::SCENE_NAME_MAIN; }, 15000));
        // The new group's home (the old group may not be gone yet).
        auto* scene = qobject_cast<MainScene*>(shell->CurrentScene());
        ASSERT_TRUE(scene);
        auto* home = scene->findChild<HomePanel*>();
        ASSERT_TRUE(home);
        auto* manager = scene->findChild<QuibApiManager*>();
        ASSERT_TRUE(manager);
        auto* dialog = qobject_cast<DataLoadingDialog*>(manager->DataLoadingDialogObject());
        ASSERT_TRUE(dialog);
        ChannelPlayback* playback = home->Playback();
        ASSERT_TRUE(playback);

        AtFirstPicture first;
        const auto watch = QObject::connect(playback, &ChannelPlayback::firstFrame, [&] {
            if (first.seen) return;
            first.seen = true;
            first.dialogUp = dialog->IsActiveInHierarchy();
            first.dialogMessage = dialog->Message();
            first.guideFresh = Utils::IsEpgActual();
        });
        ASSERT_TRUE(RunUntil([&] { return first.seen; }, 15000)) << "no first picture in the preview";
        EXPECT_TRUE(first.dialogUp) << "the guide was no longer loading: nothing shows the preview did not wait";
        EXPECT_EQ(first.dialogMessage, StringConstants::DOWNLOAD_CHANNELS_SCHEDULE());
        EXPECT_FALSE(first.guideFresh) << "the new guide was stored before the first picture";
        EXPECT_TRUE(VideoPlayers::Shared()->IsPlaying());
        EXPECT_TRUE(DbHelper::GetInstance().IsChannelExist(playback->Channel().Id));

        // The dialog stays modal over the playing preview: OK does not open the player.
        EXPECT_TRUE(home->IsCovered());
        ASSERT_TRUE(dialog->IsActiveInHierarchy()) << "the stall was over before the keys were tried";
        Key(Qt::Key_Return);
        EXPECT_EQ(scene->findChild<MainNavigation*>()->CurrentArrangement(), "Home");

        // The guide completes after the stall: dialog gone, the same preview
        // plays on (no second stream address, no new open).
        const quint64 generation = VideoPlayers::Shared()->Generation();
        ASSERT_TRUE(RunUntil([&] { return !manager->IsLoading(); }, 30000)) << "the guide never completed";
        QObject::disconnect(watch);
        EXPECT_FALSE(dialog->IsActiveInHierarchy());
        EXPECT_GT(DbHelper::GetInstance().GetEpgCount(), 0);
        EXPECT_TRUE(Utils::IsEpgActual());
        RunUntil([] { return false; }, 200);
        EXPECT_EQ(_standin->RequestCount("epgall"), 1);
        EXPECT_EQ(_standin->RequestCount("channel_url"), 1);
        EXPECT_EQ(VideoPlayers::Shared()->Generation(), generation);
        EXPECT_TRUE(home->IsPlayerStarted());
        EXPECT_TRUE(VideoPlayers::Shared()->IsPlaying());
        EXPECT_FALSE(home->IsCovered());
        Key(Qt::Key_Return);
        EXPECT_EQ(scene->findChild<MainNavigation*>()->CurrentArrangement(), "Player")
            << "OK opens the player once it is gone";
    }
}

}  // namespace

namespace {

// With line-up and guide fresh, the preview's stream address is asked for
// while the start-up screen still shows, and home opens it when it is built;
// an early request that fails leaves the preview to ask the usual way.
TEST_F(StartUpFlow, WarmStartAsksForThePreviewAddressDuringTheStartUpScreen) {
    AppPrefs::SetUsername(QStringLiteral("demo"));
    AppPrefs::SetPassword(QStringLiteral("demo1234"));
    AppPrefs::SetToken(QStringLiteral("stored-token"));
    // A first start stores line-up and guide.
    OpenScene(SplashScene::SCENE_NAME);
    ASSERT_TRUE(RunUntil([&] { return SceneName() == SceneNavigation::SCENE_NAME_MAIN; }, 15000));
    ASSERT_TRUE(RunUntil([] { return Utils::IsChannelsLoaded() && Utils::IsEpgActual(); }, 20000));

    struct Case {
        const char* name;
        bool earlyFails;
        int addressRequests;
    };
    const Case cases[] = {
        {"early address used", false, 1},
        {"early address failed: asked again", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _standin->ClearRequests();
        if (c.earlyFails) _standin->InjectFault("channel_url", quib_standin::Fault::Status(500));
        OpenScene(SplashScene::SCENE_NAME);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        VideoPlayers::Shared()->Close();
        // No frames (the start-up screen's time stands still) until the early request has been answered.
        ASSERT_TRUE(test::WaitUntil(
            [&] {
                return _standin->RequestCount("channel_url") == 1 &&
                       (c.earlyFails ? !_standin->Requests("channel_url").empty() &&
                                           _standin->Requests("channel_url").back().status == 500
                                     : StreamAddressPrefetch::HasAddress());
            },
            10000));
        EXPECT_EQ(SceneName(), SplashScene::SCENE_NAME);
        test::WaitUntil([] { return false; }, 100);  // the failure's answer is handled

        ASSERT_TRUE(RunUntil([&] { return SceneName() == SceneNavigation::SCENE_NAME_MAIN; }, 15000));
        auto* scene = qobject_cast<MainScene*>(shell->CurrentScene());
        ASSERT_TRUE(scene);
        auto* home = scene->findChild<HomePanel*>();
        ASSERT_TRUE(home);
        ASSERT_TRUE(RunUntil([&] { return home->IsPlayerStarted(); }, 15000)) << "no first picture in the preview";
        RunUntil([] { return false; }, 200);
        EXPECT_EQ(_standin->RequestCount("channel_url"), c.addressRequests);
        EXPECT_FALSE(StreamAddressPrefetch::HasAddress()) << "an early address is used once";
        EXPECT_TRUE(VideoPlayers::Shared()->IsPlaying());
        EXPECT_EQ(home->Playback()->Channel().Id, ChannelPrefs::GetActiveChannelId());
    }
}

}  // namespace
