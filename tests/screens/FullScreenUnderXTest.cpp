// The full-screen toggle on a real X server: without a window manager the
// request changes nothing, and the status label must say so; under a window
// manager (openbox) the window goes full screen at the display's size and
// comes back at half of it. Each case runs in a child process on its own
// display.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "TestEnv.h"
#include "device/QtWindowDisplay.h"
#include "screens/SettingParametersPanel.h"
#include "shell/ViewRegistry.h"

using namespace com::fendo::quib::tv;

namespace {

constexpr const char* kChildEnv = "QUIB_FULLSCREEN_CHILD";  // "bare" or "wm"

// The child: a window with the status label, the parameters screen's toggle
// on it, and the label read back after each step.
TEST(FullScreenUnderX, Child) {
    const QString mode = qEnvironmentVariable(kChildEnv);
    if (mode.isEmpty()) GTEST_SKIP() << "runs only as the child of the tests below";
    test::ManualTime time;
    QQmlApplicationEngine engine;
    RegisterViewTypes(engine);
    engine.loadData(R"(
        import QtQuick
        import QtQuick.Window
        import Quib
        Window {
            width: 1280; height: 720; visible: true; color: "black"
            Text { objectName: "status"; text: "?"; color: "white"; FullscreenStatusText {} }
        })");
    ASSERT_FALSE(engine.rootObjects().isEmpty());
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    ASSERT_TRUE(window);
    ASSERT_TRUE(test::WaitUntil([&] { return window->isExposed(); }, 5000));
    auto* status = window->findChild<QQuickItem*>(QStringLiteral("status"));
    ASSERT_TRUE(status);
    QtWindowDisplay display(window);
    SettingParametersPanel panel;
    panel.SetDisplay(&display);
    const auto settle = [&](const std::function<bool()>& done) {
        bool ok = test::WaitUntil(
            [&] {
                time.Frame();
                return done();
            },
            5000);
        test::WaitUntil([&] { return false; }, 300);  // late window changes land too
        time.Frame();
        return ok;
    };
    time.Frame();
    EXPECT_EQ(status->property("text").toString(), "FALSE");
    const QSize screen = window->screen()->size();
    panel.ToggleFullScreen();
    if (mode == QLatin1String("bare")) {
        settle([] { return false; });
        EXPECT_EQ(window->size(), QSize(1280, 720)) << "nothing changed the window";
        EXPECT_FALSE(display.IsFullScreen());
        EXPECT_EQ(status->property("text").toString(), "FALSE") << "the label never claims full screen";
        return;
    }
    ASSERT_TRUE(settle([&] { return display.IsFullScreen(); })) << "the window manager did not go full screen";
    EXPECT_EQ(window->size(), screen);
    EXPECT_EQ(status->property("text").toString(), "TRUE");
    panel.ToggleFullScreen();
    ASSERT_TRUE(settle([&] { return !display.IsFullScreen() && window->size() == screen / 2; }))
        << "back at " << window->width() << "x" << window->height();
    EXPECT_EQ(status->property("text").toString(), "FALSE");
}

// Runs the child on `display` and expects it to pass.
void RunChild(const QString& display, const char* mode) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QString::fromLatin1(kChildEnv), QString::fromLatin1(mode));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=FullScreenUnderX.Child")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
}

TEST(FullScreenUnderX, WithoutWindowManagerTheLabelStaysFalse) {
    const QString display = qEnvironmentVariable("QUIB_TEST_X_DISPLAY");
    if (display.isEmpty()) GTEST_SKIP() << "QUIB_TEST_X_DISPLAY is not set (scripts/test starts an X server)";
    RunChild(display, "bare");
}

TEST(FullScreenUnderX, UnderAWindowManagerOnAndOffFollowTheRule) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (xvfb.isEmpty() || openbox.isEmpty()) GTEST_SKIP() << "needs Xvfb and openbox (scripts/setup installs them)";
    // An X server of this test's own (the shared one has no window manager,
    // and should keep none), 1920x1080 so half of it is 960x540.
    QProcess server;
    server.setStandardErrorFile(QProcess::nullDevice());  // the display number comes on its output
    server.start(xvfb,
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                  QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    ASSERT_TRUE(server.waitForStarted(5000));
    QByteArray number;
    ASSERT_TRUE(test::WaitUntil(
        [&] {
            number += server.readAllStandardOutput();
            return number.contains('\n');
        },
        10000));
    const QString display = QStringLiteral(":") + QString::fromLatin1(number.trimmed().split('\n').first());
    QProcess manager;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    manager.setProcessEnvironment(env);
    manager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    manager.start(openbox, {QStringLiteral("--sm-disable")});
    ASSERT_TRUE(manager.waitForStarted(5000));
    test::WaitUntil([] { return false; }, 1000);  // openbox takes over the screen
    RunChild(display, "wm");
    manager.terminate();
    manager.waitForFinished(3000);
    server.terminate();
    server.waitForFinished(3000);
}

}  // namespace
