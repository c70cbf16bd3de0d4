// Casting as the viewer meets it: the real main group in the window, the
// stand-in service for sign-in, line-up and streams, libmpv on the live test
// streams, and the stand-in's cast receiver on loopback TLS.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>

#include "TestEnv.h"
#include "cast/CastButtonStateHandler.h"
#include "cast/CastController.h"
#include "cast/CastDeviceDialog.h"
#include "cast/CastSender.h"
#include "device/AppManager.h"
#include "device/FooterColor.h"
#include "device/PersistentSingleton.h"
#include "engine/BuildSettings.h"
#include "harness/ScreenFixture.h"
#include "harness/ShellHarness.h"
#include "input/AppInputWrapper.h"
#include "input/EventSystem.h"
#include "input/TouchDetector.h"
#include "platform/VideoPlayers.h"
#include "player/PlayerEpgItem.h"
#include "player/TvPlayerEpgManager.h"
#include "player/TvPlayerPanel.h"
#include "session/SceneNavigation.h"
#include "shell/AppShell.h"
#include "shell/MainNavigation.h"
#include "shell/MainScene.h"
#include "standin/CastReceiver.h"
#include "standin/StandIn.h"
#include "storage/AppPrefs.h"
#include "storage/ChannelPrefs.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"
#include "storage/PictureElement.h"
#include "ui/Localization.h"
#include "ui/StringConstants.h"
#include "ui/SystemCanvas.h"
#include "ui/UniToastMessage.h"

using namespace com::fendo::quib::tv;
using quib_standin::CastFault;
using quib_standin::CastReceiver;

namespace {

class CastScene : public ::testing::Test, public test::ShellHarness {
protected:
    static void SetUpTestSuite() {
        quib_standin::Options options;
        options.httpPort = 0;  // the live streams answer on plain HTTP
        options.channels = 6;
        options.days = 1;
        _standin = std::make_unique<quib_standin::StandIn>(options);
        ASSERT_TRUE(_standin->Start()) << _standin->LastError();
    }
    static void TearDownTestSuite() {
        // The players go first, so that none is still reading a live stream when the service that
        // sends it is destroyed.
        VideoPlayers::Shutdown();
        _standin.reset();
    }

    void SetUp() override {
        // Fails the test here when the suite has no service, since the next line dereferences the
        // pointer.
        ASSERT_TRUE(_standin);
        test::PointAtStandIn(*_standin, true);
        quib_standin::CastReceiverOptions castOptions;
        castOptions.freshCertificate = true;
        // A short interval lets heartbeats pass within a test that lasts only seconds.
        castOptions.heartbeatMs = 200;
        receiver = std::make_unique<CastReceiver>(castOptions);
        ASSERT_TRUE(receiver->Start()) << receiver->LastError();
        // The address is read after Start and stored before StartShell, so the receiver is already
        // configured when the dialog first lists receivers. It carries no name, which is why the
        // tests expect its address wherever a name would be shown.
        BuildSettings::Set(QStringLiteral("cast_receivers"), QString::fromStdString(receiver->Address()));

        AppPrefs::SetUsername(QStringLiteral("demo"));
        AppPrefs::SetPassword(QStringLiteral("demo1234"));
        // Without a stored token the shell has to sign in with the name and password set above,
        // whatever an earlier test left behind.
        AppPrefs::SetToken(QString::fromLatin1(AppPrefs::NO_TOKEN));
        ChannelPrefs::SetActiveChannelId(0);
        ChannelPrefs::SetChannelUpdate(0);
        ChannelPrefs::SetEpgUpdate(0);
        // The database is a process-wide singleton. Emptying it means that the guide count
        // OpenPlayer waits for can only come from data loaded in this test.
        DbHelper::GetInstance().ClearDatabase();

        Localization::Instance().Init();  // the dialog's titles as the viewer reads them
        ASSERT_TRUE(StartShell(QSize(1280, 720)));
    }

    void TearDown() override {
        // The shared player is not owned by the shell, so its stream is closed separately, and
        // there may be no player at all. The shell then stops before the receiver is destroyed, so
        // the sending side ends while its peer still exists.
        if (VideoPlayer* player = VideoPlayers::Shared()) player->Close();
        StopShell();
        receiver.reset();
    }

    // Signed in, data loaded, on the player with its stream playing; touch mode as asked.
    void OpenPlayer(bool touch) {
        shell->OpenScene(QString::fromLatin1(SceneNavigation::SCENE_NAME_MAIN));
        // The guide must be stored and the first stream playing before the player opens, because
        // later checks read the current programme from the database. Sign-in, download and stream
        // start share this one wait, hence its 20 seconds.
        ASSERT_TRUE(
            RunUntil([&] { return DbHelper::GetInstance().GetEpgCount() > 0 && Player()->IsPlaying(); }, 20000));
        // Set before the panel opens, so the panel comes up in the wanted mode. With true the cast
        // button is visible, with false it is hidden and casting cannot start.
        AppInputWrapper::SetTouchSupported(touch);
        MainNavigation::Instance()->OpenTvPlayerPanel();
        ASSERT_TRUE(RunUntil(
            [&] { return Panel()->IsActiveInHierarchy() && Player()->IsPlaying() && Player()->IsFirstFrameReady(); }));
    }

    // Null while another scene is current, because qobject_cast fails; Cast then passes the null
    // on. Tests reach these objects through the shell each time and keep no pointer across a scene
    // change.
    MainScene* Scene() const { return qobject_cast<MainScene*>(shell->CurrentScene()); }
    CastController* Cast() const { return Scene() ? Scene()->GetCastController() : nullptr; }
    TvPlayerPanel* Panel() const { return MainNavigation::Instance()->Screen<TvPlayerPanel>(); }
    VideoPlayer* Player() const { return VideoPlayers::Shared(); }
    TouchDetector* VideoTouch() const {
        // The detector is a QObject descendant of the QML item, not the item itself. Null means
        // that either of them is absent, so a test asserts the result before using it.
        QQuickItem* area = Item("channelTouchDetector");
        return area ? area->findChild<TouchDetector*>() : nullptr;
    }
    // What the window shows, written to $QUIB_SCREENSHOT_DIR when set.
    void Screenshot(const char* name) {
        // The frames are drawn even when no directory is set, so a test takes the same steps with
        // and without pictures.
        Frames(2);
        const QString dir = qEnvironmentVariable("QUIB_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        window->grabWindow().save(QDir(dir).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
    }

    // The cast button, then the receiver's row of the dialog.
    void ConnectThroughDialog() {
        Panel()->OnCastClick();
        ASSERT_TRUE(RunUntil([&] { return Cast()->Dialog()->IsActiveInHierarchy(); }, 3000));
        // Row 0 is used below, so exactly one receiver must be listed; an announced one would make
        // the index ambiguous.
        ASSERT_EQ(Cast()->Dialog()->ReceiverList().size(), 1);
        Cast()->Dialog()->ConnectTo(0);
        // Connecting and loading are separate steps, and both must be done before a test looks at
        // the receiver. Loads recorded by an earlier connection also meet the second condition, so
        // call ClearRecords first when the new load itself matters.
        ASSERT_TRUE(RunUntil([&] { return Cast()->IsConnected() && !receiver->Loads().empty(); }));
    }

    static inline std::unique_ptr<quib_standin::StandIn> _standin;
    std::unique_ptr<CastReceiver> receiver;
};

// With touch off, the hidden button is only half of the rule: the controller must refuse as well.
// The zap then covers the other route by which a channel could reach the receiver, and the
// connection count of 0 shows that neither route opened a socket.
TEST_F(CastScene, OnATvCastingIsNeverStarted) {
    ASSERT_NO_FATAL_FAILURE(OpenPlayer(false));
    ASSERT_TRUE(Cast());
    EXPECT_FALSE(Visible("castButton"));
    // Called directly on the controller because the hidden button cannot be clicked. The frames
    // that follow give a dialog time to appear if one were wrongly opened.
    Cast()->OnStartCastActivityButtonClicked();
    Frames(3);
    EXPECT_FALSE(Cast()->IsInitialized());
    EXPECT_FALSE(Cast()->Dialog()->IsActiveInHierarchy());
    Panel()->NextChannel();
    ASSERT_TRUE(RunUntil([&] { return Player()->IsPlaying(); }));
    EXPECT_EQ(receiver->ConnectionsAccepted(), 0);
}

// Follows a single session from the first click to Disconnect. Later steps rely on earlier ones:
// the zap needs the connection, and the connected dialog is compared with the name that the zap
// left on the panel.
TEST_F(CastScene, ConnectingSendsTheChannelAndTurnsThePlayerIntoARemote) {
    ASSERT_NO_FATAL_FAILURE(OpenPlayer(true));
    EXPECT_TRUE(Visible("castButton"));
    Panel()->OnCastClick();
    ASSERT_TRUE(RunUntil([&] { return Cast()->Dialog()->IsActiveInHierarchy(); }, 3000));
    EXPECT_TRUE(Cast()->IsInitialized());
    EXPECT_EQ(Cast()->Dialog()->TitleText(), StringConstants::CAST_TITLE_INACTIVE_SESSION());
    EXPECT_TRUE(Cast()->Dialog()->Picture()->HasImage()) << "the still of the playing channel is behind the title";
    ASSERT_EQ(Cast()->Dialog()->ReceiverList().size(), 1);
    EXPECT_EQ(Cast()->Dialog()->ReceiverList().at(0).Address().toStdString(), receiver->Address());
    // The row takes the focus only when a frame has been processed, so the check cannot come
    // straight after the dialog opens.
    Frames(1);
    EXPECT_TRUE(Focused("castReceiver0")) << "the receiver's row takes the focus";
    // A receiver announced while the dialog is open joins the list.
    CastReceiverInfo announced;
    announced.id = QStringLiteral("living-room");
    announced.name = QStringLiteral("Living room");
    announced.model = QStringLiteral("Stand-in TV");
    announced.host = QStringLiteral("127.0.0.1");
    // The entry is listed and focused but never connected to, so nothing has to listen on this
    // port.
    announced.port = 9;
    Cast()->Sender()->Discovery()->AddAnnounced(announced);
    Frames(2);
    ASSERT_EQ(Cast()->Dialog()->ReceiverList().size(), 2);
    QStringList rows;  // what the view lists (Repeater rows are items of the column, not its QObject children)
    // The name prefix leaves out other items of the column, and the visibility check leaves out
    // hidden rows. The texts are gathered in item order, so the comparison below also proves that
    // the configured receiver comes before the announced one.
    if (QQuickItem* list = Item("castReceiverList"))
        for (QQuickItem* row : list->childItems())
            if (row->objectName().startsWith(QLatin1String("castReceiver")) && row->isVisible())
                rows << row->property("text").toString();
    EXPECT_EQ(rows, (QStringList{QString::fromStdString(receiver->Address()), QStringLiteral("Living room")}));
    // The rows are made again for the new list: the focus stays on the selected receiver.
    EXPECT_TRUE(Focused("castReceiver0"));
    // Moves the focus to the announced receiver, so that its removal below takes away the focused
    // row and forces the dialog to choose another.
    Key(Qt::Key_Down);
    EXPECT_TRUE(Focused("castReceiver1"));
    Screenshot("cast-device-dialog");
    Cast()->Sender()->Discovery()->RemoveAnnounced(QStringLiteral("living-room"));
    Frames(2);
    ASSERT_EQ(Cast()->Dialog()->ReceiverList().size(), 1);
    EXPECT_TRUE(Focused("castReceiver0")) << "its receiver gone, the focus is on the one left";

    Cast()->Dialog()->ConnectTo(0);
    // The load arrives after the session is connected, so waiting for the connection alone could
    // leave Loads empty when back() is called below.
    ASSERT_TRUE(RunUntil([&] { return Cast()->IsConnected() && !receiver->Loads().empty(); }));
    Frames(2);
    EXPECT_FALSE(Cast()->Dialog()->IsActiveInHierarchy()) << "the dialog goes once the receiver plays";
    // The active channel, with the programme on now as subtitle.
    const auto channel = DbHelper::GetInstance().GetChannelById(ChannelPrefs::GetActiveChannelId());
    ASSERT_TRUE(channel);
    const auto load = receiver->Loads().back();
    // The receiver fetches the stream itself, so it must get the same address that the local
    // player would open.
    EXPECT_EQ(load.url, ChannelPrefs::GetCurrentChannelUrl().toStdString());
    EXPECT_EQ(load.streamType, "LIVE");
    EXPECT_EQ(load.title, channel->Name.toStdString());
    EXPECT_EQ(QString::fromStdString(load.subtitle), Panel()->EpgManager()->Now()->ChannelEpg()->Title);
    // The logo is stored as a path relative to the media server. The receiver has no such base, so
    // it is sent the joined address.
    EXPECT_EQ(QString::fromStdString(load.imageUrl), AppPrefs::GetMediaServer() + channel->GetLogo());

    // The sentence says plain Cast where a receiver's name would stand, although the dialog shows
    // the address for the same receiver.
    EXPECT_EQ(Cast()->StatusText(), StringConstants::CAST_CASTING_ON() + QStringLiteral(" Cast ") +
                                        StringConstants::CAST_DEVICE() + QStringLiteral("."))
        << "a receiver named only by its address";
    EXPECT_TRUE(Visible("castBlockingPanel"));
    EXPECT_EQ(Text("castStatusText"), Cast()->StatusText());
    EXPECT_EQ(Cast()->ButtonStateHandler()->Image(), Cast()->ButtonStateHandler()->ConnectedSprite());
    ASSERT_TRUE(VideoTouch());
    // While the receiver plays, the video area must ignore taps; the same detector has to react
    // again after Disconnect, which is checked further down.
    EXPECT_FALSE(VideoTouch()->ShouldReactToTaps());
    EXPECT_FALSE(Player()->IsPlaying()) << "the local video pauses while the receiver plays";
    // The footer normally hides after SHOW_FOOTER_TIME, as the end of this test shows. Only its
    // presence after a wait proves that the connection holds it open.
    time.Run(6.0);
    EXPECT_TRUE(Panel()->IsFooterVisible()) << "the footer stays while connected";
    EXPECT_EQ(Panel()->GetFooterColor()->ButtonColor(), QColor(Qt::white));
    Screenshot("cast-player-casting");

    // A zap: the receiver gets the new channel; nothing plays locally.
    receiver->ClearRecords();
    Panel()->NextChannel();
    // This wait has a meaning only because the records were cleared just before: a load found now
    // must come from the zap.
    ASSERT_TRUE(RunUntil([&] { return !receiver->Loads().empty(); }));
    const QString nextName = Panel()->ChannelNameText();
    // Guards the comparisons that follow. If the zap had not changed the channel, the title would
    // match without proving anything.
    EXPECT_NE(nextName, channel->Name);
    EXPECT_EQ(QString::fromStdString(receiver->Loads().back().title), nextName);
    EXPECT_EQ(QString::fromStdString(receiver->Loads().back().subtitle),
              Panel()->EpgManager()->Now()->ChannelEpg()->Title);
    EXPECT_EQ(receiver->Loads().back().url, ChannelPrefs::GetCurrentChannelUrl().toStdString());
    EXPECT_FALSE(Player()->IsPlaying());
    EXPECT_TRUE(Panel()->IsFooterVisible());

    // The button again: the connected dialog, then Disconnect.
    Panel()->OnCastClick();
    ASSERT_TRUE(RunUntil([&] { return Cast()->Dialog()->IsActiveInHierarchy(); }, 3000));
    EXPECT_EQ(Cast()->Dialog()->TitleText(), StringConstants::CAST_TITLE_ACTIVE_SESSION());
    EXPECT_TRUE(Cast()->Dialog()->IsConnected());
    // The dialog must name the channel of the latest load, not the one that was active when the
    // session began.
    EXPECT_EQ(Cast()->Dialog()->PlayingTitle(), nextName);
    Frames(1);
    EXPECT_TRUE(Focused("castDisconnectButton"));
    Screenshot("cast-device-dialog-connected");
    Cast()->Dialog()->Disconnect();
    // Local playback has to come back by itself, with no key or zap, so both conditions are
    // awaited together.
    ASSERT_TRUE(RunUntil([&] { return !Cast()->IsConnected() && Player()->IsPlaying(); }));
    Frames(2);
    EXPECT_FALSE(Visible("castBlockingPanel"));
    EXPECT_TRUE(VideoTouch()->ShouldReactToTaps());
    EXPECT_EQ(Cast()->ButtonStateHandler()->Image(), Cast()->ButtonStateHandler()->DisconnectedSprite());
    // The receiver notices the close on its own side of the socket, later than the sender, so the
    // count is awaited and not read at once.
    EXPECT_TRUE(RunUntil([&] { return receiver->ClosedCleanly() == 1; }, 3000));
    EXPECT_FALSE(receiver->IsAppRunning()) << "the viewer's disconnect stops the receiver's application";
    // The footer's time starts to count again once the session is over; half a second is added so
    // the check does not fall on the exact moment of hiding.
    time.Run(TvPlayerPanel::SHOW_FOOTER_TIME + 0.5);
    EXPECT_FALSE(Panel()->IsFooterVisible()) << "the footer hides again after its time";
}

// Uses keys only, to show who receives them while the dialog lies over the player. The same OK key
// connects when a receiver row has the focus and disconnects when the session is active, because
// the dialog puts the focus on a different control in each state.
TEST_F(CastScene, TheDialogTakesTheKeysOverThePlayer) {
    ASSERT_NO_FATAL_FAILURE(OpenPlayer(true));
    Panel()->OnCastClick();
    ASSERT_TRUE(RunUntil([&] { return Cast()->Dialog()->IsActiveInHierarchy(); }, 3000));
    Key(Qt::Key_Return);  // OK on the highlighted receiver
    ASSERT_TRUE(RunUntil([&] { return Cast()->IsConnected(); }));
    EXPECT_FALSE(Cast()->Dialog()->IsActiveInHierarchy());
    Panel()->OnCastClick();
    ASSERT_TRUE(RunUntil([&] { return Cast()->Dialog()->IsActiveInHierarchy(); }, 3000));
    Key(Qt::Key_Escape);  // Back closes the dialog only
    // Read without a wait: the dialog must be closed by the time the key has been handled. If Back
    // also reached the player, the next check would find the panel gone.
    EXPECT_FALSE(Cast()->Dialog()->IsActiveInHierarchy());
    EXPECT_TRUE(Panel()->IsActiveInHierarchy()) << "the player did not take the Back that closed the dialog";
    EXPECT_TRUE(Cast()->IsConnected());
    Panel()->OnCastClick();
    ASSERT_TRUE(RunUntil([&] { return Cast()->Dialog()->IsActiveInHierarchy(); }, 3000));
    Key(Qt::Key_Return);  // OK on Disconnect
    ASSERT_TRUE(RunUntil([&] { return !Cast()->IsConnected(); }));
    EXPECT_TRUE(Panel()->IsActiveInHierarchy());
}

// The player panel is not the only screen that tunes. The guide must send its choice to the
// receiver and keep the local stream paused, and Home must not restart that stream while the
// session lasts.
TEST_F(CastScene, EveryScreenThatTunesSendsTheChannelWhileConnected) {
    ASSERT_NO_FATAL_FAILURE(OpenPlayer(true));
    ASSERT_NO_FATAL_FAILURE(ConnectThroughDialog());
    // The guide's preview follows its cursor: the receiver follows too.
    receiver->ClearRecords();
    MainNavigation::Instance()->OpenTvGuidePanel(false);
    // Lets the guide appear and take the focus before the key is sent; otherwise Down could go to
    // the screen beneath it.
    Frames(3);
    Key(Qt::Key_Down);
    ASSERT_TRUE(RunUntil([&] { return !receiver->Loads().empty(); }));
    EXPECT_EQ(receiver->Loads().back().url, ChannelPrefs::GetCurrentChannelUrl().toStdString());
    EXPECT_FALSE(Player()->IsPlaying()) << "the guide's preview stays paused while casting";
    // Home shows the open stream without playing it while casting.
    MainNavigation::Instance()->OpenHomePanel();
    // A full second passes so that a delayed start of local playback would be caught as well.
    time.Run(1.0);
    EXPECT_FALSE(Player()->IsPlaying());
    EXPECT_TRUE(Cast()->IsConnected());
}

// Ends a session in three ways that the viewer did not ask for and expects the same result from
// each: playback resumes, a toast names the receiver, and no trace of casting stays on the screen.
TEST_F(CastScene, TheReceiverEndingOrFailingLeavesAClearDisconnectedState) {
    ASSERT_NO_FATAL_FAILURE(OpenPlayer(true));
    struct Case {
        const char* name;
        std::function<void()> fault;
    };
    const std::vector<Case> cases = {
        {"the receiver ends the session", [&] { receiver->EndSession(); }},
        {"the connection is cut", [&] { receiver->DropConnections(); }},
        {"the receiver stops answering", [&] { receiver->SetFault(CastFault::NoPong); }},
    };
    // Starts from the options in use and changes only the heartbeat, so the receiver that stops
    // answering is noticed quickly. It is set before the loop, and therefore before the first
    // connection is made.
    CastConnection::Options fast = Cast()->Sender()->Connection()->GetOptions();
    fast.heartbeatMs = 100;
    Cast()->Sender()->SetConnectionOptions(fast);
    for (const Case& c : cases) {
        // A fault left from the round before would act on the new connection too, so each round
        // starts with none.
        receiver->SetFault(CastFault::None);
        ASSERT_NO_FATAL_FAILURE(ConnectThroughDialog()) << c.name;
        // The local video must be paused at this point, or finding it playing after the fault
        // would not show that it resumed.
        ASSERT_FALSE(Player()->IsPlaying()) << c.name;
        c.fault();
        ASSERT_TRUE(RunUntil([&] { return !Cast()->IsConnected(); })) << c.name;
        ASSERT_TRUE(RunUntil([&] { return Player()->IsPlaying(); })) << c.name << ": local playback resumes";
        EXPECT_EQ(Toast(),
                  QStringLiteral("The connection to %1 ended").arg(QString::fromStdString(receiver->Address())))
            << c.name;
        Frames(2);
        EXPECT_FALSE(Visible("castBlockingPanel")) << c.name;
        EXPECT_TRUE(VideoTouch()->ShouldReactToTaps()) << c.name;
        EXPECT_EQ(Cast()->StatusText(), QString()) << c.name;
        EXPECT_EQ(Cast()->GetConnectionState(), CastSession::ConnectionState::Disconnected) << c.name;
        // Clears the fault and ends any session that the receiver still holds, since a sender that
        // gave up does not prove that the receiver's side ended too. The next round then connects
        // afresh.
        receiver->SetFault(CastFault::None);
        receiver->EndSession();
    }
}

// The receiver can be reached but will not start its application. The dialog must stay open with
// the reason, no load may be sent, and the local video must go on, because it pauses only for a
// session that really connects.
TEST_F(CastScene, ARefusedLaunchNeverConnectsAndTheDialogSaysWhy) {
    ASSERT_NO_FATAL_FAILURE(OpenPlayer(true));
    receiver->SetFault(CastFault::RefuseLaunch);
    Panel()->OnCastClick();
    ASSERT_TRUE(RunUntil([&] { return Cast()->Dialog()->IsActiveInHierarchy(); }, 3000));
    Cast()->Dialog()->ConnectTo(0);
    // Checked before the event loop runs again, so the dialog must show the connecting state as
    // soon as ConnectTo returns.
    EXPECT_TRUE(Cast()->Dialog()->IsConnecting());
    ASSERT_TRUE(RunUntil([&] { return !Cast()->Dialog()->ErrorText().isEmpty(); }));
    // Gives the dialog time to close, so that finding it open afterwards shows that it stays.
    Frames(3);
    EXPECT_TRUE(Cast()->Dialog()->IsActiveInHierarchy()) << "the dialog stays to say why";
    EXPECT_EQ(Cast()->Dialog()->ErrorText(),
              QStringLiteral("Could not connect to %1").arg(QString::fromStdString(receiver->Address())));
    EXPECT_TRUE(Visible("castDialogError"));
    EXPECT_FALSE(Cast()->IsConnected());
    EXPECT_TRUE(receiver->Loads().empty());
    EXPECT_TRUE(Player()->IsPlaying());
}

// The first connection lets the sender learn the certificate that belongs to this address. The
// second meets another certificate there, and must succeed while telling the viewer about the
// change.
TEST_F(CastScene, AChangedCertificateIsShownToTheViewer) {
    ASSERT_NO_FATAL_FAILURE(OpenPlayer(true));
    ASSERT_NO_FATAL_FAILURE(ConnectThroughDialog());
    Cast()->Dialog()->Disconnect();
    ASSERT_TRUE(RunUntil([&] { return !Cast()->IsConnected(); }));
    // Another device at the same address.
    const int port = receiver->Port();
    // The first receiver has to release the port before the second can listen on it. Its number
    // was read beforehand, because the object is gone after this line.
    receiver.reset();
    quib_standin::CastReceiverOptions options;
    options.port = port;
    options.freshCertificate = true;
    receiver = std::make_unique<CastReceiver>(options);
    ASSERT_TRUE(receiver->Start()) << receiver->LastError();
    // The connection is expected to work: a changed certificate is reported, not refused.
    ASSERT_NO_FATAL_FAILURE(ConnectThroughDialog());
    EXPECT_TRUE(Toast().contains(QStringLiteral("certificate"))) << Toast().toStdString();
}

}  // namespace
