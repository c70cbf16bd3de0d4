// The player's view in the real window: what the footer, the typed number
// and the error text show, read from the live Qt Quick items, and that all
// of it stays readable and inside the safe area of the 1920 x 1080 layout.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <memory>

#include "../input/InputTestSupport.h"
#include "TestEnv.h"
#include "device/AppManager.h"
#include "engine/BuildSettings.h"
#include "input/AppInputWrapper.h"
#include "input/EventSystem.h"
#include "session/SceneNavigation.h"
#include "shell/AppShell.h"
#include "shell/MainNavigation.h"
#include "shell/ViewRegistry.h"
#include "storage/ChannelPrefs.h"
#include "storage/DateUtils.h"
#include "storage/DbHelper.h"

using namespace com::fendo::quib::tv;

namespace {

constexpr double kSafeX = 96, kSafeY = 54, kWidth = 1920, kHeight = 1080;

class PlayerView : public ::testing::Test {
protected:
    void SetUp() override {
        PersistentSingleton<AppManager>::ResetQuittingForTests();
        // No service: every stream-address request fails at once.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
        probe.close();
        BuildSettings::Set(QStringLiteral("middleware_base_url"), base + QStringLiteral("/api/v1/"));
        BuildSettings::Set(QStringLiteral("account_base_url"), base + QStringLiteral("/account"));
        input = std::make_unique<AppInputWrapper>();
        input->SetControllerSource(&pad);
        input->SetQuitHandler([] {});
        AppInputWrapper::SetAllowExitToHome(false);
        AppInputWrapper::SetTouchSupported(false);
        DbHelper& db = DbHelper::GetInstance();
        db.ClearDatabase();
        ASSERT_TRUE(db.SaveLineUp({GroupModel{7, 1, "G", ""}},
                                  {ChannelModel{11, 110, 1, "First", "", "", false, true, 7, 1},
                                   ChannelModel{12, 120, 42, "Second", "", "", false, true, 7, 1}}));
        const qint64 now = DateUtils::GetCurrentUnixTime();
        auto writer = db.BeginEpgStore();
        writer->Add(110, "Running show", "", now - 600, now + 600, 1200);
        writer->Add(110, "Next show", "", now + 600, now + 1800, 1200);
        ASSERT_TRUE(writer->Commit());
        ChannelPrefs::SetActiveChannelId(11);
        ChannelPrefs::SetChannelUpdate(DateUtils::GetCurrentLocalTicks());
        ChannelPrefs::SetEpgUpdate(DateUtils::GetCurrentLocalTicks());
        shell = std::make_unique<AppShell>();
        engine = std::make_unique<QQmlApplicationEngine>();
        RegisterViewTypes(*engine);
        engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Quib/Main.qml")));
        ASSERT_FALSE(engine->rootObjects().isEmpty());
        window = qobject_cast<QQuickWindow*>(engine->rootObjects().constFirst());
        ASSERT_TRUE(window);
        window->requestActivate();
        EventSystem::Instance().SetWindow(window);
        shell->Attach(engine.get(), window);
        Frames(2);
        shell->OpenScene(QString::fromLatin1(SceneNavigation::SCENE_NAME_MAIN));
        Frames(3);
        MainNavigation::Instance()->OpenTvPlayerPanel();
        Frames(3);
    }
    void TearDown() override {
        engine.reset();
        shell.reset();
        input.reset();
        EventSystem::Instance().SetWindow(nullptr);
        BuildSettings::Reset();
        QCoreApplication::processEvents();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) time.Frame();
    }
    void Key(int qtKey, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
        QCoreApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
        QCoreApplication::sendEvent(window, &release);
        Frames(2);
    }
    QQuickItem* Item(const char* name) const { return window->findChild<QQuickItem*>(name); }
    QString Text(const char* name) const {
        QQuickItem* item = Item(name);
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }
    // The texts of a programme line (time, title).
    QStringList Line(const char* name) const {
        QStringList texts;
        if (QQuickItem* line = Item(name))
            for (QQuickItem* child : line->childItems()) texts << child->property("text").toString();
        return texts;
    }
    bool Shown(const char* name) const {
        QQuickItem* item = Item(name);
        return item && item->isVisible() && item->opacity() > 0;
    }
    void ExpectReadableAndInsideTheSafeArea() const {
        test::WaitUntil([] { return false; }, 250);  // fades (200 ms) run on the animation clock
        QQuickItem* canvas = Item("canvas");
        ASSERT_TRUE(canvas);
        int seen = 0;
        for (QQuickItem* item : canvas->findChildren<QQuickItem*>()) {
            if (!item->inherits("QQuickText") || !item->isVisible() || item->property("text").toString().isEmpty())
                continue;
            if (item->opacity() == 0 || item->width() <= 0) continue;
            const QRectF rect = item->mapRectToItem(canvas, QRectF(0, 0, item->width(), item->height()));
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

    test::ManualTime time;
    test::FakeControllerSource pad;
    std::unique_ptr<AppInputWrapper> input;
    std::unique_ptr<AppShell> shell;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow* window = nullptr;
};

TEST_F(PlayerView, FooterNumberAndErrorTextShowWhatTheScreenHolds) {
    ASSERT_EQ(MainNavigation::Instance()->CurrentArrangement(), "Player");
    test::WaitUntil([] { return false; }, 250);  // the footer fades in on the animation clock
    EXPECT_TRUE(Shown("footer"));
    EXPECT_EQ(Text("positionText"), "1");
    EXPECT_EQ(Text("channelNameText"), "First");
    const qint64 now = DateUtils::GetCurrentUnixTime();
    EXPECT_EQ(Line("epgNow"), (QStringList{DateUtils::GetLocalUnixHourMinute(now - 600), "Running show"}));
    EXPECT_EQ(Line("epgNext"), (QStringList{DateUtils::GetLocalUnixHourMinute(now + 600), "Next show"}));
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
    test::WaitUntil([] { return false; }, 250);
    EXPECT_FALSE(Shown("footer"));
}

}  // namespace
