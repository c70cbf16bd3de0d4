// Test entry point: one Qt application object per test process, its own
// temporary home for config, data and cache, and the offscreen platform
// unless the environment chose another. The credential store reaches a
// keyring only inside the D-Bus session that scripts/test starts with a
// keyring of its own (QUIB_TEST_KEYRING set); elsewhere, e.g. a test binary
// started from a desktop session, the session bus is pointed nowhere so that
// no test writes entries into the user's own keyring.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThreadPool>
#include <clocale>

#include "engine/AppPaths.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QUIB_TEST_KEYRING"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quib-test-no-session-bus");
    QGuiApplication::setOrganizationName(QStringLiteral("fendo-test"));
    QGuiApplication::setApplicationName(QStringLiteral("quib-tv-test"));
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QTemporaryDir home;
    com::fendo::quib::tv::AppPaths::SetRoot(home.path());
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Background work (feed parsing, picture decoding, guide stores) ends before
    // the statics it uses are destroyed.
    QThreadPool::globalInstance()->waitForDone(30000);
    return result;
}
