#pragma once
// Shared set-up of the session tests: one stand-in service per test suite,
// the client pointed at it, and clean preferences, database and scene state
// before every test.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <memory>

#include "TestEnv.h"
#include "standin/StandIn.h"

namespace com::fendo::quib::tv::test {

class SessionFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    static quib_standin::StandIn& Service() { return *_standin; }
    static quib_standin::Options ServiceOptions();

    // Credentials of the account every test may use.
    static QString User() { return QStringLiteral("viewer"); }
    static QString Password() { return QStringLiteral("p&ss+word"); }

    // Runs the sign-in chain with the fixture's account; true on success.
    bool SignIn();
    // Points both services at a port where nothing listens.
    static void GoOffline();

    // Toasts shown since SetUp.
    static QStringList& Toasts();

    // Scene switches asked for since SetUp, and the frame time of each.
    QStringList _scenes;
    QList<double> _sceneTimes;

private:
    static inline std::unique_ptr<quib_standin::StandIn> _standin;
};

}  // namespace com::fendo::quib::tv::test
