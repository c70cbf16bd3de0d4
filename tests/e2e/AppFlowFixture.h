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
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <memory>

#include "../input/InputTestSupport.h"
#include "TestEnv.h"
#include "device/AppManager.h"
#include "device/PersistentSingleton.h"
#include "engine/BuildSettings.h"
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
#include "shell/ViewRegistry.h"
#include "standin/StandIn.h"
#include "storage/AppPrefs.h"
#include "storage/ChannelPrefs.h"
#include "storage/DbHelper.h"
#include "ui/ShowMessageDialog.h"
#include "ui/StringConstants.h"

namespace com::fendo::quib::tv::test {

class AppFlow : public ::testing::Test {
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
        BuildSettings::Reset();
        for (const auto& [key, value] : _standin->ClientSettings(true))
            BuildSettings::Set(QString::fromStdString(key), QString::fromStdString(value));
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

        PersistentSingleton<AppManager>::ResetQuittingForTests();
        input = std::make_unique<AppInputWrapper>();
        input->SetControllerSource(&pad);
        input->SetQuitHandler([this] { ++quits; });
        AppInputWrapper::SetAllowExitToHome(false);
        AppInputWrapper::SetTouchSupported(false);
        SceneNavigation::Reset();
        shell = std::make_unique<AppShell>();
        engine = std::make_unique<QQmlApplicationEngine>();
        RegisterViewTypes(*engine);
        engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Quib/Main.qml")));
        ASSERT_FALSE(engine->rootObjects().isEmpty());
        window = qobject_cast<QQuickWindow*>(engine->rootObjects().constFirst());
        ASSERT_TRUE(window);
        window->resize(1280, 720);
        window->requestActivate();
        EventSystem::Instance().SetWindow(window);
        shell->Attach(engine.get(), window);
        Frames(2);
    }

    void TearDown() override {
        AppInputWrapper::SetAllowExitToHome(false);
        if (VideoPlayer* player = VideoPlayers::Shared()) player->Close();
        engine.reset();
        shell.reset();
        input.reset();
        EventSystem::Instance().SetWindow(nullptr);
        SceneNavigation::Reset();
        // Late answers of aborted requests drain; destroyed groups go.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) time.Frame();
    }
    // Runs frames (manual time) while real network and decoder work goes on,
    // until `done` or `timeoutMs` of real time.
    bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
        QElapsedTimer wall;
        wall.start();
        while (!done()) {
            if (wall.elapsed() > timeoutMs) return false;
            time.Frame();
            test::WaitUntil([] { return false; }, 4);
        }
        return true;
    }
    void OpenScene(const char* name) {
        shell->OpenScene(QString::fromLatin1(name));
        Frames(3);
    }
    QString SceneName() const { return shell->SceneName(); }

    // A key pressed and released between frames, then two frames.
    void Key(int qtKey, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
        QCoreApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
        QCoreApplication::sendEvent(window, &release);
        Frames(2);
    }
    void Type(const QString& text) {
        for (const QChar c : text) {
            int key = Qt::Key_unknown;
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                key = Qt::Key_A + (c.unicode() - 'a');
            else if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                key = Qt::Key_A + (c.unicode() - 'A');
            else if (c.isDigit())
                key = Qt::Key_0 + (c.unicode() - '0');
            else if (c == QLatin1Char(' '))
                key = Qt::Key_Space;
            else if (c == QLatin1Char('@'))
                key = Qt::Key_At;
            else if (c == QLatin1Char('.'))
                key = Qt::Key_Period;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(window, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(window, &release);
        }
        Frames(1);
    }
    // Clears the focused text field (select all, delete).
    void ClearField() {
        QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
        QCoreApplication::sendEvent(window, &all);
        QKeyEvent allUp(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier);
        QCoreApplication::sendEvent(window, &allUp);
        Key(Qt::Key_Delete);
    }

    QQuickItem* Item(const char* name) const { return window->findChild<QQuickItem*>(name); }
    bool Visible(const char* name) const {
        QQuickItem* item = Item(name);
        return item && item->isVisible();
    }
    bool Focused(const char* name) const {
        QQuickItem* item = Item(name);
        return item && item->hasActiveFocus();
    }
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
        return navigation ? navigation->GetScreens().homePanel : nullptr;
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
    test::ManualTime time;
    test::FakeControllerSource pad;
    std::unique_ptr<AppInputWrapper> input;
    std::unique_ptr<AppShell> shell;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow* window = nullptr;
    int quits = 0;
};

}  // namespace com::fendo::quib::tv::test
