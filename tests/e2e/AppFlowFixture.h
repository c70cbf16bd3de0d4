#pragma once
// The app as the viewer meets it: Main.qml loaded like the app does, the
// start-up, sign-in and main groups switched by the real shell, the
// stand-in service on loopback HTTPS, the channel database on disk, libmpv
// decoding the live test stream and painting it in software (offscreen).
// Keys go to the window; timing rules run on manual frame time, network and
// decoder waits on real time. Each test file derives its own suite from it.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <memory>

#include "TestEnv.h"
#include "device/AppManager.h"
#include "device/PersistentSingleton.h"
#include "engine/BuildSettings.h"
#include "harness/ScreenFixture.h"
#include "harness/ShellHarness.h"
#include "input/AppInputWrapper.h"
#include "input/EventSystem.h"
#include "platform/VideoPlayers.h"
#include "screens/HomePanel.h"
#include "screens/SignInPanel.h"
#include "screens/ValidationInputField.h"
#include "session/SceneNavigation.h"
#include "shell/AppShell.h"
#include "shell/AuthScene.h"
#include "shell/MainNavigation.h"
#include "shell/SplashScene.h"
#include "standin/StandIn.h"
#include "storage/AppPrefs.h"
#include "storage/ChannelPrefs.h"
#include "storage/DbHelper.h"
#include "ui/ShowMessageDialog.h"
#include "ui/StringConstants.h"

namespace com::fendo::quib::tv::test {

class AppFlow : public ::testing::Test, public test::ShellHarness {
protected:
    static void SetUpTestSuite() {
        quib_standin::Options options;
        options.httpPort = 0;  // the live streams answer on plain HTTP
        options.channels = 6;
        options.days = 1;
        options.checkDeviceSlot = true;
        _standin = std::make_unique<quib_standin::StandIn>(options);
        ASSERT_TRUE(_standin->Start()) << _standin->LastError();
    }
    static void TearDownTestSuite() {
        VideoPlayers::Shutdown();
        _standin.reset();
    }

    void SetUp() override {
        ASSERT_TRUE(_standin);
        test::PointAtStandIn(*_standin, true);
        _standin->ClearFaults();
        _standin->ClearRequests();
        _standin->SetSlot("demo", 1, "");
        _standin->SetSlot("demo", 2, quib_standin::kFreeSlotTwo);

        AppPrefs::SetToken(QString::fromLatin1(AppPrefs::NO_TOKEN));
        AppPrefs::SetUsername(QString());
        AppPrefs::SetPassword(QString());
        ChannelPrefs::SetActiveChannelId(0);
        ChannelPrefs::SetChannelUpdate(0);
        ChannelPrefs::SetEpgUpdate(0);
        DbHelper::GetInstance().ClearDatabase();

        ASSERT_TRUE(StartShell(QSize(1280, 720)));
    }

    void TearDown() override {
        if (VideoPlayer* player = VideoPlayers::Shared()) player->Close();
        StopShell();
    }

    void OpenScene(const char* name) { OpenGroup(name); }
    // The error line the view shows under a field.
    QString ErrorLine(const char* fieldName) const {
        QQuickItem* field = Item(fieldName);
        return field ? field->property("errorText").toString() : QString();
    }
    SignInPanel* SignIn() const {
        auto* scene = qobject_cast<AuthScene*>(shell->CurrentScene());
        return scene ? scene->GetSignInPanel() : nullptr;
    }
    HomePanel* Home() const {
        MainNavigation* navigation = MainNavigation::Instance();
        return navigation ? navigation->Screen<HomePanel>() : nullptr;
    }
    // Signs in on the sign-in screen with the keyboard.
    void SignInWithKeys(const QString& user, const QString& password) {
        ASSERT_TRUE(Focused("usernameField"));
        ClearField();
        Type(user);
        Key(Qt::Key_Down);
        ClearField();
        Type(password);
        Key(Qt::Key_Down);
        ASSERT_TRUE(Focused("signInButton"));
        Key(Qt::Key_Return);
    }

    static inline std::unique_ptr<quib_standin::StandIn> _standin;
};

}  // namespace com::fendo::quib::tv::test
