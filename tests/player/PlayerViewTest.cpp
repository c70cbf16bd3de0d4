// The player's view in the real window: what the footer, the typed number
// and the error text show, read from the live Qt Quick items, and that all
// of it stays readable and inside the safe area of the 1920 x 1080 layout.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <memory>

#include "TestEnv.h"
#include "device/AppManager.h"
#include "engine/BuildSettings.h"
#include "harness/ShellHarness.h"
#include "input/AppInputWrapper.h"
#include "input/EventSystem.h"
#include "session/SceneNavigation.h"
#include "shell/AppShell.h"
#include "shell/MainNavigation.h"
#include "storage/ChannelPrefs.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"

using namespace com::fendo::quib::tv;

namespace {

constexpr double kSafeX = 96, kSafeY = 54, kWidth = 1920, kHeight = 1080;

class PlayerView : public ::testing::Test, public test::ShellHarness {
protected:
    void SetUp() override {
        // No service: every stream-address request fails at once.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
        probe.close();
        BuildSettings::Set(QStringLiteral("middleware_base_url"), base + QStringLiteral("/api/v1/"));
        BuildSettings::Set(QStringLiteral("account_base_url"), base + QStringLiteral("/account"));
        DbHelper& db = DbHelper::GetInstance();
        db.ClearDatabase();
        ASSERT_TRUE(db.SaveLineUp({GroupModel{7, 1, "G", ""}},
                                  {ChannelModel{11, 110, 1, "First", "", "", false, true, 7, 1},
                                   ChannelModel{12, 120, 42, "Second", "", "", false, true, 7, 1}}));
        const qint64 now = DateUtils::GetCurrentUnixTime();
        runningBegin = now - 600;
        nextBegin = now + 600;
        auto writer = db.BeginEpgStore();
        writer->Add(110, "Running show", "", runningBegin, nextBegin, 1200);
        writer->Add(110, "Next show", "", nextBegin, now + 1800, 1200);
        ASSERT_TRUE(writer->Commit());
        ChannelPrefs::SetActiveChannelId(11);
        ChannelPrefs::SetChannelUpdate(DateUtils::GetCurrentLocalTicks());
        ChannelPrefs::SetEpgUpdate(DateUtils::GetCurrentLocalTicks());
        ASSERT_TRUE(StartShell());
        OpenGroup(SceneNavigation::SCENE_NAME_MAIN);
        MainNavigation::Instance()->OpenTvPlayerPanel();
        Frames(3);
    }
    void TearDown() override {
        StopShell();
        BuildSettings::Reset();
    }
    // The texts of a programme line (time, title).
    QStringList Line(const char* name) const {
        QStringList texts;
        if (QQuickItem* line = Item(name))
            for (QQuickItem* child : line->childItems()) texts << child->property("text").toString();
        return texts;
    }
    void ExpectReadableAndInsideTheSafeArea() const {
        test::WaitUntil([] { return false; }, 250);  // fades (200 ms) run on the animation clock
        int seen = 0;
        for (const auto& [item, rect] : VisibleTexts()) {
            const std::string text = item->property("text").toString().left(40).toStdString();
            ++seen;
            EXPECT_GE(item->property("font").value<QFont>().pixelSize(), 24) << text;
            EXPECT_GE(rect.left(), kSafeX - 1) << text;
            EXPECT_LE(rect.right(), kWidth - kSafeX + 1) << text;
            EXPECT_GE(rect.top(), kSafeY - 1) << text;
            EXPECT_LE(rect.bottom(), kHeight - kSafeY + 1) << text;
        }
        EXPECT_GT(seen, 0);
    }

    // The stored programmes' start times (the footer shows them as hh:mm).
    qint64 runningBegin = 0, nextBegin = 0;
};

TEST_F(PlayerView, FooterNumberAndErrorTextShowWhatTheScreenHolds) {
    ASSERT_EQ(MainNavigation::Instance()->CurrentArrangement(), "Player");
    // The footer fades in on the animation clock.
    EXPECT_TRUE(test::WaitUntil([&] { return Shown("footer"); }, 5000));
    EXPECT_EQ(Text("positionText"), "1");
    EXPECT_EQ(Text("channelNameText"), "First");
    EXPECT_EQ(Line("epgNow"), (QStringList{DateUtils::GetLocalUnixHourMinute(runningBegin), "Running show"}));
    EXPECT_EQ(Line("epgNext"), (QStringList{DateUtils::GetLocalUnixHourMinute(nextBegin), "Next show"}));
    EXPECT_TRUE(Shown("nowProgress"));
    ASSERT_TRUE(test::WaitUntil([&] { return !Text("errorText").isEmpty(); }, 5000)) << "no service: an error shows";
    EXPECT_TRUE(Shown("errorText"));
    EXPECT_FALSE(Shown("loadingIcon")) << "the failed request ends the wait";
    ExpectReadableAndInsideTheSafeArea();

    // A typed number shows top right until it counts.
    Key(Qt::Key_4, QStringLiteral("4"));
    EXPECT_TRUE(Shown("channelEntry"));
    ExpectReadableAndInsideTheSafeArea();
    Key(Qt::Key_2, QStringLiteral("2"));
    time.Run(1.6);
    EXPECT_FALSE(Shown("channelEntry"));
    EXPECT_EQ(Text("positionText"), "42");
    EXPECT_EQ(Text("channelNameText"), "Second");
    EXPECT_FALSE(Shown("nowProgress")) << "no programme on now";

    time.Run(4.1);
    EXPECT_TRUE(test::WaitUntil([&] { return !Shown("footer"); }, 5000)) << "the footer fades out";
}

}  // namespace
