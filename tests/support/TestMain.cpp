// Test entry point: one Qt application object per test process, its own
// temporary home for config, data and cache, and the offscreen platform
// unless the environment chose another.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <clocale>

#include "engine/AppPaths.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication::setOrganizationName(QStringLiteral("fendo-test"));
    QGuiApplication::setApplicationName(QStringLiteral("quib-tv-test"));
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QTemporaryDir home;
    com::fendo::quib::tv::AppPaths::SetRoot(home.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
